// The evaluation of the replaced parent fees over the facility of the funding figures:
// the regular fees of the children's agreements and the fees their monthly vouchers
// charged, in the refund months marked on the child, beside the flat rates.
#include "ebeauswertungclient.h"
#include "support/xlsxreader.h"

namespace kita::test {
namespace {

// An empty subclass gives the tests their own suite name; the data, the helpers and the closing
// checks of the prompter come from EbeAuswertungClient.
class EbeAuswertung : public EbeAuswertungClient
{
};

TEST_F(EbeAuswertung, TheRegularFeesStandBesideTheFlatRates)
{
    boEBEAuswertung e;
    prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
    const QString file = run(e, false);
    ASSERT_FALSE(file.isEmpty());
    // The name ends in the day and minute of the run, here 20.07.2025 at 10:30, so this holds only
    // while the test clock stands at that minute.
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("ebeauswertung_K01_200720251030.xlsx"));
    EXPECT_EQ(shown, QStringList{file});
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Auswertung"));
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("Einrichtung: Kita Sonnenschein"));
    EXPECT_EQ(s.cell(1, 10), QStringLiteral("0918 5678"));
    EXPECT_EQ(s.cell(2, 10), QStringLiteral("20.07.2025"));
    EXPECT_EQ(s.cell(5, 8), QStringLiteral("Elternbeitrag"));
    // Children in reading order, months ascending. Child 2 has no agreement valid on
    // 31 January; child 3's two agreements add up; child 4's total is 0; child 5 is not
    // funded; child 41's mark is of 2020.
    const QStringList rows = {
        "Mitte|09181|Kind01 Kind|1|2021|1|Krippe|250|240|-10|60|50|10",
        "Mitte|09181|Kind01 Kind|1|2021|2|Krippe|250|240|-10|60|50|10",
        "Mitte|09181|Kind01 Kind|1|2021|3|Krippe|250|240|-10|60|50|10",
        "Mitte|09181|Kind01 Kind|1|2021|4|Krippe|250|240|-10|60|50|10",
        "Mitte|09181|Kind01 Kind|1|2021|5|Krippe|250|240|-10|60|50|10",
        "Mitte|09181|Kind02 Kind|2|2021|2|Krippe|215|240|25|60|85||25",
        "Mitte|09181|Kind03 Kind|3|2021|1|Krippe|215|240|25|60|85||25",
        "Mitte|09181|Kind04 Kind|4|2021|1|Krippe||240|240|60|300||240",
        "Nord|09182|Kind21 Kind|21|2021|1|Krippe|200|240|40|60|100||40",
        "Nord|09182|Kind21 Kind|21|2021|2|Krippe|200|240|40|60|100||40",
        "Au|09183|Kind21 Kind|21|2021|3|Krippe|200|240|40|60|100||40",
        "Au|09183|Kind21 Kind|21|2021|4|Krippe|200|240|40|60|100||40",
    };
    // The data begins in sheet row 7, two rows below the column titles of the template.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(s.row(7 + i), rows[i]) << i;
    // The row after the last expected one has to be empty, otherwise a surplus child month would
    // go unnoticed.
    EXPECT_EQ(s.row(7 + int(rows.size())), QString());

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir out;
    const QStringList lines = csvOf(file, out.path()).split(u'\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Einrichtung: Kita Sonnenschein;")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(";0918 5678;"))) << lines[0].toStdString();
    // The lines count from 0, so index 6 is sheet row 7. The semicolon at the end stands for the
    // empty column N, which the row strings above leave out.
    EXPECT_EQ(lines[6], QStringLiteral("Mitte;09181;Kind01 Kind;1;2021;1;Krippe;250;240;-10;60;50;10;"));
}

// Nord keeps child 21 until February, because its booking then moves to Au. With meals only, 20
// and 10 meals of 3.50 give 70 and 35, while child 21 has 0 meals and keeps its row with an empty
// fee. Scheme 2 leaves the second agreement of child 3, 35 without the 180.00 of scheme 1.
TEST_F(EbeAuswertung, FiltersNarrowTheChildMonths)
{
    struct Case
    {
        const char *what;
        std::function<void(boEBEAuswertung &)> set;
        QStringList rows; // columns A to H of each row
    };
    const Case cases[] = {
        {"Nord only",
         [](boEBEAuswertung &e) { e.setgemeinde(2); },
         {"Nord|09182|Kind21 Kind|21|2021|1|Krippe|200", "Nord|09182|Kind21 Kind|21|2021|2|Krippe|200"}},
        {"meals only, February",
         [](boEBEAuswertung &e) {
             e.cbbereich = QStringLiteral("V");
             // A single month is a range whose two ends are equal.
             e.nmonatvon = e.nmonatbis = 2;
         },
         {"Mitte|09181|Kind01 Kind|1|2021|2|Krippe|70", "Mitte|09181|Kind02 Kind|2|2021|2|Krippe|35",
          "Nord|09182|Kind21 Kind|21|2021|2|Krippe|"}},
        {"scheme 2",
         [](boEBEAuswertung &e) { e.setbeitragsschema(2); },
         {"Mitte|09181|Kind03 Kind|3|2021|1|Krippe|35"}},
    };
    for (const Case &c : cases) {
        // A new object for each case keeps the filter of one case out of the next.
        boEBEAuswertung e;
        c.set(e);
        prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
        // The path comes from the run itself, as workbooks of the same minute differ by a suffix
        // and a name built here could hit the file of an earlier case.
        const XlsxSheet s = readXlsxSheet(run(e, false), QStringLiteral("Auswertung"));
        QStringList got;
        // Column A is filled in the expected rows, so its first empty cell ends the list.
        for (int r = 7; !s.cell(r, 1).isEmpty(); ++r)
            got << s.row(r).section(u'|', 0, 7);
        EXPECT_EQ(got, c.rows) << c.what;
    }
}

// Child 41 pays 40 against a flat rate of 50. The difference of 10 stands in J, L and N, and K
// stays empty where the rows of 2021 have 60. Column G reads Kindergarten although the agreement
// belongs to the scheme Sonderbeitrag, so it does not show the name of the scheme.
TEST_F(EbeAuswertung, TheRulesOf2020HaveTheirOwnMonthsAndRates)
{
    boEBEAuswertung e;
    e.njahr = 2020;
    // January to March are no refund months of 2020: no record, no workbook, no message.
    e.nmonatvon = 1;
    e.nmonatbis = 3;
    EXPECT_TRUE(run(e, false).isEmpty());
    EXPECT_TRUE(run(e, true).isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    // The same object runs again with another range, so it has to set its path anew after two runs
    // that left it empty.
    e.nmonatvon = 4;
    e.nmonatbis = 6;
    prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
    const XlsxSheet s = readXlsxSheet(run(e, false), QStringLiteral("Auswertung"));
    EXPECT_EQ(s.row(7), QStringLiteral("Au|09183|Kind41 Kind|41|2020|4|Kindergarten|40|50|10||10||10"));
    EXPECT_EQ(s.row(8), QString());
}

// A marked month shows a number, even if it is 0, and an unmarked one stays empty. In the Au row
// of child 21 January and February are empty because the Nord row holds them. Child 2 gets a 0 for
// January here, although the regular evaluation has no row for that month.
TEST_F(EbeAuswertung, TheChargedFeesStandInTheirMonthColumns)
{
    boEBEAuswertung e;
    prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
    const QString file = run(e, true);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("ebeistauswertung_K01_")));
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Auswertung"));
    // The template has cells in row 5 only, so the run itself writes these month names.
    EXPECT_EQ(s.row(6), QStringLiteral("|||||Januar 2021|Februar 2021|März 2021|April 2021|Mai 2021"));
    // The deactivated and the missing vouchers count 0; positions not yet billed do not
    // count; child 21 gets a row per municipality; child 5 is not funded.
    EXPECT_EQ(s.row(7), QStringLiteral("Mitte|09181|Kind01 Kind|1|Krippe|250|0|0|0|0"));
    EXPECT_EQ(s.row(8), QStringLiteral("Mitte|09181|Kind02 Kind|2|Krippe|0|0"));
    EXPECT_EQ(s.row(9), QStringLiteral("Mitte|09181|Kind03 Kind|3|Krippe|0"));
    EXPECT_EQ(s.row(10), QStringLiteral("Mitte|09181|Kind04 Kind|4|Krippe|0"));
    // The 200 is the billed base fee; the 12 open meals, 42.00 in all, are left out.
    EXPECT_EQ(s.row(11), QStringLiteral("Nord|09182|Kind21 Kind|21|Krippe|200|0"));
    EXPECT_EQ(s.row(12), QStringLiteral("Au|09183|Kind21 Kind|21|Krippe|||190|0"));
    EXPECT_EQ(s.row(13), QString());
    // The amounts on light yellow.
    EXPECT_TRUE(readZipPart(file, "xl/styles.xml").contains("FFFFFFC6"));

    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir out;
    const QStringList lines = csvOf(file, out.path()).split(u'\n');
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[5], QStringLiteral(";;;;;Januar 2021;Februar 2021;März 2021;April 2021;Mai 2021"));
    // The unmarked May is the empty field after the last semicolon.
    EXPECT_EQ(lines[11], QStringLiteral("Au;09183;Kind21 Kind;21;Krippe;;;190;0;"));
}

