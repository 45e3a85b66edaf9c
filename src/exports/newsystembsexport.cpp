/*
 * Writes fee vouchers as records for the newsystem booking interface: one head record, then for
 * each payer a booking followed by counter postings for its positions. runexport decides first
 * whether this is a creditor run, because lkreditorenbuchung switches signs, patterns and field
 * contents in all later steps. writebeleg picks the payers, writebookings ties a booking to its
 * counter postings, and these take over the voucher number and type that the booking left in
 * cbelegnr and cbelegart. nlfdnr numbers both record kinds in one sequence, and m_failed keeps a
 * failed write until the end.
 */
#include "exports/newsystembsexport.h"

#include "app/settings.h"
#include "exports/exportlines.h"
#include "exports/feesettingrows.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/moneytext.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

// ---- INFOMA newsystem (booking interface): the exporter's own entries of the fee section.
struct NewsystemBsSettingDefs
{
    SettingDef externid, splittnullbuchungen, buchungsdateiname, buchungstextformat, buchungstext2format,
        belegnrformat, belegnrformatextern, mahnmethodencode, zahlungsformcode, zahlungsformcodeextern,
        abgabenart, kreditorexternid, kreditorbuchungstextformat, kreditorbuchungstext2format,
        kreditorbelegnrformat, kreditorzahlungsformcode;
};

const NewsystemBsSettingDefs &newsystemBsSettingDefs()
{
    // clang-format off
    constexpr FeeSettingRows r("chbNSBS", "txtNSBS");
    // Member order is binding for the designated initialisers. An empty default can still be
    // replaced by another entry's value, as Init does for the second booking text and the external
    // voucher number.
    static const NewsystemBsSettingDefs d{
        .externid = r.text("ExternID", "Extern-ID", "VELNAR"),
        .splittnullbuchungen = r.on("SplittNullBuchungen", "Nullbuchungen aufteilen"),
        .buchungsdateiname = r.text("BuchungsDateiName", "Dateiname", "vk-EXTMANPAR1-JJJJMMTT-LFDNR.txt"),
        .buchungstextformat = r.text("BuchungstextFormat", "Buchungstext", "[KN] [BP]"),
        .buchungstext2format = r.text("Buchungstext2Format", "Buchungstext der Gegenbuchung", ""),
        .belegnrformat = r.text("BelegNrFormat", "Belegnummer", ""),
        .belegnrformatextern = r.text("BelegNrFormatExtern", "Belegnummer externer Beitragszahler", ""),
        .mahnmethodencode = r.text("Mahnmethodencode", "Mahnmethodencode", "ÖFFENTLICH"),
        .zahlungsformcode = r.text("ZahlungsformCode", "Zahlungsformcode", ""),
        .zahlungsformcodeextern = r.text("ZahlungsformCodeExtern", "Zahlungsformcode externer Beitragszahler", ""),
        .abgabenart = r.text("Abgabenart", "Abgabenart", ""),
        .kreditorexternid = r.text("KreditorExternID", "Extern-ID der Kreditorenbuchungen", "VELNAR"),
        .kreditorbuchungstextformat = r.text("KreditorBuchungstextFormat", "Buchungstext der Kreditorenbuchungen", "[KN] [BP]"),
        .kreditorbuchungstext2format = r.text("KreditorBuchungstext2Format", "Buchungstext der Kreditoren-Gegenbuchung", ""),
        .kreditorbelegnrformat = r.text("KreditorBelegNrFormat", "Belegnummer der Kreditorenbuchungen", ""),
        .kreditorzahlungsformcode = r.text("KreditorZahlungsformCode", "Zahlungsformcode der Kreditorenbuchungen", ""),
    };
    // clang-format on
    return d;
}

// Every row, in the order of the table; the check below fails to compile when one is left out or named twice.
constexpr SettingDef NewsystemBsSettingDefs::*kRows[] = {&NewsystemBsSettingDefs::externid,
                                                         &NewsystemBsSettingDefs::splittnullbuchungen,
                                                         &NewsystemBsSettingDefs::buchungsdateiname,
                                                         &NewsystemBsSettingDefs::buchungstextformat,
                                                         &NewsystemBsSettingDefs::buchungstext2format,
                                                         &NewsystemBsSettingDefs::belegnrformat,
                                                         &NewsystemBsSettingDefs::belegnrformatextern,
                                                         &NewsystemBsSettingDefs::mahnmethodencode,
                                                         &NewsystemBsSettingDefs::zahlungsformcode,
                                                         &NewsystemBsSettingDefs::zahlungsformcodeextern,
                                                         &NewsystemBsSettingDefs::abgabenart,
                                                         &NewsystemBsSettingDefs::kreditorexternid,
                                                         &NewsystemBsSettingDefs::kreditorbuchungstextformat,
                                                         &NewsystemBsSettingDefs::kreditorbuchungstext2format,
                                                         &NewsystemBsSettingDefs::kreditorbelegnrformat,
                                                         &NewsystemBsSettingDefs::kreditorzahlungsformcode};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of NewsystemBsSettingDefs once");

