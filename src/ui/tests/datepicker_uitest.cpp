// The date picker: six weeks of day cells with their ISO weeks, holidays and school
// holidays, moved by the header's arrows and menus and chosen with the mouse.

#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/datepicker.h"
#include "util/dates.h"

#include <QApplication>
#include <QTest>

namespace kita::test {
namespace {

// Runs the picker on a database with fixed school holidays and a fixed today, so the expected
// dates and colours hold on whatever day the tests run. The two callbacks write into changes and
// selected, which the tests read after their clicks.
class DatePickerTest : public ClientFixture
{
protected:
    DatePickerTest() : ClientFixture(ClientSetup().today(QDate(2025, 12, 10))) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Set before the picker is created, and equal to the bl of the rows inserted below.
        // Epiphany is a public holiday in Bavaria, which is why 6 January is expected in red.
        ctx.setOption(QStringLiteral("bundesland"), Value(QStringLiteral("BY")));
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE fixterm (typ CHAR(1), bl CHAR(2), beginndat DATE, "
                                             "enddat DATE, betreff CHAR(60))")));
        // The first and the last holidays run across New Year, because the grids tested below show
        // days of two years at once.
        const struct
        {
            const char *beg, *end, *betreff;
        } rows[] = {
            {"2024-12-23", "2025-01-07", "Weihnachtsferien"},
            {"2025-11-19", "2025-11-19", "Buß- und Bettag"},
            {"2025-12-22", "2026-01-05", "Weihnachtsferien"},
        };
        for (const auto &r : rows)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO fixterm VALUES ('X', 'BY', ?, ?, ?)"),
                                  {Value(QDate::fromString(QString::fromLatin1(r.beg), Qt::ISODate)),
                                   Value(QDate::fromString(QString::fromLatin1(r.end), Qt::ISODate)),
                                   Value(QString::fromUtf8(r.betreff))}));
        picker = new xdatepicker(QStringLiteral("oDatePicker"));
        picker->ondatechange = [this](const QDate &d) { changes << d; };
        picker->ondateselected = [this](const QDate &d) { selected = d; };
        picker->resize(260, 230);
        picker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        delete picker;
        // Fails the test on a prompt that was not announced; the next check fails it on an
        // announced one that did not come.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    }
    // n counts from 1, row by row with seven days to a row: cell(18) is t[17], in the third row
    // (17 / 7 = 2) under Thursday (17 % 7 = 3).
    QLabel *cell(int n) const { return picker->t[n - 1]; }
    static QColor back(const QLabel *l) { return l->palette().color(QPalette::Window); }
    static QColor ink(const QLabel *l) { return l->palette().color(QPalette::WindowText); }

    xdatepicker *picker = nullptr;
    QList<QDate> changes;
    QDate selected;
};

