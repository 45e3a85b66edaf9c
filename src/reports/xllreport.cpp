/*
 * Drives a report engine job from layout file to finished output. A run goes through open, which
 * finds the layout and sets cformat and cprojecttype, then printbeginn or exportbeginn, the
 * printing calls, and printend or exportend. lprinting is true between a successful start and its
 * end, so an end without a start does nothing. printlist walks the whole path for a report cursor,
 * redefining variables and fields from the current row before the engine prints them. One shared
 * binding is kept for the program: llstart makes it, goLL hands it out, llend and llrelease drop
 * it.
 */
#include "reports/xllreport.h"

#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "reports/letterformat.h"
#include "reports/mailer.h"
#include "reports/reportpar.h"
#include "reports/reportsettings.h"
#include "reports/rowtags.h"
#include "reports/systemrows.h"
#include "reports/xrepgen.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/expr.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// Holds the one binding behind goLL, llstart, llend and llrelease; returned by reference so that
// they can fill and reset it. Empty until llstart has succeeded.
std::unique_ptr<xllreport> &theBinding()
{
    static std::unique_ptr<xllreport> b;
    return b;
}

// An empty folder stays empty: adding a slash would turn "no folder" into the root of the file
// system.
QString withSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// A file of a folder by name, the case of the name aside (layouts are named as the
// program names them, "liste.LST" for "liste.lst").
QString findInFolder(const QString &folder, const QString &name)
{
    // The exact name wins, so the folder is scanned just when that file does not exist.
    const QString direct = QDir(folder).filePath(name);
    if (QFileInfo::exists(direct))
        return direct;
    // The folder is taken from the joined path, so a name with a subfolder is looked up in that
    // subfolder. The case is ignored for the file name, not for the folders before it.
    const QFileInfo fi(direct);
    const QDir dir(fi.absolutePath());
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

// The current client's record and the logged-in user's, as far as the system tables hold them.
QueryResult systemRow(const QString &table, const QString &key, const Value &value)
{
    // The key goes into the statement as plain text and must be a fixed column name; the value is
    // bound as a parameter.
    return systemRows(table, QStringLiteral(" WHERE ") + key + QStringLiteral(" = ? LIMIT 1"), {value});
}

} // namespace

// Takes ownership of the engine handed in, or makes the Qt one for a null pointer. A job that
// cannot be opened is reported but does not stop construction: lljob stays negative, which llstart
// checks before it keeps the object.
xllreport::xllreport(std::unique_ptr<ReportEngine> engine)
    : m_engine(engine ? std::move(engine) : makeQtReportEngine())
{
    lljob = m_engine->jobOpen();
    if (lljob < 0)
        MsgErr(QStringLiteral("Fehler bei der Initialisierung des Druckmoduls\rFehler Nr.: ") +
               QString::number(lljob));
    const AppContext &ctx = appContext();
    const int debug = int(contextNumber(reportSettingDefs().lldebug));
    if (debug > 0)
        m_engine->setDebug(lljob, debug, QDir(ctx.folder(u't')).filePath(QStringLiteral("ll.log")));
    cpreviewpath = ctx.folder(u't');
    m_engine->previewSetTempPath(lljob, cpreviewpath);
    // A blank setting falls back to "repll/" below the user folder; the folder is created before
    // the engine is told to keep its printer defaults there.
    QString printers = contextText(reportSettingDefs().benutzerdruckerpfad);
    if (printers.trimmed().isEmpty())
        printers = withSlash(ctx.folder(u'u')) + QStringLiteral("repll/");
    cprinterpath = withSlash(printers.trimmed());
    if (!QDir(cprinterpath).exists())
        QDir().mkpath(cprinterpath);
    m_engine->setPrinterDefaultsDir(lljob, cprinterpath);
    lprinting = false;
}

xllreport::~xllreport()
{
    m_engine->jobClose(lljob);
}

