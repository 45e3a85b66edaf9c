// The real program on an SQL server: the start connects to the server the system ini
// names and brings its database to this version once.

#include "data/odbcconnection.h"
#include "data/upgrade.h"
#include "support/initestaccess.h"
#include "support/serverprogram.h"
#include "util/identity.h"

using namespace kita;
using namespace kita::testing;

namespace {

class ServerStart : public kita::test::ProgramOnServer
{
protected:
    ServerStart() : ProgramOnServer(QStringLiteral("start"), QStringLiteral("kita-start")) {}

    QString dataVersion()
    {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return QStringLiteral("no connection");
        return c
            .selectValue("SELECT value FROM reg WHERE sect = 'SYSTEM' AND grup = 'PROFILE' AND "
                         "name = 'DATAVERSION'",
                         {}, Value(QString()))
            .toString()
            .trimmed();
    }
    int tableCount()
    {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return -1;
        return int(c.selectValue("SELECT count(*) FROM information_schema.tables WHERE table_schema = ?",
                                 {Value(db.name())}, Value(qint64(-1)))
                       .toInt());
    }
};

TEST_F(ServerStart, TheStartUpdatesTheServerDatabaseOnceAndMarksItsVersion)
{
    ASSERT_EQ(tableCount(), 0);
    ASSERT_NO_FATAL_FAILURE(firstStart());
    EXPECT_EQ(dataVersion(), QString::number(kProgramDataVersion));
    const int tables = tableCount();
    EXPECT_GT(tables, 40);
    EXPECT_EQ(iniGet(ini(home + QStringLiteral("/system")), "Allgemein", "VersionsNr"),
              identity::versionNumber.toString());
    // The next start finds the database current.
    EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData();
    EXPECT_EQ(tableCount(), tables);
}

// A server database at the program's data version that lacks columns of the catalogue
// (made before they were added) gets them at the next start, with its rows kept.
TEST_F(ServerStart, AStartAtTheProgramsVersionAddsTheColumnsTheDatabaseLacks)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    const auto columnCount = [this](const char *table, const char *column) {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return qint64(-1);
        return c
            .selectValue(
                "SELECT count(*) FROM information_schema.columns WHERE table_schema = ? AND "
                "table_name = ? AND column_name = ?",
                {Value(db.name()), Value(QString::fromLatin1(table)), Value(QString::fromLatin1(column))},
                Value(qint64(-1)))
            .toInt();
    };
    {
        OdbcConnection c;
        ASSERT_TRUE(c.open(db.connectionString()));
        ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE blauf DROP COLUMN expzahler")));
        ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE sepa DROP COLUMN dateien")));
        ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE blauf DROP COLUMN expdateien")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO blauf (blnr, anzahl, mnr) VALUES (41, 3, 1)")))
            << c.lastError().toStdString();
    }
    ASSERT_EQ(columnCount("blauf", "expzahler"), 0);
    EXPECT_EQ(dataVersion(), QString::number(kProgramDataVersion));
    EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData() << silentLog().toStdString();
    EXPECT_EQ(columnCount("blauf", "expzahler"), 1);
    EXPECT_EQ(columnCount("sepa", "dateien"), 1);
    EXPECT_EQ(columnCount("blauf", "expdateien"), 1);
    OdbcConnection c;
    ASSERT_TRUE(c.open(db.connectionString()));
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT anzahl FROM blauf WHERE blnr = 41")).toInt(), 3);
}

