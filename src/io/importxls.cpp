/*
 * Turns workbooks and CSV files into one form, raw cell texts with a kind letter keyed by row and
 * column from 1, and converts them to German text, numbers, dates, times and truth values when
 * they are read. openDocument loads the first sheet through load, which picks the reader by the
 * file's extension and lets buildGrid lay the cells out as a table. defineFields then maps the
 * heading's names to columns, and reads by name take that column's cell in row ndatarow. Loading a
 * sheet empties the name map, so defineFields has to follow it. The CSV import shares the
 * decoding, splitting and converting functions.
 */
#include "io/importxls.h"

#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <freexl.h>

namespace kita {

namespace {

// Day 0 of the date serials: 61 gives 1 March 1900, from which day on the count agrees with
// Excel's 1900 date system, where day 60 is a 29 February 1900.
const QDate kSerialBase(1899, 12, 30);

// Only kinds 'd' and 'n' hold a serial, written with a decimal point. On false the callers go on
// with the raw text, also for a cell of these kinds that does not parse.
bool serial(char kind, const QString &raw, double &value)
{
    if (kind != 'd' && kind != 'n')
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(raw.trimmed(), &ok);
    return ok;
}

QString numberText(double v)
{
    // The bound of 1e15 keeps the cast to qint64 in range. 3.0 becomes "3", while 12.5 goes on to
    // the line below and becomes "12,5000".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'f', 4).replace(u'.', u',');
}

QDateTime serialDateTime(double v)
{
    // Rounding down keeps the time share from 0 to below 1 for negative serials too. 45292.5
    // splits into 1 January 2024 and 12:00.
    const qint64 days = qint64(std::floor(v));
    // Rounding to whole seconds absorbs the binary error of the fraction; a share that rounds up
    // to 86400 is carried into the next day by addSecs.
    const qint64 secs = qint64(std::llround((v - double(days)) * 86400.0));
    return QDateTime(kSerialBase.addDays(days), QTime(0, 0)).addSecs(secs);
}

} // namespace

namespace importcell {

// The kind picks the wording: for 'd', serial 45292 reads "01.01.2024", 0.5 reads "12:00" and
// 45292.5 reads "01.01.2024 12:00:00". date() and time() match their patterns against the result
// for cells that hold no date serial, so a changed wording reaches them too.
QString text(char kind, const QString &raw)
{
    double v = 0;
    switch (kind) {
    case 'n':
        return serial(kind, raw, v) ? numberText(v) : raw.trimmed();
    case 'd': {
        if (!serial(kind, raw, v))
            return raw.trimmed();
        const QDateTime dt = serialDateTime(v);
        if (v >= 0 && v < 1)
            return dt.time().toString(QStringLiteral("hh:mm"));
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case 'b':
        return raw.trimmed() == u"1" ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case 'e':
        return QString();
    default:
        return raw.trimmed();
    }
}

double number(char kind, const QString &raw)
{
    double v = 0;
    if (serial(kind, raw, v))
        return v;
    if (kind == 'b')
        return raw.trimmed() == u"1" ? 1 : 0;
    QString t = raw.trimmed();
    // A comma marks German notation, where points only group: "1.234,56" gives 1234.56. Without a
    // comma the point is the decimal mark, so "1.234" gives 1.234.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    v = QLocale::c().toDouble(t, &ok);
    // Text that does not parse or is not finite gives 0, the same as an empty cell.
    return ok && std::isfinite(v) ? v : 0;
}

QDate date(char kind, const QString &raw)
{
    double v = 0;
    // A serial below 1 is a time without a day and gives no date.
    if (kind == 'd' && serial(kind, raw, v))
        return v >= 1 ? serialDateTime(v).date() : QDate();
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})"));
    // Number cells come this way too: 45292 reads as "45292", which does not match, so it gives no
    // date. A time after the date does no harm, as only the start has to match: "1.1.2024 08:00".
    const QRegularExpressionMatch m = german.match(text(kind, raw).left(10));
    if (!m.hasMatch())
        return QDate();
    // A day the calendar lacks, such as 31.02.2024, makes an invalid QDate.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString time(char kind, const QString &raw)
{
    double v = 0;
    int h = -1;
    int m = -1;
    if (kind == 'd' && serial(kind, raw, v)) {
        const QTime t = serialDateTime(v).time();
        h = t.hour();
        m = t.minute();
    } else {
        static const QRegularExpression hm(QStringLiteral("^(\\d{1,2}):(\\d{2})(:\\d{2})?$"));
        static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
        const QString t = text(kind, raw);
        if (const QRegularExpressionMatch x = hm.match(t); x.hasMatch()) {
            h = x.captured(1).toInt();
            m = x.captured(2).toInt();
        } else if (digits.match(t).hasMatch()) {
            // Digits without a colon are filled up from the left: "830" becomes "0830" and so
            // 08:30, "8" becomes "0008" and so 00:08.
            const QString p = t.rightJustified(4, u'0');
            h = p.left(2).toInt();
            m = p.mid(2).toInt();
        }
    }
    // Catches the -1 of a text that matched no pattern as well as "24:00" or "0875".
    if (h < 0 || h > 23 || m < 0 || m > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0'));
}

// A number cell is true only when it equals 1, so 2 is false. Text is true when it is exactly "1"
// or begins with j or J, as in "Ja".
bool boolean(char kind, const QString &raw)
{
    const QString t = raw.trimmed();
    if (kind == 'b' || kind == 'n')
        return number(kind, t) == 1;
    return t == u"1" || t.startsWith(u'j') || t.startsWith(u'J');
}

// Names go through this both when a heading is stored and when a column is looked up; a name
// stored without it could be missed.
QString key(const QString &name)
{
    return name.trimmed().toUpper();
}

} // namespace importcell

QString decodeCsv(const QByteArray &bytes, bool utf8)
{
    QByteArray b = bytes;
    const bool bom = b.startsWith("\xEF\xBB\xBF");
    if (bom)
        b.remove(0, 3);
    // The mark settles the encoding even when utf8 is false. Invalid bytes are replaced on this
    // path; Windows-1252 is not tried.
    if (utf8 || bom) {
        QStringDecoder dec(QStringDecoder::Utf8);
        return dec.decode(b);
    }
    // A file that is valid UTF-8 is taken as such: read as Windows-1252 every umlaut
    // would turn into two wrong characters.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Stateless makes a sequence cut off at the end of the file an error too. The conversion
    // happens on the assignment to QString, so hasError has to be asked after it.
    const QString asUtf8 = strict.decode(b);
    if (!strict.hasError())
        return asUtf8;
    QStringDecoder cp("windows-1252");
    // Latin-1 steps in where Qt offers no Windows-1252 converter: the umlauts are the same in
    // both, but the codes 0x80 to 0x9F, the euro sign among them, differ.
    return cp.isValid() ? QString(cp.decode(b)) : QString::fromLatin1(b);
}

// Walks the text once, character by character; quoted fields may hold separators and line ends. An
// empty sep is chosen from the first line and handed back to the caller. An empty line gives a
// record with one empty field, so that the rows after it keep their numbers.
QList<QStringList> splitCsv(const QString &text, QString &sep)
{
    if (sep.isEmpty()) {
        const QString first = text.section(u'\n', 0, 0);
        int best = 0;
        sep = QStringLiteral(";");
        for (const QChar c : {u';', u'\t', u',', u'|'}) {
            const int n = int(first.count(c));
            // Only a higher count replaces an earlier candidate, so a tie goes to the one listed
            // first: "a;b,c" has one of each and splits at the semicolon. A line with none of them
            // keeps the semicolon.
            if (n > best) {
                best = n;
                sep = c;
            }
        }
    }
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote stands for one quote character; skipping the second keeps it from
            // closing the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only where nothing but blanks came before it, and those are
        // dropped. In 5" Rohr it stays an ordinary character.
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            any = true;
        } else if (QStringView(text).mid(i).startsWith(sep)) {
            fields << field;
            field.clear();
            // The loop's own ++i takes the separator's last character, so separators longer than
            // one character work too.
            i += sep.size() - 1;
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            fields << field;
            lines << fields;
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last line may lack its line end. The flag covers a line that has begun but whose open
    // field is empty: "a;" gives two fields, whereas a text that ends with a line end adds no
    // further record.
    if (any || !field.isEmpty()) {
        fields << field;
        lines << fields;
    }
    return lines;
}

// Reads one sheet, counted from 1, through freexl. The handle is closed on every way out, and each
// text is copied into a QString before that, since freexl owns the memory.
bool readXlsCells(const QString &file, int sheet, XlsxCells &out, QStringList *sheetNames)
{
    out = XlsxCells();
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(file).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        out.error = QStringLiteral("Die Datei ist keine Arbeitsmappe.");
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    // The names are gathered before the sheet number is checked, so the caller has them even when
    // that sheet does not exist.
    if (sheetNames) {
        sheetNames->clear();
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
            *sheetNames << QString::fromUtf8(name ? name : "");
        }
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (sheet < 1 || unsigned(sheet) > count ||
        freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheet - 1)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
        freexl_close(handle);
        out.error = QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt.");
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            // A cell that can't be read is left out, and the rest of the sheet still loads.
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            const QPair<int, int> at{int(r) + 1, int(c) + 1};
            switch (v.type) {
            case FREEXL_CELL_INT:
                out.cells.insert(at, QString::number(v.value.int_value));
                out.kinds.insert(at, 'n');
                break;
            case FREEXL_CELL_DOUBLE:
                // 17 significant digits give the same double back when importcell parses the text.
                out.cells.insert(at, QString::number(v.value.double_value, 'g', 17));
                out.kinds.insert(at, 'n');
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                // freexl gives dates as ISO texts; they are held as serials like xlsx dates.
                const QString t = QString::fromUtf8(v.value.text_value);
                QDateTime dt;
                // A time alone is set on the base day, so that its serial stays below 1 and
                // importcell::text shows it without a date: 18:00:00 becomes 0.75.
                if (v.type == FREEXL_CELL_TIME)
                    dt = QDateTime(kSerialBase, QTime::fromString(t, QStringLiteral("HH:mm:ss")));
                else if (v.type == FREEXL_CELL_DATE)
                    dt = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
                else
                    dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // This leaves only the switch: a date that does not parse drops its cell, and the
                // loop goes on.
                if (!dt.isValid())
                    break;
                const double s =
                    double(kSerialBase.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
                out.cells.insert(at, QString::number(s, 'g', 17));
                out.kinds.insert(at, 'd');
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                // Text gets no entry in kinds; buildGrid fills such places with 's'.
                out.cells.insert(at, QString::fromUtf8(v.value.text_value));
                break;
            default:
                break;
            }
        }
    freexl_close(handle);
    out.ok = true;
    return true;
}

bool xImportXLS::openDocument(const QString &file)
{
    closeDocument();
    m_file = file;
    m_error.clear();
    m_sheetNames.clear();
    const QString ext = QFileInfo(file).suffix().toLower();
    if (!QFileInfo(file).isFile()) {
        m_error = QStringLiteral("Die Datei '%1' existiert nicht.").arg(file);
        return false;
    }
    m_workbook = ext != u"csv" && ext != u"txt";
    // load picks a sheet of these files by its name, so the names must be known first; for xls,
    // readXlsCells delivers them. A workbook of another extension gets no names, and load refuses
    // it.
    if (ext == u"xlsx" || ext == u"xlsm")
        m_sheetNames = readXlsxSheetNames(file);
    return load(1);
}

// Reads the file again for each sheet. Names and open state are dropped first, so that a failed
// load leaves the document closed and no column of the former sheet can be found.
bool xImportXLS::load(int sheet)
{
    m_fields.clear();
    ++m_fieldsGeneration;
    m_open = false;
    const QString ext = QFileInfo(m_file).suffix().toLower();
    if (!m_workbook) {
        if (sheet != 1) {
            m_error = QStringLiteral("Die Datei hat nur ein Tabellenblatt.");
            return false;
        }
        QFile f(m_file);
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = f.errorString();
            return false;
        }
        QString sep;
        // The separator is guessed afresh on each load. The cells get no kind, so numbers and
        // dates are read from their German text form.
        const QList<QStringList> lines = splitCsv(decodeCsv(f.readAll(), false), sep);
        m_sheet = XlsxCells();
        for (int r = 0; r < lines.size(); ++r)
            for (int c = 0; c < lines[r].size(); ++c)
                if (!lines[r][c].isEmpty())
                    m_sheet.cells.insert({r + 1, c + 1}, lines[r][c]);
        m_sheet.ok = true;
    } else if (ext == u"xls") {
        if (!readXlsCells(m_file, sheet, m_sheet, &m_sheetNames)) {
            m_error = m_sheet.error;
            return false;
        }
    } else {
        if (sheet < 1 || sheet > m_sheetNames.size()) {
            m_error = QStringLiteral("Die Arbeitsmappe enthält kein Tabellenblatt.");
            return false;
        }
        m_sheet = readXlsxCells(m_file, m_sheetNames.at(sheet - 1));
        if (!m_sheet.ok) {
            m_error = m_sheet.error;
            return false;
        }
    }
    buildGrid();
    m_open = true;
    return true;
}

void xImportXLS::buildGrid()
{
    m_grid.clear();
    m_gridKinds.clear();
    m_gridRows = m_gridColumns = 0;
    int rows = 0, columns = 0;
    for (auto it = m_sheet.cells.cbegin(); it != m_sheet.cells.cend(); ++it) {
        rows = std::max(rows, it.key().first);
        columns = std::max(columns, it.key().second);
    }
    for (auto it = m_sheet.kinds.cbegin(); it != m_sheet.kinds.cend(); ++it) {
        rows = std::max(rows, it.key().first);
        columns = std::max(columns, it.key().second);
    }
    // A cell set far out alone (a note in column XFD) would make the table mostly empty:
    // such a sheet is read through its look-up.
    const qint64 size = qint64(rows) * columns;
    // Four places per filled cell plus 4096 are allowed. Ten cells in row 1, the last in column
    // 16384, need 16384 places against 4136 allowed, so no table is made. The product is taken in
    // 64 bits, as rows times columns can exceed an int.
    if (rows <= 0 || columns <= 0 || size > 4 * qint64(m_sheet.cells.size()) + 4096)
        return;
    m_grid.resize(size);
    m_gridKinds = QByteArray(size, 's');
    m_gridRows = rows;
    m_gridColumns = columns;
    for (auto it = m_sheet.cells.cbegin(); it != m_sheet.cells.cend(); ++it)
        if (it.key().first >= 1 && it.key().second >= 1)
            m_grid[gridAt(it.key().first, it.key().second)] = it.value();
    for (auto it = m_sheet.kinds.cbegin(); it != m_sheet.kinds.cend(); ++it)
        if (it.key().first >= 1 && it.key().second >= 1)
            m_gridKinds[gridAt(it.key().first, it.key().second)] = it.value();
}

bool xImportXLS::openCalcDocument(const QString &file, int sheet)
{
    // openDocument has already loaded sheet 1, so only another sheet needs a second load.
    return openCalc() && openDocument(file) && (sheet == 1 || activateSheet(sheet));
}

bool xImportXLS::activateSheet(int sheet)
{
    if (m_file.isEmpty())
        return false;
    return load(sheet);
}

// An existing file is taken without asking; otherwise the user chooses one. cimpfile changes only
// on success, and cimpfilefail, when set, follows either error message on a line of its own.
bool xImportXLS::getDocument(const QString &file, const QString &path, const QString &filter,
                             const QString &title)
{
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        cimpfile = file;
        return true;
    }
    // "Excel-Dateien:XLS,XLSX": the extensions after the colon.
    const QString exts = filter.contains(u':') ? filter.section(u':', 1) : filter;
    const QString chosen = getFileExt(path, exts, title);
    const QString tail = cimpfilefail.isEmpty() ? QString() : QStringLiteral("\n") + cimpfilefail;
    if (chosen.isEmpty()) {
        MsgErr(QStringLiteral("Es wurde keine Importdatei ausgewählt!") + tail);
        return false;
    }
    if (!QFileInfo(chosen).isFile()) {
        MsgErr(QStringLiteral("Die Datei '%1' existiert nicht!").arg(chosen) + tail);
        return false;
    }
    cimpfile = chosen;
    return true;
}

