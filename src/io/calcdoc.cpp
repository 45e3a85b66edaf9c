/*
 * Creates, edits and saves xlsx workbooks held as a list of zip parts, with XML trees built for
 * the parts being worked on. A new or opened workbook goes through Impl::load, which maps sheet
 * names to parts and makes the first sheet active; until then the editing methods do nothing or
 * return false. Edits go to the tree of the active sheet, parsed on first use, while new formats
 * are added to one styles tree and referred to by index. Column widths and the wish to recalculate
 * are just noted until savedocument puts them into the XML. It then turns the trees back into
 * bytes and packs the parts into a new archive.
 */
#include "io/calcdoc.h"

#include "io/officezip.h"
#include "util/escape.h"
#include "util/paths.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <zip.h>

namespace kita {

namespace {

using ZipPart = OfficePart;

// The parts of the workbook; false when it is no archive, is damaged or goes beyond
// the bounds of an office document (then error says so).
bool readParts(const QString &file, QList<ZipPart> &parts, QString &error)
{
    OfficeArchive archive(file);
    if (archive.readAll(parts))
        return true;
    // Passes on just the message about size. After other failures the caller gets false and its
    // error text stays as it was.
    if (archive.isOpen() && archive.error() == OfficeArchive::tooLarge(file))
        error = archive.error();
    return false;
}

// Written beside the target and moved into its place, so a failed write leaves the
// file as it was.
bool writeParts(const QString &file, const QList<ZipPart> &parts)
{
    // The same folder as the target, so that the last step is a move within one directory.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    // The buffers are handed over without a copy (last argument 0), and libzip reads them in
    // zip_close. The parts must therefore stay unchanged until then.
    for (const ZipPart &p : parts) {
        zip_source_t *src = zip_source_buffer(za, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        if (!src || zip_file_add(za, p.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful zip_file_add takes ownership of the source; after a failed one it still
            // belongs to the caller and has to be freed here.
            if (src)
                zip_source_free(src);
            zip_discard(za);
            QFile::remove(part);
            return false;
        }
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive handle open, so it still has to be discarded.
        zip_discard(za);
        QFile::remove(part);
        return false;
    }
    // On the disk before it takes the name: a power cut after the rename would otherwise
    // leave an empty or half workbook under the final name.
    QFile written(part);
    // ReadWrite opens the finished archive as it is; WriteOnly alone would truncate it.
    if (!written.open(QIODevice::ReadWrite) || !syncToDisk(written)) {
        QFile::remove(part);
        return false;
    }
    // Closed before the move, because Windows may refuse to rename a file that is still open.
    written.close();
    if (!moveFile(part, file))
        return false;
    // The new name is an entry in the folder, so the folder is synced as well, and the outcome of
    // that sync is the function's result.
    return syncToDisk(QFileInfo(file).absolutePath(), true);
}

// The namespace shared by the workbook, worksheet and styles parts below.
const char *const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook of empty sheets with the names given, in that order.
QList<ZipPart> blankWorkbook(const QStringList &names)
{
    const QByteArray ns = kMain;
    QByteArray overrides, sheets, rels;
    // The numbers must agree across the parts: rId1 belongs to the styles, so the sheets start at
    // rId2. The second name (i = 1) gets sheet2.xml, sheetId 2 and rId3.
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        overrides +=
            "<Override PartName=\"/xl/worksheets/sheet" + n +
            ".xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        // The name stands inside an attribute, so quotes, ampersands and angle brackets have to be
        // escaped.
        sheets += "<sheet name=\"" + names.at(i).toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n +
                  "\" r:id=\"rId" + QByteArray::number(i + 2) + "\"/>";
        rels += "<Relationship Id=\"rId" + QByteArray::number(i + 2) +
                "\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" +
                n + ".xml\"/>";
    }
    // The styles part holds one entry in cellXfs, so style 0, the default of a cell, exists. Its
    // two fills are the ones spreadsheet programs reserve, so the first colour added by
    // Impl::style gets fill index 2.
    QList<ZipPart> parts = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>" +
             overrides +
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "</Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><workbook xmlns=\"" + ns +
             "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets>" +
             sheets + "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/>" +
             rels + "</Relationships>"},
        {QStringLiteral("xl/styles.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><styleSheet xmlns=\"" + ns +
             "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
             "</cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>"},
    };
    // The part names repeat the numbering used above in the content types and relationships.
    for (qsizetype i = 0; i < names.size(); ++i)
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"" +
                          ns + "\"><sheetData/></worksheet>"});
    return parts;
}

