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
    SettingDef buchungstextformat, belegnrformat, containernr, haushaltskennzeichen, kapitel, titel,
        titelzusatz, pkart, ebene1, ebene2, mahnschluessel, schluesselkleinbetrag, schluesselverzugszins,
        feststeller, immobiliennummer, levkey, kontrolleerforderlich, verfahrenskennzeichen;
};

const IhvSettingDefs &ihvSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chbIHV", "txtIHV", "Beitrag");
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
static_assert(everyMemberOnce(kRows), "kRows does not name every member of IhvSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("IhvSettingDefs"), [] { return settingRows(ihvSettingDefs(), kRows); });

const QString kLastschrift = QStringLiteral("L");

QString field(const Value &v)
{
    return v.toString().trimmed();
}

// A setting that the record writes as a number: its digits, or "" when it holds others.
bool isNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

} // namespace

bobeihv::bobeihv()
{
    lcreatebelegnr = true;
    lautofadnr = false;
    lvalidatebankverbindung = false;
    lvalidatebzanschrift = false;
    lvalidatefadnrbereich = false;
    cabrperiodeconnchar = QStringLiteral("-");
}

bool bobeihv::Init()
{
    bobeitragsexport::Init();
    const IhvSettingDefs &x = ihvSettingDefs();
    if (oini) {
        const FeeSectionStores fee(*oini, cinisect);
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

QString bobeihv::validateexportpar()
{
    return QString();
}

QString bobeihv::getfilename()
{
    return getexportpath() + QStringLiteral("IHV-kita-") + QString::number(getnextfilenr()) +
           QStringLiteral(".txt");
}

QString bobeihv::writeentry(const Value &value, int width, const QString &option)
{
    if (value.isInt()) {
        const qint64 n = value.toInt();
        if (n == 0 && option == u"NN")
            return QString(width, u' ');
        // A number wider than its field is not cut: the record's length check refuses it.
        return QString::number(n).rightJustified(width, u'0');
    }
    if (value.isDate()) {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(width, u' ');
    }
    return fsSEPAText(value.toString().trimmed()).left(width).leftJustified(width, u' ');
}

bool bobeihv::writedataset()
{
    const int expected = nsetnr == 0 ? kHeadLength : kRecordLength;
    const QString record = cdataset;
    cdataset.clear();
    if (record.size() != expected) {
        MsgErr(QStringLiteral("Der Datensatz ") + QString::number(nsetnr) +
               QStringLiteral(" der Exportdatei ") + cfilename + QStringLiteral(" hat nicht die Länge ") +
               QString::number(expected) +
               QStringLiteral(".\rDie Ausgabe der Beitragsdaten wird abgebrochen."));
        m_failed = true;
        return false;
    }
    if (write(record) <= 0) {
        m_failed = true;
        return false;
    }
    return true;
}

bool bobeihv::writehead()
{
    cdataset = writeentry(Value(QStringLiteral("0000000000000")), 13) + writeentry(Value(QString()), 7) +
               writeentry(Value(QStringLiteral("fv-velnar")), 40) +
               writeentry(Value(QStringLiteral("2.3.0")), 10);
    return writedataset();
}

bool bobeihv::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_failed = false;
    nexportcount = nsetnr = 0;
    // The budget classification is written as numbers; one that is none would reach the
    // cash system as zeros.
    const struct
    {
        const QString &value;
        const char *caption;
    } numbers[] = {{chaushaltskennzeichen, "Haushaltskennzeichen"},
                   {ckapitel, "Kapitel"},
                   {ctitel, "Titel"},
                   {ctitelzusatz, "Titelzusatz"},
                   {cpkart, "PKArt"}};
    for (const auto &n : numbers)
        if (!isNumber(n.value)) {
            MsgErr(QStringLiteral("Die Einstellung ") + QLatin1String(n.caption) + QStringLiteral(" (") +
                   n.value +
                   QStringLiteral(") ist keine Zahl.\rDie Ausgabe der Beitragsdaten wird abgebrochen."));
            return false;
        }
    prepareexport();
    if (!validatedebitoren())
        return false;
    if (!openexport())
        return false;
    const bool head = writehead();
    nsetnr = 0;
    const bool loop = head && writebuchungen();
    const bool closed = closeexport();
    return loop && closed && !m_failed && nexportcount > 0;
}

bobeihv::Empfaenger bobeihv::payer(Payer slot) const
{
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
    e.zahlart = f(PayerCol::ZahlArt).toUpper();
    // A payer known by one name only (an office, a firm) is addressed under that name.
    if (e.nname.isEmpty() && e.vorname.isEmpty())
        e.nname = e.name;
    return e;
}

bobeihv::Empfaenger bobeihv::youthoffice() const
{
    const bojugendamtprovider &ja = *ocalcbeitrag->oJA;
    Empfaenger e;
    e.fadnr = ja.getfadnr();
    e.name = e.nname = ja.getname().trimmed();
    e.strasse = ja.getstrasse().trimmed();
    e.plz = ja.getplz().trimmed();
    e.wohnort = ja.getort().trimmed();
    return e;
}

bool bobeihv::writebeleg()
{
    const qint64 belegnr = lcreatebelegnr ? odsbp[BabCol::extbelegnr].toInt() : 0;
    for (Payer slot : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        if (amount(nsumabsidx, slot) <= Money())
            continue;
        const Empfaenger to = payer(slot);
        for (int pos = 1; pos <= nposcount; ++pos)
            if (!writebuchung(pos, slot, to, belegnr))
                return false;
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (ja && ja->ljaausgeben && ja->setjugendamt(odsbp[BabCol::janr].toInt()) && ja->getfadnr() > 0) {
        const Empfaenger to = youthoffice();
        for (int pos = 1; pos <= nposcount; ++pos)
            if (!writebuchung(pos, Payer::Ja, to, belegnr))
                return false;
    }
    return true;
}

QString bobeihv::transformbuinfo(const QString &pattern, const Empfaenger &to, int pos, Payer slot,
                                 const QString &kstpart2, qint64 belegnr) const
{
    const QDate ref = dbuchungsdatum;
    const auto feeexportnum = [this](qint64 v) {
        return nbelegnrstellen > 0 ? QString::number(v).rightJustified(nbelegnrstellen, u'0')
                                   : QString::number(v);
    };
    const QHash<QString, std::function<QString()>> values{
        {QStringLiteral("[FAD]"), [&] { return QString::number(to.fadnr); }},
        {QStringLiteral("[BN]"), [&] { return feeexportnum(belegnr); }},
        {QStringLiteral("[BPS]"), [&] { return cabrperiodesmall; }},
        {QStringLiteral("[BP]"), [&] { return cabrperiode; }},
        {QStringLiteral("[GT]"),
         [&] {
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
    return expandPattern(pattern, [&values](const QString &key, QString &out) {
        const auto it = values.constFind(key);
        if (it == values.cend())
            return false;
        out = it.value()();
        return true;
    });
}

bool bobeihv::writebuchung(int pos, Payer slot, const Empfaenger &to, qint64 belegnr)
{
    const Money a = amount(pos, slot);
    if (a == Money())
        return true;
    // A refund is booked as a payment to the person, never as a further claim.
    const bool credit = mark(pos, slot) == u"H";
    const QString kst = getposkst(pos);
    const QString kst1 = GetParam(kst, 1, QStringLiteral("/")), kst2 = GetParam(kst, 2, QStringLiteral("/"));
    const QString text = transformbuinfo(cbutextformat, to, pos, slot, kst2, belegnr);
    const QString beleg = transformbuinfo(cbelegnrformat, to, pos, slot, kst2, belegnr);
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QDate ref = dbuchungsdatum;
    QString anrede = to.anrede;
    if (anrede.compare(QStringLiteral("Herrn"), Qt::CaseInsensitive) == 0)
        anrede = QStringLiteral("Herr");
    const QString extmanpar1 = extmanparItem(1);
    ++nsetnr;
    const auto n = [](qint64 v) { return Value(v); };
    const auto t = [](const QString &v) { return Value(v); };
    const auto blank = [](int w) { return QString(w, u' '); };
    QString &r = cdataset;
    r.clear();
    r += writeentry(n(nsetnr), 10);
    r += writeentry(t(ccontainernr), 10);
    r += writeentry(t(beleg), 40);
    r += writeentry(n(to.fadnr), 12, QStringLiteral("NN"));
    r += writeentry(n(clientField(QStringLiteral("extmanid")).toLongLong()), 7);
    r += isNumber(extmanpar1) ? writeentry(n(extmanpar1.toLongLong()), 7) : writeentry(t(extmanpar1), 7);
    r += writeentry(n(ref.isValid() ? ref.year() : 0), 4);
    r += writeentry(n(chaushaltskennzeichen.toLongLong()), 3);
    r += blank(10);
    r += writeentry(n(ckapitel.toLongLong()), 4);
    r += writeentry(n(ctitel.toLongLong()), 5);
    r += QStringLiteral("0");
    r += writeentry(n(ctitelzusatz.toLongLong()), 6);
    r += writeentry(t(cebene1), 10);
    r += writeentry(t(cebene2), 10);
    r += writeentry(t(kst1), 20);
    r += (credit ? u'-' : u'+') + a.toPlainString(2).rightJustified(13, u'0');
    r += writeentry(Value(faellig), 10);
    r += writeentry(Value(faellig), 10);
    r += QStringLiteral("N1");
    r += blank(62);
    r += writeentry(t(cmahnschluessel), 2);
    r += writeentry(t(cschluesselkleinbetrag), 2);
    r += blank(18);
    r += writeentry(t(cschluesselverzugszins), 1);
    r += writeentry(t(anrede), 5);
    r += writeentry(t(to.titel), 29);
    r += writeentry(t(to.nname), 35);
    r += writeentry(t(to.vorname), 35);
    r += writeentry(t(to.ortteil), 35);
    r += writeentry(t(to.strasse), 35);
    r += writeentry(t(to.plz), 5);
    r += writeentry(t(to.wohnort), 27);
    r += QStringLiteral("DE");
    r += writeentry(t(text), 81);
    r += writeentry(n(cpkart.toLongLong()), 3);
    r += writeentry(t(cfeststeller), 40);
    r += to.fadnr == 0 ? QStringLiteral("12") : QStringLiteral("13");
    r += writeentry(t(ckontrolleerforderlich), 2);
    r += writeentry(t(cverfahrenskennzeichen), 2);
    r += blank(140);
    r += writeentry(n(1), 10);
    r += writeentry(n(1), 10);
    r += blank(27);
    // The direct-debit key belongs to the payer the order is addressed to.
    r += writeentry(t(to.zahlart == kLastschrift ? clevkey : QString()), 2);
    r += blank(57);
    r += blank(40);
    r += writeentry(t(cimmobiliennummer), 10);
    r += QStringLiteral("N");
    if (!writedataset())
        return false;
    ++nexportcount;
    ++nbuchungencount;
    return true;
}

} // namespace kita
