/*
 * Checks the arithmetic and the text forms of times of day written as hhmm numbers, where 730
 * means 07:30 and 0 means no time. The tests go from conversion to minutes and back, over
 * differences and rounding, to display and typed entries. Most of them run a table of inputs
 * through one function. Only the formatting with a separator needs an application context, and the
 * last test compares the integer versions of the differences with the Value versions.
 */
#include "util/appcontext.h"
#include "util/times.h"

#include <gtest/gtest.h>

using namespace kita;

TEST(Times, MinutesFromNumbersAndTexts)
{
    struct Case
    {
        Value time;
        int minutes;
    } cases[] = {
        {730, 450},   {"07:30", 450}, {"0730", 450}, {"1900", 1140}, {"7.30", 450},
        {2400, 1440}, {5, 5},         {0, 0},        {"", 0},        {Value(), 0},
    };
    // Texts are read by their digits alone, so "07:30", "0730" and "7.30" all become 730, then 7 *
    // 60 + 30 = 450. A bare 5 is five minutes past midnight, not five o'clock.
    for (const auto &c : cases)
        EXPECT_EQ(timetomin(c.time), c.minutes) << c.time.toString().toStdString();

    EXPECT_EQ(timetonum("07:30"), 730);
    EXPECT_EQ(timetonum("17.45"), 1745);
    EXPECT_EQ(timetonum(""), 0);
}

TEST(Times, MinutesToTimes)
{
    EXPECT_EQ(mintotime(450), 730);
    EXPECT_EQ(mintotime(0), 0);
    EXPECT_EQ(mintotime(1439), 2359);
    EXPECT_EQ(mintotime(450, "C"), "07:30");
    EXPECT_EQ(mintotime(0, "C"), "00:00");
    // Two digits are a minimum for the hours, not a limit: 6005 minutes are 100 hours and 5
    // minutes.
    EXPECT_EQ(mintotime(6005, "C"), "100:05");
    EXPECT_EQ(mintotime(450, "N"), "730");
    EXPECT_EQ(mintotimeStr(450), "7:30");
    EXPECT_EQ(mintotimeStr(605), "10:05");
    EXPECT_EQ(mintotimeStr(0), "0:00");

    struct Case
    {
        qint64 minutes;
        const char *hours;
    } hours[] = {
        {90, "1,50"},
        {0, ""},
        {1, "0,02"},
        {20, "0,33"},
        {40, "0,67"},
        {2475, "41,25"},
        {60000, "1.000,00"},
        {-90, "-1,50"},
        {-1, "-0,02"},
        {59999, "999,98"},
        {-60000000, "-1.000.000,00"},
    };
    // Hundredths of an hour are minutes * 5 / 3, rounded half away from zero. For 20 minutes 100 /
    // 3 leaves 33 rest 1, giving "0,33"; for 40 minutes 200 / 3 leaves 66 rest 2, giving "0,67".
    for (const auto &c : hours)
        EXPECT_EQ(minToHStr(c.minutes), c.hours) << c.minutes;

    EXPECT_EQ(mintostdmin(0), "");
    EXPECT_EQ(mintostdmin(-5), "");
    EXPECT_EQ(mintostdmin(1), "1 Minute");
    EXPECT_EQ(mintostdmin(45), "45 Minuten");
    EXPECT_EQ(mintostdmin(60), "1 Stunde");
    EXPECT_EQ(mintostdmin(61), "1 Stunde und 1 Minute");
    EXPECT_EQ(mintostdmin(125), "2 Stunden und 5 Minuten");
    EXPECT_EQ(mintostdmin(180), "3 Stunden");
}

