/*
 * Finds children and staff whose admission or leaving date lies on or before a cut-off, lists them
 * as HTML and deletes them or, for rule 3, strips sensitive data, one rule per call.
 * somethingtodelete fills m_kinder, m_personal and the counts; gettodeleteinfo and delete_ then
 * find a rule's children by their position in m_kinder, so lists and counts must stay in step.
 * delete_ takes a backup before the first rule that has anything to delete and runs each rule in
 * its own transaction. The task texts gather in ctasklog over several calls and reach the change
 * log when the object is destroyed.
 */
#include "admin/retention.h"

#include "admin/adminsettings.h"
#include "admin/backup.h"
#include "admin/repairs.h"
#include "admin/retention_p.h"
#include "app/appsettings.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/odbc.h"
#include "io/batchrun.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

const QString kTitle = QStringLiteral("Datenbereinigung");

QString dmy(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// " AND <col> IS NOT NULL AND <col> <> ? AND <col> <= ?": a date that is set and on
// or before the cut-off.
QString dateUpTo(const QString &col, const QDate &cut, Params &p)
{
    // Appends its two values in the order of its two placeholders. The values are bound by
    // position, so further conditions must add theirs to p in the order in which their text is
    // joined.
    p << Value(QDate()) << Value(cut);
    return QStringLiteral(" AND ") + col + QStringLiteral(" IS NOT NULL AND ") + col +
           QStringLiteral(" <> ? AND ") + col + QStringLiteral(" <= ?");
}

} // namespace

// Leaves off the first letter so that the caller sets its case: "A" at the start of a heading, "a"
// within a sentence.
QString abgesagteText(bool warteliste)
{
    return QStringLiteral("bgesagte Kinder, die bereits länger als 6 Monate im Bestand sind") +
           (warteliste ? QStringLiteral(" und Kinder auf Warteliste, deren gewünschtes Aufnahmedatum bereits "
                                        "länger als 6 Monate zurück liegt")
                       : QString());
}

bodatadeleter::bodatadeleter()
{
    registerClientSchema();
    // Read once per object, so that the selection, the headings and the task text agree on whether
    // the waiting list is included.
    ldeletewarteliste = contextFlag(adminSettingDefs().bereinigewarteliste);
}

// The task texts of all rules run on this object are written here as one entry. In batch mode the
// deletion log is not ended here, just as delete_ does not open it then.
bodatadeleter::~bodatadeleter()
{
    if (!lbatchmode)
        enddellog();
    writetasklog();
}

// The last day that still falls under a rule; an invalid date means that the rule selects nothing.
// A fixed date replaces the cut-off of rules 1 and 4, switches rule 3 off and leaves rule 2 as it
// is.
QDate bodatadeleter::cutoff(int nRule) const
{
    const QDate today = appContext().today();
    switch (nRule) {
    case 1:
        // Always a 31 August, so the cut-off moves only at the turn of the year: on 10 March 2025
        // it is 31 August 2019. The "5 Jahre" of the texts are thus at least five years and four
        // months.
        return lfixdelete ? dfixdeletedate : QDate(today.year() - 6, 8, 31);
    case 2:
        // Counted in days, not months: 10 March 2025 gives 8 September 2024.
        return today.addDays(-183);
    case 3:
        // On 29 February the day before the missing one counts.
        return lfixdelete ? QDate() : today.addYears(-1);
    case 4:
        // As for rule 1 but five years further back: any day in 2025 gives 31 August 2014, at
        // least ten years and four months ago.
        return lfixdelete ? dfixdeletedate : QDate(today.year() - 11, 8, 31);
    default:
        return QDate();
    }
}

