// The frame of the runs that write many records: what it checks before the first write
// (each refusal leaves the data, the locks and the backups as they were), that a unit
// that fails is undone alone, that the change-log entry stands or goes with the run, and
// that a dropped run leaves nothing.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "io/batchrun.h"
#include "io/hooks.h"
#include "io/logfile.h"
#include "support/clientfixture.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string_view>

namespace kita::test {
namespace {

// The right and the backup are answered by hooks that read the flags below, so a test can make
// either one refuse by changing a flag. The backup is never really made: the hook counts the call
// and hands back a file name.
class BatchRunTest : public ClientFixture
{
protected:
    BatchRunTest()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The hooks are shared by the whole process and the ones set here capture this fixture, so
        // the former set is kept and put back in TearDown. A hook left behind would point to a
        // destroyed object.
        saved = ioHooks();
        ioHooks().batchRight = [this](BatchRight) { return admin; };
        ioHooks().batchBackup = [this](QString &file) {
            ++backups;
            file = QStringLiteral("set.zip");
            return backupWorks;
        };
        ctx.setFolder(u'l', dir.path() + QStringLiteral("/"));
        setBoChangeLogOn(true);
    }
    void TearDown() override
    {
        setBoChangeLogOn(false);
        ioHooks() = saved;
    }
    // Every check of the frame is switched on: the right, the question, the backup, one lock and
    // the protocol. A test thus sees a refusal from the one condition it breaks.
    BatchRunSetup setup() const
    {
        BatchRunSetup s;
        s.title = QStringLiteral("Kinder umbenannt");
        s.logType = QStringLiteral("umbenennen");
        s.table = QStringLiteral("kind");
        s.right = BatchRight::Admin;
        s.question = QStringLiteral("Möchten Sie wirklich alle Kinder umbenennen?");
        s.backup = true;
        s.locks = {QStringLiteral("BA202503")};
        s.lockRefused = [](const QString &key) { return key + QStringLiteral(" ist gesperrt."); };
        s.protocol = true;
        return s;
    }
    // The write goes through the run's own connection, which puts it inside the unit and the
    // transaction that the run controls.
    bool insert(BatchRun &run, int kindnr)
    {
        return run.connection().exec(
            QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (?, 'Neu', 1)"),
            {Value(qint64(kindnr))});
    }
    // The numbers come back in order and joined by commas, as "1,3"; no rows give an empty text.
    QString children()
    {
        return queryRows(db(), QStringLiteral("SELECT kindnr FROM main.kind ORDER BY kindnr")).join(u',');
    }
    QStringList entries()
    {
        return queryRows(db(), QStringLiteral("SELECT type, value FROM sys.chlog ORDER BY idnr"));
    }

