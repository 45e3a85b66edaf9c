/*
 * Reads the cells of one worksheet out of an .xlsx archive as texts, with a kind noted for
 * numbers, dates, booleans and errors. readCells() loads the shared texts and the date styles
 * before the sheet, because cells refer to both by index. The sheet's path is found through the
 * workbook and its relations. readXlsxCells() wraps this and turns an exception into a result with
 * an error text. Shared texts and cells count against one common limit, and exceeding it refuses
 * the file as a whole.
 */
#include "io/xlsxreader.h"

#include "io/officezip.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

namespace kita {

namespace {

// The text of every <t> below the current element, up to its end.
QString texts(QXmlStreamReader &x)
{
    QString out;
    // The name of the starting element is remembered, so the same loop serves both <si> and <is>.
    // Texts split into several formatted runs are joined: "Ab" and "c" give "Abc".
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

// "B12" -> (12, 2); (0, 0) for no cell name.
QPair<int, int> cellRef(const QString &ref)
{
    int col = 0;
    int i = 0;
    // Letters count in base 26 with A as 1: "AB7" gives column 1 * 26 + 2 = 28 and row 7. The
    // bound on col keeps a long run of letters from overflowing; the letters left over then make
    // the row 0, and the caller drops the cell.
    while (i < ref.size() && ref[i].isLetter() && col < 100000)
        col = col * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

// A sheet's part: the workbook's <sheet> of that name (the first for an empty name),
// its relation gives the path.
QString sheetPath(OfficeArchive &z, const QString &sheetName)
{
    QString rid;
    QXmlStreamReader wb(z.read(QStringLiteral("xl/workbook.xml")));
    // Stops at the first sheet that fits. The name is compared exactly, case included.
    while (!wb.atEnd() && rid.isEmpty())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet" &&
            (sheetName.isEmpty() || wb.attributes().value(QStringLiteral("name")) == sheetName))
            rid = wb.attributes()
                      .value(QStringLiteral(
                                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                             QStringLiteral("id"))
                      .toString();
    if (rid.isEmpty())
        return QString();
    QXmlStreamReader rels(z.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship" &&
            rels.attributes().value(QStringLiteral("Id")) == rid) {
            const QString target = rels.attributes().value(QStringLiteral("Target")).toString();
            // A target with a leading slash counts from the archive's root, any other from xl/:
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    return QString();
}

// Whether a number format shows a date or a time: the built-in ones of those kinds, or
// a format code with day, month, year or hour letters outside quotes and brackets.
bool dateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    // Quoted text and bracketed parts are passed over, so the d in "[Red]0.00" does not make a
    // date. "[h]:mm" is still recognised by the m after the bracket.
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A backslash makes the next character literal, so both are skipped and an escaped letter
        // or quote has no effect.
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!quoted && !bracket && QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}

// Per cell style (the s attribute's index into cellXfs): whether it shows a date.
QList<bool> dateStyles(OfficeArchive &z)
{
    QHash<int, QString> codes;
    QList<bool> out;
    QXmlStreamReader x(z.read(QStringLiteral("xl/styles.xml")));
    // <xf> elements also occur in cellStyleXfs. Counting those would shift the positions, and the
    // s attribute of a cell would point at the wrong entry.
    bool inXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"numFmt")
            codes.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                         x.attributes().value(QStringLiteral("formatCode")).toString());
        else if (x.isStartElement() && x.name() == u"cellXfs")
            inXfs = true;
        else if (x.isEndElement() && x.name() == u"cellXfs")
            inXfs = false;
        else if (inXfs && x.isStartElement() && x.name() == u"xf") {
            const int id = x.attributes().value(QStringLiteral("numFmtId")).toInt();
            // Built-in formats usually have no entry in codes; the empty code then leaves the
            // decision to the id alone.
            out << dateFormat(id, codes.value(id));
        }
    }
    return out;
}

} // namespace

