/*
 * Books fee vouchers as lines of fields parted by semicolons. runexport() sets the order: debtor
 * numbers are assigned first, then the voucher scan leads to writebeleg(), which passes positions
 * and direct debits to writebuchung(). That builds a line, with the address block from getbzset()
 * or getjaset() and the voucher number from belegnummer(), and stores it in m_records. The file is
 * opened only after the scan and with m_refused empty, so a refused character leaves no
 * half-written file. Init() has to run earlier, as accounts, formats and switches are read there.
 */
#include "exports/hmdexport.h"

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

QString joined(const QString &a, const QString &b, const QString &sep)
{
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + sep + b;
}

QString digits(const QString &text)
{
    QString d;
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            d += ch;
    return d;
}

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

bobehmd::bobehmd()
{
    lcreatebelegnr = true;
    cabrperiodeconnchar = QStringLiteral("/");
    lvalidatebankverbindung = true;
    lvalidatebzanschrift = true;
    lvalidatefadnrbereich = true;
    lvalidatejakst = false;
}

bobehmd::~bobehmd() = default;

bool bobehmd::Init()
{
    bobeitragsexport::Init();
    lbelegnrprojahr = true;
    cabrperiodeconnchar = QStringLiteral("/");
    const FeeSectionStores fee(*oini, cinisect);
    const ExportSettingDefs &x = exportSettingDefs();
    cbutextformat = feeText(x.buchungstextformat, fee, cbutextformat);
    cbelegnrformat = feeText(x.belegnrformat, fee, cbelegnrformat);
    llsbuchungmitdebitor = feeSwitch(x.lsbuchungmitdebitor, fee, false);
    llsbuchungbeginntmitdebitornr = feeSwitch(x.lsbuchungbeginntmitdebitornr, fee, false);
    const QString list = feeText(x.debitorensachkonten, fee, QString()).remove(u' ');
    // The commas at both ends let isdebitorsachkonto() match whole numbers: "100, 2000" is kept as
    // ",100,2000,", where ",100," is found but ",200," is not.
    cdebitorensachkonten = list.isEmpty() ? QString() : u',' + list + u',';
    clskonto = extmanparItem(3);
    afterinit();
    return true;
}

QString bobehmd::validateexportpar()
{
    QStringList m;
    if (cbuchhaltungsmandant.trimmed().size() != 4)
        m << QStringLiteral("Es ist keine gültige Buchhaltungs-ID (4-stellig) eingetragen.");
    if (extmanparItem(3).isEmpty())
        m << QStringLiteral("Es ist kein Lastschriftkonto hinterlegt.");
    return m.join(u'\r');
}

QString bobehmd::getfilename()
{
    const QDateTime now = appContext().now();
    return getexportpath() + QStringLiteral("Velnar-") + preparefilename(cbuchhaltungsmandant) + u'-' +
           now.date().toString(QStringLiteral("yyMMdd")) + u'-' +
           now.time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".hia");
}

// The second trim removes a blank the cut may have left: "Anna Maria" cut to 5 gives "Anna". A
// length of 0 or less means no cut. Semicolons become blanks because each would start a new field.
QString bobehmd::setfield(const QString &cfield, int nmaxlen)
{
    QString t = cfield.trimmed();
    if (nmaxlen > 0)
        t = t.left(nmaxlen).trimmed();
    return t.replace(u';', u' ');
}

bool bobehmd::isdebitorsachkonto(qint64 nfadnr) const
{
    return !cdebitorensachkonten.isEmpty() &&
           cdebitorensachkonten.contains(u',' + QString::number(nfadnr) + u',');
}

// Fields count by their place, so empty ones are written too: 10, 6, the direct debit flag, 5, 5
// and 2 make 29. getjaset() has to give the same number, with the flag likewise in 17th place.
// Where no mandate is found, two empty fields keep the count.
QStringList bobehmd::getbzset(const QString &cbzmode)
{
    const Payer p = payerOfLetter(cbzmode);
    const auto v = [&](PayerCol c) { return odsbp(p, c).toString().trimmed(); };
    const QString kindname = odsbp[BabCol::kindname].toString().trimmed();
    QStringList f{setfield(QString(kindname).remove(u' '), 15),
                  setfield(v(PayerCol::Anrede)),
                  setfield(joined(v(PayerCol::NName), v(PayerCol::Vorname), QStringLiteral(", ")), 50),
                  setfield(kindname),
                  setfield(v(PayerCol::Strasse)),
                  setfield(v(PayerCol::Plz)),
                  setfield(v(PayerCol::Wohnort)),
                  QString(),
                  digits(v(PayerCol::KontoNr)),
                  digits(v(PayerCol::Blz))};
    for (int i = 0; i < 6; ++i)
        f << QString();
    f << (v(PayerCol::ZahlArt).toUpper() == u"L" ? QStringLiteral("1") : QStringLiteral("0"));
    f << QString() << QString() << QString() << v(PayerCol::Iban) << v(PayerCol::Bic);
    for (int i = 0; i < 5; ++i)
        f << QString();
    const qint64 smnr = odsbp(p, PayerCol::SmNr).toInt();
    if (!oSEPAM)
        oSEPAM = std::make_unique<xsepamandat>();
    if (smnr > 0 && oSEPAM->getmandat(smnr))
        f << setfield(oSEPAM->creferenz) << date(oSEPAM->dgueltigab);
    else
        f << QString() << QString();
    return f;
}

