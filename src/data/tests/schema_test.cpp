/*
 * Creates client databases in a temporary folder and compares what SQLite really stored with the
 * catalogue and with the tables of expected values below. SchemaTest registers the client schema,
 * lets a test call data_create_db() and reads the file through a connection of its own, so the
 * results do not come from the code that wrote them. Several tests look at the catalogue alone:
 * keys, common columns, references, data ids and captions. DefaultDataTest works on an open
 * session for client 3 and checks the fee and function defaults, above all what happens when they
 * are set up again, beside existing rows or after a failure.
 */
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <tuple>

using namespace kita;
using namespace kita::test;

namespace {

// Column counts of every client table, common columns included.
const QHash<QString, int> kColumnCounts = {
    {"ids", 3},       {"block", 6},     {"kategori", 6},  {"merkmal", 7},   {"aktgru", 6},
    {"sprache", 6},   {"adressen", 80}, {"kind", 101},    {"erzber", 18},   {"gruppe", 17},
    {"gruki", 12},    {"belegung", 45}, {"kijas", 12},    {"essenart", 8},  {"essenbuc", 18},
    {"vertrag", 19},  {"gemeinde", 24}, {"jugamt", 23},   {"schule", 18},   {"mitarb", 36},
    {"funktion", 8},  {"mabfun", 14},   {"anstell", 32},  {"grultg", 12},   {"diensta", 13},
    {"dienstp", 11},  {"dienstwt", 14}, {"dienstz", 17},  {"termin", 28},   {"beitrart", 24},
    {"bartbetr", 25}, {"beitrsma", 24}, {"bvorlage", 17}, {"kindbetr", 36}, {"bbeleg", 73},
    {"bpos", 30},     {"blauf", 18},    {"kindmff", 17},  {"dta", 20},      {"zahlung", 22},
    {"sepa", 22},     {"smandat", 20},  {"szahlung", 23}, {"zahleing", 15}, {"rechnung", 19},
    {"rechnblk", 11}, {"rechnpos", 9},  {"portal", 24},   {"portalm", 13},  {"analyse", 24},
    {"angb", 49},     {"anki", 16},     {"anpe", 18},     {"anjy", 20},     {"archiv", 14},
    {"mailsent", 13}, {"konfess", 6},   {"stangeh", 6},   {"einricht", 31}, {"haushalt", 39},
    {"einrdv", 10},   {"personal", 22}, {"persma", 15},   {"persub", 10},
};

// The index tags of every client table, in the order they are listed.
const QHash<QString, QStringList> kTags = {
    {"ids", {"tablename"}},
    {"block", {"ilkey"}},
    {"kategori", {}},
    {"merkmal", {}},
    {"aktgru", {}},
    {"sprache", {}},
    {"adressen", {"iname", "iadrnr", "ifname"}},
    {"kind", {"ifname", "iname", "ikindnr"}},
    {"erzber", {"iidnr"}},
    {"gruppe", {"ibez", "igrunr"}},
    {"gruki", {"igknr"}},
    {"belegung", {"iidnr", "ibelvon"}},
    {"kijas", {"iidnr"}},
    {"essenart", {"ieanr", "imnr"}},
    {"essenbuc", {"iesnr", "imnr", "ikindnr"}},
    {"vertrag", {"ivgnr", "ikindnr", "imnr"}},
    {"gemeinde", {"igemnr"}},
    {"jugamt", {"ijanr"}},
    {"schule", {"isunr"}},
    {"mitarb", {"iadrnr"}},
    {"funktion", {"ifunr"}},
    {"mabfun", {"imfnr", "iadrnr"}},
    {"anstell", {"iidnr", "iadrnr"}},
    {"grultg", {"iidnr"}},
    {"diensta", {"iidnr", "imnr"}},
    {"dienstp", {"idpnr", "idpvnr", "imnr"}},
    {"dienstwt", {"idwtnr", "iadrnr", "idznr", "idpnr", "imnr"}},
    {"dienstz", {"idznr", "idhash", "imnr"}},
    {"termin", {"ibeginndat", "iextguid", "itermid"}},
    {"beitrart", {"ibartnr"}},
    {"bartbetr", {"iidnr", "ibartnr"}},
    {"beitrsma", {"ibsmanr"}},
    {"bvorlage", {"iidnr"}},
    {"kindbetr", {"iidnr", "ikindnr"}},
    {"bbeleg", {"ibgnr"}},
    {"bpos", {"ibpnr"}},
    {"blauf", {"iblnr"}},
    {"kindmff", {"ikmnr", "imnr", "ikindnr"}},
    {"dta", {"idtanr"}},
    {"zahlung", {"izahlnr"}},
    {"sepa", {"isepanr", "imnr"}},
    {"smandat", {"ismnr", "imnr", "imandnr", "imnrmandnr", "ireferenz"}},
    {"szahlung", {"isznr", "imnr", "ilaufid", "isepanr"}},
    {"zahleing", {"izenr", "imnr", "ikindnr", "iadrnr", "ibgnr"}},
    {"rechnung", {"irenr", "imnr", "iadrnr", "iabrlaufnr"}},
    {"rechnblk", {"irbnr", "imnr", "ikindnr", "irenr"}},
    {"rechnpos", {"irpnr", "imnr", "irbnr"}},
    {"portal", {"iponr", "imnr", "ikindnr", "ivgnr", "iportalid", "iextid"}},
    {"portalm", {"ipmnr", "imnr", "ikindnr", "iponr"}},
    {"analyse", {"iannr", "imnr"}},
    {"angb", {"iidnr", "iannr", "imnr"}},
    {"anki", {"iidnr", "iannr", "imnr"}},
    {"anpe", {"iidnr", "iannr", "imnr"}},
    {"anjy", {"iidnr", "iannr", "imnr"}},
    {"archiv", {"iavnr", "imnr", "ikindnr", "iadrnr"}},
    {"mailsent", {"iidnr", "imnr", "iadrnr"}},
    {"konfess", {"iid"}},
    {"stangeh", {"iid"}},
    {"einricht", {"iidnr", "imnr"}},
    {"haushalt", {"iidnr", "ijahr", "imnr"}},
    {"einrdv", {"iidnr", "imnr"}},
    {"personal", {"ipersnr", "imnr"}},
    {"persma", {"iidnr", "ipersnr", "imnr"}},
    {"persub", {"iidnr", "ipersnr", "imnr"}},
};

// One expected column. It is compared with the column found at its place, so a column inserted
// further up moves the places of those behind it and the cases have to follow.
struct ColumnCase
{
    const char *table;
    const char *column;
    char type;
    int width;
    int decimals;
    int position; // 1-based place in the table
};

// Representative columns: every type, widths at the edges, decimals, and places
// after the common columns.
const ColumnCase kColumns[] = {
    {"adressen", "adrnr", 'I', 4, 0, 1},
    {"adressen", "einrichtng", 'M', 0, 0, 3},
    {"adressen", "gebdatum", 'D', 0, 0, 8},
    {"adressen", "fname", 'C', 50, 0, 32},
    {"adressen", "anldat", 'T', 0, 0, 55},
    {"adressen", "mnr", 'I', 4, 0, 59},
    {"adressen", "extadrnr", 'N', 15, 0, 63},
    {"adressen", "ehrenamt", 'C', 40, 0, 80},
    {"kind", "anzgeschw", 'N', 2, 0, 17},
    {"kind", "ortsteil", 'C', 30, 0, 31},
    {"kind", "aktiv", 'L', 0, 0, 21},
    {"kind", "klguid", 'C', 36, 0, 101},
    {"gruki", "typ", 'C', 1, 0, 6},
    {"belegung", "betrstd", 'Y', 0, 0, 39},
    {"belegung", "keinebzus", 'L', 0, 0, 45},
    {"kijas", "hj2", 'C', 185, 0, 5},
    {"essenart", "mnr", 'I', 4, 0, 4},
    {"gemeinde", "mnr", 'I', 4, 0, 20},
    {"jugamt", "mnr", 'I', 4, 0, 2},
    {"termin", "betreff", 'C', 100, 0, 12},
    {"termin", "extguid", 'C', 36, 0, 28},
    {"dienstwt", "wot", 'N', 1, 0, 8},
    {"beitrart", "bedingung", 'C', 100, 0, 23},
    {"bbeleg", "bzobjnr", 'N', 10, 0, 17},
    {"bbeleg", "bescheidam", 'D', 0, 0, 73},
    {"bpos", "mnr", 'I', 4, 0, 26},
    {"blauf", "abrdatei", 'C', 200, 0, 9},
    {"zahlung", "anldat", 'T', 0, 0, 11},
    {"zahlung", "status", 'N', 1, 0, 16},
    {"sepa", "hashcode", 'C', 64, 0, 18},
    {"szahlung", "verwzw", 'C', 140, 0, 7},
    {"rechnung", "fadnr", 'N', 15, 0, 12},
    {"rechnung", "objnr", 'N', 5, 0, 13},
    {"portal", "anluser", 'I', 4, 0, 22},
    {"analyse", "protecuser", 'I', 4, 0, 23},
    {"anpe", "persko", 'C', 120, 0, 6},
    {"mailsent", "betreff", 'C', 254, 0, 4},
    {"mailsent", "anhang", 'C', 254, 0, 11},
    {"ids", "returnids", 'C', 254, 0, 3},
    {"sprache", "mnr", 'I', 4, 0, 2},
};

// Takes the file name from Session, so that the tests open the same file that data_create_db()
// wrote.
QString sqliteFile(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(Session::kDatabaseFile));
}

