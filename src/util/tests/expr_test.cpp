/*
 * Checks the expression evaluator by running short texts against a prepared row of fields and
 * comparing type and value of what comes back. The fixture fixes today's date, the global
 * variables and the row, so that results such as date() or gnlfdnr + 1 do not depend on the day or
 * the machine. The table tests hand pairs of text and wanted value to one helper, which evaluates
 * them in order. Others look at failures, nesting limits, the reuse of a parsed expression and the
 * list of functions. The last test works on the global variables directly, with an instance of its
 * own made current by a guard.
 */
#include "util/appcontext.h"
#include "util/expr.h"
#include "util/globals.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// A row of fields, optionally under aliases ("ad.name").
class MapScope : public ExprScope
{
public:
    QHash<QString, Value> fields; // "name" or "alias.name", lower case

    // Alias and name are folded to lower case before the lookup, so AD.NAME is found under
    // "ad.name". The map is searched as it stands, which means keys put into fields must already
    // be lower case. On an unknown name out stays untouched and false is returned; a field that
    // exists but holds null returns true.
    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        // Without an alias the key is the bare name, with no leading dot. A field stored as
        // "ad.name" is therefore not reached by "name" alone, and the row can hold both.
        const QString key = (alias.isEmpty() ? QString() : alias.toLower() + u'.') + name.toLower();
        const auto it = fields.constFind(key);
        if (it == fields.constEnd())
            return false;
        out = *it;
        return true;
    }
};

// GoogleTest builds a fresh fixture for each test, so a field inserted into the row or a running
// number drawn in one test does not carry over to the next.
class ExprTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected results rest on this date: date() - gebdatum is 1461 and getalter(gebdatum)
        // is 4 only while today is 7 March 2024.
        ctx.setToday(QDate(2024, 3, 7));
        store.gnlfdnr = 3;
        store.gdstichtag = QDate(2024, 1, 15);
        // The trailing blanks of name give allt and cwc something to strip. telefon is an empty
        // text and nullfeld a null, two different cases: empty() is true for both, but only the
        // null makes a comparison or sum null.
        row.fields = {
            {"name", Value("Müller   ")},  {"vorname", Value("Anna")},
            {"alter", Value(5)},           {"betrag", Value(Money::fromCents(1250))},
            {"faktor", Value(2.5)},        {"gebdatum", Value(QDate(2020, 3, 7))},
            {"aktiv", Value(true)},        {"inaktiv", Value(false)},
            {"telefon", Value("")},        {"nullfeld", Value()},
            {"ad.name", Value("Schmidt")},
        };
    }

    // Each guard points at the object declared just before it. Members are destroyed in reverse
    // order, so a guard ends before its object does; swapping the lines would leave it holding the
    // address of something not yet built or already gone.
    SimpleContext ctx;
    ScopedAppContext ctxGuard{&ctx};
    Globals store;
    ScopedGlobals storeGuard{&store};
    MapScope row;
};

// One row of a table: the expression as UTF-8 text and the result it must give, whose kind counts
// as well as its content.
struct Case
{
    const char *expr;
    Value want;
};

// Evaluates the cases one after the other, each exactly once. That matters for getlfdnr(), where
// evaluating changes the next result. The checks are EXPECT, not ASSERT, so one wrong case does
// not hide those after it; the expression is printed to tell which one failed.
void expectCases(const ExprScope &scope, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        const ExprResult r = evaluate(QString::fromUtf8(c.expr), scope);
        EXPECT_TRUE(r.ok) << c.expr << ": " << r.error.toStdString();
        // The type is compared apart from the value, so a table also fixes the kind of result: 6 /
        // 3 has to be a whole number (I), 7 / 2 a number with decimals (N).
        EXPECT_EQ(r.value.type(), c.want.type()) << c.expr;
        EXPECT_EQ(r.value, c.want) << c.expr << " gave " << r.value.toString().toStdString();
    }
}

} // namespace

