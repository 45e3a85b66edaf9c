/*
 * Takes a contract list from a workbook and brings the active client's children, payers and fee
 * agreements in line with it, telling each outcome in an HTML protocol. importFile checks the
 * headings and opens the protocol, then importKinderOfMandant walks the rows, where neighbouring
 * rows with the same contract number are the facts of one contract. For each contract the child is
 * looked up or chosen by the user, and storeContract writes child, guardian and agreement in one
 * run, in that order, as each step needs the keys of the one before. The methods share ndatarow as
 * the reading position, the counters, and m_pending, which holds a contract's protocol lines until
 * its outcome is known. Schema and fee types are loaded before the first row, because the
 * agreements are built from them.
 */
#include "imports/sapchildren.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bbeleg.h"
#include "fees/bokindbetr.h"
#include "fees/feelookups.h"
#include "imports/baseimportconverter.h"
#include "imports/importmatch.h"
#include "imports/importsettings.h"
#include "io/batchrun.h"
#include "io/importcounts.h"
#include "io/logfile.h"
#include "portals/portalimport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

// The columns by their roles.
constexpr diJvlSAP::Column cContract{"VERTRAGSGEGENSTAND"};
// Read only to find the end of the list: the first row with this cell or the child's name empty
// stops the walk.
constexpr diJvlSAP::Column cKind{"GEGENSTANDSART"};
// Used only to recognise the sheet by its headings; no value of this column is stored.
constexpr diJvlSAP::Column cLevy{"ABGABEART"};
constexpr diJvlSAP::Column cName{"NAME DES KINDES"};
constexpr diJvlSAP::Column cVorname{"VORNAME DES KINDES"};
// Despite its heading, this column is read as the child's date of birth.
constexpr diJvlSAP::Column cGebdatum{"TEXT DER INFORMATION"};
// The child's whole address in one text, taken apart by splitObjektAdresse; messages about street,
// postcode or town of the child therefore all name this column.
constexpr diJvlSAP::Column cAddress{"OBJEKTADRESSE"};
constexpr diJvlSAP::Column cAnrede{"GP ANREDE"};
constexpr diJvlSAP::Column cGpName{"GP NACHNAME (NAME1)"};
constexpr diJvlSAP::Column cGpVorname{"GP VORNAME (NAME2)"};
constexpr diJvlSAP::Column cGpStreet{"GP ADRESSE: STRAßE"};
constexpr diJvlSAP::Column cGpHouse{"GP ADRESSE: HAUSNR."};
constexpr diJvlSAP::Column cGpHouseSuffix{"GP ADRESSE: HAUSNR. ZUSATZ"};
constexpr diJvlSAP::Column cGpPlz{"GP ADRESSE: PLZ"};
constexpr diJvlSAP::Column cGpOrt{"GP ADRESSE: Ort"};
constexpr diJvlSAP::Column cGp{"GESCHÄFTSPARTNER"};
constexpr diJvlSAP::Column cAccount{"VERTRAGSKONTO"};
constexpr diJvlSAP::Column cBegin{"BEGINNDATUM"};
constexpr diJvlSAP::Column cEnd{"ENDEDATUM"};
// Compared with the id of the client's fee types to find the number for a position of the
// agreement.
constexpr diJvlSAP::Column cFactType{"FAKTENTYP"};
constexpr diJvlSAP::Column cFactText{"BESCHREIBUNG FAKTENWERT"};

// One text of a row: the field it goes into, the value, the column named when it does not fit.
struct RowText
{
    // Field names must be plain ASCII or Latin-1, as they are turned into strings with fromLatin1.
    const char *field;
    // Held by reference, so the text must outlive the call: pass members of a Row or other named
    // strings, not the result of an expression.
    const QString &value;
    SheetColumn column;
};

// Each text into its field as putImportText does; false at the first that does not fit.
bool putTexts(ImportedBo &bo, std::initializer_list<RowText> texts, QString &why)
{
    // Texts before the failing one are already in the object by then, so a caller that gets false
    // must give the record up without writing it.
    for (const RowText &t : texts)
        if (!putImportText(bo, QString::fromLatin1(t.field), t.value, t.column.text(), why))
            return false;
    return true;
}

// The same for the texts the row fills: an empty one leaves its field as it is.
bool putFilledTexts(ImportedBo &bo, std::initializer_list<RowText> texts, QString &why)
{
    // Used for records that exist already: a blank cell in the list must not wipe a street or
    // postcode somebody has entered.
    for (const RowText &t : texts)
        if (!t.value.isEmpty() &&
            !putImportText(bo, QString::fromLatin1(t.field), t.value, t.column.text(), why))
            return false;
    return true;
}

// Accepts the digits 0 to 9 only: "4711" passes, while an empty text, "-5", "47.11" and "47 11" do
// not. Callers that allow an empty cell have to test for it first.
bool isWholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// Names compare by their keys, as every import finds a person again.
bool sameName(const QString &a, const QString &b)
{
    return importNameKey(a) == importNameKey(b);
}

// Trims because text columns may come back padded with blanks, which would upset the comparisons
// with the row's own texts.
QString trimmedAt(const QueryResult &r, int row, const char *field)
{
    return r.value(row, QString::fromLatin1(field)).toString().trimmed();
}

