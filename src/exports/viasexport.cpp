/*
 * Writes the bookings of the fee run as one fixed-width file for VIA-S: a head, two records for
 * each debtor, the bookings with their lines, and a foot with the record count. Init() reads the
 * client parameters and fee settings first, and clientchecks() reports what is missing. records()
 * then runs the debtors and the vouchers, where bookpayer() writes a booking record followed by
 * its revenue and cost-centre lines. These are tied together only by the shared number m_nr, so
 * their order and the moment it is raised matter. Characters the Windows character set lacks
 * gather in m_refused and refuse the export.
 */
#include "exports/viasexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// ---- the VIA-S exporter's own entries: three of the general fee section, three of the
// export settings
struct ViasSettingDefs
{
    // The table below fills these with designated initialisers, which C++ accepts only in the
    // order of declaration: a new member needs the same place there and an entry in kRows.
    SettingDef numfelderleer, buchungstextformat, buchungstext2format, belegnrformat, opnrformat,
        ustschluessel;
};

// The table is a local static, built on the first call, so it is ready whichever static
// initialiser or exporter asks for it first.
const ViasSettingDefs &viasSettingDefs()
{
    // clang-format off
    static const ViasSettingDefs d{
        .numfelderleer = setting("chbVIASNumFelderLeer", St::Fee, "Beitrag", "NumFelderLeer", "Leere Zahlenfelder ohne Nullen", Ty::Switch, false),
        .buchungstextformat = setting("txtVIASBuchungstextformat", St::Fee, "Beitrag", "Buchungstextformat", "Format des Buchungstextes", Ty::Text, "[KN] [BP]"),
        .buchungstext2format = setting("txtVIASBuchungstext2format", St::Fee, "Beitrag", "Buchungstext2format", "Format des Zeilentextes", Ty::Text, ""),
        .belegnrformat = setting("txtVIASBelegNrFormat", St::Fee, "", "BelegNrFormat", "Format der Belegnummer", Ty::Text, "[BP]-[FAD]"),
        .opnrformat = setting("txtVIASOPNrFormat", St::Fee, "", "OPNrFormat", "Format der OP-Nummer", Ty::Text, "[BP]"),
        .ustschluessel = setting("txtVIASUSTSchluessel", St::Fee, "", "USTSchluessel", "Umsatzsteuerschlüssel", Ty::Text, "00"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef ViasSettingDefs::*kRows[] = {
    &ViasSettingDefs::numfelderleer,       &ViasSettingDefs::buchungstextformat,
    &ViasSettingDefs::buchungstext2format, &ViasSettingDefs::belegnrformat,
    &ViasSettingDefs::opnrformat,          &ViasSettingDefs::ustschluessel};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ViasSettingDefs once");

// The initialiser is run for its effect, joining the rows to the setting tables; the bool itself
// is not read. The rows are handed over as a function, not as a finished list.
[[maybe_unused]] const bool kJoined = joinSettingTables(QStringLiteral("ViasSettingDefs"),
                                                        [] { return settingRows(viasSettingDefs(), kRows); });

// Texts are cut to their fields; numbers, codes, amounts and dates must fit. The number
// fields that the setting "NumFelderLeer" leaves blank when they hold 0 may stay unset.
// clang-format off
const FixedLayout kHead(u"VIA-S head", 141, {
    FixedField::constant(u"Satzart", 1, u"01"),
    FixedField::constant(u"Kennung", 3, u"FSIBUEBERGABE"),
    FixedField::constant(u"Absender", 16, u"QARN"),
    FixedField::constant(u"Programm", 31, u"VelnarDIVA"),
    FixedField::number(u"Laufnummer", 46, 6),
    FixedField::text(u"Anwendernummer", 52, 7),
    FixedField::text(u"Mandant", 59, 3),
    FixedField::exact(u"Buchungsdatum", 122, 8),
    FixedField::constant(u"Version", 137, u"03.02"),
});

// The fields both debtor layouts share, so that a position is changed in one place. Positions
// count from 1; the stretches no field covers, such as 43 to 102 between name and street, carry no
// data from this exporter.
QList<FixedField> debtorFields()
{
    return {
        FixedField::constant(u"Satzart", 1, u"50"),
        FixedField::exact(u"Unterart", 3, 1),
        FixedField::number(u"Debitor", 4, 7),
        FixedField::number(u"Kontengruppe", 11, 2),
        FixedField::text(u"Name", 13, 30),
        FixedField::text(u"Straße", 103, 30),
        FixedField::text(u"Ort", 133, 30),
        FixedField::text(u"Kurzname", 166, 10),
        FixedField::constant(u"Nullen", 196, u"000000000000000000"),
        FixedField::exact(u"Zahlungsart", 274, 1),
        FixedField::constant(u"Nullen Bank", 275, u"000000000000000000"),
        FixedField::text(u"IBAN", 293, 34),
        FixedField::text(u"BIC", 327, 11),
        FixedField::text(u"Mandatsreferenz", 338, 35),
    };
}

// The last shared field starts at 338 and is 35 wide, so the record ends at 372.
const FixedLayout kDebtor(u"VIA-S debtor", 372, debtorFields());
// The date follows directly: 373 to 380, which makes this record eight characters longer. Being an
// exact field, it needs a real date, hence the separate layout for debtors without one.
const FixedLayout kDebtorSince(u"VIA-S debtor with mandate date", 380,
                               debtorFields() << FixedField::exact(u"Mandat seit", 373, 8));

// The fields lie end to end: the last starts at 172 with four digits and ends at 175. The
// "Zahlenfeld" fields are named after their start position and get 0 from writebuchung(). The
// booking carries no amount of its own; amounts stand in the revenue and cost-centre lines that
// follow under the same booking number.
const FixedLayout kBooking(u"VIA-S booking", 175, {
    FixedField::constant(u"Satzart", 1, u"20"),
    FixedField::number(u"Buchungsnummer", 3, 8).blankWhenUnset(),
    FixedField::exact(u"Periode", 11, 6),
    FixedField::exact(u"Art", 17, 2),
    FixedField::number(u"Debitor", 19, 7).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 26", 26, 6).blankWhenUnset(),
    FixedField::exact(u"Belegdatum", 32, 6),
    FixedField::number(u"Zahlenfeld 38", 38, 6).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 44", 44, 11).blankWhenUnset(),
    // A claim without its due date would be due at once: the record is refused.
    FixedField::exact(u"Fälligkeit", 55, 6),
    FixedField::number(u"Zahlenfeld 61", 61, 6).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 67", 67, 6).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 73", 73, 3).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 76", 76, 3).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 79", 79, 3).blankWhenUnset(),
    FixedField::text(u"Buchungstext", 82, 40),
    FixedField::number(u"Zahlenfeld 122", 122, 7).blankWhenUnset(),
    FixedField::constant(u"Währung", 129, u"EUR"),
    FixedField::number(u"Zahlenfeld 132", 132, 10).blankWhenUnset(),
    FixedField::number(u"OP-Nummer", 142, 10).blankWhenUnset(),
    FixedField::text(u"Belegnummer", 152, 20),
    FixedField::number(u"Abrechnungsbereich", 172, 4).blankWhenUnset(),
});

// The account has seven digits, the width clientchecks() tests the accounts against. The amount is
// exact, so amountfield() must deliver all eleven characters, sign included.
const FixedLayout kRevenue(u"VIA-S revenue line", 89, {
    FixedField::constant(u"Satzart", 1, u"21"),
    FixedField::number(u"Buchungsnummer", 3, 8).blankWhenUnset(),
    FixedField::number(u"Konto", 11, 7).blankWhenUnset(),
    FixedField::exact(u"Betrag", 18, 11),
    FixedField::number(u"Steuerschlüssel", 29, 2).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 31", 31, 11).blankWhenUnset(),
    FixedField::text(u"Zeilentext", 42, 40),
    FixedField::number(u"Zahlenfeld 82", 82, 8).blankWhenUnset(),
});

// Repeats booking number, account and amount of the revenue line before it and adds the cost
// centre. Position 26 belongs to no field, so the fields after the cost centre start at 27.
const FixedLayout kCostCentre(u"VIA-S cost-centre line", 71, {
    FixedField::constant(u"Satzart", 1, u"22"),
    FixedField::number(u"Buchungsnummer", 3, 8).blankWhenUnset(),
    FixedField::number(u"Konto", 11, 7).blankWhenUnset(),
    FixedField::number(u"Kostenstelle", 18, 8).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 27", 27, 8).blankWhenUnset(),
    FixedField::number(u"Zahlenfeld 35", 35, 15).blankWhenUnset(),
    FixedField::exact(u"Betrag", 50, 11),
    FixedField::number(u"Zahlenfeld 61", 61, 11).blankWhenUnset(),
});

const FixedLayout kFoot(u"VIA-S foot", 10, {
    FixedField::constant(u"Satzart", 1, u"90"),
    FixedField::number(u"Satzanzahl", 3, 8),
});
// clang-format on

} // namespace

