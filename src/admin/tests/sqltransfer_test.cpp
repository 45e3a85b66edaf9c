// The insert scripts of the system and master-data tables: their blocks and files,
// the rows of a region version, a folder that cannot be written, and the check of the
// children's birth dates before a transfer.

#include "admin/sqltransfer.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace kita::test {
namespace {

// Seeds two groups of different regions with one client each and runs the export commands into a
// folder, whose files are then compared as text. The MS SQL commands write one script for a whole
// set of tables, the MySQL commands one file per table, and the helper file() reads both. Messages
// are checked as well, because a command has to report success or failure to the user. The last
// test uses the same folder for the log of the birth date check.
class SqlTransferTest : public ClientFixture
{
protected:
    SqlTransferTest()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db())) << db().lastError().toStdString();
        // Group 3 lies in region S and holds client 5, group 4 lies in region D and holds client
        // 6, so a region export must take exactly one of each. The settings have a row 0, which
        // that export leaves out, and a row 7. The doubled quote is SQL; the stored name is St.
        // Anna's.
        for (const char *sql : {
                 "INSERT INTO sys.sysmgr (mangrpnr, name, dioezese, extmgrid) VALUES (3, 'St. Anna''s', 'S', "
                 "''),"
                 " (4, 'Nord', 'D', '')",
                 "INSERT INTO sys.sysman (mannr, name, einrichtng) VALUES (5, 'Kita Sonnenschein', 'Haus A'),"
                 " (6, 'Kita Regenbogen', 'Haus B')",
                 "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 5, 3), (2, 6, 4)",
                 "INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value, comment, anluser) "
                 "VALUES"
                 " (0, 'S', 0, 'A', 'B', 'null', '', '', 0), (7, 'S', 0, 'A', 'B', 'sieben', 'x', '', 0)",
                 "INSERT INTO main.gemeinde (gemnr, name, bemerkung, mnr) VALUES (1, 'Au i.d. Hallertau', "
                 "'', 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql << db().lastError().toStdString();
        out = dir.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
    }
    // The MySQL files are UTF-8, the MS SQL script is in the Windows code page.
    QString file(const QString &name, bool mssql = false)
    {
        QFile f(QDir(out).filePath(name));
        // The text makes a failed comparison readable. A check that something is absent passes on
        // it too, so such a check needs one for present text on the same file beside it.
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return mssql ? QStringDecoder("windows-1252").decode(f.readAll()) : QString::fromUtf8(f.readAll());
    }

    QString out;
};

TEST_F(SqlTransferTest, MsSqlScriptDeletesEveryTableAndInsertsItsRows)
{
    ASSERT_TRUE(sys2mssql(out));
    const QString s = file(QStringLiteral("system.sql"), true);
    // SQL Server takes explicit values for an identity column only while IDENTITY_INSERT is on,
    // and allows that for one table at a time in a session. Each block with rows therefore has to
    // switch it off again before the next begins.
    EXPECT_TRUE(
        s.contains(QStringLiteral("-- DATA: sysmgr\r\n-- DATE: 24.12.2025\r\n\r\nDELETE FROM sysmgr\r\n"
                                  "SET IDENTITY_INSERT sysmgr ON\r\n"
                                  "INSERT INTO sysmgr (MANGRPNR, NAME, DIOEZESE, EXTMGRID) VALUES (3, "
                                  "'St. Anna''s', 'S', '');\r\n"
                                  "INSERT INTO sysmgr (MANGRPNR, NAME, DIOEZESE, EXTMGRID) VALUES (4, "
                                  "'Nord', 'D', '');\r\nSET IDENTITY_INSERT sysmgr OFF\r\n\r\n")))
        << s.toStdString();
    EXPECT_TRUE(
        s.contains(QStringLiteral("INSERT INTO sysmgm (IDNR, MANNR, MANGRPNR) VALUES (2, 6, 4);\r\n")))
        << s.toStdString();
    // A table without rows still empties its server table, so no stale rows stay there.
    EXPECT_TRUE(s.endsWith(
        QStringLiteral("-- DATA: sysuse\r\n-- DATE: 24.12.2025\r\n\r\nDELETE FROM sysuse\r\n\r\n")))
        << s.toStdString();
    // The switch belongs to the inserts; a block without rows has just the DELETE.
    EXPECT_FALSE(s.contains(QStringLiteral("IDENTITY_INSERT sysuse")));
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Systemdaten wurden in die Datei ")));

    ASSERT_TRUE(stammdaten2mssql(out));
    const QString m = file(QStringLiteral("stammdaten.sql"), true);
    // The rows of bartbetr carry a bartnr of beitrart, so the block of beitrart comes first. SetUp
    // puts rows into neither table, yet both have their block.
    EXPECT_LT(m.indexOf(QStringLiteral("-- DATA: beitrart")), m.indexOf(QStringLiteral("-- DATA: bartbetr")));
    EXPECT_TRUE(m.contains(QStringLiteral("'Au i.d. Hallertau'")));
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Stammdaten wurden in die Datei ")));
}

