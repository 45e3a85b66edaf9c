/*
 * Turns a stored export definition into a file: it parses the definition row, resolves each
 * field's accessor against the data objects, works out the file name and writes the rows as CSV,
 * XML or a workbook. The format, put in upper case when the definition is read, steers both the
 * naming and the writer. Rows gather in memory between open and close, and the file itself is
 * produced in close. Client values in a name are those of the client active at the time of the
 * call, so in a group run a name per client has to be asked for inside the per-client callback.
 */
#include "exports/exportdefinition.h"

#include "data/boenv.h"
#include "exports/exportlines.h"
#include "io/calcdoc.h"
#include "io/safefile.h"
#include "reports/auswert.h"
#include "reports/systemrows.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kita {

namespace {

// Takes row 0 unchecked, so the caller must have ruled out an empty result first, as
// readExportDefinition does.
QString field(const QueryResult &r, const char *name)
{
    return r.value(0, QString::fromLatin1(name)).toString();
}

// The facility name as a part of a file name: letters and digits, umlauts spelt out,
// blanks as "_".
QString nameForFile(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u'ä':
            out += QStringLiteral("ae");
            break;
        case u'ö':
            out += QStringLiteral("oe");
            break;
        case u'ü':
            out += QStringLiteral("ue");
            break;
        case u'Ä':
            out += QStringLiteral("Ae");
            break;
        case u'Ö':
            out += QStringLiteral("Oe");
            break;
        case u'Ü':
            out += QStringLiteral("Ue");
            break;
        case u'ß':
            out += QStringLiteral("ss");
            break;
        case u' ':
            out += u'_';
            break;
        default:
            // The ranges are plain ASCII, so other accented letters, dots and slashes are dropped.
            // "Kita Süd/Ost" becomes "Kita_SuedOst", and a name without any usable character
            // becomes "".
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                out += c;
        }
    }
    return out;
}

// Queries with the current client number on each call, so the answer follows a change of client. A
// missing client row gives "", just like an empty column.
QString clientValue(const char *column)
{
    const QueryResult m = systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ?"),
                                     {Value(appContext().clientNumber())});
    return m.isEmpty() ? QString() : m.valueOr(0, QString::fromLatin1(column)).toString().trimmed();
}

// The four characters compared fit a format of three letters. The pattern's case does not matter,
// but the format must come in upper case for the ".xlsx" branch to apply.
bool endsWithFormat(const QString &pattern, const QString &format)
{
    return pattern.right(4).toUpper() == u'.' + format.toUpper() ||
           (format == u"XLS" && pattern.right(5).toUpper() == u".XLSX");
}

// A workbook is written as .xlsx: under ".xls" the spreadsheet program would warn that
// the file's content does not match its name.
QString workbookName(const QString &name, const QString &format)
{
    // "plan.xls" becomes "plan.xlsx". A name already ending in ".xlsx" is left alone, because its
    // last four characters are "xlsx" without the dot.
    return format == u"XLS" && name.right(4).toUpper() == u".XLS" ? name + u'x' : name;
}

// Works character by character in a single pass, so the "&" of an entity just written is not
// escaped a second time.
QString xmlEscaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&apos;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Whether a spreadsheet would read the value as a formula: it begins with "=", "@", a tab
// or a carriage return, or with "+" or "-" before anything but a number (a phone number
// "+49 851 1234", an amount "-12,50" stay as they are).
bool readAsFormula(const QString &s)
{
    if (s.isEmpty())
        return false;
    if (QStringLiteral("=@\t\r").contains(s.at(0)))
        return true;
    if (s.at(0) != u'+' && s.at(0) != u'-')
        return false;
    // After the sign only ASCII digits, blanks and the characters . , / ( ) are accepted. "-5+3"
    // fails at the second sign and "-A1" at the letter; a sign without any digit, such as "-"
    // alone, also counts as a formula.
    const QString rest = s.mid(1);
    bool digit = false;
    for (const QChar c : rest) {
        if (c.isDigit() && c.unicode() < 0x80)
            digit = true;
        else if (c != u' ' && c != u'.' && c != u',' && c != u'/' && c != u'(' && c != u')')
            return true;
    }
    return !digit;
}

