// The report object's output: the layout run over the cursor, labels, exports and
// the printers of the reports.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/pdef.h"
#include "data/session.h"
#include "data/translator.h"
#include "reports/auswert.h"
#include "reports/dataobjects.h"
#include "reports/display.h"
#include "reports/fileoutput.h"
#include "reports/hooks.h"
#include "reports/layout.h"
#include "reports/letterrecipient.h"
#include "reports/mailer.h"
#include "reports/reportpar.h"
#include "reports/wordmerge.h"
#include "reports/xllreport.h"
#include "reports/xreport.h"
#include "reports/xreport_p.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/expr.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kita {

using namespace xreportkit;

namespace {

// Fields that the shipped layouts print for rows with an address: the name line, the
// town line, the address in one line and the sender line of labels. False when a child's
// guardians could not be read (the reader told it): no field is then defined for the row.
bool defineAddressFields(ReportEngine &e, int job, const CursorRows &rows)
{
    const std::optional<LetterRecipient> to = letterRecipient(rows);
    if (!to)
        return false;
    // Reads a column of the current row as trimmed text, so padded values do not leave gaps in the
    // composed lines.
    auto col = [&](const char *n) { return rows.column(QString::fromLatin1(n)).toString().trimmed(); };
    // The presence of the column decides, not its content: a row with an empty adrtitel gets no
    // title from titel.
    const QString title = rows.hasColumn(QStringLiteral("adrtitel")) ? col("adrtitel") : col("titel");
    const QString name = formatName(title, col("vorname"), col("name"));
    const QString town = FormatOrt(col("lkz"), col("plz"), col("wohnort"));
    e.defineField(job, QStringLiteral("adresse"), name);
    e.defineField(job, QStringLiteral("ort"), town);
    e.defineField(job, QStringLiteral("anschrift"),
                  rows.hasColumn(QStringLiteral("strasse")) ? cwc(col("strasse"), town, QStringLiteral(", "))
                                                            : town);
    // The window envelope's address: a child's letters go to its guardian.
    e.defineField(job, QStringLiteral("empfaenger"), to->name);
    e.defineField(job, QStringLiteral("empfstrasse"), to->street);
    e.defineField(job, QStringLiteral("empfort"), to->town);
    Value sender;
    QString senderLine;
    // printetiketten declares llabsender before the run. Without it, or when it is false,
    // senderLine stays empty and absender is still defined below, so a layout naming the field
    // finds an empty text.
    if (globals().value(QStringLiteral("llabsender"), sender) && istrue(sender)) {
        // Immediately called so that the table checks and the query end in one const result;
        // without a connection or table it is the empty r.
        const QueryResult m = [] {
            QueryResult r;
            // The clients' table: the server's while the program works on one.
            if (Connection *c = tableConnection(QStringLiteral("sysman"));
                c && tablePresent(QStringLiteral("sysman")))
                c->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("sysman")) +
                             QStringLiteral(" WHERE mannr = ?"),
                         {appContext().clientNumber()}, r);
            return r;
        }();
        auto mc = [&](const char *n) { return m.value(0, QString::fromLatin1(n)).toString().trimmed(); };
        // Joined from the inside out: name and street, then postcode and town, then the two halves
        // with a comma between them.
        senderLine = cwc(cwc(mc("name"), mc("strasse"), QStringLiteral(", ")), cwc(mc("plz"), mc("ort")),
                         QStringLiteral(", "));
    }
    e.defineField(job, QStringLiteral("absender"), senderLine);
    // Stored week times (a group's care times) are printed as their description.
    if (rows.hasColumn(QStringLiteral("zeiten"))) {
        QStringList cells;
        QString description;
        const auto &weekTimes = reportsHooks().weekTimes;
        // A hook that reports failure may already have written part of its text, so description is
        // cleared and an empty field is printed. The cells are demanded by the hook's signature
        // and not used here.
        if (!weekTimes || !weekTimes(col("zeiten"), cells, description))
            description.clear();
        e.defineField(job, QStringLiteral("betreuungszeiten"), description);
    }
    return true;
}