// Common check for engine results: 0 and Cancelled pass without a message, other codes are shown.
// It does not interrupt the caller, so code that must stop on an error has to test the result
// itself.
void xllreport::dollfun(int result)
{
    // A print the user declined ends quietly.
    if (result != 0 && result != ReportEngine::Cancelled)
        MsgInfo(QStringLiteral("Fehler bei der Druckausgabe\rFehler Nr.: ") + QString::number(result));
}

// Selects the layout for the following print, export or design run. A letter without a format name
// takes the one from the options. cformat and cprojecttype change only once the file has been
// found, so a failed open leaves the previous layout selected.
bool xllreport::open(const QString &format, bool letter)
{
    QString name = format;
    if (letter) {
        name = format.trimmed();
        if (name.isEmpty())
            name = opt::rtfbriefformat.value().toString().trimmed();
    }
    if (name.trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Kein Format angegeben!"));
    // Always relative to the program's layout folder.
    const QString folder = withSlash(appContext().folder(u'a')) + QStringLiteral("repll/");
    const QString path = findInFolder(folder, name.trimmed());
    if (path.isEmpty())
        return MsgInfo(QStringLiteral("Formatdatei '") + folder + name.trimmed() +
                       QStringLiteral("' ist nicht vorhanden!"));
    cformat = path;
    // The ending decides the project type, whatever its case: "liste.lst" is compared as
    // "LISTE.LST" and becomes a list, while any other ending makes a label project. printend and
    // exportend rely on this to know whether list fields need finishing.
    cprojecttype = path.toUpper().endsWith(u".LST") ? ReportEngine::ProjectList : ReportEngine::ProjectLabel;
    definestdvars();
    // A newly opened layout counts as one page, at page 1, until a caller sets another total.
    resetletterpage(1);
    return true;
}

// Starts a print of the layout chosen by open, which must have run before. Returns true only when
// the engine is ready to print; otherwise lprinting is not set and a later printend returns at
// once.
bool xllreport::printbeginn(bool preview)
{
    lpreview = preview;
    nprintedpages = 0;
    int rc = m_engine->printStart(lljob, cprojecttype, cformat,
                                  preview ? ReportEngine::ToPreview : ReportEngine::ToPrinter);
    // The printer options are asked for after a successful start, and not for a preview. The
    // dialog's result replaces that of the start, so cancelling it takes the same way out as a
    // cancelled start.
    if (!preview && lprinterdialog && rc == 0)
        rc = m_engine->printOptionsDialog(lljob);
    if (rc == ReportEngine::Cancelled) {
        // The started job has to be ended here, since printend would skip it while lprinting is
        // false.
        dollfun(m_engine->printEnd(lljob));
        return false;
    }
    if (rc != 0) {
        MsgInfo(QStringLiteral("Fehler bei der Druckausgabe\rFehler Nr.: ") + QString::number(rc));
        return false;
    }
    lprinting = true;
    return true;
}

bool xllreport::printstart(const QString &format, bool preview)
{
    if (!open(format))
        return false;
    // Empty RTF and HTML texts make both variables known before the print starts; printrtfpage and
    // printhtmlpage replace them with the real content page by page.
    definertfvar(QStringLiteral("{\\rtf1\\ansi\\deff0\\par }"));
    definehtmlvar(QStringLiteral("<html></html>"));
    return printbeginn(preview);
}

// Starts an export of the layout already held in cformat; it does not open one itself. File,
// folder and quiet mode are handed over before printStart, the export format after it. Finish with
// exportend, which leaves out the preview steps of printend.
bool xllreport::exportbeginn(const QString &type, const QString &file, const QString &folder)
{
    m_exportType = type;
    dollfun(m_engine->exportParameter(lljob, type, QStringLiteral("Export.File"), file));
    dollfun(m_engine->exportParameter(lljob, type, QStringLiteral("Export.Path"), folder));
    dollfun(m_engine->exportParameter(lljob, type, QStringLiteral("Export.Quiet"), QStringLiteral("1")));
    nprintedpages = 0;
    const int rc = m_engine->printStart(lljob, cprojecttype, cformat, ReportEngine::ToExport);
    if (rc == ReportEngine::Cancelled) {
        dollfun(m_engine->printEnd(lljob));
        return false;
    }
    // A failed start is reported, not taken for a running export.
    if (rc != 0) {
        MsgInfo(QStringLiteral("Fehler bei der Druckausgabe\rFehler Nr.: ") + QString::number(rc));
        return false;
    }
    dollfun(m_engine->exportFormat(lljob, type));
    lprinting = true;
    return true;
}

// Prints the current variables over as many pages as their content needs. With a three-page text
// the engine answers PageFull twice and then 0: nprintedpages grows by 3 and letterpage goes from
// 1 to 3. letterpage is raised before the next print so that the new page shows its own number.
void xllreport::printpage()
{
    int rc = m_engine->print(lljob);
    ++nprintedpages;
    while (rc == ReportEngine::PageFull) {
        nextletterpage();
        rc = m_engine->print(lljob);
        ++nprintedpages;
    }
    if (rc != 0)
        MsgInfo(QStringLiteral("LL-Fehler: ") + QString::number(rc));
}

// Prints the variables once and counts a page, without following up on PageFull; the list loops
// use it to begin a page.
void xllreport::printvars()
{
    m_engine->print(lljob);
    ++nprintedpages;
}

void xllreport::printfields()
{
    // PageFull means the row did not fit: printvars begins a new page and the same row is tried
    // again.
    while (m_engine->printFields(lljob) == ReportEngine::PageFull)
        printvars();
}

// Ends a print and handles what is left of it. Does nothing unless a print is running, so a second
// call has no effect. justEnd stops after the engine's end, without export or display. An
// exportFile is written from the preview before the display, or with saveAsFile as a PDF after it.
void xllreport::printend(const QString &exportFile, bool saveAsFile, bool justEnd)
{
    if (!lprinting)
        return;
    // Ending a list can itself fill pages, so the call is repeated until the engine no longer
    // answers PageFull. Labels have no list fields to finish.
    if (cprojecttype == ReportEngine::ProjectList)
        while (m_engine->printFieldsEnd(lljob) == ReportEngine::PageFull) {
        }
    const int rc = m_engine->printEnd(lljob);
    // Cleared before the result is looked at, so that a failed end does not leave the binding
    // marked as printing.
    lprinting = false;
    if (rc != 0) {
        dollfun(rc);
        return;
    }
    if (justEnd)
        return;
    if (!saveAsFile && !exportFile.isEmpty())
        dollfun(m_engine->previewExportFile(lljob, exportFile));
    if (!lpreview)
        return;
    const QString preview = m_engine->previewFile(lljob, cformat, cpreviewpath);
    if (!QFileInfo::exists(preview)) {
        MsgInfo(QStringLiteral("Die Druckvorschau-Datei ist nicht vorhanden!\r(") + preview + u')');
        return;
    }
    dollfun(m_engine->previewDisplay(lljob, cformat, cpreviewpath));
    if (saveAsFile && !exportFile.isEmpty())
        dollfun(m_engine->previewToPdf(preview, exportFile));
    // Deleted last, because both the display and the PDF are made from these files.
    dollfun(m_engine->previewDeleteFiles(lljob, cformat, cpreviewpath));
}

void xllreport::exportend()
{
    if (!lprinting)
        return;
    if (cprojecttype == ReportEngine::ProjectList)
        while (m_engine->printFieldsEnd(lljob) == ReportEngine::PageFull) {
        }
    const int rc = m_engine->printEnd(lljob);
    lprinting = false;
    // A file that could not be written is not a silent success.
    dollfun(rc);
}

// Trims the value; definerepvars and the list items go to the engine directly and keep their
// blanks.
void xllreport::definevar(const QString &name, const QString &value)
{
    dollfun(m_engine->defineVariable(lljob, name, value.trimmed()));
}

void xllreport::definefield(const QString &name, const QString &value)
{
    dollfun(m_engine->defineField(lljob, name, value.trimmed()));
}

// Defines an RTF variable, "RTF-Field" when no name is given. The file's content takes precedence
// over templ, but a file that cannot be opened or is empty leaves templ in use.
void xllreport::definertfvar(const QString &templ, const QString &rtfFile, const QString &name)
{
    const QString var = name.isEmpty() ? QStringLiteral("RTF-Field") : name;
    QString text = templ;
    if (!rtfFile.isEmpty()) {
        QFile f(transformPath(rtfFile));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            // Latin-1 maps each byte to one character, so the bytes of the RTF file reach the
            // string unchanged in number and value.
            if (!bytes.isEmpty())
                text = QString::fromLatin1(bytes);
        }
    }
    dollfun(m_engine->defineVariable(lljob, var, text, ReportEngine::VarRtf));
}

