/*
 * Reads business-partner files from SAP and brings payers' addresses and fee agreements up to
 * date. Reading is always one row ahead: the facility number of the current row decides which
 * client becomes active, and the rows that follow with the same number are handled as one batch
 * run. Within a row the key leads to child and payer; then the contract object is set and the
 * address compared and written, with the outcome in the protocol. Because the active client is
 * switched on the way, both kinds of run note it first and restore it at the end.
 */
#include "imports/sapgpimport.h"

#include "children/childbos.h"
#include "data/odbc.h"
#include "imports/importsettings.h"
#include "imports/kindgeneric.h"
#include "io/batchrun.h"
#include "io/importxls.h"
#include "reports/systemrows.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// The result is cut to a whole number. Callers take 0 as "no number given".
qint64 numberOf(const QString &text)
{
    return qint64(importcell::number('s', text.trimmed()));
}

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// "4711-85-1203" gives facility "4711", child 85 and address 1203. Missing parts become 0, so
// "4711-85" still belongs to its facility but is refused later by findGuardianLink(). Parts after
// the third are ignored.
void diJvlSAPGP::splitKey(const QString &key, QString &facility, qint64 &kindid, qint64 &adrnr)
{
    const QStringList items = key.split(u'-');
    facility = items.value(0).trimmed();
    kindid = items.size() > 1 ? numberOf(items.at(1)) : 0;
    adrnr = items.size() > 2 ? numberOf(items.at(2)) : 0;
}

QString diJvlSAPGP::statusText(const QString &code)
{
    static const struct
    {
        const char *code;
        const char *text;
    } texts[] = {
        {"MEHRF", "mehrere GP gefunden"},         {"VKONT", "Vertragskonto neu angelegt"},
        {"ADDRR", "Abweichende Adresse"},         {"TAUSC", "Abweichender Nachname (middle-name case)"},
        {"VORN", "Vorname stimmt nicht überein"}, {"NACHN", "Nachname stimmt nicht überein"}};
    // Case and surrounding blanks do not matter. An unknown code gives an empty text, so the row's
    // message then consists of its comment alone.
    const QString c = code.trimmed().toUpper();
    for (const auto &t : texts)
        if (c == QString::fromLatin1(t.code))
            return QString::fromUtf8(t.text);
    return QString();
}

// ---------------------------------------------------------------- the runs