// The protocol's file: the day and minute of the run; a second run within the minute
// gets a number of its own rather than replacing the first one's protocol.
QString protocolFile()
{
    QString folder = appContext().folder(u't');
    if (folder.isEmpty())
        folder = QDir::tempPath() + QDir::separator();
    const QDateTime now = appContext().now();
    const QString base = folder + QStringLiteral("import-") + now.toString(QStringLiteral("yyyyMMdd-hhmm"));
    QString file = base + QStringLiteral(".htm");
    // With the plain name taken, the candidates end in -2, -3 and so on until one is free.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = base + QStringLiteral("-%1.htm").arg(n);
    return file;
}

} // namespace

// Last name first; the trim removes the blank left over when one of the two names is missing.
QString diJvlSAP::Row::kindName() const
{
    return (name + u' ' + vorname).trimmed();
}

// Empty only when both name cells are empty, which settleGuardian takes as a contract without a
// payer.
QString diJvlSAP::Row::payerName() const
{
    return (gpVorname + u' ' + gpName).trimmed();
}

// Constructor and destructor are defaulted here, where the types behind the owning pointers m_log
// and m_match are complete; a unique_ptr needs that to delete its object.
diJvlSAP::diJvlSAP() = default;
diJvlSAP::~diJvlSAP() = default;

// The leading digits are the postcode and the rest is the town: "12345 Musterstadt" gives "12345"
// and "Musterstadt". A text that does not begin with a digit leaves the postcode empty and goes
// whole into the town.
void diJvlSAP::splitPlzOrt(const QString &text, QString &plz, QString &town)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    plz = t.left(n);
    town = t.mid(n).trimmed();
}

// The first single slash parts the street from postcode and town, while a doubled slash is one
// that belongs to the text. "Weg 3//4/12345 Ort" becomes street "Weg 3/4", postcode "12345" and
// town "Ort". Without a single slash the whole text is the street, and the other two are empty.
void diJvlSAP::splitObjektAdresse(const QString &text, QString &street, QString &plz, QString &town)
{
    // A character that no address holds stands for the street's own slashes meanwhile.
    const QChar mark(0x1F);
    QString t = text;
    t.replace(QStringLiteral("//"), QString(mark));
    const qsizetype at = t.indexOf(u'/');
    street = (at < 0 ? t : t.left(at)).replace(mark, u'/').trimmed();
    // Cleared first, so that an address without a separator does not leave values from an earlier
    // call in the caller's strings.
    plz.clear();
    town.clear();
    if (at >= 0)
        splitPlzOrt(t.mid(at + 1).replace(mark, u'/'), plz, town);
}

// Asks for the file, starting in the folder stored last. A cancelled selection leaves that setting
// as it was; otherwise the chosen file's folder is stored whatever importFile returned, so the
// next selection begins there even after a rejected sheet.
void diJvlSAP::import()
{
    const SettingDef &folderRow = importSettingDefs().sapimportpfad;
    const QString folder = importText(folderRow);
    const QString file =
        getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    importFile(file);
    storeImportText(folderRow, QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator());
}

// Returns false only when the workbook cannot be opened or lacks one of three key headings. True
// means the list was worked through or stopped with a protocol, not that every contract was
// stored: refusals are told in the counters and the protocol.
bool diJvlSAP::importFile(const QString &file)
{
    // All results are reset before anything can fail, so a second file on the same object neither
    // adds to the first one's figures nor shows its protocol name.
    nkindercount = nkindnew = nkindfound = nkindfoundmanuell = nkindskipped = nkindrefused = 0;
    nadrfound = nadrnew = nbvnew = nbvexisting = 0;
    lcancelled = false;
    clogfile.clear();
    cimpfile = file;
    if (!openCalcDocument(file, 1)) {
        MsgErr(QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error()));
        return false;
    }
    defineFields(1, cContract);
    // The protocol is opened only after this test, so a sheet that does not fit gets a message box
    // and no protocol.
    if (getFieldIdx(cContract) <= 0 || getFieldIdx(cLevy) <= 0 || getFieldIdx(cName) <= 0) {
        closeDocument();
        MsgErr(QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!"));
        return false;
    }
    startLog();
    // Only the key columns are required: any other the sheet lacks reads as empty.
    if (const QString missing = missingColumnsLine(); !missing.isEmpty())
        m_log->addline(missing.toHtmlEscaped());
    importKinderOfMandant();
    endLog();
    closeDocument();
    return true;
}

