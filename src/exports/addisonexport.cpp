/*
 * Builds a semicolon-separated file of debtors, SEPA mandates and fee bookings from the vouchers
 * of a period. runexport collects every record in m_records and opens the file only when the whole
 * run has given bookings without refused characters, so a failure before that point leaves no
 * half-written file. writehead declares the columns, and the field order in writedebitoren,
 * writemandat and both booking methods has to follow it. writebeleg picks the bookings for the
 * current voucher in odsbp, and writebuchung and writeausgleichsbuchung turn them into lines. fs()
 * and qltz() switch columns, texts and voucher numbers, so a change to one layout touches head and
 * records alike.
 */
#include "exports/addisonexport.h"

#include "app/optiondefs.h"
#include "data/cursors.h"
#include "data/session.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

namespace {

// The numeric value of a text: its leading digits, 0 when it does not begin with one.
qint64 val(const QString &text)
{
    // "8400/12" gives 8400, while "A12" and "-5" give 0. Digits too many for 64 bits give 0 as
    // well, so callers can treat 0 as "no number".
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n) >= u'0' && t.at(n) <= u'9')
        ++n;
    return n > 0 ? t.left(n).toLongLong() : 0;
}

// The sign is put in front as text and the decimal point becomes a comma: "-" with 12.50 gives
// "-12,50".
QString amountText(const QString &sign, Money amount)
{
    return sign + amount.toPlainString(2).replace(u'.', u',');
}

QString noSemicolons(const QString &text)
{
    return QString(text).remove(u';').trimmed();
}

// The separator appears only between two filled parts, so a missing first name leaves no trailing
// comma.
QString joined(const QString &a, const QString &b, const QString &sep)
{
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + sep + b;
}

// Takes blanks and other separators out of bank codes and account numbers: "370 400 44" becomes
// "37040044".
QString digits(const QString &text)
{
    QString d;
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            d += ch;
    return d;
}

// The number ends the QLTZ voucher number and replaces [BZI] in booking texts, so changing it
// changes what is exported.
int payerIndex(Payer p)
{
    switch (p) {
    case Payer::Bz:
        return 1;
    case Payer::Abz:
        return 2;
    case Payer::Wbz:
        return 3;
    case Payer::Ja:
        return 4;
    }
    return 0;
}

} // namespace

bobeaddison::bobeaddison()
{
    lmanberparams = true;
    // The period reads month and year side by side (072024).
    cabrperiodeconnchar.clear();
}

bobeaddison::~bobeaddison() = default;

bool bobeaddison::Init()
{
    // The base goes first, since the settings below are read through oini and cinisect.
    bobeitragsexport::Init();
    const FeeSectionStores fee(*oini, cinisect);
    const ExportSettingDefs &x = exportSettingDefs();
    csubversion = feeText(x.subversion, fee, QStringLiteral("STD")).trimmed().toUpper();
    // QLTZ numbers its vouchers whatever the setting says, and pads the numbers to four digits, so
    // 7 is written as 0007.
    lcreatebelegnr = qltz() || feeSwitch(x.belegnummernsetzen, fee, false);
    if (qltz())
        nbelegnrstellen = 4;
    // The pattern is used by transformbuinfo; its default depends on the variant.
    cbutextformat =
        feeText(x.buchungstextformat, fee, fs() ? QStringLiteral("[GT] [BP]") : QStringLiteral("[GT] [KN]"));
    cbuchungsfilename =
        getfilenamepattern(feeText(x.buchungsdateiname, fee, QStringLiteral("diva-MANID.csv")));
    // These two are the group's whichever ini holds the export section.
    const FeeSectionStores group(appContext().ini(IniScope::Group), QStringLiteral("Beitrag"));
    leinzelbuchungen = feeSwitch(x.addisoneinzelbuchungen, group, qltz());
    lexportonlygutschriftausgleich = feeSwitch(x.exportonlygutschriftausgleich, group, false);
    lexportmandat = fs();
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
    // Comes last, when all the switches above have their values.
    afterinit();
    return true;
}

