#pragma once

#include "app/feeprocedures.h"
#include "exports/fixedcashexport.h"

#include <QString>

namespace kita {

// The booking file of the contract-accounting system SAP-PSCD: one fixed-width line of
// 286 characters (UTF-8, so umlauts make a line longer in bytes) per payer and fee
// position of a voucher, a receivable ("S1", "+") or a credit ("S2", "-").
class bobesappscd : public FixedCashExport
{
public:
    QString cbutextformat = QStringLiteral("[GT] [BP] [KN]");
    QString chauptvorgangsprefix = QStringLiteral("T5");

    static constexpr int kLineWidth = 286;
    // The booking line.
    static const FixedLayout &lineLayout();
    // The procedure's facts: contract accounts as debtor numbers, business partners at the
    // addresses.
    static FeeProcedureTraits procedureRow();

    bool Init() override;
    QString getfilename() override;
    QString getmanberparam(qint64 mbnr, const QString &name) const override;

protected:
    // The main transaction of a line is the prefix followed by the fee type's account in
    // four characters: a fee type whose transaction is longer is refused, as cutting it
    // would book every such fee type on one transaction. The account is text otherwise:
    // accountdigits() stays 0.
    QStringList clientchecks() override;
    // Every payer's debtor number first: a line without one would book on no contract.
    bool records() override;
    // The youth offices' shares are lines of their vouchers (bookposition()).
    bool writejabuchungen() override { return true; }

    void bookposition(const VoucherPayer &who, int pos) override;
};

} // namespace kita
