/*
 * Compares the week-time reader and the booking factors with figures worked out by hand, mostly on
 * both sides of a boundary. A week text is read by strtotimes and summed by summinutes, and the
 * weekly minutes lead to a time category and from there to a time factor. Separately, birth date,
 * reference day and flags lead to an age, a weighting class and a two-digit code, each with its
 * own factor. The last link is staffing and funding, which combine these figures with the year and
 * the month of the booking year. Options set on the context change several of these results within
 * a test.
 */
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/weektimes.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/scriptedprompter.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// WeekTimes and Factors are aliases of this one fixture, so both suites share its setup.
// GoogleTest builds a new object for each test, which gives each its own context and prompter.
struct Ctx : ::testing::Test
{
    // Declaration order matters: the scoped objects hold pointers to the context and the prompter,
    // so they must be built after them and are destroyed before them.
    SimpleContext ctx;
    ScopedAppContext scoped{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    void SetUp() override { prompter.allowMessages(); }
};

// A five-day week of the given minutes per day (Monday to Friday from 07:00).
QString week(int minutesPerDay)
{
    // 301 minutes end at 12:01, padded to two digits on each side of the colon. Values must stay
    // below 1020, or the end would reach 24:00.
    const int end = 7 * 60 + minutesPerDay;
    const QString e =
        QStringLiteral("%1:%2").arg(end / 60, 2, 10, QChar(u'0')).arg(end % 60, 2, 10, QChar(u'0'));
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << QStringLiteral("07:00|") + e + QStringLiteral("||");
    return rows.join(u'#');
}

} // namespace

using WeekTimes = Ctx;
using Factors = Ctx;

TEST_F(WeekTimes, CategoryCodesAndFactorsAtEveryBoundary)
{
    struct Case
    {
        // Minutes are weekly sums over five days, so 300 of them stand for one hour a day. k9 and
        // k12 are the categories on the scale of nine and of twelve, code and codeR the two code
        // schemes, tf the time factor.
        int minutes, k9, k12;
        const char *code, *codeR;
        double tf;
    };
    // The upper bound belongs to the lower category: 600 minutes give 1 and 601 give 2. Exactly
    // one hour a day, 300 minutes, is still category 0. The scale of nine stops at 9, and the
    // factor rises by 0.25 a category until it stops at 2.5 from category 9 on.
    const Case cases[] = {
        {0, 0, 0, "", "", 0.0},         {300, 0, 0, "", "", 0.0},       {301, 1, 1, "01", "01", 0.5},
        {600, 1, 1, "01", "01", 0.5},   {601, 2, 2, "02", "02", 0.75},  {900, 2, 2, "02", "02", 0.75},
        {901, 3, 3, "04", "03", 1.0},   {1200, 3, 3, "04", "03", 1.0},  {1201, 4, 4, "05", "04", 1.25},
        {1500, 4, 4, "05", "04", 1.25}, {1501, 5, 5, "06", "05", 1.5},  {1800, 5, 5, "06", "05", 1.5},
        {2100, 6, 6, "07", "06", 1.75}, {2400, 7, 7, "08", "07", 2.0},  {2700, 8, 8, "09", "08", 2.25},
        {3000, 9, 9, "10", "09", 2.5},  {3001, 9, 10, "11", "10", 2.5}, {3600, 9, 11, "11", "11", 2.5},
        {3601, 9, 12, "11", "12", 2.5},
    };
    boWeekTimes wt;
    bobuchungsfaktoren bf;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(wt.getbelzeitkat(c.minutes), c.k9);
        EXPECT_EQ(bf.getzeitkat(c.minutes), c.k9);
        EXPECT_EQ(bf.getzeitkat(c.minutes, 12), c.k12);
        EXPECT_EQ(wt.getbelzeitid(c.minutes), QString::fromLatin1(c.code));
        EXPECT_EQ(wt.getbelzeitid(c.minutes, QStringLiteral("R")), QString::fromLatin1(c.codeR));
        EXPECT_DOUBLE_EQ(bf.getzeitfaktor(bf.getzeitkat(c.minutes, 12)), c.tf);
    }
    // Exactly 3 ... 9 hours a day summed from a week text: the whole number is the upper bound.
    for (int h = 3; h <= 9; ++h) {
        SCOPED_TRACE(h);
        wt.strtotimes(week(h * 60));
        const int m = wt.summinutes();
        EXPECT_EQ(m, h * 300);
        EXPECT_EQ(bf.getzeitkat(m, 12), h - 1);
        // One minute more a day adds five to the week: for h = 3 the sum goes from 900 to 905 and
        // the category from 2 to 3.
        wt.strtotimes(week(h * 60 + 1));
        EXPECT_EQ(bf.getzeitkat(wt.summinutes(), 12), h);
    }
    // This numbering lies one above the category, written with two digits.
    EXPECT_EQ(bf.getzeitkatold(3), QStringLiteral("04"));
    EXPECT_EQ(bf.getzeitkatold(12), QStringLiteral("13"));
    EXPECT_EQ(bf.getkibigbuchungszeit(1), QStringLiteral("Y00"));
    EXPECT_EQ(bf.getkibigbuchungszeit(12), QStringLiteral("Y08"));
    // Category 0 gives the word "null" as text, not a null string.
    EXPECT_EQ(bf.getkibigbuchungszeit(0), QStringLiteral("null"));
    EXPECT_EQ(bf.getzeitkatbez(12), QStringLiteral("über 12 Stunden"));
    EXPECT_EQ(bf.getzeitkatbez(11), QStringLiteral("über 11 bis incl. 12 Stunden"));
    EXPECT_EQ(bf.getzeitkatbez(3, QStringLiteral("W")), QStringLiteral("bis 4 Stunden"));
    EXPECT_EQ(bf.getzeitkatbez(5, QStringLiteral("N")), QStringLiteral(">5 bis 6 Std."));
    EXPECT_EQ(bf.getzeitkatbez(0), QString());
    EXPECT_EQ(wt.getbelzeitstr(9), QStringLiteral("über 9 Stunden"));
    EXPECT_EQ(wt.getbelzeitstr(5, QStringLiteral("K")), QStringLiteral(">5-6 Std."));
    // bf was built before this option is set, so the label has to follow the option as it stands
    // at the time of the call.
    ctx.setOption(QStringLiteral("zeitkatklv"), true);
    EXPECT_EQ(bf.getzeitkatbez(3), QStringLiteral("lang"));
}

