/*
 * Prints reports with Qt. A job gathers variables, fields and export settings; a print combines
 * them with a layout into a ReportDocument of pages whose items are placed in dots, and printEnd
 * turns that into a preview file, an export file or a call of the printer hook. The order is
 * jobOpen, the definitions, printStart, print (with printFields per row for lists), printEnd.
 * PageFull is a request, not an error: the caller calls print for the next page and, in a list,
 * printFields again for the same row. Windows come from reportsHooks, and a missing one gives
 * ErrNoWindow or is skipped.
 */
#include "reports/display.h"
#include "reports/engine.h"
#include "reports/hooks.h"
#include "reports/layout.h"
#include "reports/rtfreader.h"
#include "util/globals.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <memory>

namespace kita {

ReportEngine::~ReportEngine() = default;

namespace {

// Our own error numbers, shown to the user as "Fehler Nr.: ".
constexpr int ErrNoJob = -1;
constexpr int ErrLayout = -10;      // the layout file cannot be read
constexpr int ErrNotPrinting = -11; // a print call without a print started
constexpr int ErrExportType = -12;  // an export type we do not write
constexpr int ErrWrite = -13;       // the output file cannot be written
constexpr int ErrNoWindow = -14;    // no preview, printer, designer or editor in this program

constexpr double kCellPad = 1.0; // mm around a table cell's text

// A variable's text and its kind. The kind matters for rich texts: printLetterPage takes VarHtml
// as it is and converts anything else from RTF.
struct Var
{
    QString value;
    int type = ReportEngine::VarText;
};

// The state of one job. Variables, fields, folders and export settings outlast a print; the
// members from printing onwards belong to a print and are set up by printStart or when a page or
// letter begins.
struct Job
{
    QHash<QString, Var> vars; // names in lower case
    QHash<QString, QString> fields;
    QHash<QString, QChar> fieldTypes;
    QString previewFolder;
    QString printerDir;
    QString exportFile;                   // preview: where "Als PDF speichern" points
    QHash<QString, QString> exportParams; // "type/key" in lower case
    QString exportType;

    bool printing = false;
    int destination = 0;
    int project = ReportEngine::ProjectLabel;
    // Kept after loading because printEnd derives the name of the preview file from it.
    QString path;
    Layout layout; // its columns: those of the tables not switched off
    // The columns as loaded. printEnableObject builds layout.columns from these, so a table
    // switched off can be switched on again.
    QList<LayoutColumn> allColumns;
    ReportDocument doc;
    // Object names in lower case and without a leading colon, as printEnableObject stores them.
    QSet<QString> disabled;

    bool pageOpen = false;
    int pageOfPrint = 0; // pages begun in this print
    // In dots on the open list page: the top of the next row and the limit above the footer.
    double y = 0, bottom = 0;
    // Tells whether a row that does not fit may move to the next page (above 0) or has to be split
    // (0). The column heads do not count.
    int rowsOnPage = 0;
    // Rows completed in this print. A row split over pages counts once, when its last piece is
    // placed.
    int row = 0;
    // What of the current row's cells is left for the next page, when the row was
    // taller than a whole page; empty while no row goes on.
    QStringList rowRest;

    // The letter's body laid out at its box width. It serves to measure the slices; the pages
    // themselves get richHtml with an offset.
    std::unique_ptr<QTextDocument> rich;
    QString richHtml;
    bool richPending = false;
    double richOffset = 0;
    // The page within the current letter, whereas pageOfPrint runs on over several letters of one
    // print.
    int letterPage = 0;

