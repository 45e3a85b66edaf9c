// Backup and restore cut off: a set written only in part, a restore refused while another
// program holds the client, and restores killed at every step and inside their commit.

#include "backuptestfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// Runs as a separate process: the tests below start this same executable again with a filter that
// names this test, and its disabled prefix keeps it out of an ordinary run. Its input comes
// through environment variables, the root directory and the job. It opens the client QUELLE below
// that root, does one job and reports back through its exit code and through files in the root.
TEST(BackupChild, DISABLED_Job)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const Installation src(root + QStringLiteral("/a"));
    // Called before the session opens any database. The result says whether page writes are being
    // counted, and only then is the count file written at the end.
    const bool counting = installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    prepareContext(ctx, src);
    // As the program does at its start.
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.openExisting(src.clientDir(QStringLiteral("QUELLE")), src.systemDir()));
    session.makeCurrent();
    const QString job = qEnvironmentVariable("KITA_CHILD_JOB");
    if (job == u"hold") {
        // Has the client open until the parent lets go.
        QFile ready(root + QStringLiteral("/bereit"));
        // The empty file is the signal to the parent. It is created only after the client was
        // opened, so once it exists the client is known to be held.
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        // At most 1200 rounds of 50 ms, about 60 seconds, so a parent that fails before writing
        // its end file does not leave this process waiting forever.
        for (int i = 0; i < 1200 && !QFileInfo::exists(root + QStringLiteral("/ende")); ++i)
            QThread::msleep(50);
    } else if (job == u"backup") {
        xbackup b;
        EXPECT_TRUE(b.autobackupmandant(root + QStringLiteral("/auto")));
    } else if (job.startsWith(QStringLiteral("restore:"))) {
        prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
        xrestore r;
        assignAll(r, 1);
        // The prefix "restore:" has 8 characters, so "restore:/tmp/x.zip" passes on "/tmp/x.zip"
        // as the set to read.
        EXPECT_TRUE(r.restore(job.mid(8)));
    } else {
        ADD_FAILURE() << "unknown job " << job.toStdString();
    }
    // The session is a local object, so it must stop being the current one before it is destroyed
    // at the end of this body.
    setCurrentSession(nullptr);
    // Reached only when the job was not cut off. A child killed on the way therefore leaves no new
    // count behind.
    if (counting) {
        QFile count(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(count.open(QIODevice::WriteOnly | QIODevice::Truncate));
        count.write(QByteArray::number(pageWritesSeen()));
    }
}

// Cuts the backup off at two points and checks what lies in the folder after each, then lets a
// third backup run to its end in the same folder. That last run has to cope with the leftovers of
// both earlier ones.
TEST_F(BackupTest, SetCutOffWhileWrittenNeverCountsAsASetAndIsRemovedByTheNextRun)
{
    ASSERT_TRUE(fillClient(session.connection(), 1, 2));
    const QString folder = dir.path() + QStringLiteral("/auto");
    for (const char *step : {"zip-written", "zip-complete"}) {
        // 86 is the exit code expected of a child that was stopped at the named step. Any other
        // value means that the step was not reached or that the child failed differently.
        ASSERT_EQ(runChild(QStringLiteral("backup"), step), 86) << step;
        // The pattern has to match the whole name, so a file with something after ".zip" does not
        // count here. It is found by the next check, which proves that the child really had begun
        // to write.
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("DIDI-QUELLE-*.zip")}, QDir::Files).isEmpty())
            << step;
        EXPECT_FALSE(QDir(folder).entryList({QStringLiteral("DIDI-QUELLE-*.zip.*")}, QDir::Files).isEmpty())
            << step;
    }
    ASSERT_EQ(runChild(QStringLiteral("backup")), 0);
    // One complete set with its ident, and nothing else.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are listed too, so exactly one entry means that the partial files of both
    // killed runs are gone as well.
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.first().endsWith(QStringLiteral(".zip")));
    xzip z;
    EXPECT_TRUE(z.getzipinfo(folder + u'/' + left.first()).startsWith(QStringLiteral("VelnarDIVA  7509MXL")));
}

