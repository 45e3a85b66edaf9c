// The overview's analysis printed through the report engine and written to a workbook as a
// user does it: the print records are the grid's cells read back, the PDF holds the months
// and the year's funding claim, and the workbook puts every cell where the sheet layout
// says. The annual parent-fee overview prints and exports its lines the same way.
#include "analysis/analysegrid.h"
#include "analysis/forms/analysisinstall.h"
#include "analysis/forms/belegungsanalyseform.h"
#include "analysis/forms/fehlzeitengrid.h"
#include "analysis/forms/fehlzeitenkalender.h"
#include "analysis/forms/frmasanalyse.h"
#include "analysis/forms/haushaltsplan.h"
#include "analysis/forms/monatsanalyseform.h"
#include "analysis/forms/platzanalyseforms.h"
#include "analysis/forms/smextanalyse.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/session.h"
#include "fees/tests/billingfixture.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "funding/tests/fundingfixture.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "reports/auswert.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xreport.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/moneytext.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The workbook template "analyse" of an installation: one empty sheet "Analyse".
void installAnalyseTemplate(const QString &scratch)
{
    // Built from the system folder of the application context, so that path must be set before
    // this function runs.
    const QString folder = QDir(appContext().path(Folder::Sys)).filePath(QStringLiteral("base/xls"));
    QDir().mkpath(folder);
    // The program's own writer supplies a valid empty workbook. Only the name of its sheet has to
    // change afterwards.
    xcalcdocument blank;
    ASSERT_TRUE(blank.newdocument());
    const QString b = QDir(scratch).filePath(QStringLiteral("blank.xlsx"));
    ASSERT_TRUE(blank.savedocument(b));
    // The parts are copied one by one into a new archive. Their order matters below: index 2 must
    // remain xl/workbook.xml, the part that holds the sheet name.
    QList<ZipPart> parts;
    for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                             "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
        parts.append({name, readZipPart(b, name)});
    parts[2].data.replace("Tabelle1", "Analyse");
    writeZip(QDir(folder).filePath(QStringLiteral("analyse.xlsx")), parts);
}

// Common ground of the output tests: a client "K01" on a fixed day, the shipped report definitions
// and layouts, a workbook template in a scratch folder, and print(), which sends a report to a PDF
// in place of the dialog. The fixed day is what the exports show as "Erstellt: 20.03.2025", and
// the client number appears in their file names.
class PrintedAnalysis : public ReportFixture
{
protected:
    PrintedAnalysis()
        : ReportFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        installAnalysisTemplateAndOffice();
    }
    // The dialog hook, the opener and the forms registry are global, so nothing of this test may
    // stay in them.
    void TearDown() override
    {
        reportsHooks().reportDialog = nullptr;
        xoffice::setOpener({});
        formsRegistry().closeallforms();
    }
    void installAnalysisTemplateAndOffice()
    {
        // Both folders are moved into the scratch directory before the template is installed,
        // since installAnalyseTemplate() asks for the system folder.
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        installAnalyseTemplate(dir.path());
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        // Reports success without starting anything, so an export does not launch an office
        // program.
        xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    }
    // Prints through the report dialog into a PDF; the print cursor and the report values
    // as the report saw them.
    QString print(const std::function<void()> &run, QueryResult *records = nullptr, QString *texts = nullptr,
                  QString *amounts = nullptr)
    {
        // Counted up with every print, so each one in a test writes a file of its own:
        // analyse1.pdf, then analyse2.pdf.
        const QString pdf = out(QStringLiteral("analyse%1.pdf").arg(++m_prints));
        // Called in the middle of run(), when the report has its records and values ready but has
        // not been written. This is the moment to read the print cursor through the report's
        // alias. The hook then chooses PDF export and returns true to let the report continue. It
        // refers to locals of this function and is removed as soon as run() is back.
        reportsHooks().reportDialog = [&](xreport &r, QChar) {
            if (records) {
                EXPECT_TRUE(cursor::read(currentSession()->connection(), r.creportalias, *records));
            }
            Value v;
            // The caller's text is overwritten only if the report value exists. A caller can
            // therefore preset a marker and tell an empty value from a missing one.
            if (texts && globals().value(QStringLiteral("gcsummetext"), v))
                *texts = v.toString();
            if (amounts && globals().value(QStringLiteral("gcsummebetrag"), v))
                *amounts = v.toString();
            r.lexport = true;
            r.cexpmode = QStringLiteral("PDF");
            r.cexportfile = pdf;
            return true;
        };
        run();
        reportsHooks().reportDialog = nullptr;
        // With -layout the text keeps its place on the page, so things printed side by side end up
        // on one line and can be checked line by line.
        return poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")});
    }
    int m_prints = 0;
};

