#pragma once

// The facility the analyses are tested on: 60 children of the Didi year 2024/25 in three
// municipalities (booked 5, 6 and 7 hours a day) and 8 staff members, as the funding
// figures are tested with it. shortBookings() books 40 of the children 3 hours a day from
// January 2025, so that from then on not more than half are booked over three hours.
#include "funding/tests/fundingfixture.h"
#include "support/clientfixture.h"

namespace kita::test {

class AnalysisFacility : public ClientFixture
{
protected:
    AnalysisFacility()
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
    }
    void shortBookings()
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.belegung SET belbis = '2024-12-31' WHERE kindnr <= 40")))
            << db().lastError().toStdString();
        const RowWriter write = sqliteWriter(db());
        for (qint64 k = 1; k <= 40; ++k)
            ASSERT_TRUE(write(QStringLiteral("belegung"),
                              {QStringLiteral("idnr"), QStringLiteral("kindnr"), QStringLiteral("art"),
                               QStringLiteral("belvon"), QStringLiteral("belbis"), QStringLiteral("zeiten"),
                               QStringLiteral("gemnr")},
                              {100 + k, k, QStringLiteral("0"), QDate(2025, 1, 1), QDate(),
                               fundingWeek("07:00", "10:00"), k <= 20 ? qint64(1) : qint64(2)}));
    }
};

} // namespace kita::test