TEST(Times, DifferencesOverMidnightAndInSections)
{
    struct Case
    {
        Value b, e;
        int minutes;
    } cases[] = {
        {800, 1230, 270}, {"08:00", "12:30", 270},
        {2200, 600, 480}, {830, 815, 1425},
        {800, 800, 0},    {0, 800, 0},
        {800, 0, 0},      {2359, 1, 2},
    };
    // An end before the begin gets a day added: 2200 to 600 is 360 + 1440 - 1320 = 480. Equal
    // times give 0, not a full day. Since 0 means no time, 800 to 0 gives 0 and does not run to
    // midnight.
    for (const auto &c : cases)
        EXPECT_EQ(diffMinutes(c.b, c.e), c.minutes)
            << c.b.toString().toStdString() << "-" << c.e.toString().toStdString();

    struct Sect
    {
        // The first four are hhmm numbers, while minutes is the expected length in real minutes.
        int b, e, from, to, minutes;
    } sections[] = {
        {700, 1700, 800, 1200, 240}, // clamped at both ends
        {900, 1000, 800, 1200, 60},  // inside
        {700, 900, 800, 1200, 60},   // begin raised
        {1100, 1300, 800, 1200, 60}, // end lowered
        {1300, 1400, 800, 1200, 0},  // after the section
        {700, 800, 800, 1200, 0},    // ends where it starts
        {0, 1000, 800, 1200, 0},     {900, 0, 800, 1200, 0}, {900, 1000, 1200, 800, 0}, // empty section
        {900, 1000, 800, 0, 0},
    };
    // The result is the earlier end minus the later begin: 700 to 1700 in 800 to 1200 gives 720 -
    // 480 = 240. A section that ends at 0 or before its begin counts as empty.
    for (const auto &c : sections)
        EXPECT_EQ(diffMinutesInTimeSect(c.b, c.e, c.from, c.to), c.minutes) << c.b << "-" << c.e;
}

TEST(Times, RoundingCarriesIntoTheHour)
{
    struct Case
    {
        Value time;
        int step;
        const char *expected;
    } cases[] = {
        {737, 5, "0735"},  {738, 5, "0740"},   {737, 15, "0730"},  {738, 15, "0745"},    {752, 15, "0745"},
        {753, 15, "0800"}, {1144, 30, "1130"}, {1145, 30, "1200"}, {1129, 60, "1100"},   {1130, 60, "1200"},
        {958, 5, "1000"},  {737, 10, "0737"},  {737, 0, "0737"},   {"7:53", 15, "0800"}, {0, 15, "0000"},
    };
    // Half a step or more rounds up. 753 with step 15 leaves a rest of 8, so 45 + 15 = 60 minutes
    // carry over to "0800", while 752 leaves 7 and falls back to "0745". Steps 10 and 0 are not
    // among the supported ones and leave the time alone.
    for (const auto &c : cases)
        EXPECT_EQ(roundTime(c.time, c.step), c.expected) << c.time.toString().toStdString() << "/" << c.step;
}

TEST(Times, EarliestAndLatest)
{
    EXPECT_EQ(getMinTime(800, 700), Value(700));
    // An empty second time must not win as the earliest, although 0 is the smaller number.
    EXPECT_EQ(getMinTime(800, 0), Value(800));
    EXPECT_EQ(getMinTime(800, 900), Value(800));
    // The chosen argument comes back as it was passed, so a text stays a text and is not turned
    // into 715.
    EXPECT_EQ(getMinTime("08:00", "07:15"), Value("07:15"));
    EXPECT_EQ(getMaxTime(800, 900), Value(900));
    EXPECT_EQ(getMaxTime(800, 0), Value(800));
    EXPECT_EQ(getMaxTime(800, 700), Value(800));
}