// The overview form on a seeded facility. The form is opened through a registry of the fixture's
// own and not through the global one, so the two are closed separately: this one first, then the
// global one in the base class.
class OverviewOutput : public PrintedAnalysis
{
protected:
    void SetUp() override
    {
        PrintedAnalysis::SetUp();
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        ASSERT_TRUE(seed.ok);
        installAnalysis(factory);
    }
    void TearDown() override
    {
        registry.closeallforms();
        PrintedAnalysis::TearDown();
    }
    frmasanalyse *open()
    {
        registry.doform(QStringLiteral("frmAsAnalyse"));
        QApplication::processEvents();
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<frmasanalyse *>(w))
                return f;
        ADD_FAILURE() << "the overview did not open";
        return nullptr;
    }
    // Declared before the registry, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the registry goes first.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

// Prints by a click on the button and compares three views of the same analysis: the records
// handed to the report, the cells of the grid on screen, and the text of the finished PDF.
TEST_F(OverviewOutput, ThePrintRecordsAreTheGridsCellsAndThePdfHoldsTheClaim)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    const xctgrid *g = f->smanalyse->ctgAbr;
    QueryResult rec;
    QString texts, amounts;
    const QString pdf =
        print([&] { QTest::mouseClick(f->cmdPrint, Qt::LeftButton); }, &rec, &texts, &amounts);

    // One record for every grid row, the closing average included.
    ASSERT_EQ(rec.size(), g->model()->rowCount());
    const int last = rec.size() - 1;
    // Rows 0 to 11 are the months and carry "M", what follows carries "S". The calendar year 2025
    // is kept as 2024 in jahr and written out as "2025" in jahrstr. Numbers are compared with what
    // analysecellvalue() makes of the cell's text, so the print must agree with the figures as
    // displayed.
    for (int r = 0; r <= last; ++r) {
        EXPECT_EQ(rec.value(r, QStringLiteral("jahr")).toInt(), 2024);
        EXPECT_EQ(rec.value(r, QStringLiteral("jahrstr")).toString(), QStringLiteral("2025"));
        EXPECT_EQ(rec.value(r, QStringLiteral("nmonat")).toInt(), r + 1);
        EXPECT_EQ(rec.value(r, QStringLiteral("kinder")).toInt(), g->cell(r, 1).toInt()) << r;
        EXPECT_DOUBLE_EQ(rec.value(r, QStringLiteral("ass")).toDouble(), analysecellvalue(g->cell(r, 11)))
            << r;
        EXPECT_DOUBLE_EQ(rec.value(r, QStringLiteral("fkq")).toDouble(), analysecellvalue(g->cell(r, 10)))
            << r;
        EXPECT_DOUBLE_EQ(rec.value(r, QStringLiteral("fkpm")).toDouble(), analysecellvalue(g->cell(r, 9)))
            << r;
        EXPECT_DOUBLE_EQ(rec.value(r, QStringLiteral("fgesamt")).toDouble(), analysecellvalue(g->cell(r, 17)))
            << r;
        EXPECT_EQ(rec.value(r, QStringLiteral("foerd")).toString(), g->cell(r, 12).trimmed()) << r;
        EXPECT_EQ(rec.value(r, QStringLiteral("za")).toString(),
                  r < 12 ? QStringLiteral("M") : QStringLiteral("S"));
    }
    EXPECT_EQ(rec.value(0, QStringLiteral("monat")).toString(), QStringLiteral("Januar"));
    // The label field holds 10 characters.
    EXPECT_EQ(rec.value(last, QStringLiteral("monat")).toString(), QStringLiteral("Mittelwert"));
    EXPECT_EQ(rec.value(0, QStringLiteral("foerd")).toString(), QStringLiteral("JA"));
    // Guards against a facility without children, where the comparisons above would hold between
    // zeros.
    EXPECT_GT(rec.value(0, QStringLiteral("kinder")).toInt(), 0);

    // The claim of the year as the summary shows it, one line per entry.
    bofoerderdaten &fd = *f->smanalyse->bofd;
    // The switch is off only while the expected basic amount is read. The object belongs to the
    // open form, so it goes back on at once.
    fd.lincludeferien = false;
    const Value base = fd.getfoerderungbasis(fd.nsumidx);
    fd.lincludeferien = true;
    // A user without this right sees "--" instead of amounts, and the expected first line follows
    // the right the test user has.
    const bool shown = currentUser().allowed(QStringLiteral("analyse"), QStringLiteral("1"));
    EXPECT_TRUE(texts.startsWith(QStringLiteral("Basisförderung (BayKiBiG)\r"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("\rGesamtsumme Förderanspruch\r"))) << texts.toStdString();
    // Texts and amounts are two separate columns of lines ended by a carriage return. They fit
    // together only by position, so both must have the same number of lines.
    EXPECT_EQ(texts.count(u'\r'), amounts.count(u'\r'));
    EXPECT_TRUE(amounts.startsWith((shown ? YToES(base) : QStringLiteral("--")) + u'\r'))
        << amounts.toStdString();

    EXPECT_TRUE(pdf.contains(QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht 2025")))
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Dezember")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Mittelwert")));
    // The summary one entry a line, the amounts beside.
    bool claimLine = false;
    // The entry has to begin a line of the PDF. If the summary were run together into one
    // paragraph, the text would be found, but not at the start.
    for (const QString &line : pdf.split(u'\n'))
        claimLine |= line.trimmed().startsWith(QStringLiteral("Gesamtsumme Förderanspruch"));
    EXPECT_TRUE(claimLine) << pdf.toStdString();
    EXPECT_TRUE(f->cmdPrint->isEnabled());
}

