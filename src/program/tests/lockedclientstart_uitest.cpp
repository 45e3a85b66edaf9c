// A start that has to bring a client database of an older program up to date while another
// workstation writes the client's file cannot do it: it says so once, naming the other
// workstation, and the money runs refuse with the same words instead of working on the old
// layout. A client already at the program's layout is never told it is behind, whatever the
// lock; and the start after the other workstation let go brings the client up to date.

#include "data/serverupdate.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/upgrade.h"
#include "fees/exportunit.h"
#include "program/forms/programroot.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kita;
using namespace kita::test;

namespace {

const char kOlderVersion[] = "7507-311226";

QString storedVersion(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT nextid FROM ids WHERE upper(trim(tablename)) = 'VERSION'", -1, &st,
                           nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QString v;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = QString::number(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return v;
}

bool hasColumn(sqlite3 *db, const char *table, const char *column)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = QByteArray("PRAGMA table_info(") + table + ')';
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    bool found = false;
    while (sqlite3_step(st) == SQLITE_ROW)
        if (QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).toLower() == column)
            found = true;
    sqlite3_finalize(st);
    return found;
}

const QString kBehind = QStringLiteral("nicht auf den Stand dieses Programms gebracht werden");

// The client's file as a program of the version before left it (behind), or at the program's
// layout; the installation's version older either way, so that the start updates its clients.
// Another workstation writes the client's file throughout the next start: the start tells
// (behind) one message that names the other workstation, and the runs refuse with it, or
// (at the layout) nothing of a layout; the start after it brings the client up to date.
TEST(LockedClientStart, TheStartThatCannotUpdateTheClientSaysSoOnceAndTheMoneyRunsRefuse)
{
    const struct
    {
        const char *name;
        bool behind;
        bool lacksColumn; // behind by a column of the catalogue too, or by its version alone
    } cases[] = {{"behind", true, true},
                 {"behind by its version alone", true, false},
                 {"at the layout", false, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        ScriptedPrompter prompter;
        prompter.allowMessages(true);
        QString clientFile;
        {
            ProgramRoot root(true);
            ScopedPrompter scoped(&prompter);
            atTheMainWindow([&] {
                Connection &c = currentSession()->connection();
                if (k.lacksColumn) {
                    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE main.blauf DROP COLUMN expdateien")))
                        << c.lastError().toStdString();
                }
                if (k.behind) {
                    for (const char *sql :
                         {"DELETE FROM main.ids WHERE upper(trim(tablename)) = 'VERSION'",
                          "INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('VERSION', 7507, '')"})
                        ASSERT_TRUE(c.exec(QString::fromLatin1(sql)))
                            << sql << ": " << c.lastError().toStdString();
                }
                clientFile = currentSession()->clientFolder() + QStringLiteral("/DIDI.db");
            });
            EXPECT_EQ(root.run(home, QString(), QString()), 0);
        }
        ASSERT_FALSE(clientFile.isEmpty());
        {
            xprofile sys;
            sys.cinifilename = home + QStringLiteral("system/diva.ini");
            ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                               Value(QString::fromLatin1(kOlderVersion))));
        }
        const qsizetype before = prompter.messages().size();

        // Another workstation writes the client's file throughout the start.
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(clientFile.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        QString refusal = QStringLiteral("(no main window)");
        QString exportRefused;
        {
            ProgramRoot root(true);
            ScopedPrompter scoped(&prompter);
            atTheMainWindow([&] {
                refusal = layoutRefusal();
                // An export (as each of the fee exports begins its unit).
                ExportUnit unit;
                if (unit.begin(exportRefused, false))
                    exportRefused = QStringLiteral("(the export began)");
            });
            root.run(home, QString(), QString());
        }
        const QStringList told = prompter.messages().mid(before);
        // A behind client is told so at every start the other workstation writes it, also in
        // a program run that knows nothing of the last one's and finds the installation's
        // version recorded.
        if (k.behind) {
            setClientLayoutPending(QFileInfo(clientFile).absolutePath(), false);
            setLayoutRefusal(QString());
            const qsizetype again = prompter.messages().size();
            QString refusedAgain;
            {
                ProgramRoot root(true);
                ScopedPrompter scoped(&prompter);
                atTheMainWindow([&] { refusedAgain = layoutRefusal(); });
                root.run(home, QString(), QString());
            }
            const QStringList toldAgain = prompter.messages().mid(again);
            EXPECT_EQ(toldAgain, told.mid(0, 1)) << toldAgain.join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_EQ(refusedAgain, refusal);
        }
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        if (k.behind) {
            ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_TRUE(told.first().contains(kBehind)) << told.first().toStdString();
            EXPECT_TRUE(told.first().contains(QStringLiteral("anderer Arbeitsplatz")))
                << told.first().toStdString();
            EXPECT_FALSE(told.first().contains(QStringLiteral("SQL"))) << told.first().toStdString();
            // The money runs refuse with the words of the start.
            EXPECT_EQ(refusal, told.first());
            EXPECT_EQ(exportRefused, told.first());
            EXPECT_EQ(storedVersion(other), QStringLiteral("7507"));
            EXPECT_EQ(hasColumn(other, "blauf", "expdateien"), !k.lacksColumn);
        } else {
            EXPECT_FALSE(told.join(u'\n').contains(kBehind))
                << told.join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_EQ(refusal, QString());
            // The lock may keep the export from beginning; the layout does not.
            EXPECT_FALSE(exportRefused.contains(kBehind)) << exportRefused.toStdString();
        }

        // The start after the other workstation let go, a program run of its own that knows
        // nothing of the last one's clients.
        setClientLayoutPending(QFileInfo(clientFile).absolutePath(), false);
        setLayoutRefusal(QString());
        const qsizetype later = prompter.messages().size();
        {
            ProgramRoot root(true);
            ScopedPrompter scoped(&prompter);
            atTheMainWindow([&] { refusal = layoutRefusal(); });
            EXPECT_EQ(root.run(home, QString(), QString()), 0);
        }
        EXPECT_FALSE(prompter.messages().mid(later).join(u'\n').contains(kBehind))
            << prompter.messages().mid(later).join(QStringLiteral("\n---\n")).toStdString();
        EXPECT_EQ(refusal, QString());
        if (k.behind) {
            EXPECT_EQ(storedVersion(other), QString::number(kProgramDataVersion));
        }
        EXPECT_TRUE(hasColumn(other, "blauf", "expdateien"));
        sqlite3_close(other);
        setLayoutRefusal(QString());
        currentUser() = xuser();
    }
}

