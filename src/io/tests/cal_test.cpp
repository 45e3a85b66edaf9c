/*
 * Checks xcal's public holidays, school holidays and working days against dates written out in the
 * tests. Options go into a test context, a calendar is built, and its answers are compared. Order
 * matters: the two switches for 8 and 15 August count as they stood when the calendar was built,
 * while the state is looked up again on later queries. The school holiday fixture adds a session
 * with a filled fixterm table, from which inityear builds one letter per day.
 */
#include "data/session.h"
#include "io/cal.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace kita;

namespace {

using Holidays = QMap<QDate, QString>;

// Asks for each day from 1 January until the year number changes, so leap years need no special
// case. As the map holds dates and names, comparing it with an expected map fails on a missing, a
// misnamed and also a surplus holiday.
Holidays holidaysOf(xcal &cal, int year)
{
    Holidays h;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
        const QString name = cal.getfeiertag(d);
        if (!name.isEmpty())
            h.insert(d, name);
    }
    return h;
}

// The public holidays every state shares, by Easter Sunday.
Holidays common(int year, const QDate &easter)
{
    // The movable days are offsets from Easter Sunday. With Easter on 20 April 2025, two days back
    // is 18 April, 39 days on is 29 May and 49 days on is 8 June.
    return {{QDate(year, 1, 1), "Neujahr"},
            {easter.addDays(-2), "Karfreitag"},
            {easter, "Ostersonntag"},
            {easter.addDays(1), "Ostermontag"},
            {QDate(year, 5, 1), "Maifeiertag"},
            {easter.addDays(39), "Christi Himmelfahrt"},
            {easter.addDays(49), "Pfingstsonntag"},
            {easter.addDays(50), "Pfingstmontag"},
            {QDate(year, 10, 3), "Tag der deutschen Einheit"},
            {QDate(year, 12, 25), "1. Weihnachtstag"},
            {QDate(year, 12, 26), "2. Weihnachtstag"}};
}

// Gives each test a fresh context with BY as the state. ctx must stand before guard, which takes
// its address: members are built in this order and destroyed in reverse.
class CalTest : public ::testing::Test
{
protected:
    CalTest() { ctx.setOption(QStringLiteral("bundesland"), QStringLiteral("BY")); }
    SimpleContext ctx;
    ScopedAppContext guard{&ctx};
};

} // namespace

TEST_F(CalTest, BavarianHolidaysOfThreeYears)
{
    struct Year
    {
        int year;
        // Literal dates, independent of the offsets in common(). Fronleichnam is the addition to
        // the shared days, 60 days after Easter: 31 March 2024 leads to 30 May.
        Holidays movable;
    } years[] = {
        {2024,
         {{QDate(2024, 3, 29), "Karfreitag"},
          {QDate(2024, 3, 31), "Ostersonntag"},
          {QDate(2024, 4, 1), "Ostermontag"},
          {QDate(2024, 5, 9), "Christi Himmelfahrt"},
          {QDate(2024, 5, 19), "Pfingstsonntag"},
          {QDate(2024, 5, 20), "Pfingstmontag"},
          {QDate(2024, 5, 30), "Fronleichnam"}}},
        {2025,
         {{QDate(2025, 4, 18), "Karfreitag"},
          {QDate(2025, 4, 20), "Ostersonntag"},
          {QDate(2025, 4, 21), "Ostermontag"},
          {QDate(2025, 5, 29), "Christi Himmelfahrt"},
          {QDate(2025, 6, 8), "Pfingstsonntag"},
          {QDate(2025, 6, 9), "Pfingstmontag"},
          {QDate(2025, 6, 19), "Fronleichnam"}}},
        {2026,
         {{QDate(2026, 4, 3), "Karfreitag"},
          {QDate(2026, 4, 5), "Ostersonntag"},
          {QDate(2026, 4, 6), "Ostermontag"},
          {QDate(2026, 5, 14), "Christi Himmelfahrt"},
          {QDate(2026, 5, 24), "Pfingstsonntag"},
          {QDate(2026, 5, 25), "Pfingstmontag"},
          {QDate(2026, 6, 4), "Fronleichnam"}}},
    };
    for (const Year &y : years) {
        Holidays expected = y.movable;
        expected.insert(QDate(y.year, 1, 1), "Neujahr");
        expected.insert(QDate(y.year, 1, 6), "Heilige Drei Könige");
        expected.insert(QDate(y.year, 5, 1), "Maifeiertag");
        expected.insert(QDate(y.year, 10, 3), "Tag der deutschen Einheit");
        expected.insert(QDate(y.year, 11, 1), "Allerheiligen");
        expected.insert(QDate(y.year, 12, 25), "1. Weihnachtstag");
        expected.insert(QDate(y.year, 12, 26), "2. Weihnachtstag");
        xcal plain;
        EXPECT_EQ(holidaysOf(plain, y.year), expected) << y.year;

        // Augsburg: the peace festival and the Assumption
        ctx.setOption(QStringLiteral("mariaehimmelfahrtisfeiertag"), true);
        ctx.setOption(QStringLiteral("tornhalerfriedensfestisfeiertag"), true);
        xcal augsburg;
        // Switched off before the calendar is questioned: augsburg must still report both days, so
        // it keeps the values it was built with. The plain calendar of the next round needs them
        // off as well.
        ctx.setOption(QStringLiteral("mariaehimmelfahrtisfeiertag"), false);
        ctx.setOption(QStringLiteral("tornhalerfriedensfestisfeiertag"), false);
        expected.insert(QDate(y.year, 8, 8), "Friedensfest");
        expected.insert(QDate(y.year, 8, 15), "Mariä Himmelfahrt");
        EXPECT_EQ(holidaysOf(augsburg, y.year), expected) << y.year;
    }
}

