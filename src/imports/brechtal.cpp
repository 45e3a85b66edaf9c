/*
 * Turns each row of the registration spreadsheets into a child with guardian addresses, links to
 * them and a booking, all in one unit per row. importBrechtal starts import, which loads the field
 * table, finds the files and opens the log; importDateien then splits each sheet into blocks by
 * facility, where setDIVA activates the client and importKind runs importRow on the block's rows.
 * The steps talk through members: ndatarow is the row being read, and nkindnr, ngemnr, dab and the
 * child's address are filled while the child is made. That is why the child comes first, its
 * guardians next and the booking after them. Problems with the data go into notes or the log.
 */
#include "imports/brechtal.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "data/xibanvalidator.h"
#include "fees/hooks.h"
#include "imports/baseimportconverter.h"
#include "imports/importmatch.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <utility>

namespace kita {

namespace {

// A file without this heading is not read at all: it gets a line in the log and stays in the
// source folder.
const QString kKeyHeader =
    QStringLiteral("BEVORZUGT WIRD EIN BETREUUNGSPLATZ IN DER FOLGENDEN KINDERTAGESEINRICHTUNG");
// Set directly, without a lookup, as nationality when the column contains "Deutsch" and as country
// of birth when it contains "Deutschland".
const QString kGerman = QStringLiteral("001");

// The guardians' prefixes and the relation each one stands for.
const struct
{
    // The digit of the prefix must stay the entry's index plus one. importRow compares the payer
    // with i + 1 and addAdress takes the phone slot from the digit, so "EB2" is index 1, payer 2
    // and slot 1.
    const char *prefix;
    // addAdress compares with "Mutter" and "Vater" literally to choose the salutation, so a
    // changed spelling here would leave the address without one.
    const char *relation;
} kGuardians[] = {{"EB1", "Mutter"}, {"EB2", "Vater"}, {"EB3", "sonstige Bezugsperson"}};

// Blank parts vanish together with their separator: "Hauptstr.", "5" and "" joined by a blank give
// "Hauptstr. 5", with no blank at the end.
QString joinedParts(const QStringList &parts, const QString &sep)
{
    QStringList out;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(sep);
}

// The number the text begins with in its first two characters; 0 when none.
int leadingNumber(const QString &text)
{
    QString digits;
    // Stops at the first character that is no digit: "35 Stunden" gives 35, "7 Std" gives 7, and
    // "bis 35" gives 0 because the empty text converts to 0.
    for (const QChar c : text.left(2)) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    return digits.toInt();
}

} // namespace

// Decides by the persons named in EB_BEZUGSPERSONEN and, when both parents are named, by the
// account holder. The tests run from the most specific case down to the default.
int diXLSBrechtal::getBZIdx() const
{
    const QString who = getField("EB_BEZUGSPERSONEN");
    const QString holder = getField("BZ_KONTOINHABER");
    const QString name2 = getField("EB2_NAME");
    const QString first2 = getField("EB2_VORNAME");
    const bool mother = who.contains(QStringLiteral("Mutter"));
    const bool father = who.contains(QStringLiteral("Vater"));
    // With both parents named the father pays only when the holder contains his surname and his
    // first name, in the same case. The names must be tested for emptiness first, since every text
    // contains the empty one and a missing name would match any holder.
    if (mother && father && !holder.isEmpty() && !name2.isEmpty() && !first2.isEmpty() &&
        holder.contains(name2) && holder.contains(first2))
        return 2;
    if (!mother && father && !name2.isEmpty())
        return 2;
    if (!mother && !father && !getField("EB3_NAME").isEmpty())
        return 3;
    // The first guardian is the default, also when both parents are named and the holder does not
    // match the second one.
    return 1;
}

QString diXLSBrechtal::getStatusMasernSchutz() const
{
    static const struct
    {
        // The given answer is cut to 40 characters before it is compared, so an entry longer than
        // that could never match. The second entry has 31 characters and matches only when nothing
        // but blanks follows it within the 40.
        const char *text;
        const char *status;
    } answers[] = {{"Nachweis über 1 Masernimpfung für Kinder", "J1"},
                   {"Nachweis über 2 Masernimpfungen", "J2"},
                   {"Ärztliche Bescheinigung, dass eine Immun", "J3"},
                   {"Ärztliche Bescheinigung über eine dauerh", "J4"},
                   {"Bescheinigung einer Behörde oder einer a", "J5"}};
    const QString given = getField("KIND_MASERNSCHUTZ").left(40).trimmed();
    // The entries hold umlauts, so they must be decoded as UTF-8; read as Latin-1 they would never
    // equal the cell's text.
    for (const auto &a : answers)
        if (given == QString::fromUtf8(a.text))
            return QString::fromLatin1(a.status);
    // An unknown or empty answer gives the empty text, and addKind then stores the proof of
    // vaccination as false, because it looks for the letter J.
    return QString();
}

// Name, first name and birth date must all agree. Without a valid date only children stored
// without one are compared, through IS NULL, because an SQL equality with NULL is never true.
std::optional<bool> diXLSBrechtal::isKind(const QString &name, const QString &vorname, const QDate &geb) const
{
    // The names by their keys, the same on either store.
    const std::optional<QList<qint64>> found =
        keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                    {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {name, vorname},
                    geb.isValid() ? QStringLiteral("k.gebdatum = ?") : QStringLiteral("k.gebdatum IS NULL"),
                    geb.isValid() ? Params{Value(geb)} : Params{});
    if (!found)
        return std::nullopt;
    return !found->isEmpty();
}

bool diXLSBrechtal::import()
{
    cimpverfahren = QStringLiteral("Brechtal");
    initFieldArray(200);
    const QString folder = cconfigpath.isEmpty() ? appContext().path(Folder::Sys) : cconfigpath;
    if (!defineFieldsTable(QDir(folder).filePath(QStringLiteral("import-brechtal.cfg")))) {
        MsgInfo(QStringLiteral("Initialisierung der Importparameter fehlgeschlagen!"));
        return false;
    }
    // The folders are set up before the files are listed; the short circuit keeps this order and
    // skips the listing when the first step fails.
    if (!initImportVerzeichnisse() || !getImportDateien()) {
        MsgInfo(QStringLiteral("Es wurden keine Dateien zum Import in VelnarDIVA gefunden!"));
        return false;
    }
    startLog();
    importDateien();
    // The files are worked through by now, so a false from here tells that the log could not be
    // written, not that nothing was imported.
    if (!endLog()) {
        MsgErr(writeError());
        return false;
    }
    return true;
}

void diXLSBrechtal::importDateien()
{
    ckita.clear();
    nmannr = nmanbernr = 0;
    for (const QString &file : std::as_const(afiles)) {
        const QString path = cimpsourcepath + file;
        if (!openDocument(QDir::fromNativeSeparators(path))) {
            addLog(QStringLiteral("<br>Datei '") + path.toHtmlEscaped() +
                   QStringLiteral("' konnte nicht geöffnet werden."));
            continue;
        }
        addLog(QStringLiteral("<br>Datei '") + path.toHtmlEscaped() + QStringLiteral("' verarbeitet."));
        // Counts, for this file alone, the rows that made a child or found it present; the count
        // decides below whether the file is moved.
        ndone = 0;
        // The key is the facility's heading as the web form writes it, not a field's name.
        if (xImportExtXLS::defineFields(1, kKeyHeader)) {
            // Only the facility's column is required: any other field the file lacks reads as
            // empty.
            if (const QString missing = missingColumnsLine(); !missing.isEmpty())
                addLog(missing.toHtmlEscaped());
            // Row 1 holds the headings that defineFields has just read, so the data begin in row
            // 2.
            ndatarow = 2;
            FacilityBlocks blocks;
            // A row with an empty facility cell ends the reading, even if more rows follow it.
            blocks.more = [this] { return !getField("EINRICHTUNG").isEmpty(); };
            blocks.facility = [this] { return getField("EINRICHTUNG"); };
            blocks.activate = [this](const QString &facility) { return setDIVA(facility); };
            blocks.block = [this](const QString &) { importKind(); };
            blocks.unknown = [this](const QString &facility) {
                // Moves ndatarow past the neighbouring rows of this facility and counts each as
                // read and refused, since no importKind will count them. The same facility further
                // down the sheet is a block of its own.
                for (; getField("EINRICHTUNG") == facility; ++ndatarow) {
                    ++nread;
                    ++nrefused;
                    // The three texts go into one arg call, which replaces them in a single pass;
                    // chained calls would also replace a "%3" that happened to stand in a name.
                    addLog(QStringLiteral("Zeile %1 (%2 %3) übersprungen: kein Mandant für '%4'.")
                               .arg(ndatarow)
                               .arg(getField("KIND_VORNAME").toHtmlEscaped(),
                                    getField("KIND_NAME").toHtmlEscaped(), facility.toHtmlEscaped()));
                }
            };
            // A facility without a client passes its rows over, so no line ends the run here.
            ImportProtocol unused{ImportNoun::kinder()};
            runFacilityBlocks(*this, unused, blocks);
        } else {
            addLog(QStringLiteral("Die Spalte '") + kKeyHeader.toHtmlEscaped() +
                   QStringLiteral("' fehlt in der Datei."));
        }
        // The document is closed before the move, since Windows can refuse to move a file that is
        // still open.
        closeDocument();
        // Children already present count too, so a file with nothing new is still moved, while one
        // whose rows were all refused stays in place.
        if (ndone > 0) {
            const QString target = cimpdestpath + file;
            if (!moveFile(path, target))
                addLog(QStringLiteral("Die Datei '%1' konnte nicht nach '%2' verschoben werden.")
                           .arg(path.toHtmlEscaped(), target.toHtmlEscaped()));
        } else {
            addLog(QStringLiteral("Aus der Datei konnten keine Informationen eingelesen werden!"));
        }
    }
}

bool diXLSBrechtal::setDIVA(const QString &name)
{
    // Kept even when no client is found, exactly as written in the sheet.
    ckita = name;
    bool found = !name.trimmed().isEmpty() && setMandantWithName(name);
    // The whole name is tried first because a facility's own name may hold a hyphen. Otherwise
    // "Nord-Gruppe A" is read as client "Nord" with area "Gruppe A"; of "A-B-C" only A and B are
    // used.
    if (!found && name.contains(u'-') && setMandantWithName(name.section(u'-', 0, 0))) {
        found = true;
        // The result is not looked at: the client alone is enough for the facility to count as
        // found.
        setMandantenBereichWithName(name.section(u'-', 1, 1));
    }
    if (!found) {
        // Clears the numbers of the facility before, so that they do not stand for one that was
        // not found.
        nmannr = nmanbernr = 0;
        addLog(QStringLiteral("Mandant '") + name.toHtmlEscaped() +
               QStringLiteral("' wurde nicht gefunden!"));
    }
    return found;
}

void diXLSBrechtal::importKind()
{
    // Address keys belong to the client of one facility, so a guardian from the block before must
    // not be taken over into this one.
    m_prev = Previous();
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus XML-Datei importieren");
    setup.table = QStringLiteral("kind");
    // The rows' counts of this facility; the protocol is the run's HTML log.
    ImportProtocol counted{ImportNoun::kinder()};
    ImportRows rows(counted, setup);
    rows.tell = [this](const QString &line) { addLog(line.toHtmlEscaped()); };
    rows.start();
    int created = 0;
    const std::vector<Column> dates = {"KIND_GEBDATUM", "ANMELDUNG",    "EINTRITT",
                                       "EB1_GEBDATUM",  "EB2_GEBDATUM", "EB3_GEBDATUM"};
    // These live outside the row's lambda because unitBody, undo and done capture them by
    // reference and run after that lambda has returned. As locals in it they would be gone by
    // then.
    Outcome outcome = Outcome::Created;
    Previous before;
    QString who;
    rows.sheetRows(
        *this, [this] { return !getField("EINRICHTUNG").isEmpty(); },
        [this] { return getField("EINRICHTUNG"); },
        [&] {
            ImportRows::SheetRow row;
            who = joinedParts({getField("KIND_VORNAME"), getField("KIND_NAME")}, QStringLiteral(" "));
            outcome = Outcome::Created;
            // The state before the row, from which undo restores m_prev. Without it the next
            // sibling could be linked to an address that was undone with its row.
            before = m_prev;
            row.who = who;
            row.check = unreadableColumns(*this, dates, {}, {});
            row.unitBody = [&](RowUnit &unit, QString &why, RowResult &result) {
                const bool done = importRow(unit, outcome, why);
                result = outcome == Outcome::Present ? RowResult::Unchanged : RowResult::Created;
                return done;
            };
            row.undo = [&] { m_prev = before; }; // the addresses of a refused row were undone with it
            row.done = [&](bool ok) {
                const QString facility = ckita.toHtmlEscaped();
                if (ok && outcome == Outcome::Present) {
                    ++npresent;
                    ++ndone;
                    addLog(facility + QStringLiteral(": Kind ") + who.toHtmlEscaped() +
                           QStringLiteral(" ist bereits vorhanden!"));
                } else if (ok) {
                    ++created;
                    ++ndone;
                    progressLog(facility + QStringLiteral(": Kind ") + who.toHtmlEscaped() +
                                QStringLiteral(" importiert."));
                }
            };
            return row;
        });
    if (rows.started() && !rows.finish()) {
        // Nothing of this block was kept: its children count as refused, not imported.
        addLog(QStringLiteral("Die Kinder von '%1' konnten nicht gespeichert werden: %2")
                   .arg(ckita.toHtmlEscaped(), rows.error().toHtmlEscaped()));
        // created holds only this block's new children, so the totals of earlier blocks stay: with
        // 7 done before and 5 created here, ndone goes from 12 back to 7. Children found present
        // are not taken off.
        nkindercount -= created;
        ndone -= created;
    }
    // Added once per block, because counted starts anew for each facility while nread and nrefused
    // run through all files.
    nread += counted.read;
    nrefused += counted.refused;
}

// Fills one unit for the row; false refuses the row, with the reason in why. The child is written
// twice: guardians and booking need its key, but its phone and its notes are complete only after
// the guardians were read.
bool diXLSBrechtal::importRow(RowUnit &unit, Outcome &outcome, QString &why)
{
    // Both gather text while the row is read, so what is left of the row before would end up with
    // this child.
    cnote.clear();
    ctelefon.clear();
    const QString name = getField("KIND_NAME");
    const QString vorname = getField("KIND_VORNAME");
    const QDate geb = getDateField("KIND_GEBDATUM");
    if (name.isEmpty()) {
        why = QStringLiteral("Der Nachname des Kindes fehlt");
        return false;
    }
    const std::optional<bool> present = isKind(name, vorname, geb);
    // Children not read are none the row's child may be made anew beside.
    if (!present) {
        why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
        return false;
    }
    // A child already stored is left as it is: no guardian, booking or note is added, and the row
    // still succeeds.
    if (*present) {
        outcome = Outcome::Present;
        return true;
    }
    outcome = Outcome::Created;
    Imported<bokind> kind;
    nkindnr = addKind(unit, kind, why);
    if (nkindnr <= 0)
        return false;
    QString ident[3];
    for (int i = 0; i < 3; ++i)
        ident[i] = getAdressIdentStr(QLatin1String(kGuardians[i].prefix));
    const int payer = getBZIdx();
    qint64 adr[3] = {0, 0, 0};
    QString guardianPhone;
    for (int i = 0; i < 3; ++i) {
        // Cleared for each guardian because addAdress returns before setting it when there is no
        // name.
        m_phone[i].clear();
        if (ident[i].isEmpty())
            continue;
        const QString relation = QString::fromLatin1(kGuardians[i].relation);
        // Siblings in neighbouring rows share their guardians' address records. The comparison is
        // slot by slot with the row directly before, and the key must be above 0, because a
        // guardian skipped there has left its text with key 0.
        if (ident[i] == m_prev.ident[i] && m_prev.adrnr[i] > 0) {
            adr[i] = m_prev.adrnr[i];
            m_phone[i] = m_prev.phone[i];
        } else {
            adr[i] = addAdress(unit, QLatin1String(kGuardians[i].prefix), relation, payer == i + 1, why);
            // A 0 has two meanings, told apart by why: empty, the guardian has no name and is
            // skipped; filled, storing failed and the row is refused. Each failing path in
            // addAdress must therefore give a reason.
            if (adr[i] <= 0) {
                if (!why.isEmpty())
                    return false;
                continue;
            }
        }
        if (guardianPhone.isEmpty())
            guardianPhone = m_phone[i];
        if (!addEB(unit, adr[i], relation, why))
            return false;
    }
    // Taken over only after all three guardians went through, so m_prev never mixes two rows.
    // Should a later step refuse the row, undo sets it back.
    for (int i = 0; i < 3; ++i) {
        m_prev.ident[i] = ident[i];
        m_prev.adrnr[i] = adr[i];
        m_prev.phone[i] = m_phone[i];
    }
    if (!addBuchung(unit, why))
        return false;
    if (!kind.read(Value(nkindnr))) {
        why = kind.geterror();
        return false;
    }
    // The child is reached on the phone of its first guardian, a sibling's on the one its
    // guardians were taken over with; without a guardian's phone the form's own stays.
    const QString phone = guardianPhone.isEmpty() ? getField("KIND_TELEFON") : guardianPhone;
    if (!putImportText(kind, QStringLiteral("telefon"), phone, QStringLiteral("KIND_TELEFON"), why))
        return false;
    // The notes end with a line break, so the form's remark follows on a line of its own.
    kind.ds.set(QStringLiteral("bemerkung"), Value(cnote + getField("KIND_BEMERKUNG")));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    return true;
}

// Reads two columns. With "Deutsch" in the first, the second is the additional nationality;
// otherwise the second alone is the nationality. "Deutsch" and "Polnisch" store 001 and the code
// of "Polnisch", while "Andere" and "Polnisch" store only that code, as the main one.
bool diXLSBrechtal::putNationality(ImportedBo &bo, const QString &prefix, const QString &label, QString &why)
{
    const QString second = prefixedField(prefix, "STAATSANG2");
    const std::optional<QString> read = importCodeOf(QStringLiteral("st"), QStringLiteral("stangeh"), second);
    // No value means that the codes could not be read, which refuses the row; an empty code means
    // only that the text is unknown, which becomes a note.
    if (!read) {
        why = importCodesUnread(QStringLiteral("stangeh"));
        return false;
    }
    const QString &code = *read;
    if (prefixedField(prefix, "STAATSANG").contains(QStringLiteral("Deutsch"))) {
        bo.ds.set(QStringLiteral("staatsang"), Value(kGerman));
        bo.ds.set(QStringLiteral("doppstaat"), Value(code));
    } else {
        bo.ds.set(QStringLiteral("staatsang"), Value(code));
    }
    addNoteIfDifferent(code, second, label);
    return true;
}

qint64 diXLSBrechtal::addKind(RowUnit &unit, Imported<bokind> &kind, QString &why)
{
    const auto F = [this](Column c) { return getField(c); };
    if (!kind.new_()) {
        why = kind.geterror();
        return 0;
    }
    // Must come before the texts below: it fills the address members used for the child, for its
    // municipality and later for guardians who live with it.
    getAdressInfo();
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("-")));
    if (!putImportTexts(kind,
                        {{"name", F("KIND_NAME"), "KIND_NAME"},
                         {"vorname", F("KIND_VORNAME"), "KIND_VORNAME"},
                         {"gebort", F("KIND_GEBORT"), "KIND_GEBORT"},
                         {"ortsteil", cortsteil, "KIND_ORTSTEIL"},
                         {"strasse", cstrasse, "KIND_STRASSE"},
                         {"plz", cplz, "KIND_PLZ"},
                         {"wohnort", cwohnort, "KIND_ORT"},
                         {"sprache", F("KIND_SPRACHE"), "KIND_SPRACHE"},
                         {"weitgeschw", F("KIND_WEITEREGESCHW"), "KIND_WEITEREGESCHW"},
                         {"gesbesond", F("KIND_GESBESONDERHEIT"), "KIND_GESBESONDERHEIT"},
                         {"besueinr", F("KIND_BESUCHTEEINR"), "KIND_BESUCHTEEINR"},
                         {"abholer", F("ABHOLER"), "ABHOLER"}},
                        why))
        return 0;
    kind.ds.set(QStringLiteral("gebdatum"), Value(getDateField("KIND_GEBDATUM")));
    // Kept for the booking, which stores the same municipality. It is 0 when the row names no
    // town.
    ngemnr = xBaseImportConverter::getGemeinde(unit, cwohnort, cplz);
    const QString sex = xBaseImportConverter::getGeschlecht(F("KIND_GESCHLECHT"));
    kind.ds.set(QStringLiteral("geschlecht"), Value(sex));
    addNoteIfDifferent(sex, F("KIND_GESCHLECHT"), QStringLiteral("Geschlecht"));
    kind.ds.set(QStringLiteral("anmdat"), Value(getDateField("ANMELDUNG")));
    // Kept as well, for the booking begins on the day of admission.
    dab = getDateField("EINTRITT");
    kind.ds.set(QStringLiteral("aufndat"), Value(dab));
    const QString confession = xBaseImportConverter::getKonfessionID(F("KIND_KONFESSION"));
    kind.ds.set(QStringLiteral("konfess"), Value(confession));
    addNoteIfDifferent(confession, F("KIND_KONFESSION"), QStringLiteral("Konfession"));
    if (!putNationality(kind, QStringLiteral("KIND"), QStringLiteral("Staatsangehörigkeit"), why))
        return 0;
    // True for every answer other than exactly "Ja", an empty cell included.
    kind.ds.set(QStringLiteral("famsprnd"), Value(F("KIND_SPRICHTDEUTSCH") != u"Ja"));
    // The empty first argument stands for a failed conversion, so whatever the column holds is
    // noted; the value has no field of its own here.
    addNoteIfDifferent(QString(), F("KIND_HAUPTWOHNSITZ"), QStringLiteral("Hauptwohnsitz"));
    if (F("KIND_BEHINDERT") == u"Ja")
        addNote(QStringLiteral("Einschränkung durch Behinderung bzw. Bedrohung von Behinderung: Ja"));
    addNoteIfDifferent(QString(), F("KIND_BESBETRBEDARF"), QStringLiteral("Besonderer Betreuungsbedarf"));
    const QString measles = getStatusMasernSchutz();
    kind.ds.set(QStringLiteral("ismstatus"), Value(measles));
    // The codes J1 to J5 all hold the letter, so any recognised answer counts as proof.
    kind.ds.set(QStringLiteral("nachwmimpf"), Value(measles.contains(u'J')));
    addNoteIfDifferent(QString(), F("KIND_IMPFBEMERKUNG"), QStringLiteral("Anmerkung zum Impfstatus"));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return 0;
    }
    return kind.getkey().toInt();
}

