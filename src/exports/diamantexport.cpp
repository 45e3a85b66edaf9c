/*
 * Writes fee bookings and debtor data as text records whose first field is a letter code, into a
 * debtor file and a booking file. runexport drives it: the debtor file comes first, then
 * writebeleg splits each voucher row by payer and writeslot puts out that payer's mandate,
 * booking, counter-booking and mandate-link records. The writers share state on the object:
 * writebeleg sets the payer index and the K mark, writemandat leaves the reference for
 * writemandatszuordnung, and writeslot sets the debit/credit filter for the counter-bookings. Many
 * writers drop their result, so a refused text is remembered in m_refused, which decides at the
 * end whether the run counts and its mandate changes are committed.
 */
#include "exports/diamantexport.h"

#include "app/settings.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "exports/exporttext.h"
#include "exports/voucherbookings.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// Diamant: the exporter's own entries, in the general fee section and the export section.
struct DiamantSettingDefs
{
    SettingDef mahnart, zahlungskondition, belegart, steuerschluessel, belegdatumdate,
        internebelegnummerausgeben, kindalskontobezeichnung2, debitorennrerweiterung, sachkontennrerweiterung,
        externedebitoren;
    SettingDef buchungstextformat, gegenbuchungstextformat, belegnr2format, optextformat, optext1format,
        optext2format, optext3format, optext4format;
};

