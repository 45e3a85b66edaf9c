/*
 * Checks that a client's data survives the way into a backup set and back, and that refused or
 * failed restores leave the data as it was. Most tests fill a client, write a set with xbackup,
 * change or replace the data, and let xrestore read the set into the same or another client. The
 * outcome is judged by comparing rows, key counters, log entries and the messages recorded by the
 * scripted prompter. Two settings decide which rows belong to a client: whether each client has
 * its own database, and server mode. They are global, so tests that change them set them back at
 * the end.
 */
#include "backuptestfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

TEST_F(BackupTest, IdentHasFixedFieldsCutAndTrailingBlanksDropped)
{
    // The ident is laid out by position: 12 characters of program name, 4 of version, 2 of type,
    // one letter for the storage, a blank and 12 digits of date and time. That makes 32, after
    // which come 30 for the user and 40 for the client's name.
    xbackup b;
    // The first case is too long in both fields: 35 letters are cut to 30 and 45 to 40. The second
    // leaves the name empty, and the padding after the short user name is dropped because nothing
    // follows it.
    struct Case
    {
        QString user, name, expectedTail;
    } cases[] = {
        {QString(35, u'u'), QString(45, u'n'), QString(30, u'u') + QString(40, u'n')},
        {QStringLiteral("Anna"), QString(), QStringLiteral("Anna")},
    };
    for (const Case &c : cases) {
        b.cusername = c.user;
        const QString ident = b.getbackupinfo(QStringLiteral("MX"), c.name);
        EXPECT_EQ(ident.left(32), QStringLiteral("VelnarDIVA  7509MXL 202503071409"));
        EXPECT_EQ(ident.mid(32), c.expectedTail);
    }
    // The user is still the four-letter one of the last case. It is padded to 30 here because a
    // name follows, so the length is 32 + 30 + 40 = 102.
    EXPECT_EQ(b.getbackupinfo(QStringLiteral("GM"), QString(45, u'n')).size(), 102);
    EXPECT_EQ(b.getbackupfilenamebase(), QStringLiteral("DIDI-QUELLE-"));
    // Server mode changes two things: the file name carries the client's number in six digits in
    // place of its id, and the storage letter at index 18 turns from L to Z.
    ctx.setServerMode(true);
    EXPECT_EQ(b.getbackupfilenamebase(), QStringLiteral("DIDI-000001-"));
    EXPECT_EQ(b.getbackupinfo(QStringLiteral("MX"), QString()).at(18), u'Z');
}

TEST_F(BackupTest, RoundTripIntoAnEmptyClientGivesEqualTables)
{
    ASSERT_TRUE(fillClient(session.connection(), 1));
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    // backupactivemandant() leaves the name of the file it wrote in cbackupfilename, without the
    // folder.
    const QString set = dest + u'/' + b.cbackupfilename;
    ASSERT_TRUE(QFileInfo::exists(set));
    // The progress went to the status windows of the prompter.
    EXPECT_TRUE(prompter.statusLog().contains(QStringLiteral("open:Datensicherung:XML-Format")));
    EXPECT_TRUE(prompter.statusLog().contains(QStringLiteral("zipclose")));
    EXPECT_TRUE(b.cbackupfilename.startsWith(QStringLiteral("DIDI-QUELLE-202503071409")));
    // The ident is read back from the finished archive. The user's 16 characters are filled up
    // with 14 blanks to the field width of 30, and the umlaut in the client's name shows that the
    // text encoding holds.
    xzip z;
    EXPECT_TRUE(z.getzipinfo(set).endsWith(QStringLiteral("Maria Musterfrau") + QString(14, u' ') +
                                           QStringLiteral("Kita Sonnenschein Ähren")));

    // Another installation with an empty client.
    Installation dst(dir.path() + QStringLiteral("/b"));
    // The target has another number than the source, 7 and not 1, so the restore has to put its
    // own number on the rows. Keeping the saved one would leave client 7 without data.
    ASSERT_TRUE(dst.addClient(7, QStringLiteral("ZIEL"), QStringLiteral("Leer")));
    SimpleContext ctx2 = ctx;
    ctx2.setClient(QStringLiteral("ZIEL"), 7);
    ctx2.setFolder(u'u', dst.userDir());
    ScopedAppContext c2(&ctx2);
    Session target;
    ASSERT_TRUE(target.open(dst.clientDir(QStringLiteral("ZIEL")), dst.systemDir()));
    // This restore is given no client directory, so the target is made the current session, and
    // the copied context names client 7, before it starts.
    target.makeCurrent();

    xrestore r;
    assignAll(r, 7);
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    ASSERT_TRUE(r.restore(set));
    EXPECT_TRUE(prompter.satisfied());

    // The result is a count of what was compared. The lower bound keeps the test from passing when
    // both sides are almost empty.
    EXPECT_GT(expectSameClient(session.connection(), 1, target.connection(), 7), 1000);
}

TEST_F(BackupTest, RestoreKeepsTheSavedKeysAndMovesTheCountersOn)
{
    const QString set = backupSource();
    Connection &c = session.connection();
    // Since the backup: the children replaced, one counter far ahead, one behind
    // with a returned key that the restore brings back.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM kind")));
    // Child 50 came after the backup and is not in the set, so it must be gone after the restore.
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (50, 'Neu', 1)")));
    // The counter stands far above the saved keys 1 to 3. The restore must not set it back, as
    // keys already given out could then be used twice.
    SetID(QStringLiteral("KIND"), 60);
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM adressen WHERE adrnr > 1")));
    // The counter is at 3 and key 2 has been returned for reuse. The set holds an address 2, so
    // after the restore that key is taken and the next new one has to be 4.
    SetID(QStringLiteral("ADRESSEN"), 3);
    ASSERT_TRUE(RestoreID(QStringLiteral("ADRESSEN"), 2));

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 1);
    ASSERT_TRUE(r.restore(set));
    // The inner SELECT sorts first, because group_concat on its own promises no order.
    EXPECT_EQ(
        c.selectValue(QStringLiteral("SELECT group_concat(kindnr) FROM (SELECT kindnr FROM kind ORDER BY 1)"))
            .toString(),
        QStringLiteral("1,2,3"));
    EXPECT_EQ(c.selectValue(
                   QStringLiteral("SELECT group_concat(adrnr) FROM (SELECT adrnr FROM adressen ORDER BY 1)"))
                  .toString(),
              QStringLiteral("1,2,3"));
    // The positions still point to the vouchers under their saved keys. Had those been numbered
    // anew, parentnr would no longer lie between 1 and 3.
    EXPECT_EQ(
        c.selectValue(QStringLiteral("SELECT count(*) FROM bpos WHERE parentnr BETWEEN 1 AND 3")).toInt(), 3);
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 60);
    EXPECT_EQ(NewIntID(QStringLiteral("ADRESSEN")), 4); // not 2: that key is held again
    // The client's bank accounts stand in the system database and are found by mannr, yet they
    // belong to the set as well.
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM sys.sysmba WHERE mannr = 1")).toInt(), 3);
}

