/*
 * Builds the fixed-width records of a Varial cash export: bookings, debtor master records,
 * communication records and, when switched on, direct debit mandates. A table of settings feeds
 * Init, which copies them into members, and a set of fixed layouts gives each record its field
 * positions. records() is the centre of a run: it clears the state of the last run, asks about
 * existing files, has the debtors and bookings turned into records held in memory, and then names
 * the files they go to. Bookings flow from bookpayer through writeslot or directly into
 * writebuchung, which chooses accounts, sign and type. The total line of a split voucher must come
 * before its positions, because these take over its booking type through m_lastbuart.
 */
#include "exports/varialexport.h"

#include "data/cursors.h"
#include "data/session.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

using cashfile::fixLeft;
using cashfile::zeros;

namespace {

// The Varial exporter's own entries of the fee section.
struct VarialSettings
{
    // The designated initializers in varialSettings() must follow this order of declaration, so a
    // new setting goes to the same place in both, and its member pointer into kRows.
    SettingDef splittbuchungen, buchungstextformat, fremdbelegnummer, zuordnung, belegnrformat,
        verrechnungsbelegnummer, belegnummernsetzen, datumsformat, dezimaltrennzeichen, buchungsdateiname,
        debitorendateiname, debitorenkommdateiname, mandatedateiname, exportdateimandate,
        lsausgleichsbuchungen, lsausgleichskonto, zahlungskondition, steuerschluessel, abstimmkonto;
};

// Built on the first call and shared afterwards. Being local to the function it is ready even when
// kJoined asks for the rows during static initialization, before other globals can be relied on.
// Init reads its values through the same definitions, so key and default stand in one place.
const VarialSettings &varialSettings()
{
    // clang-format off
    constexpr FeeSettingRows r("chb", "txt");
    static const VarialSettings d{
        .splittbuchungen = r.on("SplittBuchungen", "Splittbuchungen", false),
        .buchungstextformat = r.text("BuchungstextFormat", "Buchungstext", "[FAD] [GT] [KN] [BP]"),
        .fremdbelegnummer = r.text("Fremdbelegnummer", "Fremdbelegnummer", ""),
        .zuordnung = r.text("Zuordnung", "Zuordnung", ""),
        .belegnrformat = r.text("BelegNrFormat", "Belegnummer", "[FAD] [BP]"),
        .verrechnungsbelegnummer = r.text("Verrechnungsbelegnummer", "Verrechnungsbelegnummer", ""),
        .belegnummernsetzen = r.on("BelegnummernSetzen", "Belegnummern setzen", false),
        .datumsformat = r.text("Datumsformat", "Datumsformat", "jjmmtt"),
        .dezimaltrennzeichen = r.text("Dezimaltrennzeichen", "Dezimaltrennzeichen", ","),
        .buchungsdateiname = r.text("BuchungsDateiName", "Buchungsdatei", "XXSEQINP.TXT"),
        .debitorendateiname = r.text("DebitorenDateiName", "Personenkontendatei", "XXSEQIPK.TXT"),
        .debitorenkommdateiname = r.text("DebitorenKommDateiName", "Kommunikationsdatei", "XXSEQIKO.TXT"),
        .mandatedateiname = r.text("MandateDateiName", "Mandatedatei", "XXSEQIPZ.TXT"),
        .exportdateimandate = r.on("ExportDateiMandate", "Mandatedatei ausgeben", true),
        .lsausgleichsbuchungen = r.on("LSAusgleichsBuchungen", "Ausgleichsbuchungen für Lastschriften", false),
        .lsausgleichskonto = r.text("LSAusgleichsKonto", "Verrechnungskonto der Lastschrift-Ausgleichsbuchungen", ""),
        .zahlungskondition = r.text("Zahlungskondition", "Zahlungskondition", "020"),
        .steuerschluessel = r.text("Steuerschluessel", "Steuerschlüssel", "097"),
        .abstimmkonto = r.text("Abstimmkonto", "Abstimmkonto", "14029"),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef VarialSettings::*kRows[] = {
    &VarialSettings::splittbuchungen,       &VarialSettings::buchungstextformat,
    &VarialSettings::fremdbelegnummer,      &VarialSettings::zuordnung,
    &VarialSettings::belegnrformat,         &VarialSettings::verrechnungsbelegnummer,
    &VarialSettings::belegnummernsetzen,    &VarialSettings::datumsformat,
    &VarialSettings::dezimaltrennzeichen,   &VarialSettings::buchungsdateiname,
    &VarialSettings::debitorendateiname,    &VarialSettings::debitorenkommdateiname,
    &VarialSettings::mandatedateiname,      &VarialSettings::exportdateimandate,
    &VarialSettings::lsausgleichsbuchungen, &VarialSettings::lsausgleichskonto,
    &VarialSettings::zahlungskondition,     &VarialSettings::steuerschluessel,
    &VarialSettings::abstimmkonto};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of VarialSettings once");

// Exists for the side effect of its initializer, which hands the rows over under the name
// "VarialSettings" at program start. The value itself is not read, hence the attribute.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("VarialSettings"), [] { return settingRows(varialSettings(), kRows); });

// A number's digits filled with zeros on the left to width; a longer number stays longer, so
// that the field it goes into refuses it.
QString padded(qint64 n, int width)
{
    // The sign is dropped, so padded(-42, 5) gives "00042". padded(123456, 5) stays "123456",
    // because rightJustified does not truncate unless told to.
    return QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
}

// The head of the master records: "XX", the accounting client, "1" and the debtor number.
QList<FixedField> masterHead()
{
    // Positions count from 1: two characters at 1, three at 3, one at 6 and eight at 7, so the
    // fields that follow start at 15. The debtor number takes exactly eight characters, which is
    // why formatdebitorennr adds a blank to a number of seven digits.
    return {FixedField::constant(u"Kennung", 1, u"XX"), FixedField::number(u"Mandant", 3, 3),
            FixedField::constant(u"Kontoart", 6, u"1"), FixedField::exact(u"Debitorennummer", 7, 8)};
}

// Each entry gives the start, counted from 1, and the width or the constant itself. Neighbours
// must not overlap: the amount covers 116 to 129, its sign stands at 130, the zeros cover 131 to
// 160 and the tax key starts at 161. The names are the keys that writebuchung passes to set(), so
// a renamed field must be renamed there too.
QList<FixedField> bookingFields(bool eight)
{
    // With debtor numbers of eight digits the last two fields move by three: 550 becomes 553 and
    // the closing "J" goes from 629 to 632, the length kBookings8 is declared with. The fields
    // before them keep their places.
    const int shift = eight ? 3 : 0;
    // clang-format off
    return {
        FixedField::constant(u"Kennung", 1, u"XX"),
        FixedField::number(u"Mandant", 3, 3),
        FixedField::exact(u"Monat", 6, 6, u'0'),
        FixedField::text(u"Datum", 12, 6),
        FixedField::number(u"Dateinummer", 18, 6),
        FixedField::number(u"Satznummer", 24, 5),
        FixedField::exact(u"Buchungsart", 34, 3),
        FixedField::exact(u"Soll", 40, 9),
        FixedField::exact(u"Haben", 49, 9),
        FixedField::text(u"Belegnummer", 69, 11),
        FixedField::text(u"Belegdatum", 83, 6),
        FixedField::exact(u"Art", 95, 3),
        FixedField::constant(u"Nullen", 104, u"0000000000"),
        FixedField::exact(u"Betragsart", 114, 2),
        FixedField::number(u"Betrag", 116, 14),
        FixedField::exact(u"Vorzeichen", 130, 1),
        FixedField::constant(u"Nullen 2", 131, u"000000000000000000000000000000"),
        FixedField::text(u"Steuerschlüssel", 161, 3),
        FixedField::text(u"Fremdbelegnummer", 293, 25),
        FixedField::text(u"Zuordnung", 318, 20),
        FixedField::text(u"Buchungstext", 338, 50),
        FixedField::constant(u"Null", 388, u"0"),
        FixedField::constant(u"Eins", 407, u"1"),
        FixedField::number(u"Kostenstelle", 408, 5),
        FixedField::text(u"Verrechnungsbelegnummer", 550 + shift, 11),
        FixedField::constant(u"Ende", 629 + shift, u"J"),
    };
    // clang-format on
}

// Both variants share the head and the text fields and have the same record length of 331. The QVM
// variant merely goes without the five blocks of zeros.
QList<FixedField> personFields(bool qvm)
{
    // clang-format off
    QList<FixedField> f = masterHead();
    f << FixedField::text(u"Kindname", 15, 15)
      << FixedField::constant(u"Kennzahl", 107, u"110020")
      << FixedField::text(u"Abstimmkonto", 113, 8)
      << FixedField::text(u"Steuerschlüssel", 121, 3)
      << FixedField::text(u"Zahlungskondition", 124, 3);
    // QString(18, u'0') is a run of 18 zeros, so this first block covers 127 to 144. Changing a
    // count changes which columns hold zeros.
    if (!qvm)
        f << FixedField::constant(u"Nullen 1", 127, QString(18, u'0'))
          << FixedField::constant(u"Nullen 2", 160, QString(27, u'0'))
          << FixedField::constant(u"Nullen 3", 202, QString(25, u'0'))
          << FixedField::constant(u"Nullen 4", 232, QString(5, u'0'))
          << FixedField::constant(u"Nullen 5", 267, QString(19, u'0'));
    // clang-format on
    return f;
}

// Up to the telephone number both variants agree; after it the positions differ, for example the
// IBAN at 1195 for QVM and at 1193 otherwise. The set of fields differs as well: the e-mail exists
// for QVM alone, and bank code, account number and bank name for the other variant alone.
// makedebitoren asks isqvm() before it sets any of these, and both places have to stay in step.
QList<FixedField> kommFields(bool qvm)
{
    // clang-format off
    QList<FixedField> f = masterHead();
    f << FixedField::constant(u"Nullen 1", 15, QString(11, u'0'))
      << FixedField::text(u"Kindname", 26, 15)
      << FixedField::constant(u"Nullen 2", 41, u"000")
      << FixedField::constant(u"Nullen 3", 50, u"0000")
      << FixedField::text(u"Name", 54, 40)
      << FixedField::text(u"Kind", 94, 40)
      << FixedField::text(u"Straße", 194, 40)
      << FixedField::text(u"PLZ", 234, 10)
      << FixedField::text(u"Ort", 244, 40)
      << FixedField::constant(u"Nullen 4", 372, u"000")
      << FixedField::text(u"Kurzname", 375, 20)
      << FixedField::text(u"Telefon", 445, 20);
    // The fields marked blankWhenUnset are those makedebitoren leaves untouched for a payer who
    // does not pay by debit. The remaining fields that are not constants are set for each payer.
    if (qvm)
        f << FixedField::text(u"Mahngruppe", 704, 2)
          << FixedField::exact(u"Zahlweg", 729, 2)
          << FixedField::constant(u"Kennzahl 1", 778, u"000  00")
          << FixedField::constant(u"Kennzahl 2", 878, u"004")
          << FixedField::constant(u"Kennzahl 4", 961, u"000")
          << FixedField::text(u"BIC", 976, 11).blankWhenUnset()
          << FixedField::text(u"IBAN", 1195, 35).blankWhenUnset()
          << FixedField::constant(u"Nullen 7", 1230, QString(6, u'0'))
          << FixedField::text(u"E-Mail", 1236, 40)
          << FixedField::constant(u"Eins", 1276, u"1")
          << FixedField::constant(u"Null", 1329, u"0");
    else
        f << FixedField::constant(u"Nullen 5", 602, QString(57, u'0'))
          << FixedField::text(u"Mahngruppe", 704, 2)
          << FixedField::exact(u"Zahlweg", 729, 2)
          << FixedField::constant(u"Kennzahl 1", 780, u"000  00")
          << FixedField::constant(u"Kennzahl 2", 797, u"004")
          // The bank only of a payer who pays by debit.
          << FixedField::number(u"Bankleitzahl", 800, 8).blankWhenUnset()
          << FixedField::text(u"Kontonummer", 815, 25).blankWhenUnset()
          << FixedField::text(u"Bank", 840, 40).blankWhenUnset()
          << FixedField::constant(u"Kennzahl 3", 880, u"004")
          << FixedField::constant(u"Kennzahl 4", 963, u"000")
          << FixedField::text(u"BIC", 976, 11).blankWhenUnset()
          << FixedField::constant(u"Nullen 6", 1183, QString(10, u'0'))
          << FixedField::text(u"IBAN", 1193, 35).blankWhenUnset()
          << FixedField::constant(u"Nullen 7", 1228, QString(8, u'0'))
          << FixedField::constant(u"Eins", 1276, u"1")
          << FixedField::constant(u"Null", 1327, u"0");
    // clang-format on
    return f;
}

} // namespace

namespace {

// The layouts are built once at program start and are not changed afterwards. The number is the
// record length and must match the end of the last field: the closing "J" stands at 629 here and
// at 632 in the layout for eight digits.
const FixedLayout kBookings(u"Varial bookings", 629, bookingFields(false));
const FixedLayout kBookings8(u"Varial bookings 8", 632, bookingFields(true));
const FixedLayout kPersons(u"Varial persons", 331, personFields(false));
const FixedLayout kPersonsQvm(u"Varial persons QVM", 331, personFields(true));
// The last constant is one character wide and closes the record, at 1327 here and at 1329 for QVM.
const FixedLayout kKomm(u"Varial communication", 1327, kommFields(false));
const FixedLayout kKommQvm(u"Varial communication QVM", 1329, kommFields(true));
// clang-format off
const FixedLayout kMandates(u"Varial mandates", 183, masterHead() + QList<FixedField>{
    FixedField::constant(u"Nullen", 15, QString(14, u'0')),
    FixedField::text(u"Mandatsreferenz", 135, 35),
    FixedField::exact(u"Gültig ab", 170, 6),
    FixedField::exact(u"Kennzeichen", 176, 6),
    FixedField::constant(u"Eins", 182, u"1"),
    FixedField::constant(u"Null", 183, u"0"),
});
// clang-format on

} // namespace

// Returns a reference to a constant that lives as long as the program, so callers may keep it. The
// argument must come from the same is8() test that formats the account fields, since the two
// widths belong together.
const FixedLayout &bobevarial::bookingLayout(bool eight)
{
    return eight ? kBookings8 : kBookings;
}

const FixedLayout &bobevarial::personLayout(bool qvm)
{
    return qvm ? kPersonsQvm : kPersons;
}

const FixedLayout &bobevarial::kommLayout(bool qvm)
{
    return qvm ? kKommQvm : kKomm;
}

const FixedLayout &bobevarial::mandateLayout()
{
    return kMandates;
}

bobevarial::bobevarial()
{
    cabrperiodeconnchar = QStringLiteral("-");
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
}

// The base class goes first, because some lines below rework members in place, such as the
// accounting client and the number of digits, and need them filled. afterinit() comes last, when
// the settings have all been copied.
bool bobevarial::Init()
{
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const VarialSettings &s = varialSettings();
    const auto text = [&fee](const SettingDef &d) { return settingValue(d, fee).toString(); };
    const auto flag = [&fee](const SettingDef &d) { return settingValue(d, fee).toBool(); };
    // Its digits, at least three: a longer number is refused by the records rather than cut.
    cbuchhaltungsmandant = padded(digitsOf(cbuchhaltungsmandant).left(18).toLongLong(), 3);
    csubversion = feeText(exportSettingDefs().subversion, fee, QStringLiteral("STD"));
    // The records know two widths: a value other than 8, also 0 or 9, becomes 7.
    ndebitorennrstellen = ndebitorennrstellen == 8 ? 8 : 7;
    lsplittbuchungen = flag(s.splittbuchungen);
    cbutextformat = text(s.buchungstextformat);
    // The booking text format is handed over as the default, so it has to be read before this
    // line. The clearing voucher number depends on cbelegnrformat in the same way.
    cfremdbelegnrformat = feeText(s.fremdbelegnummer, fee, cbutextformat);
    czuordnungformat = text(s.zuordnung);
    cbelegnrformat = text(s.belegnrformat);
    cverrechnungsbelegnrformat = feeText(s.verrechnungsbelegnummer, fee, cbelegnrformat);
    lcreatebelegnr = flag(s.belegnummernsetzen);
    cdatumsformat = text(s.datumsformat);
    // One character is kept. When the setting is empty the member stays empty, and writebuchung
    // then uses a comma.
    cdezimaltrennzeichen = text(s.dezimaltrennzeichen).left(1);
    lautofadnr = feeSwitch(exportSettingDefs().debitornummernvergeben, fee, true);
    // What is stored here is a pattern and not yet a file name: preparefilename() turns it into
    // one each time a path is needed.
    cbuchungsfilename = getfilenamepattern(text(s.buchungsdateiname));
    cdebitorenfilename = getfilenamepattern(text(s.debitorendateiname));
    ckommfilename = getfilenamepattern(text(s.debitorenkommdateiname));
    cmandfilename = getfilenamepattern(text(s.mandatedateiname));
    lexportfilemandate = flag(s.exportdateimandate);
    llsausgleich = flag(s.lsausgleichsbuchungen);
    clskonto = text(s.lsausgleichskonto).trimmed();
    czahlungskondition = text(s.zahlungskondition);
    csteuerschluessel = text(s.steuerschluessel);
    cabstimmkonto = text(s.abstimmkonto);
    afterinit();
    return true;
}

// Collects the messages about the client's settings; an empty list means there is nothing to
// object to. The checks do not stop at the first finding, so the user sees them together.
QStringList bobevarial::clientchecks()
{
    QStringList msg;
    // A field without digits and a field of zeros both give 0 and lead to the same message.
    if (digitsOf(clientField(QStringLiteral("extmanid"))).toLongLong() == 0)
        msg << QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer (Firma) eingetragen.");
    // The youth office's sum booking credits the youth office's account as the fee types'
    // bookings credit theirs: its digits alone, or a longer number, would book elsewhere.
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen)
        msg << einstellungskonto(GetParam(jakontotext(), 1, QStringLiteral("/")), accountdigits(),
                                 QStringLiteral("Haben"), jakontoeinstellung());
    // The balancing bookings debit the clearing account in the debit field, with as many digits
    // as a debtor number there: its digits alone, or a longer number, would book elsewhere.
    if (llsausgleich)
        msg << einstellungskonto(clskonto, is8() ? 8 : 7, QStringLiteral("Soll"),
                                 QStringLiteral("'Verrechnungskonto der Lastschrift-Ausgleichsbuchungen' "
                                                "(LSAusgleichsKonto der Exporteinstellungen)"));
    // A debtor number fills its field of seven or eight digits: a longer one would name another
    // debtor.
    msg << validatezahlernummern(is8() ? 8 : 7, QStringLiteral("Debitorennummer"), 0, QString());
    // A check that finds nothing contributes an empty string, and a null QString equals an empty
    // one. Dropping them here lets the checks above append their result without testing it.
    msg.removeAll(QString());
    return msg;
}

QString bobevarial::getfilename()
{
    return getexportpath() + preparefilename(cbuchungsfilename);
}

// Gives the eight characters the master records demand: 12345 becomes "00012345" with eight digits
// and "0012345 " with seven, the blank filling the last column.
QString bobevarial::formatdebitorennr(qint64 fadnr) const
{
    return is8() ? zeros(fadnr, 8) : zeros(fadnr, 7) + u' ';
}

// Turns free text into a field of the given width. The text passes m_text first, which notes the
// characters it refuses, and records() reports them once the run's records are made. Underscores
// and line breaks become blanks one for one, because a line break would tear a fixed record in
// two. Trimming comes before the fitting, so that blanks at the front do not use up the width:
// "_Meier" and a tab before "Anna" gives "Meier Anna".
QString bobevarial::setfield(const QString &text, int width)
{
    QString t = m_text(text);
    t.replace(u'_', u' ');
    for (QChar &c : t)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return fixLeft(t.trimmed(), width);
}

// Fills the two placeholders [BN] and [JAP] here and leaves the others to transformstandardbuinfo.
// With number 42 and six digits [BN] becomes "000042"; with no number of digits set it becomes
// "42".
QString bobevarial::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                    const QString &kindname, const QString &betbez)
{
    QString t = pattern;
    t.replace(QStringLiteral("[BN]"),
              nbelegnrstellen > 0 ? zeros(nbelegnr, nbelegnrstellen) : QString::number(nbelegnr));
    t.replace(QStringLiteral("[JAP]"), cprefix);
    // Underscores go before the names are put in: those of the pattern and the prefix vanish,
    // while one within a name is still there for setfield to turn into a blank.
    t.remove(u'_');
    return transformstandardbuinfo(t, fadnr, bzname, kindname, betbez);
}

