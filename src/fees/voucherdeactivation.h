#pragma once

#include "fees/feebatches.h"

#include <QString>

namespace kita {

// Monthly vouchers of many agreements over a range of months set inactive, or only their
// positions of chosen fee types, and the reverse (frmDeaktiviereMonatsBeleg). A month
// without a voucher gets one made from the agreement and set inactive at once, so that the
// billing run passes it over. All in one transaction under the months' billing locks.
class VoucherDeactivation : public FeeBatch
{
public:
    QList<qint64> agreements;
    QString cminjm, cmaxjm;                 // "JJJJMM"; cmaxjm empty: the first month alone
    QString cmode = QStringLiteral("D");    // "D" deactivate, "R" reactivate
    QString cbereich = QStringLiteral("B"); // "B" whole vouchers, "P" positions of fee types
    qint64 nbart[3] = {0, 0, 0};
    QString cbartnames[3]; // as shown, for the question

    int nupdatedbelege = 0, nupdatefailed = 0, nupdateskipped = 0;

    // "Monatsbelege" or "Positionen".
    QString csubject() const;
    // The first check that fails; "" when the run may start.
    QString validate();
    // The question before the run; the months as the boxes show them.
    QString question(const QString &fromShown, const QString &toShown) const;
    bool run();
    QString report() const;

private:
    bool change(boBBeleg &bb, const QString &child, const QString &month);
};

} // namespace kita
