// The list, schedule, chart and HTML-edit wrappers.

#include "support/testoutput.h"
#include "support/widgets.h"
#include "ui/forms/ctwrappers.h"
#include "ui/forms/schedule.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Three rows; the second has no key.
void fillList(xctlist &l)
{
    // The third argument "Y" makes a column numeric, and the fourth sets the alignment, here "C"
    // for centred.
    l.addcolumn(QStringLiteral("Name"), 100);
    l.addcolumn(QStringLiteral("Betrag"), 60, QStringLiteral("Y"));
    l.addcolumn(QStringLiteral("Gruppe"), 60, QString(), QStringLiteral("C"));
    // One text holds the whole row, with a line break between the cells. The key is a separate
    // value, a number here and a text in the third row.
    l.additem(QStringLiteral("Anna\n12,50\nMäuse"), Value(qint64(11)));
    l.additem(QStringLiteral("Ben\n3,00\nBären"));
    l.additem(QStringLiteral("Cem\n0,00\nMäuse"), Value(QStringLiteral("K3")));
}

} // namespace

TEST(CtList, ColumnsTitleAndHeaders)
{
    xctlist l(QStringLiteral("lstTest"));
    fillList(l);
    // The mask drops the vertical flags, which would otherwise make the comparison fail.
    EXPECT_EQ(l.columnAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(l.columnAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight); // "Y" without alignment
    EXPECT_EQ(l.columnAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(l.isNumericColumn(1));
    EXPECT_EQ(l.ctList->columnWidth(0), 100);

    auto *title = control<QLabel>(&l, QStringLiteral("lblTitle"));
    ASSERT_NE(title, nullptr);
    // Header and title start hidden and appear only through showheaders() and settitle().
    // isHidden() can be asked although the list is never shown; isVisible() would be false
    // throughout.
    EXPECT_TRUE(l.ctList->isHeaderHidden());
    EXPECT_TRUE(title->isHidden());
    l.settitle(QStringLiteral("Kinder"));
    l.showheaders();
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->text(), QStringLiteral("Kinder"));
    EXPECT_FALSE(l.ctList->isHeaderHidden());

    // German display, whatever the process locale.
    EXPECT_EQ(listDisplayText(QVariant(1234.5), true), QStringLiteral("1.234,50"));
    EXPECT_EQ(listDisplayText(QVariant(QDate(2024, 3, 7)), false), QStringLiteral("07.03.2024"));
    // A whole number in a numeric column also gets two decimals.
    EXPECT_EQ(listDisplayText(QVariant(qint64(7)), true), QStringLiteral("7,00"));
}

TEST(CtList, CurrentRowKeysAndMarks)
{
    xctlist l(QStringLiteral("lstTest"));
    fillList(l);
    EXPECT_EQ(l.getlistcount(), 3);
    EXPECT_EQ(l.listcount(), 3);
    // Rows are counted from 1, and 0 means that none is current; adding rows does not make one
    // current.
    EXPECT_EQ(l.listindex(), 0);
    EXPECT_EQ(l.getlistkey().toInt(), 0); // no current row

    // Each pair is the index set and the index read back. 4 and -1 lie outside the three rows and
    // clear the current row instead of keeping the old one. The last pair leaves row 2 current,
    // which the key check after the loop relies on.
    const struct
    {
        int set;
        int read;
    } cases[] = {{1, 1}, {3, 3}, {0, 0}, {4, 0}, {-1, 0}, {2, 2}};
    for (const auto &c : cases) {
        l.setlistindex(c.set);
        EXPECT_EQ(l.listindex(), c.read) << c.set;
    }
    EXPECT_EQ(l.getlistkey().toInt(), 0); // current row 2 has no key
    // With an argument the key of that row is read, whatever row is current; row 4 does not exist
    // and gives a value that reads as 0.
    EXPECT_EQ(l.getlistkey(1).toInt(), 11);
    EXPECT_EQ(l.getlistkey(3).toString(), QStringLiteral("K3"));
    EXPECT_EQ(l.getlistkey(4).toInt(), 0);
    l.setlistindex(1);
    EXPECT_EQ(l.getlistkey().toInt(), 11);

    EXPECT_EQ(l.countselected(), 0);
    // The tree counts from 0 but selected() from 1, so items 0 and 2 are rows 1 and 3.
    l.ctList->topLevelItem(0)->setSelected(true);
    l.ctList->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(l.countselected(), 2);
    l.setlistindex(2); // making a row current leaves the marks
    EXPECT_EQ(l.countselected(), 2);
    EXPECT_TRUE(l.selected(1));
    EXPECT_FALSE(l.selected(2));
    EXPECT_TRUE(l.selected(3));
    // Rows outside the list count as not selected.
    EXPECT_FALSE(l.selected(0));
    EXPECT_FALSE(l.selected(4));
}

// Sets up a schedule with round measures, so that positions can be worked out by hand. The ruler
// starts at x 100, two days before 1 September, and a day is 20 wide: 1 September lies at 100 + 2
// * 20 = 140.
class ScheduleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.resize(700, 220);
        s.setRowHeaderWidth(100);
        s.setDayWidth(20);
        s.setDateOffset(2);
        s.setRange(QDate(2024, 9, 1), QDate(2024, 9, 30));
        anna = s.addRow(QStringLiteral("Anna Meier"), 11);
        ben = s.addRow(QStringLiteral("Ben Huber"), 12);
        s.show();
        // Given as dates, the bar includes its last day: 2 to 6 September ends at midnight on the
        // 7th.
        bar = s.addBar(anna, QDate(2024, 9, 2), QDate(2024, 9, 6), QStringLiteral("Urlaub"),
                       QColor(0, 120, 60), QStringLiteral("U1"));
    }
    // The middle of a day in the given row, in viewport coordinates.
    QPoint at(const QDate &d, int row, int hours = 12) const
    {
        // Noon on 4 September is five and a half days after 30 August, so x is 100 + 110 = 210.
        // Rows are counted from 0 below the ruler.
        return QPoint(s.xForDate(d.startOfDay().addSecs(hours * 3600)),
                      s.bodyTop() + row * s.rowHeight() + s.rowHeight() / 2);
    }
    // Goes through a point halfway before the target, so the control gets moves with the button
    // held before the release.
    void drag(const QPoint &from, const QPoint &to)
    {
        QWidget *vp = s.viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, (from + to) / 2);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }

    ScheduleControl s;
    // -1 is also what the control returns for no row and no bar, so an id that was never set
    // cannot pass for a real one.
    int anna = -1;
    int ben = -1;
    int bar = -1;
};

