/*
 * Builds the fee tables and the description of the payment method as RTF text for the contract
 * print. getbeitragtabelle is the entry: it first reads the names of the other payers, then makes
 * each table from the global object kb and writes the results back as properties of kb and tb. The
 * table methods put rows together from rowStart, cellChange and escaped text. They share the
 * members nbtabpositionen and nbtabsumme, which each table resets at its start, so a sum has to be
 * picked up before the next table is made.
 */
#include "contracts/printsettings.h"
#include "contracts/textbausteine.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/datareader.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <utility>

namespace kita {

namespace {

// Gives the trimmed text of a property, or an empty text when the object does not exist, so that a
// missing bank or mandate reads like an unfilled one.
QString field(const char *object, const QString &name)
{
    const DataObject *o = globals().object(QString::fromLatin1(object));
    return o ? o->value(name).toString().trimmed() : QString();
}

QString kb(const QString &name)
{
    return field("kb", name);
}

// Creates the object if it does not exist yet and adds the property if it cannot be set, so
// callers need not prepare either. d is a reference to the registered object; a copy would lose
// the value.
void put(const char *object, const char *name, const Value &value)
{
    const QString o = QString::fromLatin1(object);
    DataObject &d = globals().object(o) ? *globals().object(o) : globals().createObject(o);
    if (!d.setProperty(QString::fromLatin1(name), value))
        d.addProperty(QString::fromLatin1(name), value);
}

// Escapes plain text for RTF. Use it once, on plain text: control words passed through it would be
// printed as text, and stored values inserted without it could break the RTF.
QString rtf(const QString &text)
{
    return fsRTFPlain(Value(text));
}

// Expects text that is already RTF, so plain values go through rtf() first. The closing brace ends
// the bold, which is why no switch back follows.
QString bold(const QString &rtfText)
{
    return QStringLiteral("{\\b ") + rtfText + u'}';
}

// Widths are given in the order left, top, right, bottom. In RTF these border words belong to the
// next \cellx, so the result must stand directly before the cell edge it is meant for.
QString borders(int l, int t, int r, int b)
{
    return QStringLiteral("\\clbrdrl\\brdrs\\brdrw%1\\clbrdrt\\brdrs\\brdrw%2\\clbrdrr\\brdrs\\brdrw%"
                          "3\\clbrdrb\\brdrs\\brdrw%4")
        .arg(l)
        .arg(t)
        .arg(r)
        .arg(b);
}

QString moneyText(Money m, bool emptyForZero)
{
    if (m == Money() && emptyForZero)
        return QString();
    return YToES(Value(m));
}

} // namespace

// Reads an amount back from its German display text. Digits, commas and minus signs are kept and
// the rest is dropped, with it the thousands dots and the currency sign: "1.234,56 €" becomes
// "1234,56" and then "1234.56". A text with a decimal point, such as "12.50", would be read as
// 1250. Empty or unreadable text counts as zero.
Money bovertragsbuchungsdaten::amountOf(const QString &text)
{
    QString s;
    for (const QChar c : text)
        if (c.isDigit() || c == u',' || c == u'-')
            s += c;
    s.replace(u',', u'.');
    const auto m = Money::parse(s);
    return m ? *m : Money();
}

// Replaces the middle of a text with stars and keeps its length. With keep 4 and tail 3, a text of
// 22 characters keeps 7 and gets 15 stars. A text no longer than keep plus tail is returned whole,
// so the star count is never negative.
QString bovertragsbuchungsdaten::mask(const QString &text, int keep, int tail)
{
    if (text.size() <= keep + tail)
        return text;
    return text.left(keep) + QString(text.size() - keep - tail, u'*') + text.right(tail);
}

QString bovertragsbuchungsdaten::label() const
{
    const QString l = opt::beitragslabel.value().toString().trimmed();
    return l.isEmpty() ? QStringLiteral("Elternbeitrag") : l;
}

// Reads left indent, cell spacing and cell edges from one comma-separated setting that serves both
// table kinds. Items missing at the end come from the default one by one, and surplus items are
// ignored. With "14,60,5000,7000" the four-column table gets the edges 5000 and 7000 plus the
// default 7068 and 8548. The edges are right borders measured from the same origin, not widths, so
// they have to ascend.
bovertragsbuchungsdaten::Geometry bovertragsbuchungsdaten::geometry(bool four) const
{
    const QString def =
        four ? QStringLiteral("14,60,4608,5588,7068,8548") : QStringLiteral("14,60,4608,6588");
    const QString pos =
        bovdr ? bovdr->boVBS->getelementposition(QStringLiteral("GB"), QStringLiteral("table"), def) : def;
    QStringList n = pos.split(u',');
    const QStringList d = def.split(u',');
    Geometry g;
    g.left = n.value(0, d.at(0)).trimmed().toInt();
    g.spacing = n.value(1, d.at(1)).trimmed().toInt();
    for (int i = 2; i < d.size(); ++i)
        g.edges << n.value(i, d.at(i)).trimmed().toInt();
    return g;
}

// Opens a table row up to the text of its first cell; the caller adds the contents, the cell
// changes and the closing \cell\row. four must match the value given to geometry(), since a normal
// row reads that many edges.
QString bovertragsbuchungsdaten::rowStart(const Geometry &g, bool heavy, bool four) const
{
    QString r = QStringLiteral("\\trowd\\trgaph70\\trleft") + QString::number(g.left) +
                QStringLiteral("\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3");
    const auto cellx = [](int e) { return QStringLiteral("\\cellx") + QString::number(e); };
    if (heavy) {
        // The heavy row for totals has two cells in either table: the first ends at the first
        // edge, the second at the last. In the default four-column table these are 4608 and 8548,
        // so the total spans the three right columns.
        r += QStringLiteral("\\clvertalc") + borders(20, 20, 10, 20) + cellx(g.edges.at(0)) +
             borders(10, 20, 20, 20) + cellx(g.edges.last());
    } else {
        r += QStringLiteral("\\clvertalc");
        for (int i = 0; i < (four ? 4 : 2); ++i)
            r += borders(10, 10, 10, 10) + cellx(g.edges.at(i));
    }
    // The blank at the end closes the last control word and is not printed. Without it, text
    // appended by the caller could run into \qj.
    return r + QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb") + QString::number(g.spacing) +
           QStringLiteral("\\sa") + QString::number(g.spacing) + QStringLiteral("\\qj ");
}

// Ends the current cell and starts the next one aligned right, so the first column is justified
// and the others stand to the right. A row needs one call fewer than it has cells, as the last
// cell is closed with the row.
QString bovertragsbuchungsdaten::cellChange(const Geometry &g) const
{
    return QStringLiteral("\\cell\\pard\\intbl\\nowidctlpar\\sb") + QString::number(g.spacing) +
           QStringLiteral("\\sa") + QString::number(g.spacing) + QStringLiteral("\\qr ");
}

// Keeps three outcomes apart: no value when the read failed, an empty text when there is no such
// address or no number, otherwise the name. An institution's name goes before a person's.
std::optional<QString> bovertragsbuchungsdaten::payerName(qint64 adrnr) const
{
    QueryResult r;
    const ReadOutcome got =
        adrnr <= 0 ? ReadOutcome::None
                   : readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                  QStringLiteral("a.einrichtng, a.einrichtn2, a.titel, a.vorname, a.name"),
                                  QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QString(), r);
    if (got == ReadOutcome::Failed)
        return std::nullopt;
    if (got == ReadOutcome::None || r.isEmpty())
        return QString();
    const QString inst = r.value(0, QStringLiteral("einrichtng")).toString().trimmed();
    if (!inst.isEmpty())
        return cwc(Value(inst), Value(r.value(0, QStringLiteral("einrichtn2")).toString().trimmed()));
    return formatName(r.value(0, QStringLiteral("titel")), r.value(0, QStringLiteral("vorname")),
                      r.value(0, QStringLiteral("name")));
}

