/*
 * Brings children of an EasyKid table in on top of the generic child import, and in a separate run
 * sets order numbers and mandate dates from a spreadsheet. beginClient prepares a client: its fee
 * types, its youth office and the payer for education benefits, whose keys stay in njanr and
 * nabznr. addBuchung writes a child's bookings; addBeitrag writes the agreement, using those two
 * keys and finding fee types by the names addBeitragsArten created them under, so both must spell
 * them alike. readFeeSchedule fills the map of amounts that addBeitragsArten may need.
 */
#include "imports/easykid.h"

#include "children/childbos.h"
#include "data/bofactory.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bbeleg.h"
#include "fees/feetypeimport.h"
#include "imports/importmatch.h"
#include "io/batchrun.h"
#include "io/importcsv.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/money.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <optional>

namespace kita {

namespace {

// The district's fee schedule: the name column, followed by the nine amounts.
constexpr const char *kFeeScheduleColumns[] = {"Beitragsart"};

// Both texts are converted with fromLatin1, so they must stay free of characters outside that set
// in the source. The office name is also what addJugendamt searches by: with another text here, an
// office stored under the old one is no longer found and a second one is created.
const char *const kYouthOffice = "Landratsamt Ostrelau";
const char *const kTown = "Ostrelau";

// The tiered fee types of the district's catalogue. Their amounts per booking-time
// category 1 to 9 are the district's fee schedule, read from its table; only the two rows
// the conversion was handed with fixed amounts have them built in.
struct Tier
{
    // The name is read as UTF-8 and may hold umlauts; the id is read as Latin-1 and has to stay
    // plain ASCII.
    const char *name, *id;
};
// The order matters: addBeitragsArten addresses the entries by position, three for each kind of
// care, starting at 0 (Hort), 3 (KiGa), 6 (KigaHort) and 9 (Krippe). An entry inserted in between
// shifts the groups after it.
const Tier kTiers[] = {
    {"Gebühr Hort 1. Kind", "GHO1"},     {"Gebühr Hort 2. Kind", "GHO2"},
    {"Gebühr Hort 3. Kind", "GHO3"},     {"Gebühr KiGa 1. Kind", "GKG1"},
    {"Gebühr KiGa 2. Kind", "GKG2"},     {"Gebühr KiGa 3. Kind", "GKG3"},
    {"Gebühr KigaHort 1. Kind", "GKH1"}, {"Gebühr KigaHort 2. Kind", "GKH2"},
    {"Gebühr KigaHort 3. Kind", "GKH3"}, {"Gebühr Krippe 1. Kind", "GKK1"},
    {"Gebühr Krippe 2. Kind", "GKK2"},   {"Gebühr Krippe 3. Kind", "GKK3"},
};
// Kept out of kTiers because it is created for a client whatever its kinds are, and with another
// cost centre.
const Tier kDrinks = {"Getränkegeld", "GG"};

// One amount for each booking-time category, in the order given.
QList<Money> moneyRow(std::initializer_list<double> amounts)
{
    QList<Money> out;
    for (const double a : amounts)
        out << Money::fromDouble(a);
    return out;
}

// The schedule rows known without the district's table.
QMap<QString, QList<Money>> builtInSchedule()
{
    // Index 0 is category 1, so a second KiGa child in category 4 pays 84.70 and the drinks money
    // rises from 2.00 to 3.00 at the same category. A row read from the district's table takes
    // precedence over the one here.
    return {
        {QStringLiteral("Gebühr KiGa 2. Kind"),
         moneyRow({0.00, 0.00, 0.00, 84.70, 93.20, 103.30, 113.70, 125.10, 138.30})},
        {QStringLiteral("Getränkegeld"), moneyRow({2.00, 2.00, 2.00, 3.00, 3.00, 3.00, 3.00, 3.00, 3.00})}};
}

// A fee type with one amount: looked up by its old name, else by its name, else created.
struct Single
{
    // An empty oldName means there is no earlier name to take over from, and an empty text leaves
    // the record's text alone.
    const char *oldName, *name;
    // Used only when the fee type is created; one found under either name is not given this
    // amount.
    double amount;
    const char *costCentre, *id;
    bool variable;
    const char *area, *type, *text;
};
// The meal fees are multiples of 16.66 for each day of the week: 5 days give 83.30, 3 days 49.98.
// Their names must match what the export has in ESSENSGELD, since addBeitrag looks the fee type up
// by that text.
const Single kSingles[] = {
    {"", "EB-Zuschuss", -100.00, "GK$$", "EBZ", false, "B", "BZ", "Elternbeitragszuschuss"},
    {"", "EB-Zuschuss variabel", 0.00, "GK$$", "EBZV", true, "B", "BZ", "Elternbeitragszuschuss"},
    {"", "Verwaltungsgebühr", 10.00, "GK$$", "VG", false, "S", "SO", "Verwaltungsgebühr"},
    {"", "EG-5-W", 83.30, "ES$$", "ES5", false, "V", "ES", "Essen (5 Tage pro Woche)"},
    {"", "EG-4-W", 66.64, "ES$$", "ES4", false, "V", "ES", "Essen (4 Tage pro Woche)"},
    {"", "EG-3-W", 49.98, "ES$$", "ES3", false, "V", "ES", "Essen (3 Tage pro Woche)"},
    {"", "EG-2-W", 33.32, "ES$$", "ES2", false, "V", "ES", "Essen (2 Tage pro Woche)"},
    {"", "EG-1-W", 16.66, "ES$$", "ES1", false, "V", "ES", "Essen (1 Tag pro Woche)"},
    {"Grundbeitrag", "Korrektur Beitrag", 0.00, "GK$$", "GKK", true, "B", "GB", ""},
    {"Spielgeld", "Korrektur Essen", 0.00, "ES$$", "ESK", true, "V", "ES", ""},
    {"", "Korrektur Getränkegeld", 0.00, "GG$$", "GGK", false, "S", "SO", ""},
};
// Apart from kSingles because only clients with a Hort or KigaHort group of fee types get it.
const Single kHoliday = {"", "Ferienbuchung", 9.00, "GK$$", "FB", false, "B", "GB", ""};

// The client's fee type of that name, trimmed and case folded; 0 when none, nullopt, not yet
// told, when the fee types cannot be read.
std::optional<qint64> feeTypeByName(const QString &name)
{
    // Leaves the message about a failed read to the caller, which gets nullopt and gives the
    // reason itself, so that the failure is not reported twice.
    ReadFailuresToldByCaller told;
    return keyByThingName(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bartnr"),
                          {QStringLiteral("b.bez")}, name);
}

QString feeTypesUnread()
{
    return QStringLiteral("Die Beitragsarten des Mandanten konnten nicht gelesen werden.");
}

// Appends a position to the voucher with quantity 1. Positions count from 1, so the counter is
// raised before the slot is taken. Returns false and changes nothing when the fee type number is 0
// or below, as for a name that was not found, or when nposmax positions are in use. The record's
// btyp decides the position type, so it has to be set before the call.
bool addPosition(boBBeleg &bb, qint64 bartnr, Money amount, Money youthOffice = Money(), Money but = Money())
{
    if (bartnr <= 0 || bb.nposcount >= boBBeleg::nposmax)
        return false;
    BelegPosition &pos = bb.opos(++bb.nposcount);
    // Clears whatever the slot held, so that fields not set below start from their defaults.
    pos = BelegPosition();
    pos.editstat = QStringLiteral("1");
    pos.ptyp = bb.ds.value(QStringLiteral("btyp")).toString().trimmed() == u"B" ? QStringLiteral("B")
                                                                                : QStringLiteral("V");
    pos.lfdnr = bb.nposcount;
    pos.bartnr = bartnr;
    pos.menge = Money::fromWhole(1);
    pos.ebetrag = amount;
    pos.ebetragja = youthOffice;
    pos.ebetragabz = but;
    return true;
}

} // namespace

diKindEasyKid::diKindEasyKid()
{
    setMode(QStringLiteral("EASYKID"));
    lbezugausanrede = false;
}

// KIND_TELEFON and ERZ1_TELEFON are both led to ERZ1_TEL1, so the child gets the same number as
// the first guardian.
void diKindEasyKid::afterHeader()
{
    // The generic import's names of EasyKid's columns, and where the district's export
    // differs: the telephones and the mandate's date.
    diKindGeneric::afterHeader();
    const struct
    {
        Column generic, easyKid;
    } aliases[] = {{"KIND_TELEFON", "ERZ1_TEL1"},
                   {"ERZ1_TELEFON", "ERZ1_TEL1"},
                   {"ERZ2_TELEFON", "ERZ2_TEL1"},
                   {"ZAHL_TELEFON", "ZAHL_TEL1"},
                   {"MANDAT_GUELTIGAB", "IBAN_MANDAT_VON"}};
    for (const auto &a : aliases)
        aliasField(a.generic, a.easyKid);
}

// The area is the second word of a care text that has at least two spaces: "Gebühr Krippe 1. Kind"
// gives "Krippe", while "Gebühr Krippe" gives the empty text. Callers treat the empty text as no
// known area.
QString diKindEasyKid::getBereichsBezeichnung(const QString &text)
{
    if (text.count(u' ') < 2)
        return QString();
    return text.section(u' ', 1, 1);
}

QString diKindEasyKid::kindsOf(const QString &facility, const QString &form) const
{
    // Tested first, so a facility with "Haus" in its name gets these three kinds even when it also
    // contains the configured word.
    if (facility.contains(QStringLiteral("Haus")))
        return QStringLiteral("Kinderkrippe,Kindergarten,Kinderhort");
    // The check for an empty word is needed: every text contains the empty one, so without it each
    // facility would count as a Kindergartenhort.
    if (!ckigahortwort.trimmed().isEmpty() && facility.contains(ckigahortwort.trimmed()))
        return QStringLiteral("Kindergarten,Kindergartenhort");
    return form;
}

QStringList diKindEasyKid::lackedColumns() const
{
    return missingColumnsOf(kEasyKidColumns, {"EINRICHTUNG"});
}

// Runs the three steps in order and stops at the first that fails, which leaves its reason in why.
// The area number is reset because it belongs to the client before; addBuchung sets it again for
// each booking.
bool diKindEasyKid::beginClient(RowUnit &unit, QString &why)
{
    nmbnr = 0;
    return addBeitragsArten(unit, kindsOf(getField("EINRICHTUNG"), getField("FORM")), why) &&
           addJugendamt(unit, why) && addBuT(unit, why);
}

// Creates the fee types the client's kinds call for and keeps the tiered ones it already has. The
// work has two passes: first each tiered fee type is looked up and its amounts are checked, then
// the catalogue is written. The chain of "ok = ok && ..." ends the writing at the first failure,
// because the right-hand side is no longer evaluated.
bool diKindEasyKid::addBeitragsArten(RowUnit &unit, const QString &kinds, QString &why)
{
    xBeitragsArtenImportService svc;
    svc.dab = dbeitragab;
    // "Kindergarten" is also part of "Kindergartenhort": the kinds are read word by word.
    const QStringList k = kinds.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    const auto has = [&](const char *kind) { return k.contains(QString::fromLatin1(kind)); };
    // Fee types that cannot be read make none: they may be there already.
    bool unread = false;
    // Looks a name up and notes in unread when the lookup itself failed, so that the end of the
    // method can tell that case from a failed write.
    const auto known = [&](const QString &name) {
        const std::optional<qint64> nr = feeTypeByName(name);
        unread = unread || !nr;
        return nr;
    };
    const auto tiered = [&](const Tier &t, const char *costCentre) {
        const QString name = QString::fromUtf8(t.name);
        // A fee type the client has under this name is kept as it is.
        const std::optional<qint64> nr = known(name);
        // Three outcomes meet here: a number means the fee type exists and counts as done; nullopt
        // also differs from 0 and returns false, so nothing is created on an unclear state; only a
        // plain 0 goes on to create it.
        if (nr != 0)
            return nr.has_value();
        // The schedule read from the table comes first, the built-in row second. The nine amounts
        // are followed by a tenth of zero before they are handed on.
        QList<Money> amounts = feeSchedule.value(name, builtInSchedule().value(name));
        amounts << Money();
        return svc.saveBeitragsartBZ(QString(), name, QString::fromLatin1(t.id), QStringLiteral("GB"),
                                     QStringLiteral("B"), Money(), QString::fromLatin1(costCentre),
                                     amounts) > 0;
    };
    const auto single = [&](const Single &s) {
        const QString name = QString::fromUtf8(s.name);
        const QString old = QString::fromUtf8(s.oldName);
        // The new name is looked up only when the old one gave a plain 0. If the old lookup
        // failed, byName takes over its nullopt and the next check ends the step for both.
        const std::optional<qint64> byOld = known(old);
        const std::optional<qint64> byName = byOld == 0 ? known(name) : byOld;
        if (!byOld || !byName)
            return false;
        // The old name wins when both are present, so "Grundbeitrag" is the one carried over to
        // "Korrektur Beitrag" even if that name exists too.
        const QString found = *byOld ? old : *byName ? name : QString();
        bool ok = false;
        // The result of saveNewBeitragsart is negated: here true stands for failure, unlike
        // saveBeitragsart below, which returns a number above 0 on success. The record must also
        // hold a valid bartnr afterwards.
        if (!found.isEmpty())
            ok = !svc.saveNewBeitragsart(found, name, QString::fromLatin1(s.id), QString::fromLatin1(s.type),
                                         QString::fromLatin1(s.area), QString::fromLatin1(s.costCentre),
                                         s.variable, false) &&
                 svc.oBA.ds.value(QStringLiteral("bartnr")).toInt() > 0;
        else
            ok = svc.saveBeitragsart(QString(), name, QString::fromLatin1(s.id), QString::fromLatin1(s.type),
                                     QString::fromLatin1(s.area), Money::fromDouble(s.amount),
                                     QString::fromLatin1(s.costCentre), s.variable, false) > 0;
        // The text is not among the arguments of the save calls, so it is set on the record the
        // service still holds and written a second time through the unit.
        if (ok && *s.text) {
            svc.oBA.ds.set(QStringLiteral("text"), Value(QString::fromUtf8(s.text)));
            ImportedBo held(svc.oBA);
            ok = unit.write(held);
        }
        return ok;
    };
    bool ok = true;
    const struct
    {
        // Each kind covers three entries of kTiers from first on: Kindergarten starts at 3 and
        // takes 3, 4 and 5, the fees for the first to third child.
        const char *kind;
        int first;
    } groups[] = {{"Kinderhort", 0}, {"Kindergarten", 3}, {"Kindergartenhort", 6}, {"Kinderkrippe", 9}};
    // Every amount the catalogue needs must be known before anything is written, so that a
    // schedule without a row leaves no half catalogue and no fee type priced at 0.
    for (const auto &g : groups)
        if (has(g.kind))
            for (int i = g.first; i < g.first + 3; ++i) {
                const QString name = QString::fromUtf8(kTiers[i].name);
                const std::optional<qint64> nr = known(name);
                if (!nr) {
                    why = feeTypesUnread();
                    return false;
                }
                // Only a fee type that has to be created needs amounts. A name in neither schedule
                // gives an empty list, whose size of 0 is refused here; for a KiGa client without
                // a table, "Gebühr KiGa 1. Kind" is the first to fail, while the second child's
                // row is built in.
                if (*nr == 0 && feeSchedule.value(name, builtInSchedule().value(name)).size() != 9) {
                    why = QStringLiteral("Für die Beitragsart \u201E%1\u201C fehlen die Beträge der "
                                         "Gebührentabelle (Spalte \u201EBeitragsart\u201C und die Beträge "
                                         "der Buchungszeitkategorien 1 bis 9).")
                              .arg(name);
                    return false;
                }
            }
    for (const auto &g : groups)
        if (has(g.kind))
            for (int i = g.first; i < g.first + 3; ++i)
                ok = ok && tiered(kTiers[i], "GK$$");
    // Not part of the check above, since builtInSchedule has a row for it.
    ok = ok && tiered(kDrinks, "GG$$");
    if (has("Kinderhort") || has("Kindergartenhort"))
        ok = ok && single(kHoliday);
    for (const Single &s : kSingles) {
        // The two subsidies are made only for clients with Krippe or Kindergarten. The kinds are
        // compared as whole words, so Kindergartenhort alone does not bring them in.
        const bool subsidy = QString::fromLatin1(s.type) == u"BZ";
        if (!subsidy || has("Kinderkrippe") || has("Kindergarten"))
            ok = ok && single(s);
    }
    // A failed read is named before a failed write, because it also turns ok false and would
    // otherwise be reported as a fee type that could not be created.
    if (unread)
        why = feeTypesUnread();
    else if (!ok)
        why = QStringLiteral("Die Beitragsarten des Mandanten konnten nicht angelegt werden.");
    return ok && !unread;
}

// Finds the district's youth office by name or creates it, and leaves its key in njanr. addBeitrag
// enters that key in agreements whose care fee is partly taken over.
bool diKindEasyKid::addJugendamt(RowUnit &unit, QString &why)
{
    const QString name = QString::fromLatin1(kYouthOffice);
    // Youth offices that cannot be read make none: it may be there already. Told once, as
    // the reason the import stops.
    std::optional<qint64> known;
    {
        ReadFailuresToldByCaller told;
        known = keyByThingName(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"), QStringLiteral("j.janr"),
                               {QStringLiteral("j.name")}, name);
    }
    if (!known) {
        why = QStringLiteral("Die Jugendämter des Mandanten konnten nicht gelesen werden.");
        return false;
    }
    njanr = *known;
    // An office that is already there is used as it stands; its address is not brought up to date.
    if (njanr > 0)
        return true;
    std::unique_ptr<xbo> made = BoFactory::catalogueBo(QStringLiteral("ja"), false);
    if (!made) {
        why = QStringLiteral("Das Jugendamt konnte nicht angelegt werden.");
        return false;
    }
    ImportedMade bo(std::move(made));
    bo.cautokeymode = QStringLiteral("Md"); // keys from the client's counters
    if (!bo.new_()) {
        why = QStringLiteral("Das Jugendamt konnte nicht angelegt werden.");
        return false;
    }
    bo.ds.set(QStringLiteral("name"), Value(name));
    bo.ds.set(QStringLiteral("bez"), Value(name));
    bo.ds.set(QStringLiteral("name2"), Value(QStringLiteral("Amt für Jugend und Familie")));
    bo.ds.set(QStringLiteral("plz"), Value(cplz));
    bo.ds.set(QStringLiteral("wohnort"), Value(QString::fromLatin1(kTown)));
    if (!unit.write(bo)) {
        why = bo.geterror();
        return false;
    }
    // The key is read after the write, and anything not above 0 counts as failure, so that no
    // agreement can refer to office 0.
    njanr = bo.getkey().toInt();
    if (njanr <= 0)
        why = QStringLiteral("Das Jugendamt konnte nicht angelegt werden.");
    return njanr > 0;
}

// The counterpart of addJugendamt for the payer of the meal subsidy: an address marked as payer,
// whose key goes to nabznr. The search is limited to payers, so an ordinary address of the same
// name is not picked up.
bool diKindEasyKid::addBuT(RowUnit &unit, QString &why)
{
    const QString name = QStringLiteral("- Bildung und Teilhabe -");
    // The payer's name by its key, the same on either store.
    const std::optional<QList<qint64>> payers =
        keysByNames(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                    {QStringLiteral("a.name")}, {name}, QStringLiteral("a.bzahler = ?"), {Value(true)});
    // Payers that cannot be read make none: it may be there already.
    if (!payers) {
        why = QStringLiteral("Die Zahler des Mandanten konnten nicht gelesen werden.");
        return false;
    }
    // An empty list gives 0 here, which leads to the creation below; with several payers of that
    // name the first is taken.
    nabznr = payers->value(0);
    if (nabznr > 0)
        return true;
    Imported<boadresse> a;
    if (!a.new_()) {
        why = a.geterror();
        return false;
    }
    a.ds.set(QStringLiteral("einrichtng"), Value(QStringLiteral("Landratsamt Ostrelau - Sozialverwaltung")));
    a.ds.set(QStringLiteral("name"), Value(name));
    a.ds.set(QStringLiteral("plz"), Value(cplz));
    a.ds.set(QStringLiteral("wohnort"), Value(QString::fromLatin1(kTown)));
    a.ds.set(QStringLiteral("bzahler"), Value(true));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    nabznr = a.getkey().toInt();
    if (nabznr <= 0)
        why = QStringLiteral("Die Anschrift des Amts für Bildung und Teilhabe konnte nicht angelegt werden.");
    return nabznr > 0;
}

// Sets the four weighting marks of a booking, for regular and holiday bookings alike. Each mark
// can come from the weighting criterion, its own yes/no column or the weighting factor, and any
// one source is enough; the first two also look at the area. The marks are independent, so a child
// can carry several.
void diKindEasyKid::bookingFlags(ImportedBo &be, const QString &area) const
{
    const QString criterion = getField("GEWICHTUNGSKRITERIUM");
    const double factor = getNumField("GEWICHTUNGSFAKTOR");
    // Factors such as 1.2 have no exact binary form, so they are compared with a small tolerance
    // instead of for equality.
    const auto is = [factor](double f) { return std::fabs(factor - f) < 1e-9; };
    be.ds.set(QStringLiteral("krippenk"),
              Value(area == u"Krippe" || criterion.contains(QStringLiteral("Krippenkind")) ||
                    getBoolField("KRIPPENKIND") || is(2)));
    // A part of the area name is enough here, so both "Hort" and "KigaHort" count as school
    // children, while Krippe above must match the whole word.
    be.ds.set(QStringLiteral("schulkind"),
              Value(area.contains(QStringLiteral("Hort")) ||
                    criterion.contains(QStringLiteral("Schulkind")) || getBoolField("SCHULKIND") || is(1.2)));
    be.ds.set(QStringLiteral("migration"),
              Value(getBoolField("MIGRATION") || criterion.contains(QStringLiteral("Ausländer")) || is(1.3)));
    be.ds.set(QStringLiteral("behindert"), Value(getBoolField("INTEGRATION") ||
                                                 criterion.contains(QStringLiteral("behindert")) || is(4.5)));
}

// Writes the child's regular booking and then, if the row has one, the holiday booking. The child
// must be stored already, since nkindnr links both to it.
bool diKindEasyKid::addBuchung(RowUnit &unit, QString &why)
{
    const QString text = getField("BETREUUNG");
    const QString area = getBereichsBezeichnung(text);
    // The area number stays 0 when the care text yields no area or no lookup function was set;
    // calling an empty std::function would throw.
    nmbnr = area.isEmpty() || !getManBereichNr ? 0 : getManBereichNr(area);
    Imported<bobelegung> be;
    if (!be.new_(Value(nkindnr)))
        return false;
    QDate von = getDateField("STUFE_VON"), bis = getDateField("STUFE_BIS");
    // Without a valid start, both dates come from the import's own period, even if the row has an
    // end date, so that the two ends always belong together.
    if (!von.isValid()) {
        von = dab;
        bis = dbis;
    }
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("art"), Value(QStringLiteral("0"))); // a regular booking
    be.ds.set(QStringLiteral("belvon"), Value(von));
    be.ds.set(QStringLiteral("belbis"), Value(bis));
    be.ds.set(QStringLiteral("mbnr"), Value(nmbnr));
    if (!putImportText(be, QStringLiteral("bez"), text, QStringLiteral("BETREUUNG"), why))
        return false;
    bookingFlags(be, area);
    be.ds.set(QStringLiteral("mittagvpfl"), Value(getNumField("ESSENSGELD_BETRAG") > 0));
    // Hours per day, else the band "a-b"; weekly hours are not part of the export.
    if (const int cat = bookingCategoryOf(getNumField("BETREUUNG_TAGESSTUNDEN"), getField("STUFE"), 0);
        cat >= 0) {
        be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(cat)));
        be.ds.set(QStringLiteral("zkmanu"), Value(true));
    }
    be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    be.ds.set(QStringLiteral("bemerk"), Value(getField("BETREUUNG_BEMERKUNG")));
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    return addFerienBuchung(unit, why);
}

