// The group occupancy analysis as a user works it: the year it opens on, the counts per
// group and kind with their averages, the switch to the calendar year and the exports.
#include "data/clientschema.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/gruppenbelegung.h"
#include "occupancy/forms/frmasgruppenbelegung.h"
#include "occupancyfixture.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Opens the analysis form on a booked set of 60 children and compares the whole grid, the year
// switch and the exported files with hand-counted figures. SetUp changes the group assignments so
// that one child changes group in mid-year and one has none, which gives the tests a month where
// the counts shift and a row for children without a group. The tests open the form through open(),
// then read the grid with line() and find().
class GroupAnalysis : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // Child 1 moves from Igel to Bären on 15 January; child 60 has no group.
        exec(QStringLiteral("UPDATE main.gruki SET gkbis = ? WHERE kindnr = 1"), {QDate(2025, 1, 14)});
        exec(QStringLiteral(
                 "INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (101, 1, 2, ?, '1')"),
             {QDate(2025, 1, 15)});
        // Without an assignment child 60 is counted under "ohne Gruppenzuordnung" and still in
        // "Gesamt".
        exec(QStringLiteral("DELETE FROM main.gruki WHERE kindnr = 60"), {});
    }
    // The caller owns the form. A year of 0 leaves the choice of the year to the form.
    std::unique_ptr<frmAsGruppenbelegung> open(int jahr)
    {
        auto f = std::make_unique<frmAsGruppenbelegung>(jahr);
        EXPECT_TRUE(f->Init());
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    static QStringList line(const xctgrid *g, int row)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->cell(row, c);
        return out;
    }
    // Returns the first row from the given one whose label matches exactly, indentation included,
    // or -1. Kind labels repeat in each block, so look for the group name first and step on from
    // there.
    static int find(const xctgrid *g, const QString &label, int from = 0)
    {
        for (int r = from; r < g->model()->rowCount(); ++r)
            if (g->cell(r, 0) == label)
                return r;
        return -1;
    }
};

TEST_F(GroupAnalysis, CountsEachGroupsChildrenPerMonthByKind)
{
    auto f = open(2024);
    const xctgrid *g = f->ctgANA;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Belegungs-Analyse"));
    EXPECT_EQ(f->selAJ->gettext(), QStringLiteral("2024 / 2025"));
    QStringList heads;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        heads << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{"", "Sept.", "Okt.", "Nov.", "Dez.", "Jan.", "Feb.", "März", "April", "Mai",
                                  "Juni", "Juli", "Aug.", "Durchschnitt"}));
    // Children 1-20 book 5 hours (the extended kind), the others 6.5 or 7 hours (no kind).
    // Child 1 belongs to Bären on 31 January; child 60 to no group.
    const QStringList blank(12, QStringLiteral(" "));
    // Builds twelve cells, four of one value and eight of another. September to December are the
    // months before child 1 moves, January to August those after it.
    const auto months = [](const char *a, const char *b) {
        return QStringList(4, QString::fromLatin1(a)) + QStringList(8, QString::fromLatin1(b));
    };
    // A child counts where it belongs on the last day of the month, so child 1 is already in Bären
    // for January. Igel's extended kind averages (4 * 20 + 8 * 19) / 12 = 19,33 and Bären's 8 / 12
    // = 0,67. Headings and spacer lines hold a single blank in the month cells, while a kind
    // without a child in a month holds an empty text.
    const struct
    {
        const char *label;
        QStringList cells;
        const char *average;
    } lines[] = {
        {"Igel", blank, ""},
        {"    verlängert", months("20", "19"), "19,33"},
        {"    ohne Zeitangabe", QStringList(12, QStringLiteral("10")), "10"},
        {"    Summe", months("30", "29"), "29,33"},
        {"", blank, ""},
        {"Bären", blank, ""},
        {"    verlängert", months("", "1"), "0,67"},
        {"    ohne Zeitangabe", QStringList(12, QStringLiteral("29")), "29"},
        {"    Summe", months("29", "30"), "29,67"},
        {"", blank, ""},
        // Only kinds with a count get a line.
        {"ohne Gruppenzuordnung", blank, ""},
        {"    ohne Zeitangabe", QStringList(12, QStringLiteral("1")), "1"},
        {"    Summe", QStringList(12, QStringLiteral("1")), "1"},
        {"", blank, ""},
        {"Gesamt", blank, ""},
        {"    verlängert", QStringList(12, QStringLiteral("20")), "20"},
        {"    ohne Zeitangabe", QStringList(12, QStringLiteral("40")), "40"},
        {"    Summe", QStringList(12, QStringLiteral("60")), "60"},
        {"", blank, ""},
    };
    ASSERT_EQ(g->model()->rowCount(), int(std::size(lines)));
    for (int r = 0; r < int(std::size(lines)); ++r)
        EXPECT_EQ(line(g, r), QStringList{QString::fromUtf8(lines[r].label)} + lines[r].cells +
                                  QStringList{QString::fromLatin1(lines[r].average)})
            << r;
    EXPECT_TRUE(g->model()->item(0, 0)->font().bold());
    EXPECT_FALSE(g->model()->item(1, 0)->font().bold());
    // In a sum line the counts are bold and the label is not. Column 5 is January.
    EXPECT_TRUE(g->model()->item(3, 5)->font().bold());
    EXPECT_FALSE(g->model()->item(3, 0)->font().bold());
    EXPECT_TRUE(renderPng(f.get(), QStringLiteral("occupancy_groupanalysis")));
}