// Gives the first column of the result as text, one entry per row. A failed query is recorded as a
// failure of the test but does not stop it; the list is then empty, and a comparison in the caller
// fails as well.
QStringList column(SqliteConnection &c, const QString &sql, const Params &p = {})
{
    QueryResult r;
    EXPECT_TRUE(c.query(sql, p, r)) << c.lastError().toStdString();
    QStringList out;
    for (const auto &row : r.rows)
        out << row.value(0).toString();
    return out;
}

// The folder is just named in SetUp and does not exist yet, so data_create_db() has to make it; a
// test that needs it earlier creates it itself. The connection stays closed until openDb() is
// called, which lets a test create the database first and then look at the finished file.
class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        // The registration fills the catalogue from which the tests take their table names and
        // layouts, so it has to come before the database is created.
        ASSERT_TRUE(registerClientSchema());
        folder = dir.path() + QStringLiteral("/client");
    }
    bool openDb() { return db.open(sqliteFile(folder)); }
    // The schema as stored: every object with its SQL, in a fixed order.
    QStringList storedSchema()
    {
        // SQLite stores no SQL for the indexes it makes by itself. Without coalesce() the whole
        // concatenation would be NULL for them, and they would appear as blank lines without a
        // name.
        return column(
            db, QStringLiteral("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master "
                               "ORDER BY type, name"));
    }

    // The order of these members matters, since they are destroyed in reverse: the connection goes
    // before the temporary folder that its file lies in, and the scoped prompter before the
    // prompter it points to.
    TempDir dir;
    QString folder;
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    SqliteConnection db;
};

TEST_F(SchemaTest, NewDatabaseHoldsEveryTableWithItsColumns)
{
    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    const QStringList tables = clientTableNames();
    EXPECT_EQ(tables.size(), 64);
    // As a set the names have to number 64 too, so a name listed twice cannot hide a missing one.
    EXPECT_EQ(QSet<QString>(tables.begin(), tables.end()).size(), 64);
    QStringList stored =
        column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList expected = tables;
    expected.sort();
    // Both lists are sorted, the one by SQLite and the other here, which gives the same order for
    // names in lower-case ASCII. Equality rules out missing tables as well as extra ones.
    EXPECT_EQ(stored, expected);

    for (const QString &t : tables) {
        SCOPED_TRACE(t.toStdString());
        const TableDef *def = Catalogue::instance().table(t);
        ASSERT_NE(def, nullptr);
        const QList<ColumnInfo> cols = db.tableColumns(t, QStringLiteral("main"));
        // The -1 stands in for a table without an expected count, so a new client table fails here
        // until its number of columns is entered in kColumnCounts.
        EXPECT_EQ(cols.size(), kColumnCounts.value(t, -1));
        // Has to stop the test when the numbers differ, because the loop below uses one index for
        // both lists.
        ASSERT_EQ(cols.size(), def->fields.size());
        for (int i = 0; i < cols.size(); ++i) {
            EXPECT_EQ(cols[i].name, def->fields[i].name);
            EXPECT_EQ(cols[i].type, def->fields[i].type) << cols[i].name.toStdString();
            // Width and decimals are compared for text and number columns; for the other types it
            // is the name and the type that have to agree.
            if (def->fields[i].type == u'C' || def->fields[i].type == u'N') {
                EXPECT_EQ(cols[i].width, def->fields[i].width) << cols[i].name.toStdString();
                EXPECT_EQ(cols[i].decimals, def->fields[i].decimals) << cols[i].name.toStdString();
            }
        }
    }
}