// Adds a second booking of kind "F" when the column holds exactly "Ferienbuchung". Any other
// content, an empty cell included, is no error: the method returns true and the row goes on.
bool diKindEasyKid::addFerienBuchung(RowUnit &unit, QString &why)
{
    if (getField("FERIENBUCHUNG HORT") != u"Ferienbuchung")
        return true;
    Imported<bobelegung> be;
    if (!be.new_(Value(nkindnr)))
        return false;
    QDate von = getDateField("FERIENBUCHUNG HORT_VON");
    QDate bis = getDateField("FERIENBUCHUNG HORT_BIS");
    if (!von.isValid()) {
        von = dab;
        bis = dbis;
    }
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("art"), Value(QStringLiteral("F")));
    be.ds.set(QStringLiteral("belvon"), Value(von));
    be.ds.set(QStringLiteral("belbis"), Value(bis));
    // The area comes from the regular care text, so the holiday booking carries the same marks as
    // the regular one.
    bookingFlags(be, getBereichsBezeichnung(getField("BETREUUNG")));
    be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    return true;
}

// Writes the child's fee agreement with its positions and, when the row asks for it, a monthly
// voucher with the administration fee. The positions are the care fee, the subsidy as a negative
// amount, holiday care, drinks and meals, each only under its own condition. The agreement is
// written before the voucher because the voucher needs its key.
bool diKindEasyKid::addBeitrag(RowUnit &unit, qint64 payerNr, QString &why)
{
    // EasyKid's agreements are direct debits: without a mandate to draw on the row is
    // refused, so that no agreement is left that the collection cannot use.
    if (nsmnr == 0) {
        why =
            QStringLiteral("Zahlungsart Lastschrift ohne gültiges SEPA-Mandat (Mandatsreferenz und IBAN des "
                           "Zahlers nötig)");
        return false;
    }
    QDate von = getDateField("BETREUUNG_VON"), bis = getDateField("BETREUUNG_BIS");
    if (!von.isValid()) {
        von = dab;
        bis = dbis;
    }
    Imported<boBBeleg> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(nkindnr)))
        return false;
    bb.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(von));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(bis));
    bb.ds.set(QStringLiteral("bznr"), Value(payerNr));
    bb.ds.set(QStringLiteral("bzsmnr"), Value(nsmnr));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(qint64(getNumField("KIND_PKNR1"))));
    bb.ds.set(QStringLiteral("bzobjnr"), Value(qint64(getNumField("KIND_PKNR2"))));
    bb.ds.set(QStringLiteral("bsmanr"), Value(nbeitragsschemanr));
    // The sign is dropped, so an amount taken over counts the same whether the table has it as 50
    // or as -50. Only an amount above zero enters the office and its period.
    const Money t1 = Money::fromDouble(std::fabs(getNumField("ÜBERNAHME BETREUUNG_BETRAG")));
    if (t1 > Money()) {
        bb.ds.set(QStringLiteral("janr"), Value(njanr));
        bb.ds.set(QStringLiteral("jazahlt"), Value(true));
        bb.ds.set(QStringLiteral("jazahltvon"), Value(getDateField("ÜBERNAHME BETREUUNG_VON")));
        bb.ds.set(QStringLiteral("jazahltbis"), Value(getDateField("ÜBERNAHME BETREUUNG_BIS")));
        bb.ds.set(QStringLiteral("jainbp"), Value(true));
    }
    // The same for the meal subsidy, with the payer from addBuT in place of the youth office. The
    // amount itself goes into the meal position further down.
    const Money t2 = Money::fromDouble(std::fabs(getNumField("ÜBERNAHME ESSENSGELD_BETRAG")));
    if (t2 > Money()) {
        bb.ds.set(QStringLiteral("abznr"), Value(nabznr));
        bb.ds.set(QStringLiteral("abzvon"), Value(getDateField("ÜBERNAHME ESSENSGELD_VON")));
        bb.ds.set(QStringLiteral("abzbis"), Value(getDateField("ÜBERNAHME ESSENSGELD_BIS")));
        bb.ds.set(QStringLiteral("abzinbp"), Value(true));
    }
    // addPosition counts on from this value, so the first position lands in slot 1.
    bb.in(unit).nposcount = 0;
    // A fee type that cannot be read is not taken for none: the agreement is not written
    // without its position.
    bool unread = false;
    // Gives 0 both for a missing fee type and for a failed read, and addPosition adds nothing for
    // 0. The unread flag keeps the two apart and is checked before the agreement is written.
    const auto feeType = [&unread](const QString &name) {
        const std::optional<qint64> nr = feeTypeByName(name);
        unread = unread || !nr;
        return nr.value_or(0);
    };
    const QString area = getBereichsBezeichnung(getField("BETREUUNG"));
    const Money care = Money::fromDouble(getNumField("BETREUUNG_BETRAG"));
    const qint64 rank = qint64(getNumField("GESCHWISTER_RANGFOLGE"));
    // Builds the name used in kTiers: area "KiGa" and rank 2 give "Gebühr KiGa 2. Kind". The share
    // of the youth office is entered in the same position as the care fee.
    addPosition(bb.in(unit), feeType(QStringLiteral("Gebühr %1 %2. Kind").arg(area).arg(rank)), care, t1);
    const QDate entitled = bobuchungsfaktoren().getzuschussberechtigtab(getDateField("KIND_GEBDATUM"));
    const bool hort = area.contains(QStringLiteral("hort"), Qt::CaseInsensitive);
    // The subsidy is given when no date of entitlement is known or it is not after dstandardab,
    // and not for any Hort area. The comparison ignores case, so "KigaHort" is excluded as well.
    if ((!entitled.isValid() || entitled <= dstandardab) && !hort && care > Money()) {
        // The subsidy is capped at 100 and never exceeds the care fee. A fee of 84.70 gets -84.70
        // under the variable fee type; one of 125.10 gets -100 under the fixed type and leaves
        // 25.10 to pay.
        const Money s = std::min(care, Money::fromWhole(100));
        addPosition(bb.in(unit),
                    feeType(s < Money::fromWhole(100) ? QStringLiteral("EB-Zuschuss variabel")
                                                      : QStringLiteral("EB-Zuschuss")),
                    -s);
    }
    const Money holiday = Money::fromDouble(getNumField("FERIENBUCHUNG HORT_BETRAG"));
    if (hort && holiday > Money())
        addPosition(bb.in(unit), feeType(getField("FERIENBUCHUNG HORT")), holiday);
    if (!getField("GETRÄNKEGELD").isEmpty())
        addPosition(bb.in(unit), feeType(QStringLiteral("Getränkegeld")),
                    Money::fromDouble(getNumField("GETRÄNKEGELD_BETRAG")));
    const QString meal = getField("ESSENSGELD");
    // The cell's text is itself the name of the fee type, such as "EG-5-W" from kSingles. The part
    // taken over is entered with the position, not subtracted from its amount.
    if (meal.startsWith(QStringLiteral("EG-")))
        addPosition(bb.in(unit), feeType(meal), Money::fromDouble(getNumField("ESSENSGELD_BETRAG")), Money(),
                    t2);
    // Checked once after all the lookups, and before the write, so that one failed lookup keeps
    // the whole agreement from being stored.
    if (unread) {
        why = feeTypesUnread();
        return false;
    }
    if (!unit.write(bb)) {
        why = bb.geterror();
        return false;
    }
    if (getField("VERWALTUNGSGEBÜHR").isEmpty())
        return true;
    // The administration fee is charged once, on the month's voucher of the agreement.
    Imported<boBBeleg> v;
    v.in(unit).cbtyp = QStringLiteral("B");
    // Ties the voucher to the agreement just written; the key is available only after that write.
    v.in(unit).nbvnr = bb.getkey().toInt();
    v.in(unit).cjahrmonat = cverwaltungsmonat;
    if (!v.new_(Value(nkindnr))) {
        why = v.geterror();
        return false;
    }
    // Unlike the positions above, this one must be added: a voucher without it would charge
    // nothing. The unread flag was still false at this point, so it tells whether the lookup
    // failed or the fee type is missing.
    if (!addPosition(v.in(unit), feeType(QStringLiteral("Verwaltungsgebühr")), Money::fromWhole(10))) {
        why =
            unread ? feeTypesUnread() : QStringLiteral("Die Verwaltungsgebühr konnte nicht berechnet werden");
        return false;
    }
    if (!unit.write(v)) {
        why = v.geterror();
        return false;
    }
    return true;
}

