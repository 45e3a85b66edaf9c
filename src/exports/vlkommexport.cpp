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

namespace {

QList<FixedField> recordFields(bool v110)
{
    // Layout 1.10 takes a character off the municipality code and a blank before the due
    // date; both put the SEPA block behind the payer number, 1.10 with the due month.
    const int at = v110 ? 1 : 0;
    const int sepa = v110 ? 189 : 381;
    // clang-format off
    QList<FixedField> f{
        FixedField::text(u"Gemeindekennzeichen", 1, v110 ? 8 : 9),
        FixedField::exact(u"Jahr", 10 + at, 4),
        FixedField::text(u"Gliederung", 14 + at, 4),
        FixedField::text(u"Vorhaben", 18 + at, 3),
        FixedField::text(u"Haushaltsstelle", 21 + at, 4),
        FixedField::text(u"Kostenstelle", 28 + at, 3),
        FixedField::exact(u"Fälligkeit", 35, 8),
        // The bank and the mandate only of a payer who pays by debit.
        FixedField::exact(u"Lastschrift", 43, 2).blankWhenUnset(),
        FixedField::number(u"Bankleitzahl", 45, 8).blankWhenUnset(),
        FixedField::exact(u"Kontonummer", 53, 10).blankWhenUnset(),
        FixedField::exact(u"Kitajahr", 63, 4),
        FixedField::number(u"Betrag", 67, 13),
        FixedField::text(u"Kindname", 80, 30),
        FixedField::text(u"Text", 110, 30),
        FixedField::text(u"Name", 140, 40),
        FixedField::number(u"ZAD-Nummer", 180, 7, u' '),
    };
    if (v110)
        f << FixedField::exact(u"Fälligkeitsmonat", 187, 2);
    f << FixedField::text(u"IBAN", sepa, 34).blankWhenUnset()
      << FixedField::text(u"BIC", sepa + 34, 11).blankWhenUnset()
      << FixedField::text(u"Mandatsreferenz", sepa + 45, 35).blankWhenUnset()
      << FixedField::exact(u"Sequenz", sepa + 80, 1).blankWhenUnset()
      << FixedField::exact(u"Mandatsart", sepa + 81, 1).blankWhenUnset()
      << FixedField::exact(u"Gültig ab", sepa + 82, 8).blankWhenUnset();
    if (v110)
        f << FixedField::exact(u"Exportdatum", 287, 8);
    // clang-format on
    return f;
}

const FixedLayout kV100(u"vlKOMM 1.00", 470, recordFields(false));
const FixedLayout kV110(u"vlKOMM 1.10", 349, recordFields(true));

} // namespace

const FixedLayout &bobevlkomm::recordLayout(bool v110)
{
    return v110 ? kV110 : kV100;
}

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

