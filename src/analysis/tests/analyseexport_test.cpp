// The analysis workbooks of the funding facility's Didi year 2024/25, read back by
// LibreOffice: the monthly figures, the staff blocks, the edition's fee and budget cells,
// the calendar-year headings and the workbook of a calendar year from two analyses.
#include "analysis/analyseabrechnung.h"
#include "analysis/analyseexport.h"
#include "analysis/tests/workbookreadback.h"
#include "analysis/tests/yearformsfixture.h"
#include "funding/tests/fundingfixture.h"
#include "support/unreadablecolumn.h"
#include "users/usertables.h"
#include "util/options.h"

namespace kita::test {
namespace {

// Builds the analysis of a seeded facility, exports it as a workbook and reads the written file
// back through LibreOffice, so the checks see cell texts as a spreadsheet program does. loaded()
// creates, loads and computes an analysis; an export function writes the file, whose path then
// appears in shown; workbook() turns that path into sheets. On the analysis sheet month m stands
// in column m + 2 and the year in column 15, on the staff sheet month m stands in column m + 4.
// The tests need LibreOffice installed and a folder for the exports.
class AnalysisWorkbooks : public YearForms
{
protected:
    void SetUp() override
    {
        YearForms::SetUp();
        ctx.setSilent(true);
        // The export does not create this folder: without it fillanalysecalc() reports a message
        // and returns false, as the calendar-year test shows.
        QDir().mkpath(dir.path() + QStringLiteral("/docs/analysen"));
        FacilitySeed seed(sqliteWriter(db()));
        seed.build();
        seed.joinerAndMover();
        ASSERT_TRUE(seed.ok);
        ASSERT_TRUE(createUserTables(db()));
        sql(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrart) VALUES (1, 'K01', 'G')"));
        sql(QStringLiteral("INSERT INTO main.angb (idnr, annr, br4, br5, br6) VALUES (900, 0, ?, ?, ?)"),
            {Value(Money::fromWhole(100)), Value(Money::fromWhole(120)), Value(Money::fromWhole(140))});
        facility(QStringLiteral("1234567891"));
    }
    // The workbook the spreadsheet program was given, as LibreOffice reads its sheets.
    // The stored actual-figures analysis of the year loaded and computed, with its copy of
    // the client's fee table.
    void loaded(boanalyseabrechnung &e, int year, const char *mode = "B")
    {
        // One object creates and stores the analysis, and the caller's object reads it back. The
        // figures thus come from the stored data, not from values left over from the creation.
        boanalyseabrechnung build;
        build.cabrmode = QString::fromLatin1(mode);
        const qint64 annr = build.createistanalyse(year);
        // ASSERT needs a function returning void, which is why the analysis comes back through the
        // parameter e. It leaves only this helper, not the calling test.
        ASSERT_GT(annr, 0) << build.cerror.toStdString();
        e.cabrmode = QString::fromLatin1(mode);
        e.nabrjahr = year;
        ASSERT_TRUE(e.loadanalyse(0, annr)) << e.cerror.toStdString();
        // Set once more after loading, so that calcanalyse() computes for the caller's year
        // whatever loadanalyse() has left in the field.
        e.nabrjahr = year;
        e.calcanalyse();
    }
    QHash<QString, OfficeSheet> workbook(const QStringList &sheets)
    {
        // EXPECT and not ASSERT, since this function returns a value. The next line therefore has
        // to handle an empty list itself, where last() would not be allowed.
        EXPECT_EQ(shown.size(), 1);
        return shown.isEmpty() ? QHash<QString, OfficeSheet>() : officeSheets(shown.last(), sheets);
    }
};

TEST_F(AnalysisWorkbooks, DidiYearFiguresStaffBlocksAndTheEditionsCells)
{
    boanalyseabrechnung e;
    loaded(e, 2024);
    // Opens the fee and budget cells. The option is global and outlives the test, so it is
    // switched off again after the export; the next test expects those cells empty.
    opt::llumo.set(Value(true));
    // ca3 and ca4 end up in one cell, 9000 + 500 = 9500, while ca12 has its own with 6000.
    sql(QStringLiteral(
            "INSERT INTO main.haushalt (idnr, jahr, typ, ca12, ca3, ca4) VALUES (1, 2024, 'H', ?, ?, ?)"),
        {Value(Money::fromWhole(6000)), Value(Money::fromWhole(9000)), Value(Money::fromWhole(500))});
    // The remark separates its lines with a carriage return; in the cell it must arrive as a line
    // feed.
    ASSERT_TRUE(fillanalysecalc(e, QStringLiteral("Erste Zeile\rZweite Zeile"), QString()));
    opt::llumo.set(Value(false));
    ASSERT_EQ(shown.size(), 1);
    // The file name is made of the facility's number 4711 and the fixture's date, 20.03.2025,
    // without separators.
    EXPECT_TRUE(shown.first().startsWith(dir.path() + QStringLiteral("/docs/analysen/analyse_4711_20032025")))
        << shown.first().toStdString();
    const auto sheets = workbook({QStringLiteral("Analyse"), QStringLiteral("Personal")});
    ASSERT_FALSE(sheets.isEmpty()) << "LibreOffice (soffice) did not read the workbook: is it installed?";
    const OfficeSheet a = sheets.value(QStringLiteral("Analyse")),
                      p = sheets.value(QStringLiteral("Personal"));
    // Values are compared as text, in the form LibreOffice gives them. The fee row can be followed
    // by hand: 7320 is 61 x 120, and from January, column 7, one more fee of 100 makes 7420.
    const struct
    {
        int row, column;
        const char *text;
    } cells[] = {
        {1, 1, "Kita St. Anna Haus 2, Mitte"},
        {1, 15, "4711"},
        {3, 1, "Analyse für das Wirtschaftsjahr vom 01.09.2024 bis 31.08.2025"},
        {6, 3, "Sep."}, // the template's month headings stay
        {7, 3, "61"},
        {12, 3, "61"},
        {12, 7, "62"},
        {12, 15, "61.67"},
        {13, 3, "366"},
        {16, 3, "211"},
        {17, 3, "8.67"},
        {18, 3, "11"},
        {19, 5, "85.96"},
        {24, 3, "22249.45"},
        {24, 7, "23521.71"},
        {28, 6, "100"}, // category 4 of the fee table
        {28, 8, "140"},
        {31, 3, "7320"},
        {31, 7, "7420"},
        {33, 1, "Hochrechnung Jahresergebnis 2024 / 2025"},
        {34, 9, "Erste Zeile\nZweite Zeile"},
        {36, 7, "7000"},
        {37, 7, "6000"},
        {38, 7, "9500"},
        {51, 7, "20.03.2025"},
    };
    for (const auto &c : cells)
        EXPECT_EQ(a.cell(c.row, c.column), QString::fromUtf8(c.text)) << c.row << ',' << c.column;
    // Only filled or not is checked. With the mode "L" in the next test the same cell stays empty.
    EXPECT_FALSE(a.cell(17, 15).isEmpty()) << "the year's key without small-facility months";

    // Each staff line in its block, in the order of the lines.
    int n[4] = {0, 0, 0, 0};
    for (const AnalysisStaffLine &l : e.apersonal) {
        const QString q = l.mainQuali();
        const int g = q == u"F" ? 0 : q == u"E" ? 1 : q == u"Z" ? 2 : 3;
        // The list holds the row above each block, and n is raised before it is added. The first F
        // line lands in row 7, the second in row 8, the first E line in row 23.
        const int row = QList<int>{6, 22, 37, 41}.at(g) + ++n[g];
        // The name must stand in exactly the row counted here, so a changed order of the lines or
        // a gap inside a block fails.
        EXPECT_EQ(p.cell(row, 2), l.name) << row;
    }
    EXPECT_GT(n[0], 0);
    EXPECT_EQ(p.cell(1, 20), QStringLiteral("4711"));
    EXPECT_EQ(p.cell(5, 5), QStringLiteral("Sep."));
    EXPECT_FALSE(p.cell(20, 5).isEmpty()) << "the minimum hours of skilled staff";
}

TEST_F(AnalysisWorkbooks, CalendarYearHeadingsAndTheOlderLayout)
{
    boanalyseabrechnung e;
    loaded(e, 2024, "K");
    // "K" came in through loaded() and moves the year to January to December. The "L" here is
    // separate from it and only concerns the small-facility mode.
    ASSERT_TRUE(fillanalysecalc(e, QString(), QStringLiteral("L")));
    auto sheets = workbook({QStringLiteral("Analyse"), QStringLiteral("Personal")});
    ASSERT_FALSE(sheets.isEmpty()) << "LibreOffice (soffice) did not read the workbook: is it installed?";
    const OfficeSheet a = sheets.value(QStringLiteral("Analyse"));
    EXPECT_EQ(a.cell(3, 1), QStringLiteral("Analyse für das Wirtschaftsjahr vom 01.01.2024 bis 31.12.2024"));
    EXPECT_EQ(a.cell(33, 1), QStringLiteral("Hochrechnung Jahresergebnis 2024"));
    // In the Didi year the template's own heading stays in this cell, so here the export must
    // overwrite it.
    EXPECT_EQ(a.cell(6, 3), QStringLiteral("Jan."));
    EXPECT_EQ(a.cell(6, 14), QStringLiteral("Dez."));
    EXPECT_EQ(sheets.value(QStringLiteral("Personal")).cell(5, 16), QStringLiteral("Dez."));
    EXPECT_EQ(a.cell(17, 15), QString()) << "small-facility mode: no year key";
    EXPECT_EQ(a.cell(19, 15), QString());
    // Outside the edition neither fees nor the remark.
    EXPECT_EQ(a.cell(31, 3), QString());
    EXPECT_EQ(a.cell(36, 7), QString());

    // Forgets the first workbook, so that the count of one below refers to the older layout alone.
    // The sheet a was copied and stays usable for the comparison.
    shown.clear();
    ASSERT_TRUE(fillanalysealt(e));
    ASSERT_EQ(shown.size(), 1);
    // This layout goes to another folder and carries the client's id K01 in its name, not the
    // number 4711.
    EXPECT_TRUE(shown.first().startsWith(dir.path() + QStringLiteral("/app/analyse_K01_")));
    const OfficeSheet t =
        officeSheets(shown.first(), {QStringLiteral("Tabelle1")}).value(QStringLiteral("Tabelle1"));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("Kita St. Anna Haus 2"));
    EXPECT_EQ(t.cell(1, 15), QStringLiteral("4711"));
    EXPECT_EQ(t.cell(3, 3), QStringLiteral("Kindergarten"));
    // The older layout has its own rows and columns. Comparing with the first workbook ties both
    // to the same figure without repeating the number.
    EXPECT_EQ(t.cell(8, 5), a.cell(12, 3)) << "January's children";
    EXPECT_EQ(t.cell(35, 7), QStringLiteral("100")) << "category 4 of area 1";
    EXPECT_EQ(t.cell(47, 6), QStringLiteral("20.03.2025"));
    EXPECT_EQ(t.cell(24, 5), QString()) << "no staff costs outside the edition";