// A value of the file: control characters dropped (TAB, LF and CR stay), in the ANSI code
// page reduced to it first, since the reduction may drop or change the first character
// ("\u200B=", "\u2212"); and, since these files are opened in spreadsheets, a value a
// spreadsheet would read as a formula written with a leading apostrophe.
QString csvField(const QString &value, bool ansi)
{
    QString s = xmlText(value);
    if (ansi) {
        QString refused;
        s = ansiText(s, &refused);
    }
    // The apostrophe goes in before the quoting, so it ends up inside the quotes: =A1;B1 is
    // written as "'=A1;B1".
    if (readAsFormula(s))
        s.prepend(u'\'');
    if (!s.contains(u';') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    // Inner quotes are doubled before the outer pair is added, otherwise a reader would end the
    // value at the first inner quote.
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Windows-1252 bytes of a text that ansiText has reduced to the code page.
QByteArray cp1252(const QString &text)
{
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In these two ranges the code page's byte equals the code point, so the low byte can be
        // taken over directly.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char b = '?';
        // The position in the table gives the byte: a match at index 2 is written as 0x82. Zero
        // entries mark bytes without a character, and whatever is not found stays "?".
        for (int i = 0; i < 32; ++i)
            if (high[i] == u && u != 0)
                b = char(0x80 + i);
        out += b;
    }
    return out;
}

} // namespace

bool readExportDefinition(const QString &id, ExportDefinition &def)
{
    registerReportTables();
    const QueryResult r = systemRows(QStringLiteral("auswert"), QStringLiteral(" WHERE trim(id) = ? LIMIT 1"),
                                     {Value(id.trimmed())});
    if (r.isEmpty())
        return false;
    // Cleared only once a row has been found, so a failed read leaves the caller's definition
    // untouched, and a reused one keeps no fields from before.
    def = ExportDefinition();
    def.id = id.trimmed();
    const QString betreff = field(r, "betreff");
    const QChar sep = dataExportSeparator(betreff);
    // Stored without the editor's check (copied, imported or older): said, not written empty.
    def.fault = dataExportFieldsFault(betreff, field(r, "hauptteil"));
    for (QString item : field(r, "hauptteil").split(sep)) {
        // The pair CR LF is replaced first so that it gives one blank and not two.
        item.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
        if (item.trimmed().isEmpty())
            continue;
        const int bar = item.indexOf(u'|');
        const QString name = (bar < 0 ? item : item.left(bar)).trimmed();
        def.names << name;
        // An item without a bar serves as title and accessor at once. Only the first bar divides:
        // "A|b|c" has the accessor "b|c", which exportFieldValue later answers with "". Both lists
        // grow together and must stay equally long.
        def.accessors << (bar < 0 ? name : item.mid(bar + 1).trimmed());
    }
    def.outfile = field(r, "outfile").trimmed();
    def.templfile = field(r, "templfile").trimmed();
    const QStringList head = field(r, "einleitung").trimmed().split(u'|');
    def.root = head.value(0).trimmed().toUpper();
    def.record = head.value(1).trimmed().toUpper();
    // The introduction holds "root|record|format": "Kinder|Kind|xls" gives KINDER, KIND and XLS.
    // Without a third part the default CSV remains.
    if (!head.value(2).trimmed().isEmpty())
        def.format = head.value(2).trimmed().toUpper();
    def.options = field(r, "formatopt").toUpper();
    return true;
}

QList<QPair<QString, QString>> exportDefinitions()
{
    registerReportTables();
    // COALESCE keeps definitions whose status is NULL; comparing NULL with 'H' would drop them
    // from the list.
    const QueryResult r = systemRows(
        QStringLiteral("auswert"),
        QStringLiteral(" WHERE trim(aswid) = 'EXPORT' AND COALESCE(status, '') <> 'H' ORDER BY name"), {});
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < r.size(); ++i)
        out << qMakePair(r.value(i, QStringLiteral("id")).toString().trimmed(),
                         r.value(i, QStringLiteral("name")).toString().trimmed());
    return out;
}

