#include "exports/hhhkrexport.h"

#include "app/optiondefs.h"
#include "exports/exportlines.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

QString digitsOfText(const QString &text)
{
    QString d;
    for (const QChar ch : text)
        if (ch >= u'0' && ch <= u'9')
            d += ch;
    return d;
}

qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n) >= u'0' && t.at(n) <= u'9')
        ++n;
    return n > 0 ? t.left(n).toLongLong() : 0;
}

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

bobehhhkr::bobehhhkr()
{
    lvalidatebankverbindung = false;
    lautofadnr = false;
    lvalidatejakst = false;
    lexportmandat = true;
    ljaeinzelbuchungen = true;
}

bobehhhkr::~bobehhhkr() = default;

bool bobehhhkr::Init()
{
    bobeitragsexport::Init();
    const ExportSettingDefs &x = exportSettingDefs();
    const FeeSectionStores fee(*oini, cinisect);
    // These five are the section "Beitrag"'s whichever section holds the export settings.
    const FeeSectionStores beitrag(*oini, QStringLiteral("Beitrag"));
    ljaeinzelbuchungen = procedureSwitch(&OptionDefs::einzelbuchungen, beitrag, QStringLiteral("HHHKR"));
    lplusminusseparat = feeSwitch(x.plusminusseparat, beitrag, false);
    nobjektstellen = int(feeNumber(x.objektstellen, beitrag, 4));
    if (nobjektstellen < 3 || nobjektstellen > 4)
        nobjektstellen = 4;
    cbutextformat = feeText(x.buchungstextformat, beitrag, cbutextformat);
    caltbutextformat = feeText(x.buchungstext2format, beitrag, caltbutextformat);
    lexportbankverbindung = procedureSwitch(&OptionDefs::bankverbindung, fee, QStringLiteral("HHHKR"));
    lexportmandat = lexportbankverbindung && feeSwitch(x.exportmandat, fee, true);
    lvalidateobjektnr = opt::exportmitobjekt();
    lsepapart = istrue(opt::lsepazv.value());
    afterinit();
    return true;
}

QString bobehhhkr::validateexportpar()
{
    // The booking account (positions 264 to 266) has three digits, the external payers' one
    // (the part after "/") as well: another account would be written cut or as its digits.
    QStringList out{bobeitragsexport::validateexportpar()};
    out << validatebartkonten(3, QStringLiteral("Buchungskonto"), 1)
        << validatebartkonten(3, QStringLiteral("Buchungskonto externer Zahler"), 2);
    // The youth offices' sum records book on the client's first parameter or, without one,
    // on the youth office's account (booked as external: its part after "/" where given).
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen) {
        const QString own = extmanparItem(1);
        if (!own.isEmpty() && own != u"0") {
            out << einstellungskonto(own, 3, QStringLiteral("Buchungskonto"),
                                     schnittstellenparameter(1, QString()));
        } else {
            const QString text = jakontotext();
            const QString external = GetParam(text, 2, QStringLiteral("/")).trimmed();
            out << einstellungskonto(external.isEmpty() ? GetParam(text, 1, QStringLiteral("/")) : external,
                                     3, QStringLiteral("Buchungskonto"), jakontoeinstellung());
        }
    }
    out.removeAll(QString());
    return out.join(u'\r');
}

QString bobehhhkr::getfilename()
{
    cfilename = getexportpath() + QStringLiteral("DIDI_") +
                preparefilename(clientField(QStringLiteral("id"))) + u'_' +
                QString(cabrperiode).remove(u'/') +
                (cplusminusmode == u"H" ? QStringLiteral("_MINUS") : QString()) + QStringLiteral(".OWI");
    return cfilename;
}

int bobehhhkr::recordlength() const
{
    return (lsepapart ? 765 : 498) - (nobjektstellen == 3 ? 1 : 0);
}

QString bobehhhkr::text(const QString &value, int width)
{
    QString t = ansiText(value, &m_refused);
    for (QChar &ch : t)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    return t.left(width).leftJustified(width, u' ');
}

QString bobehhhkr::zeros(const QString &value, int width) const
{
    return digitsOfText(value).left(width).rightJustified(width, u'0');
}