// Creates m_log, which the import writes to directly; endLog has to follow on every path, as it
// closes both the status display and the protocol.
void diJvlSAP::startLog()
{
    prompter().statusOpen(QStringLiteral("Datenabgleich der Kinder- und Beitragsdaten aus SAP"), QString());
    m_log = std::make_unique<xlogfile>();
    m_log->starthtml(protocolFile(), QStringLiteral("Informationen zum Datenabgleich mit SAP vom ") +
                                         appContext().now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    clogfile = m_log->getlogfilename();
}

void diJvlSAP::endLog()
{
    Prompter &p = prompter();
    p.statusText(QString::number(nkindercount) + QStringLiteral(" Kinder abgeglichen"));
    p.statusClose();
    // The closing lines carry their own markup and go straight to the protocol, unlike the
    // contract lines, which pass through log and are escaped.
    const auto line = [this](const QString &text) { m_log->addline(text); };
    const auto part = [&line](int n, const char *what) {
        if (n > 0)
            line(QStringLiteral("davon wurden %1 Kinder ").arg(n) + QString::fromUtf8(what));
    };
    if (nkindercount == 0) {
        line(QStringLiteral("<br><b>Es konnten keine Kinder eingelesen werden!</b>"));
    } else {
        // The third figure sums the outcomes that stored a contract. With 10 contracts, of which 3
        // new, 4 found, 1 chosen by hand and 1 refused, it is 8; the remaining ignored one is in
        // neither figure and appears only in its own line below.
        line(QStringLiteral("<br><b>%1</b>")
                 .arg(importCountsLine(ImportNoun::kinder(), nkindercount,
                                       nkindnew + nkindfound + nkindfoundmanuell, nkindrefused)));
        part(nkindnew, "neu angelegt");
        part(nkindfound, "automatisch abgeglichen");
        part(nkindfoundmanuell, "manuell abgeglichen");
        part(nkindskipped, "ignoriert");
        part(nkindrefused, "abgewiesen");
    }
    if (nadrfound > 0)
        line(QStringLiteral("<b>Es wurden %1 Beitragszahler abgeglichen</b>").arg(nadrfound));
    if (nadrnew > 0)
        line(QStringLiteral("<b>Es wurden %1 Beitragszahler neu angelegt</b>").arg(nadrnew));
    if (nbvnew > 0)
        line(QStringLiteral("<b>Es wurden %1 Beitragsvereinbarungen angelegt</b>").arg(nbvnew));
    if (nbvexisting > 0)
        line(QStringLiteral("<b>%1 Beitragsvereinbarungen waren bereits vorhanden</b>").arg(nbvexisting));
    if (lcancelled)
        line(QStringLiteral("<br>Der Import wurde abgebrochen."));
    m_log->closelogandview(!lshowlog);
    // Has to be read before the log object is released in the next step.
    clogfile = m_log->getlogfilename();
    m_log.reset();
}

// Only collects the line, as plain text. importKinderOfMandant escapes and writes the lines once
// the contract has succeeded or failed, so that nothing is reported as done that was not kept.
void diJvlSAP::log(const QString &text, int colour)
{
    m_pending.append({text, colour});
}

// The values are given by position, so their order must follow the members of Counts. The totals
// of contracts read, ignored and refused are left out because storing a contract does not change
// them.
diJvlSAP::Counts diJvlSAP::counts() const
{
    return {nkindnew, nkindfound, nkindfoundmanuell, nadrfound, nadrnew, nbvnew, nbvexisting};
}

// Takes back what a failed contract had already counted. A counter that is newly raised while a
// contract is written has to be added here and in counts().
void diJvlSAP::restore(const Counts &c)
{
    nkindnew = c.new_;
    nkindfound = c.found;
    nkindfoundmanuell = c.manual;
    nadrfound = c.adrfound;
    nadrnew = c.adrnew;
    nbvnew = c.bvnew;
    nbvexisting = c.bvexisting;
}

// Reads the row at ndatarow. For a contract of several rows the caller uses the first one only, so
// child, payer and dates come from there; the fact columns are read later, row by row, in
// addBeitragsvereinbarung.
diJvlSAP::Row diJvlSAP::getBaseDaten() const
{
    Row r;
    r.contract = getField(cContract);
    r.name = getField(cName);
    r.vorname = getField(cVorname);
    r.gebdatum = getDateField(cGebdatum);
    splitObjektAdresse(getField(cAddress), r.strasse, r.plz, r.ort);
    r.anrede = getField(cAnrede);
    r.gpName = getField(cGpName);
    r.gpVorname = getField(cGpVorname);
    QStringList street;
    // Empty parts are left out before joining, so "Hauptstr.", "12" and an empty suffix give
    // "Hauptstr. 12" without a trailing blank.
    for (const Column &c : {cGpStreet, cGpHouse, cGpHouseSuffix})
        if (!getField(c).isEmpty())
            street << getField(c);
    r.gpStrasse = street.join(u' ');
    r.gpPlz = getField(cGpPlz);
    r.gpOrt = getField(cGpOrt);
    r.gp = getField(cGp);
    r.konto = getField(cAccount);
    r.begin = getDateField(cBegin);
    // An end after the year 2200 is turned into an invalid date below, which the rest of the
    // import treats as open. The limit itself is still a real end: 2200 stays, 2201 becomes open.
    r.end = getDateField(cEnd);
    // SAP marks an open contract with a far end date.
    if (r.end.isValid() && r.end.year() > 2200)
        r.end = QDate();
    return r;
}

// Returns an empty text for a usable row, otherwise all its problems in one line, so the user can
// correct the row in one go.
QString diJvlSAP::checkRow(const Row &r) const
{
    QStringList bad;
    const QString dates = unreadableColumns(*this, {cGebdatum, cBegin, cEnd}, {}, {});
    if (!dates.isEmpty())
        bad << dates;
    // The numbers become the agreement's debtor number and the payer's partner number.
    if (!isWholeNumber(r.contract))
        bad << QStringLiteral("%1 '%2' ist keine ganze Zahl").arg(cContract.text(), r.contract);
    // A missing partner number is allowed: a new address then gets none, and an existing one keeps
    // what it has.
    if (!r.gp.isEmpty() && !isWholeNumber(r.gp))
        bad << QStringLiteral("%1 '%2' ist keine ganze Zahl").arg(cGp.text(), r.gp);
    return bad.join(QStringLiteral("; "));
}

// The main loop. Each contract is handled at its first row, its further rows being passed over by
// comparison with the previous contract number. A refused contract does not end the list; that
// happens only on the user's wish or at the end of the rows.
void diJvlSAP::importKinderOfMandant()
{
    // An empty optional is a failed read and ends the import; any number, 0 included, is taken as
    // the answer.
    std::optional<qint64> schema;
    {
        // The braces limit this guard to the one read, so it does not cover the reads that follow.
        ReadFailuresToldByCaller told;
        schema = getNrOfStandardBeitragsSchema();
    }
    // Without its schema no contract's agreement could be written as it must be.
    if (!schema) {
        m_log->addline(QStringLiteral("Die Beitragsschemen des Mandanten konnten nicht gelesen werden."),
                       Value(qint64(3)));
        return;
    }
    m_schema = *schema;
    m_feeTypes.clear();
    QueryResult types;
    ReadOutcome read;
    {
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"),
                            QStringLiteral("b.bartnr, b.id"), QStringLiteral("b.bartnr > 0"), {},
                            QStringLiteral("b.bartnr"), types);
    }
    // Fee types that cannot be read are no contract's fact without one: no agreement is
    // written without its positions.
    if (read == ReadOutcome::Failed) {
        m_log->addline(QStringLiteral("Die Beitragsarten des Mandanten konnten nicht gelesen werden."),
                       Value(qint64(3)));
        return;
    }
    if (read == ReadOutcome::Rows)
        for (int i = 0; i < types.size(); ++i) {
            const QString id = trimmedAt(types, i, "id");
            // The rows come in order of bartnr and the first one wins: if the types 4 and 9 share
            // an id, facts with that id get 4. Types without an id are left out, so an empty fact
            // type never finds one.
            if (!id.isEmpty() && !m_feeTypes.contains(id))
                m_feeTypes.insert(id, types.value(i, QStringLiteral("bartnr")).toInt());
        }
    Prompter &p = prompter();
    const int last = lastRow();
    QString previous;
    for (ndatarow = 2; !getField(cName).isEmpty() && !getField(cKind).isEmpty(); ++ndatarow) {
        const Row r = getBaseDaten();
        bool stop = false;
        // Compares with the row directly before only, so the rows of a contract must stand
        // together. In the order A, A, B, A the last row is treated as a contract of its own.
        if (!r.contract.isEmpty() && r.contract != previous) {
            // Kept because storing the contract moves ndatarow, while messages and the walk need
            // the first row.
            const int first = ndatarow;
            // The unit counted is the contract: a child with two contracts in the list counts
            // twice.
            ++nkindercount;
            m_pending.clear();
            const QString who = r.kindName();
            const QString bad = checkRow(r);
            bool manual = false, unread = false;
            // A row with bad values is not looked up at all, so the user is not asked about a
            // contract that would be refused anyway. The result is a child's number when above 0,
            // 0 to ignore the contract, -1 to create the child, -2 to ignore it and end the
            // import.
            const qint64 found = bad.isEmpty() ? isKindInBestand(r, manual, unread) : 0;
            // Tested before the value of found, because a failed read also gives 0 and would
            // otherwise be reported as ignored by choice.
            if (!bad.isEmpty() || unread) {
                ++nkindrefused;
                log(QStringLiteral("+ Kind %1 nicht importiert (Zeile %2): %3")
                        .arg(who, QString::number(first),
                             unread ? QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden")
                                    : bad),
                    3);
            } else if (found == 0 || found == -2) {
                ++nkindskipped;
                log(QStringLiteral("+ Kind ") + who + QStringLiteral(" nicht importiert"), 3);
                stop = found == -2;
            } else {
                // The snapshot must come before the match is counted, so that restore takes that
                // count back as well.
                const Counts before = counts();
                if (found > 0)
                    ++(manual ? nkindfoundmanuell : nkindfound);
                QString why;
                qint64 kindnr = found;
                // The outcome is judged by why, not by the return value: storeContract leaves it
                // empty on success and filled on every failure.
                storeContract(r, kindnr, found > 0, why);
                // Storing may have run ahead to the row after the contract. For a contract in rows
                // 2 to 4 ndatarow would be 5 here, and the loop's own step would jump over row 5,
                // the start of the next contract. Back at 2, the walk passes rows 3 and 4 as
                // repeats.
                ndatarow = first;
                if (!why.isEmpty()) {
                    restore(before);
                    // The collected lines tell of changes that were not kept; the single refusal
                    // line takes their place.
                    m_pending.clear();
                    ++nkindrefused;
                    log(QStringLiteral("Kind %1 (Zeile %2) konnte nicht gespeichert werden: %3")
                            .arg(who, QString::number(first), why),
                        3);
                }
            }
            // The place where names and cell texts are escaped for the HTML protocol; escaping
            // them earlier would do it twice.
            for (const auto &l : std::as_const(m_pending))
                m_log->addline(l.first.toHtmlEscaped(), Value(qint64(l.second)));
            m_pending.clear();
            // Asked only between contracts, so cancelling never leaves one half written.
            if (progress && !stop && !progress(ndatarow, last)) {
                lcancelled = true;
                stop = true;
            }
        }
        // Set for every row, an empty contract number included, so such a row separates two blocks
        // of the same number.
        previous = r.contract;
        p.statusText(QString::number(ndatarow) + QStringLiteral(" Zeilen verarbeitet"));
        if (stop)
            break;
    }
}

