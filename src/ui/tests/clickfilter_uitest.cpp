// The click actions of a widget: one filter holds them all, whatever children the
// widget has of its own.

#include "ui/forms/clickfilter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(ClickFilter, EachActionOfAWidgetWithChildrenRunsOnItsOwnGesture)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *other = new QPushButton(QStringLiteral("x"), &window);
    window.resize(200, 80);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_FALSE(edit->children().isEmpty());

    int clicks = 0, doubles = 0, rights = 0, focus = 0;
    QPoint at;
    onClick(edit, [&] { ++clicks; });
    onDoubleClick(edit, [&] { ++doubles; });
    onRightClick(edit, [&](const QPoint &global) {
        ++rights;
        at = global;
    });
    onFocusIn(edit, [&] { ++focus; });

    other->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(focus, 1);
    // A right click is no click.
    QTest::mouseClick(edit, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(at, edit->mapToGlobal(QPoint(5, 5)));
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(doubles, 1);
    // The box still takes what is typed.
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    // The last action given for a gesture holds.
    onClick(edit, [&] { clicks += 10; });
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(clicks, 11);
}

} // namespace
} // namespace kita::test