// Returns one row, or an empty text if there is nothing to print or the filter rejects it. A row
// that is returned is also counted and added to the running sum, so call this once per row and
// within a table.
QString bovertragsbuchungsdaten::getbtabellenzeile(const QString &betrag, const QString &text,
                                                   const QString &btyp, const QString &filter)
{
    if (betrag.trimmed().isEmpty() && text.trimmed().isEmpty())
        return QString();
    const Money m = amountOf(betrag);
    // "Z" takes type BZ and "N" the other types; "+" and "-" go by the sign, where zero counts as
    // plus, so a text without an amount lands in the plus table. "_" drops texts that begin with
    // an underscore. An unknown filter lets nothing through.
    const bool pass = filter.isEmpty() || (filter == u"Z" && btyp == u"BZ") ||
                      (filter == u"N" && btyp != u"BZ") || (filter == u"+" && m >= Money()) ||
                      (filter == u"-" && m < Money()) || (filter == u"_" && !text.trimmed().startsWith(u'_'));
    if (!pass)
        return QString();
    const Geometry g = geometry(false);
    ++nbtabpositionen;
    nbtabsumme = nbtabsumme + m;
    return rowStart(g, false, false) + rtf(text.trimmed()) + cellChange(g) + rtf(betrag.trimmed()) +
           QStringLiteral("\\cell\\row");
}

