// The report layer in the windowed program: a list form printed through the installed
// hooks into the preview window, printing on a PDF printer, per-report printer settings.

#include "data/cursors.h"
#include "reports/auswert.h"
#include "reports/forms/printdialog.h"
#include "reports/forms/reportdesigner.h"
#include "reports/forms/reportpreview.h"
#include "reports/forms/reportselect.h"
#include "reports/forms/reportsinstall.h"
#include "reports/forms/rtfeditor.h"
#include "reports/hooks.h"
#include "reports/xllreport.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"
#include "support/widgets.h"
#include "ui/forms/dliform.h"
#include "ui/hooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace kita::test {
namespace {

// Runs the report dialogs as a user would, through the hooks that the program installs. The
// dialogs are modal, so a test first hands whenModal a function that inspects and closes the
// window, then makes the call that opens it, and checks the collected values afterwards. Message
// boxes are answered by the prompter, which must be told beforehand what to expect. Hooks and
// printerState are global, so a test that changes them affects whatever runs after it in the same
// process.
class ReportFormsTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base has to be called by hand,
        // before anything here uses what it prepares.
        ReportFixture::SetUp();
        installReportHooks();
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // layouts or groups.
        ASSERT_TRUE(installShippedLayouts());
        // The names are not in the order of their numbers, so a list sorted by name differs from
        // one in the order of insertion.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez) VALUES "
                                             "(1, 'Zebras'), (2, 'Affen'), (3, 'Bären')")));
    }
};

