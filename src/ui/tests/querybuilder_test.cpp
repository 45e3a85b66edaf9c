/*
 * Checks the statement text, the bound parameters and the rows found by xsql and xsqlbuilder. The
 * first three tests compare text without a fixture; the last one runs its statements on child rows
 * and reads the result cursor. Typed values travel as parameters, so expected statements carry "?"
 * and the values are compared separately, joined into one string by a small helper.
 */
#include "data/cursors.h"
#include "selectfixture.h"
#include "ui/querybuilder.h"
#include "ui/sqlbuilder.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

// Joining with "|" lets one comparison cover number, order and content of the parameters. Dates
// and booleans get a fixed spelling here, so 1 March 2024 reads "2024-03-01" and true reads
// "true".
QString paramText(const Params &p)
{
    QStringList out;
    for (const Value &v : p)
        out << (v.isDate()   ? v.toDate().toString(Qt::ISODate)
                : v.isBool() ? QString(v.toBool() ? "true" : "false")
                             : v.toString());
    return out.join(u'|');
}

} // namespace

TEST(SqlBuilder, StatementFromParts)
{
    xsql s;
    // An empty select list stands for "*", and with no condition given xsql still adds NOT
    // DELETED().
    s.setselect(QString());
    s.setfrom(QStringLiteral("kind"));
    ASSERT_TRUE(s.buildsql());
    EXPECT_EQ(s.csql, QStringLiteral("SELECT * FROM kind WHERE NOT DELETED()"));

    // The "*" in the value switches the comparison to LIKE and reaches the parameter as "%".
    s.addwhere(QStringLiteral("name"), QStringLiteral("C"), Value(QStringLiteral("Mü*")));
    s.addwhere(QStringLiteral("aufndat"), QStringLiteral("D"), Value(QDate(2024, 3, 1)),
               QStringLiteral(">="));
    // A number is rounded to a whole one before it is bound: 2.5 arrives as 3. The two calls after
    // it pass false and 0, which count as not filled in, so three parameters remain.
    s.addwhere(QStringLiteral("anz"), QStringLiteral("N"), Value(2.5));
    s.addwhere(QStringLiteral("aktiv"), QStringLiteral("L"), Value(false));   // adds nothing
    s.addwhere(QStringLiteral("anz"), QStringLiteral("N"), Value(qint64(0))); // adds nothing
    s.addjoin(QStringLiteral("gruppe g"), QStringLiteral("a.grunr"), QStringLiteral("g.grunr"));
    s.setorder(QStringLiteral("name"));
    s.setorder(QString()); // keeps the order
    // Building again composes the text anew from the collected parts, whatever the order of the
    // calls: the join lands before WHERE, and NOT DELETED() closes the conditions ahead of ORDER
    // BY.
    ASSERT_TRUE(s.buildsql());
    EXPECT_EQ(s.csql,
              QStringLiteral("SELECT * FROM kind JOIN gruppe g ON a.grunr == g.grunr WHERE name LIKE ? "
                             "ESCAPE '!' AND aufndat >= ? AND anz == ? AND NOT DELETED() ORDER BY name"));
    EXPECT_EQ(paramText(s.params()), QStringLiteral("Mü%|2024-03-01|3"));

    // With no FROM part buildsql() fails and leaves the earlier text in csql, so a caller has to
    // look at the return value and not at csql.
    xsql t;
    t.csql = QStringLiteral("old");
    t.setselect(QStringLiteral("a"));
    EXPECT_FALSE(t.buildsql());
    EXPECT_EQ(t.csql, QStringLiteral("old"));
    // Since setorder() ignores an empty text, clear() is the way to drop an order.
    s.clear();
    EXPECT_TRUE(s.corder.isEmpty());
}

