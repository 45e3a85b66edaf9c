/*
 * Connects the report code to the rest of the program by filling its hook tables with the
 * functions here, which show dialogs, print documents and start reports. installReports() is the
 * entry at program start: it registers the report tables, hangs two steps into the start sequence
 * and calls installReportHooks(). Preview and printer share printDocument(), so both draw the same
 * pages. Printer settings travel as lines of KEY=value, written by printerSettingsOf() and read by
 * applyPrinterSettings(). Most dialogs run through accepted(), which copes with a parent that is
 * destroyed meanwhile.
 */
#include "reports/forms/reportsinstall.h"

#include "app/xapplication.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/hooks.h"
#include "data/session.h"
#include "io/hooks.h"
#include "io/officemerge.h"
#include "reports/auswert.h"
#include "reports/forms/auswertforms.h"
#include "reports/forms/bandeditor.h"
#include "reports/forms/briefformatoptions.h"
#include "reports/forms/fieldpicker.h"
#include "reports/forms/labeldialog.h"
#include "reports/forms/letterforms.h"
#include "reports/forms/mailjournal.h"
#include "reports/forms/printdialog.h"
#include "reports/forms/reportdesigner.h"
#include "reports/forms/reportpreview.h"
#include "reports/forms/reportselect.h"
#include "reports/forms/rtfeditor.h"
#include "reports/hooks.h"
#include "reports/xllreport.h"
#include "reports/xrepgen.h"
#include "reports/xreport.h"
#include "ui/forms/formbuilder.h"
#include "ui/hooks.h"
#include "ui/resultmodel.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kita {

namespace {

// The window a dialog stands over: the one in front, unless it is already closed
// (its deletion may be pending, and it would take the dialog with it).
QWidget *activeParent()
{
    // A modal window comes first, since it blocks the others. If neither can be used, the dialog
    // gets no parent.
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible())
            return w;
    return nullptr;
}

// Runs a dialog made on the heap and deletes it. The window it stands over may be on
// its way out (closed, its deletion pending): it then takes the dialog along while
// it runs, and the run counts as cancelled instead of the dialog being freed twice.
template <class D> bool accepted(QPointer<D> &d)
{
    // exec() runs an event loop in which the parent may delete the dialog; d is then null.
    const int result = d->exec();
    const bool ok = d && result == QDialog::Accepted;
    // Deleting null does nothing, so both outcomes end here.
    delete d.data();
    return ok;
}