// Gathers every complaint instead of stopping at the first, joined by carriage returns. An empty
// result means that the export may run.
QString bobeaddison::validateexportpar()
{
    QStringList m;
    // val gives 0 for an empty entry and for one that does not begin with a digit, so both are
    // reported here.
    if (val(cbuchhaltungsmandant) == 0)
        m << QStringLiteral("Es ist kein Buchhaltungsmandant eingetragen.");
    if (ldta && extmanparItem(2).isEmpty())
        m << QStringLiteral("Es ist kein Bankkonto eingetragen.");
    // The revenue account is booked as the number it is: an account that is none would be
    // booked on account 0.
    m << validatebartkonten(kWholeNumberDigits, QStringLiteral("Erlöskonto"), 1);
    // The balancing bookings carry the bank account as their counter account, a number as
    // the revenue account is.
    if (ldta)
        m << einstellungskonto(extmanparItem(2), kWholeNumberDigits, QStringLiteral("Gegenkonto"),
                               schnittstellenparameter(2, QStringLiteral("Bankkonto")));
    // The checks hand back an empty text when they find nothing. Left in the list, such entries
    // would add separators and turn a clean result into a message.
    m.removeAll(QString());
    return m.join(u'\r');
}

// Cleans one text for a record: semicolons and outer blanks go first, then the length is cut, then
// quotes are dealt with. A text holding either kind of quote is wrapped in double quotes, and its
// own double quotes become apostrophes, so Haus "Sonne" turns into "Haus 'Sonne'". The wrapping
// comes after the cut, so a field limited to 40 can reach 42 characters. A limit of 0 cuts
// nothing.
QString bobeaddison::setfield(const QString &cfield, int nmaxlen)
{
    QString t = noSemicolons(cfield);
    if (nmaxlen > 0)
        t = t.left(nmaxlen);
    if (t.contains(u'\'') || t.contains(u'"'))
        t = u'"' + t.replace(u'"', u'\'') + u'"';
    return t;
}

// Joins the fields into one record in memory. Characters the file cannot take are collected in
// m_refused over the whole run, and runexport then writes no file.
void bobeaddison::add(const QStringList &fields)
{
    QStringList f;
    f.reserve(fields.size());
    // Texts taken as they stand (bank data, the balancing text) lose their semicolons too, so
    // that none splits the record; the cleaned ones have lost them already.
    for (const QString &v : fields)
        f << ansiField(QString(v).remove(u';'), u';', &m_refused);
    m_records << f.join(u';');
}

bool bobeaddison::writehead()
{
    // Pads a head line with empty columns up to the width of the account line. Without fs() that
    // line has 18 columns and so 17 semicolons; "SATZARTTYP;KONTO;K" brings two and gets 15 more.
    const auto line = [this](const QString &text, int semicolons) {
        m_records << text + QString(semicolons, u';');
    };
    const QString k = QStringLiteral("K;MANDANT;KONTO;KURZBEZ;KONTOBEZ;ANREDE;BEZEICHNUNG;");
    const QString kend =
        QStringLiteral("STRASSE;LAND;PLZ;ORT;TELEFON1;ZAHLUNGSART;BLZ1;BANKKONTO1;BANKNAME1;IBAN1;SWIFT1");
    const QString b =
        QStringLiteral("B;MANDANT;KONTO;GEGENKONTO;BUCHUNGSDATUM;BELEGNR;BELEGDATUM;BETRAG;BUCHUNGSTEXT;");
    if (!fs()) {
        line(QStringLiteral("BEGINKONFIGURATION"), 17);
        line(QStringLiteral("SATZARTTYP;KONTO;K"), 15);
        line(QStringLiteral("SATZARTTYP;BUCHUNG;B"), 15);
        line(k + kend, 0);
        line(b + QStringLiteral("KOST1"), 8);
        line(QStringLiteral("ENDKONFIGURATION"), 17);
        return true;
    }
    // QLTZ has one more column in the account line, so every padded line grows by one. The booking
    // line gains its own extra column and therefore keeps its padding of 9.
    const int more = qltz() ? 1 : 0;
    line(QStringLiteral("BEGINKONFIGURATION"), 18 + more);
    line(QStringLiteral("SATZARTTYP;KONTO;K"), 16 + more);
    line(QStringLiteral("SATZARTTYP;SEPAMANDAT;SM"), 16 + more);
    line(QStringLiteral("SATZARTTYP;BUCHUNG;B"), 16 + more);
    line(k + QStringLiteral("BEZEICHNUNG2;") + kend + (qltz() ? QStringLiteral(";KUNDENNUMMER") : QString()),
         0);
    line(QStringLiteral("SM;MANDANT;KONTO;SEPAMANDATSREFERENZ;SEPAMANDAT_IBANDEBITOR;SEPAMANDAT_DATUMANLAGE;"
                        "SEPAMANDAT_DATUMUNTERSCHRIFT;SEPAMANDAT_TYP;SEPAMANDAT_FREQUENZ"),
         10 + more);
    line(b + QStringLiteral("GKOST1") + (qltz() ? QStringLiteral(";ABW_ZAHLUNGSART") : QString()), 9);
    line(QStringLiteral("ENDKONFIGURATION"), 18 + more);
    return true;
}

