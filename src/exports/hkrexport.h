#pragma once

#include "exports/fixedcashexport.h"

namespace kita {

// The fixed-width file of the public cash procedure HKR: a head record of 100 characters,
// one data record of 76 per voucher and payer with the payer's total of the voucher, then
// one per youth office with its total of the run. Payers are known by PK and object number.
class bobehkr : public FixedCashExport
{
public:
    bobehkr();

    // The head record (100 characters) and the data record (76).
    static const FixedLayout &headLayout();
    static const FixedLayout &dataLayout();

    bool Init() override;
    QString getfilename() override;
    bool writebuchungen() override;
    bool writejabuchungen() override;
    void writebuchung(qint64 npknr, qint64 nobjektnr, Money nbetrag);

protected:
    std::optional<FixedRecord> head() override;
    // The client's numbers; the records carry no fee type's account to check.
    QStringList clientchecks() override;
};

} // namespace kita
