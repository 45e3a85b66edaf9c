/*
 * Drives a shown list with mouse clicks and direct calls, then checks its marks, its current row
 * and the temp tables it writes for the keys. The fixture gives every test the same three rows.
 * Rows count from 1, and 0 stands for no current row. click() marks rows as a user would, and
 * cursorRows() reads back what createkeycursor() has stored.
 */
#include "data/cursors.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xdatalist.h"

#include <QTest>

using namespace kita;
using namespace kita::test;

namespace {

class XDataList : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        list.setColumnCount(2);
        list.nboundcolumn = 2;
        // The bound second column holds a padded, a plain and an overlong key, so that trimming
        // and cutting show in the cursors.
        list.additem({QStringLiteral("Anna"), QStringLiteral("  7")});
        list.additem({QStringLiteral("Ben"), QStringLiteral("12")});
        list.additem({QStringLiteral("Clara"), QString(25, u'9')});
        list.resize(300, 200);
        list.show();
        QApplication::processEvents();
    }
    // A click on the row, with Ctrl to mark it beside the others.
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The model counts rows from 0: row 3 of the list is model row 2.
        const QPoint at = list.visualRect(list.model()->index(row - 1, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, mods, at);
        QApplication::processEvents();
    }
    QStringList cursorRows(const QString &name)
    {
        return TestClient::queryRows(db(), QStringLiteral("SELECT c_id, c_sel FROM temp.") + name);
    }
    xdatalist list;
};

TEST_F(XDataList, MarksCurrentRowAndKeys)
{
    EXPECT_EQ(list.getlistcount(), 3);
    click(1);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(list.countselected(), 2);
    EXPECT_EQ(list.listindex(), 3);
    EXPECT_TRUE(renderPng(&list, QStringLiteral("xdatalist")));
    EXPECT_EQ(list.getlistkey(2), "12");
    EXPECT_EQ(list.getlistkey(9), list.value()); // outside: the current row's key
    EXPECT_EQ(list.value(), QString(25, u'9'));

    // Every row with its mark; keys trimmed and cut to 20 characters.
    const QString all = list.createkeycursor(QStringLiteral("c_keys"));
    EXPECT_EQ(all, "c_keys");
    EXPECT_EQ(cursorRows(all), QStringList({"7|1", "12|0", QString(20, u'9') + QStringLiteral("|2")}));
    // Without a name the list makes one up that begins with "C_"; the unmarked row 2 is left out.
    const QString marked = list.createkeycursor(QString(), true);
    EXPECT_TRUE(marked.startsWith(QStringLiteral("C_")));
    EXPECT_EQ(cursorRows(marked), QStringList({"7|0", QString(20, u'9') + QStringLiteral("|0")}));

    list.selectall();
    EXPECT_EQ(list.countselected(), 3);
    list.resetselected();
    EXPECT_EQ(list.countselected(), 0);
    // With nothing marked no table is made, and the empty name tells the caller so.
    EXPECT_EQ(list.createkeycursor(QStringLiteral("c_none"), true), "");
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("c_none")));
}

TEST_F(XDataList, CurrentRowByIndexAndKey)
{
    list.setlistindex(2);
    EXPECT_EQ(list.listindex(), 2);
    list.setlistindex(0); // no row given: the current one stays
    EXPECT_EQ(list.listindex(), 2);
    // Gives setlistkey() a mark to clear: the count below falls to 0.
    click(1, Qt::ControlModifier);
    list.setlistkey(QStringLiteral("12"));
    EXPECT_EQ(list.listindex(), 2);
    EXPECT_EQ(list.countselected(), 0);
    // A key that no row has takes the current row away and leaves the value empty.
    list.setlistkey(QStringLiteral("99"));
    EXPECT_EQ(list.listindex(), 0);
    EXPECT_EQ(list.value(), "");
    list.setlistindex(7); // a list without a current row gets the first
    EXPECT_EQ(list.listindex(), 1);
    list.setRowCount(0);
    list.setlistindex(1);
    EXPECT_EQ(list.listindex(), 0);
    EXPECT_EQ(list.createkeycursor(QStringLiteral("c_empty")), "");
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("c_empty")));
}

} // namespace