// The layouts live in the unnamed namespace above; these accessors hand them out by reference,
// valid as long as the program's statics are.
const FixedLayout &bobevias::headLayout()
{
    return kHead;
}

// The choice follows the mandate date: with one the record has 380 characters, without one 372.
const FixedLayout &bobevias::debtorLayout(bool since)
{
    return since ? kDebtorSince : kDebtor;
}

const FixedLayout &bobevias::bookingLayout()
{
    return kBooking;
}

const FixedLayout &bobevias::revenueLayout()
{
    return kRevenue;
}

const FixedLayout &bobevias::costCentreLayout()
{
    return kCostCentre;
}

const FixedLayout &bobevias::footLayout()
{
    return kFoot;
}

bobevias::bobevias()
{
    lcreatebelegnr = true;
    lexportmandat = true;
}

// Reads the client's parameters and the fee settings into the members the record writers use; it
// must run before clientchecks() and records().
bool bobevias::Init()
{
    cabrperiodeconnchar.clear();
    lvalidatefadnrbereich = true;
    bobeitragsexport::Init();
    // Set again after the base Init(), so that these values hold whatever it has put there.
    lcreatebelegnr = true;
    lexportmandat = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatejakst = false;

    canwendernr = cbuchhaltungsmandant.trimmed();
    cmandant = extmanparItem(2);
    cabrechnungsbereich = extmanparItem(3);
    ckontengruppe = extmanparItem(4);
    // An empty item 4 would leave the debtor record without its account group, so 10 stands in.
    if (ckontengruppe.isEmpty())
        ckontengruppe = QStringLiteral("10");
    clskonto = extmanparItem(5);
    // The clearing account is also the switch: without it no direct-debit balancing is booked.
    llsausgleich = !clskonto.isEmpty();

    const FeeSectionStores fee(*oini, cinisect);
    const ViasSettingDefs &s = viasSettingDefs();
    const auto text = [&](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
    lnumnullempty = feeSwitch(s.numfelderleer, fee, false);
    cbutextformat = text(s.buchungstextformat);
    cbutext2format = text(s.buchungstext2format);
    // The line text falls back to the booking text, so cbutextformat must have been read before.
    // With the defaults both records get "[KN] [BP]".
    if (cbutext2format.isEmpty())
        cbutext2format = cbutextformat;
    cbelegnrformat = text(s.belegnrformat);
    copnrformat = text(s.opnrformat);
    custschluessel = text(s.ustschluessel);
    afterinit();
    return true;
}

QStringList bobevias::clientchecks()
{
    QStringList out;
    if (canwendernr.isEmpty())
        out << QStringLiteral("Es ist keine Anwendernummer angegeben.");
    if (cmandant.isEmpty())
        out << QStringLiteral("Es ist kein Buchhaltungsmandant eingetragen.");
    if (cabrechnungsbereich.isEmpty())
        out << QStringLiteral("Es ist kein Abrechnungsbereich eingetragen.");
    if (cstandardkst.isEmpty())
        out << QStringLiteral("Es ist keine Kostenstelle eingetragen.");
    // The booking's revenue account has seven digits: another account would be written as
    // the digits it holds, or cut. The field is named, so the check is made here.
    out << validatebartkonten(7, QStringLiteral("Erlöskonto"), 1);
    // The direct-debit offsets are booked on the clearing account in the revenue line's
    // account field of seven digits as well.
    out << einstellungskonto(clskonto, 7, QStringLiteral("Konto"),
                             schnittstellenparameter(5, QStringLiteral("Bank-LS-Verrechnungskonto")));
    // A check without a complaint may add an empty string; what remains are the real messages, so
    // an empty list means that all checks passed.
    out.removeAll(QString());
    return out;
}

// Builds the name from user number and cost centre alone and replaces what a file name must not
// hold: "12/3" and "400" give DWFSIB_12_3_400.ASC. It changes nothing, so refusal() can name the
// file without drawing a new file number. The name has no running number, so the same client gets
// the same name again.
QString bobevias::filename() const
{
    // The user number and the cost centre come from the client record: they must not lead
    // the file into another folder.
    QString name = QStringLiteral("DWFSIB_") + canwendernr + u'_' + cstandardkst + QStringLiteral(".ASC");
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &ch : name)
        if (bad.contains(ch) || ch.unicode() < 32)
            ch = u'_';
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name;
}