qint64 diXLSBrechtal::addAdress(RowUnit &unit, const QString &prefix, const QString &relation, bool payer,
                                QString &why)
{
    const QString p = prefix + u'_';
    const auto g = [&](const char *s) { return prefixedField(prefix, s); };
    // "EB2" gives slot 1. A prefix that does not end in a digit converts to 0 and gives -1, which
    // the range test before m_phone catches.
    const int slot = prefix.right(1).toInt() - 1;
    if (g("NAME").isEmpty())
        return 0;
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("E");
    if (!a.new_()) {
        why = a.geterror();
        return 0;
    }
    a.ds.set(QStringLiteral("erzber"), Value(true));
    // The salutation follows from the relation, not from the ANREDE column; another caregiver gets
    // none.
    const QString salutation = relation == u"Mutter"  ? QStringLiteral("Frau")
                               : relation == u"Vater" ? QStringLiteral("Herrn")
                                                      : QString();
    // The child's address is used when the form says so and also when the guardian's own address
    // columns are empty. All address parts below follow this one decision, so the two addresses
    // are never mixed.
    const bool atChild =
        g("KINDADRESSE").contains(QStringLiteral("identisch")) || getAdressStr(prefix).isEmpty();
    const QString street =
        atChild ? cstrasse
                : joinedParts({g("STRASSE"), g("HAUSNUMMER"), g("HAUSNUMZUSATZ")}, QStringLiteral(" "));
    // Both numbers share one field as work|mobile. The bar stays when one is missing, so "123"
    // without a mobile number gives "123|" and a lone mobile number "|123"; with neither the field
    // is empty.
    const QString work = g("TELARBEIT"), mobile = g("MOBIL");
    const struct
    {
        const char *field;
        QString value;
        const char *column;
    } texts[] = {{"anrede", salutation, "ANREDE"},
                 {"titel", g("TITEL"), "TITEL"},
                 {"name", g("NAME"), "NAME"},
                 {"vorname", g("VORNAME"), "VORNAME"},
                 {"ortsteil", atChild ? cortsteil : g("ORTSTEIL"), "ORTSTEIL"},
                 {"strasse", street, "STRASSE"},
                 {"lkz", atChild ? clkz : g("LKZ"), "LKZ"},
                 {"plz", atChild ? cplz : g("PLZ"), "PLZ"},
                 {"wohnort", atChild ? cwohnort : g("ORT"), "ORT"},
                 {"telefon", g("TELEFON"), "TELEFON"},
                 {"telnum", work.isEmpty() && mobile.isEmpty() ? QString() : work + u'|' + mobile, "MOBIL"},
                 {"email", g("EMAIL"), "EMAIL"},
                 {"beruf", g("BERUF") == u"Ja" ? QStringLiteral("berufstätig") : QString(), "BERUF"}};
    for (const auto &t : texts)
        if (!putImportText(a, QString::fromLatin1(t.field), t.value, p + QString::fromLatin1(t.column), why))
            return 0;
    if (slot >= 0 && slot < 3)
        m_phone[slot] = g("TELEFON");
    if (ctelefon.isEmpty())
        ctelefon = g("TELEFON");
    // The column's name is put together at run time, so it may turn out not to be a declared one;
    // the birth date is then left empty.
    const std::optional<Column> born = Column::named(p + QStringLiteral("GEBDATUM"));
    a.ds.set(QStringLiteral("gebdatum"), Value(born ? getDateField(*born) : QDate()));
    const QString confession = xBaseImportConverter::getKonfessionID(g("KONFESSION"));
    a.ds.set(QStringLiteral("konfess"), Value(confession));
    addNoteIfDifferent(confession, g("KONFESSION"), QStringLiteral("Konfession ") + relation);
    if (!putNationality(a, prefix, QStringLiteral("Staatsangehörigkeit ") + relation, why))
        return 0;
    QString country;
    // Outside Germany the country is looked up in the same code table as the nationalities, and a
    // text without a code is kept as a note.
    if (g("HERKUNFT").contains(QStringLiteral("Deutschland"))) {
        country = kGerman;
    } else {
        const std::optional<QString> origin =
            importCodeOf(QStringLiteral("st"), QStringLiteral("stangeh"), g("HERKUNFT2"));
        if (!origin) {
            why = importCodesUnread(QStringLiteral("stangeh"));
            return 0;
        }
        country = *origin;
    }
    a.ds.set(QStringLiteral("herkunft"), Value(country));
    addNoteIfDifferent(country, g("HERKUNFT2"), QStringLiteral("Geburtsland ") + relation);
    if (payer) {
        // The text as typed is kept for the messages, while the form without blanks and in
        // capitals is checked and stored: "de12 34" becomes "DE1234".
        const QString given = getField("BZ_IBAN");
        // Stored in its electronic form, as the direct debits read it.
        const QString iban = QString(given).remove(u' ').toUpper();
        QString bank = getField("BZ_BANKNAME");
        QString bic;
        if (!iban.isEmpty()) {
            xIBANValidator v;
            if (v.validIBANFormat(iban)) {
                bic = v.getBICOfIBAN(iban);
                // A bank name given in the form goes before the validator's.
                if (bank.isEmpty())
                    bank = v.cbankname;
            } else {
                // An invalid IBAN does not refuse the row. It is stored without a BIC, and the
                // remark on the address and the note for the child both quote it as typed.
                a.ds.set(QStringLiteral("bemerkung"), Value(QStringLiteral("Die angegebene IBAN '") + given +
                                                            QStringLiteral("' ist ungültig!!!")));
                addNote(relation + QStringLiteral(": Die angegebene IBAN '") + given +
                        QStringLiteral("' ist ungültig!!!"));
            }
        }
        // The BIC names BZ_IBAN as its column because it is derived from there and has none of its
        // own in the sheet.
        for (const auto &[f, value, column] :
             {std::tuple{"iban", iban, "BZ_IBAN"}, std::tuple{"bic", bic, "BZ_IBAN"},
              std::tuple{"bankname", bank, "BZ_BANKNAME"},
              std::tuple{"kontoinh", getField("BZ_KONTOINHABER"), "BZ_KONTOINHABER"}})
            if (!putImportText(a, QString::fromLatin1(f), value, QString::fromLatin1(column), why))
                return 0;
    }
    if (!unit.write(a)) {
        why = a.geterror();
        return 0;
    }
    return a.getkey().toInt();
}