// Both report values are preset with "?". print() replaces them only when the report has set the
// values, so the empty texts at the end show that they were set, and set to nothing.
TEST_F(OverviewOutput, AYearUpTo2013PrintsWithoutTheClaim)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // The selector is set along with the year passed to showanalyse(), so that the form's
    // selection and the data it shows agree before reports() runs.
    f->selAJ->set(2012, QStringLiteral("B"));
    f->showanalyse(2012, true);
    QueryResult rec;
    QString texts = QStringLiteral("?"), amounts = QStringLiteral("?");
    print([&] { f->reports(); }, &rec, &texts, &amounts);
    EXPECT_EQ(rec.size(), f->smanalyse->ctgAbr->model()->rowCount());
    EXPECT_EQ(texts, QString());
    EXPECT_EQ(amounts, QString());
}

// Checks the sheet by position, with rows and columns counted from 1. Grid row r, column c lands
// in sheet row 7 + r, column c + 1, under the headings of row 6. The summary follows the last grid
// row: with 13 rows its title is in row 21 and its first entry in row 22, the text in column 15
// and the amount in column 17.
TEST_F(OverviewOutput, TheWorkbookPutsEveryCellWhereTheSheetLayoutSays)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    const xctgrid *g = f->smanalyse->ctgAbr;
    const int rows = g->model()->rowCount();
    // Announced before the export, which reports its success in a message; an unannounced one
    // would count as unexpected.
    prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
    const QString file = f->smanalyse->exporttocalc();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("analyse_K01_"))) << file.toStdString();
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_TRUE(s.cell(1, 1).startsWith(QStringLiteral("Einrichtung: "))) << s.cell(1, 1).toStdString();
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Analyse für das Kalenderjahr 2025"));
    EXPECT_EQ(s.cell(4, 1), QString());
    EXPECT_EQ(s.cell(6, 2), QStringLiteral("Kinder"));
    EXPECT_EQ(s.cell(6, 13), QStringLiteral("Förderung"));
    EXPECT_EQ(s.cell(7, 1), QStringLiteral("Januar"));
    EXPECT_EQ(s.cell(7, 13), QStringLiteral("JA"));
    for (int r = 0; r < rows; ++r)
        for (int c : {1, 5, 11, 13}) {
            const double v = analysecellvalue(g->cell(r, c));
            // A zero is not written as 0: its cell stays empty. So the cell must be empty exactly
            // when the grid's value is zero, and only other values are compared as numbers.
            EXPECT_EQ(s.cell(7 + r, c + 1).isEmpty(), v == 0) << r << "/" << c;
            if (v != 0) {
                EXPECT_DOUBLE_EQ(s.cell(7 + r, c + 1).toDouble(), v) << r << "/" << c;
            }
        }
    EXPECT_EQ(s.cell(rows + 8, 15), QStringLiteral("Zusammenfassung"));
    EXPECT_EQ(s.cell(rows + 9, 15), QStringLiteral("Basisförderung (BayKiBiG)"));
    EXPECT_EQ(s.cell(rows + 9, 1), QStringLiteral("Erstellt: 20.03.2025"));
    bofoerderdaten &fd = *f->smanalyse->bofd;
    // As in the print test, the switch is off just for reading the expected amount and then on
    // again for the form.
    fd.lincludeferien = false;
    const double base = fd.getfoerderungbasis(fd.nsumidx).toDouble();
    fd.lincludeferien = true;
    EXPECT_DOUBLE_EQ(s.cell(rows + 9, 17).toDouble(), base);
}