void xllreport::definehtmlvar(const QString &html)
{
    dollfun(m_engine->defineVariable(lljob, QStringLiteral("HTML-Field"), html, ReportEngine::VarHtml));
}

void xllreport::printrtfpage(const QString &templ, const QString &rtfFile)
{
    definertfvar(templ, rtfFile);
    printpage();
}

void xllreport::printhtmlpage(const QString &html)
{
    definehtmlvar(html);
    printpage();
}

// Sets the page counter back to 1 for a new letter. A count of 0 leaves the total in "letterpages"
// as it was; another count replaces it.
void xllreport::resetletterpage(int count)
{
    if (count != 0)
        dollfun(m_engine->defineVariable(lljob, QStringLiteral("letterpages"), QString::number(count),
                                         ReportEngine::VarNumber));
    letterpage = 1;
    dollfun(m_engine->defineVariable(lljob, QStringLiteral("letterpage"), QString::number(letterpage),
                                     ReportEngine::VarNumber));
}

void xllreport::nextletterpage()
{
    ++letterpage;
    dollfun(m_engine->defineVariable(lljob, QStringLiteral("letterpage"), QString::number(letterpage),
                                     ReportEngine::VarNumber));
}

void xllreport::startdesigner()
{
    if (cformat.isEmpty()) {
        MsgInfo(QStringLiteral("Kein Format angegeben!"));
        return;
    }
    m_engine->defineLayout(lljob, QStringLiteral("Designer"), cprojecttype, cformat);
}