// An archive that cannot be opened gives an empty list, with no reason attached.
QStringList readXlsxSheetNames(const QString &file)
{
    QStringList names;
    OfficeArchive z(file);
    if (!z.isOpen())
        return names;
    QXmlStreamReader wb(z.read(QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
            names << wb.attributes().value(QStringLiteral("name")).toString();
    return names;
}

int XlsxCells::lastRow() const
{
    // Rows count from 1, so 0 says that there are no cells.
    int last = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        last = std::max(last, it.key().first);
    return last;
}

XlsxCells readXlsxFirstSheet(const QString &file)
{
    return readXlsxCells(file);
}

namespace {

XlsxCells readCells(const QString &file, const QString &sheetName)
{
    XlsxCells sheet;
    OfficeArchive z(file);
    if (!z.isOpen()) {
        sheet.error = QStringLiteral("Die Datei ist keine Arbeitsmappe.");
        return sheet;
    }
    // Empties the cells before returning, so a caller never takes the part read so far for the
    // whole sheet.
    auto refuse = [&] {
        sheet.cells.clear();
        sheet.error = OfficeArchive::tooLarge(file);
        return sheet;
    };
    // Shared texts and cells together are held to the bound of the cells kept.
    qsizetype kept = 0;
    QStringList shared;
    QXmlStreamReader ss(z.read(QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si") {
            if (++kept > officebounds::kMaxCells)
                return refuse();
            shared << texts(ss);
        }
    const QList<bool> dates = dateStyles(z);
    const QString path = sheetPath(z, sheetName);
    const QByteArray xml = path.isEmpty() ? QByteArray() : z.read(path);
    // Only the size refusal ends the reading here. Other archive errors pass, since a workbook may
    // do without a part such as the shared texts; a missing sheet is caught by the next check.
    if (!z.error().isEmpty() && z.error() == OfficeArchive::tooLarge(file))
        return refuse();
    if (xml.isEmpty()) {
        sheet.error = QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt.");
        return sheet;
    }
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != u"c")
            continue;
        const QPair<int, int> at = cellRef(x.attributes().value(QStringLiteral("r")).toString());
        const QString type = x.attributes().value(QStringLiteral("t")).toString();
        const int style = x.attributes().value(QStringLiteral("s")).toInt();
        QString value;
        // Runs to the cell's end tag even when the reference is unusable, so the outer loop goes
        // on behind this cell. A formula is not kept, only the value stored with it.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"v")
                value = x.readElementText();
            else if (x.isStartElement() && x.name() == u"is")
                value = texts(x);
            else if (x.isEndElement() && x.name() == u"c")
                break;
        }
        if (at.first < 1 || at.second < 1)
            continue;
        if (++kept > officebounds::kMaxCells)
            return refuse();
        // For type s the value is an index: "3" fetches the fourth shared text. An index outside
        // the list gives an empty string.
        sheet.cells.insert(at, type == u"s" ? shared.value(value.toInt()) : value);
        // Without a type a cell is numeric, and its style alone tells a date from a number; the
        // stored text of a date remains the plain serial number. Text cells get no entry in kinds.
        if (type.isEmpty() || type == u"n")
            sheet.kinds.insert(at, dates.value(style) ? 'd' : 'n');
        else if (type == u"b")
            sheet.kinds.insert(at, 'b');
        else if (type == u"e")
            sheet.kinds.insert(at, 'e');
    }
    // After an XML error the cells read up to that point remain, so ok has to be checked before
    // they are used.
    sheet.ok = !x.hasError();
    if (x.hasError())
        sheet.error = x.errorString();
    return sheet;
}

} // namespace

XlsxCells readXlsxCells(const QString &file, const QString &sheetName)
{
    try {
        return readCells(file, sheetName);
    } catch (const std::exception &) {
        // Memory that the bounds did not foresee: the file is refused, the program goes on.
        XlsxCells sheet;
        // The partly filled sheet was lost when the exception left readCells(), so a fresh result
        // carries the message.
        sheet.error = OfficeArchive::tooLarge(file);
        return sheet;
    }
}

} // namespace kita