bool bobeaddison::writedebitoren()
{
    // Having no debtors to write is no failure: the bookings still follow.
    if (!readdebitoren())
        return true;
    Session *s = currentSession();
    std::vector<DebRow> rows;
    if (!s || !readdebitorrows(rows))
        return true;
    const QString mandant = setfield(clientField(QStringLiteral("extmanid")));
    for (const DebRow &r : rows) {
        const qint64 fadnr = r[DebCol::bzfadnr].toInt();
        // Filtered by debtor number and the external flag before anything is written, so a debtor
        // left out gets no mandate record either.
        if (!isdebitortoexport(fadnr, istrue(r[DebCol::bzext])))
            continue;
        // The same text fills both KURZBEZ and KONTOBEZ: the child's name for fs(), otherwise the
        // payer as "name, first name".
        const QString kurz =
            setfield(fs() ? r.text(DebCol::kindname)
                          : joined(r.text(DebCol::bzname), r.text(DebCol::bzvorname), QStringLiteral(", ")));
        QStringList f{QStringLiteral("K"),
                      mandant,
                      QString::number(fadnr),
                      kurz,
                      kurz,
                      setfield(r.text(DebCol::bzanrede)),
                      setfield(fs() ? r.text(DebCol::bznname) : r.text(DebCol::bzname))};
        // Fills BEZEICHNUNG2, which writehead declares only for fs(). Adding it elsewhere would
        // shift all later columns.
        if (fs())
            f << setfield(r.text(DebCol::bzvorname));
        // Runs in the order STRASSE to SWIFT1. Payment type "L" becomes "E" and any other "N".
        // Bank code and account number are reduced to digits; bank name, IBAN and BIC go in
        // uncleaned and lose their semicolons only in add().
        f << setfield(r.text(DebCol::bzstrasse)) << setfield(r.text(DebCol::bzlkz))
          << setfield(r.text(DebCol::bzplz)) << setfield(r.text(DebCol::bzwohnort))
          << setfield(r.text(DebCol::bztelefon))
          << (r.text(DebCol::bzzahlart).toUpper() == u"L" ? QStringLiteral("E") : QStringLiteral("N"))
          << digits(r.text(DebCol::bzblz)) << digits(r.text(DebCol::bzkontonr)) << r.text(DebCol::bzbankn)
          << r.text(DebCol::bziban) << r.text(DebCol::bzbic);
        // The KUNDENNUMMER column carries the child's name.
        if (qltz())
            f << setfield(r.text(DebCol::kindname));
        add(f);
        ++ndebitorencount;
        const qint64 smnr = r[DebCol::bzsmnr].toInt();
        // The mandate record directly follows the account record of its debtor, and only for
        // payment type "L" with a mandate number.
        if (lexportmandat && r.text(DebCol::bzzahlart).toUpper() == u"L" && smnr > 0)
            writemandat(fadnr, smnr);
    }
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    return true;
}