TEST_F(SqlTransferTest, OneFilePerTableWithRowsInTheMySqlForm)
{
    ASSERT_TRUE(sys2sql(out));
    // The whole file is compared, header included, and the percent sign in the header is literal
    // text. SET NAMES tells the server that the bytes below are UTF-8, whatever the client has
    // set. This form has no DELETE, so it is meant for empty tables.
    EXPECT_EQ(file(QStringLiteral("sysmgm.sql")),
              QStringLiteral("-- DATA: %s\\sysmgm r\r\n-- DATE: 24.12.2025\r\n\r\nSET NAMES utf8mb4;\r\n"
                             "INSERT INTO sysmgm (IDNR, MANNR, MANGRPNR) VALUES (1, 5, 3);\r\n"
                             "INSERT INTO sysmgm (IDNR, MANNR, MANGRPNR) VALUES (2, 6, 4);\r\n"));
    EXPECT_TRUE(file(QStringLiteral("sysmgr.sql")).contains(QStringLiteral("'St. Anna''s'")));
    // Here the two forms differ: the MS SQL script keeps a block for an empty table, the MySQL
    // form leaves the file out.
    EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral("sysuse.sql")))) << "a table without rows";
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Systemdaten wurden in das Verzeichnis ") + out +
                                              QStringLiteral(" exportiert!"));
    ASSERT_TRUE(stammdaten2sql(out));
    EXPECT_TRUE(file(QStringLiteral("gemeinde.sql")).startsWith(QStringLiteral("-- DATA: %d\\gemeinde\r\n")));
    // No temporary file is left beside the scripts.
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*~*")}, QDir::Files), QStringList());
}

TEST_F(SqlTransferTest, RegionExportTakesTheRegionsGroupsClientsAndMemberships)
{
    // The command takes no folder as an argument; it writes to the one set under this letter,
    // which is pointed at the place where file() looks.
    ctx.setFolder(u'g', out);
    ASSERT_TRUE(sys2ssql());
    EXPECT_TRUE(file(QStringLiteral("sysmgr.sql")).contains(QStringLiteral("VALUES (3, ")));
    EXPECT_FALSE(file(QStringLiteral("sysmgr.sql")).contains(QStringLiteral("VALUES (4, ")));
    EXPECT_TRUE(file(QStringLiteral("sysman.sql")).contains(QStringLiteral("'Kita Sonnenschein'")));
    EXPECT_FALSE(file(QStringLiteral("sysman.sql")).contains(QStringLiteral("'Kita Regenbogen'")));
    // Of the two memberships just the one joining client 5 to group 3 belongs to region S. The
    // other would refer to a group and a client that the export does not contain.
    EXPECT_EQ(file(QStringLiteral("sysmgm.sql")).count(QStringLiteral("INSERT")), 1);
    // The settings follow, without the row numbered 0.
    EXPECT_EQ(file(QStringLiteral("reg.sql")).count(QStringLiteral("INSERT")), 1);
    EXPECT_TRUE(file(QStringLiteral("reg.sql")).contains(QStringLiteral("'sieben'")));

    // A folder of its own keeps the second export from overwriting the files of the first, so
    // neither result can be mistaken for the other.
    const QString other = dir.path() + QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(sys2msql(other));
    QFile f(QDir(other).filePath(QStringLiteral("sysman.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Client 6 belongs to region D, and the region S export above must not contain it. The bytes
    // are compared directly because the name is plain ASCII.
    EXPECT_TRUE(f.readAll().contains("'Kita Regenbogen'"));
}

TEST_F(SqlTransferTest, AScriptThatCannotBeWrittenIsReportedAndNotCalledExported)
{
    const QString missing = dir.path() + QStringLiteral("/gibt-es-nicht");
    // The braced list compiles only while the commands share one signature.
    for (const auto &run : {&sys2mssql, &stammdaten2mssql, &sys2sql}) {
        // The prompter keeps the messages of earlier rounds, so the checks below start at this
        // position.
        const qsizetype before = prompter.messages().size();
        EXPECT_FALSE(run(missing));
        ASSERT_GT(prompter.messages().size(), before);
        EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("konnte nicht erzeugt werden!")))
            << prompter.messages().last().toStdString();
        // All messages of the round are searched, not just the last: a success message followed by
        // an error would still mislead the user.
        for (qsizetype i = before; i < prompter.messages().size(); ++i)
            EXPECT_FALSE(prompter.messages().at(i).contains(QStringLiteral("exportiert!")));
    }
    // A path that does not exist is reported and not created.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SqlTransferTest, DateCheckListsBirthDatesOutsideTheValidYears)
{
    struct Case
    {
        QDate born;
        bool listed;
    };
    // Both limits are themselves valid: 1 January 1900 and 1 January 2100 pass, the day before the
    // first and the day after the second are listed. A missing date is not an error.
    const Case cases[] = {{QDate(1900, 1, 1), false}, {QDate(1899, 12, 31), true}, {QDate(2100, 1, 1), false},
                          {QDate(2100, 1, 2), true},  {QDate(2019, 5, 3), false},  {QDate(), false}};
    int n = 0;
    QStringList expected;
    for (const Case &c : cases) {
        // The names follow the position in the table, so the expected lines are those of Kind2 and
        // Kind4, in that order.
        const QString name = QStringLiteral("Kind%1").arg(++n);
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, gebdatum, mnr) VALUES "
                                     "(?, ?, 'Anna', ?, 1)"),
                      {Value(qint64(n)), Value(name), Value(c.born)}))
            << db().lastError().toStdString();
        if (c.listed)
            expected << QStringLiteral("KIND: Ungültiger Wert für Geburtsdatum (") +
                            c.born.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(") bei ") + name +
                            QStringLiteral(", Anna");
    }
    EXPECT_EQ(dateCheckLines(), expected);
    // The log goes to the folder for temporary files, which is set to the one file() reads.
    ctx.setPath(Folder::Tmp, out);
    ASSERT_TRUE(testDateFields());
    // One line end for each listed child and none besides, so the log has no heading.
    EXPECT_EQ(file(QStringLiteral("datumstest.log")).count(QStringLiteral("\r\n")), 2);
}

} // namespace
} // namespace kita::test
