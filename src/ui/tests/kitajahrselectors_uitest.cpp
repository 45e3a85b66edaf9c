// The Didi-year list and chooser and the Didi-year selector's captions: the list spans
// the years around today's and hands a chosen year to its host, the chooser steps with
// its arrows, the selector shows the calendar year or the Didi year by mode.

#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kita::test {
namespace {

class KitaJahrSelectors : public ClientFixture
{
protected:
    KitaJahrSelectors() : ClientFixture(ClientSetup().today(QDate(2024, 10, 15))) {}
};

TEST_F(KitaJahrSelectors, TheListSpansFiveYearsEitherSideAndHandsTheChosenYearOn)
{
    cboselectkitajahr box;
    ASSERT_EQ(box.count(), 11);
    EXPECT_EQ(box.itemText(0), QStringLiteral("2019/2020"));
    EXPECT_EQ(box.itemText(10), QStringLiteral("2029/2030"));
    EXPECT_EQ(box.currentText(), QStringLiteral("2024/2025"));
    int chosen = 0;
    box.onchange = [&chosen](int year) { chosen = year; };
    box.show();
    box.setFocus();
    box.showPopup();
    QAbstractItemView *v = box.view();
    v->setCurrentIndex(v->model()->index(box.findText(QStringLiteral("2021/2022")), 0));
    QTest::keyClick(v, Qt::Key_Return);
    EXPECT_EQ(chosen, 2021);
    box.setkitajahr(2027);
    EXPECT_EQ(box.currentText(), QStringLiteral("2027/2028"));
    EXPECT_EQ(chosen, 2021) << "setting a year is no choice of the user";
}

TEST_F(KitaJahrSelectors, TheChooserShowsTheDidiYearAndStepsWithItsArrows)
{
    cntkitajahrwaehler w;
    w.nminyear = 2020;
    w.nmaxyear = 2026;
    w.setyear(2008 + 12);
    EXPECT_EQ(w.lblYear->text(), QStringLiteral("2020/2021"));
    EXPECT_FALSE(w.cmdPrevYear->isEnabled());
    int stepped = 0;
    w.onyearchange = [&stepped](int y) { stepped = y; };
    QTest::mouseClick(w.cmdNextYear, Qt::LeftButton);
    EXPECT_EQ(stepped, 2021);
    EXPECT_EQ(w.gettext(), QStringLiteral("2021/2022"));
}

TEST_F(KitaJahrSelectors, TheSelectorShowsTheCalendarOrTheDidiYearByMode)
{
    xkitayearselector s;
    s.setyear(2018);
    s.setmode(QStringLiteral("K"));
    EXPECT_EQ(s.gettext(), QStringLiteral("2018"));
    s.state.lanalysemode = true;
    s.setmode(QStringLiteral("K"));
    EXPECT_EQ(s.gettext(), QStringLiteral("2019"));
    s.setmode(QStringLiteral("E"));
    EXPECT_EQ(s.gettext(), QStringLiteral("2018 / 2019"));
}

} // namespace
} // namespace kita::test
