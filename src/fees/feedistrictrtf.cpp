/*
 * Builds RTF tables that list children with their attendance days and amounts. The table functions
 * take their rows from the invoice positions or from a list handed in, format each one through
 * line() and row(), and add up the total as they go. Each asks getAnwesenheitstage for the days
 * and gives up with nullopt when that count cannot be read. Pages break in two ways:
 * getBezirkRechnungsBetraege breaks between whole blocks, the functions using PagedTable between
 * single rows.
 */
#include "fees/feedistrictrtf.h"

#include "data/odbc.h"
#include "data/translator.h"
#include "kitayear/kitajahr.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <algorithm>

namespace kita {

namespace {

// Right edges of the six columns in twips, so a width is the difference of two neighbours: the
// name column is 3208 - 508 = 2700 wide. The total row repeats 4608 and 8548 to end under the
// third and the last column; change them together.
const int kEdges[6] = {508, 3208, 4608, 5588, 7068, 8548};
const QString kRowDef =
    QStringLiteral("\\trowd\\trgaph70\\trleft-70\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc");

// Line widths in twips, 20 to the point; 0 stands for a side without a visible rule.
QString border(int left, int top, int right, int bottom)
{
    return QStringLiteral("\\clbrdrl\\brdrw%1\\brdrs\\clbrdrt\\brdrw%2\\brdrs\\clbrdrr\\brdrw%3\\brdrs"
                          "\\clbrdrb\\brdrw%4\\brdrs")
        .arg(left)
        .arg(top)
        .arg(right)
        .arg(bottom);
}

// A row of RTF-ready cells on the given right edges: the first cell justified, the
// others right-aligned, space 60 before and after.
QString row(const QList<int> &edges, const QString &cellBorder, const QStringList &cells)
{
    // There must be as many cells as edges: each \cellx defines a cell and each \cell closes one.
    QString s = kRowDef;
    // RTF applies cell properties to the \cellx that follows them, so the border has to come
    // before its edge.
    for (int e : edges)
        s += cellBorder + QStringLiteral("\\cellx") + QString::number(e);
    for (qsizetype i = 0; i < cells.size(); ++i)
        s += QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb60\\sa60") +
             (i == 0 ? QStringLiteral("\\qj ") : QStringLiteral("\\qr ")) + cells.at(i) +
             QStringLiteral("\\cell");
    return s + QStringLiteral("\\row");
}

QList<int> columns()
{
    return QList<int>(std::begin(kEdges), std::end(kEdges));
}

QString header()
{
    QStringList cells;
    // The titles are RTF already, with their own \line breaks, and must not be escaped. \fs16
    // counts half-points, which makes 8 pt. Only the bold is switched off again, and \pard resets
    // no character formatting, so the rows below keep this size.
    for (const char *h :
         {"Nr", "Name", "Geb.Datum", "Anzahl der\\line Gruppentage", "Monats-\\line pauschale", "Ges.-Preis"})
        cells << QStringLiteral("\\fs16\\b ") + QString::fromLatin1(h) + QStringLiteral("\\b0");
    return row(columns(), border(0, 10, 0, 10), cells);
}

QString money(const Value &v, bool showNull)
{
    return fsRTF(Value(YToDMES(v, QString(), showNull)));
}

QString line(int number, const QString &name, const QDate &born, int days, const QString &unit,
             const QString &amount)
{
    // The name is plain text and is escaped here, while unit and amount must come in RTF-ready, as
    // money() returns them. An invalid birth date leaves its cell empty.
    return row(columns(), border(0, 10, 0, 10),
               {QString::number(number), fsRTFPlain(Value(name.trimmed())),
                born.isValid() ? fd4(born) : QString(), QString::number(days), unit, amount});
}

QString total(Money sum, bool showNull)
{
    // The closing \pard without \intbl ends the table, so that text appended later does not land
    // in a cell.
    return row({4608, 8548}, border(0, 20, 0, 0),
               {QStringLiteral("\\b Rechnungssumme\\b0"),
                QStringLiteral("\\b ") + money(Value(sum), showNull) + QStringLiteral("\\b0")}) +
           QStringLiteral("\\pard\\nowidctlpar ");
}

QString nameOf(const Value &name, const Value &first)
{
    return cwk(Value(typetostr(name).trimmed()), Value(typetostr(first).trimmed()));
}

// The positions of an invoice's blocks with block and child.
QueryResult positions(const QString &where, const Value &key, const QString &order)
{
    QueryResult res;
    Connection *c = tableConnection(QStringLiteral("rechnpos"));
    if (!c)
        return res;
    Params p;
    const QString kf = serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    const QString bf = serverClientFilter(QStringLiteral("rechnblk"), p, QStringLiteral("b"));
    p.append(key);
    const QString pf = serverClientFilter(QStringLiteral("rechnpos"), p, QStringLiteral("r"));
    // The child's client filter belongs to the ON part of the LEFT JOIN. In the WHERE part it
    // would drop positions whose child is not found, and their amounts would be missing from the
    // total.
    if (!c->query(QStringLiteral("SELECT r.rpnr, r.ebetrag, r.betrag, b.rbnr, b.bjahr, b.bmonat, b.kindnr, "
                                 "b.blkbetrag, k.name, k.vorname, k.gebdatum FROM ") +
                      tableRef(QStringLiteral("rechnpos")) + QStringLiteral(" r JOIN ") +
                      tableRef(QStringLiteral("rechnblk")) + QStringLiteral(" b ON b.rbnr = r.rbnr") + bf +
                      QStringLiteral(" LEFT JOIN ") + tableRef(QStringLiteral("kind")) +
                      QStringLiteral(" k ON k.kindnr = b.kindnr") + kf + QStringLiteral(" WHERE ") + where +
                      pf + QStringLiteral(" ORDER BY ") + listOrder(c->dialect(), order),
                  p, res))
        res = QueryResult();
    return res;
}

// Rows that break to a new page, with the header again, once a page holds more rows
// than its budget.
class PagedTable
{
public:
    PagedTable(int first, int next) : m_budget(first), m_next(next) { m_s = header(); }
    void add(const QString &rowRtf)
    {
        // Tested before the row is added: with a budget of 2 the first three rows find 0, 1 and 2
        // on the page and stay, the fourth finds 3 and opens a new page. The header row is not
        // counted, and from the first break on the budget for following pages holds.
        if (m_onPage > m_budget) {
            m_s += QStringLiteral("\\page ") + header();
            m_budget = m_next;
            m_onPage = 0;
        }
        m_s += rowRtf;
        ++m_onPage;
    }
    QString text() const { return m_s; }

private:
    QString m_s;
    int m_budget, m_next, m_onPage = 0;
};

} // namespace

std::optional<int> getAnwesenheitstage(qint64 kindnr, int year, int month)
{
    // A month such as 0 or 13 gives an invalid date. That, like a missing child number, counts as
    // 0 days and not as a failure, so the table is still made.
    const QDate first(year, month, 1);
    if (kindnr <= 0 || !first.isValid())
        return 0;
    boextkitajahr kj;
    bokitajahr shared;
    return kj.countanabwesendtage(QStringLiteral("+"), kindnr, first, DateLastDayOfMonth(first), shared);
}

std::optional<QString> getKindRechnungsBlock(qint64 rbNr, int month, int year, qint64 kindnr,
                                             const QString &kindName, const QDate &born,
                                             const FeeTableOptions &opt)
{
    const QueryResult res = positions(QStringLiteral("r.rbnr = ?"), Value(rbNr), QStringLiteral("r.rpnr"));
    // Counted once for the block, since its positions share the child and the month; each row
    // shows the same number of days.
    const std::optional<int> days = getAnwesenheitstage(kindnr, year, month);
    if (!days)
        return std::nullopt;
    QString s = header();
    for (int i = 0; i < res.size(); ++i)
        s += line(i + 1, kindName, born, *days,
                  money(res.value(i, QStringLiteral("ebetrag")), opt.zeroAmounts),
                  money(res.value(i, QStringLiteral("betrag")), opt.zeroAmounts));
    return s + QStringLiteral("\\pard\\nowidctlpar ");
}

std::optional<QString> getBezirkRechnungsBetraege(qint64 reNr, const QString &invoiceNo, int linesFirstPage,
                                                  int linesNextPages, const FeeTableOptions &opt)
{
    Connection *c = tableConnection(QStringLiteral("rechnblk"));
    if (!c)
        return QString();
    // Parameters are bound by position, so they are added in the order of their question marks:
    // the child filter in the join, the invoice number, then the block filter.
    Params p;
    const QString kf = serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    p.append(Value(reNr));
    const QString bf = serverClientFilter(QStringLiteral("rechnblk"), p, QStringLiteral("b"));
    QueryResult res;
    // No connection, a failed query and an invoice without blocks give "", whereas nullopt is kept
    // for days that could not be read.
    if (!c->query(
            QStringLiteral("SELECT b.rbnr, b.bjahr, b.bmonat, b.kindnr, b.blkbetrag, k.name, k.vorname, "
                           "k.gebdatum FROM ") +
                tableRef(QStringLiteral("rechnblk")) + QStringLiteral(" b LEFT JOIN ") +
                tableRef(QStringLiteral("kind")) + QStringLiteral(" k ON k.kindnr = b.kindnr") + kf +
                QStringLiteral(" WHERE b.renr = ?") + bf + QStringLiteral(" ORDER BY ") +
                listOrder(c->dialect(), QStringLiteral("k.name, k.vorname, b.kindnr, b.rbnr")),
            p, res) ||
        res.isEmpty())
        return QString();
    QString s;
    int budget = linesFirstPage;
    int used = 0;
    Money sum;
    for (int i = 0; i < res.size(); ++i) {
        const auto v = [&](const char *f) { return res.value(i, QString::fromLatin1(f)); };
        const std::optional<QString> block = getKindRechnungsBlock(
            v("rbnr").toInt(), int(v("bmonat").toInt()), int(v("bjahr").toInt()), v("kindnr").toInt(),
            nameOf(v("name"), v("vorname")), v("gebdatum").toDate(), opt);
        if (!block)
            return std::nullopt;
        const QString &table = *block;
        const int rows = rtfTableRows(table);
        // A block is not split across pages. It may fill the page up to one line below the budget,
        // and then counts its rows plus two. With a budget of 20 and blocks of 5 rows, used goes
        // 0, 7, 14; the third block still fits (14 + 5 + 1 = 20) and makes it 21, the fourth goes
        // to a new page.
        if (used + rows + 1 > budget) {
            s += invoicePageBreak(invoiceNo);
            budget = linesNextPages;
            used = 0;
        }
        used += rows + 2;
        s += table;
        // The total adds the amounts stored with the blocks, not those of the positions printed in
        // them.
        sum += v("blkbetrag").toMoney();
    }
    return s + QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\par") +
           getExtBeitragsTabelleSumme(Value(sum), opt, QString());
}

std::optional<QString> getTabelleBezirksBeitraege(qint64 reNr, int linesFirstPage, int linesNextPages,
                                                  const FeeTableOptions &opt)
{
    const QueryResult res = positions(QStringLiteral("b.renr = ?"), Value(reNr),
                                      QStringLiteral("k.name, k.vorname, b.kindnr, r.rpnr"));
    PagedTable t(linesFirstPage, linesNextPages);
    Money sum;
    for (int i = 0; i < res.size(); ++i) {
        const auto v = [&](const char *f) { return res.value(i, QString::fromLatin1(f)); };
        // Fills both price columns, unlike getKindRechnungsBlock, which shows ebetrag as the unit
        // price.
        const QString amount = money(v("betrag"), opt.zeroAmounts);
        const std::optional<int> days =
            getAnwesenheitstage(v("kindnr").toInt(), int(v("bjahr").toInt()), int(v("bmonat").toInt()));
        if (!days)
            return std::nullopt;
        t.add(line(i + 1, nameOf(v("name"), v("vorname")), v("gebdatum").toDate(), *days, amount, amount));
        sum += v("betrag").toMoney();
    }
    return t.text() + total(sum, opt.zeroAmounts);
}

std::optional<QString> getKinderTabelleBezirksBeitraege(const QList<FeePrintRow> &cursor, qint64 bzNr,
                                                        qint64 jaNr, int linesFirstPage, int linesNextPages,
                                                        const FeeTableOptions &opt)
{
    QList<const FeePrintRow *> rows;
    // A payer number takes precedence: with bzNr 7 and jaNr 3 the rows of payer 7 are taken,
    // whatever their youth office. With neither number no row is selected.
    if (bzNr > 0 || jaNr > 0)
        for (const FeePrintRow &r : cursor)
            if (bzNr > 0 ? r["bznr"].toInt() == bzNr : r["janr"].toInt() == jaNr)
                rows.append(&r);
    // The stable sort leaves rows of the same child in the cursor's order. Names compare by
    // character code and not by the rules of a language, so one beginning with "Ä" comes after
    // "Z".
    std::stable_sort(rows.begin(), rows.end(), [](const FeePrintRow *a, const FeePrintRow *b) {
        const QString an = typetostr((*a)["kindname"]), bn = typetostr((*b)["kindname"]);
        if (an != bn)
            return an < bn;
        const QString af = typetostr((*a)["kivorname"]), bf = typetostr((*b)["kivorname"]);
        if (af != bf)
            return af < bf;
        return (*a)["kindnr"].toInt() < (*b)["kindnr"].toInt();
    });
    PagedTable t(linesFirstPage, linesNextPages);
    Money sum;
    int number = 0;
    for (const FeePrintRow *r : rows) {
        const QString amount = money((*r)["betrag1"], opt.zeroAmounts);
        const std::optional<int> days = getAnwesenheitstage(
            (*r)["kindnr"].toInt(), int((*r)["bjahr"].toInt()), int((*r)["bmonat"].toInt()));
        if (!days)
            return std::nullopt;
        t.add(line(++number, typetostr((*r)["kindname"]), (*r)["gebdatum"].toDate(), *days, amount, amount));
        sum += (*r)["sumbzbetr"].toMoney();
    }
    return t.text() + total(sum, opt.zeroAmounts);
}

} // namespace kita