// ---------------------------------------------------------------- the child

qint64 diJvlSAP::isKindInBestand(const Row &r, bool &manual, bool &unread)
{
    // The search goes from strict to loose: names with date of birth, then children of the same
    // postcode, and finally the user's choice. unread tells the caller that a 0 comes from a
    // failed read, and manual that the user picked the child.
    manual = unread = false;
    const QString fields = QStringLiteral("k.kindnr, k.name, k.vorname, k.gebdatum, k.plz, k.strasse");
    QueryResult hits;
    // The row's protocol line tells a failure; children not read are none to make anew.
    const auto read = [&](const QString &where, const Value &value, QueryResult &out) {
        ReadFailuresToldByCaller told;
        return readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), fields, where, {value},
                            QStringLiteral("k.kindnr"), out);
    };
    // An incomplete row skips this step, since names alone would not identify a child.
    if (!r.name.isEmpty() && !r.vorname.isEmpty() && r.gebdatum.isValid()) {
        QueryResult q;
        if (read(QStringLiteral("k.gebdatum = ?"), Value(r.gebdatum), q) == ReadOutcome::Failed) {
            unread = true;
            return 0;
        }
        // The names by their keys, the same on either store.
        hits.columns = q.columns;
        // The matching rows are taken over whole, so they still fit the columns copied above and
        // can be read by field name.
        for (int i = 0; i < q.size(); ++i)
            if (sameName(trimmedAt(q, i, "name"), r.name) && sameName(trimmedAt(q, i, "vorname"), r.vorname))
                hits.rows << q.rows.at(i);
        // Only a single hit is decisive. Two or more stay in hits, which keeps the postcode search
        // below from running, and findKindInCursor then tells them apart by their address.
        if (hits.size() == 1)
            return hits.value(0, QStringLiteral("kindnr")).toInt();
    }
    // Else a child of the postcode whose names, perhaps swapped, are the row's.
    if (hits.isEmpty() &&
        read(QStringLiteral("trim(k.plz) = ?"), Value(r.plz.trimmed()), hits) == ReadOutcome::Failed) {
        unread = true;
        return 0;
    }
    if (const qint64 k = findKindInCursor(r, hits); k > 0)
        return k;
    // The user is asked last, when neither search gave a child.
    const qint64 chosen = selectKind(r);
    manual = chosen > 0;
    return chosen;
}

