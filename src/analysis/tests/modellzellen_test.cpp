// The month cells of a model's children grid: what a typed text stores, how a stored
// month reads back, and that re-reading a cell changes nothing.
#include "analysis/modellzellen.h"
#include "kitayear/buchungsfaktoren.h"

#include <gtest/gtest.h>
#include <tuple>
#include <utility>
#include <vector>

namespace kita {
namespace {

using namespace modellzellen;

// One row of the table for MonthCell. It is filled by position, and the three QChar fields stand
// side by side, so swapping two of them still compiles and only shows as a failing case.
struct Typed
{
    const char *typed;
    int style;         // the cell's style when it is left
    // A category, not the hours: "6" is stored as 05 and "10" as 09, while "1 R" leaves 00.
    const char *zeit;  // the month's two digits afterwards
    QChar gew;         // its weighting letter
    QChar foerd;       // its funding flag
    QChar monpar;      // its month-parameter digit
    // May differ from the typed text: "6 X" comes back as "6 R", and "1 R" as an empty cell.
    const char *shown; // the cell after the row is written again
    int shownStyle;
};

class MonthCell : public ::testing::TestWithParam<Typed>
{
protected:
    bobuchungsfaktoren bf;
};

TEST_P(MonthCell, StoresWhatWasTypedAndShowsItBack)
{
    const Typed &t = GetParam();
    AnalysisChildLine line = AnalysisChildLine::newModelChild();
    // Starts from known blanks, so the cases that store nothing can expect a blank flag at
    // position 3.
    line.foerd = QString(14, u' ');
    bool changed = false;
    QString error;
    // Months count from 0 and take two digits each in zeit, so month 3 is at positions 6 and 7.
    // Text that is refused ends the case here, before any field is compared.
    ASSERT_TRUE(takeMonth(line, 3, QString::fromUtf8(t.typed), t.style, bf, changed, &error));
    EXPECT_EQ(line.zeit.mid(6, 2), QString::fromLatin1(t.zeit));
    EXPECT_EQ(line.gew.at(3), t.gew);
    EXPECT_EQ(line.foerd.at(3), t.foerd);
    EXPECT_EQ(line.monpar.at(3), t.monpar);
    EXPECT_EQ(monthText(line, 3, bf), QString::fromUtf8(t.shown));
    EXPECT_EQ(monthStyle(line, 3, bf), t.shownStyle);
    // The other months stay as they were.
    EXPECT_EQ(line.zeit.left(6), QStringLiteral("000000"));
    // Checks both directions: a stored entry sets the flag and status A, and an entry that stores
    // nothing sets neither.
    EXPECT_EQ(changed, line.status == u"A");
    // The text shown, taken over again with its style, changes nothing.
    bool again = true;
    ASSERT_TRUE(takeMonth(line, 3, monthText(line, 3, bf), monthStyle(line, 3, bf), bf, again, &error));
    // Because again starts as true, takeMonth has to clear it itself. Cells that show nothing are
    // exempt: for "1 R" and the empty text either value passes.
    EXPECT_FALSE(again && !QString::fromUtf8(t.shown).isEmpty());
}

// The style shown follows from what was stored, not from the style passed in: "10 mu Z" left with
// style 1 returns with 5, and "8 S" left with 4 returns with 3. The two "8 S" rows differ in their
// style alone, which decides between N and J.
INSTANTIATE_TEST_SUITE_P(
    Typed, MonthCell,
    ::testing::Values(Typed{"6 r z", 1, "05", u'A', u'J', u'1', "6 R z", 2},
                      Typed{"10", 1, "09", u'A', u'J', u' ', "10 R", 2},
                      Typed{"1 R", 1, "00", u' ', u' ', u' ', "", 1},
                      Typed{"6 X", 1, "05", u'A', u'J', u' ', "6 R", 2},
                      Typed{"10 mu Z", 1, "09", u'F', u'J', u'1', "10 MU z", 5},
                      Typed{"7 bu", 1, "06", u'I', u'J', u' ', "7 BU", 6},
                      // A grey (not funded) cell stays not funded, a coloured one funded.
                      Typed{"8 S", 7, "07", u'B', u'N', u' ', "8 S", 7},
                      Typed{"8 S", 4, "07", u'B', u'J', u' ', "8 S", 3},
                      Typed{"", 1, "00", u' ', u' ', u' ', "", 1}));

// The month-parameter digit carries two things at once. The district part is 2 and the z counts 1,
// so typing z over a stored 2 must give 3, not 1.
TEST(MonthCellEdges, OnlyZEmptiesTheMonthAndKeepsTheDistrictPart)
{
    bobuchungsfaktoren bf;
    AnalysisChildLine line = AnalysisChildLine::newModelChild();
    line.gew[0] = u'G';
    line.zeit.replace(0, 2, QStringLiteral("05"));
    line.monpar[0] = u'2';
    EXPECT_EQ(districtText(line), QStringLiteral("X"));
    bool changed = false;
    ASSERT_TRUE(takeMonth(line, 0, QStringLiteral("z"), 6, bf, changed, nullptr));
    EXPECT_TRUE(changed);
    EXPECT_EQ(line.zeit.left(2), QStringLiteral("00"));
    EXPECT_EQ(line.monpar.at(0), u'3');
    // The z is still held in monpar but is not shown, since the month has no hours left.
    EXPECT_EQ(monthText(line, 0, bf), QString());
}

TEST(MonthCellEdges, HoursWithoutACategoryAreRefusedAndNothingChanges)
{
    bobuchungsfaktoren bf;
    AnalysisChildLine line = AnalysisChildLine::newModelChild();
    // A copy by value, so the comparison below still sees the state before the refused call.
    const AnalysisChildLine before = line;
    // Starts as true so that the refusal has to reset it; a flag left untouched would fail the
    // test.
    bool changed = true;
    QString error;
    EXPECT_FALSE(takeMonth(line, 2, QStringLiteral("14 R"), 1, bf, changed, &error));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(line.zeit, before.zeit);
    EXPECT_TRUE(line.status.isEmpty());
}

TEST(MonthCellEdges, HolidayPreCourseAndCarryingAugustForward)
{
    bobuchungsfaktoren bf;
    AnalysisChildLine line = AnalysisChildLine::newModelChild();
    // The holiday category follows the twelve months, at positions 24 and 25. Category 04 reads as
    // 5 hours, which gives "5/20" with 20 days; without days the text is empty although the
    // category is still there.
    line.zeit += QStringLiteral("04");
    line.ferientage = 20;
    EXPECT_EQ(holidayText(line, bf), QStringLiteral("5/20"));
    line.ferientage = 0;
    EXPECT_EQ(holidayText(line, bf), QString());
    // Twelve month positions and a thirteenth for the preliminary course, where 0 reads as no
    // entry.
    line.monpar = QStringLiteral("            0");
    EXPECT_EQ(preCourseText(line), QString());
    line.monpar[12] = u'2';
    EXPECT_EQ(preCourseText(line), QStringLiteral("2"));

    line.gew[7] = u'C';
    line.zeit.replace(14, 2, QStringLiteral("07"));
    line.foerd[7] = u'N';
    // Placed in a target month on purpose: carrying forward must leave the z of month 8 alone.
    line.monpar[8] = u'1';
    // Copies month 7 into the four months after it, 8 to 11. Weighting, category and funding flag
    // travel along, the month parameter does not.
    ASSERT_TRUE(carryForward(line, 7, 4));
    for (int m = 8; m < 12; ++m) {
        EXPECT_EQ(monthText(line, m, bf),
                  QStringLiteral("8 U") + (m == 8 ? QStringLiteral(" z") : QString()));
        EXPECT_EQ(monthStyle(line, m, bf), kStyleNotFunded);
    }
    EXPECT_EQ(line.zeit.mid(24), QStringLiteral("04")); // the holiday category stays
    EXPECT_EQ(line.status, QStringLiteral("A"));
    // A second run finds the targets already equal and reports that nothing changed.
    EXPECT_FALSE(carryForward(line, 7, 4));
}

struct FillUp
{
    const char *what;
    std::vector<std::pair<int, double>> before; // rows and amounts of column 1 before
    double step;
    bool filled;
    // Only the rows listed here are compared, so a case names the rows that matter to it.
    std::vector<std::pair<int, double>> after; // rows and amounts expected afterwards
};

class FeeFillUp : public ::testing::TestWithParam<FillUp>
{
};

TEST_P(FeeFillUp, FillsTheRowsAfterTheFirstAmount)
{
    const FillUp &t = GetParam();
    FeeTable table{};
    for (const auto &[row, amount] : t.before)
        table[size_t(row)][1] = Money::fromDouble(amount);
    // Row 13 lies beyond the rows being filled. In the case without amounts, this 7 must not be
    // taken for a first amount either.
    table[13][1] = Money::fromDouble(7);
    // If fillUp strayed into column 2, row 4 there would become 1 plus the step instead of staying
    // zero.
    table[3][2] = Money::fromDouble(1);
    EXPECT_EQ(fillUp(table, 1, Money::fromDouble(t.step)), t.filled) << t.what;
    for (const auto &[row, amount] : t.after)
        EXPECT_EQ(table[size_t(row)][1], Money::fromDouble(amount)) << t.what << " row " << row;
    // The hidden rows and the other columns keep theirs.
    EXPECT_EQ(table[13][1], Money::fromDouble(7));
    EXPECT_EQ(table[4][2], Money());
}

// Each row after the first amount adds one step: 100 in row 3 reaches 100 + 9 * 5 = 145 in row 12,
// and 60 in row 1 falls to 60 - 11 * 5 = 5. An amount in row 12 alone has nothing after it, yet
// still counts as filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeFillUp,
    ::testing::Values(
        FillUp{"from row 3", {{3, 100}}, 5, true, {{1, 0}, {2, 0}, {3, 100}, {4, 105}, {12, 145}}},
        FillUp{"only row 12", {{12, 80}}, 5, true, {{11, 0}, {12, 80}}},
        FillUp{"no amount", {}, 5, false, {{1, 0}, {12, 0}}},
        FillUp{"negative step", {{1, 60}}, -5, true, {{2, 55}, {12, 5}}}));

TEST(FeeTable, CopyingAColumnTakesTheHiddenRowsAlong)
{
    FeeTable table{};
    // Each row gets its own number as amount, so a row copied to the wrong place is noticed.
    for (size_t r = 1; r <= 14; ++r)
        table[r][1] = Money::fromDouble(double(r));
    copyColumn(table, 1, 3);
    for (size_t r = 1; r <= 14; ++r)
        EXPECT_EQ(table[r][3], Money::fromDouble(double(r)));
    EXPECT_EQ(table[14][2], Money());
}

TEST(PlannedChildren, LinesHoldTheEntriesInsideTheirMonthsOnly)
{
    PlannedChildren p;
    p.count = 2;
    p.gewid = QStringLiteral("D");
    p.area = 2;
    p.category = 5;
    p.monpar = 3;
    p.precourse = 2;
    // These months count from 1 and include both ends: 2 to 4 fills string positions 1 to 3.
    p.from = 2;
    p.to = 4;
    p.holidayCategory = 4;
    p.holidayDays = 20;
    QString error;
    // The second argument is the number of the first child, so two children become 6 and 7.
    const QList<AnalysisChildLine> lines = plannedLines(p, 6, &error);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).name, QStringLiteral("6 Neues Kind"));
    EXPECT_EQ(lines.at(1).name, QStringLiteral("7 Neues Kind"));
    const AnalysisChildLine &l = lines.at(1);
    EXPECT_EQ(l.kindnr, 0);
    EXPECT_EQ(l.status, QStringLiteral("N"));
    EXPECT_EQ(l.gew, QStringLiteral(" DDD        "));
    EXPECT_EQ(l.zeit, QStringLiteral("00050505000000000000000004"));
    EXPECT_EQ(l.foerd, QStringLiteral(" JJJ        "));
    EXPECT_EQ(l.ber, QStringLiteral("022200000000"));
    // Months outside the range hold 0 here and in ber, but a blank in gew and foerd. The
    // thirteenth digit is the preliminary course.
    EXPECT_EQ(l.monpar, QStringLiteral("0333000000002"));
    EXPECT_EQ(l.ferientage, 20);

    p.notFunded = true;
    p.precourse = 0;
    EXPECT_EQ(plannedLines(p, 1, &error).at(0).foerd, QStringLiteral(" NNN        "));
    // Without a preliminary course the thirteenth position is left off altogether.
    EXPECT_EQ(plannedLines(p, 1, &error).at(0).monpar.size(), 12);
    // One case has no children, the other starts after it ends; both are refused with the same
    // message.
    for (const auto &[count, from, to] : {std::tuple{0, 1, 12}, std::tuple{1, 5, 4}}) {
        p.count = count;
        p.from = from;
        p.to = to;
        // Cleared each round, so the text from the first case cannot satisfy the check in the
        // second.
        error.clear();
        EXPECT_TRUE(plannedLines(p, 1, &error).isEmpty());
        EXPECT_EQ(error, QStringLiteral("Die Angaben zur Gültigkeit sind nicht korrekt!"));
    }
}

} // namespace
} // namespace kita
