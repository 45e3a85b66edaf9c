/*
 * Builds RTF table fragments by joining strings. Every table goes through row(), which joins a row
 * definition, the cell definitions and the cell texts; the table functions differ in the right
 * edges and the texts they hand over. row() adds the texts unchanged, so values are escaped
 * beforehand by text(), money() or sumLabel(). The collective invoice puts one extended table per
 * cursor row after the other and counts the rows of each to place its page breaks.
 */
#include "fees/feertf.h"

#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

FeePrintRow::FeePrintRow(std::initializer_list<std::pair<const char *, Value>> fields)
{
    // Names go through set(), which lowers their case; of two fields with the same name the later
    // one stays.
    for (const auto &[name, v] : fields)
        set(QString::fromLatin1(name), v);
}

bool FeeTableOptions::zeroAmountsOption()
{
    // An option that was never set reads as null and counts as on.
    const Value v = opt::druckenullbetraege.value();
    return v.isNull() || istrue(v);
}

namespace {

// A cell definition: left, top, right and bottom border widths, then the right edge.
struct Cell
{
    int l, t, r, b, edge;
};

QString cellDef(const Cell &c)
{
    // Each arg() fills the lowest marker left, so the calls must keep the order left, top, right,
    // bottom, edge. \cellx comes last because it closes the cell that the border words before it
    // describe.
    return QStringLiteral("\\clbrdrl\\brdrw%1\\brdrs\\clbrdrt\\brdrw%2\\brdrs\\clbrdrr\\brdrw%3\\brdrs"
                          "\\clbrdrb\\brdrw%4\\brdrs\\cellx%5")
        .arg(c.l)
        .arg(c.t)
        .arg(c.r)
        .arg(c.b)
        .arg(c.edge);
}

const QString kRowWide =
    QStringLiteral("\\trowd\\trgaph70\\trleft-70\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc");
// \pard drops \intbl, so what is appended after the fragment stands outside the table. The
// trailing space ends the control word, or following text would run into it.
const QString kTableEnd = QStringLiteral("\\pard\\nowidctlpar ");

QString rowTwoColumn(bool withoutFrame)
{
    // Only the left start moves. The \cellx edges are absolute, so without a frame the first
    // column runs from 1400 to 5608 instead of from 14.
    return QStringLiteral(
               "\\trowd\\trgaph70\\trleft%1\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc")
        .arg(withoutFrame ? 1400 : 14);
}

QString firstPar(bool withoutFrame)
{
    return withoutFrame ? QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qj ")
                        : QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qj ");
}

QString cellSep(bool withoutFrame)
{
    // Closes the cell before and starts the next one right-aligned (\qr); only the first cell of a
    // row is justified.
    return withoutFrame ? QStringLiteral("\\cell\\pard\\intbl\\nowidctlpar\\sb10\\sa10\\qr ")
                        : QStringLiteral("\\cell\\pard\\intbl\\nowidctlpar\\sb60\\sa60\\qr ");
}

// One table row of RTF-ready cell texts.
QString row(const QString &rowDef, const QList<Cell> &cells, const QStringList &texts, bool withoutFrame)
{
    QString s = rowDef;
    for (const Cell &c : cells)
        s += cellDef(c);
    s += firstPar(withoutFrame);
    // Separators stand between texts and the last \cell follows the loop, so n texts close n
    // cells. The caller must pass as many texts as cells; nothing here checks it.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            s += cellSep(withoutFrame);
        s += texts[i];
    }
    return s + QStringLiteral("\\cell\\row");
}

// The cells of a total row: a thicker outline when framed, a rule above it without.
QList<Cell> totalCells(bool withoutFrame, int edge1, int edge2)
{
    if (withoutFrame)
        return {{0, 20, 0, 0, edge1}, {0, 20, 0, 0, edge2}};
    // Framed, the outer sides get 20 and the edge shared by the two cells gets 10.
    return {{20, 20, 10, 20, edge1}, {10, 20, 20, 20, edge2}};
}

QString text(const Value &v)
{
    return fsRTFPlain(Value(typetostr(v).trimmed()));
}

QString money(const Value &v, bool showNull = false)
{
    return fsRTF(Value(YToDMES(v, QString(), showNull)));
}

QString bold(const QString &rtf)
{
    // No space follows \b0, so the next output must start with a control word, as the \cell from
    // row() does.
    return QStringLiteral("\\b ") + rtf + QStringLiteral("\\b0");
}

