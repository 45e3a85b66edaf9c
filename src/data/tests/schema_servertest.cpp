// The server schema from the catalogue on the private MariaDB server: creation,
// the generated table script, and the schema update with its failures.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "data/pdc.h"
#include "data/serverupdate.h"
#include "data/statcodes.h"
#include "data/systables.h"
#include "server/mariadbenv.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

using kita::testing::ScratchDatabase;

// The tests share one scratch MariaDB database. SetUp fills the process-wide catalogue, connects
// and drops what an earlier test left, so a test finds an empty database but a catalogue that
// still holds the tables registered before. The registration has to precede createServerSchema(),
// which is given just a connection and takes its tables from the catalogue.
class ServerSchema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        registerSystemTables();
        registerClientSchema();
        // A client table with a decimal factor, as the weightings need one.
        TableDef t;
        t.name = QStringLiteral("srvfaktor");
        t.keyField = QStringLiteral("idnr");
        t.fields = {FieldDef{QStringLiteral("idnr"), u'I', 4, 0},
                    FieldDef{QStringLiteral("faktor"), u'N', 6, 2},
                    FieldDef{QStringLiteral("notiz"), u'M', 4, 0}};
        Catalogue::instance().addTable(t);
        KITA_REQUIRE_MARIADB(*db);
        odbc.cconnstring = db->connectionString();
        ASSERT_TRUE(odbc.connect());
        // Each test starts from an empty database.
        QueryResult r;
        ASSERT_TRUE(
            c().query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                     "DATABASE()"),
                      {}, r));
        for (const auto &row : r.rows)
            ASSERT_TRUE(c().exec(QStringLiteral("DROP TABLE `") + row.value(0).toString() + u'`'));
    }
    OdbcConnection &c() { return odbc.connection(); }
    // Reads column_type and not data_type, so the answer carries the width, as "varchar(60)" or
    // "decimal(6,2)". Names in information_schema compare without regard to case, which is why
    // "refnr" finds the column altered as REFNR. A column that does not exist gives an empty text;
    // the check for mnr in the client tables relies on that.
    QString columnType(const QString &table, const QString &column)
    {
        return c()
            .selectValue(
                QStringLiteral("SELECT column_type FROM information_schema.columns WHERE table_schema = "
                               "DATABASE() AND table_name = ? AND column_name = ?"),
                {table, column})
            .toString();
    }
    qint64 tableCount()
    {
        return c()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                        "DATABASE()"))
            .toInt();
    }
    // The tables that belong on the server (the local-only system-folder tables left out).
    static QStringList catalogueTables()
    {
        QStringList out;
        for (const QString &name : Catalogue::instance().tableNames())
            if (isServerSchemaTable(*Catalogue::instance().table(name)))
                out << name;
        return out;
    }

    static ScratchDatabase *db;
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    xodbc odbc;
};
ScratchDatabase *ServerSchema::db = new ScratchDatabase(QStringLiteral("schema"));

// A catalogue field of the given letter with decimals (when asked), as table/column.
QPair<QString, QString> someField(QChar type, bool withDecimals)
{
    // Takes the first match in the order of the catalogue's table names and passes over key
    // fields. The table comes back under its server name, the column under its catalogue name; a
    // pair of empty strings means that no field fits, so callers have to check before they look
    // the table up.
    for (const QString &name : Catalogue::instance().tableNames()) {
        const TableDef *t = Catalogue::instance().table(name);
        for (const FieldDef &f : t->fields)
            if (f.type == type && (!withDecimals || f.decimals > 0) && f.name != t->keyField)
                return {serverTableName(t->name), f.name};
    }
    return {};
}