QString bovertragsbuchungsdaten::getbtabelle(bool jugendamt, const QString &filter, bool weitereZahler)
{
    const Geometry g = geometry(false);
    nbtabpositionen = 0;
    nbtabsumme = Money();
    QString t;
    for (int i = 1; i <= 10; ++i)
        t += getbtabellenzeile(kb(QStringLiteral("b%1").arg(i)), kb(QStringLiteral("ba%1").arg(i)),
                               kb(QStringLiteral("btyp%1").arg(i)), filter);
    // \pard after the last row ends the table; without it the text that follows would still carry
    // the table's paragraph settings. The label arrives as RTF, the amount as plain text.
    const auto total = [&](const QString &labelRtf, const QString &amount) {
        return rowStart(g, true, false) + bold(labelRtf) + cellChange(g) + bold(rtf(amount)) +
               QStringLiteral("\\cell\\row") + QStringLiteral("\\pard\\nowidctlpar ");
    };
    if (jugendamt) {
        if (weitereZahler) {
            const struct
            {
                const char *amount, *payer;
            } others[] = {{"babz", "abznr"}, {"bwbz", "wbznr"}};
            for (const auto &o : others) {
                const QString a = kb(QString::fromLatin1(o.amount));
                const qint64 nr = kb(QString::fromLatin1(o.payer)).toLongLong();
                // A share gets its row when both its amount and its payer's number are above zero.
                // getbeitragtabelle applies the same test when it collects the names, so a change
                // here has to be made there too.
                if (amountOf(a) > Money() && nr > 0)
                    t += getbtabellenzeile(u'-' + a,
                                           QStringLiteral("Kostenübernahme ") + m_otherPayers.value(nr),
                                           QString(), QString());
            }
        }
        if (amountOf(kb(QStringLiteral("bja"))) > Money())
            t += getbtabellenzeile(u'-' + kb(QStringLiteral("bja")),
                                   QStringLiteral("Kostenübernahme Jugendamt"), QString(), QString());
        const QString sumLabel = bovdr
                                     ? bovdr->gettextbs(QStringLiteral("BBSUMMEEB"),
                                                        QStringLiteral("Zu zahlender monatlicher ") + label())
                                     : gettextbs(QStringLiteral("BBSUMMEEB"),
                                                 QStringLiteral("Zu zahlender monatlicher ") + label());
        // The amount payable comes from kb as stored there; it is not the running sum of the rows
        // above.
        t += total(sumLabel, kb(QStringLiteral("bsum")));
    } else if (filter.isEmpty() || filter == u"+" || filter == u"N" || filter == u"_") {
        // With no more than one entry an empty row is put between it and the total. The filters
        // "-" and "Z" do not reach this branch and get no total row; their sum is read from
        // nbtabsumme by the caller.
        if (nbtabpositionen <= 1)
            t += rowStart(g, false, false) + cellChange(g) + QStringLiteral("\\cell\\row");
        t += total(rtf(QStringLiteral("Summe monatlicher ") + label()), moneyText(nbtabsumme, false));
    }
    return t;
}

