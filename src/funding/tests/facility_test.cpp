// The facility of 62 children and 8 staff through the booking engine and the staff
// data: every month's children and booked hours, in all and per municipality, the
// staff hours, ratio, quota, the long absence's status, the additional and bonus
// staff, the municipalities and the funding amounts equal the table written by hand
// in tests/data/facility_2024.txt.
#include "facilitycheck.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class FundingFacility : public ClientFixture
{
protected:
    FundingFacility()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        seed.joinerAndMover();
        ASSERT_TRUE(seed.ok);
    }
};

TEST_F(FundingFacility, EveryMonthOfTheDidiYearEqualsTheTableWrittenByHand)
{
    checkFacilityYear();
}

} // namespace
