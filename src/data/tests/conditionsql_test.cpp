/*
 * Checks the condition compiler in two ways: by the SQL text and parameters it produces for three
 * dialects, and by the rows its output finds in a local store. Both rest on two small tables that
 * registerTables() puts into the shared catalogue, which has to happen before a condition naming
 * their fields is compiled. The text tests get a new compiler for each case from compiler(), while
 * the fixture further down creates the tables, fills them and sends conditions through
 * compileCondition() and a data reader. Refused conditions are tested for their German message and
 * for leaving no SQL behind.
 */
#include "data/catalogue.h"
#include "data/conditionsql.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbcdialect.h"
#include "data/translator.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// Called for each compiler and by the fixture's SetUp(), so no test depends on another having run
// first. The same two definitions are therefore added to the catalogue many times in one run.
void registerTables()
{
    auto fd = [](const char *n, char t, int w = 0) {
        return FieldDef{QString::fromLatin1(n), QChar(t), w, 0};
    };
    // The fields grunr and mnr are in both tables and bez is only in cndgruppe, so a field written
    // without an alias can be tested both where it is ambiguous and where it is not.
    TableDef kind;
    kind.name = QStringLiteral("cndkind");
    kind.keyField = QStringLiteral("kindnr");
    kind.fields = {fd("kindnr", 'I', 4),   fd("name", 'C', 30),    fd("vorname", 'C', 20),
                   fd("gebdatum", 'D', 8), fd("austritt", 'D', 8), fd("aktiv", 'L', 1),
                   fd("grunr", 'I', 4),    fd("mnr", 'I', 4)};
    TableDef gruppe;
    gruppe.name = QStringLiteral("cndgruppe");
    gruppe.keyField = QStringLiteral("grunr");
    gruppe.fields = {fd("grunr", 'I', 4), fd("bez", 'C', 30), fd("mnr", 'I', 4)};
    Catalogue::instance().addTable(kind);
    Catalogue::instance().addTable(gruppe);
}

// The FROM clause gives the aliases a and g, in that order. The order counts for names without an
// alias: "grunr" is in both tables and becomes a.grunr, while "bez" is found only in the second
// and becomes g.bez.
ConditionCompiler compiler(const char *dialect = "sqlite")
{
    registerTables();
    ConditionCompiler c{QString::fromLatin1(dialect)};
    c.addTables(
        conditionTables(QStringLiteral("%d\\cndkind a LEFT JOIN cndgruppe AS g ON g.grunr = a.grunr")));
    return c;
}

// Joins the parameters in binding order, such as "x|2" for a name and a number, with dates in ISO
// form. An empty date gives an empty text, so one empty date looks the same as no parameters at
// all.
QString paramText(const Params &p)
{
    QStringList out;
    for (const Value &v : p)
        out << (v.isDate() ? v.toDate().toString(Qt::ISODate) : v.toString());
    return out.join(u'|');
}

} // namespace

// The alias is the key a condition uses, so a table without one, like adresse, goes by its own
// name. The prefixes "main." and "%d\" are dropped from the table name, and the ON expressions
// must not be taken for tables.
TEST(ConditionTables, FromClauseAndJoins)
{
    const QList<ConditionTable> t = conditionTables(QStringLiteral(
        "main.kind a left join %d\\gruppe g on g.grunr = a.grunr inner join adresse on 1 = 1"));
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t.at(0).alias + u'=' + t.at(0).table, QStringLiteral("a=kind"));
    EXPECT_EQ(t.at(1).alias + u'=' + t.at(1).table, QStringLiteral("g=gruppe"));
    EXPECT_EQ(t.at(2).alias + u'=' + t.at(2).table, QStringLiteral("adresse=adresse"));
}