QString exportFieldValue(const QString &accessor, const QStringList &objects)
{
    // The accessor is lowered before matching, so "Kind.Name" finds member "name" of "kind".
    // Brackets, blanks inside or a second dot do not match, which keeps an accessor a plain
    // lookup.
    static const QRegularExpression shape(QStringLiteral("^([a-z][a-z0-9]*)\\.([a-z_][a-z0-9_]*)$"));
    const QRegularExpressionMatch m = shape.match(accessor.trimmed().toLower());
    if (!m.hasMatch() || !objects.contains(m.captured(1)))
        return QString();
    const DataObject *o = globals().object(m.captured(1));
    Value v;
    // An allowed object may still not be present, so the pointer is tested before the member is
    // asked for.
    if (!o || !o->property(m.captured(2), v))
        return QString();
    return tagValueText(v).trimmed();
}

QString exportFileName(const QString &pattern, const QString &format)
{
    const QDateTime now = appContext().now();
    const QDate today = appContext().today();
    // Placeholders count only in a pattern that already carries the format's ending. Any other
    // pattern is taken literally and gets the date and the ending appended.
    if (!endsWithFormat(pattern, format))
        return workbookName(
            pattern + u'-' + today.toString(QStringLiteral("yyyyMMdd")) + u'.' + format.toLower(), format);
    QString name = pattern;
    // The client's values go into the name as letters and digits only: a "../" in them
    // must not lead the file out of the export folder.
    name.replace(QStringLiteral("EXTMANID"), nameForFile(clientValue("extmanid")));
    name.replace(QStringLiteral("EINRNR"), nameForFile(clientValue("einrnummer")));
    name.replace(QStringLiteral("EINRICHTUNG"), nameForFile(clientValue("einrichtng")));
    name.replace(QStringLiteral("JJJJMMTT"), today.toString(QStringLiteral("yyyyMMdd")));
    name.replace(QStringLiteral("TTMMJJJJ"), today.toString(QStringLiteral("ddMMyyyy")));
    // The longer placeholder must go first: HHMM replaced before it would turn "HHMMSS" into
    // something like "1430SS".
    name.replace(QStringLiteral("HHMMSS"), now.time().toString(QStringLiteral("HHmmss")));
    name.replace(QStringLiteral("HHMM"), now.time().toString(QStringLiteral("HHmm")));
    return workbookName(name, format);
}

QString exportClientName()
{
    return (clientValue("name") + u' ' + clientValue("name2")).trimmed();
}

bool forEachGroupClient(qint64 group, int &count, const std::function<bool()> &opened,
                        const std::function<void(const QString &progress)> &each)
{
    boManProvider mp;
    mp.nmgrnr = group;
    mp.lexcludehiddenmandanten = false;
    if (const boManProvider::Listed listed = mp.fillmanarray(); listed != boManProvider::Listed::Clients) {
        // Clients that cannot be read were told so by the reader: not taken for none.
        if (listed == boManProvider::Listed::None)
            MsgInfo(QStringLiteral("Es konnten keine Mandanten ermittelt werden!"));
        return false;
    }
    // Set before the callback runs, so that opened can already use the number of clients.
    count = mp.getmancount();
    if (!opened())
        return false;
    // Created only after opened has agreed and before the first switch, so each way out of the
    // loop passes through its destructor.
    boManRestore restore(mp);
    for (int i = 1; i <= count; ++i) {
        // Positions start at 1. A client that cannot be activated is skipped without ending the
        // run, and the progress numbers keep counting positions, so "3 von 5" may follow "1 von
        // 5".
        if (mp.setmandantbyidx(i))
            each(QString::number(i) + QStringLiteral(" von ") + QString::number(count) +
                 QStringLiteral(" Einrichtungen exportiert\nEinrichtung:") + exportClientName() + u'\n');
    }
    return true;
}

bool exportNameHasClient(const QString &pattern, const QString &format)
{
    // The ending is tested as in exportFileName, because without it the placeholders would stay in
    // the name as they are and all clients would share one name.
    return endsWithFormat(pattern, format) &&
           (pattern.contains(QStringLiteral("EXTMANID")) || pattern.contains(QStringLiteral("EINRNR")) ||
            pattern.contains(QStringLiteral("EINRICHTUNG")));
}

// Only a reference to the definition is kept, so it must outlive the writer and stay unchanged
// until close.
ExportFileWriter::ExportFileWriter(const ExportDefinition &def) : m_def(def) {}

