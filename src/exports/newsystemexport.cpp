/*
 * Turns the fee bookings of a period into a line-based import file for the finance system, one
 * pipe-separated record per amount. Init loads the settings first; runexport then checks the
 * debtors, takes a file number, opens the file, has the vouchers written, adds the youth offices'
 * totals if wanted and closes the file. Voucher payers, single youth-office shares and totals all
 * end in writebuchung, which builds a whole record from its arguments, the settings and the
 * current voucher in odsbp. The running number nexportcount and the flag m_failed are shared by a
 * whole run and reset at its start, so a write error deep in the loops still decides the result.
 */
#include "exports/newsystemexport.h"

#include "app/settings.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "exports/exportlines.h"
#include "exports/feesettingrows.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

// ---- INFOMA newsystem (cash interface): the exporter's own entries of the fee section.
struct NewsystemSettingDefs
{
    // A new entry needs three places: a member here, its row in newsystemSettingDefs() and its
    // pointer in kRows. Init then has to read it before it has an effect.
    SettingDef buchungsdateiname, lfdnrincrement, fadprefix, fadnrstellen, externid, buchungstextformat,
        belegnrformat, anredeschluessel, setexterneadressnummer, jafadaufbz, artadressfortschreibung,
        auswirkungen, ausgabeabgabearten, gewerbesteuer, externmitgegenbuchung, exportbankdaten,
        exportmandatinfo, unterkonten;
};

const NewsystemSettingDefs &newsystemSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chbNS", "txtNS");
    // Built once, on the first call, and shared from then on. The designated initialisers must
    // stand in the order in which the members are declared, or the code does not compile.
    static const NewsystemSettingDefs d{
        .buchungsdateiname = r.text("BuchungsDateiName", "Dateiname", "KSvelnarIMPLFDNR.txt"),
        .lfdnrincrement = r.number("LfdNrIncrement", "Schrittweite der laufenden Nummer", 1),
        .fadprefix = r.text("FADPrefix", "Präfix der PK-Nummer", "K"),
        .fadnrstellen = r.number("FADNrStellen", "Stellen der PK-Nummer", 5),
        .externid = r.text("ExternID", "Extern-ID", "VELNARIMP1"),
        .buchungstextformat = r.text("Buchungstextformat", "Buchungstexte", "[GT]|[KAZ]|[GT]|für [KN]|zum [BD]"),
        .belegnrformat = r.text("BelegNrformat", "Kassenzeichen", "K[FAD]-K[BZFAD]-[BKST]-[MMJJ]-[KID]"),
        .anredeschluessel = r.text("AnredeSchluessel", "Anredeschlüssel", "01|02|16|03|08"),
        .setexterneadressnummer = r.on("SetExterneAdressNummer", "PK-Nummer als externe Adressnummer", true),
        .jafadaufbz = r.on("JAFADAufBZ", "Jugendamtsanteile auf PK-Nummer des Beitragszahlers ohne Objekt", false),
        .artadressfortschreibung = r.text("ArtAdressfortschreibung", "Art der Adressfortschreibung", "0"),
        .auswirkungen = r.text("Auswirkungen", "Auswirkungen", "0;1;2;3"),
        .ausgabeabgabearten = r.text("AusgabeAbgabearten", "Abgabearten mit externen Auswirkungen", ""),
        .gewerbesteuer = r.text("Gewerbesteuer", "Gewerbesteuer", "Nein"),
        .externmitgegenbuchung = r.on("ExternMitGegenbuchung", "Externe mit Gegenbuchung", true),
        .exportbankdaten = r.on("ExportBankdaten", "Bankdaten übergeben", true),
        .exportmandatinfo = r.on("ExportMandatInfo", "Mandatsdaten übergeben", true),
        .unterkonten = r.on("Unterkonten", "Unterkonten der Bereiche", false),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef NewsystemSettingDefs::*kRows[] = {&NewsystemSettingDefs::buchungsdateiname,
                                                       &NewsystemSettingDefs::lfdnrincrement,
                                                       &NewsystemSettingDefs::fadprefix,
                                                       &NewsystemSettingDefs::fadnrstellen,
                                                       &NewsystemSettingDefs::externid,
                                                       &NewsystemSettingDefs::buchungstextformat,
                                                       &NewsystemSettingDefs::belegnrformat,
                                                       &NewsystemSettingDefs::anredeschluessel,
                                                       &NewsystemSettingDefs::setexterneadressnummer,
                                                       &NewsystemSettingDefs::jafadaufbz,
                                                       &NewsystemSettingDefs::artadressfortschreibung,
                                                       &NewsystemSettingDefs::auswirkungen,
                                                       &NewsystemSettingDefs::ausgabeabgabearten,
                                                       &NewsystemSettingDefs::gewerbesteuer,
                                                       &NewsystemSettingDefs::externmitgegenbuchung,
                                                       &NewsystemSettingDefs::exportbankdaten,
                                                       &NewsystemSettingDefs::exportmandatinfo,
                                                       &NewsystemSettingDefs::unterkonten};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of NewsystemSettingDefs once");

// Exists for the side effect of its initialiser, which hands the table to joinSettingTables during
// static initialisation; nothing here reads the value, hence maybe_unused.
[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("NewsystemSettingDefs"), [] { return settingRows(newsystemSettingDefs(), kRows); });

QString field(const Value &v)
{
    return v.toString().trimmed();
}

QString shortDate(const QDate &d)
{
    // An invalid date becomes an empty field, not an error. 5 March 2024 is written as 05.03.24.
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yy")) : QString();
}

} // namespace