[[maybe_unused]] const bool kJoined = joinSettingTables(
    QStringLiteral("NewsystemBsSettingDefs"), [] { return settingRows(newsystemBsSettingDefs(), kRows); });

// The marks of the positions and sums: writebuchung treats H as credit, writegegenbuchung treats S
// as debit.
const QString kS = QStringLiteral("S"), kH = QStringLiteral("H");

// An invalid date gives an empty field instead of a made-up day.
QString longDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

bobenewsystembs::bobenewsystembs()
{
    // Makes [BN] print the voucher's extbelegnr; with false it would print 0.
    lcreatebelegnr = true;
    lautofadnr = false;
    lvalidatefadnrbereich = true;
    lvalidatebankverbindung = false;
    lvalidatebzanschrift = false;
    lvalidatejakst = false;
    cabrperiodeconnchar.clear();
}

// The base class goes first, since the entries are read through oini and cinisect. Without oini
// the entries are skipped, while the client's own data are still filled in. afterinit comes last,
// when the members have their values.
bool bobenewsystembs::Init()
{
    bobeitragsexport::Init();
    if (oini) {
        const NewsystemBsSettingDefs &x = newsystemBsSettingDefs();
        const FeeSectionStores fee(*oini, cinisect);
        const auto text = [&fee](const SettingDef &d, const QString &def) { return feeText(d, fee, def); };
        // Falls back to the default of the settings table, whereas text takes the fallback from
        // its caller.
        const auto own = [&text](const SettingDef &d) { return text(d, d.def.toString()); };
        cexternid = own(x.externid);
        lsplittnullbuchungen = feeSwitch(x.splittnullbuchungen, fee, false);
        cbuchungsfilename = own(x.buchungsdateiname);
        cbutextformat = own(x.buchungstextformat);
        // Falls back to the text format read one line above, so the order of the two lines
        // matters; the same holds for the two voucher number formats that follow.
        cbutext2format = text(x.buchungstext2format, cbutextformat);
        cbelegnrformat = own(x.belegnrformat);
        cbelegnrformatextern = text(x.belegnrformatextern, cbelegnrformat);
        cmahnmethodencode = own(x.mahnmethodencode);
        czahlungsformcode = own(x.zahlungsformcode);
        czahlungsformcodeextern = own(x.zahlungsformcodeextern);
        cabgabenart = own(x.abgabenart);
        ckreditorexternid = own(x.kreditorexternid);
        ckreditorbutextformat = own(x.kreditorbuchungstextformat);
        ckreditorbutext2format = text(x.kreditorbuchungstext2format, cbutextformat);
        ckreditorbelegnrformat = own(x.kreditorbelegnrformat);
        ckreditorzahlungsformcode = own(x.kreditorzahlungsformcode);
    }
    cgemeindenummer = clientField(QStringLiteral("extmanid"));
    // Items 1 and 2 are the cost centre and cost unit for positions whose account text names none;
    // see writegegenbuchung.
    ckostenstelle = extmanparItem(1);
    ckostentraeger = extmanparItem(2);
    afterinit();
    return true;
}

// Reads the client data directly, so it does not depend on Init. The municipality number and the
// cost centre are required, while a missing item 2 is not reported. Several messages are joined by
// a carriage return; an empty result means nothing is missing.
QString bobenewsystembs::validateexportpar()
{
    QStringList missing;
    if (clientField(QStringLiteral("extmanid")).isEmpty())
        missing << QStringLiteral("Es ist keine Gemeindenummer eingetragen.");
    if (extmanparItem(1).isEmpty())
        missing << QStringLiteral("Es ist keine Kostenstelle eingetragen.");
    return missing.join(u'\r');
}

// With 8 places, 12345 becomes 00012345. Longer numbers are not cut, and a width of 0 gives the
// bare number.
QString bobenewsystembs::formatdebitorennr(qint64 fadnr) const
{
    const QString t = QString::number(fadnr);
    return ndebitorennrstellen > 0 ? t.rightJustified(ndebitorennrstellen, u'0') : t;
}