// The cells of a stored week as the booking holds them: rows by "#", cells by "|", each
// trimmed; rows and cells the text lacks are empty, what lies beyond the seventh row or
// fourth cell is not read, and a text read after another leaves nothing of it behind.
TEST_F(WeekTimes, CellsOfAStoredWeekAreReadRowByRow)
{
    struct Case
    {
        QString text;
        QList<QStringList> rows; // the cells expected of the first rows; the rest empty
    };
    const QList<Case> cases{
        {QString(), {}},
        {QStringLiteral("|||"), {}},
        {QStringLiteral("07:00|12:00"), {{QStringLiteral("07:00"), QStringLiteral("12:00")}}},
        {QStringLiteral(" 07:00 | 12:00 |13:00|16:30 |extra"),
         {{QStringLiteral("07:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
           QStringLiteral("16:30")}}},
        {QStringLiteral("#08:00|11:00##|||09:00"),
         {{},
          {QStringLiteral("08:00"), QStringLiteral("11:00")},
          {},
          {QString(), QString(), QString(), QStringLiteral("09:00")}}},
        {QStringLiteral("1|#2|#3|#4|#5|#6|#7|#8|"),
         {{QStringLiteral("1")},
          {QStringLiteral("2")},
          {QStringLiteral("3")},
          {QStringLiteral("4")},
          {QStringLiteral("5")},
          {QStringLiteral("6")},
          {QStringLiteral("7")}}},
    };
    boWeekTimes wt;
    for (const Case &c : cases) {
        // Every cell filled first, so that a cell the text leaves out must be emptied.
        wt.strtotimes(QStringLiteral("x|x|x|x#x|x|x|x#x|x|x|x#x|x|x|x#x|x|x|x#x|x|x|x#x|x|x|x"));
        // The second read must clear what the first one filled: "07:00|12:00" names two cells, and
        // the other 26 have to lose their "x".
        wt.strtotimes(c.text);
        for (int r = 1; r <= 7; ++r)
            for (int col = 1; col <= 4; ++col) {
                const QStringList row = r <= c.rows.size() ? c.rows.at(r - 1) : QStringList();
                // Qt treats a null and an empty QString as equal, so this does not tell which of
                // the two an empty cell holds.
                EXPECT_EQ(wt.cell(r, col), col <= row.size() ? row.at(col - 1) : QString())
                    << qPrintable(c.text) << " row " << r << " cell " << col;
            }
    }
}

// The same text read again after a cell was changed gives the text's cells, however the
// cell was changed.
TEST_F(WeekTimes, ATextReadAgainAfterACellChangedGivesItsCells)
{
    // Monday's times lie off the half hour, so that roundtimes(30) really alters both cells; the
    // empty third row shows whether fillrestofweek has left something behind.
    const QString text = QStringLiteral("07:10|12:20||#08:00|13:00||");
    const QList<std::function<void(boWeekTimes &)>> changes{
        [](boWeekTimes &w) { w.setcell(1, 1, QStringLiteral("09:00")); },
        [](boWeekTimes &w) { w.roundtimes(30); },
        [](boWeekTimes &w) { w.fillrestofweek(); },
        [](boWeekTimes &w) { w.Init(); },
    };
    for (qsizetype i = 0; i < changes.size(); ++i) {
        boWeekTimes wt;
        wt.nweekdays = 5;
        wt.strtotimes(text);
        changes.at(i)(wt);
        // The text is the same as in the first read. If a read were skipped because its text had
        // not changed, the altered cells would survive and the checks below would fail.
        wt.strtotimes(text);
        EXPECT_EQ(wt.cell(1, 1), QStringLiteral("07:10")) << "change " << i;
        EXPECT_EQ(wt.cell(1, 2), QStringLiteral("12:20")) << "change " << i;
        EXPECT_EQ(wt.cell(3, 1), QString()) << "change " << i;
    }
}

TEST_F(WeekTimes, TheTimesOfTheCellsFollowEveryChange)
{
    const struct
    {
        std::function<void(boWeekTimes &)> change;
        // Times are whole numbers of the form hhmm: 710 is 07:10, and 0 stands for an empty cell
        // or one that is no time, such as 25:00.
        int first, second, third; // celltime(1, 1), celltime(1, 2), celltime(3, 1) after it
    } cases[] = {
        {[](boWeekTimes &w) { w.setcell(1, 1, QStringLiteral("09:00")); }, 900, 1220, 0},
        {[](boWeekTimes &w) { w.roundtimes(30); }, 700, 1230, 0},
        {[](boWeekTimes &w) { w.fillrestofweek(); }, 710, 1220, 710},
        {[](boWeekTimes &w) { w.Init(); }, 0, 0, 0},
        {[](boWeekTimes &w) { w.strtotimes(QStringLiteral("06:00|25:00||")); }, 600, 0, 0},
    };
    for (const auto &c : cases) {
        boWeekTimes wt;
        wt.nweekdays = 5;
        wt.strtotimes(QStringLiteral("07:10|12:20||#08:00|13:00||"));
        // 07:10-12:20 is 310 minutes and 08:00-13:00 is 300. Summing before the change makes the
        // object use its times once, so that values kept from then would show up afterwards.
        EXPECT_EQ(wt.summinutes(), 610);
        c.change(wt);
        EXPECT_EQ(wt.celltime(1, 1), c.first);
        EXPECT_EQ(wt.celltime(1, 2), c.second);
        EXPECT_EQ(wt.celltime(3, 1), c.third);
    }
}

TEST_F(WeekTimes, ReadSumWriteAndStrings)
{
    boWeekTimes wt;
    wt.strtotimes(QString());
    EXPECT_EQ(wt.summinutes(), 0);
    EXPECT_EQ(wt.cbelstr, QStringLiteral("00000"));
    // A cell that holds no time of day counts as empty, whatever its digits.
    QStringList days;
    // Seven rows are filled but five count, since nweekdays is left at its default. The third cell
    // is no time of day, so the second period adds nothing although 0001 could be read as one
    // minute past midnight.
    for (int d = 0; d < 7; ++d)
        days << QStringLiteral("07:30|12:30|99999999999|0001");
    wt.strtotimes(days.join(u'#'));
    EXPECT_EQ(wt.summinutes(), 5 * 300);
    // Each period has one valid and one invalid end, and a half-valid period counts nothing.
    wt.strtotimes(QStringLiteral("07:30|25:00|10:75|12:00"));
    EXPECT_EQ(wt.summinutes(), 0);
    wt.strtotimes(QStringLiteral("07:30|12:30|13:30|16:00#0730|12:30||#7.30|12:30"));
    // "0730" and "7.30" are read like "07:30". Monday gives 300 + 150, Tuesday and Wednesday 300
    // each, 1050 in all.
    EXPECT_EQ(wt.summinutes(), 300 + 150 + 300 + 300);
    EXPECT_EQ(wt.cbelstr, QStringLiteral("11100"));
    // Just the second period of the day enters here: 13:30-16:00 on Monday, 2.5 hours.
    EXPECT_DOUBLE_EQ(wt.ngeshour2, 2.5);
    EXPECT_EQ(wt.getwochentage(), QStringLiteral("123"));
    // Three days in a row are listed one by one, while the full week further down is shortened to
    // a range.
    EXPECT_EQ(wt.getwochentagsnamen(true, true), QStringLiteral("Montag, Dienstag und Mittwoch"));
    // Cells are written back as they were typed, not brought to one form, and the text is filled
    // up to seven rows of four cells.
    EXPECT_EQ(wt.timestostr(),
              QStringLiteral("07:30|12:30|13:30|16:00#0730|12:30||#7.30|12:30||#|||#|||#|||#|||"));
    wt.summinutesvnm();
    // The gap between Monday's two periods, 12:30 to 13:30.
    EXPECT_EQ(wt.ngesminmp, 60);
    wt.strtotimes(QStringLiteral("07:15|12:00||"));
    // The string holds 26 half hours from 06:00. A half hour that is partly covered is marked, so
    // 07:15 already marks the one from 07:00; ten marks then reach 12:00.
    EXPECT_EQ(wt.getplanstr(1), QStringLiteral("00") + QString(10, u'1') + QString(14, u'0'));
    wt.strtotimes(week(600));
    wt.summinutes();
    EXPECT_EQ(wt.getwochentagsnamen(true, true), QStringLiteral("Montag bis Freitag"));
    ctx.setOption(QStringLiteral("timeseperator"), QStringLiteral("D"));
    wt.strtotimes(QStringLiteral("#07:00|17:00||#07:00|17:00||#07:00|17:00||#07:00|17:00||"));
    EXPECT_EQ(wt.gettimesdescription(), QStringLiteral("Di - Fr 7 bis 17 Uhr"));
    wt.strtotimes(QStringLiteral("08:00|12:00||#08:00|12:00||"));
    // Two days with the same start are not enough for a main start time.
    EXPECT_EQ(wt.getmainstarttime(), QString());
    wt.strtotimes(QStringLiteral("07:23|||"));
    wt.roundtimes(15);
    // 07:23 is 8 minutes from 07:15 and 7 from 07:30, so it goes up. Rounding writes the cell
    // without a colon and turns an empty cell into "0000".
    EXPECT_EQ(wt.cell(1, 1), QStringLiteral("0730"));
    EXPECT_EQ(wt.cell(1, 2), QStringLiteral("0000"));
}

TEST_F(WeekTimes, ValidationLinesInOrder)
{
    boWeekTimes wt;
    // The carriage return belongs to the expected text, as each message ends its line with it.
    const QString mo = QStringLiteral(" am Montag\r");
    struct Case
    {
        const char *times;
        QString lines;
    };
    // Fifteen minutes pass and ten do not. 07:55-08:05 crosses the hour: subtracting the numbers
    // 805 and 755 would give 50 and let it through, so the span has to be taken in minutes.
    // Periods that merely touch at 12:00 do not overlap, and an end at exactly 20:00 is not too
    // late.
    const Case cases[] = {
        {"07:00|07:10||", QStringLiteral("Zeitspanne zu kurz in Zeitbereich 1") + mo},
        {"07:50|08:05||", QString()},
        {"07:55|08:05||", QStringLiteral("Zeitspanne zu kurz in Zeitbereich 1") + mo},
        {"08:00|12:00|12:00|14:00", QString()},
        {"08:00|12:00|11:45|14:00", QStringLiteral("Zeitbereiche überschneiden sich") + mo},
        {"05:30|08:00||", QStringLiteral("Zu frühe Zeitangaben") + mo},
        {"18:00|20:00||", QString()},
        {"18:00|20:30||", QStringLiteral("Zu späte Zeitangeben") + mo},
        {"|12:00||", QStringLiteral("Fehlende Beginnzeit in Zeitbereich 1") + mo},
        {"16:00|08:00||", QStringLiteral("Endzeit ist kleiner als Beginnzeit in Zeitbereich 1") + mo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.times);
        wt.strtotimes(QString::fromUtf8(c.times));
        EXPECT_EQ(wt.validatetimes(true), c.lines);
    }
    wt.strtotimes(QStringLiteral("16:00|08:00||"));
    // The sum equals a period that runs past midnight: eight hours up to 24:00 and eight more to
    // 08:00, 960 minutes. A caller that needs a proper period therefore has to ask isvalid and not
    // rely on the sum.
    EXPECT_EQ(wt.summinutes(), 960); // counted although refused
    EXPECT_FALSE(wt.isvalid());
}

TEST_F(Factors, AgeClassOfEveryMonthFollowsTheRule)
{
    // The age on the last day of the reference month; for a crèche child on 30 September
    // of its Didi year; with the exception, a three-year-old counts by 31 August.
    const auto rule = [](const QDate &ref, const QDate &birth, bool krippe, bool ausnahme) {
        // The reference day picks just the Didi year here. For 31 January 2025 the year begins on
        // 1 September 2024, so the ages are taken on 30 September and, with the exception, on 31
        // August 2024.
        if (krippe) {
            const QDate begin = getBeginnOfDivaJahr(ref);
            const int age = getAlter(birth, DateLastDayOfMonth(begin));
            return ausnahme && age == 3 ? getAlter(birth, begin.addDays(-1)) : age;
        }
        const int age = getAlter(birth, DateLastDayOfMonth(ref));
        // For other children the exception applies in September alone; from October on, the
        // month's last day decides again.
        return ausnahme && age == 3 && ref.month() == 9 ? getAlter(birth, QDate(ref.year(), 8, 31)) : age;
    };
    // Birth dates three days apart over ten years give 1218 dates, checked on 11 reference days
    // with four flag combinations each. Some births lie after the reference day, so those ages
    // must agree too. ASSERT stops at the first mismatch instead of printing thousands.
    bobuchungsfaktoren bf;
    for (QDate birth(2015, 1, 1); birth <= QDate(2024, 12, 31); birth = birth.addDays(3))
        for (const QDate &ref :
             {QDate(2020, 2, 29), QDate(2021, 2, 28), QDate(2021, 8, 31), QDate(2021, 9, 1),
              QDate(2021, 9, 30), QDate(2022, 12, 31), QDate(2024, 2, 15), QDate(2024, 9, 17),
              QDate(2025, 1, 31), QDate(2025, 8, 31), QDate(2025, 9, 30)})
            for (const bool krippe : {false, true})
                for (const bool ausnahme : {false, true})
                    ASSERT_EQ(bf.getgewalter(ref, birth, krippe, ausnahme),
                              rule(ref, birth, krippe, ausnahme))
                        << birth.toString(Qt::ISODate).toStdString() << " on "
                        << ref.toString(Qt::ISODate).toStdString() << ' ' << krippe << ausnahme;
}

TEST_F(Factors, WeightingOnTheDayItChanges)
{
    bobuchungsfaktoren bf;
    // The birthday lies in the middle of the month, so 10 October 2024 comes before it and still
    // counts as three.
    const QDate born(2021, 10, 15);
    // Third birthday 15.10.2024: a regular child leaves the under-three weighting with October.
    EXPECT_EQ(bf.getgewalter(QDate(2024, 9, 30), born, false, false), 2);
    // The six flags are, in order: integrative, migration, school child, crèche, not under three,
    // exception. The result is a class: 1 regular, 2 school child, 3 migration, 4 under three, 5
    // integrative.
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, false, false, false, false, false, false), 4);
    EXPECT_EQ(bf.getgewalter(QDate(2024, 10, 10), born, false, false), 3);
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 10, 10), born, false, false, false, false, false, false), 1);
    // A crèche child keeps it for the whole Didi year.
    EXPECT_EQ(bf.getintgewfaktor(QDate(2025, 7, 31), born, false, false, false, true, false, false), 4);
    const QDate sep(2021, 9, 20);
    // Three on 30 September 2024 but still two on 31 August, which is the day that counts once the
    // exception flag is set.
    EXPECT_EQ(bf.getgewalter(QDate(2025, 1, 31), sep, true, false), 3);
    EXPECT_EQ(bf.getgewalter(QDate(2025, 1, 31), sep, true, true), 2);
    // Not-under-three flag without crèche flag; the crèche flag overrides it.
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, false, false, false, false, true, false), 1);
    // With the under-three class ruled out, the next one that fits applies, here migration.
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, false, true, false, false, true, false), 3);
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, false, false, false, true, true, false), 4);
    // School child (entry) and integrative children.
    EXPECT_EQ(
        bf.getintgewfaktor(QDate(2024, 9, 30), QDate(2018, 5, 1), false, false, true, false, false, false),
        2);
    EXPECT_EQ(
        bf.getkibiggewfaktor(QDate(2024, 9, 30), QDate(2018, 5, 1), false, false, true, false, false, false),
        QStringLiteral("01"));
    // Integrative comes before the other classes, even for a child of two who is also marked as a
    // school child.
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, true, false, true, false, false, false), 5);
    EXPECT_EQ(bf.getkibiggewfaktor(QDate(2024, 9, 30), born, true, false, true, false, false, false),
              QStringLiteral("07"));
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, false, true, true, false, false, false), 4);
    // Class and code can part: the class follows the age, under three, while the code follows
    // migration together with the school flag.
    EXPECT_EQ(bf.getkibiggewfaktor(QDate(2024, 9, 30), born, false, true, true, false, false, false),
              QStringLiteral("04"));
    EXPECT_EQ(bf.getkibiggewfaktor(QDate(2024, 9, 30), born, true, false, false, false, false, false),
              QStringLiteral("08"));
    EXPECT_EQ(bf.getkibiggewfaktor(QDate(2024, 10, 31), born, true, true, false, false, false, false),
              QStringLiteral("09"));
    EXPECT_DOUBLE_EQ(bf.getgewfaktor(5), 4.5);
    // The second argument replaces the integrative factor when it is higher than 4.5. A lower
    // value such as 4.0 leaves 4.5 in place, and for class 4 it has no effect.
    EXPECT_DOUBLE_EQ(bf.getgewfaktor(5, 5.5), 5.5);
    EXPECT_DOUBLE_EQ(bf.getgewfaktor(5, 4.0), 4.5);
    EXPECT_DOUBLE_EQ(bf.getgewfaktor(4, 5.5), 2.0);
    EXPECT_DOUBLE_EQ(bf.getfkgewfaktor(QStringLiteral("05")), 2.0);
    // The code may be passed as text or as a number, so 7 stands for "07".
    EXPECT_DOUBLE_EQ(bf.getfkgewfaktor(7), 1.2);
    EXPECT_EQ(bf.gewstr2gewid(QStringLiteral("MU")), QStringLiteral("F"));
    EXPECT_EQ(bf.gewid2gew(QStringLiteral("F")), 4);
    EXPECT_EQ(bf.kibiggew2gewid(QStringLiteral("07")), QStringLiteral("H"));
    EXPECT_EQ(bf.gewstr2gewid(QStringLiteral("X")), QString());
    ctx.setOption(QStringLiteral("einrart"), QStringLiteral("T"));
    // For this facility kind even an integrative child under three gets class 3, and there is no
    // subsidy date.
    EXPECT_EQ(bf.getintgewfaktor(QDate(2024, 9, 30), born, true, false, false, false, false, false), 3);
    EXPECT_EQ(bf.getgewbez(1), QStringLiteral("Kind in Tagespflege"));
    EXPECT_FALSE(bf.getzuschussberechtigtab(born).isValid());
}