void bobeaddison::writemandat(qint64 nfadnr, qint64 nsmnr)
{
    if (nsmnr <= 0)
        return;
    // Created at the first mandate and reused for the following debtors.
    if (!oSEPAM)
        oSEPAM = std::make_unique<xsepamandat>();
    // A mandate that cannot be found leaves the debtor with the account record alone.
    if (!oSEPAM->getmandat(nsmnr))
        return;
    const auto date = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    };
    // Nine fields in the order of the SM head line, with reference and IBAN cut to 35 and 34
    // characters. The type is a fixed "1"; the last field is "1" when cart is "1" and "2" for
    // everything else.
    add({QStringLiteral("SM"), noSemicolons(clientField(QStringLiteral("extmanid"))), QString::number(nfadnr),
         setfield(oSEPAM->creferenz, 35), setfield(oSEPAM->ciban, 34), date(oSEPAM->danlage),
         date(oSEPAM->dgueltigab), QStringLiteral("1"),
         oSEPAM->cart.trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2")});
}

QString bobeaddison::transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbzname,
                                     const QString &ckindname, const QString &cbetbez, qint64 nbelegnr,
                                     int nbzidx)
{
    QString t = cmuster;
    if (t.contains(QStringLiteral("[BN]"))) {
        // The voucher's own number is used only when the export assigns numbers, otherwise
        // nnextbelegnr. With nbelegnrstellen at 4 the number 12 reads 0012; at 0 it stays 12.
        const qint64 n = lcreatebelegnr ? nbelegnr : nnextbelegnr;
        t.replace(QStringLiteral("[BN]"), nbelegnrstellen > 0
                                              ? QString::number(n).rightJustified(nbelegnrstellen, u'0')
                                              : QString::number(n));
    }
    // cprefix has to be set by setprefix for this payer before the call, as writebuchung does.
    t.replace(QStringLiteral("[JAP]"), cprefix);
    t.replace(QStringLiteral("[BZI]"), QString::number(nbzidx));
    // The placeholders of this export are replaced first; the rest of the pattern goes to the base
    // method.
    return transformstandardbuinfo(t, nfadnr, cbzname, ckindname, cbetbez);
}

// Writes one booking line for position nidx and one payer. Type "B" books the voucher total on the
// debtor with counter account 0, "G" books a position on its revenue account against the debtor,
// and "E" books a position on the debtor directly against revenue. A total of 100 marked "S" and
// split into 60 and 40 gives a "B" line of 100,00 and "G" lines of -60,00 and -40,00, which add up
// to zero.
void bobeaddison::writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, qint64 nbartnr,
                               const QString &cbetbez, const QString &ckindname, const QString &cbzname,
                               bool lext, qint64 nbelegnr, const QString &cbzprefix,
                               const QString &cbzzahlart)
{
    const Money betrag = amount(nidx, nbidx);
    // Zero and negative amounts give no line. The direction comes from mark() alone, so callers
    // can pass every position unchecked.
    if (betrag <= Money())
        return;
    const int pi = payerIndex(nbidx);
    // For QLTZ, July 2024 with number 12 and payer 1 gives "07-2024 / 00121". This is the member
    // nbelegnr, not the parameter of the same name. Otherwise debtor 10001 gives "S10001-072024",
    // with "T" in front for Payer::Ja.
    const QString belnr =
        qltz() ? dbuchungsdatum.toString(QStringLiteral("MM-yyyy")) + QStringLiteral(" / ") +
                     QString::number(this->nbelegnr).rightJustified(4, u'0') + QString::number(pi)
               : (nbidx == Payer::Ja ? QStringLiteral("T") : QStringLiteral("S")) + QString::number(nfadnr) +
                     u'-' + cabrperiode;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    // The entry reads "account/cost centre": "8400/12" gives account 8400 and cost centre 12. A
    // total is passed with nbartnr 0 and has no entry; its account stays 0 and is not used, as
    // type "B" writes "0" as counter account itself.
    const QString kst = nbartnr > 0 && ba ? ba->getbartkst(nbartnr) : QString();
    const qint64 konto = val(GetParam(kst, 1, QStringLiteral("/")));
    QString kost = kst.contains(u'/') ? GetParam(kst, 2, QStringLiteral("/")).trimmed() : QString();
    // An empty cost centre falls back to the "KST" parameter found through the voucher's mbnr,
    // then to cstandardkst.
    if (kost.isEmpty())
        kost = getmanberparam(odsbp[BabCol::mbnr].toInt(), QStringLiteral("KST"));
    if (kost.isEmpty())
        kost = cstandardkst;
    const bool credit = mark(nidx, nbidx) == u"H";
    // Types "B" and "E" are negative for a mark of "H", type "G" for any other mark. That opposite
    // sign is what balances a total against its positions.
    const QString sign = (cbutyp == u"G" ? !credit : credit) ? QStringLiteral("-") : QString();
    // Must come before the text is built, because [JAP] is replaced by the prefix.
    setprefix(nbidx, lext, cbzprefix);
    QString text;
    // Bookings of Payer::Ja under fs() ignore the text pattern: the total carries the child's
    // name, a position its own label and the name.
    if (nbidx == Payer::Ja && fs())
        text = cbutyp == u"B" ? ckindname.trimmed()
                              : joined(cbetbez.trimmed(), ckindname.trimmed(), QStringLiteral(" "));
    else
        text = transformbuinfo(cbutextformat, nfadnr, cbzname, ckindname, cbetbez, nbelegnr, pi);
    const QString debtor = QString::number(nfadnr), revenue = QString::number(konto);
    const QString kontofeld = cbutyp == u"G" ? revenue : debtor;
    const QString gegenfeld = cbutyp == u"B" ? QStringLiteral("0") : cbutyp == u"G" ? debtor : revenue;
    QStringList f{QStringLiteral("B"),
                  noSemicolons(cbuchhaltungsmandant),
                  kontofeld,
                  gegenfeld,
                  cabrperiode,
                  belnr,
                  dbuchungsdatum.isValid() ? dbuchungsdatum.toString(QStringLiteral("dd.MM.yyyy"))
                                           : QString(),
                  amountText(sign, betrag),
                  setfield(text, 40),
                  noSemicolons(kost)};
    // The column after the cost centre, declared by writehead for QLTZ. writebeleg passes a
    // payment type only for Payer::Bz, so the other payers get "N".
    if (qltz())
        f << (cbzzahlart.trimmed().toUpper() == u"L" ? QStringLiteral("E") : QStringLiteral("N"));
    for (int i = 0; i < 6; ++i)
        f << QString();
    add(f);
    // Counts booking lines of both kinds; runexport takes 0 as nothing to export.
    ++nexportcount;
}

