#include "util/platformdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace kita {

namespace {

QString withSeparator(QString path)
{
    if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += QDir::separator();
    return QDir::toNativeSeparators(path);
}

} // namespace

// No drive letter is assumed on any system: a drive that the workstation lacks would
// be offered as a folder that does not exist.
QString defaultDocumentsFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        path = QDir::homePath();
    return withSeparator(path);
}

QString defaultServerDocumentsFolder(bool doku)
{
    Q_UNUSED(doku);
    return defaultDocumentsFolder();
}

QString defaultDiskFolder()
{
    return defaultDocumentsFolder();
}

QString defaultBackupFolder(const QString &installationBackupFolder)
{
    const QString dir = QDir::fromNativeSeparators(installationBackupFolder.trimmed());
    if (!dir.isEmpty() && QDir().mkpath(dir))
        return withSeparator(dir);
    return defaultDocumentsFolder();
}

QString defaultWordVersion()
{
#ifdef Q_OS_WIN
    return QStringLiteral("MSW");
#else
    return QStringLiteral("OOW2");
#endif
}

QString defaultCalcVersion()
{
#ifdef Q_OS_WIN
    return QStringLiteral("MSX");
#else
    return QStringLiteral("OOC2");
#endif
}

bool namesDriveLetter(const QString &text)
{
    static const QRegularExpression drive(QStringLiteral("^\\s*[A-Za-z]:[\\\\/]"));
    return drive.match(text).hasMatch();
}

} // namespace kita