TEST_F(ReportFormsTest, AListFormPrintsIntoThePreviewWindow)
{
    // The form is described entirely by its fields, which are filled in before Init. No subclass
    // is needed.
    xdliform form;
    form.setWindowTitle(QStringLiteral("Gruppen"));
    form.subject = QStringLiteral("Gruppe");
    form.calias = QStringLiteral("gruppe");
    form.cpath = QStringLiteral("%d\\");
    form.cselect = QStringLiteral("grunr, bez");
    form.ckey = QStringLiteral("igrunr");
    // Sorted by name, this gives Affen, Bären, Zebras; by number it would be Zebras, Affen, Bären.
    // The order checks on the PDF text depend on it.
    form.creportsql = QStringLiteral("SELECT grunr AS id, bez FROM main.gruppe ORDER BY bez");
    form.creportname = QStringLiteral("repstammdaten");
    ASSERT_TRUE(form.Init());
    // Stays -1 if the preview never opens. The check below then fails and prints what the prompter
    // recorded, which usually tells the reason.
    int pages = -1;
    QString title;
    const QString pdf = out(QStringLiteral("gruppen.pdf"));
    whenModal([&](QWidget *w) {
        auto *preview = qobject_cast<ReportPreview *>(w);
        // A failed ASSERT leaves only this function, not the test, so the values collected here
        // are checked again outside.
        ASSERT_NE(preview, nullptr);
        // The preview opens inside the screen, however tall the page.
        const QRect screen = preview->screen()->availableGeometry();
        EXPECT_LE(preview->frameGeometry().height(), screen.height());
        EXPECT_LE(preview->height(), screen.height() - 40);
        // A fixed window size makes the picture independent of the screen, and the preview is laid
        // out again before its pages are counted.
        preview->resize(700, 900);
        preview->view()->updatePreview();
        pages = preview->pageCount();
        title = preview->windowTitle();
        EXPECT_TRUE(renderPng(preview, QStringLiteral("reports_preview")));
        EXPECT_TRUE(preview->saveAsPdf(pdf));
        clickButton(preview, QStringLiteral("Schließen"));
    });
    // Returns only after the preview has been closed, so pages, title and the PDF are ready to be
    // checked from here on.
    clickButton(&form, QStringLiteral("Drucken"));
    EXPECT_EQ(pages, 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_EQ(title, QStringLiteral("Druckvorschau - Gruppen"));
    const QString text = poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")});
    EXPECT_TRUE(text.contains(QStringLiteral("Gruppen")));
    EXPECT_LT(text.indexOf(QStringLiteral("Affen")), text.indexOf(QStringLiteral("Bären")));
    EXPECT_LT(text.indexOf(QStringLiteral("Bären")), text.indexOf(QStringLiteral("Zebras")));
    // The cursor the form built for its report must be gone once the print is over.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curdli")));
}

// Goes through three windows in a row: the choice of report, the print dialog and the preview. The
// runner is called through the hook, as a result list would call it.
TEST_F(ReportFormsTest, AResultListPrintsItsRowsThroughTheInstalledRunner)
{
    ASSERT_TRUE(installShippedDefinitions());
    AuswertUpdate(false);
    // Three children go into the table, but the cursor below leaves out number 2. The report must
    // follow the cursor and not the whole table.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname) VALUES (?, ?, 'Kim')"),
                      {i, QStringLiteral("Kind%1").arg(i)}));
    // The rows the result list shows.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curkind"),
                               QStringLiteral("SELECT kindnr FROM main.kind WHERE kindnr <> 2")));
    // The report choice, the print dialog, then the preview.
    QStringList texts;
    // Last link of the chain. It is a named function because the handler of the print dialog
    // passes it on; it stays valid, since all of them run before the runner returns.
    auto preview = [&](QWidget *w) {
        auto *preview = qobject_cast<ReportPreview *>(w);
        ASSERT_NE(preview, nullptr);
        const QString pdf = out(QStringLiteral("ergebnis.pdf"));
        EXPECT_TRUE(preview->saveAsPdf(pdf));
        // The text is split into lines and later compared by whole entries, so "Kind1" has to
        // stand on a line of its own.
        texts = poppler(QStringLiteral("pdftotext"), pdf).split(u'\n', Qt::SkipEmptyParts);
        clickButton(preview, QStringLiteral("Schließen"));
    };
    whenModal([&](QWidget *w) {
        auto *choice = w->findChild<sysSelectAuswert *>();
        ASSERT_NE(choice, nullptr);
        QListWidget *list = choice->lstReports->lstBerichte;
        // Checked before the double click, because first() on an empty list is not allowed.
        ASSERT_FALSE(list->findItems(QStringLiteral("Kinderliste"), Qt::MatchExactly).isEmpty());
        doubleClickRow(list,
                       list->row(list->findItems(QStringLiteral("Kinderliste"), Qt::MatchExactly).first()));
        // The next handler is set after the double click, so that click must not wait for the
        // print dialog itself. It ends the choice, and the print dialog comes up once this handler
        // has returned. The step to the preview works the same way.
        whenModal([&](QWidget *d) {
            ASSERT_NE(d->findChild<sysfrmDrucken *>(), nullptr);
            clickButton(d, QStringLiteral("cmdPreview"));
            whenModal(preview);
        });
    });
    // Runs all three windows before it returns, so the texts are filled in when the next lines
    // look at them.
    ASSERT_TRUE(uiHooks().listResultReportRunner(QStringLiteral("ki"), QStringLiteral("curkind"), {}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kind1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kind3")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Kind2")));
    // Also fails if a message box nobody expected came up on the way.
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ReportFormsTest, TheDesignerShowsTheLayoutWithItsSampleValues)
{
    const QByteArray layout =
        R"(<layout kind="list"><header height="10"><text x="0" y="0" w="100" h="8">{rp.listtitel}</text></header>
<table><column title="Name" width="60" field="ki.name"/></table></layout>)";
    ASSERT_TRUE(writeFile(prog("repll/kinder.lst"), layout));
    xllreport ll;
    ASSERT_TRUE(ll.open(QStringLiteral("kinder.lst")));
    // The designer shows these values as its samples, in the form name=value. Variables and fields
    // end up in the same list.
    ll.definevar(QStringLiteral("rp.listtitel"), QStringLiteral("Kinderliste"));
    ll.definefield(QStringLiteral("ki.name"), QStringLiteral("Abel"));
    // Opens the designer once in each role. What both may see is checked in common; editing and
    // saving is left to the administrator.
    auto look = [&](bool admin) {
        // The flag is captured by value, because the hook keeps this function after look has
        // returned.
        uiHooks().adminRightResolver = [admin] { return admin; };
        whenModal([&, admin](QWidget *w) {
            auto *d = qobject_cast<ReportDesigner *>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Designer - kinder.lst"));
            QStringList samples;
            for (int i = 0; i < d->samples()->count(); ++i)
                samples << d->samples()->item(i)->text();
            EXPECT_TRUE(samples.contains(QStringLiteral("rp.listtitel=Kinderliste")));
            EXPECT_TRUE(samples.contains(QStringLiteral("ki.name=Abel")));
            EXPECT_FALSE(d->preview()->pixmap().isNull());
            EXPECT_EQ(d->status()->text(), QStringLiteral("1 Seite(n)"));
            EXPECT_EQ(d->source()->isReadOnly(), !admin);
            if (admin) {
                // The quotes matter: only title="Name" contains "Name" with both of them, so the
                // field ki.name stays as it is.
                d->source()->setPlainText(d->source()->toPlainText().replace(QStringLiteral("\"Name\""),
                                                                             QStringLiteral("\"Kind\"")));
                clickButton(d, QStringLiteral("Speichern"));
                // An unknown kind, entered only after saving. It must show as an error in the
                // status line and must not reach the file, which is read at the end.
                d->source()->setPlainText(QStringLiteral("<layout kind=\"rund\"/>"));
                d->refresh();
                EXPECT_TRUE(d->status()->text().startsWith(QStringLiteral("Fehler im Layout: ")));
            } else {
                EXPECT_TRUE(renderPng(d, QStringLiteral("reports_designer")));
            }
            clickButton(d, QStringLiteral("Schließen"));
        });
        ll.startdesigner();
    };
    // Without administrator rights first, so the picture shows the layout as written above, before
    // the second run saves its change.
    look(false);
    look(true);
    // Read from disk and not from the editor, so it proves that the save button wrote the file.
    QFile f(prog("repll/kinder.lst"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("title=\"Kind\""));
}

