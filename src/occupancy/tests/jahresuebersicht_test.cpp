// The Didi-year appointment overview's day styles.
#include "kitayear/kijas.h"
#include "occupancy/jahresuebersicht.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

constexpr int kWerktag = 2, kFeiertag = 3, kSamstag = 4;

int typ(const char *code)
{
    return bokaltermtypes().gettermtypeindex(QString::fromUtf8(code)) + 4;
}

TEST(Jahresuebersicht, DaysByKindFromSeptemberToAugust)
{
    const Jahresuebersicht j = jahresuebersicht(2026, {});
    const struct
    {
        int row, day, style;
    } cases[] = {
        {1, 1, kWerktag},               // Tuesday 1 September 2026
        {1, 5, kSamstag},               // Saturday
        {1, 6, kFeiertag},              // Sunday
        {1, 31, 0},                     // no 31 September
        {3, 1, kFeiertag},              // 1 November 2026 is a Sunday and a holiday
        {4, 19, kSamstag},              // Saturday 19 December 2026
        {4, 26, kFeiertag},             // Saturday 26 December 2026, a holiday
        {6, 28, kFeiertag},             // Sunday 28 February 2027
        {6, 29, 0},                     // 2027 is no leap year
        {6, 30, 0},         {8, 31, 0}, // no 31 April
        {12, 31, kWerktag},             // Tuesday 31 August 2027
    };
    for (const auto &c : cases)
        EXPECT_EQ(j.stil[size_t(c.row)][size_t(c.day)], c.style) << c.row << "/" << c.day;
    // 29 February 2028, a Tuesday of a leap year.
    EXPECT_EQ(jahresuebersicht(2027, {}).stil[6][29], kWerktag);
}

TEST(Jahresuebersicht, AppointmentsMarkTheirDaysWithinTheYear)
{
    const QList<UebersichtTermin> termine = {
        {QStringLiteral("Z"), QDate(2026, 12, 23), QDate(2027, 1, 6), QString()},
        {QStringLiteral("U"), QDate(2026, 8, 20), QDate(2026, 9, 10), QStringLiteral("EA")},
        {QStringLiteral("K"), QDate(2027, 3, 3), QDate(), QStringLiteral("BB")},
        // Later ones overwrite: on one date the type descending, so "F" comes after "K".
        {QStringLiteral("F"), QDate(2027, 3, 3), QDate(2027, 3, 3), QStringLiteral("CC")},
        {QStringLiteral("K"), QDate(2027, 3, 3), QDate(2027, 3, 4), QStringLiteral("DD")},
    };
    const Jahresuebersicht j = jahresuebersicht(2026, termine);
    for (int d = 23; d <= 31; ++d)
        EXPECT_EQ(j.stil[4][size_t(d)], typ("Z")) << d;
    EXPECT_EQ(j.stil[4][22], kWerktag);
    for (int d = 1; d <= 6; ++d)
        EXPECT_EQ(j.stil[5][size_t(d)], typ("Z")) << d;
    EXPECT_NE(j.stil[5][7], typ("Z"));
    for (int d = 1; d <= 10; ++d) {
        EXPECT_EQ(j.stil[1][size_t(d)], typ("U")) << d;
        EXPECT_EQ(j.text[1][size_t(d)], QStringLiteral("EA")) << d;
    }
    EXPECT_EQ(j.stil[1][11], kWerktag);
    EXPECT_EQ(j.text[1][11], QString());
    EXPECT_EQ(j.stil[7][3], typ("F"));
    EXPECT_EQ(j.text[7][3], QStringLiteral("CC"));
    EXPECT_EQ(j.stil[7][4], typ("K"));
    EXPECT_EQ(j.text[7][4], QStringLiteral("DD"));
    EXPECT_EQ(jahresuebersichtzeile(2026, QDate(2026, 8, 31)), 0);
    EXPECT_EQ(jahresuebersichtzeile(2026, QDate(2027, 8, 31)), 12);
}

} // namespace
} // namespace kita