// Each call draws the next file number, so this is not a mere getter; use filename() where only
// the name is needed.
QString bobevias::getfilename()
{
    getnextfilenr();
    return getexportpath() + filename();
}

// Every free text of a record passes through here: characters that cannot be converted are added
// to m_refused, which records() and head() examine later.
QString bobevias::text(const QString &value)
{
    return ansiText(value, &m_refused);
}

// Sets a number field from a number or from the digits of a text. A zero counts as no value, also
// as text: the tax key "00" is handled like 0. With lnumnullempty the field is then left unset and
// comes out blank, so pass only fields declared blankWhenUnset().
void bobevias::number(FixedRecord &r, QStringView field, const Value &value) const
{
    QString d;
    if (value.isString())
        d = digitsOf(value.toString());
    else if (!value.isNull())
        d = QString::number(value.toInt());
    if (d.isEmpty() || d.toLongLong() == 0) {
        if (!lnumnullempty)
            r.set(field, QString());
        return;
    }
    r.set(field, d);
}

// Money counts in hundredths of a cent here, and the division drops the rest: 1234567 units are
// 12345 cents, written as 00000012345. A negative amount gives one digit to the sign, -0000012345,
// so both have eleven characters. A larger number is not cut but grows beyond the field.
QString bobevias::amountfield(Money amount)
{
    const qint64 cents = amount.units() / 100;
    if (cents < 0)
        return u'-' + QString::number(-cents).rightJustified(10, u'0');
    return QString::number(cents).rightJustified(11, u'0');
}