TEST_F(SchemaTest, RepresentativeColumnsHaveTheirTypesAndPlaces)
{
    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    for (const ColumnCase &c : kColumns) {
        const QString table = QString::fromLatin1(c.table);
        SCOPED_TRACE((table + u'.' + QString::fromLatin1(c.column)).toStdString());
        const QList<ColumnInfo> cols = db.tableColumns(table, QStringLiteral("main"));
        // Keeps the access below inside the list. The place counts from 1, so place 80 of
        // "adressen" is index 79, the last of its 80 columns.
        ASSERT_GE(cols.size(), c.position);
        const ColumnInfo &ci = cols.at(c.position - 1);
        EXPECT_EQ(ci.name, QString::fromLatin1(c.column));
        EXPECT_EQ(ci.type, QChar::fromLatin1(c.type));
        if (c.type == 'C' || c.type == 'N') {
            EXPECT_EQ(ci.width, c.width);
            EXPECT_EQ(ci.decimals, c.decimals);
        }
    }
}

TEST_F(SchemaTest, NewDatabaseHoldsEveryIndexTag)
{
    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    for (const QString &t : clientTableNames()) {
        SCOPED_TRACE(t.toStdString());
        // Looked up with contains() first, because value() gives an empty list for an unknown
        // table too, and an empty list is a valid expectation here, as for "merkmal".
        ASSERT_TRUE(kTags.contains(t));
        QStringList names;
        for (const IndexTag &tag : Catalogue::instance().table(t)->tags)
            names << tag.name;
        // The catalogue's tags are compared in their listed order, since the number of a tag can
        // matter. The stored indexes are compared sorted further down, because the database has no
        // such order.
        EXPECT_EQ(names, kTags.value(t));
        QStringList expected;
        // An index is stored under the name of its table and its tag, as "kind_ikindnr". Names of
        // indexes are unique in an SQLite database, and a tag such as "imnr" occurs in many
        // tables. The condition on sql in the query leaves out the indexes that SQLite makes by
        // itself.
        for (const QString &n : kTags.value(t))
            expected << t + u'_' + n;
        expected.sort();
        EXPECT_EQ(
            column(db,
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                  "AND sql IS NOT NULL ORDER BY name"),
                   {t}),
            expected);
    }
    // Name tags are built on the upper-cased name; the others on their column.
    const TableDef *adr = Catalogue::instance().table(QStringLiteral("adressen"));
    EXPECT_EQ(adr->tags.at(0).expression, QStringLiteral("upper(name)"));
    EXPECT_EQ(adr->tags.at(2).expression, QStringLiteral("upper(fname)"));
    EXPECT_EQ(Catalogue::instance().table(QStringLiteral("block"))->tags.at(0).expression,
              QStringLiteral("upper(lkey)"));
    EXPECT_EQ(Catalogue::instance().table(QStringLiteral("rechnung"))->tags.at(3).expression,
              QStringLiteral("abrlaufnr"));
}

TEST_F(SchemaTest, NewDatabaseIsEmptyExceptTheFirstCounter)
{
    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    // The code tables start with their shipped codes.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT count(*) FROM main.konfess")).toInt(), 10);
    EXPECT_EQ(column(db, QStringLiteral("SELECT id || '|' || bez FROM main.stangeh")),
              QStringList{"001|deutsch"});
    for (const QString &t : clientTableNames()) {
        // These three are left out because they hold rows from the start: the two code tables
        // checked above and the counters checked below.
        if (t == u"ids" || t == u"konfess" || t == u"stangeh")
            continue;
        EXPECT_EQ(db.selectValue(QStringLiteral("SELECT count(*) FROM main.") + t).toInt(), 0)
            << t.toStdString();
    }
    QueryResult r;
    ASSERT_TRUE(db.query(QStringLiteral("SELECT tablename, nextid, returnids FROM main.ids"), {}, r));
    // One counter exists at the start. The counters of other tables appear when a first key is
    // drawn, which KeyDefaultsDrawFromTheCounter relies on.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.rows[0].value(0).toString(), QStringLiteral("AUSWERT"));
    EXPECT_EQ(r.rows[0].value(1).toInt(), 1000);
    EXPECT_EQ(r.rows[0].value(2).toString().trimmed(), QString());
}

TEST_F(SchemaTest, CreationShowsItsStepsInOrder)
{
    ASSERT_TRUE(data_create_db(folder));
    const QStringList texts = prompter.statusTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("Creating database..."));
    EXPECT_EQ(texts.last(), QStringLiteral("Datenbank für neuen Mandanten angelegt!"));
    // 42 steps, plus one text before each table of the steps 35 to 42, framed by the
    // opening and closing texts.
    EXPECT_EQ(texts.size(), 42 + 12 + 2);
    // Gives the first place of a text, counted from 0. The opening text is 0 and the first step 1,
    // so the table IDS at 2 is the second step; STANGEH at size - 2 is index 54 of 56 texts, right
    // before the closing one.
    const auto at = [&](const QString &t) { return texts.indexOf(t); };
    EXPECT_EQ(at(QStringLiteral("Creating table IDS...")), 2);
    EXPECT_LT(at(QStringLiteral("Creating table ESSEN...")),
              at(QStringLiteral("Tabelle ESSENART wird erstellt")));
    EXPECT_EQ(at(QStringLiteral("Tabelle ESSENBUC wird erstellt")),
              at(QStringLiteral("Tabelle ESSENART wird erstellt")) + 1);
    EXPECT_EQ(at(QStringLiteral("Tabelle STANGEH wird erstellt")), texts.size() - 2);
    EXPECT_LT(at(QStringLiteral("Tabelle für Mailsent wird erstellt")),
              at(QStringLiteral("Creating table KONFESS...")));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(SchemaTest, CreatingAgainChangesNothing)
{
    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    const QStringList before = storedSchema();
    // Changes a counter and adds a child before the second creation. If the tables were made anew,
    // or the first counter written again, the 1005 would fall back to 1000 or the child would be
    // gone.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE main.ids SET nextid = 1005 WHERE tablename = 'AUSWERT'")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO main.kind (kindnr, name) VALUES (7, 'Huber')")));
    // Closed before the second creation, so that it works on the file without another connection
    // open; the checks afterwards read through a new one.
    db.close();

    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    EXPECT_EQ(storedSchema(), before);
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT count(*) FROM main.ids")).toInt(), 1);
    EXPECT_EQ(
        db.selectValue(QStringLiteral("SELECT nextid FROM main.ids WHERE tablename = 'AUSWERT'")).toInt(),
        1005);
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT name FROM main.kind WHERE kindnr = 7")).toString(),
              QStringLiteral("Huber"));
}