// Translates the German pattern letters into those of Qt. With "jjmmtt" 5 March 2024 gives
// "240305", and with "TT.MM.JJJJ" it gives "05.03.2024". An invalid date gives an empty text.
QString bobevarial::date(const QDate &d) const
{
    QString f = cdatumsformat.toLower();
    f.replace(QStringLiteral("jjjj"), QStringLiteral("yyyy"));
    f.replace(QStringLiteral("jj"), QStringLiteral("yy"));
    // Qt reads small "mm" as minutes, so the month has to be in capitals.
    f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    f.replace(QStringLiteral("tt"), QStringLiteral("dd"));
    return d.isValid() ? d.toString(f) : QString();
}

// Decides between overwriting and appending and leaves the answer in lappend. The question comes
// up when the debtor, communication and booking files are all there; if one of them is missing,
// the run goes on without asking and lappend stays false. False is returned when the user gives no
// answer, and records() then ends the run.
bool bobevarial::testforexistingfiles()
{
    lappend = false;
    const QString folder = getexportpath();
    if (!QFileInfo::exists(folder + preparefilename(cdebitorenfilename)) ||
        !QFileInfo::exists(folder + preparefilename(ckommfilename)) ||
        !QFileInfo::exists(folder + preparefilename(cbuchungsfilename)))
        return true;
    const QString answer = MsgVar(
        QStringLiteral("Es sind bereits Exportdateien im festgelegten Verzeichnis. Sollen diese "
                       "Überschrieben werden oder die Daten dieser Abrechnung an die bestehenden Dateien "
                       "angehängt werden?"),
        QStringLiteral("Exportdateien ausgeben"), QStringLiteral("Anfügen;A|Überschreiben;U"));
    if (answer.isEmpty()) {
        // A repeat names only "Es konnte keine Exportdatei angelegt werden." in its protocol:
        // the user learns here why the run's files were not written.
        if (lrepeatmode)
            MsgInfo(
                QStringLiteral("Der Export des Laufs ") + QString::number(nblaufnr) +
                QStringLiteral(" wurde nicht wiederholt: Im Verzeichnis ") +
                QDir::toNativeSeparators(folder) + QStringLiteral(" liegen noch die Exportdateien ") +
                preparefilename(cdebitorenfilename) + QStringLiteral(", ") + preparefilename(ckommfilename) +
                QStringLiteral(" und ") + preparefilename(cbuchungsfilename) +
                QStringLiteral(". Bitte lesen Sie diese zuerst in die Buchhaltung ein oder verschieben Sie "
                               "sie, und wiederholen Sie dann den Export."));
        return false;
    }
    lappend = answer == u"A";
    return true;
}

