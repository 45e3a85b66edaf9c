#pragma once

#include <QDate>
#include <QString>

namespace kita {

class bokindbetr;

// The rules by which a child's fee agreement or monthly voucher is saved, apart from
// any form: the checks of the record as entered, the month's lock of a monthly voucher
// with the month taken meanwhile, and the write that refuses a record changed meanwhile
// on another workstation. Each refusal is told in a message; the caller shows the record
// again where the message says so.
class AgreementSave
{
public:
    explicit AgreementSave(bokindbetr &voucher);
    AgreementSave(const AgreementSave &) = delete;
    AgreementSave &operator=(const AgreementSave &) = delete;
    // Frees a month's lock still held.
    ~AgreementSave();

    // The child's admission and leaving dates; null when there is none.
    QDate dkindaufnahme, dkindaustritt;

    // Checks the record as entered and takes the voucher status ("O", "S", "T", "A") and,
    // for an agreement, the due day of the month (0: none) into it. False after its message.
    bool validate(const QString &status, int dueDay);

    enum class Month { Ok, Refused, TakenMeanwhile, ChangedMeanwhile };
    // For a monthly voucher: takes the lock of its month. A new voucher is refused when
    // its agreement got a voucher for the month meanwhile (that one's key in *other), a
    // stored one when it was changed meanwhile. Ok leaves the lock held for write().
    Month lockmonth(bool isnew, qint64 *other = nullptr);

    enum class Write { Ok, Failed, ChangedMeanwhile };
    // Writes the record and its positions in one transaction under the child's save lock,
    // once the stored record is still the one read; frees the month's lock.
    Write write(bool isnew);

    // The key of the month's lock held, empty when none.
    QString lockkey() const { return m_lock; }
    void freelock();

    // What a save changed meanwhile is refused with.
    static QString changedmeanwhile();

private:
    bokindbetr &m_bo;
    QString m_lock;
};

} // namespace kita
