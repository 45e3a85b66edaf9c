// The occupancy analysis of the fixture facility's Didi year opened by name: places
// against the licence, children by weighting and booking time, booked hours, staff and
// funding straight from the settlement objects, then into a workbook and a JSON file.
#include "analysis/forms/analysisforms.h"
#include "analysis/forms/belegungsanalyseform.h"
#include "data/clientschema.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kitayear/buchungsfaktoren.h"
#include "occupancy/tests/occupancyfixture.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/dates.h"
#include "util/moneytext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace kita::test {
namespace {

// Opens the occupancy analysis through the forms registry, as the program does by name, and reads
// the finished grid cell by cell. SetUp() adds a client record to the fixture's data and puts its
// own form factory into the shared registry; TearDown() closes the forms before it gives the old
// factory back. Rows are looked up by title, because facility kind, region and rights decide which
// rows there are. What a test sets must be in place before open(), which builds the table, and
// tests that open the form repeatedly close it after each round.
class OccupancyAnalysis : public OccupancyFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        OccupancyFixture::SetUp();
        // The client record with 64 licensed kindergarten places.
        exec(QStringLiteral(
                 "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, name TEXT, name2 TEXT, "
                 "plallg NUMERIC, plregel NUMERIC, plinteg NUMERIC, plschueler NUMERIC, "
                 "pludrei NUMERIC, einrart TEXT, pl2mode TEXT)"),
             {});
        // The export test finds this record again: id in the file name, name and name2 in the
        // heading of the sheet. The 64 places stand in plregel, and einrart starts empty, the case
        // of a kindergarten.
        exec(QStringLiteral(
                 "INSERT INTO sys.sysman (mannr, id, name, name2, plallg, plregel, plinteg, plschueler, "
                 "pludrei, einrart, pl2mode) VALUES (1, 'K01', 'Kita Sonne', 'Augsburg', 0, 64, 0, 0, 0, "
                 "'', '')"),
             {});
        registerAnalysisForms(factory);
        // The registry outlives the test, so the factory it had is kept for TearDown().
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // Forms go first, while the factory that made them is still registered. The registry must
        // not keep a pointer to the factory either, as it is a member of the fixture and ends with
        // it.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
    }
    // Opens the analysis for the year from September 2024 in mode B, then asks the registry for
    // the form by its number. Returns null when no such form is open, so callers assert on the
    // result before they use it.
    frmasextanalyse *open()
    {
        formsRegistry().doform(QStringLiteral("frmasextanalyse"), {2024, QStringLiteral("B")});
        ManagedForm *m =
            formsRegistry().getformreference(formsRegistry().getformnr(QStringLiteral("frmasextanalyse")));
        if (!m)
            return nullptr;
        // The registered object can be the analysis form itself or a window around it; in the
        // second case the form is searched among its children.
        if (auto *f = dynamic_cast<frmasextanalyse *>(m->object()))
            return f;
        for (QObject *o : m->object()->findChildren<QObject *>())
            if (auto *f = dynamic_cast<frmasextanalyse *>(o))
                return f;
        return nullptr;
    }
    // Returns the first row from the given one on whose title matches exactly, or -1. Leading
    // blanks and dashes belong to the title: "  > 12 Stunden" isn't found without its two blanks.
    static int rowOf(const xctgrid *g, const QString &title, int from = 0)
    {
        for (int r = from; r < g->listcount(); ++r)
            if (g->cell(r, 0) == title)
                return r;
        return -1;
    }

    // Holds the analysis forms only and has to live as long as the registry points to it.
    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(OccupancyAnalysis, ShowsTheYearsPlacesChildrenHoursStaffAndFunding)
{
    frmasextanalyse *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Belegungs-Analyse"));
    const xctgrid *g = f->ctgANA;
    // Mode B: September to August and the summary.
    ASSERT_EQ(g->model()->columnCount(), 14);
    // Column 0 holds the titles, so the months take columns 1 to 12 and the average column 13,
    // fourteen in all.
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), DateShortMonthName(9));
    EXPECT_EQ(g->model()->headerData(12, Qt::Horizontal).toString(), DateShortMonthName(8));
    EXPECT_EQ(g->model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Durchschnitt"));
    // Worked by hand: 60 kindergarten children (1-4 migration, 5 integrative), 20 of them
    // five hours a day, 40 more than six up to seven; 64 licensed places, no crèche.
    const struct
    {
        // The numbers follow from the children: 60 of 64 places are 93,75% and leave 4 free; 60
        // less 4 with migration and 1 integrative are 55 regular children; 20 children at 5 hours
        // and 40 at 7 make 100 + 280 = 380 booked hours. Rows about places have no average, those
        // about children and hours do.
        const char *title;
        const char *month, *summary;
        // Background of the first month's cell: 2 is green, which only the free places have here,
        // 1 is white.
        int style;
    } rows[] = {
        {"- Kiga-Plätze", "60", "", 1},
        {"Plätze gesamt", "60", "", 1},
        {"- davon Integrativ", "1", "", 1},
        {"Plätze lt. BE", "64", "", 1},
        {"Auslastung in %", "93,75%", "", 1},
        {"Freie Plätze", "4,00", "", 2},
        {"- Regelkinder", "55", "55", 1},
        {"- Migration", "4", "4", 1},
        {"- Integrativ", "1", "1", 1},
        {"  > 4 bis 5 Stunden", "20", "20", 1},
        {"  > 6 bis 7 Stunden", "40", "40", 1},
        {"  > 12 Stunden", "0", "0", 1},
        {"Buchungsstunden", "380,00", "380,00", 1},
    };
    // The first and the last month must show the same text, since the bookings don't change within
    // the year.
    for (const auto &r : rows) {
        const int row = rowOf(g, QString::fromUtf8(r.title));
        ASSERT_GE(row, 0) << r.title;
        EXPECT_EQ(g->cell(row, 1), QString::fromUtf8(r.month)) << r.title;
        EXPECT_EQ(g->cell(row, 12), QString::fromUtf8(r.month)) << r.title;
        EXPECT_EQ(g->cell(row, 13), QString::fromUtf8(r.summary)) << r.title;
        EXPECT_EQ(g->cellbackground(row, 1), r.style == 2 ? QColor(153, 255, 153) : QColor(255, 255, 255))
            << r.title;
    }
    // A result of -1 means the row is left out altogether, not that it shows 0.
    EXPECT_EQ(rowOf(g, QStringLiteral("Krippenplätze")), -1);
    EXPECT_EQ(rowOf(g, QStringLiteral("davon Vorschüler")), -1);
    EXPECT_EQ(rowOf(g, QStringLiteral("- Kinder unter 3 Jahre")) >= 0, true);
    // Staff and funding are the settlement objects' own figures, month by month.
    boextabrechnungsdaten &a = *f->boada;
    const int key = rowOf(g, QStringLiteral("Anstellungsschlüssel"));
    const int staff = rowOf(g, QStringLiteral("Arbeitsstunden gesamt"));
    const int total = rowOf(g, QStringLiteral("Förderung gesamt"));
    const int base = rowOf(g, QStringLiteral("Förderung (BayKiBiG)"));
    ASSERT_GE(key, 0);
    ASSERT_GE(total, 0);
    // In mode B the first data month is September, so i counts grid columns and data months alike.
    // Other modes can start later: with 16 data months mode K begins at data month 5, and the two
    // would need separate indexes.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(g->cell(staff, i), YToC(a.DP->getpersonalstunden(i, QStringLiteral("N")), true)) << i;
        EXPECT_EQ(g->cell(key, i), YToC(Value(a.ad->aas[size_t(i)]))) << i;
        // A lower staffing key is the better one. At or below the minimum key for the month the
        // cell is green, above it red.
        const bool met = a.ad->aas[size_t(i)] <= a.obf->getminas(2024, i);
        EXPECT_EQ(g->cellbackground(key, i), met ? QColor(153, 255, 153) : QColor(255, 102, 102)) << i;
        EXPECT_EQ(g->cell(total, i), YToC(Value(f->bofd->getfoerdersumme(i, QStringLiteral("N")).toDouble())))
            << i;
        EXPECT_EQ(g->cell(base, i),
                  YToC(Value(f->bofd->getfoerderungbasis(i, QStringLiteral("N")).toDouble())))
            << i;
    }
    // Two empty texts would also be equal, so this makes sure the loop compared real amounts.
    EXPECT_FALSE(g->cell(total, 1).isEmpty());
    // The year's sum is fetched by the settlement's own index, which need not be the grid's column
    // 13: belegungsanalysemonate, for one, puts the summary at 17 when there are 16 data months.
    EXPECT_EQ(g->cell(total, 13),
              YToC(Value(f->bofd->getfoerdersumme(f->bofd->nsumidx, QStringLiteral("N")).toDouble())));
    // A blank row follows the total.
    EXPECT_EQ(g->cell(total + 1, 0), QString());
    EXPECT_TRUE(renderPng(f, QStringLiteral("analysis_occupancy")));
}