TEST(ConditionCompiler, AcceptedConditionsBindEveryLiteral)
{
    struct Case
    {
        const char *dialect;
        const char *condition;
        // The exact text, brackets included: AND and OR are wrapped as a whole, so a compiled
        // condition keeps its meaning when it is joined to others.
        const char *sql;
        // Literals in the order of their question marks, including those that are function
        // arguments: left(a.name, 2) = 'Me' binds "2|Me". For a literal before $, the parameter is
        // a LIKE pattern, so '5%_' becomes "%5!%!_%": open at both ends, its own % and _ escaped
        // by "!". For mssql "[" is escaped as well.
        const char *params;
    } cases[] = {
        {"sqlite", "a.name == 'Meier'", "a.name = ?", "Meier"},
        {"sqlite", "a.name = \"x\" .AND. a.kindnr > 2", "(a.name = ? AND a.kindnr > ?)", "x|2"},
        {"sqlite", "upper(a.name) = 'MEIER' .or. .not. a.aktiv",
         "(upper_de(a.name) = ? OR NOT (a.aktiv <> 0))", "MEIER"},
        {"mysql", "upper(a.name) = 'MEIER'", "UPPER(a.name) = ?", "MEIER"},
        {"sqlite", "'5%_' $ a.name", "a.name LIKE ? ESCAPE '!'", "%5!%!_%"},
        {"mssql", "'[a]' $ a.name", "a.name LIKE ? ESCAPE '!'", "%![a]%"},
        {"sqlite", "a.vorname $ a.name", "instr(a.name, a.vorname) > 0", ""},
        {"mysql", "a.vorname $ a.name", "LOCATE(a.vorname, a.name) > 0", ""},
        {"mssql", "a.vorname $ a.name", "CHARINDEX(a.vorname, a.name) > 0", ""},
        {"sqlite", "a.gebdatum >= {01.01.2019} and empty(a.austritt)",
         "(a.gebdatum >= ? AND empty(a.austritt))", "2019-01-01"},
        {"sqlite", "a.austritt = {}", "a.austritt = ?", ""},
        {"mssql", "a.austritt # {}", "(a.austritt IS NOT NULL)", ""},
        {"mysql", "empty(a.name) or empty(a.grunr)",
         "((COALESCE(RTRIM(a.name), '') = '') OR (COALESCE(a.grunr, 0) = 0))", ""},
        {"sqlite", "inlist(a.grunr, 1, 3)", "a.grunr IN (?, ?)", "1|3"},
        {"sqlite", "between(year(a.gebdatum), 2018, 2019)", "(YEAR(a.gebdatum) BETWEEN ? AND ?)",
         "2018|2019"},
        {"sqlite", "g.bez # 'Bären' and a.kindnr != -1", "(g.bez <> ? AND a.kindnr <> ?)", "Bären|-1"},
        {"sqlite", "name = 'x'", "a.name = ?", "x"},
        {"sqlite", "bez <> 'x' and grunr = 1", "(g.bez <> ? AND a.grunr = ?)", "x|1"},
        {"sqlite", "a.aktiv", "(a.aktiv <> 0)", ""},
        {"sqlite", "alltrim(a.name) == 'x'", "alltrim(a.name) = ?", "x"},
        {"mysql", "alltrim(a.name) == 'x'", "TRIM(a.name) = ?", "x"},
        {"mssql", "allt(a.name) == 'x'", "LTRIM(RTRIM(a.name)) = ?", "x"},
        {"sqlite", "left(a.name, 2) = 'Me'", "substr(a.name, 1, ?) = ?", "2|Me"},
        {"mssql", "right(a.name, 2) = 'er'", "RIGHT(a.name, ?) = ?", "2|er"},
        {"sqlite", "a.gebdatum < date()", "a.gebdatum < ?", "2025-12-24"},
    };
    // Fixes today for the case with date(), which binds 2025-12-24 whatever day the test runs. The
    // context is declared before the scope that points to it, so it outlives that scope.
    SimpleContext ctx;
    ctx.setToday(QDate(2025, 12, 24));
    ScopedAppContext scoped(&ctx);
    for (const Case &c : cases) {
        const CompiledCondition r = compiler(c.dialect).compile(QString::fromUtf8(c.condition));
        ASSERT_TRUE(r.ok) << c.condition << ": " << r.error.toStdString();
        EXPECT_EQ(r.sql, QString::fromUtf8(c.sql)) << c.condition;
        // The data reader translates conditions once more; compiled ones pass unchanged.
        const QString d = QString::fromLatin1(c.dialect);
        // Each dialect has its own translator, and the one that matches the compiler's dialect
        // must be used: upper_de() belongs to the sqlite text, LOCATE() to the mysql one.
        const QString again = d == u"mysql"   ? translateToMySql(r.sql)
                              : d == u"mssql" ? translateToMsSql(r.sql)
                                              : translateToSqlite(r.sql);
        EXPECT_EQ(again, r.sql) << c.condition;
        // paramText() cannot tell an empty date from a missing parameter, so this case checks the
        // count and the type instead. The count is an ASSERT because first() needs an element.
        if (QByteArray(c.condition) == "a.austritt = {}") {
            ASSERT_EQ(r.params.size(), 1);
            EXPECT_TRUE(r.params.first().isDate());
        } else {
            EXPECT_EQ(paramText(r.params), QString::fromUtf8(c.params)) << c.condition;
        }
    }
}