// Books the voucher total between the debtor and the bank account, in the opposite direction to
// the claim: a total of 100 marked "S" gives -100,00 on the debtor with the text "Lastschrift".
// Any other mark gives a positive amount and "Gutschrift".
void bobeaddison::writeausgleichsbuchung(int nidx, Payer nbidx, qint64 nfadnr, const QString &ckindname)
{
    const Money betrag = amount(nidx, nbidx);
    if (betrag <= Money())
        return;
    const bool debit = mark(nidx, nbidx) == u"S";
    const QString text = joined(debit ? QStringLiteral("Lastschrift") : QStringLiteral("Gutschrift"),
                                ckindname.trimmed(), QStringLiteral(" "))
                             .left(40)
                             .trimmed();
    QStringList f{QStringLiteral("B"),
                  noSemicolons(clientField(QStringLiteral("extmanid"))),
                  QString::number(nfadnr),
                  extmanparItem(2),
                  cabrperiode,
                  QStringLiteral("S") + QString::number(nfadnr) + u'-' + cabrperiode,
                  dbuchungsdatum.isValid() ? dbuchungsdatum.toString(QStringLiteral("dd.MM.yyyy"))
                                           : QString(),
                  amountText(debit ? QStringLiteral("-") : QString(), betrag),
                  text};
    // Nine filled and seven empty fields make 16, the same width as the ten and six of
    // writebuchung without the QLTZ column.
    for (int i = 0; i < 7; ++i)
        f << QString();
    add(f);
    ++nexportcount;
}