TEST_F(SchemaTest, CreationInTheCurrentFolder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const bool ok = data_create_db();
    // The old folder is set back before the result is checked. The current folder belongs to the
    // whole process, so a failed assertion in between would leave the later tests in a temporary
    // folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(openDb());
    EXPECT_TRUE(db.tableExists(QStringLiteral("smandat"), QStringLiteral("main")));
}

TEST_F(SchemaTest, AFailedCreationIsShownAndLeavesNoTables)
{
    // A view named like a client table makes its creation fail half-way.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening creates the database file, so the view is there before data_create_db() runs.
    // Creation accepts an existing file, as the test of a second creation shows, and so gets as
    // far as the clash.
    ASSERT_TRUE(openDb());
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE VIEW sepa AS SELECT 1 AS x")));
    db.close();
    EXPECT_FALSE(data_create_db(folder));
    // The user sees one message for the failure, not one for each table that could not follow, and
    // the closing text of a successful creation does not appear.
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_FALSE(prompter.statusTexts().contains(QStringLiteral("Datenbank für neuen Mandanten angelegt!")));
    ASSERT_TRUE(openDb());
    // Counts tables alone, because the view was there before and stays. Zero means that the tables
    // created ahead of the clash were taken back with it.
    EXPECT_EQ(
        db.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 0);
}

// A table whose key is drawn by the database: the key column that gets 0 on insert, and the name
// under which the counter stands in "ids", written in capitals.
struct KeyDefaultCase
{
    const char *table;
    const char *key;
    const char *counter;
};

TEST_F(SchemaTest, KeyDefaultsDrawFromTheCounter)
{
    ASSERT_TRUE(data_create_db(folder));
    ASSERT_TRUE(openDb());
    // The two tables go through the same steps but have counters of their own, so the second
    // starts at 1 again although the first has moved on.
    for (const KeyDefaultCase &k :
         {KeyDefaultCase{"termin", "termid", "TERMIN"}, KeyDefaultCase{"zahlung", "zahlnr", "ZAHLUNG"}}) {
        const QString table = QString::fromLatin1(k.table);
        const QString key = QString::fromLatin1(k.key);
        const QString counter = QString::fromLatin1(k.counter);
        SCOPED_TRACE(table.toStdString());
        // A key of 0 asks for a number to be drawn.
        const QString insert0 = QStringLiteral("INSERT INTO main.%1 (%2) VALUES (0)").arg(table, key);
        const auto keys = [&] {
            return column(db, QStringLiteral("SELECT %2 FROM main.%1 ORDER BY %2").arg(table, key));
        };
        const auto nextid = [&] {
            return db
                .selectValue(QStringLiteral("SELECT nextid FROM main.ids WHERE tablename = ?"), {counter})
                .toInt();
        };
        // A missing counter starts at 1.
        ASSERT_TRUE(db.exec(insert0)) << db.lastError().toStdString();
        ASSERT_TRUE(db.exec(insert0));
        EXPECT_EQ(keys(), (QStringList{"1", "2"}));
        EXPECT_EQ(nextid(), 3);
        // An explicit key stays and leaves the counter alone.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (50)").arg(table, key)));
        // Still 3 after the row with 50: the counter counts the keys it gave out and does not
        // follow the highest key in the table.
        EXPECT_EQ(nextid(), 3);
        // Returned keys come first, the oldest first.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE main.ids SET returnids = '12;40;' WHERE tablename = ?"),
                            {counter}));
        ASSERT_TRUE(db.exec(insert0));
        EXPECT_EQ(
            db.selectValue(QStringLiteral("SELECT returnids FROM main.ids WHERE tablename = ?"), {counter})
                .toString(),
            QStringLiteral("40;"));
        // The returned 40 is used first, then the list is empty and the counter gives 3. With the
        // keys 1, 2, 12 and 50 from before, the table holds six rows, and the counter moved by
        // just one, from 3 to 4.
        ASSERT_TRUE(db.exec(insert0));
        ASSERT_TRUE(db.exec(insert0));
        EXPECT_EQ(keys(), (QStringList{"1", "2", "3", "12", "40", "50"}));
        EXPECT_EQ(nextid(), 4);
    }
    // Other tables have no such default.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO main.kind (kindnr) VALUES (0)")));
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT count(*) FROM main.kind WHERE kindnr = 0")).toInt(), 1);
}

