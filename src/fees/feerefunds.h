#pragma once

#include "fees/feebatches.h"
#include "util/money.h"

#include <QString>

namespace kita {

// Refund positions appended to the billed monthly vouchers of many agreements for one
// month (frmaddbeitragserstattung): per line a share of what the voucher's billed positions
// of the filtered fee types charged each payer, as a negative position that a later billing
// run of the month hands on. All in one transaction under the month's billing lock.
class FeeRefunds : public FeeBatch
{
public:
    struct Line
    {
        qint64 bartnr = 0;
        QString text;
        Money anteil = Money::fromWhole(100); // percent
        QString filter;
    };
    QList<qint64> agreements;
    int nbjahr = 0, nbmonat = 0;
    bool lerstattungnurbz = false;
    Line positions[3];

    int nposcount = 0, nupdatedbelege = 0, nupdatefailed = 0;

    QString validate();
    bool run();
    // The report; success tells whether the form closes.
    QString report(bool &success) const;

    // What a payer's billed amount gives at a share in percent, rounded to the cent halves
    // away from zero; nothing for an amount not above 0.00.
    static Money part(Money billed, Money percent);

private:
    // Appends the refund of one line; false when it gives nothing.
    bool refund(boBBeleg &bb, const Line &line) const;
};

} // namespace kita