// All three kinds of text delimiter may contain the other quotes unescaped. In a date the caret
// announces year-month-day, without it the day comes first: {07.03.2024} is 7 March, not 3 July.
// Empty braces are an empty date, which is not the same as .NULL.. The largest 64-bit number must
// stay whole, since a double could not hold it exactly.
TEST_F(ExprTest, LiteralsAndTheirTypes)
{
    expectCases(row, {
                         {"12", Value(12)},
                         {"2.5", Value(2.5)},
                         {".5", Value(0.5)},
                         {"\"a 'b'\"", Value("a 'b'")},
                         {"'x \"y\"'", Value("x \"y\"")},
                         {"[in brackets]", Value("in brackets")},
                         {".T.", Value(true)},
                         {".f.", Value(false)},
                         {".Y.", Value(true)},
                         {".NULL.", Value()},
                         {"{}", Value(QDate())},
                         {"{//}", Value(QDate())},
                         {"{^2024-03-07}", Value(QDate(2024, 3, 7))},
                         {"{07.03.2024}", Value(QDate(2024, 3, 7))},
                         {"{^2024-03-07 14:30}", Value(QDateTime(QDate(2024, 3, 7), QTime(14, 30)))},
                         {"9223372036854775807", Value(qint64(9223372036854775807LL))},
                     });
}

// AND binds tighter than OR: .T. .OR. .F. .AND. .F. is true, while grouping from the left would
// give false. The remainder takes the sign of the divisor: -7 % 3 is -7 + 9 = 2. A sum beyond 64
// bits goes on as a double and does not wrap. Currency stays currency when multiplied or divided
// by a number, 12.50 / 4 being 3.1250 or 31250 units, but an amount divided by an amount is a
// plain ratio.
TEST_F(ExprTest, PrecedenceAndArithmetic)
{
    expectCases(row, {
                         {"1 + 2 * 3", Value(7)},
                         {"(1 + 2) * 3", Value(9)},
                         {"10 - 2 - 3", Value(5)},
                         {"-2 * 3", Value(-6)},
                         {"- -2", Value(2)},
                         {"7 / 2", Value(3.5)},
                         {"6 / 3", Value(2)},
                         {"6 / -1", Value(-6)},
                         {"7 % 3", Value(1)},
                         {"-7 % 3", Value(2)},
                         {"1 + 2.5", Value(3.5)},
                         {"2 + 3 = 5", Value(true)},
                         {".T. .OR. .F. .AND. .F.", Value(true)},
                         {"(.T. OR .F.) AND .F.", Value(false)},
                         {"NOT .T. OR .T.", Value(true)},
                         {"!(1 > 2)", Value(true)},
                         {"1 < 2 AND 2 < 3", Value(true)},
                         {"aktiv.AND.inaktiv", Value(false)},
                         {"aktiv.and..not.inaktiv", Value(true)},
                         {"9223372036854775807 + 1", Value(9223372036854775808.0)},
                         {"betrag * 2", Value(Money::fromCents(2500))},
                         {"betrag + 1", Value(Money::fromCents(1350))},
                         {"betrag / 4", Value(Money::fromUnits(31250))},
                         {"betrag / betrag", Value(1.0)},
                         {"faktor * 2", Value(5.0)},
                     });
}