// Letter tags read the current report row.
class ReportTagScope : public TagContext
{
public:
    // Holds a reference, not a copy: moving rows.current changes what the tags read without
    // building a new scope. The rows must therefore outlive this object, which runReportForm
    // ensures by declaring them first.
    explicit ReportTagScope(const CursorRows &rows) : m_rows(rows) {}
    const ExprScope &row(const QString &) const override { return m_rows; }

private:
    const CursorRows &m_rows;
};

// The body of a letter of a definition for the current row: subject, introduction,
// main text and closing with their tags filled in. The filled-in values are escaped, so
// that a name holding braces or backslashes stays text.
QString letterBody(const Record &def, const QString &area, const TagContext &tags)
{
    // A simple report prints a letter layout without a definition: no letter texts then.
    auto part = [&](const char *name) {
        // The tags are filled first and the result goes through fsRTFPlain, because it is pasted
        // into the single RTF group opened below.
        return fsRTFPlain(getText(def.valueOr(QString::fromLatin1(name), QString()).toString(), area, tags));
    };
    // This opens a group that stays open until the closing brace in the return; text added in
    // between must keep its own braces balanced. The size is in half points, so fs22 prints at 11
    // points.
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22");
    // The subject is bold in a group of its own, so the bold ends with it. An empty subject adds
    // no paragraph marks and leaves no gap at the top.
    if (!part("betreff").isEmpty())
        rtf += QStringLiteral("{\\b ") + part("betreff") + QStringLiteral("}\\par\\par ");
    // The order of the names is the order in the letter. With only hauptteil filled, the body is
    // the header, that text, two paragraph marks and the closing brace.
    for (const char *name : {"einleitung", "hauptteil", "abschluss"})
        if (!part(name).isEmpty())
            rtf += part(name) + QStringLiteral("\\par\\par ");
    return rtf + u'}';
}

} // namespace

// A layout consists of two files, and both have to exist: lbx and lbt for type L, frx and frt for
// any other type. The search uses the folder given, or the report folder if repPath is empty.
bool xreport::validreportfile(const QString &repType, const QString &name, const QString &repPath)
{
    const QString folder = withSlash(repPath.isEmpty() ? appContext().folder(u'r') : repPath);
    const bool label = repType.trimmed().toUpper() == u"L";
    bool ok = true;
    for (const QString &ext : label ? QStringList{QStringLiteral(".lbx"), QStringLiteral(".lbt")}
                                    : QStringList{QStringLiteral(".frx"), QStringLiteral(".frt")}) {
        const QString path = folder + name + ext;
        if (!QFileInfo::exists(path)) {
            MsgErr((label ? QStringLiteral("Fehlende Etikettendatei: ")
                          : QStringLiteral("Fehlende Formulardatei: ")) +
                   path);
            // The loop goes on after a missing file, so that the user is told about both in one
            // attempt.
            ok = false;
        }
    }
    return ok;
}

