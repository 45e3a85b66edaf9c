/*
 * Checks how conditions in the local engine's language are translated for SQLite, MySQL and SQL
 * Server. The first tests compare the translated text alone. The fixture then builds a small
 * table, passes conditions through preparecmd and runs them, so that the translation and the SQL
 * functions it calls are tested together. Its rows hold the awkward values: empty dates, a padded
 * name and a name that looks like a logical constant. The last test asks for extreme lengths from
 * the functions that build texts.
 */
#include "data/catalogue.h"
#include "data/odbcdialect.h"
#include "data/translator.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

// Operators, constants and some function names change, and the rest keeps its spelling: a plain
// and stays small, while .or. becomes OR. A name after a dot is a column, so k.trim is left alone
// although trim( becomes rtrim(. In the same way between( becomes isbetween(, but the SQL operator
// BETWEEN stays. The dot in 1.5 must not be taken for the start of a word such as .T. either.
TEST(Translator, LocalExpressionsBecomeSqlite)
{
    // An empty date is the empty text in SQLite, hence {} turns into ''. Dates with dots are read
    // day first, so {24.12.2025} becomes '2025-12-24'. Double quotes and square brackets also
    // enclose texts in the local language; both turn into single quotes, with a quote inside
    // doubled. A backslash does not escape the closing quote, which is why ESCAPE '\' passes as a
    // complete literal.
    struct Case
    {
        const char *local;
        const char *sqlite;
    } cases[] = {
        {"allt(name) == 'Nord' and aktiv = .T.", "allt(name) = 'Nord' and aktiv = 1"},
        {"aktiv = .F. .AND. geloescht = .f.", "aktiv = 0 AND geloescht = 0"},
        {"a = 1 .or. .not. b", "a = 1 OR NOT b"},
        {"datum = {}", "datum = ''"},
        {"datum != {}", "datum <> ''"},
        {"datum = {  }", "datum = ''"},
        {"datum >= {24.12.2025}", "datum >= '2025-12-24'"},
        {"datum >= {^2025-12-24}", "datum >= '2025-12-24'"},
        {"zeit < {^2025-12-24 08:30:00}", "zeit < '2025-12-24 08:30:00'"},
        {"typ # 'A'", "typ <> 'A'"},
        {"!empty(austrdat)", "NOT empty(austrdat)"},
        {"trim(name) == 'x'", "rtrim(name) = 'x'"},
        {"upper(name) = 'X' or lower(a) = 'y'", "upper_de(name) = 'X' or lower_de(a) = 'y'"},
        {"len(name) > 3", "length(name) > 3"},
        {"k.trim = 1 and alltrim(k.len) = 'a'", "k.trim = 1 and alltrim(k.len) = 'a'"},
        {"iif(aktiv, 1, 0) = 1", "iif(aktiv, 1, 0) = 1"},
        {"between(n, 1, 2) and x between 1 and 2", "isbetween(n, 1, 2) and x between 1 and 2"},
        {"ALLT(name) = ?", "ALLT(name) = ?"},
        {"faktor = 1.5 and n = 2.25", "faktor = 1.5 and n = 2.25"},
        {"name = \"O'Brien\"", "name = 'O''Brien'"},
        {"name = [a'b \"c\"]", "name = 'a''b \"c\"'"},
        {"NOT DELETED() AND x IN ('a', 'b')", "NOT DELETED() AND x IN ('a', 'b')"},
        // Literals pass through untouched.
        {"text = '.T. == .F. # {} != !x'", "text = '.T. == .F. # {} != !x'"},
        {"text = 'it''s == .T.' and b == 1", "text = 'it''s == .T.' and b = 1"},
        {"text LIKE '%50\\%%' ESCAPE '\\'", "text LIKE '%50\\%%' ESCAPE '\\'"},
    };
    // The local text is streamed into the message because the cases share this one assertion.
    for (const Case &c : cases)
        EXPECT_EQ(translateToSqlite(QString::fromUtf8(c.local)), QString::fromUtf8(c.sqlite)) << c.local;
}

