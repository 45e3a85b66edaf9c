/*
 * Checks the project directory from end to end: rows generated from the in-memory catalogue, their
 * storage in sys.syspdc and sys.syslfd, the lookups over them, and the create scripts for MySQL,
 * MS SQL and the local database. Tests on the PdcTest fixture work against real SQLite tables,
 * while the PdcScripts test feeds hand-built rows straight to the script writers. Readers of the
 * stored rows see what the last refreshProjectDirectory call or a manual insert left behind, so
 * those tests fill the tables first. Messages and folder questions go through the fixture's
 * prompter, where the tests prepare answers and read back texts.
 */
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/pdc.h"
#include "data/services_tables.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "data/upgrade.h"
#include "support/clientfixture.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

class PdcTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built schema.
        ASSERT_TRUE(registerClientSchema());
        // The installation's tables as the program makes them: also the service tables,
        // which the catalogue knows once any test has used them.
        ASSERT_TRUE(createSystemTables(db()) && createServiceTables(db()));
        registerPdcTables();
    }

    // Hands in -1 as the fallback, so a query without a result can't be mistaken for a count of 0.
    qint64 num(const QString &sql) { return db().selectValue(sql, {}, Value(-1)).toInt(); }

    // A hand-made catalogue row (the lookups read only these columns).
    void row(const char *did, const char *type, int fnr, const char *iname, const char *name,
             const char *expr, const char *fields)
    {
        // idnr is the current row count plus one, which stays unique only while rows are added and
        // none are deleted in between. The lookup test empties the table first, so its rows are
        // numbered from 1. A failing ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(db().exec("INSERT INTO sys.syspdc (idnr, did, type, fnr, iname, name, expr, fields) "
                              "VALUES ((SELECT COUNT(*) + 1 FROM sys.syspdc), ?, ?, ?, ?, ?, ?, ?)",
                              {Value(QString::fromUtf8(did)), Value(QString::fromUtf8(type)), Value(fnr),
                               Value(QString::fromUtf8(iname)), Value(QString::fromUtf8(name)),
                               Value::memo(QString::fromUtf8(expr)), Value::memo(QString::fromUtf8(fields))}))
            << db().lastError().toStdString();
    }
};

// Compares generated rows with the catalogue itself rather than with fixed lists, so a new table
// or field needs no change in the loop. Only the checks after the loop name concrete tables.
TEST_F(PdcTest, RowsDescribeEveryDataIdAsTheCatalogueHoldsIt)
{
    const Catalogue &cat = Catalogue::instance();
    const QList<PdcRow> rows = generatePdcRows();
    const QList<LfdRow> lfd = generateLfdRows();
    ASSERT_FALSE(cat.dataIds().isEmpty());
    for (const QString &id : cat.dataIds()) {
        const DataIdDef *d = cat.dataId(id);
        const TableDef *t = cat.table(d->table);
        // A data id may name a table the catalogue doesn't hold; there is then nothing to compare
        // with.
        if (!t)
            continue;
        SCOPED_TRACE(id.toStdString());
        QList<PdcRow> tables, fields, tags;
        for (const PdcRow &r : rows) {
            if (r.did != id)
                continue;
            if (r.type == u"T")
                tables << r;
            else if (r.type == u"F")
                fields << r;
            else if (r.type == u"I")
                tags << r;
        }
        // Must be fatal, because tables[0] is read next. It also proves that a data id has exactly
        // one table row.
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(tables[0].iname, t->name);
        EXPECT_EQ(tables[0].expr, d->pathMacro + t->name);
        EXPECT_EQ(tables[0].fields, t->keyField);
        // Equal sizes are required before the loop, which uses the same index in both lists.
        ASSERT_EQ(fields.size(), t->fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            // Field numbers start at 1 and follow the catalogue's field order: the field at index
            // 0 has fnr 1. The lookups build column aliases such as ki3 from this number.
            EXPECT_EQ(fields[i].fnr, i + 1);
            EXPECT_EQ(fields[i].iname, t->fields[i].name);
            EXPECT_EQ(fields[i].ftype, QString(t->fields[i].type));
            EXPECT_EQ(fields[i].flength, t->fields[i].width);
            EXPECT_TRUE(fields[i].status.contains(u'A'));
        }
        EXPECT_EQ(tags.size(), t->tags.size());
        int listed = 0;
        for (const LfdRow &l : lfd)
            listed += l.did == id ? 1 : 0;
        EXPECT_EQ(listed, t->fields.size());
    }
    // Fixed points: the child's name field, its primary key tag and its join to
    // the group by the group key it carries.
    const auto find = [&](const char *did, const char *type, const char *iname) {
        for (const PdcRow &r : rows)
            if (r.did == QLatin1String(did) && r.type == QLatin1String(type) &&
                r.iname == QLatin1String(iname))
                return r;
        return PdcRow();
    };
    EXPECT_EQ(find("ki", "F", "name").name, "kiName");
    EXPECT_EQ(find("ki", "I", "kindnr").ftype, "P");
    EXPECT_EQ(find("ki", "J", "gr").expr, "LEFT JOIN %d\\gruppe gr ON gr.grunr = ki.grunr");
    EXPECT_EQ(find("ki", "J", "gr").name, "GRUPPE");
    // A table gets no join row to itself.
    EXPECT_TRUE(find("ki", "J", "ki").did.isEmpty());
}

