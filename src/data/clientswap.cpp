#include "data/clientswap.h"

#include "data/session.h"
#include "data/sqliteconnection.h"
#include "util/crashpoint.h"
#include "util/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kita::clientswap {

namespace {

QString databaseIn(const QString &folder)
{
    return folder + u'/' + QString::fromLatin1(Session::kDatabaseFile);
}

// Opening a database settles a journal left by a write that was cut off (SQLite
// rolls it back, or drops it when the write had committed); the mark read after
// is the committed one.
bool isMarked(const QString &file, bool *marked, QString *error)
{
    SqliteConnection c;
    if (!c.open(file)) {
        *error = c.lastError();
        return false;
    }
    *marked = c.selectValue(QStringLiteral("PRAGMA main.user_version")).toInt() == kMark;
    c.close();
    return true;
}

} // namespace

QString copyFolder(const QString &clientFolder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(clientFolder)) + u'/' + QString::fromLatin1(kFolder);
}

bool mark(Connection &c)
{
    return c.exec(QStringLiteral("PRAGMA main.user_version = %1").arg(kMark));
}

bool clearMark(Connection &c)
{
    if (c.selectValue(QStringLiteral("PRAGMA main.user_version")).toInt() != kMark)
        return true;
    return c.exec(QStringLiteral("PRAGMA main.user_version = 0"));
}

bool pending(const QString &clientFolder)
{
    return QFileInfo::exists(copyFolder(clientFolder));
}

bool complete(const QString &clientFolder, QString *error)
{
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(clientFolder));
    const QString copies = copyFolder(folder);
    const QString copy = databaseIn(copies), live = databaseIn(folder);
    bool marked = false;
    if (QFileInfo::exists(copy)) {
        if (!isMarked(copy, &marked, error))
            return false;
        if (marked) {
            // The database's own journal is settled before another file takes its name.
            bool liveMarked = false;
            if (QFileInfo::exists(live) && !isMarked(live, &liveMarked, error))
                return false;
            if (!moveFile(copy, live)) {
                *error = QStringLiteral("Die Datenbank '%1' kann nicht ersetzt werden.")
                             .arg(QDir::toNativeSeparators(live));
                return false;
            }
            crashpoint("restore-replaced");
        }
    }
    if (!QDir(copies).removeRecursively() && QFileInfo::exists(copies)) {
        *error = QStringLiteral("Das Verzeichnis '%1' kann nicht entfernt werden.")
                     .arg(QDir::toNativeSeparators(copies));
        return false;
    }
    return true;
}

} // namespace kita::clientswap