TEST_F(SchemaTest, CatalogueIsConsistent)
{
    // The tables that carry fewer common columns than the rest. A table missing from these sets is
    // expected to have the five common columns, so a new table with fewer has to be entered here
    // or handled in the chain below.
    static const QSet<QString> onlyMnr = {"bpos", "rechnblk", "rechnpos", "block"};
    static const QSet<QString> threeCommon = {"portalm", "archiv", "mailsent"};
    // Keyed by the code the user enters, shared by all clients on a server.
    static const QSet<QString> codeTables = {"konfess", "stangeh"};
    // Finds the words in the expression of a tag, function names included. Those are told apart
    // below by the bracket that follows them.
    static const QRegularExpression ident(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    const QStringList common = {"anldat", "aendat", "anluser", "aenuser", "mnr"};
    for (const QString &t : clientTableNames()) {
        SCOPED_TRACE(t.toStdString());
        const TableDef *def = Catalogue::instance().table(t);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->scope, TableScope::Client);
        QSet<QString> names;
        for (const FieldDef &f : def->fields) {
            EXPECT_FALSE(names.contains(f.name)) << f.name.toStdString();
            names.insert(f.name);
        }
        // "ids" is left out because its key is the name of a table and not a number. Tables
        // without a key, such as "merkmal", have nothing to check here.
        if (!def->keyField.isEmpty() && t != u"ids") {
            EXPECT_TRUE(names.contains(def->keyField));
            // Keys are integers drawn from a counter, except in the two code tables, where the
            // user types the code and the key is therefore text.
            EXPECT_EQ(def->field(def->keyField)->type, codeTables.contains(t) ? u'C' : u'I');
            bool primary = false;
            for (const IndexTag &tag : def->tags)
                primary = primary || (tag.name == u'i' + def->keyField && tag.expression == def->keyField);
            EXPECT_TRUE(primary);
        }
        // Every field a tag names exists (function names are not fields).
        for (const IndexTag &tag : def->tags) {
            auto it = ident.globalMatch(tag.expression);
            while (it.hasNext()) {
                const auto m = it.next();
                // Looks at the text right behind the word. In "upper(name)" the rest after "upper"
                // starts with a bracket, so it is taken for a function; after "name" comes the
                // closing bracket, so "name" has to be a field of the table.
                const bool call = tag.expression.mid(m.capturedEnd()).startsWith(u'(');
                if (!call) {
                    EXPECT_TRUE(names.contains(m.captured())) << tag.name.toStdString();
                }
            }
        }
        // The common columns as the tables carry them.
        QStringList has;
        // Collected in the order of the list of common columns and not in that of the table, so
        // the comparisons below tell which columns exist and say nothing about their places.
        for (const QString &c : common)
            if (names.contains(c))
                has << c;
        if (t == u"ids")
            EXPECT_TRUE(has.isEmpty());
        else if (t == u"portal")
            EXPECT_EQ(has, (QStringList{"anluser", "mnr"}));
        else if (threeCommon.contains(t))
            EXPECT_EQ(has, (QStringList{"anldat", "anluser", "mnr"}));
        else if (onlyMnr.contains(t))
            EXPECT_EQ(has, QStringList{"mnr"});
        else if (codeTables.contains(t))
            EXPECT_EQ(has, (QStringList{"anldat", "aendat", "anluser", "aenuser"}));
        else
            EXPECT_EQ(has, common);
    }
    // The key of a staff member is the key of the address.
    EXPECT_EQ(Catalogue::instance().table(QStringLiteral("mitarb"))->keyField, QStringLiteral("adrnr"));
    EXPECT_TRUE(Catalogue::instance().table(QStringLiteral("merkmal"))->keyField.isEmpty());
}

// A column named as the key of one of a client's lists names a row of that list: the
// catalogue declares it, so that a child moved to another client takes the new client's
// row for every one of them. A column added under such a name without its reference fails
// here.
TEST_F(SchemaTest, EveryColumnNamedAsAListsKeyIsItsReference)
{
    // Tables whose rows belong to a client and are named by key from other tables. A new list of
    // that kind has to be added here to be covered.
    const QStringList lists = {"gruppe", "gemeinde", "jugamt", "schule", "essenart", "beitrsma", "beitrart"};
    for (const QString &list : lists) {
        SCOPED_TRACE(list.toStdString());
        const TableDef *target = Catalogue::instance().table(list);
        ASSERT_NE(target, nullptr);
        // The declared references as "table.field", for example "bartbetr.bartnr" for the list
        // "beitrart", so that the loop can look a column up by its name.
        QSet<QString> declared;
        for (const ReferenceDef &r : Catalogue::instance().referencesTo(list))
            declared << r.table + u'.' + r.field;
        for (const QString &t : clientTableNames()) {
            const TableDef *def = Catalogue::instance().table(t);
            // The list itself is passed over, since the column there is its own key and no
            // reference. A table without a field of that name has nothing to declare.
            if (t == list || !def->field(target->keyField))
                continue;
            EXPECT_TRUE(declared.contains(t + u'.' + target->keyField)) << t.toStdString();
        }
    }
    // Columns of another name, as the child's booking names its school.
    for (const auto &[table, field, target] :
         {std::tuple{"belegung", "schule", "schule"}, std::tuple{"kindbetr", "bartnr3", "beitrart"}}) {
        // These references cannot be found by the name of the key, because the column is called
        // otherwise, so they are checked one at a time. A table may have several references to the
        // same list, hence the search over all of them.
        bool found = false;
        for (const ReferenceDef &r : Catalogue::instance().referencesTo(QString::fromLatin1(target)))
            found = found || (r.table == QLatin1String(table) && r.field == QLatin1String(field));
        EXPECT_TRUE(found) << table << '.' << field;
    }
}

TEST_F(SchemaTest, DataIdsNameClientTables)
{
    // Samples of the registry. Two ids may name the same table, as "ad" and "az" do, so an id
    // cannot be derived from its table.
    const struct
    {
        const char *id;
        const char *table;
    } cases[] = {{"ki", "kind"},    {"ad", "adressen"}, {"az", "adressen"}, {"bl", "blauf"},
                 {"sm", "smandat"}, {"vg", "vertrag"},  {"xl", "block"},    {"ze", "zahleing"}};
    for (const auto &c : cases) {
        const DataIdDef *d = Catalogue::instance().dataId(QString::fromLatin1(c.id));
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_EQ(d->table, QString::fromLatin1(c.table));
        EXPECT_EQ(d->pathMacro, QStringLiteral("%d\\"));
        EXPECT_TRUE(d->server);
    }
    // Every registered id of a client table names a table of the catalogue, except
    // the working times of staff, which have a registry row but no layout.
    const QStringList clientTables = clientTableNames();
    int ours = 0;
    for (const QString &id : Catalogue::instance().dataIds()) {
        const DataIdDef *d = Catalogue::instance().dataId(id);
        // The path macro tells the client's tables from others: "%d\" stands before them, while a
        // table of the system folder has "%s\".
        if (d->pathMacro != u"%d\\")
            continue;
        // Counted before the exception below, so "mz" is part of the 57 as well. The lower bound
        // keeps the loop from passing when the registry is empty or largely missing.
        ++ours;
        if (id == u"mz")
            continue;
        EXPECT_TRUE(clientTables.contains(d->table)) << id.toStdString();
    }
    EXPECT_GE(ours, 57);
}