// These are starting values for the base class's switches. Init replaces lautofadnr from the
// settings when a settings store exists.
bobenewsystem::bobenewsystem()
{
    cfadbez = QStringLiteral("PK-Nummer");
    lvalidatebankverbindung = false;
    lexportmandat = true;
    lautofadnr = false;
}

bool bobenewsystem::Init()
{
    // The base class goes first, since the lines below rely on oini and cinisect and overwrite
    // lvalidateobjektnr.
    bobeitragsexport::Init();
    lvalidateobjektnr = opt::exportmitobjekt();
    // Without a settings store the initialisers of the class stay in force: prefix "K", 5 digits,
    // increment 1, and empty texts for the members that have no initialiser.
    if (oini) {
        const NewsystemSettingDefs &x = newsystemSettingDefs();
        const FeeSectionStores fee(*oini, cinisect);
        const auto text = [&fee](const SettingDef &d) { return feeText(d, fee, d.def.toString()); };
        const auto flag = [&fee](const SettingDef &d) { return feeSwitch(d, fee, d.def.toBool()); };
        const auto number = [&fee](const SettingDef &d) {
            const qint64 n = feeNumber(d, fee, d.def.toInt());
            // Zero and negative numbers fall back to the table's default. An increment of 0 would
            // otherwise give each record the running number 0.
            return int(n > 0 ? n : d.def.toInt());
        };
        cbuchungsfilename = text(x.buchungsdateiname);
        nlfdnrincrement = number(x.lfdnrincrement);
        // Underscores are dropped, so an entry of "_" results in an empty prefix. The trade-tax
        // text below is treated the same way.
        cfadprefix = text(x.fadprefix).remove(u'_');
        nfadnrstellen = number(x.fadnrstellen);
        cexternid = text(x.externid);
        cbutextformat = text(x.buchungstextformat);
        // Only the part before the first "|" is used as the pattern of the reference.
        cbelegnrformat = GetParam(text(x.belegnrformat), 1, QStringLiteral("|"));
        canredeschluessel = text(x.anredeschluessel);
        lsetexterneadressnummer = flag(x.setexterneadressnummer);
        lautofadnr = feeSwitch(exportSettingDefs().debitornummernvergeben, fee, false);
        ljafadaufbzfad = flag(x.jafadaufbz);
        cartadressfortschreibung = text(x.artadressfortschreibung);
        causwirkungen = text(x.auswirkungen);
        const QString arten = text(x.ausgabeabgabearten);
        // The list gets a ";" at both ends so that getauswirkungbetrag can search for whole
        // entries: "10;20" becomes ";10;20;", in which ";10;" is found but ";1;" is not. An empty
        // list stays empty, because emptiness switches that rule off.
        causgabearten = arten.isEmpty() ? QString() : u';' + arten + u';';
        cgewerbesteuer = text(x.gewerbesteuer).remove(u'_');
        lexternmitgegenbuchung = flag(x.externmitgegenbuchung);
        lexportbankdaten = flag(x.exportbankdaten);
        lexportmandatinfo = flag(x.exportmandatinfo);
        lunterkonten = flag(x.unterkonten);
    }
    if (lunterkonten)
        initunterkonten();
    afterinit();
    return true;
}

