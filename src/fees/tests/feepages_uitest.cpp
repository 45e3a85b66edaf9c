// The fee pages worked in the client files: rows of an agreement added, changed and deleted
// in one save, a payment whose overpayment question is answered no.

#include "fees/tests/feepagesonstore.h"

namespace kita::test {
namespace {

class FeePagesInFiles : public FeePagesOnStore<Agreement>
{
protected:
    void publish(std::initializer_list<const char *>) override {}
};

TEST_F(FeePagesInFiles, RowsAddedChangedAndDeletedInOneSaveAreStoredAndBilledAsShown)
{
    addChangeAndDeleteInOneSave();
}

TEST_F(FeePagesInFiles, ANoToTheOverpaymentKeepsAmountAndDateAndTheNextPaymentIsBookedOnTheDayTyped)
{
    declinedOverpaymentKeepsTheTypedPayment();
}

} // namespace
} // namespace kita::test