QString bobehhhkr::getbzset(const QString &cBzMode, const QString &cAA)
{
    const Payer p = payerOfLetter(cBzMode);
    const auto v = [&](PayerCol c) { return odsbp(p, c).toString().trimmed(); };
    cbic = v(PayerCol::Bic);
    ciban = v(PayerCol::Iban);
    nsmnr = odsbp(p, PayerCol::SmNr).toInt();
    const QString street = v(PayerCol::Strasse);
    return zeros(QString::number(odsbp(p, PayerCol::FadNr).toInt()), 8) + QString(2, u' ') +
           text(v(PayerCol::NName), 30) + QString(30, u' ') + text(v(PayerCol::Vorname), 30) +
           text(v(PayerCol::Titel), 30) + QString(7, u' ') + text(getStreetPart(street, 1), 30) +
           text(getStreetPart(street, 4), 7) + text(v(PayerCol::Plz).left(5), 5) +
           text(v(PayerCol::Wohnort), 30) + zeros(v(PayerCol::Blz), 8) + zeros(v(PayerCol::KontoNr), 10) +
           text(v(PayerCol::KontoInh), 27) + QStringLiteral("1OS") + zeros(cAA, 3) +
           zeros(QString::number(odsbp(p, PayerCol::ObjNr).toInt()), nobjektstellen);
}

QString bobehhhkr::getjaset(const QString &cAA)
{
    cbic.clear();
    ciban.clear();
    nsmnr = 0;
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja)
        return QString();
    const QString street = ja->getstrasse();
    return zeros(QString::number(ja->getfadnr()), 8) + QString(2, u' ') + text(ja->getname(), 30) +
           QString(30 + 30 + 30 + 7, u' ') + text(getStreetPart(street, 1), 30) +
           text(getStreetPart(street, 4), 7) + text(ja->getplz().left(5), 5) + text(ja->getort(), 30) +
           QString(8 + 10, u'0') + QString(27, u' ') + QStringLiteral("1OS") + zeros(cAA, 3) +
           zeros(QString::number(ja->getobjnr()), nobjektstellen);
}

QString bobehhhkr::transformbuinfo(const QString &cMuster, qint64 nFadNr, const QString &cKindName,
                                   const QString &cText, qint64 nBelegNr, const QString &cAA)
{
    QString t = cMuster;
    t.replace(QStringLiteral("[BN]"), nbelegnrstellen > 0
                                          ? QString::number(nBelegNr).rightJustified(nbelegnrstellen, u'0')
                                          : QString::number(nBelegNr));
    t.replace(QStringLiteral("[AA]"), cAA);
    return transformstandardbuinfo(t, nFadNr, QString(), cKindName, cText);
}

void bobehhhkr::writebuchung(const QString &cBzType, qint64 nFadNr, qint64 nObjNr, const QString &cKindName,
                             const QString &vBartNr, Money nBetrag, const QString &cSH, const QString &cText,
                             const QString &cZahlart, bool lExt)
{
    Q_UNUSED(nObjNr);
    if (lplusminusseparat && cSH != cplusminusmode) {
        if (cSH == u"H" && nBetrag != Money())
            ++nminus;
        return;
    }
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    QString kst;
    if (vBartNr == u"JA") {
        const QString own =
            extmanparItem(1).isEmpty() ? QString() : QString::number(leadingNumber(extmanparItem(1)));
        kst = own.isEmpty() || own == u"0" ? (ba ? ba->getbartkst(QStringLiteral("JA")) : QString()) : own;
    } else if (ba) {
        kst = ba->getbartkst(vBartNr.toLongLong());
    }
    QString account = GetParam(kst, 1, QStringLiteral("/")).trimmed();
    const QString external = GetParam(kst, 2, QStringLiteral("/")).trimmed();
    if (lExt && !external.isEmpty())
        account = external;
    const QString text1 = transformbuinfo(cbutextformat, nFadNr, cKindName, cText, 0, account);
    const QString text2 = transformbuinfo(caltbutextformat, nFadNr, cKindName, cText, 0, account);
    if (nBetrag == Money())
        return;
    // The sums of the youth offices belong to no voucher and no first payer: they carry
    // the youth office's own block.
    const QString block = lExt && lextaufbz && !m_sumrecords ? getbzset(QStringLiteral("B"), account)
                          : cBzType == u"JA"                 ? getjaset(account)
                                                             : getbzset(cBzType, account);
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString year = due.isValid() ? QString::number(due.year()) : QString(4, u' ');
    QString r = year + zeros(cbuchhaltungsmandant, 2) + block + text(text1, 30) + text(date(due), 10) +
                (cSH == u"H" ? u'-' : u'+') + nBetrag.toPlainString(2).rightJustified(14, u' ') +
                QString(15, u' ') + text(text2, 30) + (cZahlart.trimmed().toUpper() == u"L" ? u'T' : u'F') +
                QString(60, u' ') + year + QString(63, u' ');
    if (lsepapart) {
        r += QString(132, u' ') + text(lexportbankverbindung ? cbic : QString(), 11) +
             text(lexportbankverbindung ? ciban : QString(), 34);
        if (!oSEPAM)
            oSEPAM = std::make_unique<xsepamandat>();
        if (lexportmandat && nsmnr > 0 && oSEPAM->getmandat(nsmnr))
            r += text(oSEPAM->creferenz, 35) + (oSEPAM->cart.trimmed() == u"1" ? u'1' : u'2') +
                 text(date(oSEPAM->dgueltigab), 10) + QStringLiteral("000") + QString(10, u' ') + u'0' +
                 QString(30, u' ');
        else
            r += QString(90, u' ');
    }
    m_records << r;
}