TEST_F(ReportFormsTest, TheRtfEditorHandsBackTheEditedText)
{
    ASSERT_TRUE(writeFile(prog("repll/empty.lbl"), "<layout kind=\"letter\"/>"));
    xllreport ll;
    whenModal([](QWidget *w) {
        auto *e = qobject_cast<RtfEditor *>(w);
        ASSERT_NE(e, nullptr);
        // Typing has to go on behind the existing text, since the expected result depends on the
        // bold format found there.
        e->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(e->editor(), QStringLiteral(" und Gr"));
        // These two letters are sent as key events that carry the letter as text without a key
        // code; the plain ones go through keyClicks.
        for (const QString &c : {QStringLiteral("ü"), QStringLiteral("ß")})
            QTest::sendKeyEvent(QTest::Click, e->editor(), Qt::Key_unknown, c, Qt::NoModifier);
        QTest::keyClicks(e->editor(), QStringLiteral("e"));
        EXPECT_TRUE(renderPng(e, QStringLiteral("reports_rtfeditor")));
        clickButton(e, QStringLiteral("Übernehmen"));
    });
    // Blocks until the dialog closes and returns the text as RTF. Whether the user confirmed is
    // told only by leditcanceled.
    const QString edited = ll.editrtf(QStringLiteral("{\\rtf1{\\b Liebe Eltern}}"));
    EXPECT_FALSE(ll.leditcanceled);
    // Typed behind bold text, the text goes on bold.
    EXPECT_TRUE(edited.contains(QStringLiteral("{\\b\\fs24 Liebe Eltern und Gr\\'fc\\'dfe}")))
        << edited.toStdString();
    // The flag was false after the first run, so finding it true shows that this cancel has set
    // it.
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("Abbrechen")); });
    ll.editrtf(QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(ll.leditcanceled);
}