// Appends the matches to m_kinder and aki without clearing them, which is up to somethingtodelete.
// An empty cMode, or any other than the two named, selects the children who have left. A missing
// table or a failed query returns 0, just like no match.
int bodatadeleter::getkindertodelete(const QString &cMode)
{
    const QString table = QStringLiteral("kind");
    Connection *c = tableConnection(table);
    if (!c || !tablePresent(table))
        return 0;
    Params p;
    QString where;
    // Judged by the admission date aufndat; the two other modes go by the leaving date austrdat.
    if (cMode == u"Absagen") {
        where = ldeletewarteliste
                    ? QStringLiteral(" AND status IN ('A', '0', '1', '2', '3', '4', '5', '6', '7', "
                                     "'8', '9')")
                    : QStringLiteral(" AND status = 'A'");
        where += dateUpTo(QStringLiteral("aufndat"), cutoff(2), p);
    } else if (cMode == u"Archiv") {
        // Leaves before dateUpTo would bind the invalid date that cutoff(3) gives with a fixed
        // date. Below, COALESCE keeps rows with a null substatus, as null <> '-' is not true in
        // SQL and would drop them.
        if (lfixdelete)
            return 0;
        where = dateUpTo(QStringLiteral("austrdat"), cutoff(3), p) +
                QStringLiteral(" AND COALESCE(substatus, '') <> '-'");
    } else {
        const QDate cut = cutoff(1);
        if (!cut.isValid())
            return 0;
        where = dateUpTo(QStringLiteral("austrdat"), cut, p);
    }
    where += serverClientFilter(table, p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT kindnr, name, vorname, aufndat, austrdat FROM ") + tableRef(table) +
                      QStringLiteral(" WHERE 1 = 1") + where +
                      QStringLiteral(" ORDER BY name, vorname, austrdat"),
                  p, r))
        return 0;
    for (const QList<Value> &row : std::as_const(r.rows)) {
        // The indexes follow the column order of the SELECT above; change both together.
        Person k{row.value(0).toInt(),
                 row.value(1).toString().trimmed() + QStringLiteral(", ") + row.value(2).toString().trimmed(),
                 row.value(3).toDate(), row.value(4).toDate()};
        m_kinder << k;
        aki << QStringList{QString::number(k.nr), k.name, dmy(k.from), dmy(k.to)};
    }
    return r.size();
}

// Clears its own lists, unlike getkindertodelete, as one query fills them completely. The join
// leaves out a mitarb row without a matching address, and each remaining mitarb row gives one
// entry.
int bodatadeleter::getpersonaltodelete()
{
    m_personal.clear();
    ama.clear();
    const QDate cut = cutoff(4);
    Connection *c = tableConnection(QStringLiteral("mitarb"));
    if (!cut.isValid() || !c || !tablePresent(QStringLiteral("mitarb")))
        return 0;
    Params p;
    QString where = dateUpTo(QStringLiteral("m.austrdat"), cut, p);
    where += serverClientFilter(QStringLiteral("mitarb"), p, QStringLiteral("m"));
    where += serverClientFilter(QStringLiteral("adressen"), p, QStringLiteral("a"));
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT m.adrnr, m.austrdat, a.name, a.vorname FROM ") +
                      tableRef(QStringLiteral("mitarb")) + QStringLiteral(" m JOIN ") +
                      tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" a ON a.adrnr = m.adrnr WHERE 1 = 1") + where +
                      QStringLiteral(" ORDER BY a.name, a.vorname, m.austrdat"),
                  p, r))
        return 0;
    for (const QList<Value> &row : std::as_const(r.rows)) {
        // The order of columns differs from the children's query: the leaving date is at 1, the
        // names at 2 and 3. The admission date stays empty.
        Person m{row.value(0).toInt(),
                 row.value(2).toString().trimmed() + QStringLiteral(", ") + row.value(3).toString().trimmed(),
                 QDate(), row.value(1).toDate()};
        m_personal << m;
        ama << QStringList{QString::number(m.nr), m.name, dmy(m.to)};
    }
    return r.size();
}