TEST_F(SchemaTest, Captions)
{
    // The table name is accepted in capitals too. A field without a caption gives an empty text,
    // as "name" of "kind" does below, and no error.
    EXPECT_EQ(clientFieldCaption(QStringLiteral("KIND"), QStringLiteral("behbdat")),
              QStringLiteral("Bescheinigung über Behinderung gültig bis"));
    EXPECT_EQ(clientFieldCaption(QStringLiteral("termin"), QStringLiteral("adrnr")), QStringLiteral("Adrid"));
    EXPECT_EQ(clientFieldCaption(QStringLiteral("belegung"), QStringLiteral("belbis")),
              QStringLiteral("Belegung bis Datum"));
    EXPECT_EQ(clientFieldCaption(QStringLiteral("kind"), QStringLiteral("name")), QString());
    int termin = 0;
    for (const FieldDef &f : Catalogue::instance().table(QStringLiteral("termin"))->fields)
        termin += clientFieldCaption(QStringLiteral("termin"), f.name).isEmpty() ? 0 : 1;
    // Half of the 28 columns of "termin" have a caption. A column added with a caption changes
    // this number.
    EXPECT_EQ(termin, 14);
}

// The default master data, on a session over a new client database.
class DefaultDataTest : public ClientFixture
{
protected:
    // Starts on a session whose client tables exist. The client is set after the base class has
    // finished its set-up; its number 3 is what the new rows carry in mnr, which the first test
    // checks.
    DefaultDataTest() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setClient(QStringLiteral("3"), 3);
    }
    QueryResult rows(const QString &sql)
    {
        QueryResult r;
        EXPECT_TRUE(db().query(sql, {}, r)) << db().lastError().toStdString();
        return r;
    }
    // Counts in the schema "main", the client's own database, so a table of the same name in an
    // attached one cannot answer.
    qint64 count(const QString &table)
    {
        return db().selectValue(QStringLiteral("SELECT count(*) FROM main.") + table).toInt();
    }
};

TEST_F(DefaultDataTest, FeeDefaultsStartWithTheDidiYear)
{
    // The year starts on 1 September. On 31 August 2025 the running year is the one that began on
    // 1 September 2024; a day later the new one has begun, so the rates are valid from that same
    // day.
    const struct
    {
        QDate today;
        QDate from;
    } cases[] = {{QDate(2025, 8, 31), QDate(2024, 9, 1)}, {QDate(2025, 9, 1), QDate(2025, 9, 1)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // The four tables are emptied for the second date. The standard scheme of the first pass
        // would otherwise make the call add nothing, and the old rates would be compared with the
        // new date.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrart")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bartbetr")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrsma")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bvorlage")));
        ctx.setToday(c.today);
        ASSERT_TRUE(createBeitragsvorgaben());
        const QueryResult types =
            rows(QStringLiteral("SELECT bartnr, bez, mnr, barttyp FROM main.beitrart ORDER BY bartnr"));
        // Stops the test when a row is missing, because the checks below go by position. The keys
        // are drawn in the order of creation, so sorting by bartnr gives play money, basic fee and
        // subsidy as 0, 1 and 2.
        ASSERT_EQ(types.size(), 3);
        EXPECT_EQ(types.value(0, "bez").toString().trimmed(), QStringLiteral("Spielgeld"));
        EXPECT_EQ(types.value(1, "bez").toString().trimmed(), QStringLiteral("Grundbeitrag"));
        // The parents' fee subsidy, of its kind, 100 euros off.
        EXPECT_EQ(types.value(2, "bez").toString().trimmed(), QStringLiteral("Beitragszuschuss"));
        EXPECT_EQ(types.value(2, "barttyp").toString().trimmed(), QStringLiteral("BZ"));
        EXPECT_EQ(types.value(0, "mnr").toInt(), 3);
        // The basic fee's amount is each agreement's own; play money and subsidy have one.
        const QueryResult variable =
            rows(QStringLiteral("SELECT variabel FROM main.beitrart ORDER BY bartnr"));
        ASSERT_EQ(variable.size(), 3);
        EXPECT_FALSE(variable.value(0, "variabel").toBool());
        EXPECT_TRUE(variable.value(1, "variabel").toBool());
        EXPECT_FALSE(variable.value(2, "variabel").toBool());
        const QueryResult rates = rows(QStringLiteral(
            "SELECT bartnr, gueltigvon, betrag, betragz1, betragz13 FROM main.bartbetr ORDER BY bartnr"));
        ASSERT_EQ(rates.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Both results are sorted by the same key, so row i of the rates has to belong to row
            // i of the types. This shows that each type has one rate.
            EXPECT_EQ(rates.value(i, "bartnr").toInt(), types.value(i, "bartnr").toInt());
            EXPECT_EQ(rates.value(i, "gueltigvon").toDate(), c.from);
            // The subsidy is entered as a negative fee, minus 10000 cents, so that adding up the
            // fees takes 100 euros off. The other two start at zero.
            EXPECT_EQ(rates.value(i, "betrag").toMoney(), i == 2 ? Money::fromCents(-10000) : Money());
            EXPECT_TRUE(rates.value(i, "betragz13").toMoney().isZero());
        }
        const QueryResult scheme = rows(
            QStringLiteral("SELECT bez, rhythmus, monate, standard, bartnr1, bartnr2 FROM main.beitrsma"));
        ASSERT_EQ(scheme.size(), 1);
        EXPECT_EQ(scheme.value(0, "bez").toString().trimmed(), QStringLiteral("Elternbeitrag - monatlich"));
        EXPECT_EQ(scheme.value(0, "rhythmus").toString(), QStringLiteral("M"));
        EXPECT_EQ(scheme.value(0, "monate").toString(), QStringLiteral("Z"));
        EXPECT_TRUE(scheme.value(0, "standard").toBool());
        // The scheme points to the basic fee and the subsidy by the keys that were drawn for them.
        // Play money is created as a type but is not part of the scheme.
        EXPECT_EQ(scheme.value(0, "bartnr1").toInt(), types.value(1, "bartnr").toInt());
        EXPECT_EQ(scheme.value(0, "bartnr2").toInt(), types.value(2, "bartnr").toInt());
        // Its standard template carries the basic fee and the subsidy.
        const QueryResult vorlage = rows(
            QStringLiteral("SELECT bsmanr, bez, standard, bartnr1, bartnr2, bartnr3 FROM main.bvorlage"));
        ASSERT_EQ(vorlage.size(), 1);
        // The template has to hang on the scheme just created. Its key is read from the table,
        // since the number depends on the counter and is higher in the second pass.
        EXPECT_EQ(vorlage.value(0, "bsmanr").toInt(),
                  rows(QStringLiteral("SELECT bsmanr FROM main.beitrsma")).value(0, "bsmanr").toInt());
        EXPECT_EQ(vorlage.value(0, "bez").toString().trimmed(), QStringLiteral("Elternbeitrag - monatlich"));
        EXPECT_TRUE(vorlage.value(0, "standard").toBool());
        EXPECT_EQ(vorlage.value(0, "bartnr1").toInt(), types.value(1, "bartnr").toInt());
        EXPECT_EQ(vorlage.value(0, "bartnr2").toInt(), types.value(2, "bartnr").toInt());
        // Zero means that no third fee type is set.
        EXPECT_EQ(vorlage.value(0, "bartnr3").toInt(), 0);
    }
}

TEST_F(DefaultDataTest, FeeDefaultsOnlyWithoutAStandardScheme)
{
    // A standard scheme without fee types: nothing is added, also on a second call.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.beitrsma (bsmanr, bez, standard, mnr) VALUES (5, 'Eigen', 1, 3)")));
    // Having nothing to do counts as success, so the result tells a failure and not whether rows
    // were added.
    EXPECT_TRUE(createBeitragsvorgaben());
    // Not even the subsidy type is added here, because the client has no fee types at all. A
    // client that has some gets it, as AnOlderClientGetsTheSubsidyFeeTypeWithoutARateOnce shows.
    EXPECT_EQ(count(QStringLiteral("beitrart")), 0);
    EXPECT_EQ(count(QStringLiteral("beitrsma")), 1);

    // Once the standard scheme is gone the defaults come again, beside fee types of
    // the same names.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrsma")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, mnr) VALUES (90, 'Spielgeld', 3)")));
    ASSERT_TRUE(createBeitragsvorgaben());
    // The missing standard scheme decides, not the names of the fee types: the client's own
    // "Spielgeld" with the key 90 stays, and the default one is added beside it.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.beitrart WHERE bez = 'Spielgeld'"))
                  .toInt(),
              2);
    EXPECT_EQ(count(QStringLiteral("beitrsma")), 1);
    ASSERT_TRUE(createBeitragsvorgaben());
    // One type of the client's own and the three defaults. The rates stay at three, because the
    // type with the key 90 was entered without one.
    EXPECT_EQ(count(QStringLiteral("beitrart")), 4);
    EXPECT_EQ(count(QStringLiteral("bartbetr")), 3);
}