TEST(Times, TextForms)
{
    // TimeToCF writes a fixed colon and does not ask for the separator option, so it can run
    // before a context is set up.
    EXPECT_EQ(TimeToCF(0), "");
    EXPECT_EQ(TimeToCF(730), "07:30");
    EXPECT_EQ(TimeToCF("1700"), "17:00");

    SimpleContext ctx;
    ScopedAppContext guard(&ctx);
    ctx.setOption("timeseperator", "D");
    struct Case
    {
        Value time;
        const char *pattern;
        bool showEmpty;
        const char *expected;
    } colon[] = {
        {730, "", false, "7:30"},       {600, "", false, "6:00"},           {2000, "", false, "20:00"},
        {730, "ss:mm", false, "07:30"}, {0, "ss:mm", true, "00:00"},        {0, "ss:mm", false, ""},
        {0, "", true, "0:00"},          {700, "s:m", false, "7"},           {730, "s:m", false, "7:30"},
        {700, "s:mm", false, "7:00"},   {1400, "s:m Uhr", false, "14 Uhr"}, {"0715", "ss.mm", false, "07.15"},
    };
    // A lone "m" drops the minutes of a full hour and the separator before them: 700 with "s:m"
    // first builds "7:", then loses the colon. "mm" keeps the zeros.
    for (const auto &c : colon)
        EXPECT_EQ(FormatTime(c.time, c.pattern, c.showEmpty), c.expected) << c.pattern;

    ctx.setOption("timeseperator", "P");
    EXPECT_EQ(FormatTime(730), "7.30");
    EXPECT_EQ(FormatTime(700), "7.00");
    EXPECT_EQ(FormatTime(700, "s:m"), "7:00"); // the pattern's colon is no separator here
    EXPECT_EQ(FormatTime(700, "s.m"), "7");

    EXPECT_EQ(StdToC(0), "");
    EXPECT_EQ(StdToC(0, true), "0,0");
    EXPECT_EQ(StdToC(7.5), "7,5");
    // Tenths are rounded half away from zero: 12.5 becomes 13 and, below, -22.5 becomes -23.
    EXPECT_EQ(StdToC(1.25), "1,3");
    EXPECT_EQ(StdToC(-2.25), "-2,3");
    EXPECT_EQ(StdToC(38.5), "38,5");
    // Only an exact 0 gives the empty text; a value that merely rounds to zero is still shown.
    EXPECT_EQ(StdToC(0.04), "0,0");
    EXPECT_EQ(StdToC(12), "12,0");
}

TEST(Times, TypedTimes)
{
    struct Case
    {
        const char *typed;
        const char *expected;
    } cases[] = {
        {"", ""},          {"   ", ""},        {"7", " 7:00"},        {"07", " 7:00"},    {"730", " 7:30"},
        {"0730", " 7:30"}, {"1230", "12:30"},  {"12:5", "12:05"},     {":30", " 0:30"},   {"8:", " 8:00"},
        {"8.15", " 8:15"}, {"24:00", "24:00"}, {"2500", ""},          {"25", ""},         {"12:60", ""},
        {"760", ""},       {"123456", ""},     {"7:30 Uhr", " 7:30"}, {" 7:30", " 7:30"},
    };
    // Only the first five characters count, so "7:30 Uhr" is read as "7:30", and "123456" becomes
    // 12 hours and 345 minutes, which is refused. Hours below 10 get a leading blank, which keeps
    // the result five characters wide.
    for (const auto &c : cases)
        EXPECT_EQ(getinputtime(c.typed), c.expected) << c.typed;
}

TEST(Times, MinutesOfHhmmNumbersAreThoseOfTheirValues)
{
    EXPECT_EQ(diffMinutesHhmm(730, 1215), 285);
    EXPECT_EQ(diffMinutesHhmm(2200, 600), 480); // over midnight
    EXPECT_EQ(diffMinutesHhmm(0, 1200), 0);
    // The section begins at 1 because its end is what decides whether it is empty; the period is
    // cut at 1200, giving 720 - 450 = 270.
    EXPECT_EQ(diffMinutesInTimeSectHhmm(730, 1330, 1, 1200), 270);
    EXPECT_EQ(diffMinutesInTimeSectHhmm(1130, 1400, 1130, 1400), 150);
    EXPECT_EQ(diffMinutesInTimeSectHhmm(1300, 1500, 1, 1200), 0);
    // Holds the empty time, the first minutes of the day, both sides of some full hours and 2400.
    // The 15 values make 225 pairs and 50625 combinations with a section.
    const int times[] = {0, 1, 5, 59, 100, 730, 1130, 1159, 1200, 1201, 1330, 1400, 1759, 2359, 2400};
    for (const int b : times)
        for (const int e : times) {
            // ASSERT stops at the first mismatch, which keeps a broken rule from printing
            // thousands of failures.
            ASSERT_EQ(diffMinutesHhmm(b, e), diffMinutes(Value(b), Value(e))) << b << ' ' << e;
            for (const int f : times)
                for (const int t : times)
                    ASSERT_EQ(diffMinutesInTimeSectHhmm(b, e, f, t),
                              diffMinutesInTimeSect(Value(b), Value(e), Value(f), Value(t)))
                        << b << ' ' << e << ' ' << f << ' ' << t;
        }
}