// Links the child in nkindnr with one address, so importRow must have set that number. An address
// taken over from a sibling gets a link of its own for each child.
bool diXLSBrechtal::addEB(RowUnit &unit, qint64 adrnr, const QString &relation, QString &why)
{
    Imported<boerzber> e;
    if (!e.new_(Value(nkindnr))) {
        why = e.geterror();
        return false;
    }
    e.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    // The relation field holds 20 characters; the program's own text for another
    // caregiver is one longer.
    e.ds.set(QStringLiteral("bezzukind"), Value(relation.left(e.getfieldlen(QStringLiteral("bezzukind")))));
    e.ds.set(QStringLiteral("erzber"), Value(true));
    if (!unit.write(e)) {
        why = e.geterror();
        return false;
    }
    return true;
}

// Relies on dab and ngemnr from addKind, nkindnr from importRow and the client area from setDIVA,
// so it can only run after them.
bool diXLSBrechtal::addBuchung(RowUnit &unit, QString &why)
{
    Imported<bobelegung> be;
    if (!be.new_(Value(nkindnr))) {
        why = be.geterror();
        return false;
    }
    const QString text = getField("BETREUUNGSDAUER");
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("belvon"), Value(dab));
    be.ds.set(QStringLiteral("belbis"), Value(QDate()));
    if (!putImportText(be, QStringLiteral("bez"), text, QStringLiteral("BETREUUNGSDAUER"), why))
        return false;
    be.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
    // The category is the number that begins the care text: "35 Stunden" gives 35, and a text
    // without a leading number gives 0.
    be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(leadingNumber(text))));
    be.ds.set(QStringLiteral("zkmanu"), Value(true));
    be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    be.ds.set(QStringLiteral("mbnr"), Value(nmanbernr));
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    return true;
}

bool importBrechtal()
{
    diXLSBrechtal imp;
    // Only a client the user may open takes registrations.
    imp.activateClient = [](qint64 mannr) {
        const FeesHooks &h = feesHooks();
        // Both hooks are tested before they are called, so an unset one refuses the client. The
        // list is asked before the activation, so a client the user may not open is never made
        // active.
        return h.openableClients && h.activateClient && h.openableClients().contains(mannr) &&
               h.activateClient(mannr);
    };
    return imp.import();
}

} // namespace kita