// Counts afresh on each call. The order of the three child queries fixes the layout of m_kinder:
// with 3 departed, 2 cancelled and 4 to be stripped, the rules own the indexes 0 to 2, 3 to 4 and
// 5 to 8.
bool bodatadeleter::somethingtodelete()
{
    m_kinder.clear();
    aki.clear();
    nausgeschiedenekindercount = getkindertodelete(QString());
    nabgesagtekindercount = getkindertodelete(QStringLiteral("Absagen"));
    narchivkindercount = lfixdelete ? 0 : getkindertodelete(QStringLiteral("Archiv"));
    // Counts entries, not different children: one who left in 2015 and whose substatus is not '-'
    // meets rules 1 and 3 and is in the list twice.
    nkindercount = int(m_kinder.size());
    npersonalcount = getpersonaltodelete();
    m_counted = true;
    return nausgeschiedenekindercount > 0 || nabgesagtekindercount > 0 || narchivkindercount > 0 ||
           npersonalcount > 0;
}

// Gives the numbers of the last somethingtodelete and does not query by itself.
int bodatadeleter::gettodeletecount(int nRule) const
{
    switch (nRule) {
    case 1:
        return nausgeschiedenekindercount;
    case 2:
        return nabgesagtekindercount;
    case 3:
        return narchivkindercount;
    case 4:
        return npersonalcount;
    default:
        return 0;
    }
}

// A clause to follow "die"; used for rules 1 and 4, the two that a fixed date shifts.
QString bodatadeleter::since(int nRule) const
{
    if (lfixdelete)
        return QStringLiteral("vor dem ") + dmy(dfixdeletedate);
    return nRule == 4 ? QStringLiteral("bereits länger als 10 Jahre")
                      : QStringLiteral("bereits länger als 5 Jahre");
}

QString bodatadeleter::ruleheading(int nRule) const
{
    switch (nRule) {
    case 1:
        return lfixdelete ? QStringLiteral("Zu löschende Kinder, die vor dem ") + dmy(dfixdeletedate) +
                                QStringLiteral(" ausgeschieden sind.")
                          : QStringLiteral("Zu löschende Kinder, die bereits länger als 5 Jahre aus der "
                                           "Einrichtung ausgeschieden sind.");
    case 2:
        return QStringLiteral("Zu löschende a") + abgesagteText(ldeletewarteliste) + u'.';
    case 3:
        return QStringLiteral("Zu bereinigende Kinder, die bereits länger als ein Jahr aus der Einrichtung "
                              "ausgeschieden sind.");
    case 4:
        return lfixdelete
                   ? QStringLiteral("Zu löschende Mitarbeiter/Mitarbeiterinnen, die vor dem ") +
                         dmy(dfixdeletedate) + QStringLiteral(" ausgeschieden sind.")
                   : QStringLiteral("Zu löschende Mitarbeiter/Mitarbeiterinnen, die bereits länger als 10 "
                                    "Jahre aus der Einrichtung ausgeschieden sind.");
    default:
        return QStringLiteral("Keine Löschinformationen verfügbar.");
    }
}

namespace {

// "ab <admission>" or "von <admission> bis <leaving>".
QString period(const QDate &from, const QDate &to)
{
    return to.isValid() ? QStringLiteral("von ") + dmy(from) + QStringLiteral(" bis ") + dmy(to)
                        : QStringLiteral("ab ") + dmy(from);
}

} // namespace