TEST_F(Factors, StaffingAndFundingRules)
{
    bobuchungsfaktoren bf;
    // Months count from September, so month 4 is December 2012 and month 5 is January 2013.
    EXPECT_DOUBLE_EQ(bf.getminas(2012, 4), 11.5);
    ctx.setOption(QStringLiteral("lurbisaug2013"), false);
    EXPECT_DOUBLE_EQ(bf.getminas(2012, 5), 11.0);
    // The option keeps 11.5 beyond December 2012; with the new booking year, month 1 of 2013, the
    // ratio is 11.0 despite it.
    ctx.setOption(QStringLiteral("lurbisaug2013"), true);
    EXPECT_DOUBLE_EQ(bf.getminas(2012, 5), 11.5);
    EXPECT_DOUBLE_EQ(bf.getminas(2013, 1), 11.0);
    EXPECT_DOUBLE_EQ(bf.getminas(2007, 9), 12.5);
    bf.nmannr = ctx.clientNumber();
    // The place of the "1" in the text is the month it stands for: third place, so month 3 of 2008
    // is allowed 12.5 and month 4 falls back to 11.5.
    bf.causnpar22 = QStringLiteral("001").leftJustified(16);
    EXPECT_DOUBLE_EQ(bf.getminas(2008, 3), 12.5);
    EXPECT_DOUBLE_EQ(bf.getminas(2008, 4), 11.5);
    EXPECT_DOUBLE_EQ(bf.getminasofkitajahr(2008), 12.5);
    EXPECT_DOUBLE_EQ(bf.getminasofkitajahr(2008, true), 11.5);
    bf.causnpar22 = QStringLiteral("1").leftJustified(16);
    EXPECT_DOUBLE_EQ(bf.getminasofkitajahr(2008), 11.5);
    // 100 weighted hours a day are 500 a week, and 500 / 40 = 12.5. Without staff hours the result
    // is 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(bf.getanstellungsschluessel(40, 100), 12.5);
    EXPECT_DOUBLE_EQ(bf.getanstellungsschluessel(0, 100), 0.0);
    // At a ratio of 11.0 the 110 hours a day need 110 * 5 / 11 = 50 staff hours a week, and 20 of
    // 50 are 40 percent. In the next call the third argument is the ratio itself, 10: 55 hours
    // needed, 36.36 percent.
    EXPECT_DOUBLE_EQ(bf.getfachkraftquote(20, 110, 2015, 3), 40.0);
    EXPECT_NEAR(bf.getfachkraftquote(20, 110, 10, 3), 36.3636, 1e-4);
    EXPECT_DOUBLE_EQ(bf.getfachkraftquote(20, 0, 2015, 3), 0.0);
    // Half of the 50 staff hours needed.
    EXPECT_DOUBLE_EQ(bf.getminfkstd(110, 2015, 3), 25.0);
    EXPECT_DOUBLE_EQ(bf.getminpersstd(110, 2015, 3), 50.0);
    // Nine children count as 10 and 45 / 9 is 5 hours, hence 50. Twelve count as 25 and 75 / 12 =
    // 6.25 is rounded up to 7, hence 175. With 25 children the rule no longer applies and the
    // result is 0.
    EXPECT_DOUBLE_EQ(bf.calcbustdland(2011, 3, 45, 9), 50.0);
    EXPECT_DOUBLE_EQ(bf.calcbustdland(2011, 3, 75, 12), 175.0);
    EXPECT_DOUBLE_EQ(bf.calcbustdland(2011, 3, 75, 25), 0.0);
    EXPECT_EQ(bf.getfoerderungland(0, 0, 2011, 3), Money());
    // Month 4 is December and month 5 January, where the base value of the next calendar year
    // takes over. Month 12 of 2013/14 must still match the value of 2013.
    EXPECT_EQ(bf.getbasiswert(2015, 4), getBasisWert(2015));
    EXPECT_EQ(bf.getbasiswert(2015, 5), getBasisWert(2016));
    EXPECT_EQ(bf.getbasiswert(2013, 12), getBasisWert(2013));
    // A factor sum of 2 in January 2025 (month 5 of 2024/25) takes the base value of 2025.
    EXPECT_EQ(bf.getfoerderung(2.0, 2024, 5), getBasisWert(2025) / 3);
    // The amount is the base value times the factor sum, divided by 6: a sum of 2 gives a third, a
    // sum of 3 a half.
    EXPECT_EQ(bf.getfoerderung(3.0, 2024, 4), getBasisWert(2024) / 2);
    // Rural rule: 9 children of 45 hours average 5 h, time factor of category 4, counted as 10 children.
    EXPECT_EQ(bf.getdsbuzeitkat(9, 45), 5);
    EXPECT_EQ(bf.getdsbuzeitkat(12, 75), 7);
    EXPECT_EQ(bf.getdsbuzeitkat(0, 75), 0);
    EXPECT_EQ(bf.getfoerderungland(9, 45, 2011, 3), (getBasisWert(2011) * 12.5) / 6);
    EXPECT_EQ(bf.getfoerderungland(25, 125, 2011, 3), Money());
    // From 2012 the average of the regular children counts: 55 h over 10 gives 6, factor 1.5, limit 25.
    EXPECT_EQ(bf.getfoerderungland2012(12, 90, 10, 55, 2013, 2).units(),
              getBasisWert(2013).units() * 10000 * 375 / 60);
    EXPECT_TRUE(bf.getfoerderungland2012(25, 90, 10, 55, 2013, 2).isZero());
    // Month 5 divides 55 by the 10 regular children, and 5.5 is rounded up to 6. Month 4 still
    // divides by all 11 children, which gives 5. Both groups are counted as 25.
    EXPECT_DOUBLE_EQ(bf.calcbustdland(2012, 5, 55, 12, 10), 25.0 * 6);
    EXPECT_DOUBLE_EQ(bf.calcbustdland(2012, 4, 55, 11, 10), 25.0 * 5);
    // The 50 hours a day of the rural rule stand in for the real 45: 50 * 5 / 20 = 12.5.
    EXPECT_DOUBLE_EQ(bf.getasland(2011, 3, 20, 45, 9), 12.5);
    EXPECT_EQ(bf.getmaxlandkinder(), 25);
    EXPECT_EQ(bf.getminasbeschreibung(2012),
              QStringLiteral("Anstellungsschlüssel (muss <= 11,0 sein, empfohlen 10,0)"));
    EXPECT_EQ(bf.getminasbeschreibung(2007), QStringLiteral("Anstellungsschlüssel (muss <= 12,5 sein)"));
    EXPECT_FALSE(bf.islangeoeffnungszeit());
    ctx.setOption(QStringLiteral("zeiten"),
                  QStringLiteral("07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|16:00||"));
    EXPECT_TRUE(bf.islangeoeffnungszeit());
    ctx.setOption(QStringLiteral("zeiten"),
                  QStringLiteral("07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|15:59||"));
    // Five days of nine hours qualify; a single minute less on Friday does not.
    EXPECT_FALSE(bf.islangeoeffnungszeit());
    // A birth on 1 January 2016 gives April 2019, and one day later gives September 2019, although
    // both children turn three in 2019.
    EXPECT_EQ(bf.getzuschussberechtigtab(QDate(2016, 1, 1)), QDate(2019, 4, 1));
    EXPECT_EQ(bf.getzuschussberechtigtab(QDate(2016, 1, 2)), QDate(2019, 9, 1));
    EXPECT_EQ(bf.getzuschussberechtigtab(QDate(2020, 3, 15)), QDate(2023, 9, 1));
    ctx.setOption(QStringLiteral("einrart"), QStringLiteral("E"));
    // The same 50 staff hours as before, but with a share of 33 percent: 16.5 instead of 25.
    EXPECT_DOUBLE_EQ(bf.getminfkstd(110, 2015, 3), 16.5);
    EXPECT_DOUBLE_EQ(bf.getmindestfachkraftquote(), 33.0);
    ctx.setOption(QStringLiteral("einrart"), QStringLiteral("N"));
    EXPECT_EQ(bf.getmaxlandkinder(), 22);
    EXPECT_DOUBLE_EQ(bf.calcbustdland(2011, 3, 75, 12), 22.0 * 7);
    EXPECT_DOUBLE_EQ(bf.getmindestfachkraftquote(), 50.0);
    // This option goes before the year tables: 2007 would otherwise give 12.5.
    ctx.setOption(QStringLiteral("nsollanstellungsschluessel"), 10.0);
    EXPECT_DOUBLE_EQ(bf.getminas(2007, 1), 10.0);
    EXPECT_DOUBLE_EQ(bf.getminasofkitajahr(2020), 10.0);
}

