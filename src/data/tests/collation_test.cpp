#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/datareader.h"
#include "data/translator.h"
#include "support/clientfixture.h"

#include <QCollator>
#include <algorithm>

using namespace kita;
using namespace kita::test;

namespace {

class CollationTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        for (const char *t : {"ids", "kind", "belegung", "gruki", "zahlung", "termin"})
            ASSERT_TRUE(createClientTable(db(), QString::fromLatin1(t))) << db().lastError().toStdString();
    }

    const TableDef &def(const char *table)
    {
        return *Catalogue::instance().table(QString::fromLatin1(table));
    }

    const IndexTag &tag(const char *table, const char *name)
    {
        for (const IndexTag &t : def(table).tags)
            if (t.name == QLatin1String(name))
                return t;
        ADD_FAILURE() << "no tag " << name;
        static const IndexTag none;
        return none;
    }

    // One column of a query, as texts joined by ",".
    QString column(const QString &sql, const Params &params = {})
    {
        QueryResult r;
        if (!db().query(sql, params, r))
            return QStringLiteral("error: ") + db().lastError();
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString();
        return out.join(u',');
    }

    // The plan SQLite chooses, all its lines in one text.
    QString plan(const QString &sql)
    {
        QueryResult r;
        if (!db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {}, r))
            return QStringLiteral("error: ") + db().lastError();
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("detail")).toString();
        return out.join(u'|');
    }

    void addChild(int nr, const QString &name)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name) VALUES (?, ?)"), {nr, name}))
            << db().lastError().toStdString();
    }
};

} // namespace

TEST_F(CollationTest, NameTagsSortGermanAndServeTheirQuery)
{
    const char *names[] = {"Zander", "Öztürk", "müller", "Muller", "Abel", "ärger", "Oster", "Mueller"};
    int nr = 1;
    for (const char *n : names)
        addChild(nr++, QString::fromUtf8(n));
    const QString terms = Catalogue::sqliteTagTerms(def("kind"), tag("kind", "iname"));
    EXPECT_EQ(terms, QStringLiteral("(upper_de(name)) COLLATE de"));
    const QString sql = QStringLiteral("SELECT name FROM main.kind ORDER BY ") + terms;
    // Umlauts sort with their base letter; the byte order would put them after Z.
    EXPECT_EQ(column(sql), QString::fromUtf8("Abel,ärger,Mueller,Muller,müller,Oster,Öztürk,Zander"));
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM main.kind ORDER BY upper_de(name) COLLATE BINARY")),
              QString::fromUtf8("Abel,Mueller,Muller,müller,Oster,Zander,ärger,Öztürk"));
    EXPECT_TRUE(plan(sql).contains(QStringLiteral("USING INDEX kind_iname"))) << plan(sql).toStdString();
    // A lookup written with the tag's terms is a search in the index, and "=" under
    // the German collation is exact.
    const QString seek =
        QStringLiteral("SELECT kindnr FROM main.kind WHERE ") + terms + QStringLiteral(" = ?");
    EXPECT_TRUE(plan(seek).contains(QStringLiteral("USING INDEX kind_iname (<expr>=?)")))
        << plan(seek).toStdString();
    EXPECT_EQ(column(seek, {QString::fromUtf8("MÜLLER")}), QStringLiteral("3"));
    EXPECT_EQ(column(seek, {QStringLiteral("MULLER")}), QStringLiteral("4"));
}

// The names of a list in the order the server gives them (utf8mb4_unicode_ci): umlauts
// and accents with their base letter, "ß" as "ss", case aside, and the letters it orders
// on their own ("Ł", "Ø") after their base letter. A list read on the local store sorts
// alike, not in the order of the bytes, which puts "Öztürk" after "Schmidt".
TEST_F(CollationTest, ListsSortNamesAsTheServerDoes)
{
    const char *serverOrder[] = {
        "abel",  "Ärger",      "Großmann",  "Grosz",  "Lutz",   "Łukasz", "Mueller", "Müller",  "Orban",
        "Őry",   "Oster",      "Ostrowski", "Öztürk", "Øster",  "Şahin",  "Sauer",   "Schmidt", "Sozanski",
        "Søren", "Strausberg", "Strauß",    "Yilmaz", "Yıldız", "Żak",    "Zander"};
    QStringList expected;
    for (const char *n : serverOrder)
        expected << QString::fromUtf8(n);
    // Stored in another order than the one asked for.
    const qsizetype n = expected.size();
    for (qsizetype k = 0; k < n; ++k)
        addChild(int(k + 1), expected.at((k * 7) % n));
    for (const char *order : {"k.name", "k.name DESC", "k.name, k.kindnr"}) {
        SCOPED_TRACE(order);
        QueryResult r;
        ASSERT_TRUE(readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.name"),
                                 QString(), {}, QString::fromLatin1(order), r) == ReadOutcome::Rows);
        QStringList names;
        for (const auto &row : r.rows)
            names << row.value(0).toString().trimmed();
        QStringList want = expected;
        if (QByteArray(order).endsWith("DESC"))
            std::reverse(want.begin(), want.end());
        EXPECT_EQ(names.join(u','), want.join(u','));
    }
}

