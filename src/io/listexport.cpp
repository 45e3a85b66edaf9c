/*
 * Turns lists, arrays and query results into spreadsheet, CSV or RTF files, copies table templates
 * and fills cells from tag expressions. The spreadsheet exports fill an xcalcdocument and end in
 * saveAndShow, which saves it, reports the path and opens the file; the RTF export ends in
 * openworddocument. Both ways of opening use the function set with setOpener, or defaultOpener
 * when none is set. That function and the current document of setcalc exist once per process, and
 * setXLSCell and setXLSRange write into whatever document was set last.
 */
#include "io/listexport.h"

#include "app/xoptions.h"
#include "io/calcdoc.h"
#include "io/csvfile.h"
#include "io/ioinstall.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <mutex>

// The resources sit in a static library: they must be registered by hand, outside any
// namespace.
static void initIoTemplateResources()
{
    Q_INIT_RESOURCE(iotemplates);
}

namespace kita {

namespace {

QString option(const OptionName &name, const QString &def)
{
    // Only a missing value takes the default. A value that is set but blank stays blank, matches
    // none of the known program codes and so counts as no program assigned.
    const Value v = name.value();
    return v.isNull() ? def : v.toString().trimmed().toUpper();
}

QString calcVersion()
{
    return option(opt::officecalcversion, defaultCalcVersion());
}

QString wordVersion()
{
    return option(opt::officewordversion, defaultWordVersion());
}

bool isOpenOffice(const QString &version)
{
    // Covers the codes of both kinds, such as OOC and OOC2 for the spreadsheet and OOW and OOW2
    // for the word processor.
    return version.startsWith(QStringLiteral("OO"));
}

// Starts soffice directly when an OpenOffice code is configured and the start step found the
// program; otherwise the system opens the file with whatever it has assigned to it. The template
// only takes effect on the first way.
bool defaultOpener(const QString &kind, const QString &file, const QString &templateFile)
{
    const QString version = kind == QStringLiteral("calc") ? calcVersion() : wordVersion();
    const QString soffice = officeProgram();
    if (isOpenOffice(version) && !soffice.isEmpty()) {
        QStringList args{kind == QStringLiteral("calc") ? QStringLiteral("--calc")
                                                        : QStringLiteral("--writer")};
        // A template opens as a new document from it; the list itself follows.
        if (!templateFile.isEmpty())
            args << QStringLiteral("-n") << templateFile;
        args << file;
        // True means only that the process could be started, not that the document was opened in
        // it.
        return QProcess::startDetached(soffice, args);
    }
    return appContext().openUrl(QUrl::fromLocalFile(file).toString());
}

xoffice::Opener &opener()
{
    static xoffice::Opener o;
    return o;
}

// Returns a reference to the pointer so that setcalc can assign through it. The document is not
// owned here: whoever sets it must reset it to null before the document is destroyed.
xcalcdocument *&activeCalc()
{
    static xcalcdocument *doc = nullptr;
    return doc;
}

QString tempFolder()
{
    // The application's own temp folder comes first, the system's when none is configured. The
    // folder is created if needed, and callers append a file name directly to the result.
    QString dir = appContext().path(Folder::Tmp);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(nativePath(dir));
    return validatePath(dir);
}

// A new name in the temp folder for each export, so an export still open in the
// spreadsheet program is never overwritten.
QString tempFile(const QString &stem, const QString &ext)
{
    // The stamp is exact to the second, for example Liste_20240131-143005.xlsx; a second export
    // within the same second finds that name taken and gets Liste_20240131-143005_2.xlsx.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString file = nativePath(tempFolder() + stem + u'_' + stamp + u'.' + ext);
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = nativePath(tempFolder() + stem + u'_' + stamp + u'_' + QString::number(n) + u'.' + ext);
    return file;
}

// Checks the form only, dd.mm.yy or dd.mm.yyyy: 31.02.2024 passes here and is turned down by the
// caller's calendar check. The length is tested first, so the fixed positions 2 and 5 exist.
bool isDateText(const QString &t)
{
    if ((t.size() != 8 && t.size() != 10) || t.at(2) != u'.' || t.at(5) != u'.')
        return false;
    for (int i = 0; i < t.size(); ++i)
        if (i != 2 && i != 5 && !t.at(i).isDigit())
            return false;
    return true;
}

// Digits and at least one of - + _ / \ (telephone and file numbers).
bool isNumberCode(const QString &t)
{
    bool mark = false;
    for (QChar c : t) {
        // One character that is neither a mark nor a digit ends the test with false, so "12-34" is
        // a code but "12-a" and "-5,50" are not. Digits alone are none either, because a mark is
        // required.
        if (QStringLiteral("-+_/\\").contains(c))
            mark = true;
        else if (!c.isDigit())
            return false;
    }
    return mark;
}

const unsigned kHeadGrey = 0xC0C0C0;

// Common end of the spreadsheet exports. It closes the status window on both ways out, so an
// export that opened one must not return early without closing it.
bool saveAndShow(xcalcdocument &doc, const QString &file, QString *written)
{
    if (!doc.savedocument(file)) {
        prompter().statusClose();
        return MsgErr(QStringLiteral("Die Ausgabedatei '") + file +
                      QStringLiteral("' konnte nicht erstellt werden!"));
    }
    // Set before the program is started, so the caller learns the path even when the file was
    // written but could not be shown.
    if (written)
        *written = file;
    prompter().statusClose();
    return xoffice::showcalcdocument(file);
}

void progress(int row, int count)
{
    prompter().statusText(QString::number(row) + QStringLiteral(" von ") + QString::number(count) +
                          QStringLiteral(" Zeilen ausgegeben"));
}

} // namespace

namespace xoffice {

bool iscalcappl()
{
    // Any other code, a blank one included, means that no spreadsheet program is assigned.
    const QString v = calcVersion();
    return v == QStringLiteral("MSX") || v == QStringLiteral("OOC") || v == QStringLiteral("OOC2");
}

bool iswordappl()
{
    const QString v = wordVersion();
    return v == QStringLiteral("MSW") || v == QStringLiteral("OOW") || v == QStringLiteral("OOW2");
}

QString calcName()
{
    // Empty when no program is assigned; otherwise the name follows from the code's first two
    // letters alone.
    if (!iscalcappl())
        return QString();
    return isOpenOffice(calcVersion()) ? QStringLiteral("OpenOffice Calc")
                                       : QStringLiteral("Microsoft Excel");
}

QString calcversion()
{
    return calcVersion();
}

QString wordversion()
{
    return wordVersion();
}

QString wordName()
{
    if (!iswordappl())
        return QString();
    return isOpenOffice(wordVersion()) ? QStringLiteral("OpenOffice Writer")
                                       : QStringLiteral("Microsoft Word");
}

bool opencalc()
{
    // Starts nothing: it checks the configuration and tells the user when no program is assigned.
    // Exports call it first so that they stop before doing any work.
    if (iscalcappl())
        return true;
    MsgInfo(QStringLiteral("Keine Tabellenkalkulation zugeordnet"));
    return false;
}

bool openword()
{
    if (iswordappl())
        return true;
    MsgInfo(QStringLiteral("Keine Textverarbeitung zugeordnet"));
    return false;
}

bool showcalcdocument(const QString &file)
{
    // A function set with setOpener replaces the default way completely, the choice by program
    // code included. The third argument is the template, which a spreadsheet does not have.
    const bool ok = opener() ? opener()(QStringLiteral("calc"), file, QString())
                             : defaultOpener(QStringLiteral("calc"), file, QString());
    if (!ok)
        return MsgErr(calcName() + QStringLiteral(" konnte nicht gestartet werden!"));
    return true;
}

bool openworddocument(const QString &document, const QString &templateFile)
{
    // Both checks stand before statusOpen, so returning from them leaves no status window behind.
    // An empty template name means none is wanted and is not an error.
    if (!templateFile.isEmpty() && !QFileInfo::exists(templateFile))
        return MsgInfo(QStringLiteral("Die Dokumentvorlage ") + templateFile +
                       QStringLiteral(" ist nicht vorhanden!"));
    if (!QFileInfo::exists(document))
        return MsgInfo(QStringLiteral("Die Datei ") + document + QStringLiteral(" ist nicht vorhanden!"));
    prompter().statusOpen(QStringLiteral("Dokument öffnen"),
                          QStringLiteral("Textverarbeitung wird im Hintergrund gestartet..."));
    const bool ok = opener() ? opener()(QStringLiteral("word"), document, templateFile)
                             : defaultOpener(QStringLiteral("word"), document, templateFile);
    prompter().statusClose();
    if (!ok)
        return MsgErr(wordName() + QStringLiteral(" konnte nicht gestartet werden!"));
    return true;
}

void setOpener(Opener o)
{
    // Passing an empty function restores the default way of opening.
    opener() = std::move(o);
}

xcalcdocument *calc()
{
    return activeCalc();
}

void setcalc(xcalcdocument *doc)
{
    activeCalc() = doc;
}

} // namespace xoffice

// Decides for a list's text whether the cell gets a date, a number or the text itself. The order
// matters: dates come first, then the forms that must stay text, and only what is left is tried as
// a number.
Value calcCellValue(const QString &cell)
{
    const QString t = cell.trimmed();
    if (isDateText(t)) {
        // A two-digit year is placed in the 2000s: 12.03.24 becomes 12 March 2024.
        const QString year = t.size() == 10 ? t.mid(6) : QStringLiteral("20") + t.mid(6);
        const QDate d(year.toInt(), t.mid(3, 2).toInt(), t.left(2).toInt());
        // Days that do not exist, such as 31.02.2024, and years before 1900 stay the text they
        // were.
        if (d.isValid() && d.year() >= 1900)
            return Value(d);
        return Value(t);
    }
    // Telephone and file numbers such as 0221-4711 keep their form, and a text beginning with "="
    // is handed on as text.
    if (isNumberCode(t) || t.startsWith(u'='))
        return Value(t);
    // A leading zero marks a code, so 01234 stays text and keeps its zero, while 0,5 goes on to be
    // read as a number.
    if (t.startsWith(u'0') && !(t.size() > 1 && t.at(1) == u',') &&
        !(t.size() > 5 && t.at(2) == u'.' && t.at(5) == u'.'))
        return Value(t);
    // What the spreadsheet makes of a plain number: its value.
    static const QRegularExpression number(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    // Points count only as separators of full groups of three: 1.234,50 becomes 1234.5, but 1.23
    // does not match and stays text.
    if (number.match(t).hasMatch())
        return Value(QString(t).remove(u'.').replace(u',', u'.').toDouble());
    return Value(t);
}

QStringList listHeadings(const QString &columnNames)
{
    // An empty string would split into one empty heading, and the exports would then write a
    // heading row; the empty list tells them to leave it out.
    if (columnNames.isEmpty())
        return {};
    return columnNames.split(u';');
}

// Builds the row's opening, which RTF needs repeated before every table row.
QString rtfRowDefinition(const QList<int> &widths)
{
    QString def = QStringLiteral("\\trowd\\trgaph30\\trleft-30");
    int sum = 0;
    for (int w : widths) {
        // Each \cellx gives a cell's right edge measured from the row's start, so the widths are
        // added up: 100 and 200 give 1600 and 4800. The sum stops at 930, edge 14880, so columns
        // beyond it share that edge instead of running further right.
        sum = std::min(sum + w, 930);
        def += QStringLiteral("\\cellx") + QString::number(sum * 16);
    }
    return def;
}

QByteArray listRtf(const ListTable &list)
{
    const QString rowdef = rtfRowDefinition(list.widths);
    // The widths decide the number of columns. Further cells of a row are left out, and missing
    // ones are written empty, so that each row has as many \cell marks as its definition has
    // \cellx edges.
    const int columns = int(list.widths.size());
    QStringList lines;
    lines << QStringLiteral("{\\rtf1\\ansi\\deff0{\\stylesheet{\\s1 TabHead;}{\\s2 TabText;}}");
    // Cell texts are data: braces and backslashes in them are escaped too.
    auto row = [&](const QStringList &cells, const QString &style) {
        // The style name is put directly behind the backslash, so it must be s1 or s2, the two
        // styles that the first line defines.
        QString line = rowdef + QStringLiteral("\\pard\\plain\\") + style + QStringLiteral("\\intbl\\cgrid ");
        for (int c = 0; c < columns; ++c)
            line += fsRTFPlain(Value(cells.value(c).trimmed())) + QStringLiteral("\\cell ");
        lines << line + QStringLiteral("\\row\\pard ");
    };
    if (!list.headings.isEmpty())
        row(list.headings, QStringLiteral("s1"));
    for (const QStringList &r : list.rows)
        row(r, QStringLiteral("s2"));
    lines << QStringLiteral("}");
    // The result is bytes, one RTF row to a line, and ends with a line break after the closing
    // brace.
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

namespace {

// The configured spreadsheet program's export: the status window and a new document.
bool startCalcExport(xcalcdocument &doc)
{
    // Refused before the status window opens, so a caller can simply return on false.
    if (!xoffice::opencalc())
        return false;
    prompter().statusOpen(QStringLiteral("Liste exportieren"),
                          QStringLiteral("Tabellenkalkulation wird im Hintergrund gestartet..."));
    doc.newdocument();
    prompter().statusText(QStringLiteral("Datenfelder werden übertragen..."));
    return true;
}

} // namespace

// Export for the configured spreadsheet program: it ends with a message when none is assigned,
// shades the headings and takes over the column widths.
bool ListToCalc(const ListTable &list, QString *written)
{
    xcalcdocument doc;
    if (!startCalcExport(doc))
        return false;
    // As in the RTF export, the widths set the number of columns; value() gives an empty text
    // where a heading or a cell is missing.
    const int columns = int(list.widths.size());
    int first = 1;
    if (!list.headings.isEmpty()) {
        for (int c = 1; c <= columns; ++c) {
            doc.setcellbackcolor(1, c, kHeadGrey);
            doc.setcell(1, c, Value(list.headings.value(c - 1)));
            // A width of 0 or less leaves the column at the document's own width. Widths are
            // applied only together with headings.
            if (list.widths.at(c - 1) > 0)
                doc.setcolumnwidth(c, list.widths.at(c - 1));
        }
        // Data starts in row 2 below the headings, or in row 1 without them.
        first = 2;
    }
    const int count = int(list.rows.size());
    for (int r = 0; r < count; ++r) {
        for (int c = 1; c <= columns; ++c)
            doc.setcell(first + r, c, calcCellValue(list.rows.at(r).value(c - 1)));
        progress(r + 1, count);
    }
    prompter().statusText(QString::number(count) + QStringLiteral(" Zeilen ausgegeben"));
    return saveAndShow(doc, tempFile(QStringLiteral("Liste"), QStringLiteral("xlsx")), written);
}

bool ListToXLS(const ListTable &list, QString *written)
{
    // Does not ask for the configured program, unlike ListToCalc, so the file is written even when
    // none is assigned. Headings stay unshaded and the column widths unset.
    prompter().statusOpen(QStringLiteral("Liste nach Excel exportieren"),
                          QStringLiteral("Excel wird im Hintergrund gestartet..."));
    xcalcdocument doc;
    doc.newdocument();
    prompter().statusText(QStringLiteral("Datenfelder werden übertragen..."));
    const int columns = int(list.widths.size());
    int first = 1;
    if (!list.headings.isEmpty()) {
        for (int c = 1; c <= columns; ++c)
            doc.setcell(1, c, Value(list.headings.value(c - 1)));
        first = 2;
    }
    const int count = int(list.rows.size());
    for (int r = 0; r < count; ++r) {
        // Only a leading "=" is kept from being read as a formula; the rest is read
        // by the spreadsheet as it reads typed input.
        for (int c = 1; c <= columns; ++c) {
            const QString t = list.rows.at(r).value(c - 1).trimmed();
            doc.setcell(first + r, c, t.startsWith(u'=') ? Value(t) : calcCellValue(t));
        }
        progress(r + 1, count);
    }
    return saveAndShow(doc, tempFile(QStringLiteral("Liste"), QStringLiteral("xlsx")), written);
}

bool ArrayToXLS(const QList<QList<Value>> &array, const QString &headings, QString *written)
{
    // The first row sets the number of columns for the whole array, so it must exist and have at
    // least one cell. Later rows that are longer are cut, shorter ones filled up with empty cells.
    if (array.isEmpty() || array.first().isEmpty())
        return MsgErr(QStringLiteral("Kein Array übergeben!"));
    prompter().statusOpen(QStringLiteral("Array nach Excel exportieren"),
                          QStringLiteral("Excel wird im Hintergrund gestartet..."));
    xcalcdocument doc;
    doc.newdocument();
    // The headings come as one text separated by semicolons, for example "Name;Ort"; an empty text
    // writes no heading row.
    const QStringList heads = listHeadings(headings);
    const int columns = int(array.first().size());
    int first = 1;
    if (!heads.isEmpty()) {
        for (int c = 1; c <= columns; ++c)
            doc.setcell(1, c, Value(heads.value(c - 1)));
        first = 2;
    }
    // Each value passes through typetostr first, so the cells receive its text and not the typed
    // value.
    for (int r = 0; r < array.size(); ++r)
        for (int c = 1; c <= columns; ++c)
            doc.setcell(first + r, c, Value(typetostr(array.at(r).value(c - 1))));
    return saveAndShow(doc, tempFile(QStringLiteral("Array"), QStringLiteral("xlsx")), written);
}

namespace {

// Row 1 takes the column names and row 2 the first record. The values go in with the types the
// query gave them, without the guessing that calcCellValue does for lists.
void writeCursor(xcalcdocument &doc, const QueryResult &cursor, bool grey)
{
    for (int c = 0; c < cursor.columns.size(); ++c) {
        if (grey)
            doc.setcellbackcolor(1, c + 1, kHeadGrey);
        doc.setcell(1, c + 1, Value(cursor.columns.at(c).name));
    }
    for (int r = 0; r < cursor.rows.size(); ++r)
        for (int c = 0; c < cursor.columns.size(); ++c)
            doc.setcell(r + 2, c + 1, cursor.rows.at(r).value(c));
}

} // namespace

bool CursorToCalc(const QueryResult &cursor, QString *written)
{
    xcalcdocument doc;
    if (!startCalcExport(doc))
        return false;
    // The heading row is shaded here, while CursorToXLS leaves it plain.
    writeCursor(doc, cursor, true);
    return saveAndShow(doc, tempFile(QStringLiteral("Abfrage"), QStringLiteral("xlsx")), written);
}

bool CursorToXLS(const QueryResult &cursor, const QString &file, QString *written)
{
    xcalcdocument doc;
    doc.newdocument();
    writeCursor(doc, cursor, false);
    // A file name given by the caller is used as it is, without the time stamp that keeps the
    // names in the temp folder apart.
    const QString target = file.trimmed().isEmpty()
                               ? tempFile(QStringLiteral("Abfrage"), QStringLiteral("xlsx"))
                               : nativePath(file.trimmed());
    return saveAndShow(doc, target, written);
}

bool CursorToCSV(const QueryResult &cursor, const QString &defaultName, const QString &file, bool silent)
{
    QString target = file.trimmed();
    // Without a file name the user is asked for one. An empty answer ends the export with false
    // and without a message.
    if (target.isEmpty())
        target = prompter().saveFile(defaultName, {QStringLiteral("CSV")}, QStringLiteral("Datei speichern"));
    if (target.isEmpty())
        return false;
    xfilecsv csv;
    // Quote and separator are set before the first field is added, because they shape every line
    // of the file.
    csv.cfieldborder = QStringLiteral("\"");
    csv.cfieldseperator = QStringLiteral(",");
    if (!csv.create(target))
        return false;
    for (const ColumnInfo &c : cursor.columns)
        csv.addfield(Value(c.name));
    // write() ends the line gathered by addfield, so the column names become the first line and
    // each record one more.
    csv.write();
    for (const QList<Value> &row : cursor.rows) {
        // Goes by the cursor's columns and not by the row's length, so every line has the same
        // number of fields.
        for (int c = 0; c < cursor.columns.size(); ++c)
            csv.addfield(row.value(c));
        csv.write();
    }
    // The success of the export is that of closing the file. silent suppresses only the message
    // about the finished file, not the result.
    const bool ok = csv.close();
    if (ok && !silent)
        MsgInfo(QStringLiteral("Datei ") + target + QStringLiteral(" wurde erstellt!"));
    return ok;
}

// Copies a table template to a destination and returns the copy's path, or an empty text after a
// message. The installation's own templates win over the shipped one, the folder base\xls over
// base, and in each folder .xlsx over .xls.
QString provideXLSFile(const QString &name, const QString &destFolder, const QString &destFile)
{
    const QString sys = validatePath(appContext().path(Folder::Sys));
    QString source;
    for (const QString &candidate : {sys + QStringLiteral("base\\xls\\") + name + QStringLiteral(".xlsx"),
                                     sys + QStringLiteral("base\\xls\\") + name + QStringLiteral(".xls"),
                                     sys + QStringLiteral("base\\") + name + QStringLiteral(".xlsx"),
                                     sys + QStringLiteral("base\\") + name + QStringLiteral(".xls")}) {
        if (QFileInfo(nativePath(candidate)).isFile()) {
            source = nativePath(candidate);
            break;
        }
    }
    // Without a template of its own the installation takes the one shipped with the program.
    if (source.isEmpty()) {
        // The shipped templates can be found under ":/" only after their registration, which is
        // done once and only when the first template is needed from there.
        static std::once_flag once;
        std::call_once(once, initIoTemplateResources);
        const QString shipped = QStringLiteral(":/io/xls/") + name + QStringLiteral(".xlsx");
        if (QFileInfo::exists(shipped))
            source = shipped;
    }
    if (source.isEmpty()) {
        MsgErr(QStringLiteral("Die Tabellenvorlage '") + name + QStringLiteral("' ist nicht vorhanden!"));
        return QString();
    }
    // The extension comes from the template that was found, so the same call can yield an .xls or
    // an .xlsx file; callers have to use the returned path.
    const QString dest = nativePath(validatePath(transformPath(destFolder)) + buildFileName(destFile) + u'.' +
                                    QFileInfo(source).suffix());
    QDir().mkpath(QFileInfo(dest).absolutePath());
    // QFile::copy does not overwrite, so an earlier copy has to go first. If it cannot be removed,
    // the copying fails and the message below appears.
    QFile::remove(dest);
    const bool copied = QFile::copy(source, dest);
    if (!copied || !QFileInfo::exists(dest)) {
        MsgErr(QStringLiteral("Tabelle '") + (copied ? dest : QString()) +
               QStringLiteral("' konnte nicht angelegt werden."));
        return QStringLiteral("");
    }
    // A copy of a resource is read-only.
    QFile(dest).setPermissions(QFile(dest).permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return dest;
}

// Finds a document template by its name without extension. The newer format counts more than the
// folder: a .dotx in the user's folder is taken before a .dot in the common one. Empty when there
// is none, which openworddocument takes as opening without a template.
QString getDokumentVorlagenFile(const QString &name)
{
    const QString docs = validatePath(appContext().path(Folder::Doc));
    const QString userFolder = validatePath(appContext().path(Folder::User));
    if (docs.isEmpty() && userFolder.isEmpty())
        return QString();
    const QString user = userFolder + QStringLiteral("docs\\");
    for (const QString &candidate :
         {docs + name + QStringLiteral(".dotx"), user + name + QStringLiteral(".dotx"),
          docs + name + QStringLiteral(".dot"), user + name + QStringLiteral(".dot")})
        if (QFileInfo(nativePath(candidate)).isFile())
            return nativePath(candidate);
    return QString();
}

bool openWordDoc(const QString &document, const QString &templateFile)
{
    if (!xoffice::openword())
        return false;
    return xoffice::openworddocument(document, templateFile);
}

// Writes the list as an RTF table and opens it with the template "list" if there is one. The file
// name is fixed, so each export replaces the one before it.
bool ListToRTF(const ListTable &list, QString *written)
{
    if (!xoffice::openword())
        return false;
    prompter().statusOpen(QStringLiteral("Liste nach Word exportieren"),
                          QStringLiteral("Daten werden übertragen..."));
    const QString file = nativePath(tempFolder() + QStringLiteral("list.rtf"));
    QFile out(file);
    const QByteArray bytes = listRtf(list);
    // Besides opening, the number of bytes and the flush are checked, so a disk that fills up
    // while writing is reported instead of showing a cut-off document.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush()) {
        prompter().statusClose();
        return MsgErr(QStringLiteral("Die Ausgabedatei '") + file +
                      QStringLiteral("' konnte nicht erstellt werden!"));
    }
    // Closed before the word processor is started, so that it does not meet a file still held open
    // here.
    out.close();
    prompter().statusClose();
    if (written)
        *written = file;
    return xoffice::openworddocument(file, getDokumentVorlagenFile(QStringLiteral("list")));
}

namespace {

// What a cell expression writes: nothing ("__"), a formula ("f=", the "=" after the
// f belongs to it), a tag read as a number ("n=", thousands points dropped, decimal
// comma) or a tag's text.
struct CellExpr
{
    bool skip = false;
    QString formula;
    Value value;
};

// A tag's number as a cell takes it: thousands points dropped, the decimal comma, and what
// follows the number (an amount's " €") left aside rather than making the cell 0.
double tagNumber(QString text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]*(,[0-9]*)?"));
    // For "1.234,50 €" the point goes first, the match then takes "1234,50", and the result is
    // 1234.5. All parts of the pattern are optional, so a text without a leading number matches as
    // empty and gives 0. The text is taken by value because remove() changes it.
    return number.match(text.remove(u'.').trimmed()).captured(0).replace(u',', u'.').toDouble();
}

CellExpr cellExpr(const QString &expr, const QString &area, const TagContext &ctx)
{
    CellExpr e;
    if (expr.startsWith(QStringLiteral("__")))
        e.skip = true;
    else if (expr.startsWith(QStringLiteral("f=")))
        e.formula = expr.mid(1);
    else if (expr.startsWith(QStringLiteral("n=")))
        e.value = Value(tagNumber(getTag(expr.mid(2), area, ctx)));
    else
        e.value = Value(getTag(expr, area, ctx));
    return e;
}

} // namespace

void writeCellExpression(xcalcdocument &doc, int row, int column, const QString &expr, const QString &area,
                         const TagContext &ctx)
{
    const CellExpr e = cellExpr(expr, area, ctx);
    // The cell keeps what it holds, for instance the content of the template; an empty text would
    // be written over it.
    if (e.skip)
        return;
    if (!e.formula.isEmpty())
        doc.setcellformula(row, column, e.formula);
    else
        doc.setcell(row, column, e.value);
}

void setXLSCell(int row, int column, const QString &expr, const QString &area, const TagContext &ctx)
{
    // Does nothing while no document is set, so a caller need not check for one.
    if (xcalcdocument *doc = xoffice::calc())
        writeCellExpression(*doc, row, column, expr, area, ctx);
}

void setXLSRange(const QString &range, const QString &expr, const QString &area, const TagContext &ctx)
{
    xcalcdocument *doc = xoffice::calc();
    if (!doc)
        return;
    // The expression is evaluated once for the whole range, so a tag gives all its cells the same
    // value.
    const CellExpr e = cellExpr(expr, area, ctx);
    if (e.skip)
        return;
    if (!e.formula.isEmpty())
        doc->setrangeformula(range, e.formula);
    else
        doc->setrange(range, e.value);
}

} // namespace kita