TEST_F(WeekTimes, CategoryOfUnevenWeeksIsTheFiveDayAverage)
{
    struct Case
    {
        const char *times;
        int weekdays, minutes, k12;
        double tf;
    };
    const Case cases[] = {
        // 10 h on Monday, 3 h on the other days: 22 h / 5 = 4.4 h
        {"07:00|17:00||#07:00|10:00||#07:00|10:00||#07:00|10:00||#07:00|10:00||", 5, 1320, 4, 1.25},
        // four days of 5 h: exactly 4 h a day on average
        {"07:00|12:00||#07:00|12:00||#07:00|12:00||#07:00|12:00||", 5, 1200, 3, 1.0},
        // a Saturday counts only in a six-day week, the divisor stays five days
        {"08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|13:00||", 6, 1500, 4,
         1.25},
        {"08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|12:00||#08:00|13:00||", 5, 1200, 3,
         1.0},
        // two periods a day, 7 h in all
        {"07:30|12:00|13:00|15:30#07:30|12:00|13:00|15:30#07:30|12:00|13:00|15:30#07:30|12:00|13:00|15:30#"
         "07:30|12:00|13:00|15:30",
         5, 2100, 6, 1.75},
        // 9.2 h on average and exactly 9 h
        {"07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|16:30||#07:00|16:30||", 5, 2760, 9, 2.5},
        {"07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|16:00||#07:00|16:00||", 5, 2700, 8, 2.25},
        // exactly 3 h a day, and one minute more on one day
        {"08:00|11:00||#08:00|11:00||#08:00|11:00||#08:00|11:00||#08:00|11:00||", 5, 900, 2, 0.75},
        {"08:00|11:01||#08:00|11:00||#08:00|11:00||#08:00|11:00||#08:00|11:00||", 5, 901, 3, 1.0},
    };
    bobuchungsfaktoren bf;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.times);
        boWeekTimes wt;
        wt.nweekdays = c.weekdays;
        wt.strtotimes(QString::fromLatin1(c.times));
        const int m = wt.summinutes();
        EXPECT_EQ(m, c.minutes);
        // The average is always taken over five days: minutes / 60 / 5, even when six days are
        // counted.
        EXPECT_DOUBLE_EQ(wt.navghour, c.minutes / 300.0);
        const int k = bf.getzeitkat(m, 12);
        EXPECT_EQ(k, c.k12);
        EXPECT_EQ(wt.getbelzeitkat(m), qMin(c.k12, 9));
        EXPECT_DOUBLE_EQ(bf.getzeitfaktor(k), c.tf);
        // The hours of a category are its upper bound: category 4 covers more than 4 and up to 5
        // hours, so it gives 5.
        EXPECT_EQ(bf.getzeitkatstunden(k), k + 1);
    }
}

