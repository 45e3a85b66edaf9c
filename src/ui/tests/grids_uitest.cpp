/*
 * Checks the grid, its two exports, the row of sort buttons and the list box on real widgets. A
 * grid gets its columns first and its rows after that; the tests then read the results back from
 * its model and view, from a sheet that keeps what it was given, or from the JSON file written to
 * a temporary folder. The buttons and the list box are clicked with the mouse, so that the path
 * from the click to the callback or the form's edit mark is covered as well.
 */
#include "support/tempdir.h"
#include "support/widgets.h"
#include "ui/forms/grids.h"
#include "ui/forms/xform.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// A sheet that records what the export wrote.
class RecordingSheet : public GridSheet
{
public:
    void setColumnWidth(int c, int px) override { widths[c] = px; }
    void setText(int r, int c, const QString &t) override { cells[{r, c}] = t; }
    void setNumber(int r, int c, double v) override { numbers[{r, c}] = v; }
    void setBackground(int r, int c, const QColor &col) override { backs[{r, c}] = col; }
    void setThinBorder(int, int) override { ++borders; }
    QMap<int, int> widths;
    // The keys are row and column as the export counts them, both from 1. A cell that was never
    // written has no key, which lets a test tell it from one written with an empty text.
    QMap<QPair<int, int>, QString> cells;
    QMap<QPair<int, int>, double> numbers;
    QMap<QPair<int, int>, QColor> backs;
    int borders = 0;
};

} // namespace

TEST(Grid, StylesWidthsAndCurrentRow)
{
    xctgrid g(QStringLiteral("grdTest"));
    // Each character stands for one border, in its place: "-" gives 0, P 1, S 2, L 3 and D 4. An
    // unknown one such as X gives -1 and keeps its place in the list.
    EXPECT_EQ(gridBorderKinds(QStringLiteral("-P-P")), (QList<int>{0, 1, 0, 1}));
    EXPECT_EQ(gridBorderKinds(QStringLiteral("SLDX")), (QList<int>{2, 3, 4, -1}));
    const int red =
        g.setstyle(QStringLiteral("rot"), QColor(Qt::red), QColor(Qt::white), false, QStringLiteral("-P-P"));
    EXPECT_EQ(red, 2); // style 1 is the read-only style
    EXPECT_EQ(g.setstyle(QStringLiteral("rot"), QColor(Qt::blue)), red);
    EXPECT_EQ(g.style(red)->back, QColor(Qt::red)); // a known name changes nothing

    g.lresizecolumns = true;
    // The width is given as pixels and, after the slash, a weight for sharing out spare room: 80
    // pixels with weight 2. The return value is the column's index, counted from 0.
    EXPECT_EQ(g.addcolumn(QStringLiteral("Name"), QStringLiteral("80/2")), 0);
    // Type Y aligns the cells to the right and the last argument makes the column read-only; both
    // are read back from the items below.
    EXPECT_EQ(
        g.addcolumn(QStringLiteral("Betrag"), QStringLiteral("80"), QStringLiteral("Y"), QString(), true), 1);
    g.resize(300, 200);
    g.resizecolumns(300);
    // Spare 139 = 46 per weight, the remainder 1 to the first column.
    EXPECT_EQ(g.ctGrid->columnWidth(0), 80 + 92 + 1);
    // A width without a slash has weight 1, so the weights add up to 3 and 139 / 3 gives the 46.
    // The columns end at 173 + 126 = 299 of the 300 pixels.
    EXPECT_EQ(g.ctGrid->columnWidth(1), 80 + 46);
    g.resizecolumns(100); // the columns do not fit: nothing changes
    EXPECT_EQ(g.ctGrid->columnWidth(0), 173);

    // A line break separates the cells of a row. The returned index counts from 0, while
    // listindex() counts from 1 and uses 0 for no current row.
    const int r = g.addrow(QStringLiteral("Anna\n12,50"));
    g.addrow(QStringLiteral("Ben\n3,00"));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g.model()->item(0, 1)->textAlignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(g.model()->item(0, 1)->isEditable()); // read-only column
    EXPECT_TRUE(g.model()->item(0, 0)->isEditable());
    g.setcellstyle(1, 0, red);
    EXPECT_EQ(g.cellbackground(1, 0), QColor(Qt::red));
    EXPECT_EQ(g.listcount(), 2);
    g.setlistindex(2);
    EXPECT_EQ(g.listindex(), 2);
    // Past the last of the two rows, so no row stays current.
    g.setlistindex(3);
    EXPECT_EQ(g.listindex(), 0);
    // Selects a row first, so that the 0 read afterwards shows the selection was cleared and not
    // just left empty from before.
    g.setlistindex(1);
    g.setlistindex(0);
    EXPECT_EQ(g.listindex(), 0);

    g.settitle(QStringLiteral("Beiträge"));
    g.showheaders();
    g.addrow(QStringLiteral("Cem\n1.234,00"));
    g.show();
    renderPng(&g, QStringLiteral("grid")); // looked at by hand

    g.reset(true);
    EXPECT_EQ(g.model()->columnCount(), 0);
    EXPECT_EQ(g.style(1), nullptr); // the read-only style is gone until styles are made again
    EXPECT_TRUE(g.ostyles.isEmpty());
}

