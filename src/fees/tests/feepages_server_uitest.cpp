// The fee pages worked on the MariaDB server: rows of an agreement added, changed and deleted
// in one save, a payment whose overpayment question is answered no.

#include "fees/tests/agreementserverfixture.h"
#include "fees/tests/feepagesonstore.h"

namespace kita::test {
namespace {

class FeePagesOnServer : public FeePagesOnStore<AgreementOnServer>
{
protected:
    void publish(std::initializer_list<const char *> tables) override
    {
        for (const char *t : tables) {
            ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
            toServer(t);
        }
    }
};

TEST_F(FeePagesOnServer, RowsAddedChangedAndDeletedInOneSaveAreStoredAndBilledAsShown)
{
    addChangeAndDeleteInOneSave();
}

TEST_F(FeePagesOnServer, ANoToTheOverpaymentKeepsAmountAndDateAndTheNextPaymentIsBookedOnTheDayTyped)
{
    declinedOverpaymentKeepsTheTypedPayment();
}

} // namespace
} // namespace kita::test