TEST_F(ScheduleTest, RulerMapsDatesToX)
{
    // The ruler begins two days before the first date.
    EXPECT_EQ(s.xForDate(QDate(2024, 9, 1)), 100 + 2 * 20);
    // 3 September is the fifth day on the ruler, so four whole days lie before it, and noon adds
    // half a day: 100 + 80 + 10 = 190. The next check goes the same way back.
    EXPECT_EQ(s.xForDate(QDateTime(QDate(2024, 9, 3), QTime(12, 0))), 100 + 4 * 20 + 10);
    EXPECT_EQ(s.dateForX(190), QDateTime(QDate(2024, 9, 3), QTime(12, 0)));
    EXPECT_EQ(s.dateForX(100), QDateTime(QDate(2024, 8, 30), QTime(0, 0)));
    // Over the change from summer time the days stay equally wide.
    s.setRange(QDate(2024, 10, 25), QDate(2024, 11, 5));
    // Where clocks go back on 27 October 2024 that day has 25 hours. A position worked out from
    // elapsed seconds would make it wider than 20.
    EXPECT_EQ(s.xForDate(QDate(2024, 10, 28)) - s.xForDate(QDate(2024, 10, 27)), 20);
    // The later checks count from September again.
    s.setRange(QDate(2024, 9, 1), QDate(2024, 9, 30));
    // Scrolling moves the ruler.
    ASSERT_GT(s.horizontalScrollBar()->maximum(), 0);
    s.horizontalScrollBar()->setValue(20);
    // Scrolling by 20 is one day, so 140 becomes 120.
    EXPECT_EQ(s.xForDate(QDate(2024, 9, 1)), 120);
    s.horizontalScrollBar()->setValue(0);

    const QRect r = s.barRect(bar);
    EXPECT_EQ(r.left(), s.xForDate(QDate(2024, 9, 2)));
    // QRect::right() is the last pixel inside the rectangle, so one more gives the start of 7
    // September.
    EXPECT_EQ(r.right() + 1, s.xForDate(QDate(2024, 9, 7))); // both dates included
    EXPECT_EQ(s.barAt(r.center()), bar);
    EXPECT_EQ(s.barAt(at(QDate(2024, 9, 10), anna)), -1);
    EXPECT_EQ(s.rowAt(at(QDate(2024, 9, 10), ben).y()), ben);
    // Only two rows exist, so a y in the place of a sixth finds none.
    EXPECT_EQ(s.rowAt(s.bodyTop() + 5 * s.rowHeight()), -1);

    // Bars that cannot be: no row, no length.
    EXPECT_EQ(s.addBar(5, QDate(2024, 9, 2), QDate(2024, 9, 3), QString()), -1);
    // Given as times, the end is not included, so equal start and end leave no length; two equal
    // dates would still cover a day.
    EXPECT_EQ(s.addBar(anna, QDate(2024, 9, 3).startOfDay(), QDate(2024, 9, 3).startOfDay(), QString()), -1);
}