// Reads the district's table into schedule, with exactly nine amounts for a name. Returns false at
// the first amount that cannot be parsed; rows read before it are in the map by then. A name that
// occurs twice keeps the amounts of its later row.
bool diKindEasyKid::readFeeSchedule(const QString &file, QMap<QString, QList<Money>> &schedule, QString &why)
{
    DeclaredSheet<kFeeScheduleColumns, xImportCSV> csv;
    if (!csv.openDocument(file) || !csv.initFieldNames("Beitragsart")) {
        why = QStringLiteral("Die Gebührentabelle %1 konnte nicht gelesen werden oder hat keine Spalte "
                             "\u201EBeitragsart\u201C.")
                  .arg(QDir::toNativeSeparators(file));
        return false;
    }
    // The amounts follow the name column; they are read by their place.
    const int nameColumn = csv.getFieldIdx("Beitragsart");
    int line = 1;
    while (csv.readFields()) {
        ++line;
        const QString name = csv.xImportCSV::getField(nameColumn);
        if (name.isEmpty())
            continue;
        QList<Money> amounts;
        for (int i = 1; i <= 9; ++i) {
            const auto amount = Money::parse(csv.xImportCSV::getField(nameColumn + i));
            if (!amount) {
                why = QStringLiteral("Gebührentabelle %1, Zeile %2 (%3): der Betrag der "
                                     "Buchungszeitkategorie %4 fehlt oder ist keine Zahl.")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(line)
                          .arg(name)
                          .arg(i);
                return false;
            }
            amounts << *amount;
        }
        schedule.insert(name, amounts);
    }
    return true;
}