TEST(SqliteGermanOrder, EachTermWithoutACollationOfItsOwnGetsTheListOrder)
{
    const struct
    {
        const char *order, *sqlite;
    } cases[] = {
        {"k.name", "k.name COLLATE de_list"},
        {"k.name desc, k.kindnr", "k.name COLLATE de_list desc, k.kindnr COLLATE de_list"},
        {"coalesce(a.name, 'x,y') ASC NULLS LAST", "coalesce(a.name, 'x,y') COLLATE de_list ASC NULLS LAST"},
        {"upper(name) COLLATE BINARY, 2", "upper(name) COLLATE BINARY, 2 COLLATE de_list"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sqliteGermanOrder(QString::fromUtf8(c.order)), QString::fromUtf8(c.sqlite)) << c.order;
}

TEST_F(CollationTest, GermanCollationIsATotalOrder)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign; // of a compared to b
    } cases[] = {
        {"Ärger", "Arzt", -1},                               // ä as a, then the rest decides
        {"Muller", "Müller", -1},                            // equal letters: the plain one first
        {"Mueller", "Müller", -1}, {"Straße", "Strasse", 1}, // "ß" as "ss", told apart after that
        {"Zebra", "Äpfel", 1},     {"abc", "ABC", -1},       // equal but for case: still two texts
        {"Öl", "Öl", 0},           {"", "A", -1},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        const Value lt = db().selectValue(QStringLiteral("SELECT ? < ? COLLATE de"), {a, b});
        const Value eq = db().selectValue(QStringLiteral("SELECT ? = ? COLLATE de"), {a, b});
        EXPECT_EQ(lt.toInt(), c.sign < 0 ? 1 : 0) << c.a << " < " << c.b;
        EXPECT_EQ(eq.toInt(), c.sign == 0 ? 1 : 0) << c.a << " = " << c.b;
    }
}

TEST_F(CollationTest, UpperAndLowerKnowUmlauts)
{
    struct Case
    {
        const char *sql;
        const char *result;
    } cases[] = {
        {"SELECT upper_de('müller-lüdenscheidt')", "MÜLLER-LÜDENSCHEIDT"},
        {"SELECT upper('äöü abc')", "ÄÖÜ ABC"}, // SQLite's own upper means the same here
        {"SELECT upper_de('weiß')", "WEISS"},
        {"SELECT lower_de('ÖZTÜRK')", "öztürk"},
        {"SELECT lower('ÄRGER')", "ärger"},
        {"SELECT coalesce(upper_de(NULL), 'null')", "null"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db().selectValue(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.result))
            << c.sql;

    // A condition in the local language finds the name whatever its case.
    addChild(1, QStringLiteral("Müller"));
    addChild(2, QStringLiteral("Muller"));
    const QString cond =
        db().preparecmd(QString::fromUtf8("upper(name) = 'MÜLLER' .or. lower(name) = 'xyz'"));
    EXPECT_TRUE(cond.contains(QStringLiteral("upper_de(name)"))) << cond.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT kindnr FROM main.kind WHERE ") + cond), QStringLiteral("1"));
}

TEST_F(CollationTest, MachineOrderTags)
{
    // The booking start and the key counters keep the byte order.
    const QString belvon = Catalogue::sqliteTagTerms(def("belegung"), tag("belegung", "ibelvon"));
    EXPECT_EQ(belvon, QStringLiteral("\"belvon\" COLLATE BINARY"));
    EXPECT_EQ(Catalogue::sqliteTagTerms(def("ids"), tag("ids", "tablename")),
              QStringLiteral("\"tablename\" COLLATE BINARY"));
    // A German tag on a number leaves it uncollated, so that "=" stays served.
    EXPECT_EQ(Catalogue::sqliteTagTerms(def("kind"), tag("kind", "ikindnr")), QStringLiteral("\"kindnr\""));

    int nr = 1;
    for (const QDate &d : {QDate(2025, 9, 1), QDate(), QDate(2024, 12, 31), QDate(2025, 1, 15)})
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, belvon) VALUES (?, ?)"), {nr++, d}));
    const QString byStart = QStringLiteral("SELECT idnr FROM main.belegung ORDER BY ") + belvon;
    EXPECT_EQ(column(byStart), QStringLiteral("2,3,4,1"));
    EXPECT_TRUE(plan(byStart).contains(QStringLiteral("USING INDEX belegung_ibelvon")));

    for (const char *n : {"ZAHLUNG", "adressen", "ÄNDERUNG"})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.ids (tablename, nextid) VALUES (?, 1)"),
                              {QString::fromUtf8(n)}));
    const QString byName = QStringLiteral("SELECT tablename FROM main.ids ORDER BY ") +
                           Catalogue::sqliteTagTerms(def("ids"), tag("ids", "tablename"));
    EXPECT_EQ(column(byName), QString::fromUtf8("ZAHLUNG,adressen,ÄNDERUNG"));
}