// Writes the list of one rule to an HTML file and returns its path; closelog shows it. Counts
// first if that has not been done. An nRule outside 1 to 4 gets an empty path.
QString bodatadeleter::gettodeleteinfo(int nRule)
{
    if (!m_counted)
        somethingtodelete();
    // Rules 1 to 3 share delete-Kind.htm, so a caller must be done with one list before asking for
    // the next.
    const QString mode = nRule == 4 ? QStringLiteral("Personal") : QStringLiteral("Kind");
    openlog(mode, ruleheading(nRule));
    if (nRule < 1 || nRule > 4)
        return QString();
    QStringList lines;
    if (nRule == 4) {
        // Names are escaped because they go into HTML, where a "<" or "&" from the database would
        // be read as markup.
        for (const Person &m : std::as_const(m_personal))
            lines << m.name.toHtmlEscaped() + QStringLiteral(" ausgeschieden am ") + dmy(m.to) +
                         QStringLiteral("<br>");
    } else {
        // The rule's first index in m_kinder. With 3 departed and 2 cancelled children rule 2
        // starts at 3 and ends before 5. delete_ computes the same start, so a change must be made
        // in both.
        const int start = nRule == 1   ? 0
                          : nRule == 2 ? nausgeschiedenekindercount
                                       : nausgeschiedenekindercount + nabgesagtekindercount;
        const int end = start + gettodeletecount(nRule);
        for (int i = start; i < end && i < m_kinder.size(); ++i) {
            const Person &k = m_kinder.at(i);
            lines << k.name.toHtmlEscaped() + u' ' +
                         (nRule == 3 ? QStringLiteral("bis ") + dmy(k.to) : period(k.from, k.to)) +
                         QStringLiteral("<br>");
        }
    }
    if (lines.isEmpty())
        lines << (nRule == 4
                      ? QStringLiteral("<p>Keine Mitarbeiter/Mitarbeiterinnen zur Löschung fällig.</p>")
                  : nRule == 3 ? QStringLiteral("<p>Keine Kinder mit den angegeben Kriterien zur Bereinigung "
                                                "fällig.</p>")
                               : QStringLiteral("<p>Keine Kinder mit den angegeben Kriterien zur Löschung "
                                                "fällig.</p>"));
    for (const QString &l : std::as_const(lines))
        addlog(l);
    oLog.end();
    return oLog.getlogfilename();
}

void bodatadeleter::openlog(const QString &cMode, const QString &cHead)
{
    const QString file =
        appContext().path(Folder::Tmp) + QStringLiteral("delete-") + cMode + QStringLiteral(".htm");
    // The deletion log is started once per object, so that the rules run one after the other add
    // to the same file; the heading of a later call is ignored.
    if (cMode == u"del") {
        if (ldellogopen)
            return;
        QFile::remove(file);
        oDelLog.starthtml(file, cHead);
        ldellogopen = true;
        return;
    }
    // Each list rewrites its file.
    QFile::remove(file);
    oLog.starthtml(file, cHead);
}

// May be called repeatedly: the log is ended once and the path returned each time, empty if no log
// was opened. Call it after the last delete_, as ldellogopen stays set and openlog would not start
// the file again.
QString bodatadeleter::enddellog()
{
    if (!ldellogopen)
        return QString();
    if (!m_dellogended)
        oDelLog.end();
    m_dellogended = true;
    return oDelLog.getlogfilename();
}

void bodatadeleter::addlog(const QString &cText)
{
    oLog.add(cText);
}

void bodatadeleter::adddellog(const QString &cText)
{
    oDelLog.add(cText);
}

void bodatadeleter::closelog()
{
    oLog.closelog();
    oLog.view();
}

// Clearing the text makes a second call, such as the destructor's after an explicit one, write
// nothing.
void bodatadeleter::writetasklog()
{
    if (ctasklog.isEmpty())
        return;
    changeLog().addmsg(QStringLiteral("DATENBER"), kTitle, ctasklog);
    ctasklog.clear();
}

// Notes today as the day of the last run, kept per client number in the group's settings. It marks
// the attempt, not the success: delete_ also calls it after a rollback.
void bodatadeleter::stamp()
{
    const SettingDef client =
        appSettingDefs().letztebereinigung.keyed(QString::number(appContext().clientNumber()));
    IniRows(appContext().ini(IniScope::Group)).write(client, Value(dmy(appContext().today())));
}

// One backup serves all rules of this object: once cbackupfile is set, later calls return at once,
// so the file holds the state before the first deletion.
bool bodatadeleter::writebackup()
{
    if (!cbackupfile.isEmpty())
        return true;
    const QString folder = appContext().path(Folder::Backup);
    xbackup b;
    if (!folder.isEmpty() && QDir().mkpath(folder) && b.backupactivemandant(folder, true)) {
        cbackupfile = b.cdestpath + b.cbackupfilename;
        return true;
    }
    MsgErr(QStringLiteral("Die Datensicherung des Mandanten vor der Datenbereinigung ist fehlgeschlagen.\n"
                          "Es wurden keine Daten gelöscht."));
    return false;
}

