#pragma once

#include "data/connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

class xbo;

// Rows of a query through the data reader (the client filter added on a server),
// in the current session; false when none were found or the read failed.
bool readChildRows(const QString &dataId, const QString &from, const QString &fields, const QString &where,
                   const Params &params, const QString &order, QueryResult &rows);

// The transaction of a save that must see the child's stored periods as they are:
// it begins at once (immediate locally, so no other workstation writes meanwhile)
// and, on an SQL server, locks the child's KIND row, so that a second workstation
// saving a period of the same child waits until this save is committed and then
// checks against it. Rolled back unless committed.
class ChildSaveLock
{
public:
    ChildSaveLock(const xbo &bo, qint64 kindnr);
    ~ChildSaveLock();
    ChildSaveLock(const ChildSaveLock &) = delete;
    ChildSaveLock &operator=(const ChildSaveLock &) = delete;

    bool ok() const { return m_active; }
    bool commit();
    void rollback();

private:
    Connection *m_c = nullptr;
    bool m_active = false;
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
// booking, every contract.
QList<PeriodConflict> storedPeriodConflicts(PeriodKind kind, qint64 kindnr, qint64 key, const QDate &b,
                                            const QDate &e);

// Asks about each conflict and applies the accepted resolutions through a second
// business object of the same class; the number left unresolved. Applied changes
// belong to the caller's transaction: a refused save rolls them back.
int resolvePeriodConflicts(PeriodKind kind, const QDate &b, const QDate &e,
                           const QList<PeriodConflict> &conflicts);

} // namespace kita