// Fee tables holding rows their counters do not know (written by another program or an
// import that did not move them): the defaults set up at the open draw keys above those rows,
// the rows stay, and the user is shown no error.
TEST_F(DefaultDataTest, FeeDefaultsDrawKeysAboveRowsTheirCountersDoNotKnow)
{
    // The scheme and the template named 'Alt' are no standard ones, so the defaults are still due.
    // The rows are written past the counters, which would otherwise begin at 1 and meet keys that
    // are taken.
    for (const char *sql :
         {"INSERT INTO main.beitrart (bartnr, bez, mnr) VALUES (1, 'Essensgeld Ölmühle', 3), (2, 'Ausflug "
          "Łódź', 3), (3, 'Bastelgeld Győr', 3)",
          "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES (1, 1, '2024-09-01', "
          "3.5, 3), "
          "(2, 2, '2024-09-01', 15, 3), (3, 3, '2024-09-01', 5, 3)",
          "INSERT INTO main.beitrsma (bsmanr, bez, standard, mnr) VALUES (1, 'Alt', 0, 3)",
          "INSERT INTO main.bvorlage (idnr, bsmanr, bez, standard, mnr) VALUES (1, 1, 'Alt', 0, 3)"})
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << ": " << db().lastError().toStdString();
    ASSERT_TRUE(createBeitragsvorgaben());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    QStringList rates;
    // The join shows that the new rates hang on the new types. A rate whose type was missing would
    // drop out of the list, and one tied to an old type would appear under that name.
    const QueryResult r = rows(QStringLiteral("SELECT r.idnr, b.bez FROM main.bartbetr r JOIN main.beitrart "
                                              "b ON b.bartnr = r.bartnr ORDER BY r.idnr"));
    for (int i = 0; i < r.size(); ++i)
        rates << r.value(i, "idnr").toString() + u'|' + r.value(i, "bez").toString().trimmed();
    EXPECT_EQ(rates, (QStringList{QStringLiteral("1|Essensgeld Ölmühle"), QStringLiteral("2|Ausflug Łódź"),
                                  QStringLiteral("3|Bastelgeld Győr"), QStringLiteral("4|Spielgeld"),
                                  QStringLiteral("5|Grundbeitrag"), QStringLiteral("6|Beitragszuschuss")}));
    EXPECT_EQ(count(QStringLiteral("beitrart")), 6);
    // Key 1 belongs to 'Alt', so the standard scheme gets 2, and so does its template below.
    EXPECT_EQ(rows(QStringLiteral("SELECT bsmanr FROM main.beitrsma WHERE standard = 1"))
                  .value(0, "bsmanr")
                  .toInt(),
              2);
    EXPECT_EQ(rows(QStringLiteral("SELECT bsmanr FROM main.bvorlage WHERE standard = 1"))
                  .value(0, "bsmanr")
                  .toInt(),
              2);
}