// Runs one rule on the lists as last counted. They are not refreshed afterwards, which keeps the
// positions valid for the next rule; only a new somethingtodelete shows what is left.
bool bodatadeleter::delete_(int nRule)
{
    if (nRule < 1 || nRule > 4) {
        MsgInfo(QStringLiteral("Falscher Aufruf!"));
        stamp();
        return false;
    }
    if (!hasRepairRight())
        return false;
    if (!m_counted)
        somethingtodelete();
    const int n = gettodeletecount(nRule);
    const int start = nRule == 1   ? 0
                      : nRule == 2 ? nausgeschiedenekindercount
                                   : nausgeschiedenekindercount + nabgesagtekindercount;
    // With nothing to delete no backup is made, but the run still goes through and is logged with
    // the count 0.
    if (n > 0 && !writebackup())
        return false;
    // The right and the backup are the engine's own (above); the frame holds the deletions
    // of the rule together, so that a run cut off deletes nothing.
    BatchRunSetup setup;
    setup.title = kTitle;
    setup.table = QStringLiteral("kind");
    BatchRun run(std::move(setup));
    if (!run.start()) {
        MsgErr(run.error());
        return false;
    }
    QStringList lines, files;
    bool ok = true;
    if (n > 0) {
        if (nRule == 4)
            ok = deletepersonal(lines, files);
        else if (nRule == 3)
            ok = archivatekinder(start + 1, start + n, lines);
        else
            ok = deletekinder(start + 1, start + n, lines, files);
    }
    // Fetched before the rollback, which could replace the connection's last error. A failed
    // commit is reported from run.error() instead.
    const QString why = ok ? QString() : run.connection().lastError();
    if (!ok || !run.commit()) {
        MsgErr(QStringLiteral("Die Datenbereinigung ist fehlgeschlagen, es wurde nichts gelöscht.\n") +
               (ok ? run.error() : why));
        run.rollback();
        stamp();
        return false;
    }
    // Only after the commit: removed files cannot be rolled back, and a failed run must leave them
    // beside the rows that still exist.
    detail::removearchivefiles(files);
    if (!lbatchmode)
        openlog(QStringLiteral("del"),
                QStringLiteral("Folgende Löschungen/Bereinigungen wurden vorgenommen:"));
    QString heading, task;
    const QString count = QString::number(n);
    switch (nRule) {
    case 1:
        heading = QStringLiteral("<h3>Kinder, die ") + since(1) +
                  QStringLiteral(" aus der Einrichtung ausgeschieden sind:</h3>");
        task = count + QStringLiteral(" Kinder, die ") + since(1) +
               QStringLiteral(" aus der Einrichtung ausgeschieden sind, gelöscht");
        break;
    case 2:
        heading = QStringLiteral("<h3>A") + abgesagteText(ldeletewarteliste) + QStringLiteral(":</h3>");
        task = count + QStringLiteral(" a") + abgesagteText(ldeletewarteliste) + QStringLiteral(", gelöscht");
        break;
    case 3:
        heading =
            QStringLiteral("<h3>Kinder, die bereits länger als ein Jahr aus der Einrichtung ausgeschieden "
                           "sind (sensible Daten wurden entfernt):</h3>");
        task = QStringLiteral("Sensible Daten bei ") + count +
               QStringLiteral(
                   " Kindern, die bereits länger als ein Jahr aus der Einrichtung ausgeschieden sind, "
                   "entfernt");
        break;
    default:
        heading = QStringLiteral("<h3>Mitarbeiter/Mitarbeiterinnen, die ") + since(4) +
                  QStringLiteral(" aus der Einrichtung ausgeschieden sind:</h3>");
        task = count + QStringLiteral(" Mitarbeiter/Mitarbeiterinnen, die ") + since(4) +
               QStringLiteral(" aus der Einrichtung ausgeschieden sind, gelöscht");
        break;
    }
    adddellog(heading);
    for (const QString &l : std::as_const(lines))
        adddellog(l);
    // Added only after a successful commit, so the change log names no rule that was rolled back.
    // Several rules are parted by a line break within the one entry.
    ctasklog += (ctasklog.isEmpty() ? QString() : QStringLiteral("<br>")) + task;
    stamp();
    return true;
}

} // namespace kita