bool bobehhhkr::writebeleg()
{
    const QString kindname = odsbp[BabCol::kindname].toString().trimmed();
    struct Slot
    {
        const char *type;
        Payer payer;
    };
    static const Slot slots[] = {{"B", Payer::Bz}, {"A", Payer::Abz}, {"W", Payer::Wbz}};
    for (const Slot &s : slots) {
        if (amount(nsumabsidx, s.payer) <= Money())
            continue;
        const auto c = [&](PayerCol f) { return odsbp(s.payer, f); };
        for (int pos = 1; pos <= nposcount; ++pos)
            writebuchung(QString::fromLatin1(s.type), c(PayerCol::FadNr).toInt(), c(PayerCol::ObjNr).toInt(),
                         kindname, QString::number(getposbartnr(pos)), amount(pos, s.payer),
                         mark(pos, s.payer), getpostext(pos), c(PayerCol::ZahlArt).toString(),
                         istrue(c(PayerCol::Ext)));
    }
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (ja && ocalcbeitrag->ljaausgeben && ljaeinzelbuchungen && amount(nsumabsidx, Payer::Ja) > Money() &&
        ja->setjugendamt(odsbp[BabCol::janr].toInt()) && ja->getfadnr() > 0)
        for (int pos = 1; pos <= nposcount; ++pos)
            writebuchung(QStringLiteral("JA"), ja->getfadnr(), ja->getobjnr(), kindname,
                         QString::number(getposbartnr(pos)), amount(pos, Payer::Ja), mark(pos, Payer::Ja),
                         getpostext(pos), QString(), true);
    ++nbuchungencount;
    return true;
}

bool bobehhhkr::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja)
        return true;
    m_sumrecords = true;
    odsbp.clear();
    const bool mitobjekt = opt::exportmitobjekt();
    for (int i = 1; i <= ja->njacount(); ++i) {
        ja->setindex(i);
        if (ja->getbetrag() > Money() && ja->getfadnr() > 0 && (ja->getobjnr() > 0 || !mitobjekt))
            writebuchung(QStringLiteral("JA"), ja->getfadnr(), ja->getobjnr(), QString(),
                         QStringLiteral("JA"), ja->getbetrag(), QStringLiteral("S"), QString(), QString(),
                         true);
    }
    m_sumrecords = false;
    return true;
}

bool bobehhhkr::writefile(const QStringList &records)
{
    if (!openexport())
        return false;
    for (const QString &r : records)
        write(r);
    return closeexport();
}

bool bobehhhkr::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    nminus = 0;
    prepareexport();
    m_refused.clear();
    cfilenames.clear();
    const auto pass = [this] {
        m_records.clear();
        writebuchungen();
        if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && !ljaeinzelbuchungen)
            writejabuchungen();
        return m_records;
    };
    cplusminusmode = lplusminusseparat ? QStringLiteral("S") : QString();
    const QStringList debits = pass();
    QStringList credits;
    if (lplusminusseparat && nminus > 0) {
        cplusminusmode = QStringLiteral("H");
        credits = pass();
    }
    if (!m_refused.isEmpty())
        return MsgErr(QStringLiteral("Die HKR-Datei wurde nicht geschrieben: diese Zeichen kann sie nicht "
                                     "aufnehmen: ") +
                      m_refused);
    for (const QString &r : debits + credits)
        if (r.size() != recordlength())
            return MsgErr(
                QStringLiteral("Die HKR-Datei wurde nicht geschrieben: ein Satz hat %1 statt %2 Zeichen.")
                    .arg(r.size())
                    .arg(recordlength()));
    const int count = int(debits.size() + credits.size());
    if (count == 0)
        return false;
    cplusminusmode = lplusminusseparat ? QStringLiteral("S") : QString();
    if (!writefile(debits))
        return false;
    const QString first = cfilename;
    const bool firstnew = lnewfile;
    if (!credits.isEmpty()) {
        cplusminusmode = QStringLiteral("H");
        if (!writefile(credits)) {
            // One half of the run in place would be taken for the whole.
            if (firstnew)
                QFile::remove(first);
            return false;
        }
        cfilenames = QFileInfo(first).fileName() + u'\r' + QFileInfo(cfilename).fileName();
    }
    nexportcount = count;
    return true;
}

} // namespace kita
