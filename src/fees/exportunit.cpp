#include "fees/exportunit.h"

#include "app/optiondefs.h"
#include "app/xprofile.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/dataenv.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "fees/feerunreset.h"
#include "fees/feesettings.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/messages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <algorithm>
#include <utility>

namespace kita {

namespace {

// The name of the server lock that every workstation's export takes: the counters may
// be kept per client or for all clients, so all exports of the installation take turns.
// The installation is the database: installations sharing one server do not wait for
// each other (see exportLockName).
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

// One committed list: its key, what it says of its run, and the files still waiting.
struct Journal
{
    QString key;
    QString label;      // "der Beitragsexport vom …"
    QList<qint64> runs; // the fee runs exported in it
    // The client whose runs they are: clients with databases of their own number their
    // runs each from 1, while the lists of all of them stand in the system folder's
    // definitions. 0 in a list of the older form, which tells none.
    qint64 client = 0;
    QList<FilePlacementScope::Entry> files;
    QList<QPair<qint64, qint64>> stamps; // per file: size and modification time of the temporary
};

// A line per file: temporary TAB final name TAB 1 (replace) or 0 TAB size TAB modification
// time in ms; "#" lines say whose the list is (its text, runs and client). Lists of the
// older form have three fields.
QString journalText(const Journal &j)
{
    QStringList lines;
    lines << QStringLiteral("#text\t") + j.label;
    QStringList runs;
    for (const qint64 r : j.runs)
        runs << QString::number(r);
    lines << QStringLiteral("#lauf\t") + runs.join(u',');
    if (j.client > 0)
        lines << QStringLiteral("#mandant\t") + QString::number(j.client);
    for (qsizetype i = 0; i < j.files.size(); ++i) {
        const FilePlacementScope::Entry &e = j.files.at(i);
        const auto stamp = i < j.stamps.size() ? j.stamps.at(i) : qMakePair(qint64(-1), qint64(-1));
        lines << e.temp + u'\t' + e.path + u'\t' + (e.replace ? u'1' : u'0') + u'\t' +
                     QString::number(stamp.first) + u'\t' + QString::number(stamp.second);
    }
    return lines.join(u'\n');
}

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
            if (f.size() == 2 && f.at(0) == u"#text") {
                j.label = f.at(1);
            } else if (f.size() == 2 && f.at(0) == u"#mandant") {
                j.client = f.at(1).toLongLong();
            } else if (f.size() == 2 && f.at(0) == u"#lauf") {
                for (const QString &r : f.at(1).split(u',', Qt::SkipEmptyParts))
                    j.runs << r.toLongLong();
            } else if (f.size() == 3 || f.size() == 5) {
                j.files.append({f.at(0), f.at(1), f.at(2) == u"1"});
                j.stamps.append(f.size() == 5 ? qMakePair(f.at(3).toLongLong(), f.at(4).toLongLong())
                                              : qMakePair(qint64(-1), qint64(-1)));
            }
        }
        if (j.label.isEmpty())
            j.label = QStringLiteral("ein Beitragsexport");
        out.append(j);
    }
    return out;
}

QPair<qint64, qint64> fileStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {-1, -1};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// A file whose temporary is gone stands under its name when the file there is the one
// the list names: a rename keeps its size and time. A list of the older form tells
// neither, so that any file of the name counts.
bool standsUnderItsName(const Journal &j, qsizetype i)
{
    const QPair<qint64, qint64> want = j.stamps.value(i, {-1, -1});
    const QPair<qint64, qint64> got = fileStamp(j.files.at(i).path);
    if (got.first < 0)
        return false;
    return want.first < 0 || want == got;
}