// Prints the cursor through the layout into a preview file, loads that as a document and then
// exports, previews or prints it. The label flag does not choose the kind of run, which follows
// from the layout; it decides the page range and the number of copies at the printer.
void xreport::runReportForm(const QString &path, const QString &cursorName, bool label)
{
    Connection *c = db();
    if (!c)
        return;
    xllreport runner;
    runner.cformat = path;
    ReportEngine &e = runner.engine();
    runner.definestdvars();
    if (goRep())
        runner.definerepvars(*goRep());
    // Each declared global becomes a layout variable in text form. This is how the headings and
    // options of printetiketten reach the layout, so they have to be declared before this method
    // is called and released after it.
    for (const QString &name : globals().declaredNames()) {
        Value v;
        globals().value(name, v);
        e.defineVariable(runner.lljob, name, outputtext(v));
    }
    CursorRows rows;
    if (!rows.load(*c, cursorName))
        return;
    Layout layout;
    if (!Layout::load(path, layout)) {
        MsgErr(QStringLiteral("Die Berichtsdatei '") + path + QStringLiteral("' kann nicht gelesen werden."));
        return;
    }
    // Letters share the label project: one print per row, with further pages if needed, instead of
    // lines collected under a page head.
    const int project = layout.kind == Layout::List ? ReportEngine::ProjectList : ReportEngine::ProjectLabel;
    // A letter reads the client's master data and bank accounts by name while it prints.
    struct DataObjects
    {
        // Stays null until the data objects have been created, so the destructor removes them on
        // each later return and does nothing for lists and labels.
        xreport *report = nullptr;
        ~DataObjects()
        {
            if (report)
                report->removestddataobjects();
        }
    } objects;
    if (layout.kind == Layout::Letter) {
        createstddataobjects();
        objects.report = this;
    }
    const ReportTagScope tags(rows);
    // False when the row's fields could not all be read (told by the reader): nothing of the
    // run is then shown, printed or exported.
    auto defineRow = [&] {
        // Defines the current row's fields for the engine and has to run again whenever
        // rows.current moves. The atEnd checks give empty values instead of indexing behind the
        // last row.
        for (int i = 0; i < rows.rows.columns.size(); ++i) {
            const QString col = rows.rows.columns.at(i).name.toLower();
            const Value value = rows.atEnd() ? Value() : rows.rows.rows.at(rows.current).at(i);
            const QString v = rows.atEnd() ? QString() : outputtext(value);
            // The value's own type: a document export writes numbers, amounts and dates as
            // such, so that a spreadsheet sums them, whatever the layout's column shows.
            const QChar type = value.isNull() || v.trimmed().isEmpty() ? QChar() : value.type();
            // A layout may name a column alone or with the data id in front: with cdataid KIND,
            // the column Name is defined as name and as kind.name.
            for (const QString &name : {col, cdataid.toLower() + u'.' + col}) {
                e.defineField(runner.lljob, name, v);
                e.defineFieldType(runner.lljob, name, type);
            }
        }
        // Runs after the columns, so for a name that both define, such as ort, the composed
        // address text is the one set last.
        if (!defineAddressFields(e, runner.lljob, rows))
            return false;
        // Built anew for each row, because the tags in the letter's texts take their values from
        // the row that is current now.
        if (layout.kind == Layout::Letter)
            e.defineVariable(runner.lljob, QStringLiteral("RTF-Field"),
                             letterBody(definition(), cdataid, tags), ReportEngine::VarRtf);
        return true;
    };
    // Ends the job before deleting its preview file. Callers return straight afterwards, so no
    // half-filled document gets to the output steps below.
    const auto abandon = [&] {
        e.printEnd(runner.lljob);
        QFile::remove(e.previewFile(runner.lljob, path, runner.cpreviewpath));
    };
    // Letters are printed twice: the first run counts each letter's pages.
    QList<int> letterPages;
    int rc = 0;
    // Letters go through runs 0 and 1, the other layouts through run 1 only. Both runs write the
    // preview; the counting run is ended at the bottom of the loop and the job is then started
    // again.
    for (int run = layout.kind == Layout::Letter ? 0 : 1; run < 2; ++run) {
        rc = e.printStart(runner.lljob, project, path, ReportEngine::ToPreview);
        if (rc != 0) {
            runner.dollfun(rc);
            return;
        }
        if (project == ReportEngine::ProjectList) {
            // The head of the first page shows the fields of the first row, as later
            // heads those of the row that starts their page.
            rows.current = 0;
            // With an empty cursor no fields are defined, but print is still called once below, so
            // the list is started without rows.
            if (!rows.atEnd() && !defineRow()) {
                abandon();
                return;
            }
            e.print(runner.lljob);
            // The row position itself is the loop variable, since atEnd, the address fields and
            // the letter tags all read it. It restarts at the first row, which was so far used
            // only for the page head.
            for (rows.current = 0; !rows.atEnd(); ++rows.current) {
                if (!defineRow()) {
                    abandon();
                    return;
                }
                // PageFull means that the row did not fit. A new page is begun and the same row is
                // tried again, so it is not lost at the page break.
                while (e.printFields(runner.lljob) == ReportEngine::PageFull)
                    e.print(runner.lljob);
            }
        } else {
            for (rows.current = 0; !rows.atEnd(); ++rows.current) {
                if (!defineRow()) {
                    abandon();
                    return;
                }
                // The page number counts within one letter, not across the run, and starts again
                // at 1 for the next row.
                int page = 1;
                e.defineVariable(runner.lljob, QStringLiteral("letterpage"), QStringLiteral("1"),
                                 ReportEngine::VarNumber);
                // The list is empty in the counting run, so the default 1 is used there. If the
                // first run counted 1 and 3 pages, the second letter is printed in the next run
                // with letterpages 3 and letterpage going from 1 to 3.
                e.defineVariable(runner.lljob, QStringLiteral("letterpages"),
                                 QString::number(letterPages.value(rows.current, 1)),
                                 ReportEngine::VarNumber);
                // The number is raised before the next print call, so the continued page already
                // shows it. After two PageFull results page is 3, which is also the letter's page
                // count.
                while (e.print(runner.lljob) == ReportEngine::PageFull)
                    e.defineVariable(runner.lljob, QStringLiteral("letterpage"), QString::number(++page),
                                     ReportEngine::VarNumber);
                // Appended in row order, once per row, so that the list index equals rows.current
                // in the second run.
                if (run == 0)
                    letterPages << page;
            }
        }
        // Closes the counting run only. The run that produces the output is ended after the loop,
        // where its return code is checked.
        if (run == 0)
            e.printEnd(runner.lljob);
    }
    rc = e.printEnd(runner.lljob);
    if (rc != 0) {
        runner.dollfun(rc);
        return;
    }
    ReportDocument doc;
    const QString file = e.previewFile(runner.lljob, path, runner.cpreviewpath);
    const bool loaded = ReportDocument::load(file, doc);
    // Deleted before the result of loading is looked at, so the temporary file does not remain on
    // any of the returns below. From here on the document in memory is used.
    QFile::remove(file);
    if (!loaded)
        return;
    const QString title = goRep() ? goRep()->listtitel : QFileInfo(path).completeBaseName();
    // An export writes the whole document: the page range and the number of copies apply to the
    // printer only. Any mode other than RTF and XLS is written as PDF, including an empty one.
    if (lexport) {
        const QString mode = cexpmode.trimmed().toUpper();
        const bool written = mode == u"RTF"   ? doc.writeRtf(cexportfile)
                             : mode == u"XLS" ? doc.writeXlsx(cexportfile)
                                              : doc.writePdf(cexportfile, title);
        if (!written)
            MsgErr(QStringLiteral("Die Datei '") + cexportfile +
                   QStringLiteral("' kann nicht geschrieben werden."));
        return;
    }
    // A program without a printer hook falls back to the preview, even if printing was asked for.
    if (lpreview || !reportsHooks().printer) {
        if (reportsHooks().preview)
            reportsHooks().preview(doc, title, QString());
        else
            MsgInfo(QStringLiteral("Die Druckvorschau ist in diesem Programm nicht vorhanden."));
        return;
    }
    ReportDocument range;
    // Pages are numbered from 1 for the user and from 0 in the list. From 2 to 99 in a document of
    // 5 pages gives pages 2 to 5, that is indexes 1 to 4.
    for (int n = nseitevon; n <= qMin(nseitebis, int(doc.pages.size())); ++n)
        range.pages << doc.pages.at(n - 1);
    const bool dialog = opt::reportpromptprinter();
    // Labels go out once and in full, because printetiketten has already repeated their rows for
    // the copies asked for; counting nexemplare here as well would multiply them twice.
    for (int copy = 1; copy <= (label ? 1 : nexemplare); ++copy) {
        globals().gllastpage = false;
        // False from the hook stops the remaining copies too.
        if (!reportsHooks().printer(label ? doc : range, title, dialog))
            break;
    }
}