TEST(QueryBuilder, ItemsPerMode)
{
    // An empty op leaves the choice of operator to the builder; item is the expected condition and
    // param its values as paramText() joins them.
    struct Case
    {
        QString mode, dialect, field, type;
        Value value;
        QString op, item, param;
    };
    // Text with a wildcard becomes LIKE, text without one an equality, written "==" in mode "f"
    // and "=" in mode "o". Typed "%" and "_" get the escape sign before "*" turns into "%", so
    // "50%_x*" becomes "50!%!_x%"; for mssql "[" is escaped as well. Quotes and backslashes stay
    // as they are because the value is bound. An empty number still gives a condition, with 0.
    const QList<Case> cases = {
        {"f", "sqlite", "a.name;a.vorname", "C", Value(QStringLiteral("Mü*")), "",
         "(a.name LIKE ? ESCAPE '!' OR a.vorname LIKE ? ESCAPE '!')", "Mü%|Mü%"},
        {"f", "sqlite", "a.name", "C", Value(QStringLiteral("M?ller")), "", "a.name LIKE ? ESCAPE '!'",
         "M_ller"},
        {"f", "sqlite", "a.name", "C", Value(QStringLiteral("50%_x*")), "", "a.name LIKE ? ESCAPE '!'",
         "50!%!_x%"},
        {"o", "mssql", "a.name", "C", Value(QStringLiteral("[a]*")), "", "a.name LIKE ? ESCAPE '!'", "![a]%"},
        {"f", "sqlite", "a.name", "C", Value(QStringLiteral("O'Neil\"")), "", "a.name == ?", "O'Neil\""},
        {"o", "mysql", "a.name", "C", Value(QStringLiteral("O'Neil\\")), "", "a.name = ?", "O'Neil\\"},
        {"f", "sqlite", "a.anz", "N", Value(QString()), "", "a.anz = ?", "0"},
        {"f", "sqlite", "a.betrag", "Y", Value(Money::fromUnits(125000)), "", "a.betrag = ?", "13"},
        {"f", "sqlite", "a.aktiv", "L", Value(QStringLiteral("ja")), "", "a.aktiv = ?", "true"},
        {"f", "sqlite", "a.d", "D", Value(QDate(2024, 3, 1)), ">=", "a.d >= ?", "2024-03-01"},
        {"f", "sqlite", "a.name; drop table kind", "C", Value(QStringLiteral("x")), "", "", ""},
    };
    for (const Case &c : cases) {
        xsqlbuilder b;
        b.cmode = c.mode;
        b.cdialect = c.dialect;
        Params p;
        const QString item = b.buildwhereitem(c.field, c.type, c.value, c.op, &p);
        // Several fields separated by ";" are joined with OR in brackets, one parameter per field.
        // Here the condition is checked as addwhere() collects it, with the trailing " AND " to
        // which the next condition is attached.
        if (c.field.contains(u';') && c.item.startsWith(u'(')) {
            b.addwhere(c.field, c.type, c.value, c.op);
            EXPECT_EQ(b.caddwhere, c.item + QStringLiteral(" AND "));
            continue;
        }
        // One part that is not a plain field name makes addwhere() drop the condition as a whole;
        // the valid "a.name" before it is not used either.
        if (c.field.contains(u';')) {
            b.addwhere(c.field, c.type, c.value, c.op);
            EXPECT_TRUE(b.caddwhere.isEmpty());
            continue;
        }
        EXPECT_EQ(item, c.item) << c.field.toStdString();
        EXPECT_EQ(paramText(p), c.param) << c.item.toStdString();
    }
    // Ignoring case changes both sides: the field is wrapped in UPPER() and the value upper-cased
    // before binding, umlauts included. Changing one side alone would find nothing for "mü".
    xsqlbuilder up;
    up.lignorecase = true;
    Params p;
    EXPECT_EQ(
        up.buildwhereitem(QStringLiteral("a.name"), QStringLiteral("C"), Value(QStringLiteral("mü")), {}, &p),
        QStringLiteral("UPPER(a.name) == ?"));
    EXPECT_EQ(paramText(p), QStringLiteral("MÜ"));
}