// Finds the value of a key in settings text, ignoring case; the first matching line wins.
// "COPIES=2" gives "2" for COPIES. As the "=" belongs to the match, a longer key with the same
// beginning is not taken. A missing key and an empty value both give an empty string.
QString setting(const QString &settings, const QString &key)
{
    for (const QString &line :
         settings.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (line.startsWith(key + u'=', Qt::CaseInsensitive))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

// A print that cannot reach a printer says why and offers the document as a PDF file in
// a folder the user picks; false when nothing was printed or written.
bool offerPdfInstead(const ReportDocument &doc, const QString &title, const QString &why)
{
    if (!MsgYesNo(why +
                  QStringLiteral("\n\nSoll das Dokument stattdessen als PDF-Datei gespeichert werden?")))
        return false;
    const QString folder = prompter().chooseFolder(QStringLiteral("Ordner für die PDF-Datei auswählen"),
                                                   defaultDocumentsFolder());
    if (folder.trimmed().isEmpty())
        return false;
    QString name = title.trimmed();
    // Characters that Windows does not allow in file names become underscores: "Liste 1/2" turns
    // into "Liste 1_2". Without this, a slash would point into another folder.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Dokument");
    // A document printed before under the same title keeps its file: the next one takes
    // the first free name with a number ("Gruppenliste_2.pdf"), which the message names.
    QString file = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    // Counting starts at 2, as the file without a number is the first.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = QDir(folder).filePath(name + u'_' + QString::number(n) + QStringLiteral(".pdf"));
    // The PDF gets the title as it was given, not the cleaned file name.
    if (!doc.writePdf(file, title)) {
        MsgErr(QStringLiteral("Die Datei '") + QDir::toNativeSeparators(file) +
               QStringLiteral("' kann nicht geschrieben werden."));
        return false;
    }
    MsgInfo(QStringLiteral("Das Dokument wurde als PDF-Datei gespeichert:\n") +
            QDir::toNativeSeparators(file));
    return true;
}

// Prints on the configured printer, after a print dialog if asked. When no printer exists or the
// chosen one cannot be started, the user is offered a PDF instead, and the result then tells
// whether that was written.
bool printOnPrinter(const ReportDocument &doc, const QString &title, bool dialog)
{
    QPrinter printer(QPrinter::HighResolution);
    // The stored settings come before the dialog, so that it opens with them.
    applyPrinterSettings(printer, printerState());
    printer.setDocName(title);
    // Without a printer the pages would go nowhere, without a word.
    if (printer.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty())
        return offerPdfInstead(doc, title, QStringLiteral("Es ist kein Drucker eingerichtet."));
    if (dialog) {
        QPointer<QPrintDialog> d = new QPrintDialog(&printer, activeParent());
        // Limits the page range in the dialog to the pages there are.
        d->setMinMax(1, int(doc.pages.size()));
        // Cancelling is the user's choice and leads to no PDF offer, unlike a printer that fails.
        if (!accepted(d))
            return false;
    }
    if (printDocument(doc, printer))
        return true;
    // Read after the dialog, so the message names the printer chosen there.
    const QString name = printer.printerName().trimmed();
    return offerPdfInstead(doc, title,
                           name.isEmpty() ? QStringLiteral("Der Drucker kann nicht angesprochen werden.")
                                          : QStringLiteral("Der Drucker '") + name +
                                                QStringLiteral("' kann nicht angesprochen werden."));
}

// The wait window of the data selection: shows the text for a second and hands back
// the key pressed meanwhile.
class WaitWindow : public QDialog
{
public:
    explicit WaitWindow(const QString &text) : QDialog(activeParent(), Qt::Dialog | Qt::FramelessWindowHint)
    {
        auto *label = new QLabel(text);
        label->setMargin(16);
        (new QVBoxLayout(this))->addWidget(label);
        // Bound to the window, so the timer cannot fire after a key has closed it and it is gone.
        QTimer::singleShot(1000, this, &QDialog::accept);
    }
    // Stays a null character when the time runs out without a key.
    QChar key;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // A key without text, such as Shift, closes the window too but leaves key null.
        if (!e->text().isEmpty())
            key = e->text().at(0);
        accept();
    }
};

QChar waitForKey(const QString &text)
{
    // Without a screen or an active window nobody could press a key, so the second of waiting is
    // saved.
    if (QApplication::platformName() == u"offscreen" || !QApplication::activeWindow())
        return QChar();
    WaitWindow w(text);
    w.exec();
    return w.key;
}

void browseCursor(const QString &name)
{
    Session *s = currentSession();
    QueryResult r;
    // With no open session or no readable cursor, nothing is shown.
    if (!s || !s->isOpen() || !cursor::read(s->connection(), name, r))
        return;
    QPointer<QDialog> d = new QDialog(activeParent());
    d->setWindowTitle(name);
    // Each value as lists show it: dates, amounts and flags in German.
    auto *model = new ResultTableModel(TextStyle::List, d);
    QList<ResultColumn> columns;
    for (const ColumnInfo &c : r.columns)
        columns << ResultColumn{c.name, c.name};
    model->setColumns(columns);
    model->setRows(r, QString());
    // The table and its layout belong to the dialog and go with it when accepted() deletes it.
    auto *table = new QTableView(d);
    table->setObjectName(QStringLiteral("grdCursor"));
    table->setModel(model);
    auto *layout = new QVBoxLayout(d);
    layout->addWidget(table);
    xbutton *close =
        addButtonRow(layout, d, {{QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}})
            .value(0);
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
    d->resize(800, 500);
    // Called for running and deleting the dialog; its result does not matter here.
    accepted(d);
}

// The text is both input and output: it fills the dialog and is replaced by the printer's new
// state only when the user accepts. On cancel it stays untouched.
bool pageSetup(QString &settings)
{
    QPrinter printer(QPrinter::HighResolution);
    PrinterState state;
    state.settings = settings;
    state.printer = setting(settings, QStringLiteral("DEVICE"));
    applyPrinterSettings(printer, state);
    QPointer<QPageSetupDialog> d = new QPageSetupDialog(&printer, activeParent());
    if (!accepted(d))
        return false;
    settings = printerSettingsOf(printer);
    return true;
}

// A list form's entries (a table or a cursor of the caller) through a report form.
void printListForm(const QString &layout, const QString &source, const QString &title,
                   const QString &clientLine)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    Connection &c = s->connection();
    QString cursorName = source;
    bool own = false;
    // An existing cursor has precedence over a table of the same name and stays the caller's. A
    // table is copied into a cursor made here, which own marks for dropping at the end.
    if (!cursor::exists(c, source)) {
        const TableDef *t = Catalogue::instance().table(source);
        if (!t)
            return;
        cursorName = QStringLiteral("curlistform");
        own = true;
        // Sorted by id only where the table has that field, or the statement would fail.
        const QString order = t->field(QStringLiteral("id")) ? QStringLiteral(" ORDER BY id") : QString();
        if (!cursor::create(c, cursorName,
                            QStringLiteral("SELECT * FROM ") + s->schemaOf(t->name) + u'.' + t->name + order))
            return;
    }
    // The global lives just for this print: declared before the report runs, so that its layout
    // can show the line, and released afterwards.
    globals().declare(QStringLiteral("lcclientline"), clientLine);
    PrintReport(layout, 1, true, QString(), cursorName, title);
    globals().release(QStringLiteral("lcclientline"));
    if (own)
        cursor::drop(c, cursorName);
}