// After the first case, which has nothing set, each one changes a single setting, so a row that
// comes or goes can be put down to facility kind, region or rights.
TEST_F(OccupancyAnalysis, FacilityKindRegionAndAmountsRightShapeTheTable)
{
    const struct
    {
        const char *einrart, *region, *perms;
        // Whether the rows of each group are expected. An empty perms text shows the funding,
        // "analyse:1" hides it.
        bool crecheRows, kigaRows, utilisation, funding;
    } cases[] = {
        {"", "", "", false, true, true, true},
        // A crèche: all licensed places are crèche places.
        {"K", "", "", true, false, true, true},
        // Region version F shows no utilisation or free places.
        {"", "F", "", false, true, false, true},
        // Without the amounts right the table ends after the minimum staffing key.
        {"", "", "analyse:1", false, true, true, false},
    };
    // A reference to the user object that other tests share, so region and rights are kept here
    // and put back after the loop.
    xuser &u = currentUser();
    const QString keptRegion = u.cdioezese, keptPerms = u.cperms;
    for (const auto &c : cases) {
        // Runs in all cases, also to set the kind back to empty after the crèche.
        exec(QStringLiteral("UPDATE sys.sysman SET einrart = ? WHERE mannr = 1"),
             {QString::fromLatin1(c.einrart)});
        u.cdioezese = QString::fromLatin1(c.region);
        u.cperms = QString::fromLatin1(c.perms);
        frmasextanalyse *f = open();
        ASSERT_NE(f, nullptr);
        const xctgrid *g = f->ctgANA;
        const int creche = rowOf(g, QStringLiteral("Krippenplätze"));
        EXPECT_EQ(creche >= 0, c.crecheRows) << c.einrart;
        EXPECT_EQ(rowOf(g, QStringLiteral("- Kiga-Plätze")) >= 0, c.kigaRows) << c.einrart;
        EXPECT_EQ(rowOf(g, QStringLiteral("Auslastung in %")) >= 0, c.utilisation) << c.region;
        EXPECT_EQ(rowOf(g, QStringLiteral("Freie Plätze")) >= 0, c.utilisation) << c.region;
        EXPECT_EQ(rowOf(g, QStringLiteral("Förderung gesamt")) >= 0, c.funding) << c.perms;
        if (c.crecheRows) {
            // The client record is the same as before: the 64 places in plregel now count for the
            // crèche.
            EXPECT_EQ(g->cell(rowOf(g, QStringLiteral("Krippenplätze lt. BE")), 1), QStringLiteral("64"));
        }
        if (!c.funding) {
            const int min = rowOf(g, QStringLiteral("min. Anstellungsschlüssel"));
            // Rows count from 0, so the key's row is number min + 1 and one more row follows it.
            // With the key at index 20 the grid would have 22 rows.
            EXPECT_EQ(g->listcount(), min + 2);
        }
        // The next case needs a form built from its own settings. processEvents() delivers what
        // closing has posted before that form is opened.
        formsRegistry().closeallforms();
        QApplication::processEvents();
    }
    u.cdioezese = keptRegion;
    u.cperms = keptPerms;
}