    // Labels placed so far in this print; the remainder by the labels per page gives the cell.
    int labelCell = 0;
};

QString stemOf(const QString &path)
{
    // Takes off the folder and the last suffix, then cuts at the first blank: "liste neu.lst"
    // gives "liste".
    QString stem = QFileInfo(path).completeBaseName();
    const int blank = stem.indexOf(u' ');
    return blank >= 0 ? stem.left(blank) : stem;
}

// A colour as a layout gives it: a number (red + 256 green + 65536 blue) or a name;
// 0 for none.
quint32 colourOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool number = false;
    const qint64 n = t.toLongLong(&number);
    // Red is the lowest byte: 255 is red, 65280 green. The number 0 is opaque black and so differs
    // from the result 0, which means no colour; a negative number gives none.
    if (number)
        return n < 0 ? 0 : QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff)).rgba();
    const QColor c(t);
    return c.isValid() ? c.rgba() : 0;
}

// Anything not listed counts as false, the empty text too, so a list without an alternate
// condition is not shaded.
bool isTrue(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == u"T" || t == u".T." || t == u"1" || t == u"TRUE" || t == u"J" || t == u"Y";
}

class QtReportEngine final : public ReportEngine
{
public:
    int jobOpen() override
    {
        // Numbers start at 1 and are not used again after jobClose, so an old number finds no job
        // instead of a newer one.
        const int id = ++m_next;
        m_jobs[id] = std::make_unique<Job>();
        return id;
    }
    void jobClose(int job) override { m_jobs.erase(job); }
    void setDebug(int, int, const QString &) override {}
    void previewSetTempPath(int job, const QString &folder) override
    {
        if (Job *j = get(job))
            j->previewFolder = folder;
    }
    void setPrinterDefaultsDir(int job, const QString &folder) override
    {
        if (Job *j = get(job))
            j->printerDir = folder;
    }
    int version(int part) const override { return part == 1 ? 1 : 0; }