// A single = compares only as far as the right text reaches, so 'Müller' = 'Mü' is true and the
// reverse false; == wants the whole text. Trailing blanks do not count for =, as 'ab' = 'ab  '
// shows. The minus joins two texts and moves the blanks of the left one to the end: 'ab  ' - 'cd'
// gives 'abcd  '. An empty text is contained in nothing.
TEST_F(ExprTest, TextsAndComparisons)
{
    expectCases(row, {
                         {"'ab' + \"cd\" + [ef]", Value("abcdef")},
                         {"'ab  ' - 'cd'", Value("abcd  ")},
                         {"'Müller' = 'Mü'", Value(true)},
                         {"'Mü' = 'Müller'", Value(false)},
                         {"'ab' = 'ab  '", Value(true)},
                         {"'Müller' == 'Mü'", Value(false)},
                         {"'abc' == 'abc'", Value(true)},
                         {"'abc' != 'abd'", Value(true)},
                         {"'abc' # 'abc'", Value(false)},
                         {"'x' <> 'y'", Value(true)},
                         {"'a' < 'b'", Value(true)},
                         {"'b' >= 'b'", Value(true)},
                         {"'ab' $ 'xaby'", Value(true)},
                         {"'' $ 'abc'", Value(false)},
                         {"2 >= 2.0", Value(true)},
                         {"betrag > 12", Value(true)},
                         {"betrag = 12.5", Value(true)},
                         {".F. < .T.", Value(true)},
                     });
}

// Days are counted over the leap year: from 1 January to 7 March 2024 it is 31 + 29 + 6 = 66. An
// empty date stays empty when days are added, sorts before any real date tried here and has month
// 0, but a difference with it is null because there is no number of days to give. ctod turns
// unreadable text into an empty date, whereas a bad date literal is a failure.
TEST_F(ExprTest, DatesAndDays)
{
    expectCases(row, {
                         {"{^2024-03-07} + 30", Value(QDate(2024, 4, 6))},
                         {"30 + {^2024-03-07}", Value(QDate(2024, 4, 6))},
                         {"{^2024-03-01} - 1", Value(QDate(2024, 2, 29))},
                         {"{^2024-03-07} - {^2024-01-01}", Value(66)},
                         {"{} + 1", Value(QDate())},
                         {"{} - {^2024-01-01}", Value()},
                         {"date()", Value(QDate(2024, 3, 7))},
                         {"date(2024, 2, 29)", Value(QDate(2024, 2, 29))},
                         {"date() - gebdatum", Value(1461)},
                         {"{^2024-03-07} > {^2024-03-06}", Value(true)},
                         {"{} < {^1900-01-01}", Value(true)},
                         {"{^2024-03-07 00:00} = {^2024-03-07}", Value(true)},
                         {"year(gebdatum)", Value(2020)},
                         {"month({})", Value(0)},
                         {"day(date())", Value(7)},
                         {"dtoc(gebdatum)", Value("07.03.2020")},
                         {"dtoc(gebdatum, 1)", Value("20200307")},
                         {"dtoc({})", Value("")},
                         {"dtos(gebdatum)", Value("20200307")},
                         {"ctod('07.03.2024')", Value(QDate(2024, 3, 7))},
                         {"ctod('kein Datum')", Value(QDate())},
                         {"gdstichtag", Value(QDate(2024, 1, 15))},
                     });
}

// Null spreads through arithmetic, comparison and functions such as upper. AND and OR return a
// definite answer where the null side cannot change it: .NULL. AND .F. is false, .NULL. OR .T. is
// true, but .NULL. AND .T. stays null. A null condition sends iif to its last argument.
TEST_F(ExprTest, NullPropagatesAndLogicIsThreeValued)
{
    expectCases(row, {
                         {"nullfeld + 1", Value()},
                         {"nullfeld = 1", Value()},
                         {"upper(nullfeld)", Value()},
                         {"isnull(nullfeld)", Value(true)},
                         {"nvl(nullfeld, 'x')", Value("x")},
                         {"nvl(alter, 0)", Value(5)},
                         {"empty(nullfeld)", Value(true)},
                         {".NULL. AND .F.", Value(false)},
                         {".NULL. AND .T.", Value()},
                         {".NULL. OR .T.", Value(true)},
                         {"NOT .NULL.", Value()},
                         {"iif(.NULL., 1, 2)", Value(2)},
                         {"inlist(nullfeld, 1, 2)", Value()},
                     });
}

