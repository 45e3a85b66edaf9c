// The column texts of the analysis tables: the forms in which months, weightings and
// numbers are stored, and the values that cannot be stored without losing digits.
#include "analysis/analysegrid.h"
#include "analysis/analysislines.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(AnalysisText, MonthTextsTurnBlanksIntoDashesAndOlderWeightingDigitsIntoLetters)
{
    EXPECT_EQ(analysistext::toStored(QStringLiteral(" JJ ")), u"-JJ-");
    EXPECT_EQ(analysistext::fromStored(QStringLiteral("-JJ-")), u" JJ ");
    const struct
    {
        const char *stored;
        const char *read;
    } weightings[] = {
        {"12345", "ABDCG"},   // categories 1..5: regular, school, migration, under three, integration
        {"-AB-", " AB "},     // letters stay
        {"A1--", "AA  "},     // any digit turns every digit
        {"DELETE", "DELETE"}, // a model's removal mark
        {"BBBBBBBBBBBGG", "BBBBBBBBBBBGG"},
    };
    for (const auto &w : weightings)
        EXPECT_EQ(analysistext::weightingFromStored(QString::fromLatin1(w.stored)),
                  QString::fromLatin1(w.read))
            << w.stored;
    EXPECT_EQ(analysistext::qualiToStored(QStringLiteral("FF  E")), u"FF..E.......");
    EXPECT_EQ(analysistext::qualiFromStored(QStringLiteral("FF..E.......")), u"FF  E       ");
}

TEST(AnalysisText, NumbersFillTheirFieldsWithTwoDecimalsOrAreRefused)
{
    const struct
    {
        double value;
        int width;
        const char *field; // nullptr: refused
    } cases[] = {
        {39, 5, "39,00"},
        {7.5, 5, "07,50"},
        {0, 5, "00,00"},
        {99.99, 5, "99,99"},
        {99.995, 5, nullptr},
        {100, 5, nullptr},
        {-0.5, 5, nullptr},
        {3120.456, 10, "0003120,46"},
        {9999999.99, 10, "9999999,99"},
        {10000000, 10, nullptr},
    };
    for (const auto &c : cases) {
        MonthValues v{};
        v[6] = c.value;
        QString error;
        const QString text = analysistext::numberFields(v, c.width, &error);
        if (!c.field) {
            EXPECT_TRUE(text.isEmpty()) << c.value;
            EXPECT_TRUE(error.contains(u"Monat 7")) << error.toStdString();
            continue;
        }
        ASSERT_EQ(text.size(), 12 * c.width) << c.value;
        EXPECT_EQ(text.mid(6 * c.width, c.width), QString::fromLatin1(c.field));
        EXPECT_EQ(text.left(c.width), QString(c.width - 3, u'0') + QStringLiteral(",00"));
        const MonthValues back = analysistext::numbersFromFields(text, c.width);
        EXPECT_DOUBLE_EQ(back[6], QString::fromLatin1(c.field).replace(u',', u'.').toDouble());
    }
}

// What prints and workbooks take from a cell of the analysis grid.
TEST(AnalysisText, GridCellsAreReadAsFarAsTheyFormANumber)
{
    const struct
    {
        const char *text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56},
        {"  12,5 ", 12.5},
        {"-3,25", -3.25},
        {"52,3 (48,1)", 52.3}, // a quota with a second one in brackets
        {"5 Std.", 5},
        {"1.000.000", 1000000},
        {"--", 0},
        {"-", 0},
        {"", 0},
        {"JA", 0},
        {"12,", 12},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(analysecellvalue(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace
} // namespace kita