TEST_F(OverviewOutput, HiddenAmountsPrintAsZeroAndStayEmptyInTheWorkbook)
{
    xuser &u = currentUser();
    const QString kept = u.cperms;
    // Set before the overview opens, so that its grid is already built under the narrower right.
    u.cperms = QStringLiteral("analyse:1");
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    const xctgrid *g = f->smanalyse->ctgAbr;
    // Makes sure that the restriction has taken effect; without it the zeros and empty cells below
    // would prove nothing.
    ASSERT_EQ(g->cell(0, 13), QStringLiteral("--"));
    QueryResult rec;
    QString amounts;
    print([&] { f->reports(); }, &rec, nullptr, &amounts);
    ASSERT_FALSE(rec.isEmpty());
    // The "--" of the grid cannot go into a numeric field, so the records carry 0. The summary's
    // amounts are text and keep the "--".
    EXPECT_EQ(rec.value(0, QStringLiteral("foerdbet")).toDouble(), 0.0);
    EXPECT_EQ(rec.value(0, QStringLiteral("fgesamt")).toDouble(), 0.0);
    EXPECT_TRUE(amounts.startsWith(QStringLiteral("--\r"))) << amounts.toStdString();

    prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
    const QString file = f->smanalyse->exporttocalc();
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    // Grid row 0, column 13 in the sheet's counting. The amount is left out altogether, not
    // written as 0 or "--". The same holds for the first amount of the summary.
    EXPECT_EQ(s.cell(7, 14), QString());
    EXPECT_EQ(s.cell(g->model()->rowCount() + 9, 17), QString());
    u.cperms = kept;
}