TEST_F(BackupTest, RestoreIsRefusedWhileAnotherProgramHasTheClientOpen)
{
    const QString set = backupSource(2);
    // Emptying the table makes a restore visible: the count is 0 while the restore is refused and
    // 2 once one has gone through.
    ASSERT_TRUE(session.connection().exec(QStringLiteral("DELETE FROM main.kind")));
    const auto before = snapshotOf(session.connection());
    // The child is started directly and not through runChild, which hands back an exit code,
    // because here it must stay alive while the parent attempts its restore.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
    env.insert(QStringLiteral("KITA_CHILD_JOB"), QStringLiteral("hold"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=BackupChild.DISABLED_Job")});
    // Waits up to about 60 seconds for the child's signal. Trying the restore earlier could find
    // the client still free, and the refusal would not be tested.
    for (int i = 0; i < 1200 && !QFileInfo::exists(dir.path() + QStringLiteral("/bereit")); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/bereit"))) << child.readAll().toStdString();

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    // Remembers how many messages there were, so that only those shown by the refused restore are
    // searched below.
    int seen = int(prompter.messages().size());
    xrestore refused;
    assignAll(refused, 1);
    EXPECT_FALSE(refused.restore(set));
    const QString shown = prompter.messages().mid(seen).join(u'\n');
    EXPECT_TRUE(
        shown.contains(QStringLiteral("an einem anderen Arbeitsplatz oder in einem anderen Programmfenster "
                                      "verwendet")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("unverändert"))) << shown.toStdString();
    EXPECT_TRUE(unchangedBesidesItsLogEntry(before, session.connection(), QStringLiteral("Programmfenster")));

    // Once the other program has closed the client, the restore goes through.
    QFile end(dir.path() + QStringLiteral("/ende"));
    ASSERT_TRUE(end.open(QIODevice::WriteOnly));
    end.close();
    // The end file only asks the child to stop. Waiting for the process to finish makes sure that
    // its hold on the client is gone before the second restore starts.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    EXPECT_TRUE(r.restore(set));
    EXPECT_EQ(session.connection().selectValue(QStringLiteral("SELECT count(*) FROM main.kind")).toInt(), 2);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The client's own tables.
QMap<QString, QList<QList<Value>>> clientTables(Connection &c)
{
    // Keeps the snapshot entries whose key starts with "main.", such as "main.kind", and drops
    // those of the shared system database.
    QMap<QString, QList<QList<Value>>> out;
    const auto all = snapshotOf(c);
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.key().startsWith(QStringLiteral("main.")))
            out.insert(it.key(), it.value());
    return out;
}

TEST_F(BackupTest, RestoreKilledAtEveryStepLeavesTheClientAsBeforeOrRestoredAndTheNextStartGoesOn)
{
    const QString set = backupSource(3);
    Connection &c = session.connection();
    // The client has moved on since the set was written: rows gone, its name changed.
    auto moveOn = [&] {
        // Changes both the client's database and the shared one, so a restore that reached only
        // one of them would show. The statements also succeed when the rows are already gone, so
        // this can run again after a restore that left the old data. The first failure ends the
        // chain and gives false.
        return c.exec(QStringLiteral("DELETE FROM main.kind WHERE kindnr = 1")) &&
               c.exec(QStringLiteral("DELETE FROM main.bpos")) &&
               c.exec(QStringLiteral("UPDATE sys.sysman SET einrichtng = 'Geändert' WHERE mannr = 1"));
    };
    const QString name = QStringLiteral("SELECT einrichtng FROM sys.sysman WHERE mannr = 1");
    // The flag tells which data the next start must show. The commit is the dividing line: a kill
    // before it keeps the old data, a kill at either of the later steps must end with the restored
    // data.
    const struct
    {
        const char *step;
        bool restored;
    } cases[] = {{"restore-filled", false}, {"restore-committed", true}, {"restore-replaced", true}};
    QList<QMap<QString, QList<QList<Value>>>> restoredTables;
    for (const auto &k : cases) {
        ASSERT_TRUE(moveOn()) << k.step;
        const auto before = snapshotOf(c);
        // The parent has to let go of the client first, since a restore is refused while another
        // process has it open. The snapshot is taken before this because it needs the open
        // connection.
        session.close();
        ASSERT_EQ(runChild(QStringLiteral("restore:") + set, k.step), 86) << k.step;
        // The next start: the client opens, settled.
        ASSERT_TRUE(session.openExisting(src.clientDir(QStringLiteral("QUELLE")), src.systemDir()))
            << k.step << ": " << session.lastError().toStdString();
        EXPECT_FALSE(
            QFileInfo::exists(src.clientDir(QStringLiteral("QUELLE")) + QStringLiteral("/restore.tmp")))
            << k.step;
        EXPECT_EQ(c.selectValue(QStringLiteral("PRAGMA main.user_version")).toInt(), 0) << k.step;
        if (k.restored) {
            EXPECT_EQ(c.selectValue(name).toString(), QStringLiteral("Kita Sonnenschein Ähren")) << k.step;
            // All rows of this table were deleted beforehand, so 3 can only come from the set. The
            // kind table had 2 rows left and must be back at 3.
            EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM main.bpos")).toInt(), 3) << k.step;
            EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM main.kind")).toInt(), 3) << k.step;
            restoredTables << clientTables(c);
        } else {
            // Compares the full snapshot and not only the client's tables, so a change left in the
            // shared database would fail here too.
            EXPECT_TRUE(before == snapshotOf(c)) << k.step;
        }
        // And its backup holds the client's tables.
        const QString dest = dir.path() + QStringLiteral("/nach-") + QString::fromLatin1(k.step);
        QDir().mkpath(dest);
        xbackup b;
        ASSERT_TRUE(b.backupactivemandant(dest, true)) << k.step;
        EXPECT_TRUE(xzip::entrynames(dest + u'/' + b.cbackupfilename).contains(QStringLiteral("kind.xml")))
            << k.step;
    }
    // A restore that ran through gives the very tables of those that were completed.
    ASSERT_TRUE(moveOn());
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    ASSERT_TRUE(r.restore(set));
    const auto complete = clientTables(c);
    // Each restore gives the bank accounts of the shared tables new numbers; the
    // rest is the same row for row.
    for (const auto &t : restoredTables) {
        // Equal keys come first, because looking up a missing table in the other map would give an
        // empty list and a misleading size comparison.
        ASSERT_EQ(t.keys(), complete.keys());
        for (auto it = t.begin(); it != t.end(); ++it)
            EXPECT_EQ(it.value().size(), complete.value(it.key()).size()) << it.key().toStdString();
        EXPECT_TRUE(t.value(QStringLiteral("main.kind")) == complete.value(QStringLiteral("main.kind")));
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Where the test before stops at named steps, this one also stops at single page writes into the
// system database. One uninterrupted restore supplies the number of writes and the expected
// values, then each kill must end in exactly the old or exactly the new state.
TEST_F(BackupTest, RestoreKilledInsideItsCommitLeavesBothDatabasesSoundAndAllOldOrAllNew)
{
    // Enough rows of the client in the shared tables for hundreds of page writes
    // into the system database.
    const QString set = backupSource(120);
    Connection &c = session.connection();
    const QString clientDir = src.clientDir(QStringLiteral("QUELLE"));
    const QString systemDb = src.systemDir() + QStringLiteral("/DIDI.db");
    const QString name = QStringLiteral("SELECT einrichtng FROM sys.sysman WHERE mannr = 1");
    auto moveOn = [&] {
        // Half of the tasks go and the bank rows get another name, so a system database written
        // only in part would differ from both the old and the new state.
        return c.exec(QStringLiteral("DELETE FROM main.kind WHERE kindnr = 1")) &&
               c.exec(QStringLiteral("DELETE FROM main.bpos")) &&
               c.exec(QStringLiteral("DELETE FROM sys.tasks WHERE rowid % 2 = 0")) &&
               c.exec(QStringLiteral("UPDATE sys.sysmba SET name = 'Geändert' WHERE mannr = 1")) &&
               c.exec(QStringLiteral("UPDATE sys.sysman SET einrichtng = 'Geändert' WHERE mannr = 1"));
    };
    auto sound = [&](const std::string &step) {
        // SQLite's integrity check answers with the single value "ok" when it finds nothing wrong.
        // It is run on each attached database by itself, as damage in one would not show in the
        // other.
        for (const char *schema : {"main", "sys"})
            EXPECT_EQ(
                c.selectValue(QStringLiteral("PRAGMA %1.integrity_check").arg(QString::fromLatin1(schema)))
                    .toString(),
                QStringLiteral("ok"))
                << step << ' ' << schema;
    };
    const QString count = QStringLiteral("SELECT count(*) FROM ");

    // One restore run through, its page writes into the system database counted.
    ASSERT_TRUE(moveOn());
    session.close();
    // The last argument is a write number and a database path joined by a colon. With 0 no write
    // is the fatal one: the child counts, runs to its end and returns 0.
    ASSERT_EQ(runChild(QStringLiteral("restore:") + set, nullptr, QStringLiteral("0:") + systemDb), 0);
    QFile counted(dir.path() + QStringLiteral("/schreibzugriffe"));
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    const int writes = counted.readAll().toInt();
    // The fixed kill points go up to 431. With fewer writes than that the child would finish
    // normally and the expected exit code would not come.
    ASSERT_GT(writes, 431) << "the fixture is too small for the kills below";
    ASSERT_TRUE(session.openExisting(clientDir, src.systemDir()));
    sound("run through");
    // These values from the uninterrupted run are what every restore that counts as new is
    // compared with below.
    const auto restoredKind = rowsOf(c, QStringLiteral("main"), QStringLiteral("kind")).rows;
    const QString restored = c.selectValue(name).toString();
    const int tasks = c.selectValue(count + QStringLiteral("sys.tasks")).toInt();
    const int banks = c.selectValue(count + QStringLiteral("sys.sysmba WHERE mannr = 1")).toInt();
    ASSERT_EQ(restored, QStringLiteral("Kita Sonnenschein Ähren"));
    ASSERT_EQ(banks, 120);

    // Each entry uses one of the two ways to kill: a named step with write 0, or no step and the
    // number of the page write, counted from 1.
    struct Kill
    {
        const char *step;
        int write;
    };
    // The restores after the first write some pages more or less (the rows they replace
    // differ); the last kill stays inside the commit.
    const Kill kills[] = {
        {"restore-filled", 0}, {"restore-committed", 0}, {"restore-replaced", 0}, {nullptr, 1},
        {nullptr, 5},          {nullptr, 100},           {nullptr, 200},          {nullptr, 300},
        {nullptr, 431},        {nullptr, writes - 25}};
    QStringList seen;
    for (const Kill &k : kills) {
        const std::string step = k.step ? k.step : "page write " + std::to_string(k.write);
        ASSERT_TRUE(moveOn()) << step;
        const auto before = snapshotOf(c);
        session.close();
        ASSERT_EQ(runChild(QStringLiteral("restore:") + set, k.step,
                           k.write ? QString::number(k.write) + u':' + systemDb : QString()),
                  86)
            << step;
        // The next start settles the client and finds both databases sound.
        ASSERT_TRUE(session.openExisting(clientDir, src.systemDir()))
            << step << ": " << session.lastError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(clientDir + QStringLiteral("/restore.tmp"))) << step;
        sound(step);
        // All as before, or all restored: the client's tables and its shared rows alike.
        if (snapshotOf(c) == before) {
            seen << QStringLiteral("alt");
            continue;
        }
        seen << QStringLiteral("neu");
        EXPECT_EQ(c.selectValue(name).toString(), restored) << step;
        EXPECT_TRUE(rowsOf(c, QStringLiteral("main"), QStringLiteral("kind")).rows == restoredKind) << step;
        EXPECT_EQ(c.selectValue(count + QStringLiteral("main.bpos")).toInt(), 120) << step;
        EXPECT_EQ(c.selectValue(count + QStringLiteral("sys.tasks")).toInt(), tasks) << step;
        // A bank row still carrying the changed name would be an old row that survived. The count
        // after it must be 120 again, which also rules out old and new rows standing side by side.
        EXPECT_EQ(
            c.selectValue(count + QStringLiteral("sys.sysmba WHERE mannr = 1 AND name = 'Geändert'")).toInt(),
            0)
            << step;
        EXPECT_EQ(c.selectValue(count + QStringLiteral("sys.sysmba WHERE mannr = 1")).toInt(), banks) << step;
    }
    // The kills before the commit's end leave the old data, those after it the new.
    EXPECT_EQ(seen.first(), QStringLiteral("alt"));
    // Entries 1 and 2 are the kills at "restore-committed" and "restore-replaced", both of which
    // must give the new data.
    EXPECT_EQ(seen.mid(1, 2), QStringList({QStringLiteral("neu"), QStringLiteral("neu")}));
    // The first entry is one of the four, so at least three of the seven page write kills must
    // have left the old data. Otherwise the kills would hardly have hit the time before the commit
    // took effect.
    EXPECT_TRUE(seen.contains(QStringLiteral("alt")) && seen.count(QStringLiteral("alt")) >= 4)
        << seen.join(u' ').toStdString();
}

} // namespace