TEST_F(CollationTest, OnlyTheGroupKindOfAnAssignmentTakesNull)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruki (gknr, typ) VALUES (1, NULL)")))
        << db().lastError().toStdString();
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT typ IS NULL FROM main.gruki WHERE gknr = 1")).toInt(),
              1);
    // Left out, it starts blank as every column does.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruki (gknr) VALUES (2)")));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT typ FROM main.gruki WHERE gknr = 2")),
              Value(QString()));
    for (const char *sql : {"INSERT INTO main.gruki (gknr, grunr) VALUES (3, NULL)",
                            "INSERT INTO main.gruki (gknr, bemerk) VALUES (4, NULL)",
                            "INSERT INTO main.kind (kindnr, name) VALUES (5, NULL)",
                            "INSERT INTO main.termin (termid, typ) VALUES (6, NULL)"}) {
        EXPECT_FALSE(db().exec(QString::fromLatin1(sql))) << sql;
        EXPECT_EQ(db().lastErrorKind(), Connection::ErrorKind::Constraint) << sql;
    }
    int nullable = 0;
    for (const QString &t : clientTableNames())
        for (const FieldDef &f : Catalogue::instance().table(t)->fields)
            nullable += f.nullable ? 1 : 0;
    EXPECT_EQ(nullable, 1);
}

TEST_F(CollationTest, RowsWithoutAKeyDrawTheCounter)
{
    struct Case
    {
        const char *table;
        const char *key;
        const char *counter;
        const char *column; // some other column to fill
    } cases[] = {
        {"zahlung", "zahlnr", "ZAHLUNG", "name"},
        {"termin", "termid", "TERMIN", "betreff"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key);
        const QString counter = QString::fromLatin1(c.counter);
        // Keys 1 to 5 are taken by explicit inserts, as business objects write
        // them: that leaves the counter alone and must not steer the default.
        for (int k : {1, 5})
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (?)").arg(table, key), {k}));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.ids (tablename, nextid, returnids) VALUES (?, 20, '7;')"),
            {counter}));
        const QString add =
            QStringLiteral("INSERT INTO main.%1 (%2) VALUES (?)").arg(table, QLatin1String(c.column));
        for (const char *v : {"a", "b", "c"})
            ASSERT_TRUE(db().exec(add, {QString::fromLatin1(v)})) << db().lastError().toStdString();
        EXPECT_EQ(column(QStringLiteral("SELECT %2 FROM main.%1 ORDER BY %2").arg(table, key)),
                  QStringLiteral("1,5,7,20,21"));
        EXPECT_EQ(column(QStringLiteral("SELECT %3 FROM main.%1 WHERE %2 = 21")
                             .arg(table, key, QLatin1String(c.column))),
                  QStringLiteral("c"));
        EXPECT_EQ(
            column(QStringLiteral("SELECT nextid || '/' || returnids FROM main.ids WHERE tablename = ?"),
                   {counter}),
            QStringLiteral("22/"));
    }
    // Other tables have no key default: a row without a key is a blank slot (0),
    // and the key is not SQLite's row id.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kind (kindnr) VALUES (9)")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kind (name) VALUES ('Leer')")));
    EXPECT_EQ(column(QStringLiteral("SELECT kindnr FROM main.kind WHERE name = 'Leer'")),
              QStringLiteral("0"));
}

TEST_F(CollationTest, KeyLikeTextsSortAsTheLocaleSortsThem)
{
    // Every text of up to three of these characters, beside texts only the locale can
    // order: sorted under the collation they come as the locale and then the byte order
    // put them, whichever way each pair was compared.
    const QString chars = QStringLiteral(" -09abAB");
    QStringList texts = {QString()};
    for (int len = 1, from = 0; len <= 3; ++len) {
        const qsizetype to = texts.size();
        for (qsizetype i = from; i < to; ++i)
            for (const QChar c : chars)
                texts << texts.at(i) + c;
        from = int(to);
    }
    texts << QString::fromUtf8("Ärger") << QString::fromUtf8("müller") << QStringLiteral("a.b")
          << QStringLiteral("A_9") << QString::fromUtf8("ß") << QStringLiteral("B b") << QStringLiteral("aB");
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TEMP TABLE texts (s TEXT)")));
    for (const QString &t : std::as_const(texts))
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.texts (s) VALUES (?)"), {t}));
    const QCollator locale(QLocale(QLocale::German, QLocale::Germany));
    std::sort(texts.begin(), texts.end(), [&locale](const QString &a, const QString &b) {
        const int c = locale.compare(a, b);
        return c != 0 ? c < 0 : a.toUtf8() < b.toUtf8();
    });
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT s FROM temp.texts ORDER BY s COLLATE de"), {}, r));
    QStringList sorted;
    for (const auto &row : r.rows)
        sorted << row.value(0).toString();
    ASSERT_EQ(sorted.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        ASSERT_EQ(sorted.at(i), texts.at(i)) << "at " << i;
}