// An installation without a template of its own gets the one shipped with the program.
TEST_F(OverviewOutput, WithoutAnInstallationTemplateTheShippedOneIsFilled)
{
    // Takes away the template that the fixture has installed for every test, so that the export
    // has to look elsewhere.
    QFile::remove(QDir(appContext().path(Folder::Sys)).filePath(QStringLiteral("base/xls/analyse.xlsx")));
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
    const QString file = f->smanalyse->exporttocalc();
    ASSERT_FALSE(file.isEmpty());
    // The filled workbook lies in the temporary folder; the template serves only as its source.
    EXPECT_TRUE(file.startsWith(QDir(appContext().path(Folder::Tmp)).absolutePath())) << file.toStdString();
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Analyse für das Kalenderjahr 2025"));
    EXPECT_EQ(s.cell(7, 1), QStringLiteral("Januar"));
}

// The screens of the command bar work on the overview's own settlement data: the modal
// ones until they close, the modeless ones until they or the overview close.
TEST_F(OverviewOutput, TheCommandBarOpensTheScreensOnTheOverviewsData)
{
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    // Kept only to compare addresses: a screen must hold this very object and not a copy or newly
    // loaded data. The overview remains its owner.
    boextabrechnungsdaten *data = f->boADA.get();
    // Presses a button of the command bar, runs the checks on the modal dialog that opens and
    // closes it. The click does not return while the dialog is open, so the handler is registered
    // first. For the right button the context menu signal is emitted directly, which needs no real
    // mouse event.
    const auto modal = [&](xbutton *b, bool right, const std::function<void(QWidget *)> &check) {
        bool seen = false;
        whenModal([&](QWidget *dialog) {
            check(dialog);
            seen = true;
            dialog->close();
        });
        if (right)
            Q_EMIT b->customContextMenuRequested(QPoint(1, 1));
        else
            QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        // Without this a button that opens nothing would pass, since the checks run only inside
        // the dialog.
        EXPECT_TRUE(seen) << b->objectName().toStdString();
    };
    modal(f->cmdFehlzeiten, false, [&](QWidget *dialog) {
        auto *cal = dialog->findChild<frmfehlzeitenkalender *>();
        ASSERT_NE(cal, nullptr);
        EXPECT_EQ(cal->smFehlzeiten->boada, data);
        EXPECT_EQ(cal->njahr, 2024);
        EXPECT_TRUE(cal->selAJ->isVisibleTo(cal));
    });
    // The right click on the same button leads to another screen, which works on the occupancy
    // part of the shared data.
    modal(f->cmdFehlzeiten, true, [&](QWidget *dialog) {
        auto *places = dialog->findChild<frmshowplatzanalyse *>();
        ASSERT_NE(places, nullptr);
        EXPECT_EQ(places->obd, data->bd.get());
    });

    QTest::mouseClick(f->cmdBelegung, Qt::LeftButton);
    QApplication::processEvents();
    // A QPointer becomes null when its object is deleted. That is how the end of the test can tell
    // a destroyed screen from one that is only hidden.
    QPointer<frmasextanalyse> occupancy;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *o = dynamic_cast<frmasextanalyse *>(w))
            occupancy = o;
    ASSERT_TRUE(occupancy);
    EXPECT_EQ(occupancy->boada, data);
    Q_EMIT f->cmdBelegung->customContextMenuRequested(QPoint(1, 1));
    QApplication::processEvents();
    QPointer<frmasmonanalyse> monthly;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *m = dynamic_cast<frmasmonanalyse *>(w))
            monthly = m;
    ASSERT_TRUE(monthly);
    EXPECT_EQ(monthly->boada, data);

    // The occupancy menu in its order; the pay-grouping counts not for region "F".
    const auto entries = [&] {
        // aboutToShow is emitted by hand, so the menu updates its entries without popping up. Only
        // visible ones are collected, in menu order, and each call asks afresh, so a change of
        // region counts at once.
        QStringList out;
        Q_EMIT f->mnuBelegung->aboutToShow();
        for (QAction *a : f->mnuBelegung->actions())
            if (a->isVisible())
                out << a->text();
        return out;
    };
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Belegungsanalyse"),
                                      QStringLiteral("Belegung nach Zeitkategorie und Gewichtung"),
                                      QStringLiteral("Kinderzahlen für Eingruppierung Didi-Leitung")}));
    xuser &u = currentUser();
    const QString region = u.cdioezese;
    u.cdioezese = QStringLiteral("F");
    // Of the three entries two remain.
    EXPECT_EQ(entries().size(), 2);
    u.cdioezese = region;

    // Closing the overview closes the screens that work on its data.
    registry.closeallforms();
    // Closing and deleting are finished by the event loop, so the pointers are examined only after
    // it has run.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(occupancy);
    EXPECT_FALSE(monthly);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