QStringList bobevlkomm::clientchecks()
{
    QStringList msg;
    if (digitsOf(clientField(QStringLiteral("extmanid"))).left(18).toLongLong() == 0)
        msg << QStringLiteral("Es ist kein Gemeindekennzeichen eingetragen.");
    // The record's text fields would cut a longer budget key or cost centre, booking the
    // fee type at another place of the budget: refused here, before a file number is drawn.
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (!ba)
        return msg;
    for (qint64 bartnr : gebuchtebarten()) {
        const QStringList parts = ba->getbartkst(bartnr).trimmed().split(u'/');
        const QString haushalt = parts.value(0).trimmed(), kst = parts.value(1).trimmed();
        const QString bez = ba->getbartbez(bartnr).trimmed();
        if (haushalt.size() > 4)
            msg << QStringLiteral("Die Haushaltsstelle '%1' der Beitragsart '%2' hat mehr als 4 Zeichen.")
                       .arg(haushalt, bez);
        if (kst.size() > 3)
            msg << QStringLiteral("Die Kostenstelle '%1' der Beitragsart '%2' hat mehr als 3 Zeichen.")
                       .arg(kst, bez);
    }
    // The youth offices' records take the budget key and cost centre from the client's fourth
    // parameter or the youth office's account, into the same fields.
    if (ocalcbeitrag->ljaausgeben) {
        const QString own = extmanparItem(4);
        const QString where = own.isEmpty() ? jakontoeinstellung() : schnittstellenparameter(4, QString());
        const QStringList parts = (own.isEmpty() ? jakontotext() : own).split(u'/');
        const QString haushalt = parts.value(0).trimmed(), kst = parts.value(1).trimmed();
        if (haushalt.size() > 4)
            msg << einstellung(where) +
                       QStringLiteral("Die Haushaltsstelle '%1' hat mehr als 4 Zeichen.").arg(haushalt);
        if (kst.size() > 3)
            msg << einstellung(where) +
                       QStringLiteral("Die Kostenstelle '%1' hat mehr als 3 Zeichen.").arg(kst);
    }
    return msg;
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

bool bobevlkomm::records()
{
    m_text = Text1252();
    writebuchungen();
    writejabuchungen();
    // A character the code page lacks stops the run before any record's own failure.
    if (!m_text.refused().isEmpty())
        refuse(m_text.message());
    return true;
}

void bobevlkomm::bookpayer(const VoucherPayer &who)
{
    const Payer slot = who.payer;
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

bool bobevlkomm::writejabuchungen()
{
    QString kst;
    youthOffices([&](const bojugendamtprovider::Office &o) {
        if (o.betrag <= Money() || o.fadnr <= 0)
            return;
        if (kst.isEmpty())
            kst = extmanparItem(4);
        if (kst.isEmpty() && ocalcbeitrag->obarten)
            kst = ocalcbeitrag->obarten->getbartkst(QStringLiteral("JA"));
        Record r;
        r.fadnr = o.fadnr;
        r.kst = kst;
        r.amount = o.betrag;
        r.name = o.name;
        writebuchung(r);
    });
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
    FixedRecord rec(recordLayout(v110));
    // A credit is "-" and the amount zero-filled to twelve.
    const QString betrag =
        v110 ? cashfile::decimal(r.amount, u',') : QString::number(cashfile::cents(r.amount));
    rec.set(u"Betrag", r.amount.isNegative() ? u'-' + betrag.rightJustified(12, u'0') : betrag);
    if (r.zahlart == u"L") {
        QString blz = digitsOf(r.blz), konto = digitsOf(r.konto);
        const QString iban = noBlanks(r.iban);
        if (konto.toLongLong() == 0 && !iban.isEmpty()) {
            blz = iban.mid(4, 8);
            konto = QString::number(iban.mid(12, 10).toLongLong());
        }
        rec.set(u"Lastschrift", QStringLiteral("J ")).set(u"Bankleitzahl", blz).set(u"Kontonummer", konto);
        xsepamandat sm;
        if (r.smnr > 0 && sm.getmandat(r.smnr)) {
            const QString art = sm.cart.trimmed().toUpper();
            const QString code = art == u"1" || art == u"E" ? QStringLiteral("1")
                                 : art == u"L"              ? QStringLiteral("2")
                                                            : QString();
            rec.set(u"IBAN", iban)
                .set(u"BIC", r.bic)
                .set(u"Mandatsreferenz", m_text(sm.creferenz.trimmed()))
                .set(u"Sequenz", art == u"1" ? QStringLiteral("E") : QStringLiteral("W"))
                .set(u"Mandatsart", code)
                .set(u"Gültig ab", sm.dgueltigab.isValid()
                                       ? sm.dgueltigab.toString(QStringLiteral("ddMMyyyy"))
                                       : QString());
        }
    }
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDate faellig = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const QString text = r.postext.isEmpty() ? cabrperiode : r.postext + u' ' + cabrperiode;
    rec.set(u"Gemeindekennzeichen", clientField(QStringLiteral("extmanid")))
        .set(u"Jahr", ref.isValid() ? QString::number(ref.year()) : QString())
        .set(u"Gliederung", m_text(extmanparItem(1)))
        .set(u"Vorhaben", m_text(extmanparItem(2)))
        .set(u"Haushaltsstelle", m_text(haushalt))
        .set(u"Kostenstelle", m_text(kst))
        .set(u"Fälligkeit", faellig.isValid() ? faellig.toString(QStringLiteral("ddMMyyyy")) : QString())
        .set(u"Kitajahr",
             ref.isValid() ? QString::number(ref.month() >= 9 ? ref.year() : ref.year() - 1) : QString())
        .set(u"Kindname", m_text(r.kindname))
        .set(u"Text", m_text(text))
        .set(u"Name", m_text(r.name))
        .set(u"ZAD-Nummer", r.fadnr);
    if (v110)
        rec.set(u"Fälligkeitsmonat", faellig.isValid() ? faellig.toString(QStringLiteral("MM")) : QString())
            .set(u"Exportdatum", appContext().today().toString(QStringLiteral("ddMMyyyy")));
    add(rec);
}

} // namespace kita
