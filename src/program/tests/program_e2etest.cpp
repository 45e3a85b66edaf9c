// The real program without a display: its batch jobs and the schema update of its start.

#include "app/xprofile.h"
#include "data/sqliteconnection.h"
#include "support/backupfixture.h"
#include "support/firststartgroups.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "util/identity.h"

using namespace kita;
using namespace kita::test;

namespace {

// An installation whose shared folder is the program folder, the clients directly in it.
class ProgramRun : public ::testing::Test
{
protected:
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    QByteArray output;

    xprofile ini(const QString &folder) const
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    // Workstation (and user) ini and system (and group) ini at the version given.
    void setVersion(const QString &version)
    {
        xprofile ws = ini(home);
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("NetzwerkPfad"), home));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        xprofile sys = ini(inst.systemDir());
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
    }
    int run(const QStringList &args)
    {
        return runProgram(programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None),
                          args, output);
    }
    QString silentLog() const { return kita::test::silentLog(home); }
    QStringList columns(const QString &db, const QString &table) const
    {
        SqliteConnection c;
        QStringList out;
        if (!c.open(db))
            return out;
        for (const ColumnInfo &ci : c.tableColumns(table))
            out << ci.name.toLower();
        return out;
    }
};

TEST_F(ProgramRun, ExportAndImportJobsReachTheJobRegistry)
{
    // A batch job runs on the first client of the installation.
    ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
    ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("K")));
    setVersion(identity::versionNumber.toString());
    struct Case
    {
        const char *job;
        int exitCode;
        bool unavailable;
    } cases[] = {
        // The child export exists; without a batch user of the installation it is refused.
        {"export:kinder:KIEXP:2:B1", 4, false},
        {"export:sap:FIBU:0:B2", 4, true},
        // The business-partner export exists; it too needs a batch user.
        {"export:sap:GP:0:B2", 4, false},
        // A procedure the absence import does not know fails with its message.
        {"import:fehlzeiten:ABW:3:B3", 4, false},
        // The city's SAP staff import exists and is refused without a batch user too.
        {"import:sap:PERSONAL:2", 4, false},
        {"import:sap:GP:1:B2", 4, false},
        // Areas are compared in lower case as written; an area not listed does nothing.
        {"import:SAP:PERSONAL:2", 0, false},
        {"export:fibu:X:1:B4", 0, false},
    };
    for (const Case &c : cases) {
        QFile::remove(home + QStringLiteral("/silent.log"));
        EXPECT_EQ(run({QStringLiteral("/s"), QString::fromLatin1(c.job)}), c.exitCode)
            << c.job << output.constData();
        const QString area = QString::fromLatin1(c.job).section(u':', 0, 1);
        EXPECT_EQ(silentLog().contains(QStringLiteral("Der Auftrag \"") + area +
                                       QStringLiteral("\" ist in dieser Version nicht verfügbar.")),
                  c.unavailable)
            << c.job << " " << silentLog().toStdString();
        for (const char *refused : {"export:kinder", "import:sap"}) {
            if (QString::fromLatin1(c.job).startsWith(QLatin1String(refused))) {
                EXPECT_TRUE(silentLog().contains(QStringLiteral("Der Auftrag \"") + QLatin1String(refused) +
                                                 QStringLiteral("\" wurde nicht ausgeführt")))
                    << silentLog().toStdString();
            }
        }
    }
}

// Starts on an installation of an older version: with "/update", and as any other
// start (here a batch backup), the system tables and every client take this layout.
TEST_F(ProgramRun, AStartBringsOlderSystemAndClientTablesToThisVersion)
{
    ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
    ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("K")));
    const QString clientDb = inst.clientDir(QStringLiteral("KITA1")) + QStringLiteral("/DIDI.db");
    const QString systemDb = inst.systemDir() + QStringLiteral("/DIDI.db");
    ASSERT_FALSE(columns(systemDb, "sysman").contains("plschueler"));
    for (const QString &job : {QStringLiteral("/update"), QStringLiteral("backup:")}) {
        {
            // A client of an older version: its children without the notice date, its
            // settings with the column group under its old name.
            SqliteConnection c;
            ASSERT_TRUE(c.open(clientDb));
            ASSERT_TRUE(c.exec("ALTER TABLE kind DROP COLUMN kuendigung"));
            SqliteConnection s;
            ASSERT_TRUE(s.open(systemDb));
            ASSERT_TRUE(s.exec("ALTER TABLE reg RENAME COLUMN grup TO \"group\""));
        }
        setVersion(QStringLiteral("7400-010120"));

        EXPECT_EQ(run({QStringLiteral("/s"), job}), 0) << output.constData();
        EXPECT_TRUE(columns(systemDb, "sysman").contains("plschueler")) << job.toStdString();
        EXPECT_TRUE(columns(systemDb, "sysman").contains("klprofil")) << job.toStdString();
        EXPECT_TRUE(columns(systemDb, "reg").contains("grup")) << job.toStdString();
        EXPECT_FALSE(columns(systemDb, "reg").contains("group")) << job.toStdString();
        EXPECT_TRUE(columns(clientDb, "kind").contains("kuendigung")) << job.toStdString();
        EXPECT_EQ(iniGet(ini(inst.systemDir()), QStringLiteral("Allgemein"), QStringLiteral("VersionsNr")),
                  identity::versionNumber.toString());
    }
}

