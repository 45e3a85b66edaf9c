#pragma once

#include "data/connection.h"
#include "data/readoutcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kita {

class xbo;

// Rows of a query through the data reader (the client filter added on a server),
// in the current session: rows, none, or the read failed (told as readDataRows tells it).
ReadOutcome readChildRows(const QString &dataId, const QString &from, const QString &fields,
                          const QString &where, const Params &params, const QString &order,
                          QueryResult &rows);

// Whether the client has a child born on geb whose name and first name have the name key
// (util/namekey.h) of those, so that a new child typed as another is asked about alike on
// either store; nullopt when the children cannot be read (told by the reader), for then
// nobody can say the child is not there already.
[[nodiscard]] std::optional<bool> childNamedBorn(const QString &name, const QString &vorname,
                                                 const QDate &geb);

// The transaction of a save that must see the child's stored periods as they are:
// it begins at once (immediate locally, so no other workstation writes meanwhile)
// and, on an SQL server, locks the child's KIND row, so that a second workstation
// saving a period of the same child waits until this save is committed and then
// checks against it. Rolled back unless committed.
class ChildSaveLock
{
public:
    ChildSaveLock(const xbo &bo, qint64 kindnr);
    ChildSaveLock(const ChildSaveLock &) = delete;
    ChildSaveLock &operator=(const ChildSaveLock &) = delete;

    bool ok() const { return m_t && m_t->isActive(); }
    bool commit() { return m_t && m_t->commit(); }
    void rollback()
    {
        if (m_t)
            m_t->rollback();
    }

private:
    std::optional<Transaction> m_t;
};

// How an existing period (ob..oe) is resolved against a new one (b..e); empty
// dates are open ends. V shortens it, U interrupts it (and a copy follows the new
// period), L deletes it, B moves its begin behind the new one.
enum class PeriodAction { V, U, L, B };
PeriodAction periodAction(const QDate &b, const QDate &e, const QDate &ob, const QDate &oe);

// The modules whose periods of a child must not overlap.
enum class PeriodKind { Gruppe, Essen, Vertrag };

// An existing period of the child that overlaps the edited one.
struct PeriodConflict
{
    qint64 key = 0;
    QDate von, bis;
    QString name; // the group's or meal type's name, the contract's own
    PeriodAction action = PeriodAction::V;
};

// The warning and the question of an action.
QString periodWarning(PeriodKind kind, PeriodAction action);
QString periodQuestion(PeriodKind kind, PeriodAction action);
// The question asked before a resolution: warning, the existing period and its
// name, the question.
QString periodResolveText(PeriodKind kind, const PeriodConflict &c);

// The stored periods of the child that overlap b..e, ordered by begin, without the
// edited record (key): group assignments of regular groups only, every meal
// booking, every contract. Nullopt when the periods cannot be read (told by the reader):
// they are no absence of conflicts.
[[nodiscard]] std::optional<QList<PeriodConflict>>
storedPeriodConflicts(PeriodKind kind, qint64 kindnr, qint64 key, const QDate &b, const QDate &e);

// Asks about each conflict; the ones the user accepts to resolve, and in `refused`
// how many were declined. Asked before the save's transaction begins, so that no
// write lock is held while the user thinks.
QList<PeriodConflict> askPeriodConflicts(PeriodKind kind, const QList<PeriodConflict> &conflicts,
                                         int *refused);

// Applies accepted resolutions through a second business object of the same class,
// without a question; the number that could not be applied. The changes belong to
// the caller's transaction: a refused save rolls them back.
int applyPeriodResolutions(PeriodKind kind, const QDate &b, const QDate &e,
                           const QList<PeriodConflict> &accepted);

// Whether two readings of the stored conflicts name the same periods with the same
// dates: what the user answered still holds.
bool samePeriodConflicts(const QList<PeriodConflict> &a, const QList<PeriodConflict> &b);

// Asks about each conflict and applies the accepted ones; the number left unresolved.
int resolvePeriodConflicts(PeriodKind kind, const QDate &b, const QDate &e,
                           const QList<PeriodConflict> &conflicts);

// How a save of a child's period went with its overlaps.
enum class PeriodSave { Saved, Unresolved, Failed };

// The save of a period of the child (b..e of `kind`) under its overlaps: the stored
// conflicts are found and asked about with no transaction open; then the save's
// transaction (ChildSaveLock) begins, the conflicts are read again, and only when
// they are still those answered are the resolutions applied and the record written
// by `write` (false rolls everything back). When another workstation changed the
// child's periods in between, the user is asked again about what is stored now.
// With `check` false no overlap is looked at (an unchanged period). Periods that cannot
// be read (told by the reader) fail the save before anything is written.
PeriodSave savePeriodChecked(const xbo &bo, PeriodKind kind, qint64 kindnr, qint64 key, const QDate &b,
                             const QDate &e, bool check, const std::function<bool()> &write);

} // namespace kita