TEST(Grid, ExportsToSheetAndJson)
{
    kita::test::TempDir dir;
    ScriptedPrompter prompter;
    ScopedPrompter scoped(&prompter);
    xctgrid g(QStringLiteral("grdListe"));
    g.addcolumn(QStringLiteral("Name"), QStringLiteral("60"));
    g.addcolumn(QStringLiteral("Betrag"), QStringLiteral("60"), QStringLiteral("Y"));
    g.addcolumn(QString(), QStringLiteral("40"));
    // Names the fields for the JSON export. The two left blank fall back to the column title in
    // lower case, "betrag", or to the position when there is no title either, "field3".
    g.cfields = QStringLiteral("Kind;;");

    RecordingSheet empty;
    // The number is the sheet row for the titles, and the result counts data rows only, here none.
    EXPECT_EQ(g.exporttocalc(empty, 3), 0);
    EXPECT_EQ(empty.cells.value({3, 2}), QStringLiteral("Betrag"));
    EXPECT_EQ(empty.backs.value({3, 1}), QColor(192, 192, 192));
    // The sheet column gets 5 more than the 60 pixels of the grid column.
    EXPECT_EQ(empty.widths.value(1), 65);

    prompter.expectMessage(QStringLiteral("wurde erstellt!"));
    ASSERT_TRUE(g.exporttojson(nullptr, dir.path()));
    QFile f(dir.path() + QStringLiteral("/grdListe.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte by byte, since the line ends and the blank line left for no rows are part of
    // the format. The file is opened without text mode, so the \r stay visible.
    EXPECT_EQ(f.readAll(), QByteArray("{\r\n\t\"data\": [\r\n\r\n\t]\r\n}\r\n"));
    // An open QFile cannot be opened again, and the same object reads the second export below.
    f.close();

    g.addrow(QStringLiteral("Anna \"Ann\" Meier\n1.234,50\n12:30"));
    g.addrow(QStringLiteral("0\n0\n01/2024"));
    RecordingSheet sheet;
    // The titles take row 1, so the two data rows stand in rows 2 and 3.
    EXPECT_EQ(g.exporttocalc(sheet, 1), 2);
    EXPECT_EQ(sheet.cells.value({2, 1}), QStringLiteral("Anna \"Ann\" Meier"));
    // The amount is turned from its German notation, 1.234,50, into a real number, while a time
    // and a month such as 12:30 and 01/2024 go out as text.
    EXPECT_DOUBLE_EQ(sheet.numbers.value({2, 2}), 1234.5);
    EXPECT_EQ(sheet.cells.value({2, 3}), QStringLiteral("12:30"));
    EXPECT_FALSE(sheet.numbers.contains({3, 1})); // zeros stay empty
    EXPECT_FALSE(sheet.cells.contains({3, 1}));
    EXPECT_EQ(sheet.cells.value({3, 3}), QStringLiteral("01/2024"));

    prompter.expectMessage(QStringLiteral("wurde erstellt!"));
    ASSERT_TRUE(g.exporttojson(nullptr, dir.path()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    const QJsonArray rows = doc.object().value(QStringLiteral("data")).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value(QStringLiteral("kind")).toString(),
              QStringLiteral("Anna \"Ann\" Meier"));
    // Unlike the sheet, the JSON file keeps the amount as the text shown in the grid.
    EXPECT_EQ(rows.at(0).toObject().value(QStringLiteral("betrag")).toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("field3")).toString(), QStringLiteral("01/2024"));
}

TEST(SortButtons, LayoutAndClicks)
{
    QWidget form;
    form.resize(1000, 400);
    auto *slb = new xsortlistbuttons(&form);
    slb->resize(400, 22);
    form.show();
    auto *a = slb->addbutton(QStringLiteral("Name"), 100, QStringLiteral("a.name desc"));
    auto *b = slb->addbutton(QStringLiteral("Vorname"), 80, QStringLiteral("a.vorname, a.name"));
    auto *c = slb->addbutton(QStringLiteral("Nr"), 60, QStringLiteral("a.kindnr;a.kindnr desc"));
    EXPECT_EQ(a->objectName(), QStringLiteral("cmdSort1"));
    // The first button is 5 pixels wider than asked and the others 3, and each starts where the
    // one before ends: 0 + 105 = 105, 105 + 83 = 188.
    EXPECT_EQ(QList<int>({a->x(), b->x(), c->x()}), QList<int>({0, 105, 188}));
    EXPECT_EQ(QList<int>({a->width(), b->width(), c->width()}), QList<int>({105, 83, 63}));
    // The last button is cut to fit: from 188 on, 10 pixels take it to 198, two short of the 200.
    // At 150 there is no room left for it, so it is hidden and the middle button is cut to end at
    // 148.
    slb->setwidth(200);
    EXPECT_EQ(c->width(), 10);
    slb->setwidth(150);
    EXPECT_TRUE(c->isHidden());
    EXPECT_EQ(b->x() + b->width(), 148);

    QStringList applied;
    slb->setsortorder = [&](const QString &o) { applied << o; };
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(a, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // An order of one field changes direction with each click on its button, even with another
    // button clicked in between. An order of several fields stays as it was given.
    EXPECT_EQ(applied, (QStringList{"a.name DESC", "a.vorname, a.name", "a.name", "a.vorname, a.name"}));
    // Each call moves the button on to its other order, so calling this twice does not give the
    // same text.
    EXPECT_EQ(xsortlistbuttons::clickorder(c),
              QStringLiteral("a.kindnr desc")); // two orders: the second first
    EXPECT_EQ(xsortlistbuttons::clickorder(c), QStringLiteral("a.kindnr"));

    slb->resetbuttons();
    EXPECT_EQ(slb->nbuttonwidth, 0);
    EXPECT_EQ(slb->addbutton(QStringLiteral("X"), 50, QStringLiteral("x"))->objectName(),
              QStringLiteral("cmdSort1"));
}

TEST(ListBox, UserSelectionMarksTheFormEdited)
{
    xform f;
    auto *lb = new xlistbox(QStringLiteral("lstRollen"), &f);
    for (const char *s : {"Leitung", "Erzieher", "Verwaltung"}) {
        auto *i = new QListWidgetItem(QString::fromUtf8(s), lb);
        // The value of an entry is this key and not the text shown: "lei", "erz" and "ver".
        i->setData(Qt::UserRole, QString::fromUtf8(s).left(3).toLower());
    }
    lb->setValue(Value(QStringLiteral("erz")));
    EXPECT_EQ(lb->currentRow(), 1);
    // A value set by the program must not mark the form as edited; only the user's click further
    // down does.
    EXPECT_FALSE(f.leditaction);
    // The value later ones are compared with. It has to be stored after loading, or valuechanged()
    // would have no proper starting point.
    lb->oldvalue = lb->value();
    EXPECT_FALSE(lb->valuechanged());
    // The click goes to the viewport because visualItemRect() gives its place in the viewport's
    // coordinates.
    QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, lb->visualItemRect(lb->item(2)).center());
    EXPECT_EQ(lb->value().toString(), QStringLiteral("ver"));
    EXPECT_TRUE(f.leditaction); // also with validateenabled off
    EXPECT_TRUE(lb->valuechanged());
    lb->oldvalue = Value(QStringLiteral("verwaltung"));
    EXPECT_FALSE(lb->valuechanged()); // a beginning of the old text
}