// The office's block has 7, 9, 1 and 12 fields, again 29. Without a provider all of them are empty
// but the flag, which is "0" for an office in any case.
QStringList bobehmd::getjaset()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    const QString name = ja ? ja->getname() : QString();
    QStringList f{setfield(QString(name).remove(u' '), 15),
                  QString(),
                  setfield(name, 50),
                  QString(),
                  setfield(ja ? ja->getstrasse() : QString()),
                  setfield(ja ? ja->getplz() : QString()),
                  setfield(ja ? ja->getort() : QString())};
    for (int i = 0; i < 9; ++i)
        f << QString();
    f << QStringLiteral("0");
    for (int i = 0; i < 12; ++i)
        f << QString();
    return f;
}

QString bobehmd::belegnummer(qint64 nfadnr, const QString &ckindname) const
{
    const qint64 counter = lcreatebelegnr ? nbelegnr : 0;
    const QString four = QString::number(counter).rightJustified(4, u'0');
    // This format and the next apply only when they are the whole setting. In 2024, client 1234
    // and counter 37 give "52412340037": 5, 24, 1234, 0037.
    if (cbelegnrformat == u"[VKF]") {
        const QDate d = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : dbuchungsdatum;
        return u'5' + d.toString(QStringLiteral("yy")) + cbuchhaltungsmandant.trimmed() + four;
    }
    // Child "Ida" with id 7 and counter 37 gives "IDA_0070037": short names are filled with "_" to
    // four places.
    if (cbelegnrformat == u"[VKN]")
        return ckindname.left(4).toUpper().trimmed().leftJustified(4, u'_') +
               QString::number(odsbp[BabCol::kindid].toInt()).rightJustified(3, u'0') + four;
    // Here the counter goes in without leading zeros, so "[BP]-[BN]" ends in "-37", not "-0037".
    QString t = cbelegnrformat;
    t.replace(QStringLiteral("[FAD]"), QString::number(nfadnr));
    t.replace(QStringLiteral("[BN]"), QString::number(counter));
    t.replace(QStringLiteral("[BP]"), cabrperiode);
    return t;
}

void bobehmd::writebuchung(int nidx, Payer nbidx, const QString &cbztype, const QString &cbzname,
                           qint64 nbzfadnr, qint64 nfadnr, qint64 vbart, const QString &cbetbez,
                           const QString &ckindname)
{
    const Money betrag = amount(nidx, nbidx);
    // A credit is known by its mark "H", not by an amount below zero; what is zero or less leaves
    // no line.
    if (betrag <= Money())
        return;
    const bool lastschrift = nidx == nsumidx;
    const QString debtor = QString::number(nfadnr);
    QString konto, gegen, sh, kost, text;
    if (lastschrift) {
        // Either switch puts the debtor number first: debtor, clskonto, "H". With both off the
        // line starts with the direct debit account: clskonto, debtor, "S". Both describe the same
        // booking, so the order of accounts and the side have to change together.
        const bool first = llsbuchungbeginntmitdebitornr || llsbuchungmitdebitor;
        konto = first ? debtor : clskonto;
        gegen = first ? clskonto : debtor;
        sh = first ? QStringLiteral("H") : QStringLiteral("S");
        // A voucher that ends in a credit pays out: its booking takes the other side, or the
        // refund would be booked as one more collection.
        if (mark(nidx, nbidx) == u"H")
            sh = sh == u"H" ? QStringLiteral("S") : QStringLiteral("H");
        text = QStringLiteral("LS");
    } else {
        bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
        const QString kst = ba ? ba->getbartkst(vbart) : QString();
        konto = debtor;
        // "4400/12" gives the account 4400 and the cost centre 12; "4400" or "4400/" takes
        // cstandardkst instead.
        gegen = kst.contains(u'/') ? GetParam(kst, 1, QStringLiteral("/")).trimmed() : kst.trimmed();
        kost = kst.contains(u'/') ? GetParam(kst, 2, QStringLiteral("/")).trimmed() : QString();
        if (kost.isEmpty())
            kost = cstandardkst;
        sh = mark(nidx, nbidx) == u"H" ? QStringLiteral("H") : QStringLiteral("S");
        text = cbutextformat;
        text.replace(QStringLiteral("[FAD]"), debtor);
        text.replace(QStringLiteral("[GT]"), cbetbez.trimmed());
        text.replace(QStringLiteral("[KN]"), ckindname.trimmed());
        text.replace(QStringLiteral("[BP]"), cabrperiode);
        text.replace(QStringLiteral("[BZ]"), cbzname.trimmed());
        text.replace(QStringLiteral("[BZF]"), QString::number(nbzfadnr));
    }
    // Goes by the share, not by the debtor: with ljaaufbz the office's share is booked on the
    // first payer and still gets the prefix.
    if (nbidx == Payer::Ja)
        text = joined(cjaprefix.trimmed(), text, QStringLiteral(" "));
    const QString day = date(ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : dbuchungsdatum);
    QStringList f{konto,
                  gegen,
                  betrag.toPlainString(2).replace(u'.', u','),
                  sh,
                  belegnummer(nfadnr, ckindname),
                  QString(),
                  QString(),
                  kost,
                  QString(),
                  QString(),
                  day,
                  day,
                  setfield(text)};
    for (int i = 0; i < 6; ++i)
        f << QString();
    // Just a direct debit without llsbuchungmitdebitor goes out without an address block. Its
    // letter tells what konto holds, "D" for the debtor or "S" for clskonto; with that switch off,
    // llsbuchungbeginntmitdebitornr alone chose between them above.
    if (lastschrift && !llsbuchungmitdebitor) {
        f << (llsbuchungbeginntmitdebitornr ? QStringLiteral("D") : QStringLiteral("S")) << konto;
        for (int i = 22; i <= 48; ++i)
            f << QString();
    } else {
        f << (isdebitorsachkonto(nfadnr) ? QStringLiteral("S") : QStringLiteral("D"));
        f += cbztype == u"JA" ? getjaset() : getbzset(cbztype);
    }
    // Master data and fee-type accounts may hold what the separator is: it never shifts a
    // field.
    for (QString &v : f)
        v = ansiField(QString(v).replace(u';', u' '), u';', &m_refused);
    m_records << f.join(u';');
    ++nexportcount;
}