// The table is a function-local static, built on the first call and then kept, so the references
// and row pointers handed out stay valid until the program ends.
const DiamantSettingDefs &diamantSettingDefs()
{
    // clang-format off
    auto general = [](const char *key, const QString &caption, Ty type, const Value &def) {
        // The entry's name is its key with a prefix for the type: BelegDatumDate as a switch
        // becomes chbBelegDatumDate, Mahnart as a text becomes txtMahnart.
        return setting((type == Ty::Switch ? QStringLiteral("chb") : QStringLiteral("txt")) + QLatin1String(key), St::Fee, "Beitrag", QString::fromLatin1(key), caption, type, def); };
    // def is decoded as Latin-1, so a default given here should stay plain ASCII; an umlaut in
    // UTF-8 source would come out as two wrong characters. Captions arrive as QString and are not
    // affected.
    auto text = [](const char *key, const QString &caption, const char *def) {
        return setting(QStringLiteral("txt") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Text, QString::fromLatin1(def)); };
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // new entry goes to the same place in both, and into kRows as well.
    static const DiamantSettingDefs d{
        .mahnart = general("Mahnart", "Mahnart", Ty::Text, QStringLiteral("Velnar")),
        .zahlungskondition = general("Zahlungskondition", "Zahlungskondition", Ty::Text, QStringLiteral("Zk001")),
        .belegart = general("Belegart", "Belegart (Soll;Haben)", Ty::Text, QStringLiteral("ARAD;AGAD")),
        .steuerschluessel = general("Steuerschluessel", "Steuerschlüssel", Ty::Text, QStringLiteral("30")),
        .belegdatumdate = general("BelegDatumDate", "Belegdatum ist das Tagesdatum", Ty::Switch, true),
        .internebelegnummerausgeben = general("InterneBelegNummerAusgeben", "Interne Belegnummer ausgeben", Ty::Switch, false),
        .kindalskontobezeichnung2 = general("KindAlsKontoBezeichnung2", "Kind als zweite Kontobezeichnung", Ty::Switch, false),
        .debitorennrerweiterung = general("DebitorenNrErweiterung", "Erweiterung der Debitorennummer", Ty::Text, QString()),
        .sachkontennrerweiterung = general("SachkontenNrErweiterung", "Erweiterung der Sachkontennummer", Ty::Text, QString()),
        .externedebitoren = general("ExterneDebitoren", "Externe Debitoren", Ty::Text, QString()),
        .buchungstextformat = text("BuchungstextFormat", "Format des Buchungstexts", "[KIND] [BP]"),
        .gegenbuchungstextformat = text("GegenbuchungstextFormat", "Format des Gegenbuchungstexts", "[GT] [BP]"),
        .belegnr2format = text("BelegNr2Format", "Format der zweiten Belegnummer", ""),
        .optextformat = text("OPTextFormat", "Format des OP-Texts", ""),
        .optext1format = text("OPText1Format", "Format des OP-Texts 1", ""),
        .optext2format = text("OPText2Format", "Format des OP-Texts 2", ""),
        .optext3format = text("OPText3Format", "Format des OP-Texts 3", ""),
        .optext4format = text("OPText4Format", "Format des OP-Texts 4", ""),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef DiamantSettingDefs::*kRows[] = {&DiamantSettingDefs::mahnart,
                                                     &DiamantSettingDefs::zahlungskondition,
                                                     &DiamantSettingDefs::belegart,
                                                     &DiamantSettingDefs::steuerschluessel,
                                                     &DiamantSettingDefs::belegdatumdate,
                                                     &DiamantSettingDefs::internebelegnummerausgeben,
                                                     &DiamantSettingDefs::kindalskontobezeichnung2,
                                                     &DiamantSettingDefs::debitorennrerweiterung,
                                                     &DiamantSettingDefs::sachkontennrerweiterung,
                                                     &DiamantSettingDefs::externedebitoren,
                                                     &DiamantSettingDefs::buchungstextformat,
                                                     &DiamantSettingDefs::gegenbuchungstextformat,
                                                     &DiamantSettingDefs::belegnr2format,
                                                     &DiamantSettingDefs::optextformat,
                                                     &DiamantSettingDefs::optext1format,
                                                     &DiamantSettingDefs::optext2format,
                                                     &DiamantSettingDefs::optext3format,
                                                     &DiamantSettingDefs::optext4format};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of DiamantSettingDefs once");

// The constant exists for its initialiser, which registers the table during static initialisation.
// The rows are passed as a function, so registering does not itself build the table.
[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("DiamantSettingDefs"), [] { return settingRows(diamantSettingDefs(), kRows); });

// The sign comes from the flag and is put before whatever text the amount gives, so the direction
// of a booking has to be passed in and is not read from m.
QString amounttext(Money m, bool negative)
{
    return (negative ? QStringLiteral("-") : QString()) + m.toPlainString(2);
}

// Empty fields that hold the column positions of a record. Changing one count moves every later
// field of that record.
QStringList blanks(int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QString();
    return l;
}

// The country's number in the bank-data record: its place in the list plus one.
int countrynumber(const QString &code)
{
    // The order is the coding, so a new country can only be appended: BE gives 2, DK 3, AT 10 and
    // CZ 16. The comparison is case-sensitive and expects capitals.
    static const char *const countries[] = {"BE", "DK", "GB", "FR", "IT", "CA", "LU", "NL",
                                            "AT", "PL", "PT", "CH", "SI", "ES", "CZ"};
    for (int i = 0; i < int(std::size(countries)); ++i)
        if (code == QLatin1String(countries[i]))
            return i + 2;
    // No listed country has 0, the smallest number being 2, so the caller can take it as "not in
    // the list". DE ends here too.
    return 0;
}

} // namespace

bobediamant::bobediamant()
{
    nkstindex = 2;
    // Decides in transformbuinfo which number [BN] stands for: the voucher's own when true,
    // otherwise nnextbelegnr. Init sets it once more after the frame's Init, so it holds whatever
    // was done there.
    lcreatebelegnr = true;
    lexportmandat = true;
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
    cabrperiodeconnchar.clear();
}

bool bobediamant::Init()
{
    // Has to come first, because the next line dereferences oini and uses cinisect to open the fee
    // section.
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const DiamantSettingDefs &s = diamantSettingDefs();
    // Both readers take the fallback from the entry's own row, so a default is changed in the
    // table and nowhere else.
    const auto text = [&](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
    const auto flag = [&](const SettingDef &d) { return feeSwitch(d, fee, d.def.toBool()); };
    cmahnart = text(s.mahnart);
    czahlungskondition = text(s.zahlungskondition);
    cbelegart = text(s.belegart);
    // Underscores are dropped wherever they stand: "30_" is used as "30".
    csteuerschluessel = text(s.steuerschluessel).remove(u'_');
    lbelegdatumdate = flag(s.belegdatumdate);
    linternebelegnummerausgeben = flag(s.internebelegnummerausgeben);
    lkindalskontobezeichnung2 = flag(s.kindalskontobezeichnung2);
    cdebnrpost = text(s.debitorennrerweiterung);
    csknrpost = text(s.sachkontennrerweiterung);
    cexternefads = text(s.externedebitoren);
    cbutextformat = text(s.buchungstextformat);
    cgebutextformat = text(s.gegenbuchungstextformat);
    cbelegnr2format = text(s.belegnr2format);
    coptextformat = text(s.optextformat);
    coptext1format = text(s.optext1format);
    coptext2format = text(s.optext2format);
    coptext3format = text(s.optext3format);
    coptext4format = text(s.optext4format);
    lcreatebelegnr = true;
    // Padded on the left to five digits, 123 becoming 00123; a longer number is kept whole. The
    // debtor file is then named 00123CMDJJJJMMTT.er2, with the date letters still literal at this
    // point.
    const QString mand = digitsOf(cbuchhaltungsmandant).rightJustified(5, u'0');
    cdebitorenfilename = mand + QStringLiteral("CMDJJJJMMTT.er2");
    // Runs last, when all entries and the debtor file's name are set.
    afterinit();
    return true;
}

// An empty result means the parameters are accepted. The digits of the client's number must give a
// value above zero, so 000 is refused like a missing number.
QString bobediamant::validateexportpar()
{
    return leadingWhole(digitsOf(cbuchhaltungsmandant)) > 0
               ? QString()
               : QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer eingetragen.");
}

// Not a plain query: each call runs getnextfilenr first, because the number goes into the name.
// Client 123 and file number 7 give 00123CMB7.er2 behind the export path; the file number is not
// padded.
QString bobediamant::getfilename()
{
    getnextfilenr();
    return getexportpath() + digitsOf(cbuchhaltungsmandant).rightJustified(5, u'0') + QStringLiteral("CMB") +
           QString::number(nfilenr) + QStringLiteral(".er2");
}

QString bobediamant::setfield(const QString &value, int maximum)
{
    // Cutting comes before quoting, so the closing quote cannot be lost. The two quotes are added
    // on top of the maximum: a field of 35 may take 37 characters.
    QString t = value.trimmed().left(maximum);
    if (t.contains(u',') || t.contains(u'\'') || t.contains(u'"')) {
        // Inner double quotes turn into apostrophes before the outer ones are added, otherwise
        // they would end the field early: Haus "Nord", Mitte becomes "Haus 'Nord', Mitte" with its
        // outer quotes.
        t.replace(u'"', u'\'');
        t = u'"' + t + u'"';
    }
    return t;
}

// Several callers ignore the result. m_refused keeps a refusal until the end of the run, so it
// still makes runexport fail.
bool bobediamant::writerecord(const QStringList &fields)
{
    const QString line = fields.join(cconn);
    return writeExportLine(*this, line, m_refused);
}

bool bobediamant::isexternfad(qint64 fadnr) const
{
    // Semicolons around both the number and the list make whole entries match: 20 is found in
    // 10;20 but not in 10;120. The list must hold no blanks beside its semicolons.
    const QString key = u';' + QString::number(fadnr) + u';';
    // The size test needs at least two digits between the semicolons: 10 gives a key of four
    // characters and is looked up, while 0 or 5 gives three and is not.
    return key.size() > 3 && (u';' + cexternefads + u';').contains(key);
}

bool bobediamant::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    // State of an earlier run is cleared first. A mandate reference left over would put a link
    // record behind a foreign booking, and a leftover filter would suppress counter-bookings.
    m_refused = false;
    nexportcount = ndebitorencount = 0;
    cmandref.clear();
    cshfilter.clear();
    prepareexport();
    // Leaves before the transaction is opened, so there is nothing to take back here.
    if (!validatedebitoren())
        return false;
    // Follow-up mandates belong to the export that hands the new account over: a run that
    // fails takes them back with everything else it stored.
    Connection *mc = tableConnection(QStringLiteral("smandat"));
    // Stays empty when the mandate table has no connection; the export then runs without a
    // transaction.
    std::unique_ptr<Transaction> t;
    if (mc)
        t = std::make_unique<Transaction>(*mc);
    // The booking file is opened only after the debtor file has been written without a refusal.
    bool ok = createdebitorenfile() && !m_refused;
    // Remembered here and put back after the booking steps, so that cdebfilename still names the
    // debtor file when the run ends.
    const QString debfile = cdebfilename;
    ok = ok && openexport();
    if (ok) {
        // The file is open by now, so closeexport follows whatever happens in here. Refused texts
        // and failed voucher numbers are picked up from the flags tested below.
        writebuchungen();
        ok = closeexport();
    }
    // Comes after a failed booking file as well as after a good one, so the copy with the bank
    // data is dealt with in both cases.
    removetestcopy();
    cdebfilename = debfile;
    // A run that wrote no booking at all counts as failed, and its follow-up mandates are then
    // rolled back.
    ok = ok && !m_refused && !lbelegnrfailed && nexportcount > 0;
    if (t) {
        if (ok && !t->commit())
            return false;
        t->rollback();
    }
    return ok;
}

bool bobediamant::writebuchungen()
{
    if (opt::testmode()) {
        // The copy holds every payer's bank data: it goes to the user's own temporary
        // folder, never to the shared group folder, and lives only as long as the run.
        std::vector<BabRow> rows;
        const QString folder = appContext().path(Folder::Tmp);
        if (!folder.isEmpty() && readcursorrows(rows)) {
            // The name is fixed, so a copy kept from an earlier run is overwritten. A filled
            // ctestcopy tells removetestcopy that there is a file to ask about, which is why the
            // failure branches clear it.
            ctestcopy = QDir(folder).filePath(QStringLiteral("curBAB-bobediamant.txt"));
            QFile f(ctestcopy);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                QStringList names;
                for (const BabCol c : kBabColumns)
                    names << babColumnName(c);
                QByteArray out = names.join(u';').toUtf8() + "\r\n";
                for (const BabRow &r : rows) {
                    QStringList cells;
                    for (const BabCol c : kBabColumns)
                        cells << fsCSV(r[c]);
                    out += cells.join(u';').toUtf8() + "\r\n";
                }
                if (f.write(out) == out.size()) {
                    f.close();
                    addlog(QStringLiteral("Testkopie der Beitragsdaten mit den Bankverbindungen aller "
                                          "Beitragszahler: ") +
                           ctestcopy + QStringLiteral(" (wird am Ende des Exports gelöscht)"));
                } else {
                    // Closed before removal, since Windows does not delete a file that is still
                    // open. An incomplete copy would still hold bank data, so it does not stay
                    // behind.
                    f.close();
                    QFile::remove(ctestcopy);
                    ctestcopy.clear();
                }
            } else {
                ctestcopy.clear();
            }
        }
    }
    return bobeitragsexport::writebuchungen();
}