// A long text under a title: one row per paragraph of the text through the memo layout,
// in the preview.
void printMemo(const QString &title, const QString &text)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    Connection &c = s->connection();
    const QString cursorName = QStringLiteral("curmemo");
    // A text with lines missing would be printed as if whole.
    bool laidOut = cursor::createEmpty(c, cursorName, {FieldDef{QStringLiteral("zeile"), QChar(u'M'), 0, 0}});
    QString all = text;
    // The pair must be replaced first. Otherwise "a\r\nb" would become "a\n\nb" and print an empty
    // row between the two.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Empty lines are kept and stored as one blank, so the gaps between paragraphs survive. After
    // the first failed append the remaining lines are not tried.
    for (const QString &line : all.split(u'\n'))
        laidOut =
            laidOut &&
            cursor::append(c, cursorName,
                           {{QStringLiteral("zeile"), Value(line.isEmpty() ? QStringLiteral(" ") : line)}});
    if (!laidOut) {
        // The error is logged before drop() uses the connection again.
        appContext().silentLog(c.lastError());
        cursor::drop(c, cursorName);
        MsgErr(QStringLiteral(
            "Der Text konnte nicht für den Druck zusammengestellt werden. Es wurde nichts gedruckt."));
        return;
    }
    PrintReport(QStringLiteral("repMemo"), 1, true, QString(), cursorName, title.trimmed());
    cursor::drop(c, cursorName);
}

} // namespace