TEST_F(ScheduleTest, ClickDoubleClickChangeAndAdd)
{
    // The spies count over the whole test, so the later totals include the earlier steps.
    QSignalSpy clicked(&s, &ScheduleControl::barClicked);
    QSignalSpy doubled(&s, &ScheduleControl::barDoubleClicked);
    QSignalSpy changed(&s, &ScheduleControl::barChanged);
    QSignalSpy added(&s, &ScheduleControl::barAdded);

    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, at(QDate(2024, 9, 4), anna));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), bar);
    EXPECT_EQ(s.currentBar(), bar);
    EXPECT_EQ(changed.count(), 0); // a click changes nothing
    QTest::mouseDClick(s.viewport(), Qt::LeftButton, {}, at(QDate(2024, 9, 4), anna));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), bar);
    // Neither press of the double click counts as a drag.
    EXPECT_EQ(changed.count(), 0);

    // The end dragged two days on: the bar runs to 8.9.
    const QPoint end(s.barRect(bar).right() - 1, at(QDate(2024, 9, 6), anna).y());
    // Grabs the bar just inside its right edge. 40 pixels are two days, so the end goes from
    // midnight on the 7th to midnight on the 9th while the start stays.
    drag(end, end + QPoint(40, 0));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(s.bar(bar)->end, QDate(2024, 9, 9).startOfDay());
    EXPECT_EQ(s.bar(bar)->start, QDate(2024, 9, 2).startOfDay());

    // The body dragged a day back and into the next row.
    drag(at(QDate(2024, 9, 5), anna), at(QDate(2024, 9, 4), ben));
    ASSERT_EQ(changed.count(), 2);
    // Dragging the body keeps the length of seven days: both ends go back by one day, the row
    // changes, and the data attached to the bar stays with it.
    EXPECT_EQ(s.bar(bar)->row, ben);
    EXPECT_EQ(s.bar(bar)->start, QDate(2024, 9, 1).startOfDay());
    EXPECT_EQ(s.bar(bar)->end, QDate(2024, 9, 8).startOfDay());
    EXPECT_EQ(s.bar(bar)->data.toString(), QStringLiteral("U1"));

    // Dragging over empty days of a row adds a bar over the whole days touched.
    drag(at(QDate(2024, 9, 12), anna, 6), at(QDate(2024, 9, 14), anna, 18));
    ASSERT_EQ(added.count(), 1);
    // The signal carries the id of the new bar.
    const int id = added.at(0).at(0).toInt();
    ASSERT_NE(s.bar(id), nullptr);
    EXPECT_EQ(s.bar(id)->row, anna);
    // The drag went from 6 o'clock on the 12th to 18 o'clock on the 14th and is widened to whole
    // days, so the end is midnight on the 15th.
    EXPECT_EQ(s.bar(id)->start, QDate(2024, 9, 12).startOfDay());
    EXPECT_EQ(s.bar(id)->end, QDate(2024, 9, 15).startOfDay());
    EXPECT_EQ(s.currentBar(), id);

    // A plain click on an empty day adds nothing; with changes off a drag changes nothing.
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, at(QDate(2024, 9, 20), anna));
    EXPECT_EQ(added.count(), 1);
    // The click on an empty day also takes the current mark off the bar.
    EXPECT_EQ(s.currentBar(), -1);
    s.setAllowChange(false);
    s.setAllowAdd(false);
    // The first drag starts on the bar just added and tests changing; the second runs over empty
    // days and tests adding.
    drag(at(QDate(2024, 9, 13), anna), at(QDate(2024, 9, 16), anna));
    drag(at(QDate(2024, 9, 22), anna), at(QDate(2024, 9, 25), anna));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(s.bar(id)->start, QDate(2024, 9, 12).startOfDay());

    // A form that removes the clicked bar: the drag that follows finds nothing to change.
    s.setAllowChange(true);
    // The signal's id goes straight to removeBar(), so the bar disappears while the mouse action
    // is still under way, and the control must not use it afterwards.
    QObject::connect(&s, &ScheduleControl::barClicked, &s, &ScheduleControl::removeBar);
    drag(at(QDate(2024, 9, 13), anna), at(QDate(2024, 9, 16), anna));
    EXPECT_EQ(s.bar(id), nullptr);
    // Only the bar from SetUp() is left.
    EXPECT_EQ(s.barIds().size(), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST(CtSchedule, FillsTheContainerAndRendersBars)
{
    xctschedule w(QStringLiteral("ctsBelegung"));
    ScheduleControl *s = w.ctSchedule;
    EXPECT_EQ(s->dateOffset(), 2);
    EXPECT_TRUE(s->rulerFlat());
    EXPECT_EQ(s->backgroundColor(), editAreaColor());
    w.resize(640, 200);
    // Qt delivers the resize event of a hidden widget when it is shown, so the geometry is checked
    // after show().
    w.show();
    EXPECT_EQ(s->geometry(), QRect(0, 0, 640, 200));
    w.resize(820, 260);
    // A second size proves that the schedule follows its container and is not just placed once.
    EXPECT_EQ(s->geometry(), QRect(0, 0, 820, 260));

    s->setTitle(QStringLiteral("Belegung September 2024"));
    s->setDayWidth(22);
    s->setRange(QDate(2024, 9, 1), QDate(2024, 10, 31));
    const int a = s->addRow(QStringLiteral("Anna Meier"));
    const int b = s->addRow(QStringLiteral("Ben Huber"));
    const int c = s->addRow(QStringLiteral("Cem Yilmaz"));
    s->addBar(a, QDate(2024, 9, 2), QDate(2024, 9, 13), QStringLiteral("Krippe 25 Std."),
              QColor(70, 130, 180));
    s->addBar(a, QDate(2024, 9, 16), QDate(2024, 9, 20), QStringLiteral("Urlaub"), QColor(220, 160, 40));
    // The only bar in this row, so the first id of the row is this one.
    s->addBar(b, QDate(2024, 9, 4), QDate(2024, 9, 24), QStringLiteral("Kindergarten"), QColor(60, 140, 70));
    s->setCurrentBar(
        s->addBar(c, QDate(2024, 9, 9), QDate(2024, 9, 11), QStringLiteral("Krank"), QColor(190, 50, 50)));
    const QImage img = w.grab().toImage();
    img.save(testOutputFile(QStringLiteral("schedule.png"))); // looked at by hand
    // A bar is drawn in its colour; the empty body stays in the area colour.
    const QRect r = s->barRect(s->barIds(b).first());
    // The bar covers 21 days of 22 pixels, 462 in all, so 30 beside the centre is still well
    // inside it. mapTo() is needed because the image shows the container, not the viewport.
    EXPECT_EQ(img.pixelColor(s->viewport()->mapTo(&w, r.center() + QPoint(30, 0))), QColor(60, 140, 70));
    // Two rows below the second row lies past the third and last one, where no bar can be.
    EXPECT_EQ(img.pixelColor(
                  s->viewport()->mapTo(&w, QPoint(r.center().x(), r.center().y() + 2 * s->rowHeight() + 10))),
              editAreaColor());
}

TEST(CtChart, BarsAndLinesOverCategories)
{
    xctchart chart(QStringLiteral("chtNutzung"));
    chart.setcategories({QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi")},
                        QStringLiteral("Nutzungszeiten"));
    chart.addbars(QStringLiteral("Gebucht"), {8, 7.5, 9});
    chart.addbars(QStringLiteral("Anwesend"), {7}, QColor(Qt::red)); // missing values count 0
    chart.addline(QStringLiteral("Personal"), {3, 4, 12});
    QChart *c = chart.chart();
    EXPECT_EQ(c->title(), QStringLiteral("Nutzungszeiten"));
    // Both sets of bars share one series and the line has its own, which makes two and not three.
    ASSERT_EQ(c->series().size(), 2);
    auto *bars = qobject_cast<QBarSeries *>(c->series().at(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    // One value was given for three categories; the set is filled up with zeros so that the bars
    // stay in line with the categories.
    EXPECT_EQ(bars->barSets().at(1)->count(), 3);
    EXPECT_DOUBLE_EQ(bars->barSets().at(1)->at(2), 0);
    EXPECT_EQ(bars->barSets().at(1)->color(), QColor(Qt::red));
    auto *line = qobject_cast<QLineSeries *>(c->series().at(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 3);
    auto *x = qobject_cast<QBarCategoryAxis *>(c->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->categories(), chart.categories());
    auto *y = qobject_cast<QValueAxis *>(c->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    // The largest value, 12, belongs to the line, so the axis has to take lines into account as
    // well as bars.
    EXPECT_GE(y->max(), 12);
    // A series that is not attached to both axes would not be drawn to their scale.
    EXPECT_EQ(line->attachedAxes().size(), 2);

    // New categories start the chart afresh: the old series are gone, and two axes rather than
    // four show that the old ones were removed too.
    chart.setcategories({QStringLiteral("Jan")});
    EXPECT_TRUE(c->series().isEmpty());
    EXPECT_EQ(c->axes().size(), 2);
}

TEST(HtmlEdit, ValueIsTheHtml)
{
    xhtmledit e(QStringLiteral("edtText"));
    e.setValue(QStringLiteral("<p>Liebe <b>Eltern</b></p>"));
    EXPECT_EQ(e.toPlainText(), QStringLiteral("Liebe Eltern"));
    // Qt writes its own HTML for the document, with bold as a font-weight style, so the value is
    // searched for that and not compared with the text set.
    EXPECT_TRUE(e.value().contains(QStringLiteral("font-weight")));
    EXPECT_TRUE(e.acceptRichText());
}