// Confirming the question keeps the copy; any other answer deletes it. Without a copy no question
// is asked, and clearing the path at the end makes a second call do nothing.
void bobediamant::removetestcopy()
{
    if (ctestcopy.isEmpty())
        return;
    if (MsgNoYes(
            QStringLiteral("Die Testkopie der Beitragsdaten mit den Bankverbindungen aller Beitragszahler "
                           "liegt in\r") +
            ctestcopy + QStringLiteral("\rSoll sie erhalten bleiben?"))) {
        addlog(QStringLiteral("Die Testkopie bleibt erhalten: ") + ctestcopy);
    } else {
        QFile::remove(ctestcopy);
        addlog(QStringLiteral("Die Testkopie wurde gelöscht."));
    }
    ctestcopy.clear();
}

bool bobediamant::writedebitoren()
{
    // With no debtors to read the step counts as done, and the bookings are still exported.
    if (!readdebitoren())
        return true;
    std::vector<DebRow> rows;
    Session *s = currentSession();
    if (!s || !readdebitorrows(rows))
        return false;
    const bool test = opt::testmode();
    bool ok = true;
    for (size_t i = 0; i < rows.size() && ok; ++i) {
        const DebRow &r = rows[i];
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        const bool ls = r.text(DebCol::bzzahlart).toUpper() == u"L";
        const QString lkz = r.text(DebCol::bzlkz);
        QStringList f{QStringLiteral("S"),
                      QStringLiteral("0"),
                      QStringLiteral("D"),
                      fad(fadnr),
                      QString(),
                      setfield(cwk(r.text(DebCol::bznname), r.text(DebCol::bzvorname)), 35),
                      lkindalskontobezeichnung2
                          ? setfield(cwk(r.text(DebCol::kiname), r.text(DebCol::kivorname)), 35)
                          : QString()};
        // The 72 fields are fixed by position: the bank code is field 11, the payment mark 17 and
        // the IBAN 72. Without direct debit the mark is a quoted blank, written directly because
        // setfield would trim it away. The country code D is left empty, others are cut to three
        // characters.
        f << blanks(3) << digitsOf(r.text(DebCol::bzblz)) << digitsOf(r.text(DebCol::bzkontonr)) << QString()
          << cmahnart << QString() << czahlungskondition
          << (ls ? QStringLiteral("E") : QStringLiteral("\" \"")) << blanks(8)
          << setfield(r.text(DebCol::bzvorname), 20) << setfield(r.text(DebCol::bznname), 40) << blanks(2)
          << setfield(r.text(DebCol::bzstrasse), 40) << setfield(r.text(DebCol::bzplz), 20)
          << setfield(r.text(DebCol::bzwohnort), 40) << blanks(3) << setfield(r.text(DebCol::bztelefon), 25)
          << blanks(3) << setfield(r.text(DebCol::bzanrede), 10) << setfield(r.text(DebCol::bztitel), 15)
          << blanks(9) << setfield(lkz.toUpper() == u"D" ? QString() : lkz, 3) << blanks(3)
          << setfield(r.text(DebCol::bzkontoinh), 30) << blanks(15) << setfield(r.text(DebCol::bzbic), 11)
          << setfield(r.text(DebCol::bziban), 34);
        ok = writerecord(f);
        if (!ok)
            break;
        ++ndebitorencount;
        const QString iban = r.text(DebCol::bziban);
        // An account outside Germany gets a further PB record directly after its debtor. An empty
        // IBAN gets none.
        if (!iban.isEmpty() && !iban.toUpper().startsWith(u"DE"))
            writebankdaten(fadnr, iban, r.text(DebCol::bzbic), r[DebCol::bzbankn].toString(),
                           r[DebCol::bzkontoinh].toString());
        // Done after the debtor's own record has been accepted, and on the mandate table inside
        // the transaction that runexport opened.
        const qint64 smnr = r[DebCol::bzsmnr].toInt();
        // A test export leaves the mandates as they are.
        if (smnr > 0 && !test) {
            bosmandat bo;
            bo.createfolgemandat(smnr, iban, r.text(DebCol::bzbic));
        }
    }
    // The loop is left with break rather than return, so the cursor is also dropped after a
    // refused record.
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    // m_refused also catches a refusal inside writebankdaten, which returns nothing.
    return ok && !m_refused;
}