// Both names must agree, in either order, and the postcode too; in addition the street or the date
// of birth has to be the same. So a child who has moved within the postcode is still found by
// birthday. The first such row wins, which is the lowest kindnr in the order of both reads.
qint64 diJvlSAP::findKindInCursor(const Row &r, const QueryResult &c) const
{
    const QString street = getStreetStd(r.strasse);
    for (int i = 0; i < c.size(); ++i) {
        const QString name = trimmedAt(c, i, "name"), vorname = trimmedAt(c, i, "vorname");
        const bool names = (sameName(name, r.name) && sameName(vorname, r.vorname)) ||
                           (sameName(name, r.vorname) && sameName(vorname, r.name));
        if (!names || trimmedAt(c, i, "plz") != r.plz)
            continue;
        if (getStreetStd(trimmedAt(c, i, "strasse")) == street ||
            c.value(i, QStringLiteral("gebdatum")).toDate() == r.gebdatum)
            return c.value(i, QStringLiteral("kindnr")).toInt();
    }
    return 0;
}

// Hands the row to the matching object as an external child with one payer and returns the user's
// answer. Any answer other than a child's number, -1 or -2 becomes 0, so an unexpected one ignores
// the contract and creates nothing.
qint64 diJvlSAP::selectKind(const Row &r)
{
    // Created at the first need and kept for the following rows, which is why its data sets have
    // to be emptied each time.
    if (!m_match)
        m_match = std::make_unique<boportalimport>();
    boportalimport &m = *m_match;
    // The handler is set anew on every call, as selectdialog may have been exchanged or removed
    // since the last row.
    if (selectdialog)
        m.selectdialog = [this](boportalimport &x) { return selectdialog(x); };
    else
        m.selectdialog = nullptr;
    m.oKind.emptyds(m.dskindext);
    m.oAdr.emptyds(m.dsadr1ext);
    // The list names a single payer, so the second address is emptied and stays so.
    m.oAdr.emptyds(m.dsadr2ext);
    m.dskindext.set(QStringLiteral("name"), Value(r.name));
    m.dskindext.set(QStringLiteral("vorname"), Value(r.vorname));
    m.dskindext.set(QStringLiteral("gebdatum"), Value(r.gebdatum));
    m.dskindext.set(QStringLiteral("strasse"), Value(r.strasse));
    m.dskindext.set(QStringLiteral("plz"), Value(r.plz));
    m.dskindext.set(QStringLiteral("wohnort"), Value(r.ort));
    m.dskindext.set(QStringLiteral("aufndat"), Value(r.begin));
    m.dsadr1ext.set(QStringLiteral("name"), Value(r.gpName));
    m.dsadr1ext.set(QStringLiteral("vorname"), Value(r.gpVorname));
    m.dsadr1ext.set(QStringLiteral("strasse"), Value(r.gpStrasse));
    m.dsadr1ext.set(QStringLiteral("plz"), Value(r.gpPlz));
    m.dsadr1ext.set(QStringLiteral("wohnort"), Value(r.gpOrt));
    const qint64 answer = m.selectkind();
    return answer > 0 || answer == -1 || answer == -2 ? answer : 0;
}