// Positions count from 1 and lengths are in characters, so len of "Müller" is 6 although UTF-8
// needs 7 bytes. The last two arguments of strtran are the first hit to replace and how many: 2, 1
// changes only the second dash of a-b-c-d. str pads to ten places by default and fills a width
// that is too small with stars. Pictures are written with the decimal point, the output has the
// comma. iif and AND leave the unneeded side unevaluated, hence 1/0 does no harm there.
TEST_F(ExprTest, FunctionsAndNesting)
{
    expectCases(row, {
                         {"alltrim('  a b  ')", Value("a b")},
                         {"ALLT(name)", Value("Müller")},
                         {"ltrim('  a ')", Value("a ")},
                         {"trim('a  ') + rtrim('b ')", Value("ab")},
                         {"upper(left(vorname, 3))", Value("ANN")},
                         {"Lower('ÄB')", Value("äb")},
                         {"substr('abcdef', 2, 3)", Value("bcd")},
                         {"substr('abcdef', 4)", Value("def")},
                         {"substr('abc', 5)", Value("")},
                         {"right('abcdef', 2)", Value("ef")},
                         {"left('abc', -1)", Value("")},
                         {"len(allt(name))", Value(6)},
                         {"padl('7', 3, '0')", Value("007")},
                         {"padr('ab', 4) + '|'", Value("ab  |")},
                         {"padl(7, 3)", Value("  7")},
                         {"padr('abcdef', 3)", Value("abc")},
                         {"space(3)", Value("   ")},
                         {"replicate('ab', 3)", Value("ababab")},
                         {"at('b', 'abcb')", Value(2)},
                         {"at('b', 'abcb', 2)", Value(4)},
                         {"at('x', 'abc')", Value(0)},
                         {"strtran('a-b-c', '-', '+')", Value("a+b+c")},
                         {"strtran('a-b-c', '-')", Value("abc")},
                         {"strtran('a-b-c-d', '-', '+', 2, 1)", Value("a-b+c-d")},
                         {"proper('hANS müller')", Value("Hans Müller")},
                         {"chr(65) + chr(13) + chr(10)", Value("A\r\n")},
                         {"str(3.14159, 6, 2)", Value("  3.14")},
                         {"str(12)", Value("        12")},
                         {"str(-2.5, 4)", Value("  -3")},
                         {"str(123456, 3)", Value("***")},
                         {"val('12.5')", Value(12.5)},
                         {"val('12,5')", Value(12.5)},
                         {"val(' 42abc')", Value(42)},
                         {"val('abc')", Value(0)},
                         {"transform(12.5)", Value("12,5")},
                         {"transform(.T.)", Value(".T.")},
                         {"transform(gebdatum)", Value("07.03.2020")},
                         {"transform(1234.5, '9,999.99')", Value("1.234,50")},
                         {"transform(5, '999')", Value("  5")},
                         {"transform(12345, '999')", Value("***")},
                         {"transform('abc', '@!')", Value("ABC")},
                         {"round(2.345, 2)", Value(2.35)},
                         {"round(1250, -2)", Value(1300)},
                         {"round(betrag, 0)", Value(Money::fromWhole(13))},
                         {"int(-2.7)", Value(-2)},
                         {"int(betrag)", Value(12)},
                         {"abs(-3)", Value(3)},
                         {"abs(-faktor)", Value(2.5)},
                         {"max(1, 5, 3)", Value(5)},
                         {"min('b', 'a')", Value("a")},
                         {"max(gebdatum, date())", Value(QDate(2024, 3, 7))},
                         {"between(5, 1, 10)", Value(true)},
                         {"between(alter, 6, 10)", Value(false)},
                         {"inlist('b', 'a', 'b')", Value(true)},
                         {"inlist(4, 1, 2)", Value(false)},
                         {"iif(alter > 3, 'groß', 'klein')", Value("groß")},
                         {"iif(empty(telefon), 'ohne', telefon)", Value("ohne")},
                         {"iif(.T., 1, 1/0)", Value(1)},
                         {".F. AND 1/0 = 1", Value(false)},
                         {"upper(iif(aktiv, substr(allt(name), 1, 2), 'x'))", Value("MÜ")},
                     });
}