TEST_F(ServerSchema, CatalogueSchemaIsCreatedOnceAndThenNeedsNoChange)
{
    QStringList failed;
    ASSERT_TRUE(createServerSchema(c(), &failed))
        << failed.join(u',').toStdString() << c().lastError().toStdString();
    // Equal numbers together with the loop below prove both directions: no table of the catalogue
    // is missing on the server, and none was created besides them.
    EXPECT_EQ(tableCount(), catalogueTables().size());
    for (const QString &t : catalogueTables())
        EXPECT_TRUE(c().tableExists(serverTableName(t))) << t.toStdString();
    // The bank directory stays in the local system folder: no empty twin on the server.
    ASSERT_NE(Catalogue::instance().table(QStringLiteral("sysblz")), nullptr);
    EXPECT_FALSE(c().tableExists(QStringLiteral("sysblz")));

    // Decimal numbers stay decimals, memos are not capped, client tables carry mnr.
    const auto decimal = someField(u'N', true);
    ASSERT_FALSE(decimal.first.isEmpty());
    const FieldDef *f = Catalogue::instance().table(decimal.first)->field(decimal.second);
    // The server type needs room for at least one digit before the decimal places. A field of
    // width 6 with 2 decimals becomes decimal(6,2), while one of width 2 with 2 decimals would
    // become decimal(3,2).
    EXPECT_EQ(columnType(decimal.first, decimal.second),
              QStringLiteral("decimal(%1,%2)").arg(qMax(f->width, f->decimals + 1)).arg(f->decimals));
    const auto memo = someField(u'M', false);
    EXPECT_EQ(columnType(memo.first, memo.second), QStringLiteral("mediumtext"));
    for (const TableDef *t : Catalogue::instance().tables(TableScope::Client))
        EXPECT_FALSE(columnType(serverTableName(t->name), QStringLiteral("mnr")).isEmpty())
            << t->name.toStdString();

    // A second creation and the schema update find nothing to change in the layout.
    EXPECT_TRUE(createServerSchema(c()));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    xupdatesql up(c());
    ASSERT_TRUE(up.beginn(true));
    for (const QString &name : catalogueTables()) {
        const TableDef *t = Catalogue::instance().table(name);
        for (const FieldDef &fd : t->fields) {
            if (fd.name == t->keyField)
                continue;
            // Checks the layout column by column with the comparison of the schema update itself,
            // which also covers types that the samples above leave out. Key fields are passed
            // over.
            EXPECT_TRUE(up.iscolumn(name, fd.name, QString(fd.type), fd.width, fd.decimals))
                << name.toStdString() << '.' << fd.name.toStdString() << ' '
                << up.getfieldtype(fd.name).toStdString();
        }
    }
}

// A step that fails makes the update return false but does not hold up the others: the dropped
// COMMENT column is back, while REFNR stays varchar(10) because the row with 'kein' cannot become
// a number. Once that row is deleted, the same call finishes the conversion to int(11) and returns
// true, so an update can be repeated after its cause is removed.
TEST_F(ServerSchema, UpdateAddsMissingColumnsAndReportsAStepThatFailed)
{
    ASSERT_TRUE(createServerSchema(c()));
    ASSERT_TRUE(c().exec(QStringLiteral("ALTER TABLE reg DROP COLUMN COMMENT")));
    ASSERT_TRUE(c().exec(QStringLiteral("ALTER TABLE reg MODIFY REFNR varchar(10) NOT NULL default ''")));
    ASSERT_TRUE(c().exec(QStringLiteral("INSERT INTO reg (REFNR, VALUE) VALUES ('kein', '')")));
    // A number column that holds text cannot be brought to its type.
    EXPECT_FALSE(ServerDataBaseUpdate(odbc, false));
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("comment")), QStringLiteral("mediumtext"));
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("refnr")), QStringLiteral("varchar(10)"));

    ASSERT_TRUE(c().exec(QStringLiteral("DELETE FROM reg")));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("refnr")), QStringLiteral("int(11)"));
}

TEST_F(ServerSchema, UpdateHonoursTheModulesAndKeepsWiderColumns)
{
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ASSERT_TRUE(createServerSchema(c()));
    // The names fall into two groups by their first letter, "d" for the option ldienstplan and "r"
    // for lrechnungen. The check after the first option is switched on relies on that, so a table
    // added here has to keep to the pattern or the check has to change.
    const QStringList gated = {"diensta",  "dienstp",  "dienstwt", "dienstz",
                               "rechnung", "rechnblk", "rechnpos"};
    for (const QString &t : gated)
        ASSERT_TRUE(c().exec(QStringLiteral("DROP TABLE ") + t));
    // A database of the original program: wider columns, one narrower, one of another kind.
    for (const char *sql : {"ALTER TABLE reg MODIFY GRUP varchar(60) NOT NULL default ''",
                            "ALTER TABLE reg MODIFY REFNR bigint NOT NULL default 0",
                            "ALTER TABLE reg MODIFY NAME varchar(20) NOT NULL default ''",
                            "ALTER TABLE reg MODIFY SECT date NULL"})
        ASSERT_TRUE(c().exec(QString::fromLatin1(sql))) << sql;

    ctx.setOption(QStringLiteral("ldienstplan"), Value(false));
    ctx.setOption(QStringLiteral("lrechnungen"), Value(false));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    for (const QString &t : gated)
        EXPECT_FALSE(c().tableExists(t)) << t.toStdString();
    // A column that holds more than the catalogue asks for is left alone: varchar(60) and bigint
    // stay. One that is too narrow is widened, from varchar(20) to varchar(80), and one of another
    // kind is converted, here a date to char(8).
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("grup")), QStringLiteral("varchar(60)"));
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("refnr")), QStringLiteral("bigint(20)"));
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("name")), QStringLiteral("varchar(80)"));
    EXPECT_EQ(columnType(QStringLiteral("reg"), QStringLiteral("sect")), QStringLiteral("char(8)"));

    ctx.setOption(QStringLiteral("ldienstplan"), Value(true));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    for (const QString &t : gated)
        EXPECT_EQ(c().tableExists(t), t.startsWith(u'd')) << t.toStdString();
    ctx.setOption(QStringLiteral("lrechnungen"), Value(true));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    for (const QString &t : gated)
        EXPECT_TRUE(c().tableExists(t)) << t.toStdString();
}