QString bobenewsystem::validateexportpar()
{
    // The youth offices' totals take the client's first parameter as their levy type, read as
    // a number of at most the 4 digits the client settings give it: letters would give way to
    // the youth office's account unseen, a longer number would be another levy type.
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // The check matters only when totals per youth office are written, as writebuchung reads this
    // client parameter for position 0 alone. With single bookings the levy type comes from the fee
    // position instead.
    if (!ja || !ja->ljaausgeben || ljaeinzelbuchungen)
        return QString();
    return einstellungskonto(extmanparItem(1), 4, QStringLiteral("Abgabeart"),
                             schnittstellenparameter(1, QStringLiteral("Kostenstelle Jugendamt")));
}

// Fills the map from the number of each client below the current one to its parameter text, for
// getmanberparam. The map is emptied first, so a repeated Init leaves no stale entries.
void bobenewsystem::initunterkonten()
{
    m_unterkonten.clear();
    if (Connection *c = systemConnection()) {
        QueryResult r;
        c->query(QStringLiteral("SELECT mannr, extmanpar FROM ") + systemTable(QStringLiteral("sysman")) +
                     QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                 {Value(appContext().clientNumber())}, r);
        for (int i = 0; i < r.size(); ++i) {
            const QString par = r.value(i, QStringLiteral("extmanpar")).toString().trimmed();
            // A blank parameter or a bare ";;" holds no sub-account. Leaving it out of the map
            // makes the lookup fall back to entry "0".
            if (!par.isEmpty() && par != u";;")
                m_unterkonten.insert(QString::number(r.value(i, QStringLiteral("mannr")).toInt()), par);
        }
    }
    // Inserted last and outside the connection check, so the fallback is there even without a
    // database and replaces a row numbered 0.
    m_unterkonten.insert(QStringLiteral("0"), QStringLiteral("0000"));
}

// Answers only the name "UK"; other names give an empty text. With an entry "0815;x;y" for area 12
// the result is "0815", while an area without an entry gets "0000" from the fallback that
// initunterkonten adds.
QString bobenewsystem::getmanberparam(qint64 mbnr, const QString &name) const
{
    if (name != u"UK")
        return QString();
    const QString entry =
        m_unterkonten.value(QString::number(mbnr), m_unterkonten.value(QStringLiteral("0")));
    return GetParam(entry, 1, QStringLiteral(";"));
}

QString bobenewsystem::setfield(const QString &field, int maxlen)
{
    // The second trim removes a blank that the cut may have left at the end. Replacing "|" keeps
    // the length, and it has to happen because a separator inside a value would shift the fields
    // after it.
    QString v = field.trimmed().left(maxlen).trimmed();
    v.replace(u'|', u' ');
    return v;
}

QString bobenewsystem::fadfield(qint64 fadnr) const
{
    // Pads with zeros but never cuts: with prefix "K" and 5 digits, 123 becomes K00123 and 1234567
    // becomes K1234567.
    return cfadprefix + QString::number(fadnr).rightJustified(nfadnrstellen, u'0');
}