TEST_F(ProgramRun, BackupJobBacksUpEveryClientAndKeepsItsChildrenAndAnalysesUpToDate)
{
    ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
    ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("K")));
    // A second client beside it (the fixture's memberships number from one).
    ASSERT_TRUE(data_create_db(inst.clientDir(QStringLiteral("KITA2"))));
    {
        SqliteConnection s;
        ASSERT_TRUE(s.open(inst.systemDir() + QStringLiteral("/DIDI.db")));
        ASSERT_TRUE(
            s.exec("INSERT INTO sysman (mannr, id, einrichtng) VALUES (2, 'KITA2', 'Kita Regenbogen')"));
        ASSERT_TRUE(s.exec("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (2, 2, 1)"));
    }
    const QString clientDb = inst.clientDir(QStringLiteral("KITA1")) + QStringLiteral("/DIDI.db");
    const QDate today = QDate::currentDate();
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(clientDb));
        const QDate n;
        // kindnr, aufndat, austrdat, aktiv
        const struct
        {
            int nr;
            QDate in, out;
            bool aktiv;
        } children[] = {{1, today.addDays(-30), n, false},
                        {2, today, today.addDays(1), false},
                        {3, today.addDays(1), n, false},
                        {4, n, n, false},
                        {5, today.addYears(-2), today, true},
                        {6, today.addYears(-2), today.addDays(3), true},
                        {7, today.addYears(-2), today.addDays(-1), false}};
        for (const auto &k : children)
            ASSERT_TRUE(
                c.exec("INSERT INTO kind (kindnr, aufndat, austrdat, aktiv, mnr) VALUES (?, ?, ?, ?, 1)",
                       {Value(qint64(k.nr)), Value(k.in), Value(k.out), Value(k.aktiv)}));
        // Analysis 10 (actual state) is named by model 11; 12 is named by none.
        ASSERT_TRUE(c.exec("INSERT INTO analyse (annr, anart, istnr, mnr) VALUES (10, 'I', 0, 1), "
                           "(11, 'A', 10, 1), (12, 'I', 0, 1)"));
        ASSERT_TRUE(c.exec("INSERT INTO anki (idnr, annr, mnr) VALUES (1, 10, 1), (2, 12, 1)"));
        ASSERT_TRUE(c.exec("INSERT INTO anjy (idnr, annr, mnr) VALUES (1, 12, 1)"));
    }
    setVersion(identity::versionNumber.toString());
    xprofile sys = ini(inst.systemDir());
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("AutoBackupPfad"),
                       dir.path() + QStringLiteral("/sich")));

    EXPECT_EQ(run({QStringLiteral("backup:")}), 0) << output.constData();
    const QDir sets(dir.path() + QStringLiteral("/sich"));
    EXPECT_EQ(sets.entryList({QStringLiteral("DIDI-KITA1-*.zip")}, QDir::Files).size(), 1);
    EXPECT_EQ(sets.entryList({QStringLiteral("DIDI-KITA2-*.zip")}, QDir::Files).size(), 1);

    SqliteConnection c;
    ASSERT_TRUE(c.open(clientDb));
    QueryResult r;
    ASSERT_TRUE(c.query("SELECT kindnr FROM kind WHERE aktiv = 1 ORDER BY kindnr", {}, r));
    QList<qint64> active;
    for (const auto &row : r.rows)
        active << row.value(0).toInt();
    EXPECT_EQ(active, (QList<qint64>{1, 2, 6}));
    EXPECT_EQ(c.selectValue("SELECT group_concat(annr) FROM analyse", {}, Value()).toString(),
              QStringLiteral("10,11"));
    EXPECT_EQ(c.selectValue("SELECT count(*) FROM anki WHERE annr = 12", {}, Value()).toInt(), 0);
    EXPECT_EQ(c.selectValue("SELECT count(*) FROM anjy", {}, Value()).toInt(), 0);
    EXPECT_EQ(c.selectValue("SELECT count(*) FROM anki WHERE annr = 10", {}, Value()).toInt(), 1);
}

} // namespace