// The first case removes the template, and the second writes it again with a differently named
// sheet. The missing file is reported by name before the general message, the missing sheet by the
// general message alone.
TEST_F(EbeAuswertung, AMissingTemplateOrSheetWritesNoWorkbook)
{
    struct Case
    {
        const char *what;
        std::function<void()> spoil;
        QStringList messages;
    };
    const QString tmpl = dir.path() + QStringLiteral("/system/base/xls/ebeauswertung.xlsx");
    const Case cases[] = {
        {"no template",
         [&] { QFile::remove(tmpl); },
         {QStringLiteral("Die Tabellenvorlage 'ebeauswertung' ist nicht vorhanden!"),
          QStringLiteral("Auswertungstabelle konnte nicht angelegt werden.")}},
        {"no sheet",
         [&] { writeEbeTemplate(tmpl, "Tabelle1"); },
         {QStringLiteral("Auswertungstabelle konnte nicht angelegt werden.")}},
    };
    for (const Case &c : cases) {
        c.spoil();
        for (const QString &m : c.messages)
            prompter.expectMessage(m);
        boEBEAuswertung e;
        EXPECT_TRUE(run(e, false).isEmpty()) << c.what;
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty()) << c.what;
    }
    EXPECT_TRUE(shown.isEmpty());
}