// Picks one of the five keys of the setting by position. With the default "01|02|16|03|08",
// "Herrn" gives 01, "Frau" 02, "Herr und Frau" 16 and "Firma" 03. Anything else gives 08,
// including the empty salutation that getbzdaten leaves for a youth office.
QString bobenewsystem::getanredeschluessel(const QString &anrede) const
{
    const QString a = anrede.trimmed().toUpper();
    int key = 5;
    if (a == u"HERR" || a == u"HERRN")
        key = 1;
    else if (a == u"FRAU")
        key = 2;
    else if (a.contains(QStringLiteral("FRAU")) && a.contains(QStringLiteral("HERR")))
        key = 3;
    else if (a.contains(QStringLiteral("FIRMA")))
        key = 4;
    return GetParam(canredeschluessel, key, QStringLiteral("|"));
}

// Chooses one of four codes by debit or credit and by internal or external. With "0;1;2;3" an
// internal debit gives 0, an internal credit 1, an external debit 2 and an external credit 3.
QString bobenewsystem::getauswirkungbetrag(const QString &abgabeart, const QString &sh, bool lext) const
{
    const bool credit = sh == u"H";
    bool external = lext;
    // Once levy types are listed, the first two characters of the levy type decide and lext no
    // longer counts: with 10 in the list, levy type 1055 is external on the normal line as well.
    if (!causgabearten.isEmpty())
        external = causgabearten.contains(u';' + abgabeart.left(2) + u';');
    const int idx = external ? (credit ? 4 : 3) : (credit ? 2 : 1);
    return GetParam(causwirkungen, idx, QStringLiteral(";"));
}

// Reads whatever is currently selected: for "J" the office chosen in the provider by setjugendamt
// or setindex, otherwise the payer slot of the voucher in odsbp. The caller must have made that
// selection, and for "J" the provider must exist, as it is dereferenced unchecked.
void bobenewsystem::getbzdaten(const QString &bzmode, PipeRecord &r) const
{
    QString anrede, name, strasse, plz, ort, telefon, email;
    if (bzmode == u"J") {
        const bojugendamtprovider &ja = *ocalcbeitrag->oJA;
        name = ja.getname();
        strasse = ja.getstrasse();
        plz = ja.getplz();
        ort = ja.getort();
    } else {
        const Payer p = payerOfLetter(bzmode);
        const auto f = [&](PayerCol c) { return field(odsbp(p, c)); };
        anrede = f(PayerCol::Anrede);
        name = (f(PayerCol::Vorname) + u' ' + f(PayerCol::NName)).trimmed();
        // A payer known by one name only (an office, a firm) is written under that name.
        if (name.isEmpty())
            name = f(PayerCol::Name);
        strasse = f(PayerCol::Strasse);
        plz = f(PayerCol::Plz);
        ort = f(PayerCol::Wohnort);
        telefon = f(PayerCol::Telefon);
        email = f(PayerCol::Email);
    }
    r.set(15, getanredeschluessel(anrede));
    r.set(16, setfield(name, 30));
    r.set(20, setfield(strasse, 30));
    r.set(21, setfield(plz, 10));
    r.set(22, setfield(ort, 30));
    r.set(27, setfield(telefon, 30));
    r.set(30, setfield(email, 30));
}

