#include "fees/exportunit.h"

#include "app/optiondefs.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/feesettings.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace kita {

namespace {

// The name of the server lock that every workstation's export takes: the counters may
// be kept per client or for all clients, so all exports of the installation take turns.
const QString kServerLock = QStringLiteral("kita.beitragsexport");
constexpr int kServerLockSeconds = 60;

// The lists of files waiting for their placement: client definitions of this group,
// one per unit under "ABLAGE-" and a name of its own; a line per file:
// temporary name TAB final name TAB 1 (replace) or 0.
const QString kJournalGroup = QStringLiteral("EXP");
const QString kJournalPrefix = QStringLiteral("ABLAGE-");

ExportUnit *&innermost()
{
    static ExportUnit *unit = nullptr;
    return unit;
}

// The connections an export writes to, each once: the client's data and the system
// store where its counters are kept, the run and its payment rows, and the session
// that holds the run's cursors.
QList<Connection *> exportConnections()
{
    QList<Connection *> out;
    const auto add = [&out](Connection *c) {
        if (c && c->isOpen() && !out.contains(c))
            out.append(c);
    };
    for (const char *t : {"bbeleg", "blauf", "szahlung", "sysmpr", "reg", "smandat"})
        add(tableConnection(QString::fromLatin1(t)));
    if (Session *s = currentSession(); s && s->isOpen())
        add(&s->connection());
    return out;
}

bool journalStore()
{
    return tableConnection(QStringLiteral("sysmpr")) && tablePresent(QStringLiteral("sysmpr"));
}

struct Journal
{
    QString key;
    QList<FilePlacementScope::Entry> files;
};

QList<Journal> readJournals()
{
    QList<Journal> out;
    if (!journalStore())
        return out;
    Connection *c = tableConnection(QStringLiteral("sysmpr"));
    QueryResult rows;
    if (!c->query(QStringLiteral("SELECT defkey, deftext FROM ") + tableRef(QStringLiteral("sysmpr")) +
                      QStringLiteral(" WHERE defgroup = ? AND defkey LIKE ?"),
                  {Value(kJournalGroup), Value(kJournalPrefix + u'%')}, rows))
        return out;
    for (const auto &row : rows.rows) {
        Journal j;
        j.key = row.value(0).toString().trimmed();
        for (const QString &line : row.value(1).toString().split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            if (f.size() == 3)
                j.files.append({f.at(0), f.at(1), f.at(2) == u"1"});
        }
        out.append(j);
    }
    return out;
}

bool journalPresent(const QString &key)
{
    for (const Journal &j : readJournals())
        if (j.key == key)
            return true;
    return false;
}

// Puts the files of every committed list under their names and removes the list.
void placeCommittedLists()
{
    for (const Journal &j : readJournals()) {
        // Committed: what is still under a temporary name goes where it was meant to.
        for (const FilePlacementScope::Entry &e : j.files)
            if (QFileInfo::exists(e.temp))
                SafeFile::placeNow(e.temp, e.path, e.replace);
        deleteManDef(j.key, kJournalGroup);
    }
}

} // namespace

void finishExportPlacements()
{
    // In a unit of its own: inside the lock no other workstation is placing its files.
    ExportUnit unit;
    QString error;
    if (unit.begin(error))
        unit.commit(error);
}

ExportUnit::ExportUnit() : m_outer(innermost())
{
    innermost() = this;
}

ExportUnit::~ExportUnit()
{
    rollback();
    if (innermost() == this)
        innermost() = m_outer;
}

ExportUnit *ExportUnit::current()
{
    return innermost();
}

bool ExportUnit::begin(QString &error)
{
    const QList<Connection *> all = exportConnections();
    if (isOutermost()) {
        // On a server the counters are read without a lock of their own: a second
        // workstation waits here until the first one's numbers are committed and its
        // files placed, and then reads them.
        for (Connection *c : all) {
            if (c->dialect() != u"mysql")
                continue;
            const Value got =
                c->selectValue(QStringLiteral("SELECT GET_LOCK(?, ?)"),
                               {Value(kServerLock), Value(qint64(kServerLockSeconds))}, Value());
            if (got.toInt() != 1) {
                unlock();
                error = QStringLiteral("Die Beitragsdaten werden gerade an einem anderen Arbeitsplatz "
                                       "exportiert. Bitte versuchen Sie es später noch einmal.");
                return false;
            }
            m_locked.append(c);
        }
    }
    for (Connection *c : all) {
        if (!c->begin(Connection::TransactionMode::Immediate)) {
            error = c->lastError();
            rollback();
            return false;
        }
        m_open.append(c);
    }
    m_begun = true;
    // Inside the lock and the write transaction no other export runs: the files of a run
    // killed after its commit are put in place before this one draws its numbers.
    if (isOutermost())
        placeCommittedLists();
    return true;
}