// Puts the files of every committed list under their names; a list goes once each of its
// files stands. A file that cannot be placed keeps its temporary and its list (the next
// start tries again), one whose temporary is gone is told: notices gets what to tell as
// a fault, infos what to tell as news, placed the runs whose lists went.
void placeCommittedLists(QStringList &notices, QStringList &infos, QList<PlacedExportRun> &placed)
{
    for (Journal j : readJournals()) {
        Journal left = j;
        left.files.clear();
        left.stamps.clear();
        // After a file that cannot be placed the rest of the set waits with it, in its order.
        bool blocked = false;
        // The files of the list that stand under their names now: put there just now, or
        // before by a unit killed on the way (not another writer's file of the name).
        QStringList standing;
        for (qsizetype i = 0; i < j.files.size(); ++i) {
            const FilePlacementScope::Entry &e = j.files.at(i);
            const QString file = QDir::toNativeSeparators(e.path);
            if (blocked && QFileInfo::exists(e.temp)) {
                left.files << e;
                left.stamps << j.stamps.value(i, {-1, -1});
                continue;
            }
            if (!QFileInfo::exists(e.temp)) {
                // No writer removes a temporary a committed list names, and the list is
                // rewritten only after the renames: a temporary gone with nothing under its
                // name was put there by a unit killed before it took its list off, and the
                // accounting system has taken the file since.
                if (!QFileInfo::exists(e.path))
                    infos << QStringLiteral("Die Datei '") + file +
                                 QStringLiteral("' wurde abgelegt und liegt nicht mehr im Exportordner "
                                                "(von der Buchhaltung übernommen).");
                else if (standsUnderItsName(j, i))
                    standing << file;
                else
                    notices << QStringLiteral("Die Datei '") + file + QStringLiteral("' von ") + j.label +
                                   QStringLiteral(" fehlt: die fertige Datei '") +
                                   QDir::toNativeSeparators(e.temp) +
                                   QStringLiteral("', die nach dem Speichern des Laufs noch umbenannt werden "
                                                  "musste, ist nicht mehr vorhanden.\rBitte wiederholen Sie "
                                                  "den Export dieses Laufs (\"Export wiederholen\"), damit "
                                                  "die Buchhaltung die Datei erhält.");
                continue;
            }
            const SafeFile::Placed placed = SafeFile::placeChecked(e.temp, e.path, e.replace);
            if (placed == SafeFile::Placed::NotRenamed) {
                blocked = true;
                left.files << e;
                left.stamps << j.stamps.value(i, {-1, -1});
                notices << QStringLiteral("Die Datei '") + file + QStringLiteral("' von ") + j.label +
                               QStringLiteral(
                                   " konnte nicht angelegt werden. Sie liegt fertig unter dem Namen '") +
                               QDir::toNativeSeparators(e.temp) +
                               QStringLiteral("' und wird beim nächsten Export oder Programmstart erneut "
                                              "abgelegt.\rBitte prüfen Sie das Exportverzeichnis (Rechte, "
                                              "freier Platz, gleichnamige Datei).");
            } else {
                standing << file;
                if (placed == SafeFile::Placed::NotSynced)
                    notices << QStringLiteral("Die Datei '") + file + QStringLiteral("' von ") + j.label +
                                   QStringLiteral(
                                       " wurde angelegt, das Verzeichnis konnte aber nicht auf den "
                                       "Datenträger geschrieben werden.");
            }
        }
        if (left.files.isEmpty()) {
            deleteManDef(j.key, kJournalGroup);
            // The run's files are delivered now: the user who looks for them is told where
            // they are, and no export of this pass writes the run a second time.
            for (const qint64 run : std::as_const(j.runs))
                placed.append({j.client, run, standing, false});
        } else if (left.files.size() != j.files.size()) {
            setManDef(j.key, kJournalGroup, journalText(left));
        }
    }
}

// What the user reads of a run whose waiting files were put in place; empty where there is
// nothing to add to what was told of each file (the accounting system took them all).
QString placedRunText(const PlacedExportRun &p)
{
    const QString run = QStringLiteral("Die Dateien des Laufs ") + QString::number(p.run);
    if (p.files.isEmpty())
        return p.refused ? run + QStringLiteral(" sind bereits abgelegt und von der Buchhaltung übernommen; "
                                                "der Export wird nicht wiederholt.")
                         : QString();
    return run + QStringLiteral(" lagen noch nicht im Exportordner und sind jetzt dort: ") +
           p.files.join(QStringLiteral(", ")) +
           (p.refused ? QStringLiteral("; der Export wird nicht wiederholt.") : QStringLiteral("."));
}

// Where the active client's run stands among those placed; -1 where it does not.
qsizetype placedIndex(const QList<PlacedExportRun> &placed, qint64 run)
{
    const qint64 client = currentDataEnv().clientNumber;
    for (qsizetype i = 0; i < placed.size(); ++i)
        if (placed.at(i).run == run && (placed.at(i).client <= 0 || placed.at(i).client == client))
            return i;
    return -1;
}

