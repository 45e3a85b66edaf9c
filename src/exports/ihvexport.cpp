/*
 * Turns fee vouchers into fixed-width IHV records, whose columns are declared once in layout
 * tables and filled by column name. Init() loads the texts and codes from the settings table;
 * records() refuses codes that are not numeric before the inherited voucher scan starts. For a
 * position and payer, bookposition() finds the addressee and hands it to writebuchung(), which
 * expands the text patterns, numbers the record and adds it. Persons and the youth office share
 * that path as Empfaenger values. The current voucher row and the record counter are shared member
 * state, so records are made one after another.
 */
#include "exports/ihvexport.h"

#include "app/settings.h"
#include "exports/exportlines.h"
#include "exports/feesettingrows.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"

#include <QRegularExpression>

namespace kita {

namespace {

// ---- IHV: the exporter's own entries of section "Beitrag"; an empty entry gives the default.
struct IhvSettingDefs
{
    // A new setting needs a member here, a row in ihvSettingDefs() and its name in kRows, and
    // Init() has to copy it into a bobeihv member before it can reach a record.
    SettingDef buchungstextformat, belegnrformat, containernr, haushaltskennzeichen, kapitel, titel,
        titelzusatz, pkart, ebene1, ebene2, mahnschluessel, schluesselkleinbetrag, schluesselverzugszins,
        feststeller, immobiliennummer, levkey, kontrolleerforderlich, verfahrenskennzeichen;
};

// Built on the first call and kept until the program ends. Being a function-local static, the
// table is ready whenever it is asked for, even while other static objects are still being
// initialised.
const IhvSettingDefs &ihvSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chbIHV", "txtIHV", "Beitrag");
    // A row gives the key, the caption and the default. Numeric codes are kept as texts, with
    // leading zeros as in "0101"; writebuchung() converts them only when it fills a record.
    static const IhvSettingDefs d{
        .buchungstextformat = r.text("Buchungstextformat", "Buchungstext", "[GT] [BP] [KN]"),
        .belegnrformat = r.text("BelegNrFormat", "Belegnummer", ""),
        .containernr = r.text("ContainerNr", "Containernummer", "251"),
        .haushaltskennzeichen = r.text("Haushaltskennzeichen", "Haushaltskennzeichen", "001"),
        .kapitel = r.text("Kapitel", "Kapitel", "0101"),
        .titel = r.text("Titel", "Titel", "11151"),
        .titelzusatz = r.text("Titelzusatz", "Titelzusatz", "000000"),
        .pkart = r.text("PKArt", "Personenkontoart", "0"),
        .ebene1 = r.text("Ebene1", "Ebene 1", "50"),
        .ebene2 = r.text("Ebene2", "Ebene 2", "5005"),
        .mahnschluessel = r.text("MahnSchluessel", "Mahnschlüssel", "21"),
        .schluesselkleinbetrag = r.text("SchluesselKleinbetrag", "Schlüssel Kleinbetrag", "01"),
        .schluesselverzugszins = r.text("Schluesselverzugszins", "Schlüssel Verzugszins", "0"),
        .feststeller = r.text("Feststeller", "Feststeller", ""),
        .immobiliennummer = r.text("ImmobilienNummer", "Immobiliennummer", ""),
        .levkey = r.text("LEVKey", "Lastschriftschlüssel", "03"),
        .kontrolleerforderlich = r.text("KontrolleErforderlich", "Kontrolle erforderlich", "N"),
        .verfahrenskennzeichen = r.text("Verfahrenskennzeichen", "Verfahrenskennzeichen", "B"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef IhvSettingDefs::*kRows[] = {&IhvSettingDefs::buchungstextformat,
                                                 &IhvSettingDefs::belegnrformat,
                                                 &IhvSettingDefs::containernr,
                                                 &IhvSettingDefs::haushaltskennzeichen,
                                                 &IhvSettingDefs::kapitel,
                                                 &IhvSettingDefs::titel,
                                                 &IhvSettingDefs::titelzusatz,
                                                 &IhvSettingDefs::pkart,
                                                 &IhvSettingDefs::ebene1,
                                                 &IhvSettingDefs::ebene2,
                                                 &IhvSettingDefs::mahnschluessel,
                                                 &IhvSettingDefs::schluesselkleinbetrag,
                                                 &IhvSettingDefs::schluesselverzugszins,
                                                 &IhvSettingDefs::feststeller,
                                                 &IhvSettingDefs::immobiliennummer,
                                                 &IhvSettingDefs::levkey,
                                                 &IhvSettingDefs::kontrolleerforderlich,
                                                 &IhvSettingDefs::verfahrenskennzeichen};
// Init() does not read kRows, so a setting left out of it would still be exported and be missing
// only from the joined table, which no export run would show.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of IhvSettingDefs once");

// The variable exists only for the call in its initialiser. The rows are handed over as a
// function, so the table can be built when it is asked for.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("IhvSettingDefs"), [] { return settingRows(ihvSettingDefs(), kRows); });

// Compared with a payment type that payer() has already put into upper case.
const QString kLastschrift = QStringLiteral("L");

// clang-format off
const FixedLayout kHead(u"IHV head", bobeihv::kHeadLength, {
    FixedField::constant(u"Kennung", 1, u"0000000000000"),
    FixedField::constant(u"Programm", 21, u"fv-velnar"),
    FixedField::constant(u"Version", 61, u"2.3.0"),
});

// Texts are cut to their fields; numbers, codes, amounts and dates must fit.
const FixedLayout kData(u"IHV data", bobeihv::kRecordLength, {
    FixedField::number(u"Satznummer", 1, 10),
    FixedField::text(u"Containernummer", 11, 10),
    FixedField::text(u"Belegnummer", 21, 40),
    // A payer without a person account: blank, not zeros.
    FixedField::number(u"Personenkonto", 61, 12).blankWhenUnset(),
    FixedField::number(u"Anordnungsstelle", 73, 7),
    // Zero-filled when it is a number, else a text: set as made.
    FixedField::exact(u"Unternummer", 80, 7),
    FixedField::number(u"Jahr", 87, 4),
    FixedField::number(u"Haushaltskennzeichen", 91, 3),
    FixedField::number(u"Kapitel", 104, 4),
    FixedField::number(u"Titel", 108, 5),
    FixedField::constant(u"Titeltrenner", 113, u"0"),
    FixedField::number(u"Titelzusatz", 114, 6),
    FixedField::text(u"Ebene 1", 120, 10),
    FixedField::text(u"Ebene 2", 130, 10),
    FixedField::text(u"Haushaltsstelle", 140, 20),
    FixedField::exact(u"Vorzeichen", 160, 1),
    FixedField::number(u"Betrag", 161, 13),
    FixedField::exact(u"Fälligkeit", 174, 10),
    FixedField::exact(u"Fälligkeit Zahlung", 184, 10),
    FixedField::constant(u"Kennzeichen", 194, u"N1"),
    FixedField::text(u"Mahnschlüssel", 258, 2),
    FixedField::text(u"Schlüssel Kleinbetrag", 260, 2),
    FixedField::text(u"Schlüssel Verzugszins", 280, 1),
    FixedField::text(u"Anrede", 281, 5),
    FixedField::text(u"Namenstitel", 286, 29),
    FixedField::text(u"Name", 315, 35),
    FixedField::text(u"Vorname", 350, 35),
    FixedField::text(u"Ortsteil", 385, 35),
    FixedField::text(u"Straße", 420, 35),
    FixedField::text(u"PLZ", 455, 5),
    FixedField::text(u"Ort", 460, 27),
    FixedField::constant(u"Land", 487, u"DE"),
    FixedField::text(u"Buchungstext", 489, 81),
    FixedField::number(u"Personenkontoart", 570, 3),
    FixedField::text(u"Feststeller", 573, 40),
    FixedField::exact(u"Kontokennzeichen", 613, 2),
    FixedField::text(u"Kontrolle erforderlich", 615, 2),
    FixedField::text(u"Verfahrenskennzeichen", 617, 2),
    FixedField::constant(u"Raten", 759, u"0000000001"),
    FixedField::constant(u"Rate", 769, u"0000000001"),
    FixedField::text(u"Lastschriftschlüssel", 806, 2),
    FixedField::text(u"Immobiliennummer", 905, 10),
    FixedField::constant(u"Ende", 915, u"N"),
});
// clang-format on

QString field(const Value &v)
{
    // The trimming makes a column of blanks count as empty, which the name test in payer() relies
    // on.
    return v.toString().trimmed();
}

// A setting that the record writes as a number: its digits, or "" when it holds others.
bool isNumber(const QString &text)
{
    // The answer is only whether the whole text consists of digits: "0101" passes, while an empty
    // text, "-5" and "1.5" fail. The expression is compiled once and reused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

} // namespace

bobeihv::bobeihv()
{
    // With this on, bookposition() passes on the voucher's extbelegnr, which the placeholder [BN]
    // prints; with it off the number would be 0.
    lcreatebelegnr = true;
    lautofadnr = false;
    // The record has no columns for bank data: a direct debit shows only in the key under
    // "Lastschriftschlüssel".
    lvalidatebankverbindung = false;
    lvalidatebzanschrift = false;
    lvalidatefadnrbereich = false;
    cabrperiodeconnchar = QStringLiteral("-");
}

// Base settings come first, then this exporter's own, then afterinit(). Without a settings store
// the members keep what they hold; if they are still empty, records() refuses the run, because an
// empty code is not a number.
bool bobeihv::Init()
{
    bobeitragsexport::Init();
    const IhvSettingDefs &x = ihvSettingDefs();
    if (oini) {
        const FeeSectionStores fee(*oini, cinisect);
        // The default from the table is passed as the fallback, so a missing "Kapitel" gives
        // "0101" and the defaults are kept in one place only.
        const auto text = [&fee](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
        cbutextformat = text(x.buchungstextformat);
        cbelegnrformat = text(x.belegnrformat);
        ccontainernr = text(x.containernr);
        chaushaltskennzeichen = text(x.haushaltskennzeichen);
        ckapitel = text(x.kapitel);
        ctitel = text(x.titel);
        ctitelzusatz = text(x.titelzusatz);
        cpkart = text(x.pkart);
        cebene1 = text(x.ebene1);
        cebene2 = text(x.ebene2);
        cmahnschluessel = text(x.mahnschluessel);
        cschluesselkleinbetrag = text(x.schluesselkleinbetrag);
        cschluesselverzugszins = text(x.schluesselverzugszins);
        cfeststeller = text(x.feststeller);
        cimmobiliennummer = text(x.immobiliennummer);
        clevkey = text(x.levkey);
        ckontrolleerforderlich = text(x.kontrolleerforderlich);
        cverfahrenskennzeichen = text(x.verfahrenskennzeichen);
    }
    afterinit();
    return true;
}

// Asks getnextfilenr() on each call, so a second call may give another name. Keep the result
// instead of calling again.
QString bobeihv::getfilename()
{
    return getexportpath() + QStringLiteral("IHV-kita-") + QString::number(getnextfilenr()) +
           QStringLiteral(".txt");
}

// Static, so the column positions can be read without an exporter object.
const FixedLayout &bobeihv::headLayout()
{
    return kHead;
}

const FixedLayout &bobeihv::dataLayout()
{
    return kData;
}

// No column is set because the header consists of constants: zeros from column 1, the program name
// from 21 and the version from 61.
std::optional<FixedRecord> bobeihv::head()
{
    return FixedRecord(headLayout());
}

// Checks the settings before the scan, so a bad code stops the run before a record exists.
bool bobeihv::records()
{
    // Restarts the numbering, so a second run on the same object begins with Satznummer 1 again.
    nsetnr = 0;
    // The budget classification is written as numbers; one that is none would reach the
    // cash system as zeros.
    const struct
    {
        // Refers to the exporter's member instead of copying it; the table lives only as long as
        // this call.
        const QString &value;
        const char *caption;
    } numbers[] = {{chaushaltskennzeichen, "Haushaltskennzeichen"},
                   {ckapitel, "Kapitel"},
                   {ctitel, "Titel"},
                   {ctitelzusatz, "Titelzusatz"},
                   {cpkart, "PKArt"}};
    // Stops at the first bad code, so the user sees one message at a time. A Titel of "11a51"
    // would become 0 in writebuchung(), since toLongLong() returns 0 for a text it cannot convert.
    for (const auto &n : numbers)
        if (!isNumber(n.value)) {
            MsgErr(QStringLiteral("Die Einstellung ") + QLatin1String(n.caption) + QStringLiteral(" (") +
                   n.value +
                   QStringLiteral(") ist keine Zahl.\rDie Ausgabe der Beitragsdaten wird abgebrochen."));
            return false;
        }
    // When validatedebitoren() returns false, the && skips the inherited scan and no voucher is
    // booked.
    return validatedebitoren() && FixedCashExport::records();
}

// Reads the current voucher row, so odsbp must stand on the voucher being booked. The result holds
// its own texts and does not depend on the row afterwards.
bobeihv::Empfaenger bobeihv::payer(Payer slot) const
{
    // Any slot but Abz and Wbz reads the first payer's columns. Payer::Ja would therefore get the
    // first payer's address, which is why bookposition() sends it to youthoffice().
    const Payer p = slot == Payer::Abz || slot == Payer::Wbz ? slot : Payer::Bz;
    const auto f = [&](PayerCol c) { return field(odsbp(p, c)); };
    Empfaenger e;
    e.fadnr = odsbp(p, PayerCol::FadNr).toInt();
    e.name = f(PayerCol::Name);
    e.anrede = f(PayerCol::Anrede);
    e.titel = f(PayerCol::Titel);
    e.nname = f(PayerCol::NName);
    e.vorname = f(PayerCol::Vorname);
    e.ortteil = f(PayerCol::Ortteil);
    e.strasse = f(PayerCol::Strasse);
    e.plz = f(PayerCol::Plz);
    e.wohnort = f(PayerCol::Wohnort);
    // Upper case lets a stored "l" count as direct debit too.
    e.zahlart = f(PayerCol::ZahlArt).toUpper();
    // A payer known by one name only (an office, a firm) is addressed under that name.
    if (e.nname.isEmpty() && e.vorname.isEmpty())
        e.nname = e.name;
    return e;
}

// Reads the office oJA is currently set to. ocalcbeitrag and its oJA must exist, and the provider
// must already stand on the voucher's office.
bobeihv::Empfaenger bobeihv::youthoffice() const
{
    const bojugendamtprovider &ja = *ocalcbeitrag->oJA;
    Empfaenger e;
    e.fadnr = ja.getfadnr();
    // Both members are needed: nname fills the column Name, name serves the placeholder [BZ]. The
    // payment type stays empty, so an office record never gets the direct-debit key.
    e.name = e.nname = ja.getname().trimmed();
    e.strasse = ja.getstrasse().trimmed();
    e.plz = ja.getplz().trimmed();
    e.wohnort = ja.getort().trimmed();
    return e;
}

std::optional<FixedCashExport::VoucherPayer> bobeihv::youthofficepayer(const bojugendamtprovider &ja) const
{
    // An office without a positive account number yields no payer to book. A person without one is
    // treated differently: writebuchung() still makes the record and leaves the account column
    // blank.
    if (ja.getfadnr() <= 0)
        return std::nullopt;
    return VoucherPayer{Payer::Ja, ja.getfadnr(), ja.getobjnr()};
}

// The slot selects amount and mark, while the Empfaenger only says whom the record names; both
// must belong to the same payer.
void bobeihv::bookposition(const VoucherPayer &who, int pos)
{
    const qint64 belegnr = lcreatebelegnr ? odsbp[BabCol::extbelegnr].toInt() : 0;
    writebuchung(pos, who.payer, who.payer == Payer::Ja ? youthoffice() : payer(who.payer), belegnr);
}

// Serves the booking text and the voucher number alike. [FAD] and [BZ] name the addressee, [BZFAD]
// and [BZNAME] come from the row's bz columns; the two pairs can differ on a record for another
// payer.
QString bobeihv::transformbuinfo(const QString &pattern, const Empfaenger &to, int pos, Payer slot,
                                 const QString &kstpart2, qint64 belegnr) const
{
    const QDate ref = dbuchungsdatum;
    // Pads with zeros to nbelegnrstellen digits: with 6, 1234 becomes 001234. A longer number
    // stays whole, and a setting of 0 or less turns the padding off.
    const auto feeexportnum = [this](qint64 v) {
        return nbelegnrstellen > 0 ? QString::number(v).rightJustified(nbelegnrstellen, u'0')
                                   : QString::number(v);
    };
    // The values are functions, so a placeholder is computed only when the pattern contains it.
    // They capture the arguments by reference and must not outlive this call.
    const QHash<QString, std::function<QString()>> values{
        {QStringLiteral("[FAD]"), [&] { return QString::number(to.fadnr); }},
        {QStringLiteral("[BN]"), [&] { return feeexportnum(belegnr); }},
        {QStringLiteral("[BPS]"), [&] { return cabrperiodesmall; }},
        {QStringLiteral("[BP]"), [&] { return cabrperiode; }},
        {QStringLiteral("[GT]"),
         [&] {
             // Leading underscores are not printed: "__Essen" becomes "Essen".
             QString g = getpostext(pos);
             while (g.startsWith(u'_'))
                 g.remove(0, 1);
             return g.trimmed();
         }},
        {QStringLiteral("[BZ]"), [&] { return to.name; }},
        {QStringLiteral("[KN]"), [&] { return field(odsbp[BabCol::kindname]); }},
        {QStringLiteral("[BSID]"), [&] { return cbeitragsschemaid.trimmed(); }},
        {QStringLiteral("[BSBEZ]"), [&] { return cbeitragsschema; }},
        {QStringLiteral("[IBN]"), [&] { return feeexportnum(odsbp[BabCol::belegnr].toInt()); }},
        {QStringLiteral("[EXTMANID]"), [&] { return clientField(QStringLiteral("extmanid")); }},
        {QStringLiteral("[JJMM]"),
         [&] { return ref.isValid() ? ref.toString(QStringLiteral("yyMM")) : QString(); }},
        {QStringLiteral("[JAP]"), [] { return QString(); }},
        {QStringLiteral("[BZI]"),
         [&] {
             // The payers give 1 to 3, the youth office 4.
             return QString::number(slot == Payer::Bz    ? 1
                                    : slot == Payer::Abz ? 2
                                    : slot == Payer::Wbz ? 3
                                                         : 4);
         }},
        {QStringLiteral("[BUI]"), [&] { return QString::number(pos); }},
        {QStringLiteral("[KST]"), [&] { return cstandardkst; }},
        {QStringLiteral("[BKST]"), [&] { return kstpart2; }},
        {QStringLiteral("[MANEINRNR]"), [&] { return clientField(QStringLiteral("einrnummer")); }},
        {QStringLiteral("[BZNAME]"), [&] { return field(odsbp[BabCol::bzname]); }},
        {QStringLiteral("[BZFAD]"), [&] { return QString::number(odsbp[BabCol::bzfadnr].toInt()); }},
        {QStringLiteral("[KID]"), [&] { return QString::number(odsbp[BabCol::kindid].toInt()); }},
    };
    // Returning false reports a key that the table does not know and leaves out untouched.
    return expandPattern(pattern, [&values](const QString &key, QString &out) {
        const auto it = values.constFind(key);
        if (it == values.cend())
            return false;
        out = it.value()();
        return true;
    });
}

void bobeihv::writebuchung(int pos, Payer slot, const Empfaenger &to, qint64 belegnr)
{
    // A zero amount leaves before nsetnr is raised, so skipped positions make no gaps in the
    // record numbers.
    const Money a = amount(pos, slot);
    if (a == Money())
        return;
    // A refund is booked as a payment to the person, never as a further claim.
    const bool credit = mark(pos, slot) == u"H";
    const QString kst = getposkst(pos);
    // The cost centre is split at the slash: "4711/20" gives "4711" for the column Haushaltsstelle
    // and "20" for the placeholder [BKST].
    const QString kst1 = GetParam(kst, 1, QStringLiteral("/")), kst2 = GetParam(kst, 2, QStringLiteral("/"));
    const QString text = transformbuinfo(cbutextformat, to, pos, slot, kst2, belegnr);
    const QString beleg = transformbuinfo(cbelegnrformat, to, pos, slot, kst2, belegnr);
    // Without a calculation the date is invalid, and date() below turns that into an empty text
    // for both due-date columns.
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QDate ref = dbuchungsdatum;
    // "Herrn" in any letter case becomes "Herr"; other salutations go on unchanged and are cut to
    // the five characters of their column.
    QString anrede = to.anrede;
    if (anrede.compare(QStringLiteral("Herrn"), Qt::CaseInsensitive) == 0)
        anrede = QStringLiteral("Herr");
    // The parameter becomes the Unternummer. "12" is written as "0000012", and surplus leading
    // zeros vanish in the conversion, so "00000012" gives the same. A text is cut to seven
    // characters below because its column is declared exact and does not cut.
    const QString extmanpar1 = extmanparItem(1);
    // Texts trimmed and in the SEPA text set; a number as its digits.
    const auto t = [](const QString &v) { return fsSEPAText(v.trimmed()); };
    const auto date = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    // From here on a record is certain, so the number can be used up.
    ++nsetnr;
    FixedRecord r(dataLayout());
    // Columns are addressed by name, so the order of these calls does not matter. Kapitel "0101"
    // is passed as the number 101 into a column four wide. The sign has a column of its own next
    // to the amount.
    r.set(u"Satznummer", qint64(nsetnr))
        .set(u"Containernummer", t(ccontainernr))
        .set(u"Belegnummer", t(beleg))
        .set(u"Anordnungsstelle", clientField(QStringLiteral("extmanid")).toLongLong())
        .set(u"Unternummer", isNumber(extmanpar1)
                                 ? QString::number(extmanpar1.toLongLong()).rightJustified(7, u'0')
                                 : t(extmanpar1).left(7))
        .set(u"Jahr", qint64(ref.isValid() ? ref.year() : 0))
        .set(u"Haushaltskennzeichen", chaushaltskennzeichen.toLongLong())
        .set(u"Kapitel", ckapitel.toLongLong())
        .set(u"Titel", ctitel.toLongLong())
        .set(u"Titelzusatz", ctitelzusatz.toLongLong())
        .set(u"Ebene 1", t(cebene1))
        .set(u"Ebene 2", t(cebene2))
        .set(u"Haushaltsstelle", t(kst1))
        .set(u"Vorzeichen", credit ? QStringLiteral("-") : QStringLiteral("+"))
        .set(u"Betrag", a.toPlainString(2))
        .set(u"Fälligkeit", date(faellig))
        .set(u"Fälligkeit Zahlung", date(faellig))
        .set(u"Mahnschlüssel", t(cmahnschluessel))
        .set(u"Schlüssel Kleinbetrag", t(cschluesselkleinbetrag))
        .set(u"Schlüssel Verzugszins", t(cschluesselverzugszins))
        .set(u"Anrede", t(anrede))
        .set(u"Namenstitel", t(to.titel))
        .set(u"Name", t(to.nname))
        .set(u"Vorname", t(to.vorname))
        .set(u"Ortsteil", t(to.ortteil))
        .set(u"Straße", t(to.strasse))
        .set(u"PLZ", t(to.plz))
        .set(u"Ort", t(to.wohnort))
        .set(u"Buchungstext", t(text))
        .set(u"Personenkontoart", cpkart.toLongLong())
        .set(u"Feststeller", t(cfeststeller))
        .set(u"Kontokennzeichen", to.fadnr == 0 ? QStringLiteral("12") : QStringLiteral("13"))
        .set(u"Kontrolle erforderlich", t(ckontrolleerforderlich))
        .set(u"Verfahrenskennzeichen", t(cverfahrenskennzeichen))
        // The direct-debit key belongs to the payer the order is addressed to.
        .set(u"Lastschriftschlüssel", to.zahlart == kLastschrift ? t(clevkey) : QString())
        .set(u"Immobiliennummer", t(cimmobiliennummer));
    // Leaving the column unset is what keeps it blank; setting 0 would not. The same test gives
    // Kontokennzeichen 12 without an account and 13 with one.
    if (to.fadnr != 0)
        r.set(u"Personenkonto", to.fadnr);
    add(r);
}

} // namespace kita
