#pragma once

#include <QDate>
#include <QString>

namespace kita {

// Completes the bank data of the fee payers of the agreements valid at or after a
// reference date and of the client's own accounts: a missing IBAN is computed from
// bank code and account, a stored one is checked and a BIC that does not belong to it
// corrected. The protocol "creaiban.htm" in the temporary folder names every change
// and failure.
class xsepabatchiban
{
public:
    int ncreated = 0;
    int nfailed = 0;
    int npresent = 0;
    int ninvalid = 0;
    int ncorrected = 0;
    QString cprotokoll;

    // False (after the message) when there is no payer with bank data.
    bool run(const QDate &dStichtag);
};

} // namespace kita
