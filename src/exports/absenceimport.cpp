/*
 * Carries what the absence imports share: finding the files, cutting them into declared columns,
 * mapping codes, looking up staff and collecting the protocol. initImport fills aFiles,
 * openDocument loads one file whole into m_lines, and readFields then moves from line to line,
 * leaving the current one in m_record for the getters. Columns have to be declared with
 * initFieldArray and setFieldName beforehand, as a field is found only by its place in that order.
 * staffOf answers from a table that initBOs reads for the active client, so it has to be read
 * again after a change of client. Messages gather in m_protocol between startLog and endLog, which
 * writes them out in one go.
 */
#include "exports/absenceimport.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "io/importcsv.h"
#include "io/importxls.h"
#include "io/logfile.h"
#include "staff/appointments.h"
#include "staff/weekcalendar.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// The column name is pasted into the SQL text, so pass only literal names from the code; the
// client number alone is bound as a parameter. Without a connection, an active client or the table
// the result is empty, just as for an empty column.
QString sysmanField(const char *field)
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    const qint64 mannr = appContext().clientNumber();
    if (!c || mannr <= 0 || !tablePresent(QStringLiteral("sysman")))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(field) + QStringLiteral(" FROM ") +
                          tableRef(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(mannr)}, Value(QString()))
        .toString();
}

} // namespace

// oIni points into the application context and is not owned here.
xBaseCSVFZImport::xBaseCSVFZImport() : oIni(&appContext().ini(IniScope::System)) {}

xBaseCSVFZImport::~xBaseCSVFZImport() = default;

QString xBaseCSVFZImport::germanDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// ---------------------------------------------------------------- files

bool xBaseCSVFZImport::initImportVerzeichnisse(const QString &connection)
{
    // The folders of the generic CSV imports: source, and a dated folder of processed files.
    xImportCSV folders;
    folders.cimpverfahren = QStringLiteral("Fehlzeiten") + connection.trimmed();
    if (!folders.initImportVerzeichnisse())
        return false;
    cImpSourcePath = folders.cimpsourcepath;
    cImpDonePath = folders.cimpdestpath;
    // Called once both folders are set, so an override can rely on the paths.
    initImportVars();
    return true;
}

bool xBaseCSVFZImport::initImport(const QString &connection)
{
    // Emptied before the folders are checked, so that a failed set-up leaves no files of an
    // earlier run in the list.
    aFiles.clear();
    nFileCount = 0;
    if (!initImportVerzeichnisse(connection))
        return false;
    return getImportDateien();
}

bool xBaseCSVFZImport::getImportDateien(bool perClient)
{
    aFiles.clear();
    nFileCount = 0;
    // Further down an empty id switches the name filter off. Without this check a client that has
    // no id would import the files of all clients in the per-client batch.
    if (perClient && cFZManID.trimmed().isEmpty())
        return false;
    QDir dir(QDir::fromNativeSeparators(cImpSourcePath));
    QFileInfoList found =
        dir.entryInfoList({QStringLiteral("*.csv"), QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // Newest first; the stable sort keeps files of equal time in the name order that the folder
    // listing gave them.
    if (lOrderFilesByDescDate)
        std::stable_sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return a.lastModified() > b.lastModified();
        });
    // The underscore belongs to the comparison: id "12" takes "12_mai.csv" but not "123_mai.csv".
    const QString id = cFZManID.trimmed();
    for (const QFileInfo &fi : std::as_const(found)) {
        // The name as the folder has it: on Linux another case opens no file.
        if (!id.isEmpty() && !fi.fileName().startsWith(id + u'_', Qt::CaseInsensitive))
            continue;
        aFiles << fi.fileName();
    }
    nFileCount = int(aFiles.size());
    return nFileCount > 0;
}

void xBaseCSVFZImport::moveDateienToDone()
{
    for (const QString &f : std::as_const(aFiles))
        moveDateiToDone(f);
}

