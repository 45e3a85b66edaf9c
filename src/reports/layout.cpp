/*
 * Turns layout XML into a Layout and lists the names its templates use. Layout::load only reads
 * the file; Layout::parse does the work, handing header, footer and page content to readElements
 * and reading table columns and label grids itself. Unknown elements are raised as errors on the
 * shared stream reader, which stops the nested loops, so one check at the end of parse reports
 * them together with malformed XML. A number that cannot be read falls back to a default instead.
 */
#include "reports/layout.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kita {

namespace {

// Accepts a decimal comma: "12,5" reads as 12.5. A missing, empty or unreadable attribute gives
// def, so "1.234,5", which turns into "1.234.5", counts as unreadable.
double num(const QXmlStreamAttributes &a, const char *name, double def = 0)
{
    bool ok = false;
    const double v = a.value(QLatin1String(name)).toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? v : def;
}

bool flag(const QXmlStreamAttributes &a, const char *name)
{
    const QString v = a.value(QLatin1String(name)).toString().trimmed().toLower();
    return v == u"true" || v == u"1" || v == u"yes";
}

int alignment(const QString &text)
{
    const QString t = text.trimmed().toLower();
    int h = Qt::AlignLeft;
    if (t == u"right")
        h = Qt::AlignRight;
    else if (t == u"center")
        h = Qt::AlignHCenter;
    else if (t == u"justify")
        h = Qt::AlignJustify;
    // Unknown or missing names stay left-aligned; the vertical part is top in each case.
    return h | Qt::AlignTop;
}

QSizeF paperSize(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n.isEmpty() || n == u"A4")
        return {210, 297};
    if (n == u"A5")
        return {148, 210};
    if (n == u"A3")
        return {297, 420};
    if (n == u"LETTER")
        return {215.9, 279.4};
    // Own sizes in millimetres: "100x150" is upper-cased first, so it splits at X into 100 and
    // 150. These numbers need a decimal point, as num is not used here.
    const QStringList wh = n.split(u'X');
    if (wh.size() == 2) {
        const double w = wh[0].toDouble(), h = wh[1].toDouble();
        if (w > 0 && h > 0)
            return {w, h};
    }
    // A default QSizeF is invalid, which is how parse recognises an unknown paper size.
    return {};
}

// Reads the elements up to the end of the current element.
bool readElements(QXmlStreamReader &x, QList<LayoutElement> &out)
{
    // Stops at the parent's end tag or on an error. Each branch must read its element to the end;
    // otherwise the next call would meet that element's own end tag and end the loop early.
    while (x.readNextStartElement()) {
        const QXmlStreamAttributes a = x.attributes();
        LayoutElement e;
        const auto name = x.name();
        e.rect = QRectF(num(a, "x"), num(a, "y"), num(a, "w"), num(a, "h"));
        e.size = num(a, "size");
        e.bold = flag(a, "bold");
        e.italic = flag(a, "italic");
        e.align = alignment(a.value(QLatin1String("align")).toString());
        e.wrap = flag(a, "wrap");
        e.pages = a.value(QLatin1String("pages")).toString().trimmed().toLower();
        e.object = a.value(QLatin1String("object")).toString().trimmed();
        if (name == u"text") {
            e.kind = LayoutElement::Text;
            // A child element inside the text raises an error on the reader, which ends the loop.
            e.text = x.readElementText();
        } else if (name == u"line") {
            e.kind = LayoutElement::Line;
            // Replaces the x, y, w, h rectangle by the two end points: from (10, 20) to (60, 20)
            // gives width 50 and height 0. Width or height is negative when the line runs left or
            // up.
            e.rect = QRectF(QPointF(num(a, "x"), num(a, "y")), QPointF(num(a, "x2"), num(a, "y2")));
            e.pen = num(a, "width", 0.2);
            x.skipCurrentElement();
        } else if (name == u"box") {
            e.kind = LayoutElement::Box;
            e.pen = num(a, "width", 0.2);
            e.fill = a.value(QLatin1String("fill")).toString().trimmed();
            x.skipCurrentElement();
        } else if (name == u"rich") {
            e.kind = LayoutElement::Rich;
            e.text = a.value(QLatin1String("var")).toString().trimmed();
            if (e.text.isEmpty())
                e.text = QStringLiteral("RTF-Field");
            // Left and width carry over from the first page, and the height too unless next-h is
            // given. Without next-y, nextRect stays empty.
            if (a.hasAttribute(QLatin1String("next-y")))
                e.nextRect =
                    QRectF(e.rect.x(), num(a, "next-y"), e.rect.width(), num(a, "next-h", e.rect.height()));
            x.skipCurrentElement();
        } else {
            x.raiseError(QStringLiteral("Unbekanntes Element: ") + name.toString());
            return false;
        }
        out << e;
    }
    return !x.hasError();
}

} // namespace

