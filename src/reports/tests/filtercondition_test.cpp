// The filters of report definitions read as comparisons of columns with constants: what
// is accepted, the query it becomes with its bound values, and what is refused.

#include "reports/filtercondition.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Feeds tables of strings to parseFilterCondition, filterConditionSql and isSortOrder. An accepted
// filter passes through the first two in turn: the parser fills a list of terms, which is then
// rendered as SQL with a question mark for each constant, while the constants come out in a
// separate list in the same order. A refused filter must leave no terms and be quoted in the
// message. Sort lists are only accepted or refused.
TEST(FilterCondition, ComparisonsBecomeConditionsWithBoundValues)
{
    const struct
    {
        const char *filter, *sql;
        QList<Value> params;
    } cases[] = {
        {"gruppe = 1", "gruppe = ?", {Value(qint64(1))}},
        {"ad.anrede = 'Frau'", "ad.anrede = ?", {Value(QStringLiteral("Frau"))}},
        {"ki.name = 'Fremd' .or. ki.name == \"Abel\"",
         "ki.name = ? OR ki.name = ?",
         {Value(QStringLiteral("Fremd")), Value(QStringLiteral("Abel"))}},
        {"betrag >= 12.5 AND betrag # 20 and aktiv = .T.",
         "betrag >= ? AND betrag <> ? AND aktiv = ?",
         {Value(12.5), Value(qint64(20)), Value(true)}},
        {"name LIKE 'M%' OR austritt IS NULL or eintritt is not null",
         "name LIKE ? OR austritt IS NULL OR eintritt IS NOT NULL",
         {Value(QStringLiteral("M%"))}},
        {"x <> -3", "x <> ?", {Value(qint64(-3))}},
        {"   ", "", {}},
        // A quote inside the text is part of the value, not of the query.
        {"name = \"O'Brien\"", "name = ?", {Value(QStringLiteral("O'Brien"))}},
    };
    for (const auto &c : cases) {
        QList<FilterTerm> terms;
        QString error;
        // A filter that does not parse ends the test here, because the SQL of missing terms would
        // say nothing.
        ASSERT_TRUE(parseFilterCondition(QString::fromUtf8(c.filter), terms, error)) << c.filter;
        EXPECT_TRUE(error.isEmpty());
        Params params;
        EXPECT_EQ(filterConditionSql(terms, params), QString::fromUtf8(c.sql)) << c.filter;
        // Params is filled by the call above, so this comparison has to come second.
        EXPECT_EQ(params, c.params) << c.filter;
    }
}

TEST(FilterCondition, AnythingButComparisonsIsRefused)
{
    // The cases include a constant on the left, brackets, a second statement, a subquery, a
    // function call, a column on the right, an unclosed quote and a name of three parts.
    const char *refused[] = {"1 = 1",
                             "name = 'a' OR 1 = 1",
                             "name = 'x') OR (1 = 1",
                             "name = 'x'; DELETE FROM kind",
                             "name = 'x' -- ",
                             "name IN (SELECT name FROM sysuse)",
                             "upper(name) = 'X'",
                             "name = vorname",
                             "name = 'offen",
                             "name =",
                             "name = 'a' 'b'",
                             "a.b.c = 1",
                             "name = 1x"};
    for (const char *f : refused) {
        QList<FilterTerm> terms;
        QString error;
        EXPECT_FALSE(parseFilterCondition(QString::fromUtf8(f), terms, error)) << f;
        // "name = 'a' OR 1 = 1" starts with a valid comparison, yet that term must not stay behind
        // once the second one is refused.
        EXPECT_TRUE(terms.isEmpty()) << f;
        EXPECT_EQ(error, QStringLiteral("Der Filter '") + QString::fromUtf8(f).trimmed() +
                             QStringLiteral("' ist keine Bedingung der Form Feld, Vergleich und Wert!"));
    }
}

TEST(FilterCondition, OnlyListsOfColumnsSort)
{
    // An empty list is accepted, whereas a trailing comma is not.
    const struct
    {
        const char *sort;
        bool ok;
    } cases[] = {{"", true},
                 {"ki.name, ki.vorname", true},
                 {"k.fname, b.bjahr DESC, bp.lfdnr asc", true},
                 {"tmark.lsort", true},
                 {"name; DROP TABLE kind", false},
                 {"(SELECT 1)", false},
                 {"upper(name)", false},
                 {"name, ", false},
                 {"name desc desc", false}};
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(isSortOrder(QString::fromLatin1(c.sort), error), c.ok) << c.sort;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.sort;
    }
}

} // namespace
} // namespace kita::test
