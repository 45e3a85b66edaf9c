// Connection parameters of the settings forms and the migration scripts written
// from the system tables (MS SQL text against a reviewed golden file).

#include "app/xprofile.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/migration.h"
#include "data/mssql.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kita::test {
namespace {

// Writes MS SQL and MySQL migration scripts from seeded system tables and compares their text,
// then stores connection settings in an ini file and reads them back through the forms and through
// live connection objects. MigrationTest prepares tables, templates and a target folder; its tests
// vary one input structure and read the file that was written or the messages the prompter
// collected. SqlParamsTest shares one ini file between forms and connections, so a value passes
// from a form's fields into a section and from there into a connection's fields. No database
// server is contacted.
QString readCp1252(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QStringDecoder("windows-1252").decode(f.readAll());
}

// Creates the folder first, as the template paths lie several levels deep. In Latin-1 a character
// takes one byte, so comparing the bytes written with the text's length detects a short write.
bool writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toLatin1()) == text.size();
}

class MigrationTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        registerSystemTables();
        ASSERT_TRUE(registerClientSchema());
        // The client groups' table of the user administration, as it registers it.
        TableDef mgr;
        mgr.name = QStringLiteral("sysmgr");
        mgr.keyField = QStringLiteral("mangrpnr");
        mgr.scope = TableScope::System;
        mgr.fields = {
            FieldDef{QStringLiteral("mangrpnr"), u'I', 4}, FieldDef{QStringLiteral("bez"), u'C', 40},
            FieldDef{QStringLiteral("gruendung"), u'D', 8}, FieldDef{QStringLiteral("aktiv"), u'L', 1}};
        Catalogue::instance().addTable(mgr);
        Catalogue::instance().addDataId(
            {QStringLiteral("xg"), QStringLiteral("sysmgr"), QStringLiteral("%s\\"), true});
        ASSERT_TRUE(createSystemTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(Catalogue::createTable(db(), mgr, QStringLiteral("sys")));

        // Group 4 has an empty date on purpose: the MySQL script has to turn it into a zero date,
        // while group 3 covers a real one.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, bez, gruendung, aktiv) VALUES "
                                     "(3, 'Träger Süd', '2019-09-01', 1), (4, 'Ohne Datum', '', 0)")));
        // Key 2 goes in before key 1. The golden text fixes the order in which the script writes
        // the rows.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (2, 6, 3), "
                                     "(1, 5, 3)")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value, "
                                     "comment, anldat, anluser) VALUES (?, 'S', 0, 'ALLG', 'PFAD', ?, ?, '', "
                                     "?, 7)"),
                      {Value(qint64(1)), Value(QStringLiteral("Grüße")),
                       Value(QStringLiteral("O'Brien in C:\\Daten\\")),
                       Value(QDateTime(QDate(2025, 1, 2), QTime(8, 15, 0)))}));
        // SYSUSE stays empty: it gets no block.

        sysFolder = dir.path() + QStringLiteral("/sysfolder");
        // The target folder has to exist before a script is written; createsqlfile reports a
        // failure for a missing folder and does not create it.
        group = dir.path() + QStringLiteral("/group");
        QDir().mkpath(group);
        // In [[dbname]] the inner brackets belong to the placeholder and the outer ones stay as
        // SQL Server's name quoting, so the database kita becomes [kita].
        ASSERT_TRUE(
            writeFile(sysFolder + QStringLiteral("/base/mssql/MSSQL-BASE.sql"),
                      QStringLiteral("-- PLAIN\r\nCREATE DATABASE [[dbname]] FILE '[dbpath][dbname].mdf';\r\n"
                                     "CREATE LOGIN [[dbuser]] WITH PASSWORD = '[dbpassword]';\r\n")));
        // This template has its own XXX placeholders and none of the bracketed ones.
        // TemplateChoiceAndPlaceholders uses that to tell which template was taken.
        ASSERT_TRUE(writeFile(
            sysFolder + QStringLiteral("/base/mssql/MSSQL-BASE-OS.sql"),
            QStringLiteral("-- HOSTED\r\nCREATE DATABASE [kta_XXX_p001] ON 'L:\\LUN XXX_LUNNUMMER_XXX';"
                           "\r\nCREATE LOGIN [kta_XXX_p001] WITH PASSWORD = 'XXX_PASSWORT_XXX';\r\n")));
        ASSERT_TRUE(writeFile(sysFolder + QStringLiteral("/base/mssql/MSSQL-CT.sql"),
                              QStringLiteral("-- CT [dbname] unchanged\r\n")));
    }

    // A valid input that tests change one field at a time. The blanks around database and user are
    // deliberate: the scripts have to show kita and verwaltung without them.
    MigrationScriptInput input() const
    {
        MigrationScriptInput in;
        in.database = QStringLiteral(" kita ");
        in.user = QStringLiteral(" verwaltung ");
        in.dbpath = QStringLiteral("D:\\Daten");
        in.systemFolder = sysFolder;
        in.targetFolder = group;
        return in;
    }

    // Writes the script and returns its text, decoded from Windows-1252. Repeated calls write to
    // the same path, so a test has to keep the returned text if it wants to compare two runs. If
    // the writer fails, path stays empty, the expectations report it and the caller gets an empty
    // string.
    QString mssql(const MigrationScriptInput &in)
    {
        QString path;
        EXPECT_TRUE(createsqlfile(in, &path));
        EXPECT_EQ(path, group + QStringLiteral("/velnarkita-mssql-migration.sql"));
        return readCp1252(path);
    }

    QString sysFolder, group;
};