void bobediamant::writebankdaten(qint64 fadnr, const QString &iban, const QString &bic,
                                 const QString &bankname, const QString &kontoinh)
{
    const QString t = iban.trimmed();
    const int country = countrynumber(t.left(2).toUpper());
    // A country without a number costs only this record: the user is told, and the debtor's S
    // record and the run remain.
    if (country == 0) {
        MsgInfo(QStringLiteral("Die Bankverbindung mit der IBAN ") + t +
                QStringLiteral(" kann nicht nach DIAMANT übertragen werden."));
        return;
    }
    // Bank name, BIC and holder are cut and then filled with blanks to exactly 27, 11 and 27
    // characters, so a BIC of 8 gets three blanks. The empty last field makes the record end with
    // a separator.
    QStringList f{QStringLiteral("PB"), QStringLiteral("0"), fad(fadnr), t};
    f << blanks(7) << QString::number(country) << bankname.left(27).leftJustified(27, u' ')
      << bic.left(11).leftJustified(11, u' ') << blanks(5) << t.left(2) << blanks(3)
      << kontoinh.left(27).leftJustified(27, u' ') << QString();
    writerecord(f);
}

bool bobediamant::writebeleg()
{
    const auto v = [this](BabCol c) { return odsbp[c]; };
    const qint64 kindnr = v(BabCol::kindnr).toInt();
    const qint64 bzfadnr = v(BabCol::bzfadnr).toInt();
    const Money zero;
    // Tests nsumabsidx rather than nsumidx, because a payer whose nsumidx is zero may still have a
    // debit and a credit to write; writeslot handles that case.
    if (amount(nsumabsidx, Payer::Bz) > zero) {
        setrechnungsbelegnr(v(BabCol::bznr).toInt(), kindnr);
        m_payerindex = 1;
        m_markk = false;
        writeslot(Payer::Bz, bzfadnr, v(BabCol::bzname).toString(), istrue(v(BabCol::bzext)),
                  v(BabCol::bzpraefix).toString(), true, v(BabCol::bzsmnr).toInt(),
                  v(BabCol::bzzahlart).toString());
    }
    struct Other
    {
        Payer payer;
        int index;
    };
    for (const Other &o : {Other{Payer::Abz, 2}, Other{Payer::Wbz, 3}}) {
        if (amount(nsumabsidx, o.payer) <= zero)
            continue;
        const auto c = [&](PayerCol f) { return odsbp(o.payer, f); };
        const qint64 own = c(PayerCol::FadNr).toInt();
        // With lallaufbz a further payer is booked on the first payer's account, unless the own
        // account is listed as external. On the first payer's account no mandate record is
        // written, since the mandate belongs to the payer's own account.
        const bool onfirst = lallaufbz && !isexternfad(own);
        setrechnungsbelegnr(c(PayerCol::Nr).toInt(), kindnr);
        m_payerindex = o.index;
        m_markk = lallaufbz;
        writeslot(o.payer, onfirst ? bzfadnr : own, c(PayerCol::Name).toString(), istrue(c(PayerCol::Ext)),
                  c(PayerCol::Praefix).toString(), !onfirst, c(PayerCol::SmNr).toInt(),
                  c(PayerCol::ZahlArt).toString());
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (amount(nsumabsidx, Payer::Ja) > zero && ja && ja->ljaausgeben) {
        // The offices are loaded when the first share needs them and the list is still empty.
        // setjugendamt then selects one, and the getters below read from that selection, so they
        // must follow it.
        if (ja->njacount() == 0)
            ja->setdaten();
        if (ja->setjugendamt(v(BabCol::janr).toInt())) {
            setrechnungsbelegnr(ja->getjaadrnr(), kindnr);
            // The share goes to the first payer's account or to the office's own; without a
            // positive number it is not written.
            const qint64 fadnr = ljaaufbz ? bzfadnr : ja->getfadnr();
            if (fadnr > 0) {
                m_payerindex = 4;
                m_markk = ljaaufbz;
                // Like a payer's, a youth-office share whose debits and credits cancel is
                // booked as its debit and its credit, so that its counter-bookings balance.
                writeslot(Payer::Ja, fadnr, ja->getname(), true, QString(), false, 0, QString());
            }
        }
    }
    m_markk = false;
    return true;
}

// Writes one payer's records in a fixed order: mandates, booking, counter-bookings, mandate link.
// writemandat must run first, because it sets the reference that the link record uses up.
void bobediamant::writeslot(Payer slot, qint64 fadnr, const QString &name, bool ext, const QString &prefix,
                            bool mandates, qint64 smnr, const QString &zahlart)
{
    const QString kindname = odsbp[BabCol::kindname].toString();
    const qint64 belegnr = odsbp[BabCol::extbelegnr].toInt();
    if (mandates)
        writemandat(fadnr, smnr, zahlart);
    // Positions 1 to nposmax serve as row indexes of the amount table, just as the sums do.
    const auto gegen = [&] {
        for (int pos = 1; pos <= nposmax; ++pos)
            writegegenbuchung(pos, slot, fadnr, getposbartnr(pos), getpostext(pos), kindname, name, ext,
                              belegnr);
    };
    // Debits of 50 and credits of 50 give a booking of 50 with counter-booking -50, then a booking
    // of -50 with counter-booking 50. The filter keeps each group to its own positions. The
    // mandate link follows the debit group and clears the reference, so the credit group has none.
    if (amount(nsumidx, slot).isZero()) {
        writebuchung(nsumplusidx, slot, fadnr, kindname, name, ext, belegnr, prefix);
        cshfilter = QStringLiteral("S");
        gegen();
        writemandatszuordnung();
        writebuchung(nsumminusidx, slot, fadnr, kindname, name, ext, belegnr, prefix);
        cshfilter = QStringLiteral("H");
        gegen();
        cshfilter.clear();
    } else {
        // One booking carries the net sum: positions of 80 debit and 30 credit give 50, with
        // counter-bookings of -80 and 30, so the group adds up to zero.
        writebuchung(nsumidx, slot, fadnr, kindname, name, ext, belegnr, prefix);
        gegen();
        writemandatszuordnung();
    }
}

QString bobediamant::transformbuinfo(const QString &pattern, qint64 nfadnr, const QString &ckindname,
                                     const QString &cbzname, const QString &cpostext, qint64 nbelegnr,
                                     int payerindex, const QString &ckst)
{
    // One leading underscore is dropped after trimming; further ones stay in the text.
    QString t = pattern.trimmed();
    if (t.startsWith(u'_'))
        t.remove(0, 1);
    const QDate d = dbuchungsdatum;
    const auto rep = [&t](const char *key, const QString &value) { t.replace(QLatin1String(key), value); };
    const qint64 n = lcreatebelegnr ? nbelegnr : nnextbelegnr;
    rep("[FAD]", fad(nfadnr));
    // Padding lengthens but does not cut: with nbelegnrstellen at 5, 42 becomes 00042 and 123456
    // stays. At 0 the number is written as it is.
    rep("[BN]",
        nbelegnrstellen > 0 ? QString::number(n).rightJustified(nbelegnrstellen, u'0') : QString::number(n));
    // Despite its key this gives a four-digit year, such as 03-2024.
    rep("[MMJJ]", formatDate(d, QStringLiteral("mm-jjjj")));
    rep("[MMMJJJJ]", formatDate(d, QStringLiteral("mmm jjjj")));
    rep("[KIND]", ckindname.trimmed());
    rep("[EXTMANID]", cbuchhaltungsmandant.trimmed());
    rep("[EXTMANP1]", extmanparItem(1));
    rep("[EXTMANP2]", extmanparItem(2));
    rep("[JAP]", cprefix);
    // Falls back on the first item of the client parameters when the payer has no prefix, where
    // [JAP] would be empty.
    rep("[JAPOMID]", cprefix.isEmpty() ? extmanparItem(1) : cprefix);
    // The index is 1 to 3 for the payers and 4 for the youth office; counter-bookings pass 0. In
    // turn, [BKST] has a value in counter-bookings and is empty in bookings.
    rep("[BZI]", QString::number(payerindex));
    rep("[BKST]", ckst);
    // Placeholders not replaced above, such as [BP] and [GT] of the default formats, are left to
    // the frame.
    return transformstandardbuinfo(t, nfadnr, cbzname, ckindname, cpostext);
}

void bobediamant::writebuchung(int nidx, Payer nbidx, qint64 nfadnr, const QString &ckindname,
                               const QString &cbzname, bool lext, qint64 nbelegnr, const QString &cbzprefix)
{
    const Money a = amount(nidx, nbidx);
    if (a.isZero())
        return;
    // Where the table has no mark the row decides: H for the sum of credits, S for the others.
    QString m = mark(nidx, nbidx);
    if (m.isEmpty())
        m = nidx == nsumminusidx ? QStringLiteral("H") : QStringLiteral("S");
    const bool credit = m == u"H";
    // The counter-bookings do not set a prefix themselves, so their [JAP] relies on the booking
    // being written before them.
    setprefix(nbidx, lext, cbzprefix);
    const auto info = [&](const QString &pattern) {
        return transformbuinfo(pattern, nfadnr, ckindname, cbzname, QString(), nbelegnr, m_payerindex,
                               QString());
    };
    // A filled cstandardbuchungstext takes precedence over the exporter's own format. The OP text
    // below reuses this result when it has no format of its own.
    const QString text =
        info(cstandardbuchungstext.trimmed().isEmpty() ? cbutextformat : cstandardbuchungstext);
    const QString optext = coptextformat.trimmed().isEmpty() ? text : info(coptextformat);
    const QString belegnr2 = info(cbelegnr2format);
    const QDate run = dbuchungsdatum;
    const QString number = QString::number(nbelegnr);
    // With ARAD;AGAD a debit gets ARAD and a credit AGAD. The voucher date may be today's, but the
    // period follows the run's booking date. With internal numbers on, voucher 42 fills the first
    // number field and the formatted second number the next; with them off the first is empty and
    // the next takes 42 if that format gives nothing.
    QStringList f{QStringLiteral("F"),
                  QStringLiteral("0"),
                  digitsOf(cbuchhaltungsmandant),
                  QString(),
                  QString(),
                  GetParam(cbelegart, credit ? 2 : 1, QStringLiteral(";")).trimmed(),
                  formatDate(lbelegdatumdate ? appContext().today() : run, QStringLiteral("ttmmjjjj")),
                  formatDate(run, QStringLiteral("mmjjjj")),
                  linternebelegnummerausgeben ? number : QString(),
                  linternebelegnummerausgeben ? belegnr2 : (belegnr2.isEmpty() ? number : belegnr2),
                  fad(nfadnr)};
    f << blanks(3) << amounttext(a, credit) << setfield(text, 30) << blanks(2) << QStringLiteral("EUR")
      << QStringLiteral("DE") << blanks(11) << (m_markk ? QStringLiteral("K") : QString()) << blanks(3)
      << setfield(optext, 27) << blanks(8) << setfield(info(coptext1format), 30)
      << setfield(info(coptext2format), 30) << setfield(info(coptext3format), 30)
      << setfield(info(coptext4format), 30) << blanks(17);
    if (writerecord(f))
        ++nexportcount;
}

void bobediamant::writegegenbuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 nbartnr,
                                    const QString &cpostext, const QString &ckindname, const QString &cbzname,
                                    bool lext, qint64 nbelegnr)
{
    Q_UNUSED(lext);
    const Money a = amount(nidx, nbidx);
    const QString m = mark(nidx, nbidx);
    // An empty filter lets both directions through; otherwise a position with the other mark is
    // left to the second group of writeslot.
    if (a.isZero() || (!cshfilter.isEmpty() && cshfilter != m))
        return;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    const QString konto = ba ? ba->getbartkst(nbartnr).trimmed() : QString();
    // An account of 4400/210 is split into account 4400 and cost centre 210. Without a slash, or
    // with nothing behind it, the standard cost centre is taken.
    const QString account = konto.contains(u'/') ? GetParam(konto, 1, QStringLiteral("/")).trimmed() : konto;
    QString kst = konto.contains(u'/') ? GetParam(konto, 2, QStringLiteral("/")).trimmed() : QString();
    if (kst.isEmpty())
        kst = cstandardkst;
    const QString text =
        transformbuinfo(cgebutextformat, nfadnr, ckindname, cbzname, cpostext, nbelegnr, 0, kst);
    // The sign is opposite to that of a booking: a debit position is written negative, a credit
    // one positive, so that the booking and its counter-bookings cancel.
    const QString signedamount = amounttext(a, m != u"H");
    // The account extension counts towards the 12 characters, so a long account pushes it out.
    QStringList g{QStringLiteral("G"), QStringLiteral("0"), setfield(account + csknrpost, 12),
                  csteuerschluessel,   QString(),           signedamount,
                  setfield(text, 30)};
    g << blanks(3);
    if (!writerecord(g))
        return;
    // Bookings and counter-bookings are counted, cost-centre records are not.
    ++nexportcount;
    // The K record repeats the signed amount for the cost centre and must follow its G record
    // directly; without a cost centre it is left out.
    if (kst.isEmpty())
        return;
    QStringList k{QStringLiteral("K"), QStringLiteral("0"), setfield(kst, 8)};
    k << blanks(5) << signedamount << blanks(8);
    writerecord(k);
}