// A server database of the layout before the runs kept their whole list of files (data
// version 7507): the next start adds the column and moves the version, the runs kept as they
// were.
TEST_F(ServerStart, AStartAddsTheRunsFileListToADatabaseOfTheVersionBefore)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    const QString files =
        QStringLiteral("C:\\Export\\Buchungen-Şałőw-1.csv|C:\\Export\\Buchungen-Şałőw-2.csv");
    {
        OdbcConnection c;
        ASSERT_TRUE(c.open(db.connectionString()));
        ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE blauf DROP COLUMN expdateien")));
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO blauf (blnr, anzahl, abrart, abrdatei, expzahler, mnr) "
                                  "VALUES (41, 3, 'E', ?, '', 1), (42, 5, 'S', '', '', 1)"),
                   {Value(files)}))
            << c.lastError().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE reg SET value = '7507' WHERE sect = 'SYSTEM' AND grup = "
                                          "'PROFILE' AND name = 'DATAVERSION'")));
    }
    {
        xprofile sys = ini(home + QStringLiteral("/system"));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                           Value(QStringLiteral("7507-311226"))));
    }
    ASSERT_EQ(dataVersion(), QStringLiteral("7507"));
    EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData() << silentLog().toStdString();
    EXPECT_EQ(dataVersion(), QString::number(kProgramDataVersion));
    OdbcConnection c;
    ASSERT_TRUE(c.open(db.connectionString()));
    EXPECT_EQ(c.selectValue("SELECT count(*) FROM information_schema.columns WHERE table_schema = ? AND "
                            "table_name = 'blauf' AND column_name = 'expdateien'",
                            {Value(db.name())}, Value(qint64(-1)))
                  .toInt(),
              1);
    QueryResult r;
    ASSERT_TRUE(c.query(
        QStringLiteral("SELECT blnr, anzahl, abrart, abrdatei, expdateien FROM blauf ORDER BY blnr"), {}, r))
        << c.lastError().toStdString();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("anzahl")).toInt(), 3);
    EXPECT_EQ(r.value(0, QStringLiteral("abrdatei")).toString().trimmed(), files);
    EXPECT_TRUE(r.value(0, QStringLiteral("expdateien")).toString().isEmpty());
    EXPECT_EQ(r.value(1, QStringLiteral("blnr")).toInt(), 42);
    EXPECT_EQ(r.value(1, QStringLiteral("anzahl")).toInt(), 5);
}

// A server database of the layout before a mandate's number and reference were indexed (data
// version 7508): the next start adds the indexes and moves the version, the mandates kept.
TEST_F(ServerStart, AStartIndexesTheMandatesOfADatabaseOfTheVersionBefore)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    const auto indexes = [this] {
        OdbcConnection c;
        QueryResult r;
        if (!c.open(db.connectionString()) ||
            !c.query(QStringLiteral("SELECT lower(index_name), group_concat(lower(column_name) ORDER BY "
                                    "seq_in_index) FROM information_schema.statistics WHERE table_schema = ? "
                                    "AND table_name = 'smandat' GROUP BY index_name ORDER BY index_name"),
                     {Value(db.name())}, r))
            return QStringList{c.lastError()};
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString() + u':' + row.value(1).toString();
        return out;
    };
    const QStringList made = indexes();
    {
        OdbcConnection c;
        ASSERT_TRUE(c.open(db.connectionString()));
        for (const char *index : {"imandnr", "imnrmandnr", "ireferenz"})
            ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(index) +
                               QStringLiteral(" ON smandat")))
                << c.lastError().toStdString();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO smandat (smnr, mandnr, referenz, mnr) VALUES (1, 7, ?, 1), "
                                  "(2, 12, ?, 1)"),
                   {Value(QStringLiteral("ŞAHIN-ŁUCJA")), Value(QStringLiteral("ŞAHIN-ŁUCJA-2"))}))
            << c.lastError().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE reg SET value = '7508' WHERE sect = 'SYSTEM' AND grup = "
                                          "'PROFILE' AND name = 'DATAVERSION'")));
    }
    {
        xprofile sys = ini(home + QStringLiteral("/system"));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                           Value(QStringLiteral("7508-311226"))));
    }
    ASSERT_FALSE(indexes().contains(QStringLiteral("ireferenz:referenz")));
    EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData() << silentLog().toStdString();
    EXPECT_EQ(dataVersion(), QString::number(kProgramDataVersion));
    EXPECT_EQ(indexes(), made);
    for (const char *index : {"imandnr:mandnr", "imnrmandnr:mnr,mandnr", "ireferenz:referenz"})
        EXPECT_TRUE(made.contains(QString::fromLatin1(index))) << index;
    OdbcConnection c;
    ASSERT_TRUE(c.open(db.connectionString()));
    QueryResult r;
    ASSERT_TRUE(c.query(QStringLiteral("SELECT smnr, mandnr, referenz FROM smandat ORDER BY smnr"), {}, r));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("mandnr")).toInt(), 7);
    EXPECT_EQ(r.value(0, QStringLiteral("referenz")).toString(), QStringLiteral("ŞAHIN-ŁUCJA"));
    EXPECT_EQ(r.value(1, QStringLiteral("mandnr")).toInt(), 12);
    EXPECT_EQ(r.value(1, QStringLiteral("referenz")).toString(), QStringLiteral("ŞAHIN-ŁUCJA-2"));
}

