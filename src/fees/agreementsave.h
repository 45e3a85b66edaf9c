#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

class bokindbetr;

// The rules by which a child's fee agreement or monthly voucher is saved, apart from
// any form: the checks of the record as entered, the month's lock of a monthly voucher
// with the month taken meanwhile, and the write of a record another workstation stored
// meanwhile, by the rule of every user's edit: what the other changed where this user
// did not is kept, a field (or the positions) both changed refuses the write. The
// refusals of the checks are told in a message; the one of the write the caller asks
// about (conflictmessage) and shows the record again or keeps the user's values.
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

    enum class Month { Ok, Refused, TakenMeanwhile };
    // For a monthly voucher: takes the lock of its month. A new voucher is refused when
    // its agreement got a voucher for the month meanwhile (that one's key in *other). Ok
    // leaves the lock held for write().
    Month lockmonth(bool isnew, qint64 *other = nullptr);

    enum class Write { Ok, Failed, ChangedMeanwhile };
    // Writes the record and its positions in one transaction under the child's save lock,
    // with what another workstation changed meanwhile where this user did not; frees the
    // month's lock. ChangedMeanwhile, without a message, when both changed a field or the
    // positions (conflicts() names them until the next write); Failed after the message of
    // a record deleted meanwhile.
    Write write(bool isnew);

    // The fields of the last refused write, by their names in the record; kPositions for
    // the positions (the sums they give are named with them).
    QStringList conflicts() const { return m_conflicts; }
    static const QString kPositions;
    // Whether the last write took what another workstation changed meanwhile: the record
    // stored is not the one shown.
    bool tookmeanwhile() const { return m_took; }
    // The refusal, naming the fields by caption(field) where that gives a text, else by
    // their label; with reload the question whether the stored record is to be shown.
    QString conflictmessage(const std::function<QString(const QString &)> &caption, bool reload) const;
    // The user keeps their values after the refusal: the next write stores them over the
    // other workstation's in the fields named.
    void keepconflict();

    // The key of the month's lock held, empty when none.
    QString lockkey() const { return m_lock; }
    void freelock();

private:
    // Takes what another workstation stored meanwhile where this user changed nothing and
    // names in m_conflicts what both changed.
    enum class Meanwhile { Taken, Gone, Failed };
    Meanwhile takemeanwhile();

    bokindbetr &m_bo;
    QString m_lock;
    QStringList m_conflicts;
    bool m_took = false;
    std::unique_ptr<bokindbetr> m_theirs; // the stored record that refused the last write
};

} // namespace kita