bool diJvlSAPGP::import_(bool lSilent)
{
    lsilent = lSilent;
    // Noted before the file is read, since each facility found in it makes another client active.
    nmannr = appContext().clientNumber();
    const SettingDef &folder = importSettingDefs().sapimportpfad;
    cimppath = importText(folder);
    const QString file = getFileExt(cimppath, QStringLiteral("TXT,CSV"),
                                    QStringLiteral("Geschäftspartnerdatei aus SAP auswählen"));
    // No file chosen: nothing has been switched yet, so there is no client to restore.
    if (file.isEmpty())
        return false;
    const bool ok = importGeschaeftspartnerFile(file);
    // The folder is remembered even when the import failed, so the next choice starts where this
    // file was.
    storeImportText(folder, validatePath(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    restoreClient();
    return ok;
}

// A file leaves the source folder only after it was imported. One that is refused or not fully
// stored stays there for the next run, and the remaining files are still processed; a single
// failure makes the whole result false.
bool diJvlSAPGP::importDir(bool lSilent)
{
    lsilent = lSilent;
    nmannr = appContext().clientNumber();
    cimpverfahren = QStringLiteral("SAPGP");
    if (!initImportVerzeichnisse())
        return false;
    getImportDateien();
    bool ok = true;
    for (const QString &name : std::as_const(afiles)) {
        const QString source = cimpsourcepath + name;
        if (!importGeschaeftspartnerFile(source)) {
            ok = false; // refused: it stays in the source folder
            continue;
        }
        // The rows are stored by now. If the move fails, the file stays in the source folder and
        // would be read again, which is why the user is told.
        if (!moveFile(source, cimpdestpath + name)) {
            ok = false;
            MsgErr(QStringLiteral("Die Datei '") + source +
                   QStringLiteral("' wurde eingelesen, konnte aber nicht nach '") + cimpdestpath +
                   QStringLiteral("' verschoben werden!"));
        }
    }
    restoreClient();
    return ok;
}

bool diJvlSAPGP::importGeschaeftspartnerFile(const QString &cFile)
{
    if (cFile.trimmed().isEmpty() || !QFileInfo(cFile).isFile())
        return false;
    cimpfile = cFile;
    csep.clear();
    // Set before the document is opened, so that the file is read with the configured encoding
    // from its first line.
    ofile.lutf8format = contextFlag(importSettingDefs().sapgputf8import);
    if (!openDocument(cFile)) {
        MsgErr(QStringLiteral("Die Datei '") + cFile + QStringLiteral("' konnte nicht gelesen werden: ") +
               error());
        return false;
    }
    // A file of another kind is left as it is, for someone to look at.
    if (!initFieldNames("GESCHAEFTSPARTNER") || getFieldIdx("VELNARKITAID") <= 0) {
        closeDocument();
        MsgErr(QStringLiteral("Die Datei '") + cFile +
               QStringLiteral("' ist keine Geschäftspartnerdatei aus SAP: Ihr fehlt die Spalte "
                              "GESCHAEFTSPARTNER oder VELNARKITAID. Sie wurde nicht eingelesen."));
        return false;
    }
    // Belongs to one file: a failure in one file of a folder must not keep the next from being
    // archived.
    m_notStored = false;
    // A file with the right columns but no usable first row opens no protocol and still counts as
    // imported.
    if (getNextDataSet()) {
        startLog();
        m_log->addline(QStringLiteral("Datei: ") + esc(QFileInfo(cFile).fileName()));
        // Only the key columns are required: any other the file lacks reads as empty.
        if (const QString missing = missingColumnsLine(); !missing.isEmpty())
            m_log->addline(esc(missing));
        // Both branches read on until the facility number changes, so ceinrnr already holds the
        // next facility here. It is empty at the end of the file and also at a row without a
        // facility number, which ends the reading in the same way. Rows of one facility should
        // stand together: apart, they form separate sections and separate batch runs.
        while (!ceinrnr.isEmpty()) {
            if (setMandantWithEinrNummer(ceinrnr)) {
                importGeschaeftspartnerOfMandant();
                continue;
            }
            // A copy is needed because getNextDataSet() overwrites ceinrnr. Rows of an unknown
            // facility are counted and reported but do not set m_notStored, so they do not hold
            // the file back.
            const QString facility = ceinrnr;
            int skipped = 0;
            do
                ++skipped;
            while (getNextDataSet() && ceinrnr == facility);
            m_log->addline(QStringLiteral("<br>Zur Einrichtungsnummer '") + esc(facility) +
                               QStringLiteral("' wurde kein Mandant gefunden: ") +
                               (skipped == 1 ? QStringLiteral("Eine Zeile wurde")
                                             : QString::number(skipped) + QStringLiteral(" Zeilen wurden")) +
                               QStringLiteral(" nicht eingelesen."),
                           Value(3));
        }
        endLog();
    }
    closeDocument();
    // A file whose rows of a client were not stored is read again next time.
    return !m_notStored;
}

bool diJvlSAPGP::setMandantWithEinrNummer(const QString &cEinrNummer)
{
    const QString number = cEinrNummer.trimmed();
    if (number.isEmpty())
        return false;
    // Only clients without a parent are considered, not the areas below them. If several share the
    // number, the one with the lowest mannr is taken.
    const QueryResult r = systemRows(QStringLiteral("sysman"),
                                     QStringLiteral(" WHERE TRIM(einrnummer) = ? AND (parentnr IS NULL OR "
                                                    "parentnr = 0) ORDER BY mannr"),
                                     {Value(number)});
    if (r.isEmpty())
        return false;
    boManProvider mp;
    return mp.setmandant(r.value(0, QStringLiteral("mannr")).toInt());
}

void diJvlSAPGP::restoreClient()
{
    boManProvider mp;
    // Without a client at the start there is none to return to.
    if (nmannr > 0)
        mp.setmandant(nmannr);
}

// ---------------------------------------------------------------- the rows

bool diJvlSAPGP::getNextDataSet()
{
    // Cleared before reading, so that at the end of the file no facility number of the last row
    // remains to keep the loops running.
    ceinrnr.clear();
    nkindid = nadrnr = 0;
    if (!readFields())
        return false;
    splitKey(getField("VELNARKITAID"), ceinrnr, nkindid, nadrnr);
    return !ceinrnr.isEmpty();
}

// Fills the members from the current row; it has to run before the next getNextDataSet(). Texts
// are taken as given, while numbers that are missing or 0 mean "nothing from SAP" to the code that
// follows.
void diJvlSAPGP::readRow()
{
    cadranrede = getField("ANREDE");
    cadrfamname = getField("NACHNAME");
    cadrvorname = getField("VORNAME");
    cadrname = cwc(cadrvorname, cadrfamname);
    cadrstrasse = cwc(getField("STRASSE"), getField("HAUSNUMMER"));
    cadrplz = getField("POSTLEITZAHL");
    cadrort = getField("ORT");
    ngeschaeftspartnernr = numberOf(getField("GESCHAEFTSPARTNER"));
    // Converted to a number and back, which drops leading zeros: "000123456" becomes "123456". The
    // value 0 becomes an empty text, so the stored account is kept.
    const qint64 account = numberOf(getField("VERTRAGSKONTO"));
    cvertragskonto = account == 0 ? QString() : QString::number(account);
    nvertragsgegenstand = numberOf(getField("VERTRAGSGEGENSTAND"));
    cstatusid = getField("STATUS").toUpper();
    cnachricht = cwc(statusText(cstatusid), getField("KOMMENTAR"));
}

void diJvlSAPGP::importGeschaeftspartnerOfMandant()
{
    // The loop below ends when this copy no longer matches the row read last; that row then
    // belongs to the next facility.
    const QString facility = ceinrnr;
    beginnManLog();
    // The client's rows are one run of the batch frame, each row a unit of it: a run cut
    // off leaves the client as it was, and the file, not archived, is read again.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Import der Geschäftspartnerdaten aus SAP");
    setup.table = QStringLiteral("adressen");
    BatchRun run(setup);
    const bool open = run.start();
    if (!open) {
        m_notStored = true;
        m_log->addline(QStringLiteral("Die Zeilen dieser Einrichtung können nicht abgeglichen werden: ") +
                           esc(run.error()),
                       Value(3));
    }
    do {
        if (open) {
            // A write of the row that fails is named and changes nothing; the rest of the
            // row stands.
            runUnit(run, [this](RowUnit &unit) {
                importRow(unit);
                // A refused row ends its unit normally too: importRow() has already logged and
                // counted it, and the other rows of the client go on.
                return true;
            });
        } else {
            // Even when the run could not be started the rows must be read through, as only that
            // leads to the next facility. Each counts as refused.
            ++nrefused;
        }
        ++ngpcount;
        prompter().statusText(QStringLiteral("Geschäftspartner abgeglichen"));
    } while (getNextDataSet() && ceinrnr == facility);
    if (open && !run.commit()) {
        // Nothing of the client's rows was kept.
        m_notStored = true;
        // The counts so far describe changes that no longer exist. With 12 rows read and 5
        // changed, the section reports 12 read, none changed and 12 refused.
        ngpchanged = nvgchanged = 0;
        nrefused = ngpcount;
        m_log->addline(
            QStringLiteral("Die Änderungen dieser Einrichtung konnten nicht gespeichert werden: ") +
                esc(run.error()),
            Value(3));
    }
    endManLog();
}

// Accepts the key only when the child exists and the address is linked to it in erzber, so a
// number alone cannot change the address of someone unrelated. nkindnr is set here for
// abgleichVertragsgegenstand(), which must come afterwards. With several matches the lowest kindnr
// is taken.
bool diJvlSAPGP::findGuardianLink()
{
    nkindnr = 0;
    ckindname.clear();
    if (nkindid <= 0 || nadrnr <= 0)
        return false;
    Connection *c = tableConnection(QStringLiteral("kind"));
    if (!c)
        return false;
    Params p{Value(nkindid), Value(nadrnr)};
    QString filter = serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    filter += serverClientFilter(QStringLiteral("erzber"), p, QStringLiteral("e"));
    QueryResult r;
    c->query(QStringLiteral("SELECT k.kindnr, k.fname FROM ") + tableRef(QStringLiteral("kind")) +
                 QStringLiteral(" k JOIN ") + tableRef(QStringLiteral("erzber")) +
                 QStringLiteral(" e ON e.kindnr = k.kindnr WHERE k.kindid = ? AND e.adrnr = ?") + filter +
                 QStringLiteral(" ORDER BY k.kindnr"),
             p, r);
    if (r.isEmpty())
        return false;
    nkindnr = r.value(0, QStringLiteral("kindnr")).toInt();
    ckindname = r.value(0, QStringLiteral("fname")).toString().trimmed();
    return true;
}

void diJvlSAPGP::refuse(const QString &why)
{
    ++nrefused;
    m_log->addline(why, Value(3));
}

// Returns the number of agreements filled, 0 when SAP gives no contract object or none was open,
// and -1 on failure with the reason in m_updateError. A contract object already stored is never
// replaced, so reading the same file twice sets nothing the second time.
int diJvlSAPGP::abgleichVertragsgegenstand(RowUnit &unit)
{
    if (nvertragsgegenstand <= 0)
        return 0;
    const QString table = QStringLiteral("bbeleg");
    Connection *c = tableConnection(table);
    if (!c) {
        m_updateError = QStringLiteral("Keine Verbindung zur Datenbank");
        return -1;
    }
    // The values follow the question marks: the new contract object first, then child and payer.
    // The filter is built from the same list and therefore comes after them.
    Params p{Value(nvertragsgegenstand), Value(nkindnr), Value(nadrnr)};
    const QString filter = serverClientFilter(table, p);
    if (!unit.execute(*c,
                      QStringLiteral("UPDATE ") + tableRef(table) +
                          QStringLiteral(" SET bzfadnr = ? WHERE kindnr = ? AND btyp = 'V' AND bznr = ? AND "
                                         "(bzfadnr IS NULL OR bzfadnr = 0)") +
                          filter,
                      p)) {
        m_updateError = c->lastError();
        return -1;
    }
    // Must be asked right after the update, before another statement runs on this connection.
    return int(c->changes());
}

// Returns true only for a value that is not empty and differs from the stored one, and then adds a
// row to the HTML table. Streets are compared in their standardised form, so a mere difference in
// spelling that getStreetStd() evens out is no change.
bool diJvlSAPGP::changeField(ImportedBo &adr, const QString &field, const QString &label,
                             const QString &value, bool street, QString &table)
{
    const QString stored = adr.ds.value(field).toString().trimmed();
    const QString given = value.trimmed();
    const bool differs = street ? getStreetStd(stored) != getStreetStd(given) : stored != given;
    if (!differs || given.isEmpty()) {
        // The stored value is put back without its surrounding blanks; this alone does not count
        // as a change.
        adr.ds.set(field, Value(stored));
        return false;
    }
    table += QStringLiteral("<tr><td>") + esc(label) + QStringLiteral("</td><td>") + esc(stored) +
             QStringLiteral("</td><td>") + esc(given) + QStringLiteral("</td></tr>\r");
    adr.ds.set(field, Value(given));
    return true;
}

void diJvlSAPGP::importRow(RowUnit &unit)
{
    readRow();
    const QString key = esc(getField("VELNARKITAID"));
    if (!findGuardianLink()) {
        refuse(QStringLiteral("Zum Schlüssel '") + key +
               QStringLiteral(
                   "' gibt es kein Kind mit dieser Bezugsperson; die Zeile wurde nicht abgeglichen."));
        return;
    }
    // The address is read whole and written whole at the end, so fields the file does not carry
    // keep their values.
    Imported<boadresse> adr;
    if (!adr.read(Value(nadrnr))) {
        refuse(QStringLiteral("Die Adresse zum Schlüssel '") + key +
               QStringLiteral("' konnte nicht gelesen werden; die Zeile wurde nicht abgeglichen."));
        return;
    }
    const QString child = esc(ckindname), payer = esc(cadrname);

    // Business-partner number and contract account: an empty one of SAP keeps the stored.
    const qint64 storedNr = qint64(adr.ds.value(QStringLiteral("extadrnr")).toDouble());
    const QString storedAccount = adr.ds.value(QStringLiteral("extadrpar")).toString().trimmed();
    const qint64 nr = ngeschaeftspartnernr > 0 ? ngeschaeftspartnernr : storedNr;
    const QString account = cvertragskonto.isEmpty() ? storedAccount : cvertragskonto;
    // With 5001 and "123" stored, a row that brings 5001 and no account changes nothing; one that
    // brings 5002 changes the number and keeps "123".
    const bool gpchange = nr != storedNr || account != storedAccount;
    QString why;
    bool fits = true;
    if (gpchange) {
        adr.ds.set(QStringLiteral("extadrnr"), Value(nr));
        fits = putImportText(adr, QStringLiteral("extadrpar"), account, QStringLiteral("VERTRAGSKONTO"), why);
    }

    // Contract object of the child's agreements with this payer that have none yet.
    const int agreements = abgleichVertragsgegenstand(unit);
    if (agreements < 0) {
        ++nrefused;
        m_log->addline(QStringLiteral("Bei Kind ") + child +
                           QStringLiteral(" konnte der Vertragsgegenstand nicht gesetzt werden: ") +
                           esc(m_updateError),
                       Value(3));
    } else if (agreements > 0) {
        m_log->addline(QStringLiteral("Bei Kind ") + child + QStringLiteral(" bei ") +
                           (agreements == 1
                                ? QStringLiteral("einer Beitragsvereinbarung")
                                : QString::number(agreements) + QStringLiteral(" Beitragsvereinbarungen")) +
                           QStringLiteral(" den Vertragsgegenstand gesetzt."),
                       Value(1));
        // Counts rows, not agreements: one contract object set in three agreements adds 1.
        ++nvgchanged;
    }

    // Name and address as SAP has them; an empty value of SAP never clears one.
    static const struct
    {
        const char *field;
        const char *label;
        const char *column;
    } fields[] = {{"anrede", "Anrede", "ANREDE"},    {"name", "Name", "NACHNAME"},
                  {"vorname", "Vorname", "VORNAME"}, {"strasse", "Strasse", "STRASSE"},
                  {"plz", "PLZ", "POSTLEITZAHL"},    {"wohnort", "Wohnort", "ORT"}};
    // The order must match the table above, since both are read with the same index. "Müller" in
    // cadrfamname thus meets the field "name" and the column NACHNAME.
    const QString values[] = {cadranrede, cadrfamname, cadrvorname, cadrstrasse, cadrplz, cadrort};
    QString table;
    bool lchange = false;
    for (int i = 0; i < 6; ++i) {
        const QString field = QString::fromLatin1(fields[i].field);
        if (changeField(adr, field, QString::fromLatin1(fields[i].label), values[i], field == u"strasse",
                        table)) {
            lchange = true;
            // After the first value that does not fit, no further one is tried, so why keeps the
            // reason for that one. The address is then not written at all.
            if (fits)
                fits = putImportText(adr, field, values[i].trimmed(), QString::fromLatin1(fields[i].column),
                                     why);
        }
    }
    // The address already agrees with SAP: no write, and the row does not count as changed.
    if (!gpchange && !lchange)
        return;
    // SAP is the master of its business partner's name: its spelling is taken, case and all.
    if (!fits || !unit.writeAsGiven(adr)) {
        // The reason is in why when a value did not fit, otherwise in the error of the failed
        // write.
        refuse(QStringLiteral("Die Angaben der Bezugsperson <b>") + payer + QStringLiteral("</b> von Kind ") +
               child + QStringLiteral(" konnten nicht gespeichert werden: ") +
               esc(fits ? adr.geterror() : why));
        return;
    }
    // Reported only after the write has succeeded, so the protocol does not announce changes of
    // the address that were refused.
    if (gpchange)
        m_log->addline(QStringLiteral("Bei Kind ") + child + QStringLiteral(" für ") + payer +
                           QStringLiteral(" GP-Nummer und Vertragskonto ergänzt."),
                       Value(1));
    if (lchange)
        m_log->add(QStringLiteral("<p>Angaben der Bezugsperson <b>") + payer +
                   QStringLiteral("</b> geändert<br>") +
                   QStringLiteral("<table>\r<tr><th>Feld</th><th>VelnarDIVA</th><th>SAP</th></tr>\r") +
                   table + QStringLiteral("</table></p>"));
    if (!cnachricht.isEmpty())
        m_log->addline(esc(cnachricht), Value(2));
    ++ngpchanged;
}

// ---------------------------------------------------------------- the protocol

void diJvlSAPGP::addCountLog(int nRead, int nChanged, int nContractObjects, int nRefused)
{
    // Without rows the other counts have nothing to say, so one line is enough.
    if (nRead <= 0) {
        m_log->addline(QStringLiteral("<br><b>Es konnten keine Geschäftspartner eingelesen werden.</b>"));
        return;
    }
    m_log->addline(nRead == 1 ? QStringLiteral("<br><b>Es wurde ein Geschäftspartner eingelesen.</b>")
                              : QStringLiteral("<br><b>Es wurden ") + QString::number(nRead) +
                                    QStringLiteral(" Geschäftspartner eingelesen.</b>"));
    if (nChanged <= 0)
        m_log->addline(QStringLiteral("<b>Es wurde kein Geschäftspartner aktualisiert.</b>"));
    else if (nChanged == 1)
        m_log->addline(QStringLiteral("<b>Es wurde ein Geschäftspartner abgeglichen.</b>"));
    else
        m_log->addline(QStringLiteral("<b>Es wurden ") + QString::number(nChanged) +
                       QStringLiteral(" Geschäftspartner abgeglichen.</b>"));
    if (nContractObjects == 1)
        m_log->addline(QStringLiteral("<b>Es wurde ein Vertragsgegenstand gesetzt.</b>"));
    else if (nContractObjects > 1)
        m_log->addline(QStringLiteral("<b>Es wurden ") + QString::number(nContractObjects) +
                       QStringLiteral(" Vertragsgegenstände gesetzt.</b>"));
    if (nRefused == 1)
        m_log->addline(QStringLiteral("<b>Eine Zeile konnte nicht abgeglichen werden!</b>"), Value(3));
    else if (nRefused > 1)
        m_log->addline(QStringLiteral("<b>") + QString::number(nRefused) +
                           QStringLiteral(" Zeilen konnten nicht abgeglichen werden!</b>"),
                       Value(3));
}

// Every file gets a protocol and totals of its own, also when a whole folder is read.
void diJvlSAPGP::startLog()
{
    nmancount = 0;
    ngpsumcount = ngpsumchanged = nvgsumchanged = nsumrefused = 0;
    prompter().statusOpen(QStringLiteral("Import der Geschäftspartnerdaten aus SAP"), QString());
    m_log = std::make_unique<xlogfile>();
    m_log->openlog(QStringLiteral("Import-SAPGP"), true,
                   QStringLiteral("Import der Geschäftspartnerdaten aus SAP vom ") +
                       appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

// Needs the client to be active already, as the heading shows its name. The four counts start at 0
// for each client and are added to the totals by endManLog().
void diJvlSAPGP::beginnManLog()
{
    ++nmancount;
    ngpcount = ngpchanged = nvgchanged = nrefused = 0;
    const QueryResult m = systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ?"),
                                     {Value(appContext().clientNumber())});
    m_log->add(QStringLiteral("<br><hr><h3>") +
               esc(cwc(m.valueOr(0, QStringLiteral("name")).toString().trimmed(),
                       m.valueOr(0, QStringLiteral("name2")).toString().trimmed())) +
               QStringLiteral("</h3>"));
}

void diJvlSAPGP::endManLog()
{
    addCountLog(ngpcount, ngpchanged, nvgchanged, nrefused);
    ngpsumcount += ngpcount;
    ngpsumchanged += ngpchanged;
    nvgsumchanged += nvgchanged;
    nsumrefused += nrefused;
}

void diJvlSAPGP::endLog()
{
    // With a single client the summary would only repeat its section.
    if (nmancount > 1) {
        m_log->add(QStringLiteral("<br><hr><b>Zusammenfassung:</b>"));
        addCountLog(ngpsumcount, ngpsumchanged, nvgsumchanged, nsumrefused);
    }
    // Reached with 0 when none of the facilities in the file has a client here.
    if (ngpsumcount == 0)
        m_log->addline(QStringLiteral("Aus der Datei konnten keine Geschäftspartner eingelesen werden!"));
    prompter().statusClose();
    m_log->closelog();
    if (!lsilent)
        m_log->view();
}

bool importJvl_SAP_GP(bool lSilent)
{
    diJvlSAPGP imp;
    return imp.import_(lSilent);
}

bool importJvl_SAP_GPDIR(bool lSilent)
{
    diJvlSAPGP imp;
    return imp.importDir(lSilent);
}

} // namespace kita