TEST_F(PdcTest, RefreshWritesTheGeneratedRowsAndRepairsDrift)
{
    ASSERT_TRUE(refreshProjectDirectory(db()));
    const qint64 pdc = generatePdcRows().size();
    const qint64 lfd = generateLfdRows().size();
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syspdc"), pdc);
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syslfd"), lfd);
    // The stored ids run from 1 without gaps, so the next free id is the row count plus one. A
    // refresh has to keep sys.sysids in step, or later inserts could collide.
    EXPECT_EQ(num("SELECT nextid FROM sys.sysids WHERE tablename = 'SYSPDC'"), pdc + 1);
    EXPECT_EQ(num("SELECT nextid FROM sys.sysids WHERE tablename = 'SYSLFD'"), lfd + 1);

    // A row changed or added by hand is put back to the catalogue's state.
    ASSERT_TRUE(
        db().exec("UPDATE sys.syspdc SET flength = 99 WHERE did = 'ki' AND type = 'F' AND iname = 'name'"));
    // The id zz isn't generated from the catalogue, so the count below returns to its old value
    // only if the refresh also removes foreign rows, not just rewrites known ones.
    ASSERT_TRUE(db().exec("INSERT INTO sys.syslfd (idnr, did, type) VALUES (99999, 'zz', 'F')"));
    ASSERT_TRUE(refreshProjectDirectory(db()));
    EXPECT_EQ(num("SELECT flength FROM sys.syspdc WHERE did = 'ki' AND type = 'F' AND iname = 'name'"),
              Catalogue::instance().table("kind")->field("name")->width);
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syslfd"), lfd);

    // The system update keeps both current.
    ASSERT_TRUE(db().exec("DELETE FROM sys.syspdc"));
    EXPECT_TRUE(upgradeSystemDatabase().ok);
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syspdc"), pdc);
}

