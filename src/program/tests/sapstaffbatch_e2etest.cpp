// The SAP staff import as the batch job "import:sap:PERSONAL:<group>:<batch id>" of the
// real program: over a client group of three facilities each client's staff and
// employments follow the file of the import folder, which is then archived; without a
// batch user who may write it is refused, with an exit code other than 0, and nothing
// changes.

#include "app/xprofile.h"
#include "data/session.h"
#include "support/backupfixture.h"
#include "support/firststartgroups.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "users/xuser.h"
#include "util/identity.h"

#include <QDirIterator>
#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// Builds an installation with three clients in group 1 and runs the program as a separate process
// on it, as a nightly job would. SetUp writes the databases, both ini files and one staff file;
// the helpers start the job, change data and read the result back through short sessions of their
// own. The test calls the job several times on the same installation, and each step adds one more
// condition for it to be accepted. The clients, the ini files and the folders on disk are the
// state shared between the test and the process.
class SapStaffBatch : public ::testing::Test
{
protected:
    // Members are built in the order they are declared and destroyed in reverse: the paths below
    // need this folder, the installation needs the home path, and the scoped context needs the
    // context object. Keep the order when adding members.
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    // Filled anew by the runs of the program and shown in the failure messages.
    QByteArray output;
    const QString keyFile = dir.path() + QStringLiteral("/installation.key");
    const QString source = dir.path() + QStringLiteral("/in/");
    const QString done = dir.path() + QStringLiteral("/done/");
    const QStringList ids = {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};

    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running, so the test never works
        // on a half-built installation.
        ASSERT_TRUE(inst.addClient(1, ids.at(0), QStringLiteral("Kita 1")));
        // The first client comes from the helper, the other two are added by hand: for i = 1 that
        // is client 2 with id K2 and membership row 12, for i = 2 client 3 with K3 and row 13.
        // Both join group 1, the group the job is started for.
        for (int i = 1; i < 3; ++i) {
            ASSERT_TRUE(data_create_db(inst.clientDir(ids.at(i))));
            // The system tables are reached through the first client's session, whichever client
            // the row describes.
            ASSERT_TRUE(exec(
                ids.at(0), QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (?, ?, ?)"),
                {Value(qint64(i + 1)), Value(ids.at(i)), Value(QStringLiteral("Kita %1").arg(i + 1))}));
            ASSERT_TRUE(exec(
                ids.at(0), QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, 1)"),
                {Value(qint64(i + 11)), Value(qint64(i + 1))}));
        }
        ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("B")));
        const QString version = identity::versionNumber.toString();
        xprofile ws = ini(home);
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("NetzwerkPfad"), home));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        // The key file is named twice: in the ini for the started process and, two lines below, in
        // the context for the code that runs inside the test itself.
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("Schluesseldatei"), keyFile));
        ctx.setOption(QStringLiteral("installationkeyfile"), keyFile);
        xprofile sys = ini(inst.systemDir());
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        // Source and target have to exist before the job starts; the test compares both folders
        // afterwards.
        QDir().mkpath(source);
        QDir().mkpath(done);
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ImportSAPPERSONAL"), QStringLiteral("QuellPfad"), source));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ImportSAPPERSONAL"), QStringLiteral("ZielPfad"), done));
        // One person per facility, the first one moving on to the second facility.
        QFile f(source + QStringLiteral("personal.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Weekly hours are given in hundredths, so 3950 means 39.5 hours. Person 501 has two rows
        // that differ in place and start date, which is what makes the move from AB1 to AB2 on 1
        // April 2025.
        f.write(QString::fromUtf8(
                    "PERSONALNUMMER;NACHNAME;VORNAME;GESCHLECHT;WOCHENARBEITSZEIT;WAZ SEIT;FUNKTION;"
                    "EINSATZORT KÜRZEL;EINSATZORT SEIT;QUALIFIKATION\r\n"
                    "501;Berger;Eva;w;3950;01.01.2024;Leiterin;AB1;01.01.2024;A\r\n"
                    "501;Berger;Eva;w;3950;01.01.2024;Leiterin;AB2;01.04.2025;A\r\n"
                    "502;Klein;Udo;m;2000;01.02.2025;Erzieher;AB2;01.02.2025;E\r\n"
                    "503;Dachs;Ina;w;1950;01.03.2025;Verwaltung;AB3;01.03.2025;K\r\n")
                    .toUtf8());
    }
    static xprofile ini(const QString &folder)
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    int run()
    {
        // The log of the previous run is deleted first, so a message found in it afterwards must
        // come from this run.
        QFile::remove(home + QStringLiteral("/silent.log"));
        return runProgram(programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None),
                          {QStringLiteral("/s"), QStringLiteral("import:sap:PERSONAL:1:B1")}, output);
    }
    // Opens a session for a single statement. A session that cannot be opened yields false without
    // a message, whereas a failing statement is reported here with its SQL and the database error;
    // callers wrap the call in ASSERT_TRUE to stop in both cases.
    bool exec(const QString &id, const QString &sql, const QList<Value> &params = {})
    {
        Session s;
        if (!s.open(inst.clientDir(id), inst.systemDir()))
            return false;
        const bool ok = s.connection().exec(sql, params);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << s.connection().lastError().toStdString();
        return ok;
    }
    // The staff and employments of a client: "persid name begin end hours area".
    QStringList staff(const QString &id)
    {
        Session s;
        // A session that fails to open returns a question mark instead of an empty list, because
        // the test reads an empty list as 'no staff was imported'.
        if (!s.open(inst.clientDir(id), inst.systemDir()))
            return {QStringLiteral("?")};
        // The left join keeps persons without an employment in the result, and coalesce turns an
        // open end date into an empty field. Sorting by person and start date gives the comparison
        // a fixed order.
        return TestClient::queryRows(
            s.connection(),
            QStringLiteral("SELECT m.persid, a.name, e.beginndat, coalesce(e.enddat, ''), "
                           "e.arbzeit, e.arbbereich FROM mitarb m JOIN adressen a ON a.adrnr = "
                           "m.adrnr LEFT JOIN anstell e ON e.adrnr = m.adrnr ORDER BY m.persid, "
                           "e.beginndat"));
    }
    // Looks through the subfolders as well and returns bare file names, so the result does not
    // depend on the folder the file was archived in.
    QStringList archived() const
    {
        QStringList out;
        QDirIterator it(done, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QFileInfo(it.next()).fileName();
        return out;
    }
};

