#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The booking file of the contract-accounting system SAP-PSCD: one fixed-width line of
// 286 characters (UTF-8, so umlauts make a line longer in bytes) per payer and fee
// position of a voucher, a receivable ("S1", "+") or a credit ("S2", "-").
class bobesappscd : public bobeitragsexport
{
public:
    QString cbutextformat = QStringLiteral("[GT] [BP] [KN]");
    QString chauptvorgangsprefix = QStringLiteral("T5");
    QString cdataset; // the line under construction

    bool Init() override;
    QString getfilename() override;
    bool writebeleg() override;
    // The main transaction of a line is the prefix followed by the fee type's account in
    // four characters: a fee type whose transaction is longer is refused, as cutting it
    // would book every such fee type on one transaction.
    QString validateexportpar() override;
    QString getmanberparam(qint64 mbnr, const QString &name) const override;

    // One field: a number zero-padded on the left to len digits, a text cut or padded
    // with blanks to len characters.
    void writeentry(const Value &value, int len);
    // Writes the line and starts the next one; false when it is not 286 characters wide.
    bool writedataset();
    static constexpr int kLineWidth = 286;

protected:
    bool runexport(const QString &cmode) override;

private:
    void writebuchung(int pos, Payer payer, qint64 fadnr);
};

} // namespace kita