// Lets the user edit RTF text and returns the result. Cancelling shows in leditcanceled, not in
// the returned text, so callers have to check the flag; it is reset on each call.
QString xllreport::editrtf(const QString &text)
{
    leditcanceled = false;
    QString edited = text;
    if (m_engine->editRtf(lljob, edited) == ReportEngine::Cancelled)
        leditcanceled = true;
    return edited;
}

QString xllreport::getversion() const
{
    return QStringLiteral("List&Label Version: ") + QString::number(m_engine->version(1)) + u'.' +
           QString::number(m_engine->version(2));
}

void xllreport::enableobject(const QString &name, bool enable)
{
    // The leading colon is part of the object name passed to the engine: "Logo" is sent as
    // ":Logo".
    m_engine->printEnableObject(lljob, u':' + name.trimmed(), enable);
}

// Defines the client (ma.), user (us.) and program (sy.) variables. open and designlist call it
// before the report's own variables are defined.
void xllreport::definestdvars()
{
    m_engine->defineFieldStart(lljob);
    const QueryResult m =
        systemRow(QStringLiteral("sysman"), QStringLiteral("mannr"), appContext().clientNumber());
    // Not every client table holds all of these columns; a missing one reads as empty.
    auto col = [&](const char *name) { return m.valueOr(0, QString::fromLatin1(name)).toString().trimmed(); };
    // True when the column exists and has one of the types C, M or X. Variables guarded by it are
    // not defined at all otherwise, while the unguarded ones are defined as empty.
    auto hasText = [&](const char *name) {
        const int i = m.columnIndex(QString::fromLatin1(name));
        return i >= 0 &&
               (m.columns.at(i).type == u'C' || m.columns.at(i).type == u'M' || m.columns.at(i).type == u'X');
    };
    definevar(QStringLiteral("ma.einrichtung"), col("einrichtng"));
    definevar(QStringLiteral("ma.name"), cwc(col("name"), col("name2")));
    definevar(QStringLiteral("ma.name1"), col("name"));
    definevar(QStringLiteral("ma.name2"), col("name2"));
    if (hasText("zusatz"))
        definevar(QStringLiteral("ma.zusatz"), col("zusatz"));
    definevar(QStringLiteral("ma.strasse"), col("strasse"));
    definevar(QStringLiteral("ma.plz"), col("plz"));
    definevar(QStringLiteral("ma.ort"), col("ort"));
    definevar(QStringLiteral("ma.telefon"), col("telefon"));
    definevar(QStringLiteral("ma.fax"), col("fax"));
    definevar(QStringLiteral("ma.email"), col("email"));
    if (hasText("ansprechp"))
        definevar(QStringLiteral("ma.ansprechpartner"), col("ansprechp"));
    if (hasText("apfunktion"))
        definevar(QStringLiteral("ma.funktion"), col("apfunktion"));
    // The user fields need no report row, so the tags get an empty scope.
    const ExprScope none;
    const RowTagContext tags(none);
    definevar(QStringLiteral("us.name"), tags.userField(QStringLiteral("name")));
    definevar(QStringLiteral("us.zeichen"), tags.userField(QStringLiteral("zeichen")));
    definevar(QStringLiteral("us.funktion"), tags.userField(QStringLiteral("funktion")));
    definevar(QStringLiteral("us.telefon"), tags.userField(QStringLiteral("telefon")));
    definevar(QStringLiteral("us.telefax"), tags.userField(QStringLiteral("telefax")));
    definevar(QStringLiteral("us.email"), tags.userField(QStringLiteral("email")));
    definevar(QStringLiteral("sy.appversion"),
              identity::appName.toString() + u' ' + identity::version.toString());
    definevar(QStringLiteral("sy.reportdate"), formatDate(appContext().today(), QStringLiteral("M4")));
    definevar(QStringLiteral("sy.reportdatelong"), formatDate(appContext().today(), QStringLiteral("L")));
}