TEST_F(BackupTest, AutomaticBackupKeepsSixSetsOfTheClientAndLeavesOthers)
{
    const QString folder = dir.path() + QStringLiteral("/auto");
    QDir().mkpath(folder);
    const QDateTime base(QDate(2025, 3, 1), QTime(8, 0));
    // Age runs against the names: file 0 dates from 1 March and file 6 from 23 February. Deleting
    // by name would therefore remove other files than deleting by modification time.
    for (int i = 0; i < 7; ++i) {
        QFile f(folder + QStringLiteral("/DIDI-QUELLE-2025030%1.zip").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Qt sets a file time only while the file is open, so this comes before f leaves its
        // scope.
        f.setFileTime(base.addDays(-i), QFileDevice::FileModificationTime);
    }
    QFile other(folder + QStringLiteral("/DIDI-ANDERE-202501010000.zip"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    xbackup b;
    // The job adds its own set to the seven, which makes eight. Two must go to keep six, and these
    // are files 5 and 6, the oldest by time.
    ASSERT_TRUE(b.autobackupmandant(folder));
    const QStringList left =
        QDir(folder).entryList({QStringLiteral("DIDI-QUELLE-*.zip")}, QDir::Files, QDir::Name);
    EXPECT_EQ(left.size(), 6);
    EXPECT_FALSE(left.contains(QStringLiteral("DIDI-QUELLE-20250306.zip"))); // the oldest two went
    EXPECT_FALSE(left.contains(QStringLiteral("DIDI-QUELLE-20250305.zip")));
    // The other client's file carries an earlier date in its name than all the rest, but does not
    // match this client's prefix and so does not count.
    EXPECT_TRUE(QFileInfo::exists(other.fileName()));
}

// The child of the crash tests: one job over the parent's installation.

TEST_F(BackupTest, DestinationIsChecked)
{
    xbackup b;
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Kein Pfad zur Speicherung des Backups angegeben!"));
    // A path of blanks counts as no path and gets the first message, not the one about a missing
    // folder.
    EXPECT_FALSE(b.backupactivemandant(QStringLiteral("  "), true));
    prompter.expectMessage(QStringLiteral("existiert nicht!"));
    EXPECT_FALSE(b.backupactivemandant(dir.path() + QStringLiteral("/fehlt"), true));
    EXPECT_TRUE(prompter.satisfied());
}

TEST_F(BackupTest, ClientWithoutItsDatabaseIsRefusedAndNoSetIsWrittenForIt)
{
    // A second client whose folder lost its database.
    ASSERT_TRUE(session.connection().exec(
        QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (2, 'ZWEI', 'Kita Zwei')")));
    // The folder exists and the client is listed, but DIDI.db is missing. SQLite creates a missing
    // file when it opens one for writing, so a careless open would produce an empty database and
    // then a backup of it.
    ASSERT_TRUE(QDir().mkpath(src.clientDir(QStringLiteral("ZWEI"))));
    const QString lost = src.clientDir(QStringLiteral("ZWEI")) + QStringLiteral("/DIDI.db");
    LocalClientDirectory clients(src.systemDir(), src.dataDir(),
                                 [this](const BackupClient &c) { ctx.setClient(c.id, c.mannr); });

    const QString daily = dir.path() + QStringLiteral("/auto");
    // The prompter collects messages over the whole test. The count so far marks where the new
    // ones begin, so an earlier message cannot satisfy the check.
    int seen = int(prompter.messages().size());
    // The result counts the clients backed up. One client's failure does not stop the daily job:
    // the intact client still gets its set.
    EXPECT_EQ(autobackupclients(clients, 0, daily), 1);
    EXPECT_TRUE(prompter.messages().mid(seen).join(u'\n').contains(QStringLiteral("existiert nicht!")));
    EXPECT_EQ(QDir(daily).entryList({QStringLiteral("DIDI-QUELLE-*.zip")}, QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(daily).entryList({QStringLiteral("DIDI-ZWEI-*")}, QDir::Files).isEmpty());

    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    seen = int(prompter.messages().size());
    xbackup all;
    all.clients = &clients;
    // Backing up all clients together is one job with one result. A single client that cannot be
    // read makes it fail as a whole, and not even a set with the intact client remains.
    EXPECT_FALSE(all.backupallmandanten(dest, true));
    EXPECT_TRUE(prompter.messages().mid(seen).join(u'\n').contains(QStringLiteral("existiert nicht!")));
    EXPECT_TRUE(QDir(dest).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lost)); // no empty database took its place
}

// Tells of each status line while a set is written.
class StepPrompter : public ScriptedPrompter
{
public:
    // Must be set before the first status call, because calling an empty std::function throws.
    std::function<void()> onStep;
    void statusOpen(const QString &caption, const QString &text) override
    {
        // Runs before the base class records the line, so the check sees the program's state at
        // the moment of the call.
        onStep();
        ScriptedPrompter::statusOpen(caption, text);
    }
    void statusText(const QString &text) override
    {
        onStep();
        ScriptedPrompter::statusText(text);
    }
};

TEST_F(BackupTest, BackupOfAllClientsReadsEachThroughItsOwnDatabaseAndNeverSwapsTheCurrentOne)
{
    ASSERT_TRUE(fillClient(session.connection(), 1, 2));
    ASSERT_TRUE(data_create_db(src.clientDir(QStringLiteral("ZWEI"))));
    {
        // The block closes this session before the backup starts, so that the backup has to open
        // the second client's database by itself.
        Session s;
        ASSERT_TRUE(s.open(src.clientDir(QStringLiteral("ZWEI")), src.systemDir()));
        ASSERT_TRUE(s.connection().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (2, 'ZWEI', 'Kita Zwei')")));
        // This name exists in the second client alone. Finding it in the set later proves which
        // database was read.
        ASSERT_TRUE(s.connection().exec(
            QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (7, 'Zweikind', 2)")));
    }
    int activated = 0;
    // The callback is how the directory would switch the program to another client. Here it just
    // counts, and the count must stay 0.
    LocalClientDirectory clients(src.systemDir(), src.dataDir(), [&](const BackupClient &) { ++activated; });
    // Every status line is a step of writing a set: the current client stays put.
    int steps = 0, swapped = 0;
    StepPrompter stepper;
    stepper.allowMessages(true);
    stepper.onStep = [&] {
        ++steps;
        // The comparison gives 0 or 1, so the sum is the number of steps at which the current
        // session or client number was not the original one.
        swapped += currentSession() != &session || appContext().clientNumber() != 1;
    };
    // Declared after the prompter it installs, so it is destroyed first and the program does not
    // keep a pointer to a dead object.
    ScopedPrompter guard{&stepper};

    const QString daily = dir.path() + QStringLiteral("/auto");
    EXPECT_EQ(autobackupclients(clients, 0, daily), 2);
    const QStringList zwei = QDir(daily).entryList({QStringLiteral("DIDI-ZWEI-*.zip")}, QDir::Files);
    ASSERT_EQ(zwei.size(), 1);
    xzip z;
    // The name at the end of the ident must come from the second client's own record, although the
    // first one is active.
    EXPECT_TRUE(z.getzipinfo(daily + u'/' + zwei.first()).endsWith(QStringLiteral("Kita Zwei")));
    const QString x = dir.path() + QStringLiteral("/x");
    ASSERT_TRUE(z.unzip(daily + u'/' + zwei.first(), x));
    QFile kind(x + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(kind.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kind.readAll().contains("Zweikind"));

    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup all;
    all.clients = &clients;
    EXPECT_TRUE(all.backupallmandanten(dest, true));
    // The common set has no client id in its name: the date follows the prefix directly, hence the
    // 2 in the mask.
    EXPECT_EQ(QDir(dest).entryList({QStringLiteral("DIDI-2*.zip")}, QDir::Files).size(), 1);
    // Without at least one step, the zero below would prove nothing.
    EXPECT_GT(steps, 0);
    EXPECT_EQ(swapped, 0);
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(currentSession(), &session);
}

TEST_F(BackupTest, RestoreIntoAnotherClientWritesOnlyThroughItsDatabaseAndNeverSwapsTheCurrentOne)
{
    const QString set = backupSource();
    // The second client holds data of its own that the restore replaces.
    ASSERT_TRUE(data_create_db(src.clientDir(QStringLiteral("ZWEI"))));
    {
        Session s;
        ASSERT_TRUE(s.open(src.clientDir(QStringLiteral("ZWEI")), src.systemDir()));
        Connection &c = s.connection();
        ASSERT_TRUE(c.exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (2, 'ZWEI', 'Kita Zwei')")));
        // Child 7 and bank account 90 are not in the set. They show later whether the restore
        // cleared the target in both databases, its own and the shared system one.
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO kind (kindnr, name, mnr) VALUES (7, 'Zweikind', 2)")));
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, name) VALUES (90, 2, 'Alt')")));
    }
    Connection &own = session.connection();
    // Collects what belongs to client 1. The system tables are shared and gain rows for client 2
    // during the restore, so they are taken out of the full snapshot and put back with client 1's
    // rows alone.
    const auto ownRows = [&] {
        auto snap = snapshotOf(own);
        // erase() returns the iterator after the removed entry. Advancing the old iterator instead
        // would use one that is no longer valid.
        for (auto it = snap.begin(); it != snap.end();)
            it = it.key().startsWith(u"sys.") ? snap.erase(it) : std::next(it);
        for (const char *t : {"sysmba", "tasks"})
            snap.insert(QString::fromLatin1(t), rowsOf(own, QStringLiteral("sys"), QString::fromLatin1(t),
                                                       QStringLiteral(" WHERE mannr = 1"))
                                                    .rows);
        // sysmpr and chlog name the client in mnr, sysmba and tasks in mannr, hence the separate
        // queries.
        snap.insert(QStringLiteral("sysmpr"), rowsOf(own, QStringLiteral("sys"), QStringLiteral("sysmpr"),
                                                     QStringLiteral(" WHERE mnr = 1"))
                                                  .rows);
        snap.insert(QStringLiteral("chlog"), rowsOf(own, QStringLiteral("sys"), QStringLiteral("chlog"),
                                                    QStringLiteral(" WHERE mnr = 1"))
                                                 .rows);
        return snap;
    };
    const auto before = ownRows();

    int activated = 0;
    LocalClientDirectory clients(src.systemDir(), src.dataDir(), [&](const BackupClient &) { ++activated; });
    // Kept whole, since the user and the client group could be swapped just as well as the session
    // or the client number.
    const DataEnv was = currentDataEnv();
    int steps = 0, swapped = 0;
    const auto check = [&] {
        ++steps;
        const DataEnv now = currentDataEnv();
        // Adds 1 when any part of the environment differs or the active session has been closed.
        // It is compared with the fixed values and with the state before the restore.
        swapped += now.session != &session || now.clientNumber != 1 || now.clientId != u"QUELLE" ||
                   now.clientNumber != was.clientNumber || now.clientGroupNumber != was.clientGroupNumber ||
                   now.userNumber != was.userNumber || now.userName != was.userName ||
                   now.userRegion != was.userRegion || !session.isOpen();
    };
    StepPrompter stepper;
    stepper.allowMessages(true);
    stepper.onStep = check;
    stepper.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    ScopedPrompter guard{&stepper};

    xrestore r;
    r.clients = &clients;
    r.selectbackups = [&](xrestore &x) {
        // The choice of clients runs in the middle of the restore, between reading the set and
        // writing the data, so the environment is checked here too.
        check();
        for (BackupRow &row : x.abackups) {
            row.chosen = true;
            // The set comes from client 1. Assigning 2 is what turns this into a restore into
            // another client.
            row.mannr = 2;
        }
        return int(x.abackups.size());
    };
    ASSERT_TRUE(r.restore(set));
    check();
    EXPECT_TRUE(stepper.satisfied()) << stepper.unexpected().join(u'\n').toStdString();
    // The selection and the call after the restore account for two checks. More than three means
    // that the status windows were watched as well.
    EXPECT_GT(steps, 3);
    EXPECT_EQ(swapped, 0);
    EXPECT_EQ(activated, 0);
    // The directory has no active client either, so the target was reached without activating it.
    EXPECT_EQ(clients.active(), 0);

    // The active client: not a row, key or log entry changed.
    EXPECT_TRUE(before == ownRows());

    // The target: the set's rows, its own keys moved on, the shared rows and the
    // log entry under its number.
    Session zwei;
    ASSERT_TRUE(zwei.openExisting(src.clientDir(QStringLiteral("ZWEI")), src.systemDir()));
    Connection &z = zwei.connection();
    // Shared system rows take new keys beside the first client's; the client's
    // own rows keep theirs and point to the new ones.
    EXPECT_GT(expectSameClient(own, 1, z, 2,
                               {"sysmba.banknr", "sysmpr.idnr", "tasks.tasknr", "beitrsma.banknr",
                                "dta.banknr", "sepa.banknr", "szahlung.banknr", "zahlung.banknr"}),
              1000);
    // As the comparison above skips these references, they are checked by themselves: each banknr
    // has to lead to an account of client 2. One still pointing to client 1's account would be
    // counted.
    for (const char *t : {"beitrsma", "dta", "sepa", "szahlung", "zahlung"})
        EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM main.%1 WHERE banknr NOT IN "
                                               "(SELECT banknr FROM sys.sysmba WHERE mannr = 2)")
                                    .arg(QString::fromLatin1(t)))
                      .toInt(),
                  0)
            << t;
    EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM kind WHERE name = 'Zweikind'")).toInt(), 0);
    // The target's former account is gone, and with three accounts under its number below, just
    // those of the set remain.
    EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM sys.sysmba WHERE banknr = 90")).toInt(), 0);
    EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM sys.sysmba WHERE mannr = 2")).toInt(), 3);
    EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM sys.sysmpr WHERE mnr = 2")).toInt(), 3);
    EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM sys.tasks WHERE mannr = 2")).toInt(), 3);
    // A copy of the environment with the target put in. GetID takes it as an argument, so the
    // counter can be read without making the second client current.
    DataEnv target = was;
    target.session = &zwei;
    target.clientNumber = 2;
    target.clientId = QStringLiteral("ZWEI");
    // The set's children have the keys 1 to 3, so the counter of the target stands past them.
    EXPECT_EQ(GetID(QStringLiteral("KIND"), &target), 4);
    EXPECT_EQ(
        z.selectValue(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE type = 'RESTORE' AND mnr = 2"))
            .toInt(),
        1);
    // Together with the count above this shows that the one log entry is client 2's, and that none
    // was written under client 1.
    EXPECT_EQ(z.selectValue(QStringLiteral("SELECT count(*) FROM sys.chlog WHERE type = 'RESTORE'")).toInt(),
              1);
    EXPECT_EQ(currentSession(), &session);
}

} // namespace

namespace {

// An archive with these entries and an ASCII comment, made directly with libzip.
void rawArchive(const QString &path, const QStringList &names, const QByteArray &comment)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A fatal check leaves this helper only. The calling test goes on and would then stumble over
    // the missing archive.
    ASSERT_NE(za, nullptr);
    for (const QString &n : names) {
        // libzip does not copy the buffer and reads it when the archive is closed. The text is
        // static so that it still exists then, after the loop body has ended. The length leaves
        // out the closing zero byte.
        static const char kText[] = "<?xml version=\"1.0\" ?>\r\n<MANDANTEN>\r\n</MANDANTEN>\r\n";
        zip_source_t *src = zip_source_buffer(za, kText, sizeof kText - 1, 0);
        ASSERT_GE(zip_file_add(za, n.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // Without a comment the archive has no ident, which is a case of its own in the test below.
    if (!comment.isEmpty()) {
        ASSERT_EQ(zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size())), 0);
    }
    // The file is written at this point. Until then the entries are merely noted, so an error in
    // writing shows up here.
    ASSERT_EQ(zip_close(za), 0);
}

TEST_F(BackupTest, RefusedSetsGiveAClearMessageAndChangeNothing)
{
    ASSERT_TRUE(fillClient(session.connection(), 1, 2));
    const auto before = snapshotOf(session.connection());
    const QString d = dir.path() + QStringLiteral("/sets/");
    QDir().mkpath(d);
    {
        QFile f(d + QStringLiteral("DIDI-QUELLE-202501010000.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name is that of a proper set and the first bytes are a ZIP entry's signature, but
        // the archive ends there, so neither a directory of entries nor an ident can be read.
        f.write("PK\x03\x04 abgeschnitten");
    }
    // Two readable archives that are not sets of this program: one without an ident, the other
    // with an ident that begins with another program's name.
    rawArchive(d + QStringLiteral("andere.zip"), {QStringLiteral("liesmich.txt")}, QByteArray());
    rawArchive(d + QStringLiteral("fremd.zip"), {QStringLiteral("liesmich.txt")},
               "AnderesProg 7505MXL 202501010000Jemand");
    // The ident is in order, so these two sets pass the first check and are refused because of an
    // entry. One entry's path climbs out of the folder for unpacking, the other is not an XML
    // file.
    const QByteArray ident = "VelnarDIVA  7505MXL 202501010000Jemand";
    rawArchive(d + QStringLiteral("DIDI-QUELLE-202501010001.zip"),
               {QStringLiteral("sysman.xml"), QStringLiteral("../../../entwischt.xml")}, ident);
    rawArchive(d + QStringLiteral("DIDI-QUELLE-202501010002.zip"),
               {QStringLiteral("sysman.xml"), QStringLiteral("start.cmd")}, ident);

    const struct
    {
        const char *file;
        const char *message;
        bool confirm; // the set is listed and the overwrite warning comes first
    } cases[] = {{"DIDI-QUELLE-202501010000.zip", "Ungültige Sicherungsdaten!", false},
                 {"andere.zip", "Ungültige Sicherungsdaten!", false},
                 {"fremd.zip", "Ungültige Sicherungsdaten!", false},
                 {"DIDI-QUELLE-202501010001.zip", "unzulässigen Eintrag '../../../entwischt.xml'", true},
                 {"DIDI-QUELLE-202501010002.zip", "unzulässigen Eintrag 'start.cmd'", true}};
    for (const auto &c : cases) {
        prompter.allowMessages(false);
        if (c.confirm)
            prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
        prompter.allowMessages(true);
        // Each case looks at its own messages alone. The first three cases expect the same text,
        // so an older message would hide a missing one.
        const int seen = int(prompter.messages().size());
        xrestore r;
        assignAll(r, 1);
        EXPECT_FALSE(r.restore(d + QString::fromUtf8(c.file))) << c.file;
        EXPECT_TRUE(prompter.messages().mid(seen).join(u'\n').contains(QString::fromUtf8(c.message)))
            << c.file << ": " << prompter.messages().mid(seen).join(u'\n').toStdString();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(before == snapshotOf(session.connection())) << c.file;
    }
    // The valid first entry is not left in the folder for unpacking either, so a refused set
    // leaves no part of itself there.
    EXPECT_FALSE(QFileInfo::exists(src.userDir() + QStringLiteral("/temp/xml/sysman.xml")));
    // The path with ../ could end up at different levels, so the whole test folder is searched and
    // not one expected place.
    QDirIterator it(dir.path(), {QStringLiteral("entwischt.xml")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
}

TEST_F(BackupTest, RestoreThatFailsHalfwayLeavesTheClientAsItWasAndNamesTheTable)
{
    const QString set = backupSource();
    Installation dst(dir.path() + QStringLiteral("/b"));
    ASSERT_TRUE(dst.addClient(7, QStringLiteral("ZIEL"), QStringLiteral("Bestand")));
    SimpleContext ctx2 = ctx;
    ctx2.setClient(QStringLiteral("ZIEL"), 7);
    ctx2.setFolder(u'u', dst.userDir());
    ScopedAppContext c2(&ctx2);
    Session target;
    ASSERT_TRUE(target.open(dst.clientDir(QStringLiteral("ZIEL")), dst.systemDir()));
    target.makeCurrent();
    Connection &t = target.connection();
    // The target holds two rows per table and the set three. The number of rows therefore tells
    // later whose data is present.
    ASSERT_TRUE(fillClient(t, 7, 2));
    // The voucher positions cannot be written (as with a full disk).
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER main.voll BEFORE INSERT ON bpos "
                                      "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END")));
    // Taken with the trigger already in place and before the restore starts, so that the target's
    // own two rows are the state to return to.
    const auto before = snapshotOf(t);

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore r;
    assignAll(r, 7);
    // The first insert into bpos is aborted by the trigger. By then other tables may have been
    // replaced, and all of that has to be undone.
    EXPECT_FALSE(r.restore(set));
    const QString shown = prompter.messages().join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("BPOS"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("unverändert"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Daten wurden wiederhergestellt!")));
    // The checks below and the second restore use the connection of this same session, so it has
    // to be open again after the failure.
    ASSERT_TRUE(target.isOpen());
    EXPECT_TRUE(unchangedBesidesItsLogEntry(before, t, QStringLiteral("BPOS")));
    // No working folder or file of the failed attempt may stay behind in the client's folder.
    EXPECT_FALSE(QFileInfo::exists(dst.clientDir(QStringLiteral("ZIEL")) + QStringLiteral("/restore.tmp")));

    // Once the fault is gone the same set restores.
    ASSERT_TRUE(t.exec(QStringLiteral("DROP TRIGGER main.voll")));
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    xrestore again;
    assignAll(again, 7);
    EXPECT_TRUE(again.restore(set));
    // Three rows are the set's. Two would mean that the target had kept its former data.
    EXPECT_EQ(t.selectValue(QStringLiteral("SELECT count(*) FROM bpos")).toInt(), 3);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The set unpacked, one of its files changed by edit, and packed again under
// its ident; the new set's path.
QString damagedCopy(const QString &set, const QString &folder, const QString &file,
                    const std::function<QByteArray(QByteArray)> &edit)
{
    // Works in a subfolder of its own, so each damaged set needs a different folder. Files of an
    // earlier case would otherwise be packed along.
    xzip z;
    const QString x = folder + QStringLiteral("/x");
    EXPECT_TRUE(z.unzip(set, x));
    QFile f(x + u'/' + file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read completely and closed before it is opened for writing, because Truncate
    // empties it at once.
    const QByteArray changed = edit(f.readAll());
    f.close();
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(changed);
    f.close();
    // The ident is carried over before packing. Without it the set could be refused as foreign,
    // and the damaged table would not be reached.
    z.setzipinfo(z.getzipinfo(set));
    const QString out = folder + u'/' + QFileInfo(set).fileName();
    EXPECT_TRUE(z.zip(out, u'"' + x + QStringLiteral("/*.xml\"")));
    return out;
}

TEST_F(BackupTest, DamagedTableFileFailsTheWholeRestoreNamesTheTableAndChangesNothing)
{
    const QString set = backupSource();
    const auto before = snapshotOf(session.connection());
    const struct
    {
        const char *file, *table;
        // For the cuts, the inner search finds the first record and the outer one starts a
        // character later, so it finds the second. Adding 40 ends inside that record, adding
        // nothing ends just before it. The third edit changes the opening and the closing tag
        // alike: the XML stays well formed and only its root is wrong.
        std::function<QByteArray(QByteArray)> edit;
    } cases[] = {
        // Cut inside the second child's record.
        {"kind.xml", "KIND",
         [](QByteArray b) { return b.left(b.indexOf("<KIND>", b.indexOf("<KIND>") + 1) + 40); }},
        // Cut between two records: the root's end is missing.
        {"kind.xml", "KIND",
         [](QByteArray b) { return b.left(b.indexOf("<KIND>", b.indexOf("<KIND>") + 1)); }},
        // Another table's root element.
        {"gruppe.xml", "GRUPPE", [](QByteArray b) { return b.replace("GRUPPEN>", "KINDER>"); }},
    };
    int i = 0;
    for (const auto &c : cases) {
        // The number gives each case its own folder: kaputt0, kaputt1 and kaputt2.
        const QString folder = dir.path() + QStringLiteral("/kaputt%1").arg(i++);
        const QString bad = damagedCopy(set, folder, QString::fromLatin1(c.file), c.edit);
        prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
        const int seen = int(prompter.messages().size());
        xrestore r;
        assignAll(r, 1);
        EXPECT_FALSE(r.restore(bad)) << c.file;
        const QString shown = prompter.messages().mid(seen).join(u'\n');
        // The message has to name both the table and the file, so that the user can tell which
        // part of the set is damaged.
        EXPECT_TRUE(shown.contains(QStringLiteral("Die Tabelle %1 (Datei '%2')")
                                       .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.file))))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("unverändert"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Daten wurden wiederhergestellt!")))
            << shown.toStdString();
        // One difference is allowed: the log entry of the failed restore, which names the table.
        EXPECT_TRUE(unchangedBesidesItsLogEntry(before, session.connection(), QString::fromLatin1(c.table)))
            << c.file;
        // The next case finds the log as it was.
        session.connection().exec(QStringLiteral("DELETE FROM sys.chlog WHERE type = 'RESTORE'"));
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(BackupTest, ClearingAClientInOneDatabaseKeepsOtherClientsAndSharedBaseData)
{
    Connection &c = session.connection();
    // With this off, the clients share their tables and the client number alone tells the rows
    // apart.
    setBoMultipleDatabases(false);
    const QStringList probes = {"kind", "beitrart", "gemeinde", "schule", "sprache", "analyse"};
    // Three rows in every table, the third of them another client's.
    const auto fill = [&] {
        // Empties the tables before each case, since clearing leaves rows behind that would clash
        // with the new ones. Of the system tables just the three that fillClient refills are
        // emptied, so the list of clients stays.
        for (const BackupTable &t : backupTables())
            if (!t.system() || t.table == u"tasks" || t.table == u"sysmba" || t.table == u"sysmpr") {
                const QString schema = t.system() ? QStringLiteral("sys.") : QStringLiteral("main.");
                ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ") + schema + t.table));
            }
        ASSERT_TRUE(fillClient(c, 1, 3));
        // SQLite numbers the rows of an emptied table from 1 again, so rowid 3 is the third row.
        // It goes to client 2, which leaves client 1 with two.
        for (const QString &t : probes)
            ASSERT_TRUE(
                c.exec(QStringLiteral("UPDATE main.") + t + QStringLiteral(" SET mnr = 2 WHERE rowid = 3")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sys.sysmba SET mannr = 2 WHERE rowid = 3")));
    };
    const auto counts = [&] {
        QStringList out;
        for (const QString &t : probes)
            out << QString::number(c.selectValue(QStringLiteral("SELECT count(*) FROM main.") + t).toInt());
        out << QString::number(c.selectValue(QStringLiteral("SELECT count(*) FROM sys.sysmba")).toInt());
        return out.join(u',');
    };
    const struct
    {
        // The first two values become the options set below, the third is the argument of
        // deleteallmansets(). A count of 3 means that the table was left alone, 1 that client 1's
        // two rows went and client 2's stayed. In the last case the base data is not shared, so
        // even the analyses fall to 1.
        bool shared, lumo, deleteAll;
        const char *left; // rows of kind, beitrart, gemeinde, schule, sprache, analyse, sysmba
    } cases[] = {
        {true, false, false, "1,3,3,3,3,1,1"}, // base data common to all clients stay, schools too
        {true, true, false, "1,3,3,3,3,3,1"},  // the sibling edition keeps its analyses
        {false, true, true, "1,1,1,1,1,1,1"},
    };
    for (const auto &k : cases) {
        fill();
        ctx.setOption(QStringLiteral("lsinglebasedata"), Value(k.shared));
        ctx.setOption(QStringLiteral("llumo"), Value(k.lumo));
        EXPECT_TRUE(deleteallmansets(k.deleteAll));
        // Converted to std::string because GoogleTest prints that readably when the comparison
        // fails.
        EXPECT_EQ(counts().toStdString(), k.left);
    }
    // The other client's rows are all still there.
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM main.kind WHERE mnr = 2")),
              Value(qint64(1)));
    setBoMultipleDatabases(true);
}

// Two clients in one database share their base data. The backup of one of them,
// restored, leaves the shared rows and the other client as they are, and gives the
// client back its records under their keys with their references to the shared rows.
TEST_F(BackupTest, RestoreOfOneClientWithSharedBaseDataLeavesTheSharedRowsAndTheOtherClient)
{
    Connection &c = session.connection();
    setBoMultipleDatabases(false);
    ctx.setOption(QStringLiteral("lsinglebasedata"), Value(true));
    // Tells the data layer which tables belong to one client: all whose id is not among the shared
    // base data. This has to agree with the option set above.
    dataHooks().manTableResolver = [](const QString &id) { return !sharedbasedataids().contains(id); };
    // The references cross on purpose. Client 1's child 20 lives in municipality 2, which client 2
    // created, and client 2's child 21 in municipality 1, which client 1 created. Filtering or
    // numbering the shared rows by client would break such links.
    for (const char *sql :
         {"INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (2, 'ZWEI', 'Kita Zwei')",
          // The shared base data, made by either client.
          "INSERT INTO gemeinde (gemnr, name, mnr) VALUES (1, 'Nord', 1), (2, 'Süd', 2)",
          "INSERT INTO schule (sunr, name, mnr) VALUES (1, 'Grundschule', 1), (2, 'Mittelschule', 2)",
          "INSERT INTO jugamt (janr, name, mnr) VALUES (1, 'Landkreis', 2)",
          "INSERT INTO beitrart (bartnr, bez, mnr) VALUES (1, 'Grundbeitrag', 1), (2, 'Essen', 2)",
          "INSERT INTO bartbetr (idnr, bartnr, mnr) VALUES (1, 1, 1)",
          // A shared scheme collects to client 1's account, which the restore keeps.
          "INSERT INTO sys.sysmba (banknr, mannr, name) VALUES (5, 1, 'Bank Eins'), (6, 2, 'Bank Zwei')",
          "INSERT INTO beitrsma (bsmanr, bez, banknr, mnr) VALUES (1, 'Schema', 5, 2)",
          "INSERT INTO bvorlage (idnr, bsmanr, mnr) VALUES (1, 1, 1)",
          "INSERT INTO sprache (bez, mnr) VALUES ('Deutsch', 1)",
          "INSERT INTO essenart (eanr, id, mnr) VALUES (1, 'MITTAG', 1)",
          // Client 1: a child with its doctor and specialist service, booking,
          // voucher, position and payment received.
          "INSERT INTO adressen (adrnr, name, mnr) VALUES (10, 'Eltern', 1), (11, 'Arzt', 1), "
          "(12, 'Fachdienst', 1)",
          "INSERT INTO kind (kindnr, name, gemnr, hausarzt, fdnr, mnr) VALUES (20, 'Anna', 2, 11, 12, 1)",
          "INSERT INTO belegung (idnr, kindnr, gemnr, schule, mnr) VALUES (30, 20, 1, 2, 1)",
          "INSERT INTO bbeleg (bgnr, kindnr, bsmanr, janr, gemnr, bznr, mnr) VALUES (40, 20, 1, 1, 2, 10, 1)",
          "INSERT INTO bpos (bpnr, parentnr, bartnr, mnr) VALUES (50, 40, 2, 1)",
          "INSERT INTO zahleing (zenr, kindnr, bgnr, mnr) VALUES (60, 20, 40, 1)",
          // Client 2.
          "INSERT INTO adressen (adrnr, name, mnr) VALUES (13, 'Andere', 2)",
          "INSERT INTO kind (kindnr, name, gemnr, mnr) VALUES (21, 'Ben', 1, 2)",
          "INSERT INTO belegung (idnr, kindnr, gemnr, schule, mnr) VALUES (31, 21, 2, 1, 2)"})
        ASSERT_TRUE(c.exec(QString::fromUtf8(sql))) << sql;
    const QString dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(dest);
    xbackup b;
    ASSERT_TRUE(b.backupactivemandant(dest, true));
    const QString set = dest + u'/' + b.cbackupfilename;

    // Since the backup: the child changed, its booking gone, a municipality added.
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE kind SET name = 'Geändert', gemnr = 1 WHERE kindnr = 20")));
    // The booking is deleted and not just changed, so the restore has to insert it again under key
    // 30.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM belegung WHERE kindnr = 20")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO gemeinde (gemnr, name, mnr) VALUES (3, 'Neu', 1)")));
    // The shared tables whole and client 2's rows, field by field.
    const auto others = [&] {
        QStringList out;
        const auto add = [&](const char *table, const QString &where) {
            const QueryResult rows = rowsOf(c, QStringLiteral("main"), QString::fromLatin1(table), where);
            out << QString::fromLatin1(table) + u':' + QString::number(rows.size());
            for (int i = 0; i < rows.size(); ++i)
                for (const Value &v : rows.rows.at(i))
                    out << v.toString();
        };
        for (const char *t : {"gemeinde", "schule", "jugamt", "beitrart", "bartbetr", "beitrsma", "bvorlage",
                              "sprache", "essenart"})
            add(t, QString());
        for (const char *t : {"adressen", "kind", "belegung"})
            add(t, QStringLiteral(" WHERE mnr = 2"));
        return out;
    };
    const QStringList before = others();

    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    const int seen = int(prompter.messages().size());
    xrestore r;
    assignAll(r, 1);
    EXPECT_TRUE(r.restore(set)) << prompter.messages().mid(seen).join(u'\n').toStdString();
    // SQLite words a doubled key as a UNIQUE failure. The text would appear if the restore tried
    // to insert a shared row that is still there.
    EXPECT_FALSE(prompter.messages().mid(seen).join(u'\n').contains(QStringLiteral("UNIQUE")));
    // Municipality 3 was added after the backup and is not in the set, but it has to stay, because
    // shared rows are not the restored client's to replace.
    EXPECT_EQ(others(), before);
    // Each query joins a row's key and its references into one text. In SQL a single NULL makes
    // the whole text NULL, so a lost reference fails the comparison too. The child is back in
    // municipality 2 after having been moved to 1, and both bank accounts keep their keys, on
    // which the shared scheme relies.
    const struct
    {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"SELECT kindnr || '|' || name || '|' || gemnr || '|' || hausarzt || '|' || fdnr FROM kind WHERE mnr "
         "= 1",
         "20|Anna|2|11|12"},
        {"SELECT idnr || '|' || kindnr || '|' || gemnr || '|' || schule FROM belegung WHERE mnr = 1",
         "30|20|1|2"},
        {"SELECT bgnr || '|' || kindnr || '|' || bsmanr || '|' || janr || '|' || gemnr || '|' || bznr FROM "
         "bbeleg "
         "WHERE mnr = 1",
         "40|20|1|1|2|10"},
        {"SELECT bpnr || '|' || parentnr || '|' || bartnr FROM bpos WHERE mnr = 1", "50|40|2"},
        {"SELECT zenr || '|' || kindnr || '|' || bgnr FROM zahleing WHERE mnr = 1", "60|20|40"},
        {"SELECT group_concat(adrnr) FROM (SELECT adrnr FROM adressen WHERE mnr = 1 ORDER BY 1)", "10,11,12"},
        {"SELECT group_concat(banknr || '|' || mannr || '|' || name) FROM sys.sysmba",
         "5|1|Bank Eins,6|2|Bank Zwei"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(c.selectValue(QString::fromLatin1(k.sql)).toString().toStdString(), k.expected) << k.sql;
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    setBoMultipleDatabases(true);
}

TEST_F(BackupTest, ClearingATableOfTheClientsOwnDatabaseNeedsNoClientNumber)
{
    Connection &c = session.connection();
    // Number 0 stands for no client. The id stays, so it is the missing number alone that is
    // tested.
    ctx.setClient(QStringLiteral("QUELLE"), 0);
    // The system database is common to all clients even if each has its own client database. That
    // is why the bank accounts stay in both cases, while the children go as soon as the database
    // is the client's own.
    const struct
    {
        bool ownDatabase;
        int kind, sysmba; // rows left
    } cases[] = {
        {true, 0, 3},  // every row of the own database is the client's
        {false, 3, 3}, // in shared tables no row can be told to be the client's
    };
    for (const auto &k : cases) {
        for (const BackupTable &t : backupTables()) {
            // The second case needs a fresh start as well, since the first leaves three bank
            // accounts behind.
            if (!t.system() || t.table == u"tasks" || t.table == u"sysmba" || t.table == u"sysmpr") {
                ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ") +
                                   (t.system() ? QStringLiteral("sys.") : QStringLiteral("main.")) +
                                   t.table));
            }
        }
        ASSERT_TRUE(fillClient(c, 1, 3));
        setBoMultipleDatabases(k.ownDatabase);
        // True is expected in both cases: finding no rows that can be attributed to the client is
        // not an error.
        EXPECT_TRUE(tabledeletemansets(QStringLiteral("boKind")));
        EXPECT_TRUE(tabledeletemansets(QStringLiteral("boSysmba")));
        EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM main.kind")), Value(qint64(k.kind)));
        EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM sys.sysmba")), Value(qint64(k.sysmba)));
    }
    setBoMultipleDatabases(true);
}

// On an SQL server all clients' rows stand in the same tables, whatever the folder
// setting says: only the client's own rows go.
TEST_F(BackupTest, ClearingATableOnTheServerTakesOnlyTheClientsRows)
{
    Connection &c = session.connection();
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM main.kind")));
    ASSERT_TRUE(fillClient(c, 1, 3));
    // One of the three rows now belongs to client 2 and has to be the one that remains.
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE main.kind SET mnr = 2 WHERE rowid = 3")));
    ctx.setClient(QStringLiteral("QUELLE"), 1);
    // The connection is still the local one, just the mode is switched. The setting for separate
    // databases is on as well, and by itself it would clear the whole table. Server mode has to
    // take precedence.
    ctx.setServerMode(true);
    setBoMultipleDatabases(true);
    EXPECT_TRUE(tabledeletemansets(QStringLiteral("boKind")));
    ctx.setServerMode(false);
    // The joined numbers are exactly "2": one row is left and it is client 2's. An empty table
    // would give NULL.
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT group_concat(mnr) FROM main.kind")),
              Value(QStringLiteral("2")));
}

TEST_F(BackupTest, RestorePasswordIsASettingWithTheFormerDefault)
{
    // No option has been set so far, so this is the built-in value.
    EXPECT_EQ(xrestore::restorepassword(), QStringLiteral("tz4ql9wmo3"));
    // An older, encrypted set without ident: known by its marker file once it opens.
    const QString folder = dir.path() + QStringLiteral("/alt");
    QDir().mkpath(folder);
    {
        QFile f(folder + QStringLiteral("/sysman.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" ?>\r\n<MANDANTEN>\r\n</MANDANTEN>\r\n");
    }
    xzip z;
    // The password has to be set before packing. No ident is given to the archive, as in the older
    // sets.
    z.cpassword = QStringLiteral("eigenes12");
    // The digits in the name matter: with no ident to read, the creation time expected below,
    // 02.01.2024 03:04, matches 202401020304.
    const QString set = dir.path() + QStringLiteral("/DIDI-QUELLE-202401020304.zip");
    ASSERT_TRUE(z.zip(set, folder + QStringLiteral("/sysman.xml")));

    xrestore withDefault;
    // The built-in password does not open this archive, and without an ident there is nothing else
    // to recognise it by, so the set is refused.
    EXPECT_FALSE(withDefault.preparerestore(set));
    ctx.setOption(QStringLiteral("restorepassword"), Value(QStringLiteral("eigenes12")));
    EXPECT_EQ(xrestore::restorepassword(), QStringLiteral("eigenes12"));
    // A new object, so that nothing from the refused attempt can influence the second one.
    xrestore withSetting;
    ASSERT_TRUE(withSetting.preparerestore(set));
    EXPECT_EQ(withSetting.cbackuptype, QStringLiteral("MA"));
    EXPECT_EQ(withSetting.cbiderstellt, QStringLiteral("02.01.2024 03:04"));
}

} // namespace