void xreport::printreport()
{
    // The checked name is used for both the file test and the path, so the files tested are the
    // ones printed.
    const QString format = validateReportName(cformat);
    if (format.isEmpty() || !validreportfile(QStringLiteral("R"), format))
        return;
    globals().gllastpage = false;
    runReportForm(withSlash(appContext().folder(u'r')) + format + QStringLiteral(".frx"), creportalias,
                  false);
}

void xreport::printetiketten()
{
    Connection *c = db();
    if (!c)
        return;
    // These globals carry the dialog's choices into the layout. Six names are declared from here
    // on, and both exits below release the same six; a name added here belongs in both lists.
    globals().declare(QStringLiteral("llabsender"), nvaropt1 == 1);
    globals().declare(QStringLiteral("llheader"), nvaropt2 == 1);
    globals().declare(QStringLiteral("lcheader"), QString());
    globals().declare(QStringLiteral("lctitel"), QString());
    // The label dialog prints without a definition: no heading and format texts then.
    globals().declare(QStringLiteral("lchead"),
                      definition().valueOr(QStringLiteral("einleitung"), QString()).toString());
    globals().declare(QStringLiteral("lcformat"),
                      definition().valueOr(QStringLiteral("hauptteil"), QString()).toString());
    // The fourth and fifth characters of the format name mark an envelope, in upper or lower case:
    // XYZBU1 is one, XYZ1BU is not.
    const bool envelope = cformat.mid(3, 2).compare(u"BU", Qt::CaseInsensitive) == 0;
    // A heading takes the place of the sender line. An answer starting with an underscore goes to
    // lctitel without that character, any other to lcheader; the one not chosen stays empty as
    // declared above.
    if (nvaropt2 == 1) {
        globals().setValue(QStringLiteral("llabsender"), false);
        const QString answer = showInputBox(QStringLiteral("Geben Sie die Überschrift für die Etiketten an"),
                                            QString(), QStringLiteral("INFOBRIEF"), 40);
        if (answer.startsWith(u'_'))
            globals().declare(QStringLiteral("lctitel"), answer.mid(1));
        else
            globals().declare(QStringLiteral("lcheader"), answer);
    }
    // Has to follow the heading branch, which switched the sender off: an envelope keeps the
    // sender option even with a heading.
    if (envelope)
        globals().declare(QStringLiteral("llabsender"), nvaropt1 == 1);
    QString source = creportalias;
    // Without blank places and with a single copy the report cursor is printed directly and no
    // work cursor is needed. With 3 blank places, 2 copies and 10 rows, tmpetik gets 3 + 20 = 23
    // rows.
    const bool work = nleerexemplare > 0 || nexemplare >= 2;
    if (work) {
        // Blank places first, then every row as often as copies are asked for.
        const QList<FieldDef> cols = cursor::fields(*c, creportalias);
        // Carries the first failure through all the steps: each loop and call below tests it, so
        // nothing more is appended once a step has failed.
        bool laidOut = cursor::createEmpty(*c, QStringLiteral("tmpetik"), cols);
        // A blank place is a row of nulls; a row needs one column named to be written.
        for (int i = 0; laidOut && i < nleerexemplare; ++i)
            laidOut = !cols.isEmpty() &&
                      cursor::append(*c, QStringLiteral("tmpetik"), {{cols.first().name, Value()}});
        QueryResult rows;
        laidOut = laidOut && cursor::read(*c, creportalias, rows);
        // May be 0 or 1 when only blank places were asked for; each row is still needed once.
        const int copies = qMax(1, nexemplare);
        // Copies of a row stand next to each other: two copies of A and B come out as A, A, B, B.
        for (int n = 0; laidOut && n < rows.size(); ++n)
            for (int k = 0; laidOut && k < copies; ++k) {
                QHash<QString, Value> r;
                for (int i = 0; i < rows.columns.size(); ++i)
                    r.insert(rows.columns.at(i).name, rows.rows.at(n).at(i));
                laidOut = cursor::append(*c, QStringLiteral("tmpetik"), r);
            }
        // Labels with places or copies missing would be printed as if complete.
        if (!laidOut) {
            cursor::drop(*c, QStringLiteral("tmpetik"));
            MsgErr(QStringLiteral(
                "Die Etiketten konnten nicht zusammengestellt werden. Es wurde nichts gedruckt."));
            for (const char *n : {"llabsender", "llheader", "lcheader", "lctitel", "lchead", "lcformat"})
                globals().release(QString::fromLatin1(n));
            return;
        }
        source = QStringLiteral("tmpetik");
    }
    const QString format = validateReportName(cformat);
    // An envelope is printed from form files, yet runReportForm is called with the label flag set,
    // since its copies are already rows of the cursor.
    const bool asForm = envelope;
    if (validreportfile(asForm ? QStringLiteral("R") : QStringLiteral("L"), format))
        runReportForm(withSlash(appContext().folder(u'r')) + format +
                          (asForm ? QStringLiteral(".frx") : QStringLiteral(".lbx")),
                      source, true);
    // Dropped after the run, which loads its rows from this cursor, and also when the layout files
    // were not found.
    if (work)
        cursor::drop(*c, QStringLiteral("tmpetik"));
    for (const char *n : {"llabsender", "llheader", "lcheader", "lctitel", "lchead", "lcformat"})
        globals().release(QString::fromLatin1(n));
}