// Takes the given row as the heading. A repeated name keeps its leftmost column. On false only the
// key column is missing: the names found stay defined.
bool xImportXLS::defineFields(int row, const QString &keyField)
{
    m_fields.clear();
    ++m_fieldsGeneration;
    for (int c = 1; c <= nmaxcols; ++c) {
        // The heading goes through text() like other cells, so a number cell 2024 is found under
        // "2024".
        const QString name = importcell::key(importcell::text(kindAt(row, c), cellAt(row, c)));
        if (!name.isEmpty() && !m_fields.contains(name))
            m_fields.insert(name, c);
    }
    return m_fields.contains(importcell::key(keyField));
}

void xImportXLS::aliasField(const QString &name, const QString &existing)
{
    ++m_fieldsGeneration;
    // An existing name that the heading lacks gives 0, and so does the empty one that dropField
    // passes, since defineFields stores no empty names. The name then reads no column, even if the
    // heading had one for it.
    if (const int c = getFieldIdx(existing))
        m_fields.insert(importcell::key(name), c);
    else
        m_fields.remove(importcell::key(name));
}

int xImportXLS::getFieldIdx(const QString &name) const
{
    // 0 can mean "no such column" because columns count from 1; fieldAt and the other reads by
    // place turn it into an empty value, 0 or false.
    return m_fields.value(importcell::key(name), 0);
}