// Defines the ad. variables from one address record. Without a connection, the table or a matching
// record it returns before defining any of them.
void xllreport::defineadrvars(qint64 adrnr)
{
    // The addresses: the server's while the program works on one.
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (!c || !tablePresent(QStringLiteral("adressen")))
        return;
    QueryResult a;
    if (!c->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE adrnr = ?"),
                  {adrnr}, a) ||
        a.isEmpty())
        return;
    auto col = [&](const char *name) { return a.value(0, QString::fromLatin1(name)).toString().trimmed(); };
    auto has = [&](const char *name) { return a.columnIndex(QString::fromLatin1(name)) >= 0; };
    definevar(QStringLiteral("ad.einrichtung"), col("einrichtng"));
    // Defined even without the column, then as empty; ad.ortsteil and ad.email are left undefined
    // in that case.
    definevar(QStringLiteral("ad.einrichtung2"), has("einrichtn2") ? col("einrichtn2") : QString());
    definevar(QStringLiteral("ad.anrede"), col("anrede"));
    definevar(QStringLiteral("ad.name"), formatName(col("titel"), col("vorname"), col("name")));
    definevar(QStringLiteral("ad.nachname"), col("name"));
    definevar(QStringLiteral("ad.vorname"), col("vorname"));
    definevar(QStringLiteral("ad.adrtitel"), col("titel"));
    if (has("ortsteil"))
        definevar(QStringLiteral("ad.ortsteil"), col("ortsteil"));
    definevar(QStringLiteral("ad.strasse"), col("strasse"));
    definevar(QStringLiteral("ad.lkz"), col("lkz"));
    definevar(QStringLiteral("ad.plz"), col("plz"));
    definevar(QStringLiteral("ad.wohnort"), col("wohnort"));
    definevar(QStringLiteral("ad.ort"), FormatOrt(col("lkz"), col("plz"), col("wohnort")));
    if (has("email"))
        definevar(QStringLiteral("ad.email"), col("email"));
}

