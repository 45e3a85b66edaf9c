/*
 * Turns invoice and fee data into RTF fragments. getRechnungsBetraege reads the blocks of an
 * invoice, lets getRechnungsBlock load and render each one, and counts table rows to decide where
 * a page break goes in front of a block. getBZBeitrageTabelle needs no database: it lists one
 * debtor's amounts from the rows it is given and repeats the header and the carried sum as the
 * pages fill. Texts from the data are escaped on their way in, while fixed labels are joined as
 * ready RTF.
 */
#include "fees/feeinvoicertf.h"

#include "data/odbc.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

namespace {

QString rtfText(const QString &text)
{
    return fsRTFPlain(Value(text.trimmed()));
}

} // namespace

QString getRechnungsBlock(qint64 rbNr, bool withoutFrame, const QString &sumText)
{
    Connection *c = tableConnection(QStringLiteral("rechnpos"));
    QueryResult res;
    if (c) {
        Params p{Value(rbNr)};
        const QString f = serverClientFilter(QStringLiteral("rechnpos"), p);
        // A failed query is treated like a block without positions: the table then has just its
        // sum line, with a sum of zero.
        if (!c->query(QStringLiteral("SELECT postext, menge, betrag FROM ") +
                          tableRef(QStringLiteral("rechnpos")) + QStringLiteral(" WHERE rbnr = ?") + f +
                          QStringLiteral(" ORDER BY rpnr"),
                      p, res))
            res = QueryResult();
    }
    QList<QStringList> lines;
    Money sum;
    for (int i = 0; i < res.size(); ++i) {
        lines.append(feeGridLine(res.value(i, QStringLiteral("postext")),
                                 res.value(i, QStringLiteral("menge")),
                                 res.value(i, QStringLiteral("betrag")), false));
        sum += res.value(i, QStringLiteral("betrag")).toMoney();
    }
    // A given text wins over the default labels. Without one, amounts of 120 and -30 sum to 90 and
    // are labelled as payable, while a sum of zero or below gets the neutral label.
    const QString label = !sumText.trimmed().isEmpty() ? rtfText(sumText)
                          : sum > Money()              ? QStringLiteral("Zu zahlender Betrag")
                                                       : QStringLiteral("Gesamtbetrag");
    return feeGridTable(lines, label, fsRTF(Value(YToDMES(Value(sum), QString(), true))), withoutFrame);
}