// cwc trims its parts and joins them with a blank unless a separator is given. cif puts the prefix
// before a text only if that text is not empty, so no lone "Tel. " appears. getalter counts up to
// today, where the child turns 4 on that very day; counted to the gdstichtag of 15 January it
// would be 3. The kita year starts in September, which is month 1.
TEST_F(ExprTest, ProgramHelpers)
{
    expectCases(row, {
                         {"ntostr(faktor)", Value("2,5")},
                         {"typetostr(.T.)", Value(".T.")},
                         {"astr(2.5)", Value("3")},
                         {"cwc(vorname, name)", Value("Anna Müller")},
                         {"cwc('a', 'b', ', ')", Value("a, b")},
                         {"cif('Tel. ', telefon)", Value("")},
                         {"cif('Tel. ', '0941')", Value("Tel. 0941")},
                         {"ytoc(1234.5)", Value("1.234,50")},
                         {"ytoc(betrag)", Value("12,50")},
                         {"formatdate({^2025-03-05}, 'L')", Value("5. März 2025")},
                         {"fd4(gebdatum)", Value("07.03.2020")},
                         {"getalter(gebdatum)", Value(4)},
                         {"cnmonat(3)", Value("März")},
                         {"getparam('a#b#c', 2)", Value("b")},
                         {"formatbriefanrede('Herr', '', 'Huber', 'Max')", Value("Sehr geehrter Herr Huber")},
                         {"getmonatofkitajahr({^2024-09-01})", Value(1)},
                     });
}

// Follows a bare name through its places: first the row, then the global variables, while the
// prefix m. goes to the variables at once. Upper and lower case make no difference.
TEST_F(ExprTest, NamesFieldsAndVariables)
{
    expectCases(row, {
                         {"ad.name", Value("Schmidt")},
                         {"AD.NAME", Value("Schmidt")},
                         {"gnlfdnr + 1", Value(4)},
                         {"m.gnlfdnr", Value(3)},
                         {"Alter * 2", Value(10)},
                     });
    // A field of the row hides a variable of the same name.
    row.fields.insert("gnlfdnr", Value(99));
    // Both names are asked in one go: the field answers 99 and the variable behind it still holds
    // its 3.
    expectCases(row, {{"gnlfdnr", Value(99)}, {"m.gnlfdnr", Value(3)}});

    // Variables declared for a run only exist during it.
    EXPECT_FALSE(evaluate("gcreferent", row).ok);
    // From here the name is known and gives an empty text; before and after the run it is a
    // failure, not an empty result.
    InitSpecialTags();
    expectCases(row, {{"gcreferent", Value("")}});
    // Assigned directly to the member, with no new declaration: the evaluator reads the current
    // store at each evaluation and keeps no copy from an earlier one.
    store.gcreferent = QStringLiteral("Frau Huber");
    expectCases(row, {{"gcreferent", Value("Frau Huber")}});
    ReleaseSpecialTags();
    EXPECT_FALSE(evaluate("gcreferent", row).ok);

    // Layouts draw running numbers.
    expectCases(row, {{"getlfdnr()", Value(4)}, {"getlfdnr()", Value(5)}});
    // The number is raised first and then returned, so a start of 3 gives 4 and 5, and the store
    // keeps the last number drawn. Evaluating such an expression once more than needed would leave
    // a gap.
    EXPECT_EQ(store.gnlfdnr, 5);
}