QString bovertragsbuchungsdaten::getexttabelle(bool jugendamt, const QString &filter, bool weitereZahler)
{
    Geometry g = geometry(true);
    nbtabpositionen = 0;
    nbtabsumme = Money();
    const QString cell = cellChange(g);
    const QString end = QStringLiteral("\\cell\\row");
    QString t = rowStart(g, false, true) + QStringLiteral("\\fs16 Geb\\'fchrenart") + cell +
                QStringLiteral("\\fs16 Menge") + cell + QStringLiteral("\\fs16 Einzelpreis") + cell +
                QStringLiteral("\\fs16 Gesamt") + end;
    // This table has no rules for the filters "Z", "N" and "_": with them it consists of the
    // heading row alone.
    const bool known = filter.isEmpty() || filter == u"+" || filter == u"-";
    for (int i = 1; i <= 10 && known; ++i) {
        const QString b = kb(QStringLiteral("b%1").arg(i)), text = kb(QStringLiteral("ba%1").arg(i));
        const Money m = amountOf(b);
        const bool pass =
            filter.isEmpty() || (filter == u"+" && m >= Money()) || (filter == u"-" && m < Money());
        // The first entry is kept even when it is empty, provided the filter admits it, so an
        // unfiltered table has at least one row below its heading.
        if (!pass || (i > 1 && b.isEmpty() && text.isEmpty()))
            continue;
        // "eb1" to "eb10" are properties of kb here, holding the single price, and have nothing to
        // do with the global guardian objects eb1 and eb2.
        t += rowStart(g, false, true) + QStringLiteral("\\fs20 ") + rtf(text) + cell +
             rtf(kb(QStringLiteral("m%1").arg(i))) + cell + rtf(kb(QStringLiteral("eb%1").arg(i))) + cell +
             rtf(b) + end;
        ++nbtabpositionen;
        nbtabsumme = nbtabsumme + m;
    }
    const auto total = [&](const QString &labelRtf, const QString &amount) {
        return rowStart(g, true, true) + bold(labelRtf) + cell + bold(rtf(amount)) + end +
               QStringLiteral("\\pard\\nowidctlpar ");
    };
    if (jugendamt) {
        // The three cell changes in a row leave quantity and single price empty and put the amount
        // in the fourth column. Unlike the rows of getbtabelle's shares, these are neither counted
        // nor added to the running sum.
        const auto extra = [&](const QString &text, const QString &amount) {
            return rowStart(g, false, true) + QStringLiteral("\\fs20 ") + rtf(text) + cell + cell + cell +
                   rtf(u'-' + amount) + end;
        };
        if (weitereZahler) {
            if (amountOf(kb(QStringLiteral("babz"))) > Money() &&
                kb(QStringLiteral("abznr")).toLongLong() > 0)
                t += extra(QStringLiteral("Kostenübernahme ") +
                               m_otherPayers.value(kb(QStringLiteral("abznr")).toLongLong()),
                           kb(QStringLiteral("babz")));
            if (amountOf(kb(QStringLiteral("bwbz"))) > Money() &&
                kb(QStringLiteral("wbznr")).toLongLong() > 0)
                t += extra(QStringLiteral("Kostenübernahme ") +
                               m_otherPayers.value(kb(QStringLiteral("wbznr")).toLongLong()),
                           kb(QStringLiteral("bwbz")));
        }
        if (amountOf(kb(QStringLiteral("bja"))) > Money())
            t += extra(QStringLiteral("Kostenübernahme Jugendamt"), kb(QStringLiteral("bja")));
        t += total(
            gettextbs(QStringLiteral("BBSUMMEEB"), QStringLiteral("Zu zahlender monatlicher ") + label()),
            kb(QStringLiteral("bsum")));
    } else if (filter.isEmpty() || filter == u"+") {
        if (nbtabpositionen <= 1)
            t += rowStart(g, false, true) + cell + cell + cell + end;
        // A sum of zero is left blank in this table, while getbtabelle prints it as an amount.
        t += total(rtf(QStringLiteral("Summe monatlicher ") + label()), moneyText(nbtabsumme, true));
    }
    return t;
}