// Draws the document page by page, for the preview as well as for a real printer. An empty
// document counts as done; false means the painter could not be started or finished.
bool printDocument(const ReportDocument &doc, QPrinter &printer)
{
    // Puts the origin at the paper's corner instead of the printable area's, so positions count
    // from the edge of the page.
    printer.setFullPage(true);
    // Turns a page's dots into millimetres. The fuzzy match accepts a standard size within a
    // tolerance and in either orientation, so 297 by 210 mm is still recognised as A4; the
    // orientation is therefore set separately.
    auto pageOf = [](const DisplayPage &pg) {
        return QPageSize(pg.size / kDotsPerMm, QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyOrientationMatch);
    };
    if (doc.pages.isEmpty())
        return true;
    const DisplayPage &first = doc.pages.first();
    // Size and orientation have to be set before begin(), which opens the first page with them.
    printer.setPageSize(pageOf(first));
    printer.setPageOrientation(first.size.width() > first.size.height() ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    // Qt gives 0 when no range was chosen, which stands for the whole document. With five pages, a
    // range of 2 to 9 prints 2 to 5, as the loop stops at the last page.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? printer.toPage() : int(doc.pages.size());
    QPainter p;
    if (!p.begin(&printer))
        return false;
    for (int n = from; n <= qMin(to, int(doc.pages.size())); ++n) {
        if (n > from) {
            const DisplayPage &pg = doc.pages.at(n - 1);
            // The new format must be set before newPage(), since it takes effect with the page
            // started next.
            printer.setPageSize(pageOf(pg));
            printer.setPageOrientation(pg.size.width() > pg.size.height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
            printer.newPage();
        }
        // Page numbers count from 1, the document's pages from 0.
        doc.paintPage(p, n - 1, &printer);
    }
    return p.end();
}

// Carries stored settings over to a printer. A key that is missing leaves the printer's own value,
// so a partial text is fine. The name in state.printer has precedence over the DEVICE line.
void applyPrinterSettings(QPrinter &printer, const PrinterState &state)
{
    const QString device = state.printer.trimmed().isEmpty()
                               ? setting(state.settings, QStringLiteral("DEVICE"))
                               : state.printer.trimmed();
    // A printer object set to write PDF keeps that output and gets no device name.
    if (!device.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(device);
    const QString orientation = setting(state.settings, QStringLiteral("ORIENTATION"));
    // "1" is landscape, any other value portrait.
    if (!orientation.isEmpty())
        printer.setPageOrientation(orientation == u"1" ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A missing or unreadable number converts to 0 and is passed over.
    const int copies = setting(state.settings, QStringLiteral("COPIES")).toInt();
    if (copies > 0)
        printer.setCopyCount(copies);
    const QString duplex = setting(state.settings, QStringLiteral("DUPLEX"));
    // "2" flips on the long side and "3" on the short side; every other value turns duplex off.
    if (!duplex.isEmpty())
        printer.setDuplex(duplex == u"2"   ? QPrinter::DuplexLongSide
                          : duplex == u"3" ? QPrinter::DuplexShortSide
                                           : QPrinter::DuplexNone);
}

// The counterpart of applyPrinterSettings(): key names and value codes must stay the same in both,
// or stored settings would no longer be understood. A landscape printer with two copies gives,
// among others, "ORIENTATION=1" and "COPIES=2".
QString printerSettingsOf(const QPrinter &printer)
{
    QStringList lines;
    if (!printer.printerName().isEmpty())
        lines << QStringLiteral("DEVICE=") + printer.printerName();
    lines << QStringLiteral("ORIENTATION=") + (printer.pageLayout().orientation() == QPageLayout::Landscape
                                                   ? QStringLiteral("1")
                                                   : QStringLiteral("0"));
    lines << QStringLiteral("PAPERSIZE=") + QString::number(int(printer.pageLayout().pageSize().id()));
    lines << QStringLiteral("COPIES=") + QString::number(printer.copyCount());
    // Anything but the two explicit modes, automatic duplex included, is written as 1, which reads
    // back as off.
    lines << QStringLiteral("DUPLEX=") + QString::number(printer.duplex() == QPrinter::DuplexLongSide    ? 2
                                                         : printer.duplex() == QPrinter::DuplexShortSide ? 3
                                                                                                         : 1);
    return lines.join(QStringLiteral("\r\n"));
}

void installReports(xapplication &app)
{
    registerReportTables();
    StartSteps &st = app.steps;
    // The step set before is moved into the new one and runs first, so steps of other modules are
    // kept. If it fails, the report definitions are not checked and the whole step fails.
    st.validatereports = [next = std::move(st.validatereports)] {
        return (!next || next()) && validateReportDefinitions();
    };
    // Chained in the same way: the earlier step runs before the report engine is released.
    st.closereportengine = [next = std::move(st.closereportengine)] {
        if (next)
            next();
        llrelease();
    };
    installReportHooks();
}

void registerReportForms(FormFactory &factory)
{
    // The template types after the form's class are its parameters, in order; a caller passes its
    // values in that order under the registered name.
    registerForm<sysfrmEditBands, QString>(factory, QStringLiteral("sysfrmEditBands"));
    registerForm<sysfrmPickFields, QString, QString>(factory, QStringLiteral("sysfrmPickFields"));
    registerForm<sysfrmEtikettDruck, QString, QString, bool>(factory, QStringLiteral("sysfrmEtikettDruck"));
    registerAuswertForms(factory);
    registerMailJournalForms(factory);
    registerBriefFormatForms(factory);
}

void installReportHooks()
{
    // Repeated here so that the hooks also work when installed without installReports(). On the
    // way through installReports() this makes two registrations.
    registerReportTables();
    dataHooks().reportDefinitionUpdate = [] { AuswertUpdate(false); };
    // Static, because the hook keeps a pointer to it long after this function has returned.
    static ReportBandEngine bandEngine;
    ioHooks().bandEngine = &bandEngine;
    UiHooks &ui = uiHooks();
    // Hands the report the key of a single record; the runner below passes the list of marked ones
    // instead.
    ui.recordReportRunner = [](const QString &area, const Value &key) {
        xreport::Caller c;
        c.key = key;
        DoReport(area, QString(), c);
    };
    ui.listResultReportRunner = [](const QString &request, const QString &cursorName,
                                   const QList<Value> &marked) {
        xreport::Caller c;
        c.list = marked;
        DoReport(request, cursorName, c);
        return true;
    };
    ui.listReportRunner = printListForm;
    ui.memoPrinter = printMemo;
    ReportsHooks &r = reportsHooks();
    r.preview = [](const ReportDocument &doc, const QString &title, const QString &pdfFile) {
        // The preview runs modally, so the caller continues only once it is closed.
        QPointer<ReportPreview> p = new ReportPreview(doc, title, pdfFile, activeParent());
        accepted(p);
    };
    r.printer = printOnPrinter;
    r.defaultPrinter = [] { return QPrinterInfo::defaultPrinterName(); };
    r.pageSetup = pageSetup;
    r.waitKey = waitForKey;
    r.saveFile = [](const QString &caption, const QString &extension) {
        // The extension serves as label and as pattern: "PDF" gives the filter "PDF (*.pdf)".
        return QFileDialog::getSaveFileName(activeParent(), caption, QString(),
                                            extension + QStringLiteral(" (*.") + extension.toLower() + u')');
    };
    r.browser = browseCursor;
    r.documentPrinter = [](const QString &file) {
        QString error;
        // Goes to the printer of the stored state; on failure the text that print() left in error
        // is shown.
        if (LibreOffice::print(file, printerState().printer, &error))
            return true;
        MsgErr(error);
        return false;
    };
    r.rtfEditor = [](QString &text) {
        QPointer<RtfEditor> e = new RtfEditor(text, activeParent());
        // accepted() will not do here, as it deletes the dialog, whose text is still needed. The
        // same rule applies: a dialog that was destroyed while running counts as cancelled, and
        // text stays unchanged.
        if (e->exec() != QDialog::Accepted || !e) {
            delete e.data();
            return false;
        }
        // Must come before the delete, as the text lives in the editor.
        text = e->rtf();
        delete e.data();
        return true;
    };
    r.reportDialog = runReportDialog;
    r.reportSelector = selectAuswert;
    r.designer = [](const QString &path, const QString &samples) {
        QPointer<ReportDesigner> d = new ReportDesigner(path, samples, activeParent());
        // The result is ignored, since the designer saves by its own button and not by being
        // accepted.
        accepted(d);
    };
    installLetterHooks();
}

} // namespace kita