QString missingColumnsText(const QStringList &missing)
{
    if (missing.isEmpty())
        return QString();
    if (missing.size() == 1)
        return QStringLiteral("Der Datei fehlt die Spalte %1; sie wird leer gelesen.").arg(missing.first());
    return QStringLiteral("Der Datei fehlen die Spalten %1; sie werden leer gelesen.")
        .arg(missing.join(QStringLiteral(", ")));
}

QString xImportXLS::getField(const QString &name) const
{
    return fieldAt(getFieldIdx(name));
}

double xImportXLS::getNumField(const QString &name) const
{
    return numberAt(getFieldIdx(name));
}

QDate xImportXLS::getDateField(const QString &name) const
{
    return dateAt(getFieldIdx(name));
}

QString xImportXLS::getTimeField(const QString &name) const
{
    return timeAt(getFieldIdx(name));
}

bool xImportXLS::getBoolField(const QString &name) const
{
    return truthAt(getFieldIdx(name));
}

QString xImportXLS::fieldAt(int c) const
{
    return c ? getCell(ndatarow, c) : QString();
}

double xImportXLS::numberAt(int c) const
{
    return c ? getCellNum(ndatarow, c) : 0;
}

QDate xImportXLS::dateAt(int c) const
{
    return c ? getCellDate(ndatarow, c) : QDate();
}