// Makes the records of a whole run in memory and sets the paths of the master files; it does not
// write them itself. The resets at the top keep texts, counts and failures of an earlier run out
// of this one. A false result means that the run must not produce files.
bool bobevarial::records()
{
    m_text = Text1252();
    m_numberfailed = false;
    // The start value for positions of a split voucher, which repeat the type of the line before
    // them. Without the reset the type left by the last run would still stand here.
    m_lastbuart = QStringLiteral("AR ");
    ndebitorencount = nmandatecount = 0;
    // Balancing bookings on account 0 would be refused by the accounting system or, worse,
    // booked there.
    if (llsausgleich && clskonto.toLongLong() == 0)
        return MsgErr(QStringLiteral("Für die Ausgleichsbuchungen der Lastschriften ist kein "
                                     "Verrechnungskonto (LSAusgleichsKonto) eingetragen."));
    if (!testforexistingfiles())
        return false;
    // Comes after the check of the clearing account and the question to the user, so a run that
    // ends at either of them has not yet fetched a file number.
    getnextfilenr();
    if (!validatedebitoren())
        return false;
    // When lcreatebelegnr is set the voucher numbers do not come from this counter. It is then
    // neither prepared here, advanced in startvoucher nor stored below; the three conditions have
    // to stay alike.
    if (!lcreatebelegnr && !preparebelegnr())
        return false;
    makedebitoren();
    writebuchungen();
    if (!lcreatebelegnr)
        storenextbelegnr();
    // Failures while numbering are collected during the bookings and end the run here, before any
    // path of the master files is set.
    if (m_numberfailed || lbelegnrfailed)
        return MsgErr(
            QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
    if (!m_text.refused().isEmpty())
        refuse(m_text.message());

    // The master files are finished beside their names before the bookings and placed with
    // them. Without the communication file the accounting system would know the payers
    // without their addresses and bank accounts: the run stops; without the mandate file it
    // goes on after saying so.
    const QString folder = getexportpath();
    cdebfilename = folder + preparefilename(cdebitorenfilename);
    m_persons.path = cdebfilename;
    m_persons.failure = QStringLiteral("Die Debitorendatei '") + cdebfilename +
                        QStringLiteral("' kann nicht erzeugt werden!");
    m_komm.path = folder + preparefilename(ckommfilename);
    m_komm.failure = QStringLiteral("Die Kommunikationsdatei '") + m_komm.path +
                     QStringLiteral("' kann nicht erzeugt werden!");
    m_mandates.path = folder + preparefilename(cmandfilename);
    m_mandates.failure = QStringLiteral("Die Mandatedatei '") + m_mandates.path +
                         QStringLiteral("' kann nicht erzeugt werden!");
    m_mandates.required = false;
    // Without debtor records there is no mandate file either, even when the setting asks for one.
    m_mandates.wanted = lexportfilemandate && !m_persons.isEmpty();
    return true;
}

// Takes the counts from what was really written. If the mandate file did not come about, its count
// is 0 and its name is emptied, so that nobody is pointed to a file that is not there. From here
// on cmandfilename holds a full path or nothing, no longer the pattern Init read.
void bobevarial::written()
{
    nmandatecount = m_mandates.written ? m_mandates.count() : 0;
    cmandfilename = nmandatecount > 0 ? m_mandates.path : QString();
    ndebitorencount = m_persons.count();
}

// Makes one master record and one communication record for each debtor row, and a mandate record
// where the payer has one. All of them carry the same formatted debtor number, which ties them
// together.
bool bobevarial::makedebitoren()
{
    // A false result here is no failure: there is then nothing to add and the record lists stay as
    // they are.
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    std::vector<DebRow> de;
    if (!s || !readdebitorrows(de))
        return false;
    xsepamandat sm;
    // The dunning group belongs to the client and not to the payer, so it is read once and set for
    // all debtors.
    const QString mahngruppe = digitsOf(extmanparItem(2));
    for (const DebRow &r : de) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        // Checked before the number is formatted. With seven digits 1234567 passes, while 12345678
        // leads to the message.
        if (QString::number(fadnr).size() > (is8() ? 8 : 7))
            fail(QStringLiteral("Die Debitorennummer %1 hat mehr als %2 Stellen.")
                     .arg(fadnr)
                     .arg(is8() ? 8 : 7));
        const QString debtor = formatdebitorennr(fadnr);
        const QString kind = r.text(DebCol::kindname);
        FixedRecord person(personLayout(isqvm()));
        person.set(u"Mandant", cbuchhaltungsmandant)
            .set(u"Debitorennummer", debtor)
            .set(u"Kindname", setfield(kind, 15))
            .set(u"Abstimmkonto", setfield(cabstimmkonto, 8))
            .set(u"Steuerschlüssel", setfield(csteuerschluessel, 3))
            .set(u"Zahlungskondition", setfield(czahlungskondition, 3));
        add(m_persons, person);

        // Payment type "L" is a debit payer, in small letters too. It gives payment method "02"
        // and fills the bank fields; any other type gives "00" and leaves them blank.
        const bool ls = r.text(DebCol::bzzahlart).toUpper() == u"L";
        FixedRecord k(kommLayout(isqvm()));
        k.set(u"Mandant", cbuchhaltungsmandant)
            .set(u"Debitorennummer", debtor)
            .set(u"Kindname", setfield(kind, 15))
            .set(u"Name", setfield(r.text(DebCol::bznname) + u' ' + r.text(DebCol::bzvorname), 40))
            .set(u"Kind", setfield(kind, 40))
            .set(u"Straße", setfield(r.text(DebCol::bzstrasse), 40))
            .set(u"PLZ", setfield(r.text(DebCol::bzplz), 10))
            .set(u"Ort", setfield(r.text(DebCol::bzwohnort), 40))
            .set(u"Kurzname",
                 setfield(r.text(DebCol::bznname) + QStringLiteral(", ") + r.text(DebCol::bzwohnort), 20))
            .set(u"Telefon", setfield(r.text(DebCol::bztelefon), 20))
            .set(u"Mahngruppe", setfield(mahngruppe, 2))
            .set(u"Zahlweg", ls ? QStringLiteral("02") : QStringLiteral("00"));
        if (ls) {
            k.set(u"BIC", setfield(r.text(DebCol::bzbic), 11))
                .set(u"IBAN", setfield(noBlanks(r.text(DebCol::bziban)), 35));
            // These three fields exist only in the layout without QVM. The bank code is cut to 18
            // digits before the conversion because that many still fit a qint64; a number that
            // overflows would come back as 0.
            if (!isqvm())
                k.set(u"Bankleitzahl", digitsOf(r.text(DebCol::bzblz)).left(18).toLongLong())
                    .set(u"Kontonummer", setfield(digitsOf(r.text(DebCol::bzkontonr)), 25))
                    .set(u"Bank", setfield(r.text(DebCol::bzbankn), 40));
        }
        if (isqvm())
            k.set(u"E-Mail", setfield(r.text(DebCol::bzemail), 40));
        add(m_komm, k);

        const qint64 smnr = r[DebCol::bzsmnr].toInt();
        // The number is tested first, so getmandat is not called for a payer without a mandate. sm
        // is reused from row to row, and its fields are read only after a successful call.
        if (lexportfilemandate && smnr > 0 && sm.getmandat(smnr)) {
            // A mandate without its date keeps the record's length with blanks.
            FixedRecord m(mandateLayout());
            m.set(u"Mandant", cbuchhaltungsmandant)
                .set(u"Debitorennummer", debtor)
                .set(u"Mandatsreferenz", setfield(sm.creferenz, 35))
                .set(u"Gültig ab",
                     sm.dgueltigab.isValid() ? sm.dgueltigab.toString(QStringLiteral("yyMMdd")) : QString())
                .set(u"Kennzeichen", isqvm() ? QString() : QString(6, u'*'));
            add(m_mandates, m);
        }
    }
    return true;
}