// Gives an empty string when there is no connection, when the query fails and when the invoice has
// no blocks, so the caller can't tell these cases apart.
QString getRechnungsBetraege(qint64 reNr, const QString &invoiceNo, int linesFirstPage, int linesNextPages,
                             const FeeTableOptions &opt, const QString &headingParts)
{
    Connection *c = tableConnection(QStringLiteral("rechnblk"));
    if (!c)
        return {};
    Params p;
    // The parameters are positional, so they must be collected in the order their conditions stand
    // in the statement: the filter on kind, the invoice number, then the filter on rechnblk. The
    // filter on kind belongs to the join condition; in the WHERE clause it would drop blocks that
    // have no matching child.
    const QString kf = serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    p.append(Value(reNr));
    const QString bf = serverClientFilter(QStringLiteral("rechnblk"), p, QStringLiteral("b"));
    QueryResult res;
    if (!c->query(QStringLiteral("SELECT b.rbnr, b.bjahr, b.bmonat, b.blkbetrag, b.az, k.name, k.vorname, "
                                 "k.gebdatum FROM ") +
                      tableRef(QStringLiteral("rechnblk")) + QStringLiteral(" b LEFT JOIN ") +
                      tableRef(QStringLiteral("kind")) + QStringLiteral(" k ON k.kindnr = b.kindnr") + kf +
                      QStringLiteral(" WHERE b.renr = ?") + bf + QStringLiteral(" ORDER BY b.rbnr"),
                  p, res) ||
        res.isEmpty())
        return {};
    // Upper-cased and searched for codes, so "kn,gd" works like "KN GD". The heading's order is
    // fixed whatever the order of the codes, and GD has an effect only together with KN.
    const QString parts = headingParts.toUpper();
    const bool several = res.size() > 1;
    QString s;
    int budget = linesFirstPage;
    int used = 0;
    Money total;
    for (int i = 0; i < res.size(); ++i) {
        const auto v = [&](const char *f) { return res.value(i, QString::fromLatin1(f)); };
        const QString table =
            getRechnungsBlock(v("rbnr").toInt(), opt.withoutFrame,
                              several ? QStringLiteral("Betrag") : QStringLiteral("Zu zahlender Betrag"));
        const int rows = rtfTableRows(table);
        // A block is never split on purpose: if it doesn't fit, it starts a new page with the
        // budget for following pages. With linesFirstPage 30, a first table of 10 rows leaves used
        // at 12; a second of 18 rows gives 12 + 18 + 1 = 31, so the page breaks and used becomes
        // 20.
        if (used + rows + 1 > budget) {
            s += invoicePageBreak(invoiceNo);
            budget = linesNextPages;
            used = 0;
        }
        used += rows + 2;
        QString heading;
        if (parts.contains(QStringLiteral("KN"))) {
            QString name =
                (typetostr(v("vorname")).trimmed() + u' ' + typetostr(v("name")).trimmed()).trimmed();
            if (parts.contains(QStringLiteral("GD")) && v("gebdatum").toDate().isValid())
                name += QStringLiteral(", (geb. ") + fd4(v("gebdatum").toDate()) + u')';
            // Escaped once as a whole, after the birth date has been added. The space after the
            // control word ends it and is not printed.
            heading += QStringLiteral("\\b ") + rtfText(name) + QStringLiteral("\\b0 ");
        }
        if (parts.contains(QStringLiteral("AZ")) && !typetostr(v("az")).trimmed().isEmpty())
            heading += QStringLiteral(" (AZ: ") + rtfText(typetostr(v("az"))) + u')';
        if (parts.contains(QStringLiteral("ZR")))
            heading += QStringLiteral(" - ") + fsRTF(Value(cnmonat(int(v("bmonat").toInt())))) + u' ' +
                       QString::number(v("bjahr").toInt());
        s += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\fs20 ") + heading + QStringLiteral("\\par") +
             table;
        // The invoice total adds the amounts stored with the blocks, not the sums
        // getRechnungsBlock forms from the positions.
        total += v("blkbetrag").toMoney();
    }
    // A single block already carries the label for the payable amount, so a total line is added
    // only from two blocks on.
    if (several)
        s += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\par") +
             getExtBeitragsTabelleSumme(Value(total), {opt.zeroAmounts, opt.withoutFrame}, QString());
    return s;
}

namespace {

// The debtor's fee table: five columns, no side borders, the amount right-aligned.
const int kDebtorEdges[5] = {2608, 3808, 5608, 8408, 9788};

// Cells must be finished RTF; missing ones stay empty. RTF applies border words to the next
// \cellx, so the border is repeated before each right edge, and all edges must be defined before
// the cell contents.
QString debtorRow(const QStringList &cells, const QString &border)
{
    QString s = QStringLiteral("\\trowd\\trgaph10\\trleft14\\trpaddl0\\trpaddr70\\trpaddfl3\\trpaddfr3");
    for (int edge : kDebtorEdges)
        s += border + QStringLiteral("\\cellx") + QString::number(edge);
    for (int i = 0; i < 5; ++i)
        s += QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb30\\sa30") +
             (i == 4 ? QStringLiteral("\\qr ") : QStringLiteral("\\ql ")) + cells.value(i) +
             QStringLiteral("\\cell");
    return s + QStringLiteral("\\row");
}

// The font size counts half points: headings are set in 8 pt, then \fs20 returns to 10 pt for what
// follows.
QString debtorHeader()
{
    QStringList cells;
    for (const char *h : {"Name", "Geburtsdatum", "AZ", "Leistung", "Betrag"})
        cells << QStringLiteral("\\fs16\\b ") + QString::fromLatin1(h) + QStringLiteral("\\b0\\fs20 ");
    return debtorRow(cells, QStringLiteral("\\clbrdrb\\brdrw20\\brdrs"));
}

QString carryOver(Money sum)
{
    // The label goes in without escaping, so its umlaut is already written as an RTF hex escape.
    return debtorRow(
        {QString(), QString(), QString(), QStringLiteral("\\'dcbertrag"), fsRTF(Value(YToDMES(Value(sum))))},
        QString());
}

} // namespace