TEST_F(DatePickerTest, FortyTwoCellsWithIsoWeeksFromTheFirstWeekday)
{
    // last is 41 days after first, since 42 cells are filled whatever the length of the month.
    const struct
    {
        QDate day;
        const char *first, *last, *week1;
    } cases[] = {
        // The first row of January holds the last week of the previous ISO year.
        {QDate(2027, 1, 20), "28.12.2026", "07.02.2027", "53"},
        {QDate(2022, 1, 5), "27.12.2021", "06.02.2022", "52"},
        // A month that begins on a Monday begins the grid.
        {QDate(2026, 6, 15), "01.06.2026", "12.07.2026", "23"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        picker->setdate(c.day);
        EXPECT_EQ(cell(1)->property("tag").toString(), QString::fromLatin1(c.first));
        EXPECT_EQ(cell(42)->property("tag").toString(), QString::fromLatin1(c.last));
        EXPECT_EQ(picker->w[0]->text(), QString::fromLatin1(c.week1));
        EXPECT_EQ(picker->wt[0]->text(), QStringLiteral("Mo"));
        EXPECT_EQ(picker->wt[6]->text(), QStringLiteral("So"));
    }
    // Three calls of setdate and no entry: a move made from code reports no change, unlike the
    // clicks in the tests below.
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(DatePickerTest, HolidaysSundaysSchoolHolidaysTodayAndTheChosenDay)
{
    picker->setdate(QDate(2025, 12, 3));
    // December 2025 begins on a Monday, so up to 31 the cell number is the day of December, and
    // above that the day of January plus 31: cell 36 is 5 January. The table relies on this, hence
    // the ASSERT.
    ASSERT_EQ(cell(1)->property("tag").toString(), QStringLiteral("01.12.2025"));
    renderPng(picker, QStringLiteral("datepicker"));
    const struct
    {
        // The ink of a day outside the month is paler, 174 grey for black and 255,136,136 for red,
        // while the shading of the school holidays is the same inside and outside.
        int n;
        QColor ink, back;
        bool framed;
    } cases[] = {
        {3, Qt::black, QColor(255, 196, 136), false},              // the chosen day
        {7, QColor(255, 0, 0), Qt::white, false},                  // a Sunday
        {10, Qt::black, Qt::white, true},                          // today
        {22, Qt::black, QColor(253, 238, 193), false},             // school holidays
        {25, QColor(255, 0, 0), QColor(253, 238, 193), false},     // Christmas in the holidays
        {32, QColor(255, 136, 136), QColor(253, 238, 193), false}, // New Year, next year's holidays
        {36, QColor(174, 174, 174), QColor(253, 238, 193), false}, // 5 January: their last day
        {37, QColor(255, 136, 136), Qt::white, false},             // Epiphany, after their end
        {38, QColor(174, 174, 174), Qt::white, false},
        {42, QColor(255, 136, 136), Qt::white, false}, // a Sunday of January
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(cell(c.n)->property("tag").toString().toStdString());
        EXPECT_EQ(ink(cell(c.n)), c.ink);
        EXPECT_EQ(back(cell(c.n)), c.back);
        EXPECT_EQ(cell(c.n)->frameShape() == QFrame::Box, c.framed);
    }
    // In January the last days of December lie outside the loaded year: shaded.
    picker->setdate(QDate(2025, 1, 15));
    EXPECT_EQ(cell(1)->property("tag").toString(), QStringLiteral("30.12.2024"));
    EXPECT_EQ(back(cell(1)), QColor(253, 238, 193));
    EXPECT_EQ(back(cell(9)), QColor(253, 238, 193)); // 7 January: the holidays' last day
    EXPECT_EQ(back(cell(10)), QColor(Qt::white));
}

TEST_F(DatePickerTest, ArrowsKeepTheDayWhereTheMonthHasIt)
{
    // A month step clips the day to the length of the target month: 31 January goes to 28
    // February, or to the 29th in 2028. A week step is seven plain days and may cross the year, as
    // from 3 January to 27 December.
    const struct
    {
        QDate from;
        const char *arrow;
        QDate to;
    } cases[] = {
        {QDate(2026, 1, 31), "cmdNextMonth", QDate(2026, 2, 28)},
        {QDate(2028, 1, 31), "cmdNextMonth", QDate(2028, 2, 29)},
        {QDate(2026, 3, 31), "cmdPrevMonth", QDate(2026, 2, 28)},
        {QDate(2025, 12, 15), "cmdNextMonth", QDate(2026, 1, 15)},
        {QDate(2026, 1, 3), "cmdPrevWeek", QDate(2025, 12, 27)},
        {QDate(2026, 1, 3), "cmdNextWeek", QDate(2026, 1, 10)},
        {QDate(2026, 5, 3), "cmdToday", QDate(2025, 12, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arrow);
        picker->setdate(c.from);
        // Leaves just the notice of this click, so the comparison below also proves that there was
        // exactly one.
        changes.clear();
        click(control(picker, QString::fromLatin1(c.arrow)));
        EXPECT_EQ(picker->getdate(), c.to);
        EXPECT_EQ(changes, QList<QDate>{c.to});
        // The picker and its oCal hold the year separately; both must follow when a step crosses
        // New Year, as from 15.12.2025 to 15.01.2026.
        EXPECT_EQ(picker->nyear, c.to.year());
        EXPECT_EQ(picker->oCal.nyear, c.to.year());
        EXPECT_EQ(picker->cmdSelectMonth->text(), cnmonat(c.to.month()));
    }
}

TEST_F(DatePickerTest, ClicksChooseAndConfirmADay)
{
    picker->setdate(QDate(2026, 3, 10));
    // The grid begins on Monday 23 February.
    click(cell(18));
    EXPECT_EQ(picker->getdate(), QDate(2026, 3, 12));
    EXPECT_EQ(changes, QList<QDate>{QDate(2026, 3, 12)});
    // The chosen day again: no second notice.
    click(cell(18));
    EXPECT_EQ(changes.size(), 1);
    // Cell 26 is 23 February plus 25 days, 20 March. No further events are processed before the
    // check, so ondateselected has to be called while the double click is delivered.
    QTest::mouseDClick(cell(26), Qt::LeftButton);
    EXPECT_EQ(selected, QDate(2026, 3, 20));
}

TEST_F(DatePickerTest, MenusOfMonthYearAndHoliday)
{
    picker->setdate(QDate(2028, 2, 29));
    // The years offered reach three to either side of the current one. The expectation has to
    // stand before the click, which opens the menu.
    prompter.expectMenu(QStringLiteral("2025|2026|2027|2028|2029|2030|2031"), QStringLiteral("2027"));
    click(picker->cmdSelectYear);
    // 2027 has no 29 February, so the day is clipped to 28. April, chosen next, keeps the 28 and
    // does not go back to 29.
    EXPECT_EQ(picker->getdate(), QDate(2027, 2, 28));
    prompter.expectMenu(QStringLiteral("Januar|Februar|März|April|Mai|Juni|Juli|August|September"),
                        QStringLiteral("April"));
    click(picker->cmdSelectMonth);
    EXPECT_EQ(picker->getdate(), QDate(2027, 4, 28));
    prompter.expectMenu(QStringLiteral("01.01.2027 Neujahr|06.01.2027 Heilige Drei Könige"),
                        QStringLiteral("03.10.2027 Tag der deutschen Einheit"));
    click(picker->cmdSelectSpecialDay);
    EXPECT_EQ(picker->getdate(), QDate(2027, 10, 3));
    // Dismissed: unchanged.
    prompter.expectMenu(QStringLiteral("Januar"), QString());
    click(picker->cmdSelectMonth);
    EXPECT_EQ(picker->getdate(), QDate(2027, 10, 3));
}

TEST_F(DatePickerTest, GoToBoxTakesADateAndRefusesLetters)
{
    picker->setdate(QDate(2026, 3, 10));
    click(picker->cmdGoto);
    EXPECT_TRUE(picker->txtDate->isVisible());
    EXPECT_FALSE(picker->cmdGoto->isVisible());
    // Announced before the typing, since the x is refused as it is typed. The eight digits after
    // it are read as day, month and year without dots.
    prompter.expectMessage(QStringLiteral("Sie haben ein ungültiges Zeichen eingegeben!\n"
                                          "Bei Datumsfeldern sind nur die Ziffern 0-9 erlaubt."));
    typeKeys(picker->txtDate, QStringLiteral("x"));
    typeKeys(picker->txtDate, QStringLiteral("24122026"));
    // Leaving the box takes over the date; the box then hides and cmdGoto comes back.
    picker->txtDate->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(picker->getdate(), QDate(2026, 12, 24));
    EXPECT_FALSE(picker->txtDate->isVisible());
    EXPECT_TRUE(picker->cmdGoto->isVisible());
}

} // namespace
} // namespace kita::test