TEST(QueryBuilder, Statements)
{
    xsqlbuilder b;
    b.setfrom(QStringLiteral("kind a"));
    b.setfields(QString());
    ASSERT_TRUE(b.buildsql());
    EXPECT_EQ(b.csql, QStringLiteral("SELECT * FROM kind a")); // no WHERE at all

    b.setwhere(QStringLiteral("a.aktiv == .T."));
    // A null end date narrows the range to the single start day, hence "=" and one parameter.
    // Added conditions precede the fixed one from setwhere(), and NOT DELETED() follows at the
    // end.
    b.addwheredaterange(QStringLiteral("a.aufndat"), QDate(2024, 1, 1), QDate());
    ASSERT_TRUE(b.buildsql());
    EXPECT_EQ(b.csql, QStringLiteral(
                          "SELECT * FROM kind a WHERE a.aufndat = ? AND a.aktiv == .T. AND NOT DELETED()"));
    // This clear() drops the added conditions but keeps FROM and the text from setwhere(), as the
    // next statement shows. NOT DELETED() is now given by hand and must not appear twice.
    b.clear();
    b.addwherestr(QStringLiteral("NOT DELETED()"));
    ASSERT_TRUE(b.buildsql());
    EXPECT_EQ(b.csql, QStringLiteral("SELECT * FROM kind a WHERE NOT DELETED() AND a.aktiv == .T."));

    // Mode "o" rewrites the condition already in setwhere(): "== .T." becomes "= 1".
    xsqlbuilder s;
    s.cmode = QStringLiteral("o");
    s.setwhere(QStringLiteral("a.aktiv == .T. AND a.bez <> 'x == .T.'"));
    EXPECT_EQ(s.cwhere, QStringLiteral("a.aktiv = 1 AND a.bez <> 'x == .T.'")); // literals untouched

    xsqlbuilder k;
    k.setfrom(QStringLiteral("kind a JOIN gruppe g ON g.grunr = a.grunr"));
    k.ckeyalias = QStringLiteral("a");
    k.ckeyfield = QStringLiteral("kindnr");
    // Without a target cursor the key cursor statement is refused.
    EXPECT_FALSE(k.buildsqlwithkeycursor(QStringLiteral("curkeys")));
    k.setintocursor(QStringLiteral("res"));
    // The key cursor leads the FROM part as x and is joined to the first table by x.n_id =
    // a.kindnr; the join given in setfrom() follows unchanged. NOT DELETED() appears here although
    // no condition was set.
    ASSERT_TRUE(k.buildsqlwithkeycursor(QStringLiteral("curkeys")));
    EXPECT_EQ(k.csql,
              QStringLiteral("SELECT * FROM curkeys x JOIN kind a ON x.n_id = a.kindnr JOIN gruppe g ON "
                             "g.grunr = a.grunr WHERE NOT DELETED() INTO CURSOR res"));
}

using QueryBuilderDb = kita::test::SelectFixture;

TEST_F(QueryBuilderDb, TypedTextMatchesLiterally)
{
    // The names come in pairs that a leaking wildcard would confuse: an unescaped "%" would also
    // find "1000 Kind", an unescaped "_" also "axb".
    const QStringList names = {QStringLiteral("O'Brien"),   QStringLiteral("100% Kind"),
                               QStringLiteral("1000 Kind"), QStringLiteral("a_b"),
                               QStringLiteral("axb"),       QStringLiteral("x' OR '1'='1"),
                               QStringLiteral("Müller")};
    for (int i = 0; i < names.size(); ++i)
        addChild(i + 1, names.at(i), QString(), QDate(2020, 1, 1), QDate(2023, 9, 1), 1);
    struct Case
    {
        QString typed;
        QStringList found;
    };
    // The quoted OR text is typed without "*", so it is compared for equality and must find its
    // own row, not all seven.
    const QList<Case> cases = {
        {"*'*", {"O'Brien", "x' OR '1'='1"}}, {"*%*", {"100% Kind"}}, {"*_*", {"a_b"}},
        {"x' OR '1'='1", {"x' OR '1'='1"}},   {"Mü*", {"Müller"}},
    };
    for (const Case &c : cases) {
        xsqlbuilder b(QStringLiteral("ki"));
        b.setfrom(QStringLiteral("%d\\kind a"));
        b.setfields(QStringLiteral("a.name"));
        b.setorder(QStringLiteral("a.name"));
        b.addwhere(QStringLiteral("a.name"), QStringLiteral("C"), Value(c.typed));
        const bool found = b.read(QStringLiteral("curq"));
        QStringList got;
        if (found) {
            QueryResult r;
            ASSERT_TRUE(cursor::read(db(), QStringLiteral("curq"), r));
            for (const auto &row : r.rows)
                got << row.first().toString().trimmed();
        }
        // Both lists are sorted here, so the database's ordering of quotes and umlauts has no
        // influence on the comparison.
        QStringList want = c.found;
        want.sort();
        got.sort();
        EXPECT_EQ(got, want) << c.typed.toStdString();
        EXPECT_EQ(b.nrecordsfound, want.size());
    }
}
