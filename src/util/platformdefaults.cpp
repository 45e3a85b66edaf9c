#include "util/platformdefaults.h"

#include <QDir>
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

QString defaultDocumentsFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    return withSeparator(path);
#endif
}

QString defaultServerDocumentsFolder(bool doku)
{
#ifdef Q_OS_WIN
    return doku ? QStringLiteral("G:\\doku\\") : QStringLiteral("G:\\");
#else
    Q_UNUSED(doku);
    return defaultDocumentsFolder();
#endif
}

QString defaultDiskFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("A:\\");
#else
    return defaultDocumentsFolder();
#endif
}

QString defaultBackupFolder(const QString &installationBackupFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(installationBackupFolder);
    return defaultDiskFolder();
#else
    const QString dir = QDir::fromNativeSeparators(installationBackupFolder.trimmed());
    if (!dir.isEmpty() && QDir().mkpath(dir))
        return withSeparator(dir);
    return defaultDocumentsFolder();
#endif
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