ExportPass *&currentPass()
{
    static ExportPass *pass = nullptr;
    return pass;
}

// The temporaries the committed lists still wait for: no writer removes them.
QSet<QString> listedTemporaries()
{
    QSet<QString> out;
    for (const Journal &j : readJournals())
        for (const FilePlacementScope::Entry &e : j.files)
            out.insert(e.temp);
    return out;
}

const QString kNumberRecord = QStringLiteral(".dateinummer-");

// The records of file numbers that the units of this process hold while they run.
QSet<QString> &ownRecords()
{
    static QSet<QString> records;
    return records;
}

// Whether a lock file was written on this machine: its host name and, where it tells one,
// its machine id are this machine's. Machines copied from one image, or set up with the
// same default name, share the host name, not the id.
bool writtenOnThisMachine(const QString &lockFile)
{
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    const QByteArray id = lines.value(3).trimmed();
    return QString::fromUtf8(lines.value(2).trimmed()) == QSysInfo::machineHostName() &&
           (id.isEmpty() || id == QSysInfo::machineUniqueId());
}

// A record's lock, inside the export lock: held by a unit of this process or by a program
// that runs on this machine (the lock of one that died here is stale, and the lock file
// takes it over itself), or it belongs to a dead unit and is taken over (lock then holds
// it). A lock written on another machine never goes stale here, whatever its host name
// says, and a process number written there may run here.
bool takeDeadLock(QLockFile &lock, const QString &record)
{
    if (ownRecords().contains(record))
        return false;
    if (lock.tryLock(0))
        return true;
    const QString file = record + QStringLiteral(".lock");
    if (writtenOnThisMachine(file))
        return false;
    QFile::remove(file);
    return lock.tryLock(0);
}

// The value the counter holds right after the number was drawn: the next one, or the
// first again after the last (999 for the most, 9999 for those of four digits).
bool standsRightAfter(qint64 drawn, qint64 counter)
{
    return counter == drawn + 1 || (drawn == 999 && counter == 1) || (drawn >= 9999 && counter == 0);
}

// The records of file numbers that units drew from the export settings' ini files and
// that are still there: a unit removes its records with its commit or roll-back, so that
// one found here whose unit's lock is free belongs to a unit killed on the way. Committed
// (its list of files is there: this runs before the lists are placed) the number went
// with its files; else it was never delivered and is given back while the counter stands
// right after it, under the ini's change lock. Otherwise the gap stays, and the change
// log and the user are told which number no file carries.
//
// This runs inside the export lock, where no unit of the installation can be running (a
// unit records its numbers only once it has begun inside that lock): a record is that of
// a dead unit unless a live program of this machine holds its lock. The record's own lock
// tells it on this machine; one written on another machine, of whatever host name, is
// dead, and the group ini is shared between the workstations.
void giveBackUndeliveredFileNumbers(QStringList &notices)
{
    QSet<QString> committed;
    for (const Journal &j : readJournals())
        committed.insert(j.key);
    QStringList seen;
    for (const IniScope scope : {IniScope::Group, IniScope::System}) {
        const QString file = appContext().ini(scope).getinifilename();
        if (file.isEmpty() || seen.contains(file))
            continue;
        seen << file;
        const QFileInfo fi(file);
        const QDir folder = fi.absoluteDir();
        const QString prefix = fi.fileName() + kNumberRecord;
        for (const QString &name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden)) {
            if (name.endsWith(QStringLiteral(".lock")))
                continue;
            if (name.contains(QStringLiteral(".~"))) {
                // A record's temporary: its unit died before the record stood, so before the
                // number was written back.
                const QString of = folder.filePath(name.section(QStringLiteral(".~"), 0, 0));
                QLockFile writer(of + QStringLiteral(".lock"));
                writer.setStaleLockTime(0);
                if (takeDeadLock(writer, of)) {
                    QFile::remove(folder.filePath(name));
                    writer.unlock();
                }
                continue;
            }
            const QString record = folder.filePath(name);
            QLockFile alive(record + QStringLiteral(".lock"));
            alive.setStaleLockTime(0);
            if (!takeDeadLock(alive, record))
                continue; // its unit still runs on this machine
            const QString unit = name.mid(prefix.size()).section(u'-', 0, 0);
            QFile f(record);
            const QStringList fields = f.open(QIODevice::ReadOnly)
                                           ? QString::fromUtf8(f.readAll()).trimmed().split(u'\t')
                                           : QStringList();
            f.close();
            const QString section = fields.value(0);
            bool ok = false;
            const qint64 drawn = fields.value(1).toLongLong(&ok);
            if (!committed.contains(kJournalPrefix + unit) && ok && !section.isEmpty()) {
                const SettingDef &d = optionDefs().dateinummer;
                const SettingDef row = d.leavesSection() ? d.in(section) : d;
                const IniFileRows counters(file);
                const QString counter = counters.text(row);
                if (standsRightAfter(drawn, counter.toLongLong()) &&
                    counters.replace(row, counter, QString::number(drawn))) {
                    changeLog().addmsg(
                        QStringLiteral("EXPORT"), QStringLiteral("Dateinummer zurückgegeben"),
                        QStringLiteral("Die Dateinummer %1 eines abgebrochenen Beitragsexports "
                                       "wurde nicht geliefert und wird wieder vergeben.")
                            .arg(drawn));
                } else if (counter.toLongLong() != drawn) {
                    const QString text =
                        QStringLiteral(
                            "Die Dateinummer %1 wurde nicht geliefert: Ein Beitragsexport, der sie "
                            "gezogen hatte, wurde vor seinem Abschluss abgebrochen, und die "
                            "Dateinummer steht inzwischen auf %2. Die Buchhaltung erhält keine "
                            "Datei mit der Nummer %1.")
                            .arg(drawn)
                            .arg(counter.isEmpty() ? QStringLiteral("\"\"") : counter);
                    changeLog().addmsg(QStringLiteral("EXPORT"),
                                       QStringLiteral("Dateinummer nicht geliefert"), text);
                    notices << text;
                }
            }
            QFile::remove(record);
            alive.unlock();
        }
    }
}