TEST_F(PdcTest, LookupsOverTheStoredRows)
{
    ASSERT_TRUE(refreshProjectDirectory(db()));
    // Only sys.syspdc is replaced by hand-made rows. sys.syslfd keeps the generated ones, which
    // the bosyslfd lookups further down read.
    ASSERT_TRUE(db().exec("DELETE FROM sys.syspdc"));
    row("ki", "T", 0, "kind", "Kinder", "%d\\kind", "kindnr");
    row("ki", "F", 3, "name", "kiName", "", "");
    row("ki", "F", 0, "vorname", "kiVorname", "", "");
    // The fields column lists source columns separated by a bar, and expr is computed from their
    // aliases. The ma column has no join row from ki, which the assembled query has to cope with.
    row("ki", "F", 4, "alter", "kiAlter", "alter(ki4)", "ki.gebdatum AS ki4|ma.mannr AS ma1");
    row("ki", "F", 5, "mandant", "kiMandant", "", "ma.name AS ma2");
    row("gr", "F", 2, "bez", "grBez", "", "");
    row("ad", "F", 2, "name", "adName", "", "");
    // For a join row, fields names the join that must come first: gr is reached through gk,
    // because its condition uses gk.grunr.
    row("ki", "J", 0, "gr", "Gruppen", "LEFT JOIN %d\\gruppe gr ON gr.grunr = gk.grunr", "gk");
    row("ki", "J", 0, "gk", "Zuordnungen", "LEFT JOIN %d\\gruki gk ON gk.kindnr = ki.kindnr", "");
    row("ki", "J", 0, "ad", "Adressen", "LEFT JOIN %d\\adressen ad ON ad.adrnr = ki.adrnr", "");

    bosyspdc pdc;
    // The table id is matched without regard to case, and the path macro in %d\kind becomes the
    // schema prefix main. The call also leaves the key field in cfromkeyfield.
    EXPECT_EQ(pdc.setfrom("KI"), "main.kind ki");
    EXPECT_EQ(pdc.cfromkeyfield, "kindnr");
    // The alias is the data id followed by the field number: ki and 3 give ki3.
    EXPECT_EQ(pdc.getfields("kiName"), "ki.name AS ki3");
    EXPECT_EQ(pdc.getdesc("kiName"), "ki3");
    // The stored row has field number 0, and the result is an empty description without a message.
    EXPECT_EQ(pdc.getdesc("kiVorname"), "");
    EXPECT_EQ(pdc.getjoinids("ki", "ma"), "");
    // The prerequisite is put before the table that needs it, so the ids can be joined from left
    // to right.
    EXPECT_EQ(pdc.getjoinids("ki", "gr"), "gk,gr");
    // Ids are taken in the order given and a repeated one is used once. Prerequisites are not
    // added here: gk is absent although the condition for gr refers to it, so the list has to come
    // from getjoinids when that matters.
    EXPECT_EQ(
        pdc.getalljoins("ki", "ad,gr,ad"),
        "LEFT JOIN main.adressen ad ON ad.adrnr = ki.adrnr LEFT JOIN main.gruppe gr ON gr.grunr = gk.grunr");
    // An unknown join path is answered with an empty string and no message, unlike the unknown
    // field and table below.
    EXPECT_TRUE(prompter.messages().isEmpty());
    // Field names are case-sensitive: kiname doesn't find kiName, whereas setfrom accepted KI for
    // ki.
    EXPECT_EQ(pdc.getfields("kiname"), "");
    EXPECT_EQ(pdc.setfrom("xx"), "");
    EXPECT_EQ(pdc.cfromkeytype, "N");
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[0], "Das Feld kiname ist nicht definiert!");
    EXPECT_EQ(prompter.messages()[1], "Die Tabelle xx ist nicht definiert!");
    // The hand-made rows have ids 1 to 10, so 4711 finds nothing and 0 is returned.
    EXPECT_EQ(pdc.copy(4711), 0);

    bosyslfd lfd;
    EXPECT_EQ(lfd.getfields("kiName"), "ki.Name AS kiName");
    EXPECT_EQ(lfd.getdesc("kiName"), "");

    // The query of a field list: joins with their prerequisite first, each item
    // once, the client's fields evaluated outside the query.
    const PdcQuery q = assemblePdcQuery("ki", "kiName;Name|grBez|kiName|kiAlter|kiMandant");
    // grBez alone brings in both joins, gk before gr. kiMandant needs ma, which can't be reached
    // from ki, so no join is added for it.
    EXPECT_EQ(q.from, "main.kind ki LEFT JOIN main.gruki gk ON gk.kindnr = ki.kindnr "
                      "LEFT JOIN main.gruppe gr ON gr.grunr = gk.grunr");
    // The key column leads. The repeated kiName yields one column, kiAlter contributes its source
    // ki.gebdatum instead of its expression, and the ma columns are left out.
    EXPECT_EQ(q.select, QStringList({"ki.kindnr", "ki.name AS ki3", "gr.bez AS gr2", "ki.gebdatum AS ki4"}));
    EXPECT_EQ(q.keyColumn, "ki.kindnr");
    // Unlike the select list, this one keeps the repeated kiName and the order of the request.
    // Each pair holds the field and what to evaluate: the expression if there is one, as in
    // alter(ki4), otherwise the alias. The caption after the semicolon in the request is dropped.
    EXPECT_EQ(q.hauptteil, "kiName|ki3;grBez|gr2;kiName|ki3;kiAlter|alter(ki4);kiMandant|ki5");
}

} // namespace