// The cursor view of the report data shows each value as lists do, not as stored.
TEST_F(ReportFormsTest, TheCursorViewShowsDatesAmountsAndFlagsAsListsDo)
{
    // One column for each type that is shown in a special way: C for text, D for a date, Y for an
    // amount and L for a flag.
    ASSERT_TRUE(cursor::createEmpty(db(), QStringLiteral("curschau"),
                                    {FieldDef{QStringLiteral("name"), QChar(u'C'), 10, 0},
                                     FieldDef{QStringLiteral("gebdatum"), QChar(u'D'), 8, 0},
                                     FieldDef{QStringLiteral("betrag"), QChar(u'Y'), 8, 4},
                                     FieldDef{QStringLiteral("aktiv"), QChar(u'L'), 1, 0}}));
    // The name is padded to the ten characters of its field, three letters and seven blanks, as a
    // fixed-width column stores it.
    ASSERT_TRUE(cursor::append(db(), QStringLiteral("curschau"),
                               {{QStringLiteral("name"), Value(QStringLiteral("Kim       "))},
                                {QStringLiteral("gebdatum"), Value(QDate(2020, 9, 1))},
                                {QStringLiteral("betrag"), Value(Money::fromCents(123450))},
                                {QStringLiteral("aktiv"), Value(true)}}));
    QStringList heads, cells;
    whenModal([&](QWidget *w) {
        auto *grid = w->findChild<QTableView *>(QStringLiteral("grdCursor"));
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel *m = grid->model();
        // Reads headings and cells from the model of the grid, so the check covers the displayed
        // text without depending on column widths.
        for (int c = 0; c < m->columnCount(); ++c) {
            heads << m->headerData(c, Qt::Horizontal).toString();
            cells << m->index(0, c).data().toString();
        }
        clickButton(w, QStringLiteral("Schließen"));
    });
    reportsHooks().browser(QStringLiteral("curschau"));
    EXPECT_EQ(heads, (QStringList{QStringLiteral("name"), QStringLiteral("gebdatum"),
                                  QStringLiteral("betrag"), QStringLiteral("aktiv")}));
    // The padding is gone, the date is day first, 123450 cents read 1234,50 without a thousands
    // separator, and true shows as .T.
    EXPECT_EQ(cells, (QStringList{QStringLiteral("Kim"), QStringLiteral("01.09.2020"),
                                  QStringLiteral("1234,50"), QStringLiteral(".T.")}));
}

// The mail preview of a run: each button gives its answer, the window's close ends the run.
TEST_F(ReportFormsTest, TheMailPreviewSendsSkipsOrEndsTheRun)
{
    // The last case has no button and closes the window instead. It must give -1, the same answer
    // as cmdAbbruch, so that closing the window does not count as skipping one mail.
    const struct
    {
        const char *button;
        int answer;
    } cases[] = {
        {"cmdSenden", 1}, {"cmdTestmail", 2}, {"cmdUeberspringen", 0}, {"cmdAbbruch", -1}, {nullptr, -1}};
    for (const auto &c : cases) {
        // Declared inside the loop, so a text left from the case before cannot satisfy the check.
        QString shown;
        whenModal([&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("E-Mail-Vorschau"));
            if (auto *body = w->findChild<QPlainTextEdit *>())
                shown = body->toPlainText();
            if (c.button)
                clickButton(w, QString::fromLatin1(c.button));
            else
                w->close();
        });
        // The arguments are the recipient, the subject, the body and the name of the attachment.
        // Only the body is looked up in the window.
        const int answer =
            reportsHooks().mailPreview(QStringLiteral("eltern@example.org"), QStringLiteral("Brief"),
                                       QStringLiteral("Liebe Eltern"), QStringLiteral("brief.pdf"));
        EXPECT_EQ(answer, c.answer) << (c.button ? c.button : "closed");
        EXPECT_EQ(shown, QStringLiteral("Liebe Eltern"));
    }
}