QString getBZBeitrageTabelle(const QList<FeePrintRow> &cursor, qint64 fadNr, const QString &sumText,
                             int linesFirstPage, int linesNextPage, const QString &trimTexts)
{
    if (fadNr == 0)
        return {};
    // Uses at most the first three parts. An empty first part switches trimming off altogether, so
    // ";Hort" removes nothing, while in "Kita;;Hort" just the empty middle part is skipped.
    QStringList trims = trimTexts.split(u';').mid(0, 3);
    if (trims.value(0).isEmpty())
        trims.clear();
    // Holds pointers into cursor, which avoids copying rows while sorting. The sort is stable, so
    // rows with the same child name keep their order from cursor.
    QList<const FeePrintRow *> rows;
    for (const FeePrintRow &r : cursor) {
        if (r["fadnr"].toInt() == fadNr)
            rows.append(&r);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const FeePrintRow *a, const FeePrintRow *b) {
        return typetostr((*a)["kindname"]) < typetostr((*b)["kindname"]);
    });
    QString s;
    Money sum;
    int budget = linesFirstPage;
    int onPage = 0;
    int printed = 0;
    bool firstPage = true;
    for (const FeePrintRow *r : rows) {
        bool firstOfChild = true;
        for (int n = 1; n <= 14; ++n) {
            const Value amount = (*r)[QStringLiteral("betrag%1").arg(n)];
            if (amount.toMoney() == Money())
                continue;
            // The parts are cut out of the plain text, before escaping, wherever they occur and
            // with case respected. With "Hort" to trim, "Essen_Hort" becomes "Essen_" and then,
            // without the underscore, "Essen".
            QString text = typetostr((*r)[QStringLiteral("text%1").arg(n)]).trimmed();
            for (const QString &t : std::as_const(trims)) {
                if (!t.isEmpty())
                    text.remove(t);
            }
            text = text.remove(u'_').trimmed();
            // The header waits until a line is really due, so a page that fills up with the last
            // line isn't followed by an empty table head.
            if (onPage == 0) {
                s += debtorHeader();
                if (!firstPage)
                    s += carryOver(sum);
            }
            QStringList cells{QString(), QString(), QString(), rtfText(text), fsRTF(Value(YToDMES(amount)))};
            // Name, birth date and file number appear on the first line printed for the row, which
            // is not always position 1: if betrag1 is zero, the next nonzero amount carries them.
            if (firstOfChild) {
                cells[0] = rtfText(typetostr((*r)["kindname"]));
                const QDate born = (*r)["gebdatum"].toDate();
                cells[1] = born.isValid() ? fd4(born) : QString();
                cells[2] = rtfText(typetostr((*r)["bzaz"]));
                firstOfChild = false;
            }
            s += debtorRow(cells, QString());
            // Added before the page check, so a carried sum includes the line just written.
            sum += amount.toMoney();
            ++printed;
            if (++onPage > budget) {
                if (printed < rows.size())
                    s += carryOver(sum);
                budget = linesNextPage;
                onPage = 0;
                firstPage = false;
            }
        }
    }
    const QString label =
        sumText.trimmed().isEmpty() ? QStringLiteral("Zu zahlender Betrag") : rtfText(sumText);
    // The closing \pard leaves the table, so that text placed after this fragment starts as a
    // normal paragraph. Without any amounts the result is this sum row alone, with no header.
    return s +
           debtorRow({QStringLiteral("\\b ") + label + QStringLiteral("\\b0"), QString(), QString(),
                      QString(),
                      QStringLiteral("\\b ") + fsRTF(Value(YToDMES(Value(sum)))) + QStringLiteral("\\b0")},
                     QStringLiteral("\\clbrdrt\\brdrw20\\brdrs")) +
           QStringLiteral("\\pard\\nowidctlpar ");
}

} // namespace kita
