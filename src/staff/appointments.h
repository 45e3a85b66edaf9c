#pragma once

#include "data/bo.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kita {

// One dated entry of the facility's calendar (TERMIN): an appointment, an absence of a
// staff member or a closing time. New entries wait for the absence export as "n",
// changed ones that went out already as "c".
class boTermin : public xbo
{
public:
    boTermin();
    // A new entry that repeats every field of the entry termid with the period from to to;
    // adrnr above 0 gives it to that staff member, 0 keeps the entry's own.
    bool copy(qint64 termid, qint64 adrnr, const QDate &from, const QDate &to);

protected:
    bool beforesavedataset() override;
};

// The caption of a type code; "" for a code without one.
QString gettermtypebez(const QString &typ);
// Types that belong to a staff member: every type but the closing times and the
// general appointments without a type.
bool ismabtermintype(const QString &typ);
// Whether an entry of the type is an absence unless the user says otherwise.
bool isfehlzeittermintype(const QString &typ);
// Seminar days always, training from 01.09.2013 to 31.12.2014 and from 2017 (or without a
// date), flexi days before 2017: such an entry does not count as an absence.
bool isfortbildungohnefehlzeit(const QString &typ, const QDate &begin);
// An all-day entry of an absence type that the training rule does not exempt.
bool isterminartfehlzeit(const QString &typ, bool ganztag, const QDate &begin);

// An all-day entry of the same staff member that overlaps a new period, and what its
// resolution does to it.
struct TerminKonflikt
{
    enum Art { Verkuerzen, Unterbrechen, BeginnAnpassen, Loeschen };
    Art art = Verkuerzen;
    qint64 termid = 0;
    QDate begin, end; // end: begin when the entry has none
    bool hasEnd = false;
    QString betreff, typ;

    QString firstline() const;
    QString question() const;
    // The yes/no question of the save: first line, the old entry, the question.
    QString prompt() const;
};

// The staff member's all-day entries, not cancelled, that overlap begin..end (end empty:
// the begin day), except the entry ownTermid, ordered by begin; nothing when the entries
// cannot be read (the reader told it).
std::optional<QList<TerminKonflikt>> terminkonflikte(qint64 adrnr, const QDate &begin, const QDate &end,
                                                     qint64 ownTermid);
// Shortens, interrupts (with a copy after the new period), moves or deletes the stored
// entry; false when it cannot be read or written.
bool resolveterminkonflikt(const TerminKonflikt &k, const QDate &newBegin, const QDate &newEnd);

// Copies of the entry for every staff number above 0 other than the entry's own, with
// its period, times, type, category, subject, text, status and absence flag; the number
// of copies written.
int copyterminto(qint64 termid, const QList<qint64> &adrnrs);

} // namespace kita
