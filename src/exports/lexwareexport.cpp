/*
 * Writes the debtor master file and then one or two booking files, working from the settings that
 * readentries takes over. runexport settles what happens to existing files and reserves voucher
 * numbers before the debtor file is opened, then calls createbuchungenfile once per filter.
 * czafilter is the state these passes share: getfilename and writebeleg both read it, so it must
 * be set before a booking file is named or filled. The filter in writebeleg picks the bookings,
 * and writeledgerbooking lays each one out as a record.
 */
#include "exports/lexwareexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "exports/exporttext.h"
#include "exports/feesettingrows.h"
#include "exports/voucherbookings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

#include <QFileInfo>

namespace kita {

namespace {

// Lexware: the exporter's own entries of the fee section.
struct LexwareSettingDefs
{
    // A new setting needs a member here, an initializer at the same position in
    // lexwareSettingDefs, because designated initializers must follow the order of declaration,
    // and an entry in kRows.
    SettingDef trennzeichen, dezimaltrennzeichen, datumsformat, buchungstextformat, belegnrformat,
        belegnummernsetzen, kostentraeger, buchungsdateiname, debitorendateiname, lastschriftbuchungenseparat,
        dateienverketten;
};

// The table is a function-local static, built on the first call, so it is ready even when asked
// for while other static objects are still being initialized.
const LexwareSettingDefs &lexwareSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chb", "txt");
    static const LexwareSettingDefs d{
        .trennzeichen = r.text("Trennzeichen", "Trennzeichen", ";"),
        .dezimaltrennzeichen = r.text("Dezimaltrennzeichen", "Dezimaltrennzeichen", ""),
        .datumsformat = r.text("Datumsformat", "Datumsformat", "tt.mm.jjjj"),
        .buchungstextformat = r.text("BuchungstextFormat", "Format des Buchungstexts", "[FAD] [GT] [KN] [BP]"),
        .belegnrformat = r.text("BelegNrFormat", "Format der Belegnummer", "[FAD] [BP]"),
        .belegnummernsetzen = r.on("BelegnummernSetzen", "Belegnummern setzen"),
        .kostentraeger = r.on("Kostentraeger", "Kostenträger ausgeben"),
        .buchungsdateiname = r.text("BuchungsDateiName", "Name der Buchungsdatei", "DIDI-BUC-EXTMANID.txt"),
        .debitorendateiname = r.text("DebitorenDateiName", "Name der Debitorendatei", "DIDI-DEB-EXTMANID.txt"),
        .lastschriftbuchungenseparat = r.on("LastschriftbuchungenSeparat", "Lastschriftbuchungen in eigener Datei"),
        .dateienverketten = r.text("DateienVerketten", "Dateien verketten", "ON"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef LexwareSettingDefs::*kRows[] = {
    &LexwareSettingDefs::trennzeichen,       &LexwareSettingDefs::dezimaltrennzeichen,
    &LexwareSettingDefs::datumsformat,       &LexwareSettingDefs::buchungstextformat,
    &LexwareSettingDefs::belegnrformat,      &LexwareSettingDefs::belegnummernsetzen,
    &LexwareSettingDefs::kostentraeger,      &LexwareSettingDefs::buchungsdateiname,
    &LexwareSettingDefs::debitorendateiname, &LexwareSettingDefs::lastschriftbuchungenseparat,
    &LexwareSettingDefs::dateienverketten};
// Only the call matters, not the value: initializing this constant joins the table to the
// settings.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("LexwareSettingDefs"), &tableRows<&lexwareSettingDefs, kRows>);

} // namespace

// The date format and booking text given here equal the defaults of the datumsformat and
// buchungstextformat rows above; keep the two places in step.
bobelexware::bobelexware()
    : bodelimitedexport({"Es ist keine Buchhaltungs-Mandantennummer eingetragen.", true, "", "tt.mm.jjjj",
                         "[FAD] [GT] [KN] [BP]"})
{
}

void bobelexware::readentries()
{
    const auto start = startentries(lexwareSettingDefs());
    const LexwareSettingDefs &s = start.s;
    lkostentraeger = start.flag(s.kostentraeger);
    llsbuchungenseparat = start.flag(s.lastschriftbuchungenseparat);
    // Any text other than ON leaves both flags as they were. Appending is only the starting value
    // here, since testforexistingfiles may change lappend during the run.
    if (feeText(s.dateienverketten, start.fee, s.dateienverketten.def.toString()) == u"ON") {
        lappend = true;
        lnobatchmode = false;
    }
    // The account doubles as the switch for the balancing bookings: when the item is empty,
    // llsausgleich is false and writebeleg hands that on in its rule.
    clskonto = extmanparItem(3);
    llsausgleich = !clskonto.isEmpty();
}

// The suffix is inserted four characters before the end, which presumes a three-letter extension:
// a name ending in BUC-7.txt ends in BUC-7-LS.txt for filter L. Filter N and the undivided run use
// the plain name.
QString bobelexware::getfilename()
{
    QString name = getexportpath() + preparefilename(cbuchungsfilename);
    if (czafilter == u"L")
        name.insert(name.size() - 4, QStringLiteral("-LS"));
    return name;
}

// Fields are written without quoting, so a separator inside a text would shift the columns behind
// it. With ";" as separator, the text Meier; "Nord" becomes Meier Nord. The second trim drops a
// blank left at the end by the cut. An empty separator is skipped, as every text contains the
// empty string.
QString bobelexware::setfield(const QString &cfield, int nmaxlen) const
{
    QString t = cfield.trimmed();
    if ((!cconn.isEmpty() && t.contains(cconn)) || t.contains(u'\'') || t.contains(u'"')) {
        t.remove(u'"');
        t.remove(u'\'');
        if (!cconn.isEmpty())
            t.remove(cconn);
    }
    return t.left(nmaxlen).trimmed();
}

// Returns false only when the user picks neither answer, which ends the run. The names to look for
// depend on czafilter, so it is switched for the search and put back before either return.
bool bobelexware::testforexistingfiles()
{
    const QString debitoren = getdebitorenfilename();
    bool buchungen = false;
    const QString keep = czafilter;
    for (const QString &filter : llsbuchungenseparat ? QStringList{QStringLiteral("L"), QStringLiteral("N")}
                                                     : QStringList{QString()}) {
        czafilter = filter;
        buchungen = buchungen || QFileInfo::exists(getfilename());
    }
    czafilter = keep;
    // The question comes up only if the debtor file and at least one booking file exist. With just
    // one kind present the run starts afresh, even if the settings had turned appending on.
    if (!(QFileInfo::exists(debitoren) && buchungen)) {
        lappend = false;
        return true;
    }
    const QString answer =
        MsgVar(QStringLiteral("Es sind bereits Exportdateien im festgelegten Verzeichnis. Sollen diese "
                              "Überschrieben werden oder die Daten dieser Abrechnung an die bestehenden "
                              "Dateien angehängt werden?"),
               QStringLiteral("Exportdateien ausgeben"), QStringLiteral("Anfügen;AN|Überschreiben;UEB"));
    if (answer == u"AN")
        lappend = true;
    else if (answer == u"UEB")
        lappend = false;
    else
        return false;
    return true;
}

bool bobelexware::preparebelegnummer()
{
    // With the direct debits booked apart every voucher takes two numbers.
    const int vouchers = voucherscount();
    // A negative count is passed on as -1 instead of being multiplied, and zero vouchers still
    // reserve for one. 120 vouchers take 120 numbers, or 240 with separate files.
    return reserveownbelegnummern(
        vouchers < 0 ? -1 : qint64(std::max(vouchers, 1)) * (llsbuchungenseparat ? 2 : 1));
}

bool bobelexware::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_refused = false;
    nexportcount = ndebitorencount = 0;
    czafilter.clear();
    prepareexport();
    // Asked before getnextfilenr, so that a cancelled run does not get as far as drawing a file
    // number.
    if (!testforexistingfiles())
        return false;
    getnextfilenr();
    if (!validatedebitoren())
        return false;
    if (!lcreatebelegnr && !preparebelegnummer())
        return false;
    if (!createdebitorenfile() || m_refused)
        return false;
    const QString debfile = cdebfilename;
    int count = 0;
    // A booking file that cannot be written ends the run: the accounting system would
    // otherwise get the debtors and only part of the bookings, reported as exported.
    for (const QString &filter : llsbuchungenseparat ? QStringList{QStringLiteral("L"), QStringLiteral("N")}
                                                     : QStringList{QString()}) {
        czafilter = filter;
        if (!createbuchungenfile())
            return false;
        // nexportcount is taken as the count of the file just written; the sum over the passes
        // replaces it after the loop.
        count += nexportcount;
    }
    czafilter.clear();
    nexportcount = count;
    cdebfilename = debfile;
    // Reached only after every booking file has succeeded; a run that ends earlier does not store
    // the next number.
    if (!lcreatebelegnr)
        storenextbelegnr();
    // A run without a single booking counts as failed, even though its files have been written.
    return !m_refused && !lbelegnrfailed && nexportcount > 0;
}

bool bobelexware::createdebitorenfile()
{
    cfilename = cdebfilename = getdebitorenfilename();
    if (!openfile(*this, cfilename)) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    const bool ok = writedebitoren();
    // The file is closed before the result of writing is looked at, so it does not stay open after
    // a failed record. A failed close is reported like a failed open.
    if (!close()) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    return ok;
}

bool bobelexware::writedebitoren()
{
    bool first = true;
    return eachDebtor(*this, [&](const DebRow &r) {
        // The header waits for the first debtor, so a run without debtors writes none, and a file
        // being appended to does not get a second one.
        if (first && lnewfile &&
            !writerecord(QStringLiteral("Kontonummer;Kontobezeichnung;Name;Vorname;Straße;Postleitzahl;Ort;"
                                        "Telefon1;Telefon2;BIC;IBAN;Bankbezeichnung;Einzugsermächtigung")))
            return false;
        first = false;
        const bool ls = r.text(DebCol::bzzahlart).toUpper() == u"L";
        const QString name = lkindnamealsdebitorbezeichnung
                                 ? r.text(DebCol::kindname)
                                 : cwk(r.text(DebCol::bznname), r.text(DebCol::bzvorname));
        // The order must match the thirteen columns of the header above. The empty field is
        // Telefon2. Bank data is given only for direct-debit payers, whose last column is 1.
        const QStringList f{QString::number(r[DebCol::bzfadnr].toInt()),
                            setfield(name, 40),
                            setfield(r.text(DebCol::bznname), 30),
                            setfield(r.text(DebCol::bzvorname), 30),
                            setfield(r.text(DebCol::bzstrasse), 40),
                            setfield(r.text(DebCol::bzplz), 10),
                            setfield(r.text(DebCol::bzwohnort), 30),
                            setfield(r.text(DebCol::bztelefon), 25),
                            QString(),
                            ls ? setfield(r.text(DebCol::bzbic), 12) : QString(),
                            ls ? setfield(r.text(DebCol::bziban), 34) : QString(),
                            ls ? setfield(r.text(DebCol::bzbankn), 30) : QString(),
                            ls ? QStringLiteral("1") : QStringLiteral("0")};
        if (!writerecord(f.join(cconn)))
            return false;
        ++ndebitorencount;
        return true;
    });
}

bool bobelexware::createbuchungenfile()
{
    if (!openexport())
        return false;
    writebuchungenhead();
    writebuchungen();
    return closeexport() && !m_refused;
}

bool bobelexware::writebuchungenhead()
{
    if (!lnewfile)
        return true;
    return writerecord(QStringLiteral("Belegdatum;Buchungstext;Buchungsbetrag Euro;Sollkonto;Habenkonto;"
                                      "Kostenstelle;Belegnummer") +
                       (lkostentraeger ? QStringLiteral(";Kostenträger") : QString()));
}

bool bobelexware::writebeleg()
{
    VoucherBookingRule rule;
    rule.llsausgleich = llsausgleich;
    rule.jarequiresfadnr = true;
    // The booking file being written takes the direct-debit payers' bookings or the others'.
    return writevoucherbookings(rule, [this](const VoucherBooking &b) {
        // Youth-office bookings go to the undivided file or to N. For the others both comparisons
        // must agree: payment type E in pass N gives false == false and is taken, in pass L true
        // == false and is left out. Each booking thus lands in exactly one of the two files.
        return b.slot == Payer::Ja ? czafilter != u"L"
                                   : czafilter.isEmpty() || (czafilter == u"L") == (b.zahlart == u"L");
    });
}

void bobelexware::writeledgerbooking(const VoucherBooking &b, qint64 nbelegnr)
{
    // Zero and negative amounts produce no record and are not counted.
    if (amount(b.row, b.slot) <= Money())
        return;
    const LedgerAccounts a = ledgeraccounts(b, clskonto);
    setprefix(b.slot, b.ext, QString());
    QString belegnummer;
    if (cbelegnrformat == u"[TBRO]") {
        // Built from fixed parts instead of placeholders, without nbelegnr. The last two
        // characters of the period come before its first two, so 2503 gives 0325. The voucher's
        // own number is padded to three digits, 7 to 007, while a longer one keeps all its digits;
        // the payer index closes the text. The whole is later cut to 20 characters.
        belegnummer = cabrperiodesmall.right(2) + cabrperiodesmall.left(2) + cstandardkst +
                      cbeitragsschemaid.trimmed().left(1) +
                      QString::number(odsbp[BabCol::belegnr].toInt()).rightJustified(3, u'0') +
                      QString::number(b.payerindex);
    } else {
        belegnummer =
            bookingPlaceholders(*this, cbelegnrformat, b.fadnr, QString(), QString(), nbelegnr, true);
    }
    // The order must match the header in writebuchungenhead, where the cost unit is likewise the
    // optional last column.
    QStringList f{
        formatDate(dbuchungsdatum, cformatdate),
        setfield(bookingPlaceholders(*this, cbutextformat, b.fadnr, b.text, b.kindname, nbelegnr, false), 80),
        amounttext(b.row, b.slot),
        a.soll,
        a.haben,
        a.kst,
        setfield(belegnummer, 20)};
    if (lkostentraeger)
        f << a.costUnit;
    if (writerecord(f.join(cconn)))
        ++nexportcount;
}

QStringList bobelexware::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