bool bobeaddison::writebeleg()
{
    const auto text = [](const Value &v) { return v.toString().trimmed(); };
    const QString kindname = text(odsbp[BabCol::kindname]);
    const qint64 belegnr = odsbp[BabCol::belegnr].toInt();
    const qint64 first = odsbp[BabCol::bzfadnr].toInt();
    static const Payer slots[] = {Payer::Bz, Payer::Abz, Payer::Wbz};
    const auto col = [this](const Payer s, PayerCol c) { return odsbp(s, c); };
    // With lallaufbz set, Abz and Wbz are booked on the debtor account of Bz; otherwise each payer
    // uses its own.
    const auto fadnr = [&](const Payer s) {
        return s != Payer::Bz && lallaufbz ? first : col(s, PayerCol::FadNr).toInt();
    };
    const auto storedsum = [&](const Payer s) { return col(s, PayerCol::Summe).toMoney(); };
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // setjugendamt also selects the entry that getname() and getfadnr() read below, so ja may be
    // used only where jaout is true.
    const bool jaout = ja && ocalcbeitrag->ljaausgeben && ja->setjugendamt(odsbp[BabCol::janr].toInt());

    // This mode comes before the others and writes balancing lines only: for payers of type "L"
    // whose total is positive while the stored sum is negative.
    if (lexportonlygutschriftausgleich) {
        for (const Payer s : slots)
            if (sum(s) > Money() && storedsum(s) < Money() &&
                text(col(s, PayerCol::ZahlArt)).toUpper() == u"L")
                writeausgleichsbuchung(nsumidx, s, fadnr(s), kindname);
        return true;
    }
    // Each position is booked straight against its revenue account, with no total line and no
    // balancing line. Positions where a payer has no amount are dropped in writebuchung.
    if (leinzelbuchungen) {
        for (const Payer s : slots)
            for (int pos = 1; pos <= nposcount; ++pos)
                writebuchung(pos, s, QStringLiteral("E"), fadnr(s), getposbartnr(pos), getpostext(pos),
                             kindname, text(col(s, PayerCol::Name)), istrue(col(s, PayerCol::Ext)), belegnr,
                             text(col(s, PayerCol::Praefix)),
                             s == Payer::Bz ? text(col(s, PayerCol::ZahlArt)) : QString());
        if (jaout) {
            // Sub-version "FS" books on the debtor number held by the provider, any other on that
            // of Bz. Without a number above 0 nothing is booked.
            const qint64 n = csubversion == u"FS" ? ja->getfadnr() : first;
            if (n > 0)
                for (int pos = 1; pos <= nposcount; ++pos)
                    writebuchung(pos, Payer::Ja, QStringLiteral("E"), n, getposbartnr(pos), getpostext(pos),
                                 kindname, ja->getname(), true, belegnr, QString(), QString());
        }
        return true;
    }
    // The usual mode: one total line for the payer, followed by the positions that split it over
    // the revenue accounts. A payer without a positive total is passed over whole, so no position
    // stands without its total.
    for (const Payer s : slots) {
        if (sum(s) <= Money())
            continue;
        const qint64 n = fadnr(s);
        const QString name = text(col(s, PayerCol::Name)), prefix = text(col(s, PayerCol::Praefix));
        const bool ext = istrue(col(s, PayerCol::Ext));
        const QString zahlart = s == Payer::Bz ? text(col(s, PayerCol::ZahlArt)) : QString();
        writebuchung(nsumidx, s, QStringLiteral("B"), n, 0, QString(), kindname, name, ext, belegnr, prefix,
                     zahlart);
        for (int pos = 1; pos <= nposcount; ++pos)
            writebuchung(pos, s, QStringLiteral("G"), n, getposbartnr(pos), getpostext(pos), kindname, name,
                         ext, belegnr, prefix, zahlart);
        // The balancing line follows only when ldta is on, the stored sum is not zero and the
        // payer has type "L".
        if (ldta && storedsum(s) != Money() && text(col(s, PayerCol::ZahlArt)).toUpper() == u"L")
            writeausgleichsbuchung(nsumidx, s, n, kindname);
    }
    // Total and positions are both booked on the debtor account of Bz.
    if (sum(Payer::Ja) > Money() && jaout) {
        writebuchung(nsumidx, Payer::Ja, QStringLiteral("B"), first, 0, QString(), kindname, ja->getname(),
                     true, belegnr, QString(), QString());
        for (int pos = 1; pos <= nposcount; ++pos)
            writebuchung(pos, Payer::Ja, QStringLiteral("G"), first, getposbartnr(pos), getpostext(pos),
                         kindname, ja->getname(), true, belegnr, QString(), QString());
    }
    return true;
}

bool bobeaddison::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    prepareexport();
    // Both are emptied for each run; otherwise records or refused characters of an earlier run
    // would end up in this one.
    m_records.clear();
    m_refused.clear();
    getnextfilenr();
    // Checked before any record is built.
    if (!validatedebitoren())
        return false;
    nexportcount = 0;
    ndebitorencount = 0;
    writehead();
    // Account records stand before the bookings that use them. A run for balancing lines only
    // leaves them out.
    if (!lexportonlygutschriftausgleich)
        writedebitoren();
    writebuchungen();
    // Kept aside and put back after the file is closed, so that nexportcount ends as the number of
    // bookings whatever the writing does to it. Head and debtor records do not count, so a run
    // with those alone writes no file.
    const int count = nexportcount;
    // Vouchers without numbers of their own have been reported by the scan.
    if (lbelegnrfailed || count == 0)
        return false;
    if (!m_refused.isEmpty())
        return MsgErr(
            QStringLiteral("Die addison-Datei wurde nicht geschrieben: diese Zeichen kann sie nicht "
                           "aufnehmen: ") +
            m_refused);
    if (!openexport())
        return false;
    for (const QString &r : std::as_const(m_records))
        write(r);
    if (!closeexport())
        return false;
    nexportcount = count;
    return true;
}

} // namespace kita
