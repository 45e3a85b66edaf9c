#pragma once

#include "io/fileplacement.h"

#include <QList>
#include <QLockFile>
#include <QSet>
#include <QString>
#include <memory>
#include <utility>

namespace kita {

class Connection;
class IniProfile;

// A fee run whose waiting files a unit put in the export folder when it began (the list
// of the run went): files are those that now stand under their names.
struct PlacedExportRun
{
    qint64 client = 0; // 0: a list of the older form, which names no client
    qint64 run = 0;
    QStringList files;
    bool refused = false; // the run was about to be written again and was not
};

// One export as a unit of work over every connection it writes to (the client's data,
// the counters' store, the session with the run's cursors). The outermost unit is the
// one that counts: it takes the installation's export lock before it reads a counter,
// and places the files of the exports inside it only once its own commit went through,
// so that a run billed around an export (the fee-collection assistant opens its unit
// before the run is made) and the export's files stand or fall together. An inner unit
// is a savepoint: its files and its drawn file numbers go to the outer one.
//
// Placing the files after the commit is made safe against a kill by a list of the
// files kept in the client definitions within the same commit: the next unit that
// begins puts the files of a committed list under their names, and removes the
// temporaries of a run that never committed (see removeStrayTemporaries).
class ExportUnit
{
public:
    ExportUnit();
    ~ExportUnit(); // rolls back what was not committed
    ExportUnit(const ExportUnit &) = delete;
    ExportUnit &operator=(const ExportUnit &) = delete;

    // The innermost open unit; nullptr outside of every unit.
    static ExportUnit *current();
    bool isOutermost() const { return m_outer == nullptr; }

    // Takes the lock (outermost only; without wait, only when no other workstation holds
    // it), finishes the placements a killed run left and begins the transaction; false
    // with the reason.
    bool begin(QString &error, bool wait = true);
    // The fee run this unit exports: its list of files names it (the outermost unit's).
    // False when the run must not be written: its waiting files were put in the export
    // folder just now (by this unit's begin or by a unit of the same pass), or they still
    // wait there. A second set would bring its bookings into the accounting system twice;
    // the unit tells the user which files stand.
    [[nodiscard]] bool noteRun(qint64 run);
    // Inner: hands files and file numbers to the outer unit. Outermost: commits, then
    // places the files and frees the lock; false with the reason when the commit (or a
    // file's placement) failed; after a failed commit nothing is kept. A failure for a lost
    // link to the server has no reason: the server's connection tells it, once.
    bool commit(QString &error);
    // Gives back the file numbers drawn, rolls back, removes the files and frees the lock.
    void rollback();

    // A file number drawn in this unit from the export settings: given back (inside the
    // lock) when the unit rolls back. The first number drawn per store counts. Drawn from
    // an ini file, the number is first recorded beside it ("<ini>.dateinummer-<unit>-<n>"),
    // and the record goes with the unit's commit or roll-back: the next outermost unit
    // gives back the number of a unit killed before its commit while the counter still
    // stands right after it (see giveBackUndeliveredFileNumbers).
    void drewFileNumber(const IniProfile &ini, const QString &section, qint64 before);
    // The file numbers this unit drew are given back at once (no file was written).
    void giveBackFileNumbers() { restoreFileNumbers(); }
    // After a failed commit: the data were committed, but a file could not be placed.
    bool placementFailed() const { return m_placefailed; }
    // Whether this unit (or an outer one) drew a number from that store.
    bool drewFileNumber(const IniProfile &ini, const QString &section) const;

    // The temporaries of exports in the folder that neither an open unit nor a committed
    // list waits for are what a run killed before its commit left: removed. Runs inside
    // the lock, after begin placed the committed lists.
    void removeStrayTemporaries(const QString &folder);

    FilePlacementScope &files() { return m_files; }

private:
    struct FileNumber
    {
        const IniProfile *ini = nullptr;
        QString section;
        qint64 before = 0;
        // The number's record beside its ini file while the unit lives, and its lock: a
        // number drawn by a unit killed before its commit is given back by the next one.
        QString record;
        std::shared_ptr<QLockFile> alive;
    };
    void restoreFileNumbers();
    void dropFileNumberRecords();
    ExportUnit *outermost();
    void unlock();
    bool writeJournal(QString &error);
    bool placeFiles(QString &error);
    void tellNotices();

    ExportUnit *m_outer = nullptr;
    FilePlacementScope m_files;
    QList<Connection *> m_open;
    QList<std::pair<Connection *, QString>> m_locked; // the server locks held, by name
    QList<FileNumber> m_filenumbers;
    QString m_id;      // the outermost unit's: its list's key and its temporaries' owner
    QString m_journal; // the key of this unit's list of files, once written
    QList<qint64> m_runs;
    QStringList m_notices;           // what the placements of committed lists could not finish
    QStringList m_infos;             // what they found the accounting system had taken already
    QList<PlacedExportRun> m_placed; // the runs whose lists they finished
    bool m_begun = false;
    bool m_placefailed = false;
};

// One export the user asked for (a period, the marked runs, the client's open): a run whose
// waiting files a unit inside it put in place is not written again by a later unit of it,
// and what was put in place is told once, when it ends. Only an export asked for again
// writes a new set of the run's files. Passes nest: the outermost one counts.
class ExportPass
{
public:
    ExportPass();
    ~ExportPass(); // tells what its units put in place
    ExportPass(const ExportPass &) = delete;
    ExportPass &operator=(const ExportPass &) = delete;

    static ExportPass *current();
    // Whether a unit of the pass put the active client's run's waiting files in place.
    bool placed(qint64 run) const;
    // The run is not written again; its placement is told so.
    void refuse(qint64 run);

private:
    friend class ExportUnit;
    ExportPass *m_outer = nullptr;
    QList<PlacedExportRun> m_placed;
    QSet<QString> m_told; // what its units told of the files they found
};

// Puts the files of every committed list a killed run left under their names and
// removes the list, in a unit of its own; the placements of a run that died after its
// commit are so finished before the user looks into the export folder. Without wait it
// does nothing while another workstation holds the export lock (that one places them).
// What it cannot finish it tells the user. False when it could not begin (why gets the
// reason): the lists then wait.
bool finishExportPlacements(bool wait = true, QString *why = nullptr);
// The active client's fee runs whose committed lists still wait for their files.
QList<qint64> unplacedExportRuns();
// "Die Dateien des Laufs N liegen noch nicht im Exportordner; …": what the user is told of
// a run whose files wait while no placement could run.
QString unplacedRunText(qint64 run);
// Tells the user of each such run (where the client opens and cannot place them now).
void tellUnplacedExportRuns();
// The name of the export's server lock on the connection's database: every workstation of
// that installation takes it, installations sharing the server do not wait for each other.
QString exportLockName(Connection &c);
// The temporaries the committed lists wait for: no writer may remove them.
QSet<QString> exportListTemporaries();
// Whether a committed list of the active client's fee run still waits for its files
// (which: their names).
bool exportRunUnplaced(qint64 run, QString *which = nullptr);

} // namespace kita