// Reads the leading letters as a number in base 26 with A = 1 and stops at the first other
// character. "AB12" gives 1 * 26 + 2 = 28. Without a leading letter the result is 0, also for
// "$B$7", so callers remove the dollar signs first.
int columnOf(const QString &ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - u'A' + 1);
    }
    return c;
}

// Days since 30.12.1899, the spreadsheet's date number.
double dateNumber(const QDate &d)
{
    // 1 March 1900 gives 61, and from that day on the count agrees with Excel's 1900 date system.
    return double(QDate(1899, 12, 30).daysTo(d));
}

} // namespace

// The state of one open workbook. The parts hold the bytes that get saved, and the trees in sheets
// and styles hold changes that savedocument has yet to write back into them.
struct xcalcdocument::Impl
{
    QList<ZipPart> parts;
    QHash<QString, QString> sheetPart; // sheet name -> part name
    QStringList sheetOrder;
    QHash<QString, QDomDocument> sheets; // part name -> parsed, written back on save
    QString current;                     // part of the active sheet
    // Empty when the workbook has no relationship to a styles part.
    QString stylesPart;
    QDomDocument styles;
    QHash<QString, int> styleCache; // "base|date|rgb" -> cellXfs index (rgb -1: none)
    // Set once a formula has been written or carried through insertrow; on save it leads to a full
    // recalculation at the next opening.
    bool formulas = false;
    bool calcOnLoad = false;
    QHash<QString, QHash<int, double>> widths; // part -> column -> width in characters

    // Looks a part up by its exact name, null when there is none. The pointer leads into the list,
    // so it holds only as long as no part is added or removed.
    ZipPart *find(const QString &name)
    {
        for (ZipPart &p : parts)
            if (p.name == name)
                return &p;
        return nullptr;
    }

    // Needs the parts to be filled already. On success at least one sheet is known and current
    // names an existing part, which sheet() relies on. Only the size check sets an error text; the
    // other failures just return false.
    bool load(const QString &file, QString &error)
    {
        // Every part this class builds a tree of, checked before any tree is built.
        for (const ZipPart &p : parts)
            if (p.name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ||
                p.name.endsWith(QStringLiteral(".rels"), Qt::CaseInsensitive))
                if (!xmlWithinBounds(p.data)) {
                    error = OfficeArchive::tooLarge(file);
                    return false;
                }
        QDomDocument wb, rels;
        ZipPart *w = find(QStringLiteral("xl/workbook.xml"));
        ZipPart *r = find(QStringLiteral("xl/_rels/workbook.xml.rels"));
        // The trees are built without namespace processing, so a prefixed name such as r:id is
        // looked up below exactly as written.
        if (!w || !r || !wb.setContent(w->data) || !rels.setContent(r->data))
            return false;
        QHash<QString, QString> targets;
        for (QDomElement e = rels.documentElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            QString t = e.attribute(QStringLiteral("Target"));
            // Targets are relative to the folder xl unless they start with a slash:
            // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
            // "xl/worksheets/sheet1.xml", the form in which the parts are named.
            t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(e.attribute(QStringLiteral("Id")), t);
            if (e.attribute(QStringLiteral("Type")).endsWith(QStringLiteral("/styles")))
                stylesPart = t;
        }
        const QDomNodeList list = wb.elementsByTagName(QStringLiteral("sheet"));
        for (int i = 0; i < list.size(); ++i) {
            const QDomElement s = list.at(i).toElement();
            const QString part = targets.value(s.attribute(QStringLiteral("r:id")));
            // A sheet whose part is not in the archive is left out, and it does not count in the
            // sheet numbers that activatesheet accepts.
            if (part.isEmpty() || !find(part))
                continue;
            sheetPart.insert(s.attribute(QStringLiteral("name")), part);
            sheetOrder << s.attribute(QStringLiteral("name"));
        }
        if (sheetOrder.isEmpty())
            return false;
        current = sheetPart.value(sheetOrder.first());
        // Without a readable styles part the tree stays null; style() then returns the style it
        // was given, and saving leaves the part alone.
        if (ZipPart *st = stylesPart.isEmpty() ? nullptr : find(stylesPart); st)
            styles.setContent(st->data);
        return true;
    }