// A table of the evaluation that cannot be read (gone from the client's database) leaves
// no workbook: not one without the children whose fees or municipality were not read. The
// reader tells the failure once, and no message of a written file follows.
TEST_F(EbeAuswertung, AFailedReadWritesNoWorkbook)
{
    // Agreements and vouchers share the tables bbeleg and bpos, so actual decides which of the two
    // evaluations meets the failing read.
    struct Case
    {
        const char *what;
        const char *table;
        bool actual;
    };
    const Case cases[] = {
        {"agreements", "bbeleg", false},
        {"vouchers", "bbeleg", true},
        {"municipality", "gemeinde", false},
        {"positions of the agreements", "bpos", false},
        {"positions of the vouchers", "bpos", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromLatin1(c.table);
        // Both places of %1 take the same name, so bbeleg becomes bbeleg_weg and a query for
        // bbeleg fails.
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE main.%1 RENAME TO %1_weg").arg(table)));
        // The prompter keeps the messages of the earlier cases, so the count taken here separates
        // those of this run.
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        boEBEAuswertung e;
        EXPECT_TRUE(run(e, c.actual).isEmpty());
        const QStringList told = prompter.messages().mid(before);
        // This has to be fatal, since first() below needs a list that is not empty.
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << told.first().toStdString();
        EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(shown.isEmpty());
        // The next case needs the table back under its own name, as bbeleg and bpos are each used
        // twice.
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE main.%1_weg RENAME TO %1").arg(table)));
    }
}

// The second name gets the suffix _2 instead of replacing the first file. Both paths are kept in
// strings of their own, because cexportfile holds the later one after the second run.
TEST_F(EbeAuswertung, ASecondRunInTheSameMinuteKeepsTheFirstWorkbook)
{
    boEBEAuswertung e;
    prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
    const QString first = run(e, false);
    prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
    const QString second = run(e, false);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("ebeauswertung_K01_200720251030_2.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(first));
}

} // namespace
} // namespace kita::test
