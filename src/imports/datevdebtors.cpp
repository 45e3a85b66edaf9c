/*
 * Turns the rows of a debtor spreadsheet into children, paying parents, mandates, guardian links
 * and fee agreements. importdatevdeb takes the stored settings, import opens the sheet, and
 * importKinderOfMandant hands its rows one by one to importRow, which writes within the unit it is
 * given. Rows are not independent: the members m_prevDebnr, m_prevAdrnr, m_gekinr and m_smnr carry
 * the parent, sibling group and mandate to the next row, so the rows of one debtor have to stand
 * together. A refused row puts these members back before the loop goes on.
 */
#include "imports/datevdebtors.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bobarten.h"
#include "fees/bokindbetr.h"
#include "imports/baseimportconverter.h"
#include "imports/importmatch.h"
#include "imports/importpeople.h"
#include "imports/importsettings.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/prompter.h"

#include <QDir>
#include <optional>

namespace kita {

namespace {

// Column numbers of the debtor list (from 1).
enum Col {
    Debnr = 1,
    // One family name column serves both the child and the parent of a row; the first names come
    // from two columns, FirstName for the parent and ChildFirstName for the child.
    FamName = 4,
    FirstName = 5,
    Salutation = 11,
    Street = 16,
    Postcode = 18,
    Town = 19,
    ChildFirstName = 29,
    SiblingMark = 30,
    BankCode = 41,
    BankName = 42,
    Account = 43,
    Iban = 45,
    Bic = 47,
    Holder = 48,
    PayCode = 133,
    MandateRef = 222,
};

// The last 1 September up to and including today: 31.08.2024 gives 01.09.2023, 01.09.2024 gives
// itself.
QDate yearStart(const QDate &today)
{
    return QDate(today.month() >= 9 ? today.year() : today.year() - 1, 9, 1);
}

} // namespace

diDatevDEB::Settings diDatevDEB::storedSettings()
{
    const ImportSettingDefs &d = importSettingDefs();
    Settings s;
    s.folder = importText(d.datevpfad);
    const QString file = importText(d.datevdatei);
    // An empty setting leaves the default file name of Settings in place.
    if (!file.isEmpty())
        s.file = file;
    // Text in another format gives an invalid date, just as an empty setting does, and both fall
    // back to the year start.
    s.start = QDate::fromString(importText(d.datevstartdatum), QStringLiteral("dd.MM.yyyy"));
    if (!s.start.isValid())
        s.start = yearStart(appContext().today());
    // Empty or non-numeric text becomes 0. import refuses a fee type of 0, while a schema of 0 is
    // passed on to the agreements.
    s.feeType = importText(d.datevbeitragsart).toInt();
    s.feeSchema = importText(d.datevbeitragsschema).toInt();
    return s;
}

// Both sides are compared as numbers, so "0010001" finds the address stored with 10001. Text that
// is no positive number gives 0 without a lookup.
qint64 diDatevDEB::getBezugsperson(const QString &cDebnr) const
{
    bool ok = false;
    const qint64 nr = cDebnr.trimmed().toLongLong(&ok);
    if (!ok || nr <= 0)
        return 0;
    // During a run with loaded people the answer comes from memory, which also spares a query per
    // row; the table is asked only when no such people are current.
    if (const ImportPeople *people = currentImportPeople())
        return people->addressOf(nr);
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (!c)
        return 0;
    // The number goes into p before the filter is built, because the filter text stands behind the
    // debtor's placeholder and values are bound by position.
    Params p{Value(nr)};
    const QString filter = serverClientFilter(QStringLiteral("adressen"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT adrnr FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE extadrnr = ?") + filter + QStringLiteral(" ORDER BY adrnr"),
                  p, r) ||
        r.isEmpty())
        return 0;
    // Where several addresses carry the same debtor number, the sort order makes the lowest
    // address number win.
    return r.value(0, QStringLiteral("adrnr")).toInt();
}

// Compares the start date exactly: an agreement of type V that begins on another day does not
// count, so a run with a changed start date adds a further agreement to the same child.
ReadOutcome diDatevDEB::agreementsAtStart(qint64 kindnr) const
{
    QueryResult r;
    ReadFailuresToldByCaller told;
    return readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                        QStringLiteral("b.kindnr = ? AND b.btyp = ? AND b.gueltigvon = ?"),
                        {Value(kindnr), Value(QStringLiteral("V")), Value(settings.start)},
                        QStringLiteral("b.bgnr"), r);
}