// Goes through the job's conditions one after the other: no batch user, a number without a user, a
// user who may only read, and finally one with sufficient rights. The refused runs must leave data
// and file untouched, since the last run works on the same ones.
TEST_F(SapStaffBatch, UpdatesEveryClientOfTheGroupOnlyAsTheBatchUser)
{
    // The first run brings the installation's tables to this version; without a batch
    // user of its own the import is refused.
    EXPECT_NE(run(), 0) << output.constData();
    const QString refused = QStringLiteral("Der Auftrag \"import:sap\" wurde nicht ausgeführt");
    EXPECT_TRUE(silentLog(home).contains(refused)) << silentLog(home).toStdString();
    // The test installation's client table has only the columns its helper writes.
    Session s;
    ASSERT_TRUE(s.open(inst.clientDir(ids.at(0)), inst.systemDir()));
    for (const char *col :
         {"name CHAR(40)", "name2 CHAR(40)", "ort CHAR(30)", "plz CHAR(6)", "einrnummer CHAR(10)",
          "betriebvon DATE", "betriebbis DATE", "zenthide INTEGER"}) {
        // The text before the first blank is the column name: 'ort CHAR(30)' gives 'ort'.
        const QString name = QString::fromLatin1(col).section(u' ', 0, 0);
        // SQLite has no 'add column if missing' and fails on an existing one, so the column list
        // is asked first. This allows for columns that the first run has already created.
        if (s.connection()
                .selectValue(
                    QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('sysman', 'sys') WHERE name = ?"),
                    {Value(name)}, Value(qint64(0)))
                .toInt() == 0) {
            ASSERT_TRUE(exec(ids.at(0), QStringLiteral("ALTER TABLE sys.sysman ADD COLUMN ") +
                                            QString::fromLatin1(col)));
        }
    }
    // Ends the long-lived session before the remaining changes and the next process work on the
    // same database.
    s.close();
    // The administrator names the base group.
    ASSERT_TRUE(exec(ids.at(0), QStringLiteral("UPDATE sys.sysmgr SET name = 'Stadt' WHERE mangrpnr = 1")));
    // The short names AB1 to AB3 are the places of work used in the staff file; they decide which
    // client takes which row.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(exec(ids.at(0),
                         QStringLiteral("UPDATE sys.sysman SET kname = ?, name = ?, parentnr = 0 WHERE "
                                        "mannr = ?"),
                         {Value(QStringLiteral("AB%1").arg(i + 1)),
                          Value(QStringLiteral("Kita %1").arg(i + 1)), Value(qint64(i + 1))}));
    // A user number nobody has is no user either.
    xprofile sys = ini(inst.systemDir());
    // At this point the ini names user 7, but no such user row exists yet, so the run has to fail
    // just like the one without a setting.
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Login"), QStringLiteral("BatchUser"), Value(qint64(7))));
    EXPECT_NE(run(), 0) << output.constData();
    // A read-only user may not import.
    ASSERT_TRUE(
        exec(ids.at(0),
             QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, dioezese, mangrpnr, perm) "
                            "VALUES (7, 'NACHT', 'Nachtlauf', 'B', 1, ?)"),
             {Value(xuser::storedUserPerm(7, QStringLiteral("READER")))}));
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(refused)) << silentLog(home).toStdString();
    // All three clients are checked, because a refusal that came after the first client would
    // leave staff behind there.
    for (const QString &id : ids)
        EXPECT_TRUE(staff(id).isEmpty()) << id.toStdString();
    // A refused job must not archive the file either, or the rows would be lost for the run that
    // is allowed.
    EXPECT_TRUE(QFileInfo::exists(source + QStringLiteral("personal.csv")));

    // The same user number goes into the stored form of the right as into the row it is written
    // to; the rest of the user stays as it was.
    ASSERT_TRUE(exec(ids.at(0), QStringLiteral("UPDATE sys.sysuse SET perm = ? WHERE usernr = 7"),
                     {Value(xuser::storedUserPerm(7, QStringLiteral("mi:abcdef")))}));
    EXPECT_EQ(run(), 0) << output.constData() << silentLog(home).toStdString();
    EXPECT_FALSE(silentLog(home).contains(refused));
    // The first employment of 501 ends on 2025-03-31, the day before the second one starts on
    // 2025-04-01. The 3950 of the file reads as 39.5000.
    EXPECT_EQ(staff(ids.at(0)), QStringList{"501|Berger|2024-01-01|2025-03-31|39.5000|04"});
    // The second client receives the continued employment of 501 with an open end and the new
    // person 502. The functions Leiterin, Erzieher and Verwaltung show up as areas 04, 09 and 05.
    EXPECT_EQ(staff(ids.at(1)),
              (QStringList{"501|Berger|2025-04-01||39.5000|04", "502|Klein|2025-02-01||20.0000|09"}));
    EXPECT_EQ(staff(ids.at(2)), QStringList{"503|Dachs|2025-03-01||19.5000|05"});
    EXPECT_FALSE(QFileInfo::exists(source + QStringLiteral("personal.csv")));
    // Three clients read the same file, yet it is archived once, after all of them had their rows.
    EXPECT_EQ(archived(), QStringList{"personal.csv"});
}

} // namespace