// Writes everything between head and foot. The debtors come before the bookings; false ends the
// run without a file.
bool bobevias::records()
{
    // Booking numbers start again at 1 in each run, and characters refused in an earlier run must
    // not refuse this one.
    m_bookings = m_nr = 0;
    m_refused.clear();
    if (!validatedebitoren())
        return false;
    if (lexportdebitoren && !writedebitoren())
        return false;
    // No booking, no file, though the debtors had records.
    if (!writebuchungen() || m_bookings == 0)
        return false;
    // Checked only after all records, so that one message names the refused characters of the
    // whole run. The result is true because the refusal itself has been reported through refuse();
    // no foot is added.
    if (!m_refused.isEmpty()) {
        refuse(refusal());
        return true;
    }
    // The foot counts the head, every record and itself.
    FixedRecord foot(footLayout());
    // Two debtor records, a booking and one revenue line with its cost-centre line make five, so
    // the foot says 7.
    foot.set(u"Satzanzahl", qint64(recordCount() + 2));
    add(foot);
    return true;
}

// Counts the booking records, direct-debit balancing included, not the debtors or the lines
// beneath a booking.
void bobevias::written()
{
    nexportcount = m_bookings;
}

std::optional<FixedRecord> bobevias::head()
{
    FixedRecord head(headLayout());
    head.set(u"Laufnummer", qint64(nblaufnr))
        .set(u"Anwendernummer", text(canwendernr))
        .set(u"Mandant", text(cmandant))
        .set(u"Buchungsdatum", dbuchungsdatum.toString(QStringLiteral("ddMMyyyy")));
    // The head checks its own texts, since records() empties m_refused when it starts and cannot
    // answer for them.
    if (!m_refused.isEmpty())
        refuse(refusal());
    return head;
}

