// The monthly data analysis: the children of each Didi-year month by booking-time
// category and weighting, page by page, from the settlement data handed over and from
// a year loaded when opened by name, and all twelve months in one workbook.
#include "analysis/forms/analysisforms.h"
#include "analysis/forms/monatsanalyseform.h"
#include "data/clientschema.h"
#include "funding/abrechnungsdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/belegungsdaten.h"
#include "occupancy/tests/occupancyfixture.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Adds to the occupancy fixture what the analysis form needs: a client record and a form factory
// that knows the analysis forms. The factory belongs to the fixture while the registry outlives
// it, so TearDown has to put the former one back.
class MonthlyAnalysis : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // The client record with its licensed places.
        exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, name TEXT, name2 TEXT, "
                 "plallg NUMERIC, plregel NUMERIC, plinteg NUMERIC, plschueler NUMERIC, "
                 "pludrei NUMERIC, einrart TEXT)"),
             {});
        // The export test finds these values again: name and name2 form the heading "Kita Sonne
        // Augsburg", and the id K01 is part of the file name.
        exec(QStringLiteral(
                 "INSERT INTO sys.sysman (mannr, id, name, name2, plallg, plregel, plinteg, plschueler, "
                 "pludrei, einrart) VALUES (1, 'K01', 'Kita Sonne', 'Augsburg', 0, 0, 0, 0, 0, '')"),
             {});
        registerAnalysisForms(factory);
        // Must be read before setFactory replaces it, or there would be nothing to restore.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // The form opened by name is never closed by its test, so it is closed here, while the
        // factory is still registered.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
    }
    // Returns the whole row, so a comparison also fails on a column too many or too few.
    static QStringList line(const xctgrid *g, int row)
    {
        QStringList cells;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            cells << g->cell(row, c);
        return cells;
    }
    // Settlement data of 16 data months in the mode, without children.
    static std::unique_ptr<boextabrechnungsdaten> data(const QString &mode)
    {
        // Year and mode are set both on the outer object and on its bd. The caller owns the result
        // and has to keep it alive as long as a form works on it.
        auto d = std::make_unique<boextabrechnungsdaten>();
        d->nabrjahr = 2023;
        d->cabrmode = mode;
        d->bd->nabrjahr = 2023;
        d->bd->cmode = mode;
        d->bd->nabrmonate = 16;
        d->bd->resetdata();
        return d;
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

// Puts the same figures into three modes and checks which data month the first page reads, then
// turns to a second page. Modes B and K begin with data month 1 in September, mode E with data
// month 5.
TEST_F(MonthlyAnalysis, EachPageShowsItsMonthByCategoryAndWeighting)
{
    // Data month 1: 3 regular children of category 4, 2 integrative of category 9;
    // data month 5: 7 school children of category 2.
    const struct
    {
        const char *mode;
        int septemberRow; // the page "September" shows data month 5 in mode E
    } cases[] = {{"B", 1}, {"K", 1}, {"E", 5}};
    for (const auto &c : cases) {
        auto d = data(QString::fromLatin1(c.mode));
        // The first index is the category, the second is (data month - 1) * 5 + column with
        // columns 1 to 5. Data month 5, column 2 is therefore 4 * 5 + 2 = 22.
        d->bd->azgki[4][0 * 5 + 1] = 3;
        d->bd->azgki[9][0 * 5 + 5] = 2;
        d->bd->azgki[2][4 * 5 + 2] = 7;
        // The form gets a plain pointer; d is declared first and so is destroyed after it.
        frmasmonanalyse f(d.get(), 2023, QString());
        ASSERT_TRUE(f.Init());
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Monatsdaten-Analyse"));
        ASSERT_EQ(f.ctgANA->listcount(), 13);
        const bool firstMonth = c.septemberRow == 1;
        // Category 4 is in grid row 3. The last column adds up the row, and a count of zero is
        // shown as an empty cell.
        EXPECT_EQ(line(f.ctgANA, 3), (QStringList{"über 4 bis incl. 5 Stunden", firstMonth ? "3" : "", "", "",
                                                  "", "", firstMonth ? "3" : ""}))
            << c.mode;
        // Totals of the month on the page: 3 + 2 = 5 from data month 1, or the 7 school children
        // from data month 5.
        const QStringList sum = firstMonth ? QStringList{"Summe", "3", "", "", "", "2", "5"}
                                           : QStringList{"Summe", "", "7", "", "", "", "7"};
        EXPECT_EQ(line(f.ctgANA, 12), sum) << c.mode;
        EXPECT_EQ(line(f.ctgANA, 11), (QStringList{"über 12 Stunden", "", "", "", "", "", ""}));
        // The total row has a background of its own, while the category rows stay white.
        EXPECT_EQ(f.ctgANA->cellbackground(12, 3), QColor(255, 255, 204));
        EXPECT_EQ(f.ctgANA->cellbackground(3, 3), QColor(255, 255, 255));
        // The user turns to "Januar": data month 5, or month 9 of data laid out from May.
        QTest::mouseClick(f.pfr, Qt::LeftButton, {}, f.pfr->tabRect(4).center());
        // Tabs count from 0 and nmonat from 1, so tab 4 is month 5 of the year that begins in
        // September.
        EXPECT_EQ(f.nmonat, 5);
        // In mode E January is data month 5 + 4 = 9, which has no children, so even the total is
        // empty.
        EXPECT_EQ(line(f.ctgANA, 12)[6], firstMonth ? QStringLiteral("7") : QString()) << c.mode;
    }
}

// Covers the other way in: the form loads the year itself, and the export fills a template. The
// folders, the template and the replaced opener must be in place before the form is opened and
// exported.
TEST_F(MonthlyAnalysis, OpenedByNameItCountsTheFacilitysChildrenAndExportsTwelveBlocks)
{
    QTemporaryDir dir;
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    // The template is written into this folder further down, so it has to exist first.
    QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
    {
        // The template "analyse" with its sheet "Analyse".
        xcalcdocument blank;
        // The template is made from a blank workbook: save it, read its parts, rename the sheet
        // and pack them again under the template's name.
        ASSERT_TRUE(blank.newdocument());
        const QString b = dir.filePath(QStringLiteral("blank.xlsx"));
        ASSERT_TRUE(blank.savedocument(b));
        QList<ZipPart> parts;
        // The order matters: the rename below picks xl/workbook.xml by its position, 2.
        for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            parts.append({name, readZipPart(b, name)});
        // The sheet name is kept in the workbook part, so this replacement is enough to rename the
        // sheet.
        parts[2].data.replace("Tabelle1", "Analyse");
        writeZip(dir.path() + QStringLiteral("/system/base/xls/analyse.xlsx"), parts);
    }
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    // Stands in for opening the finished file, so that the test starts no office program. It is
    // removed again right after the export.
    xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    formsRegistry().doform(QStringLiteral("frmasmonanalyse"), {2024});
    ManagedForm *m =
        formsRegistry().getformreference(formsRegistry().getformnr(QStringLiteral("frmasmonanalyse")));
    ASSERT_NE(m, nullptr);
    // The registry may hand back the form itself or an object that contains it, so the children
    // are searched when the direct cast fails.
    auto *f = dynamic_cast<frmasmonanalyse *>(m->object());
    if (!f)
        for (QObject *o : m->object()->findChildren<QObject *>())
            if ((f = dynamic_cast<frmasmonanalyse *>(o)))
                break;
    ASSERT_NE(f, nullptr);
    // Children 1-20 five hours (1-4 migration, 5 integrative), 21-60 six and a half or seven.
    EXPECT_EQ(line(f->ctgANA, 3), (QStringList{"über 4 bis incl. 5 Stunden", "15", "", "4", "", "1", "20"}));
    EXPECT_EQ(line(f->ctgANA, 5), (QStringList{"über 6 bis incl. 7 Stunden", "40", "", "", "", "", "40"}));
    EXPECT_EQ(line(f->ctgANA, 12), (QStringList{"Summe", "55", "", "4", "", "1", "60"}));
    EXPECT_TRUE(renderPng(f, QStringLiteral("analysis_monthlydata")));
    // Has to be announced before the export, because the message appears while exporttocalc runs.
    prompter.expectMessage(QStringLiteral("Die Monatsanalyse wurde in die Datei"));
    const QString file = f->exporttocalc();
    xoffice::setOpener({});
    ASSERT_FALSE(file.isEmpty());
    // After the export the form is on its last page, August, and not on the page it was opened
    // with.
    EXPECT_EQ(f->pfr->currentIndex(), 11);
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("monatsanalyse_K01_")))
        << file.toStdString();
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("Einrichtung: Kita Sonne Augsburg"));
    EXPECT_EQ(s.cell(1, 7), QStringLiteral("Didi-Jahr: 2024/2025"));
    EXPECT_EQ(s.cell(2, 7), QStringLiteral("Erstellt: 19.03.2025"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Monatsanalyse"));
    // Block n: heading in row 6 + 17 (n - 1), titles below it, the 13 lines after.
    const struct
    {
        int row;
        const char *heading;
    } blocks[] = {{6, "Buchungsübersicht September 2024"},
                  {23, "Buchungsübersicht Oktober 2024"},
                  {74, "Buchungsübersicht Januar 2025"},
                  {193, "Buchungsübersicht August 2025"}};
    for (const auto &b : blocks) {
        EXPECT_EQ(s.cell(b.row, 1), QString::fromUtf8(b.heading)) << b.row;
        EXPECT_EQ(s.cell(b.row + 1, 2), QStringLiteral("Regelkinder")) << b.row;
        // The lines start two rows below the heading, so grid row 3 is at + 5 and the total, grid
        // row 12, at + 14. Columns count from 1 here, which puts the regular children in column 2.
        EXPECT_EQ(s.cell(b.row + 5, 1), QStringLiteral("über 4 bis incl. 5 Stunden")) << b.row;
        EXPECT_EQ(s.cell(b.row + 5, 2), QStringLiteral("15")) << b.row;
        EXPECT_EQ(s.cell(b.row + 5, 3), QString()) << b.row; // a zero arrives empty
        EXPECT_EQ(s.cell(b.row + 14, 1), QStringLiteral("Summe")) << b.row;
        EXPECT_EQ(s.cell(b.row + 14, 7), QStringLiteral("60")) << b.row;
    }
}

} // namespace
} // namespace kita::test
