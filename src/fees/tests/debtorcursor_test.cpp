// The debtor cursor of a determined fee run (the billing fixture's March 2025): one row
// per payer and child with an amount, by debtor number, second payers only with a number.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "support/clientfixture.h"
#include "support/failondatafault.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class Frame : public bobeitragsexport
{
protected:
    bool runexport(const QString &) override { return false; }
};

class DebtorCursor : public ClientFixture
{
protected:
    DebtorCursor()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
    }
    // The run of the fixture's billing day determined, and the frame on it.
    void determine(bocalcbbelege &run, Frame &f)
    {
        run.parameters.labrechnungsmodus = true;
        ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
        ASSERT_TRUE(f.Init());
        f.ocalcbeitrag = &run;
    }
    QStringList debtors()
    {
        return queryRows(
            db(), QStringLiteral("SELECT bzfadnr, bznr, kindname, bzzahlart, bzbankn FROM temp.curde"));
    }
    BillingFixture fixture;
};

TEST_F(DebtorCursor, EachPayerWithANumberAndAnAmountIsOneRowPerChild)
{
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    Frame f;
    ASSERT_TRUE(f.Init());
    f.ocalcbeitrag = &run;
    ASSERT_TRUE(f.readdebitoren());
    const QStringList rows = debtors();
    // The children with an amount this month: 1 to 9, 12, 13 and 14; the grandparents of
    // child 12 have no debtor number and are left out.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("5001|")));
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("5014|")));
    EXPECT_TRUE(rows.first().contains(QStringLiteral("Kind01 Anna")));
    // A second payer with a number is listed under its own columns.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET abzfadnr = 7012 WHERE abznr > 0")));
    ASSERT_TRUE(f.readdebitoren());
    EXPECT_EQ(debtors().size(), 13);
    EXPECT_TRUE(debtors().last().startsWith(QStringLiteral("7012|")));
    // With every amount on the first payer only first payers are listed.
    f.lallaufbz = true;
    ASSERT_TRUE(f.readdebitoren());
    EXPECT_EQ(debtors().size(), 12);
    // Without a first payer that qualifies there is no cursor at all.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE temp.curbab SET bzfadnr = 0")));
    EXPECT_FALSE(f.readdebitoren());
    f.ocalcbeitrag = nullptr;
}

TEST_F(DebtorCursor, ASecondPayersRowIsReadByColumnUnderTheFirstPayersNames)
{
    bocalcbbelege run;
    Frame f;
    ASSERT_NO_FATAL_FAILURE(determine(run, f));
    // The second payer's columns whose names the fee cursor cuts to ten letters.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "UPDATE temp.curbab SET abzfadnr = 7012, abzkontoin = 'Jugendwerk Ost', "
        "abzbanknam = 'Eine Bank mit einem Namen von mehr als 27 Zeichen', abzmdart = 'E' WHERE abznr > 0")));
    ASSERT_TRUE(f.readdebitoren());
    std::vector<DebRow> rows;
    ASSERT_TRUE(f.readdebitorrows(rows));
    ASSERT_EQ(rows.size(), 13u);
    const DebRow &second = rows.back();
    EXPECT_EQ(second.num(DebCol::bzfadnr), 7012);
    EXPECT_EQ(second.text(DebCol::bzkontoinh), QStringLiteral("Jugendwerk Ost"));
    EXPECT_EQ(second.text(DebCol::bzbankn), QStringLiteral("Eine Bank mit einem Namen v"));
    EXPECT_EQ(second.text(DebCol::bzmdart), QStringLiteral("E"));
    EXPECT_FALSE(second.text(DebCol::kindname).isEmpty());
    f.ocalcbeitrag = nullptr;
}

TEST_F(DebtorCursor, ADebtorCursorWithoutAColumnOfTheRowIsNotReadAndNamesIt)
{
    bocalcbbelege run;
    Frame f;
    ASSERT_NO_FATAL_FAILURE(determine(run, f));
    ASSERT_TRUE(f.readdebitoren());
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE temp.curde DROP COLUMN bzmdls")));
    std::vector<DebRow> rows;
    bool read = true;
    const QStringList failures = failuresOf([&] { read = f.readdebitorrows(rows); });
    EXPECT_FALSE(read);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("\"bzmdls\""))) << failures.first().toStdString();
    f.ocalcbeitrag = nullptr;
}

} // namespace
} // namespace kita::test