QString newUnitId()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch(), 36) +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

} // namespace

bool finishExportPlacements(bool wait, QString *why)
{
    // In a unit of its own: inside the lock no other workstation is placing its files.
    ExportUnit unit;
    QString error;
    if (!unit.begin(error, wait)) {
        if (why)
            *why = error;
        return false;
    }
    unit.commit(error);
    return true;
}

QList<qint64> unplacedExportRuns()
{
    const qint64 client = currentDataEnv().clientNumber;
    QList<qint64> out;
    for (const Journal &j : readJournals())
        if (j.client <= 0 || j.client == client)
            for (const qint64 r : j.runs)
                if (!out.contains(r))
                    out << r;
    std::sort(out.begin(), out.end());
    return out;
}

QString unplacedRunText(qint64 run)
{
    return QStringLiteral("Die Dateien des Laufs ") + QString::number(run) +
           QStringLiteral(" liegen noch nicht im Exportordner; sie werden beim nächsten Export oder "
                          "Öffnen abgelegt.");
}

void tellUnplacedExportRuns()
{
    for (const qint64 run : unplacedExportRuns())
        MsgInfo(unplacedRunText(run));
}

QString exportLockName(Connection &c)
{
    const QString db = c.selectValue(QStringLiteral("SELECT DATABASE()"), {}, Value(QString())).toString();
    const QString name = kServerLock + u'.' + db.trimmed().toLower();
    // The server's lock names hold 64 characters.
    if (name.size() <= 64)
        return name;
    return kServerLock + u'.' +
           QString::fromLatin1(QCryptographicHash::hash(db.toUtf8(), QCryptographicHash::Md5).toHex());
}

QSet<QString> exportListTemporaries()
{
    return listedTemporaries();
}

bool exportRunUnplaced(qint64 run, QString *which)
{
    // Only the active client's: another client's run of the same number is none of its.
    const qint64 client = currentDataEnv().clientNumber;
    for (const Journal &j : readJournals()) {
        if (!j.runs.contains(run) || (j.client > 0 && j.client != client))
            continue;
        if (which) {
            QStringList names;
            for (const FilePlacementScope::Entry &e : j.files)
                names << QDir::toNativeSeparators(e.path);
            *which = names.join(QStringLiteral(", "));
        }
        return true;
    }
    return false;
}