void xBaseCSVFZImport::moveDateiToDone(const QString &file)
{
    // Folder and name are joined without a separator because the folder already ends with one. A
    // file that is no longer there is passed over silently.
    const QString from = QDir::fromNativeSeparators(cImpSourcePath) + file;
    if (!QFileInfo::exists(from))
        return;
    const QString done = QDir::fromNativeSeparators(cImpDonePath);
    const QFileInfo fi(file);
    QString target = done + file;
    // With "fz.csv" and "fz-2.csv" already in the folder the loop ends at "fz-3.csv". Only the
    // last suffix is split off, so "a.b.csv" becomes "a.b-2.csv".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = done + fi.completeBaseName() + u'-' + QString::number(n) +
                 (fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix());
    // A failed move is told only in the protocol, so files have to be moved before endLog writes
    // it.
    if (!QFile::rename(from, target))
        addLog(
            QStringLiteral("Die Datei '") + (cImpSourcePath + file).toHtmlEscaped() +
                QStringLiteral("' konnte nicht in den Ordner der verarbeiteten Dateien verschoben werden!"),
            QStringLiteral("red"));
}

// ---------------------------------------------------------------- protocol

void xBaseCSVFZImport::startLog()
{
    m_protocol.clear();
    m_progress = 0;
    // Forgetting the last name makes the first person of the new run get a heading again.
    cLastLogName.clear();
    prompter().statusOpen(QStringLiteral("Fehlzeiten importieren"), QString());
}

// The text goes into the page as HTML. Callers escape whatever comes from files or the database
// before they pass it; cls becomes the class of a span around it.
void xBaseCSVFZImport::addLog(const QString &text, const QString &cls)
{
    m_protocol << (cls.isEmpty() ? text
                                 : QStringLiteral("<span class=\"") + cls + QStringLiteral("\">") + text +
                                       QStringLiteral("</span>")) +
                      QStringLiteral("<br>");
}

// A heading with name and person id is written only when cName differs from the last one logged,
// so successive messages on one person stand under one heading. cName and cAdrPersonID must be set
// before the call.
void xBaseCSVFZImport::addPersonLog(const QString &cls, const QString &text)
{
    if (cName != cLastLogName) {
        addLog(QStringLiteral("<br><b>") + cName.toHtmlEscaped() + QStringLiteral(" (") +
               cAdrPersonID.toHtmlEscaped() + QStringLiteral(")</b>"));
        cLastLogName = cName;
    }
    addLog(text, cls);
}

void xBaseCSVFZImport::showProgress()
{
    // The status text changes only at every fiftieth line, which keeps the display from slowing
    // down the reading.
    if (++m_progress % 50 == 0)
        prompter().statusText(QString::number(m_progress) + QStringLiteral(" Zeilen gelesen"));
}