// The cases cover text that cannot be parsed, unknown fields and variables, functions and
// operators that are not allowed, and expressions that are no condition. The last kind depends on
// the field type: a.name alone is refused, while the logical a.aktiv is accepted in the test
// above.
TEST(ConditionCompiler, RefusedConditionsNameTheOffendingPart)
{
    struct Case
    {
        const char *condition;
        // A part of the message, not all of it, that points to what was refused.
        const char *names;
    } cases[] = {
        {"1=1; drop table cndkind", "';'"},
        {"a.name = 'x' or 1=1 --", "endet unerwartet"},
        {"a.name = 'x' /* Kommentar */", "Stelle"},
        {"a.kindnr = (select max(kindnr) from cndkind)", "Stelle"},
        {"a.kindnr in (1, 2)", "Stelle"},
        {"a.geheim = 1", "unbekanntes Feld \"a.geheim\""},
        {"x.name = 'a'", "unbekanntes Feld \"x.name\""},
        {"sqlite_version() = '3'", "sqlite_version"},
        {"substr(a.name, 1, 2) = 'Me'", "Funktion \"substr()\" ist nicht erlaubt"},
        {"iif(a.aktiv, 1, 0) = 1", "Funktion \"iif()\" ist nicht erlaubt"},
        {"a.kindnr + 1 > 2", "Operator \"+\" ist nicht erlaubt"},
        {"-a.kindnr < 0", "Operator \"-\" ist nicht erlaubt"},
        {"a.name", "\"a.name\" ist keine Bedingung"},
        {"(a.kindnr = 1) = (a.grunr = 1)", "kann hier nicht stehen"},
        {"m.unbekannt = 1", "unbekannte Variable"},
        {"", "Leer"},
    };
    for (const Case &c : cases) {
        const CompiledCondition r = compiler().compile(QString::fromUtf8(c.condition));
        EXPECT_FALSE(r.ok) << c.condition;
        // A refusal returns neither SQL nor parameters, so a caller that forgets to look at ok
        // does not get half a condition.
        EXPECT_TRUE(r.sql.isEmpty() && r.params.isEmpty()) << c.condition;
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Die Bedingung ist ungültig: ")))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.names)))
            << c.condition << ": " << r.error.toStdString();
    }
}