TEST_F(CalTest, YearFigures)
{
    xcal cal;
    cal.inityear(2025);
    // An offset from 1 January, not a day number: January and February 2025 have 59 days, so
    // adding 63 gives 5 March, the 64th day.
    EXPECT_EQ(cal.naschermittwoch, 63);
    EXPECT_EQ(QDate(2025, 1, 1).addDays(cal.naschermittwoch), QDate(2025, 3, 5));
    EXPECT_EQ(cal.ndays, 365);
    EXPECT_FALSE(cal.isschaltjahr());
    EXPECT_EQ(cal.dyearbeg, QDate(2025, 1, 1));
    EXPECT_EQ(cal.dyearend, QDate(2025, 12, 31));
    EXPECT_EQ(cal.cferien, QString(365, u' ')); // no FIXTERM: no school holidays
    cal.inityear(2024);
    EXPECT_EQ(cal.ndays, 366);
    EXPECT_TRUE(cal.isschaltjahr());
    // Asked for 2026 while the calendar stands at 2024. The 31 days of January plus 17 lead from 1
    // January to 18 February.
    EXPECT_EQ(cal.getaschermittwoch(2026), 48); // 18 February 2026
}

TEST_F(CalTest, StateRulesAndSpecialYears)
{
    // Reformation Day depends on year and state: 31 October is a holiday in BY in 2017 but not in
    // 2018, while SN has it in 2018. On 1 May 2008, 39 days after Easter on 23 March, two holidays
    // meet and the fixed one gives the name.
    struct Case
    {
        const char *state;
        QDate date;
        // Empty for a day that is no holiday. Qt compares a null and an empty QString as equal, so
        // either answer matches.
        const char *name;
    } cases[] = {
        {"BY", QDate(2008, 5, 1), "Maifeiertag"}, // also Ascension Day
        {"BY", QDate(2017, 10, 31), "Reformationstag"},
        {"HH", QDate(2017, 10, 31), "Reformationstag"},
        {"BY", QDate(2018, 10, 31), ""},
        {"SN", QDate(2018, 10, 31), "Reformationstag"},
        {"BY", QDate(2025, 8, 15), ""}, // switch off
        {"NW", QDate(2025, 1, 6), ""},
        {"ST", QDate(2025, 1, 6), "Heilige Drei Könige"},
        {"NW", QDate(2025, 6, 19), "Fronleichnam"},
        {"HE", QDate(2025, 11, 1), ""},
        {"SN", QDate(2025, 6, 19), ""},
        {"", QDate(2025, 11, 1), ""}, // no state belongs to no list
        {"", QDate(2025, 4, 18), "Karfreitag"},
        {"BY", QDate(2025, 12, 24), ""},
        {"BY", QDate(2025, 12, 31), ""},
        {"BY", QDate(2025, 3, 5), ""}, // Ash Wednesday itself
        {"BY", QDate(2025, 8, 8), ""},
    };
    for (const Case &c : cases) {
        ctx.setOption(QStringLiteral("bundesland"), QString::fromLatin1(c.state));
        xcal cal;
        EXPECT_EQ(cal.getfeiertag(c.date), QString::fromUtf8(c.name))
            << c.state << " " << c.date.toString().toStdString();
    }
    ctx.setOption(QStringLiteral("bundesland"), QStringLiteral("HE"));
    ctx.setOption(QStringLiteral("mariaehimmelfahrtisfeiertag"), true);
    xcal hesse;
    EXPECT_EQ(hesse.getfeiertag(QDate(2025, 8, 15)), QString()); // the switch counts only in BY and SL
    ctx.setOption(QStringLiteral("bundesland"), QStringLiteral("SL"));
    // Same calendar object as before, built under HE: changing the state alone changes the answer,
    // so the state is not fixed at construction.
    EXPECT_EQ(hesse.getfeiertag(QDate(2025, 8, 15)), QStringLiteral("Mariä Himmelfahrt"));
    // other states share only the common days
    ctx.setOption(QStringLiteral("bundesland"), QStringLiteral("BE"));
    xcal berlin;
    EXPECT_EQ(holidaysOf(berlin, 2025), common(2025, QDate(2025, 4, 20)));
}