TEST_F(ServerSchema, UpdateGivesTheSharedCodeTablesTheirShippedRowsOnce)
{
    ASSERT_TRUE(createServerSchema(c()));
    // A row the users added and a shipped text the users changed.
    ASSERT_TRUE(c().exec(QStringLiteral("INSERT INTO stangeh (id, bez) VALUES ('002', 'österreichisch')")));
    ASSERT_TRUE(c().exec(QStringLiteral("INSERT INTO konfess (id, bez) VALUES ('rk', 'katholisch')")));
    // The update runs twice so that shipped rows inserted a second time would show up in the lists
    // below. The code '002' belongs to the users and stays; the shipped code 'rk' gets its shipped
    // text back in place of 'katholisch'.
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    QueryResult r;
    ASSERT_TRUE(c().query(QStringLiteral("SELECT id, bez FROM stangeh ORDER BY id"), {}, r));
    QStringList rows;
    for (const auto &row : r.rows)
        rows << row.value(0).toString().trimmed() + u'|' + row.value(1).toString().trimmed();
    EXPECT_EQ(rows, QStringList({"001|deutsch", "002|österreichisch"}));
    ASSERT_TRUE(c().query(QStringLiteral("SELECT id, bez FROM konfess ORDER BY id"), {}, r));
    rows.clear();
    for (const auto &row : r.rows)
        rows << row.value(0).toString().trimmed() + u'|' + row.value(1).toString().trimmed();
    EXPECT_EQ(rows, QStringList({"k|keiner Kirche zugehörig", "rk|römisch-katholisch",
                                 "ru|rumänisch-orthodox", "uk|ungeklärt"}));
}