// Both spellings of the trim function reach the servers as functions they know (the
// mail templates are looked up with "alltrim(tmplid) == ?").
TEST(Translator, TrimFunctionsBecomeTheServersOwn)
{
    // The targets differ: MySQL's trim cuts both ends, SQL Server's rtrim the trailing blanks
    // alone.
    for (const char *local : {"alltrim(tmplid) == ?", "allt(tmplid) == ?"}) {
        EXPECT_EQ(translateToMySql(QString::fromLatin1(local)), QStringLiteral("trim(tmplid) = ?")) << local;
        EXPECT_EQ(translateToMsSql(QString::fromLatin1(local)), QStringLiteral("rtrim(tmplid) = ?")) << local;
    }
    EXPECT_EQ(translateToMySql(QStringLiteral("k.alltrim = 1")), QStringLiteral("k.alltrim = 1"));
}

namespace {

// Three rows are enough to tell the conditions apart. Row 1 has blanks around its name and no
// austrdat, row 2 has both dates and is inactive, and row 3 has neither date and bears the name
// .T., which must stay a text.
class TranslatedConditionTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        TableDef t;
        t.name = QStringLiteral("kind");
        t.fields = {{QStringLiteral("kindnr"), u'I', 4, 0}, {QStringLiteral("name"), u'C', 30, 0},
                    {QStringLiteral("gebdat"), u'D', 0, 0}, {QStringLiteral("austrdat"), u'D', 0, 0},
                    {QStringLiteral("aktiv"), u'L', 0, 0},  {QStringLiteral("beitrag"), u'Y', 0, 0}};
        t.keyField = QStringLiteral("kindnr");
        // The tags become indexes on expressions. The first is addressed further down as
        // kind_name, made of the table's and the tag's name.
        t.tags = {{QStringLiteral("name"), QStringLiteral("upper(name)"), false},
                  {QStringLiteral("geb"), QStringLiteral("dtos(gebdat)+str(kindnr,6)"), false}};
        ASSERT_TRUE(Catalogue::createTable(db(), t, QStringLiteral("main")))
            << db().lastError().toStdString();
        const struct
        {
            int nr;
            const char *name;
            QDate geb, austr;
            bool aktiv;
        } rows[] = {
            {1, "  Anna ", QDate(2020, 3, 1), QDate(), true},
            {2, "Ben", QDate(2021, 12, 24), QDate(2025, 7, 31), false},
            {3, ".T.", QDate(), QDate(), true},
        };
        for (const auto &r : rows)
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.kind (kindnr, name, gebdat, austrdat, aktiv) VALUES (?,?,?,?,?)"),
                {r.nr, r.name, r.geb, r.austr, r.aktiv}));
    }

    // The keys of the rows meeting a local condition, as "1,3".
    QString keys(const QString &condition, const Params &params = {})
    {
        // The inner ORDER BY hands the keys to group_concat in ascending order, so that the
        // expected text is fixed.
        const QString sql =
            QStringLiteral("SELECT group_concat(kindnr) FROM (SELECT kindnr FROM main.kind WHERE ") +
            db().preparecmd(condition) + QStringLiteral(" ORDER BY kindnr)");
        // An SQL error is returned as the result, so the failed comparison shows the reason along
        // with the condition.
        QueryResult r;
        if (!db().query(sql, params, r))
            return QStringLiteral("error: ") + db().lastError();
        return r.first(QString()).toString();
    }
};

} // namespace