// Replaces the bracketed placeholders of a pattern for the reference and the booking texts. [KAZ]
// yields the member ckassenzeichen, so the reference must be built before any text that quotes it.
QString bobenewsystem::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                       const QString &kindname, const QString &betbez,
                                       const QString &bkst) const
{
    const QDate d = dbuchungsdatum;
    const auto date = [&d](const char *f) {
        return d.isValid() ? d.toString(QString::fromLatin1(f)) : QString();
    };
    const auto bn = [this](qint64 v) {
        return nbelegnrstellen > 0 ? QString::number(v).rightJustified(nbelegnrstellen, u'0')
                                   : QString::number(v);
    };
    // The number comes without cfadprefix, which is why the default reference pattern writes the
    // "K" in front of [FAD] and [BZFAD] itself.
    const auto pad = [this](qint64 v) { return QString::number(v).rightJustified(nfadnrstellen, u'0'); };
    // The total lines of the youth offices belong to no voucher: what names a voucher stays empty.
    const bool voucher = !odsbp.isEmpty();
    const auto v = [&](BabCol c) { return voucher ? odsbp[c] : Value(); };
    // The map holds functions, so only the values of placeholders that occur in the pattern are
    // worked out. They capture locals by reference and must not outlive this call.
    const QHash<QString, std::function<QString()>> values{
        {QStringLiteral("[FAD]"), [&] { return pad(fadnr); }},
        {QStringLiteral("[BN]"), [&] { return bn(0); }},
        {QStringLiteral("[BPS]"), [&] { return cabrperiodesmall; }},
        {QStringLiteral("[BP]"), [&] { return cabrperiode; }},
        {QStringLiteral("[GT]"),
         [&] {
             QString g = betbez.trimmed();
             // Leading underscores of the fee text are not printed: "__Essen" becomes "Essen".
             while (g.startsWith(u'_'))
                 g.remove(0, 1);
             return g;
         }},
        {QStringLiteral("[BZ]"), [&] { return bzname.trimmed(); }},
        {QStringLiteral("[KN]"), [&] { return kindname.trimmed(); }},
        {QStringLiteral("[BSID]"), [&] { return cbeitragsschemaid.trimmed(); }},
        {QStringLiteral("[BSBEZ]"), [&] { return cbeitragsschema; }},
        {QStringLiteral("[IBN]"), [&] { return voucher ? bn(v(BabCol::belegnr).toInt()) : QString(); }},
        {QStringLiteral("[EXTMANID]"), [&] { return clientField(QStringLiteral("extmanid")); }},
        {QStringLiteral("[BD]"), [&] { return date("dd.MM.yyyy"); }},
        {QStringLiteral("[JJMM]"), [&] { return date("yyMM"); }},
        {QStringLiteral("[MMJJ]"), [&] { return date("MMyy"); }},
        {QStringLiteral("[JAP]"), [] { return QString(); }},
        {QStringLiteral("[KST]"), [&] { return cstandardkst; }},
        {QStringLiteral("[KAZ]"), [&] { return ckassenzeichen; }},
        {QStringLiteral("[BKST]"), [&] { return bkst; }},
        {QStringLiteral("[BZNAME]"), [&] { return v(BabCol::bzname).toString().trimmed(); }},
        {QStringLiteral("[BZFAD]"), [&] { return voucher ? pad(v(BabCol::bzfadnr).toInt()) : QString(); }},
        {QStringLiteral("[BZOBJ]"),
         [&] { return voucher ? QString::number(v(BabCol::bzobjnr).toInt()) : QString(); }},
        {QStringLiteral("[LBN]"), [&] { return voucher ? QString::number(nlfdbelegnr) : QString(); }},
        {QStringLiteral("[KID]"),
         [&] { return voucher ? QString::number(v(BabCol::kindid).toInt()) : QString(); }},
    };
    return expandPattern(pattern, [&values](const QString &key, QString &out) {
        const auto it = values.constFind(key);
        // For an unknown key the callback returns false and leaves out untouched, so expandPattern
        // decides what becomes of it.
        if (it == values.cend())
            return false;
        out = it.value()();
        return true;
    });
}

