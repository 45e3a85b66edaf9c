#include "reports/display.h"
#include "reports/rtfwriter.h"
#include "util/escape.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <xlsxwriter.h>

// The display list as documents to go on working with: the texts of each page in
// reading order, lines by their position on the page, cells by their left edge.

namespace kita {

namespace {

struct Cell
{
    double x = 0;
    QString text;
    bool bold = false;
    bool italic = false;
    double size = 10;
    QChar type;     // the field's type letter of a table cell
    int column = 0; // of the document's columns
};

struct Line
{
    double top = 0;
    QList<Cell> cells;
};

QList<Line> pageLines(const DisplayPage &page)
{
    QList<Line> lines;
    auto lineAt = [&lines](double top) -> Line & {
        for (Line &l : lines)
            if (std::abs(l.top - top) < kDotsPerMm)
                return l;
        lines.append(Line{top, {}});
        return lines.last();
    };
    for (const DisplayItem &i : page.items) {
        if (i.kind == DisplayItem::Text && !i.text.trimmed().isEmpty()) {
            // A wrapped text is one cell; its line breaks stay in it.
            lineAt(i.rect.top()).cells.append(Cell{i.rect.left(), i.text, i.bold, i.italic, i.size, i.type});
        } else if (i.kind == DisplayItem::Rich) {
            std::unique_ptr<QTextDocument> doc(makeRichDocument(i.text, i.rect.width()));
            const double end = i.offset + i.rect.height();
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const QRectF br = doc->documentLayout()->blockBoundingRect(b);
                const QTextLayout *tl = b.layout();
                for (int n = 0; n < tl->lineCount(); ++n) {
                    const QTextLine line = tl->lineAt(n);
                    const double top = br.top() + line.y();
                    if (top + 0.01 < i.offset || top + line.height() > end + 0.01)
                        continue;
                    const QString text = b.text().mid(line.textStart(), line.textLength()).trimmed();
                    const QTextCharFormat f = b.charFormat();
                    lines.append(Line{i.rect.top() + top - i.offset,
                                      {Cell{i.rect.left(), text, f.fontWeight() >= QFont::Bold,
                                            f.fontItalic(), 10, QChar()}}});
                }
            }
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.top < b.top; });
    for (Line &l : lines)
        std::stable_sort(l.cells.begin(), l.cells.end(),
                         [](const Cell &a, const Cell &b) { return a.x < b.x; });
    return lines;
}

// The lines of every page, each cell in a column of the whole document: a column is a
// left edge that texts share (within half a millimetre), so that a value stands under its
// heading even where the cells before it on its line are empty.
struct Pages
{
    QList<QList<Line>> pages;
    QList<double> columns; // left edges, dots
};

Pages documentLines(const ReportDocument &doc)
{
    Pages out;
    QList<double> edges;
    for (const DisplayPage &page : doc.pages) {
        out.pages << pageLines(page);
        for (const Line &l : out.pages.last())
            for (const Cell &c : l.cells)
                edges << c.x;
    }
    std::sort(edges.begin(), edges.end());
    for (const double x : std::as_const(edges))
        if (out.columns.isEmpty() || x - out.columns.last() >= kDotsPerMm / 2)
            out.columns << x;
    for (QList<Line> &lines : out.pages)
        for (Line &l : lines)
            for (Cell &c : l.cells) {
                qsizetype k = out.columns.size() - 1;
                while (k > 0 && out.columns.at(k) > c.x + 0.01)
                    --k;
                c.column = int(k);
            }
    return out;
}

// A number or amount as printed ("1.234,56", "-3,50 €"); false when the text is no number.
bool germanNumber(const QString &text, double &value)
{
    QString t = text.trimmed();
    if (t.endsWith(u'€'))
        t.chop(1);
    t = t.trimmed();
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,3}(\\.?\\d{3})*(,\\d+)?$"));
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.remove(u'.').replace(u',', u'.').toDouble(&ok);
    return ok;
}

int twips(double dots)
{
    return qRound(dots * 1440.0 / kDotsPerInch);
}

} // namespace