TEST_F(GroupAnalysis, OpensOnThisYearsDidiYearAndSwitchesToTheCalendarYear)
{
    auto f = open(0);
    // The year of today's date is taken as the starting year, so in March 2025 the form opens on
    // 2025/2026 and not on the kindergarten year then running.
    EXPECT_EQ(f->njahr, 2025);
    EXPECT_EQ(f->cabrmode, QStringLiteral("E"));
    EXPECT_EQ(f->selAJ->gettext(), QStringLiteral("2025 / 2026"));
    EXPECT_EQ(f->ctgANA->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sept."));
    QTest::mouseClick(f->cmdAuswahlJahr, Qt::LeftButton);
    EXPECT_EQ(f->cabrmode, QStringLiteral("K"));
    // The calendar year shown is the one in which the kindergarten year ends: 2025/2026 turns into
    // 2026.
    EXPECT_EQ(f->selAJ->gettext(), QStringLiteral("2026"));
    EXPECT_EQ(f->bogb->nabryear, 2026);
    // This pointer is used again after further year changes, so the grid has to refill its model
    // and not replace it.
    const QStandardItemModel *m = f->ctgANA->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Jan."));
    EXPECT_EQ(m->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Dez."));
    // Child 1 is in Bären all year.
    const int baeren = find(f->ctgANA, QStringLiteral("Bären"));
    ASSERT_GE(baeren, 0);
    EXPECT_EQ(line(f->ctgANA, baeren + 1),
              (QStringList{"    verlängert"} + QStringList(12, QStringLiteral("1")) + QStringList{"1"}));
    // Back to the Didi year, then a year without bookings: only the headers stay.
    QTest::mouseClick(f->cmdAuswahlJahr, Qt::LeftButton);
    EXPECT_EQ(f->cabrmode, QStringLiteral("E"));
    prompter.expectMessage(QStringLiteral("Keine Buchungen für den Auswertungszeitraum vorhanden."));
    // Three steps back from 2025 lead to 2022. The bookings begin on 1 September 2024, so there is
    // nothing to count in that year.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f->selAJ->cmdPrevYear, Qt::LeftButton);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(f->njahr, 2022);
    EXPECT_EQ(m->rowCount(), 0);
    // The label column, twelve months and the average stay as headers when the rows are gone.
    EXPECT_EQ(m->columnCount(), 14);
}

TEST_F(GroupAnalysis, ExportsToTheSpreadsheetAndAsJson)
{
    QTemporaryDir dir;
    // System and temporary folders point into the test's own directory, so the template is read
    // from there and the exports land there.
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    {
        // The export fills a template with a sheet named "Analyse". It is made here from a blank
        // workbook by copying its parts and renaming the sheet.
        xcalcdocument blank;
        ASSERT_TRUE(blank.newdocument());
        const QString b = dir.filePath(QStringLiteral("blank.xlsx"));
        ASSERT_TRUE(blank.savedocument(b));
        QList<ZipPart> parts;
        for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            parts.append({name, readZipPart(b, name)});
        // Index 2 is xl/workbook.xml, the part that holds the sheet names, so the order of the
        // names in the loop above matters.
        parts[2].data.replace("Tabelle1", "Analyse");
        writeZip(dir.path() + QStringLiteral("/system/base/xls/analyse.xlsx"), parts);
    }
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    auto f = open(2024);
    prompter.expectMessage(QStringLiteral("Die Belegungsdaten wurden in die Datei"));
    QTest::mouseClick(f->cmdExport, Qt::LeftButton);
    xoffice::setOpener({});
    const QStringList files =
        QDir(dir.path() + QStringLiteral("/tmp")).entryList({QStringLiteral("belegungsanalyse_K01_*.xlsx")});
    ASSERT_EQ(files.size(), 1);
    const XlsxSheet s =
        readXlsxSheet(dir.path() + QStringLiteral("/tmp/") + files[0], QStringLiteral("Analyse"));
    EXPECT_TRUE(s.cell(1, 1).startsWith(QStringLiteral("Einrichtung: ")));
    EXPECT_EQ(s.cell(1, 12), QStringLiteral("Kitajahr: 2024/2025"));
    EXPECT_EQ(s.cell(2, 12), QStringLiteral("Erstellt: 19.03.2025"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Belegung"));
    // The sheet has its month heads in row 6 and the grid's first line in row 7, so grid row 1 is
    // sheet row 8. Column 2 is September, which makes column 6 January and column 14 the average.
    // The average has a decimal point here, but a comma in the grid and in the JSON.
    EXPECT_EQ(s.cell(6, 2), QStringLiteral("Sept."));
    EXPECT_EQ(s.cell(7, 1), QStringLiteral("Igel"));
    EXPECT_EQ(s.cell(8, 6), QStringLiteral("19"));
    EXPECT_EQ(s.cell(8, 14), QStringLiteral("19.33"));

    // A right click writes the grid as JSON.
    prompter.expectMessage(QStringLiteral("Datei "));
    // The event is sent to the button directly and carries both the local and the global position.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), f->cmdExport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f->cmdExport, &right);
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());
    QFile json(dir.path() + QStringLiteral("/tmp/ctgANA.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonArray data =
        QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("data")).toArray();
    // The JSON keeps each grid line, headings and spacers included, so it has the same 19 entries.
    ASSERT_EQ(data.size(), 19);
    // The keys are the column heads in lower case, with "topic" for the label column, whose head
    // is empty. The label has lost its indentation.
    const QJsonObject second = data[1].toObject();
    EXPECT_EQ(second.value(QStringLiteral("topic")).toString(), QStringLiteral("verlängert"));
    EXPECT_EQ(second.value(QStringLiteral("jan.")).toString(), QStringLiteral("19"));
    EXPECT_EQ(second.value(QStringLiteral("durchschnitt")).toString(), QStringLiteral("19,33"));
}

} // namespace
} // namespace kita::test
