#pragma once

#include <QString>

namespace kita {

// What a bank-data run counted and where its protocol went.
struct BankCheckResult
{
    int tested = 0;
    int updated = 0;
    int invalid = 0;
    QString protocol;
};

// Checks the IBAN of every address of the current client that has one, takes BIC and
// bank name from the IBAN where they differ, and lists invalid IBANs and every
// correction in an HTML protocol that is shown at the end.
BankCheckResult validateBankverbindungen();

// Fills the missing bank name of every address with a bank code from the bank
// directory: on a server those of all clients, locally those of the current client.
// The number of names set.
int setAllBankNamen();

} // namespace kita
