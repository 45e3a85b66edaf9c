// The fee agreement on two workstations of one installation: what the other changed where
// this one left the agreement alone is kept; what both changed is refused by name, with the
// choice to show the stored agreement or to keep this one's entries for the next save.

#include "agreementworkstations.h"

namespace kita::test {
namespace {

using AgreementWorkstations = AgreementOnTwoWorkstations<Agreement>;

TEST_F(AgreementWorkstations, EachKeepsTheOthersChangeAndOneBothMadeIsRefusedByName)
{
    const qint64 bv = storedAgreement();
    runCases(
        bv, [](qint64 voucher, const OtherAgreementEdit &edit) { saveOnAgreementPage(voucher, edit); },
        [this] {
            exec("UPDATE main.bbeleg SET gueltigbis = '', bzbetrag = 2200000, aendat = '2025-10-01 "
                 "10:00:00' WHERE bgnr = 100");
            exec("UPDATE main.bpos SET menge = 200000 WHERE parentnr = 100 AND bartnr = 2");
        });
}

} // namespace
} // namespace kita::test
