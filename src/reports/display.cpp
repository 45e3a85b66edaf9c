/*
 * Measures, draws and stores report pages held as lists of display items in units of 1/1200 inch.
 * The measuring functions share one device of that resolution with the rich-text layout, and
 * painting scales the same units to the target, so line breaks found while measuring also hold
 * when drawing. Long text is cut by asking for the end of one part and starting the next part
 * there. Rich text is kept as HTML with an offset and laid out again whenever a page is painted or
 * its texts are read. PDF output runs through the same painting method, while the preview file is
 * a binary stream whose field order is shared by its writer and reader.
 */
#include "reports/display.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <memory>

namespace kita {

namespace {

constexpr quint32 kMagic = 0x4b524450; // "KRDP"
// The stream carries no field names, so a change to the item operators below needs a new number
// here; deserialize() refuses any other.
constexpr quint32 kFormat = 2;         // 2: table cells carry their field type

// The device every measurement is made against: 1200 dots per inch.
QPaintDevice *measureDevice()
{
    // Built once, on the first call. An image takes its resolution in dots per metre: 1200 /
    // 0.0254 rounds to 47244, which reads back as 1200 dots per inch.
    static QImage image = [] {
        QImage i(4, 4, QImage::Format_ARGB32);
        const int perMetre = qRound(kDotsPerInch / 0.0254);
        i.setDotsPerMeterX(perMetre);
        i.setDotsPerMeterY(perMetre);
        return i;
    }();
    return &image;
}

QDataStream &operator<<(QDataStream &s, const DisplayItem &i)
{
    // The kind is stored as its enum number, so reordering DisplayItem::Kind would change the
    // meaning of files already saved.
    return s << qint32(i.kind) << i.rect << i.text << i.family << i.size << i.bold << i.italic
             << qint32(i.align) << i.wrap << i.pen << i.fill << i.offset << i.type;
}

QDataStream &operator>>(QDataStream &s, DisplayItem &i)
{
    // Must read the fields in exactly the order operator<< writes them. Kind and alignment come in
    // through 32-bit integers, the width they were written with.
    qint32 kind = 0, align = 0;
    s >> kind >> i.rect >> i.text >> i.family >> i.size >> i.bold >> i.italic >> align >> i.wrap >> i.pen >>
        i.fill >> i.offset >> i.type;
    i.kind = DisplayItem::Kind(kind);
    i.align = align;
    return s;
}

} // namespace

QFont displayFont(const QString &family, double points, bool bold, bool italic)
{
    QFont f(family.isEmpty() ? QStringLiteral("Liberation Sans") : family);
    // A pixel size keeps the font independent of the device's own resolution: 10 points become 10
    // * 1200 / 72, rounded to 167 dots. The lower bound of 1 is there because Qt rejects a pixel
    // size of zero.
    f.setPixelSize(qMax(1, qRound(points * kDotsPerInch / 72.0)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The caller owns the returned document. The measuring device has to be the layout's paint device,
// or point sizes in the HTML would be resolved at screen resolution and no longer match the dots
// of the width.
QTextDocument *makeRichDocument(const QString &html, double width)
{
    auto *doc = new QTextDocument;
    doc->documentLayout()->setPaintDevice(measureDevice());
    doc->setDefaultFont(displayFont(QString(), 10, false, false));
    // Qt's default margin would narrow the text and shift it against the item's box.
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

// With lines ending at 200, 400 and 600, offset 0 and height 500 give 400; the next call with
// offset 400 skips the first two lines and begins with the third.
double richSliceEnd(QTextDocument &doc, double offset, double height)
{
    const double limit = offset + height;
    double end = offset;
    bool taken = false;
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = layout->blockBoundingRect(b);
        if (br.bottom() <= offset)
            continue;
        // A forced break before this block ends the slice once something is on it.
        if (taken && b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return end;
        const QTextLayout *tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const double top = br.top() + line.y();
            const double bottom = top + line.height();
            // Belongs to an earlier slice. The hundredth of a dot absorbs rounding, so that a line
            // ending at the offset isn't taken again.
            if (bottom <= offset + 0.01)
                continue;
            // Without the check on taken, a line taller than the whole slice would never be
            // passed.
            if (bottom > limit + 0.01 && taken)
                return end;
            end = bottom;
            taken = true;
        }
        // The space after the block belongs to it when it fits.
        if (br.bottom() <= limit)
            end = qMax(end, br.bottom());
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            return end;
    }
    // Reached when the document ends inside the slice: the end then extends over trailing space up
    // to the document's height or the limit. With no line left after the offset, the document's
    // height is returned.
    return taken ? qMax(end, qMin(limit, doc.size().height())) : doc.size().height();
}

double textHeight(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF fm(font, measureDevice());
    // An empty text still takes up one line.
    if (text.isEmpty())
        return fm.height();
    return fm.boundingRect(QRectF(0, 0, width, 1e9), int(Qt::TextWordWrap), text).height();
}

qsizetype textFit(const QString &text, const QFont &font, double width, double height, bool oneLine)
{
    // Laid out line by line as drawText wraps it (a line break is a line separator
    // there), only as far as the box goes: a text of a hundred pages costs one.
    QString t = text;
    // One character replaces one character, so positions found in the copy are valid in the
    // original text.
    t.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(t, font, measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(font, measureDevice()).leading();
    QList<qsizetype> ends;
    double y = 0;
    bool whole = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const double bottom = std::ceil(y + leading) + line.height();
        if (bottom > height && (!ends.isEmpty() || !oneLine)) {
            whole = false;
            break;
        }
        ends << line.textStart() + line.textLength();
        y = bottom;
    }
    layout.endLayout();
    // Both measures must agree before the whole text counts as fitting.
    if (whole && textHeight(text, font, width) <= height)
        return text.size();
    // The measure of the drawing has the last word: lines go until the part fits.
    if (whole && !ends.isEmpty())
        ends.removeLast();
    // Each round drops one more line from the end and measures the remaining text as textHeight()
    // sees it.
    while (!ends.isEmpty() && textHeight(text.left(ends.last()), font, width) > height)
        ends.removeLast();
    if (ends.isEmpty() || ends.last() == 0) {
        if (!oneLine)
            return 0;
        // Lays the text out afresh to get its first line, whatever its height. At least one
        // character is handed out, so that a caller cutting the text in a loop moves on.
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (first.isValid())
            first.setLineWidth(width);
        layout.endLayout();
        return first.isValid() ? qMax<qsizetype>(1, first.textLength()) : text.size();
    }
    return ends.last();
}

QStringList DisplayPage::texts() const
{
    QStringList out;
    for (const DisplayItem &i : items) {
        if (i.kind == DisplayItem::Text && !i.text.isEmpty())
            out << i.text;
        else if (i.kind == DisplayItem::Rich) {
            // A rich item yields one entry, its lines joined by line breaks; only lines lying
            // wholly inside the slice are listed.
            std::unique_ptr<QTextDocument> doc(makeRichDocument(i.text, i.rect.width()));
            const double end = i.offset + i.rect.height();
            QStringList lines;
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const QRectF br = doc->documentLayout()->blockBoundingRect(b);
                const QTextLayout *tl = b.layout();
                for (int n = 0; n < tl->lineCount(); ++n) {
                    const QTextLine line = tl->lineAt(n);
                    const double top = br.top() + line.y();
                    if (top + 0.01 >= i.offset && top + line.height() <= end + 0.01)
                        lines << b.text().mid(line.textStart(), line.textLength()).trimmed();
                }
            }
            out << lines.join(u'\n');
        }
    }
    return out;
}

void ReportDocument::paintPage(QPainter &p, int index, QPaintDevice *device) const
{
    // An index outside the pages draws nothing.
    if (index < 0 || index >= pages.size())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on the items' dots can be used directly: a 96 dpi device gets the factor 0.08, a
    // 1200 dpi one the factor 1.
    p.scale(device->logicalDpiX() / kDotsPerInch, device->logicalDpiY() / kDotsPerInch);
    for (const DisplayItem &i : pages.at(index).items) {
        switch (i.kind) {
        case DisplayItem::Text:
            p.setFont(displayFont(i.family, i.size, i.bold, i.italic));
            p.setPen(Qt::black);
            p.drawText(i.rect, i.align | (i.wrap ? int(Qt::TextWordWrap) : 0), i.text);
            break;
        case DisplayItem::Line:
            // A line is drawn at least one dot wide, even with pen 0, whereas a box with pen 0 has
            // no outline.
            p.setPen(QPen(Qt::black, qMax(1.0, i.pen)));
            p.drawLine(i.rect.topLeft(), i.rect.bottomRight());
            break;
        case DisplayItem::Box:
            p.setPen(i.pen > 0 ? QPen(Qt::black, i.pen) : QPen(Qt::NoPen));
            p.setBrush(i.fill ? QBrush(QColor::fromRgba(i.fill)) : QBrush(Qt::NoBrush));
            p.drawRect(i.rect);
            p.setBrush(Qt::NoBrush);
            break;
        case DisplayItem::Rich: {
            std::unique_ptr<QTextDocument> doc(makeRichDocument(i.text, i.rect.width()));
            p.save();
            // Moves the slice's start to the top of the item: with offset 400 and top 100 the
            // document shifts by -300, so its position 400 lands at 100.
            p.translate(i.rect.left(), i.rect.top() - i.offset);
            // Lines touching the slice's edges belong to the neighbouring pages: the clip is
            // kept inside, so that no line is drawn (or found by a text reader) twice.
            doc->drawContents(&p, QRectF(0, i.offset + 0.5, i.rect.width(), qMax(0.0, i.rect.height() - 1)));
            p.restore();
            break;
        }
        }
    }
    p.restore();
}

bool ReportDocument::writePdf(const QString &file, const QString &title) const
{
    QPdfWriter writer(file);
    // Resolution, margins and first page size are set before the painter begins, since that starts
    // the first page. With zero margins the origin is the paper's corner, as the items' positions
    // expect.
    writer.setResolution(int(kDotsPerInch));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Kita"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    auto pageSizeOf = [](const DisplayPage &pg) {
        return QPageSize(QSizeF(pg.size.width() / kDotsPerMm, pg.size.height() / kDotsPerMm),
                         QPageSize::Millimeter);
    };
    if (!pages.isEmpty())
        writer.setPageSize(pageSizeOf(pages.first()));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    for (int n = 0; n < pages.size(); ++n) {
        if (n > 0) {
            // The size has to be set before newPage() to apply to the page being started; this
            // lets pages of different sizes share one file.
            writer.setPageSize(pageSizeOf(pages.at(n)));
            writer.newPage();
        }
        paintPage(p, n, &writer);
    }
    return p.end();
}

QByteArray ReportDocument::serialize() const
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // The header is followed by each page's size, its item count and the items; deserialize()
    // relies on these counts, as nothing marks the end of a page.
    s << kMagic << kFormat << qint32(pages.size());
    for (const DisplayPage &pg : pages) {
        s << pg.size << qint32(pg.items.size());
        for (const DisplayItem &i : pg.items)
            s << i;
    }
    return bytes;
}

bool ReportDocument::deserialize(const QByteArray &bytes, ReportDocument &out)
{
    QDataStream s(bytes);
    quint32 magic = 0, format = 0;
    qint32 count = 0;
    s >> magic >> format >> count;
    if (magic != kMagic || format != kFormat || count < 0)
        return false;
    ReportDocument doc;
    // The status check stops at the first failed read, so a truncated file doesn't run on to the
    // count it announced.
    for (int n = 0; n < count && s.status() == QDataStream::Ok; ++n) {
        DisplayPage pg;
        qint32 items = 0;
        s >> pg.size >> items;
        for (int k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            DisplayItem i;
            s >> i;
            pg.items << i;
        }
        doc.pages << pg;
    }
    if (s.status() != QDataStream::Ok)
        return false;
    // The pages are gathered in a local document, so out keeps what it held when reading fails.
    out = doc;
    return true;
}

bool ReportDocument::save(const QString &file) const
{
    // The data goes to a temporary file that replaces the target only on commit(). A failed write
    // makes commit() return false and leaves an existing file as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(serialize());
    return f.commit();
}

bool ReportDocument::load(const QString &file, ReportDocument &out)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && deserialize(f.readAll(), out);
}

} // namespace kita