// A failure is merely remembered. The remaining vouchers are still worked through, and records()
// reports the failure once at the end.
void bobevarial::startvoucher()
{
    // The voucher's number, drawn from the frame's counter unless the scan drew it.
    if (!lcreatebelegnr && !setnextbelegnr())
        m_numberfailed = true;
}

// Names the debtor for the youth office's share. With ljaaufbz the share goes to the account of
// the payer in the current row, otherwise to the youth office's own number. If that number is 0 or
// less and ljaaufbz is off, there is no such payer and nothing is returned.
std::optional<FixedCashExport::VoucherPayer> bobevarial::youthofficepayer(const bojugendamtprovider &ja) const
{
    if (ja.getfadnr() <= 0 && !ljaaufbz)
        return std::nullopt;
    return VoucherPayer{Payer::Ja, ljaaufbz ? odsbp[BabCol::bzfadnr].toInt() : ja.getfadnr()};
}

// Books one payer of the current voucher. For other payers the data is read from their columns of
// the row and passed to writeslot. The youth office is handled here, either position by position
// or as one sum, and needs ocalcbeitrag and its oJA to be set.
void bobevarial::bookpayer(const VoucherPayer &who)
{
    const auto t = [](const Value &v) { return v.toString().trimmed(); };
    const Payer slot = who.payer;
    if (slot != Payer::Ja) {
        writeslot(slot, who.fadnr, t(odsbp(slot, PayerCol::Name)), istrue(odsbp(slot, PayerCol::Ext)),
                  t(odsbp(slot, PayerCol::ZahlArt)).toUpper());
        return;
    }
    const bojugendamtprovider *ja = ocalcbeitrag->oJA.get();
    const qint64 fadnr = who.fadnr;
    const QString name = ljaaufbz ? t(odsbp[BabCol::bzname]) : ja->getname();
    const QString kind = lsplittbuchungen ? QStringLiteral("SAB") : QStringLiteral("BUC");
    Booking b;
    b.slot = Payer::Ja;
    b.fadnr = fadnr;
    b.bzname = name;
    b.kindname = t(odsbp[BabCol::kindname]);
    b.lext = true;
    // With single bookings the youth office gets the same sequence as other payers: for a split
    // voucher first the total as "DIV", then the positions as "SAB"; without the split, the
    // positions as "BUC".
    if (ljaeinzelbuchungen) {
        if (lsplittbuchungen) {
            b.kind = QStringLiteral("DIV");
            b.row = nsumidx;
            b.bart = QStringLiteral("JA");
            b.betbez = QStringLiteral("Beitrag Jugendamt");
            writebuchung(b);
        }
        for (int pos = 1; pos <= nposmax; ++pos) {
            b.kind = kind;
            b.row = pos;
            b.bart = QString::number(getposbartnr(pos));
            b.betbez = getpostext(pos);
            writebuchung(b);
        }
    } else {
        // The sum goes out as one plain "BUC" line whether vouchers are split or not, since there
        // are no positions to set against it. The type "JA" makes writebuchung look up the youth
        // office's account.
        b.kind = QStringLiteral("BUC");
        b.row = nsumidx;
        b.bart = QStringLiteral("JA");
        b.betbez = QStringLiteral("Beitrag Jugendamt");
        writebuchung(b);
    }
}