QString bobevias::refusal()
{
    return QStringLiteral("Die Exportdatei ") + getexportpath() + filename() +
           QStringLiteral(" kann nicht erzeugt werden: die Zeichen \"") + m_refused +
           QStringLiteral("\" sind im Windows-Zeichensatz nicht darstellbar.");
}

// Without a session or debtors to read it still returns true, so the bookings are written all the
// same.
bool bobevias::writedebitoren()
{
    Session *s = currentSession();
    if (!s || !readdebitoren())
        return true;
    std::vector<DebRow> rows;
    readdebitorrows(rows);
    // Only the previous number is compared, so a debtor's rows must stand next to each other; the
    // start value -1 lets the first row through.
    qint64 last = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const DebRow &row = rows[i];
        const qint64 fadnr = row[DebCol::bzfadnr].toInt();
        // A payer with several children is one debtor.
        if (fadnr == last)
            continue;
        last = fadnr;
        // Each debtor needs both subkinds, 1 and 2, with otherwise equal content.
        writedebitor(row, QStringLiteral("1"));
        writedebitor(row, QStringLiteral("2"));
        ++ndebitorencount;
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return true;
}

void bobevias::writedebitor(const DebRow &row, const QString &subkind)
{
    const QString surname = row.text(DebCol::bznname), first = row.text(DebCol::bzvorname);
    // The comma is set only between two filled parts; with one of them empty the other stands
    // alone.
    const QString name =
        surname.isEmpty() || first.isEmpty() ? surname + first : surname + QStringLiteral(", ") + first;
    const QDate seit = row[DebCol::bzmdseit].toDate();
    // The layout must be chosen before any field is set, since only the longer one knows "Mandat
    // seit".
    FixedRecord r(debtorLayout(seit.isValid()));
    r.set(u"Unterart", subkind)
        .set(u"Debitor", row[DebCol::bzfadnr].toInt())
        .set(u"Kontengruppe", digitsOf(ckontengruppe))
        .set(u"Name", text(name))
        .set(u"Straße", text(row.text(DebCol::bzstrasse)))
        .set(u"Ort", text((row.text(DebCol::bzplz) + u' ' + row.text(DebCol::bzwohnort)).trimmed()))
        .set(u"Kurzname", text(name))
        .set(u"Zahlungsart",
             row.text(DebCol::bzzahlart).toUpper() == u"L" ? QStringLiteral("3") : QStringLiteral("0"))
        .set(u"IBAN", text(row.text(DebCol::bziban)))
        .set(u"BIC", text(row.text(DebCol::bzbic)))
        .set(u"Mandatsreferenz", text(row.text(DebCol::bzmdref)));
    if (seit.isValid())
        r.set(u"Mandat seit", seit.toString(QStringLiteral("yyyyMMdd")));
    add(r);
}