void xreport::exportprint(const QString &exportFile, bool)
{
    const QString format = validateReportName(cformat);
    if (format.isEmpty() || !validreportfile(QStringLiteral("R"), format))
        return;
    const QString mode = cexpmode.trimmed().toUpper();
    // Only the suggestion for the file dialog. An unknown or empty mode offers PDF, matching the
    // format that runReportForm then writes.
    const QString extension = mode == u"RTF" || mode == u"XLS" ? mode : QStringLiteral("PDF");
    // Kept in the member because runReportForm takes the target from there. A cancelled dialog, or
    // a program without one, leaves it empty and nothing is exported.
    cexportfile = exportFile;
    if (cexportfile.isEmpty())
        cexportfile = reportsHooks().saveFile
                          ? reportsHooks().saveFile(QStringLiteral("Datei speichern unter"), extension)
                          : QString();
    if (cexportfile.isEmpty())
        return;
    exportForm(withSlash(appContext().folder(u'r')) + format + QStringLiteral(".frx"));
}

void xreport::exportForm(const QString &path)
{
    // The former value is put back instead of false, so an object already set to export stays so.
    // Doing it here covers all the early returns of runReportForm.
    const bool before = lexport;
    lexport = true;
    runReportForm(path, creportalias, false);
    lexport = before;
}

