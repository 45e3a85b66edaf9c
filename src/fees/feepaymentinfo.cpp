/*
 * Builds the payment paragraph of a fee notice or invoice, once as RTF and once as HTML. Both
 * builders go the same way: the options become a Form, the pay kind picks a branch, and the long
 * form of a direct debit has debitOf prepare the payer's bank data. Values are escaped only where
 * they enter the text, so debitOf and mask deliver plain text. The two builders share the debit
 * sentences; other wording stands in each and has to be changed in both.
 */
#include "fees/feepaymentinfo.h"

#include "util/escape.h"
#include "util/strings.h"

namespace kita {

namespace {

struct Form
{
    bool shortForm = false;
    bool masked = false;
};

Form formOf(const Value &options)
{
    if (options.isString()) {
        // "SHORT" must be the whole text, while "MASKBV" may stand anywhere in it: "SHORT" gives
        // {true, false}, but "SHORT,MASKBV" gives {false, true}, the long form with masked data.
        const QString t = options.toString();
        return {t == QStringLiteral("SHORT"), t.contains(QStringLiteral("MASKBV"))};
    }
    return {false, istrue(options)};
}

QString trimmed(const Value &v)
{
    return typetostr(v).trimmed();
}

// Every character but the first `head` and the last three as "*".
QString mask(const QString &text, int head)
{
    QString s = text;
    // With head 4 an IBAN of 22 characters keeps 4, gets 15 asterisks and keeps 3. A text no
    // longer than head + 3 stays unchanged; for an empty one the bound is -3, which works because
    // qsizetype is signed.
    for (qsizetype i = head; i < s.size() - 3; ++i)
        s[i] = u'*';
    return s;
}

struct Debit
{
    QString bank, iban, bic, holder, mandate;
};

Debit debitOf(const PaymentInfoData &d, bool masked, int ibanHead)
{
    const FeePrintRow &p = d.payer;
    Debit x;
    x.bank = trimmed(p["bankname"]);
    const QString iban = trimmed(p["iban"]);
    const QString bic = trimmed(p["bic"]);
    // Masking takes the trimmed IBAN before any formatting, so the head counts its own characters.
    x.iban = masked ? mask(iban, ibanHead) : formatIBAN(iban);
    x.bic = masked ? mask(bic, 0) : bic;
    x.holder = trimmed(p["kontoinh"]);
    if (x.holder.isEmpty())
        x.holder = formatName(p["adrtitel"], p["vorname"], p["name"]);
    x.mandate = trimmed(p["mandref"]);
    return x;
}

QString rtfPlain(const QString &s)
{
    return fsRTFPlain(Value(s));
}

QString rtfFixed(const QString &s)
{
    return fsRTF(Value(s));
}

// A client text with its bold marks, its own characters made RTF-safe.
QString rtfClientText(const QString &text)
{
    QString t = text;
    while (t.endsWith(u'\r') || t.endsWith(u'\n'))
        t.chop(1);
    // Escaping comes before the brackets are replaced; the other way round the backslashes of the
    // inserted \b would be escaped too and show up as text.
    t = fsRTFPlain(Value(t));
    t.replace(u'[', QStringLiteral("\\b "));
    t.replace(u']', QStringLiteral("\\b0 "));
    return t;
}

QString htmlClientText(const QString &text)
{
    QString t = text;
    while (t.endsWith(u'\r') || t.endsWith(u'\n'))
        t.chop(1);
    // Same order as for RTF: toHtmlEscaped would turn the angle brackets of bold tags inserted
    // earlier into visible text.
    t = t.toHtmlEscaped();
    t.replace(u'[', QStringLiteral("<b>"));
    t.replace(u']', QStringLiteral("</b>"));
    return t;
}

// The closing space ends the last control word; without it the text that follows could be read as
// part of that word. \pard resets the paragraph format, so the 120 twips (6 points) above a kParSb
// paragraph do not carry over to the next kPar.
const QString kPar = QStringLiteral("\\pard\\nowidctlpar\\qj ");
const QString kParSb = QStringLiteral("\\pard\\nowidctlpar\\qj\\sb120 ");
const QString kEnd = QStringLiteral("\\par ");

const QString kDebitLong =
    QStringLiteral("Die fälligen Gebühren werden per SEPA-Lastschrift von folgendem Konto abgebucht:");
const QString kDebitShort =
    QStringLiteral("Die fälligen Gebühren werden per SEPA-Lastschrift von Ihrem Konto abgebucht.");

} // namespace

QString paymentDueTextKey(const QString &variant)
{
    return QStringLiteral("EBLSFAELLIG") + variant.trimmed();
}

QString paymentMethodTextKey(const QString &variant)
{
    return QStringLiteral("EBZAHLWEISE") + variant.trimmed();
}

QString getZahlungsInfo(const QString &payKind, const Value &options, const PaymentInfoData &d)
{
    const Form form = formOf(options);
    // The leading kEnd follows one already written by the debit text, which leaves an empty
    // paragraph above the due text.
    const QString due = kEnd + kParSb + rtfClientText(d.dueText) + kEnd;
    if (payKind == QStringLiteral("L")) {
        if (form.shortForm)
            return kPar + rtfFixed(kDebitShort) + kEnd + due;
        const Debit x = debitOf(d, form.masked, 4);
        return kPar + rtfFixed(kDebitLong) + kEnd + kParSb + QStringLiteral("Bankname: ") + rtfPlain(x.bank) +
               kEnd + kPar + QStringLiteral("IBAN: \\b ") + rtfPlain(x.iban) +
               QStringLiteral("\\b0   BIC: ") + rtfPlain(x.bic) + kEnd + kPar +
               QStringLiteral("Kontoinhaber: ") + rtfPlain(x.holder) + kEnd + kParSb +
               QStringLiteral("SEPA-Lastschrift-Mandatsreferenz: \\b ") + rtfPlain(x.mandate) +
               QStringLiteral("\\b0") + kEnd + kPar +
               rtfFixed(QStringLiteral("Gläubiger-Identifikationsnummer:")) + QStringLiteral(" \\b ") +
               rtfPlain(d.creditorId.trimmed()) + QStringLiteral("\\b0") + kEnd + due;
    }
    if (payKind == QStringLiteral("U"))
        return kPar + rtfFixed(QStringLiteral("Überweisung auf das Konto der Kindertageseinrichtung")) +
               kEnd + kPar + QStringLiteral("bei ") + rtfPlain(d.facilityBank.trimmed()) + kEnd + kPar +
               QStringLiteral("IBAN: ") + rtfPlain(d.facilityIban) + QStringLiteral("  BIC: ") +
               rtfPlain(d.facilityBic) + kEnd;
    if (payKind == QStringLiteral("B"))
        return kPar + QStringLiteral("Barzahlung") + kEnd;
    // Reached for an empty pay kind too, and for "l" or "u", as the comparisons above are
    // case-sensitive.
    return kPar + rtfClientText(d.methodText) + kEnd;
}

QString getZahlungsInfoHTML(const QString &payKind, const Value &options, const PaymentInfoData &d)
{
    const Form form = formOf(options);
    const auto h = [](const QString &s) { return s.toHtmlEscaped(); };
    const QString br = QStringLiteral("<br />");
    if (payKind == QStringLiteral("L")) {
        if (form.shortForm)
            return QStringLiteral("<p>") + kDebitShort + br + htmlClientText(d.dueText) +
                   QStringLiteral("</p>");
        // Head 0 hides the start of the IBAN as well: 22 characters give 19 asterisks and 3
        // visible ones, where the RTF text shows 7.
        const Debit x = debitOf(d, form.masked, 0);
        return QStringLiteral("<p>") + kDebitLong + br + QStringLiteral("Bankname: ") + h(x.bank) + br +
               QStringLiteral("IBAN: <b>") + h(x.iban) + QStringLiteral("</b>   BIC: ") + h(x.bic) + br +
               QStringLiteral("Kontoinhaber: ") + h(x.holder) + QStringLiteral("</p><p>") +
               QStringLiteral("SEPA-Lastschrift-Mandatsreferenz: <b>") + h(x.mandate) +
               QStringLiteral("</b>") + br + QStringLiteral("Gläubiger-Identifikationsnummer: <b>") +
               h(d.creditorId.trimmed()) + QStringLiteral("</b>") + br + htmlClientText(d.dueText) +
               QStringLiteral("</p>");
    }
    if (payKind == QStringLiteral("U"))
        return QStringLiteral("<p>Überweisung auf das Konto der Kindertageseinrichtung") + br +
               QStringLiteral("bei ") + h(d.facilityBank.trimmed()) + br + QStringLiteral("IBAN: ") +
               h(d.facilityIban) + QStringLiteral("  BIC: ") + h(d.facilityBic) + QStringLiteral("</p>");
    if (payKind == QStringLiteral("B"))
        return QStringLiteral("<p>Barzahlung</p>");
    return QStringLiteral("<p>") + htmlClientText(d.methodText) + QStringLiteral("</p>");
}

} // namespace kita
