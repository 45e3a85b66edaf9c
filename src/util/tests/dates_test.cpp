/*
 * Checks the date helpers against expected values, mostly in tables of cases that a loop runs
 * through and that name the failing row. Every test uses the Dates fixture, which installs its own
 * application context with a fixed day, so that helpers falling back to today give the same result
 * on any date. Tests that need another day, time or option change ctx in their body; googletest
 * builds a new fixture for each test, so such a change does not reach the next one. The last test
 * compares dateParts with QDate day by day.
 */
#include "util/appcontext.h"
#include "util/dates.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

// An impossible date gives an invalid QDate, which equals QDate(), so a mistyped expected date
// would stand for "empty" in a table.
QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Every test runs on a fixed "today" (Wednesday 15 October 2025).
class Dates : public ::testing::Test
{
protected:
    Dates() : guard(&ctx) { ctx.setToday(D(2025, 10, 15)); }
    // Must stay declared before guard: members are built in this order and destroyed in reverse,
    // so the context exists for as long as the guard points to it.
    SimpleContext ctx;
    ScopedAppContext guard;
};

} // namespace

TEST_F(Dates, FormatDateNamedFormatsAndPatterns)
{
    // A Friday with one-digit day and month, so that padded patterns ("05.09.") and unpadded ones
    // ("5.9.") give different texts.
    const QDate fri = D(2025, 9, 5);
    // In the week rows, 1 January 2021 is a Friday and lies in ISO week 53 of 2020, yet "jjjj"
    // prints the calendar year, hence "53/2021". In "jjj" the first two letters are read as the
    // two-digit year and the third is copied, hence "25j".
    struct Case
    {
        QDate date;
        const char *format;
        const char *expected;
    } cases[] = {
        {fri, "M4", "05.09.2025"},
        {fri, "", "05.09.2025"},
        {fri, "M2", "05.09.25"},
        {fri, "M", "05.09.25"},
        {fri, "S4", "5.9.2025"},
        {fri, "S", "5.9.25"},
        {fri, "L", "5. September 2025"},
        {D(2025, 3, 31), "L", "31. März 2025"},
        {fri, "jjjj-mm-tt", "2025-09-05"},
        {fri, "jjjj_mm_tt", "2025_09_05"},
        {fri, "jjjjmmtt", "20250905"},
        {fri, "ttmmjjjj", "05092025"},
        {fri, "ttmmjj", "050925"},
        {fri, "mm-jjjj", "09-2025"},
        {fri, "jjjjmm", "202509"},
        {fri, "t.m.jj", "5.9.25"},
        {D(2007, 11, 23), "t.m.jj", "23.11.07"},
        {fri, "mmm jjjj", "September 2025"},
        {fri, "MMM jjjj", "September 2025"},
        {fri, "MMS jj", "Sept. 25"},
        {D(2025, 3, 1), "MMS", "März"},
        {fri, "WOT, tt.mm.", "Freitag, 05.09."},
        {fri, "WT tt.", "Fr 05."},
        {fri, "KW kw", "KW 36"},
        {D(2021, 1, 1), "kw/jjjj", "53/2021"}, // ISO week of the previous year
        {D(2025, 1, 6), "kw", "02"},
        // Names inserted for tokens are not read again ("Montag" and "September"
        // hold "t" and "m").
        {D(2025, 9, 1), "WOT mmm", "Montag September"},
        {D(2025, 10, 7), "WOT, t. MMM", "Dienstag, 7. Oktober"},
        {fri, "jjj", "25j"},
        {QDate(), "M4", ""},
        {QDate(), "jjjjmmtt", ""},
        {QDate(), "L", ""},
    };
    // The table holds UTF-8 literals, so both texts are decoded explicitly for names such as
    // "März".
    for (const auto &c : cases)
        EXPECT_EQ(formatDate(c.date, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format << " " << c.date.toString().toStdString();
}

TEST_F(Dates, ShortFormsAndSerials)
{
    // Day and month both have one digit, so a missing leading zero would show in each form.
    const QDate d = D(2024, 2, 9);
    EXPECT_EQ(fd4(d), "09.02.2024");
    EXPECT_EQ(fd2(d), "09.02.24");
    EXPECT_EQ(DateToC(d), "09.02.2024");
    EXPECT_EQ(DateToC(d, 2), "09.02.24");
    EXPECT_EQ(dtolc(d), "09.02.2024");
    EXPECT_EQ(DateToSerial(d), "20240209");
    EXPECT_EQ(DateToNum(d), "20240209");
    EXPECT_EQ(fd4(QDate()), "");
    EXPECT_EQ(DateToC(QDate(), 2), "");
    // Here an empty date gives ten blanks, the width of dd.mm.yyyy, while the other forms give "".
    EXPECT_EQ(dtolc(QDate()), QString(10, ' '));
    EXPECT_EQ(DateToSerial(QDate()), "");

    // A serial needs exactly eight digits that form a real date; blanks around it are accepted.
    // "2025011" is one digit short, "202501011" one too long, and 29 February 2023 and month 13 do
    // not exist.
    struct Case
    {
        const char *text;
        QDate expected;
    } serials[] = {
        {"20240229", D(2024, 2, 29)}, {" 20250101 ", D(2025, 1, 1)},
        {"20230229", QDate()},        {"20251301", QDate()},
        {"2025011", QDate()},         {"202501011", QDate()},
        {"2025010a", QDate()},        {"", QDate()},
    };
    for (const auto &c : serials)
        EXPECT_EQ(SerialToDate(c.text), c.expected) << c.text;
}

TEST_F(Dates, YearMonthKeys)
{
    // Years from 1000 to 3000 are accepted, both ends included; 999 and 3001 give "" as a wrong
    // month does.
    EXPECT_EQ(formatJM(2025, 9), "202509");
    EXPECT_EQ(formatJM(1000, 1), "100001");
    EXPECT_EQ(formatJM(3000, 12), "300012");
    EXPECT_EQ(formatJM(999, 5), "");
    EXPECT_EQ(formatJM(3001, 5), "");
    EXPECT_EQ(formatJM(2025, 0), "");
    EXPECT_EQ(formatJM(2025, 13), "");
    EXPECT_EQ(formatJM(D(2026, 1, 31)), "202601");
    EXPECT_EQ(formatJM(QDate()), "");

    // December carries into the year: "202512" becomes "202601". A text that is not a valid key
    // gives "" and is not advanced.
    EXPECT_EQ(nextJM("202512"), "202601");
    EXPECT_EQ(nextJM("202508"), "202509");
    EXPECT_EQ(nextJM("2025"), "");
    EXPECT_EQ(nextJM("202513"), "");
    EXPECT_EQ(nextJM("202500"), "");
    EXPECT_EQ(nextJM("2025-1"), "");

    // An empty date becomes 299912, so an open end compares as later than the key of any month
    // before it.
    EXPECT_EQ(getJMAustritt(QDate()), 299912);
    EXPECT_EQ(getJMAustritt(D(2025, 8, 31)), 202508);
}

TEST_F(Dates, DidiYearAroundItsBoundaries)
{
    // The year runs from 1 September to 31 August, and careMonth counts from September as 1:
    // January is 5, February 6 and August 12. The first two rows stand on either side of the
    // change, where the month falls from 12 to 1 and the year text moves on.
    struct Case
    {
        QDate date;
        int careMonth;
        QDate begin;
        QDate end;
        const char *yearText;
    } cases[] = {
        {D(2025, 8, 31), 12, D(2024, 9, 1), D(2025, 8, 31), "2024/2025"},
        {D(2025, 9, 1), 1, D(2025, 9, 1), D(2026, 8, 31), "2025/2026"},
        {D(2025, 12, 31), 4, D(2025, 9, 1), D(2026, 8, 31), "2025/2026"},
        {D(2026, 1, 1), 5, D(2025, 9, 1), D(2026, 8, 31), "2025/2026"},
        {D(2024, 2, 29), 6, D(2023, 9, 1), D(2024, 8, 31), "2023/2024"},
    };
    for (const auto &c : cases) {
        const std::string at = c.date.toString().toStdString();
        EXPECT_EQ(getmonatofkitajahr(c.date), c.careMonth) << at;
        EXPECT_EQ(getBeginnOfDivaJahr(c.date), c.begin) << at;
        EXPECT_EQ(getbeginnofkitajahr(c.date), c.begin) << at;
        EXPECT_EQ(getEndOfDivaJahr(c.date), c.end) << at;
        EXPECT_EQ(getendofkitajahr(c.date), c.end) << at;
        EXPECT_EQ(getDivaJahrStr(c.date), c.yearText) << at;
    }
    // An empty date is today's Didi year.
    EXPECT_EQ(getBeginnOfDivaJahr(), D(2025, 9, 1));
    EXPECT_EQ(getEndOfDivaJahr(QDate()), D(2026, 8, 31));
    // The last day that still belongs to the year begun on 1 September 2025; this also shows that
    // today is read at each call.
    ctx.setToday(D(2026, 8, 31));
    EXPECT_EQ(getbeginnofkitajahr(), D(2025, 9, 1));
    // The month does not fall back to today as begin and end do: an empty date gives 0, where
    // today, in August, would give 12.
    EXPECT_EQ(getmonatofkitajahr(QDate()), 0);
    // A plain number is taken as the year in which the period begins.
    EXPECT_EQ(getDivaJahrStr(2025), "2025/2026");
}

TEST_F(Dates, YearTextsAndCaptions)
{
    // "V", "E" and "B" name a year that spans two calendar years and show both; "K" and an empty
    // type show the single year.
    EXPECT_EQ(getJahrStr(2025, "V"), "2025/2026");
    EXPECT_EQ(getJahrStr(2025, "E"), "2025/2026");
    EXPECT_EQ(getJahrStr(2025, "B"), "2025/2026");
    EXPECT_EQ(getJahrStr(2025, "K"), "2025");
    EXPECT_EQ(getJahrStr(2025, ""), "2025");

    EXPECT_EQ(getJahrTypLabel("K"), "Kalenderjahr");
    EXPECT_EQ(getJahrTypLabel("V"), "Verlängertes Kitajahr");
    EXPECT_EQ(getJahrTypLabel("V", true), "verl. Kitajahr");
    EXPECT_EQ(getJahrTypLabel("B", true), "Kitajahr");
    // An empty type is labelled "Kitajahr", although getJahrStr shows a single year for it.
    EXPECT_EQ(getJahrTypLabel(""), "Kitajahr");

    EXPECT_EQ(getJahrCaption(2025, "B"), "Kitajahr 2025/2026");
    EXPECT_EQ(getJahrCaption(2025, "V"), "verl. Kitajahr 2025/2026");
    EXPECT_EQ(getJahrCaption(2025, "K"), "Kalenderjahr 2025");
    // The last argument moves a calendar year on by one, 2025 to 2026, but leaves the text of a
    // two-year span as it is.
    EXPECT_EQ(getJahrCaption(2025, "K", Value(), true), "Kalenderjahr 2026");
    EXPECT_EQ(getJahrCaption(2025, "B", Value(), true), "Kitajahr 2025/2026");
    EXPECT_EQ(getJahrCaption(2025, "B", "Abrechnung"), "Abrechnung 2025/2026");
    // An empty text suppresses the label together with its blank, whereas the null value in the
    // calls above brings the default label.
    EXPECT_EQ(getJahrCaption(2025, "K", "", true), "2026");
    EXPECT_EQ(getJahrCaption(2025, "E", Value(false)), "Kitajahr 2025/2026"); // not a text
}

TEST_F(Dates, MonthAndYearHelpers)
{
    EXPECT_EQ(DateFirstDayOfMonth(D(2024, 2, 15)), D(2024, 2, 1));
    EXPECT_EQ(DateLastDayOfMonth(D(2024, 2, 15)), D(2024, 2, 29));
    EXPECT_EQ(DateLastDayOfMonth(D(2023, 2, 1)), D(2023, 2, 28));
    EXPECT_EQ(DateLastDayOfMonth(D(2025, 12, 31)), D(2025, 12, 31));
    // An empty date stays empty and is not replaced by today.
    EXPECT_EQ(DateFirstDayOfMonth(QDate()), QDate());
    EXPECT_EQ(DateLastDayOfMonth(QDate()), QDate());

    EXPECT_EQ(DateMonthDays(D(2024, 2, 10)), 29);
    EXPECT_EQ(DateMonthDays(D(2025, 4, 10)), 30);
    // A number is a month, not a date, and takes its year from the context's today.
    EXPECT_EQ(DateMonthDays(2), 28); // February of today's year 2025
    // Moves today into a leap year, so the same call must now give 29 days.
    ctx.setToday(D(2028, 1, 1));
    EXPECT_EQ(DateMonthDays(2), 29);
    EXPECT_EQ(DateMonthDays(13), 0);
    EXPECT_EQ(DateMonthDays(QDate()), 0);

    EXPECT_EQ(DayOfYear(D(2025, 1, 1)), 1);
    EXPECT_EQ(DayOfYear(D(2024, 12, 31)), 366);
    EXPECT_EQ(DayOfYear(QDate()), 0);
    // 1900 is divisible by 100 but not by 400 and is no leap year; 2000 is divisible by 400 and is
    // one.
    EXPECT_FALSE(DateIsSchaltjahr(1900));
    EXPECT_TRUE(DateIsSchaltjahr(2000));
    EXPECT_TRUE(DateIsSchaltjahr(2024));
    EXPECT_FALSE(DateIsSchaltjahr(2025));
    EXPECT_TRUE(isBeginnOfYear(D(2025, 1, 1)));
    EXPECT_FALSE(isBeginnOfYear(D(2025, 1, 2)));
    EXPECT_FALSE(isBeginnOfYear(QDate()));
    EXPECT_TRUE(isEndOfYear(D(2025, 12, 31)));
    EXPECT_FALSE(isEndOfYear(D(2025, 12, 30)));
    EXPECT_FALSE(isEndOfYear(QDate()));
}

TEST_F(Dates, WeekdaysAndSerialDays)
{
    // The count starts with Sunday as 1, unlike cndow, where 1 is Monday.
    EXPECT_EQ(dayofweek(D(2025, 9, 7)), 1); // Sunday
    EXPECT_EQ(dayofweek(D(2025, 9, 8)), 2); // Monday
    EXPECT_EQ(dayofweek(D(2025, 9, 5)), 6); // Friday
    EXPECT_EQ(dayofweek(D(2025, 9, 6)), 7); // Saturday
    EXPECT_EQ(dayofweek(QDate()), 0);

    // The weekday uses the numbers of dayofweek, so 2 is Monday: Friday 5 September goes back four
    // days to the 1st. A date already on that weekday is returned unchanged, and the way back may
    // cross into the month before.
    EXPECT_EQ(DatePrevWotag(D(2025, 9, 5), 2), D(2025, 9, 1));
    EXPECT_EQ(DatePrevWotag(D(2025, 9, 1), 2), D(2025, 9, 1));
    EXPECT_EQ(DatePrevWotag(D(2025, 9, 6), 1), D(2025, 8, 31));
    EXPECT_EQ(DatePrevWotag(D(2025, 9, 6), 7), D(2025, 9, 6));

    // Serial 2 is 1 January 1900, which puts day 0 on 30 December 1899.
    EXPECT_EQ(longtodate(2), D(1900, 1, 1));
    EXPECT_EQ(longtodate(45000), D(2023, 3, 15));
}

TEST_F(Dates, MovingByYearsAndMonths)
{
    // 29 February becomes the 28th when the target year has none, in both directions. The reverse
    // does not happen: 28 February stays the 28th and is not treated as a month end.
    struct Case
    {
        QDate from;
        int n;
        QDate expected;
    } years[] = {
        {D(2024, 2, 29), 1, D(2025, 2, 28)},
        {D(2024, 2, 29), 4, D(2028, 2, 29)},
        {D(2024, 2, 29), -4, D(2020, 2, 29)},
        {D(2024, 2, 29), -1, D(2023, 2, 28)},
        {D(2025, 2, 28), 1, D(2026, 2, 28)},
        {D(2025, 8, 31), 0, D(2025, 8, 31)},
        {QDate(), 3, QDate()},
    };
    for (const auto &c : years)
        EXPECT_EQ(addYears(c.from, c.n), c.expected) << c.from.toString().toStdString() << " " << c.n;

    // The same Case type, with n now in months. The day is cut to the length of the target month:
    // 31 January plus 1 is 28 February, or the 29th in 2024. Minus 13 from 15 January 2025 crosses
    // two year ends and gives 15 December 2023.
    struct Case months[] = {
        {D(2025, 1, 31), 1, D(2025, 2, 28)},    {D(2024, 1, 31), 1, D(2024, 2, 29)},
        {D(2025, 3, 31), -1, D(2025, 2, 28)},   {D(2025, 8, 31), 1, D(2025, 9, 30)},
        {D(2025, 12, 15), 1, D(2026, 1, 15)},   {D(2025, 1, 15), -1, D(2024, 12, 15)},
        {D(2025, 1, 15), -13, D(2023, 12, 15)}, {D(2024, 2, 29), 12, D(2025, 2, 28)},
        {D(2025, 10, 31), 24, D(2027, 10, 31)}, {QDate(), 1, QDate()},
    };
    for (const auto &c : months)
        EXPECT_EQ(addMonths(c.from, c.n), c.expected) << c.from.toString().toStdString() << " " << c.n;
}

TEST_F(Dates, YearDifferencesAndAges)
{
    // With true the completed years count, so the day before the anniversary still gives 4;
    // without it the calendar years are subtracted, 2025 - 2020 = 5.
    EXPECT_EQ(diffyears(D(2020, 5, 10), D(2025, 5, 9), true), 4);
    EXPECT_EQ(diffyears(D(2020, 5, 10), D(2025, 5, 10), true), 5);
    EXPECT_EQ(diffyears(D(2020, 5, 10), D(2025, 5, 9)), 5);
    EXPECT_EQ(diffyears(D(2020, 12, 31), D(2021, 1, 1)), 1);
    // A negative difference is raised to 0: here 2025 - 2026 would be -1, and in the next line the
    // anniversary not yet reached would take 0 down to -1.
    EXPECT_EQ(diffyears(D(2026, 1, 1), D(2025, 12, 31)), 0);
    EXPECT_EQ(diffyears(D(2025, 5, 10), D(2025, 3, 1), true), 0);
    EXPECT_EQ(diffyears(QDate(), D(2025, 1, 1)), 0);
    EXPECT_EQ(diffyears(D(2020, 1, 1), QDate(), true), 0);

    // Today is 15.10.2025: the birthday completes the year.
    EXPECT_EQ(getAlter(D(2020, 10, 15)), 5);
    EXPECT_EQ(getAlter(D(2020, 10, 16)), 4);
    EXPECT_EQ(getAlter(D(2020, 10, 16), D(2025, 10, 16)), 5);
    // For a birth on 29 February the year is completed on 1 March when the target year is no leap
    // year, and on the 29th itself when it is.
    EXPECT_EQ(getAlter(D(2020, 2, 29), D(2025, 2, 28)), 4);
    EXPECT_EQ(getAlter(D(2020, 2, 29), D(2025, 3, 1)), 5);
    EXPECT_EQ(getAlter(D(2020, 2, 29), D(2024, 2, 29)), 4);
    EXPECT_EQ(getAlter(QDate()), 0);
    EXPECT_EQ(getAlterStr(D(2020, 10, 15)), "5");
    // The width pads on the left. An empty birth date gives "" even with a width, so callers
    // cannot count on a fixed length.
    EXPECT_EQ(getAlterStr(D(2020, 10, 15), QDate(), 3), "  5");
    EXPECT_EQ(getAlterStr(D(2014, 1, 1), D(2025, 1, 1), 2), "11");
    EXPECT_EQ(getAlterStr(QDate(), QDate(), 3), "");
}

TEST_F(Dates, ClampingDates)
{
    const QDate first = D(2025, 9, 1);
    // The later of the two dates wins, and an empty date on either side gives way to the other.
    EXPECT_EQ(getFirstBeginn(QDate(), first), first);
    EXPECT_EQ(getFirstBeginn(QDate(1, 1, 1), first), first);
    EXPECT_EQ(getFirstBeginn(D(2025, 8, 31), first), first);
    EXPECT_EQ(getFirstBeginn(D(2025, 10, 1), first), D(2025, 10, 1));
    EXPECT_EQ(getFirstBeginn(D(2025, 10, 1), QDate()), D(2025, 10, 1));

    const QDate last = D(2026, 8, 31);
    // The mirror case: the earlier date wins, and an empty one stands for an open end.
    EXPECT_EQ(getLastEnd(QDate(), last), last);
    EXPECT_EQ(getLastEnd(D(2026, 9, 1), last), last);
    EXPECT_EQ(getLastEnd(D(2026, 3, 31), last), D(2026, 3, 31));
    EXPECT_EQ(getLastEnd(D(2026, 3, 31), QDate()), D(2026, 3, 31)); // an open last end bounds nothing
    EXPECT_EQ(getLastEnd(QDate(), QDate()), QDate());

    // An empty date becomes the begin of the range, not its end.
    EXPECT_EQ(getDateInZeitraum(QDate(), first, last), first);
    EXPECT_EQ(getDateInZeitraum(D(2025, 1, 1), first, last), first);
    EXPECT_EQ(getDateInZeitraum(D(2027, 1, 1), first, last), last);
    EXPECT_EQ(getDateInZeitraum(D(2026, 1, 1), first, last), D(2026, 1, 1));
    EXPECT_EQ(getDateInZeitraum(D(2027, 1, 1), first, QDate()), D(2027, 1, 1));

    // Both ends of the range count: a period that begins on 31 August 2026 or ends on 1 September
    // 2025 still touches it on one day. Of the four dates only the last may be empty and then
    // means an open end; a range with an empty or reversed bound matches nothing.
    struct Case
    {
        QDate rv, rb, v, b;
        bool expected;
    } ranges[] = {
        {first, last, D(2025, 1, 1), QDate(), true},         // open end reaching in
        {first, last, D(2026, 8, 31), D(2026, 12, 1), true}, // begins on the range's last day
        {first, last, D(2026, 9, 1), QDate(), false},        // begins after it
        {first, last, D(2025, 1, 1), D(2025, 8, 31), false}, // ends the day before
        {first, last, D(2025, 1, 1), D(2025, 9, 1), true},
        {first, last, QDate(), D(2026, 1, 1), false}, // no begin
        {last, first, D(2026, 1, 1), QDate(), false}, // reversed range
        {QDate(), last, D(2026, 1, 1), QDate(), false},
        {first, QDate(), D(2026, 1, 1), QDate(), false},
    };
    for (const auto &c : ranges)
        EXPECT_EQ(inDateRange(c.rv, c.rb, c.v, c.b), c.expected)
            << c.v.toString().toStdString() << " " << c.b.toString().toStdString();
}

TEST_F(Dates, PeriodTexts)
{
    const QDate v = D(2025, 9, 1), b = D(2026, 8, 31);
    // The words follow from which dates are present: "von ... bis" for both, "ab" for a begin
    // alone, "bis" for an end alone. The last argument turns "ab" into "am".
    EXPECT_EQ(formatZeitraum(v, b), "von 01.09.2025 bis 31.08.2026");
    EXPECT_EQ(formatZeitraum(v, QDate()), "ab 01.09.2025");
    EXPECT_EQ(formatZeitraum(v, QDate(), "M4", true), "am 01.09.2025");
    EXPECT_EQ(formatZeitraum(QDate(), b), "bis 31.08.2026");
    EXPECT_EQ(formatZeitraum(QDate(), QDate()), "");
    EXPECT_EQ(formatZeitraum(v, b, "M2"), "von 01.09.25 bis 31.08.26");
    // An empty format gives the same text as the default.
    EXPECT_EQ(formatZeitraum(v, b, ""), "von 01.09.2025 bis 31.08.2026");

    // This form puts no word before the begin, whether or not an end follows.
    EXPECT_EQ(formatZeitraumExt(v, QDate()), "01.09.2025");
    EXPECT_EQ(formatZeitraumExt(v, b), "01.09.2025 bis 31.08.2026");

    // The caller supplies the words: the first goes with a begin alone, the second and third with
    // both dates, and the third also with an end alone.
    EXPECT_EQ(formatBeginnOrZeitraum(v, QDate(), "seit", "vom", "bis"), "seit 01.09.2025");
    EXPECT_EQ(formatBeginnOrZeitraum(v, b, "seit", "vom", "bis"), "vom 01.09.2025 bis 31.08.2026");
    EXPECT_EQ(formatBeginnOrZeitraum(QDate(), b, "seit", "vom", "bis"), "bis 31.08.2026");
    EXPECT_EQ(formatBeginnOrZeitraum(QDate(), QDate(), "seit", "vom", "bis"), "");
    // An empty word leaves no blank in front of the date, and the last argument is a pattern as
    // formatDate takes it.
    EXPECT_EQ(formatBeginnOrZeitraum(v, QDate(), "", "vom", "bis", "jjjj"), "2025");
}

TEST_F(Dates, GermanNames)
{
    EXPECT_EQ(cnmonat(1), "Januar");
    EXPECT_EQ(cnmonat(3), "März");
    EXPECT_EQ(cnmonat(12), "Dezember");
    // Numbers outside 1 to 12 give "" for months, as those outside 1 to 7 do for weekdays below.
    EXPECT_EQ(cnmonat(0), "");
    EXPECT_EQ(cnmonat(13), "");
    EXPECT_EQ(cnmonth(10), "Oktober");
    EXPECT_EQ(cnmonth(13), "");
    // The five names from March to July are written in full and so carry no full stop. Months
    // count from 1 and the array from 0, hence m - 1 in the loop.
    const char *shortNames[] = {"Jan.", "Feb.", "März",  "April", "Mai",  "Juni",
                                "Juli", "Aug.", "Sept.", "Okt.",  "Nov.", "Dez."};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DateShortMonthName(m), QString::fromUtf8(shortNames[m - 1]));
    EXPECT_EQ(DateShortMonthName(0), "");
    EXPECT_EQ(cndow(1), "Montag");
    EXPECT_EQ(cndow(4), "Donnerstag");
    EXPECT_EQ(cndow(7), "Sonntag");
    EXPECT_EQ(cndow(0), "");
    EXPECT_EQ(cndow(8), "");
}

TEST_F(Dates, AshWednesdayAgainstPublishedEasterDates)
{
    // 22 March and 25 April are the earliest and latest dates Easter can fall on, so the table
    // covers both limits.
    const QDate easter[] = {D(1818, 3, 22), D(1900, 4, 15), D(1943, 4, 25), D(1954, 4, 18),
                            D(2000, 4, 23), D(2008, 3, 23), D(2011, 4, 24), D(2025, 4, 20),
                            D(2038, 4, 25), D(2100, 3, 28), D(2199, 4, 14)};
    for (const QDate &e : easter) {
        const int n = DateAschermittwoch(e.year());
        // The result is the number of days after 1 January, so 1 January itself would be 0. Ash
        // Wednesday lies 46 days before Easter Sunday: 40 fasting days and 6 Sundays.
        EXPECT_EQ(D(e.year(), 1, 1).addDays(n), e.addDays(-46)) << e.year();
    }
    // 31 + 28 = 59 days lead to 1 March, and 4 more to the 5th.
    EXPECT_EQ(DateAschermittwoch(2025), 63); // 5 March
    EXPECT_EQ(DateAschermittwoch(2000), 67); // 8 March in a leap year
    EXPECT_EQ(DateAschermittwoch(2008), 36); // 6 February
}

TEST_F(Dates, PublicHolidays)
{
    // The movable days follow from Easter Sunday, 16 April 2017: Good Friday is 2 days before it,
    // Easter Monday 1 after, Ascension Day 39, Whit Monday 50 and Corpus Christi 60. 31 October
    // counts in 2017, when it was a holiday throughout Germany, but not in 2018.
    struct Case
    {
        QDate date;
        bool expected;
    } cases[] = {
        {D(2017, 1, 1), true},    {D(2017, 1, 6), true},    {D(2017, 5, 1), true},    {D(2017, 10, 3), true},
        {D(2017, 10, 31), true},  {D(2018, 10, 31), false}, {D(2017, 11, 1), true},   {D(2017, 12, 24), true},
        {D(2017, 12, 25), true},  {D(2017, 12, 26), true},  {D(2017, 12, 27), false}, {D(2017, 4, 13), false},
        {D(2017, 4, 14), true},                                                     // Good Friday
        {D(2017, 4, 17), true},                                                     // Easter Monday
        {D(2017, 5, 25), true},                                                     // Ascension Day
        {D(2017, 6, 5), true},                                                      // Whit Monday
        {D(2017, 6, 15), true},                                                     // Corpus Christi
        {D(2017, 6, 14), false},  {D(2017, 4, 18), false},  {D(2017, 4, 16), true}, // Easter Sunday
        {D(2025, 10, 19), true},                                                    // any Sunday
        {D(2025, 10, 18), false},                                                   // Saturday
        {D(2025, 6, 19), true},                                                     // Corpus Christi 2025
        {D(2024, 8, 8), false},   {QDate(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isFeiertag(c.date), c.expected) << c.date.toString().toStdString();

    EXPECT_FALSE(isFeiertag(D(2017, 8, 15)));
    // 15 August 2017 is a Tuesday, so the option alone decides. Switching it off again must take
    // the holiday back, which means no result may be kept from an earlier call.
    ctx.setOption("mariaehimmelfahrtisfeiertag", true);
    EXPECT_TRUE(isFeiertag(D(2017, 8, 15)));
    EXPECT_FALSE(isFeiertag(D(2017, 8, 16)));
    ctx.setOption("mariaehimmelfahrtisfeiertag", false);
    EXPECT_FALSE(isFeiertag(D(2017, 8, 15)));
}

TEST_F(Dates, DistancesInWords)
{
    const QDate ref = D(2025, 10, 15);
    struct Case
    {
        int days;
        const char *words;
    } cases[] = {
        {0, "heute"},       {1, "morgen"},     {-1, "gestern"},       {2, "übermorgen"},
        {-2, "vorgestern"}, {5, "in 5 Tagen"}, {-10, "vor 10 Tagen"}, {400, "in 400 Tagen"},
    };
    for (const auto &c : cases) {
        const QString s = dateAbstandToStr(ref.addDays(c.days), ref);
        // The words are filled up with blanks to 14 characters. The size counts QString characters
        // and not UTF-8 bytes, so "übermorgen" counts as 10 before the padding.
        EXPECT_EQ(s, QString::fromUtf8(c.words).leftJustified(14)) << c.days;
        EXPECT_EQ(s.size(), 14);
    }
    // A missing date keeps the width of 14, so columns stay aligned.
    EXPECT_EQ(dateAbstandToStr(QDate(), ref), QString(14, ' '));
    EXPECT_EQ(dateAbstandToStr(ref, QDate()), QString(14, ' '));

    // The birth year plays no part; the distance runs to 20 October of the reference year.
    EXPECT_EQ(dateAbstandGeburtstagToStr(D(2020, 10, 20), ref).trimmed(), "in 5 Tagen");
    EXPECT_EQ(dateAbstandGeburtstagToStr(D(2020, 10, 15), ref).trimmed(), "heute");
    // Anniversaries more than 183 days away are taken from the neighbouring year.
    EXPECT_EQ(dateAbstandGeburtstagToStr(D(2020, 1, 5), D(2025, 12, 30)).trimmed(), "in 6 Tagen");
    // 28 December 2025 would be 360 days ahead, so the one of 2024 is taken, 5 days back.
    EXPECT_EQ(dateAbstandGeburtstagToStr(D(2020, 12, 28), D(2025, 1, 2)).trimmed(), "vor 5 Tagen");
    // 2025 has no 29 February, so the birthday falls on the 28th, the day after the reference
    // date.
    EXPECT_EQ(dateAbstandGeburtstagToStr(D(2020, 2, 29), D(2025, 2, 27)).trimmed(), "morgen");
    EXPECT_EQ(dateAbstandGeburtstagToStr(QDate(), ref), QString(14, ' '));
}

TEST_F(Dates, TimeStampsFromTheClock)
{
    // Month, day, hour, minute and second all have one digit, so each one must be padded.
    ctx.setNow(QDateTime(D(2025, 3, 7), QTime(8, 5, 9)));
    // This stamp ends with the minutes; the forms below add the seconds, and getTimeStampStr puts
    // its argument between date and time.
    EXPECT_EQ(getTimeStamp(), "202503070805");
    EXPECT_EQ(getTimeStampStr("_"), "20250307_080509");
    EXPECT_EQ(getTimeStampStr(), "20250307080509");
    EXPECT_EQ(getDMTStr(), "20250307-080509");
}

TEST_F(Dates, CorrectDateForTheServer)
{
    // Years 205 and 298 gain 1800 and become 2005 and 2098, while 199 and 299 are refused.
    // Two-digit years split between 24, read as 2024, and 25, read as 1925. Years above 2099 are
    // set to 2099, where 29 February becomes the 28th. 1850 gives an empty date.
    struct Case
    {
        QDate from;
        QDate expected;
    } cases[] = {
        {D(205, 3, 1), D(2005, 3, 1)},
        {D(298, 12, 31), D(2098, 12, 31)},
        {D(299, 1, 1), QDate()},
        {D(199, 1, 1), QDate()},
        {D(2150, 6, 30), D(2099, 6, 30)},
        {D(2104, 2, 29), D(2099, 2, 28)},
        {D(24, 1, 1), D(2024, 1, 1)},
        {D(25, 1, 1), D(1925, 1, 1)},
        {D(99, 7, 4), D(1999, 7, 4)},
        {D(1850, 1, 1), QDate()},
        {QDate(), QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(correctDate(c.from), c.expected) << c.from.toString().toStdString();
}

TEST_F(Dates, PartsOfEveryDayAreThoseOfQDate)
{
    // The 800 days added at each end take the walk more than two years past both limits, into
    // years before 1 and after 9999.
    const qint64 first = QDate(1, 1, 1).toJulianDay() - 800, last = QDate(9999, 12, 31).toJulianDay() + 800;
    for (qint64 jd = first; jd <= last; ++jd) {
        const QDate d = QDate::fromJulianDay(jd);
        // The two sets start with different values, so a dateParts that left a part unwritten
        // could not match by chance.
        int y = -1, m = -1, day = -1, qy = -2, qm = -2, qd = -2;
        dateParts(d, &y, &m, &day);
        d.getDate(&qy, &qm, &qd);
        // ASSERT ends the test at the first wrong day; EXPECT could print a message for each of
        // more than three million days.
        ASSERT_TRUE(y == qy && m == qm && day == qd) << jd << ": " << y << '-' << m << '-' << day;
    }
    int y = -1, m = -1, day = -1;
    // An empty date must overwrite the three variables with 0 and not leave the -1 in them.
    dateParts(QDate(), &y, &m, &day);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(day, 0);
    // Parts that are not wanted may be passed as null pointers.
    dateParts(QDate(2024, 2, 29), &y, nullptr, nullptr);
    EXPECT_EQ(y, 2024);
}