    IoHooks saved;
    bool admin = true;
    bool backupWorks = true;
    // Counts the calls of the backup hook, also those that report failure.
    int backups = 0;
};

TEST_F(BatchRunTest, EachRefusalBeforeTheFirstWriteLeavesDataLocksAndBackupsAsTheyWere)
{
    enum Refusal { NoRightHook, NotAdmin, AnswerNo, NoBackup, LockHeld };
    const struct
    {
        // The cases follow the order of the checks: right, question, backup, lock. The backup
        // count shows it: a refusal before the backup leaves 0, while a held lock is found after
        // it and leaves 1. A missing right hook is treated as a right that is not given.
        Refusal refusal;
        int backups;
        // This is the beginning of the message, as the name of the workstation that holds the lock
        // follows it. Answering no is not an error and gives an empty text.
        QString error;
    } cases[] = {
        {NoRightHook, 0, QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!")},
        {NotAdmin, 0, QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!")},
        {AnswerNo, 0, QString()},
        {NoBackup, 1,
         QStringLiteral(
             "Die Datensicherung vor der Änderung konnte nicht erstellt werden. Es wurde nichts geändert.")},
        {LockHeld, 1, QStringLiteral("BA202503 ist gesperrt.\nGesperrt vom Arbeitsplatz: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.refusal));
        backups = 0;
        admin = c.refusal != NotAdmin;
        backupWorks = c.refusal != NoBackup;
        // The hook is kept for this round, because the next case needs it again after it was taken
        // away.
        const auto right = ioHooks().batchRight;
        if (c.refusal == NoRightHook)
            ioHooks().batchRight = nullptr;
        // Held by another run, also one of this user.
        xlock other;
        if (c.refusal == LockHeld) {
            ASSERT_TRUE(other.set(QStringLiteral("BA202503"), QString(), true));
        }
        // A question is announced just for the cases that get that far. A run that asked without
        // the right would fail the prompter's check at the end of the round.
        if (c.refusal != NoRightHook && c.refusal != NotAdmin)
            prompter.expectQuestion(QStringLiteral("alle Kinder umbenennen"), c.refusal != AnswerNo);
        {
            // The inner block ends the run before locks and transactions are looked at, so the
            // checks see what remains after its destruction.
            BatchRun run(setup());
            EXPECT_FALSE(run.start());
            EXPECT_TRUE(run.error().startsWith(c.error)) << run.error().toStdString();
            // Every text starts with the empty one, so the line above proves nothing for the case
            // answered with no; this line does.
            EXPECT_EQ(run.error().isEmpty(), c.error.isEmpty());
            EXPECT_FALSE(run.isOpen());
            EXPECT_FALSE(run.hasLog());
        }
        ioHooks().batchRight = right;
        EXPECT_EQ(backups, c.backups);
        EXPECT_EQ(db().transactionDepth(), 0);
        // The lock must remain where another holder had it, since a refused run may not free what
        // it did not take.
        EXPECT_EQ(applicationLock().islocked(QStringLiteral("BA202503")), c.refusal == LockHeld);
        other.free(QStringLiteral("BA202503"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    EXPECT_EQ(children(), QString());
}

TEST_F(BatchRunTest, AFailingUnitIsUndoneAloneAndTheEntryCommitsWithTheRun)
{
    prompter.expectQuestion(QStringLiteral("alle Kinder umbenennen"), true);
    BatchRun run(setup());
    ASSERT_TRUE(run.start()) << run.error().toStdString();
    EXPECT_EQ(run.backupFile(), QStringLiteral("set.zip"));
    // The locks are held while the run writes.
    EXPECT_TRUE(applicationLock().islocked(QStringLiteral("BA202503")));
    EXPECT_TRUE(run.unit([&] { return insert(run, 1); }));
    // The insert itself succeeds and the unit then reports failure. Row 2 is therefore really
    // written and has to be undone, while rows 1 and 3 around it stay.
    EXPECT_FALSE(run.unit([&] { return insert(run, 2) && false; }));
    EXPECT_TRUE(run.unit([&] { return insert(run, 3); }));
    run.line(QStringLiteral("Kind 1 umbenannt"), LineColour::Green);
    run.line(QStringLiteral("Kind 2 nicht umbenannt"), LineColour::Red);
    ASSERT_TRUE(run.commit(QStringLiteral("2 Kinder umbenannt")));
    // The protocol is closed before the page is read back from disk.
    run.closeProtocol(false);
    EXPECT_EQ(children(), QStringLiteral("1,3"));
    // The type of the entry is the log type in capitals, cut to eight characters: "umbenennen"
    // becomes UMBENENN. Title and commit text are wrapped in the message, and there is one entry
    // for the run, not one for each unit.
    EXPECT_EQ(entries(),
              QStringList{QStringLiteral("UMBENENN|<msg><title>Kinder umbenannt</title><text>2 Kinder "
                                         "umbenannt</text></msg>")});
    // The run object still exists here, so the lock was freed by the end of the run and not by the
    // destructor.
    EXPECT_FALSE(applicationLock().islocked(QStringLiteral("BA202503")));
    QFile page(run.protocolFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << run.protocolFile().toStdString();
    const QString text = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Datensicherung vor der Änderung: set.zip")));
    EXPECT_TRUE(text.contains(QStringLiteral("<span class=\"green\">Kind 1 umbenannt</span>")));
    // The line about the failed unit is in the protocol although its data was undone.
    EXPECT_TRUE(text.contains(QStringLiteral("<span class=\"red\">Kind 2 nicht umbenannt</span>")));
}

TEST_F(BatchRunTest, ARunDroppedOrRolledBackLeavesNothingAndFreesItsLocks)
{
    // In the first round the run goes out of scope without commit or rollback, so its destructor
    // has to undo the work. In the second it is rolled back by hand.
    for (const bool rolledBack : {false, true}) {
        SCOPED_TRACE(rolledBack);
        prompter.expectQuestion(QStringLiteral("alle Kinder umbenennen"), true);
        {
            BatchRun run(setup());
            ASSERT_TRUE(run.start());
            EXPECT_TRUE(run.unit([&] { return insert(run, 1); }));
            if (rolledBack) {
                run.rollback();
                // After a rollback there is nothing left to commit, so the call must fail and must
                // not write a change-log entry.
                EXPECT_FALSE(run.commit(QStringLiteral("umbenannt")));
            }
        }
        EXPECT_EQ(children(), QString());
        EXPECT_EQ(entries(), QStringList());
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_FALSE(applicationLock().islocked(QStringLiteral("BA202503")));
    }
}

// A large run in one transaction keeps up to 64 MB of the client's pages in memory, and
// gives them back at its end however it ends: several instances of the program on one
// terminal server each hold the engine's default outside their runs.
TEST_F(BatchRunTest, TheLargePageCacheIsHeldForTheRunAlone)
{
    // The default can differ between builds of SQLite, so it is read from a new database in memory
    // instead of being written here as a number.
    sqlite3 *fresh = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &fresh), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(fresh, "PRAGMA cache_size", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const qint64 engineDefault = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(fresh);
    const auto cache = [this] { return db().selectValue(QStringLiteral("PRAGMA main.cache_size")).toInt(); };
    EXPECT_EQ(cache(), engineDefault);
    for (const char *end : {"commit", "rollback", "dropped"}) {
        SCOPED_TRACE(end);
        prompter.expectQuestion(QStringLiteral("alle Kinder umbenennen"), true);
        {
            BatchRun run(setup());
            ASSERT_TRUE(run.start());
            // A negative cache_size counts KiB instead of pages: 65536 KiB are 64 MiB, whatever
            // the page size is.
            EXPECT_EQ(cache(), -65536);
            EXPECT_TRUE(run.unit([&] { return insert(run, 1); }));
            if (std::string_view(end) == "commit")
                EXPECT_TRUE(run.commit(QStringLiteral("umbenannt")));
            else if (std::string_view(end) == "rollback")
                run.rollback();
        }
        // Measured after the block, so for the dropped run the destructor must have given the
        // memory back.
        EXPECT_EQ(cache(), engineDefault);
        // The round that commits leaves child 1 behind, and the next round inserts the same number
        // again.
        EXPECT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind")));
    }
}

// A run on a connection it is handed: another client's session, not the one the table
// leads to. Its units and its commit work there, and the connection stays open for its owner.
class HandedConnection : public BatchRunTest
{
protected:
    void SetUp() override
    {
        BatchRunTest::SetUp();
        const QString folder = dir.path() + QStringLiteral("/other");
        ASSERT_TRUE(QDir().mkpath(folder) && data_create_db(folder));
        ASSERT_TRUE(other.open(folder, systemDir())) << other.lastError().toStdString();
    }
    void TearDown() override
    {
        // The second session is closed before the base class puts its hooks back.
        other.close();
        BatchRunTest::TearDown();
    }
    // Apart from the title just the connection is set: no question, backup, lock or table, so the
    // run goes straight to its writes on the database it was handed.
    BatchRunSetup handed()
    {
        BatchRunSetup s;
        s.title = QStringLiteral("Kinder übernommen");
        s.connection = &other.connection();
        return s;
    }
    QString otherChildren()
    {
        return queryRows(other.connection(), QStringLiteral("SELECT kindnr FROM main.kind ORDER BY kindnr"))
            .join(u',');
    }
    Session other;
};

TEST_F(HandedConnection, UnitsAndCommitWorkOnItAndItStaysOpenAndUsable)
{
    {
        BatchRun run(handed());
        ASSERT_TRUE(run.start()) << run.error().toStdString();
        // The addresses are compared: the run must work on the very object it was given, not on a
        // second connection to the same folder.
        EXPECT_EQ(&run.connection(), &other.connection());
        EXPECT_TRUE(run.unit([&] { return insert(run, 1); }));
        EXPECT_FALSE(run.unit([&] { return insert(run, 2) && false; }));
        EXPECT_TRUE(run.unit([&] { return insert(run, 3); }));
        ASSERT_TRUE(run.commit()) << run.error().toStdString();
    }
    EXPECT_EQ(otherChildren(), QStringLiteral("1,3"));
    // The fixture's own client stays empty, which proves that the writes did not go to the
    // database the run would use otherwise.
    EXPECT_EQ(children(), QString());
    ASSERT_TRUE(other.isOpen());
    EXPECT_EQ(other.connection().transactionDepth(), 0);
    // A plain write outside a run must work again, which it would not if the run had closed the
    // connection.
    ASSERT_TRUE(other.connection().exec(QStringLiteral("INSERT INTO kind (kindnr, mnr) VALUES (4, 1)")));
    EXPECT_EQ(otherChildren(), QStringLiteral("1,3,4"));

    // Dropped without its commit: nothing of it stays, and the connection is still open.
    {
        BatchRun run(handed());
        ASSERT_TRUE(run.start());
        // The unit succeeds and its row is still lost, because a unit is final only with the
        // commit of its run.
        EXPECT_TRUE(run.unit([&] { return insert(run, 5); }));
    }
    EXPECT_EQ(otherChildren(), QStringLiteral("1,3,4"));
    EXPECT_TRUE(other.isOpen());
    EXPECT_EQ(other.connection().transactionDepth(), 0);

    // A connection its owner has closed is refused as one that is not there.
    other.close();
    // The session object still exists and only its database is closed, so the pointer is valid and
    // start() has to look at the state of the connection.
    BatchRun closed(handed());
    EXPECT_FALSE(closed.start());
    EXPECT_EQ(closed.error(), QStringLiteral("Keine Verbindung zur Datenquelle"));
}

TEST_F(HandedConnection, InsideTheCallersTransactionItStandsAndFallsWithIt)
{
    Connection &c = other.connection();
    // The round that is rolled back comes first and leaves the table empty, so the second one can
    // insert 10 and 12 afresh.
    for (const bool callerCommits : {false, true}) {
        SCOPED_TRACE(callerCommits);
        ASSERT_TRUE(c.begin(Connection::TransactionMode::Immediate));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, mnr) VALUES (10, 1)")));
        // A run that is undone leaves the caller's own write and its transaction running.
        {
            BatchRun run(handed());
            ASSERT_TRUE(run.start());
            EXPECT_TRUE(run.unit([&] { return insert(run, 11); }));
            run.rollback();
        }
        // Depth 1 is the caller's transaction alone: the run opened a level within it and took
        // back just that level, so row 11 is gone and row 10 still stands.
        EXPECT_EQ(c.transactionDepth(), 1);
        EXPECT_EQ(otherChildren(), QStringLiteral("10"));
        {
            BatchRun run(handed());
            ASSERT_TRUE(run.start());
            EXPECT_TRUE(run.unit([&] { return insert(run, 12); }));
            ASSERT_TRUE(run.commit()) << run.error().toStdString();
        }
        // The commit of the run closes its own level too. Row 12 is now part of the caller's
        // transaction and not yet final.
        EXPECT_EQ(c.transactionDepth(), 1);
        if (callerCommits)
            ASSERT_TRUE(c.commit());
        else
            ASSERT_TRUE(c.rollback());
        EXPECT_EQ(c.transactionDepth(), 0);
        // If the caller commits, rows 10 and 12 remain; if it rolls back, row 12 goes as well,
        // although its run had committed.
        EXPECT_EQ(otherChildren(), callerCommits ? QStringLiteral("10,12") : QString());
    }
}

} // namespace
} // namespace kita::test