    // Without the documents folder's "analysen" nothing is written.
    QDir(dir.path() + QStringLiteral("/docs/analysen")).removeRecursively();
    // Messages were silenced in SetUp(); they have to be let through again, or the expected one
    // would never reach the prompter.
    ctx.setSilent(false);
    prompter.expectMessage("Analyse-Tabelle konnte in dem angegebenen Verzeichnis");
    EXPECT_FALSE(fillanalysecalc(e, QString(), QString()));
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
}

// A workbook whose facility, budget or professional groups cannot be read is not written
// without them: the reader tells the failure once, and no file is made or shown.
TEST_F(AnalysisWorkbooks, AWorkbookWhoseDataCannotBeReadIsNotWritten)
{
    boanalyseabrechnung e;
    loaded(e, 2024);
    // The budget needs a row of its own, because the facility's seed does not stand in for it and
    // the haushalt case needs a value of ca12 to fail on.
    sql(QStringLiteral("INSERT INTO main.haushalt (idnr, jahr, typ, ca12) VALUES (1, 2024, 'H', ?)"),
        {Value(Money::fromWhole(6000))});
    ctx.setSilent(false);
    // Switched on so that the export also reads the budget, which one of the cases below makes
    // unreadable.
    opt::llumo.set(Value(true));
    const struct
    {
        const char *table, *column;
    } cases[] = {{"einricht", "ktname2"}, {"sysman", "einrart"}, {"haushalt", "ca12"}, {"bergruk", "kbez"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // The prompter keeps the messages of earlier cases. Remembering their number lets mid()
        // cut out those of this case.
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        // Starts as true, so that the check for false below can only pass through the result of
        // the export.
        bool written = true;
        {
            // Lives only inside this block, around the export call, so the column is refused for
            // the export and not on purpose for the checks after it.
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            written = fillanalysecalc(e, QString(), QString());
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        // A file begun and then abandoned would show up here, so an export that fails halfway must
        // leave nothing behind in the folder.
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/docs/analysen")).entryList(QDir::Files).isEmpty());
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
    }
    opt::llumo.set(Value(false));
}

TEST_F(AnalysisWorkbooks, CalendarYearFromTwoDidiYears)
{
    boanalyseabrechnung next;
    // The analysis of the following Didi year must be stored first, because the export gets only
    // its number and reads it from there.
    const qint64 nfannr = next.createistanalyse(2025);
    ASSERT_GT(nfannr, 0) << next.cerror.toStdString();
    boanalyseabrechnung e;
    loaded(e, 2024);
    // January to August, columns 3 to 10, are months 5 to 12 of the Didi year 2024. September to
    // December, columns 11 to 14, are months 1 to 4 of the Didi year 2025.
    ASSERT_TRUE(fillanalysekjcalc(e, QStringLiteral("Plan"), nfannr, QString()));
    const auto sheets = workbook({QStringLiteral("Analyse"), QStringLiteral("Personal")});
    ASSERT_FALSE(sheets.isEmpty()) << "LibreOffice (soffice) did not read the workbook: is it installed?";
    const OfficeSheet a = sheets.value(QStringLiteral("Analyse")),
                      p = sheets.value(QStringLiteral("Personal"));
    EXPECT_EQ(a.cell(3, 1), QStringLiteral("Analyse für das Kalenderjahr vom 01.01.2025 bis 31.12.2025"));
    EXPECT_EQ(a.cell(6, 3), QStringLiteral("Januar"));
    EXPECT_EQ(a.cell(6, 14), QStringLiteral("Dezember"));
    EXPECT_EQ(a.cell(12, 3), QStringLiteral("62")) << "January 2025 from the Didi year 2024";
    EXPECT_FALSE(a.cell(12, 11).isEmpty()) << "September 2025 from the Didi year 2025";
    EXPECT_EQ(a.cell(12, 15), QString()) << "no year column";
    // January's fees, the same 7420 that the Didi-year workbook has in column 7. This test does
    // not switch on opt::llumo for it.
    EXPECT_EQ(a.cell(31, 3), QStringLiteral("7420"));
    // The projection keeps the Didi year of e in its heading, although the months above it are
    // those of the calendar year 2025.
    EXPECT_EQ(a.cell(33, 1), QStringLiteral("Hochrechnung Jahresergebnis 2024 / 2025"));
    EXPECT_EQ(a.cell(34, 9), QStringLiteral("Plan"));
    // The staff sheet abbreviates the months, while the analysis sheet of the same workbook writes
    // them out.
    EXPECT_EQ(p.cell(5, 5), QStringLiteral("Jan."));
    EXPECT_EQ(p.cell(3, 1), a.cell(3, 1));
    EXPECT_FALSE(p.cell(7, 2).isEmpty());
}

} // namespace
} // namespace kita::test