// Books one payer of the current voucher row. A sum of 120.00 not marked "H", with positions of
// 100.00 and 20.00, gives one "RE" booking and two pairs of revenue and cost-centre lines. If the
// payer pays by direct debit and a clearing account is set, a "ZA" booking with one revenue line
// follows: seven records in all.
void bobevias::bookpayer(const VoucherPayer &who)
{
    const auto n = [this](BabCol c) { return odsbp[c].toInt(); };
    const QString kindname = odsbp[BabCol::kindname].toString().trimmed();
    const qint64 belegnr = n(BabCol::extbelegnr);
    const Payer p = who.payer;
    const qint64 fadnr = who.fadnr;
    // The youth office pays no direct debit.
    const bool settle = p != Payer::Ja && odsbp(p, PayerCol::ZahlArt).toString().trimmed().toUpper() == u"L";
    // Raised once before each booking; the lines written after it read the same m_nr, so it must
    // not change until they are done.
    ++m_nr;
    const QString kind = mark(nsumidx, p) == u"H" ? QStringLiteral("GU") : QStringLiteral("RE");
    writebuchung(nsumidx, p, kind, fadnr, kindname, belegnr);
    for (int pos = 1; pos <= nposmax; ++pos)
        if (amount(pos, p) > Money())
            writegegenbuchung(pos, p, kind, fadnr, getposbartnr(pos), getpostext(pos), kindname);
    if (settle && llsausgleich && amount(nsumidx, p) != Money()) {
        ++m_nr;
        writebuchung(nsumidx, p, QStringLiteral("ZA"), fadnr, kindname, belegnr);
        writegegenbuchung(nsumidx, p, QStringLiteral("ZA"), fadnr, 0, QString(), kindname);
    }
}

// Writes the "20" record that opens a booking. Row and slot are not used, because the amounts
// follow in writegegenbuchung().
void bobevias::writebuchung(int row, Payer slot, const QString &kind, qint64 fadnr, const QString &kindname,
                            qint64 belegnr)
{
    Q_UNUSED(row);
    Q_UNUSED(slot);
    const QDate d = dbuchungsdatum;
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString t = transformbuinfo(cbutextformat, fadnr, QString(), kindname, QString(), belegnr);
    const QString beleg = transformbuinfo(cbelegnrformat, fadnr, QString(), kindname, QString(), belegnr);
    const QString op = digitsOf(transformbuinfo(copnrformat, fadnr, QString(), kindname, QString(), belegnr));
    FixedRecord r(bookingLayout());
    number(r, u"Buchungsnummer", Value(qint64(m_nr)));
    r.set(u"Periode", d.toString(QStringLiteral("yyyyMM"))).set(u"Art", kind);
    number(r, u"Debitor", Value(fadnr));
    r.set(u"Belegdatum", d.toString(QStringLiteral("ddMMyy")))
        .set(u"Buchungstext", text(t))
        .set(u"Belegnummer", text(beleg));
    // An invalid due date leaves the exact field unset, and the layout then refuses the record.
    if (due.isValid())
        r.set(u"Fälligkeit", due.toString(QStringLiteral("ddMMyy")));
    // The OP number is numeric, so only the digits of the transformed pattern are kept.
    number(r, u"OP-Nummer", Value(op));
    number(r, u"Abrechnungsbereich", Value(cabrechnungsbereich));
    for (QStringView zero :
         {u"Zahlenfeld 26", u"Zahlenfeld 38", u"Zahlenfeld 44", u"Zahlenfeld 61", u"Zahlenfeld 67",
          u"Zahlenfeld 73", u"Zahlenfeld 76", u"Zahlenfeld 79", u"Zahlenfeld 122", u"Zahlenfeld 132"})
        number(r, zero, Value(qint64(0)));
    add(r);
    ++m_bookings;
}

