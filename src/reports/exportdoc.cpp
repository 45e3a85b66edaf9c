#include "reports/display.h"
#include "reports/rtfwriter.h"
#include "util/escape.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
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
            lineAt(i.rect.top()).cells.append(Cell{i.rect.left(), i.text, i.bold, i.italic, i.size});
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
                    lines.append(
                        Line{i.rect.top() + top - i.offset,
                             {Cell{i.rect.left(), text, f.fontWeight() >= QFont::Bold, f.fontItalic(), 10}}});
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

} // namespace

bool ReportDocument::writeRtf(const QString &file) const
{
    QTextDocument doc;
    QTextCursor c(&doc);
    bool first = true;
    for (int p = 0; p < pages.size(); ++p) {
        bool pageStart = p > 0;
        for (const Line &l : pageLines(pages.at(p))) {
            if (!first)
                c.insertBlock();
            first = false;
            QTextBlockFormat bf;
            if (pageStart)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            pageStart = false;
            c.setBlockFormat(bf);
            for (int n = 0; n < l.cells.size(); ++n) {
                const Cell &cell = l.cells.at(n);
                QTextCharFormat f;
                f.setFontPointSize(cell.size > 0 ? cell.size : 10);
                f.setFontWeight(cell.bold ? QFont::Bold : QFont::Normal);
                f.setFontItalic(cell.italic);
                if (n > 0)
                    c.insertText(QStringLiteral("\t"), f);
                c.insertText(QString(cell.text).replace(u'\n', QChar::LineSeparator), f);
            }
        }
    }
    // documentToRtf escapes everything beyond ASCII, so the file is plain ASCII.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = documentToRtf(doc).toLatin1();
    return out.write(bytes) == bytes.size() && out.flush();
}

bool ReportDocument::writeXlsx(const QString &file) const
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_row_t row = 0;
    for (const DisplayPage &page : pages)
        for (const Line &l : pageLines(page)) {
            for (int n = 0; n < l.cells.size(); ++n)
                worksheet_write_string(ws, row, lxw_col_t(n),
                                       xmlText(l.cells.at(n).text).toUtf8().constData(),
                                       l.cells.at(n).bold ? bold : nullptr);
            ++row;
        }
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace kita
