#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// What a caller hands to and reads from an exporter that writes direct debits (the SEPA
// exporter, created by name): the house bank, due date and purpose templates before the
// run, the debits and credits written after it.
class LastschriftExport
{
public:
    virtual ~LastschriftExport() = default;

    qint64 nbanknr = 0;
    QDate dfaellig;
    QString cverwzw1, cverwzw2;
    int nlscount = 0;
    int ngscount = 0;
    // Debits left out because the payer's mandate is not valid or already used up.
    QStringList amandatfehler;
    // Whether the mandate may carry a debit now, as the exporter judges it when it writes:
    // the collection assistant names the payers it would leave out before anything is
    // written. Nothing when the mandate could not be read.
    virtual std::optional<bool> ismandatusable(qint64 smnr) = 0;
    // Debits of the run left out because they had their payment row already (an export
    // repeated, or cut off before): a payer is never debited twice for one run.
    int nvorhanden = 0;
};

} // namespace kita
