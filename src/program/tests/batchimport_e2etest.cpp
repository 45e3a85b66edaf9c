// A batch import started from the command line runs only as the installation's batch
// user: without a program user named there it is refused with a message and an exit
// code other than 0; with one it imports and ends with 0.

#include "app/xprofile.h"
#include "data/session.h"
#include "support/backupfixture.h"
#include "support/firststartgroups.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "users/xuser.h"
#include "util/identity.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// Each run is a process of its own, so the test and the program meet only in files: the ini files,
// the databases, the import folder and silent.log.
class BatchImport : public ::testing::Test
{
protected:
    // The members are initialised in this order, and home, inst, keyFile and source are all built
    // from dir, so it has to stay first.
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    QByteArray output;
    const QString keyFile = dir.path() + QStringLiteral("/installation.key");
    // The trailing slash is needed, because absenceFile() appends the file name directly.
    const QString source = dir.path() + QStringLiteral("/in/");
    const QString job = QStringLiteral("import:fehlzeiten:ATOSS:1:B1");

    void SetUp() override
    {
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
        // Gives the client groups a region. Without one the unattended login itself is refused,
        // and the runs below would fail for a reason that has nothing to do with the batch user.
        ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("B")));
        const QString version = identity::versionNumber.toString();
        xprofile ws = ini(home);
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("NetzwerkPfad"), home));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        // The program and this test encrypt the user's rights with one key.
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("Schluesseldatei"), keyFile));
        // The ini entry above reaches the started program, this option the test's own process,
        // where storedUserPerm() is called.
        ctx.setOption(QStringLiteral("installationkeyfile"), keyFile);
        xprofile sys = ini(inst.systemDir());
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        QDir().mkpath(source);
        QDir().mkpath(dir.path() + QStringLiteral("/done"));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ImportFehlzeiten"), QStringLiteral("QuellPfad"), source));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ImportFehlzeiten"), QStringLiteral("ZielPfad"),
                           dir.path() + QStringLiteral("/done/")));
    }
    static xprofile ini(const QString &folder)
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    int run()
    {
        // The log then holds the latest run only. Otherwise the refusals of the earlier runs would
        // still be found after the successful one.
        QFile::remove(home + QStringLiteral("/silent.log"));
        return runProgram(programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None),
                          {QStringLiteral("/s"), job}, output);
    }
    // Opens a session for this one statement and closes it on return, so the test holds no
    // connection while the program runs.
    bool exec(const QString &sql, const QList<Value> &params = {})
    {
        Session s;
        if (!s.open(inst.clientDir(QStringLiteral("KITA1")), inst.systemDir()))
            return false;
        const bool ok = s.connection().exec(sql, params);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << s.connection().lastError().toStdString();
        return ok;
    }
    // Returns -1 if the session can't be opened or the query yields nothing, so a failure isn't
    // mistaken for 0 appointments.
    int appointments()
    {
        Session s;
        if (!s.open(inst.clientDir(QStringLiteral("KITA1")), inst.systemDir()))
            return -1;
        return s.connection()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.termin WHERE adrnr = 1"), {}, Value(-1))
            .toInt();
    }
    void absenceFile()
    {
        // The name spans 1 to 28 February 2025, and the one absence in the file, 03.02.2025, lies
        // within it. P1 is the persid of the employee added later in the test.
        QFile f(source + QStringLiteral("20250201-20250228.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("P1;U;03.02.2025;\r\n");
    }
};

TEST_F(BatchImport, RunsOnlyAsAProgramUserNamedAsTheBatchUser)
{
    // The first run brings the tables of the installation to this version; without a
    // batch user of its own the import is refused.
    absenceFile();
    // The file is already in place, so a missing source can't be the cause of the failure.
    EXPECT_NE(run(), 0) << output.constData();
    const QString refused = QStringLiteral("Der Auftrag \"import:fehlzeiten\" wurde nicht ausgeführt");
    EXPECT_TRUE(silentLog(home).contains(refused)) << silentLog(home).toStdString();
    // The test installation's client table has only the columns its helper writes.
    for (const char *col : {"einrnummer CHAR(10)", "betriebvon DATE", "betriebbis DATE", "zenthide INTEGER"})
        ASSERT_TRUE(exec(QStringLiteral("ALTER TABLE sys.sysman ADD COLUMN ") + QString::fromLatin1(col)));
    // Possible only after the first run has made the tables. The address and the employee share
    // adrnr 1, the number appointments() counts by, and the entry date in 2010 is well before the
    // absence.
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, fname, mitarb) VALUES "
                                    "(1, 1, 'Berger', 'Berger, Eva', 1)")));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid, eintrdatum) VALUES "
                                    "(1, 1, 'P1', ?)"),
                     {Value(QDate(2010, 1, 1))}));
    EXPECT_EQ(appointments(), 0);

    // A user number nobody has is no user either.
    xprofile sys = ini(inst.systemDir());
    // sysuse has no row with number 7 yet. It is added in the next step, so this entry stays
    // unchanged to the end.
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Login"), QStringLiteral("BatchUser"), Value(qint64(7))));
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_EQ(appointments(), 0);

    // A read-only user may not import.
    ASSERT_TRUE(
        exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, dioezese, mangrpnr, perm) "
                            "VALUES (7, 'NACHT', 'Nachtlauf', 'B', 1, ?)"),
             {Value(xuser::storedUserPerm(7, QStringLiteral("READER")))}));
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(refused)) << silentLog(home).toStdString();
    EXPECT_EQ(appointments(), 0);

    // Only the rights change; user and ini entry stay the same. The number passed to
    // storedUserPerm() has to be that of the row, 7.
    ASSERT_TRUE(exec(QStringLiteral("UPDATE sys.sysuse SET perm = ? WHERE usernr = 7"),
                     {Value(xuser::storedUserPerm(7, QStringLiteral("mi:abcdef")))}));
    // The file was written once, at the start, so this run also shows that the refused ones left
    // it in the source folder.
    EXPECT_EQ(run(), 0) << output.constData() << silentLog(home).toStdString();
    EXPECT_FALSE(silentLog(home).contains(refused));
    // One line in the file, one appointment for adrnr 1.
    EXPECT_EQ(appointments(), 1) << silentLog(home).toStdString();
}

} // namespace
