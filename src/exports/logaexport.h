#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The pay deductions for the payroll system LOGA: one ";"-separated line of 24 fields per
// voucher whose first payer pays by payroll deduction (pay kind "E"), with the LOGA
// client mark of the payer's accounting circle, the personnel number, the wage type, the
// amount and the month. The payer's key "personnel number/accounting circle" is the text
// key of the fee agreement; the export assigns no debtor numbers.
class bobeloga : public bobeitragsexport
{
public:
    bool Init() override;
    QString getfilename() override;
    bool writehead() override;
    bool writebuchungen() override;
    // One data line; nothing for an amount of 0 or a personnel number not above 0.
    void writebuchung(const QString &cpknr, Money nbetrag);
    // The client mark of an accounting circle; "" when no group holds it.
    QString getmanidofak(const QString &cak) const;
    QString validate(const QString &ckind, const QString &ceb) override;
    QString validateexportpar() override;

protected:
    bool runexport(const QString &cmode) override;

private:
    QString parameter(int part) const;
};

} // namespace kita