// --- Printer settings

QString xreport::printerParamsFolder()
{
    return withSlash(appContext().folder(u'u')) + QStringLiteral("reports/printpar/");
}

// Mode R loads the file into the shared printer state; any other mode writes the state to the
// file. False means that the file could not be opened, and the state is then unchanged.
bool xreport::setprinterparams(const QString &parFile, const QString &mode)
{
    if (mode.trimmed().toUpper() == u"R") {
        QFile f(parFile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        printerState().settings = QString::fromUtf8(f.readAll());
        // The prefix has seven characters, so DEVICE=Office gives Office. Without such a line the
        // printer chosen before stays; with several, the last one counts.
        for (const QString &line : printerState().settings.split(QStringLiteral("\r\n")))
            if (line.startsWith(u"DEVICE=", Qt::CaseInsensitive))
                printerState().printer = line.mid(7);
        return true;
    }
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(parFile).absolutePath());
    QFile f(parFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Works on a copy, so saving does not alter the state. The printer is put in front only if the
    // settings name none: printer Office and settings A=1 give DEVICE=Office, a line break and
    // A=1. Empty settings get no trailing break.
    QString s = printerState().settings;
    if (!printerState().printer.isEmpty() && !s.contains(u"DEVICE=", Qt::CaseInsensitive))
        s = QStringLiteral("DEVICE=") + printerState().printer +
            (s.isEmpty() ? QString() : QStringLiteral("\r\n") + s);
    f.write(s.toUtf8());
    return true;
}

// Selects a printer and, if the form has a settings file, its settings as well. cdefaultprinter
// remembers for setdefaultprinter whether there is a printer to put back.
void xreport::setreportprinter(const QString &printer, const QString &reportForm)
{
    if (!printer.trimmed().isEmpty()) {
        cdefaultprinter = reportsHooks().defaultPrinter ? reportsHooks().defaultPrinter() : QString();
        // The blank keeps the member from being empty, which would mean nothing to restore.
        // setdefaultprinter trims it and so sets an empty printer name.
        if (cdefaultprinter.isEmpty())
            cdefaultprinter = QStringLiteral(" "); // the system's default printer is restored
        printerState().printer = printer.trimmed();
    } else {
        cdefaultprinter.clear();
    }
    if (reportForm.trimmed().isEmpty())
        return;
    QDir().mkpath(printerParamsFolder());
    const QString file = printerParamsFolder() + reportForm.trimmed();
    if (!QFileInfo::exists(file))
        return;
    const QString saved = withSlash(appContext().folder(u't')) + QStringLiteral("printer");
    // The form's settings are loaded only after the current ones have been saved, because loading
    // replaces the state's settings in full.
    if (setprinterparams(saved, QStringLiteral("W"))) {
        if (!setprinterparams(file, QStringLiteral("R")))
            MsgInfo(
                QStringLiteral("Die Druckereinstellungen für diesen Report konnten nicht aktiviert werden!"));
    } else {
        MsgInfo(QStringLiteral("Die Standard-Druckereinstellungen konnten nicht gesichert werden!"));
    }
}

void xreport::setdefaultprinter()
{
    if (!cdefaultprinter.isEmpty())
        printerState().printer = cdefaultprinter.trimmed();
    // Cleared so that a second call does not set the printer again.
    cdefaultprinter.clear();
    const QString saved = withSlash(appContext().folder(u't')) + QStringLiteral("printer");
    if (QFileInfo::exists(saved))
        setprinterparams(saved, QStringLiteral("R"));
}

void xreport::editprinterparams()
{
    // Neither the copy nor the open below would create the folder.
    QDir().mkpath(printerParamsFolder());
    const QString file = printerParamsFolder() + cformat.trimmed();
    if (!QFileInfo::exists(file)) {
        const QString templ = withSlash(appContext().folder(u's')) + QStringLiteral("prtpar");
        if (!QFile::copy(templ, file)) {
            QFile f(file);
            // Opening for writing is enough to create an empty file, from which editing can start
            // without a template.
            f.open(QIODevice::WriteOnly);
        }
    }
    if (!QFileInfo::exists(file)) {
        MsgErr(QStringLiteral("Druckereinstellungsdatei konnte nicht erstellt werden!"));
        return;
    }
    QString expr;
    {
        // The inner block closes the file before it is removed or opened for writing further down.
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            expr = QString::fromUtf8(f.readAll());
    }
    if (reportsHooks().pageSetup) {
        // The hook edits a copy, so a cancelled dialog leaves the text as it was read.
        QString edited = expr;
        if (reportsHooks().pageSetup(edited))
            expr = edited;
    }
    // Empty settings are stored as no file at all; setreportprinter then finds none and leaves the
    // printer settings alone.
    if (expr.trimmed().isEmpty()) {
        QFile::remove(file);
        return;
    }
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(expr.toUtf8());
    // Takes the first DEVICE line. Without one, cprinter keeps its former value.
    for (const QString &line : expr.split(QStringLiteral("\r\n")))
        if (line.startsWith(u"DEVICE=", Qt::CaseInsensitive)) {
            cprinter = line.mid(7);
            break;
        }
}

// --- Procedures

} // namespace kita