// Writes the lines of one payer. For a split voucher of 100 and 50 these are a "DIV" line of 150
// and two "SAB" lines with the opposite sign, so that the signed amounts come to zero when all
// rows carry the same mark. The order matters, because the "SAB" lines copy the booking type of
// the line before them.
void bobevarial::writeslot(Payer slot, qint64 fadnr, const QString &bzname, bool lext, const QString &zahlart)
{
    Booking b;
    b.slot = slot;
    b.fadnr = fadnr;
    b.bzname = bzname;
    b.kindname = odsbp[BabCol::kindname].toString().trimmed();
    b.lext = lext;
    if (lsplittbuchungen) {
        b.kind = QStringLiteral("DIV");
        b.row = nsumidx;
        writebuchung(b);
    }
    // Every position is offered; those without an amount are dropped by writebuchung.
    for (int pos = 1; pos <= nposmax; ++pos) {
        b.kind = lsplittbuchungen ? QStringLiteral("SAB") : QStringLiteral("BUC");
        b.row = pos;
        b.bart = QString::number(getposbartnr(pos));
        b.betbez = getpostext(pos);
        writebuchung(b);
    }
    // For a debit payer the total is balanced at once against the clearing account. The loop above
    // has left the last position's fee type and text in b, so both are replaced before the call.
    if (llsausgleich && zahlart == u"L") {
        b.kind = QStringLiteral("LSA");
        b.row = nsumidx;
        b.bart.clear();
        b.betbez = QStringLiteral("LS");
        writebuchung(b);
    }
}