    int defineFieldStart(int job) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        // Removes the fields and their types but leaves the variables, so that the columns of a
        // previous table do not show up in the next.
        j->fields.clear();
        j->fieldTypes.clear();
        return Ok;
    }
    int defineVariable(int job, const QString &name, const QString &value, int type) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        j->vars.insert(name.trimmed().toLower(), Var{value, type});
        return Ok;
    }
    int defineField(int job, const QString &name, const QString &value) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        j->fields.insert(name.trimmed().toLower(), value);
        return Ok;
    }
    int defineFieldType(int job, const QString &name, QChar type) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        j->fieldTypes.insert(name.trimmed().toLower(), type);
        return Ok;
    }

    int defineLayout(int job, const QString &, int, const QString &path) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        if (!reportsHooks().designer)
            return ErrNoWindow;
        // The hook gets the present values as sorted "name=value" lines. Sorting is needed for a
        // stable list, as a QHash has no fixed order.
        QStringList samples;
        for (auto it = j->vars.cbegin(); it != j->vars.cend(); ++it)
            samples << it.key() + u'=' + it.value().value;
        for (auto it = j->fields.cbegin(); it != j->fields.cend(); ++it)
            samples << it.key() + u'=' + it.value();
        samples.sort();
        reportsHooks().designer(path, samples.join(u'\n'));
        return Ok;
    }

    int printStart(int job, int projectType, const QString &path, int destination) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        // Loaded into a local first: when loading or the test of the export type fails, the job
        // keeps its previous layout and print state.
        Layout l;
        if (!Layout::load(path, l))
            return ErrLayout;
        // The type comes from the last exportParameter call, which therefore has to come before
        // printStart.
        if (destination == ToExport && !exportTypes().contains(j->exportType.toUpper()))
            return ErrExportType;
        j->layout = l;
        j->allColumns = l.columns;
        j->path = path;
        j->project = projectType;
        j->destination = destination;
        j->doc = ReportDocument();
        // Each print begins with its objects switched on, so printEnableObject takes effect only
        // when called after printStart.
        j->disabled.clear();
        j->pageOpen = false;
        j->pageOfPrint = 0;
        j->row = 0;
        j->rowsOnPage = 0;
        j->rowRest.clear();
        j->rich.reset();
        j->richPending = false;
        j->labelCell = 0;
        j->printing = true;
        return Ok;
    }
    int printOptionsDialog(int) override
    {
        // Without a hook there is no dialog, and the print goes on as if it had been confirmed.
        if (reportsHooks().printOptions && !reportsHooks().printOptions())
            return Cancelled;
        return Ok;
    }

    // One call gives one label, one page of a letter, or the start of a list page. For a letter
    // PageFull means that the body goes on and print must be called again before the next letter's
    // values are of use.
    int print(int job) override
    {
        Job *j = get(job);
        if (!j || !j->printing)
            return j ? ErrNotPrinting : ErrNoJob;
        if (j->layout.kind == Layout::Label)
            return printLabel(*j);
        if (j->layout.kind == Layout::Letter)
            return printLetterPage(*j);
        // A list: the page with its variables; after a full page the next one.
        if (j->pageOpen)
            finishPage(*j);
        startListPage(*j);
        return Ok;
    }

    int printFields(int job) override
    {
        Job *j = get(job);
        if (!j || !j->printing)
            return j ? ErrNotPrinting : ErrNoJob;
        if (j->layout.columns.isEmpty())
            return Ok;
        // A list may begin with its rows: the first page opens by itself. After PageFull the page
        // is still open, though, and only print closes it and starts the next one.
        if (!j->pageOpen)
            startListPage(*j);
        const Layout &l = j->layout;
        const QFont font = displayFont(l.family, l.tableSize > 0 ? l.tableSize : l.size, false, false);
        const bool continued = !j->rowRest.isEmpty();
        QStringList cells;
        // A continued row prints what rowRest holds and not the fields, so the caller must repeat
        // the call for the same row and not move on to the next record.
        for (const LayoutColumn &c : l.columns)
            cells << (continued ? j->rowRest.value(int(cells.size())) : fieldValue(*j, c.field));
        // The height left for text, with the padding above and below the cell taken off.
        const double room = j->bottom - j->y - mmToDots(2 * kCellPad);
        // Per column, the number of characters that fit into the room. The row is whole only if
        // this reaches the full length in each column.
        QList<qsizetype> fits;
        bool whole = true;
        for (int n = 0; n < l.columns.size(); ++n) {
            fits << textFit(cells.at(n), font, mmToDots(l.columns.at(n).width - 2 * kCellPad), room);
            whole = whole && fits.last() >= cells.at(n).size();
        }
        // A row that does not fit starts the next page, unless it is alone on its page:
        // then it fills the page and goes on at the top of the next one.
        if (!whole && j->rowsOnPage > 0)
            return PageFull;
        double height = 0;
        QStringList rest;
        if (whole) {
            for (int n = 0; n < l.columns.size(); ++n)
                height = qMax(height,
                              textHeight(cells.at(n), font, mmToDots(l.columns.at(n).width - 2 * kCellPad)));
            height += mmToDots(2 * kCellPad);
        } else {
            for (int n = 0; n < cells.size(); ++n) {
                if (fits.at(n) < cells.at(n).size())
                    fits[n] = textFit(cells.at(n), font, mmToDots(l.columns.at(n).width - 2 * kCellPad), room,
                                      true);
                // Splits the cell: of 500 characters with 320 fitting, 320 stay here and 180 go to
                // the next page. A remainder of nothing but blanks is dropped, so that it does not
                // cause another page.
                const QString after = cells.at(n).mid(fits.at(n));
                rest << (after.trimmed().isEmpty() ? QString() : after);
                cells[n] = cells.at(n).left(fits.at(n));
            }
            // A split row takes the page down to its limit, whatever the length of its texts.
            height = j->bottom - j->y;
            // If dropping blanks left nothing in any column, the row is complete after all.
            // Without the clear, the list of empty texts would be taken for a row that goes on.
            if (std::all_of(rest.cbegin(), rest.cend(), [](const QString &r) { return r.isEmpty(); }))
                rest.clear();
        }
        DisplayPage &pg = j->doc.pages.last();
        double x = mmToDots(l.margins.left());
        // Rows count from 0, so the second, fourth and so on are shaded, provided the filled
        // condition is true. Since row does not advance during a split, the pieces of one row look
        // alike.
        if (j->row % 2 == 1 && isTrue(fill(*j, l.alternate))) {
            DisplayItem shade;
            shade.kind = DisplayItem::Box;
            shade.rect = QRectF(x, j->y, mmToDots(tableWidth(l)), height);
            shade.fill = QColor(232, 232, 232).rgba();
            pg.items << shade;
        }
        for (int n = 0; n < l.columns.size(); ++n) {
            const LayoutColumn &c = l.columns.at(n);
            // The fill is worked out anew for each row, so it may contain a field; a result of 0
            // draws no box.
            if (const quint32 back = c.fill.isEmpty() ? 0 : colourOf(fill(*j, c.fill))) {
                DisplayItem cell;
                cell.kind = DisplayItem::Box;
                cell.rect = QRectF(x, j->y, mmToDots(c.width), height);
                cell.pen = mmToDots(0.1);
                cell.fill = back;
                pg.items << cell;
            }
            DisplayItem i;
            i.kind = DisplayItem::Text;
            i.rect = QRectF(x + mmToDots(kCellPad), j->y + mmToDots(kCellPad),
                            mmToDots(c.width - 2 * kCellPad), height - mmToDots(2 * kCellPad));
            i.text = cells.at(n);
            // A piece of a row carried over to the next page is only text.
            i.type =
                continued || !rest.isEmpty() ? QChar() : j->fieldTypes.value(c.field.trimmed().toLower());
            i.family = l.family;
            i.size = l.tableSize > 0 ? l.tableSize : l.size;
            i.align = c.align;
            i.wrap = true;
            pg.items << i;
            x += mmToDots(c.width);
        }
        j->y += height;
        ++j->rowsOnPage;
        // Also stored when empty, which is what ends a continued row.
        j->rowRest = rest;
        // This piece is already on the page. The caller prints the next page and calls again with
        // the same row to place the remainder.
        if (!rest.isEmpty())
            return PageFull;
        ++j->row;
        return Ok;
    }

    int printFieldsEnd(int job) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        return j->printing ? Ok : ErrNotPrinting;
    }

    int printEnd(int job) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        if (!j->printing)
            return ErrNotPrinting;
        // A list's last page gets its footer here. Letter pages have already been closed by
        // printLetterPage.
        if (j->pageOpen)
            finishPage(*j);
        // Cleared before the output is written, so a failed output cannot be repeated by calling
        // printEnd again; the print has to start anew.
        j->printing = false;
        const QString title = fill(*j, QStringLiteral("{rp.listtitel}")).trimmed();
        switch (j->destination) {
        case ToPreview: {
            QDir().mkpath(j->previewFolder);
            return j->doc.save(previewFile(job, j->path, j->previewFolder)) ? Ok : ErrWrite;
        }
        case ToExport: {
            // The key is built as exportParameter stores it, for example "pdf/export.file".
            QString file = j->exportParams.value(j->exportType.toLower() + QStringLiteral("/export.file"));
            const QString folder =
                j->exportParams.value(j->exportType.toLower() + QStringLiteral("/export.path"));
            if (file.isEmpty())
                return ErrWrite;
            // The folder applies to a relative name only: "a.pdf" with "C:/out" becomes
            // "C:/out/a.pdf", while a full path is used as given.
            if (QFileInfo(file).isRelative() && !folder.isEmpty())
                file = QDir(folder).filePath(file);
            const QString type = j->exportType.toUpper();
            const bool written = type == u"RTF"   ? j->doc.writeRtf(file)
                                 : type == u"XLS" ? j->doc.writeXlsx(file)
                                                  : j->doc.writePdf(file, title);
            return written ? Ok : ErrWrite;
        }
        default:
            if (!reportsHooks().printer)
                return ErrNoWindow;
            // The printer hook tells a failure itself and offers the PDF instead; false is a
            // print the user declined or was told of, not one more error to show.
            return reportsHooks().printer(j->doc, title, false) ? Ok : Cancelled;
        }
    }

    int printEnableObject(int job, const QString &object, bool enable) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        // Names are compared in lower case and without the leading colon, so ":Table2" and
        // "table2" mean the same object.
        QString name = object.trimmed().toLower();
        if (name.startsWith(u':'))
            name.remove(0, 1);
        if (enable)
            j->disabled.remove(name);
        else
            j->disabled.insert(name);
        // A list of several tables prints the columns of those switched on.
        j->layout.columns.clear();
        for (const LayoutColumn &c : std::as_const(j->allColumns))
            if (c.object.isEmpty() || !j->disabled.contains(c.object.toLower()))
                j->layout.columns << c;
        return Ok;
    }

    int exportParameter(int job, const QString &type, const QString &key, const QString &value) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        // Besides storing the value this selects the export type, so the last call decides which
        // document is written.
        j->exportType = type.trimmed();
        j->exportParams.insert(type.trimmed().toLower() + u'/' + key.trimmed().toLower(), value);
        return Ok;
    }
    int exportFormat(int job, const QString &type) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        // Changes nothing: it only confirms that the type is the one chosen by exportParameter,
        // ignoring case.
        return type.compare(j->exportType, Qt::CaseInsensitive) == 0 ? Ok : ErrExportType;
    }
    int previewExportFile(int job, const QString &file) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        j->exportFile = file;
        return Ok;
    }

    QString previewFile(int, const QString &path, const QString &folder) const override
    {
        // Writing, showing and deleting a preview all get the file's name from here, so they find
        // the same file when given the same layout path and folder.
        return QDir(folder).filePath(stemOf(path) + QStringLiteral(".LL"));
    }
    int previewDisplay(int job, const QString &path, const QString &folder) override
    {
        Job *j = get(job);
        if (!j)
            return ErrNoJob;
        // The pages come from the file, but title and export file from the job, which must
        // therefore still be open with its variables.
        ReportDocument doc;
        if (!ReportDocument::load(previewFile(job, path, folder), doc))
            return ErrLayout;
        if (!reportsHooks().preview)
            return ErrNoWindow;
        reportsHooks().preview(doc, fill(*j, QStringLiteral("{rp.listtitel}")).trimmed(), j->exportFile);
        return Ok;
    }
    int previewToPdf(const QString &previewFile, const QString &pdfFile) override
    {
        ReportDocument doc;
        if (!ReportDocument::load(previewFile, doc))
            return ErrLayout;
        return doc.writePdf(pdfFile) ? Ok : ErrWrite;
    }
    int previewDeleteFiles(int job, const QString &path, const QString &folder) override
    {
        const QString f = previewFile(job, path, folder);
        // A file that does not exist counts as deleted; only a failed removal is an error.
        if (QFileInfo::exists(f) && !QFile::remove(f))
            return ErrWrite;
        return Ok;
    }

    int editRtf(int job, QString &text) override
    {
        if (!get(job))
            return ErrNoJob;
        if (!reportsHooks().rtfEditor)
            return ErrNoWindow;
        return reportsHooks().rtfEditor(text) ? Ok : Cancelled;
    }

