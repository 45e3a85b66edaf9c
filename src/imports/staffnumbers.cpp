/*
 * Enters personnel numbers from Excel sheets into the staff records that already exist; no person
 * is created here. One import reads a single sheet and finds people by name and date of birth. The
 * other goes through a workbook with one sheet per facility, makes that facility's client active
 * and finds people by name and entry date, or by name alone. Both look up the address through
 * firstAddress, read the staff record by the address number and write persid only if it differs
 * and fits its length. The counters are reset at the start of an import, and the ids counted as
 * stored are taken back when a commit fails.
 */
#include "imports/staffnumbers.h"

#include "children/stafffunctions.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "imports/hooks.h"
#include "imports/importbase.h"
#include "imports/importmatch.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QFileInfo>

namespace kita {

namespace {

// Longer ids are refused by both imports instead of being cut, since a shortened id would be a
// different one.
constexpr int kPersIdLen = 20; // MITARB.persid

// The first address the condition finds in the active client; 0 when none.
// The first address of those the condition narrows to whose names have the keys of name and
// vorname (importNameKey): the names are compared here, the same on either store.
qint64 firstAddress(const QString &from, const QString &condition, Params params, const QString &alias,
                    const QString &name, const QString &vorname)
{
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (!c)
        return 0;
    const QString filter = serverClientFilter(QStringLiteral("adressen"), params, alias);
    QueryResult r;
    // The order by adrnr makes the choice repeatable: if two addresses fit, the one with the lower
    // number is taken.
    if (!c->query(QStringLiteral("SELECT %1.adrnr, %1.name, %1.vorname FROM ").arg(alias) + from +
                      QStringLiteral(" WHERE ") + condition + filter + QStringLiteral(" ORDER BY ") + alias +
                      QStringLiteral(".adrnr"),
                  params, r))
        return 0;
    const QString nameKey = importNameKey(name), firstKey = importNameKey(vorname);
    for (int i = 0; i < r.size(); ++i)
        if (importNameKey(r.value(i, QStringLiteral("name")).toString()) == nameKey &&
            importNameKey(r.value(i, QStringLiteral("vorname")).toString()) == firstKey)
            return r.value(i, QStringLiteral("adrnr")).toInt();
    return 0;
}

// An invalid date gives an empty text, so log lines can be put together without a test.
QString dayText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// Makes the client active whose id has eight characters and ends with the cost centre: "1234" fits
// "00001234". Ids of another length are passed over, and if several fit, the one with the lowest
// mannr is taken. False if none fits or the activation fails.
bool imp2persnr::setMandantWithKST(const QString &cKST)
{
    const QString kst = cKST.trimmed();
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    // An empty cost centre has to be turned away here, because endsWith is true for an empty text
    // and the first id of eight characters would be activated.
    if (kst.isEmpty() || !c || !importsHooks().activateClientById ||
        !c->query(QStringLiteral("SELECT mannr, id FROM ") + tableRef(QStringLiteral("sysman")) +
                      QStringLiteral(" ORDER BY mannr"),
                  {}, r))
        return false;
    for (int i = 0; i < r.size(); ++i) {
        const QString id = r.value(i, QStringLiteral("id")).toString().trimmed();
        if (id.size() == 8 && id.endsWith(kst))
            return importsHooks().activateClientById(id);
    }
    return false;
}

// Joins the first three columns with hyphens and fills the third with zeros to seven places: 12,
// 34 and 567 give "12-34-0000567". A third part longer than seven stays whole, so the id can
// exceed the length of the field.
QString importQTSPersID::personId(int row) const
{
    return getCell(row, 1) + u'-' + getCell(row, 2) + u'-' + getCell(row, 3).rightJustified(7, u'0');
}

// All three details are required, since a name without a birth date could hit a namesake. The
// search covers all addresses of the client, not only staff; importPersID finds out by reading the
// staff record whether the person is one.
qint64 importQTSPersID::findMAB(const QString &cName, const QString &cVorname, const QDate &dGebDatum) const
{
    if (cName.trimmed().isEmpty() || cVorname.trimmed().isEmpty() || !dGebDatum.isValid())
        return 0;
    return firstAddress(tableRef(QStringLiteral("adressen")) + QStringLiteral(" a"),
                        QStringLiteral("a.gebdatum = ?"), {Value(dGebDatum)}, QStringLiteral("a"), cName,
                        cVorname);
}

// Goes through the rows of the open sheet and expects the log to be started and the counters set
// by import(). The four header cells must match exactly, including capitals, because the columns
// are then read by position alone.
bool importQTSPersID::importPersID()
{
    if (getCell(1, 4) != u"ID_PERSON" || getCell(1, 5) != u"NACHNAME" || getCell(1, 6) != u"VORNAME" ||
        getCell(1, 25) != u"GEBURTSDATUM_BEDIENSTETER") {
        prompter().statusClose();
        MsgErr(QStringLiteral(
            "Es wurde kein korrektes Format für den Import ermittelt!\n\nImport wird abgebrochen."));
        return false;
    }
    // The ids are one run of the batch frame, each row's a unit of it: a run cut off or a
    // commit that fails stores none.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Personal-IDs aus Excel-Tabelle einlesen");
    setup.table = QStringLiteral("mitarb");
    BatchRun run(setup);
    if (!run.start())
        addLog(QStringLiteral("Die Personal-IDs können nicht gespeichert werden: ") + run.error());
    // The count before this run, so that a failed commit moves only this run's ids to the failed
    // ones. Called from import() it is 0.
    const int stored = ndonenew + ndoneupd;
    Prompter &p = prompter();
    // The sheet ends at the first row in which all three parts of the id are empty; one filled
    // part is enough to go on.
    for (int row = 2; !(getCell(row, 1).isEmpty() && getCell(row, 2).isEmpty() && getCell(row, 3).isEmpty());
         ++row) {
        ++ndone;
        const QString id = personId(row);
        const QString name = getCell(row, 5), vorname = getCell(row, 6);
        const QDate born = getCellDate(row, 25);
        const QString who = id + QStringLiteral(" - ") + name + QStringLiteral(", ") + vorname +
                            QStringLiteral(", geb. ") + dayText(born);
        // The cases below exclude each other, so each row adds to just one of the result counters.
        // The comparison with the stored id comes before the length check and the write, so a
        // second import of the same sheet counts its ids as present and writes nothing.
        const qint64 adrnr = findMAB(name, vorname, born);
        Imported<bomitarb> m;
        if (!adrnr) {
            ++nmissing;
            addLog(QStringLiteral("Person nicht gefunden: ") + who);
        } else if (!m.read(Value(adrnr))) {
            // An address without a staff record counts as missing too; only the log line tells the
            // two cases apart.
            ++nmissing;
            addLog(QStringLiteral("Keine Mitarbeiterdaten zur Person: ") + who);
        } else if (m.ds.value(QStringLiteral("persid")).toString().trimmed() == id) {
            ++ndoneexst;
        } else if (id.size() > kPersIdLen) {
            ++nfailed;
            addLog(QStringLiteral("Personal-ID länger als %1 Zeichen, nicht übernommen: ").arg(kPersIdLen) +
                   who);
        } else {
            // Has to be read before persid is set in the next line; afterwards the field is never
            // empty and new ids would count as updated.
            const bool fresh = m.ds.value(QStringLiteral("persid")).toString().trimmed().isEmpty();
            m.ds.set(QStringLiteral("persid"), Value(id));
            if (!runUnit(run, [&](RowUnit &unit) { return unit.write(m); })) {
                ++nfailed;
                addLog(QStringLiteral("Fehler beim Speichern der Person: ") + who + QStringLiteral(" ") +
                       m.geterror().trimmed());
            } else {
                // The conditional picks the counter itself, so one increment serves both: new if
                // persid was empty, updated otherwise.
                ++(fresh ? ndonenew : ndoneupd);
            }
        }
        p.statusText(QString::number(ndone) + QStringLiteral(" Datensätze eingelesen"));
    }
    // Only a run that is open is committed. If the commit fails after 3 new and 2 updated ids,
    // nfailed grows by 5 and both counts return to 0.
    if (run.isOpen() && !run.commit()) {
        // Nothing of it was kept.
        nfailed += ndonenew + ndoneupd - stored;
        ndonenew = ndoneupd = 0;
        addLog(QStringLiteral("Die Personal-IDs konnten nicht gespeichert werden: ") + run.error());
    }
    p.statusClose();
    MsgInfo(QString::number(ndone) + QStringLiteral(" Datensätze eingelesen"));
    return true;
}

// Lets the user choose the file, runs importPersID over its first sheet and closes the log with
// the totals. False only if no document was obtained or it could not be opened.
bool importQTSPersID::import()
{
    ndone = ndonenew = ndoneupd = ndoneexst = nmissing = nfailed = 0;
    cimpfilefail = QStringLiteral("Der Import wird abgebrochen!");
    if (!getDocument(cimpfile, QString(), QStringLiteral("Excel-Dateien:XLS,XLSX"),
                     QStringLiteral("Importdatei auswählen")))
        return false;
    if (!openCalcDocument(cimpfile, 1)) {
        MsgErr(error() + QStringLiteral("\n") + cimpfilefail);
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Personal-IDs aus Excel-Tabelle einlesen"), QString());
    // The log has to be open before importPersID, which writes its messages for single rows into
    // it.
    startLog();
    importPersID();
    closeDocument();
    addLog(QString::number(ndone) + QStringLiteral(" Sätze eingelesen"));
    addLog(QString::number(ndonenew) + QStringLiteral(" Personal-IDs neu angelegt"));
    addLog(QString::number(ndoneupd) + QStringLiteral(" Personal-IDs aktualisiert"));
    addLog(QString::number(ndoneexst) + QStringLiteral(" Personal-IDs bereits vorhanden"));
    if (nmissing > 0)
        addLog(QString::number(nmissing) + QStringLiteral(" Personen nicht gefunden"));
    if (nfailed > 0)
        addLog(QString::number(nfailed) + QStringLiteral(" Personal-IDs konnten nicht gespeichert werden"));
    endLog();
    p.statusClose();
    return true;
}

// Searches in two steps, the more certain one first: an active address with this name whose staff
// record has the entry date, then an active address marked as staff with the name alone. If the
// sheet gives 01.09.2020 and the record 01.10.2020, the first step fails and the second can still
// find the person, counted in nfound2. Without a valid date only the second step runs.
qint64 importVKHMPersNr::getAdrNr(const QString &cName, const QString &cVorname, const QDate &dEintritt)
{
    const QString names = QStringLiteral("a.aktiv = ?");
    if (dEintritt.isValid())
        if (const qint64 a = firstAddress(
                tableRef(QStringLiteral("adressen")) + QStringLiteral(" a JOIN ") +
                    tableRef(QStringLiteral("mitarb")) + QStringLiteral(" m ON m.adrnr = a.adrnr"),
                names + QStringLiteral(" AND m.eintrdatum = ?"), {Value(true), Value(dEintritt)},
                QStringLiteral("a"), cName, cVorname)) {
            ++nfound1;
            return a;
        }
    // Here the name alone decides, so of two active staff members with the same name the one with
    // the lower address number is taken.
    if (const qint64 a = firstAddress(tableRef(QStringLiteral("adressen")) + QStringLiteral(" a"),
                                      names + QStringLiteral(" AND a.mitarb = ?"), {Value(true), Value(true)},
                                      QStringLiteral("a"), cName, cVorname)) {
        ++nfound2;
        return a;
    }
    return 0;
}

// Handles one row and ends it with a counter, a log line or both. run is the run of the whole
// sheet, to which this row adds one unit.
void importVKHMPersNr::setPersNr(BatchRun &run, const QString &cPersNr, const QString &cName,
                                 const QString &cVorname, const QDate &dEintritt)
{
    QStringList parts;
    // Leaves out an empty name, so that the log shows no stray comma: a surname alone gives "4711
    // - Muster".
    for (const QString &s : {cName, cVorname})
        if (!s.isEmpty())
            parts << s;
    const QString names = parts.join(QStringLiteral(", "));
    const QString who = cPersNr + QStringLiteral(" - ") + names;
    const QString entry = QStringLiteral(", Eintritt: ") + dayText(dEintritt);
    const qint64 adrnr = getAdrNr(cName, cVorname, dEintritt);
    if (!adrnr) {
        addLog(QStringLiteral("Person nicht gefunden: ") + who + entry);
        return;
    }
    Imported<bomitarb> m;
    if (!m.read(Value(adrnr))) {
        addLog(QStringLiteral("Fehler beim Lesen der Person: ") + who + entry);
        return;
    }
    // A number already stored is only counted. This keeps unchanged records out of the run.
    if (m.ds.value(QStringLiteral("persid")).toString().trimmed() == cPersNr) {
        ++nident;
        return;
    }
    if (cPersNr.size() > kPersIdLen) {
        ++nfailed;
        addLog(QStringLiteral("Personalnummer länger als %1 Zeichen, nicht übernommen: ").arg(kPersIdLen) +
               who + entry);
        return;
    }
    m.ds.set(QStringLiteral("persid"), Value(cPersNr));
    if (!runUnit(run, [&](RowUnit &unit) { return unit.write(m); })) {
        ++nfailed;
        addLog(QStringLiteral("Fehler beim Speichern der Person: ") + who + entry + u' ' +
               m.geterror().trimmed());
        return;
    }
    // Counted only after the unit has been written, and still provisional: importPersonalNummern
    // takes it back if the sheet's commit fails.
    ++ndone;
    // The names are escaped because the line is HTML; a "<" or "&" in a cell would otherwise be
    // read as markup.
    addHtml(QStringLiteral("Gesetzt: <b>") + who.toHtmlEscaped() + QStringLiteral("</b>") +
            entry.toHtmlEscaped() + QStringLiteral("</br>"));
}

// Expects the sheet and its client to be active already, as readMandantenBlaetter arranges.
void importVKHMPersNr::importPersonalNummern()
{
    // A sheet's numbers are one run of the batch frame in its facility's client, each row's a
    // unit of it: a run cut off or a commit that fails stores none of the sheet.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Personalnummern aus Excel-Tabelle einlesen");
    setup.table = QStringLiteral("mitarb");
    BatchRun run(setup);
    if (!run.start())
        addLog(QStringLiteral("Die Personalnummern können nicht gespeichert werden: ") + run.error());
    // ndone runs on over all sheets, while each sheet has a commit of its own. With 40 numbers
    // stored from earlier sheets and 12 from this one, a failed commit adds 12 to nfailed and sets
    // ndone back to 40.
    const int stored = ndone;
    Prompter &p = prompter();
    // The data begins in row 3, with number, surname, first name and entry date in columns 2 to 5.
    // The first row without a number ends the sheet.
    for (int row = 3; !getCell(row, 2).isEmpty(); ++row) {
        ++nread;
        setPersNr(run, getCell(row, 2), getCell(row, 3), getCell(row, 4), getCellDate(row, 5));
        p.statusText(QString::number(nread) + QStringLiteral(" Personalnummern eingelesen"));
    }
    if (run.isOpen() && !run.commit()) {
        // Nothing of the sheet was kept.
        nfailed += ndone - stored;
        ndone = stored;
        addLog(QStringLiteral("Die Personalnummern konnten nicht gespeichert werden: ") + run.error());
    }
}

// Works through the sheets in their order and stops at the first one without a name. A sheet that
// cannot be assigned to a client is noted in the log and passed over; the others are still read.
void importVKHMPersNr::readMandantenBlaetter()
{
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Velnar-DIDI"), QStringLiteral("Personalnummern aus Excel-Tabelle einlesen"));
    const QStringList sheets = sheetNames();
    for (int i = 0; i < sheets.size() && !sheets.at(i).isEmpty(); ++i) {
        const QString name = sheets.at(i);
        // The first four characters of the sheet name are the cost centre, so "1234 Nord" looks
        // for "1234". The client must be active before the rows are read, because firstAddress
        // searches in the active client only. Sheets count from 1 here but the list from 0, hence
        // i + 1.
        if (setMandantWithKST(name.left(4)) && activateSheet(i + 1)) {
            addHtml(QStringLiteral("<h3>Einrichtung '") + name.toHtmlEscaped() + QStringLiteral("'</h3>"));
            importPersonalNummern();
        } else {
            addHtml(QStringLiteral("<h3>Einrichtung '") + name.toHtmlEscaped() +
                    QStringLiteral("' konnte nicht verarbeitet werden!</h3>"));
        }
    }
    p.statusClose();
    MsgInfo(QString::number(nread) + QStringLiteral(" Personalnummern eingelesen"));
}

// Takes the file from cimpfile and asks the user only if that is blank. The workbook is opened
// once for all sheets and closed after the last.
bool importVKHMPersNr::import()
{
    // Reset here and not per sheet, since the totals below cover the whole workbook.
    nread = ndone = nident = nfound1 = nfound2 = nfailed = 0;
    QString file = cimpfile;
    if (file.trimmed().isEmpty())
        file = getFileExt(QString(), QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    if (file.trimmed().isEmpty())
        return MsgErr(QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    if (!QFileInfo(file).isFile())
        return MsgErr(QStringLiteral("Die angegebene Datei existiert nicht. Der Import wird abgebrochen!"));
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Personalnummern aus Excel-Tabelle einlesen"), QString());
    if (!openXLSFile(file)) {
        p.statusClose();
        return MsgErr(error() + QStringLiteral("\nDer Import wird abgebrochen!"));
    }
    startLog();
    readMandantenBlaetter();
    addLog(QString::number(nread) + QStringLiteral(" Personalnummern eingelesen"));
    addLog(QString::number(ndone) + QStringLiteral(" Personalnummern gesetzt"));
    addLog(QString::number(nident) + QStringLiteral(" Personalnummern bereits vorhanden"));
    // These two lines count the people found, whether or not their number was then stored. With 50
    // rows read, 40 found by date and 6 by name, 4 were not found and stand in the log by name.
    addLog(QString::number(nfound1) + QStringLiteral(" korrekt identifiziert"));
    addLog(QString::number(nfound2) + QStringLiteral(" nur mit Namen identifiziert"));
    if (nfailed > 0)
        addLog(QString::number(nfailed) +
               QStringLiteral(" Personalnummern konnten nicht gespeichert werden"));
    closeXLSFile();
    endLog();
    p.statusClose();
    return true;
}

// Each call works on an object of its own, so no counters carry over from an earlier import;
// importVKHPNr does the same.
bool importqtspers()
{
    importQTSPersID imp;
    return imp.import();
}

bool importVKHPNr()
{
    importVKHMPersNr imp;
    return imp.import();
}

} // namespace kita