TEST_F(Factors, WeightingTableAroundTheThirdBirthdayAndSchoolEntry)
{
    struct Case
    {
        QDate ref, birth;
        bool krippe, ausnahme, schule, migration, integrativ;
        // gew is the weighting class and code the two-digit code for the same child; fk is the
        // factor read from the code, which need not match that of the class.
        int age, gew;
        const char *code;
        double fk;
    };
    const Case cases[] = {
        // a regular child counts as three from the month of its third birthday on
        {QDate(2024, 10, 31), QDate(2021, 11, 1), false, false, false, false, false, 2, 4, "02", 2.0},
        {QDate(2024, 11, 1), QDate(2021, 11, 1), false, false, false, false, false, 3, 1, "00", 1.0},
        {QDate(2024, 10, 1), QDate(2021, 10, 31), false, false, false, false, false, 3, 1, "00", 1.0},
        // September with the exception flag: the age on 31 August
        {QDate(2024, 9, 10), QDate(2021, 9, 15), false, true, false, false, false, 2, 4, "02", 2.0},
        {QDate(2024, 9, 10), QDate(2021, 9, 15), false, false, false, false, false, 3, 1, "00", 1.0},
        {QDate(2024, 10, 10), QDate(2021, 9, 15), false, true, false, false, false, 3, 1, "00", 1.0},
        // crèche: the age on 30 September of the Didi year, for the whole year
        {QDate(2025, 7, 31), QDate(2021, 10, 1), true, false, false, false, false, 2, 4, "02", 2.0},
        {QDate(2025, 7, 31), QDate(2021, 9, 30), true, false, false, false, false, 3, 1, "00", 1.0},
        {QDate(2025, 7, 31), QDate(2021, 9, 30), true, true, false, false, false, 2, 4, "02", 2.0},
        {QDate(2025, 9, 1), QDate(2021, 10, 1), true, false, false, false, false, 3, 1, "00", 1.0},
        // school entry: regular 1.2; migration keeps 1.3 but the code names the school child
        {QDate(2024, 9, 30), QDate(2018, 5, 1), false, false, true, false, false, 6, 2, "01", 1.2},
        {QDate(2024, 9, 30), QDate(2018, 5, 1), false, false, true, true, false, 6, 3, "04", 1.3},
        {QDate(2024, 9, 30), QDate(2018, 5, 1), false, false, true, false, true, 6, 5, "07", 1.2},
        {QDate(2024, 9, 30), QDate(2019, 5, 1), false, false, false, true, false, 5, 3, "03", 1.3},
        {QDate(2024, 9, 30), QDate(2019, 5, 1), false, false, false, true, true, 5, 5, "09", 1.3},
        {QDate(2024, 9, 30), QDate(2019, 5, 1), false, false, false, false, true, 5, 5, "06", 1.0},
        // before 2017 the integrative code of a crèche child takes its real age
        {QDate(2016, 1, 31), QDate(2012, 10, 1), true, false, false, false, true, 2, 5, "06", 1.0},
        {QDate(2017, 1, 31), QDate(2013, 10, 1), true, false, false, false, true, 2, 5, "08", 2.0},
        {QDate(2016, 1, 31), QDate(2012, 10, 1), true, false, false, false, false, 2, 4, "02", 2.0},
        // no birth date: three
        {QDate(2024, 9, 30), QDate(), false, false, false, false, false, 3, 1, "00", 1.0},
    };
    bobuchungsfaktoren bf;
    // Indexed by class, so c.gew picks the expected factor: class 4 gives 2.0 and class 5 gives
    // 4.5. Index 0 is a filler, as no row expects class 0.
    const double factors[] = {0, 1.0, 1.2, 1.3, 2.0, 4.5};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.birth.toString(Qt::ISODate).toStdString() + " on " +
                     c.ref.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(bf.getgewalter(c.ref, c.birth, c.krippe, c.ausnahme), c.age);
        // The fixed false is the flag for not under three, which this table leaves out.
        const int gew = bf.getintgewfaktor(c.ref, c.birth, c.integrativ, c.migration, c.schule, c.krippe,
                                           false, c.ausnahme);
        EXPECT_EQ(gew, c.gew);
        EXPECT_DOUBLE_EQ(bf.getgewfaktor(gew), factors[c.gew]);
        const QString code = bf.getkibiggewfaktor(c.ref, c.birth, c.integrativ, c.migration, c.schule,
                                                  c.krippe, false, c.ausnahme);
        EXPECT_EQ(code, QString::fromLatin1(c.code));
        // An integrative child has 4.5 by its class, but its code carries the factor of its other
        // traits: "06" gives 1.0, "07" with the school flag 1.2, "08" under three 2.0 and "09"
        // with migration 1.3.
        EXPECT_DOUBLE_EQ(bf.getfkgewfaktor(code), c.fk);
        // Going from code to letter and back must return the same code, so two codes of this table
        // may not share a letter.
        EXPECT_EQ(bf.gewid2kibiggew(bf.kibiggew2gewid(code)), code);
    }
}