// Defaults whose set-up is cut off half way (here the scheme cannot be written) leave none
// of their rows: the next open sets them up once, not a second time beside the fee types
// of the first try.
TEST_F(DefaultDataTest, FeeDefaultsCutOffHalfWayLeaveNothingAndComeOnceAtTheNextOpen)
{
    // The trigger stops the insert of the scheme, which comes after the fee types and their rates.
    // They were already written at that moment, so the zero counts below show that the set-up is
    // one transaction and is taken back as a whole.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.nofeescheme BEFORE INSERT ON beitrsma BEGIN "
                                         "SELECT RAISE(ABORT, 'Datenträger voll'); END")));
    EXPECT_FALSE(createBeitragsvorgaben());
    EXPECT_EQ(count(QStringLiteral("beitrart")), 0);
    EXPECT_EQ(count(QStringLiteral("bartbetr")), 0);
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.nofeescheme")));
    // With the trigger gone the same call succeeds. Three types and not six mean that nothing was
    // left from the first try.
    ASSERT_TRUE(createBeitragsvorgaben());
    EXPECT_EQ(count(QStringLiteral("beitrart")), 3);
    EXPECT_EQ(count(QStringLiteral("bartbetr")), 3);
    EXPECT_EQ(count(QStringLiteral("beitrsma")), 1);
    EXPECT_EQ(count(QStringLiteral("bvorlage")), 1);
}

// A client whose fee types came before the subsidy's was shipped gets it once, of its
// kind and without a rate, and is told; a client with a subsidy type of its own keeps it
// alone, so that no child gets the subsidy twice.
TEST_F(DefaultDataTest, AnOlderClientGetsTheSubsidyFeeTypeWithoutARateOnce)
{
    // The standard scheme keeps the full defaults from being set up, so a type that appears
    // afterwards comes from the supplement for older clients alone.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.beitrsma (bsmanr, bez, standard, mnr) VALUES (5, 'Eigen', 1, 3)")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.beitrart (bartnr, bez, barttyp, mnr) VALUES (90, 'Grundbeitrag', '', 3)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) "
                                         "VALUES (1, 90, '2024-09-01', 150, 3)")));
    ASSERT_TRUE(createBeitragsvorgaben());
    const QueryResult added =
        rows(QStringLiteral("SELECT bartnr, bez, barttyp, bbereich FROM main.beitrart WHERE bartnr <> 90"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.value(0, "bez").toString().trimmed(), QStringLiteral("Beitragszuschuss"));
    EXPECT_EQ(added.value(0, "barttyp").toString().trimmed(), QStringLiteral("BZ"));
    EXPECT_EQ(added.value(0, "bbereich").toString().trimmed(), QStringLiteral("B"));
    // The one rate is that of the basic fee entered above. The amount of the subsidy is left to
    // the client.
    EXPECT_EQ(count(QStringLiteral("bartbetr")), 1) << "no rate of its own";
    EXPECT_EQ(count(QStringLiteral("beitrsma")), 1);
    ASSERT_EQ(prompter.messages().filter(QStringLiteral("Beitragsart 'Beitragszuschuss' angelegt")).size(), 1)
        << prompter.messages().join(u'\n').toStdString();

    // On the second call the type exists and is found again: there are still two types, and the
    // number of messages stays at one, so the user is not told again at the next open.
    ASSERT_TRUE(createBeitragsvorgaben());
    EXPECT_EQ(count(QStringLiteral("beitrart")), 2);
    EXPECT_EQ(prompter.messages().filter(QStringLiteral("Beitragszuschuss")).size(), 1);

    // A subsidy type of the client's own, under another name.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrart WHERE bartnr <> 90")));
    // The type is recognised by its kind 'BZ' and not by its name. If the name decided, a second
    // subsidy would be added here and a second message shown.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.beitrart (bartnr, bez, barttyp, mnr) VALUES (91, 'Zuschuss Freistaat', 'BZ', 3)")));
    ASSERT_TRUE(createBeitragsvorgaben());
    EXPECT_EQ(count(QStringLiteral("beitrart")), 2);
    EXPECT_EQ(prompter.messages().filter(QStringLiteral("Beitragszuschuss")).size(), 1);
}

TEST_F(DefaultDataTest, FunctionCatalogueIsAddedOnce)
{
    // Differences in case or inner blanks do not count as the same name; outer
    // blanks do not matter.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.funktion (funr, bez, typ) VALUES "
                                         "(100, 'ersthelfer/in', 'F'), (101, 'Praktikanten anleitung', 'W'), "
                                         "(102, '  Hygienebeauftragte/r', 'F')")));
    createBasisFunktionen();
    // The rows entered above have keys from 100 on, so the condition picks those that the call
    // added, in the order of their keys.
    const QueryResult added =
        rows(QStringLiteral("SELECT bez, typ FROM main.funktion WHERE funr < 100 ORDER BY funr"));
    // "Ersthelfer/In" and "Praktikantenanleitung" are added although similar names exist, since
    // case and inner blanks make a difference. "Hygienebeauftragte/r" is absent from the list: the
    // client's row has that name with blanks in front, which are ignored.
    const QStringList expected = {"Erweitertes Führungszeugnis",
                                  "Ersthelfer/In",
                                  "Brandschutzhelfer/In",
                                  "Sicherheitsbeauftragter/e",
                                  "Leiterbeauftragte/r",
                                  "Erste-Hilfe-Beauftragte/r",
                                  "Elternbegleiter/In",
                                  "Praktikantenanleitung",
                                  "Belehrung nach § 35 Infektionsschutzgesetz (IfSG)",
                                  "Folgebelehrung nach § 43 Infektionsschutzgesetz (IfSG)"};
    ASSERT_EQ(added.size(), expected.size());
    for (int i = 0; i < added.size(); ++i)
        EXPECT_EQ(added.value(i, "bez").toString().trimmed(), expected.at(i));
    // One sample for each of the three kinds, F, W and B, taken by the place in the list above: 0,
    // 7 and 9.
    EXPECT_EQ(added.value(0, "typ").toString(), QStringLiteral("F"));
    EXPECT_EQ(added.value(7, "typ").toString(), QStringLiteral("W"));
    EXPECT_EQ(added.value(9, "typ").toString(), QStringLiteral("B"));

    createBasisFunktionen();
    // Three rows of the client and ten added ones. The second call finds the names in place and
    // adds none.
    EXPECT_EQ(count(QStringLiteral("funktion")), 13);
}

} // namespace
