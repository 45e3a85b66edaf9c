/*
 * Reads one sheet of an .xlsx file into a map from (row, column) to cell text, so that a test can
 * check what was written. The archive is opened with libzip; the shared strings and the sheet's
 * XML are copied out whole before it is closed, and the cells are parsed from the copy. The sheet
 * is found by its visible name through the workbook and its relations. Rows and columns count from
 * 1.
 */
#include "support/xlsxreader.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

namespace kita::test {

namespace {

// Copies one archive entry into memory. A missing entry, a failed read and an entry of no bytes
// all come back as an empty array, so callers test only for emptiness.
QByteArray entry(zip_t *z, const char *name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return QByteArray();
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return QByteArray();
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    // zip_fread gives -1 on an error, so only a full read counts.
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// The text of every <t> below the current element, up to its end.
QString texts(QXmlStreamReader &x)
{
    QString out;
    // A copy, since the reader's name() view does not outlast the next readNext().
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"t")
            out += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return out;
}

// "B12" -> (12, 2).
QPair<int, int> cellRef(const QString &ref)
{
    int col = 0;
    int i = 0;
    // Base 26 without a zero digit: "AB7" gives A = 1, then 1 * 26 + 2 = 28, hence (7, 28).
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

// The sheet's file in the archive: workbook.xml names it, its relations give the path.
QString sheetPath(zip_t *z, const QString &sheetName)
{
    QString rid;
    QXmlStreamReader wb(entry(z, "xl/workbook.xml"));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet" &&
            wb.attributes().value(QStringLiteral("name")) == sheetName)
            rid = wb.attributes()
                      .value(QStringLiteral(
                                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                             QStringLiteral("id"))
                      .toString();
    if (rid.isEmpty())
        return QString();
    QXmlStreamReader rels(entry(z, "xl/_rels/workbook.xml.rels"));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship" &&
            rels.attributes().value(QStringLiteral("Id")) == rid) {
            const QString target = rels.attributes().value(QStringLiteral("Target")).toString();
            // A target with a leading slash counts from the archive's root, another from xl/:
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    return QString();
}

} // namespace

QString XlsxSheet::row(int r) const
{
    int last = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.key().first == r)
            last = std::max(last, it.key().second);
    QStringList out;
    // Gaps keep their place: cells in columns 1 and 3 give three parts with two bars. A row
    // without cells gives "".
    for (int c = 1; c <= last; ++c)
        out << cell(r, c);
    return out.join(u'|');
}

int XlsxSheet::lastRow() const
{
    int last = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        last = std::max(last, it.key().first);
    return last;
}

XlsxSheet readXlsxSheet(const QString &file, const QString &sheetName)
{
    XlsxSheet sheet;
    int error = 0;
    zip_t *z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z) {
        sheet.error = QStringLiteral("no archive");
        return sheet;
    }
    // Cells refer to these strings by position, so each <si> adds exactly one item, its formatted
    // runs joined.
    QStringList shared;
    QXmlStreamReader ss(entry(z, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si")
            shared << texts(ss);
    const QString path = sheetPath(z, sheetName);
    const QByteArray xml = path.isEmpty() ? QByteArray() : entry(z, path.toUtf8().constData());
    zip_close(z);
    if (xml.isEmpty()) {
        sheet.error = QStringLiteral("no sheet ") + path;
        return sheet;
    }
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"c")
            continue;
        const QPair<int, int> at = cellRef(x.attributes().value(QStringLiteral("r")).toString());
        const QString type = x.attributes().value(QStringLiteral("t")).toString();
        QString value;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"v")
                value = x.readElementText();
            else if (x.isStartElement() && x.name() == u"is")
                value = texts(x);
            else if (x.isEndElement() && x.name() == u"c")
                break;
        }
        // Type "s" holds an index into the shared strings; other values stay as the file's raw
        // text. A cell without a value is stored too, and so counts in row() and lastRow().
        sheet.cells.insert(at, type == u"s" ? shared.value(value.toInt()) : value);
    }
    sheet.ok = !x.hasError();
    sheet.error = x.errorString();
    return sheet;
}

} // namespace kita::test