bool ExportFileWriter::open(const QString &path)
{
    // Refusing other formats here matters because close treats whatever is neither XLS nor XML as
    // CSV.
    if (m_def.format != u"CSV" && m_def.format != u"XML" && m_def.format != u"XLS") {
        MsgErr(QStringLiteral("Das Exportformat ") + m_def.format +
               QStringLiteral(" wird nicht unterstützt."));
        return false;
    }
    m_path = path;
    m_rows.clear();
    m_open = true;
    return true;
}

void ExportFileWriter::writeLine(const QStringList &values)
{
    // Rows given before open or after close are ignored.
    if (m_open)
        m_rows << values;
}

QByteArray ExportFileWriter::csv() const
{
    QString text;
    QStringList head;
    for (const QString &n : m_def.names)
        head << csvField(n, ansi);
    text += head.join(u';') + QStringLiteral("\r\n");
    // A row is written with as many cells as it has, whereas xml and xlsx go by the definition's
    // names, filling up short rows and ignoring surplus values.
    for (const QStringList &row : m_rows) {
        QStringList cells;
        for (const QString &v : row)
            cells << csvField(v, ansi);
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    if (!ansi)
        return text.toUtf8();
    QString refused;
    return cp1252(ansiText(text, &refused));
}

QByteArray ExportFileWriter::xml() const
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
    text += u'<' + m_def.root + QStringLiteral(">\r\n");
    for (const QStringList &row : m_rows) {
        text += QStringLiteral("  <") + m_def.record + QStringLiteral(">\r\n");
        for (int i = 0; i < m_def.names.size(); ++i) {
            const QString v = row.value(i);
            if (v.isEmpty())
                continue;
            const QString el = m_def.names.at(i).toUpper();
            text += QStringLiteral("    <") + el + u'>' + xmlEscaped(xmlText(v)) + QStringLiteral("</") + el +
                    QStringLiteral(">\r\n");
        }
        text += QStringLiteral("  </") + m_def.record + QStringLiteral(">\r\n");
    }
    text += QStringLiteral("</") + m_def.root + QStringLiteral(">\r\n");
    return text.toUtf8();
}

bool ExportFileWriter::xlsx() const
{
    xcalcdocument doc;
    bool opened = false;
    if (!m_def.templfile.isEmpty()) {
        // The template's name is taken relative to the application folder. If it is missing or
        // cannot be opened, the export fails instead of falling back to an empty workbook.
        const QString templ = QDir(appContext().path(Folder::App)).filePath(m_def.templfile);
        if (!QFileInfo::exists(templ)) {
            MsgErr(QStringLiteral("Die Vorlage ") + templ + QStringLiteral(" wurde nicht gefunden!"));
            return false;
        }
        opened = doc.opendocument(templ);
        if (!opened) {
            MsgErr(doc.cerror.isEmpty() ? QStringLiteral("Die Vorlage ") + templ +
                                              QStringLiteral(" konnte nicht geöffnet werden!")
                                        : doc.cerror);
            return false;
        }
    } else {
        opened = doc.newdocument();
    }
    if (!opened)
        return false;
    doc.setcalculation(false);
    for (int c = 0; c < m_def.names.size(); ++c)
        doc.setcell(1, c + 1, Value(m_def.names.at(c)));
    // Sheet rows and columns count from 1 and row 1 holds the titles, so data row 0 with field 0
    // lands in row 2, column 1.
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_def.names.size(); ++c)
            doc.setcell(r + 2, c + 1, Value(m_rows.at(r).value(c)));
    doc.setcalculation(true);
    return doc.savedocument(m_path);
}

bool ExportFileWriter::close()
{
    if (!m_open)
        return false;
    // Reset before writing, so a second close returns false without a message, even after a
    // failure. The rows stay until the next open, which keeps lines() valid after closing.
    m_open = false;
    bool ok = false;
    QString why;
    if (m_def.format == u"XLS") {
        ok = xlsx();
    } else {
        SafeFile f(m_path);
        ok = f.open() && f.write(m_def.format == u"XML" ? xml() : csv()) && f.commit();
        // Only the SafeFile branch supplies a reason; for a workbook it stays empty and the
        // message ends after the path.
        why = f.errorString();
    }
    if (!ok)
        MsgErr(QStringLiteral("Die Datei ") + m_path + QStringLiteral(" konnte nicht geschrieben werden!") +
               (why.isEmpty() ? QString() : u'\n' + why));
    return ok;
}

} // namespace kita
