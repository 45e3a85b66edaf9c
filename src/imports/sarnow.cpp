/*
 * Reads children, their fee payers and guardians from a spreadsheet and writes them to the
 * database, with bookings and fee agreements for one period. importMB and importFB first set the
 * mode flag, the period in dab and dbis and the schema number; then import() picks a file,
 * importFile checks its columns, and importKinderOfMandant walks the rows inside one batch run.
 * For each row importRow settles the child, then the payer, then the guardian, then the bookings,
 * in that order, because later steps use nkindnr and nbznr left in members by earlier ones. A
 * failing step returns false with its reason in why, which refuses that row while the loop goes
 * on.
 */
#include "imports/sarnow.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/xibanvalidator.h"
#include "fees/feelookups.h"
#include "imports/baseimportconverter.h"
#include "imports/importsettings.h"
#include "io/batchrun.h"
#include "io/importcounts.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/prompter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <tuple>

namespace kita {

namespace {

const QString kFormat = QStringLiteral("Die Ausgewählte Tabelle entspricht nicht dem erwarteten Format!");

// rowLog writes these values as a single leading digit and importKinderOfMandant reads that one
// digit back, so every value must stay below 10.
enum Colour { Green = 1, Gray = 2, Red = 3, Orange = 4 };

// The row's protocol line tells why it was refused: the reader only logs the store's text.
bool guardiansUnread(QString &why)
{
    why = QStringLiteral("Die Bezugspersonen des Kindes konnten nicht gelesen werden");
    // The constant false lets importRow set the reason and refuse the row in a single return
    // statement.
    return false;
}

bool addressesUnread(QString &why)
{
    why = QStringLiteral("Die gespeicherten Adressen konnten nicht gelesen werden");
    return false;
}

} // namespace

namespace {

// The keys of a name's letters one by one (importNameKey), composed and trimmed first: "ß" is
// "ss", a combining dot after an i is none, a blank stays one. An apostrophe is the null
// letter: the old export writes it for a letter it lost.
QStringList letterKeys(const QString &name)
{
    // Composing first makes a base letter and its combining mark one character where Unicode has
    // one, so both spellings give the same number of keys.
    const QString n = name.normalized(QString::NormalizationForm_C).trimmed();
    QStringList keys;
    for (qsizetype i = 0; i < n.size(); ++i) {
        // A surrogate pair is taken as one letter; split in two, a lost letter outside the basic
        // plane would need two apostrophes to match.
        const qsizetype len = n.at(i).isHighSurrogate() && i + 1 < n.size() ? 2 : 1;
        const QString letter = n.mid(i, len);
        i += len - 1;
        // The order of the tests matters: marker, blank and combining dot must be caught before
        // importNameKey sees the letter. The dot adds an empty key, which sameSurname skips.
        if (letter == u"'")
            keys << QString(QChar(0));
        else if (letter.at(0).isSpace())
            keys << QStringLiteral(" ");
        else if (letter.at(0) == QChar(0x0307) && !keys.isEmpty() && keys.last().endsWith(u'i'))
            keys << QString();
        else
            keys << importNameKey(letter);
    }
    return keys;
}

} // namespace

// Only apostrophes in the given name act as placeholders; one in the stored name matches nothing
// but an apostrophe at the same place. An empty given name never matches. With "M'ller" against
// "Müller", the marker uses up the whole key of "ü" and the remaining letters must agree one by
// one.
bool sameSurname(const QString &stored, const QString &given)
{
    if (!given.contains(u'\''))
        return !given.trimmed().isEmpty() && importNameKey(stored) == importNameKey(given);
    // Each apostrophe stands for one letter of the stored name, the others compare by their keys.
    const QStringList s = letterKeys(stored);
    // The given keys are joined because a stored letter can have a key of several characters, so
    // the comparison moves by key length and not by letter.
    const QString g = letterKeys(given).join(QString());
    qsizetype at = 0;
    for (const QString &k : s) {
        if (k.isEmpty())
            continue;
        // A marker takes one position in g but covers one complete stored key, even a
        // two-character one such as "ss" for "ß".
        if (at < g.size() && g.at(at) == QChar(0))
            ++at;
        else if (g.mid(at, k.size()) == k)
            at += k.size();
        else
            return false;
    }
    // Everything given must be used up, otherwise "M'llerin" would pass for the stored "Müller".
    return at == g.size();
}

// Turns "Herr" into "Herrn", the form relationOfSalutation looks for; the comparison is exact and
// other texts pass unchanged.
QString sarnowSalutation(const QString &text)
{
    return text == u"Herr" ? QStringLiteral("Herrn") : text;
}

// Any salutation other than these two, including an empty one, gives an empty relation and not an
// error.
QString relationOfSalutation(const QString &salutation)
{
    const QString s = salutation.trimmed();
    return s == u"Frau" ? QStringLiteral("Mutter") : s == u"Herrn" ? QStringLiteral("Vater") : QString();
}

// Takes the first run of digits, so "D-10023/4" gives 10023, and returns 0 when there is none.
// Cutting the run to 15 digits keeps the conversion within the range of qint64.
qint64 firstNumberIn(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(0).left(15).toLongLong() : 0;
}

// Each date falls back to its default separately, so a stored start can be paired with a default
// end.
QPair<QDate, QDate> diMBSarnow::storedPeriod()
{
    // A date that does not read as one is the row's default too.
    const auto date = [](const SettingDef &row) {
        const QDate d = QDate::fromString(importText(row), QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? d : QDate::fromString(row.def.toString(), QStringLiteral("dd.MM.yyyy"));
    };
    return {date(importSettingDefs().sarnowvon), date(importSettingDefs().sarnowbis)};
}

void diMBSarnow::importMB()
{
    limportferienbuchungen = false;
    std::tie(dab, dbis) = storedPeriod();
    {
        // The inner block ends the guard's life before import() runs. A schema that could not be
        // read is not reported here but in importKinderOfMandant, once the log is open.
        ReadFailuresToldByCaller told;
        nbsmanr = getNrOfStandardBeitragsSchema();
    }
    import();
}

// The callback answers with "from#to#id", for example "01.07.2030#31.07.2030#7". False means that
// no callback was set, the answer was blank or the period was invalid; true means only that
// import() was called, and the results of the rows are in protocol.
bool diMBSarnow::importFB(const QString &cferienid)
{
    limportferienbuchungen = true;
    const QString answer = selectFerienZeitraum ? selectFerienZeitraum(cferienid) : QString();
    if (answer.trimmed().isEmpty())
        return false;
    const QStringList items = answer.split(u'#');
    // value() yields an empty string for a part that is not there, so a short answer fails the
    // date check below instead of reading past the list.
    const QDate from = QDate::fromString(items.value(0).trimmed(), QStringLiteral("dd.MM.yyyy"));
    const QDate to = QDate::fromString(items.value(1).trimmed(), QStringLiteral("dd.MM.yyyy"));
    // Equal dates pass, so a holiday period may be a single day.
    if (!from.isValid() || !to.isValid() || to < from) {
        MsgErr(QStringLiteral("Der Ferienzeitraum ist nicht gültig!"));
        return false;
    }
    // The period is taken over only after the checks, so a refused answer leaves the earlier dates
    // in place.
    dab = from;
    dbis = to;
    cfbid = items.value(2).trimmed();
    {
        ReadFailuresToldByCaller told;
        nbsmanr = getBeitragsSchemaNrOfID(QStringLiteral("FB"));
    }
    import();
    return true;
}

// A folder set in cimppath takes precedence over the one in the settings.
QString diMBSarnow::chooseFile() const
{
    QString folder = cimppath;
    if (folder.isEmpty())
        folder = importText(importSettingDefs().genimportpfad);
    return getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
}

void diMBSarnow::import()
{
    const QString file = chooseFile();
    // A cancelled choice ends quietly here, before protocol and clogfile are reset, so those of
    // the previous run remain.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    importFile(file);
}

// The result tells whether the file could be opened and has the expected columns. It stays true
// when rows are refused or the batch run fails; those outcomes are found in protocol.
bool diMBSarnow::importFile(const QString &file)
{
    protocol.reset();
    clogfile.clear();
    nmannr = appContext().clientNumber();
    cimpfile = file;
    xIBANValidator validator;
    // The validator lives on this function's stack, so m_iban is valid only during this call and
    // has to be cleared before returning. completeBankverbindung tests it for null.
    m_iban = &validator;
    bool ok = openCalcDocument(file, 1);
    if (ok) {
        ok = defineFields(1, cfschule) && getFieldIdx(cfkindname) > 0 && getFieldIdx(cfvorname) > 0;
        if (!ok) {
            prompter().statusClose();
            MsgErr(kFormat);
        } else {
            // The log must be open before the missing columns are reported, since addLog drops
            // lines while there is no log.
            startLog(ImportNoun::kinder());
            // Past the key columns every column the sheet lacks reads as empty.
            if (const QString missing = missingColumnsLineOf(kSarnowChildColumns); !missing.isEmpty()) {
                addLog(missing, Orange);
                protocol.lines << missing;
            }
            importKinderOfMandant();
            endLog();
        }
        // Runs for every document that was opened, including one refused for its format.
        closeDocument();
    } else {
        MsgErr(QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error()));
    }
    m_iban = nullptr;
    return ok;
}

// Allocates the log that endLog closes and deletes, so each call must be followed by endLog before
// the next one; otherwise the pointer to the earlier log is lost.
void diMBSarnow::startLog(const ImportNoun &what)
{
    protocol.what = what;
    nkindercount = 0;
    prompter().statusOpen(QStringLiteral("Kinder aus XLS-Datei importieren"), QString());
    m_log = new xlogfile;
    m_log->starthtml(appContext().folder(u't') + QStringLiteral("import-mb-DATETIME.htm"),
                     QStringLiteral("Informationen zum Datenimport vom ") +
                         appContext().now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

void diMBSarnow::addLog(const QString &text, int colour)
{
    // Names come straight from the sheet, so they are escaped to keep characters such as "<" from
    // becoming markup in the HTML log.
    if (m_log)
        m_log->addline(text.toHtmlEscaped(), Value(qint64(colour)));
}

void diMBSarnow::progressLog()
{
    ++nkindercount;
    // On every tenth row this text replaces the row number that the loop has just shown.
    if (nkindercount % 10 == 0)
        prompter().statusText(QString::number(nkindercount) + QStringLiteral(" Kinder importiert"));
}

void diMBSarnow::endLog()
{
    // The status window is closed before the message box appears.
    prompter().statusClose();
    // Only the rows that were imported count; refused rows are named in the protocol.
    const int n = protocol.created + protocol.updated;
    MsgInfo(QString::number(n) + QStringLiteral(" Kinder importiert"));
    if (!m_log)
        return;
    const QString closing = n == 0   ? QStringLiteral("Es konnten keine Kinder importiert werden!")
                            : n == 1 ? QStringLiteral("Es wurde ein Kind importiert!")
                                     : QStringLiteral("Es wurden %1 Kinder importiert!").arg(n);
    // This goes through add() and not addLog, because the tags must reach the log unescaped.
    m_log->add(QStringLiteral("<br><b>") + closing + QStringLiteral("</b>"));
    const QString who = protocol.what.many;
    // The first arg() fills both places marked %1, so the noun is passed only once.
    m_log->add(protocol.countsLine() + QStringLiteral("<br>%1 neu angelegt: %2<br>%1 fortgeführt: %3")
                                           .arg(who)
                                           .arg(protocol.created)
                                           .arg(protocol.updated));
    m_log->closelogandview(lsilent);
    // The name has to be copied before the log object is deleted; it stays in clogfile after the
    // import.
    clogfile = m_log->getlogfilename();
    delete m_log;
    m_log = nullptr;
}

// A missing schema or a run that does not start ends the import before any row is read, with the
// reason in both the log and the protocol.
void diMBSarnow::importKinderOfMandant()
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus XLS-Datei importieren");
    setup.table = QStringLiteral("kind");
    // Without its schema no row's agreement could be written as it must be.
    if (!nbsmanr) {
        const QString line =
            QStringLiteral("Die Beitragsschemen des Mandanten konnten nicht gelesen werden.");
        addLog(line, Red);
        protocol.lines << line;
        return;
    }
    BatchRun run(setup);
    if (!run.start()) {
        addLog(run.error(), Red);
        protocol.lines << run.error();
        return;
    }
    // These members outlive a single import, so they are reset to keep values of an earlier file
    // out of this run.
    m_cbereich.clear();
    m_cschule.clear();
    m_nmbnr = m_nschulenr = 0;
    // Row 1 holds the headings. The first row with an empty school or child's surname ends the
    // loop, so rows after such a gap are not read.
    for (ndatarow = 2; !getField(cfschule).isEmpty() && !getField(cfkindname).isEmpty(); ++ndatarow) {
        ++protocol.read;
        QString why;
        bool continued = false;
        // The lines of a row are written when its records stand, so that a refused row
        // leaves only its refusal.
        QStringList lines;
        // While this pointer is set, rowLog collects lines instead of logging them. It refers to a
        // local of this iteration and must be cleared before the list goes out of scope.
        m_rowLines = &lines;
        const bool done = runUnit(run, [&](RowUnit &unit) { return importRow(unit, why, continued); });
        m_rowLines = nullptr;
        const QString who = getField(cfkindname) + u' ' + getField(cfkindvorname);
        if (done) {
            // Undoes the packing of rowLog: "2- Kind ..." becomes the text "- Kind ..." in colour
            // 2.
            for (const QString &l : lines)
                addLog(l.mid(1), l.at(0).digitValue());
            // A row counts as updated when its child was already stored, whatever happened to the
            // addresses.
            ++(continued ? protocol.updated : protocol.created);
        } else {
            // The name and the reason are filled in by one arg() call, so a percent sign with a
            // digit inside a name is not taken for a placeholder. An empty reason gets a general
            // text, as when addKind finds no key after writing.
            const QString line =
                QStringLiteral("! Zeile %1: Kind %2 nicht importiert: %3")
                    .arg(ndatarow)
                    .arg(who, why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why);
            addLog(line, Red);
            protocol.lines << line;
            ++protocol.refused;
        }
        prompter().statusText(QString::number(ndatarow) + QStringLiteral(" Zeilen verarbeitet"));
        progressLog();
    }
    if (!run.commit()) {
        const QString line =
            QStringLiteral("Die Daten konnten nicht gespeichert werden: %1").arg(run.error());
        addLog(line, Red);
        protocol.lines << line;
        // When the commit fails, none of the accepted rows stands, so they all move to the refused
        // count. With 7 created, 3 updated and 2 refused this ends at 12 refused and 0 imported,
        // which endLog then reports.
        protocol.refused += protocol.created + protocol.updated;
        protocol.created = protocol.updated = 0;
    }
}

void diMBSarnow::rowLog(const QString &text, int colour)
{
    // The colour is packed in front of the text, so a green line is kept as "1+ Kind ...".
    if (m_rowLines)
        *m_rowLines << QString::number(colour) + text;
    else
        addLog(text, colour);
}

// Returns false at the first step that fails; the caller writes the reason and counts the row. The
// flag continued is set only when a stored child was updated.
bool diMBSarnow::importRow(RowUnit &unit, QString &why, bool &continued)
{
    const QString name = getField(cfkindname), vorname = getField(cfkindvorname);
    const QString who = name + u' ' + vorname;
    // Cleared so that no number of the previous row can be used if this one stops early.
    nkindnr = ngemnr = 0;
    const std::optional<qint64> stored = isKindInBestand(name, vorname, getField(cfstrasse), getField(cfplz));
    // Children not read are none the row's child may be made anew beside.
    if (!stored) {
        why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
        return false;
    }
    const qint64 found = *stored;
    // A failed update falls into the next branch and refuses the row. Without that branch it would
    // reach addKind and create the stored child a second time.
    if (found > 0 && abgleichKinderDaten(unit, found, why)) {
        nkindnr = found;
        continued = true;
        rowLog(QStringLiteral("- Kind ") + who + QStringLiteral(" fortgeführt"), Gray);
    } else if (found > 0) {
        return false;
    } else {
        if (!addKind(unit, why))
            return false;
        rowLog(QStringLiteral("+ Kind ") + who + QStringLiteral(" neu angelegt"), Green);
    }

    nbznr = 0;
    const QString bzname = getField(cfbzname);
    // The payer is looked for in three places: among the child's linked guardians, then among all
    // addresses at the postcode, and only then is it created. The last two cases also need a new
    // link to the child; the first already has one.
    if (!bzname.isEmpty()) {
        const QString bzvorname = getField(cfbzvorname);
        const QString bzwho = bzname + u' ' + bzvorname;
        const std::optional<qint64> linked = isBezugsperson(bzname, bzvorname);
        if (!linked)
            return guardiansUnread(why);
        qint64 adr = *linked;
        if (adr > 0) {
            rowLog(QStringLiteral(". - Beitragszahler ") + bzwho +
                       QStringLiteral(" als Bezugsperson vorhanden"),
                   Gray);
            if (!abgleichAdressDaten(unit, adr, true, false, why))
                return false;
        } else if (const std::optional<qint64> known =
                       isAdressInBestand(bzname, bzvorname, getField(cfbzstrasse), getField(cfbzplz));
                   !known) {
            return addressesUnread(why);
        } else if ((adr = *known) > 0) {
            rowLog(QStringLiteral(". - Beitragszahler ") + bzwho + QStringLiteral(" vorhanden"), Gray);
            if (!abgleichAdressDaten(unit, adr, true, false, why) || !addBezugsperson(unit, adr, why))
                return false;
        } else {
            rowLog(QStringLiteral(". + Beitragszahler ") + bzwho + QStringLiteral(" neu angelegt"), Green);
            // addAdresse returns the new number, or 0 on failure, so the link is only attempted
            // with a real address.
            if ((adr = addAdresse(unit, true, why)) <= 0 || !addBezugsperson(unit, adr, why))
                return false;
        }
        nbznr = adr;
    }

    const QString ename = getField(cfname);
    if (!ename.isEmpty()) {
        const QString evorname = getField(cfvorname);
        const QString ewho = ename + u' ' + evorname;
        // Passed on to abgleichAdressDaten so that, in a row without a payer, the guardian's
        // address may take the debtor number.
        const bool noPayer = bzname.isEmpty();
        const std::optional<qint64> linked = isBezugsperson(ename, evorname);
        if (!linked)
            return guardiansUnread(why);
        // The same three cases as for the payer, except that the address search uses the street
        // and postcode columns which the child is also matched by.
        qint64 adr = *linked;
        if (adr > 0) {
            rowLog(QStringLiteral(". - Bezugsperson ") + ewho + QStringLiteral(" vorhanden"), Gray);
            if (!abgleichAdressDaten(unit, adr, false, noPayer, why))
                return false;
        } else if (const std::optional<qint64> known =
                       isAdressInBestand(ename, evorname, getField(cfstrasse), getField(cfplz));
                   !known) {
            return addressesUnread(why);
        } else if ((adr = *known) > 0) {
            rowLog(QStringLiteral(". - Adresse der Bezugsperson ") + ewho + QStringLiteral(" vorhanden"),
                   Gray);
            if (!abgleichAdressDaten(unit, adr, false, noPayer, why) || !addBezugsperson(unit, adr, why))
                return false;
        } else {
            rowLog(QStringLiteral(". + Bezugsperson ") + ewho + QStringLiteral(" neu angelegt"), Green);
            if ((adr = addAdresse(unit, false, why)) <= 0 || !addBezugsperson(unit, adr, why))
                return false;
        }
        // Without a payer in the row the guardian takes that part, which is why the payer has to
        // be settled first.
        if (nbznr == 0)
            nbznr = adr;
    }

    const QString school = getField(cfschule);
    // The mode set by importFB or importMB decides which records follow. The chained calls stop at
    // the first failure, and the whole row is then refused.
    if (limportferienbuchungen)
        return addFerienBuchung(unit, school, why) && addFerienBeitragsvereinbarung(unit, why);
    return addGruppe(unit, school, why) && addBuchung(unit, school, why) &&
           addBeitragsvereinbarung(unit, why);
}

namespace {

// The keys of the client's records of a table at the postcode, with the fields to compare: the
// names are compared by their keys in the program (sameSurname), the same on either store.
// Nothing when they cannot be read.
std::optional<QueryResult> byPostcode(const QString &id, const QString &table, const QString &plz)
{
    // A null postcode counts as empty in the condition, so an empty cell finds the records stored
    // without one. Finding no rows is not a failure: it returns an empty result, and only a failed
    // read returns nothing.
    QueryResult r;
    const QString key = table == u"kind" ? QStringLiteral("kindnr") : QStringLiteral("adrnr");
    ReadFailuresToldByCaller told;
    if (readDataRows(id, QStringLiteral("%d\\") + table + QStringLiteral(" t"),
                     QStringLiteral("t.") + key +
                         QStringLiteral(" AS nr, t.name, t.vorname, t.plz, t.strasse"),
                     QStringLiteral("coalesce(trim(t.plz), '') = ?"), {Value(plz.trimmed())},
                     QStringLiteral("t.") + key, r) == ReadOutcome::Failed)
        return std::nullopt;
    return r;
}

// There are three outcomes: no value when the read failed, 0 when nothing matches, otherwise the
// number of the first matching record. Callers must keep the first two apart, since 0 leads to a
// new record.
std::optional<qint64> firstMatch(const std::optional<QueryResult> &read, const QString &name,
                                 const QString &vorname, const QString &strasse, const QString &plz)
{
    if (!read)
        return std::nullopt;
    const QueryResult &r = *read;
    // Both streets go through getStreetStd, so they are compared in its standard form and not as
    // typed.
    const QString street = getStreetStd(strasse);
    for (int i = 0; i < r.size(); ++i)
        if (sameSurname(r.value(i, QStringLiteral("name")).toString(), name) &&
            xBaseImportConverter::isSameVorname(r.value(i, QStringLiteral("vorname")).toString(), vorname) &&
            r.value(i, QStringLiteral("plz")).toString().trimmed() == plz.trimmed() &&
            getStreetStd(r.value(i, QStringLiteral("strasse")).toString()) == street)
            return r.value(i, QStringLiteral("nr")).toInt();
    return 0;
}

} // namespace

// Surname, first name, postcode and street must all agree. A child stored under another address is
// therefore not found, and importRow adds a new one.
std::optional<qint64> diMBSarnow::isKindInBestand(const QString &name, const QString &vorname,
                                                  const QString &strasse, const QString &plz) const
{
    return firstMatch(byPostcode(QStringLiteral("ki"), QStringLiteral("kind"), plz), name, vorname, strasse,
                      plz);
}

std::optional<qint64> diMBSarnow::isAdressInBestand(const QString &name, const QString &vorname,
                                                    const QString &strasse, const QString &plz) const
{
    return firstMatch(byPostcode(QStringLiteral("ad"), QStringLiteral("adressen"), plz), name, vorname,
                      strasse, plz);
}

// Compares names only, because the search is limited to people already linked to this child. A
// guardian who has moved is still found here, and the address is then updated. The result is the
// address number, not that of the link.
std::optional<qint64> diMBSarnow::isBezugsperson(const QString &name, const QString &vorname) const
{
    // Without a child there can be no links, which is a plain "not found" and not a read failure.
    if (nkindnr <= 0)
        return 0;
    QueryResult links;
    ReadFailuresToldByCaller told;
    // Guardians not read are none the row's guardian may be linked a second time beside.
    const ReadOutcome read =
        readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.adrnr"),
                     QStringLiteral("e.kindnr = ?"), {Value(nkindnr)}, QStringLiteral("e.idnr"), links);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return 0;
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (!c)
        return std::nullopt;
    for (int i = 0; i < links.size(); ++i) {
        const qint64 adrnr = links.value(i, QStringLiteral("adrnr")).toInt();
        QueryResult a;
        if (!c->query(QStringLiteral("SELECT name, vorname FROM ") + tableRef(QStringLiteral("adressen")) +
                          QStringLiteral(" WHERE adrnr = ?"),
                      {Value(adrnr)}, a))
            return std::nullopt;
        // A link whose address record does not exist is passed over, while a query that fails ends
        // the search with no value.
        if (!a.isEmpty() &&
            xBaseImportConverter::isSameVorname(a.value(0, QStringLiteral("vorname")).toString(), vorname) &&
            sameSurname(a.value(0, QStringLiteral("name")).toString(), name))
            return adrnr;
    }
    return 0;
}

// Leaves the new child's number in nkindnr, which the links to guardians need.
bool diMBSarnow::addKind(RowUnit &unit, QString &why)
{
    Imported<bokind> kind;
    if (!kind.new_()) {
        why = kind.geterror();
        return false;
    }
    const struct
    {
        const char *field;
        Column column;
    } texts[] = {{"name", cfkindname}, {"vorname", cfkindvorname}, {"strasse", cfstrasse},
                 {"plz", cfplz},       {"wohnort", cfort},         {"telefon", cftelefon}};
    for (const auto &t : texts)
        if (!putImportText(kind, QString::fromLatin1(t.field), getField(t.column), t.column.text(), why))
            return false;
    kind.ds.set(QStringLiteral("geschlecht"),
                Value(xBaseImportConverter::getGeschlechtByName(getField(cfkindvorname))));
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
    // The start of the period serves as both registration and admission date, and its end as the
    // leaving date.
    kind.ds.set(QStringLiteral("anmdat"), Value(dab));
    kind.ds.set(QStringLiteral("aufndat"), Value(dab));
    kind.ds.set(QStringLiteral("austrdat"), Value(dbis));
    const QString town = getField(cfort).trimmed();
    ngemnr = xBaseImportConverter::getGemeinde(unit, town, getField(cfplz).trimmed());
    kind.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    // The key is read after the write. If it is not positive, the row is refused with an empty
    // reason, for which the caller has a general text.
    nkindnr = kind.getkey().toInt();
    return nkindnr > 0;
}

// Updates address, telephone and leaving date only. Blank cells leave the stored value as it is,
// and the names are not touched.
bool diMBSarnow::abgleichKinderDaten(RowUnit &unit, qint64 kindnr, QString &why)
{
    Imported<bokind> kind;
    if (!kind.read(Value(kindnr))) {
        why = kind.geterror();
        return false;
    }
    const struct
    {
        const char *field;
        Column column;
    } texts[] = {{"strasse", cfstrasse}, {"plz", cfplz}, {"wohnort", cfort}, {"telefon", cftelefon}};
    for (const auto &t : texts)
        if (!getField(t.column).isEmpty() &&
            !putImportText(kind, QString::fromLatin1(t.field), getField(t.column), t.column.text(), why))
            return false;
    const QDate austr = kind.ds.value(QStringLiteral("austrdat")).toDate();
    // The leaving date can only move later: with dbis at 31.12.2030, a stored 31.07.2030 is
    // extended, while 31.07.2031 stays.
    if (!austr.isValid() || austr < dbis)
        kind.ds.set(QStringLiteral("austrdat"), Value(dbis));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    return true;
}

// The payer flag selects which set of columns is read. Returns the number of the new address, or 0
// with the reason in why.
qint64 diMBSarnow::addAdresse(RowUnit &unit, bool payer, QString &why)
{
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("E");
    if (!a.new_()) {
        why = a.geterror();
        return 0;
    }
    const QString anrede = sarnowSalutation(getField(payer ? cfbzanrede : cfanrede));
    QString iban = getField(payer ? cfbziban : cfiban);
    // A new record stores the IBAN without its grouping blanks, so "DE00 1234" becomes "DE001234".
    iban.remove(u' ');
    QList<QPair<QString, QString>> fields = {
        {QStringLiteral("anrede"), anrede},
        {QStringLiteral("name"), getField(payer ? cfbzname : cfname)},
        {QStringLiteral("vorname"), getField(payer ? cfbzvorname : cfvorname)},
        {QStringLiteral("strasse"), getField(payer ? cfbzstrasse : cfstrasse)},
        {QStringLiteral("plz"), getField(payer ? cfbzplz : cfplz)},
        {QStringLiteral("wohnort"), getField(payer ? cfbzort : cfort)},
        {QStringLiteral("bic"), getField(payer ? cfbzbic : cfbic)},
        {QStringLiteral("iban"), iban}};
    if (!payer)
        fields << QPair{QStringLiteral("titel"), getField(cftitel)}
               << QPair{QStringLiteral("telefon"), getField(cftelefon)}
               << QPair{QStringLiteral("email"), getField(cfemail)};
    for (const auto &[field, value] : fields)
        if (!putImportText(a, field, value, field.toUpper(), why))
            return 0;
    a.ds.set(QStringLiteral("erzber"), Value(true));
    a.ds.set(QStringLiteral("extadrnr"), Value(firstNumberIn(getField(cfdebnr))));
    // Must come after the fields are set, as it reads IBAN and BIC from the record, and before the
    // write that stores what it adds.
    completeBankverbindung(a);
    if (!unit.write(a)) {
        why = a.geterror();
        return 0;
    }
    return a.getkey().toInt();
}

// Writes only cells that are filled, so a blank cell never erases stored data. Surname and first
// name are left out because the record was found by them.
bool diMBSarnow::abgleichAdressDaten(RowUnit &unit, qint64 adrnr, bool payer, bool noPayer, QString &why)
{
    Imported<boadresse> a;
    if (!a.read(Value(adrnr))) {
        why = a.geterror();
        return false;
    }
    QList<QPair<QString, QString>> fields = {
        {QStringLiteral("anrede"), sarnowSalutation(getField(payer ? cfbzanrede : cfanrede))},
        {QStringLiteral("strasse"), getField(payer ? cfbzstrasse : cfstrasse)},
        {QStringLiteral("plz"), getField(payer ? cfbzplz : cfplz)},
        {QStringLiteral("wohnort"), getField(payer ? cfbzort : cfort)},
        // On update the IBAN is kept as the file writes it.
        {QStringLiteral("iban"), getField(payer ? cfbziban : cfiban)}};
    if (!payer)
        fields << QPair{QStringLiteral("titel"), getField(cftitel)}
               << QPair{QStringLiteral("telefon"), getField(cftelefon)}
               << QPair{QStringLiteral("email"), getField(cfemail)};
    for (const auto &[field, value] : fields)
        if (!value.isEmpty() && !putImportText(a, field, value, field.toUpper(), why))
            return false;
    completeBankverbindung(a);
    const qint64 deb = firstNumberIn(getField(cfdebnr));
    const qint64 stored = a.ds.value(QStringLiteral("extadrnr")).toInt();
    // The debtor number belongs to whoever pays: the payer, or the guardian when the row names
    // none. A stored 500 replaced by 600 is logged; filling in a number where 0 was stored is not.
    if ((payer || noPayer) && deb > 0 && deb != stored) {
        if (stored > 0)
            rowLog(QStringLiteral("    Debitorennummer geändert von %1 auf %2.").arg(stored).arg(deb),
                   Orange);
        a.ds.set(QStringLiteral("extadrnr"), Value(deb));
    }
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    return true;
}

// Does nothing without an IBAN. A BIC already in the record is kept, while the bank name is set
// each time.
void diMBSarnow::completeBankverbindung(ImportedBo &a)
{
    const QString iban = a.ds.value(QStringLiteral("iban")).toString().trimmed();
    if (iban.isEmpty() || !m_iban)
        return;
    // The lookup comes before cbankname is read from the same validator below.
    const QString bic = m_iban->getBICOfIBAN(iban);
    if (a.ds.value(QStringLiteral("bic")).toString().trimmed().isEmpty())
        a.ds.set(QStringLiteral("bic"), Value(bic));
    // The name is cut to the field's length; a length of 0 or less means no cut.
    const int len = a.getfieldlen(QStringLiteral("bankname"));
    a.ds.set(QStringLiteral("bankname"), Value(len > 0 ? m_iban->cbankname.left(len) : m_iban->cbankname));
}

// Expects nkindnr to hold the row's child. No address number means nothing to link and counts as
// success.
bool diMBSarnow::addBezugsperson(RowUnit &unit, qint64 adrnr, QString &why)
{
    if (adrnr <= 0)
        return true;
    Connection *c = tableConnection(QStringLiteral("adressen"));
    QueryResult a;
    // A salutation not read is no link without the guardian's relation to the child.
    if (!c || !c->query(QStringLiteral("SELECT anrede FROM ") + tableRef(QStringLiteral("adressen")) +
                            QStringLiteral(" WHERE adrnr = ?"),
                        {Value(adrnr)}, a))
        return addressesUnread(why);
    // The salutation comes from the stored address and not from the sheet, so a blank cell does
    // not lose a relation that is already known. A stored "Herrn" gives "Vater"; an address that
    // is not found leaves the relation empty.
    const QString anrede = a.isEmpty() ? QString() : a.value(0, QStringLiteral("anrede")).toString();
    Imported<boerzber> e;
    if (!e.new_(Value(nkindnr))) {
        why = e.geterror();
        return false;
    }
    e.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    e.ds.set(QStringLiteral("erzber"), Value(true));
    e.ds.set(QStringLiteral("bezzukind"), Value(relationOfSalutation(anrede)));
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }
    return true;
}

} // namespace kita
