// Two clients in the one local database (SingleDB): repeating a fee run deletes the open
// payment rows of its run id for the active client only; the other client's rows of the
// same run id stay. (On the SQL server the same is shown by sepa_server_uitest.)

#include "data/boenv.h"
#include "sepa/xdta.h"
#include "support/sepafixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SepaOfTwoClients : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        if (HasFatalFailure())
            return;
        setBoMultipleDatabases(false);
    }
};

TEST_F(SepaOfTwoClients, RepeatingADtausFeeRunDeletesTheOpenRowsOfTheActiveClientOnly)
{
    // Client 2's open direct debit of the same run id, in the same table.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.zahlung (zahlnr, name, blz, kontonr, betrag, banknr, faellig, zahlart, "
        "laufid, status, mnr) VALUES (70, 'Nachbar', '12030000', '2002', 990000, 1, "
        "'2025-12-01', 'L2', 'B2512', 0, 2)")));
    xlastschrift ls;
    ls.nbanknr = 1;
    ls.dfaellig = QDate(2025, 12, 1);
    ls.claufid = QStringLiteral("B2512");
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("12030000"), QStringLiteral("1001"), QString(),
                                  QStringLiteral("Anna"), Money::fromCents(1050), QStringLiteral("Beitrag"),
                                  QString()));
    ASSERT_EQ(rows(QStringLiteral("SELECT mnr, name FROM zahlung ORDER BY mnr")), "1|Anna\n2|Nachbar");

    prompter.expectQuestion(
        QStringLiteral("Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht"), true);
    EXPECT_TRUE(ls.resetlslauf(QStringLiteral("B2512")));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, zahlnr, name, status FROM zahlung ORDER BY mnr")),
              "2|70|Nachbar|0");
}

} // namespace
} // namespace kita::test
