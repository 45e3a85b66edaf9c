/*
 * Turns a billing run into a debtor file and a booking file by filling in the hooks of
 * bodelimitedexport. The settings table feeds readentries, which copies the switches into members;
 * runexport then relies on a fixed order: debtors are validated, the voucher counter is prepared,
 * the debtor file is written, and only then is the booking file opened, filled and closed.
 * writeledgerbooking writes one record per booking and raises nexportcount, which decides the
 * result of the run together with m_refused and lbelegnrfailed.
 */
#include "exports/asciiexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "exports/exporttext.h"
#include "exports/feesettingrows.h"
#include "exports/voucherbookings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "kitayear/kitajahr.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

// Standard-ASCII: the exporter's own entries of the fee section.
struct AsciiSettingDefs
{
    SettingDef buchungstextformat, belegnrformat, belegnummernsetzen, datumsformat,
        anfuehrungszeichenmaskieren, dezimaltrennzeichen, trennzeichen, veranlagungkitajahr,
        kontoinhaberimmerausgeben, buchungsdateiname, debitorendateiname, ibanstattkontonr,
        debitorenmitmandat, debitorenmitmannr;
};

// The table is a function-local static, built on the first call. It is therefore complete even
// when another static initialiser asks for it, and references into it stay valid.
const AsciiSettingDefs &asciiSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chb", "txt");
    static const AsciiSettingDefs d{
        .buchungstextformat = r.text("BuchungstextFormat", "Format des Buchungstexts", "[FAD] [GT] [KN] [BP]"),
        .belegnrformat = r.text("BelegNrFormat", "Format der Belegnummer", "[FAD] [BP]"),
        .belegnummernsetzen = r.on("BelegnummernSetzen", "Belegnummern setzen", false),
        .datumsformat = r.text("Datumsformat", "Datumsformat", "ttmmjjjj"),
        .anfuehrungszeichenmaskieren = r.on("AnfuehrungszeichenMaskieren", "Texte mit Sonderzeichen in Anführungszeichen", true),
        .dezimaltrennzeichen = r.text("Dezimaltrennzeichen", "Dezimaltrennzeichen", ""),
        .trennzeichen = r.text("Trennzeichen", "Trennzeichen", ";"),
        .veranlagungkitajahr = r.on("VeranlagungKitajahr", "Veranlagungsjahr ist das Kitajahr", true),
        .kontoinhaberimmerausgeben = r.on("KontoinhaberImmerAusgeben", "Kontoinhaber immer ausgeben", false),
        .buchungsdateiname = r.text("BuchungsDateiName", "Name der Buchungsdatei", "DIDI-BUC-EXTMANID-LFDNR.txt"),
        .debitorendateiname = r.text("DebitorenDateiName", "Name der Debitorendatei", "DIDI-DEB-EXTMANID-LFDNR.txt"),
        .ibanstattkontonr = r.on("IBANStattKontoNr", "IBAN statt Kontonummer", true),
        .debitorenmitmandat = r.on("DebitorenMitMandat", "Debitoren mit Mandat", true),
        .debitorenmitmannr = r.on("DebitorenMitManNr", "Debitoren mit Mandantennummer", false),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef AsciiSettingDefs::*kRows[] = {&AsciiSettingDefs::buchungstextformat,
                                                   &AsciiSettingDefs::belegnrformat,
                                                   &AsciiSettingDefs::belegnummernsetzen,
                                                   &AsciiSettingDefs::datumsformat,
                                                   &AsciiSettingDefs::anfuehrungszeichenmaskieren,
                                                   &AsciiSettingDefs::dezimaltrennzeichen,
                                                   &AsciiSettingDefs::trennzeichen,
                                                   &AsciiSettingDefs::veranlagungkitajahr,
                                                   &AsciiSettingDefs::kontoinhaberimmerausgeben,
                                                   &AsciiSettingDefs::buchungsdateiname,
                                                   &AsciiSettingDefs::debitorendateiname,
                                                   &AsciiSettingDefs::ibanstattkontonr,
                                                   &AsciiSettingDefs::debitorenmitmandat,
                                                   &AsciiSettingDefs::debitorenmitmannr};
// The initialiser is there for its side effect: it hands the table to joinSettingTables while the
// program's statics are set up. The value itself is not read here.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("AsciiSettingDefs"), &tableRows<&asciiSettingDefs, kRows>);

} // namespace

// The last two values equal the table's defaults for datumsformat and buchungstextformat; a
// changed default concerns both places.
bobeascii::bobeascii()
    : bodelimitedexport({"Es ist keine Buchhaltungs-Mandantennummer eingetragen.", true, "", "ttmmjjjj",
                         "[FAD] [GT] [KN] [BP]"})
{
}

void bobeascii::readentries()
{
    const auto start = startentries(asciiSettingDefs());
    const AsciiSettingDefs &s = start.s;
    lmasksinglequote = start.flag(s.anfuehrungszeichenmaskieren);
    lveranlagungkitajahr = start.flag(s.veranlagungkitajahr);
    lkontoinhaberimmerausgeben = start.flag(s.kontoinhaberimmerausgeben);
    libanstattkontonr = start.flag(s.ibanstattkontonr);
    ldebitorenmitmandat = start.flag(s.debitorenmitmandat);
    // The switch can only turn lexportmandat on. When it is off, the value set elsewhere is left
    // as it is.
    if (ldebitorenmitmandat)
        lexportmandat = true;
    // The clearing account does not come from the settings table. An empty item leaves clskonto
    // empty and switches the direct-debit offset off.
    clskonto = extmanparItem(3);
    llsausgleich = !clskonto.isEmpty();
}

