#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/pdc.h"
#include "data/systables.h"
#include "data/upgrade.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class PdcTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createSystemTables(db()));
        registerPdcTables();
    }

    qint64 num(const QString &sql) { return db().selectValue(sql, {}, Value(-1)).toInt(); }

    // A hand-made catalogue row (the lookups read only these columns).
    void row(const char *did, const char *type, int fnr, const char *iname, const char *name,
             const char *expr, const char *fields)
    {
        ASSERT_TRUE(db().exec("INSERT INTO sys.syspdc (idnr, did, type, fnr, iname, name, expr, fields) "
                              "VALUES ((SELECT COUNT(*) + 1 FROM sys.syspdc), ?, ?, ?, ?, ?, ?, ?)",
                              {Value(QString::fromUtf8(did)), Value(QString::fromUtf8(type)), Value(fnr),
                               Value(QString::fromUtf8(iname)), Value(QString::fromUtf8(name)),
                               Value::memo(QString::fromUtf8(expr)), Value::memo(QString::fromUtf8(fields))}))
            << db().lastError().toStdString();
    }
};

TEST_F(PdcTest, RowsDescribeEveryDataIdAsTheCatalogueHoldsIt)
{
    const Catalogue &cat = Catalogue::instance();
    const QList<PdcRow> rows = generatePdcRows();
    const QList<LfdRow> lfd = generateLfdRows();
    ASSERT_FALSE(cat.dataIds().isEmpty());
    for (const QString &id : cat.dataIds()) {
        const DataIdDef *d = cat.dataId(id);
        const TableDef *t = cat.table(d->table);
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
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(tables[0].iname, t->name);
        EXPECT_EQ(tables[0].expr, d->pathMacro + t->name);
        EXPECT_EQ(tables[0].fields, t->keyField);
        ASSERT_EQ(fields.size(), t->fields.size());
        for (int i = 0; i < fields.size(); ++i) {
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
    EXPECT_TRUE(find("ki", "J", "ki").did.isEmpty());
}

TEST_F(PdcTest, RefreshWritesTheGeneratedRowsAndRepairsDrift)
{
    ASSERT_TRUE(refreshProjectDirectory(db()));
    const qint64 pdc = generatePdcRows().size();
    const qint64 lfd = generateLfdRows().size();
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syspdc"), pdc);
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.syslfd"), lfd);
    EXPECT_EQ(num("SELECT nextid FROM sys.sysids WHERE tablename = 'SYSPDC'"), pdc + 1);
    EXPECT_EQ(num("SELECT nextid FROM sys.sysids WHERE tablename = 'SYSLFD'"), lfd + 1);

    // A row changed or added by hand is put back to the catalogue's state.
    ASSERT_TRUE(
        db().exec("UPDATE sys.syspdc SET flength = 99 WHERE did = 'ki' AND type = 'F' AND iname = 'name'"));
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
    ASSERT_TRUE(db().exec("DELETE FROM sys.syspdc"));
    row("ki", "T", 0, "kind", "Kinder", "%d\\kind", "kindnr");
    row("ki", "F", 3, "name", "kiName", "", "");
    row("ki", "F", 0, "vorname", "kiVorname", "", "");
    row("ki", "F", 4, "alter", "kiAlter", "alter(ki4)", "ki.gebdatum AS ki4|ma.mannr AS ma1");
    row("ki", "F", 5, "mandant", "kiMandant", "", "ma.name AS ma2");
    row("gr", "F", 2, "bez", "grBez", "", "");
    row("ad", "F", 2, "name", "adName", "", "");
    row("ki", "J", 0, "gr", "Gruppen", "LEFT JOIN %d\\gruppe gr ON gr.grunr = gk.grunr", "gk");
    row("ki", "J", 0, "gk", "Zuordnungen", "LEFT JOIN %d\\gruki gk ON gk.kindnr = ki.kindnr", "");
    row("ki", "J", 0, "ad", "Adressen", "LEFT JOIN %d\\adressen ad ON ad.adrnr = ki.adrnr", "");

    bosyspdc pdc;
    EXPECT_EQ(pdc.setfrom("KI"), "main.kind ki");
    EXPECT_EQ(pdc.cfromkeyfield, "kindnr");
    EXPECT_EQ(pdc.getfields("kiName"), "ki.name AS ki3");
    EXPECT_EQ(pdc.getdesc("kiName"), "ki3");
    EXPECT_EQ(pdc.getdesc("kiVorname"), "");
    EXPECT_EQ(pdc.getjoinids("ki", "ma"), "");
    EXPECT_EQ(pdc.getjoinids("ki", "gr"), "gk,gr");
    EXPECT_EQ(
        pdc.getalljoins("ki", "ad,gr,ad"),
        "LEFT JOIN main.adressen ad ON ad.adrnr = ki.adrnr LEFT JOIN main.gruppe gr ON gr.grunr = gk.grunr");
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(pdc.getfields("kiname"), "");
    EXPECT_EQ(pdc.setfrom("xx"), "");
    EXPECT_EQ(pdc.cfromkeytype, "N");
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[0], "Das Feld kiname ist nicht definiert!");
    EXPECT_EQ(prompter.messages()[1], "Die Tabelle xx ist nicht definiert!");
    EXPECT_EQ(pdc.copy(4711), 0);

    bosyslfd lfd;
    EXPECT_EQ(lfd.getfields("kiName"), "ki.Name AS kiName");
    EXPECT_EQ(lfd.getdesc("kiName"), "");

    // The query of a field list: joins with their prerequisite first, each item
    // once, the client's fields evaluated outside the query.
    const PdcQuery q = assemblePdcQuery("ki", "kiName;Name|grBez|kiName|kiAlter|kiMandant");
    EXPECT_EQ(q.from, "main.kind ki LEFT JOIN main.gruki gk ON gk.kindnr = ki.kindnr "
                      "LEFT JOIN main.gruppe gr ON gr.grunr = gk.grunr");
    EXPECT_EQ(q.select, QStringList({"ki.kindnr", "ki.name AS ki3", "gr.bez AS gr2", "ki.gebdatum AS ki4"}));
    EXPECT_EQ(q.keyColumn, "ki.kindnr");
    EXPECT_EQ(q.hauptteil, "kiName|ki3;grBez|gr2;kiName|ki3;kiAlter|alter(ki4);kiMandant|ki5");
}

} // namespace