// A login the administrator gave no right to change the tables (ALTER) or to index them
// (INDEX), made as the settings form writes the connection: by address and port, no
// character set. The start says once, in the program's words, that the database could not be
// brought to the program's layout and which rights are missing; the data version stays, so
// that the next start tries again.
class ServerStartWithoutAlter : public ServerStart
{
protected:
    void SetUp() override
    {
        ServerStart::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(firstStart());
        ASSERT_TRUE(m_admin.open(db.connectionString())) << m_admin.lastError().toStdString();
        m_admin.exec(QStringLiteral("DROP USER IF EXISTS 'kita_ohnealter'@'127.0.0.1'"));
        ASSERT_TRUE(
            m_admin.exec(QStringLiteral("CREATE USER 'kita_ohnealter'@'127.0.0.1' IDENTIFIED BY 'ohne-1'")))
            << m_admin.lastError().toStdString();
        ASSERT_TRUE(m_admin.exec(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, CREATE TEMPORARY "
                           "TABLES, LOCK TABLES ON %1.* TO 'kita_ohnealter'@'127.0.0.1'")
                .arg(db.name())))
            << m_admin.lastError().toStdString();
        const QString port = kita::testing::mariadbPort();
        ASSERT_FALSE(port.isEmpty());
        xprofile sys = ini(home + QStringLiteral("/system"));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "DSN", ""));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "Server", "127.0.0.1"));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "Port", port));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "Driver", "MariaDB Unicode"));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "Database", db.name()));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "UID", "kita_ohnealter"));
        ASSERT_TRUE(iniSet(sys, "ODBC-Connection", "PWD", "ohne-1"));
    }
    void TearDown() override
    {
        m_admin.exec(QStringLiteral("DROP USER IF EXISTS 'kita_ohnealter'@'127.0.0.1'"));
        ServerStart::TearDown();
    }
    // The database as a program of the version left it.
    void markVersion(const char *version)
    {
        ASSERT_TRUE(m_admin.exec(QStringLiteral("UPDATE reg SET value = ? WHERE sect = 'SYSTEM' AND grup = "
                                                "'PROFILE' AND name = 'DATAVERSION'"),
                                 {Value(QString::fromLatin1(version))}));
        xprofile sys = ini(home + QStringLiteral("/system"));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                           Value(QString::fromLatin1(version) + QStringLiteral("-311226"))));
    }
    // The start on the login: what it said of the layout, the version left as it was.
    void checkStart(const QString &version, const QString &rights)
    {
        EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData() << silentLog().toStdString();
        const QString log = silentLog();
        const QString told =
            QStringLiteral("Die Datenbank auf dem SQL-Server konnte nicht auf den Stand dieses "
                           "Programms gebracht werden");
        EXPECT_EQ(log.count(told), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(rights)) << log.toStdString();
        for (const char *driver : {"ODBC-Fehler", "1142", "denied", "ALTER TABLE", "CREATE INDEX", "[ma-"})
            EXPECT_FALSE(log.contains(QLatin1String(driver))) << driver << ": " << log.toStdString();
        EXPECT_EQ(dataVersion(), version);
    }

    OdbcConnection m_admin;
};

// The runs' payers and files and the SEPA files' list came after 7505.
TEST_F(ServerStartWithoutAlter, ADatabaseAt7505LackingColumnsIsToldAndKeepsItsVersion)
{
    for (const char *drop :
         {"ALTER TABLE blauf DROP COLUMN expzahler", "ALTER TABLE blauf DROP COLUMN expdateien",
          "ALTER TABLE sepa DROP COLUMN dateien"})
        ASSERT_TRUE(m_admin.exec(QString::fromLatin1(drop))) << m_admin.lastError().toStdString();
    markVersion("7505");
    checkStart(QStringLiteral("7505"), QStringLiteral("ALTER"));
}