bool diJvlSAP::storeContract(const Row &r, qint64 &kindnr, bool matched, QString &why)
{
    // Each contract is a run of the frame of its own, not the whole list: the matching
    // dialog waits for the user between the contracts, and an open run would hold the key
    // counters and the new rows locked for every other workstation meanwhile. A list cut
    // off leaves whole contracts, which the next run of the list finds.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Datenabgleich der Kinder- und Beitragsdaten aus SAP");
    setup.table = QStringLiteral("kind");
    BatchRun run(setup);
    if (!run.start()) {
        why = run.error().isEmpty() ? QStringLiteral("Die Datenbank ist nicht bereit") : run.error();
        return false;
    }
    // kindnr is passed by reference: for a new child writeContract fills it in, and the later
    // steps of the same unit use it.
    if (!runUnit(run, [&](RowUnit &unit) { return writeContract(unit, r, kindnr, matched, why); })) {
        // Some steps give up without a reason, such as a new record whose key is not above 0; this
        // text keeps the promise that a failure always has one.
        if (why.isEmpty())
            why = QStringLiteral("Die Änderungen konnten nicht gespeichert werden");
        return false;
    }
    if (!run.commit()) {
        why = QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") + run.error();
        return false;
    }
    // The caller takes any text in why as a failure, so nothing may be left in it after a
    // successful commit.
    why.clear();
    return true;
}

// The child comes first because the guardian link and the agreement need its key, then the
// guardian, whose address becomes the agreement's payer. The first step that fails ends the unit,
// with counters and lines already raised; importKinderOfMandant takes those back.
bool diJvlSAP::writeContract(RowUnit &unit, const Row &r, qint64 &kindnr, bool matched, QString &why)
{
    const QString who = r.kindName();
    if (matched) {
        if (!abgleichKinderDaten(unit, r, kindnr, why))
            return false;
        log(QStringLiteral("- Kind ") + who + QStringLiteral(" fortgeführt"), 2);
    } else {
        if (!addKind(unit, r, kindnr, why))
            return false;
        ++nkindnew;
        log(QStringLiteral("+ Kind ") + who + QStringLiteral(" neu angelegt"), 1);
    }
    // Stays 0 when the row names no payer, and the agreement is then written with that 0.
    qint64 adrnr = 0;
    return settleGuardian(unit, r, kindnr, adrnr, why) &&
           addBeitragsvereinbarung(unit, r, kindnr, adrnr, why);
}

// Updates address, leaving date and symbol only. Names, date of birth and admission date stay as
// stored, so a child found under swapped names or chosen by hand is not renamed by the list.
bool diJvlSAP::abgleichKinderDaten(RowUnit &unit, const Row &r, qint64 kindnr, QString &why)
{
    Imported<bokind> k;
    if (!k.read(Value(kindnr))) {
        why = k.geterror();
        return false;
    }
    // Parts of the address that the row lacks keep their stored values.
    if (!putFilledTexts(
            k, {{"strasse", r.strasse, cAddress}, {"plz", r.plz, cAddress}, {"wohnort", r.ort, cAddress}},
            why))
        return false;
    // The contract's end is the child's leaving date; an open contract clears one.
    k.ds.set(QStringLiteral("austrdat"), Value(r.end));
    k.ds.set(QStringLiteral("symbol"), Value(QStringLiteral("OK")));
    if (!unit.write(k)) {
        why = k.geterror();
        return false;
    }
    return true;
}

// Unlike the update of a known child, this stores the texts even when they are empty, as there is
// nothing to preserve.
bool diJvlSAP::addKind(RowUnit &unit, const Row &r, qint64 &kindnr, QString &why)
{
    Imported<bokind> k;
    if (!k.new_()) {
        why = k.geterror();
        return false;
    }
    if (!putTexts(k,
                  {{"name", r.name, cName},
                   {"vorname", r.vorname, cVorname},
                   {"strasse", r.strasse, cAddress},
                   {"plz", r.plz, cAddress},
                   {"wohnort", r.ort, cAddress}},
                  why))
        return false;
    // The list has one starting date, so the contract's beginning serves as both registration and
    // admission date.
    k.ds.set(QStringLiteral("anmdat"), Value(r.begin));
    k.ds.set(QStringLiteral("aufndat"), Value(r.begin));
    k.ds.set(QStringLiteral("austrdat"), Value(r.end));
    k.ds.set(QStringLiteral("gebdatum"), Value(r.gebdatum));
    k.ds.set(QStringLiteral("gemnr"), Value(xBaseImportConverter::getGemeinde(unit, r.ort, r.plz)));
    if (!unit.write(k)) {
        why = k.geterror();
        return false;
    }
    // The new key goes back to writeContract for the link and the agreement. A key not above 0
    // fails the contract, as both would refer to no child.
    kindnr = k.getkey().toInt();
    return kindnr > 0;
}

// ---------------------------------------------------------------- the payer