// Each call uses up a number, so it has to be called exactly once per record. After the reset in
// runexport the first booking gets "1|10000" and its first counter posting "2|20000"; the callers
// split the text at the bar into fields 1 and 2.
QString bobenewsystembs::getsetkey(const QString &settype)
{
    ++nlfdnr;
    return settype + u'|' + QString::number(nlfdnr) + QStringLiteral("0000");
}

// The sign comes from the flag alone, so the amount has to be passed without one; both callers are
// reached only with amounts above 0.
QString bobenewsystembs::formatamount(Money amount, bool negative) const
{
    return (negative ? QStringLiteral("-") : QString()) + YToC(Value(amount), true);
}

bool bobenewsystembs::writerecord(const PipeRecord &r)
{
    if (!writeExportLine(*this, r.line())) {
        // Stays set until the next run starts, so one failed line makes the whole export fail.
        m_failed = true;
        return false;
    }
    return true;
}

bool bobenewsystembs::writehead()
{
    PipeRecord r(kHeadFields);
    r.set(1, QStringLiteral("0"));
    // Needs lkreditorenbuchung to be settled already, which is why runexport sets it before the
    // head is written.
    r.set(2, lkreditorenbuchung ? ckreditorexternid : cexternid);
    r.set(3, QString::number(nblaufnr));
    r.set(4, longDate(appContext().today()));
    r.set(5, QStringLiteral(" "));
    r.set(6, QStringLiteral("0"));
    r.set(7, QStringLiteral(" "));
    r.set(8, QStringLiteral(" "));
    return writerecord(r);
}

bool bobenewsystembs::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_failed = false;
    nexportcount = 0;
    prepareexport();
    // A schema area of "T", in either case and with blanks around it, makes this a creditor run.
    lkreditorenbuchung = cbeitragsschemabereich.trimmed().toUpper() == u"T";
    nlfdnr = 0;
    // Checked before getnextfilenr, so a run refused here does not take a file number.
    if (!validatedebitoren())
        return false;
    getnextfilenr();
    if (!openexport())
        return false;
    // A failed head skips the bookings, but the file is closed in either case. The head does not
    // raise nexportcount, so a file holding nothing else counts as a failure.
    const bool loop = writehead() && writebuchungen();
    const bool closed = closeexport();
    return loop && closed && !m_failed && nexportcount > 0;
}

QString bobenewsystembs::transformbuinfo(const QString &pattern, qint64 fadnr, const QString &text) const
{
    const QDate d = dbuchungsdatum;
    const auto date = [&d](const char *f) {
        return d.isValid() ? d.toString(QString::fromLatin1(f)) : QString();
    };
    const auto bn = [this](qint64 v) {
        return nbelegnrstellen > 0 ? QString::number(v).rightJustified(nbelegnrstellen, u'0')
                                   : QString::number(v);
    };
    const auto v = [this](BabCol c) { return odsbp[c]; };
    // Functions instead of finished texts: only the placeholders that occur in the pattern are
    // worked out. They capture locals by reference and must not outlive this call.
    const QHash<QString, std::function<QString()>> values{
        {QStringLiteral("[FAD]"), [&] { return formatdebitorennr(fadnr); }},
        {QStringLiteral("[BN]"), [&] { return bn(lcreatebelegnr ? v(BabCol::extbelegnr).toInt() : 0); }},
        {QStringLiteral("[BPS]"), [&] { return cabrperiodesmall; }},
        {QStringLiteral("[BP]"), [&] { return cabrperiode; }},
        {QStringLiteral("[GT]"),
         [&] {
             // Leading underscores are dropped, so "__Essen" prints as "Essen". Bookings pass an
             // empty text; only counter postings bring a position text.
             QString g = text.trimmed();
             while (g.startsWith(u'_'))
                 g.remove(0, 1);
             return g;
         }},
        {QStringLiteral("[BZ]"), [] { return QString(); }},
        {QStringLiteral("[KN]"), [&] { return v(BabCol::kindname).toString().trimmed(); }},
        {QStringLiteral("[BSID]"), [&] { return cbeitragsschemaid.trimmed(); }},
        {QStringLiteral("[BSBEZ]"), [&] { return cbeitragsschema; }},
        {QStringLiteral("[IBN]"), [&] { return bn(v(BabCol::belegnr).toInt()); }},
        {QStringLiteral("[EXTMANID]"), [&] { return clientField(QStringLiteral("extmanid")); }},
        {QStringLiteral("[MANID]"), [&] { return clientField(QStringLiteral("id")); }},
        {QStringLiteral("[JJJJMM]"), [&] { return date("yyyyMM"); }},
        {QStringLiteral("[JJMM]"), [&] { return date("yyMM"); }},
        {QStringLiteral("[JAP]"), [] { return QString(); }},
        {QStringLiteral("[AA]"), [&] { return cabgabenart; }},
        {QStringLiteral("[KID]"), [&] { return QString::number(v(BabCol::kindid).toInt()); }},
        {QStringLiteral("[KID3]"),
         [&] { return QString::number(v(BabCol::kindid).toInt()).rightJustified(3, u'0'); }},
    };
    return expandPattern(pattern, [&values](const QString &key, QString &out) {
        const auto it = values.constFind(key);
        // False tells expandPattern that the placeholder is not one of this exporter's.
        if (it == values.cend())
            return false;
        out = it.value()();
        return true;
    });
}