void xllreport::definerepvars(const xReportPar &par)
{
    auto def = [this](const char *name, const QString &value) {
        dollfun(m_engine->defineVariable(lljob, QString::fromLatin1(name), value));
    };
    def("rp.mandantname", par.mandantname);
    def("rp.mandantanschrift", par.mandantanschrift);
    def("rp.mandanttelfax", par.mandanttelfax);
    def("rp.listtitel", par.listtitel);
    def("rp.listuntertitel", par.listuntertitel);
    def("rp.logofile", par.logofile);
    def("rp.logotype", astr(par.logotype));
}

// Turns the report's two item lists into aVars and aFields. Items are separated by ";" and their
// parts by "|", in the order name, expression, kind.
void xllreport::initlistvarsfields(const QString &vars, const QString &fields)
{
    auto parse = [](const QString &text) {
        QList<ListItem> out;
        const QString t = crtosp(text);
        const int n = t.trimmed().isEmpty() ? 0 : GetParamCount(t, QStringLiteral(";"));
        for (int i = 1; i <= n; ++i) {
            const QString item = GetParam(t, i, QStringLiteral(";"));
            if (i == n && item.trimmed().isEmpty())
                break; // a trailing ";" adds no item
            ListItem li;
            li.name = GetParam(item, 1, QStringLiteral("|")).trimmed();
            li.expr = GetParam(item, 2, QStringLiteral("|")).trimmed();
            li.kind = GetParam(item, 3, QStringLiteral("|")).trimmed();
            if (li.kind.isEmpty())
                li.kind = QStringLiteral("F");
            // Without an expression, the name minus its first three characters is used. "ki.ort"
            // alone thus becomes the expression "ort" of kind "F", while "ki.ort|plz" evaluates
            // "plz".
            if (li.expr.isEmpty())
                li.expr = li.name.mid(3);
            out << li;
        }
        return out;
    };
    aVars = parse(vars);
    aFields = parse(fields);
}

// Gives the items their values for the row at rows.current. Kind "F" is evaluated as an
// expression, other kinds are resolved as a tag made from the expression. A failing expression is
// reported and its item still defined, with an empty value.
void xllreport::defineListItems(const QList<ListItem> &items, bool fields)
{
    const RowTagContext tags(rows);
    for (const ListItem &li : items) {
        QString value;
        // Stays a null character for tags, failed expressions and null values; only an evaluated
        // value that is not null supplies a type.
        QChar type;
        if (li.kind.compare(u"F", Qt::CaseInsensitive) == 0) {
            const ExprResult r = evaluate(li.expr, rows);
            if (!r.ok)
                MsgErr(QStringLiteral("Fehler im Ausdruck '") + li.expr + QStringLiteral("': ") + r.error);
            else {
                value = outputtext(r.value);
                if (!r.value.isNull())
                    type = r.value.type();
            }
        } else {
            value = getTag(u'<' + li.expr + u'>', QString(), tags);
        }
        dollfun(fields ? m_engine->defineField(lljob, li.name, value)
                       : m_engine->defineVariable(lljob, li.name, value));
        if (fields)
            dollfun(m_engine->defineFieldType(lljob, li.name, type));
    }
}