bool diJvlSAP::settleGuardian(RowUnit &unit, const Row &r, qint64 kindnr, qint64 &adrnr, QString &why)
{
    // Tries three ways in turn: a guardian already linked to the child, a stored address of the
    // same person, and a new address. The first needs no new link, the other two add one. adrnr
    // carries the result to the agreement.
    adrnr = 0;
    const QString who = r.payerName();
    // A contract without a payer is no failure: it goes on with adrnr 0 and a note in the
    // protocol.
    if (who.isEmpty()) {
        log(QStringLiteral(". - Keine Bezugsperson angegeben"), 2);
        return true;
    }
    QueryResult linked;
    ReadOutcome read;
    {
        // The row's protocol line tells a failure; guardians not read are none to link again.
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("eb"),
                            QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr"),
                            QStringLiteral("a.adrnr, a.name, a.vorname"), QStringLiteral("e.kindnr = ?"),
                            {Value(kindnr)}, QStringLiteral("a.adrnr"), linked);
    }
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Bezugspersonen des Kindes konnten nicht gelesen werden");
        return false;
    }
    // The names suffice here because only the few people linked to this child are compared; among
    // all addresses below, postcode and street must agree too.
    for (int i = 0; i < linked.size(); ++i)
        if (sameName(trimmedAt(linked, i, "vorname"), r.gpVorname) &&
            sameName(trimmedAt(linked, i, "name"), r.gpName)) {
            adrnr = linked.value(i, QStringLiteral("adrnr")).toInt();
            log(QStringLiteral(". - Bezugsperson ") + who + QStringLiteral(" vorhanden"), 2);
            return abgleichAdressDaten(unit, r, adrnr, why);
        }
    QueryResult known;
    {
        ReadFailuresToldByCaller told;
        read = readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                            QStringLiteral("a.adrnr, a.name, a.vorname, a.plz, a.strasse"),
                            QStringLiteral("trim(a.plz) = ?"), {Value(r.gpPlz.trimmed())},
                            QStringLiteral("a.adrnr"), known);
    }
    // Addresses not read are none the guardian may be made anew beside.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die gespeicherten Adressen konnten nicht gelesen werden");
        return false;
    }
    const QString street = getStreetStd(r.gpStrasse);
    // Unlike with children, swapped names are not accepted for a payer. The address with the
    // lowest adrnr wins if several fit.
    for (int i = 0; i < known.size(); ++i)
        if (sameName(trimmedAt(known, i, "name"), r.gpName) &&
            sameName(trimmedAt(known, i, "vorname"), r.gpVorname) && trimmedAt(known, i, "plz") == r.gpPlz &&
            getStreetStd(trimmedAt(known, i, "strasse")) == street) {
            adrnr = known.value(i, QStringLiteral("adrnr")).toInt();
            log(QStringLiteral(". - Adresse der Bezugsperson ") + who + QStringLiteral(" vorhanden"), 2);
            return abgleichAdressDaten(unit, r, adrnr, why) && addBezugsperson(unit, kindnr, adrnr, why);
        }
    log(QStringLiteral(". + Bezugsperson ") + who + QStringLiteral(" hinzugefügt"), 1);
    // The address has to be made before the link, since addAdresse fills in the adrnr that the
    // link stores.
    return addAdresse(unit, r, adrnr, why) && addBezugsperson(unit, kindnr, adrnr, why);
}

// Brings address, contract account and partner number up to date from the filled cells. Salutation
// and names stay as stored, the names having been the ground for the match.
bool diJvlSAP::abgleichAdressDaten(RowUnit &unit, const Row &r, qint64 adrnr, QString &why)
{
    Imported<boadresse> a;
    if (!a.read(Value(adrnr))) {
        why = a.geterror();
        return false;
    }
    if (!putFilledTexts(a,
                        {{"strasse", r.gpStrasse, cGpStreet},
                         {"plz", r.gpPlz, cGpPlz},
                         {"wohnort", r.gpOrt, cGpOrt},
                         {"extadrpar", r.konto, cAccount}},
                        why))
        return false;
    // An empty cell converts to 0, so this keeps a stored partner number when the list gives none.
    if (r.gp.toLongLong() != 0)
        a.ds.set(QStringLiteral("extadrnr"), Value(r.gp.toLongLong()));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    // Counted once for each contract, so a parent paying for two children raises it twice.
    ++nadrfound;
    return true;
}

// Creates the payer's address within the contract's unit, so it is not kept when a later step of
// the same contract fails.
bool diJvlSAP::addAdresse(RowUnit &unit, const Row &r, qint64 &adrnr, QString &why)
{
    Imported<boadresse> a;
    // Set before new_() so that the type is already in place when the record is begun.
    a.in(unit).cadrtype = QStringLiteral("E");
    if (!a.new_()) {
        why = a.geterror();
        return false;
    }
    if (!putTexts(a,
                  {{"anrede", r.anrede, cAnrede},
                   {"name", r.gpName, cGpName},
                   {"vorname", r.gpVorname, cGpVorname},
                   {"strasse", r.gpStrasse, cGpStreet},
                   {"plz", r.gpPlz, cGpPlz},
                   {"wohnort", r.gpOrt, cGpOrt},
                   {"extadrpar", r.konto, cAccount}},
                  why))
        return false;
    a.ds.set(QStringLiteral("erzber"), Value(true));
    // Without a partner number the address keeps none (an empty number, never a made-up 0).
    if (!r.gp.isEmpty())
        a.ds.set(QStringLiteral("extadrnr"), Value(r.gp.toLongLong()));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    // Without a valid key no link can be made; the reason is then supplied by storeContract.
    adrnr = a.getkey().toInt();
    if (adrnr <= 0)
        return false;
    ++nadrnew;
    return true;
}