// Returns a finished line rather than fields, and an empty string when there is no mandate number
// or the mandate is not found. lcurrent chooses A for the mandate in use and B for its
// predecessor.
QString bobediamant::getmandatset(qint64 nfadnr, qint64 nsmnr, bool lcurrent)
{
    xsepamandat m;
    if (nsmnr <= 0 || !m.getmandat(nsmnr))
        return QString();
    const QString einrichtung = clientField(QStringLiteral("einrichtng"));
    QStringList f{QStringLiteral("PM"),
                  QStringLiteral("0"),
                  fad(nfadnr),
                  setfield(einrichtung, 40),
                  setfield(m.creferenz, 35),
                  setfield(m.cbic, 11),
                  setfield(m.ciban, 34),
                  formatDate(m.dgueltigab, QStringLiteral("ttmmjjjj")),
                  lcurrent ? QStringLiteral("A") : QStringLiteral("B"),
                  QStringLiteral("CORE"),
                  m.cart.trimmed() == u"1" ? QStringLiteral("J") : QStringLiteral("N"),
                  QStringLiteral("N"),
                  QStringLiteral("N")};
    return f.join(cconn);
}

void bobediamant::writemandat(qint64 nfadnr, qint64 nsmnr, const QString &czahlart)
{
    // Cleared before any exit, so a payer without direct debit or mandate cannot take over the
    // reference of the one before.
    cmandref.clear();
    if (czahlart.trimmed().toUpper() != u"L" || nsmnr <= 0)
        return;
    xsepamandat m;
    if (!m.getmandat(nsmnr))
        return;
    const QString current = getmandatset(nfadnr, nsmnr, true);
    cmandref = m.creferenz;
    // A predecessor is written before the current mandate, and skipped when it cannot be found.
    if (m.nprevsmnr > 0) {
        const QString previous = getmandatset(nfadnr, m.nprevsmnr, false);
        // The line is already joined and quoted; as a list of one field it passes through the join
        // unchanged.
        if (!previous.isEmpty())
            writerecord({previous});
    }
    writerecord({current});
}

// Links the booking just written to its mandate, with the reference as field 15. Clearing it
// afterwards limits this to one link record per payer.
void bobediamant::writemandatszuordnung()
{
    if (cmandref.isEmpty())
        return;
    QStringList f{QStringLiteral("A"), QStringLiteral("0")};
    f << blanks(12) << setfield(cmandref, 35);
    writerecord(f);
    cmandref.clear();
}

QStringList bobediamant::validatebartkontenhinweis() const
{
    return bartkontenohnenummer();
}

} // namespace kita