bool diDatevDEB::import()
{
    protocol.reset();
    // Checked before the file is touched, since the agreement position written for a child takes
    // its fee type from here.
    if (settings.feeType <= 0) {
        protocol.lines << QStringLiteral(
            "Für den Import der Debitorenliste ist keine Beitragsart eingestellt.");
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Kinder aus Exceltabelle importieren"), QString());
    const QString file = QDir(settings.folder).filePath(settings.file);
    // MandateRef is the highest number in Col. A column added to the right of it has to raise this
    // value too.
    nmaxcols = int(MandateRef);
    const bool opened = openCalcDocument(file, 1);
    if (!opened)
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
    else
        importKinderOfMandant();
    closeDocument();
    p.statusClose();
    showImportCounts(protocol);
    // Tells only whether the list could be opened. Refused rows show up in the protocol and its
    // counts, not in this result.
    return opened;
}

void diDatevDEB::importKinderOfMandant()
{
    // The first row must count as a new debtor. An empty previous number ensures that, because the
    // loop below ends at an empty debtor number and so passes none to importRow.
    m_prevDebnr.clear();
    m_prevAdrnr = m_gekinr = m_smnr = 0;
    // Each row (child, parent, mandate, link and agreement) is written whole or not at all,
    // and the run's rows are kept with its commit: a row that fails, or a run killed,
    // leaves no child without its parent or agreement for the next run to make again.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus DATEV-Debitorenliste importieren");
    setup.table = QStringLiteral("kind");
    ImportRows rows(protocol, setup);
    rows.start();
    // The debtors' addresses and children found by a row, read once for the run.
    ImportPeople people;
    std::optional<ImportPeopleScope> peopleScope;
    // People that could not be loaded are not put in scope, so that an incomplete set is not taken
    // for the stored one.
    if (people.load())
        peopleScope.emplace(&people);
    // Every agreement a row makes reads the client's fee types: read once for the run,
    // whose rows change none.
    FeeTypesOfRun feeTypes;
    // The towns the rows name likewise, found once for the run.
    ImportRunLookups lookups;
    // Data begins in row 4 and ends before the first empty debtor number, even if filled rows
    // follow. With rows 4 to 9 filled, last becomes 9; it serves rows.next as the end of the run.
    int last = 4;
    while (!getCell(last + 1, Debnr).isEmpty())
        ++last;
    for (int row = 4; !getCell(row, Debnr).isEmpty(); ++row) {
        // What the rows after this one take from it; a refused row's writes are undone.
        const QString prevDebnr = m_prevDebnr;
        const qint64 prevAdrnr = m_prevAdrnr, gekinr = m_gekinr, smnr = m_smnr;
        const bool kept = rows.row(
            row, getCell(row, FamName) + QStringLiteral(", ") + getCell(row, ChildFirstName), QString(),
            [&](RowUnit &unit, QString &why, RowResult &result) { return importRow(unit, row, why, result); },
            [&] {
                // Without this the next row of the same debtor would take over an address, sibling
                // group or mandate whose writes were just undone. The people and lookups noted by
                // the row are withdrawn for the same reason.
                m_prevDebnr = prevDebnr;
                m_prevAdrnr = prevAdrnr;
                m_gekinr = gekinr;
                m_smnr = smnr;
                people.undo();
                lookups.undo();
            });
        // Only now do the row's notes on people become lasting; until here undo could still drop
        // them.
        if (kept)
            people.keep();
        prompter().statusText(QString::number(row) + QStringLiteral(" Zeilen verarbeitet"));
        if (!rows.next(row, last))
            break;
    }
    // Reached after a stop by rows.next as well, so the rows done so far are concluded in the same
    // way as a full run.
    rows.finish();
}

// Writes in the order child, parent address, mandate, guardian link, agreement, because the later
// records store the keys of the earlier ones. Returning false refuses the row as a whole, with the
// reason in why.
bool diDatevDEB::importRow(RowUnit &unit, int row, QString &why, RowResult &result)
{
    const QString debnr = getCell(row, Debnr);
    qint64 adrnr = 0;
    const auto fail = [&](const QString &text) {
        why = text;
        return false;
    };
    const QString famName = getCell(row, FamName), firstName = getCell(row, ChildFirstName);
    // A second run over the list finds the children of the first and updates them.
    // The list has no number of the child: the row's names under the debtor's address.
    // Stored children and addresses not read are none the row's child may be made anew beside.
    const std::optional<ChildOfDebtor> stored =
        childOfDebtor(famName, firstName, debnr.trimmed().toLongLong());
    if (!stored)
        return fail(storedPeopleUnread());
    // An empty optional meant "not read" and was refused above; a number of 0 means the child is
    // not stored yet and a new record is made.
    const qint64 known = stored->kindnr;
    Imported<bokind> kind;
    if (known > 0 ? !kind.read(Value(known)) : !kind.new_())
        return fail(QStringLiteral("Kind kann nicht angelegt werden: ") + kind.geterror());
    const struct
    {
        const char *field;
        int col;
    } texts[] = {{"name", FamName},
                 {"vorname", ChildFirstName},
                 {"strasse", Street},
                 {"plz", Postcode},
                 {"wohnort", Town}};
    for (const auto &t : texts)
        if (!putImportText(kind, QString::fromLatin1(t.field), getCell(row, t.col),
                           QStringLiteral("Spalte %1").arg(t.col), why))
            return fail(why);
    // Derived from the child's first name; despite its name, firstName does not hold the column
    // FirstName, which is the parent's.
    kind.ds.set(QStringLiteral("geschlecht"), Value(xBaseImportConverter::getGeschlechtByName(firstName)));
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
    // A child found again gets its status and both dates set anew as well, from the settings of
    // this run.
    kind.ds.set(QStringLiteral("anmdat"), Value(settings.start));
    kind.ds.set(QStringLiteral("aufndat"), Value(settings.start));
    const QString town = getCell(row, Town);
    // The unit is passed along so that a write made during the lookup belongs to this row.
    kind.ds.set(QStringLiteral("gemnr"),
                Value(xBaseImportConverter::getGemeinde(unit, town, getCell(row, Postcode))));
    // The first marked row of a debtor settles the group: a stored child keeps its own number,
    // otherwise the next free one is taken. If that is 58, the following marked row of the same
    // debtor skips both branches and gets 58 too.
    if (getCell(row, SiblingMark) == u"Geschwisterkind") {
        const qint64 own = kind.ds.value(QStringLiteral("gekinr")).toInt();
        if (debnr != m_prevDebnr && known > 0 && own > 0) {
            m_gekinr = own;
        } else if (debnr != m_prevDebnr) {
            std::optional<qint64> next;
            {
                ReadFailuresToldByCaller told;
                next = kind.in(unit).nextgekinr();
            }
            // Children not read give no sibling group: it may be another family's.
            if (!next)
                return fail(QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden"));
            m_gekinr = *next;
        }
        kind.ds.set(QStringLiteral("gekinr"), Value(m_gekinr));
    }
    // The child has to be written before the rest, as its key goes into the mandate, the guardian
    // link and the agreement.
    if (!unit.write(kind))
        return fail(QStringLiteral("Kind %1, %2 kann nicht gespeichert werden: %3")
                        .arg(famName, firstName, kind.geterror()));
    const qint64 kindnr = kind.getkey().toInt();
    noteImportChild(kind);

    // A further child of the same debtor reuses the address found or made by the row before;
    // m_smnr is left alone, so its agreement names the same mandate.
    if (debnr == m_prevDebnr) {
        adrnr = m_prevAdrnr;
    } else {
        // Cleared for a new debtor, or its agreement would name the mandate of the debtor before.
        m_smnr = 0;
        adrnr = getBezugsperson(debnr);
        // A parent of an earlier run pays by the mandate that run made for it.
        if (adrnr > 0 && !getCell(row, MandateRef).isEmpty()) {
            xsepamandat m;
            m_smnr = m.getmandatofadress(adrnr, kindnr);
        }
    }
    const QString relation =
        getCell(row, Salutation) == u"Frau" ? QStringLiteral("Mutter") : QStringLiteral("Vater");
    if (adrnr == 0) {
        Imported<boadresse> a;
        // The address type is set ahead of new_, so that it is in place when the new record is
        // prepared.
        a.in(unit).cadrtype = QStringLiteral("E");
        if (!a.new_())
            return fail(QStringLiteral("Adresse kann nicht angelegt werden: ") + a.geterror());
        const QString first = getCell(row, FirstName);
        QString holder = getCell(row, Holder);
        // A holder who is the parent adds nothing: "Muster, Anna" is dropped for the parent Anna
        // Muster, a differing holder is kept.
        if (holder == famName + QStringLiteral(", ") + first)
            holder.clear();
        const struct
        {
            const char *field;
            QString value;
        } fields[] = {{"anrede", getCell(row, Salutation)},
                      {"name", famName},
                      {"vorname", first},
                      {"strasse", getCell(row, Street)},
                      {"plz", getCell(row, Postcode)},
                      {"wohnort", town},
                      {"kontonr", getCell(row, Account)},
                      {"blz", getCell(row, BankCode)},
                      // The debtor list's bank names run longer than the address keeps.
                      {"bankname", getCell(row, BankName).left(27)},
                      {"iban", getCell(row, Iban)},
                      {"bic", getCell(row, Bic)},
                      {"kontoinh", holder}};
        for (const auto &f : fields)
            if (!putImportText(a, QString::fromLatin1(f.field), f.value, QString::fromLatin1(f.field), why))
                return fail(why);
        a.ds.set(QStringLiteral("erzber"), Value(true));
        // This number is what getBezugsperson searches for, so later rows and later runs recognise
        // the parent by it.
        a.ds.set(QStringLiteral("extadrnr"), Value(debnr.toLongLong()));
        if (!unit.write(a))
            return fail(QStringLiteral("Adresse %1, %2 kann nicht gespeichert werden: %3")
                            .arg(famName, first, a.geterror()));
        noteImportAddress(a);
        adrnr = a.getkey().toInt();
        const QString ref = getCell(row, MandateRef);
        if (!ref.isEmpty()) {
            xsepamandat m;
            m.cextmandatsreferenz = ref;
            m.dmandategueltigab = appContext().today();
            // The parent and the child were just written: the mandate takes them as they are.
            m.payerrecord = &a.ds;
            m.kindrecord = &kind.ds;
            m_smnr = m.createmandat(adrnr, kindnr);
            // A mandate that fails does not refuse the row. The agreement is then written with
            // mandate number 0 and the protocol names the reference.
            if (m_smnr <= 0) {
                m_smnr = 0;
                protocol.lines << QStringLiteral("Zeile %1: Mandat '%2' für %3, %4 nicht angelegt: %5")
                                      .arg(row)
                                      .arg(ref, famName, first, m.geterror());
            }
        }
    }
    // A child made by this row cannot have a link yet, so the table is asked only for a stored
    // child. An empty optional means the links could not be read.
    const std::optional<bool> linked = known > 0 && adrnr > 0 ? hasGuardianLink(kindnr, adrnr) : false;
    if (!linked)
        return fail(storedPeopleUnread());
    if (adrnr > 0 && !*linked) {
        Imported<boerzber> e;
        if (!e.new_(Value(kindnr)))
            return fail(QStringLiteral("Bezugsperson kann nicht zugeordnet werden: ") + e.geterror());
        e.ds.set(QStringLiteral("kindnr"), Value(kindnr));
        e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
        e.ds.set(QStringLiteral("erzber"), Value(true));
        e.ds.set(QStringLiteral("beitrzahl"), Value(true));
        e.ds.set(QStringLiteral("bezzukind"), Value(relation));
        if (!unit.write(e))
            return fail(QStringLiteral("Bezugsperson kann nicht gespeichert werden: ") + e.geterror());
        noteImportLink(kindnr, adrnr);
    }
    result = known > 0 ? RowResult::Updated : RowResult::Created;
    const ReadOutcome had = known > 0 ? agreementsAtStart(kindnr) : ReadOutcome::None;
    // Agreements not read are none the child may be given a second time.
    if (had == ReadOutcome::Failed)
        return fail(QStringLiteral("Die Beitragsvereinbarungen des Kindes konnten nicht gelesen werden"));
    // The child already has its agreement from an earlier run. The previous debtor and address
    // still move on, because the next row may belong to the same parent.
    if (had == ReadOutcome::Rows) {
        m_prevDebnr = debnr;
        m_prevAdrnr = adrnr;
        return true;
    }
    Imported<bokindbetr> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(kindnr)))
        return fail(QStringLiteral("Beitragsvereinbarung kann nicht angelegt werden: ") + bb.geterror());
    bb.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(settings.start));
    bb.ds.set(QStringLiteral("bznr"), Value(adrnr));
    bb.ds.set(QStringLiteral("bzsmnr"), Value(m_smnr));
    // A code such as "91" gives L; a code with another first digit, or none, leaves the payment
    // mode empty.
    bb.ds.set(QStringLiteral("bzzahlart"),
              Value(getCell(row, PayCode).startsWith(u'9') ? QStringLiteral("L") : QString()));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(debnr.toLongLong()));
    bb.ds.set(QStringLiteral("bsmanr"), Value(settings.feeSchema));
    // Positions count from 1. The count is set first, the position is reset and filled, and
    // setbelegpositionen takes it over; it has to run before the write below.
    bb.in(unit).nposcount = 1;
    BelegPosition &pos = bb.in(unit).opos(1);
    pos = BelegPosition();
    pos.editstat = QStringLiteral("1");
    pos.ptyp = QStringLiteral("V");
    pos.lfdnr = 1;
    pos.bartnr = settings.feeType;
    pos.menge = Money::fromDouble(1);
    pos.ebetrag = Money::fromDouble(0);
    bb.in(unit).setbelegpositionen();
    if (!unit.write(bb))
        return fail(QStringLiteral("Beitragsvereinbarung von %1, %2 kann nicht gespeichert werden: %3")
                        .arg(famName, firstName, bb.geterror()));
    m_prevDebnr = debnr;
    m_prevAdrnr = adrnr;
    return true;
}

bool importdatevdeb()
{
    diDatevDEB imp;
    imp.settings = diDatevDEB::storedSettings();
    imp.protocol.what = ImportNoun::kinder();
    const bool ok = imp.import();
    // Shown after a failed run too, since the protocol is where the reason for the failure stands.
    prompter().showProtocolText(QStringLiteral("Kinder aus DATEV-Debitorenliste importieren"),
                                imp.protocol.text());
    return ok;
}

} // namespace kita