bool bobenewsystembs::writebeleg()
{
    struct Slot
    {
        Payer payer;
    };
    static const Slot slots[] = {{Payer::Bz}, {Payer::Abz}, {Payer::Wbz}};
    for (const Slot &s : slots) {
        // Tests nsumabsidx and not the net sum, so that a payer whose positions cancel out still
        // reaches the split below.
        if (amount(nsumabsidx, s.payer) <= Money())
            continue;
        const qint64 fadnr = odsbp(lallaufbz ? Payer::Bz : s.payer, PayerCol::FadNr).toInt();
        // Only the further payers book as external ones.
        const bool lext = s.payer != Payer::Bz && odsbp(s.payer, PayerCol::Ext).toBool();
        const Money net = amount(nsumidx, s.payer);
        bool ok = true;
        // With 50 under S and 50 under H the net is 0: the split writes an S booking of 50 with
        // the S positions, then an H booking of 50 with the H positions. Without the setting, a
        // net of 0 writes nothing.
        if (lsplittnullbuchungen && net == Money()) {
            ok = writebookings(s.payer, fadnr, lext, amount(nsumplusidx, s.payer), kS, kS) &&
                 writebookings(s.payer, fadnr, lext, amount(nsumminusidx, s.payer), kH, kH);
        } else if (net > Money()) {
            ok = writebookings(s.payer, fadnr, lext, net, mark(nsumidx, s.payer), QString());
        }
        if (!ok)
            return false;
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    const Money net = amount(nsumidx, Payer::Ja);
    // Nothing to book for the youth welfare office is no error, hence true. setjugendamt has to
    // come before getfadnr, because it selects the office that is asked.
    if (net <= Money() || !ja || !ja->ljaausgeben || !ja->setjugendamt(odsbp[BabCol::janr].toInt()) ||
        ja->getfadnr() <= 0)
        return true;
    return writebookings(Payer::Ja, ja->getfadnr(), true, net, mark(nsumidx, Payer::Ja), QString());
}

// Writes the booking first, as the counter postings reuse its voucher number and type. An empty
// positionmark takes all positions with an amount above 0; otherwise only those carrying that mark
// follow. An amount not above 0 writes nothing and counts as success.
bool bobenewsystembs::writebookings(Payer slot, qint64 fadnr, bool lext, Money amount, const QString &sh,
                                    const QString &positionmark)
{
    if (amount <= Money())
        return true;
    if (!writebuchung(fadnr, amount, sh, lext))
        return false;
    for (int pos = 1; pos <= nposcount; ++pos) {
        // The parameter amount hides the method of the same name, hence this->.
        if (this->amount(pos, slot) <= Money() ||
            (!positionmark.isEmpty() && mark(pos, slot) != positionmark))
            continue;
        if (!writegegenbuchung(pos, slot, fadnr))
            return false;
    }
    return true;
}

bool bobenewsystembs::writebuchung(qint64 fadnr, Money amount, const QString &sh, bool lext)
{
    cbelegnr.clear();
    // In a normal run S gives type 1 with a positive amount and H gives type 2 with a negative
    // one. In a creditor run the two change places: S is negative with type 2.
    const bool credit = sh == kH;
    // A creditor run books the other way round: a claim of the family is a credit of it.
    const bool negative = credit != lkreditorenbuchung;
    cbelegart = negative ? QStringLiteral("2") : QStringLiteral("1");
    const QString text =
        transformbuinfo(lkreditorenbuchung ? ckreditorbutextformat : cbutextformat, fadnr, QString());
    // A creditor run has one number format for all payers; the external format counts only outside
    // it.
    cbelegnr = transformbuinfo(lkreditorenbuchung ? ckreditorbelegnrformat
                               : lext             ? cbelegnrformatextern
                                                  : cbelegnrformat,
                               fadnr, QString());
    // The two record kinds differ in length; fields 65 and 66 are filled only in the creditor one.
    const int fields = lkreditorenbuchung ? kCreditorBookingFields : kBookingFields;
    PipeRecord r(fields);
    const QStringList key = getsetkey(QStringLiteral("1")).split(u'|');
    r.set(1, key.at(0));
    r.set(2, key.at(1));
    r.set(3, cbelegart);
    r.set(5, cbelegnr);
    r.set(7, longDate(dbelegdatum));
    r.set(8, longDate(dbelegdatum));
    r.set(9, lkreditorenbuchung ? QStringLiteral("2") : QStringLiteral("1"));
    r.set(10, formatdebitorennr(fadnr));
    r.set(12, QStringLiteral("0"));
    r.set(15, formatamount(amount, negative));
    r.set(16, text.left(48).trimmed());
    r.set(17, QStringLiteral("EUR"));
    r.set(18, longDate(ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate()));
    r.set(21, QStringLiteral("0"));
    r.set(26, ckostenstelle);
    r.set(27, ckostentraeger);
    r.set(31, cgemeindenummer);
    r.set(33, lkreditorenbuchung ? QString() : cabgabenart);
    r.set(40, lkreditorenbuchung ? ckreditorzahlungsformcode
              : lext             ? czahlungsformcodeextern
                                 : czahlungsformcode);
    r.set(42, QStringLiteral("1"));
    r.set(43, QStringLiteral("0"));
    r.set(61, lkreditorenbuchung ? QString() : cmahnmethodencode);
    if (lkreditorenbuchung) {
        // Bank data always come from the voucher's first payer columns, with the blanks of the
        // printed form removed.
        r.set(65, QString(odsbp[BabCol::bzbic].toString()).remove(u' '));
        r.set(66, QString(odsbp[BabCol::bziban].toString()).remove(u' '));
    }
    if (!writerecord(r))
        return false;
    ++nexportcount;
    ++nbuchungencount;
    return true;
}

bool bobenewsystembs::writegegenbuchung(int pos, Payer slot, qint64 fadnr)
{
    // The account text has the form account/cost centre/cost unit. "4321/100" gives account 4321
    // and cost centre 100, and the cost unit comes from the client's item 2.
    const QString kst = getposkst(pos);
    const QString account = GetParam(kst, 1, QStringLiteral("/"));
    QString kostenstelle = GetParam(kst, 2, QStringLiteral("/")),
            kostentraeger = GetParam(kst, 3, QStringLiteral("/"));
    if (kostenstelle.isEmpty())
        kostenstelle = ckostenstelle;
    if (kostentraeger.isEmpty())
        kostentraeger = ckostentraeger;
    const bool debit = mark(pos, slot) == kS;
    const QString text =
        transformbuinfo(lkreditorenbuchung ? ckreditorbutext2format : cbutext2format, fadnr, getpostext(pos));
    PipeRecord r(kCounterFields);
    const QStringList key = getsetkey(QStringLiteral("2")).split(u'|');
    r.set(1, key.at(0));
    r.set(2, key.at(1));
    // Type and number repeat those of the booking before it, whatever the mark of this position.
    r.set(3, cbelegart);
    r.set(5, cbelegnr);
    r.set(6, QStringLiteral("0"));
    r.set(7, account);
    r.set(8, QStringLiteral("0"));
    // The sign is opposite to the booking's, so that each group adds up to 0: a net of 80 from S
    // 100 and H 20 books 80, then -100 and 20. In a creditor run it is -80, then 100 and -20.
    r.set(11, formatamount(amount(pos, slot), lkreditorenbuchung ? !debit : debit));
    r.set(12, text.left(48).trimmed());
    r.set(13, kostenstelle);
    r.set(14, kostentraeger);
    r.set(18, cgemeindenummer);
    r.set(29, lkreditorenbuchung ? QString() : QStringLiteral("1"));
    r.set(30, lkreditorenbuchung ? QString() : QStringLiteral("0"));
    if (!writerecord(r))
        return false;
    // Both counters include counter postings, so a booking with two positions raises them by 3.
    ++nexportcount;
    ++nbuchungencount;
    return true;
}

} // namespace kita