// Runs compiled conditions on real rows, which shows what the text comparisons cannot: that the
// SQL is valid in the local store and its parameters are bound in the right places.
class ConditionRunTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Has to come before the loop, which dereferences what the catalogue returns for each
        // table name.
        registerTables();
        for (const char *t : {"cndkind", "cndgruppe"})
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("main")));
        // Child 3 has a quote and an OR in its name. Put into the SQL as text, the comparison with
        // that name would be true for every row; bound as a parameter it finds key 3 alone.
        // Children 3 and 4 are born one day apart, to test day().
        const struct
        {
            int nr;
            const char *name;
            const char *vorname;
            QDate geb, austritt;
            bool aktiv;
            int grunr;
        } kids[] = {{1, "Müller", "Anna", QDate(2019, 5, 3), QDate(), true, 1},
                    {2, "Meier", "ei", QDate(2020, 9, 2), QDate(2024, 7, 31), false, 2},
                    {3, "x' OR '1'='1", "Cem", QDate(2018, 9, 2), QDate(), true, 1},
                    {4, "Anders", "Dora", QDate(2018, 9, 1), QDate(), true, 2}};
        for (const auto &k : kids)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.cndkind (kindnr, name, vorname, gebdatum, "
                                         "austritt, aktiv, grunr, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                          {k.nr, QString::fromUtf8(k.name), QString::fromUtf8(k.vorname), k.geb, k.austritt,
                           k.aktiv, k.grunr}))
                << db().lastError().toStdString();
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.cndgruppe (grunr, bez, mnr) VALUES (1, 'Mäuse', 1), "
                                     "(2, 'Bären', 1)")));
    }

    // The keys a condition finds through the data reader.
    QString found(const QString &condition)
    {
        xdatareader dr;
        dr.setfromfields(QString(),
                         QStringLiteral("%d\\cndkind a LEFT JOIN %d\\cndgruppe g ON g.grunr = a.grunr"),
                         QStringLiteral("a.kindnr"));
        dr.lmanfilter = false;
        // The reader must have its FROM clause by now, since the aliases a and g are taken from
        // there.
        const CompiledCondition c = compileCondition(condition, dr);
        // The message takes the place of the keys, so a case can expect a refusal too, as the last
        // one in the table does.
        if (!c.ok)
            return c.error;
        // The SQL and its parameters go in together, as the question marks mean nothing without
        // the values in the same order.
        dr.addwherestr(c.sql, c.params);
        dr.setorder(QStringLiteral("a.kindnr"));
        if (!dr.read(QStringLiteral("curc")))
            return prompter.messages().join(u'|'); // no rows, or the message of a failed query
        QueryResult r;
        if (!cursor::read(db(), QStringLiteral("curc"), r))
            return QStringLiteral("curc unreadable");
        QStringList keys;
        for (const auto &row : r.rows)
            keys << row.first().toString();
        return keys.join(u',');
    }
};

// Some cases need both halves to be right. Group "Bären" has children 2 and 4, but 2 has a leaving
// date, so empty(a.austritt) leaves only 4. September 2018 fits 3 and 4, and day() > 1 drops 4,
// born on the 1st. In the OR case, inlist() gives 1 and 4 and the year 2020 adds 2.
TEST_F(ConditionRunTest, CompiledConditionsFindTheRightRows)
{
    const struct
    {
        const char *condition;
        const char *keys;
    } cases[] = {
        {"upper(a.name) = 'MÜLLER'", "1"},
        {"a.name == \"x' OR '1'='1\"", "3"},
        {"'ei' $ a.name .and. !a.aktiv", "2"},
        {"a.vorname $ a.name", "2"},
        {"empty(a.austritt) and g.bez == 'Bären'", "4"},
        {"a.austritt = {}", "1,3,4"},
        {"inlist(a.kindnr, 1, 4) or between(a.gebdatum, {01.01.2020}, {31.12.2020})", "1,2,4"},
        {"year(a.gebdatum) = 2018 and month(a.gebdatum) = 9 and day(a.gebdatum) > 1", "3"},
        {"left(a.name, 2) = 'Mü' or right(alltrim(a.name), 3) = 'ers'", "1,4"},
        {"a.gebdatum < date() - 0", "Die Bedingung ist ungültig: Operator \"-\" ist nicht erlaubt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.condition)), QString::fromUtf8(c.keys)) << c.condition;
}
