/*
 * Turns each positive payer amount of a voucher position into one fixed-width booking line. Init()
 * loads the text pattern and the transaction prefix, clientchecks() tests whether prefix and
 * account fit their field, and records() assigns debtor numbers before it hands over to the base
 * class. bookposition() then fills a record by field name, and the layout table decides where a
 * value goes and whether it may be cut. Values that must fit are marked exact there, so a change
 * of a width belongs in the table and not in the booking code.
 */
#include "exports/sappscdexport.h"

#include "exports/proceduretraits.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/messages.h"
#include "util/params.h"

namespace kita {

namespace {

// Texts are cut to their fields; numbers, codes and dates must fit.
// clang-format off
const FixedLayout kLine(u"SAP-PSCD booking", bobesappscd::kLineWidth, {
    FixedField::constant(u"Satzart", 1, u"P"),
    FixedField::exact(u"Vorgang", 2, 2),
    FixedField::exact(u"Belegdatum", 4, 8),
    FixedField::exact(u"Buchungsdatum", 12, 8),
    FixedField::constant(u"Buchungskreis", 36, u"1000"),
    FixedField::exact(u"Vertragskonto", 40, 20),
    FixedField::exact(u"Hauptvorgang", 60, 4),
    FixedField::text(u"Teilvorgang", 64, 4),
    FixedField::text(u"Vertragsgegenstand", 68, 12),
    FixedField::text(u"Buchungstext", 82, 50),
    // A claim without its due date would be due at once: the line is refused.
    FixedField::exact(u"Fälligkeit", 132, 8),
    FixedField::number(u"Betrag", 140, 23),
    FixedField::exact(u"Vorzeichen", 163, 1),
    FixedField::text(u"Kostenstelle", 168, 10),
    FixedField::constant(u"Währung", 214, u"EUR"),
    // A payer without a business partner: blank.
    FixedField::exact(u"Geschäftspartner", 217, 10).blankWhenUnset(),
    FixedField::text(u"Name", 227, 30),
    FixedField::text(u"Vorname", 257, 30),
});
// clang-format on

} // namespace

// Hands out the one constant table of this unit, the same that bookposition() builds its records
// on.
const FixedLayout &bobesappscd::lineLayout()
{
    return kLine;
}

FeeProcedureTraits bobesappscd::procedureRow()
{
    FeeProcedureTraits t = procedureRowOf(QStringLiteral("SAPPSCD"), QStringLiteral("SAP-PSCD"));
    // The contract mask has 14 places, within the 20 of the field "Vertragskonto". The partner
    // mask below has 10, exactly the width of "Geschäftspartner", so a number that fits the mask
    // also fits the line.
    t.debtor = DebtorMask{QStringLiteral("99999999999999"), QStringLiteral("VG-Nr")};
    t.addressDebtor =
        DebtorMask{QStringLiteral("9999999999"), QStringLiteral("Geschäftsp.-Nr"),
                   QStringLiteral("9999999999"), DebtorMask::Object::Shown, QStringLiteral("Vertrags-Nr.")};
    t.switches = {exportcontrol::ja, exportcontrol::kostenstelle};
    return t;
}

// The switches below are set after the base Init() so that they hold whatever it has left in them.
// If the base fails, neither they nor the patterns are touched and afterinit() is not called.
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
    // The current member values serve as fallbacks, so the defaults from the class declaration
    // apply when no setting is found.
    cbutextformat = feeText(x.buchungstextformat, fee, cbutextformat);
    chauptvorgangsprefix = feeText(x.sappscdhauptvorgangsprefix, fee, chauptvorgangsprefix);
    afterinit();
    return true;
}

// With the prefix "T5", account "12" gives "T512" and fits, while "123" gives "T5123" with five
// characters and is reported. Each fee type that is too long gets its own message. Without a fee
// type list there is nothing to check and the result is empty.
QStringList bobesappscd::clientchecks()
{
    QStringList out;
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (!ba)
        return out;
    for (qint64 bartnr : gebuchtebarten()) {
        const QString konto = bartkonto(bartnr);
        const QString transaction = chauptvorgangsprefix + konto;
        if (transaction.size() > 4)
            out << QStringLiteral(
                       "Der Hauptvorgang '%1' (Präfix '%2' und Konto '%3') der Beitragsart '%4' hat "
                       "mehr als 4 Zeichen.")
                       .arg(transaction, chauptvorgangsprefix, konto, ba->getbartbez(bartnr).trimmed());
    }
    return out;
}