TEST_F(ReportFormsTest, PrintsOnAPdfPrinter)
{
    ReportDocument doc;
    for (int n = 1; n <= 2; ++n) {
        DisplayPage pg;
        // The first page is upright and the second lies on its side, so the printer has to cope
        // with a change of page size within one document.
        pg.size = QSizeF(mmToDots(n == 1 ? 210 : 297), mmToDots(n == 1 ? 297 : 210));
        DisplayItem i;
        i.rect = QRectF(mmToDots(20), mmToDots(20), mmToDots(150), mmToDots(10));
        i.text = QStringLiteral("Seite %1 auf dem Drucker").arg(n);
        pg.items << i;
        doc.pages << pg;
    }
    // A QPrinter set to PDF output writes a file, so this test also runs on a machine without a
    // printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = out(QStringLiteral("drucker.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(printDocument(doc, printer));
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString text = poppler(QStringLiteral("pdftotext"), pdf);
    EXPECT_LT(text.indexOf(QStringLiteral("Seite 1 auf dem Drucker")),
              text.indexOf(QStringLiteral("Seite 2 auf dem Drucker")));
}

// Printing with no printer installed says so and offers the PDF file instead; declined,
// nothing is written and the print counts as not done.
TEST_F(ReportFormsTest, PrintingWithoutAPrinterSaysSoAndOffersThePdf)
{
    // With a real printer the hook would have no reason to offer the PDF, and the test could put
    // paper through it.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    ReportDocument doc;
    DisplayPage pg;
    pg.size = QSizeF(mmToDots(210), mmToDots(297));
    DisplayItem i;
    i.rect = QRectF(mmToDots(20), mmToDots(20), mmToDots(150), mmToDots(10));
    i.text = QStringLiteral("Gruppenliste ohne Drucker");
    pg.items << i;
    doc.pages << pg;
    // The name x is never used; only the folder that out chooses for it is of interest.
    const QString folder = QFileInfo(out(QStringLiteral("x"))).absolutePath();
    const QString pdf = QDir(folder).filePath(QStringLiteral("Gruppenliste.pdf"));
    // A file left by an earlier run would make the hook choose Gruppenliste_2.pdf, and the checks
    // on this name would fail.
    QFile::remove(pdf);
    // The second argument is the answer given: false declines the offer. The hook must then return
    // false and leave no file.
    prompter.expectQuestion(QStringLiteral("Es ist kein Drucker eingerichtet."), false);
    EXPECT_FALSE(reportsHooks().printer(doc, QStringLiteral("Gruppenliste"), false));
    EXPECT_FALSE(QFile::exists(pdf));
    // Accepted this time. The three expectations follow the course of the dialogs: the offer, the
    // choice of folder, the note that the file was saved.
    prompter.expectQuestion(QStringLiteral("Es ist kein Drucker eingerichtet."), true);
    prompter.expectFolder(QStringLiteral("PDF-Datei"), folder);
    prompter.expectMessage(QStringLiteral("Das Dokument wurde als PDF-Datei gespeichert:"));
    EXPECT_TRUE(reportsHooks().printer(doc, QStringLiteral("Gruppenliste"), true));
    // Checks both directions: nothing came up that was not expected, and nothing expected is still
    // outstanding.
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(
        poppler(QStringLiteral("pdftotext"), pdf).contains(QStringLiteral("Gruppenliste ohne Drucker")));

    // A second print of the same title keeps the first file and names its own.
    const QString second = QDir(folder).filePath(QStringLiteral("Gruppenliste_2.pdf"));
    QFile::remove(second);
    // Different text under the same title lets the two files be told apart by their content.
    doc.pages[0].items[0].text = QStringLiteral("Zweite Gruppenliste");
    prompter.expectQuestion(QStringLiteral("Es ist kein Drucker eingerichtet."), true);
    prompter.expectFolder(QStringLiteral("PDF-Datei"), folder);
    // The message must name the file actually written, with the _2, in the path style of the
    // system.
    prompter.expectMessage(QStringLiteral("Das Dokument wurde als PDF-Datei gespeichert:\n") +
                           QDir::toNativeSeparators(second));
    EXPECT_TRUE(reportsHooks().printer(doc, QStringLiteral("Gruppenliste"), true));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    // The first file must still hold its old text, which shows that it was not overwritten.
    EXPECT_TRUE(
        poppler(QStringLiteral("pdftotext"), pdf).contains(QStringLiteral("Gruppenliste ohne Drucker")));
    ASSERT_TRUE(QFile::exists(second));
    EXPECT_TRUE(poppler(QStringLiteral("pdftotext"), second).contains(QStringLiteral("Zweite Gruppenliste")));
    QFile::remove(second);
}