QString sumLabel(const QString &sumText, const char *fallback)
{
    // A label of blanks only counts as empty and gives way to the fallback.
    const QString t = sumText.trimmed();
    return t.isEmpty() ? fsRTF(Value(QString::fromUtf8(fallback))) : fsRTFPlain(Value(t));
}

QString field(const char *name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// Already RTF, with \'fc for the umlaut; passing it through text() would escape the backslash.
const QString kYouthOffice = QStringLiteral("Kosten\\'fcbernahme Jugendamt");

} // namespace

QString getBeitragsTabelle(const FeePrintRow &r, const FeeTableOptions &opt, const QString &sumText)
{
    const bool nf = opt.withoutFrame;
    const QString def = rowTwoColumn(nf);
    const int w = nf ? 0 : 10;
    const QList<Cell> cells{{w, w, w, w, 5608}, {w, w, w, w, 7588}};
    // The first position is printed even when its amount is zero; the option then decides whether
    // the zero shows.
    QString s = row(def, cells, {text(r["text1"]), money(r["betrag1"], opt.zeroAmounts)}, nf);
    for (int n = 2; n <= 10; ++n) {
        // Later positions with a zero amount are left out whatever their text or the option says;
        // negative amounts stay.
        if (r[field("betrag", n)].toMoney() != Money())
            s += row(def, cells, {text(r[field("text", n)]), money(r[field("betrag", n)])}, nf);
    }
    // The share is stored positive and gets its minus sign here; zero or less prints no row.
    if (r["sumjabetr"].toMoney() > Money())
        s += row(def, cells, {kYouthOffice, QStringLiteral("-") + money(r["sumjabetr"])}, nf);
    s += row(def, totalCells(nf, 5608, 7588),
             {bold(sumLabel(sumText, "Zu zahlender Betrag")), bold(money(r["sumbzbetr"], opt.zeroAmounts))},
             nf);
    return s + kTableEnd;
}

QString feeGridTable(const QList<QStringList> &lines, const QString &sumLabelRtf, const QString &sumRtf,
                     bool withoutFrame)
{
    const QList<Cell> cells{
        {10, 10, 10, 10, 4608}, {10, 10, 10, 10, 5588}, {10, 10, 10, 10, 7068}, {10, 10, 10, 10, 8548}};
    // \fs16 is 8 point. \pard resets paragraph properties only, so the size carries on into later
    // rows until another \fs.
    QString s = row(kRowWide, cells,
                    {QStringLiteral("\\fs16 Leistung"), QStringLiteral("\\fs16 Menge"),
                     QStringLiteral("\\fs16 Einzelpreis"), QStringLiteral("\\fs16 Gesamt")},
                    withoutFrame);
    for (const QStringList &l : lines)
        s += row(kRowWide, cells, l, withoutFrame);
    // The total's second cell runs from 4608 to 8548, spanning the last three columns.
    s += row(kRowWide, totalCells(withoutFrame, 4608, 8548), {bold(sumLabelRtf), bold(sumRtf)}, withoutFrame);
    return s + kTableEnd;
}

QStringList feeGridLine(const Value &text, const Value &quantity, const Value &amount, bool showNull)
{
    // The lower limit keeps the division away from zero. An amount of 90 with quantity 3 gives a
    // unit price of 30, with quantity 0.5 it gives 90; the quantity column still prints the value
    // as stored.
    const double q = quantity.toDouble() < 1 ? 1.0 : quantity.toDouble();
    const Value unit(Money::fromDouble(amount.toMoney().toDouble() / q));
    return {fsRTFPlain(Value(typetostr(text).trimmed())), fsRTF(Value(YToC(quantity))), money(unit, showNull),
            money(amount, showNull)};
}

QString getExtBeitragsTabelle(const FeePrintRow &r, const FeeTableOptions &opt, const QString &sumText)
{
    QList<QStringList> lines{feeGridLine(r["text1"], r["menge1"], r["betrag1"], opt.zeroAmounts)};
    for (int n = 2; n <= 10; ++n) {
        if (r[field("betrag", n)].toMoney() != Money())
            lines.append(
                feeGridLine(r[field("text", n)], r[field("menge", n)], r[field("betrag", n)], false));
    }
    // The two empty texts fill the quantity and unit price cells, since each grid line needs four.
    if (r["sumjabetr"].toMoney() > Money())
        lines.append({kYouthOffice, QString(), QString(), QStringLiteral("-") + money(r["sumjabetr"])});
    return feeGridTable(lines, sumLabel(sumText, "Zu zahlender Betrag"),
                        money(r["sumbzbetr"], opt.zeroAmounts), opt.withoutFrame);
}

