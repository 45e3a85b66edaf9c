#pragma once

#include <QString>

namespace kita {

class boBBeleg;

// The rules by which the fee agreement editor changes the status of a voucher and of one
// of its positions ("O" open, "S" inactive, "T" partly billed, "A" billed, "B" paid),
// apart from any form: what is refused, what is asked first, and what the change brings
// with it. A refusal is told in a message; mayStatus is the user's right to take a
// billed status back or to set one by hand.
class AgreementStatus
{
public:
    AgreementStatus(boBBeleg &voucher, bool mayStatus) : m_bo(voucher), m_may(mayStatus) {}

    // The voucher's status; true when it was changed (the positions brought in line).
    bool setbelegstatus(const QString &value);
    // The status of position row; true when it was changed. Refused, *shown is the status
    // the position's list shows again (empty: the one it had).
    bool setposstatus(int row, const QString &value, QString *shown = nullptr);

private:
    // Brings a monthly voucher's open positions in line with its agreement's.
    void abgleichmitvorlage();

    boBBeleg &m_bo;
    bool m_may;
};

} // namespace kita
