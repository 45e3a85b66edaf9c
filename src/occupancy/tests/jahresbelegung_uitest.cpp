// The year and month plan forms: the year they open on, a change of year and of group,
// and the month plan's own group list.
#include "data/clientschema.h"
#include "occupancy/forms/frmjahresbelegung.h"
#include "occupancyfixture.h"
#include "support/widgets.h"
#include "ui/forms/schedule.h"
#include "ui/forms/selectors.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace kita::test {
namespace {

class YearPlanForm : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // The children's own group field: the first ten in "Igel".
        exec(QStringLiteral("UPDATE main.kind SET grunr = 1 WHERE kindnr <= 10"), {});
    }
};

TEST_F(YearPlanForm, OpensOnTheCalendarYearAndFollowsYearAndGroup)
{
    frmshowjahresbelegung f;
    ASSERT_TRUE(f.Init());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Belegungsplan - Kindergartenjahr"));
    // 2025/2026: every booking began 1.9.2024 with an open end.
    EXPECT_EQ(f.txtDivaYear->value(), 2025);
    EXPECT_EQ(f.lblDivaYear->text(), QStringLiteral("/ 2026"));
    EXPECT_EQ(f.model->rowCount(), 60);
    EXPECT_EQ(f.ctsBelegung->barIds().size(), 60);
    const ScheduleBar *b = f.ctsBelegung->bar(f.ctsBelegung->barIds(0).value(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->start.date(), QDate(2025, 9, 1));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("occupancy_yearplan")));
    // The year before the bookings: nothing found, the plan stays.
    prompter.expectMessage(QStringLiteral("Keine aktiven Kinder gefunden!"));
    f.txtDivaYear->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.txtDivaYear, Qt::Key_Down);
    EXPECT_EQ(f.plan.nkitayear, 2022);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(f.model->rowCount(), 60);
    QTest::keyClick(f.txtDivaYear, Qt::Key_Up);
    QTest::keyClick(f.txtDivaYear, Qt::Key_Up);
    EXPECT_EQ(f.ctsBelegung->firstDate(), QDate(2024, 9, 1));
    f.cboGruppe->setFocus();
    QTest::keyClick(f.cboGruppe, Qt::Key_End);
    EXPECT_EQ(f.cboGruppe->currentText(), QStringLiteral("Igel"));
    EXPECT_EQ(f.model->rowCount(), 10);
}

TEST_F(YearPlanForm, TheMonthPlanStartsWithAllChildrenOfSixteenMonths)
{
    frmshowmonatsbelegung f;
    ASSERT_TRUE(f.Init());
    EXPECT_EQ(f.cboGruppeMonat->itemText(0), QStringLiteral("- alle Kinder -"));
    EXPECT_EQ(f.cboGruppeMonat->count(), 3);
    EXPECT_EQ(f.model->rowCount(), 60);
    EXPECT_EQ(f.ctsBelegung->firstDate(), QDate(2025, 7, 1));
    EXPECT_EQ(f.ctsBelegung->lastDate(), QDate(2026, 10, 31));
    EXPECT_TRUE(f.ctsBelegung->allowChange());
    f.setgruppe(99);
    EXPECT_EQ(f.cboGruppeMonat->currentIndex(), 0);
}

} // namespace
} // namespace kita::test
