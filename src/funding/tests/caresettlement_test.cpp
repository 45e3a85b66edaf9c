// The older settlement of a care year over the facility of the funding figures: month
// hours straight from the employments, the older month status, and the factor
// 4.5 + x of the older form over the care year.
#include "funding/abrechnungsdaten12.h"
#include "fundingfixture.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kompaktbelegung.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class CareSettlement : public ClientFixture
{
protected:
    CareSettlement()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
};

TEST_F(CareSettlement, TheCareYearCountsTheEmploymentsMonthByMonth)
{
    FacilitySeed seed(sqliteWriter(db()));
    seed.build();
    ASSERT_TRUE(seed.ok);
    boabrechnungsdaten a;
    a.getkitajahrabrechnungsdaten(2024);
    ASSERT_EQ(a.bd->nkindercount, 60);
    // No 42-day rule, begin or end modes here: the long absence keeps its 20 hours, the
    // employment to March ends there, the one from 15 October counts in October.
    const double f[] = {113, 143, 143, 143, 143, 134, 134, 134, 134, 134, 134, 134};
    const double e[] = {98, 98, 98, 98, 59, 59, 98, 59, 59, 59, 59, 59};
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_DOUBLE_EQ(a.ad->awostunden[size_t(m)][2], f[m - 1]);
        EXPECT_DOUBLE_EQ(a.ad->awostunden[size_t(m)][3], e[m - 1]);
        EXPECT_DOUBLE_EQ(a.ad->aperszk[6][size_t(m)], 10) << "additional hours stay in their own array";
        EXPECT_EQ(a.ad->afoerd[size_t(m)], QStringLiteral("J"));
        EXPECT_EQ(a.ad->afi[size_t(m)][3], QStringLiteral("Förderung (Alle Voraussetzungen erfüllt)"));
    }
    EXPECT_EQ(a.ngemmax, 50);
    EXPECT_FALSE(a.hasintegrativmonate());
}

TEST_F(CareSettlement, TheOlderFactorAndItsInverseMeetOverTheCareYear)
{
    boabrechnungsdaten a;
    a.nabrjahr = 2024;
    a.bd->nabrmonate = 12;
    a.bd->resetdata();
    for (size_t m = 1; m <= 12; ++m) {
        a.bd->akinder[m][KiCol::Integrativ] = 3;
        a.bd->astunden[m][StdCol::Integration] = m <= 6 ? 2 : 4;
        a.ad->aas[m] = 10;
    }
    a.ad->czmonate = QStringLiteral("ZZZZZZZZZZZZ");
    const double agb = a.getfaktor45agb(8.0);
    EXPECT_GT(agb, 0);
    EXPECT_NEAR(a.getfaktor45(agb), 8.0, 1e-9);
    // A ratio above the minimum in the third month fails the key-date test.
    a.ad->aas[3] = 11.5;
    prompter.expectMessage(QStringLiteral("Der notwendige Anstellungsschlüssel ist nicht einhalten!"));
    EXPECT_DOUBLE_EQ(a.getfaktor45(agb), 4.5);
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

} // namespace