TEST_F(CalTest, WorkingDays)
{
    // The second argument counts working days, backwards if negative; leaving it out gives the
    // same as 1. From Friday 23 December 2022 one step passes the weekend and the holiday on
    // Monday the 26th and lands on Tuesday the 27th.
    xcal cal;
    EXPECT_EQ(cal.getnexttargettag(QDate(2022, 12, 23), 1), QDate(2022, 12, 27));
    EXPECT_EQ(cal.getnexttargettag(QDate(2023, 1, 2), -1), QDate(2022, 12, 30));
    EXPECT_EQ(cal.getnexttargettag(QDate(2022, 12, 23)), QDate(2022, 12, 27));
    // A count of 0 keeps a working day but moves a day off forward: Saturday the 24th becomes
    // Tuesday the 27th.
    EXPECT_EQ(cal.getnexttargettag(QDate(2022, 12, 23), 0), QDate(2022, 12, 23));
    EXPECT_EQ(cal.getnexttargettag(QDate(2022, 12, 24), 0), QDate(2022, 12, 27));
    EXPECT_EQ(cal.getnexttargettag(QDate(2025, 4, 17), 2), QDate(2025, 4, 23)); // over Easter
    EXPECT_EQ(cal.getnexttargettag(QDate(2025, 4, 23), -2), QDate(2025, 4, 17));
    // The test never calls inityear; the calendar moves by itself to the year of the dates it is
    // asked about.
    EXPECT_EQ(cal.nyear, 2025);
    ctx.setOption(QStringLiteral("tornhalerfriedensfestisfeiertag"), true);
    xcal augsburg;
    EXPECT_EQ(augsburg.getfeiertag(QDate(2025, 8, 8)), QStringLiteral("Friedensfest"));
    EXPECT_EQ(augsburg.getnexttargettag(QDate(2025, 8, 7)), QDate(2025, 8, 8)); // still a working day
}

namespace {

// Adds a database with school holiday rows. prompts and session stand before the scoped objects
// that take their addresses, and dir stands before session so that the directory outlives it.
class CalHolidaysTest : public CalTest
{
protected:
    // A failed ASSERT_TRUE in SetUp keeps the test body from running, so no test works on a
    // half-filled table.
    void SetUp() override
    {
        ASSERT_TRUE(
            session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system")));
        Connection &c = session.connection();
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE fixterm (typ CHAR(1), bl CHAR(2), beginndat DATE, "
                                          "enddat DATE, betreff CHAR(60))")));
        // Insertion order counts: the row for 12 June follows the one for 10 to 13 June and
        // overrides that day. An empty end date makes a single day, as on 19 November.
        const struct
        {
            const char *typ, *bl, *beg, *end, *betreff;
        } rows[] = {
            {"X", "BY", "2024-12-23", "2025-01-07", "Weihnachtsferien"},
            {"X", "BY", "2025-03-03", "2025-03-07", "Frühjahrsferien"},
            {"X", "BY", "2025-08-01", "2025-09-15", "Sommerferien"},
            {"X", "BY", "2025-12-22", "2026-01-06", "Weihnachtsferien"},
            {"X", "BY", "2025-11-19", "", "Buß- und Bettag"},
            {"X", "BY", "2025-05-10", "2025-05-01", "Rückwärts"},
            {"X", "BY", "2025-06-10", "2025-06-13", "Pfingstferien"},
            {"X", "BY", "2025-06-12", "2025-06-12", "Ausnahme"},
            {"X", "NW", "2025-07-14", "2025-08-26", "Sommerferien"},
            {"Z", "BY", "2025-02-10", "2025-02-11", "Schließtage"},
            {"X", "BY", "2024-10-28", "2024-10-31", "Herbstferien"},
        };
        for (const auto &r : rows)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO fixterm VALUES (?, ?, ?, ?, ?)"),
                               {r.typ, r.bl, r.beg, r.end, QString::fromUtf8(r.betreff)}));
    }

    test::TempDir dir;
    ScriptedPrompter prompts;
    ScopedPrompter pguard{&prompts};
    Session session;
    ScopedSession current{&session};
};

