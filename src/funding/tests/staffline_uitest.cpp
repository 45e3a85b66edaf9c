// The staff time line shows, through the installed month values, the months of the
// facility's staff member with the long absence as the funding table counts them.
#include "facilitycheck.h"
#include "funding/fundinginstall.h"
#include "support/clientfixture.h"
#include "ui/forms/stafftimeline.h"
#include "ui/forms/timeline.h"
#include "ui/hooks.h"
#include "ui/stafflinelogic.h"

#include <QTest>

using namespace kita;
using namespace kita::test;

namespace {

class StaffLine : public ClientFixture
{
protected:
    StaffLine()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        ASSERT_TRUE(seed.ok);
        installFunding();
    }
};

TEST_F(StaffLine, TheMonthValuesOfTheLongAbsenceEqualTheTable)
{
    const ExpectedTable t =
        ExpectedTable::load(QStringLiteral(KITA_SOURCE_DIR "/src/funding/tests/data/facility_2024.txt"));
    smtlanstellungen tl;
    tl.resize(730, 100);
    tl.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tl));
    tl.showanstellzeiten(2024, 5, QStringLiteral("B"));
    EXPECT_EQ(tl.oMD.cmabname, QStringLiteral("Fink, Eva"));
    EXPECT_EQ(tl.oMD.cmabquali, QStringLiteral("F"));
    double total = 0;
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(tl.oMD.amonatsstatus[size_t(m)].trimmed(), t.text(m - 1, QStringLiteral("finkstatus")));
        EXPECT_DOUBLE_EQ(tl.oMD.amonatsstunden[size_t(m)][1], t.number(m - 1, QStringLiteral("finkstunden")));
        EXPECT_EQ(tl.oMD.amonatsquali[size_t(m)], QStringLiteral("E"));
        total += t.number(m - 1, QStringLiteral("finkstunden"));
    }
    EXPECT_DOUBLE_EQ(tl.oMD.amonatsstunden[13][1], total);
    // One bar a month on the month line; the cut months in grey with their status.
    EXPECT_EQ(tl.tlMonatsWerte->ntimebars, 12);
    const auto *december = tl.tlMonatsWerte->findChild<smtimebar *>(QStringLiteral("smTB4"));
    ASSERT_NE(december, nullptr);
    EXPECT_EQ(december->toolTip(), getfoerderinfo(QStringLiteral("K4")));
    EXPECT_EQ(december->palette().color(QPalette::Window), QColor(192, 192, 192));

    // The staff member with additional hours and the bonus staff member.
    StaffMonthValues v;
    ASSERT_TRUE(getmonatsdaten(2024, 6, QStringLiteral("B"), v));
    EXPECT_EQ(v.cmabquali, QStringLiteral("FZ"));
    EXPECT_EQ(v.amonatsstatus[2], QStringLiteral("K1"));
    EXPECT_DOUBLE_EQ(v.amonatsstunden[3][1], 30);
    EXPECT_DOUBLE_EQ(v.amonatsstunden[13][2], 12 * t.number(0, QStringLiteral("zusatz")));
    ASSERT_TRUE(getmonatsdaten(2024, 8, QStringLiteral("B"), v));
    EXPECT_EQ(v.cmabquali, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(v.amonatsstunden[7][5], t.number(6, QStringLiteral("bonus")));
    EXPECT_FALSE(getmonatsdaten(2024, 99, QStringLiteral("B"), v));
}

} // namespace