// The texts go through the ways to fail: nothing to evaluate, unknown functions and names,
// division by zero, broken syntax, operands of the wrong kind, a wrong number of arguments, and
// results that would grow too long. chr(7) is refused although chr(13) and chr(10) are accepted
// elsewhere in these tests.
TEST_F(ExprTest, FailuresAreReportedNotThrown)
{
    const char *bad[] = {
        "",
        "   ",
        "foo(1)",
        "unbekannt",
        "ad.unbekannt",
        "xy.name",
        "m.unbekannt",
        "1/0",
        "betrag / 0",
        "5 % 0",
        "1.5 / 0",
        "1 +",
        "(1",
        "1 2",
        "'abc",
        "[abc",
        "{^2024-02-30}",
        "{morgen}",
        "1 + 'a'",
        "'a' - 1",
        "'a' * 2",
        "'a' < 1",
        "date() + 'x'",
        ".T. AND 1",
        "NOT 1",
        "upper(1)",
        "left('a')",
        "left('a', 1, 2)",
        "iif(1, 2, 3)",
        "iif(.T., 1)",
        "replicate('a', 1000000)",
        "space(200000)",
        "chr(7)",
        "date(2024, 2, 30)",
        "transform('a', '@Z')",
        "3abc",
        "a @ b",
        // Nothing reaches files, commands, objects or the database.
        "filetostr('/etc/passwd')",
        "strtofile('x', '/tmp/x')",
        "execscript('quit')",
        "evaluate('1')",
        "sqlexec(1, 'delete from kind')",
        "createobject('wscript.shell')",
        "run('ls')",
    };
    // A failure has the same shape whatever its cause: ok is false, the error has a text and the
    // value is null. evalValue returns just that null, so its caller cannot tell a failure from an
    // expression that is really null.
    for (const char *e : bad) {
        const ExprResult r = evaluate(QString::fromUtf8(e), row);
        EXPECT_FALSE(r.ok) << e;
        EXPECT_FALSE(r.error.isEmpty()) << e;
        EXPECT_TRUE(r.value.isNull()) << e;
        EXPECT_TRUE(evalValue(QString::fromUtf8(e), row).isNull()) << e;
    }
    // The message has to name the culprit, so that whoever wrote the expression can find it.
    EXPECT_TRUE(evaluate("foo(1)").error.contains("foo"));
    EXPECT_TRUE(evaluate("1/0").error.contains("Division"));
}

// Parsing nested input takes stack for each level, so depth must be limited before the stack runs
// out. Fifty brackets have to work and 5000 must be refused; a changed limit has to stay between
// the two.
TEST_F(ExprTest, DeepNestingIsRefusedWithoutCrashing)
{
    const QString deep = QString(5000, u'(') + u'1' + QString(5000, u')');
    EXPECT_FALSE(evaluate(deep, row).ok);
    // Prefix operators nest without any bracket, so the limit has to count them as well.
    QString nots = QString(5000, u'!') + QStringLiteral(".T.");
    EXPECT_FALSE(evaluate(nots, row).ok);
    const QString fine = QString(50, u'(') + u'1' + QString(50, u')');
    EXPECT_EQ(evaluate(fine, row).value, Value(1));
    // Long operator chains are bounded too: evaluation recurses along them.
    EXPECT_EQ(evaluate(QStringLiteral("1") + QStringLiteral("+1").repeated(500), row).value, Value(501));
    EXPECT_FALSE(evaluate(QStringLiteral("1") + QStringLiteral("+1").repeated(100000), row).ok);
}

// A parsed expression holds no values of a row. The names are looked up in the scope given to each
// evaluate call, which allows one parse for a whole list.
TEST_F(ExprTest, ParsedOnceEvaluatedPerRow)
{
    // With alter 5 the condition holds and gives 'Ü3', with alter 1 it gives 'U3'. The blanks
    // after "Müller" are cut by allt.
    const Expression e = Expression::parse("iif(alter >= 3, 'Ü3', 'U3') + ' ' + allt(name)");
    ASSERT_TRUE(e.isValid()) << e.error().toStdString();
    EXPECT_EQ(e.evaluate(row).value, Value("Ü3 Müller"));
    MapScope other;
    other.fields = {{"alter", Value(1)}, {"name", Value("Berg")}};
    EXPECT_EQ(e.evaluate(other).value, Value("U3 Berg"));
    // An unknown field does not show when parsing, since no scope is known then. It fails at
    // evaluation, with the name of the field in the message.
    MapScope missing;
    const ExprResult r = e.evaluate(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("alter"));

    const Expression broken = Expression::parse("upper(");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.error().isEmpty());
    // Evaluating an expression that did not parse is allowed and reports a failure, so a caller
    // that skips isValid still gets an answer.
    EXPECT_FALSE(broken.evaluate(row).ok);
}