TEST_F(MigrationTest, MsSqlScriptMatchesTheGoldenText)
{
    const QString text = mssql(input());
    const QString golden = readCp1252(QStringLiteral(KITA_TEST_DATA "/migration-mssql-golden.sql"));
    // Both files are read by the same helper, which returns an empty string on failure. Without
    // this check two unreadable files would compare as equal.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(text, golden);
    // The password never reaches the file; its placeholder does.
    EXPECT_TRUE(text.contains(QStringLiteral("PASSWORD = '[dbpassword]'")));
    // Guards the call of last() below, which needs a non-empty list.
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Das Migrations-Skript für MS-SQL wurde in die Datei\r\r") +
                  QDir::toNativeSeparators(group + QStringLiteral("/velnarkita-mssql-migration.sql")) +
                  QStringLiteral("\r\rausgegeben!"));
}

TEST_F(MigrationTest, TemplateChoiceAndPlaceholders)
{
    struct Case
    {
        const char *database, *dbpath, *osId, *lun;
        QStringList present, absent;
    };
    const QList<Case> cases = {
        {"",
         "",
         "",
         "",
         {"-- PLAIN", "CREATE DATABASE [velnarkita] FILE '!!!GEBEN SIE HIER DEN ABLAGEORT DER DATENBANK "
                      "AN!!!\\velnarkita.mdf'"},
         {"-- HOSTED"}},
        {"kita", "E:\\sql\\", "", "", {"FILE 'E:\\sql\\kita.mdf'", "[verwaltung]"}, {"E:\\sql\\\\"}},
        // The hosted installation's template: the plain placeholders are not touched.
        {"kita",
         "D:\\Daten",
         " AB12 ",
         "",
         {"-- HOSTED", "CREATE DATABASE [kta_ab12_p001]", "LUN XXX_LUNNUMMER_XXX",
          "PASSWORD = 'XXX_PASSWORT_XXX'"},
         {"-- PLAIN", "[kita]"}},
        {"kita", "", "AB12", "17", {"LUN 17", "[kta_ab12_p001]"}, {"XXX_LUNNUMMER_XXX"}},
    };
    for (const Case &c : cases) {
        // Starting from input() again keeps one case's values out of the next. User and folders
        // stay the same throughout.
        MigrationScriptInput in = input();
        in.database = QString::fromUtf8(c.database);
        in.dbpath = QString::fromUtf8(c.dbpath);
        in.outsourcingId = QString::fromUtf8(c.osId);
        in.lunNr = QString::fromUtf8(c.lun);
        const QString text = mssql(in);
        for (const QString &p : c.present)
            EXPECT_TRUE(text.contains(p)) << c.database << "/" << c.osId << ": " << p.toStdString();
        // The earlier cases wrote to the same file, so these checks would also notice text left
        // over from them.
        for (const QString &a : c.absent)
            EXPECT_FALSE(text.contains(a)) << c.database << "/" << c.osId << ": " << a.toStdString();
        // The CT template follows unchanged.
        EXPECT_TRUE(text.contains(QStringLiteral("-- CT [dbname] unchanged\r\n")));
    }
}