// A client record or staff absences that cannot be read are no licence of 0 places and no
// staff: the table shows no figures after the reader's one message.
TEST_F(OccupancyAnalysis, AReadThatFailsShowsNoFigures)
{
    const struct
    {
        const char *table, *column;
    } cases[] = {{"sysman", "pl2mode"}, {"termin", "fehlzeit"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // Lives for one round, so the table is refused while the form opens and only one of the
        // two columns is in play at a time.
        UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
        // The messages of both rounds collect in one list. The count taken before opening cuts off
        // the earlier ones, and the expected message has to be announced before the form can raise
        // it.
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        frmasextanalyse *f = open();
        ASSERT_NE(f, nullptr);
        const QStringList told = prompter.messages().mid(before);
        // Exactly one: the form still opens, but steps after the failed read may not report it a
        // second time.
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_EQ(f->ctgANA->listcount(), 0);
        EXPECT_EQ(rowOf(f->ctgANA, QStringLiteral("Plätze lt. BE")), -1);
        formsRegistry().closeallforms();
        QApplication::processEvents();
    }
}

TEST_F(OccupancyAnalysis, ExportsTheTableToAWorkbookAndToJson)
{
    // Folders for the program's templates and its output are set up below a directory that is
    // removed when the test ends. They have to exist before the export runs.
    QTemporaryDir dir;
    ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
    ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp/"));
    QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
    QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
    {
        // Makes the template the export fills: a blank workbook is saved, its parts are read out
        // and packed again under the name analyse.xlsx.
        xcalcdocument blank;
        ASSERT_TRUE(blank.newdocument());
        const QString b = dir.filePath(QStringLiteral("blank.xlsx"));
        ASSERT_TRUE(blank.savedocument(b));
        QList<ZipPart> parts;
        for (const char *name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
            parts.append({name, readZipPart(b, name)});
        // Index 2 is xl/workbook.xml in the list above, the part that names the sheets, so the
        // order of that list matters. The sheet has to be called "Analyse", the name it is read by
        // below.
        parts[2].data.replace("Tabelle1", "Analyse");
        writeZip(dir.path() + QStringLiteral("/system/base/xls/analyse.xlsx"), parts);
    }
    ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
    // Stands in for starting an office program on the finished file and reports success.
    xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    frmasextanalyse *f = open();
    ASSERT_NE(f, nullptr);
    prompter.expectMessage(QStringLiteral("Die Belegungsdaten wurden in die Datei"));
    const QString file = f->exporttocalc();
    xoffice::setOpener({});
    ASSERT_FALSE(file.isEmpty());
    // Only the start of the name is compared, up to the client's id.
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("belegungsanalyse_K01_")))
        << file.toStdString();
    // Sheet cells count from 1 and six rows of headings come first, so grid row r is sheet row 7 +
    // r and grid column c is sheet column c + 1. September, column 1 in the grid, is therefore
    // column 2 here, and the average column 14.
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("Einrichtung: Kita Sonne Augsburg"));
    EXPECT_EQ(s.cell(1, 12), QStringLiteral("Kitajahr: 2024/2025"));
    EXPECT_EQ(s.cell(2, 12), QStringLiteral("Erstellt: 19.03.2025"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("Belegungsanalyse"));
    EXPECT_EQ(s.cell(6, 14), QStringLiteral("Durchschnitt"));
    const int kiga = rowOf(f->ctgANA, QStringLiteral("- Kiga-Plätze"));
    EXPECT_EQ(s.cell(7 + kiga, 1), QStringLiteral("- Kiga-Plätze"));
    EXPECT_EQ(s.cell(7 + kiga, 2), QStringLiteral("60"));
    const int free = rowOf(f->ctgANA, QStringLiteral("Freie Plätze"));
    EXPECT_EQ(s.cell(7 + free, 2), QStringLiteral("4")); // amounts as numbers

    prompter.expectMessage(QStringLiteral("Datei "));
    ASSERT_TRUE(f->exporttojson());
    // The file carries the name of the grid and lies in the folder set for temporary files.
    QFile json(dir.path() + QStringLiteral("/tmp/ctgANA.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonArray data =
        QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("data")).toArray();
    // One object for each grid row in the same order, which is why the row index found in the grid
    // can be used on the array.
    ASSERT_EQ(data.size(), f->ctgANA->listcount());
    const QJsonObject line = data.at(kiga).toObject();
    EXPECT_EQ(line.value(QStringLiteral("topic")).toString(), QStringLiteral("- Kiga-Plätze"));
    // The keys are the column headings in lower case, "topic" for the titles. Values stay the text
    // of the cell.
    EXPECT_EQ(line.value(DateShortMonthName(9).toLower()).toString(), QStringLiteral("60"));
    EXPECT_TRUE(line.contains(QStringLiteral("durchschnitt")));
}

} // namespace
} // namespace kita::test