// Writes the lines beneath a booking. It reads the voucher number from odsbp, so the voucher's row
// must still be the current one.
void bobevias::writegegenbuchung(int row, Payer slot, const QString &kind, qint64 fadnr, qint64 bartnr,
                                 const QString &postext, const QString &kindname)
{
    Money betrag = amount(row, slot);
    if (betrag == Money())
        return;
    // The amount is signed relative to the booking: "H" turns it negative, and a credit note turns
    // it once more. In a "GU" booking an "H" position of 50.00 is therefore positive and an
    // unmarked one negative; in "RE" it is the other way round.
    if (mark(row, slot) == u"H")
        betrag = -betrag;
    if (kind == u"GU")
        betrag = -betrag;
    QString konto, kst;
    if (kind == u"ZA") {
        konto = clskonto;
    } else {
        bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
        const QString k = ba && bartnr > 0 ? ba->getbartkst(bartnr).trimmed() : QString();
        // The fee type's entry may hold account and cost centre: "8001000/4711" gives account
        // 8001000 and cost centre 4711, while "8001000" alone takes the client's standard cost
        // centre.
        const qsizetype slash = k.indexOf(u'/');
        konto = slash >= 0 ? k.left(slash).trimmed() : k;
        kst = slash >= 0 ? k.mid(slash + 1).trimmed() : QString();
        if (kst.isEmpty())
            kst = cstandardkst;
    }
    const QString t = transformbuinfo(cbutext2format, fadnr, QString(), kindname,
                                      kind == u"ZA" ? QString() : postext, odsbp[BabCol::extbelegnr].toInt());
    const Value nr{qint64(m_nr)};
    const QString a = amountfield(betrag);
    FixedRecord line(revenueLayout());
    number(line, u"Buchungsnummer", nr);
    number(line, u"Konto", Value(konto));
    line.set(u"Betrag", a).set(u"Zeilentext", text(t));
    number(line, u"Steuerschlüssel", Value(custschluessel));
    for (QStringView zero : {u"Zahlenfeld 31", u"Zahlenfeld 82"})
        number(line, zero, Value(qint64(0)));
    add(line);
    // The clearing account has no cost centre, so a balancing booking ends with its revenue line.
    if (kind == u"ZA")
        return;
    FixedRecord centre(costCentreLayout());
    number(centre, u"Buchungsnummer", nr);
    number(centre, u"Konto", Value(konto));
    number(centre, u"Kostenstelle", Value(kst));
    centre.set(u"Betrag", a);
    for (QStringView zero : {u"Zahlenfeld 27", u"Zahlenfeld 35", u"Zahlenfeld 61"})
        number(centre, zero, Value(qint64(0)));
    add(centre);
}

// Fills the placeholders this exporter treats itself and leaves the others to
// transformstandardbuinfo(). With six voucher digits set, [BN] turns 42 into 000042; with none set
// it stays 42.
QString bobevias::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                  const QString &kindname, const QString &postext, qint64 belegnr)
{
    QString t = pattern;
    if (t.contains(QLatin1String("[BN]")))
        t.replace(QLatin1String("[BN]"),
                  lcreatebelegnr
                      ? (nbelegnrstellen > 0 ? QString::number(belegnr).rightJustified(nbelegnrstellen, u'0')
                                             : QString::number(belegnr))
                      : QString::number(nnextbelegnr));
    if (t.contains(QLatin1String("[JJJJMM]")))
        t.replace(QLatin1String("[JJJJMM]"), dbuchungsdatum.toString(QStringLiteral("yyyyMM")));
    t.replace(QLatin1String("[JAP]"), cprefix);
    // Underscores go before the standard placeholders are filled: those of the pattern and the
    // prefix vanish, while one inside a name filled in afterwards is not touched here.
    t.remove(u'_');
    return transformstandardbuinfo(t, fadnr, bzname, kindname, postext);
}

} // namespace kita