// Turns a Booking into one record: it finds account and cost centre, chooses sign and type, builds
// the two account fields and fills the layout.
void bobevarial::writebuchung(const Booking &b)
{
    const Money value = amount(b.row, b.slot);
    // A position of zero or less gives no line. The "DIV" line is written whatever its amount:
    // without it the following "SAB" lines would take over the booking type of an earlier voucher.
    if (b.kind != u"DIV" && value <= Money())
        return;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kst;
    // The youth office is looked up by its text and a fee type by its number. An empty type
    // converts to 0, so no lookup takes place and the account stays empty.
    if (ba && b.bart == u"JA")
        kst = ba->getbartkst(QStringLiteral("JA"));
    else if (ba && b.bart.toLongLong() > 0)
        kst = ba->getbartkst(b.bart.toLongLong());
    // The entry has the form account/cost centre: "44010/1200" gives account 44010 and cost centre
    // 1200. "44010" alone takes the standard cost centre, because value(1) gives an empty string
    // when the part is missing.
    const QStringList parts = kst.split(u'/');
    const QString konto = digitsOf(parts.value(0));
    QString kostenstelle = parts.value(1).trimmed().isEmpty() ? cstandardkst : parts.value(1).trimmed();
    const int width = is8() ? 8 : 7;
    if (QString::number(b.fadnr).size() > width)
        fail(QStringLiteral("Die Debitorennummer %1 hat mehr als %2 Stellen.").arg(b.fadnr).arg(width));
    const QString debtor = is8() ? zeros(b.fadnr, 8) : QString::number(b.fadnr);
    QString kind = b.kind, debit = debtor, credit = konto;
    // The balancing booking swaps the sides: the clearing account is debited and the debtor
    // credited, without a cost centre. From here on it counts as "BUC", so it gets that kind's
    // account fields and amount type.
    if (kind == u"LSA") {
        debit = clskonto;
        credit = debtor;
        kostenstelle.clear();
        kind = QStringLiteral("BUC");
    }
    const bool credited = mark(b.row, b.slot) == u"H";
    QChar sign = credited ? u'-' : u'+';
    QString buart = credited ? QStringLiteral("AG ") : QStringLiteral("AR ");
    // A position stands against its total: if the total has "+" and "AR ", a position with the
    // same mark gets "-" but keeps "AR ".
    if (kind == u"SAB") {
        sign = sign == u'+' ? u'-' : u'+';
        buart = m_lastbuart;
    }
    // The account fields: "1" and the debit side, "0" and the credit side; their numbers
    // filled without cutting, so that a longer one fails the record.
    QString soll, haben;
    // Each filled field must come to nine characters. Debtor 12345 gives "1 0012345" with seven
    // digits and "100012345" with eight, and account 4410 as the credit side gives "000004410".
    // "DIV" and "SAB" fill the debit field alone and leave the other empty; there "SAB" pads the
    // account with blanks, so 4410 becomes "0" followed by four blanks and "4410".
    if (kind == u"BUC") {
        soll = is8() ? u'1' + padded(digitsOf(debit).left(18).toLongLong(), 8)
                     : QStringLiteral("1 ") + padded(digitsOf(debit).left(18).toLongLong(), 7);
        haben = u'0' + padded(digitsOf(credit).left(18).toLongLong(), 8);
    } else if (kind == u"DIV") {
        soll = u'1' + (is8() ? padded(b.fadnr, 8) : QString::number(b.fadnr).rightJustified(8, u' '));
    } else {
        soll = u'0' + konto.rightJustified(8, u' ');
    }
    // Must come before the texts are built, since transformbuinfo puts the prefix into the
    // patterns.
    setprefix(b.slot, b.lext, QString());
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    // This holds the full date in the configured format and serves both as booking date and as
    // voucher date. The field "Monat" is made from the same day but with a fixed year and month.
    const QString month = date(ref);
    const QString decimal =
        cashfile::decimal(value, cdezimaltrennzeichen.isEmpty() ? u',' : cdezimaltrennzeichen.at(0));
    // The placeholders are filled first and the result is then fitted to the field, so the width
    // applies to the finished text and not to the pattern.
    const auto texts = [&](const QString &pattern, int w) {
        return setfield(transformbuinfo(pattern, b.fadnr, b.bzname, b.kindname, b.betbez), w);
    };
    FixedRecord rec(bookingLayout(is8()));
    // The record number is taken before add(), so it is one more than the records so far.
    // Positions without an amount have already left the method and cause no gap in the numbering.
    rec.set(u"Mandant", cbuchhaltungsmandant)
        .set(u"Monat", ref.isValid() ? ref.toString(QStringLiteral("yyyyMM")) : QString())
        .set(u"Datum", month)
        .set(u"Dateinummer", qint64(nfilenr))
        .set(u"Satznummer", qint64(recordCount() + 1))
        .set(u"Buchungsart", kind)
        .set(u"Soll", soll)
        .set(u"Haben", haben)
        .set(u"Belegnummer", texts(cbelegnrformat, 11))
        .set(u"Belegdatum", month)
        .set(u"Art", buart)
        .set(u"Betragsart", kind == u"SAB" ? QStringLiteral("20") : QStringLiteral("10"))
        .set(u"Betrag", decimal)
        .set(u"Vorzeichen", QString(sign))
        .set(u"Steuerschlüssel", setfield(csteuerschluessel, 3))
        .set(u"Fremdbelegnummer", texts(cfremdbelegnrformat, 25))
        .set(u"Zuordnung", texts(czuordnungformat, 20))
        .set(u"Buchungstext", texts(cbutextformat, 50))
        .set(u"Kostenstelle", digitsOf(kostenstelle).left(18).toLongLong())
        .set(u"Verrechnungsbelegnummer", texts(cverrechnungsbelegnrformat, 11));
    add(rec);
    // Kept for the next line. A "SAB" line stores back the type it took over, so all positions of
    // a voucher keep the type of its total.
    m_lastbuart = buart;
}

} // namespace kita
