#include "exports/vlkommexport.h"

#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

namespace kita {

using cashfile::fixLeft;
using cashfile::fixRight;

bobevlkomm::bobevlkomm()
{
    lautofadnr = false;
    lexportmandat = true;
    nkstindex = 3;
}

bool bobevlkomm::Init()
{
    bobeitragsexport::Init();
    csubversion = feeText(exportSettingDefs().subversion, FeeSectionStores(*oini, cinisect), csubversion);
    if (csubversion != u"1.10")
        csubversion = QStringLiteral("1.00");
    afterinit();
    return true;
}

QString bobevlkomm::validateexportpar()
{
    if (digitsOf(clientField(QStringLiteral("extmanid"))).left(18).toLongLong() == 0)
        return QStringLiteral("Es ist kein Gemeindekennzeichen eingetragen.");
    return QString();
}

QString bobevlkomm::getfilename()
{
    const QString nr = cashfile::zeros(getnextfilenr(), 3);
    const QString name = isv110() ? appContext().today().toString(QStringLiteral("yyyyMMdd")) +
                                        QStringLiteral("_DIVA_") + nr + QStringLiteral(".TXT")
                                  : QStringLiteral("DIDI") + nr + QStringLiteral(".TXT");
    cfilename = getexportpath() + name;
    return cfilename;
}

bool bobevlkomm::runexport(const QString &cmode)
{
    Q_UNUSED(cmode);
    m_lines.clear();
    m_text = cashfile::Text1252();
    m_lengthfailed = false;
    nexportcount = 0;
    prepareexport();
    writebuchungen();
    writejabuchungen();
    if (!m_text.refused().isEmpty())
        return MsgErr(m_text.message());
    if (m_lengthfailed)
        return MsgErr(QStringLiteral("Ein Datensatz der Exportdatei hat nicht die Länge von %1 Zeichen.")
                          .arg(recordlength()));
    // The records are made first: a run that cannot be written whole leaves no file and
    // draws no file number.
    if (m_lines.isEmpty() || !openexport())
        return false;
    for (const QString &line : std::as_const(m_lines))
        write(line);
    if (!closeexport())
        return false;
    nexportcount = int(m_lines.size());
    return true;
}

void bobevlkomm::writeslot(Payer slot)
{
    const auto t = [&](PayerCol f) { return odsbp(slot, f).toString().trimmed(); };
    Record r;
    r.fadnr = odsbp(slot, PayerCol::FadNr).toInt();
    r.kindname = odsbp[BabCol::kindname].toString().trimmed();
    r.zahlart = t(PayerCol::ZahlArt).toUpper();
    r.blz = t(PayerCol::Blz);
    r.konto = t(PayerCol::KontoNr);
    r.name = t(PayerCol::Name);
    r.iban = t(PayerCol::Iban);
    r.bic = t(PayerCol::Bic);
    r.smnr = odsbp(slot, PayerCol::SmNr).toInt();
    for (int pos = 1; pos <= nposmax; ++pos) {
        if (amount(pos, slot).isZero())
            continue;
        r.kst = getposkst(pos);
        r.amount = signedamount(pos, slot);
        r.postext = getpostext(pos);
        writebuchung(r);
    }
}

bool bobevlkomm::writebeleg()
{
    writeslot(Payer::Bz);
    writeslot(Payer::Abz);
    writeslot(Payer::Wbz);
    return true;
}

bool bobevlkomm::writejabuchungen()
{
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (!ja || !ocalcbeitrag->ljaausgeben)
        return true;
    QString kst = extmanparItem(4);
    if (kst.isEmpty() && ocalcbeitrag->obarten)
        kst = ocalcbeitrag->obarten->getbartkst(QStringLiteral("JA"));
    for (const bojugendamtprovider::Office &o : ja->rows()) {
        if (o.betrag <= Money() || o.fadnr <= 0)
            continue;
        Record r;
        r.fadnr = o.fadnr;
        r.kst = kst;
        r.amount = o.betrag;
        r.name = o.name;
        writebuchung(r);
    }
    return true;
}

void bobevlkomm::writebuchung(const Record &r)
{
    if (r.amount.isZero())
        return;
    const bool v110 = isv110();
    const QStringList parts = r.kst.split(u'/');
    const QString haushalt = parts.value(0).trimmed();
    const QString kst =
        parts.size() > 1 && !parts.at(1).trimmed().isEmpty() ? parts.at(1).trimmed() : cstandardkst;
    const qint64 cents = cashfile::cents(r.amount);
    const QString betrag = v110 ? cashfile::decimal(r.amount, u',') : QString::number(cents);
    const QString amount =
        r.amount.isNegative() ? u'-' + fixRight(betrag, 12, u'0') : fixRight(betrag, 13, u'0');
    QString dd = QString(20, u' ');
    QString sepa = QString(90, u' ');
    if (r.zahlart == u"L") {
        QString blz = digitsOf(r.blz), konto = digitsOf(r.konto);
        const QString iban = noBlanks(r.iban);
        if (konto.toLongLong() == 0 && !iban.isEmpty()) {
            blz = iban.mid(4, 8);
            konto = QString::number(iban.mid(12, 10).toLongLong());
        }
        dd = QStringLiteral("J ") + fixRight(blz, 8, u'0') + fixLeft(konto, 10);
        xsepamandat sm;
        if (r.smnr > 0 && sm.getmandat(r.smnr)) {
            const QString art = sm.cart.trimmed().toUpper();
            const QString code = art == u"1" || art == u"E" ? QStringLiteral("1")
                                 : art == u"L"              ? QStringLiteral("2")
                                                            : QStringLiteral(" ");
            sepa = fixLeft(iban, 34) + fixLeft(r.bic, 11) + fixLeft(m_text(sm.creferenz.trimmed()), 35) +
                   (art == u"1" ? u'E' : u'W') + code +
                   (sm.dgueltigab.isValid() ? sm.dgueltigab.toString(QStringLiteral("ddMMyyyy"))
                                            : QString(8, u' '));
        }
    }
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString year = ref.isValid() ? QString::number(ref.year()) : QString();
    const QString kitajahr =
        ref.isValid() ? QString::number(ref.month() >= 9 ? ref.year() : ref.year() - 1) : QString();
    const QString text = r.postext.isEmpty() ? cabrperiode : r.postext + u' ' + cabrperiode;
    const QString gemeinde = clientField(QStringLiteral("extmanid"));
    QString rec;
    if (v110)
        rec = fixLeft(gemeinde, 8) + QString(2, u' ') + fixLeft(year, 4);
    else
        rec = fixLeft(gemeinde, 9) + fixLeft(year, 4);
    rec += fixLeft(m_text(extmanparItem(1)), 4) + fixLeft(m_text(extmanparItem(2)), 3) +
           fixLeft(m_text(haushalt), 4) + QString(3, u' ') + fixLeft(m_text(kst), 3) +
           QString(v110 ? 3 : 4, u' ') +
           fixLeft(faellig.isValid() ? faellig.toString(QStringLiteral("ddMMyyyy")) : QString(), 8) + dd +
           fixLeft(kitajahr, 4) + amount + fixLeft(m_text(r.kindname), 30) + fixLeft(m_text(text), 30) +
           fixLeft(m_text(r.name), 40) + fixRight(QString::number(r.fadnr), 7);
    if (v110)
        rec += fixLeft(faellig.isValid() ? faellig.toString(QStringLiteral("MM")) : QString(), 2) + sepa +
               QString(8, u' ') + appContext().today().toString(QStringLiteral("ddMMyyyy")) +
               QString(55, u' ');
    else
        rec += QString(194, u' ') + sepa;
    // A record of another length would shift every field after it in the finance product.
    if (rec.size() != recordlength())
        m_lengthfailed = true;
    m_lines << rec;
    ++nbuchungencount;
}

} // namespace kita