// Names are listed in lower case only, although a call such as ALLT(name) is accepted. Whoever
// compares with this list has to fold the name first.
TEST_F(ExprTest, FunctionListIsTheWhitelist)
{
    const QStringList names = functionNames();
    for (const char *n : {"iif", "alltrim", "allt", "substr", "dtoc", "ytoc", "cwc", "getlfdnr"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
    for (const QString &n : names)
        EXPECT_EQ(n, n.toLower());
}

TEST(Globals, NamedVariables)
{
    Globals g;
    // Makes g the current instance, on which the free functions further down, such as resetlfdnr
    // and getlfdnr, work.
    ScopedGlobals guard(&g);
    Value v;
    // Names are found in any case. A date never set comes back as an empty date, not as null, so
    // its type is still known.
    EXPECT_TRUE(g.value("GDSTICHTAG", v));
    EXPECT_EQ(v, Value(QDate()));
    EXPECT_TRUE(g.setValue("gdstichtag", Value(QDate(2024, 5, 1))));
    EXPECT_EQ(g.gdstichtag, QDate(2024, 5, 1));
    EXPECT_FALSE(g.setValue("gdstichtag", Value("01.05.2024"))); // a date stays a date
    // A double is taken for the whole-number variable here, while a text for a date is refused
    // even if it reads like one.
    EXPECT_TRUE(g.setValue("gnlfdnr", Value(7.0)));
    EXPECT_EQ(g.gnlfdnr, 7);
    EXPECT_FALSE(g.setValue("gllastpage", Value(1)));
    EXPECT_FALSE(g.setValue("gcMessage", Value("x"))); // not declared outside a mail run
    // Assigning a text, even a null one, is what declares this variable; after that the same kind
    // of setValue call that was refused above succeeds.
    g.gcMessage = QString();
    EXPECT_TRUE(g.setValue("gcmessage", Value("Hallo")));
    EXPECT_EQ(*g.gcMessage, "Hallo");
    EXPECT_FALSE(g.setValue("nirgends", Value(1)));

    EXPECT_FALSE(g.declare("gnlfdnr", Value(1))); // fixed names stay what they are
    // The name is kept in lower case, whatever the spelling in declare, value or release.
    EXPECT_TRUE(g.declare("lcListTitel", Value("Liste")));
    EXPECT_TRUE(g.value("lclisttitel", v));
    EXPECT_EQ(v, Value("Liste"));
    EXPECT_EQ(g.declaredNames(), QStringList{"lclisttitel"});
    g.release("LCLISTTITEL");
    EXPECT_FALSE(g.exists("lclisttitel"));

    resetlfdnr();
    EXPECT_EQ(g.gnlfdnr, 0);
    EXPECT_EQ(getlfdnr(), 1);
    EXPECT_EQ(getlfdnr(), 2);
    SetLastPage();
    EXPECT_TRUE(g.gllastpage);
    ResetLastPage();
    EXPECT_FALSE(g.gllastpage);

    // Sets the first date and leaves gdstichtagbis empty, so there is no end date after a reset.
    g.resetstichtag(QDate(2024, 3, 7));
    EXPECT_EQ(g.gdstichtag, QDate(2024, 3, 7));
    EXPECT_FALSE(g.gdstichtagbis.isValid());
}
