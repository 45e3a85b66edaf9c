// The youth offices of a run: the unassigned row first, look-ups by number and position,
// and the running amounts.

#include "data/clientschema.h"
#include "fees/jugendamtprovider.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Loads the youth offices from main.jugamt with setdaten() and reads them back through the
// provider's current selection. The getters take no office number, so a test first selects a row
// with setjugendamt() or setindex() and then checks name, account data and amount.
class YouthOffices : public ClientFixture
{
protected:
    YouthOffices() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
    }
};

TEST_F(YouthOffices, AClientWithoutOfficesHasTheUnassignedRowOnly)
{
    bojugendamtprovider ja;
    ja.setdaten();
    // The unassigned row counts too: 1 with an empty table, 3 with the two offices of the next
    // test. Index 0 means that no row is selected.
    EXPECT_EQ(ja.njacount(), 1);
    EXPECT_EQ(ja.njaidx, 0);
    // Number 0 is found, so the empty values below are those of the unassigned row and not of a
    // failed look-up.
    EXPECT_TRUE(ja.setjugendamt(0));
    EXPECT_EQ(ja.getname(), QString());
    EXPECT_EQ(ja.getfadnr(), 0);
    EXPECT_EQ(ja.getobjnr(), 0);
}

TEST_F(YouthOffices, AmountsCollectPerOfficeAndUnknownNumbersSelectNothing)
{
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.jugamt (janr, adrnr, bez, strasse, plz, wohnort, fadnr, fadid, "
                       "objnr, praefix, mnr) "
                       "VALUES (3, 30, ' Stadtjugendamt ', 'Rathausplatz 1', '86150', 'Augsburg', 700123, "
                       "'JA-A', 12, 'SJA', 5), "
                       "(4, 40, 'Kreisjugendamt', 'Landratsweg 2', '86199', 'Augsburg', 0, '', 0, '', 5)")));
    bojugendamtprovider ja;
    ja.setdaten();
    ASSERT_EQ(ja.njacount(), 3);
    ja.addbetrag(Money::fromWhole(100), 3);
    ja.addbetrag(Money::fromWhole(50), 3);
    ja.addbetrag(-Money::fromWhole(20), 3);
    ja.addbetrag(Money::fromWhole(7), 0);
    // No office has number 99: the 9 must show up neither in the 130 (100 + 50 - 20) of office 3
    // nor in the 7 of the unassigned row.
    ja.addbetrag(Money::fromWhole(9), 99);
    EXPECT_EQ(ja.njaidx, 0);
    EXPECT_EQ(ja.getbetrag(), Money());
    EXPECT_EQ(ja.getname(), QString());

    ASSERT_TRUE(ja.setjugendamt(3));
    // Stored with a blank on either side, returned trimmed.
    EXPECT_EQ(ja.getname(), QStringLiteral("Stadtjugendamt"));
    EXPECT_EQ(ja.getbetrag(), Money::fromWhole(130));
    EXPECT_EQ(ja.getfadnr(), 700123);
    EXPECT_EQ(ja.getfadid(), QStringLiteral("JA-A"));
    EXPECT_EQ(ja.getobjnr(), 12);
    EXPECT_EQ(ja.getprefix(), QStringLiteral("SJA"));
    EXPECT_EQ(ja.getjaadrnr(), 30);
    EXPECT_EQ(ja.getstrasse() + u'|' + ja.getplz() + u'|' + ja.getort(),
              QStringLiteral("Rathausplatz 1|86150|Augsburg"));
    // Positions count from 1, and the unassigned row with number 0 holds the first.
    ASSERT_TRUE(ja.setindex(1));
    EXPECT_EQ(ja.getjanr(), 0);
    EXPECT_EQ(ja.getbetrag(), Money::fromWhole(7));
    // Just outside the valid positions 1 to 3. A failed setindex() also drops the earlier
    // selection, otherwise row 0 would still return the 7.
    for (int row : {0, 4}) {
        EXPECT_FALSE(ja.setindex(row));
        EXPECT_EQ(ja.getbetrag(), Money());
        EXPECT_EQ(ja.getname(), QString());
    }
    EXPECT_EQ(ja.getnamebyjanr(4), QStringLiteral("Kreisjugendamt"));
    EXPECT_EQ(ja.getnamebyjanr(0), QString());
    EXPECT_EQ(ja.njaidx, 0); // the name look-up leaves the selection
    // Loading again starts every amount at 0.00.
    ja.setdaten();
    ASSERT_TRUE(ja.setjugendamt(3));
    EXPECT_EQ(ja.getbetrag(), Money());
}

} // namespace
} // namespace kita::test