QString bovertragsbuchungsdaten::getzahlartbeschreibung(bool doMask)
{
    // Number of characters left readable at the end. Unmasked output uses the same code with 50,
    // more than an IBAN or BIC has, so mask() and the BIC line return the text unchanged.
    const int r = doMask ? 3 : 50;
    const QString iban = mask(field("eb", QStringLiteral("iban")), 4, r);
    const QString bicRaw = field("eb", QStringLiteral("bic"));
    // The BIC keeps no beginning, just its last characters: masked, "ABCDEFGHIJK" becomes
    // "********IJK".
    const QString bic = bicRaw.size() > r ? QString(bicRaw.size() - r, u'*') + bicRaw.right(r) : bicRaw;
    const QString bank = field("eb", QStringLiteral("bankname"));
    const QString holder = field("eb", QStringLiteral("kontoinh"));
    const QString mandref = field("sm", QStringLiteral("mandref"));
    const QString glid = field("ma", QStringLiteral("glaeubigerid"));
    const bool qarn = istrue(opt::lqarn.value());
    // These text modules are inserted as RTF, without rtf(), while the bank data read from the
    // objects is escaped.
    const auto text = [this](const char *key) {
        return bovdr ? bovdr->gettextbs(QString::fromLatin1(key)) : gettextbs(QString::fromLatin1(key));
    };
    const QString zahlart = kb(QStringLiteral("zahlart"));
    QString t;
    if (zahlart == u"L") {
        if (opt::erweiterterbeitragsbescheid()) {
            t = text("BBZALS") + QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\tx5060\\qj") +
                bold(QStringLiteral("Bankname: ") + rtf(bank));
            if (!mandref.isEmpty())
                t += QStringLiteral("\\tab") + bold(QStringLiteral("Mandatsreferenz-Nr.: ") + rtf(mandref));
            t += QStringLiteral("\\par\\pard\\nowidctlpar\\tx5060\\qj") +
                 bold(QStringLiteral("IBAN: ") + rtf(iban));
            // The creditor's number is tied to the mandate reference, not to its own presence:
            // without a reference neither of the two is printed.
            if (!mandref.isEmpty())
                t += QStringLiteral("\\tab") + bold(QStringLiteral("Gl\\'e4ubiger Ident.-Nr.: ") + rtf(glid));
            if (!holder.isEmpty())
                t += QStringLiteral("\\par") + bold(QStringLiteral("Kontoinhaber: ") + rtf(holder));
        } else {
            if (qarn)
                t = text("BBZALS") + QStringLiteral("\\par\\pard\\nowidctlpar\\sb120 Bankname: ") +
                    bold(rtf(bank)) + QStringLiteral("\\line IBAN: ") + bold(rtf(iban)) +
                    QStringLiteral("  BIC: ") + bold(rtf(bic));
            else
                t = QStringLiteral(
                        "Der monatliche Beitrag wird per SEPA-Lastschrift von folgendem Konto abgebucht:") +
                    QStringLiteral("\\par\\pard\\nowidctlpar\\sb120 Bankname: ") + rtf(bank) +
                    QStringLiteral("\\par\\pard\\nowidctlpar IBAN: ") + bold(rtf(iban)) +
                    QStringLiteral("  BIC: ") + rtf(bic);
            if (!holder.isEmpty())
                t += QStringLiteral("\\par\\pard\\nowidctlpar Kontoinhaber: ") + rtf(holder);
            if (!mandref.isEmpty())
                t += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120 SEPA-Lastschrift-Mandatsreferenz: ") +
                     bold(rtf(mandref)) +
                     QStringLiteral("\\par\\pard\\nowidctlpar Gl\\'e4ubiger-Identifikationsnummer: ") +
                     bold(rtf(glid));
        }
        if (!qarn)
            t += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120 ") + text("EBLSFAELLIG");
    } else if (zahlart == u"Ü") {
        t = text("BBZAUEB");
    } else {
        // Any payment code other than "L" and "Ü", an empty one included, is described as cash
        // payment.
        t = text("BBZABAR");
    }
    return t;
}