// Joins the answers for both end dates and the days between. A day without school holidays adds a
// blank, but a day outside the loaded year adds nothing and so shortens the result.
QString marks(const xcal &cal, const QDate &from, const QDate &to)
{
    QString s;
    for (QDate d = from; d <= to; d = d.addDays(1))
        s += cal.isferientag(d);
    return s;
}

} // namespace

TEST_F(CalHolidaysTest, SchoolHolidaysOfTheYear)
{
    xcal cal;
    // Loads the letters that isferientag then looks up: each marked day carries the first letter
    // of its row's betreff.
    cal.inityear(2025);
    // This row began on 23 December 2024; only its days from 1 to 7 January belong to 2025.
    EXPECT_EQ(marks(cal, QDate(2025, 1, 1), QDate(2025, 1, 8)), QStringLiteral("WWWWWWW "));
    EXPECT_EQ(marks(cal, QDate(2025, 3, 2), QDate(2025, 3, 8)), QStringLiteral(" FFFFF "));
    EXPECT_EQ(marks(cal, QDate(2025, 6, 9), QDate(2025, 6, 14)),
              QStringLiteral(" PPAP ")); // the later row wins
    EXPECT_EQ(marks(cal, QDate(2025, 11, 18), QDate(2025, 11, 20)), QStringLiteral(" B "));
    EXPECT_EQ(marks(cal, QDate(2025, 12, 21), QDate(2025, 12, 31)), QStringLiteral(" WWWWWWWWWW"));
    EXPECT_EQ(marks(cal, QDate(2025, 4, 30), QDate(2025, 5, 11)), QString(12, u' '));    // reversed row
    EXPECT_EQ(marks(cal, QDate(2025, 2, 10), QDate(2025, 2, 11)), QStringLiteral("  ")); // not type X
    EXPECT_EQ(cal.cferien.count(u'S'), 31 + 15);
    // Two Christmas rows touch 2025. The end is taken from the one beginning in December, not from
    // the one that ends on 7 January.
    EXPECT_EQ(cal.dweihnachtsferienende, QDate(2026, 1, 6));
    EXPECT_EQ(cal.dsommerferienbeginn, QDate(2025, 8, 1));
    // Day numbers start at 1. In a year of 365 days, 366 is past the end and gives an empty
    // string, not a blank.
    EXPECT_EQ(cal.isferientag(1), QStringLiteral("W"));
    EXPECT_EQ(cal.isferientag(365), QStringLiteral("W"));
    EXPECT_EQ(cal.isferientag(366), QString());
    EXPECT_EQ(cal.isferientag(QDate(2024, 12, 30)), QString()); // another year
    EXPECT_EQ(cal.gettagimjahr(QDate(2025, 2, 1)), 32);
    // Since real day numbers start at 1, 0 can stand for a date outside the loaded year.
    EXPECT_EQ(cal.gettagimjahr(QDate(2026, 2, 1)), 0);

    cal.inityear(2024);
    EXPECT_EQ(marks(cal, QDate(2024, 12, 22), QDate(2024, 12, 31)), QStringLiteral(" WWWWWWWWW"));
    EXPECT_EQ(marks(cal, QDate(2024, 10, 28), QDate(2024, 10, 31)), QStringLiteral("HHHH"));
    EXPECT_EQ(cal.dweihnachtsferienende, QDate(2025, 1, 7));
    // No summer row begins in 2024, so the date found for 2025 must not survive the change of
    // year.
    EXPECT_EQ(cal.dsommerferienbeginn, QDate());

    ctx.setOption(QStringLiteral("bundesland"), QStringLiteral("NW"));
    xcal nrw;
    nrw.inityear(2025);
    // 18 days from 14 July and 26 days of August make 44.
    EXPECT_EQ(nrw.cferien.count(u'S'), 44);
    EXPECT_EQ(nrw.cferien.count(u'W'), 0);

    xcal without;
    // Has to be set before inityear, which fills cferien. The state is still NW, so the 44 letters
    // would appear otherwise.
    without.lincludeferien = false;
    without.inityear(2025);
    EXPECT_EQ(without.cferien, QString(365, u' '));
}
