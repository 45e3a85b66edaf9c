/*
 * Gives a child its main group unless the same child, group and start are already stored, and
 * spares an import run from asking the store for this on every row. A successful install reads the
 * stored assignments into a set and publishes the object through a file-wide pointer, where
 * assignMainGroup picks it up by way of current. Each assignment written is noted in the set and
 * in a journal. After each row the journal has to be ended with keep or undo, or a later undo
 * would also take back the rows before.
 */
#include "imports/importgroups.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/session.h"
#include "imports/kindgeneric.h"
#include "util/appcontext.h"

#include <limits>

namespace kita {

namespace {
// The object installed last, not owned. Each one remembers its predecessor, so nested runs have to
// end in the reverse order of their installs.
ImportGroupAssignments *g_groupAssignments = nullptr;
} // namespace

ImportGroupAssignments::~ImportGroupAssignments()
{
    if (m_installed)
        g_groupAssignments = m_previous;
}

// The start becomes its Julian day, so the set orders plain numbers: 1 January 2000 is 2451545 and
// the day after 2451546.
ImportGroupAssignments::Entry ImportGroupAssignments::entry(qint64 kindnr, qint64 grunr, const QDate &von)
{
    // Every date that is none is one start, as the stored ones compare.
    return {kindnr, grunr, von.isValid() ? von.toJulianDay() : std::numeric_limits<qint64>::min()};
}

// To be called once per object: a second call would make it its own predecessor.
bool ImportGroupAssignments::install()
{
    // The reader gives no rows as it gives a failure: the count tells them apart.
    QueryResult n, r;
    if (readDataRows(QStringLiteral("gk"), QStringLiteral("%d\\gruki g"), QStringLiteral("count(*) AS n"),
                     QString(), {}, QString(), n) != ReadOutcome::Rows)
        return false;
    // A count of zero is a good read of an empty table: the object is installed and holds nothing
    // yet.
    if (n.rows.at(0).at(0).toInt() > 0) {
        if (readDataRows(QStringLiteral("gk"), QStringLiteral("%d\\gruki g"),
                         QStringLiteral("g.kindnr, g.grunr, g.gkvon"), QString(), {}, QString(),
                         r) != ReadOutcome::Rows)
            return false;
        for (int i = 0; i < r.size(); ++i)
            m_held.insert(entry(r.value(i, QStringLiteral("kindnr")).toInt(),
                                r.value(i, QStringLiteral("grunr")).toInt(),
                                r.value(i, QStringLiteral("gkvon")).toDate()));
    }
    m_session = currentSession();
    m_client = appContext().clientNumber();
    m_previous = g_groupAssignments;
    g_groupAssignments = this;
    m_installed = true;
    return true;
}

// After a change of session or client the set no longer fits the data, so callers get nullptr and
// read the store themselves.
ImportGroupAssignments *ImportGroupAssignments::current()
{
    ImportGroupAssignments *g = g_groupAssignments;
    return g && g->m_session == currentSession() && g->m_client == appContext().clientNumber() ? g : nullptr;
}

bool ImportGroupAssignments::holds(qint64 kindnr, qint64 grunr, const QDate &von) const
{
    return m_held.count(entry(kindnr, grunr, von)) > 0;
}

// Only an entry new to the set enters the journal. Otherwise undo would erase an assignment that
// was there before the row.
void ImportGroupAssignments::note(qint64 kindnr, qint64 grunr, const QDate &von)
{
    if (m_held.insert(entry(kindnr, grunr, von)).second)
        m_journal.push_back(entry(kindnr, grunr, von));
}

void ImportGroupAssignments::undo()
{
    for (const Entry &e : m_journal)
        m_held.erase(e);
    m_journal.clear();
}

// True with existed set means that nothing had to be written. The end date is not compared: the
// same start with another bis still counts as existing.
bool assignMainGroup(RowUnit &unit, qint64 kindnr, qint64 grunr, const QDate &von, const QDate &bis,
                     bool &existed, QString &why)
{
    existed = false;
    ImportGroupAssignments *run = ImportGroupAssignments::current();
    QueryResult held;
    if (run) {
        if (run->holds(kindnr, grunr, von)) {
            existed = true;
            return true;
        }
    } else {
        ReadOutcome read;
        {
            // The row's protocol line tells a failure; assignments not read are none to make again.
            ReadFailuresToldByCaller told;
            read = readDataRows(QStringLiteral("gk"), QStringLiteral("%d\\gruki g"),
                                QStringLiteral("g.gkvon"), QStringLiteral("g.kindnr = ? AND g.grunr = ?"),
                                {Value(kindnr), Value(grunr)}, QStringLiteral("g.gkvon"), held);
        }
        if (read == ReadOutcome::Failed) {
            why = QStringLiteral("Die Gruppenzuordnungen des Kindes konnten nicht gelesen werden");
            return false;
        }
        for (int i = 0; i < held.size(); ++i)
            if (held.value(i, QStringLiteral("gkvon")).toDate() == von) {
                existed = true;
                return true;
            }
    }
    Imported<bogruki> gk;
    if (!gk.new_(Value(kindnr))) {
        why = gk.geterror();
        return false;
    }
    gk.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    gk.ds.set(QStringLiteral("grunr"), Value(grunr));
    gk.ds.set(QStringLiteral("gkvon"), Value(von));
    if (bis.isValid())
        gk.ds.set(QStringLiteral("gkbis"), Value(bis));
    gk.ds.set(QStringLiteral("typ"), Value(QStringLiteral("1")));
    if (!unit.write(gk)) {
        why = gk.geterror();
        return false;
    }
    // Noted only once the write has succeeded, so that a failed one does not make a later row
    // believe the assignment exists.
    if (run)
        run->note(kindnr, grunr, von);
    return true;
}

} // namespace kita