TEST_F(MigrationTest, SharedBaseDataAddsTheBaseDataTables)
{
    ASSERT_TRUE(createClientTable(db(), QStringLiteral("gemeinde")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gemeinde (gemnr, bez) VALUES (11, 'Landshut')")));
    MigrationScriptInput in = input();
    // The row is already in the table here, so it is the switch below, not missing data, that
    // decides whether the block appears.
    EXPECT_FALSE(mssql(in).contains(QStringLiteral("-- DATA: gemeinde")));
    in.singleBaseData = true;
    const QString text = mssql(in);
    // The literal date holds only while the test's clock stands at 24 December 2025. The DELETE
    // has no condition: the block replaces the whole content of the target table.
    EXPECT_TRUE(text.contains(
        QStringLiteral("-- DATA: gemeinde\r\n-- DATE: 24.12.2025\r\n\r\nDELETE FROM gemeinde\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("INSERT INTO gemeinde (GEMNR, ")));
    EXPECT_TRUE(text.contains(QStringLiteral("'Landshut'")));
    // The other base-data tables of this client have no rows, or are not there.
    EXPECT_FALSE(text.contains(QStringLiteral("-- DATA: schule")));
}

TEST_F(MigrationTest, MySqlScriptWithTheProgramsOwnTemplates)
{
    MigrationScriptInput in = input();
    // No templates lie in this folder, so the script has to come from the texts built into the
    // program.
    in.systemFolder = dir.path() + QStringLiteral("/empty");
    QString path;
    ASSERT_TRUE(createmysqlfile(in, &path));
    EXPECT_EQ(path, group + QStringLiteral("/velnarkita-mysql-migration.sql"));
    // UTF-8, and the script says so before its first text.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_LT(text.indexOf(QStringLiteral("SET NAMES utf8mb4;\r\n")), text.indexOf(QStringLiteral("INSERT")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("-- Datenbank und Anmeldung für Velnar-DIDI\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE DATABASE IF NOT EXISTS `kita` ")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("CREATE USER IF NOT EXISTS 'verwaltung'@'%' IDENTIFIED BY '[dbpassword]';")));
    EXPECT_TRUE(text.contains(QStringLiteral("# Tabelle reg\r\nCREATE TABLE `reg` (")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("-- DATA: reg\r\n-- DATE: 24.12.2025\r\n\r\nINSERT INTO reg (IDNR, ")));
    // IDENTITY_INSERT is an MS SQL statement that MySQL does not know. MySQL accepts explicit
    // values for an automatic key without it.
    EXPECT_FALSE(text.contains(QStringLiteral("IDENTITY_INSERT")));
    // The tables are created by this same script, so there are no old rows to remove, unlike in
    // the MS SQL blocks.
    EXPECT_FALSE(text.contains(QStringLiteral("DELETE FROM")));
    // MySQL literals: quotes doubled, backslashes doubled, empty date as the zero date.
    EXPECT_TRUE(text.contains(QStringLiteral("'O''Brien in C:\\\\Daten\\\\'")));
    // The empty date of group 4 from SetUp, written as MySQL's zero date.
    EXPECT_TRUE(text.contains(QStringLiteral("(4, 'Ohne Datum', '0000-00-00', 0);")));
    // The first 50 characters end exactly with the word Datei, which leaves the path of the
    // temporary folder out of the comparison.
    EXPECT_EQ(prompter.messages().last().left(50),
              QStringLiteral("Das Migrations-Skript für mySQL wurde in die Datei"));
}

TEST_F(MigrationTest, RefusesNamesThatWouldChangeTheStatements)
{
    // Each value contains a character that would end the quoting around its placeholder: a
    // backtick for the MySQL name, a quote for the login and the path, a square bracket for the
    // hosted database name. The other fields stay valid, so the refusal can come only from the one
    // that was changed.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("database"), QStringLiteral("kita`; DROP DATABASE mysql; --")},
        {QStringLiteral("user"), QStringLiteral("x'@'%' IDENTIFIED BY 'y")},
        {QStringLiteral("dbpath"), QStringLiteral("D:\\a'], N'x")},
        {QStringLiteral("osid"), QStringLiteral("ab]; DROP")},
    };
    for (const auto &c : cases) {
        MigrationScriptInput in = input();
        if (c.first == u"database")
            in.database = c.second;
        else if (c.first == u"user")
            in.user = c.second;
        else if (c.first == u"dbpath")
            in.dbpath = c.second;
        else
            in.outsourcingId = c.second;
        // The prompter keeps its messages over the whole loop. Counting from here shows that a
        // refusal gives exactly one message, without a success box after it.
        const qsizetype before = prompter.messages().size();
        EXPECT_FALSE(createsqlfile(in)) << c.first.toStdString();
        ASSERT_EQ(prompter.messages().size(), before + 1);
        EXPECT_TRUE(prompter.messages().last().endsWith(QStringLiteral(" enthält unzulässige Zeichen!")));
        // A refused input must not leave a file behind. The check works because no accepted input
        // has run in this test yet; the valid one follows after the loop.
        EXPECT_FALSE(QFile::exists(group + QStringLiteral("/velnarkita-mssql-migration.sql")));
    }
    // A domain login of MS SQL Server keeps its backslash.
    MigrationScriptInput in = input();
    in.user = QStringLiteral("KITA\\verwaltung");
    EXPECT_TRUE(mssql(in).contains(QStringLiteral("[KITA\\verwaltung]")));
}

TEST_F(MigrationTest, FileThatCannotBeCreatedIsReportedWithoutTheInfoBox)
{
    MigrationScriptInput in = input();
    in.targetFolder = dir.path() + QStringLiteral("/missing/folder");
    EXPECT_FALSE(createsqlfile(in));
    // Exactly one message means that the error was shown and the success box was not.
    ASSERT_EQ(prompter.messages().size(), 1);
    // The error names the path as it was put together, with forward slashes, whereas the success
    // box shows it with native separators.
    EXPECT_EQ(prompter.messages().first(),
              QStringLiteral("Datei ") + in.targetFolder +
                  QStringLiteral("/velnarkita-mssql-migration.sql\rkonnte nicht erzeugt "
                                 "werden!"));
}

// Gives the tests an ini file and a key file inside the temporary folder. The file name is set
// before a form or connection uses ini, and several of them use the same object in turn.
class SqlParamsTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        ini.cinifilename = dir.file(QStringLiteral("diva.ini"));
    }
    // Reads the raw file, past any decryption, so a test can see what is really stored. A file
    // that does not exist yet gives an empty string.
    QString iniText() const
    {
        QFile f(ini.cinifilename);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    xprofile ini;
};

TEST_F(SqlParamsTest, ValuesAreStoredEncryptedAndReadBackTrimmed)
{
    // The second argument selects the MS SQL form. With no section name given, it picks its own
    // default section.
    xsqlparams p(QString(), true);
    EXPECT_EQ(p.cinisect, QStringLiteral("MSSQL-ODBC-Connection"));
    p.cserver = QStringLiteral(" srv01\\SQLEXPRESS ");
    p.cdriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    p.cuser = QStringLiteral("verwaltung");
    // The semicolon has to survive although it separates entries in a connection string; the
    // blanks around the password have to be gone after reading back.
    p.cpassword = QStringLiteral(" Geheim;1 ");
    p.cdatabase = QStringLiteral("kita");
    ASSERT_TRUE(p.saveoptionen(ini));
    const QString text = iniText();
    EXPECT_TRUE(text.contains(QStringLiteral("SQLDBMS=MSSQL")));
    for (const char *clear : {"srv01", "Geheim", "verwaltung", "kita"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(clear))) << clear;

    xsqlparams back(QString(), true);
    back.initoptionen(ini);
    EXPECT_EQ(back.cserver, QStringLiteral("srv01\\SQLEXPRESS"));
    EXPECT_EQ(back.cpassword, QStringLiteral("Geheim;1"));
    EXPECT_EQ(back.cdatabase, QStringLiteral("kita"));
    // An empty options box shows the driver's usual value on the MS SQL form only.
    EXPECT_EQ(back.coptions, QStringLiteral("16387"));
    // The same stored section read by the generic form: the user comes back as well, but an empty
    // options entry stays empty. The usual value is filled in by the MS SQL form and is not
    // written to the file.
    xsqlparams generic(QStringLiteral("MSSQL-ODBC-Connection"));
    generic.initoptionen(ini);
    EXPECT_EQ(generic.coptions, QString());
    EXPECT_EQ(generic.cuser, QStringLiteral("verwaltung"));
}

TEST_F(SqlParamsTest, GenericFormFeedsTheLiveConnection)
{
    // A section name of nothing but blanks counts as none and gives the generic default.
    xsqlparams p(QStringLiteral("  "));
    EXPECT_EQ(p.cinisect, QStringLiteral("ODBC-Connection"));
    p.cserver = QStringLiteral("db.kita.local");
    p.cuser = QStringLiteral("didi");
    p.cpassword = QStringLiteral("pw");
    p.cdatabase = QStringLiteral("kitadb");
    ASSERT_TRUE(p.saveoptionen(ini));
    EXPECT_FALSE(iniText().contains(QStringLiteral("SQLDBMS")));
    xodbc live;
    live.sysini = &ini;
    // Called for its side effect: it reads the ini entries into the connection's public fields. No
    // section was set on this object, so finding the values shows that its default matches the
    // generic form's.
    live.getconnectionstring();
    EXPECT_EQ(live.cdatabase, QStringLiteral("kitadb"));
    EXPECT_EQ(live.cuserid, QStringLiteral("didi"));
    EXPECT_EQ(live.cpassw, QStringLiteral("pw"));

    // The MS SQL form given a section edits that section and marks it MSSQL.
    xsqlparams ms(QStringLiteral("ODBC-Connection"), true);
    // Loading comes before saving, so that the form holds the stored values when it writes the
    // section back.
    ms.initoptionen(ini);
    EXPECT_EQ(ms.cserver, QStringLiteral("db.kita.local"));
    ASSERT_TRUE(ms.saveoptionen(ini));
    EXPECT_EQ(iniGet(ini, QStringLiteral("ODBC-Connection"), QStringLiteral("SQLDBMS")),
              QStringLiteral("MSSQL"));
}

// Each connection reads its entries from its own section: the MS SQL connection from the section
// its form stored, not from [ODBC-Connection] beside it.
TEST_F(SqlParamsTest, AConnectionReadsTheEntriesOfItsOwnSection)
{
    xsqlparams p(QString(), true);
    p.cserver = QStringLiteral("srv01\\SQLEXPRESS");
    p.cdriver = QStringLiteral("ODBC Driver 18 for SQL Server");
    p.cuser = QStringLiteral("verwaltung");
    p.cpassword = QStringLiteral("Geheim");
    p.cdatabase = QStringLiteral("kita");
    ASSERT_TRUE(p.saveoptionen(ini));
    // These two entries are written straight into the section. FLC comes back as lfieldslowercase
    // and Mode as the connection's cdriver, while the form's cdriver arrives in codbcdriver.
    iniSet(ini, p.cinisect, QStringLiteral("FLC"), Value(true));
    iniSet(ini, p.cinisect, QStringLiteral("Mode"), Value(QStringLiteral("SQL")));
    // A second section with different values for server, user and database. If the connection read
    // from the wrong section, the foreign values would show up below.
    xsqlparams other(QStringLiteral("ODBC-Connection"));
    other.cserver = QStringLiteral("anderer.server");
    other.cuser = QStringLiteral("fremd");
    other.cdatabase = QStringLiteral("fremddb");
    ASSERT_TRUE(other.saveoptionen(ini));

    xodbcmssql live;
    live.sysini = &ini;
    // The section has to be set before getconnectionstring, which does the reading.
    live.cinisect = p.cinisect;
    const QString connection = live.getconnectionstring();
    EXPECT_EQ(live.cserver, QStringLiteral("srv01\\SQLEXPRESS"));
    EXPECT_EQ(live.codbcdriver, QStringLiteral("ODBC Driver 18 for SQL Server"));
    EXPECT_EQ(live.cuserid, QStringLiteral("verwaltung"));
    EXPECT_EQ(live.cpassw, QStringLiteral("Geheim"));
    EXPECT_EQ(live.cdatabase, QStringLiteral("kita"));
    EXPECT_EQ(live.cdriver, QStringLiteral("SQL"));
    EXPECT_TRUE(live.lfieldslowercase);
    EXPECT_TRUE(connection.contains(QStringLiteral("SERVER=srv01\\SQLEXPRESS;UID=verwaltung;PWD=Geheim")))
        << connection.toStdString();

    // The plain entries where the encrypted server is empty, in the connection's section too.
    const QString plain = QStringLiteral("Eigene-Verbindung");
    // This section was not written by a form and holds plain entries only, so the connection has
    // to fall back to them.
    iniSet(ini, plain, QStringLiteral("Server"), Value(QStringLiteral("klar.server")));
    iniSet(ini, plain, QStringLiteral("UID"), Value(QStringLiteral("klar")));
    iniSet(ini, plain, QStringLiteral("Database"), Value(QStringLiteral("klardb")));
    xodbcmssql own;
    own.sysini = &ini;
    own.cinisect = plain;
    own.getconnectionstring();
    EXPECT_EQ(own.cserver, QStringLiteral("klar.server"));
    EXPECT_EQ(own.cuserid, QStringLiteral("klar"));
    EXPECT_EQ(own.cdatabase, QStringLiteral("klardb"));
    // FLC is not set in this section. The value true stored in the other section must not leak in
    // here.
    EXPECT_FALSE(own.lfieldslowercase);
}

} // namespace
} // namespace kita::test
