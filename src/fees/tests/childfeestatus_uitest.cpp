// The fee overview page of the child record as the fee forms install it: its caption names
// the year handed to it, its arrows step the year within their bounds, and a click on the
// caption switches between Didi year and calendar year of today's year.

#include "children/hooks.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QLabel>
#include <QTableWidget>
#include <memory>

namespace kita::test {
namespace {

// Today is pinned to 15 March 2025, so the upper bound and the year after a click come out the
// same whenever the tests run.
class ChildFeeStatus : public ClientFixture
{
protected:
    ChildFeeStatus() : ClientFixture(ClientSetup().today(QDate(2025, 3, 15)).client(QStringLiteral("T1"), 5))
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Registering comes first because it installs the page maker looked up next; a missing key
        // would yield an empty maker, which the assertion stops before it is called.
        registerFeeForms(factory);
        const auto maker = childrenHooks().recordPages.value(QStringLiteral("emkindbeitragsstatus"));
        ASSERT_TRUE(maker);
        page = maker();
        ASSERT_NE(page.widget, nullptr);
        ASSERT_TRUE(page.show);
        // From here the fixture owns the widget while page keeps a plain pointer to it. Declared
        // last, owner is destroyed first, before the factory and the base fixture.
        owner.reset(page.widget);
        page.widget->show();
    }
    QString caption() { return control<QLabel>(page.widget, QStringLiteral("lblCaption"))->text(); }
    void click(const char *name) { clickButton(page.widget, QString::fromLatin1(name)); }

    FormFactory factory;
    KindRecordPage page;
    std::unique_ptr<QWidget> owner;
};

TEST_F(ChildFeeStatus, TheCaptionNamesTheYearAndTheTableStaysEmpty)
{
    EXPECT_EQ(page.widget->objectName(), QStringLiteral("emkindbeitragsstatus"));
    // Mode B spans two calendar years, so 2023 reads 2023/2024; mode K names the one year.
    page.show(2023, QStringLiteral("B"), 7);
    EXPECT_EQ(caption(), QStringLiteral("Beitragsübersicht 2023/2024"));
    page.show(2023, QStringLiteral("K"), 7);
    EXPECT_EQ(caption(), QStringLiteral("Beitragsübersicht 2023"));
    EXPECT_EQ(control<QTableWidget>(page.widget, QStringLiteral("grdStatus"))->rowCount(), 0);
}

TEST_F(ChildFeeStatus, TheArrowsStepBetween2004AndTwoYearsAhead)
{
    // Each bound is met twice: one step before it, where the click moves (2005 to 2004, 2026 to
    // 2027), and on it, where the click changes nothing.
    struct Case
    {
        int year;
        const char *button;
        const char *shown;
    };
    // Today is 15 March 2025.
    const Case cases[] = {
        {2005, "cmdPrior", "Beitragsübersicht 2004"},
        {2004, "cmdPrior", "Beitragsübersicht 2004"},
        {2026, "cmdNext", "Beitragsübersicht 2027"},
        {2027, "cmdNext", "Beitragsübersicht 2027"},
    };
    for (const Case &c : cases) {
        // Showing the year anew keeps a case independent of where the previous click left the
        // page.
        page.show(c.year, QStringLiteral("K"), 7);
        click(c.button);
        EXPECT_EQ(caption(), QString::fromUtf8(c.shown)) << c.year << " " << c.button;
    }
}

TEST_F(ChildFeeStatus, AClickOnTheCaptionSwitchesTheModeAtTodaysYear)
{
    // Starting from 2023 tells the two effects apart: a click that switched only the mode would
    // read 2023, not 2025.
    page.show(2023, QStringLiteral("B"), 7);
    auto *label = control<QLabel>(page.widget, QStringLiteral("lblCaption"));
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(caption(), QStringLiteral("Beitragsübersicht 2025"));
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(caption(), QStringLiteral("Beitragsübersicht 2025/2026"));
}

} // namespace
} // namespace kita::test