ExportUnit::ExportUnit() : m_outer(innermost())
{
    innermost() = this;
    // The temporaries of an export say whose they are: the list its commit writes.
    if (!m_outer) {
        m_id = newUnitId();
        m_files.setOwner(QStringLiteral("exp_") + m_id);
    }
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

bool ExportUnit::begin(QString &error, bool wait)
{
    // A database without the columns the exports note their runs and files in would take
    // the files without their record.
    if (const QString refused = layoutRefusal(); isOutermost() && !refused.isEmpty()) {
        error = refused;
        return false;
    }
    const QList<Connection *> all = exportConnections();
    if (isOutermost()) {
        // On a server the counters are read without a lock of their own: a second
        // workstation waits here until the first one's numbers are committed and its
        // files placed, and then reads them.
        for (Connection *c : all) {
            if (c->dialect() != u"mysql")
                continue;
            const QString name = exportLockName(*c);
            const Value got =
                c->selectValue(QStringLiteral("SELECT GET_LOCK(?, ?)"),
                               {Value(name), Value(qint64(wait ? kServerLockSeconds : 0))}, Value());
            if (got.toInt() != 1) {
                unlock();
                error = QStringLiteral("Die Beitragsdaten werden gerade an einem anderen Arbeitsplatz "
                                       "exportiert. Bitte versuchen Sie es später noch einmal.");
                return false;
            }
            m_locked.append({c, name});
        }
    }
    for (Connection *c : all) {
        // Without waiting: a store another workstation writes to is busy at once.
        auto *file = wait ? nullptr : dynamic_cast<SqliteConnection *>(c);
        const int busy = file ? file->busyTimeout() : 0;
        if (file)
            file->setBusyTimeout(0);
        const bool begun = c->begin(Connection::TransactionMode::Immediate);
        if (file)
            file->setBusyTimeout(busy);
        if (!begun) {
            error = c->lastError();
            rollback();
            return false;
        }
        m_open.append(c);
    }
    m_begun = true;
    // Inside the lock and the write transaction no other export runs: the files of a run
    // killed after its commit are put in place before this one draws its numbers.
    if (isOutermost()) {
        // Before the lists are placed: a record whose unit's list is there was committed.
        giveBackUndeliveredFileNumbers(m_notices);
        placeCommittedLists(m_notices, m_infos, m_placed);
    }
    return true;
}

bool ExportUnit::noteRun(qint64 run)
{
    ExportUnit *u = outermost();
    if (run <= 0)
        return true;
    if (const qsizetype i = placedIndex(u->m_placed, run); i >= 0) {
        u->m_placed[i].refused = true;
        return false;
    }
    if (ExportPass *pass = ExportPass::current(); pass && pass->placed(run)) {
        pass->refuse(run);
        return false;
    }
    QString which;
    if (exportRunUnplaced(run, &which)) {
        u->m_notices << QStringLiteral("Der Export des Laufs ") + QString::number(run) +
                            QStringLiteral(" wird nicht wiederholt: seine Dateien ") + which +
                            QStringLiteral(" sind gespeichert, konnten aber noch nicht unter ihren Namen "
                                           "abgelegt werden.\rBitte beheben Sie die gemeldete Ursache; die "
                                           "Dateien werden beim nächsten Export oder Programmstart abgelegt. "
                                           "Ein wiederholter Export brächte dieselben Buchungen ein zweites "
                                           "Mal in die Buchhaltung.");
        return false;
    }
    if (!u->m_runs.contains(run))
        u->m_runs << run;
    return true;
}

ExportUnit *ExportUnit::outermost()
{
    ExportUnit *u = this;
    while (u->m_outer)
        u = u->m_outer;
    return u;
}

void ExportUnit::drewFileNumber(const IniProfile &ini, const QString &section, qint64 before)
{
    if (drewFileNumber(ini, section))
        return;
    // Numbers are recorded only inside a begun outermost unit, so inside the export lock:
    // the next unit that begins may then take any record it finds for a dead unit's.
    Q_ASSERT(outermost()->m_begun);
    FileNumber n{&ini, section, before, QString(), nullptr};
    // On the disk before the number is written back: a kill between the two leaves a
    // record of a number the counter never passed, which the next unit drops.
    if (const QString file = ini.getinifilename(); !file.isEmpty() && outermost()->m_begun) {
        static int drawnInProcess = 0;
        n.record = file + kNumberRecord + outermost()->m_id + u'-' + QString::number(++drawnInProcess);
        n.alive = std::make_shared<QLockFile>(n.record + QStringLiteral(".lock"));
        n.alive->setStaleLockTime(0);
        SafeFile f(n.record);
        if (!n.alive->tryLock(0) || !f.open() ||
            !f.write((section + u'\t' + QString::number(before)).toUtf8()) || !f.finish()) {
            n.record.clear();
            n.alive.reset();
        } else {
            f.keep();
            if (!SafeFile::placeNow(f.temporaryName(), n.record, true)) {
                QFile::remove(f.temporaryName());
                n.record.clear();
                n.alive.reset();
            }
        }
        if (!n.record.isEmpty())
            ownRecords().insert(n.record);
    }
    m_filenumbers.append(n);
}

void ExportUnit::dropFileNumberRecords()
{
    for (FileNumber &n : m_filenumbers) {
        if (!n.record.isEmpty()) {
            QFile::remove(n.record);
            ownRecords().remove(n.record);
        }
        if (n.alive)
            n.alive->unlock();
        n.alive.reset();
    }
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
    dropFileNumberRecords();
    m_filenumbers.clear();
}

bool ExportUnit::writeJournal(QString &error)
{
    const QList<FilePlacementScope::Entry> files = m_files.entries();
    if (files.isEmpty() || !journalStore())
        return true;
    Journal j;
    j.key = kJournalPrefix + m_id;
    j.runs = m_runs;
    j.client = currentDataEnv().clientNumber;
    QStringList runs;
    for (const qint64 r : m_runs)
        runs << QString::number(r);
    j.label = QStringLiteral("dem Beitragsexport vom ") +
              appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(" (Mandant ") +
              QString::number(currentDataEnv().clientNumber) +
              (runs.isEmpty() ? QString() : QStringLiteral(", Lauf ") + runs.join(QStringLiteral(", "))) +
              u')';
    j.files = files;
    for (const FilePlacementScope::Entry &e : files)
        j.stamps << fileStamp(e.temp);
    m_journal = j.key;
    if (!setManDef(m_journal, kJournalGroup, journalText(j))) {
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
    Journal mine;
    bool present = false;
    for (const Journal &j : readJournals())
        if (j.key == m_journal) {
            mine = j;
            present = true;
        }
    if (present) {
        ok = m_files.place();
        // A committed run keeps what could not be placed: under its temporary names and
        // on its list, for the next unit to place.
        const QList<FilePlacementScope::Entry> left = m_files.release();
        if (!ok)
            error = m_files.failure();
        if (left.isEmpty()) {
            deleteManDef(m_journal, kJournalGroup);
        } else {
            Journal rest = mine;
            rest.files.clear();
            rest.stamps.clear();
            for (qsizetype i = 0; i < mine.files.size(); ++i)
                for (const FilePlacementScope::Entry &e : left)
                    if (e.temp == mine.files.at(i).temp) {
                        rest.files << mine.files.at(i);
                        rest.stamps << mine.stamps.value(i, {-1, -1});
                    }
            setManDef(m_journal, kJournalGroup, journalText(rest));
            error +=
                QStringLiteral("\rDie Daten des Laufs sind gespeichert. Seine übrigen Dateien liegen fertig "
                               "unter vorläufigen Namen und werden beim nächsten Export oder Programmstart "
                               "abgelegt.");
        }
    } else {
        // Another workstation's unit placed them meanwhile.
        m_files.release();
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
                error = isConnectionLoss(c) ? QString() : c->lastError();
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
    // The run records name the files handed on, in the same commit: a run undone later
    // tells which files the accounting system has already received.
    if (!m_runs.isEmpty() && !m_files.entries().isEmpty()) {
        QStringList paths;
        for (const FilePlacementScope::Entry &e : m_files.entries())
            paths << e.path;
        if (!notedeliveredfiles(m_runs, paths, error)) {
            rollback();
            return false;
        }
    }
    if (!writeJournal(error)) {
        rollback();
        return false;
    }
    // The kills of the crash tests fall in the unit that carries an export's files, not
    // in one that only finishes the placements of earlier runs.
    const bool carriesFiles = !m_files.entries().isEmpty();
    if (carriesFiles)
        crashpoint("exportunit-committing");
    // The client's data first: should it fail, nothing has been committed yet.
    bool committedSome = false, failedLate = false;
    while (!m_open.isEmpty()) {
        Connection *c = m_open.takeFirst();
        if (!c->commit()) {
            error = isConnectionLoss(c) ? QString() : c->lastError();
            c->rollback();
            if (!committedSome) {
                m_journal.clear();
                rollback();
                return false;
            }
            // The run's rows and its list of files are committed already (the session's
            // cursors come last): its files go in place as the list says, none is removed.
            failedLate = true;
            continue;
        }
        committedSome = true;
        if (carriesFiles && !m_open.isEmpty())
            crashpointcounted("exportunit-commit");
    }
    // The numbers went with the committed run.
    dropFileNumberRecords();
    m_filenumbers.clear();
    m_begun = false;
    if (carriesFiles)
        crashpoint("exportunit-committed");
    QString placing;
    const bool placed = placeFiles(placing);
    if (!placing.isEmpty())
        error = error.isEmpty() ? placing : error + u'\r' + placing;
    m_placefailed = !placed;
    unlock();
    tellNotices();
    return placed && !failedLate;
}

void ExportUnit::rollback()
{
    if (m_begun)
        restoreFileNumbers();
    dropFileNumberRecords();
    m_filenumbers.clear();
    while (!m_open.isEmpty())
        m_open.takeLast()->rollback();
    m_files.discard();
    m_begun = false;
    unlock();
    tellNotices();
}

void ExportUnit::tellNotices()
{
    // Outside of the lock: the user reads them while other workstations go on. Inside a pass
    // a later unit finds a list again that an earlier one's rollback gave back, and tells of
    // the same files: each is told once.
    ExportPass *const pass = ExportPass::current();
    const auto once = [pass](const QString &text) {
        if (!pass)
            return true;
        if (pass->m_told.contains(text))
            return false;
        pass->m_told.insert(text);
        return true;
    };
    const QStringList notices = std::exchange(m_notices, {});
    for (const QString &n : notices)
        if (once(n))
            MsgErr(n);
    const QStringList infos = std::exchange(m_infos, {});
    for (const QString &n : infos)
        if (once(n))
            MsgInfo(n);
    // Inside a pass its end tells them, once, with what its later units refused.
    const QList<PlacedExportRun> placed = std::exchange(m_placed, {});
    if (pass) {
        // A unit that rolled back took the removal of a list back with it: the next unit
        // finds the list again, with its files in place, and tells of the same run.
        for (const PlacedExportRun &p : placed) {
            const qsizetype i = placedIndex(pass->m_placed, p.run);
            if (i >= 0 && pass->m_placed.at(i).client == p.client)
                pass->m_placed[i].refused = pass->m_placed.at(i).refused || p.refused;
            else
                pass->m_placed << p;
        }
        return;
    }
    for (const PlacedExportRun &p : placed)
        if (const QString text = placedRunText(p); !text.isEmpty())
            MsgInfo(text);
}

ExportPass::ExportPass() : m_outer(currentPass())
{
    if (!m_outer)
        currentPass() = this;
}

ExportPass::~ExportPass()
{
    if (m_outer)
        return;
    currentPass() = nullptr;
    for (const PlacedExportRun &p : std::as_const(m_placed))
        if (const QString text = placedRunText(p); !text.isEmpty())
            MsgInfo(text);
}

ExportPass *ExportPass::current()
{
    return currentPass();
}

bool ExportPass::placed(qint64 run) const
{
    return placedIndex(m_placed, run) >= 0;
}

void ExportPass::refuse(qint64 run)
{
    if (const qsizetype i = placedIndex(m_placed, run); i >= 0)
        m_placed[i].refused = true;
}

void ExportUnit::removeStrayTemporaries(const QString &folder)
{
    // Only the temporaries of exports, and none that a committed list still waits for.
    FilePlacementScope::removeStrayTemporaries(folder, QStringLiteral("exp"), listedTemporaries());
}

void ExportUnit::unlock()
{
    for (const auto &[c, name] : std::as_const(m_locked))
        c->selectValue(QStringLiteral("SELECT RELEASE_LOCK(?)"), {Value(name)});
    m_locked.clear();
}

} // namespace kita