bool bovertragsbuchungsdaten::getbeitragtabelle()
{
    // The tables with the other payers' shares name them: read before any table is made.
    m_otherPayers.clear();
    for (const auto &[amount, payer] : {std::pair{"babz", "abznr"}, std::pair{"bwbz", "wbznr"}}) {
        const qint64 nr = kb(QString::fromLatin1(payer)).toLongLong();
        if (nr <= 0 || amountOf(kb(QString::fromLatin1(amount))) <= Money() || m_otherPayers.contains(nr))
            continue;
        const std::optional<QString> name = payerName(nr);
        // A failed read stops here, before any property is written, so a table with a missing
        // payer name is not produced. An address that was not found is no failure and goes in with
        // an empty name.
        if (!name)
            return false;
        m_otherPayers.insert(nr, *name);
    }
    put("kb", "tab", Value(getbtabelle(false, QString(), false)));
    put("kb", "btab", Value(getbtabelle(true, QString(), false)));
    put("kb", "btababz", Value(getbtabelle(true, QString(), true)));
    put("kb", "btabext", Value(getexttabelle(true, QString(), false)));
    put("kb", "btabextabz", Value(getexttabelle(true, QString(), true)));
    put("kb", "btabou", Value(getbtabelle(false, QStringLiteral("_"), false)));
    put("kb", "tabplus", Value(getbtabelle(false, QStringLiteral("+"), false)));
    // The sum has to be taken now, as the next table resets it. Entries of 120 and -20 give plus
    // 120; the minus table sums to -20, which is turned into 20, and 100 remains to be paid.
    const Money plus = nbtabsumme;
    put("kb", "sumplus", Value(plus));
    put("kb", "tabminus", Value(getbtabelle(false, QStringLiteral("-"), false)));
    const Money minus = Money() - nbtabsumme;
    put("kb", "summinus", Value(minus));
    put("kb", "sumzuzahlen", Value(moneyText(plus - minus, false)));
    put("kb", "tabzuschuss", Value(getbtabelle(false, QStringLiteral("Z"), false)));
    // The BZ entries are expected to be negative, so the sign is turned as for minus. With 120 of
    // another type and -20 of type BZ this is 20, and sumohnezuschuss below becomes 120 - 20 =
    // 100.
    const Money zuschuss = Money() - nbtabsumme;
    put("kb", "sumzuschuss", Value(zuschuss));
    put("kb", "tabohnezuschuss", Value(getbtabelle(false, QStringLiteral("N"), false)));
    put("kb", "sumohnezuschuss", Value(moneyText(nbtabsumme - zuschuss, false)));
    // The description is stored twice, with full bank data in bzahlart and with masked data in
    // bzahlartv.
    put("kb", "bzahlart", Value(getzahlartbeschreibung(false)));
    put("kb", "bzahlartv", Value(getzahlartbeschreibung(true)));

    const QString start = QStringLiteral("\\pard\\li357\\sb120\\qj\\tx720\\f2\\fs24 ");
    // The property is written even when the setting is off, then as an empty text, so nothing from
    // an earlier contract stays in tb. kb.zau is set in font 2 at 12 points, after which \f0\fs20
    // returns to font 0 at 10 points for the wording.
    put("tb", "ebueberw",
        Value(printFlag(printSettingDefs().ebvueberw)
                  ? start + kb(QStringLiteral("zau")) + QStringLiteral("\\f0\\fs20\\tab ") +
                        rtf(QStringLiteral("Überweisung auf das Konto der Kindertageseinrichtung")) +
                        QStringLiteral("\\par\\pard\\li720\\qj\\tx720 bei ") +
                        rtf(field("mb", QStringLiteral("bankname"))) + QStringLiteral("\\par IBAN: ") +
                        rtf(field("mb", QStringLiteral("iban"))) + QStringLiteral(" BIC: ") +
                        rtf(field("mb", QStringLiteral("bic"))) + QStringLiteral("\\par")
                  : QString()));
    put("tb", "ebbarzahl",
        Value(printFlag(printSettingDefs().ebvbarzahlung)
                  ? start + kb(QStringLiteral("zab")) + QStringLiteral("\\f0\\fs20\\tab Barzahlung\\par")
                  : QString()));
    return true;
}

} // namespace kita
