/*
 * Turns fee vouchers into DATEV EXTF files: semicolon-separated records with quoted text fields,
 * in the Windows code page. Init loads the settings, validateexportpar checks the accounts, and
 * runexport writes the debtors file, then the booking file, then a second file for bookings held
 * back for external payers. For one voucher, writebeleg decides which bookings are due and hands
 * them to writebuchung, which fills the 116 columns and sends the record through putfields or
 * putline. The members m_failed and m_refused carry an error through the whole run, so runexport
 * resets them first and looks at m_failed again before it reports success.
 */
#include "exports/datevexport.h"

#include "data/odbc.h"
#include "exports/exportlines.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QFileInfo>
#include <algorithm>

namespace kita {

namespace {

// The login number of the system administrator (SYSADMIN).
constexpr qint64 kSystemAdministratorNumber = 99999;

// ---- the DATEV exporter's own entries of the fee section
struct DatevSettingDefs
{
    // The members are set by name in datevSettingDefs, and C++ wants designated initializers in
    // the order of declaration. A new setting therefore goes to the same place here and there, and
    // also into kRows.
    SettingDef setleistungsdatum, setkostenstelle2, fixkostenstelle, belegnummernsetzen,
        erweitertebelegnummer, beginnmonatwirtschaftsjahr, buchungstextformat, buchungstextstellen,
        belegnrformat, belegnr2format, buchungsschluessel, externbelegkennzeichen, sachkontenlaenge,
        summejebz, buchungsdateiname, externbuchungsdateiname, debitorendateiname, mandatedateiname,
        exportdateimandate, fixmandatsart, bzalsunternehmensgegenstand, bzalsabweichendezustellbezeichnung,
        bzalsabweichenderkontoinhaber, kundennummerformat, nummerfremdsystemformat, abbucherkennzeichen,
        mahnungskennzeichen, exportbriefanrede, briefanredezusatz, differenzfoerderungsparameter,
        festschreibekennzeichen, geschaeftspartnerbank, zusatzinfoart1, zusatzinfo1, zusatzinfoart2,
        zusatzinfo2, zahlungsangabeninbuchung, zahlweisen, zuschussforderungangemeinde,
        zuschussbetragangemeinde;
};

// The table is a static inside the function and so is built at the first call. Code that runs
// during static initialisation can ask for it without depending on the order in which source files
// are initialised.
const DatevSettingDefs &datevSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chbDATEV", "txtDATEV");
    // A third argument is the default of the row, and Init reads it back through the def member.
    // The switches have no default here: theirs is passed in Init, so a changed default for a
    // switch belongs there.
    static const DatevSettingDefs d{
        .setleistungsdatum = r.on("SetLeistungsdatum", "Belegdatum aus dem Belegdatum, Leistungsdatum aus dem Abrechnungsmonat"),
        .setkostenstelle2 = r.on("SetKostenstelle2", "Kostenstelle in KOST2"),
        .fixkostenstelle = r.text("FixKostenstelle", "Feste Kostenstelle"),
        .belegnummernsetzen = r.on("BelegnummernSetzen", "Belegnummern je Beleg vergeben"),
        .erweitertebelegnummer = r.on("ErweiterteBelegnummer", "Erweiterte Belegnummer (36 Stellen)"),
        .beginnmonatwirtschaftsjahr = r.number("BeginnMonatWirtschaftsjahr", "Beginnmonat des Wirtschaftsjahres", 1),
        .buchungstextformat = r.text("BuchungstextFormat", "Format des Buchungstextes", "[FAD] [GT] [KN] [BP]"),
        .buchungstextstellen = r.number("BuchungstextStellen", "Stellen des Buchungstextes", 60),
        .belegnrformat = r.text("BelegNrFormat", "Format von Belegfeld 1", "[BPS][FAD]"),
        .belegnr2format = r.text("BelegNr2Format", "Format von Belegfeld 2"),
        .buchungsschluessel = r.text("BuchungsSchluessel", "BU-Schlüssel"),
        .externbelegkennzeichen = r.text("ExternBelegKennzeichen", "Kennzeichen externer Belege"),
        .sachkontenlaenge = r.number("SachkontenLaenge", "Sachkontenlänge", 8),
        .summejebz = r.on("SummeJeBZ", "Eine Summenbuchung je Beitragszahler"),
        .buchungsdateiname = r.text("BuchungsDateiName", "Buchungsdatei", "EXTF_Buchungen_JJJJMMTTHHMMSS.csv"),
        .externbuchungsdateiname = r.text("ExternBuchungsDateiName", "Buchungsdatei externer Buchungen", "EXTF_Buchungen_Ext_JJJJMMTTHHMMSS.csv"),
        .debitorendateiname = r.text("DebitorenDateiName", "Debitorendatei", "EXTF_Debitoren_JJJJMMTTHHMMSS.csv"),
        .mandatedateiname = r.text("MandateDateiName", "Mandatedatei", "EXTF_Mandate_JJJJMMTTHHMMSS.csv"),
        .exportdateimandate = r.on("ExportDateiMandate", "Mandatedatei schreiben"),
        .fixmandatsart = r.text("FixMandatsArt", "Feste Ausführungsvariante der Mandate"),
        .bzalsunternehmensgegenstand = r.on("BZAlsUnternehmensgegenstand", "Beitragszahler als Unternehmensgegenstand"),
        .bzalsabweichendezustellbezeichnung = r.on("BZAlsAbweichendeZustellbezeichnung", "Beitragszahler als abweichende Zustellbezeichnung"),
        .bzalsabweichenderkontoinhaber = r.on("BZAlsAbweichenderKontoinhaber", "Beitragszahler als abweichender Kontoinhaber"),
        .kundennummerformat = r.text("KundenNummerFormat", "Format der Kundennummer"),
        .nummerfremdsystemformat = r.text("NummerFremdsystemFormat", "Format der Nummer im Fremdsystem"),
        .abbucherkennzeichen = r.text("AbbucherKennzeichen", "Kennzeichen Lastschrift", "7"),
        .mahnungskennzeichen = r.text("MahnungsKennzeichen", "Kennzeichen Mahnung", "7"),
        .exportbriefanrede = r.on("ExportBriefanrede", "Briefanrede exportieren"),
        .briefanredezusatz = r.text("BriefanredeZusatz", "Zusatz nach der Briefanrede", ","),
        .differenzfoerderungsparameter = r.text("DifferenzfoerderungsParameter", "Parameter der Differenzförderung"),
        .festschreibekennzeichen = r.text("Festschreibekennzeichen", "Festschreibekennzeichen", "0"),
        .geschaeftspartnerbank = r.text("Geschaeftspartnerbank", "Geschäftspartnerbank"),
        .zusatzinfoart1 = r.text("ZusatzInfoArt1", "Art der Zusatzinformation 1"),
        .zusatzinfo1 = r.text("ZusatzInfo1", "Zusatzinformation 1"),
        .zusatzinfoart2 = r.text("ZusatzInfoArt2", "Art der Zusatzinformation 2"),
        .zusatzinfo2 = r.text("ZusatzInfo2", "Zusatzinformation 2"),
        .zahlungsangabeninbuchung = r.on("ZahlungsangabenInBuchung", "Zahlweise und Mandatsreferenz in jeder Buchung"),
        .zahlweisen = r.text("Zahlweisen", "Zahlweisen (Lastschrift, Überweisung, Bar)", "122"),
        .zuschussforderungangemeinde = r.on("ZuschussforderungAnGemeinde", "Zuschussforderung an die Gemeinde"),
        .zuschussbetragangemeinde = r.text("ZuschussbetragAnGemeinde", "Fester Betrag der Zuschussforderung", "0"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef DatevSettingDefs::*kRows[] = {&DatevSettingDefs::setleistungsdatum,
                                                   &DatevSettingDefs::setkostenstelle2,
                                                   &DatevSettingDefs::fixkostenstelle,
                                                   &DatevSettingDefs::belegnummernsetzen,
                                                   &DatevSettingDefs::erweitertebelegnummer,
                                                   &DatevSettingDefs::beginnmonatwirtschaftsjahr,
                                                   &DatevSettingDefs::buchungstextformat,
                                                   &DatevSettingDefs::buchungstextstellen,
                                                   &DatevSettingDefs::belegnrformat,
                                                   &DatevSettingDefs::belegnr2format,
                                                   &DatevSettingDefs::buchungsschluessel,
                                                   &DatevSettingDefs::externbelegkennzeichen,
                                                   &DatevSettingDefs::sachkontenlaenge,
                                                   &DatevSettingDefs::summejebz,
                                                   &DatevSettingDefs::buchungsdateiname,
                                                   &DatevSettingDefs::externbuchungsdateiname,
                                                   &DatevSettingDefs::debitorendateiname,
                                                   &DatevSettingDefs::mandatedateiname,
                                                   &DatevSettingDefs::exportdateimandate,
                                                   &DatevSettingDefs::fixmandatsart,
                                                   &DatevSettingDefs::bzalsunternehmensgegenstand,
                                                   &DatevSettingDefs::bzalsabweichendezustellbezeichnung,
                                                   &DatevSettingDefs::bzalsabweichenderkontoinhaber,
                                                   &DatevSettingDefs::kundennummerformat,
                                                   &DatevSettingDefs::nummerfremdsystemformat,
                                                   &DatevSettingDefs::abbucherkennzeichen,
                                                   &DatevSettingDefs::mahnungskennzeichen,
                                                   &DatevSettingDefs::exportbriefanrede,
                                                   &DatevSettingDefs::briefanredezusatz,
                                                   &DatevSettingDefs::differenzfoerderungsparameter,
                                                   &DatevSettingDefs::festschreibekennzeichen,
                                                   &DatevSettingDefs::geschaeftspartnerbank,
                                                   &DatevSettingDefs::zusatzinfoart1,
                                                   &DatevSettingDefs::zusatzinfo1,
                                                   &DatevSettingDefs::zusatzinfoart2,
                                                   &DatevSettingDefs::zusatzinfo2,
                                                   &DatevSettingDefs::zahlungsangabeninbuchung,
                                                   &DatevSettingDefs::zahlweisen,
                                                   &DatevSettingDefs::zuschussforderungangemeinde,
                                                   &DatevSettingDefs::zuschussbetragangemeinde};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of DatevSettingDefs once");

// The constant exists for its initializer, which registers the table when the program starts; its
// value is not read, hence maybe_unused. The lambda hands over a way to get the rows instead of
// the rows themselves.
[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("DatevSettingDefs"), [] { return settingRows(datevSettingDefs(), kRows); });

// An empty text field in quotes. It is not the same as an empty QString, which leaves nothing at
// all between two semicolons; the records below use both, depending on the column.
const QString kQQ = QStringLiteral("\"\"");

// Built in one piece: the files hold a quoted field for most of their columns.
QString quoted(QStringView t)
{
    // The string starts uninitialised, so the code must write exactly size + 2 characters: the
    // opening quote, the text, the closing quote. Quotes inside the text are left as they are;
    // setfield deals with those.
    QString q(t.size() + 2, Qt::Uninitialized);
    QChar *p = q.data();
    *p++ = u'"';
    for (const QChar c : t)
        *p++ = c;
    *p = u'"';
    return q;
}

// DATEV's accounts are numbers: digits only, at most nine of them (its account fields
// take no more; a longer number would be read as another account or refused).
bool isAccountNumber(const QString &konto)
{
    // The test for empty text is needed because all_of is true for an empty range, which would
    // make "" an account number.
    return !konto.isEmpty() && konto.size() <= 9 &&
           std::all_of(konto.cbegin(), konto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bobedatev::bobedatev() = default;
bobedatev::~bobedatev() = default;

// Loads the configuration in layers: the base class, the client's interface parameters, then the
// stored fee section. Numbers outside their range are replaced here, so the writing methods use
// them without further checks.
bool bobedatev::Init()
{
    // The defaults of this exporter where the common set has others.
    cabrperiodeconnchar = QStringLiteral("-");
    // Set before the base Init, which can therefore see or replace these two values. The three
    // switches after the call are set last and hold whatever the base class chose.
    lvalidatefadnrbereich = true;
    bobeitragsexport::Init();
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatejakst = false;

    // The client's interface parameters.
    cberaternr = extmanparItem(3);
    const QString ls = extmanparItem(4);
    // The parameter holds account and cost centre: "1360/100" gives account 1360 and cost centre
    // 100, while "1360" gives the account and an empty cost centre. An empty account switches the
    // direct debit settlement bookings off through llsausgleich.
    clskonto = GetParam(ls, 1, QStringLiteral("/")).trimmed();
    clskostenstelle = ls.contains(u'/') ? GetParam(ls, 2, QStringLiteral("/")).trimmed() : QString();
    llsausgleich = !clskonto.isEmpty();
    nmandantenbank = extmanparItem(5).toLongLong();
    cdebitorennrpostfix = extmanparItem(6);

    const FeeSectionStores fee(*oini, cinisect);
    const ExportSettingDefs &x = exportSettingDefs();
    const DatevSettingDefs &s = datevSettingDefs();
    // These three helpers bind the section's store, so each line below names just the setting and,
    // for a switch, its default.
    const auto flag = [&](const SettingDef &d, bool def) { return feeSwitch(d, fee, def); };
    const auto text = [&](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
    // A number as stored, 0 included; the default only when none is stored.
    const auto number = [&](const SettingDef &d) {
        // The ok flag tells a stored 0 from a text that is no number: "0" gives 0, while "" or
        // "abc" gives the default of the row.
        const QString t = fee.text(d).trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? n : d.def.toInt();
    };
    // The value already held serves as the default, so an unset entry leaves it unchanged.
    csubversion = feeText(x.subversion, fee, csubversion);
    lsetleistungsdatum = flag(s.setleistungsdatum, false);
    lsetkostenstelle2 = flag(s.setkostenstelle2, false);
    cfixkostenstelle = text(s.fixkostenstelle);
    lcreatebelegnr = flag(s.belegnummernsetzen, false);
    lextendedbelegnummer = flag(s.erweitertebelegnummer, false);
    nbeginnmonatwirtschaftsjahr = int(number(s.beginnmonatwirtschaftsjahr));
    // A month outside 1 to 12 becomes January. getheadstr writes this number into the start date
    // of the fiscal year, where 0 or 13 would give an impossible date.
    if (nbeginnmonatwirtschaftsjahr < 1 || nbeginnmonatwirtschaftsjahr > 12)
        nbeginnmonatwirtschaftsjahr = 1;
    cbutextformat = text(s.buchungstextformat);
    nbutextstellen = int(number(s.buchungstextstellen));
    cbelegnrformat = text(s.belegnrformat);
    cbelegnr2format = text(s.belegnr2format);
    cbuchungsschluessel = text(s.buchungsschluessel);
    cexternbelegkennzeichen = text(s.externbelegkennzeichen);
    nsachkontenlaenge = int(number(s.sachkontenlaenge));
    // Outside 4 to 8 the length falls back to 8. The length goes into the file header, and
    // validatedebitorhint derives the length of personal accounts from it.
    if (nsachkontenlaenge < 4 || nsachkontenlaenge > 8)
        nsachkontenlaenge = 8;
    lnursummejebz = flag(s.summejebz, false);
    // One sum per payer also means one sum for the youth office, so its single bookings are
    // switched off. validateexportpar and writebeleg both rely on that combination.
    if (lnursummejebz)
        ljaeinzelbuchungen = false;
    ldebitornrjekind = flag(x.debitornrjekind, false);
    lautofadnr = flag(x.debitornummernvergeben, true);
    cbuchungsfilename = text(s.buchungsdateiname);
    cexternbuchungsfilename = text(s.externbuchungsdateiname);
    cdebitorenfilename = text(s.debitorendateiname);
    cmandatefilename = text(s.mandatedateiname);
    lexportfilemandate = flag(s.exportdateimandate, false);
    cfixmandatsart = text(s.fixmandatsart);
    lbzalsunternehmensgegenstand = flag(s.bzalsunternehmensgegenstand, false);
    lbzalsabweichendezustellbezeichnung = flag(s.bzalsabweichendezustellbezeichnung, false);
    lbzalsabweichenderkontoinhaber = flag(s.bzalsabweichenderkontoinhaber, false);
    ckundennummerformat = text(s.kundennummerformat);
    cnummerfremdsystemformat = text(s.nummerfremdsystemformat);
    cabbucherkennzeichen = text(s.abbucherkennzeichen);
    // Underscores are taken out of the mark, so an entry of "_" ends up as empty text.
    cmahnungskennzeichen = text(s.mahnungskennzeichen).remove(u'_');
    lbriefanrede = flag(s.exportbriefanrede, false);
    cbriefanredezusatz = text(s.briefanredezusatz).remove(u'_');
    cdfparams = text(s.differenzfoerderungsparameter);
    // The same two conditions guard the difference funding part of writebeleg: the parameter must
    // be filled and the option switched on.
    if (!cdfparams.isEmpty() && opt::differenzfoerderung())
        lprintallpostexte = true;
    cfestschreibekennzeichen = text(s.festschreibekennzeichen);
    cgeschaeftspartnerbank = text(s.geschaeftspartnerbank);
    czusatzinfoart1 = text(s.zusatzinfoart1);
    czusatzinfo1 = text(s.zusatzinfo1);
    czusatzinfoart2 = text(s.zusatzinfoart2);
    czusatzinfo2 = text(s.zusatzinfo2);
    lzahlungsangabeninbuchung = flag(s.zahlungsangabeninbuchung, false);
    czahlweisen = text(s.zahlweisen);
    lwritezuschussforderungangemeinde = flag(s.zuschussforderungangemeinde, false);
    // A decimal comma is accepted: "12,50" is parsed as 12.50. Text that cannot be parsed counts
    // as zero, and zero means no fixed amount, so the claim then follows the payer's own amount.
    nzuschussbetragangemeinde =
        Money::parse(fee.text(s.zuschussbetragangemeinde).trimmed().replace(u',', u'.')).value_or(Money());

    // Who writes the batch and whose it is. The system administrator has no user row: the
    // program names him as everywhere else.
    if (appContext().userNumber() == kSystemAdministratorNumber) {
        m_userName = QStringLiteral("Systemadministrator");
    } else if (Connection *c = systemConnection()) {
        // The empty default value stands in when the query gives no name; the user name field of
        // the header is then written as an empty quoted field.
        m_userName =
            c->selectValue(QStringLiteral("SELECT fullname FROM ") + systemTable(QStringLiteral("sysuse")) +
                               QStringLiteral(" WHERE usernr = ?"),
                           {Value(appContext().userNumber())}, Value(QString()))
                .toString()
                .trimmed();
    }
    m_kname = clientField(QStringLiteral("kname"));
    m_trname =
        (clientField(QStringLiteral("trname")) + u' ' + clientField(QStringLiteral("trname2"))).trimmed();
    afterinit();
    return true;
}

// Collects the findings instead of stopping at the first one, and returns them as one text
// separated by carriage returns. An empty result means nothing was found. Accounts of fee types
// are checked just for those the run will book.
QString bobedatev::validateexportpar()
{
    QStringList out;
    // toLongLong gives 0 for text that is no number, so a client number with letters in it is
    // reported by the same message as a missing one.
    if (cbuchhaltungsmandant.trimmed().toLongLong() == 0)
        out << QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer eingetragen.");
    if (cberaternr.isEmpty())
        out << QStringLiteral("Es ist keine Beraternummer eingetragen.");
    // DATEV's import refuses every row whose Konto or Gegenkonto is not a number: an account
    // text that would give one stops the export before a number is drawn.
    const auto account = [&out](const QString &konto, const QString &where) {
        // An empty account is not reported here; the check is about text that is there but cannot
        // be an account.
        if (konto.isEmpty() || isAccountNumber(konto))
            return;
        // A number too long for the field is told as such: the user would look for letters.
        const bool digits =
            std::all_of(konto.cbegin(), konto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        out << QStringLiteral("Das Konto '") + konto + QStringLiteral("' ") + where +
                   (digits ? QStringLiteral(" hat mehr als 9 Ziffern.")
                           : QStringLiteral(" ist keine Kontonummer."));
    };
    // The account and the external payers' account of an account text ("account/cost
    // centre/external account/prefix").
    const auto accounts = [&account](const QString &text, const QString &where) {
        // Parts 1 and 3 are the ones writebuchung can put into an account column. For
        // "8400/100/8410/2" the check looks at 8400 and 8410 and leaves out the cost centre and
        // the prefix. Without a slash the whole text is the account.
        const QString t = text.trimmed();
        account(GetParam(t, 1, QStringLiteral("/")).trimmed(), where);
        if (t.contains(u'/'))
            account(GetParam(t, 3, QStringLiteral("/")).trimmed(), where);
    };
    account(clskonto, QStringLiteral("im Mandantenparameter 'LS-Verrechnungskonto'"));
    if (!cdebitorennrpostfix.isEmpty() && !isAccountNumber(cdebitorennrpostfix))
        out << QStringLiteral("Der Mandantenparameter 'DebitorenNr-Zusatz' '") + cdebitorennrpostfix +
                   QStringLiteral("' ist keine Zahl.");
    // Without a fee calculation there are no fee types to look up, so the findings from the
    // parameters alone are returned.
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    babcursorrows rows;
    if (!ba)
        return out.join(u'\r');
    if (!rows.open(cursorname(), {BabCol::betragbz, BabCol::betragabz, BabCol::betragwbz, BabCol::betragja,
                                  BabCol::bartnr})) {
        // A cursor there but not read leaves its fee types' accounts unchecked.
        lbartenunread = lbartenunread || runcursorthere();
        return out.join(u'\r');
    }
    // The fee types the run books, each once, and whether it books the youth office's sum:
    // the cursor is stepped once.
    QList<qint64> used;
    bool youthOfficeSum = false;
    while (rows.next()) {
        const auto money = [&rows](BabCol c) { return rows.value(c).toMoney(); };
        // A fee type counts as booked by the payers as soon as one of the three payer amounts is
        // not zero; writebeleg skips positions with a zero amount in the same way.
        const bool payers = !money(BabCol::betragbz).isZero() || !money(BabCol::betragabz).isZero() ||
                            !money(BabCol::betragwbz).isZero();
        const bool youthOffice = !money(BabCol::betragja).isZero() && ocalcbeitrag->ljaausgeben;
        const qint64 bartnr = rows.value(BabCol::bartnr).toInt();
        // The youth office's amount uses the fee type's account just when its positions are booked
        // singly. With a sum booking the account comes from the youth office's own text, which
        // youthOfficeSum remembers for the check after the loop.
        if (bartnr > 0 && (payers || (youthOffice && ljaeinzelbuchungen)) && !used.contains(bartnr))
            used << bartnr;
        youthOfficeSum = youthOfficeSum || (youthOffice && !ljaeinzelbuchungen);
    }
    // The fee types after the stop would go unchecked.
    if (rows.failed())
        lbartenunread = true;
    // The accounts are checked after the cursor has been read through, so a fee type that occurs
    // in many rows gives its message once.
    for (qint64 bartnr : std::as_const(used)) {
        QString name;
        for (const bobarten::FeeType &f : ba->feeTypes())
            if (f.bartnr == bartnr)
                name = f.bez.trimmed();
        accounts(ba->getbartkst(bartnr), QStringLiteral("der Beitragsart '") + name + u'\'');
    }
    if (youthOfficeSum) {
        // Same precedence as in writebuchung: the client's parameter comes first, and the account
        // text of "JA" is used when that is empty. If one place changes, the other has to follow,
        // or the check would look at an account that is not booked.
        const QString own = extmanparItem(2);
        if (!own.isEmpty())
            accounts(own, QStringLiteral("im Mandantenparameter 'Kostenstelle Jugendamt'"));
        else
            accounts(ba->getbartkst(QStringLiteral("JA")), QStringLiteral("der Jugendamtsbeiträge"));
    }
    return out.join(u'\r');
}

QString bobedatev::validatedebitorhint(qint64 fadnr) const
{
    // Personal accounts are one digit longer than the G/L accounts of the account length:
    // a debtor number of another length is booked by DATEV as something else.
    const QString konto = formatdebitorennr(fadnr);
    // With an account length of 4, the debtor number 10001 has five digits and gives no hint,
    // while 100010 does. The comparison uses the formatted number, because that is what
    // writebuchung puts into the file.
    if (konto.size() == nsachkontenlaenge + 1)
        return QString();
    return QStringLiteral("Die Debitorennummer ") + konto +
           QStringLiteral(" ist kein Personenkonto: bei der Sachkontenlänge ") +
           QString::number(nsachkontenlaenge) + QStringLiteral(" haben Personenkonten ") +
           QString::number(nsachkontenlaenge + 1) + QStringLiteral(" Stellen");
}

// Gives a quoted text field of at most n characters, the quotes not counted. The second trim
// removes a blank left at the cut: "Anna Maria" with n = 5 is cut to "Anna " and comes out as
// "Anna" in quotes.
QString bobedatev::setfield(const QString &text, int n)
{
    // Caught first, because left() with a negative count would return the whole text instead of
    // none. The length of the booking text comes from a setting and can be 0 or negative.
    if (n <= 0)
        return kQQ;
    QString q = quoted(QStringView(text).trimmed().left(n).trimmed());
    // A quote inside the text would end the field early: it is written as "'".
    std::replace(q.begin() + 1, q.end() - 1, QChar(u'"'), QChar(u'\''));
    return q;
}

// Shows the first message of a run and keeps later ones silent, since m_failed stays set until the
// next runexport. It returns false so that a caller can report and leave in a single statement.
bool bobedatev::fail(const QString &message)
{
    if (!m_failed)
        MsgErr(message);
    m_failed = true;
    return false;
}

// Writes one record from its separate fields. The quick path applies just when the file takes
// plain bytes (no UTF-8, DOS or buffered output) and no character has been refused so far;
// otherwise putline decides what happens.
void bobedatev::putfields(xfileio &file, const QStringList &fields)
{
    // A record of Latin-1 characters only, as most are, is joined straight into its bytes
    // while its characters are checked; any other goes through putline.
    if (m_refused.isEmpty() && !file.lutf8format && !file.ldosformat && !file.lbuffer && file.lwritetofile &&
        !fields.isEmpty()) {
        // The size must match exactly, as the buffer is filled without bounds checks: 116 fields
        // need 115 separators and 2 bytes for CR LF, which is 117, the number of fields plus one.
        qsizetype size = fields.size() + 1; // the separators and CR LF
        for (const QString &f : fields)
            size += f.size();
        QByteArray bytes(size, Qt::Uninitialized);
        char *p = bytes.data();
        bool latin1 = true;
        for (qsizetype i = 0; i < fields.size() && latin1; ++i) {
            if (i > 0)
                *p++ = ';';
            for (const QChar c : fields.at(i)) {
                const char16_t u = c.unicode();
                // From 0x80 to 0x9F Latin-1 and the Windows code page differ, so those characters
                // cannot be copied as bytes. A euro sign, U+20AC, is above 0xFF and ends the quick
                // path too.
                if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) {
                    latin1 = false;
                    break;
                }
                *p++ = char(u);
            }
        }
        // If the loop stopped early, the half-filled buffer is dropped and the whole record is
        // joined again for putline. Nothing has been written by then, so no record appears twice.
        if (latin1) {
            *p++ = '\r';
            *p++ = '\n';
            file.writebytes(bytes);
            return;
        }
    }
    putline(file, fields.join(u';'));
}

// Writes one finished line, converting it when it holds characters outside Latin-1. Once a
// character could not be converted, m_refused is no longer empty and the rest of the run writes no
// more lines through here.
void bobedatev::putline(xfileio &file, const QString &line)
{
    // Most records hold only characters of Latin-1, which the code page has as they are.
    const auto latin1 = [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
    };
    if (m_refused.isEmpty() && std::all_of(line.cbegin(), line.cend(), latin1)) {
        // The Windows code page has them at their own places: their bytes are the line's
        // Latin-1 bytes, written as they are.
        if (!file.lutf8format && !file.ldosformat && !file.lbuffer && file.lwritetofile) {
            // The line end is added by hand because writebytes gets finished bytes. The same
            // conditions as in putfields decide whether the bytes may be written directly.
            QByteArray bytes = line.toLatin1();
            bytes.append("\r\n", 2);
            file.writebytes(bytes);
        } else {
            file.write(line);
        }
        return;
    }
    QString refused;
    const QString out = ansiText(line, &refused);
    // Collected without repeating the same text. The user sees just the first message, because
    // fail() keeps quiet after that.
    if (!refused.isEmpty() && !m_refused.contains(refused))
        m_refused << refused;
    // The test is on the collected list, not on this line alone: a line that converts well is
    // dropped too when an earlier one was refused, as the file cannot be completed any more.
    if (!m_refused.isEmpty()) {
        fail(QStringLiteral("Die Exportdatei ") + file.cfilename +
             QStringLiteral(" kann nicht erzeugt werden: die Zeichen \"") + m_refused.join(QString()) +
             QStringLiteral("\" sind im Windows-Zeichensatz nicht darstellbar."));
        return;
    }
    file.write(out);
}

QString bobedatev::fieldof(const Value &v)
{
    return v.toString().trimmed();
}

// ---- the run

bool bobedatev::runexport(const QString &)
{
    // State of an earlier run on the same object must go first. A leftover m_failed would silence
    // the messages and stop writebeleg at once, and leftover entries in m_refused would keep lines
    // out of the files.
    m_failed = false;
    m_refused.clear();
    nexportcount = ndebitorencount = nmandatecount = 0;
    cmandfilename.clear();
    cfilenames.clear();
    prepareexport();
    getnextfilenr();
    for (const QString *p :
         {&cbuchungsfilename, &cexternbuchungsfilename, &cdebitorenfilename, &cmandatefilename})
        getfilenamepattern(*p);
    // The debtors come first: if their check or their file fails, the run ends before the booking
    // file is opened and before a voucher number is used.
    if (!validatedebitoren())
        return false;
    if (!createdebitorenfile())
        return false;
    if (!openexport())
        return false;
    m_invoices = opt::exportrechnungen();
    // The running number of the exporter is used just when vouchers neither get numbers of their
    // own nor take them from invoices. m_numbers guards the loading, the range check and the
    // storing alike, so the three stay in step.
    m_numbers = !lcreatebelegnr && !m_invoices;
    // The booking file is already open at this point and has to be closed before leaving.
    if (m_numbers && !preparebelegnummer()) {
        closeexport();
        return false;
    }
    if (m_invoices)
        nnextbelegnr = 0;
    // The two header lines belong at the top of a file, so they are left out when openexport did
    // not start a new one.
    if (lnewfile)
        writebuchungenhead();
    writebuchungen();
    // A number that could not be drawn spoils the whole run; taking it over into m_failed here
    // also keeps the next step from storing the counter.
    if (lbelegnrfailed)
        m_failed = true;
    // The counter is stored once after the last voucher, and not after a failure.
    if (m_numbers && !m_failed)
        storenextbelegnr();
    // The file is closed before m_failed is examined, so a failed run does not leave it open.
    if (!closeexport())
        return false;
    // The held-back bookings of the external payers belong to this run as much as the
    // others: a run that cannot write them is no export.
    if (nexternbuchungencount > 0 && !createexternexportfile())
        return false;
    if (m_failed)
        return false;
    // A run without an error still returns false when all three counters are zero, that is, when
    // nothing was exported.
    return nexportcount > 0 || nexternbuchungencount > 0 || nlfdbelegnr > 0;
}

// Loads the next number and refuses the run if it is already past the range. With a maximum of
// 1999, 1999 can still be used and 2000 stops. A maximum of 0 means no limit.
bool bobedatev::preparebelegnummer()
{
    loadownbelegnr();
    if (nmaxbelegnr > 0 && nnextbelegnr > nmaxbelegnr)
        return fail(
            QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!") + u'\r' +
            QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich."));
    return true;
}

// The one place that picks the source of the number: the voucher's own one when numbers are
// created per voucher, otherwise the running counter.
qint64 bobedatev::belegnrofbooking() const
{
    return lcreatebelegnr ? nbelegnr : nnextbelegnr;
}

// Books the voucher in odsbp: first the three payers, then the youth office, then difference
// funding and the municipality's claim. The last two overwrite amounts in a payer's slot and must
// therefore come after the payers' own bookings. Returns false once the run has failed.
bool bobedatev::writebeleg()
{
    // After a failure no further voucher is booked, so no more numbers are used up.
    if (m_failed)
        return false;
    // A number past the range's end would reach the accounting system twice in time.
    if (m_numbers && nmaxbelegnr > 0 && nnextbelegnr > nmaxbelegnr)
        return fail(
            QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!") + u'\r' +
            QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich."));
    const auto n = [this](BabCol c) { return odsbp[c].toInt(); };
    const QString kindname = fieldof(odsbp[BabCol::kindname]);
    const qint64 kindnr = n(BabCol::kindnr);
    const qint64 bzfadnr = n(BabCol::bzfadnr);

    static const Payer slots[] = {Payer::Bz, Payer::Abz, Payer::Wbz};
    for (const Payer s : slots) {
        const auto c = [&](PayerCol f) { return odsbp(s, f); };
        // Called before the payer's bookings, since the number belongs to payer and child and the
        // booking texts are built from it.
        setrechnungsbelegnr(c(PayerCol::Nr).toInt(), kindnr);
        // With lallaufbz the bookings of all three payers go to the first payer's debtor account;
        // name, mandate and payment type still come from the payer at hand.
        const qint64 fadnr = s == Payer::Bz || lallaufbz ? bzfadnr : c(PayerCol::FadNr).toInt();
        const QString name = fieldof(c(PayerCol::Name)), mdref = fieldof(c(PayerCol::MdRef)),
                      prefix = fieldof(c(PayerCol::Praefix)),
                      zahlart = fieldof(c(PayerCol::ZahlArt)).toUpper(), az = fieldof(c(PayerCol::Az));
        const bool lext = istrue(c(PayerCol::Ext));
        // The sum booking takes fee type and text from position 1, so the account of the first
        // position receives the whole sum. The loop then goes straight to the next payer.
        if (lnursummejebz) {
            writebuchung(nsumidx, s, false, fadnr, QString::number(getposbartnr(1)), getpostext(1), kindname,
                         name, lext, mdref, prefix, zahlart, az);
            continue;
        }
        for (int pos = 1; pos <= nposmax; ++pos)
            if (amount(pos, s) != Money())
                writebuchung(pos, s, false, fadnr, QString::number(getposbartnr(pos)), getpostext(pos),
                             kindname, name, lext, mdref, prefix, zahlart, az);
        // The settlement moves the sum from the debtor to the clearing account. It needs a direct
        // debit payer, an amount and a configured account. The payment type was turned into upper
        // case above, so "l" counts as "L".
        if (amount(nsumabsidx, s) > Money() && llsausgleich && zahlart == u"L")
            writebuchung(nsumidx, s, true, fadnr, QString(), QStringLiteral("LS"), kindname, name, lext,
                         mdref, prefix, zahlart, az);
    }

    // The youth office.
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // setjugendamt selects the office of this voucher and must succeed before the getters below
    // are asked about it.
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && ja && ja->setjugendamt(n(BabCol::janr))) {
        setrechnungsbelegnr(ja->getjaadrnr(), kindnr);
        const qint64 jafadnr = ja->getfadnr();
        // Without a debtor number for the office there is nothing to book on, unless the office's
        // share goes to the payer's account anyway.
        if (jafadnr != 0 || ljaaufbz) {
            const qint64 fadnr = ljaaufbz ? bzfadnr : jafadnr;
            const QString name = ljaaufbz ? fieldof(odsbp[BabCol::bzname]) : ja->getname().trimmed();
            const QString prefix = ja->getprefix(), az = fieldof(odsbp[BabCol::jaaz]);
            if (ljaeinzelbuchungen) {
                for (int pos = 1; pos <= nposmax; ++pos)
                    if (amount(pos, Payer::Ja) != Money())
                        writebuchung(pos, Payer::Ja, false, fadnr, QString::number(getposbartnr(pos)),
                                     getpostext(pos), kindname, name, true, QString(), prefix, QString(), az);
            } else {
                // The fee type "JA" is no number but a marker: writebuchung sees it and takes the
                // youth office's account text instead of that of a fee type.
                writebuchung(nsumidx, Payer::Ja, false, fadnr, QStringLiteral("JA"),
                             QStringLiteral("Beitrag Jugendamt"), kindname, name, true, QString(), prefix,
                             QString(), az);
            }
        }
    }

    // Difference funding: what the reference fee type costs more is claimed from the funder.
    if (opt::differenzfoerderung() && !cdfparams.isEmpty()) {
        // The parameter has four parts separated by semicolons: debtor number, name, prefix and
        // contra account.
        const qint64 dffadnr = GetParam(cdfparams, 1, QStringLiteral(";")).trimmed().toLongLong();
        const QString dfname = GetParam(cdfparams, 2, QStringLiteral(";")).trimmed();
        const QString dfprefix = GetParam(cdfparams, 3, QStringLiteral(";")).trimmed();
        // Replaces the account of the fee type in writebuchung for as long as it is filled. It is
        // cleared after the loop, as otherwise the bookings of the next voucher would go to this
        // account too.
        cgegenkonto = GetParam(cdfparams, 4, QStringLiteral(";")).trimmed();
        bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
        const QDate first(int(n(BabCol::bjahr)), int(n(BabCol::bmonat)), 1);
        for (int pos = 1; ba && pos <= nposmax; ++pos) {
            const qint64 bart = getposbartnr(pos);
            // A position without a fee type, or whose fee type has no reference, has no difference
            // to claim and is passed over.
            const qint64 ref = bart > 0 ? ba->getrefbart(bart) : 0;
            if (ref <= 0)
                continue;
            const int cat = int(n(BabCol::buzeitkat));
            const Money diff = ba->getbartbetrag(ref, cat, first, Money(), false) -
                               ba->getbartbetrag(bart, cat, first, Money(), false);
            // A reference fee type that costs the same or less gives no claim: 150 against 180 is
            // -30 and is skipped, 180 against 150 gives 30.
            if (diff <= Money())
                continue;
            nposidx = pos;
            // The third payer's slot is borrowed for the claim. What is passed is the target less
            // the signed amount already there: for a difference of 30 and an amount of 10 it is
            // 20, so the slot ends at 30. nposidx has to name the position first.
            addtobelegbeitragszahler(diff - signedamount(pos, Payer::Wbz), Payer::Wbz);
            writebuchung(pos, Payer::Wbz, false, dffadnr, QString::number(bart), getpostext(pos), kindname,
                         dfname, true, QString(), dfprefix, QString(), QString());
        }
        cgegenkonto.clear();
    }

    if (lwritezuschussforderungangemeinde)
        writezuschussforderungangemeinde(n(BabCol::gemnr));
    // Counted once per voucher and not per booking, so the bookings of one voucher share a number.
    // With numbers created per voucher the counter is not used and stays as it is.
    if (!lcreatebelegnr)
        ++nnextbelegnr;
    return !m_failed;
}

// Books a claim against the municipality for the first position of type "BZ" that has an amount.
// It leaves quietly when there is no municipality, no such position, no row in the table or no
// debtor number.
void bobedatev::writezuschussforderungangemeinde(qint64 gemnr)
{
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (gemnr <= 0 || !ba)
        return;
    int pos = 0;
    for (int p = 1; p <= nposmax && pos == 0; ++p)
        if (getposbartnr(p) > 0 && ba->getbarttyp(getposbartnr(p)) == u"BZ" &&
            amount(p, Payer::Bz) != Money())
            pos = p;
    if (pos == 0)
        return;
    // A configured amount other than zero wins over the payer's own amount.
    const Money claim =
        nzuschussbetragangemeinde != Money() ? nzuschussbetragangemeinde : amount(pos, Payer::Bz);
    Connection *c = tableConnection(QStringLiteral("gemeinde"));
    if (!c)
        return;
    // The filter text is built together with the parameters: serverClientFilter gets p, and its
    // text is appended behind the first condition, so the municipality number has to be in p
    // beforehand.
    Params p{Value(gemnr)};
    const QString f = serverClientFilter(QStringLiteral("gemeinde"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT bez, fadnr FROM ") + tableRef(QStringLiteral("gemeinde")) +
                      QStringLiteral(" WHERE gemnr = ?") + f,
                  p, r) ||
        r.isEmpty())
        return;
    const qint64 fadnr = r.value(0, QStringLiteral("fadnr")).toInt();
    if (fadnr == 0)
        return;
    // The sign of the claim follows the configured amount: -50 gives a target of -50, 50 gives 50.
    // With no configured amount the claim is the payer's amount taken as positive.
    const Money abs = claim < Money() ? -claim : claim;
    const Money target = nzuschussbetragangemeinde < Money() ? -abs : abs;
    nposidx = pos;
    // Passes just what is missing to the target: with a signed amount of 120 and a target of 50 it
    // is -70. The payer's slot is changed by this, which is why the payer's own booking has to be
    // written earlier.
    addtobelegbeitragszahler(target - signedamount(pos, Payer::Bz), Payer::Bz);
    writebuchung(pos, Payer::Bz, false, fadnr, QString::number(getposbartnr(pos)), getpostext(pos),
                 fieldof(odsbp[BabCol::kindname]), fieldof(odsbp[BabCol::bzname]), true, QString(), QString(),
                 QStringLiteral("Ü"), QString());
}

// Writes one booking from an amount of the voucher: finds account and cost centre, swaps sides for
// a settlement, builds the texts and fills the columns. The record goes to the open file or to the
// list of external bookings, and it is counted either way.
void bobedatev::writebuchung(int row, Payer slot, bool lausgleich, qint64 fadnr, const QString &bart,
                             const QString &postext, const QString &kindname, const QString &bzname,
                             bool lext, const QString &mdref, const QString &prefix, const QString &zahlart,
                             const QString &az)
{
    const Money betrag = amount(row, slot);
    // An amount of zero or below writes nothing. Debit or credit is expressed by mark(), not by a
    // minus sign in the amount column.
    if (betrag <= Money())
        return;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kontotext;
    if (bart == u"JA") {
        kontotext = extmanparItem(2);
        if (kontotext.isEmpty() && ba)
            kontotext = ba->getbartkst(QStringLiteral("JA"));
    } else if (ba && bart.toLongLong() > 0) {
        kontotext = ba->getbartkst(bart.toLongLong());
    }
    kontotext = kontotext.trimmed();
    // For "8400/100/8410/2" an internal payer is booked on 8400, an external one on 8410; 100 is
    // the cost centre and 2 the prefix used when no other is set. If part 3 is empty, external
    // payers stay on part 1.
    QString konto = kontotext, kst, fallbackprefix;
    if (kontotext.contains(u'/')) {
        konto = GetParam(kontotext, 1, QStringLiteral("/")).trimmed();
        kst = GetParam(kontotext, 2, QStringLiteral("/")).trimmed();
        const QString extkonto = GetParam(kontotext, 3, QStringLiteral("/")).trimmed();
        fallbackprefix = GetParam(kontotext, 4, QStringLiteral("/")).trimmed();
        if (!extkonto.isEmpty() && lext)
            konto = extkonto;
    }
    if (!cgegenkonto.isEmpty())
        konto = cgegenkonto;
    // The standard cost centre fills the gap before the settlement is looked at. A settlement then
    // takes its own cost centre even when that is empty.
    if (kst.isEmpty())
        kst = cstandardkst;
    const QString debitor = formatdebitorennr(fadnr);
    QString kto = debitor, gegenkto = konto;
    // The settlement turns the sides round: the clearing account stands in the account column and
    // the debtor becomes the contra account.
    if (lausgleich) {
        kto = clskonto;
        gegenkto = debitor;
        kst = clskostenstelle;
    }
    const QString sh = mark(row, slot);
    // Must run before the texts are built, because the placeholder [JAP] reads cprefix. The prefix
    // from the account text is just a fallback for an empty one.
    setprefix(slot, lext, prefix);
    if (cprefix.isEmpty())
        cprefix = fallbackprefix;
    // Numbers the payers 1 to 3 and the youth office 4; the number goes into the texts through
    // [BZI] and [TBRO].
    const int bzi = slot == Payer::Bz ? 1 : slot == Payer::Abz ? 2 : slot == Payer::Wbz ? 3 : 4;
    const qint64 belegnr = belegnrofbooking();
    const auto info = [&](const QString &pattern) {
        return transformbuinfo(pattern, fadnr, bzname, kindname, postext, belegnr, bzi, kst, lext, zahlart,
                               az);
    };
    const QString beleg1 = info(cbelegnrformat), beleg2 = info(cbelegnr2format), text = info(cbutextformat);

    // One entry for each of the 116 columns, in the order of buchungheadings. The lists below hold
    // column numbers counted from 1, hence the i - 1, while the assignments further down use the
    // index from 0: f[6] is column 7, the account.
    QStringList f(116);
    for (int i : {3,  6,  16,  20,  40,  42,  48,  49,  50,  51,  91,  95,
                  96, 98, 102, 103, 105, 107, 109, 110, 111, 112, 115, 116})
        f[i - 1] = kQQ;
    for (int i = 21; i <= 36; ++i)
        f[i - 1] = kQQ;
    for (int i = 52; i <= 87; ++i)
        f[i - 1] = kQQ;
    // The amount is written with two decimals and a comma: 1234.5 becomes 1234,50, without a
    // separator for thousands.
    f[0] = betrag.toPlainString(2).replace(u'.', u',');
    f[1] = setfield(sh, 1);
    f[6] = kto;
    f[7] = gegenkto;
    f[8] = setfield(cbuchungsschluessel, 2);
    // The column takes day and month only, so 5 March is 0503; the year has to come from the
    // period in the file header.
    f[9] = (lsetleistungsdatum ? dbelegdatum : dbuchungsdatum).toString(QStringLiteral("ddMM"));
    f[10] = setfield(beleg1, lextendedbelegnummer ? 36 : 12);
    f[11] = setfield(beleg2, 12);
    f[13] = setfield(text, nbutextstellen);
    f[16] = cgeschaeftspartnerbank;
    const QString fix = quoted(cfixkostenstelle);
    // The fixed cost centre and the one of the booking share the two columns 37 and 38; the switch
    // decides which of them comes first.
    f[36] = lsetkostenstelle2 ? fix : setfield(kst, 8);
    f[37] = lsetkostenstelle2 ? setfield(kst, 8) : fix;
    // Kind and content go together: without a kind the content is left out, even if it is
    // configured.
    if (!czusatzinfoart1.isEmpty()) {
        f[47] = setfield(czusatzinfoart1, 20);
        f[48] = setfield(info(czusatzinfo1), 100);
    }
    if (!czusatzinfoart2.isEmpty()) {
        f[49] = setfield(czusatzinfoart2, 20);
        f[50] = setfield(info(czusatzinfo2), 100);
    }
    // Fills columns 90 and 105, payment type and mandate reference. A booking of the youth office
    // passes empty text for both.
    if (lzahlungsangabeninbuchung) {
        f[89] = getzahlweise(zahlart);
        f[104] = setfield(mdref, 35);
    }
    f[101] = QStringLiteral("\"VK\"");
    f[113] = cfestschreibekennzeichen;
    // With the switch on, column 10 holds the voucher date and the booking date moves to column
    // 115 as the date of service, this time with its year.
    if (lsetleistungsdatum)
        f[114] = dbuchungsdatum.toString(QStringLiteral("ddMMyyyy"));
    // Held-back bookings are kept as finished lines, and createexternexportfile writes them after
    // the main file has been closed.
    if (lseperateexternbuchungen && isexternbuchung(lext, fadnr))
        addexternbuchung(f.join(u';'));
    else
        putfields(*this, f);
    ++nexportcount;
    ++nbuchungencount;
}

// Fills the placeholders that depend on the single booking and leaves the rest of the pattern to
// transformstandardbuinfo. An empty pattern gives an empty text.
QString bobedatev::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                   const QString &kindname, const QString &postext, qint64 belegnr, int bzi,
                                   const QString &kst, bool lext, const QString &zahlart, const QString &az)
{
    if (pattern.isEmpty())
        return pattern;
    placeholderfill fill(pattern);
    const auto rep = [&fill](const char *key, const auto &value) { fill.rep(key, value); };
    // Pads with zeros on the left when a width is set: 42 with width 6 becomes 000042. A longer
    // number is not cut.
    const auto filled = [this](qint64 nr) {
        return nbelegnrstellen > 0 ? QString::number(nr).rightJustified(nbelegnrstellen, u'0')
                                   : QString::number(nr);
    };
    // Joins year and month, standard cost centre, first letter of the fee scheme, the internal
    // number in three digits and the payer's number. March 2024, cost centre 100, scheme "B1",
    // number 7 and payer 1 give 2403100B0071.
    rep("[TBRO]", [&] {
        const QString internal = QString::number(odsbp[BabCol::belegnr].toInt());
        return dbuchungsdatum.toString(QStringLiteral("yyMM")) + cstandardkst +
               cbeitragsschemaid.trimmed().left(1) + internal.rightJustified(3, u'0').left(3) +
               QString::number(bzi);
    });
    rep("[BN]", [&] { return filled(belegnr); });
    rep("[EBN]", [&] { return filled(odsbp[BabCol::extbelegnr].toInt()); });
    rep("[JAP]", [&] { return cprefix; });
    rep("[BZI]", [&] { return QString::number(bzi); });
    rep("[BKST]", [&] { return kst; });
    rep("[BZAZ]", [&] { return az.trimmed(); });
    rep("[EBK]", [&] { return lext ? cexternbelegkennzeichen.trimmed() : QString(); });
    // Set for any payment type other than direct debit, an empty one included, whereas [EBK]
    // depends on the payer being external.
    rep("[ZABK]", [&] { return zahlart != u"L" ? cexternbelegkennzeichen.trimmed() : QString(); });
    return transformstandardbuinfo(fill.text(), fadnr, bzname, kindname, postext);
}

// The setting holds one character per payment type, in the order direct debit, transfer, cash.
// With "122" the type L gives 1, while U, Ü and B give 2. An unknown type or a setting that is too
// short gives empty text.
QString bobedatev::getzahlweise(const QString &zahlart) const
{
    const QString k = zahlart.trimmed().toUpper();
    int idx = -1;
    if (k == u"L")
        idx = 0;
    else if (k == u"U" || k == u"Ü")
        idx = 1;
    else if (k == u"B")
        idx = 2;
    return idx >= 0 && idx < czahlweisen.size() ? QString(czahlweisen.at(idx)) : QString();
}

// Builds the nine header fields that the debtor and the booking file have in common, from the time
// stamp to the account length.
QString bobedatev::getheadstr()
{
    const QDateTime now = appContext().now();
    const QDate d = dbuchungsdatum;
    // The fiscal year starts in the year before when the booking month lies ahead of its first
    // month. With a start in August, a booking of March 2024 gives 20230801, one of September 2024
    // gives 20240801.
    int year = d.year();
    if (d.month() < nbeginnmonatwirtschaftsjahr)
        --year;
    const QStringList f{now.toString(QStringLiteral("yyyyMMddHHmmsszzz")),
                        QString(),
                        kQQ,
                        setfield(m_userName, 25),
                        kQQ,
                        cberaternr,
                        cbuchhaltungsmandant.trimmed(),
                        QString::number(year) +
                            QString::number(nbeginnmonatwirtschaftsjahr).rightJustified(2, u'0') +
                            QStringLiteral("01"),
                        QString::number(nsachkontenlaenge)};
    return f.join(u';');
}

// Builds the first line of a file. Both variants come to 31 fields, and the empty ones are
// placeholders that keep the later fields in their columns, so none may be dropped.
QString bobedatev::headline(bool debitoren)
{
    // The period of the booking batch is the whole calendar month of the booking date: for 15
    // February 2024 it runs from 20240201 to 20240229.
    const QDate d = dbuchungsdatum;
    QStringList f;
    if (debitoren)
        f << QStringLiteral("\"EXTF\"") << QStringLiteral("510") << QStringLiteral("16")
          << QStringLiteral("\"Debitoren/Kreditoren\"") << QStringLiteral("3") << getheadstr() << QString()
          << QString() << kQQ << kQQ << QString() << QString() << QString() << kQQ << QString() << kQQ
          << QString() << QString() << kQQ << QString() << QString() << kQQ << kQQ;
    else
        f << QStringLiteral("\"EXTF\"") << QStringLiteral("510") << QStringLiteral("21")
          << QStringLiteral("\"Buchungsstapel\"") << QStringLiteral("4") << getheadstr()
          << QDate(d.year(), d.month(), 1).toString(QStringLiteral("yyyyMMdd"))
          << QDate(d.year(), d.month(), d.daysInMonth()).toString(QStringLiteral("yyyyMMdd"))
          << QStringLiteral("\"Buchungen\"") << kQQ << QStringLiteral("1") << QStringLiteral("0")
          << cfestschreibekennzeichen.trimmed() << QStringLiteral("\"EUR\"") << QString() << kQQ << QString()
          << QString() << kQQ << QString() << QString() << kQQ << kQQ;
    return f.join(u';');
}

// A booking file starts with two lines, the header and then the column names; the bookings follow
// directly.
void bobedatev::writebuchungenhead()
{
    putline(*this, headline(false));
    putline(*this, buchungheadings().join(u';'));
}

// Writes the held-back bookings into a file of their own, using the same open, head and close
// steps as the main file. It runs after the main file is closed, since both go through this one
// object.
bool bobedatev::createexternexportfile()
{
    // Count and file name of the main file are saved first. The held-back bookings were already
    // counted in writebuchung, so the count is put back afterwards and they are not counted twice.
    const int count = nexportcount;
    const QString bookings = cfilename;
    // Marks the second file while it is opened, written and closed. It is taken back below even
    // when opening fails, so it does not reach into a later run.
    lexternbuchungenoutput = true;
    const bool opened = openexport();
    if (opened) {
        if (lnewfile)
            writebuchungenhead();
        // The lines were joined when they were held back, so they go through putline, which also
        // checks their characters.
        for (const QString &line : std::as_const(aexternbuchungen))
            putline(*this, line);
    }
    const bool closed = opened && closeexport();
    lexternbuchungenoutput = false;
    nexportcount = count;
    // The bookings went into two files: the protocol names both.
    if (closed)
        cfilenames = QFileInfo(bookings).fileName() + u'\r' + QFileInfo(cfilename).fileName();
    // Closing alone is not enough: putline may have refused a line, and then m_failed makes the
    // export fail.
    return closed && !m_failed;
}

// The column names in file order, built once at the first call. There are 116 of them, one per
// entry of f in writebuchung; a name added, removed or moved here shifts the headings against the
// values.
const QStringList &bobedatev::buchungheadings()
{
    static const QStringList h = [] {
        QStringList l{QStringLiteral("Umsatz (ohne Soll/Haben-Kz)"),
                      QStringLiteral("Soll/Haben-Kennzeichen"),
                      QStringLiteral("WKZ Umsatz"),
                      QStringLiteral("Kurs"),
                      QStringLiteral("Basis-Umsatz"),
                      QStringLiteral("WKZ Basis-Umsatz"),
                      QStringLiteral("Konto"),
                      QStringLiteral("Gegenkonto (ohne BU-Schlüssel)"),
                      QStringLiteral("BU-Schlüssel"),
                      QStringLiteral("Belegdatum"),
                      QStringLiteral("Belegfeld 1"),
                      QStringLiteral("Belegfeld 2"),
                      QStringLiteral("Skonto"),
                      QStringLiteral("Buchungstext"),
                      QStringLiteral("Postensperre"),
                      QStringLiteral("Diverse Adressnummer"),
                      QStringLiteral("Geschäftspartnerbank"),
                      QStringLiteral("Sachverhalt"),
                      QStringLiteral("Zinssperre"),
                      QStringLiteral("Beleglink")};
        // Eight pairs of kind and content fill columns 21 to 36.
        for (int i = 1; i <= 8; ++i)
            l << QStringLiteral("Beleginfo - Art %1").arg(i)
              << QStringLiteral("Beleginfo - Inhalt %1").arg(i);
        l << QStringLiteral("KOST1 - Kostenstelle") << QStringLiteral("KOST2 - Kostenstelle")
          << QStringLiteral("Kost-Menge") << QStringLiteral("EU-Land u. UStID")
          << QStringLiteral("EU-Steuersatz") << QStringLiteral("Abw. Versteuerungsart")
          << QStringLiteral("Sachverhalt L+L") << QStringLiteral("Funktionsergänzung L+L")
          << QStringLiteral("BU 49 Hauptfunktionstyp") << QStringLiteral("BU 49 Hauptfunktionsnummer")
          << QStringLiteral("BU 49 Funktionsergänzung");
        // Twenty pairs fill columns 48 to 87; writebuchung uses the first two of them for the
        // configured additional information.
        for (int i = 1; i <= 20; ++i)
            l << QStringLiteral("Zusatzinformation - Art %1").arg(i)
              << QStringLiteral("Zusatzinformation- Inhalt %1").arg(i);
        l << QStringLiteral("Stück") << QStringLiteral("Gewicht") << QStringLiteral("Zahlweise")
          << QStringLiteral("Forderungsart") << QStringLiteral("Veranlagungsjahr")
          << QStringLiteral("Zugeordnete Fälligkeit") << QStringLiteral("Skontotyp")
          << QStringLiteral("Auftragsnummer") << QStringLiteral("Buchungstyp")
          << QStringLiteral("Ust-Schlüssel (Anzahlungen)") << QStringLiteral("EU-Land (Anzahlungen)")
          << QStringLiteral("Sachverhalt L+L (Anzahlungen)") << QStringLiteral("EU-Steuersatz (Anzahlungen)")
          << QStringLiteral("Erlöskonto (Anzahlungen)") << QStringLiteral("Herkunft-Kz")
          << QStringLiteral("Buchungs GUID") << QStringLiteral("KOST-Datum")
          << QStringLiteral("Mandatsreferenz") << QStringLiteral("Skontosperre")
          << QStringLiteral("Gesellschaftername") << QStringLiteral("Beteiligtennummer")
          << QStringLiteral("Identifikationsnummer") << QStringLiteral("Zeichnernummer")
          << QStringLiteral("Postensperre bis") << QStringLiteral("Bezeichnung SoBil-Sachverhalt")
          << QStringLiteral("Kennzeichen SoBil-Buchung") << QStringLiteral("Festschreibung")
          << QStringLiteral("Leistungsdatum") << QStringLiteral("Datum Zuord. Steuerperiode");
        return l;
    }();
    return h;
}

} // namespace kita
