#include "data/clientswap.h"

#include "data/session.h"
#include "data/sqliteconnection.h"
#include "util/crashpoint.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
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

// A commit over the copy and the system database keeps its super-journal beside the
// copy. The journal of the system database names it, and SQLite plays that journal
// back only while the super-journal exists: once it is gone, a journal left by a
// commit cut off is taken for that of a finished one and dropped, with the pages
// half written. So every other database of such a commit is opened (which plays its
// journal back) before anything can remove the super-journal.
bool settleOthers(const QString &copies, QString *error)
{
    const QDir d(copies);
    for (const QString &name : d.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden)) {
        QFile f(d.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Die Datei '%1' kann nicht gelesen werden.")
                         .arg(QDir::toNativeSeparators(f.fileName()));
            return false;
        }
        // The names of the journals of the commit, each ended by a zero byte.
        const QList<QByteArray> journals = f.readAll().split('\0');
        f.close();
        for (const QByteArray &j : journals) {
            const QString journal = QString::fromUtf8(j);
            if (!journal.endsWith(QStringLiteral("-journal")) || !QFileInfo::exists(journal))
                continue;
            const QString db = journal.chopped(8);
            if (!QFileInfo(db).isFile() || QFileInfo(db).absolutePath() == d.absolutePath())
                continue;
            SqliteConnection c;
            if (!c.open(db) ||
                c.selectValue(QStringLiteral("SELECT count(*) FROM main.sqlite_master")).isNull()) {
                *error = c.lastError();
                return false;
            }
            c.close();
        }
    }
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
    if (!settleOthers(copies, error))
        return false;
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

bool discard(const QString &clientFolder, QString *error)
{
    const QString copies = copyFolder(clientFolder);
    if (!settleOthers(copies, error))
        return false;
    if (!QDir(copies).removeRecursively() && QFileInfo::exists(copies)) {
        *error = QStringLiteral("Das Verzeichnis '%1' kann nicht entfernt werden.")
                     .arg(QDir::toNativeSeparators(copies));
        return false;
    }
    return true;
}

} // namespace kita::clientswap