bool bobeascii::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    // The refusal flag and both counters start afresh, so a second run on the same object does not
    // inherit the outcome of the first.
    m_refused = false;
    nexportcount = ndebitorencount = 0;
    prepareexport();
    getnextfilenr();
    if (!validatedebitoren())
        return false;
    // The counter is prepared before any file is written, so a failure here leaves no debtor file
    // from this run. With lcreatebelegnr set, the counter is neither prepared nor stored.
    if (!lcreatebelegnr && !preparebelegnummer())
        return false;
    // A debtor file can be written and still have had a text refused; either case ends the run
    // before the booking file is opened.
    if (!createdebitorenfile() || m_refused)
        return false;
    // Kept over the opening and closing of the booking file and put back afterwards, so that
    // cdebfilename still names the debtor file at the end.
    const QString debfile = cdebfilename;
    if (!openexport())
        return false;
    writebuchungen();
    // The counter is stored before the result is judged, so this call is also made for a run that
    // returns false in the end.
    if (!lcreatebelegnr)
        storenextbelegnr();
    // Closing comes before the flags are looked at, so the file is closed on a refused run too. A
    // run without a single booking also counts as failed, because nexportcount is still 0.
    const bool closed = closeexport();
    cdebfilename = debfile;
    // A run with a voucher left unnumbered or a text refused is not counted as exported:
    // the accounting system would get a booking batch with bookings missing.
    return closed && !m_refused && !lbelegnrfailed && nexportcount > 0;
}

bool bobeascii::writebeleg()
{
    // Only the offset choice is passed on; the other fields of the rule keep their defaults.
    VoucherBookingRule rule;
    rule.llsausgleich = llsausgleich;
    return writevoucherbookings(rule);
}

void bobeascii::writeledgerbooking(const VoucherBooking &b, qint64 nbelegnr)
{
    // Zero and negative amounts give no record and do not count towards nexportcount.
    if (amount(b.row, b.slot) <= Money())
        return;
    const LedgerAccounts a = ledgeraccounts(b, clskonto);
    setprefix(b.slot, b.ext, QString());
    QString belegnummer;
    // This form applies only when the pattern is exactly [TBRO]; inside a longer pattern it goes
    // to bookingPlaceholders. With yyMM 2403, cost centre 12, scheme K1, voucher 7 and payer index
    // 1 the result is 240312K0071. The voucher part is padded to three digits but not cut, so 1234
    // keeps four, and an invalid run date leaves out the first four digits.
    if (cbelegnrformat == u"[TBRO]") {
        const QDate d = dbuchungsdatum;
        belegnummer = (d.isValid() ? d.toString(QStringLiteral("yyMM")) : QString()) + cstandardkst +
                      cbeitragsschemaid.trimmed().left(1) +
                      QString::number(odsbp[BabCol::belegnr].toInt()).rightJustified(3, u'0') +
                      QString::number(b.payerindex);
    } else {
        belegnummer =
            bookingPlaceholders(*this, cbelegnrformat, b.fadnr, QString(), QString(), nbelegnr, true);
    }
    const QString buchungstext =
        bookingPlaceholders(*this, cbutextformat, b.fadnr, b.text, b.kindname, nbelegnr, false);
    const QDate run = dbuchungsdatum;
    // The switch chooses between the year getbeginnjahrimkitajahr gives for the run date and the
    // calendar year of that date.
    const int year = lveranlagungkitajahr ? boextkitajahr().getbeginnjahrimkitajahr(run) : run.year();
    // Without a calculation object the due date stays a null QDate.
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    // The order of these twelve values is the record layout, and with no header line the importing
    // side can go by position alone. The voucher number is limited to 20 characters, the booking
    // text and the name to 40. The booking is counted only when writerecord reports success.
    if (writerecord({cbuchhaltungsmandant, a.soll, a.haben, a.kst, formatDate(run, cformatdate),
                     setfield(belegnummer, 20), amounttext(b.row, b.slot), setfield(buchungstext, 40),
                     QString::number(year), formatDate(due, cformatdate), QStringLiteral("EUR"),
                     setfield(b.name, 40)}))
        ++nexportcount;
}

bool bobeascii::writedebitoren()
{
    DebtorLayout layout;
    // Read from the fee section at the time of writing, unlike the other switches, which
    // readentries has already placed in members.
    layout.withClient =
        feeSwitch(asciiSettingDefs().debitorenmitmannr, FeeSectionStores(*oini, cinisect), false);
    layout.client = cbuchhaltungsmandant;
    layout.ibanForAccount = libanstattkontonr;
    layout.holderAlways = lkontoinhaberimmerausgeben;
    // The exact opposite of ibanForAccount, so a layout has either the IBAN in the account's place
    // or the bank tail.
    layout.bankTail = !libanstattkontonr;
    layout.mandate = ldebitorenmitmandat;
    return writedebtorrecords(layout);
}

QStringList bobeascii::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