// A protocol printed where no printer is set up: the offer of the PDF file declined, the
// print ends with nothing more to say (no error number for a choice the user made).
TEST_F(ReportFormsTest, APrintWhoseOfferOfThePdfIsDeclinedEndsQuietly)
{
    // The question answered below comes up only where no printer is installed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    const QString html = out(QStringLiteral("protokoll.htm"));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><p>Protokoll der Übernahme</p></body></html>");
    // Closed before printing, so the buffered text is on disk when the report reads it.
    f.close();
    prompter.expectQuestion(QStringLiteral("Es ist kein Drucker eingerichtet."), false);
    printHTMLReport(html, true, QStringLiteral("Protokoll"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    // Goes through all recorded messages, so an error text fails the test whichever box it came
    // in.
    for (const QString &t : prompter.messages())
        EXPECT_FALSE(t.contains(QStringLiteral("Fehler"))) << t.toStdString();
}

TEST_F(ReportFormsTest, PerReportPrinterSettingsAreAppliedAndRestored)
{
    // Sets a known starting state. It is global, and the default restored further down is compared
    // with it.
    printerState() = PrinterState{QStringLiteral("Laser"), QStringLiteral("DEVICE=Laser\r\nORIENTATION=0")};
    // The settings of a report are a file under the report's name, with one KEY=value pair per
    // line and CR LF between them.
    ASSERT_TRUE(writeFile(xreport::printerParamsFolder() + QStringLiteral("etiketten"),
                          "DEVICE=Etikettendrucker\r\nORIENTATION=1\r\nCOPIES=2"));
    xreport r;
    // Takes the default printer and the name of the report. The file found for etiketten names
    // another device, which replaces Laser for this report.
    r.setreportprinter(QStringLiteral("Laser"), QStringLiteral("etiketten"));
    EXPECT_EQ(printerState().printer, QStringLiteral("Etikettendrucker"));
    // Applied to a QPrinter in PDF mode, so orientation and copies can be read back without the
    // device that the settings name.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    applyPrinterSettings(printer, printerState());
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.copyCount(), 2);
    // Name and settings must both come back. ORIENTATION=0 proves that the landscape setting of
    // the labels does not stay behind for the next report.
    r.setdefaultprinter();
    EXPECT_EQ(printerState().printer, QStringLiteral("Laser"));
    EXPECT_TRUE(printerState().settings.contains(QStringLiteral("ORIENTATION=0")));

    // The page setup of a format without settings, cancelled, leaves no file behind.
    r.cformat = QStringLiteral("kinderliste");
    // Stands in for the page setup dialog; false means the user cancelled.
    reportsHooks().pageSetup = [](QString &) { return false; };
    r.editprinterparams();
    EXPECT_FALSE(QFileInfo::exists(xreport::printerParamsFolder() + QStringLiteral("kinderliste")));
    // Confirmed with a printer line: the printer of the run follows it.
    reportsHooks().pageSetup = [](QString &s) {
        s = QStringLiteral("DEVICE=Farbdrucker\r\nORIENTATION=1");
        return true;
    };
    // Uses the same format as the cancelled call, so the file that was absent before must now
    // exist, and cprinter takes its name from the DEVICE line.
    r.editprinterparams();
    EXPECT_EQ(r.cprinter, QStringLiteral("Farbdrucker"));
    EXPECT_TRUE(QFileInfo::exists(xreport::printerParamsFolder() + QStringLiteral("kinderliste")));
    // Clears the global state, so later tests do not inherit the printer of this one.
    printerState() = PrinterState();
}

} // namespace
} // namespace kita::test