QString xImportXLS::timeAt(int c) const
{
    return c ? importcell::time(kindAt(ndatarow, c), cellAt(ndatarow, c)) : QString();
}

bool xImportXLS::truthAt(int c) const
{
    return c && importcell::boolean(kindAt(ndatarow, c), cellAt(ndatarow, c));
}

QString xImportXLS::getCell(int row, int column) const
{
    return importcell::text(kindAt(row, column), cellAt(row, column));
}

double xImportXLS::getCellNum(int row, int column) const
{
    return importcell::number(kindAt(row, column), cellAt(row, column));
}

QDate xImportXLS::getCellDate(int row, int column) const
{
    return importcell::date(kindAt(row, column), cellAt(row, column));
}

void xImportXLS::closeDocument()
{
    m_open = false;
    m_sheet = XlsxCells();
    // With the sheet emptied, buildGrid only clears the table, so that it does not outlive the
    // cells it was made from.
    buildGrid();
    m_fields.clear();
    ++m_fieldsGeneration;
}

bool xImportXLS::getImportDateien()
{
    afiles.clear();
    QStringList patterns;
    if (!cfileextpattern.isEmpty())
        patterns << cfileextpattern;
    else
        patterns << QStringLiteral("*.xlsx") << QStringLiteral("*.xls");
    // The names as the folder has them: on Linux an upper-cased name opens no file.
    const QDir dir(QDir::fromNativeSeparators(cimpsourcepath));
    // The list holds bare file names, so cimpsourcepath has to go before a name to open the file.
    afiles = dir.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    nfilecount = int(afiles.size());
    return nfilecount > 0;
}

} // namespace kita