// An empty date has to behave as in the local engine: dtos gives eight blanks for it, and empty()
// is true. The blanks around Anna are removed by allt and alltrim before the exact comparison, and
// str(kindnr, 3) fills on the left, giving '  2'.
TEST_F(TranslatedConditionTest, ConditionsSelectTheRowsTheLocalEngineWould)
{
    struct Case
    {
        const char *condition;
        const char *keys;
    } cases[] = {
        {"aktiv = .T.", "1,3"},
        {"aktiv == .F.", "2"},
        {"!aktiv", "2"},
        {"austrdat = {}", "1,3"},
        {"austrdat # {}", "2"},
        {"empty(gebdat)", "3"},
        {"!empty(gebdat) .and. aktiv", "1"},
        {"allt(name) == 'Anna'", "1"},
        {"alltrim(name) == 'Anna'", "1"},
        {"upper(allt(name)) = 'BEN'", "2"},
        {"name == '.T.'", "3"},
        {"dtos(gebdat) = '20211224'", "2"},
        {"dtos(gebdat) = '        '", "3"},
        {"year(gebdat) = 2020 and month(gebdat) = 3 and day(gebdat) = 1", "1"},
        {"dow(gebdat) = 6", "2"}, // 24.12.2021, a Friday, counting from Sunday = 1
        {"iif(aktiv, 1, 0) = 0", "2"},
        {"between(gebdat, {01.01.2020}, {31.12.2020})", "1"},
        {"inlist(kindnr, 1, 3)", "1,3"},
        {"isfindstr('nn', name) = 1", "1"},
        {"padr(allt(name), 5) = 'Ben  '", "2"},
        {"str(kindnr, 3) = '  2'", "2"},
        {"gebdat < date()", "1,2,3"}, // the empty date lies before every date
        {"gebdat > {01.01.2021} and gebdat <= date()", "2"},
        {"NOT DELETED() and kindnr = 1", "1"},
        {"austrdat = ? or kindnr = ?", "1,3"},
    };
    for (const Case &c : cases) {
        const QString cond = QString::fromUtf8(c.condition);
        // The parameters go with the one condition that has placeholders. The invalid date must
        // match the stored empty dates of rows 1 and 3; the number 99 matches no row.
        const Params params = cond.contains(u'?') ? Params{QDate(), 99} : Params{};
        EXPECT_EQ(keys(cond, params), QString::fromUtf8(c.keys)) << c.condition;
    }
    // date() is the program's clock, not the system's.
    ctx.setToday(QDate(2021, 1, 1));
    // With the clock at 1 January 2021 row 1, born in 2020, is earlier and row 2, born in December
    // 2021, is not. Row 3 would qualify through its empty date and is kept out by !empty.
    EXPECT_EQ(keys(QStringLiteral("gebdat < date() and !empty(gebdat)")), QStringLiteral("1"));
    // The index on an expression of registered functions serves its query.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.kind INDEXED BY kind_name "
                                              "WHERE upper_de(name) = 'BEN' COLLATE de")),
              Value(qint64(1)));
    // SQLite uses an expression index when the query repeats the indexed expression and its
    // collation. The plan then begins with SEARCH; SCAN would mean that the whole table is read.
    QueryResult plan;
    ASSERT_TRUE(db().query(QStringLiteral("EXPLAIN QUERY PLAN SELECT kindnr FROM main.kind WHERE ") +
                               db().preparecmd(QStringLiteral("upper(name)")) +
                               QStringLiteral(" COLLATE de = 'BEN'"),
                           {}, plan));
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.value(0, QStringLiteral("detail")).toString().startsWith(QStringLiteral("SEARCH")));
}

TEST_F(TranslatedConditionTest, MadeTextsAreCappedAtTheLengthOfSpace)
{
    // The largest 64-bit number is among the lengths because any addition to it would overflow.
    // 100001 lies one above the cap. A negative length gives an empty text, and padl shortens
    // 'abc' to 2 characters.
    const struct
    {
        const char *expr;
        qint64 length;
    } cases[] = {
        {"padr('x', 9223372036854775807)", 100000},
        {"padl('x', 999999999)", 100000},
        {"rpad('x', 100001, '-')", 100000},
        {"str(1, 999999999)", 100000},
        {"str(1.5, 9223372036854775807, 9223372036854775807)", 100000},
        {"space(999999999)", 100000},
        {"padr('x', -5)", 0},
        {"padl('abc', 2)", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db().selectValue(QStringLiteral("SELECT length(%1)").arg(QString::fromLatin1(c.expr))),
                  Value(c.length))
            << c.expr;
    // The number with that many decimals can't fit the width of 5, so the field is filled with
    // asterisks.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT str(1.5, 5, 999999999)")),
              Value(QStringLiteral("*****")));
}
