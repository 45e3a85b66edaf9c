// The payer combo box filled from a voucher's payer numbers: order, names with the
// relation to the child, and the payers left out whose record is missing or nameless.

#include "data/clientschema.h"
#include "fees/forms/payercombo.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class PayerCombo : public ClientFixture
{
protected:
    PayerCombo() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, name, vorname, mnr) VALUES (10, 'Sonne', 'Eva', 5), "
                 "(11, 'Mond', 'Max', 5), (12, 'Stadt Amt', '', 5)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, mnr) VALUES (20, 1, 10, 1, "
                 "'Mutter', 5)",
                 "INSERT INTO main.jugamt (janr, bez, mnr) VALUES (3, 'Jugendamt Passau', 5), (4, '', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
};

TEST_F(PayerCombo, ThePayersOfAVoucherInTheirOrder)
{
    const struct
    {
        qint64 bz, abz, wbz, ja;
        QStringList entries;
    } cases[] = {
        {0, 0, 0, 0, {}},
        {10, 11, 12, 3, {"Sonne Eva (Mutter)|B10", "Mond Max|A11", "Stadt Amt|W12", "Jugendamt Passau|J3"}},
        {10, 10, 0, 0, {"Sonne Eva (Mutter)|B10", "Sonne Eva (Mutter)|A10"}},
        {99, 11, 0, 4, {"Mond Max|A11"}}, // a gone address and a nameless youth office
    };
    cbobeitragszahler cbo(QStringLiteral("cboBZ"));
    for (const auto &c : cases) {
        EXPECT_TRUE(cbo.filllist(c.bz, c.abz, c.wbz, c.ja));
        QStringList got;
        for (int i = 0; i < cbo.count(); ++i)
            got << cbo.itemText(i) + u'|' + cbo.itemData(i).toString();
        EXPECT_EQ(got, c.entries) << c.bz << " " << c.abz;
        EXPECT_EQ(cbo.nitems, c.entries.size());
    }
    ASSERT_TRUE(cbo.filllist(10, 11, 0, 0));
    cbo.setCurrentIndex(1);
    EXPECT_EQ(cbo.value().toString(), QStringLiteral("A11"));
}

} // namespace
} // namespace kita::test