bool bobenewsystem::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    // Both values belong to a single run; without the reset a second export would go on counting
    // and inherit an old failure.
    m_failed = false;
    nexportcount = 0;
    prepareexport();
    if (!validatedebitoren())
        return false;
    getnextfilenr();
    if (!openexport())
        return false;
    writebuchungen();
    // Success of the voucher pass is read from the flags, since the call above passes no result
    // on.
    bool ok = !m_failed && !lbelegnrfailed;
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // The totals come after the vouchers because writejabuchungen empties odsbp, and they are
    // skipped once something has failed.
    if (ok && !m_failed && ja && ja->ljaausgeben && !ljaeinzelbuchungen)
        ok = writejabuchungen();
    // Called before the result is combined, so the file is closed after a failure too; inside the
    // && chain below it could be skipped.
    const bool closed = closeexport();
    // A run without a single record counts as unsuccessful.
    return ok && closed && !m_failed && nexportcount > 0;
}

// Writes the current voucher: first the up to three payers, then the youth office's share if
// single bookings are wanted. It returns false only when a line could not be written; payers or
// offices with nothing to book are passed over.
bool bobenewsystem::writebeleg()
{
    struct Slot
    {
        const char *mode;
        Payer payer;
    };
    for (const Slot s : {Slot{"B", Payer::Bz}, Slot{"A", Payer::Abz}, Slot{"W", Payer::Wbz}}) {
        // A payer whose total is zero or negative gets no lines at all, whatever the single
        // positions hold.
        if (amount(nsumabsidx, s.payer) <= Money())
            continue;
        const QString mode = QString::fromLatin1(s.mode);
        const auto f = [&](PayerCol c) { return odsbp(s.payer, c); };
        const qint64 fadnr = f(PayerCol::FadNr).toInt(), objnr = f(PayerCol::ObjNr).toInt();
        // The counter line needs an external payer, an object number and the switch. The object
        // number then becomes the levy type of that line in writebuchung.
        const bool counter = f(PayerCol::Ext).toBool() && objnr > 0 && lexternmitgegenbuchung;
        // Positions of amount zero are not filtered here; writebuchung drops them itself.
        for (int pos = 1; pos <= nposcount; ++pos) {
            for (bool lext : {false, true}) {
                if (lext && !counter)
                    continue;
                if (!writebuchung(mode, fadnr, objnr, field(odsbp[BabCol::kindname]),
                                  field(f(PayerCol::Name)), pos, amount(pos, s.payer), mark(pos, s.payer),
                                  getpostext(pos), field(f(PayerCol::ZahlArt)).toUpper(),
                                  field(f(PayerCol::Iban)), field(f(PayerCol::Bic)),
                                  f(PayerCol::SmNr).toInt(), lext))
                    return false;
            }
        }
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // setjugendamt stands last because it also selects the office whose number, name and address
    // are read afterwards; it runs only when there is a share to book.
    if (!ja || !ja->ljaausgeben || !ljaeinzelbuchungen || amount(nsumabsidx, Payer::Ja) <= Money() ||
        !ja->setjugendamt(odsbp[BabCol::janr].toInt()))
        return true;
    qint64 fadnr = ja->getfadnr(), objnr = ja->getobjnr();
    // The first switch wins over the second. Both book the share on the first payer's number, but
    // ljafadaufbzfad drops the object number while ljaaufbz takes the payer's object along.
    if (ljafadaufbzfad) {
        fadnr = odsbp[BabCol::bzfadnr].toInt();
        objnr = 0;
    } else if (ljaaufbz) {
        fadnr = odsbp[BabCol::bzfadnr].toInt();
        objnr = odsbp[BabCol::bzobjnr].toInt();
    }
    // Without an account number the share is left out silently; the voucher still counts as
    // written.
    if (fadnr <= 0)
        return true;
    for (int pos = 1; pos <= nposcount; ++pos)
        for (bool lext : {false, true}) {
            // Unlike for payers, no object number is required here. With objnr 0 the counter line
            // takes the levy type after the "/" if there is one.
            if (lext && !lexternmitgegenbuchung)
                continue;
            if (!writebuchung(QStringLiteral("J"), fadnr, objnr, field(odsbp[BabCol::kindname]),
                              ja->getname().trimmed(), pos, amount(pos, Payer::Ja), mark(pos, Payer::Ja),
                              getpostext(pos), QString(), QString(), QString(), 0, lext))
                return false;
        }
    return true;
}

bool bobenewsystem::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja)
        return true;
    // The totals name no voucher: the placeholders of the last one must not reach them.
    odsbp.clear();
    const bool mitobjekt = opt::exportmitobjekt();
    for (int row = 1; row <= ja->njacount(); ++row) {
        if (!ja->setindex(row))
            continue;
        // Offices without a positive total or an account number are skipped, and when exporting
        // with objects also those without an object number.
        if (ja->getbetrag() <= Money() || ja->getfadnr() <= 0 || (ja->getobjnr() <= 0 && mitobjekt))
            continue;
        for (bool lext : {false, true}) {
            if (lext && !lexternmitgegenbuchung)
                continue;
            // Position 0 marks a total and makes writebuchung take the youth office's levy type.
            // Totals are written as debits ("S"), without payment method, bank data or mandate.
            if (!writebuchung(QStringLiteral("J"), ja->getfadnr(), ja->getobjnr(), QString(),
                              ja->getname().trimmed(), 0, ja->getbetrag(), QStringLiteral("S"), QString(),
                              QString(), QString(), QString(), 0, lext))
                return false;
        }
    }
    return true;
}

