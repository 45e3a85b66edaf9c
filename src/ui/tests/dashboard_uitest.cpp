// The info centre's bases driven as a user meets them: tiles placed by the grid's size,
// a task tile's link, a list tile's keys, double click and information text.

#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/dashboard.h"
#include "ui/forms/grids.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Counts the calls of onaction(), so a test can tell that the link was followed exactly once.
class OpenTask : public xtaskwidget
{
public:
    using xtaskwidget::xtaskwidget;
    int actions = 0;
    void onaction() override { ++actions; }
};

// Builds a board with eight tiles, one more than fit at the first size, so that both the placed
// and the left over ones can be checked.
class Dashboard : public ::testing::Test, public TestClient
{
protected:
    void SetUp() override
    {
        // The host is the parent and deletes the board with its tiles.
        board = new xdashboard(&host);
        for (int n = 1; n <= 8; ++n) {
            const QString name = QStringLiteral("widget") + QString::number(n);
            // Tiles 1 and 2 are tasks, 3 is a list, and the others are plain. The casts in the
            // tests rely on these numbers and would be undefined for another type.
            xwidget *w = n == 3   ? static_cast<xwidget *>(new xlistwidget(name, n, board))
                         : n <= 2 ? static_cast<xwidget *>(new OpenTask(name, n, board))
                                  : new xwidget(name, n, board);
            w->setcaption(QStringLiteral("Kachel ") + QString::number(n));
        }
        static_cast<OpenTask *>(board->tile(1))
            ->settask(QStringLiteral("3 Aufgaben sind heute fällig."), QStringLiteral("Aufgaben anzeigen"));
        static_cast<OpenTask *>(board->tile(2))
            ->setinfo(QStringLiteral("Keine Geburtstage in dieser Woche."));
        host.resize(930, 480);
        board->resize(930, 480);
        host.show();
        // isVisible() is true only when the parents are shown as well, so the tests start with the
        // window on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
    xdashboard *board = nullptr;
};

TEST_F(Dashboard, ShowsTheTilesItHasRoomForAndPutsTheOthersBelow)
{
    EXPECT_EQ(board->ncols, 3);
    EXPECT_EQ(board->nrows, 3);
    // Nine cells hold seven tiles, because tile 1 is two columns wide and tile 2 two rows high: 9
    // - 2 = 7.
    EXPECT_EQ(board->nwidgetcount, 7);
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(board->tile(n)->isVisible()) << n;
    EXPECT_FALSE(board->tile(8)->isVisible());
    // A tile without room is hidden and put 100 below the lower edge of the board.
    EXPECT_EQ(board->tile(8)->y(), board->height() + 100);
    EXPECT_EQ(board->tile(1)->width(), 2 * board->ncolwidth + board->ncolpadding);
    EXPECT_EQ(board->tile(2)->height(), 2 * board->nrowheight + board->nrowpadding);
    renderPng(&host, QStringLiteral("dashboard_3x3"));

    // The host makes the grid smaller: two columns and two rows.
    board->resize(620, 320);
    QApplication::processEvents();
    // Of the four cells three tiles are made up, so tile 4 now goes below, measured from the new
    // height of 320.
    EXPECT_EQ(board->nwidgetcount, 3);
    EXPECT_TRUE(board->tile(3)->isVisible());
    EXPECT_FALSE(board->tile(4)->isVisible());
    EXPECT_EQ(board->tile(4)->y(), 320 + 100);
    renderPng(&host, QStringLiteral("dashboard_2x2"));
}

TEST_F(Dashboard, TaskTileLinkActsAndAnInfoTextReplacesTheTask)
{
    auto *task = static_cast<OpenTask *>(board->tile(1));
    ASSERT_TRUE(task->cmdOpen->isVisible());
    // The tile adds the "> " to the text given to settask().
    EXPECT_EQ(task->cmdOpen->text(), QStringLiteral("Aufgaben anzeigen> "));
    EXPECT_EQ(task->textbox->toPlainText(), QStringLiteral("3 Aufgaben sind heute fällig."));
    // The link stands 15 from the right and 8 from the bottom edge.
    EXPECT_EQ(task->cmdOpen->geometry().right() + 1, task->width() - 15);
    // bottom() is the last pixel inside, so one more gives the edge itself.
    EXPECT_EQ(task->cmdOpen->geometry().bottom() + 1, task->height() - 8);
    QEvent enter(QEvent::Enter);
    // Sent directly to the link, so the hover colour does not depend on where the mouse pointer
    // is.
    QApplication::sendEvent(task->cmdOpen, &enter);
    EXPECT_EQ(task->cmdOpen->palette().color(QPalette::Window), QColor(168, 168, 168));
    QTest::mouseClick(task->cmdOpen, Qt::LeftButton);
    EXPECT_EQ(task->actions, 1);
    task->setinfo(QStringLiteral("Keine fälligen Aufgaben."));
    EXPECT_FALSE(task->cmdOpen->isVisible());
    EXPECT_FALSE(task->textbox->isVisible());
    EXPECT_TRUE(task->lblInfo->isVisible());
}

TEST_F(Dashboard, ListTileKeysDoubleClickAndInfoText)
{
    auto *list = static_cast<xlistwidget *>(board->tile(3));
    // Nothing was filled in by the test: a new list tile already has five rows and three columns
    // of its own.
    ASSERT_EQ(list->ctgList->listcount(), 5);
    EXPECT_EQ(list->ncols, 3);
    // Rows count from 0 here, so row 0 has key 1 and the double click on row 1 reports key 2.
    EXPECT_EQ(list->getkey(0).toInt(), 1);
    EXPECT_EQ(list->getkey(5).toInt(), 0); // the index of the row count
    // The third row is marked in its first two cells.
    EXPECT_EQ(list->ctgList->cellbackground(2, 1), QColor(255, 255, 204));
    prompter.expectMessage(QStringLiteral("ListSelected: 1/1 Key: 2"));
    doubleClickRow(list->ctgList->ctGrid, 1, 1);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // Starts an empty list, so the keys read below belong to the three new rows.
    list->initlist();
    list->addcolumn(QStringLiteral("Name"), QStringLiteral("100"));
    list->addlistitem(Value(QStringLiteral("ki0000000004")), QStringLiteral("Textschlüssel"));
    list->addlistitem(Value(qint64(0)), QStringLiteral("Ohne Schlüssel"));
    list->addlistitem(Value(qint64(12)), QStringLiteral("Rot und fett"), QColor(255, 0, 0), QColor(), true);
    EXPECT_EQ(list->getkey(0).toString(), QStringLiteral("ki0000000004"));
    // A key of 0 counts as no key and reads as an empty text, while the text key of the first row
    // comes back unchanged.
    EXPECT_EQ(list->getkey(1).toString(), QString());
    EXPECT_EQ(list->getkey(2).toInt(), 12);
    const QStandardItem *red = list->ctgList->model()->item(2, 0);
    EXPECT_EQ(red->foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(red->font().bold());

    list->setinfo(QStringLiteral("Heute hat kein Kind Geburtstag."));
    board->resize(940, 500); // the grid's resize keeps the list out of the way
    QApplication::processEvents();
    EXPECT_FALSE(list->ctgList->isVisible());
    // The layout after the resize must not stretch the list over the information text again, so it
    // stays at one pixel.
    EXPECT_EQ(list->ctgList->size(), QSize(1, 1));
    EXPECT_TRUE(list->lblInfo->isVisible());
    // The label leaves 30 of the tile's width free.
    EXPECT_EQ(list->lblInfo->width(), list->width() - 30);
}

} // namespace
} // namespace kita::test