TEST_F(PdcTest, MySqlCreateStatementsFromATableOfTheClientDatabase)
{
    TableDef t;
    t.name = QStringLiteral("pdcprobe");
    t.keyField = QStringLiteral("idnr");
    t.fields = {
        FieldDef{QStringLiteral("idnr"), u'I', 4, 0},   FieldDef{QStringLiteral("bez"), u'C', 20, 0},
        FieldDef{QStringLiteral("faktor"), u'N', 6, 2}, FieldDef{QStringLiteral("betrag"), u'Y', 8, 0},
        FieldDef{QStringLiteral("datum"), u'D', 8, 0},  FieldDef{QStringLiteral("aktiv"), u'L', 1, 0},
        FieldDef{QStringLiteral("notiz"), u'M', 4, 0},  FieldDef{QStringLiteral("mnr"), u'I', 4, 0}};
    ASSERT_TRUE(Catalogue::createTable(db(), t, QStringLiteral("main"))) << db().lastError().toStdString();
    EXPECT_EQ(
        buildCreateTableStatement(QStringLiteral("pdcprobe")),
        QStringLiteral("CREATE TABLE PDCPROBE ( IDNR INTEGER NOT NULL AUTO_INCREMENT, BEZ CHAR(20)  NOT NULL "
                       "DEFAULT '', FAKTOR NUMERIC(6,2) NOT NULL DEFAULT 0, BETRAG DECIMAL(12,4) DEFAULT 0, "
                       "DATUM DATE NOT NULL DEFAULT '', AKTIV BIT NOT NULL DEFAULT 0, NOTIZ TEXT NOT NULL "
                       "DEFAULT '', MNR INTEGER NOT NULL DEFAULT 0,  PRIMARY key(IDNR) ) TYPE MyISAM"));
    EXPECT_EQ(buildNiceCreateTableStatement(QStringLiteral("pdcprobe")),
              QStringLiteral(
                  "CREATE TABLE PDCPROBE (\r  IDNR INTEGER NOT NULL DEFAULT 0,\r  BEZ CHAR(20) NOT NULL "
                  "DEFAULT '',\r  FAKTOR NUMERIC(6,2) NOT NULL DEFAULT 0,\r  BETRAG DECIMAL(12,4) DEFAULT "
                  "'0.0000',\r  DATUM DATE NOT NULL DEFAULT '0000-00-00',\r  AKTIV TINYINT(1) NOT NULL "
                  "DEFAULT 0,\r  NOTIZ TEXT NOT NULL DEFAULT '',\r  MNR INTEGER NOT NULL DEFAULT 0,\r  "
                  "PRIMARY KEY (IDNR),\r  KEY MNR (MNR)\r) ENGINE=MyISAM DEFAULT CHARSET=latin1;\r\r"));
}