// Builds and writes one record. It returns true without writing for a zero amount, so false means
// a write error and the callers stop at once.
bool bobenewsystem::writebuchung(const QString &bzmode, qint64 fadnr, qint64 objnr, const QString &kindname,
                                 const QString &bzname, int pos, Money betrag, const QString &sh,
                                 const QString &betbez, const QString &zahlart, const QString &iban,
                                 const QString &bic, qint64 smnr, bool lext)
{
    // The levy type: the fee type's cost centre, for a youth office's total the youth
    // office's cost centre; a second part after "/" is the external levy type.
    QString kst;
    if (pos == 0) {
        const qint64 jakst =
            qint64(GetNumParam(clientField(QStringLiteral("extmanpar")), 1, QStringLiteral(";")));
        kst = jakst != 0 ? QString::number(jakst)
                         : (ocalcbeitrag && ocalcbeitrag->obarten
                                ? ocalcbeitrag->obarten->getbartkst(QStringLiteral("JA"))
                                : QString());
    } else {
        kst = getposkst(pos);
    }
    QString abgabeart = GetParam(kst, 1, QStringLiteral("/"));
    QString extern_ = GetParam(kst, 2, QStringLiteral("/"));
    if (lext) {
        if (objnr > 0)
            extern_ = QString::number(objnr);
        if (!extern_.isEmpty())
            abgabeart = extern_;
    }
    const QString fad = fadfield(fadnr);
    // Must stay ahead of the counter, otherwise a skipped amount would leave a gap in the running
    // numbers.
    if (betrag == Money())
        return true;
    ++nexportcount;
    // The pattern may itself contain [KAZ]; without clearing, the previous record's reference
    // would slip into this one.
    ckassenzeichen.clear();
    // With the default pattern, payer 123 as first payer, levy type 4711, March 2024 and child 88
    // give K00123-K00123-4711-0324-88. The levy type is the one chosen above, so a counter line
    // can carry a different reference from its normal line.
    ckassenzeichen = transformbuinfo(cbelegnrformat, fadnr, bzname, kindname, betbez, abgabeart);

    // Debit or credit reaches the record only through fields 36, 37 and 68; the amount in field 77
    // is written as passed in.
    const bool credit = sh == u"H";
    const QDate ref = dbuchungsdatum;
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    // The current time fills only fields 4 and 5. The years in fields 69 and 96 and the date in
    // field 76 follow the booking date, which may lie in another year.
    const QDateTime now = appContext().now();
    const QString year = ref.isValid() ? QString::number(ref.year()).rightJustified(4, u'0') : QString();
    PipeRecord r(kFields);
    r.set(1, cexternid);
    r.set(2, QString::number(nblaufnr));
    // With an increment of 10 the records are numbered 10, 20, 30.
    r.set(3, QString::number(qint64(nexportcount) * nlfdnrincrement));
    r.set(4, shortDate(now.date()));
    r.set(5, now.time().toString(QStringLiteral("HH:mm:ss")));
    r.set(6, QStringLiteral("1"));
    r.set(7, clientField(QStringLiteral("extmanid")).left(2));
    r.set(8, QStringLiteral("1"));
    r.set(9, abgabeart);
    r.set(10, QStringLiteral("0"));
    r.set(11, cartadressfortschreibung);
    r.set(12, fad);
    r.set(13, lsetexterneadressnummer ? fad : QString());
    r.set(14, QStringLiteral("Ja"));
    getbzdaten(bzmode, r);
    r.set(32, QStringLiteral(" "));
    r.set(33, QStringLiteral(" "));
    // A direct-debit payer gets "Ja" in field 36 for a debit, but in field 37 for a credit, since
    // money is then paid out. The comparison expects upper case, which writebeleg provides; the
    // empty method of a youth office gives "Nein" twice.
    const bool lastschrift = zahlart == u"L";
    r.set(36, lastschrift && !credit ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    r.set(37, zahlart == u"U" || zahlart == u"Ü" || (lastschrift && credit) ? QStringLiteral("Ja")
                                                                            : QStringLiteral("Nein"));
    r.set(38, cgewerbesteuer);
    r.set(48, QStringLiteral(" "));
    r.set(67, QStringLiteral(" "));
    r.set(68, getauswirkungbetrag(abgabeart, sh, lext));
    r.set(69, year);
    r.set(70, QStringLiteral("0"));
    r.set(71, ckassenzeichen);
    r.set(73, shortDate(faellig));
    r.set(74, QStringLiteral("0"));
    r.set(75, QStringLiteral("0"));
    r.set(76, shortDate(ref));
    r.set(77, astry(Value(betrag)).trimmed());
    // The five parts of the text pattern go to fields 80 to 84, each cut to 27 characters. In the
    // default pattern the fourth part, "für [KN]", puts "für Anna" into field 83 for a child of
    // that name.
    for (int i = 1; i <= 5; ++i) {
        const QString item = GetParam(cbutextformat, i, QStringLiteral("|"));
        r.set(79 + i, item.isEmpty()
                          ? QString()
                          : setfield(transformbuinfo(item, fadnr, bzname, kindname, betbez, abgabeart), 27));
    }
    r.set(96, year);
    if (lunterkonten)
        r.set(103, getmanberparam(odsbp[BabCol::mbnr].toInt(), QStringLiteral("UK")));
    if (lexportbankdaten) {
        r.set(149, bic);
        r.set(150, iban);
        r.set(151, iban.left(2));
    }
    if (lexportmandatinfo && smnr > 0) {
        xsepamandat mandat;
        // When the mandate can't be loaded, its three fields are not set and the booking is still
        // written.
        if (mandat.getmandat(smnr)) {
            r.set(152, mandat.creferenz.trimmed());
            r.set(153, mandat.dgueltigab.isValid() ? mandat.dgueltigab.toString(QStringLiteral("ddMMyyyy"))
                                                   : QString());
            // The type is inverted for the record: "1" is written as 0, every other value as 1.
            r.set(154, mandat.cart.trimmed() == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }
    if (!writeExportLine(*this, r.line())) {
        // Kept in a member because runexport doesn't see this return value when the vouchers are
        // written.
        m_failed = true;
        return false;
    }
    // Counts lines actually written, whereas nexportcount was already raised before the attempt.
    ++nbuchungencount;
    return true;
}

} // namespace kita