    // The tree of the active sheet, parsed on first use and kept until the next save. Null when
    // the part is not well-formed XML. The pointer leads into the hash, so it should not be kept
    // while another sheet may be loaded.
    QDomDocument *sheet()
    {
        if (!sheets.contains(current)) {
            QDomDocument doc;
            if (!doc.setContent(find(current)->data))
                return nullptr;
            sheets.insert(current, doc);
        }
        return &sheets[current];
    }

    // The first child of that name, appended at the end when missing. A QDomElement is a handle to
    // a shared node, so the change reaches the tree although parent is passed by value.
    static QDomElement child(QDomElement parent, const QString &name)
    {
        QDomElement e = parent.firstChildElement(name);
        if (e.isNull())
            e = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
        return e;
    }

    // The cell element, made in its place (rows and cells in order) when missing.
    QDomElement cell(int row, int column, bool clear = true)
    {
        // Rows and columns count from 1. A null element comes back for smaller numbers, for a
        // sheet that can't be parsed and for one without sheetData.
        QDomDocument *doc = sheet();
        if (!doc || row < 1 || column < 1)
            return QDomElement();
        QDomElement data = doc->documentElement().firstChildElement(QStringLiteral("sheetData"));
        if (data.isNull())
            return QDomElement();
        QDomElement r = data.firstChildElement(QStringLiteral("row"));
        // Stops at the first row with the wanted number or a higher one. With rows 1, 3 and 7 in
        // the file, a search for 5 stops at 7 and the new row goes before it; past the last row it
        // is appended.
        while (!r.isNull() && r.attribute(QStringLiteral("r")).toInt() < row)
            r = r.nextSiblingElement(QStringLiteral("row"));
        if (r.isNull() || r.attribute(QStringLiteral("r")).toInt() != row) {
            QDomElement n = doc->createElement(QStringLiteral("row"));
            n.setAttribute(QStringLiteral("r"), row);
            r = r.isNull() ? data.appendChild(n).toElement() : data.insertBefore(n, r).toElement();
        }
        QDomElement c = r.firstChildElement(QStringLiteral("c"));
        // Compared by column number, since as text "AA" would sort before "B".
        while (!c.isNull() && columnOf(c.attribute(QStringLiteral("r"))) < column)
            c = c.nextSiblingElement(QStringLiteral("c"));
        if (c.isNull() || columnOf(c.attribute(QStringLiteral("r"))) != column) {
            QDomElement n = doc->createElement(QStringLiteral("c"));
            n.setAttribute(QStringLiteral("r"), cellName(row, column));
            c = c.isNull() ? r.appendChild(n).toElement() : r.insertBefore(n, c).toElement();
        }
        if (clear) {
            // The cell keeps its style; its content is replaced.
            while (!c.firstChild().isNull())
                c.removeChild(c.firstChild());
            // A type left over from the old content would change the meaning of the new one: with
            // t="s" a plain number would be read as an index into the shared strings.
            c.removeAttribute(QStringLiteral("t"));
        }
        return c;
    }