// A database of 7505 lacks both the runs' columns and the mandates' indexes: the one message
// names both rights the login lacks, not only the first refused.
TEST_F(ServerStartWithoutAlter, ADatabaseLackingColumnsAndIndexesNamesBothMissingRights)
{
    for (const char *drop : {"ALTER TABLE blauf DROP COLUMN expzahler", "DROP INDEX imandnr ON smandat",
                             "DROP INDEX imnrmandnr ON smandat", "DROP INDEX ireferenz ON smandat"})
        ASSERT_TRUE(m_admin.exec(QString::fromLatin1(drop)))
            << drop << ": " << m_admin.lastError().toStdString();
    markVersion("7505");
    checkStart(QStringLiteral("7505"), QStringLiteral("der Anmeldung des Programms am SQL-Server fehlen die "
                                                      "Rechte ALTER und INDEX. Bitte lassen Sie Ihre "
                                                      "Systembetreuung der Anmeldung diese Rechte"));
}

// The mandates' indexes came after 7508: the layout includes them.
TEST_F(ServerStartWithoutAlter, ADatabaseAt7508LackingIndexesIsToldAndKeepsItsVersion)
{
    for (const char *index : {"imandnr", "imnrmandnr", "ireferenz"})
        ASSERT_TRUE(m_admin.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(index) +
                                 QStringLiteral(" ON smandat")))
            << m_admin.lastError().toStdString();
    markVersion("7508");
    checkStart(QStringLiteral("7508"), QStringLiteral("INDEX"));
}

// At the program's own version the start looks at the indexes too, not only at the columns.
TEST_F(ServerStartWithoutAlter, ADatabaseAtTheProgramsVersionLackingIndexesIsTold)
{
    for (const char *index : {"imandnr", "imnrmandnr", "ireferenz"})
        ASSERT_TRUE(m_admin.exec(QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(index) +
                                 QStringLiteral(" ON smandat")))
            << m_admin.lastError().toStdString();
    checkStart(QString::number(kProgramDataVersion), QStringLiteral("INDEX"));
}

// A server database of a version without client groups: the next start makes the base group
// with its client, says so in the batch log, and refuses the job until a region is chosen;
// the start after it makes nothing more.
TEST_F(ServerStart, ADatabaseWithoutClientGroupsGetsItsBaseGroupOnce)
{
    ASSERT_NO_FATAL_FAILURE(firstStart());
    const auto rows = [this](const char *sql) {
        OdbcConnection c;
        QueryResult r;
        if (!c.open(db.connectionString()) || !c.query(QString::fromLatin1(sql), {}, r))
            return QStringList{c.lastError()};
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString().trimmed() + u'|' + row.value(1).toString().trimmed();
        return out;
    };
    EXPECT_EQ(rows("SELECT mangrpnr, name FROM sysmgr"),
              QStringList{QStringLiteral("1|Basismandantengruppe")});
    {
        OdbcConnection c;
        ASSERT_TRUE(c.open(db.connectionString()));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM sysmgm")));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM sysmgr")));
    }
    const QString made =
        QStringLiteral("Die Basismandantengruppe 1 wurde angelegt (noch ohne Diözesankennzeichen); "
                       "ihr wurden die 1 Mandanten ohne Gruppe zugeordnet.");
    const QString noRegion = QStringLiteral("Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet.");
    EXPECT_EQ(run({"/s", "backup:"}), 3) << output.constData();
    EXPECT_TRUE(silentLog().contains(made)) << silentLog().toStdString();
    EXPECT_TRUE(silentLog().contains(noRegion)) << silentLog().toStdString();
    EXPECT_EQ(rows("SELECT mangrpnr, dioezese FROM sysmgr"), QStringList{QStringLiteral("1|")});
    EXPECT_EQ(rows("SELECT mannr, mangrpnr FROM sysmgm"), QStringList{QStringLiteral("1|1")});
    EXPECT_EQ(run({"/s", "backup:"}), 3) << output.constData();
    EXPECT_FALSE(silentLog().contains(made)) << silentLog().toStdString();
    EXPECT_EQ(rows("SELECT mangrpnr, dioezese FROM sysmgr"), QStringList{QStringLiteral("1|")});
}

TEST_F(ServerStart, AServerThatCannotBeReachedEndsTheStart)
{
    setServer(QStringLiteral("kita-nirgends"));
    EXPECT_EQ(run({"/s", "/update"}), 3) << output.constData();
    EXPECT_TRUE(silentLog().contains(QStringLiteral("kann nicht aufgebaut werden")))
        << silentLog().toStdString();
    EXPECT_EQ(tableCount(), 0);
}

} // namespace