// While the user works in an area of the facility, the analysis can be restricted to it:
// the settlement data reads that area only, and the caption and the print name it.
TEST_F(OverviewOutput, TheRestrictionToTheFacilityAreaReachesDataCaptionAndPrint)
{
    {
        // First without an area: the check box is not offered. This form is closed again before
        // the option is set, so the second one opens with the area already chosen.
        frmasanalyse *f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->chkBereich->isVisibleTo(f)) << "no area chosen";
        registry.closeallforms();
        QApplication::processEvents();
    }
    ctx.setOption(QStringLiteral("nmanbernr"), Value(qint64(2)));
    frmasanalyse *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->chkBereich->isVisibleTo(f));
    EXPECT_FALSE(f->chkBereich->isChecked());
    // Choosing an area does not restrict anything by itself; the user has to tick the box.
    EXPECT_FALSE(f->boADA->bd->lmanbereichsfilter);
    // Clicked near the left edge, on the box itself. A check box reacts only on its indicator and
    // text, and the middle of a wide one may lie beyond both.
    QTest::mouseClick(f->chkBereich, Qt::LeftButton, {}, QPoint(5, f->chkBereich->height() / 2));
    ASSERT_TRUE(f->chkBereich->isChecked());
    // The restriction must reach both data objects, bd and ad, or the figures shown together would
    // cover different groups.
    EXPECT_TRUE(f->boADA->bd->lmanbereichsfilter);
    EXPECT_TRUE(f->boADA->ad->lmanbereichsfilter);
    EXPECT_TRUE(f->windowTitle().startsWith(
        QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht [Bereich: ")))
        << f->windowTitle().toStdString();
    QueryResult rec;
    print([&] { f->reports(); }, &rec);
    ASSERT_FALSE(rec.isEmpty());
    EXPECT_EQ(rec.value(0, QStringLiteral("bereich")).toString(), f->smanalyse->cbereich);
    // Unticking has to undo everything: the filter goes off and the caption loses its bracket.
    QTest::mouseClick(f->chkBereich, Qt::LeftButton, {}, QPoint(5, f->chkBereich->height() / 2));
    EXPECT_FALSE(f->boADA->bd->lmanbereichsfilter);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anstellungsschlüssel - Fachkraftquote - Übersicht"));
}

// The annual parent-fee overview on seeded billing data. The form is built directly and not
// through a registry, so each test owns it by unique_ptr and it is gone before TearDown.
class FeeOverviewOutput : public PrintedAnalysis
{
protected:
    void SetUp() override
    {
        PrintedAnalysis::SetUp();
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
    }
    // Opens the overview of 2024 in the given mode, chooses the entry stored under "1" and only
    // then loads the lines, so that they follow that choice. findData() compares with the stored
    // data and not with the caption; it returns -1 if there is no such entry, which would leave
    // the box without a selection.
    std::unique_ptr<frmhaushaltsplan> open(const char *mode)
    {
        auto f = std::make_unique<frmhaushaltsplan>(Value(qint64(2024)), Value(), QString(),
                                                    QString::fromLatin1(mode));
        EXPECT_TRUE(f->Init());
        const int wanted = f->cboBeitrsma_bs->findData(QVariant(QStringLiteral("1")));
        f->cboBeitrsma_bs->setCurrentIndex(wanted);
        f->showanalyse(2024, true);
        return f;
    }
    BillingFixture fixture;
};

// Follows one line, the total, from the grid through the print records and the PDF to the
// workbook.
TEST_F(FeeOverviewOutput, PrintsAndExportsTheLinesAsShown)
{
    auto f = open("B");
    const xctgrid *g = f->ctgAbr;
    const int rows = g->model()->rowCount();
    ASSERT_GT(rows, 3);
    // The number of fee lines depends on the data, so the total is found by its caption. The
    // search stops at the first match, and -1 means none.
    int total = -1;
    for (int r = 0; r < rows && total < 0; ++r)
        if (g->cell(r, 0) == u"Gesamt")
            total = r;
    ASSERT_GE(total, 0);

    QueryResult rec;
    const QString pdf = print([&] { QTest::mouseClick(f->cmdPrint, Qt::LeftButton); }, &rec);
    ASSERT_EQ(rec.size(), rows);
    // The total has the fixed number 9999, far from the running numbers of the lines, which begin
    // at 1.
    EXPECT_EQ(rec.value(total, QStringLiteral("lfdnr")).toInt(), 9999);
    EXPECT_EQ(rec.value(0, QStringLiteral("lfdnr")).toInt(), 1);
    EXPECT_EQ(rec.value(total, QStringLiteral("mode")).toString(), QStringLiteral("B"));
    EXPECT_EQ(rec.value(total, QStringLiteral("jahr")).toInt(), 2024);
    // The fields m1 to m12 correspond to grid columns 1 to 12, and mges to column 13, the sum of
    // the year.
    for (int m = 1; m <= 12; ++m)
        EXPECT_DOUBLE_EQ(rec.value(total, QStringLiteral("m%1").arg(m)).toDouble(),
                         analysecellvalue(g->cell(total, m)))
            << m;
    EXPECT_DOUBLE_EQ(rec.value(total, QStringLiteral("mges")).toDouble(),
                     analysecellvalue(g->cell(total, 13)));
    // A total of zero would let the comparisons above hold without any fees.
    EXPECT_GT(rec.value(total, QStringLiteral("mges")).toDouble(), 0.0);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Jahresübersicht - Elternbeiträge 2024"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("September")));
    // The report writes amounts without thousands separators.
    EXPECT_TRUE(pdf.contains(QString(g->cell(total, 13)).remove(u'.') + QStringLiteral(" €")))
        << pdf.toStdString();

    prompter.expectMessage(QStringLiteral("Die Elternbeitrags-Analysedaten wurden in die Datei"));
    const QString file = f->exporttocalc();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("elternbeitragsuebersicht_K")))
        << file.toStdString();
    // The sheet is laid out as in the overview's export: grid row r goes to row 7 + r and column c
    // to c + 1, so the yearly sum of column 13 stands in column 14 under "Gesamt".
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Elternbeitragsuebersicht für das Kitajahr 2024/2025"));
    EXPECT_EQ(s.cell(6, 1), QStringLiteral("Beitragsart"));
    EXPECT_EQ(s.cell(6, 14), QStringLiteral("Gesamt"));
    EXPECT_EQ(s.cell(7 + total, 1), QStringLiteral("Gesamt"));
    EXPECT_DOUBLE_EQ(s.cell(7 + total, 14).toDouble(), analysecellvalue(g->cell(total, 13)));
    EXPECT_EQ(s.cell(rows + 9, 1), QStringLiteral("Erstellt: 20.03.2025"));
}

// Mode "V" offers no print button, while "K" serves as the counter-check that it is otherwise
// there. isVisibleTo() asks whether the button would show if its form did, so the form itself need
// not be on screen.
TEST_F(FeeOverviewOutput, TheExtendedDidiYearHasNoPrint)
{
    auto f = open("V");
    EXPECT_FALSE(f->cmdPrint->isVisibleTo(f.get()));
    auto k = open("K");
    EXPECT_TRUE(k->cmdPrint->isVisibleTo(k.get()));
}

} // namespace
} // namespace kita::test