TEST_F(PdcTest, MySqlCreateStatementsFromATableOfTheClientDatabase)
{
    TableDef t;
    t.name = QStringLiteral("pdcprobe");
    t.keyField = QStringLiteral("idnr");
    // One field for each handled type letter, given as name, type, width and decimals. A second
    // integer shows how an ordinary one differs from the key.
    t.fields = {
        FieldDef{QStringLiteral("idnr"), u'I', 4, 0},   FieldDef{QStringLiteral("bez"), u'C', 20, 0},
        FieldDef{QStringLiteral("faktor"), u'N', 6, 2}, FieldDef{QStringLiteral("betrag"), u'Y', 8, 0},
        FieldDef{QStringLiteral("datum"), u'D', 8, 0},  FieldDef{QStringLiteral("aktiv"), u'L', 1, 0},
        FieldDef{QStringLiteral("notiz"), u'M', 4, 0},  FieldDef{QStringLiteral("mnr"), u'I', 4, 0}};
    ASSERT_TRUE(Catalogue::createTable(db(), t, QStringLiteral("main"))) << db().lastError().toStdString();
    // Width and decimals carry over for N, so 6 and 2 give NUMERIC(6,2), while the currency type Y
    // becomes DECIMAL(12,4) whatever its width. The key gets AUTO_INCREMENT and no default.
    EXPECT_EQ(
        buildCreateTableStatement(QStringLiteral("pdcprobe")),
        QStringLiteral("CREATE TABLE PDCPROBE ( IDNR INTEGER NOT NULL AUTO_INCREMENT, BEZ CHAR(20)  NOT NULL "
                       "DEFAULT '', FAKTOR NUMERIC(6,2) NOT NULL DEFAULT 0, BETRAG DECIMAL(12,4) DEFAULT 0, "
                       "DATUM DATE NOT NULL DEFAULT '', AKTIV BIT NOT NULL DEFAULT 0, NOTIZ TEXT NOT NULL "
                       "DEFAULT '', MNR INTEGER NOT NULL DEFAULT 0,  PRIMARY key(IDNR) ) TYPE MyISAM"));
    // The second builder differs in more than layout: the key has a default instead of
    // AUTO_INCREMENT, logicals are TINYINT(1), dates have a zero default, and lines end in a bare
    // carriage return.
    EXPECT_EQ(buildNiceCreateTableStatement(QStringLiteral("pdcprobe")),
              QStringLiteral(
                  "CREATE TABLE PDCPROBE (\r  IDNR INTEGER NOT NULL DEFAULT 0,\r  BEZ CHAR(20) NOT NULL "
                  "DEFAULT '',\r  FAKTOR NUMERIC(6,2) NOT NULL DEFAULT 0,\r  BETRAG DECIMAL(12,4) DEFAULT "
                  "'0.0000',\r  DATUM DATE NOT NULL DEFAULT '0000-00-00',\r  AKTIV TINYINT(1) NOT NULL "
                  "DEFAULT 0,\r  NOTIZ TEXT NOT NULL DEFAULT '',\r  MNR INTEGER NOT NULL DEFAULT 0,\r  "
                  "PRIMARY KEY (IDNR),\r  KEY MNR (MNR)\r) ENGINE=MyISAM DEFAULT CHARSET=latin1;\r\r"));
}