QString getExtBeitragsTabelleSumme(const Value &sum, const FeeTableOptions &opt, const QString &sumText)
{
    const bool nf = opt.withoutFrame;
    // Sets 10 point itself because the grid above may have left \fs16 in force.
    return row(kRowWide, totalCells(nf, 4608, 8548),
               {QStringLiteral("\\fs20") + bold(sumLabel(sumText, "Gesamtbetrag")),
                QStringLiteral("\\fs20") + bold(money(sum, opt.zeroAmounts))},
               nf) +
           kTableEnd;
}

QString invoicePageBreak(const QString &invoiceNo)
{
    return QStringLiteral("\\page \\par\\pard\\nowidctlpar\\sa120\\fs20\\b Rechnung Nr.: ") +
           fsRTFPlain(Value(invoiceNo.trimmed())) + QStringLiteral("\\b0\\par");
}

int rtfTableRows(const QString &rtf)
{
    // Works because each row definition holds exactly one \trowd; a new definition must keep to
    // that or the page budget goes wrong.
    return int(rtf.count(QStringLiteral("\\trowd")));
}

QString getKinderBeitraegeOfExtBZ(const QList<FeePrintRow> &cursor, qint64 bzNr, qint64 jaNr,
                                  int linesFirstPage, int linesNextPages, const FeeTableOptions &opt,
                                  const QString &invoiceNo)
{
    if (bzNr <= 0 && jaNr <= 0)
        return {};
    QList<const FeePrintRow *> rows;
    for (const FeePrintRow &r : cursor) {
        // With both numbers above 0 the external payer decides and jaNr is ignored.
        const qint64 key = bzNr > 0 ? r["bznr"].toInt() : r["janr"].toInt();
        if (key == (bzNr > 0 ? bzNr : jaNr))
            rows.append(&r);
    }
    if (rows.isEmpty())
        return {};
    // Name, first name, then child number. Strings compare by character code, so an initial umlaut
    // sorts after Z. Rows equal in all three keep their cursor order, and each still gets its own
    // table.
    std::stable_sort(rows.begin(), rows.end(), [](const FeePrintRow *a, const FeePrintRow *b) {
        const QString an = typetostr((*a)["kiname"]), bn = typetostr((*b)["kiname"]);
        if (an != bn)
            return an < bn;
        const QString af = typetostr((*a)["kivorname"]), bf = typetostr((*b)["kivorname"]);
        if (af != bf)
            return af < bf;
        return (*a)["kindnr"].toInt() < (*b)["kindnr"].toInt();
    });
    QString s;
    int budget = linesFirstPage;
    int used = 0;
    Money total;
    for (const FeePrintRow *r : rows) {
        const QString table = getExtBeitragsTabelle(*r, opt, QStringLiteral("Betrag"));
        // The extra line is the child's heading. A table with header, two positions and total has
        // 4 rows and counts 5.
        const int lines = rtfTableRows(table) + 1;
        // The break goes before the heading, keeping it with its table. With a budget of 20 and 5
        // lines per child, used grows 6, 12, 18; the fourth child would need 23 and starts a new
        // page.
        if (used + lines > budget) {
            s += invoicePageBreak(invoiceNo);
            budget = linesNextPages;
            used = 0;
        }
        // One more line for the gap after the table; the check above leaves it out, so a table may
        // end exactly on the budget.
        used += lines + 1;
        s += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\fs20\\b ") + text((*r)["kindname"]);
        const QDate born = (*r)["gebdatum"].toDate();
        // Both branches switch bold off; without a valid birth date only the name is printed.
        s += born.isValid() ? QStringLiteral("\\b0 , geboren: ") + fd4(born) : QStringLiteral("\\b0");
        s += QStringLiteral("\\par") + table;
        // Adds the same field that each child's table prints as its total, so the final sum
        // matches the amounts shown.
        total += (*r)["sumbzbetr"].toMoney();
    }
    return s + QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\par") +
           getExtBeitragsTabelleSumme(Value(total), opt, QString());
}

} // namespace kita