void xllreport::definelistvars()
{
    defineListItems(aVars, false);
}

void xllreport::definelistfields()
{
    defineListItems(aFields, true);
}

// Prints the report's cursor as a list, from opening the layout to showing the preview. Returns
// false when the layout cannot be opened or the print does not start.
bool xllreport::printlist(xreport &report)
{
    lpreview = report.lpreview;
    creportalias = report.creportalias;
    if (!open(report.cformat))
        return false;
    initlistvarsfields(report.definition().value(QStringLiteral("vars")).toString(),
                       report.definition().value(QStringLiteral("fields")).toString());
    if (goRep())
        definerepvars(*goRep());
    Session *s = currentSession();
    // Without an open session or a loadable cursor the list runs on an empty row set, so rows of
    // an earlier report are not printed.
    if (!s || !s->isOpen() || !rows.load(s->connection(), creportalias))
        rows = CursorRows();
    rows.current = 0;
    // Variables and fields are defined from the first row before the print starts, so that the
    // engine already knows their names and types.
    definelistvars();
    definelistfields();
    if (!printbeginn(lpreview))
        return false;
    rows.current = 0;
    definelistvars();
    printvars();
    for (rows.current = 0; !rows.atEnd(); ++rows.current) {
        definelistfields();
        // A row taller than a page goes on over as many pages as it needs.
        while (m_engine->printFields(lljob) == ReportEngine::PageFull) {
            do {
                definelistvars();
                ++nprintedpages;
            } while (m_engine->print(lljob) == ReportEngine::PageFull);
        }
    }
    definelistvars(); // past the last row: the field expressions give empty values
    // No file name is given, so saveAsFile merely skips the export step and a preview is just
    // displayed.
    printend(QString(), true);
    return true;
}

// Opens the designer for a list layout given by its path. open is bypassed, so the file is not
// looked up in the layout folder and the standard variables are defined here instead.
bool xllreport::designlist(xreport &report, const QString &chosenFile)
{
    if (chosenFile.isEmpty() || !QFileInfo::exists(chosenFile))
        return MsgInfo(QStringLiteral("Format '") + chosenFile + QStringLiteral("' ist nicht vorhanden!"));
    cformat = chosenFile;
    creportalias = report.creportalias;
    initlistvarsfields(report.definition().value(QStringLiteral("vars")).toString(),
                       report.definition().value(QStringLiteral("fields")).toString());
    definestdvars();
    if (goRep())
        definerepvars(*goRep());
    Session *s = currentSession();
    if (!s || !s->isOpen() || !rows.load(s->connection(), creportalias))
        rows = CursorRows();
    // The first row supplies the values the designer works with.
    rows.current = 0;
    definelistvars();
    definelistfields();
    m_engine->defineLayout(lljob, QStringLiteral("Designer"), ReportEngine::ProjectList, chosenFile);
    return true;
}

// Null before a successful llstart and after a release. The pointer is owned by the binding holder
// and must not be kept across llend.
xllreport *goLL()
{
    return theBinding().get();
}

// Makes the binding on first need and reuses an existing one. A binding whose job did not open is
// dropped again, so the next call makes a fresh attempt.
bool llstart()
{
    if (!theBinding())
        theBinding() = std::make_unique<xllreport>();
    if (!theBinding() || theBinding()->lljob < 0) {
        theBinding().reset();
        return MsgInfo(QStringLiteral("LL-Report-Objekt konnte nicht initialisiert werden!"));
    }
    return true;
}

// With LLCloseJob on, the binding and its engine job go away and the next llstart builds them
// anew. Otherwise the job stays open for the next report and just the RTF template engine is
// closed.
void llend()
{
    if (reportFlag(reportSettingDefs().llclosejob))
        theBinding().reset();
    else if (theBinding())
        theBinding()->closertfgen();
}

void llrelease()
{
    theBinding().reset();
}

} // namespace kita