TEST_F(PdcTest, CreateStatementsOfEveryTableOfAChosenFolderSortedByName)
{
    const QString folder = dir.path() + QStringLiteral("/dbf");
    {
        // The inner block limits the life of this connection, so it is gone before niceqortomySQL
        // reads the folder.
        QDir().mkpath(folder);
        SqliteConnection other;
        ASSERT_TRUE(other.open(folder + QStringLiteral("/DIDI.db")));
        TableDef zweite;
        zweite.name = QStringLiteral("zweite");
        zweite.keyField = QStringLiteral("idnr");
        zweite.fields = {FieldDef{QStringLiteral("idnr"), u'I', 4, 0},
                         FieldDef{QStringLiteral("bez"), u'C', 10, 0}};
        // The copy loses its last field, leaving just the key. zweite is created first, so the
        // expected order in the log comes from sorting by name and not from creation.
        TableDef erste = zweite;
        erste.name = QStringLiteral("erste");
        erste.fields.removeLast();
        ASSERT_TRUE(Catalogue::createTable(other, zweite, QStringLiteral("main")));
        ASSERT_TRUE(Catalogue::createTable(other, erste, QStringLiteral("main")));
    }
    // The answer must be queued before the call that asks for the folder.
    prompter.expectFolder(QStringLiteral("Where are your DBFs?"), folder);
    ASSERT_TRUE(niceqortomySQL());
    QFile f(folder + QStringLiteral("/sqlcreate.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        f.readAll().toStdString(),
        "DROP TABLE IF EXISTS ERSTE;\r\nCREATE TABLE ERSTE (\r  IDNR INTEGER NOT NULL DEFAULT 0,\r  PRIMARY "
        "KEY "
        "(IDNR),\r  KEY MNR (MNR)\r) ENGINE=MyISAM DEFAULT CHARSET=latin1;\r\r\r\n"
        "DROP TABLE IF EXISTS ZWEITE;\r\nCREATE TABLE ZWEITE (\r  IDNR INTEGER NOT NULL DEFAULT 0,\r  BEZ "
        "CHAR(10) NOT NULL DEFAULT '',\r  PRIMARY KEY (IDNR),\r  KEY MNR (MNR)\r) ENGINE=MyISAM DEFAULT "
        "CHARSET=latin1;\r\r\r\n");
    EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("Loading ZWEITE")));

    // An empty path stands for a cancelled choice, and the function then reports false.
    prompter.expectFolder(QStringLiteral("Where are your DBFs?"), QString());
    EXPECT_FALSE(niceqortomySQL());
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