bool bobehmd::writebeleg()
{
    const auto text = [this](const Value &v) { return v.toString().trimmed(); };
    const QString kindname = text(odsbp[BabCol::kindname]);
    const qint64 first = odsbp[BabCol::bzfadnr].toInt();
    struct Slot
    {
        const char *type;
        Payer payer;
    };
    static const Slot slots[] = {{"B", Payer::Bz}, {"A", Payer::Abz}, {"W", Payer::Wbz}};
    for (const Slot &s : slots) {
        const QString type = QString::fromLatin1(s.type);
        // With every share on the first payer the others have no debtor numbers of their own.
        const qint64 fadnr =
            s.payer != Payer::Bz && lallaufbz ? first : odsbp(s.payer, PayerCol::FadNr).toInt();
        const QString name = text(odsbp(s.payer, PayerCol::Name));
        for (int pos = 1; pos <= nposcount; ++pos)
            writebuchung(pos, s.payer, type, name, fadnr, fadnr, getposbartnr(pos), getpostext(pos),
                         kindname);
        // The direct debit comes on top of the positions: 100 and 20 give two lines, and payment
        // type "L" adds a third over the sum of 120. Fee type and text stay empty, as the sum's
        // branch in writebuchung() doesn't use them.
        if (sum(s.payer) > Money() && text(odsbp(s.payer, PayerCol::ZahlArt)).toUpper() == u"L")
            writebuchung(nsumidx, s.payer, type, name, fadnr, fadnr, 0, QString(), kindname);
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    // setjugendamt() selects the voucher's office, so it has to stand before getfadnr() here and
    // before getjaset(), which read the selected one. The test of ja comes before both.
    if (sum(Payer::Ja) > Money() && ja && ocalcbeitrag->ljaausgeben &&
        ja->setjugendamt(odsbp[BabCol::janr].toInt()) && ja->getfadnr() > 0) {
        const QString bzname = text(odsbp[BabCol::bzname]);
        for (int pos = 1; pos <= nposcount; ++pos)
            writebuchung(pos, Payer::Ja, ljaaufbz ? QStringLiteral("B") : QStringLiteral("JA"), bzname, first,
                         ljaaufbz ? first : ja->getfadnr(), getposbartnr(pos), getpostext(pos), kindname);
    }
    // Counts vouchers, even those that left no line, whereas nexportcount counts lines.
    ++nbuchungencount;
    return true;
}

bool bobehmd::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    prepareexport();
    m_records.clear();
    m_refused.clear();
    ldebitornrjekind = true;
    if (!setdebitorennr()) {
        MsgErr(QStringLiteral("Es konnte nicht allen Beitragszahlern eine ") + cfadbez +
               QStringLiteral(" zugewiesen werden.") + u'\r' +
               QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    nexportcount = 0;
    writebuchungen();
    // The number is kept aside and put back at the end, so that nexportcount gives the lines of
    // the scan whatever opening, writing and closing do to it.
    const int count = nexportcount;
    // Vouchers without numbers of their own have been reported by the scan.
    if (lbelegnrfailed || count == 0)
        return false;
    if (!m_refused.isEmpty())
        return MsgErr(QStringLiteral("Die hmd-Datei wurde nicht geschrieben: diese Zeichen kann sie nicht "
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