bool ReportDocument::writeRtf(const QString &file) const
{
    // Each printed line is a table row whose cells begin at their columns' left edges, so
    // that a value stays under its heading when the cells before it are empty.
    const Pages doc = documentLines(*this);
    const double left = doc.columns.isEmpty() ? 0 : doc.columns.first();
    // The last cell of a line reaches the right margin (taken as wide as the left one).
    double right = left;
    for (const DisplayPage &p : pages)
        right = qMax(right, p.size.width() - left);
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n");
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            rtf += QStringLiteral("\\page\n");
        for (const Line &l : doc.pages.at(p)) {
            QList<std::pair<double, const Cell *>> cells; // right edge, cell (none: an empty lead)
            if (!l.cells.isEmpty() && doc.columns.at(l.cells.first().column) > left + 0.01)
                cells.append({doc.columns.at(l.cells.first().column), nullptr});
            for (int n = 0; n < l.cells.size(); ++n)
                cells.append({n + 1 < l.cells.size()
                                  ? doc.columns.at(l.cells.at(n + 1).column)
                                  : qMax(right, doc.columns.at(l.cells.at(n).column) + 10 * kDotsPerMm),
                              &l.cells.at(n)});
            QString row = QStringLiteral("\\trowd\\trgaph0");
            for (const auto &c : std::as_const(cells))
                row += QStringLiteral("\\cellx") + QString::number(twips(c.first - left));
            row += u'\n';
            for (const auto &c : std::as_const(cells)) {
                row += QStringLiteral("\\pard\\intbl ");
                if (const Cell *cell = c.second) {
                    QTextDocument one;
                    QTextCursor cur(&one);
                    QTextCharFormat f;
                    f.setFontPointSize(cell->size > 0 ? cell->size : 10);
                    f.setFontWeight(cell->bold ? QFont::Bold : QFont::Normal);
                    f.setFontItalic(cell->italic);
                    cur.insertText(QString(cell->text).replace(u'\n', QChar::LineSeparator), f);
                    QString body = documentToRtf(one);
                    // The paragraph of the one-line document, without its frame.
                    body = body.mid(body.indexOf(QStringLiteral("\\pard ")) + 6);
                    body.chop(1);
                    row += body;
                }
                row += QStringLiteral("\\cell\n");
            }
            rtf += row + QStringLiteral("\\row\n");
        }
    }
    rtf += u'}';
    // documentToRtf escapes everything beyond ASCII, so the file is plain ASCII.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = rtf.toLatin1();
    return out.write(bytes) == bytes.size() && out.flush();
}

bool ReportDocument::writeXlsx(const QString &file) const
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    // Formats by bold and kind: text, whole number, number, amount, date.
    enum { Text, Whole, Number, Amount, Date, Kinds };
    lxw_format *formats[2][Kinds] = {};
    const char *patterns[Kinds] = {nullptr, "0", "#,##0.00##", "#,##0.00", "dd.mm.yyyy"};
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < Kinds; ++k) {
            if (b == 0 && k == Text)
                continue;
            formats[b][k] = workbook_add_format(wb);
            if (b == 1)
                format_set_bold(formats[b][k]);
            if (patterns[k])
                format_set_num_format(formats[b][k], patterns[k]);
        }
    const Pages doc = documentLines(*this);
    lxw_row_t row = 0;
    for (const QList<Line> &lines : doc.pages)
        for (const Line &l : lines) {
            for (const Cell &c : l.cells) {
                const lxw_col_t col = lxw_col_t(c.column);
                const int b = c.bold ? 1 : 0;
                double number = 0;
                if ((c.type == u'N' || c.type == u'I' || c.type == u'Y') && germanNumber(c.text, number)) {
                    const int kind = c.type == u'Y' ? Amount : c.text.contains(u',') ? Number : Whole;
                    worksheet_write_number(ws, row, col, number, formats[b][kind]);
                    continue;
                }
                const QDate d = QDate::fromString(c.text.trimmed().left(10), QStringLiteral("dd.MM.yyyy"));
                if ((c.type == u'D' || c.type == u'T') && d.isValid()) {
                    lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, row, col, &dt, formats[b][Date]);
                    continue;
                }
                worksheet_write_string(ws, row, col, xmlText(c.text).toUtf8().constData(), formats[b][Text]);
            }
            ++row;
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace kita