// Links the address to the child as a guardian. The relation is derived from the salutation of the
// stored address rather than the row's, because a known address keeps its own salutation.
bool diJvlSAP::addBezugsperson(RowUnit &unit, qint64 kindnr, qint64 adrnr, QString &why)
{
    if (adrnr <= 0)
        return true;
    QueryResult a;
    ReadOutcome read;
    {
        // The row's protocol line tells a failure.
        ReadFailuresToldByCaller told;
        read =
            readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.anrede"),
                         QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QString(), a);
    }
    // A salutation not read is no link without the guardian's relation to the child.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die gespeicherten Adressen konnten nicht gelesen werden");
        return false;
    }
    // An address that is not found gives an empty salutation, and with it a link without a
    // relation.
    const QString anrede = a.isEmpty() ? QString() : trimmedAt(a, 0, "anrede");
    Imported<boerzber> e;
    if (!e.new_(Value(kindnr))) {
        why = e.geterror();
        return false;
    }
    e.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    e.ds.set(QStringLiteral("erzber"), Value(true));
    // The comparison is exact: "Frau" gives "Mutter", "Herrn" gives "Vater", and every other text
    // leaves the relation empty.
    e.ds.set(QStringLiteral("bezzukind"), Value(anrede == u"Frau"    ? QStringLiteral("Mutter")
                                                : anrede == u"Herrn" ? QStringLiteral("Vater")
                                                                     : QString()));
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the agreement

bool diJvlSAP::addBeitragsvereinbarung(RowUnit &unit, const Row &r, qint64 kindnr, qint64 adrnr, QString &why)
{
    // checkRow has made sure that the contract consists of digits; the number identifies the
    // agreement when the list is read again.
    const qint64 fadnr = r.contract.toLongLong();
    // A contract read before (an earlier run of the list) keeps its one agreement.
    QueryResult same;
    ReadOutcome read;
    {
        ReadFailuresToldByCaller told;
        read = readDataRows(
            QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr, b.gueltigbis"),
            QStringLiteral("b.btyp = ? AND b.kindnr = ? AND b.bzfadnr = ? AND b.gueltigvon = ?"),
            {Value(QStringLiteral("V")), Value(kindnr), Value(fadnr), Value(r.begin)},
            QStringLiteral("b.bgnr"), same);
    }
    // Agreements not read are none the contract may be given a second time.
    if (read == ReadOutcome::Failed) {
        why = QStringLiteral("Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden");
        return false;
    }
    // The end date is compared here and not in the query, since in SQL an empty date equals
    // nothing, while two open contracts, both with an invalid date, must count as the same.
    if (read == ReadOutcome::Rows)
        for (int i = 0; i < same.size(); ++i)
            if (same.value(i, QStringLiteral("gueltigbis")).toDate() == r.end) {
                ++nbvexisting;
                log(QStringLiteral(". - Beitragsvereinbarung %1 ab %2 vorhanden")
                        .arg(r.contract, fd4(r.begin)),
                    2);
                // An agreement already there is left as it is, and the fact rows are not read.
                return true;
            }
    Imported<bokindbetr> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(kindnr))) {
        why = bb.geterror();
        return false;
    }
    bb.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(r.begin));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(r.end));
    bb.ds.set(QStringLiteral("bznr"), Value(adrnr));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(fadnr));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
    bb.ds.set(QStringLiteral("bsmanr"), Value(m_schema));
    boBPos pos;
    // A length of 0 means that it could not be determined; the test of the texts below is then
    // left out.
    const int textLen = pos.init() ? pos.getfieldlen(QStringLiteral("text")) : 0;
    int n = 0;
    // Starts at the contract's first row and moves ndatarow through its neighbouring rows. As
    // r.contract is never empty here, the empty cells after the last row end the loop.
    for (; getField(cContract) == r.contract; ++ndatarow) {
        const QString type = getField(cFactType), text = getField(cFactText);
        const qint64 bartnr = m_feeTypes.value(type, 0);
        // An unknown fact is reported and passed over without using a number: of three facts with
        // the second unknown, the others become positions 1 and 2. The contract itself is still
        // stored.
        if (bartnr <= 0) {
            log(QStringLiteral(". Beitragsfakt '%1' (Zeile %2): keine Beitragsart mit dieser ID")
                    .arg(type, QString::number(ndatarow)),
                4);
            continue;
        }
        // Tested before n is raised, so exactly nposmax positions are possible. One more refuses
        // the contract rather than storing it without some of its facts.
        if (n >= boBBeleg::nposmax) {
            why = QStringLiteral("Der Vertrag hat mehr als %1 Beitragsfakten").arg(boBBeleg::nposmax);
            return false;
        }
        // A text that is too long refuses the whole contract instead of being cut short unnoticed.
        if (textLen > 0 && text.size() > textLen) {
            why = QStringLiteral("%1 in Zeile %2 ist länger als %3 Zeichen")
                      .arg(cFactText.text())
                      .arg(ndatarow)
                      .arg(textLen);
            return false;
        }
        // Positions are numbered from 1, hence the raise before the access. The slot is reset
        // first so that no earlier content shows through in fields not set below.
        BelegPosition &p = bb.in(unit).opos(++n);
        p = BelegPosition();
        p.editstat = QStringLiteral("1");
        p.ptyp = QStringLiteral("V");
        p.lfdnr = n;
        p.bartnr = bartnr;
        p.text = text;
        p.menge = Money::fromDouble(1);
    }
    // The count and setbelegpositionen() come after the last position is filled and before the
    // write, so the agreement is written with its complete positions.
    bb.in(unit).nposcount = n;
    bb.in(unit).setbelegpositionen();
    if (!unit.write(bb)) {
        why = bb.geterror();
        return false;
    }
    // Raised inside the unit; if the commit fails afterwards, restore takes it back with the other
    // counters.
    ++nbvnew;
    return true;
}

} // namespace kita