// Another workstation only reads the client's file: a read transaction open there holds the
// file against every write of this one (rollback journal). The start of a client that needs no
// repair writes a few rows; each of them would wait for the file and say it is locked. The
// start waits for it once, within the bound, and says so once until its main window stands;
// after the other workstation let go, the start says nothing of a lock.
TEST(LockedClientStart, AStartWhileAnotherWorkstationReadsTheClientsFileTellsTheLockOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    QString clientFile;
    // What the start told until its main window stood.
    const auto start = [&] {
        const qsizetype before = prompter.messages().size();
        QStringList told = {QStringLiteral("(no main window)")};
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            clientFile = currentSession()->clientFolder() + QStringLiteral("/DIDI.db");
            told = prompter.messages().mid(before);
        });
        root.run(home, QString(), QString());
        currentUser() = xuser();
        return told;
    };
    start();
    ASSERT_FALSE(clientFile.isEmpty());

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(clientFile.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM ids", nullptr, nullptr, nullptr), SQLITE_OK);
    const QStringList told = start();
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(told.count(sqliteLockMessage()), 1) << told.join(QStringLiteral("\n---\n")).toStdString();

    const QStringList free = start();
    EXPECT_EQ(free.count(sqliteLockMessage()), 0) << free.join(QStringLiteral("\n---\n")).toStdString();
}

} // namespace