private:
    // Null for an unknown or closed number, which the callers turn into ErrNoJob. The job stays
    // owned by m_jobs, so the pointer is good only until jobClose.
    Job *get(int job)
    {
        auto it = m_jobs.find(job);
        return it == m_jobs.end() ? nullptr : it->second.get();
    }

    static double tableWidth(const Layout &l)
    {
        double w = 0;
        for (const LayoutColumn &c : l.columns)
            w += c.width;
        return w;
    }

    // A column's field; a variable of the same name (the client's "ma.name") does not hide it.
    static QString fieldValue(const Job &j, const QString &name)
    {
        // Asks the fields first, the reverse of value, which serves as the fallback for names that
        // are no field.
        const auto f = j.fields.constFind(name.trimmed().toLower());
        return f != j.fields.cend() ? *f : value(j, name);
    }

    // The value of a variable or field; "page" the page of the print.
    static QString value(const Job &j, const QString &nameIn)
    {
        // Variables come first, then fields, the page number and the data objects. A variable
        // called "page" would therefore hide the page number.
        const QString name = nameIn.trimmed().toLower();
        auto v = j.vars.constFind(name);
        if (v != j.vars.cend())
            return v->value;
        auto f = j.fields.constFind(name);
        if (f != j.fields.cend())
            return *f;
        if (name == u"page")
            return QString::number(j.pageOfPrint);
        // "object.field" of a program-wide data object ("ma.oeffnungszeiten").
        const qsizetype dot = name.indexOf(u'.');
        // Split at the first dot, and not with an empty object name: "ma.oeffnungszeiten" asks
        // object "ma" for "oeffnungszeiten". The name is already in lower case here.
        if (dot > 0) {
            Value out;
            if (const DataObject *o = globals().object(name.left(dot));
                o && o->property(name.mid(dot + 1), out))
                return out.isNull() ? QString() : out.toString();
        }
        return QString();
    }

    // The documents an export writes.
    static const QSet<QString> &exportTypes()
    {
        static const QSet<QString> types = {QStringLiteral("PDF"), QStringLiteral("RTF"),
                                            QStringLiteral("XLS")};
        return types;
    }

    static QString fill(const Job &j, const QString &text)
    {
        // One pass over the text: on page 3 "Seite {page}" becomes "Seite 3". Values are appended
        // to out and not searched again, so braces inside a value stay as they are. An unknown
        // name leaves nothing, while "{}" does not match and remains.
        static const QRegularExpression re(QStringLiteral("\\{([^{}]+)\\}"));
        QString out;
        qsizetype last = 0;
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            out += value(j, m.captured(1));
            last = m.capturedEnd();
        }
        out += text.mid(last);
        return out;
    }

    static bool shown(const Job &j, const LayoutElement &e, bool firstPage)
    {
        // Switching an object off wins over its page setting. An empty or unknown setting means
        // that it appears on each page.
        if (!e.object.isEmpty() && j.disabled.contains(e.object.toLower()))
            return false;
        if (e.pages == u"first")
            return firstPage;
        if (e.pages == u"next")
            return !firstPage;
        return true;
    }

    // Draws elements at an origin (dots).
    void place(Job &j, const QList<LayoutElement> &elements, QPointF origin, bool firstPage)
    {
        // Works on the last page of the document, so newPage must have run before.
        DisplayPage &pg = j.doc.pages.last();
        const Layout &l = j.layout;
        for (const LayoutElement &e : elements) {
            if (!shown(j, e, firstPage))
                continue;
            const QRectF r(origin.x() + mmToDots(e.rect.x()), origin.y() + mmToDots(e.rect.y()),
                           mmToDots(e.rect.width()), mmToDots(e.rect.height()));
            DisplayItem i;
            switch (e.kind) {
            case LayoutElement::Text:
                i.kind = DisplayItem::Text;
                i.rect = r;
                // A carriage return in a value starts a new line, as in the engine's texts.
                i.text = fill(j, e.text)
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                             .replace(u'\r', u'\n');
                i.family = l.family;
                i.size = e.size > 0 ? e.size : l.size;
                i.bold = e.bold;
                i.italic = e.italic;
                i.align = e.align;
                i.wrap = e.wrap;
                // A text that is empty once filled gives no item. The continue goes on with the
                // next element and so skips the append below the switch.
                if (i.text.isEmpty())
                    continue;
                break;
            case LayoutElement::Line:
            case LayoutElement::Box:
                i.kind = e.kind == LayoutElement::Line ? DisplayItem::Line : DisplayItem::Box;
                i.rect = r;
                i.pen = mmToDots(e.pen);
                if (!e.fill.isEmpty())
                    i.fill = colourOf(fill(j, e.fill));
                break;
            case LayoutElement::Rich:
                continue; // the letter body is placed by the letter print
            }
            pg.items << i;
        }
    }

    void newPage(Job &j)
    {
        DisplayPage pg;
        pg.size = QSizeF(mmToDots(j.layout.page.width()), mmToDots(j.layout.page.height()));
        // Appending may move the pages in memory, so a reference to a page must be fetched after
        // this call, as startListPage does.
        j.doc.pages << pg;
        j.pageOpen = true;
        // Counted before anything is placed, so that "{page}" and the test for the first page
        // already see the new page's number.
        ++j.pageOfPrint;
    }

    void startListPage(Job &j)
    {
        newPage(j);
        const Layout &l = j.layout;
        const QPointF origin(mmToDots(l.margins.left()), mmToDots(l.margins.top()));
        place(j, l.header.elements, origin, j.pageOfPrint == 1);
        j.y = origin.y() + mmToDots(l.header.height);
        // For a page of 297 mm with a bottom margin of 10 and a footer of 15, rows may go down to
        // 272 mm.
        j.bottom = mmToDots(l.page.height() - l.margins.bottom() - l.footer.height);
        j.rowsOnPage = 0;
        if (l.columns.isEmpty())
            return;
        // The column heads and a rule under them.
        DisplayPage &pg = j.doc.pages.last();
        // The table's own size if the layout gives one, else the general size; printFields chooses
        // the same way, so heads and rows match.
        const double size = l.tableSize > 0 ? l.tableSize : l.size;
        const QFont font = displayFont(l.family, size, true, false);
        // The tallest title sets the height of the whole head, and longer titles wrap within their
        // column.
        double height = 0;
        for (const LayoutColumn &c : l.columns)
            height = qMax(height, textHeight(c.title, font, mmToDots(c.width - 2 * kCellPad)));
        height += mmToDots(2 * kCellPad);
        double x = origin.x();
        for (const LayoutColumn &c : l.columns) {
            DisplayItem i;
            i.kind = DisplayItem::Text;
            i.rect = QRectF(x + mmToDots(kCellPad), j.y + mmToDots(kCellPad),
                            mmToDots(c.width - 2 * kCellPad), height - mmToDots(2 * kCellPad));
            i.text = c.title;
            i.family = l.family;
            i.size = size;
            i.bold = true;
            i.align = c.align;
            i.wrap = true;
            pg.items << i;
            x += mmToDots(c.width);
        }
        j.y += height;
        DisplayItem rule;
        rule.kind = DisplayItem::Line;
        rule.rect = QRectF(QPointF(origin.x(), j.y), QPointF(origin.x() + mmToDots(tableWidth(l)), j.y));
        rule.pen = mmToDots(0.2);
        pg.items << rule;
    }

    void finishPage(Job &j)
    {
        const Layout &l = j.layout;
        // The footer is filled when the page closes and not when it begins, so it shows the
        // variables as they stand after the page's last row. Labels and letters have none.
        if (l.kind == Layout::List)
            place(j, l.footer.elements,
                  QPointF(mmToDots(l.margins.left()),
                          mmToDots(l.page.height() - l.margins.bottom() - l.footer.height)),
                  j.pageOfPrint == 1);
        j.pageOpen = false;
    }

    int printLabel(Job &j)
    {
        const LabelGrid &g = j.layout.labels;
        const int perPage = g.cols * g.rows;
        // With 3 columns and 8 rows a page holds 24 labels: label 24, counted from 0, is cell 0 of
        // a new page, and cell 4 lies in column 1 of row 1.
        const int cell = j.labelCell % perPage;
        if (cell == 0) {
            if (j.pageOpen)
                finishPage(j);
            newPage(j);
        }
        const int col = cell % g.cols, row = cell / g.cols;
        const QPointF origin(mmToDots(g.left + col * (g.width + g.hgap)),
                             mmToDots(g.top + row * (g.height + g.vgap)));
        // Treated as a first page for each label, so elements meant for "next" pages do not appear
        // on labels.
        place(j, j.layout.elements, origin, true);
        ++j.labelCell;
        return Ok;
    }

    int printLetterPage(Job &j)
    {
        const Layout &l = j.layout;
        const LayoutElement *body = nullptr;
        // The first rich element shown on a first page is the body, which may run over several
        // pages. The search is the same on later pages, so the body does not change within a
        // letter.
        for (const LayoutElement &e : l.elements)
            if (e.kind == LayoutElement::Rich && shown(j, e, true)) {
                body = &e;
                break;
            }
        // Nothing pending means that a new letter begins: the body is converted and laid out once.
        // On later pages this layout is used further, so a change of the body's variable has no
        // effect until the letter is finished.
        if (!j.richPending) {
            j.letterPage = 1;
            j.richOffset = 0;
            j.rich.reset();
            if (body) {
                const Var v = j.vars.value(body->text.toLower());
                j.richHtml = v.type == VarHtml ? v.value : rtfToHtml(v.value);
                j.rich.reset(makeRichDocument(j.richHtml, mmToDots(body->rect.width())));
            }
        } else {
            ++j.letterPage;
        }
        newPage(j);
        const bool first = j.letterPage == 1;
        // First or next page is decided within the letter and not within the print, so the second
        // letter of a run gets its first-page elements again.
        place(j, l.elements, QPointF(0, 0), first);
        // The other rich texts (head and foot blocks) in their boxes, as far as they go.
        for (const LayoutElement &e : l.elements) {
            if (e.kind != LayoutElement::Rich || &e == body || !shown(j, e, first))
                continue;
            const Var v = j.vars.value(e.text.toLower());
            if (v.value.trimmed().isEmpty())
                continue;
            DisplayItem i;
            i.kind = DisplayItem::Rich;
            i.rect = QRectF(mmToDots(e.rect.x()), mmToDots(e.rect.y()), mmToDots(e.rect.width()),
                            mmToDots(e.rect.height()));
            i.text = v.type == VarHtml ? v.value : rtfToHtml(v.value);
            pg(j).items << i;
        }
        bool more = false;
        if (body && j.rich) {
            // Later pages may have a box of their own for the body; without a valid one the first
            // page's box is used.
            const QRectF box = !first && body->nextRect.isValid() ? body->nextRect : body->rect;
            const double end = richSliceEnd(*j.rich, j.richOffset, mmToDots(box.height()));
            DisplayItem i;
            i.kind = DisplayItem::Rich;
            // Only as high as the slice that ends at a suitable place, not the whole box.
            i.rect = QRectF(mmToDots(box.x()), mmToDots(box.y()), mmToDots(box.width()), end - j.richOffset);
            i.text = j.richHtml;
            i.offset = j.richOffset;
            pg(j).items << i;
            j.richOffset = end;
            // Half a dot is allowed for rounding, so that no empty page follows. With a body 2000
            // high and a first slice ending at 1200 the letter goes on; a second ending at 2000
            // finishes it.
            more = end < j.rich->size().height() - 0.5;
        }
        finishPage(j);
        // Tells the next print call whether to continue this letter or to begin a new one.
        j.richPending = more;
        return more ? PageFull : Ok;
    }

    static DisplayPage &pg(Job &j) { return j.doc.pages.last(); }

    std::map<int, std::unique_ptr<Job>> m_jobs;
    int m_next = 0;
};

} // namespace

std::unique_ptr<ReportEngine> makeQtReportEngine()
{
    return std::make_unique<QtReportEngine>();
}

} // namespace kita
