#include "exports/sappscdexport.h"

#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/messages.h"
#include "util/params.h"

namespace kita {

bool bobesappscd::Init()
{
    cabrperiodeconnchar = QStringLiteral("-");
    lmanberparams = true;
    if (!bobeitragsexport::Init())
        return false;
    lcreatebelegnr = true;
    lautofadnr = false;
    // The voucher's contract-object number is not the address's business-partner number,
    // which the file carries beside it.
    lfadnrtoadress = false;
    lvalidatebankverbindung = lvalidatebzanschrift = lvalidatefadnrbereich = false;
    const FeeSectionStores fee(*oini, cinisect);
    const ExportSettingDefs &x = exportSettingDefs();
    cbutextformat = feeText(x.buchungstextformat, fee, cbutextformat);
    chauptvorgangsprefix = feeText(x.sappscdhauptvorgangsprefix, fee, chauptvorgangsprefix);
    afterinit();
    return true;
}

QString bobesappscd::validateexportpar()
{
    QStringList out;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (!ba)
        return QString();
    for (qint64 bartnr : gebuchtebarten()) {
        const QString konto = bartkonto(bartnr);
        const QString transaction = chauptvorgangsprefix + konto;
        if (transaction.size() > 4)
            out << QStringLiteral(
                       "Der Hauptvorgang '%1' (Präfix '%2' und Konto '%3') der Beitragsart '%4' hat "
                       "mehr als 4 Zeichen.")
                       .arg(transaction, chauptvorgangsprefix, konto, ba->getbartbez(bartnr).trimmed());
    }
    return out.join(u'\r');
}

QString bobesappscd::getfilename()
{
    getnextfilenr();
    return getexportpath() + QStringLiteral("SAP-PSCD-Buchungen-kita-") + QString::number(nfilenr) +
           QStringLiteral(".txt");
}

QString bobesappscd::getmanberparam(qint64 mbnr, const QString &name) const
{
    if (name != u"GA")
        return bobeitragsexport::getmanberparam(mbnr, name);
    const QString own = GetParam(getmanberentry(mbnr), 2, QStringLiteral(";")).trimmed();
    return own.isEmpty() ? GetParam(getmanberentry(0), 2, QStringLiteral(";")).trimmed() : own;
}

bool bobesappscd::runexport(const QString &)
{
    prepareexport();
    if (!setdebitorennr()) {
        setexportfailed();
        MsgErr(
            QStringLiteral("Es konnte nicht allen Beitragszahlern eine Debitorennummer zugewiesen werden.") +
            u'\r' + QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    lutf8format = true;
    if (!openexport())
        return false;
    cdataset.clear();
    writebuchungen();
    closeexport();
    return nexportcount > 0;
}

bool bobesappscd::writebeleg()
{
    const auto number = [this](BabCol c) { return odsbp[c].toInt(); };
    const qint64 bzfadnr = number(BabCol::bzfadnr);
    const auto payer = [&](Payer p, qint64 fadnr) {
        if (amount(nsumabsidx, p) <= Money())
            return;
        for (int pos = 1; pos <= nposmax; ++pos)
            writebuchung(pos, p, fadnr);
    };
    payer(Payer::Bz, bzfadnr);
    payer(Payer::Abz, lallaufbz ? bzfadnr : number(BabCol::abzfadnr));
    payer(Payer::Wbz, lallaufbz ? bzfadnr : number(BabCol::wbzfadnr));
    bojugendamtprovider *ja = ocalcbeitrag ? ocalcbeitrag->oJA.get() : nullptr;
    if (ocalcbeitrag && ocalcbeitrag->ljaausgeben && ja && ja->setjugendamt(number(BabCol::janr))) {
        const qint64 fadnr = lallaufbz || ljaaufbz ? bzfadnr : ja->getfadnr();
        if (fadnr > 0)
            for (int pos = 1; pos <= nposmax; ++pos)
                writebuchung(pos, Payer::Ja, fadnr);
    }
    return true;
}

void bobesappscd::writebuchung(int pos, Payer payer, qint64 fadnr)
{
    const Money betrag = amount(pos, payer);
    if (betrag <= Money())
        return;
    const QString kst = getposkst(pos);
    const qsizetype slash = kst.indexOf(u'/');
    const QString konto = slash < 0 ? kst : kst.left(slash);
    const QString kostenstelle = slash < 0 ? QString() : kst.mid(slash + 1);
    const bool credit = mark(pos, payer) == u"H";
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : dbuchungsdatum;
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const auto ymd = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    };
    QString text = cbutextformat;
    text.replace(QStringLiteral("[FAD]"), QString::number(fadnr));
    text.replace(QStringLiteral("[GT]"), getpostext(pos).trimmed());
    text.replace(QStringLiteral("[KN]"), odsbp[BabCol::kindname].toString().trimmed());
    text.replace(QStringLiteral("[BP]"), cabrperiode);
    if (ref.isValid()) {
        const QDate first(ref.year(), ref.month(), 1);
        text.replace(QStringLiteral("[BZR]"),
                     first.toString(QStringLiteral("dd.MM.yy")) + u'-' +
                         first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yy")));
    }
    const auto field = [this](BabCol c) { return odsbp[c]; };
    const qint64 partner = field(BabCol::bzafadnr).toInt();
    writeentry(Value(QStringLiteral("P")), 1);
    writeentry(Value(credit ? QStringLiteral("S2") : QStringLiteral("S1")), 2);
    writeentry(Value(ymd(ref)), 8);
    writeentry(Value(ymd(ref)), 8);
    writeentry(Value(QString()), 16);
    writeentry(Value(QStringLiteral("1000")), 4);
    writeentry(Value(QString::number(fadnr)), 20);
    writeentry(Value(chauptvorgangsprefix + konto), 4);
    writeentry(Value(getmanberparam(field(BabCol::mbnr).toInt(), QStringLiteral("GA"))), 4);
    writeentry(Value(field(BabCol::bzpraefix).toString().trimmed()), 12);
    writeentry(Value(QString()), 2);
    writeentry(Value(u'*' + text), 50);
    writeentry(Value(ymd(due)), 8);
    writeentry(Value(betrag.rounded(2).units() / (Money::kScale / 100)), 23);
    writeentry(Value(credit ? QStringLiteral("-") : QStringLiteral("+")), 1);
    writeentry(Value(QString()), 4);
    writeentry(Value(kostenstelle.trimmed()), 10);
    writeentry(Value(QString()), 12);
    writeentry(Value(QString()), 24);
    writeentry(Value(QStringLiteral("EUR")), 3);
    writeentry(Value(partner > 0 ? QString::number(partner) : QString()), 10);
    writeentry(Value(field(BabCol::bznname).toString().trimmed()), 30);
    writeentry(Value(field(BabCol::bzvorname).toString().trimmed()), 30);
    if (writedataset())
        ++nexportcount;
}

void bobesappscd::writeentry(const Value &value, int len)
{
    if (value.isString()) {
        const QString t = value.toString();
        cdataset += t.size() == len ? t : t.left(len).leftJustified(len, u' ');
        return;
    }
    cdataset += QString::number(value.toInt()).rightJustified(len, u'0', true);
}

bool bobesappscd::writedataset()
{
    const QString line = cdataset;
    cdataset.clear();
    // A line of another width would shift every field after it for the cash system.
    if (line.size() != kLineWidth) {
        setexportfailed();
        MsgErr(QStringLiteral("Die Buchungszeile hat nicht die Länge von 286 Zeichen:") + u'\r' + line);
        return false;
    }
    return write(line) > 0;
}

} // namespace kita
