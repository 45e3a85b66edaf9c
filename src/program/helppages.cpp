/*
 * Finds the page for a version window, preferring the installation's own file. Otherwise the
 * built-in resource is read, its version placeholder filled in and the result written to disk,
 * where each call overwrites the previous copy.
 */
#include "program/helppages.h"

#include "util/identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be
// used inside one.
static void initHelpPages()
{
    Q_INIT_RESOURCE(helppages);
}

namespace kita {

QString helpPage(const QString &folder, const QString &relative, const QString &shipped,
                 const QString &tempFolder)
{
    const QString own = QDir(folder).filePath(relative);
    if (QFileInfo::exists(own))
        return own;
    initHelpPages();
    QFile in(QStringLiteral(":/help/") + shipped);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(in.readAll());
    text.replace(QStringLiteral("%VERSION%"), identity::version.toString().toHtmlEscaped());
    const QString dir = tempFolder.isEmpty() ? QDir::tempPath() : tempFolder;
    if (!QDir().mkpath(dir))
        return QString();
    const QString out = QDir(dir).filePath(shipped);
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        return QString();
    return out;
}

} // namespace kita