void xBaseCSVFZImport::endLog()
{
    prompter().statusClose();
    xlogfile log;
    log.openlog(QStringLiteral("fehlzeiten"), false,
                QStringLiteral("Import von Fehlzeiten ") + cImportQuelle + QStringLiteral(" vom ") +
                    appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    for (const QString &line : std::as_const(m_protocol))
        log.add(line);
    // The name is fetched while the log is still open and stays available through logFile()
    // afterwards.
    m_logFile = log.getlogfilename();
    log.closelogandview(lSilent || appContext().silent());
}

void xBaseCSVFZImport::startClient()
{
    const QString name = clientName();
    // The caption is changed by closing the status display and opening it anew. The name goes
    // there as plain text but is escaped for the protocol.
    prompter().statusClose();
    prompter().statusOpen(QStringLiteral("Fehlzeiten importieren - ") + name, QString());
    addLog(QStringLiteral("&nbsp;<br><hr><b>Einrichtung: ") + name.toHtmlEscaped() + QStringLiteral("</b>"));
}

// ---------------------------------------------------------------- reading

void xBaseCSVFZImport::initFieldArray(int count)
{
    // The count only reserves room. The columns themselves come from the setFieldName calls, whose
    // order must be that of the columns in the file.
    m_fieldNames.clear();
    m_fieldNames.reserve(count);
    m_declared.clear();
}

void xBaseCSVFZImport::setFieldName(const QString &name)
{
    // Both lists grow together: the normalised key serves the lookup, the name as declared serves
    // the message on missing columns.
    m_fieldNames << importcell::key(name);
    m_declared << name;
}

bool xBaseCSVFZImport::openDocument(const QString &path)
{
    // Drops the lines, position and separator of the previous file, so that none of them survives
    // even when this one cannot be opened.
    closeDocument();
    m_shortTold = false;
    m_missingLine.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = decodeCsv(f.readAll(), false);
    m_lines = text.split(u'\n');
    for (QString &l : m_lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A last line end leaves no line behind it.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    // The first line that is not blank decides the separator for the whole file: splitCsv receives
    // an empty one and hands back what it found. Its fields are discarded here, and the line is
    // read again as an ordinary record.
    for (const QString &l : std::as_const(m_lines))
        if (!l.trimmed().isEmpty()) {
            QString sep;
            splitCsv(l, sep);
            m_sep = sep;
            break;
        }
    if (m_sep.isEmpty())
        m_sep = QStringLiteral(";");
    return true;
}

// A pending message on missing columns is left alone, so it can still be told after the file is
// closed; openDocument is what clears it.
void xBaseCSVFZImport::closeDocument()
{
    m_lines.clear();
    m_next = 0;
    m_record.clear();
    m_sep.clear();
}

// An empty result can be a blank line as well as the end of the file; atEnd() tells them apart.
// Blank lines count in nImportCount too.
QString xBaseCSVFZImport::readDocumentLine()
{
    if (m_next >= m_lines.size())
        return QString();
    ++nImportCount;
    return m_lines.at(m_next++);
}

// Replaces the current record, and leaves it empty with false for a blank line, so no values of
// the line before can be read by mistake.
bool xBaseCSVFZImport::setFields(const QString &line)
{
    m_record.clear();
    if (line.trimmed().isEmpty())
        return false;
    // splitCsv takes the separator by reference, so it gets a copy and the one settled for the
    // file stays as it is.
    QString sep = m_sep;
    const QList<QStringList> split = splitCsv(line + u'\n', sep);
    m_record = split.value(0);
    // The file has no header: a line that ends before the declared columns lacks them. Told
    // once a file; they read as empty.
    if (!m_shortTold && m_record.size() < m_declared.size()) {
        // With five declared columns and a line of three fields, mid(3) names the fourth and
        // fifth. Later short lines of the same file add nothing.
        m_shortTold = true;
        m_missingLine = missingColumnsText(m_declared.mid(m_record.size()));
    }
    return true;
}

void xBaseCSVFZImport::tellMissingColumns()
{
    if (!m_missingLine.isEmpty())
        addLog(m_missingLine.toHtmlEscaped());
    // Cleared once told, so calling this after every line still gives one message for the file.
    m_missingLine.clear();
}

bool xBaseCSVFZImport::readFields()
{
    // Blank lines are skipped here; false therefore means the end of the file, not an unusable
    // line.
    while (m_next < m_lines.size())
        if (setFields(readDocumentLine()))
            return true;
    m_record.clear();
    return false;
}

QString xBaseCSVFZImport::getField(const QString &name) const
{
    // Both sides are compared by their normalised key. An undeclared name and a field beyond the
    // end of a short line both read as empty.
    const qsizetype i = m_fieldNames.indexOf(importcell::key(name));
    return i >= 0 && i < m_record.size() ? m_record.at(i).trimmed() : QString();
}

QDate xBaseCSVFZImport::getDateField(const QString &name) const
{
    return importcell::date('s', getField(name));
}

double xBaseCSVFZImport::getNumField(const QString &name) const
{
    return importcell::number('s', getField(name));
}

// ---------------------------------------------------------------- kinds

void xBaseCSVFZImport::setFZArten()
{
    setStdFZArten();
}

bool xBaseCSVFZImport::isFehlzeitArt(const QString &kind) const
{
    // The answer depends on the day, so dBegDat must already hold the first day of the current
    // absence.
    return isterminartfehlzeit(kind, true, dBegDat);
}

QString xBaseCSVFZImport::getTerminArtBez(const QString &kind)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("K"), QStringLiteral("Krank")},
        {QStringLiteral("U"), QStringLiteral("Urlaub")},
        {QStringLiteral("F"), QStringLiteral("Fortbildung")},
        {QStringLiteral("G"), QStringLiteral("Freistellung")},
        {QStringLiteral("M"), QStringLiteral("Mutterschutz")},
        {QStringLiteral("S"), QStringLiteral("Sonstige")},
        {QStringLiteral("L"), QStringLiteral("Gleittag")},
        {QStringLiteral("C"), QStringLiteral("Fachtagung")},
        {QStringLiteral("B"), QStringLiteral("Beschäftigungsverbot")},
        {QStringLiteral("E"), QStringLiteral("Krank (Kind)")},
        {QStringLiteral("A"), QStringLiteral("Seminartag")},
        {QStringLiteral("R"), QStringLiteral("Regenerationstag")},
        {QStringLiteral("W"), QStringLiteral("Umwandlungstag")},
    };
    // Lower case and surrounding blanks are accepted; an unknown kind gives an empty text.
    return names.value(kind.trimmed().toUpper());
}