// Goes through the spreadsheet and sets the order number on a child's vouchers and the signing
// date on mandates. Each row is a unit of its own inside one run, which is committed at the end.
// The result tells whether that commit worked; rows that failed do not turn it false, so the
// caller has to look at the protocol and counts too.
bool diKindEasyKid::updateimport(const QString &file, UpdateCounts &counts)
{
    counts = UpdateCounts();
    protocol.reset();
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus Exceltabelle importieren");
    setup.table = QStringLiteral("bbeleg");
    BatchRun run(setup);
    if (!run.start()) {
        protocol.lines << run.error();
        closeDocument();
        return false;
    }
    Connection &c = run.connection();
    const int last = lastRow();
    // Data starts in row 3 and ends at the first empty cell in column 1, so rows after a gap are
    // not read.
    for (int row = 3; !getCell(row, 1).isEmpty(); ++row) {
        ++counts.rows;
        const qint64 kindid = qint64(getCellNum(row, 1));
        const qint64 order = qint64(getCellNum(row, 21));
        const QString ref = getCell(row, 63);
        const QDate signedOn = getCellDate(row, 64);
        int vouchers = 0, mandates = 0;
        // A child, its vouchers or a mandate that cannot be read are no count of none: the row
        // sets nothing and is told, rather than shown as 0 set.
        bool unread = false;
        // Runs a query for a single number. No row gives 0, a failed query gives nullopt and sets
        // unread, so "not found" and "not known" stay apart.
        const auto numberOf = [&](const QString &sql, const Params &p) -> std::optional<qint64> {
            QueryResult r;
            if (!c.query(sql, p, r)) {
                unread = true;
                return std::nullopt;
            }
            return r.first(Value(qint64(0))).toInt();
        };
        const bool done = runUnit(run, [&](RowUnit &unit) {
            // The two halves of a row do not depend on each other: without an order number or
            // child id only the mandate is handled, and without a reference or valid date only the
            // vouchers.
            if (order > 0 && kindid > 0) {
                // The child's agreements and vouchers, the child found by its id in the
                // active client.
                Params p{Value(kindid)};
                // Built in a statement of its own before the query, so that any values the filter
                // adds to p are there when p is bound.
                const QString own = serverClientFilter(QStringLiteral("kind"), p);
                const std::optional<qint64> kindnr =
                    numberOf(QStringLiteral("SELECT kindnr FROM ") + tableRef(QStringLiteral("kind")) +
                                 QStringLiteral(" WHERE kindid = ?") + own,
                             p);
                if (!kindnr)
                    return false;
                // An unknown child is no failure: nothing is updated for it, and the mandate part
                // still runs.
                if (*kindnr > 0) {
                    Params q{Value(*kindnr)};
                    const QString where =
                        QStringLiteral(" WHERE kindnr = ?") + serverClientFilter(QStringLiteral("bbeleg"), q);
                    const std::optional<qint64> found = numberOf(
                        QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("bbeleg")) + where,
                        q);
                    if (!found)
                        return false;
                    vouchers = int(*found);
                    // The values must follow the order of the question marks: first the one in
                    // SET, then those of the WHERE clause. The same clause served for the count,
                    // so the number reported fits the rows updated.
                    Params u{Value(order)};
                    u << q;
                    if (!unit.execute(c,
                                      QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bbeleg")) +
                                          QStringLiteral(" SET bzobjnr = ?") + where,
                                      u))
                        return false;
                }
            }
            if (!ref.isEmpty() && signedOn.isValid()) {
                // The reference is trimmed on both sides of the comparison, so blanks around it in
                // the sheet or the database do not prevent a match.
                Params q{Value(ref.trimmed())};
                const QString where = QStringLiteral(" WHERE trim(referenz) = ?") +
                                      serverClientFilter(QStringLiteral("smandat"), q);
                const std::optional<qint64> found = numberOf(
                    QStringLiteral("SELECT count(*) FROM ") + tableRef(QStringLiteral("smandat")) + where, q);
                if (!found)
                    return false;
                mandates = int(*found);
                Params u{Value(signedOn)};
                u << q;
                if (!unit.execute(c,
                                  QStringLiteral("UPDATE ") + tableRef(QStringLiteral("smandat")) +
                                      QStringLiteral(" SET gueltigab = ?") + where,
                                  u))
                    return false;
            }
            return true;
        });
        if (unread)
            protocol.lines << QStringLiteral(
                                  "Zeile %1: Die gespeicherten Kinder, Belege oder Mandate konnten nicht "
                                  "gelesen werden; die Zeile wurde nicht übernommen.")
                                  .arg(row);
        // The counts were taken before the updates ran, so they are added only once the whole unit
        // has succeeded.
        if (done) {
            counts.vouchers += vouchers;
            counts.mandates += mandates;
        }
        // Asked after the row is finished. A cancel ends the loop but not the method: the commit
        // below still runs for the rows done so far.
        if (progress && !progress(row, last)) {
            protocol.cancelled = true;
            break;
        }
    }
    const bool ok = run.commit();
    if (!ok)
        protocol.lines << QStringLiteral("Die Daten konnten nicht gespeichert werden: %1").arg(run.error());
    closeDocument();
    return ok;
}

} // namespace kita