void ExportUnit::drewFileNumber(const IniProfile &ini, const QString &section, qint64 before)
{
    if (drewFileNumber(ini, section))
        return;
    m_filenumbers.append({&ini, section, before});
}

bool ExportUnit::drewFileNumber(const IniProfile &ini, const QString &section) const
{
    for (const ExportUnit *u = this; u; u = u->m_outer)
        for (const FileNumber &n : u->m_filenumbers)
            if (n.ini == &ini && n.section.compare(section, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void ExportUnit::restoreFileNumbers()
{
    // Still inside the lock (an inner unit's is its outer one's): no other workstation
    // has drawn a number since.
    for (const FileNumber &n : std::as_const(m_filenumbers))
        storeSetting(optionDefs().dateinummer, Value(n.before), FeeSectionStores(*n.ini, n.section));
    m_filenumbers.clear();
}

bool ExportUnit::writeJournal(QString &error)
{
    const QList<FilePlacementScope::Entry> files = m_files.entries();
    if (files.isEmpty() || !journalStore())
        return true;
    QStringList lines;
    for (const FilePlacementScope::Entry &e : files)
        lines << e.temp + u'\t' + e.path + u'\t' + (e.replace ? u'1' : u'0');
    m_journal = kJournalPrefix + QString::number(QDateTime::currentMSecsSinceEpoch(), 36) + u'-' +
                QString::number(QRandomGenerator::global()->generate(), 36);
    if (!setManDef(m_journal, kJournalGroup, lines.join(u'\n'))) {
        error = QStringLiteral("Die Liste der Exportdateien konnte nicht gespeichert werden.");
        m_journal.clear();
        return false;
    }
    return true;
}

bool ExportUnit::placeFiles(QString &error)
{
    if (m_journal.isEmpty()) {
        if (!m_files.place()) {
            error = m_files.failure();
            return false;
        }
        return true;
    }
    // The list is taken off in a transaction of its own: a unit of another workstation
    // that began after the commit may have put the files in place already.
    Connection *c = tableConnection(QStringLiteral("sysmpr"));
    const bool open = c && c->begin(Connection::TransactionMode::Immediate);
    bool ok = true;
    if (journalPresent(m_journal)) {
        ok = m_files.place();
        if (!ok)
            error = m_files.failure();
        deleteManDef(m_journal, kJournalGroup);
    } else {
        m_files.discard();
    }
    if (open && !c->commit())
        c->rollback();
    m_journal.clear();
    return ok;
}

bool ExportUnit::commit(QString &error)
{
    if (!m_begun)
        return false;
    if (!isOutermost()) {
        while (!m_open.isEmpty()) {
            Connection *c = m_open.takeLast();
            if (!c->commit()) {
                error = c->lastError();
                c->rollback();
                rollback();
                return false;
            }
        }
        m_files.place(); // hands them to the outer unit
        m_outer->m_filenumbers += m_filenumbers;
        m_filenumbers.clear();
        m_begun = false;
        return true;
    }
    if (!writeJournal(error)) {
        rollback();
        return false;
    }
    crashpoint("exportunit-committing");
    // The client's data first: should it fail, nothing has been committed yet.
    while (!m_open.isEmpty()) {
        Connection *c = m_open.takeFirst();
        if (!c->commit()) {
            error = c->lastError();
            c->rollback();
            m_journal.clear();
            rollback();
            return false;
        }
    }
    m_filenumbers.clear();
    m_begun = false;
    crashpoint("exportunit-committed");
    const bool placed = placeFiles(error);
    m_placefailed = !placed;
    unlock();
    return placed;
}

void ExportUnit::rollback()
{
    if (m_begun)
        restoreFileNumbers();
    m_filenumbers.clear();
    while (!m_open.isEmpty())
        m_open.takeLast()->rollback();
    m_files.discard();
    m_begun = false;
    unlock();
}

void ExportUnit::removeStrayTemporaries(const QString &folder)
{
    FilePlacementScope::removeStrayTemporaries(folder);
}

void ExportUnit::unlock()
{
    for (Connection *c : std::as_const(m_locked))
        c->selectValue(QStringLiteral("SELECT RELEASE_LOCK(?)"), {Value(kServerLock)});
    m_locked.clear();
}

} // namespace kita