// Appends one value for each "?", in the same order, to the parameters the caller already has, so
// the condition must stand in the statement at the matching place. Two kinds give "(t.typ = ? or
// t.typ = ?)"; an empty mapping gives "1 = 0", which matches no row.
QString xBaseCSVFZImport::kindCondition(QList<Value> &params) const
{
    QStringList items;
    for (const QString &k : getFZIDSelect()) {
        items << QStringLiteral("t.typ = ?");
        params << Value(k);
    }
    return items.isEmpty() ? QStringLiteral("1 = 0") : u'(' + items.join(QStringLiteral(" or ")) + u')';
}

// ---------------------------------------------------------------- objects and staff

bool xBaseCSVFZImport::initBOs()
{
    oTE = std::make_unique<boTermin>();
    m_staff.clear();
    QueryResult r;
    ReadOutcome read = ReadOutcome::None;
    {
        // Told in the protocol, which names the client's file.
        ReadFailuresToldByCaller told;
        read = readDataRows(
            QStringLiteral("mi"),
            QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr AND a.mnr = m.mnr"),
            QStringLiteral("m.adrnr, m.persid, m.eintrdatum, m.austrdat, a.fname"),
            QStringLiteral("m.persid is not null"), {}, QStringLiteral("m.adrnr"), r);
    }
    // Only a failed read gives false. A client without staff ends with an empty table and true.
    if (read == ReadOutcome::Failed)
        return false;
    if (read == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i) {
            const QString id = r.value(i, QStringLiteral("persid")).toString().trimmed();
            // The rows come ordered by adrnr, so of several sharing a person id the one with the
            // lowest adrnr is kept.
            if (id.isEmpty() || m_staff.contains(id))
                continue;
            m_staff.insert(id, AbsenceStaff{r.value(i, QStringLiteral("adrnr")).toInt(),
                                            r.value(i, QStringLiteral("fname")).toString().trimmed(),
                                            r.value(i, QStringLiteral("eintrdatum")).toDate(),
                                            r.value(i, QStringLiteral("austrdat")).toDate()});
        }
    return true;
}

void xBaseCSVFZImport::destroyBOs()
{
    oTE.reset();
    m_staff.clear();
}

// The pointer leads into m_staff and is valid only until the next initBOs or destroyBOs.
const AbsenceStaff *xBaseCSVFZImport::staffOf(const QString &personId) const
{
    const auto it = m_staff.constFind(personId.trimmed());
    return it == m_staff.cend() ? nullptr : &*it;
}

void xBaseCSVFZImport::resetImportCounter()
{
    // nFZGesCount and nDone are left out and keep running from client to client.
    nFZCount = nFZAddCount = nFZUpdateCount = nFZDeleteCount = nFZSameCount = nErrorCount = nImportCount = 0;
    nLineCount = nLineTakenCount = 0;
}

QString xBaseCSVFZImport::clientName()
{
    return (sysmanField("name").trimmed() + u' ' + sysmanField("name2").trimmed()).trimmed();
}

QString xBaseCSVFZImport::clientFZManID()
{
    // Only the part before the first semicolon counts: "17;x" gives "17".
    return sysmanField("fzspar").section(u';', 0, 0).trimmed();
}

void xBaseCSVFZImport::forEachClient(qint64 group, const std::function<void()> &fn)
{
    boManProvider clients;
    // Brings the start client back when the function is left, by whatever way.
    boManRestore restore(clients);
    if (group > 0) {
        clients.nmgrnr = group;
        clients.lsortbyname = true;
        // A list that cannot be read (told) stays empty: no client is visited.
        std::ignore = clients.fillmanarray();
    } else {
        clients.setmandantenofgroup();
    }
    for (int i = 1; i <= clients.getmancount(); ++i) {
        // The index runs from 1. A client that cannot be made active is skipped, so fn never runs
        // for it under the client before.
        if (!clients.setmandantbyidx(i))
            continue;
        fn();
    }
}

bool xBaseCSVFZImport::removeAppointment(qint64 termid)
{
    return termid > 0 && removetermin(termid);
}

} // namespace kita
