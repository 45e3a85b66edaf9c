// The care plan's figures: slot presence, print widths, the week axis, the ratios and
// quotas, the alternative ratio and the plan of the 60-children facility per weekday
// and group.
#include "occupancy/betreuungsplan.h"
#include "occupancy/wochenplan.h"
#include "occupancyfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// Begin and end of up to two periods in minutes since midnight; a period of 0 to 0 means none.
DayPeriods periods(int b1, int e1, int b2 = 0, int e2 = 0)
{
    return DayPeriods{b1, e1, b2, e2};
}

// Minutes since midnight, for example 7:30 as 7 x 60 + 30 = 450.
constexpr int hm(int h, int m)
{
    return h * 60 + m;
}

// Slot s is the half hour that begins (s - 1) x 30 minutes after 06:00: slot 3 begins at 07:00,
// slot 26 at 18:30. A period counts in a slot it only partly covers, but not in one that begins
// just as the period ends.
TEST(CarePlanSlots, APeriodCountsInTheHalfHoursItTouches)
{
    const struct
    {
        const char *what;
        DayPeriods p;
        QList<int> slots;
    } cases[] = {
        {"07:00-08:00 fills 07:00-07:30 and 07:30-08:00, not 08:00-08:30",
         periods(hm(7, 0), hm(8, 0)),
         {3, 4}},
        {"07:45-07:50 lies in 07:30-08:00", periods(hm(7, 45), hm(7, 50)), {4}},
        {"an end not after the begin counts nowhere", periods(hm(9, 0), hm(9, 0), hm(11, 0), hm(10, 0)), {}},
        {"two periods", periods(hm(6, 0), hm(6, 30), hm(18, 30), hm(20, 0)), {1, 26}},
        {"no times", periods(0, 0), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> got;
        // All 26 slots are asked, so a slot reported by mistake fails the case just as a missing
        // one does.
        for (int s = 1; s <= 26; ++s)
            if (bobetreuungsplan::inslot(c.p, s))
                got << s;
        EXPECT_EQ(got, c.slots);
    }
}

// A printed day is T units of u minutes, starting at 06:00: 120 x 7.5 minutes reach 21:00, 42 x 20
// minutes reach 20:00. The five widths are gap, bar, gap, bar and rest, and add up to T. In the
// first case 07:30 is 90 minutes in, a gap of 12, and the bar of 270 minutes is 36 wide.
TEST(CarePlanPrint, TheWidthsOfADayInTimeUnits)
{
    const struct
    {
        const char *what;
        DayPeriods p;
        double u, T;
        double f1, z1, f2, z2, f3;
    } cases[] = {
        {"day plan 07:30-12:00 and 13:00-15:00", periods(hm(7, 30), hm(12, 0), hm(13, 0), hm(15, 0)), 7.5,
         120, 12, 36, 8, 16, 48},
        {"no times: the whole day is the rest", periods(0, 0), 7.5, 120, 0, 0, 0, 0, 120},
        {"only a second period", periods(0, 0, hm(9, 0), hm(12, 0)), 7.5, 120, 0, 0, 24, 24, 72},
        {"a period after 21:00 is cut to the day: no negative rest", periods(hm(14, 0), hm(22, 0)), 7.5, 120,
         64, 56, 0, 0, 0},
        {"before 06:00 and wholly after 21:00", periods(hm(5, 0), hm(7, 0), hm(21, 30), hm(22, 0)), 7.5, 120,
         0, 8, 0, 0, 112},
        {"week plan after 20:00", periods(hm(18, 0), hm(21, 0)), 20, 42, 36, 6, 0, 0, 0},
        {"week plan 07:00-12:00", periods(hm(7, 0), hm(12, 0)), 20, 42, 3, 15, 0, 0, 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PrintWidths w = PrintWidths::of(c.p, c.u, c.T);
        EXPECT_DOUBLE_EQ(w.f1, c.f1);
        EXPECT_DOUBLE_EQ(w.z1, c.z1);
        EXPECT_DOUBLE_EQ(w.f2, c.f2);
        EXPECT_DOUBLE_EQ(w.z2, c.z2);
        EXPECT_DOUBLE_EQ(w.f3, c.f3);
    }
}

// The axis gives a weekday seven date columns of two hours each, from 06:00 to 20:00, so a real
// minute becomes twelve on the axis. 09:05 is 185 minutes in: one column and 65 minutes, 65 x 12 =
// 780, or 13:00. 09:07 would give 13:24 and is cut to the hour. Times outside the day go to its
// edges; Friday starts at column 28.
TEST(CarePlanWeekAxis, ATimeOfAWeekdayBecomesADateColumnAndAnHour)
{
    const smwochenplanaxis axis;
    const struct
    {
        const char *time;
        int weekday;
        int days;
        const char *at;
    } cases[] = {{"0600", 1, 0, "0000"}, {"0800", 1, 1, "0000"},  {"0905", 1, 1, "1300"},
                 {"0730", 1, 0, "1800"}, {"1300", 1, 3, "1200"},  {"0530", 1, 0, "0000"},
                 {"2115", 1, 7, "0000"}, {"1400", 5, 32, "0000"}, {"0907", 2, 8, "1300"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(axis.transformdate(QString::fromLatin1(c.time), c.weekday), axis.drefdate.addDays(c.days));
        EXPECT_EQ(smwochenplanaxis::transformtime(QString::fromLatin1(c.time)), QString::fromLatin1(c.at));
    }
}

// The plan is used without its form. A reading needs date and group set first; group 0 stands for
// all groups.
class CarePlan : public OccupancyFixture
{
protected:
    bobetreuungsplan plan;
    void read(qint64 grunr = 0, const QDate &d = kMonday)
    {
        plan.dstichtag = d;
        plan.ngrunr = grunr;
        plan.showbelegung();
    }
    QString names() const
    {
        // Staff are numbered from 1. The names contain a comma themselves, so the joined text is
        // only good for comparing as a whole.
        QStringList n;
        for (int i = 1; i <= plan.nmabcount(); ++i)
            n << plan.mabname(i);
        return n.join(u',');
    }
};

// The totals are overwritten after the reading, so the formulas are checked with simple figures,
// independent of the fixture's children and staff.
TEST_F(CarePlan, RatioAndQuotaFollowTheirFormulas)
{
    read();
    // The month's weighted hours against the week's working time.
    plan.boKB->ntagesstundengew = 82.5;
    plan.boMA->nwochenstundensoll = 40;
    // 82.5 weighted hours a day x 5 days / 40 weekly hours = 10.3125. With no working time the
    // result is 0 instead of a division by zero.
    EXPECT_EQ(planmoney(plan.getasplan()), QStringLiteral("10,31"));
    plan.boMA->nwochenstundensoll = 0;
    EXPECT_EQ(plan.getasplan(), 0.0);
    // Quota: 20 specialist hours against 60 quota-weighted hours at a minimum ratio of 11.
    EXPECT_DOUBLE_EQ(plan.nminas, 11.0);
    plan.boKB->ntagesstundenpgew = 60;
    plan.boMA->nfkwochenstundensoll = 20;
    // 60 x 5 / 11 = 27.27 hours are required, and 20 specialist hours are 73.33 percent of them.
    EXPECT_EQ(planmoney(plan.getfkqplan()), QStringLiteral("73,33"));
    plan.boKB->ntagesstundenpgew = 0;
    EXPECT_EQ(plan.getfkqplan(), 0.0);
}

// The number of children is raised to a size step (20 to 22, 23 to 44) and the average booking to
// full category hours. The ratio is step x hours x 5 / weekly hours: 23 children with 5.5 hours
// count as 44 with 6, and 44 x 6 x 5 / 40 = 33. At 110 children the text is empty. Missing times
// give a message, not a ratio.
TEST_F(CarePlan, TheAlternativeRatioTakesTheSizeStepOfTheFacility)
{
    read();
    const struct
    {
        int children;
        double dayhours, weekhours;
        const char *message;
    } cases[] = {
        {23, 23 * 5.5, 40, "Alternativer Anstellungsschlüssel für 44 Kinder gem. Art. 24 BayKiBiG: 33,00"},
        {10, 50, 40, "Alternativer Anstellungsschlüssel für 10 Kinder gem. Art. 24 BayKiBiG: 6,25"},
        {110, 550, 40, ""},
        // 1500 minutes a week: category 4, five hours per child.
        {20, 100, 50, "Alternativer Anstellungsschlüssel für 22 Kinder gem. Art. 24 BayKiBiG: 11,00"},
        {20, 10, 40, "Keine gültigen Buchungszeiten ermittelbar!"},
        {20, 100, 0, "Keine gültigen Anstellungszeiten ermittelbar!"},
        {0, 0, 40, "Keine gültigen Buchungszeiten ermittelbar!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.children);
        plan.boKB->nkindercount = c.children;
        plan.boKB->ntagesstunden = c.dayhours;
        plan.boMA->nwochenstundensoll = c.weekhours;
        EXPECT_EQ(plan.getaltas(), QString::fromUtf8(c.message));
    }
}

// Fixes the reading for all groups, then the figures that exist only after a weekday has been
// chosen.
TEST_F(CarePlan, TheFacilitysMondayInFigures)
{
    read();
    ASSERT_EQ(plan.kinder.size(), 60u);
    EXPECT_EQ(plan.kinder.front().fullname(), QStringLiteral("Kind01 Kim"));
    EXPECT_EQ(names(), QStringLiteral("Amsel, Eva,Buche, Eva,Dachs, Eva,Eibe, Eva,Fink, Eva,Gams, Eva"));
    EXPECT_EQ(plan.nkitajahr, 2024);
    // Months count from September, so March is the seventh month of the year that began in 2024.
    EXPECT_EQ(plan.nkitamonat, 7);
    // Month totals: 20 x 5 + 40 x 7 category hours; 4 x 5 x 0.3 and 5 x 3.5 weighting surcharge.
    EXPECT_EQ(plan.boKB->nkindercount, 60);
    EXPECT_DOUBLE_EQ(plan.boKB->ntagesstunden, 380);
    EXPECT_DOUBLE_EQ(plan.boKB->ntagesstundengew, 403.5);
    // Plan hours: the employments' hours of specialists and supplementary staff, the
    // replacement and the additional staff left out.
    EXPECT_DOUBLE_EQ(plan.boMA->nwochenstundensoll, 128);
    EXPECT_DOUBLE_EQ(plan.boMA->nfkwochenstundensoll, 78);
    EXPECT_DOUBLE_EQ(plan.boMA->nekwochenstundensoll, 50);

    // The day's hours, the actual staff hours and the slot counters are checked only after this
    // call.
    plan.showtag(1);
    // Actual hours from the planned times, without the replacement.
    EXPECT_DOUBLE_EQ(plan.boMA->nwochenstundenist, 130);
    EXPECT_DOUBLE_EQ(plan.boMA->nfkwochenstundenist, 80);
    EXPECT_DOUBLE_EQ(plan.boMA->nekwochenstundenist, 50);
    EXPECT_DOUBLE_EQ(plan.ntaghstunden, 370);
    EXPECT_DOUBLE_EQ(plan.ntaggstunden, 393.5);
    // The replacement counts on the day: 8 + 6 + 8 + 4 + 8.
    EXPECT_DOUBLE_EQ(plan.ntagpersonal, 34);
    // 393.5 weighted hours / 34 staff hours = 11.57. The two below use the month's 403.5 x 5,
    // divided by 128 planned and by 130 actual hours.
    EXPECT_EQ(plan.gettagas(), QStringLiteral("11,57"));
    EXPECT_EQ(planmoney(plan.getasplan()), QStringLiteral("15,76"));
    EXPECT_EQ(planmoney(plan.getasist()), QStringLiteral("15,52"));

    // Rows 1 to 5 count the children by weighting group and row 6 all of them; rows 7 to 9 count
    // the staff by kind and row 10 all staff. In slot 3 the children are 35 + 4 + 1 = 40.
    const struct
    {
        int row, slot, count;
    } counters[] = {
        {6, 3, 40},
        {1, 3, 35},
        {3, 3, 4},
        {5, 3, 1},
        {6, 4, 60},
        {6, 13, 20},
        {6, 15, 40},
        {6, 18, 20},
        {6, 19, 0},
        // Staff: specialists with the replacement, supplementary, other.
        {7, 3, 3},
        {8, 3, 0},
        {10, 3, 3},
        {7, 4, 3},
        {8, 4, 1},
        {10, 4, 4},
        {9, 9, 1},
        {10, 9, 5},
        {9, 13, 0},
        {7, 20, 1},
        {10, 21, 0},
    };
    for (const auto &c : counters) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " slot " << c.slot);
        EXPECT_EQ(plan.azv[size_t(c.row)][size_t(c.slot)], c.count);
    }
    // Row 6 is the sum of the five weighting rows in every slot.
    for (int s = 1; s <= 26; ++s) {
        int sum = 0;
        for (int r = 1; r <= 5; ++r)
            sum += plan.azv[size_t(r)][size_t(s)];
        EXPECT_EQ(sum, plan.azv[6][size_t(s)]) << s;
    }
}

// The group narrows children, staff and the day's figures, while the month's booked hours remain
// those of the whole facility.
TEST_F(CarePlan, AGroupChangesTheDayAndTheWorkingTimeButNotTheMonthTotals)
{
    read(1);
    EXPECT_EQ(plan.kinder.size(), 30u);
    EXPECT_EQ(names(), QStringLiteral("Amsel, Eva,Buche, Eva,Gams, Eva"));
    EXPECT_DOUBLE_EQ(plan.boKB->ntagesstunden, 380);
    EXPECT_DOUBLE_EQ(plan.boMA->nwochenstundensoll, 69);
    plan.showtag(1);
    EXPECT_DOUBLE_EQ(plan.ntaghstunden, 20 * 5 + 10 * 6.5);
    EXPECT_DOUBLE_EQ(plan.ntagpersonal, 14);
    EXPECT_EQ(plan.azv[9][9], 1);
}

TEST_F(CarePlan, AnEmptyReadingLeavesNothingOfThePreviousOne)
{
    read(2);
    plan.showtag(1);
    // The earlier reading must really have left figures behind, otherwise the zeros below would
    // prove nothing.
    ASSERT_EQ(plan.kinder.size(), 30u);
    ASSERT_GT(plan.azv[6][4], 0);
    addGroup(3, QStringLiteral("Leer"));
    // Queued before the reading: an empty group reports missing children and missing staff
    // separately.
    prompter.expectMessage(QStringLiteral("Der Gruppe sind keine Kinder zugeordnet!"))
        .expectMessage(QStringLiteral("Keine aktiven Mitarbeiter gefunden!"));
    read(3);
    plan.showtag(1);
    EXPECT_TRUE(plan.kinder.empty());
    EXPECT_EQ(plan.nmabcount(), 0);
    EXPECT_DOUBLE_EQ(plan.boKB->ntagesstunden, 0);
    EXPECT_DOUBLE_EQ(plan.boMA->nwochenstundensoll, 0);
    EXPECT_EQ(plan.azv[6][4], 0);
    EXPECT_EQ(plan.azv[10][4], 0);
    EXPECT_EQ(plan.gettagas(), QStringLiteral("?"));
    EXPECT_EQ(plan.getasplan(), 0.0);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(CarePlan, AChangedStaffPeriodIsAPlanInMemoryOnly)
{
    read();
    // Amsel's Monday first period 07:00-15:00 becomes 09:00-12:00.
    plan.changeanstellung(1, 1, 1, hm(9, 0), hm(12, 0));
    plan.showtag(1);
    // The Monday drops from 8 to 3 hours, so 5 are missing from the day and from the actual week,
    // 130 - 5 = 125. Amsel is also gone from the slot at 07:00.
    EXPECT_DOUBLE_EQ(plan.ntagpersonal, 34 - 5);
    EXPECT_DOUBLE_EQ(plan.boMA->nwochenstundenist, 125);
    EXPECT_EQ(plan.azv[7][3], 2);
    // Tuesday stays.
    EXPECT_DOUBLE_EQ(bobetreuungsplan::tagstunden(plan.mabzeiten(1), 2), 8);
    // A second period for Eibe on Monday.
    plan.changeanstellung(4, 1, 2, hm(14, 0), hm(16, 0));
    // The new two hours are added to the first period, which remains: 240 + 120 = 360 minutes.
    EXPECT_EQ(DayPeriods::of(plan.mabzeiten(4), 1).minutes(), 360);
    // The employment is untouched: a refresh brings the stored times back.
    read();
    plan.showtag(1);
    EXPECT_DOUBLE_EQ(plan.ntagpersonal, 34);
    // Read from the table itself, to show that the change never reached the employment record.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT zeiten FROM main.anstell WHERE idnr = 1")).toString(),
              occupancyWeek("07:00", "15:00"));
}

} // namespace
