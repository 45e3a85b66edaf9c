// The usage-time overview opened from the care plan as a user opens it: the figures of
// the weekday last shown, per half hour, then printed and exported.
#include "data/clientschema.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "occupancy/forms/frmbetreuungsplan.h"
#include "occupancy/forms/frmnutzungszeituebersicht.h"
#include "occupancyfixture.h"
#include "reports/auswert.h"
#include "reports/display.h"
#include "reports/hooks.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Drives the usage-time overview through a real care plan window. SetUp leaves that window showing
// the week overview of group 1, and each test then reaches the dialog through open(), so the
// figures come from the state the care plan hands over.
class UsageTimeOverview : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        // The schema is registered before the base set-up, which already inserts the facility's
        // rows.
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        form = std::make_unique<frmbetreuungsplan>();
        ASSERT_TRUE(form->Init());
        form->resize(1016, 720);
        form->show();
        // Key presses and mouse clicks are only simulated once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The Igel group on Monday, then the week overview: the overview keeps Monday's figures.
        cboselectgruppe *c = form->cboGruppe;
        c->setFocus();
        // Steps down from the entry the form opened with. The count bounds the loop, so a missing
        // group ends it instead of hanging the test.
        for (int i = 0; i < c->count() && c->currentText() != u"Igel"; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        // Header 1 is Monday and header 0 the week overview. The order matters: the dialog shows
        // the weekday chosen last before the week view, so swapping the clicks would leave the
        // form on Monday and fail the check of lwochenplan.
        QTest::mouseClick(form->cWtHeader[1], Qt::LeftButton);
        QTest::mouseClick(form->cWtHeader[0], Qt::LeftButton);
        QApplication::processEvents();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a wrong
        // group or view.
        ASSERT_EQ(form->plan.ngrunr, 1);
        ASSERT_TRUE(form->lwochenplan);
    }
    // Destroys the form while the fixture around it is still complete.
    void TearDown() override { form.reset(); }

    // Opens the overview with the care plan's button and runs act on it.
    void open(const std::function<void(frmNutzungszeituebersicht *)> &act)
    {
        bool seen = false;
        // The handler is registered before the click below, because the click returns only after
        // the modal dialog has been closed again, and the handler is what closes it.
        whenModal([&](QWidget *w) {
            // The modal widget may be a window that contains the form or the form itself, so both
            // are tried.
            auto *f = w->findChild<frmNutzungszeituebersicht *>();
            if (!f)
                f = qobject_cast<frmNutzungszeituebersicht *>(w);
            if (f) {
                seen = true;
                act(f);
            }
            // Runs even if the form was not found or act stopped early: a failed ASSERT inside act
            // leaves only that lambda. Without this click the modal dialog would stay open and the
            // test would hang.
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        QTest::mouseClick(form->cmdUebers, Qt::LeftButton);
        // Without this check a dialog that never appeared would let the test pass with none of
        // act's expectations run.
        EXPECT_TRUE(seen);
    }

    std::unique_ptr<frmbetreuungsplan> form;
};

// Checks single slots against figures worked out by hand. At 07:00 there are 15 regular children,
// 4 x 1.3 = 5.2 for migration and 1 x 4.5 integrative, 24.7 in all for one specialist. At 07:30
// ten regular children and the supplementary staff join: 34.7 / 2 = 17.35.
TEST_F(UsageTimeOverview, ShowsTheLastWeekdaysChildrenAndStaffPerHalfHour)
{
    open([](frmNutzungszeituebersicht *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Nutzungszeitübersicht"));
        const QStandardItemModel *m = f->ctgAbr->model();
        // The size is asserted first, since the loops below address rows and columns by number.
        ASSERT_EQ(m->rowCount(), 26);
        ASSERT_EQ(m->columnCount(), 15);
        QStringList heads;
        for (int c = 0; c < 15; ++c)
            heads << m->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(heads, (QStringList{"", "Regel", "F 1.0", "Schulk.", "F 1.2", "Migr.", "F 1.3", "unter 3",
                                      "F 2.0", "Behind.", "F 4.5", "Gesamt", "gew.", "ArbZ", "AS"}));
        // Igel on Monday: children 1-20 07:00-12:00 (1-4 migration, 5 integrative), 21-30
        // 07:30-12:00 and 13:00-15:00; a specialist 07:00-15:00, supplementary staff
        // 07:30-13:30, additional staff 10:00-12:00 not counted.
        const struct
        {
            // Half hours counted from 06:00: row 3 is 07:30, row 14 is 13:00.
            int row;
            QStringList cells;
        } rows[] = {
            {0, {"06:00 - 06:30", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
            {2,
             {"07:00 - 07:30", "15", "15", "0", "0", "4", "5,2", "0", "0", "1", "4,5", "20", "24,7", "1",
              "24,7"}},
            {3,
             {"07:30 - 08:00", "25", "25", "0", "0", "4", "5,2", "0", "0", "1", "4,5", "30", "34,7", "2",
              "17,35"}},
            {8,
             {"10:00 - 10:30", "25", "25", "0", "0", "4", "5,2", "0", "0", "1", "4,5", "30", "34,7", "2",
              "17,35"}},
            {12, {"12:00 - 12:30", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "2", "0"}},
            {14, {"13:00 - 13:30", "10", "10", "0", "0", "0", "0", "0", "0", "0", "0", "10", "10", "2", "5"}},
            {16,
             {"14:00 - 14:30", "10", "10", "0", "0", "0", "0", "0", "0", "0", "0", "10", "10", "1", "10"}},
            {18, {"15:00 - 15:30", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
            {25, {"18:30 - 19:00", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        };
        // The rows sit at the changes of the day. An end time is exclusive, so row 12 has no
        // children from 12:00 on but still two staff, and its ratio is 0. Between rows 14 and 16
        // the supplementary staff leaves at 13:30, which doubles the ratio from 10 / 2 = 5 to 10 /
        // 1 = 10.
        for (const auto &r : rows) {
            QStringList got;
            for (int c = 0; c < 15; ++c)
                got << f->ctgAbr->cell(r.row, c);
            EXPECT_EQ(got, r.cells) << r.row;
        }
        // One cell for each background: a weighted product, the total of children, the ratio, and
        // the staff count, which stays white.
        EXPECT_EQ(f->ctgAbr->cellbackground(3, 2), QColor(153, 204, 255));
        EXPECT_EQ(f->ctgAbr->cellbackground(3, 11), QColor(255, 255, 204));
        EXPECT_EQ(f->ctgAbr->cellbackground(3, 14), QColor(255, 255, 153));
        EXPECT_EQ(f->ctgAbr->cellbackground(3, 13), QColor(255, 255, 255));
        EXPECT_EQ(f->width(), 717);
        EXPECT_TRUE(renderPng(f, QStringLiteral("occupancy_usagetimes")));
    });
}

TEST_F(UsageTimeOverview, PrintsAndExportsTheTable)
{
    QTemporaryDir dir;
    ctx.setFolder(u'a', dir.path());
    ctx.setFolder(u'r', dir.filePath(QStringLiteral("reports")));
    ASSERT_TRUE(installShippedLayouts());
    QStringList pdfs;
    // The hook is shared by the whole program and the replacement refers to local variables, so
    // the previous one is kept here and put back after the dialog has closed.
    const auto preview = reportsHooks().preview;
    reportsHooks().preview = [&](const ReportDocument &doc, const QString &, const QString &) {
        // The number of files written so far makes the name unique, starting with usage0.pdf.
        const QString pdf = dir.filePath(QStringLiteral("usage%1.pdf").arg(pdfs.size()));
        EXPECT_TRUE(doc.writePdf(pdf));
        pdfs << pdf;
    };
    // The template "analyse" with its sheet "Analyse".
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
    {
        // Builds the template from a blank workbook: its parts are read back one by one, the sheet
        // is renamed in the XML and everything is zipped again under the template's name.
        xcalcdocument blank;
        ASSERT_TRUE(blank.newdocument());
        ASSERT_TRUE(blank.savedocument(dir.filePath(QStringLiteral("blank.xlsx"))));
        const QString b = dir.filePath(QStringLiteral("blank.xlsx"));
        QList<ZipPart> parts;
        for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            parts.append({name, readZipPart(b, name)});
        // Index 2 is xl/workbook.xml, which holds the sheet names, so the order of the list above
        // must be kept.
        parts[2].data.replace("Tabelle1", "Analyse");
        writeZip(dir.path() + QStringLiteral("/system/base/xls/analyse.xlsx"), parts);
    }
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    // Reports success without starting an office program.
    xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    QString file;
    open([&](frmNutzungszeituebersicht *f) {
        clickButton(f, QStringLiteral("Übersicht drucken"));
        // Has to be announced before the export, which shows the message while it runs.
        prompter.expectMessage(QStringLiteral("Die Nutzungszeitübersicht wurde in die Datei"));
        file = f->exporttocalc();
    });
    xoffice::setOpener({});
    reportsHooks().preview = preview;

    ASSERT_EQ(pdfs.size(), 1);
    QProcess p;
    // The final "-" sends the text to standard output, and "-layout" keeps the columns of a table
    // row on one line.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs[0], QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *t : {"Nutzungszeitübersicht", "06:00 - 06:30", "18:30 - 19:00", "17,35", "Behind."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();

    ASSERT_FALSE(file.isEmpty());
    // Client K01 and the fixture's fixed date, 19 March 2025, make up the name. Only its beginning
    // is compared.
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("nutzungszeituebersicht_K01_19032025")))
        << file.toStdString();
    // The headings stand in sheet row 6 and the table starts in row 7, so model row 3 is sheet row
    // 10 and model row 25 is sheet row 32. Columns count from 1.
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_TRUE(s.cell(1, 1).startsWith(QStringLiteral("Einrichtung: ")));
    EXPECT_EQ(s.cell(2, 12), QStringLiteral("Erstellt: 19.03.2025"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Nutzungszeitübersicht"));
    EXPECT_EQ(s.cell(6, 15), QStringLiteral("AS"));
    EXPECT_EQ(s.cell(7, 1), QStringLiteral("06:00 - 06:30"));
    // 07:30 - 08:00 in row 10; a 0 leaves its cell empty.
    EXPECT_EQ(s.cell(10, 1), QStringLiteral("07:30 - 08:00"));
    EXPECT_EQ(s.cell(10, 2), QStringLiteral("25"));
    EXPECT_EQ(s.cell(10, 4), QString());
    // A decimal point here, where the dialog shows "17,35": the cell holds a number, not the
    // displayed text.
    EXPECT_EQ(s.cell(10, 15), QStringLiteral("17.35"));
    EXPECT_EQ(s.cell(32, 1), QStringLiteral("18:30 - 19:00"));
}

// Unlike the test before, nothing is placed under the system folder, so the sheet "Analyse" read
// at the end cannot come from a template made here.
TEST_F(UsageTimeOverview, ANewInstallationWithoutATemplateOfItsOwnExportsIntoTheShippedOne)
{
    QTemporaryDir dir;
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    QString file;
    open([&](frmNutzungszeituebersicht *f) {
        prompter.expectMessage(QStringLiteral("Die Nutzungszeitübersicht wurde in die Datei"));
        file = f->exporttocalc();
        // Nothing pending means that the announced message really was shown during the export.
        EXPECT_TRUE(prompter.pending().isEmpty());
    });
    xoffice::setOpener({});
    ASSERT_FALSE(file.isEmpty());
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Nutzungszeitübersicht"));
    EXPECT_EQ(s.cell(7, 1), QStringLiteral("06:00 - 06:30"));
}

} // namespace
} // namespace kita::test