namespace {

// Builds a row in memory without a database. The defaults keep index and table rows short; note
// that name comes last, after expr and fields.
PdcRow pdc(const char *did, const char *type, int fnr, const char *iname, const char *ftype = "", int len = 0,
           const char *status = "o", const char *expr = "", const char *fields = "", const char *name = "")
{
    PdcRow r;
    r.did = QString::fromLatin1(did);
    r.type = QString::fromLatin1(type);
    r.fnr = fnr;
    r.iname = QString::fromLatin1(iname);
    r.ftype = QString::fromLatin1(ftype);
    r.flength = len;
    r.status = QString::fromLatin1(status);
    r.expr = QString::fromLatin1(expr);
    r.fields = QString::fromLatin1(fields);
    r.name = QString::fromLatin1(name);
    return r;
}

// A server table with a field of every kind, its indexes out of order, a local
// table, and a server table without rows of its own.
QList<PdcRow> scriptRows()
{
    // The status letters decide where a row appears: o for the server scripts, f for the local
    // one, fo for both. Field and index rows are deliberately out of number order.
    return {
        pdc("ki", "T", 0, "Kind", "N", 0, "fo", "%d\\kind", "kindnr", "Kinder"),
        pdc("ki", "I", 2, "name", "", 0, "fo", "upper(name)"),
        pdc("ki", "F", 2, "name", "C", 20, "foA"),
        pdc("ki", "F", 1, "kindnr", "I", 4, "foA", "", "auto_increment"),
        pdc("ki", "F", 3, "ort", "C", 21, "foA"),
        pdc("ki", "F", 4, "stufe", "N", 2, "foA"),
        pdc("ki", "F", 5, "anzahl", "N", 3, "foA"),
        pdc("ki", "F", 6, "geburt", "D", 8, "foA"),
        pdc("ki", "F", 7, "anldat", "T", 8, "foA"),
        pdc("ki", "F", 8, "betrag", "Y", 8, "foA"),
        pdc("ki", "F", 9, "notiz", "M", 4, "foA"),
        pdc("ki", "F", 10, "aktiv", "L", 1, "foA"),
        pdc("ki", "F", 11, "bild", "B", 4, "foA"),
        pdc("ki", "I", 1, "kindnr", "P", 0, "fo"),
        pdc("ki", "I", 3, "nurlokal", "", 0, "f"),
        pdc("ki", "I", 4, "inamort", "", 0, "o", "name+ort"),
        pdc("ki", "I", 5, "inotiz", "", 0, "o", "upper(notiz)"), // a long text: no server index
        pdc("lo", "T", 0, "lokal", "N", 0, "f", "%s\\lokal", "idnr", "Lokal"),
        pdc("lo", "F", 1, "idnr", "I", 4, "f", "", "primary_key"),
        pdc("le", "T", 0, "leer", "N", 0, "o", "", "", "Leer"),
    };
}

TEST(PdcScripts, ServerAndLocalScriptsOfTheCatalogueRows)
{
    const QList<PdcRow> rows = scriptRows();
    // Columns and keys follow fnr, not list order. Limits are tested on both sides: C 20 is char
    // and C 21 varchar, N 2 is tinyint and N 3 int. MySQL keys are made from plain columns, so
    // upper(name) becomes NAME and name+ort becomes NAME, ORT. nurlokal is missing because its
    // status lacks o.
    EXPECT_EQ(pdcMySqlScript(rows).toStdString(),
              "# Tabelle Kinder\r\n"
              "CREATE TABLE kind (\r\n"
              "  KINDNR int(11) NOT NULL auto_increment,\r\n"
              "  NAME char(20) NOT NULL default '',\r\n"
              "  ORT varchar(21) NOT NULL default '',\r\n"
              "  STUFE tinyint(2) NOT NULL default '0',\r\n"
              "  ANZAHL int(3) NOT NULL default '0',\r\n"
              "  GEBURT date NOT NULL default '0000-00-00',\r\n"
              "  ANLDAT datetime NOT NULL default '0000-00-00 00:00:00',\r\n"
              "  BETRAG decimal(12,4) default '0.0000',\r\n"
              "  NOTIZ text NOT NULL,\r\n"
              "  AKTIV tinyint(1) NOT NULL default '0',\r\n"
              "  BILD ***UNKNOWN***,\r\n"
              "  PRIMARY KEY (KINDNR),\r\n"
              "  KEY NAME (NAME),\r\n"
              "  KEY INAMORT (NAME, ORT)\r\n"
              ") ENGINE=MyISAM DEFAULT CHARSET=latin1;\r\n\r\n"
              "# Tabelle Leer\r\n"
              "CREATE TABLE leer (\r\n"
              ") ENGINE=MyISAM DEFAULT CHARSET=latin1;\r\n\r\n");
    // The primary key is declared on the column itself here, and other indexes follow the table as
    // separate statements. Empty dates are NULL, and long text becomes a varchar, yet inotiz still
    // gets no index.
    EXPECT_EQ(pdcMsSqlScript(rows).toStdString(),
              "-- Tabelle Kinder\r\n"
              "CREATE TABLE [kind] (\r\n"
              "  KINDNR [int] NOT NULL identity(1,1) PRIMARY KEY,\r\n"
              "  NAME [char](20) NOT NULL default '',\r\n"
              "  ORT [varchar](21) NOT NULL default '',\r\n"
              "  STUFE [tinyint] NOT NULL default '0',\r\n"
              "  ANZAHL [int] NOT NULL default '0',\r\n"
              "  GEBURT [date] NULL default NULL,\r\n"
              "  ANLDAT [datetime] NOT NULL default '0001-01-01 00:00:00',\r\n"
              "  BETRAG [money] NOT NULL default '0.0000',\r\n"
              "  NOTIZ [varchar](2000) NOT NULL default '',\r\n"
              "  AKTIV [bit] NOT NULL default '0',\r\n"
              "  BILD ***UNKNOWN***\r\n"
              ")\r\n\r\n"
              "CREATE INDEX [NAME] ON [kind] ([NAME])\r\n"
              "CREATE INDEX [INAMORT] ON [kind] ([NAME], [ORT])\r\n"
              "\r\n"
              "-- Tabelle Leer\r\n"
              "CREATE TABLE [leer] (\r\n"
              ")\r\n\r\n\r\n");
    const QString local = pdcLocalScript(rows);
    EXPECT_TRUE(local.startsWith(
        QStringLiteral("\r\nSELECT 'Tabelle KIND wird erstellt';\r\nCREATE TABLE \"KIND\" (\r\n"
                       "  \"KINDNR\" INTEGER NOT NULL,\r\n  \"NAME\" CHAR(20) NOT NULL,\r\n")))
        << local.toStdString();
    EXPECT_TRUE(local.contains(QStringLiteral("  \"STUFE\" NUMERIC(2,0) NOT NULL,\r\n")));
    // A type letter without a mapping is passed through as it is, where the server scripts write a
    // marker. As the last column it also closes the statement.
    EXPECT_TRUE(local.contains(QStringLiteral("  \"BILD\" B NOT NULL);\r\n"))) << local.toStdString();
    // Index names carry the table name because SQLite keeps them unique across the whole schema,
    // not per table. Expressions survive here, so the connection that runs the script must provide
    // the upper_de function and the de collation.
    EXPECT_TRUE(local.contains(
        QStringLiteral("CREATE UNIQUE INDEX \"KIND_IKINDNR\" ON \"KIND\" (\"kindnr\");\r\n"
                       "CREATE INDEX \"KIND_INAME\" ON \"KIND\" ((upper_de(name)) COLLATE de);\r\n")))
        << local.toStdString();
    EXPECT_TRUE(
        local.contains(QStringLiteral("CREATE TABLE \"LOKAL\" (\r\n  \"IDNR\" INTEGER NOT NULL);\r\n")));
    // The table has status o, so it belongs to the server scripts alone.
    EXPECT_FALSE(local.contains(QStringLiteral("LEER")));
    EXPECT_EQ(pdcMySqlScript({rows[15], rows[16]}), QString()); // a local table only
}

TEST_F(PdcTest, ScriptFilesOfTheStoredCatalogue)
{
    // The script files are written to the include folder below this one, so it must be set before
    // the writers run.
    ctx.setFolder(u'a', dir.path() + QStringLiteral("/prog"));
    ASSERT_TRUE(refreshProjectDirectory(db()));
    ASSERT_FALSE(storedPdcRows().isEmpty());
    ASSERT_TRUE(pdc2mySQL() && pdc2msSQL() && pdc2dbf());
    const auto read = [&](const QString &name) {
        QFile f(dir.path() + QStringLiteral("/prog/include/") + name);
        // A file that can't be opened reads as empty, which makes the content checks fail rather
        // than pass.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray my = read(QStringLiteral("mySQL-VelnarDIVA-create.sql"));
    EXPECT_TRUE(my.contains("CREATE TABLE kind (\r\n")) << my.left(200).toStdString();
    EXPECT_TRUE(read(QStringLiteral("msSQL-VelnarDIVA-create.sql")).contains("CREATE TABLE [kind] (\r\n"));
    EXPECT_TRUE(read(QStringLiteral("kvq-VelnarDIVA-create.sql")).contains("CREATE TABLE \"KIND\" (\r\n"));
    // Removing the file first proves that pdc2LVModel writes it anew, with the same bytes as the
    // direct call.
    QFile::remove(dir.path() + QStringLiteral("/prog/include/mySQL-VelnarDIVA-create.sql"));
    ASSERT_TRUE(pdc2LVModel());
    EXPECT_EQ(read(QStringLiteral("mySQL-VelnarDIVA-create.sql")), my);

    // The local script builds the catalogue's tables in an empty database.
    SqliteConnection fresh;
    ASSERT_TRUE(fresh.open(dir.path() + QStringLiteral("/fresh.db")));
    const QString script = pdcLocalScript(storedPdcRows());
    int tables = 0;
    // Statements end in a semicolon and a line break, so splitting there leaves semicolons inside
    // a line alone. Blank pieces between or after statements are skipped.
    for (const QString &statement : script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
            continue;
        ASSERT_TRUE(fresh.exec(statement))
            << statement.toStdString() << ": " << fresh.lastError().toStdString();
        // Trimming is needed because a piece can start with a line break. Index and SELECT
        // statements are executed too but not counted.
        tables += statement.trimmed().startsWith(QStringLiteral("CREATE TABLE")) ? 1 : 0;
    }
    // A lower bound, so that new tables don't break the test while an empty or cut-off script
    // does.
    EXPECT_GT(tables, 50);
    EXPECT_TRUE(fresh.tableExists(QStringLiteral("kind")));

    // Without tables of the kind no file is written.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.syspdc")));
    EXPECT_FALSE(pdc2msSQL());
}

} // namespace