// Not a plain getter: each call runs getnextfilenr() before the name is built. With nfilenr 7 the
// name ends in "kita-7.txt".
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
    // The value is the second part between semicolons: an entry "x;0010" gives "0010". If that
    // part is missing or blank, the entry of number 0 supplies it. Names other than "GA" go to the
    // base class.
    const QString own = GetParam(getmanberentry(mbnr), 2, QStringLiteral(";")).trimmed();
    return own.isEmpty() ? GetParam(getmanberentry(0), 2, QStringLiteral(";")).trimmed() : own;
}

bool bobesappscd::records()
{
    if (!setdebitorennr()) {
        setexportfailed();
        MsgErr(
            QStringLiteral("Es konnte nicht allen Beitragszahlern eine Debitorennummer zugewiesen werden.") +
            u'\r' + QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    // Has to be set before the base class writes the lines.
    lutf8format = true;
    return FixedCashExport::records();
}

void bobesappscd::bookposition(const VoucherPayer &who, int pos)
{
    const Payer payer = who.payer;
    const qint64 fadnr = who.fadnr;
    const Money betrag = amount(pos, payer);
    // An amount of zero or less makes no line, so the amount field stays positive and the
    // direction is carried by transaction code and sign.
    if (betrag <= Money())
        return;
    const QString kst = getposkst(pos);
    // "0012/4711" gives account 0012 and cost centre 4711. Without a slash the whole text is the
    // account and the cost centre stays empty.
    const qsizetype slash = kst.indexOf(u'/');
    const QString konto = slash < 0 ? kst : kst.left(slash);
    const QString kostenstelle = slash < 0 ? QString() : kst.mid(slash + 1);
    const bool credit = mark(pos, payer) == u"H";
    const QDate ref = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : dbuchungsdatum;
    const QDate due = ocalcbeitrag ? ocalcbeitrag->parameters.dfaelligdate : QDate();
    const auto ymd = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    };
    // The placeholders are replaced one after the other; one that is not listed here stays in the
    // text as written.
    QString text = cbutextformat;
    text.replace(QStringLiteral("[FAD]"), QString::number(fadnr));
    text.replace(QStringLiteral("[GT]"), getpostext(pos).trimmed());
    text.replace(QStringLiteral("[KN]"), odsbp[BabCol::kindname].toString().trimmed());
    text.replace(QStringLiteral("[BP]"), cabrperiode);
    if (ref.isValid()) {
        // The period runs from the first to the last day of the month, found by going one month on
        // and one day back: 15 February 2024 gives "01.02.24-29.02.24". Without a valid date the
        // placeholder is left standing.
        const QDate first(ref.year(), ref.month(), 1);
        text.replace(QStringLiteral("[BZR]"),
                     first.toString(QStringLiteral("dd.MM.yy")) + u'-' +
                         first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yy")));
    }
    const auto field = [this](BabCol c) { return odsbp[c]; };
    const qint64 partner = field(BabCol::bzafadnr).toInt();
    FixedRecord r(lineLayout());
    // The amount is written in cents: 123.45 becomes 12345, rounded to two places first so that
    // the division drops nothing. The booking text starts with an asterisk, which leaves 49 of the
    // field's 50 characters for the filled pattern.
    r.set(u"Vorgang", credit ? QStringLiteral("S2") : QStringLiteral("S1"))
        .set(u"Belegdatum", ymd(ref))
        .set(u"Buchungsdatum", ymd(ref))
        .set(u"Vertragskonto", QString::number(fadnr))
        .set(u"Hauptvorgang", chauptvorgangsprefix + konto)
        .set(u"Teilvorgang", getmanberparam(field(BabCol::mbnr).toInt(), QStringLiteral("GA")))
        .set(u"Vertragsgegenstand", field(BabCol::bzpraefix).toString().trimmed())
        .set(u"Buchungstext", u'*' + text)
        .set(u"Betrag", betrag.rounded(2).units() / (Money::kScale / 100))
        .set(u"Vorzeichen", credit ? QStringLiteral("-") : QStringLiteral("+"))
        .set(u"Kostenstelle", kostenstelle.trimmed())
        .set(u"Name", field(BabCol::bznname).toString().trimmed())
        .set(u"Vorname", field(BabCol::bzvorname).toString().trimmed());
    // Left unset without a valid date, so that the layout refuses the line instead of a made-up
    // date being booked.
    if (due.isValid())
        r.set(u"Fälligkeit", ymd(due));
    // A number of zero or less means that there is no partner. Writing "0" would name one, so the
    // field is left unset and comes out blank.
    if (partner > 0)
        r.set(u"Geschäftspartner", QString::number(partner));
    add(r);
}

} // namespace kita