// Children of two clients that an import left without a child id get the next id of their
// own client, once.
TEST_F(ServerSchema, UpdateGivesChildrenWithoutAnIdTheNextIdOfTheirClient)
{
    ASSERT_TRUE(createServerSchema(c()));
    // The memo columns are listed with an empty text each, so the insert does not depend on the
    // server having a default for them. The three bound values stay first, in the order kindid,
    // mnr, name.
    QStringList names{QStringLiteral("kindid"), QStringLiteral("mnr"), QStringLiteral("name")},
        marks{"?", "?", "?"};
    for (const FieldDef &f : Catalogue::instance().table(QStringLiteral("kind"))->fields)
        if (f.type == u'M') {
            names << f.name;
            marks << QStringLiteral("''");
        }
    const struct
    {
        qint64 kindid, mnr;
        const char *name;
    } children[] = {{5, 1, "Ahn"}, {0, 1, "Şahin"}, {0, 2, "Łukasz"}, {0, 1, "Bőr"}, {2, 2, "Zwei"}};
    for (const auto &k : children)
        ASSERT_TRUE(c().exec(
            QStringLiteral("INSERT INTO kind (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')),
            {Value(k.kindid), Value(k.mnr), Value(QString::fromUtf8(k.name))}))
            << c().lastError().toStdString();
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    QueryResult r;
    ASSERT_TRUE(c().query(QStringLiteral("SELECT name, mnr, kindid FROM kind ORDER BY mnr, kindid"), {}, r));
    QStringList rows;
    for (const auto &row : r.rows)
        rows << row.value(0).toString() + u'|' + row.value(1).toString() + u'|' + row.value(2).toString();
    // Client 1 already uses 5, so its two children without an id get 6 and 7 in the order they
    // were inserted; client 2 uses 2, so its child gets 3. The second update finds no zero left
    // and changes nothing.
    EXPECT_EQ(rows, QStringList({"Ahn|1|5", "Şahin|1|6", "Bőr|1|7", "Zwei|2|2", "Łukasz|2|3"}));
}

// The statistics code lists of an older server get the codes and texts the program ships;
// a text the users entered stays.
TEST_F(ServerSchema, UpdateGivesTheStatisticsCodesTheirShippedTextsAndKeepsTheUsers)
{
    ASSERT_TRUE(createServerSchema(c()));
    ASSERT_TRUE(ServerDataBaseUpdate(odbc, false));
    // Makes the lists look like those of an older server: texts blanked for three types, one of
    // them then filled in by a user, and the SB codes above '04' gone. The ids are texts, so '04'
    // is compared as a string, which works because they have leading zeros.
    ASSERT_TRUE(c().exec(QStringLiteral("UPDATE statkiju SET bez = '' WHERE typ IN ('TA', 'RF', 'SB')")));
    ASSERT_TRUE(
        c().exec(QStringLiteral("UPDATE statkiju SET bez = 'Eigene Angabe' WHERE typ = 'TA' AND id = '02'")));
    ASSERT_TRUE(c().exec(QStringLiteral("DELETE FROM statkiju WHERE typ = 'SB' AND id > '04'")));
    EXPECT_TRUE(ServerDataBaseUpdate(odbc, false));
    const auto text = [this](const char *typ, const char *id) {
        return c()
            .selectValue(QStringLiteral("SELECT bez FROM statkiju WHERE typ = ? AND id = ?"),
                         {Value(QString::fromLatin1(typ)), Value(QString::fromLatin1(id))})
            .toString()
            .trimmed();
    };
    EXPECT_EQ(text("TA", "01"), QStringLiteral("Örtlicher Träger der öffentlichen Jugendhilfe (Jugendamt)"));
    EXPECT_EQ(text("TA", "02"), QStringLiteral("Eigene Angabe"));
    EXPECT_EQ(text("RF", "01"),
              QStringLiteral("Gebietskörperschaft (einschl. Land, Bund, Zusammenschlüsse) oder Behörde"));
    EXPECT_EQ(text("SB", "07"), QStringLiteral("Sonstige"));
    // The total equals the shipped list again, so the deleted SB codes were added back and the
    // blanked ones were filled in place and not inserted twice.
    EXPECT_EQ(c().selectValue(QStringLiteral("SELECT COUNT(*) FROM statkiju")).toInt(),
              shippedStatCodes().size());
}

TEST_F(ServerSchema, GeneratedTableScriptRunsOnTheServer)
{
    TempDir dir;
    QString path;
    ASSERT_TRUE(writeServerTableScript(SqlDialect::MySql, dir.path(), QStringLiteral("didi"), &path));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/mySQL-didi-create.sql")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString script = QStringDecoder("windows-1252").decode(f.readAll());
    ASSERT_TRUE(script.startsWith(QStringLiteral("# Tabelle ")));
    int statements = 0;
    for (const QString &part : script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts)) {
        QStringList lines = part.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The comment lines have to go before the rest is joined with blanks: "#" comments out
        // everything up to the end of the line, so on a joined line it would swallow the statement
        // behind it. A part that held nothing but comments is then empty and is not sent.
        lines.removeIf([](const QString &l) { return l.startsWith(u'#'); });
        if (lines.isEmpty())
            continue;
        ++statements;
        ASSERT_TRUE(c().exec(lines.join(u' ')))
            << lines.join(u' ').toStdString() << ": " << c().lastError().toStdString();
    }
    // A table may need more than one statement, so their number is a lower bound; the number of
    // tables on the server has to match exactly.
    EXPECT_GE(statements, catalogueTables().size());
    EXPECT_EQ(tableCount(), catalogueTables().size());
}

TEST_F(ServerSchema, CatalogueScriptOfTheProjectDirectoryRunsOnTheServer)
{
    registerPdcTables();
    const QString script = pdcMySqlScript(generatePdcRows());
    ASSERT_TRUE(script.startsWith(QStringLiteral("# Tabelle ")));
    int tables = 0;
    for (const QString &part : script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts)) {
        QStringList lines = part.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        lines.removeIf([](const QString &l) { return l.startsWith(u'#'); });
        if (lines.isEmpty())
            continue;
        ++tables;
        ASSERT_TRUE(c().exec(lines.join(u' ')))
            << lines.join(u' ').toStdString() << ": " << c().lastError().toStdString();
    }
    EXPECT_GT(tables, 20);
    // Here a part of the script stands for one table, so the counts have to be equal. A statement
    // that creates no table, or a table created twice, would break the equality.
    EXPECT_EQ(tableCount(), tables);
}

} // namespace
} // namespace kita::test