bool Layout::parse(const QByteArray &xml, Layout &out, QString *error)
{
    QXmlStreamReader x(xml);
    // Filled in place of out, so a failed parse leaves the caller's layout as it was.
    Layout l;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!x.readNextStartElement() || x.name() != u"layout")
        return fail(QStringLiteral("Kein Layout"));
    const QXmlStreamAttributes a = x.attributes();
    const QString kind = a.value(QLatin1String("kind")).toString().trimmed().toLower();
    if (kind == u"letter")
        l.kind = Letter;
    else if (kind == u"label")
        l.kind = Label;
    else if (kind.isEmpty() || kind == u"list")
        l.kind = List;
    else
        return fail(QStringLiteral("Unbekannte Layoutart: ") + kind);
    QSizeF page = paperSize(a.value(QLatin1String("page")).toString());
    if (!page.isValid())
        return fail(QStringLiteral("Unbekanntes Papierformat"));
    // Swaps the sides after the size is known: A4 becomes 297 x 210. This applies to own sizes as
    // well.
    if (a.value(QLatin1String("orientation")).toString().trimmed().toLower() == u"landscape")
        page.transpose();
    l.page = page;
    // The comma separates the values, so decimals need a point. Unless exactly four parts remain,
    // the default margins stay; "20,,15,15" has three, because empty parts are dropped.
    const QStringList m = a.value(QLatin1String("margins")).toString().split(u',', Qt::SkipEmptyParts);
    if (m.size() == 4)
        l.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    if (a.hasAttribute(QLatin1String("font")))
        l.family = a.value(QLatin1String("font")).toString().trimmed();
    l.size = num(a, "size", 10);
    while (x.readNextStartElement()) {
        const auto name = x.name();
        const QXmlStreamAttributes b = x.attributes();
        if (name == u"header" || name == u"footer") {
            LayoutBand &band = name == u"header" ? l.header : l.footer;
            band.height = num(b, "height");
            if (!readElements(x, band.elements))
                break;
        } else if (name == u"table") {
            // Size and alternate exist once per layout, so the last table sets them, while the
            // columns of all tables join one list and keep their table's object name.
            l.tableSize = num(b, "size");
            l.alternate = b.value(QLatin1String("alternate")).toString();
            const QString object = b.value(QLatin1String("object")).toString().trimmed();
            while (x.readNextStartElement()) {
                if (x.name() != u"column") {
                    x.raiseError(QStringLiteral("Unbekanntes Element: ") + x.name().toString());
                    // Leaves only the column loop; the raised error then makes the outer
                    // readNextStartElement return false.
                    break;
                }
                const QXmlStreamAttributes c = x.attributes();
                LayoutColumn col;
                col.title = c.value(QLatin1String("title")).toString();
                col.width = num(c, "width", 30);
                col.field = c.value(QLatin1String("field")).toString().trimmed();
                col.align = alignment(c.value(QLatin1String("align")).toString());
                col.fill = c.value(QLatin1String("fill")).toString().trimmed();
                col.object = object;
                l.columns << col;
                x.skipCurrentElement();
            }
        } else if (name == u"page") {
            if (!readElements(x, l.elements))
                break;
        } else if (name == u"labels") {
            // At least one column and row, so the grid is never empty; fractions are cut off, 2.9
            // giving 2.
            l.labels.cols = qMax(1, int(num(b, "cols", 1)));
            l.labels.rows = qMax(1, int(num(b, "rows", 1)));
            l.labels.width = num(b, "width", 70);
            l.labels.height = num(b, "height", 37);
            l.labels.left = num(b, "left");
            l.labels.top = num(b, "top");
            l.labels.hgap = num(b, "hgap");
            l.labels.vgap = num(b, "vgap");
            x.skipCurrentElement();
        } else {
            x.raiseError(QStringLiteral("Unbekanntes Element: ") + name.toString());
        }
    }
    if (x.hasError())
        return fail(x.errorString());
    out = l;
    return true;
}

bool Layout::load(const QString &file, Layout &out, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Datei kann nicht gelesen werden");
        return false;
    }
    return parse(f.readAll(), out, error);
}

QStringList Layout::placeholders() const
{
    // Matches the innermost braces with at least one character between them.
    static const QRegularExpression re(QStringLiteral("\\{([^{}]+)\\}"));
    QStringList out;
    auto scan = [&](const QString &t) {
        for (auto it = re.globalMatch(t); it.hasNext();) {
            const QString n = it.next().captured(1).trimmed();
            // Compares without case and keeps the first spelling: "{Name} {name}" yields just
            // "Name".
            if (!out.contains(n, Qt::CaseInsensitive))
                out << n;
        }
    };
    // A Rich element's text is already a bare variable name, so it is added as it is, while a Text
    // element's is searched for braces.
    auto scanAll = [&](const QList<LayoutElement> &list) {
        for (const LayoutElement &e : list)
            if (e.kind == LayoutElement::Text)
                scan(e.text);
            else if (e.kind == LayoutElement::Rich && !out.contains(e.text, Qt::CaseInsensitive))
                out << e.text;
    };
    scanAll(header.elements);
    for (const LayoutColumn &c : columns) {
        // The field is a bare name, the fill a template.
        if (!c.field.isEmpty() && !out.contains(c.field, Qt::CaseInsensitive))
            out << c.field;
        scan(c.fill);
    }
    scanAll(footer.elements);
    scanAll(elements);
    scan(alternate);
    return out;
}

} // namespace kita