    // A style like the cell's with a date format and/or a background colour added.
    int style(int base, bool date, qint64 fill)
    {
        // Equal requests share one entry; without the cache each coloured cell would add a style
        // and a fill of its own. "0|1|-1" is style 0 with a date format and no colour.
        const QString key =
            QString::number(base) + u'|' + QString::number(date) + u'|' + QString::number(fill);
        if (styleCache.contains(key))
            return styleCache.value(key);
        QDomElement root = styles.documentElement();
        if (root.isNull())
            return base;
        QDomElement xfs = child(root, QStringLiteral("cellXfs"));
        // A cell's style number is the position of its xf within cellXfs. The search starts there,
        // so the entries of cellStyleXfs are not counted.
        QDomElement from = xfs.elementsByTagName(QStringLiteral("xf")).at(base).toElement();
        // The copy keeps font, border and alignment of the cell. If there is no entry at that
        // position, a plain one with all indices 0 is built instead.
        QDomElement xf =
            from.isNull() ? styles.createElement(QStringLiteral("xf")) : from.cloneNode(true).toElement();
        if (from.isNull())
            for (const char *a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"})
                xf.setAttribute(QString::fromLatin1(a), 0);
        if (date) {
            xf.setAttribute(QStringLiteral("numFmtId"), 14); // the built-in short date
            xf.setAttribute(QStringLiteral("applyNumberFormat"), 1);
        }
        if (fill >= 0) {
            QDomElement fills = child(root, QStringLiteral("fills"));
            QDomElement f = styles.createElement(QStringLiteral("fill"));
            QDomElement p = styles.createElement(QStringLiteral("patternFill"));
            p.setAttribute(QStringLiteral("patternType"), QStringLiteral("solid"));
            QDomElement fg = styles.createElement(QStringLiteral("fgColor"));
            // Opaque alpha followed by six padded hex digits: 0x0A0B0C becomes "FF0A0B0C".
            fg.setAttribute(QStringLiteral("rgb"),
                            QStringLiteral("FF%1").arg(fill, 6, 16, QChar(u'0')).toUpper());
            p.appendChild(fg);
            f.appendChild(p);
            fills.appendChild(f);
            // Counted after the append, so the new fill has index n - 1. The patternFill elements
            // have another tag name and don't count.
            const int n = fills.elementsByTagName(QStringLiteral("fill")).size();
            fills.setAttribute(QStringLiteral("count"), n);
            xf.setAttribute(QStringLiteral("fillId"), n - 1);
            xf.setAttribute(QStringLiteral("applyFill"), 1);
        }
        xfs.appendChild(xf);
        // The same rule for the style: in a blank workbook the count goes from 1 to 2 and the new
        // style gets index 1.
        const int n = xfs.elementsByTagName(QStringLiteral("xf")).size();
        xfs.setAttribute(QStringLiteral("count"), n);
        styleCache.insert(key, n - 1);
        return n - 1;
    }

    // Turns a cell name or a defined name of the workbook into a sheet part, row and column. A
    // plain cell name is tried first and refers to the active sheet.
    bool rangeCell(const QString &range, QString &part, int &row, int &column)
    {
        part = current;
        if (parseCellName(range.trimmed().remove(u'$'), row, column))
            return true;
        QDomDocument wb;
        ZipPart *w = find(QStringLiteral("xl/workbook.xml"));
        if (!w || !wb.setContent(w->data))
            return false;
        // The workbook part is parsed afresh on each lookup, so there is no second tree to keep in
        // step with the bytes that setCalcOnLoad changes.
        const QDomNodeList names = wb.elementsByTagName(QStringLiteral("definedName"));
        for (int i = 0; i < names.size(); ++i) {
            const QDomElement e = names.at(i).toElement();
            if (e.attribute(QStringLiteral("name")).compare(range.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            const QString text = e.text();
            // For "'Blatt 1'!$B$7:$C$9" the text splits at the last "!", the quotes are removed
            // and a doubled quote inside the name becomes a single one, which leaves the sheet
            // Blatt 1.
            const qsizetype bang = text.lastIndexOf(u'!');
            QString sheetName = bang < 0 ? QString() : text.left(bang);
            if (sheetName.startsWith(u'\'') && sheetName.endsWith(u'\''))
                sheetName =
                    sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            // Only the first corner of an area counts: "$B$7:$C$9" gives "B7". Without a "!" bang
            // is -1, and mid(0) takes the whole text.
            const QString ref = text.mid(bang + 1).section(u':', 0, 0).remove(u'$');
            // A name that mentions no sheet stays on the active one; a name that points to an
            // unknown sheet fails.
            if (!sheetName.isEmpty()) {
                if (!sheetPart.contains(sheetName))
                    return false;
                part = sheetPart.value(sheetName);
            }
            return parseCellName(ref, row, column);
        }
        return false;
    }

    // Adds the widths noted for one part to its tree. A second call with the same widths would add
    // them again, which is why savedocument clears them.
    void writeWidths(const QString &part, QDomDocument &doc)
    {
        const QHash<int, double> w = widths.value(part);
        if (w.isEmpty())
            return;
        QDomElement ws = doc.documentElement();
        QDomElement cols = ws.firstChildElement(QStringLiteral("cols"));
        if (cols.isNull()) {
            cols = doc.createElement(QStringLiteral("cols"));
            // The worksheet format wants cols before sheetData.
            ws.insertBefore(cols, ws.firstChildElement(QStringLiteral("sheetData")));
        }
        // A hash has no order, and the columns are to be written in ascending order.
        QList<int> keys = w.keys();
        std::sort(keys.begin(), keys.end());
        for (int c : keys) {
            QDomElement col = doc.createElement(QStringLiteral("col"));
            col.setAttribute(QStringLiteral("min"), c);
            col.setAttribute(QStringLiteral("max"), c);
            col.setAttribute(QStringLiteral("width"), QString::number(w.value(c), 'f', 2));
            col.setAttribute(QStringLiteral("customWidth"), 1);
            cols.appendChild(col);
        }
    }

    // Works directly on the bytes of the workbook part, because no tree of it is kept.
    void setCalcOnLoad()
    {
        ZipPart *w = find(QStringLiteral("xl/workbook.xml"));
        QDomDocument wb;
        if (!w || !wb.setContent(w->data))
            return;
        QDomElement root = wb.documentElement();
        QDomElement calc = root.firstChildElement(QStringLiteral("calcPr"));
        if (calc.isNull()) {
            calc = wb.createElement(QStringLiteral("calcPr"));
            // The order of elements in a workbook is fixed: calcPr follows definedNames, or here
            // sheets when there are no names.
            QDomElement after = root.firstChildElement(QStringLiteral("definedNames"));
            if (after.isNull())
                after = root.firstChildElement(QStringLiteral("sheets"));
            root.insertAfter(calc, after);
        }
        // Formulas written by setcellformula carry no stored result, so the spreadsheet program
        // has to work them out when it opens the file.
        calc.setAttribute(QStringLiteral("fullCalcOnLoad"), 1);
        // The indent of -1 adds no line breaks or blanks between the elements.
        w->data = wb.toByteArray(-1);
    }
};

xcalcdocument::xcalcdocument() = default;
// Defined after Impl is complete, since deleting the object behind d needs the full type.
xcalcdocument::~xcalcdocument() = default;

QString xcalcdocument::cellName(int row, int column)
{
    QString letters;
    // The inverse of columnOf. As there is no digit for zero, 1 is subtracted at each step: 28
    // gives B, then 27 / 26 = 1 gives A, so "AB"; 26 gives Z and ends. Column 0 yields no letters.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

bool xcalcdocument::parseCellName(const QString &name, int &row, int &column)
{
    // Anchored at both ends, so an area such as "B7:C9" or a name with dollar signs does not
    // match.
    static const QRegularExpression a1(QStringLiteral("^([A-Za-z]{1,3})(\\d+)$"));
    const QRegularExpressionMatch m = a1.match(name);
    if (!m.hasMatch())
        return false;
    // toInt gives 0 when the digits exceed an int, so such a row is refused in the same way as
    // "B0".
    row = m.captured(2).toInt();
    column = columnOf(m.captured(1));
    return row > 0 && column > 0;
}

bool xcalcdocument::newdocument()
{
    return newdocument({QStringLiteral("Tabelle1")});
}

bool xcalcdocument::newdocument(const QStringList &sheets)
{
    // Refused before anything is replaced, so a workbook already open stays open.
    if (sheets.isEmpty())
        return false;
    d = std::make_unique<Impl>();
    d->parts = blankWorkbook(sheets);
    // Without a file name of its own, the first savedocument needs one passed to it.
    cfile.clear();
    cerror.clear();
    // Goes through the same loading as a file, so the parts from blankWorkbook must satisfy its
    // lookups.
    return d->load(QString(), cerror);
}

bool xcalcdocument::opendocument(const QString &file, const QString &sheet)
{
    // The workbook open so far is dropped first, with its unsaved changes, even if the new file
    // turns out to be unreadable.
    d = std::make_unique<Impl>();
    cfile = file;
    cerror.clear();
    bool ok = false;
    try {
        // The order matters: load needs the parts, and activatesheet needs the sheet names that
        // load collects. An empty sheet name keeps the first sheet active.
        ok = readParts(file, d->parts, cerror) && d->load(file, cerror) &&
             (sheet.isEmpty() || activatesheet(sheet));
    } catch (const std::exception &) {
        // Memory that the bounds did not foresee: the file is refused, the program goes on.
        cerror = OfficeArchive::tooLarge(file);
        ok = false;
    }
    // With d gone isopen is false, so a half-loaded workbook can't be edited or saved.
    if (!ok)
        d.reset();
    return ok;
}

bool xcalcdocument::isopen() const
{
    return d != nullptr;
}

bool xcalcdocument::activatesheet(const QString &nameOrNumber)
{
    if (!d)
        return false;
    // Names come before numbers: a sheet called "2" is chosen over the second sheet. Numbers count
    // from 1, and on failure the active sheet stays.
    if (d->sheetPart.contains(nameOrNumber)) {
        d->current = d->sheetPart.value(nameOrNumber);
        return true;
    }
    bool number = false;
    const int n = nameOrNumber.toInt(&number);
    if (!number || n < 1 || n > d->sheetOrder.size())
        return false;
    d->current = d->sheetPart.value(d->sheetOrder.at(n - 1));
    return true;
}

void xcalcdocument::setcell(int row, int column, const Value &value)
{
    if (!d)
        return;
    // This already empties the cell, creating it if need be. A null value or an invalid date
    // therefore leaves an empty cell that keeps its style.
    QDomElement c = d->cell(row, column);
    if (c.isNull() || value.isNull())
        return;
    QDomDocument doc = c.ownerDocument();
    // Writes up to 15 significant digits, with a decimal point whatever the locale.
    auto number = [&](double n) {
        QDomElement v = doc.createElement(QStringLiteral("v"));
        v.appendChild(doc.createTextNode(QString::number(n, 'g', 15)));
        c.appendChild(v);
    };
    // Asked before the numeric case, so that a truth value gets its own cell type.
    if (value.isBool()) {
        c.setAttribute(QStringLiteral("t"), QStringLiteral("b"));
        number(value.toBool() ? 1 : 0);
    } else if (value.isNumeric()) {
        number(value.toDouble());
    } else if (value.isDate() || value.isDateTime()) {
        const QDate date = value.toDate();
        if (!date.isValid())
            return;
        double n = dateNumber(date);
        if (value.isDateTime()) {
            const QTime t = value.toDateTime().time();
            // The time is the fraction of a day: 18:00 is 64800000 / 86400000 = 0.75, so 1 January
            // 1900 at 18:00 becomes 2.75.
            n += t.msecsSinceStartOfDay() / 86400000.0;
        }
        number(n);
        // A cell without a number format of its own would show the day number.
        const int base = c.attribute(QStringLiteral("s"), QStringLiteral("0")).toInt();
        QDomElement xf = d->styles.documentElement()
                             .firstChildElement(QStringLiteral("cellXfs"))
                             .elementsByTagName(QStringLiteral("xf"))
                             .at(base)
                             .toElement();
        // Format 0 is the general one. A cell that already has a number format, for instance from
        // a template, keeps it.
        if (xf.attribute(QStringLiteral("numFmtId"), QStringLiteral("0")) == QStringLiteral("0"))
            c.setAttribute(QStringLiteral("s"), d->style(base, true, -1));
    } else {
        // The text is stored in the cell itself, so the shared string table needs no change.
        c.setAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        QDomElement is = doc.createElement(QStringLiteral("is"));
        QDomElement t = doc.createElement(QStringLiteral("t"));
        // Without this attribute leading and trailing blanks could be lost on reading.
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.appendChild(doc.createTextNode(xmlText(value.toString())));
        is.appendChild(t);
        c.appendChild(is);
    }
}

// Skips null, zero, blank text and invalid dates without touching the cell, so earlier content
// stays. setcell with a null value would empty it.
void xcalcdocument::setcellnn(int row, int column, const Value &value)
{
    const bool zero = value.isNull() || (value.isNumeric() && value.toDouble() == 0) ||
                      (value.isString() && value.toString().trimmed().isEmpty()) ||
                      ((value.isDate() || value.isDateTime()) && !value.toDate().isValid());
    if (!zero)
        setcell(row, column, value);
}

void xcalcdocument::setcellformula(int row, int column, const QString &formula)
{
    if (!d)
        return;
    QDomElement c = d->cell(row, column);
    if (c.isNull())
        return;
    QDomDocument doc = c.ownerDocument();
    QDomElement f = doc.createElement(QStringLiteral("f"));
    // The file keeps a formula without its leading "=".
    QString text = formula;
    while (text.startsWith(u'='))
        text.remove(0, 1);
    f.appendChild(doc.createTextNode(xmlText(text)));
    c.appendChild(f);
    // Makes savedocument ask for the recalculation that supplies the missing result.
    d->formulas = true;
}

// Writes one cell even when the name covers an area, namely its first corner. True means that the
// target was found.
bool xcalcdocument::setrange(const QString &range, const Value &value)
{
    return onRange(range, [&](int row, int column) { setcell(row, column, value); });
}

bool xcalcdocument::setrangeformula(const QString &range, const QString &formula)
{
    return onRange(range, [&](int row, int column) { setcellformula(row, column, formula); });
}

bool xcalcdocument::onRange(const QString &range, const std::function<void(int, int)> &write)
{
    QString part;
    int row = 0, column = 0;
    if (!d || !d->rangeCell(range, part, row, column))
        return false;
    // The range may lie on another sheet; the active one stays.
    const QString keep = d->current;
    // The write functions work on the active sheet, so the target becomes active for the length of
    // the call.
    d->current = part;
    write(row, column);
    d->current = keep;
    return true;
}

namespace {

// A cell reference ("B7", "$B$7") moved down one when it lies at or below the row;
// a reference into another sheet ("Blatt1!B7") stays as it is.
QString shiftedRefs(const QString &text, int row)
{
    // The character before a reference must not be a letter, digit or "!", which keeps names and
    // references to other sheets out. The bracket in the lookahead keeps function names such as
    // LOG10( from being taken for cells.
    static const QRegularExpression ref(
        QStringLiteral("(^|[^A-Za-z0-9_!.$])(\\$?[A-Z]{1,3}\\$?)(\\d+)(?![0-9(])"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = ref.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int r = m.captured(3).toInt();
        // Only the row digits are replaced; the rest is copied. With row 5, "SUM(B4:B7)" becomes
        // "SUM(B4:B8)". Rows fixed by a dollar sign move too, as the cells themselves do.
        out += text.mid(last, m.capturedStart(3) - last);
        out += QString::number(r >= row ? r + 1 : r);
        last = m.capturedEnd(3);
    }
    return out + text.mid(last);
}

} // namespace

// Makes room at the row in the active sheet: the rows from there on move down one, references on
// the sheet follow, and an empty row with the formats of the row above is put in.
void xcalcdocument::insertrow(int row)
{
    if (!d || row < 1)
        return;
    QDomDocument *doc = d->sheet();
    if (!doc)
        return;
    QDomElement ws = doc->documentElement();
    QDomElement data = ws.firstChildElement(QStringLiteral("sheetData"));
    if (data.isNull())
        return;
    // above is the row directly before the new one, at the first row that moves. For row 5 in a
    // sheet with rows 4, 5 and 8, above is 4, the others become 6 and 9, and the new row goes
    // before the former 5.
    QDomElement above, at;
    for (QDomElement r = data.firstChildElement(QStringLiteral("row")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("row"))) {
        const int n = r.attribute(QStringLiteral("r")).toInt();
        if (n == row - 1)
            above = r;
        if (n < row)
            continue;
        if (at.isNull())
            at = r;
        r.setAttribute(QStringLiteral("r"), n + 1);
        for (QDomElement c = r.firstChildElement(QStringLiteral("c")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("c")))
            c.setAttribute(QStringLiteral("r"), cellName(n + 1, columnOf(c.attribute(QStringLiteral("r")))));
    }
    // Formulas anywhere on the sheet follow the rows they name.
    const QDomNodeList formulas = ws.elementsByTagName(QStringLiteral("f"));
    for (int i = 0; i < formulas.size(); ++i) {
        QDomElement f = formulas.at(i).toElement();
        // The area that a shared or array formula covers.
        if (f.hasAttribute(QStringLiteral("ref")))
            f.setAttribute(QStringLiteral("ref"), shiftedRefs(f.attribute(QStringLiteral("ref")), row));
        const QString text = f.text();
        // Cells that follow a shared formula may have an empty f element with just its index, so
        // there is no text to move.
        if (text.isEmpty())
            continue;
        while (!f.firstChild().isNull())
            f.removeChild(f.firstChild());
        f.appendChild(doc->createTextNode(shiftedRefs(text, row)));
        // The stored results may no longer fit, so saving asks for a recalculation.
        d->formulas = true;
    }
    const QDomNodeList merges = ws.elementsByTagName(QStringLiteral("mergeCell"));
    for (int i = 0; i < merges.size(); ++i) {
        QDomElement m = merges.at(i).toElement();
        // With row 5, "A5:C5" moves to "A6:C6", while "A4:A6" spans the new row and grows to
        // "A4:A7".
        m.setAttribute(QStringLiteral("ref"), shiftedRefs(m.attribute(QStringLiteral("ref")), row));
    }
    // Built after the shifting, so that its own number is not moved along.
    QDomElement n = doc->createElement(QStringLiteral("row"));
    n.setAttribute(QStringLiteral("r"), row);
    // If the file has no row element directly above, the new row stays without formats.
    if (!above.isNull()) {
        for (const char *a : {"s", "customFormat", "ht", "customHeight"})
            if (above.hasAttribute(QString::fromLatin1(a)))
                n.setAttribute(QString::fromLatin1(a), above.attribute(QString::fromLatin1(a)));
        for (QDomElement c = above.firstChildElement(QStringLiteral("c")); !c.isNull();
             c = c.nextSiblingElement(QStringLiteral("c"))) {
            // Only formatted cells are copied, and of them just the style, neither value nor
            // formula.
            if (!c.hasAttribute(QStringLiteral("s")))
                continue;
            QDomElement e = doc->createElement(QStringLiteral("c"));
            e.setAttribute(QStringLiteral("r"), cellName(row, columnOf(c.attribute(QStringLiteral("r")))));
            e.setAttribute(QStringLiteral("s"), c.attribute(QStringLiteral("s")));
            n.appendChild(e);
        }
    }
    if (at.isNull())
        data.appendChild(n);
    else
        data.insertBefore(n, at);
}

void xcalcdocument::setcellbackcolor(int row, int column, unsigned rgb)
{
    if (!d)
        return;
    // The false keeps the content; only the style of the cell changes.
    QDomElement c = d->cell(row, column, false);
    if (c.isNull())
        return;
    const int base = c.attribute(QStringLiteral("s"), QStringLiteral("0")).toInt();
    // The mask drops an alpha byte, so 0xFF336699 counts as 0x336699, and it keeps the value from
    // being negative, which would mean no colour.
    c.setAttribute(QStringLiteral("s"), d->style(base, false, qint64(rgb & 0xFFFFFFu)));
}

void xcalcdocument::setcolumnwidth(int column, int pixels)
{
    // Noted for the active sheet and written on save, at six pixels per character: 90 pixels
    // become 15.00. A later call for the same column replaces the width.
    if (d && column > 0 && pixels > 0)
        d->widths[d->current].insert(column, pixels / 6.0);
}

void xcalcdocument::setcalculation(bool on)
{
    // Can only be switched on; false leaves an earlier request in force.
    if (d && on)
        d->calcOnLoad = true;
}

bool xcalcdocument::savedocument(const QString &file)
{
    if (!d)
        return false;
    // An empty name means the file opened or last saved. A new workbook has none yet, so the save
    // is refused.
    const QString target = file.isEmpty() ? cfile : file;
    if (target.isEmpty())
        return false;
    // The widths go into the tree first, since the bytes are taken from it right after.
    for (auto it = d->sheets.begin(); it != d->sheets.end(); ++it) {
        d->writeWidths(it.key(), it.value());
        d->find(it.key())->data = it.value().toByteArray(-1);
    }
    // Sheets with a width but no tree are parsed just for this. If that fails, the part keeps its
    // bytes.
    for (auto it = d->widths.cbegin(); it != d->widths.cend(); ++it)
        if (!d->sheets.contains(it.key())) {
            QDomDocument doc;
            if (doc.setContent(d->find(it.key())->data)) {
                d->writeWidths(it.key(), doc);
                d->find(it.key())->data = doc.toByteArray(-1);
            }
        }
    // The widths are now in the parts; kept any longer, they would be added again on the next
    // save.
    d->widths.clear();
    // The styles tree is kept after the save, so the indices in styleCache stay valid for further
    // edits.
    if (!d->styles.isNull() && !d->stylesPart.isEmpty())
        if (ZipPart *st = d->find(d->stylesPart))
            st->data = d->styles.toByteArray(-1);
    if (d->formulas || d->calcOnLoad)
        d->setCalcOnLoad();
    // The sheets are parsed again from the written parts on the next change.
    d->sheets.clear();
    // If writing fails, the changes are still in the parts and another save can follow; cfile
    // takes the new name only after success.
    if (!writeParts(target, d->parts))
        return false;
    cfile = target;
    return true;
}

} // namespace kita
