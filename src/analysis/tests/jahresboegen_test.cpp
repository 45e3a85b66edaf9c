// The budget result of a year and the two yearly workbooks, the survey sheet and the
// budget plan, written from a facility record, budget lines and payroll months, and read
// back as the spreadsheet program reads them.
#include "analysis/hhanalyse.h"
#include "analysis/jahresboegen.h"
#include "analysis/tests/workbookreadback.h"
#include "analysis/tests/yearformsfixture.h"
#include "data/readoutcome.h"
#include "support/unreadablecolumn.h"

namespace kita::test {
namespace {

// Needs no fixture: the rate depends on the number of children alone, so no table has to exist.
TEST(BudgetAnalysis, ReserveFlatRateFollowsTheChildrenWithInclusiveBounds)
{
    // The cases sit on both sides of each step: 30 and 31, 56 and 57, 84 and 85, 112 and 113. A
    // bound shifted by one child fails at least one of them.
    const struct
    {
        int children;
        qint64 rate;
    } cases[] = {{0, 3000},  {30, 3000},  {31, 5000},   {56, 5000},  {57, 7000},
                 {84, 7000}, {85, 10000}, {112, 10000}, {113, 13000}};
    for (const auto &c : cases) {
        // A new object for each case, so a rate left from the case before cannot pass for the
        // right one.
        bohhanalyse h;
        h.setruecklagenpauschale(c.children);
        EXPECT_EQ(h.nruecklagenpauschale, Money::fromWhole(c.rate)) << c.children;
    }
}

TEST_F(YearForms, BudgetLinesGiveTheOperatingResult)
{
    // Every column holds its own number, so a column read in the wrong place shows.
    QStringList cols, marks;
    Params values;
    // The comma operator makes both appends the loop's body, which keeps names and values in step.
    // ce1 to ce10 hold 1 to 10.
    for (int i = 1; i <= 10; ++i)
        cols << QStringLiteral("ce%1").arg(i), values << Value(Money::fromWhole(i));
    // ca1 to ca21 hold 100 to 2100, well apart from the ce amounts, so a mixed-up group shows as
    // well.
    for (int i = 1; i <= 21; ++i)
        cols << QStringLiteral("ca%1").arg(i), values << Value(Money::fromWhole(100 * i));
    // 31 placeholders, 10 for ce and 21 for ca. The row's id, year, kind and mnr are written into
    // the statement itself.
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // A row of kind "I" with the same amounts for the same year. If it were added to the "H" row,
    // every figure below would double, for instance 10 instead of 5 for ce5.
    sql(QStringLiteral("INSERT INTO main.haushalt (idnr, jahr, typ, ") + cols.join(u',') +
            QStringLiteral(", mnr) VALUES (1, 2024, 'I', ") + marks.join(u',') + QStringLiteral(", 1)"),
        values);
    sql(QStringLiteral("INSERT INTO main.haushalt (idnr, jahr, typ, ") + cols.join(u',') +
            QStringLiteral(", mnr) VALUES (2, 2024, 'H', ") + marks.join(u',') + QStringLiteral(", 1)"),
        values);

    bohhanalyse h;
    h.gethhbetraege(2024);
    EXPECT_EQ(h.nzuschussgemeinde, Money::fromWhole(5));
    EXPECT_EQ(h.nerstattungessen, Money::fromWhole(3));
    // 42 in all. ce3 and ce5 are left out because they have fields of their own, and ce1 and ce4
    // go into none of the three income figures checked here.
    EXPECT_EQ(h.nsonstigeeinnahmen, Money::fromWhole(2 + 6 + 7 + 8 + 9 + 10));
    EXPECT_EQ(h.nkostenlebensmittel, Money::fromWhole(1200));
    // ca2 .. ca21 without ca12: 100 * (2 + ... + 21 - 12)
    EXPECT_EQ(h.nsachkosten, Money::fromWhole(100 * (230 - 12)));
    // 40 children lie between 31 and 56, so the reserve is 5000. This and the next three amounts
    // do not come from the budget lines and must be set before calcergebnis().
    h.setruecklagenpauschale(40);
    h.nelternbeitraege = Money::fromWhole(50000);
    h.nfoerderung = Money::fromCents(30000055);
    h.npersonalkosten = Money::fromWhole(250000);
    h.calcergebnis();
    // In cents, 35005055 of income less 27800000 of costs leaves 7205055, that is 72050.55. The
    // odd 55 cents would get lost if the sum were rounded to whole amounts.
    EXPECT_EQ(h.nergebniszweckbetrieb,
              Money::fromCents(5000000 + 30000055 + 500 + 4200 + 300 - 25000000 - 500000 - 120000 - 2180000));

    // A year without budget lines of kind "H": fees + funding - staff costs - reserve.
    h.gethhbetraege(2023);
    // The same object is read again, so the amounts of 2024 must be gone. The parents' fees are
    // cleared too although the caller sets them, hence gethhbetraege() has to come before the fees
    // are filled in.
    EXPECT_TRUE(h.nsachkosten.isZero() && h.nzuschussgemeinde.isZero() && h.nelternbeitraege.isZero());
    h.nelternbeitraege = Money::fromWhole(1000);
    h.nfoerderung = Money::fromWhole(9000);
    h.npersonalkosten = Money::fromWhole(4000);
    h.setruecklagenpauschale(20);
    h.calcergebnis();
    // 1000 + 9000 - 4000 - 3000, the last being the reserve for 20 children.
    EXPECT_EQ(h.nergebniszweckbetrieb, Money::fromWhole(3000));
}

TEST_F(YearForms, DeficitAgreementOfTheYear)
{
    // Makes the given rows the whole content of the table and returns the answer for 2024. Each
    // row is start, end, unit and value, with an empty end for an open agreement.
    const auto agreements =
        [this](std::initializer_list<std::tuple<const char *, const char *, const char *, int>> rows) {
            // Without this the rows of earlier calls would stay in force and decide the later
            // cases.
            sql(QStringLiteral("DELETE FROM main.einrdv"));
            qint64 n = 0;
            for (const auto &[von, bis, unit, value] : rows)
                sql(QStringLiteral(
                        "INSERT INTO main.einrdv (idnr, gueltigvon, gueltigbis, einheit, betrag, mnr) "
                        "VALUES (?, ?, ?, ?, ?, 1)"),
                    {Value(++n), Value(QString::fromLatin1(von)), Value(QString::fromLatin1(bis)),
                     Value(QString::fromLatin1(unit)), Value(Money::fromWhole(value))});
            return bohhanalyse().getdefizitvereinbarungprozente(2024);
        };
    // An empty table is a successful read with the value zero, which differs from the nullopt of a
    // failed read at the end of this test.
    EXPECT_EQ(agreements({}), Money());
    // Beginning in the year, with or without an end.
    EXPECT_EQ(agreements({{"2024-03-01", "", "P", 40}}), Money::fromWhole(40));
    EXPECT_EQ(agreements({{"2024-03-01", "2024-06-30", "P", 40}}), Money::fromWhole(40));
    // An earlier one still in force on 1 January, ended before, or open.
    EXPECT_EQ(agreements({{"2022-01-01", "2024-01-01", "P", 30}}), Money::fromWhole(30));
    // Ends one day earlier than the agreement above, which still counts on 1 January. The end date
    // itself is therefore part of the term.
    EXPECT_EQ(agreements({{"2022-01-01", "2023-12-31", "P", 30}}), Money());
    EXPECT_EQ(agreements({{"2022-01-01", "", "P", 30}}), Money::fromWhole(30));
    // One beginning after the year, another unit, a value of 0.
    EXPECT_EQ(
        agreements({{"2025-01-01", "", "P", 30}, {"2024-02-01", "", "E", 50}, {"2024-05-01", "", "P", 0}}),
        Money());
    // Of two in the year, the later beginning one.
    EXPECT_EQ(
        agreements({{"2024-01-01", "", "P", 20}, {"2024-07-01", "", "P", 35}, {"2024-04-01", "", "P", 25}}),
        Money::fromWhole(35));
    // Agreements that cannot be read are no percentage of 0.
    ReadFailuresToldByCaller quiet;
    // The rows of the last call are still in the table, so only the refused column can keep the
    // result from being 35.
    UnreadableColumn refused(session.sqlite().handle(), "einrdv", "betrag");
    // nullopt lets a caller tell a failed read from a year without an agreement, which gives
    // Money().
    EXPECT_EQ(bohhanalyse().getdefizitvereinbarungprozente(2024), std::nullopt);
}

TEST_F(YearForms, SurveySheetCarriesTheFacilityIntoItsCells)
{
    // The tenth digit, 1, is what puts the X into column 6 of row 19; the next test goes through
    // other numbers.
    facility(QStringLiteral("1234567891"));
    boehb b;
    b.nabryear = 2024;
    // An empty argument saves the workbook in the documents folder and shows it, whereas "p"
    // prints it.
    b.printehb(QString());
    const QString file = dir.path() + QStringLiteral("/docs/Erhebungsboegen/erhebungsbogen_2024_4711.xlsx");
    // Fatal, because the workbook is opened under this name below. The name is built from nabryear
    // and the facility's edvnr.
    ASSERT_EQ(b.cfile, file);
    EXPECT_EQ(shown, QStringList{file});
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();

    const QHash<QString, OfficeSheet> sheets = officeSheets(file, {QStringLiteral("Tabelle1")});
    // An empty result means the workbook could not be read at all, so the test stops here and does
    // not report every cell as wrong.
    ASSERT_FALSE(sheets.isEmpty()) << "LibreOffice (soffice) did not read the workbook: is it installed?";
    const OfficeSheet s = sheets.value(QStringLiteral("Tabelle1"));
    // Rows and columns count from 1. An empty text is an expectation too: the cell must stay
    // blank, such as the second legal form mark in row 19.
    const struct
    {
        int row, column;
        const char *text;
    } cells[] = {
        {2, 1, "2024"},
        {7, 8, "4711"},
        {9, 4, "Kita St. Anna"},
        {10, 4, "Haus 2"},
        {11, 4, "Gartenweg 3"},
        {12, 4, "85002"},
        {13, 4, "Nord"},
        {14, 4, "0918 1234"},
        {15, 4, "0918 1235"},
        {16, 4, "kita@anna.de"},
        {19, 6, "X"},
        {19, 9, ""},
        {21, 2, "Kath. Kirchenstiftung St. Anna"},
        {23, 4, "Huber, Maria, Dr."},
        {25, 4, "Am Bach 5"},
        {26, 4, "85003"},
        {27, 4, "Au"},
        {28, 4, "0918 55"},
        {29, 4, ""},
        {30, 4, "0170 1"},
        {31, 4, "huber@anna.de"},
        {35, 1, "ERHEBUNGSBOGEN 2024 - Seite 2"},
        {35, 8, "4711"},
        {56, 2, "2023"},
        {56, 4, "Okt. 2023"},
        {56, 6, "Nov. 2023"},
        {56, 8, "Dez. 2023"},
        {58, 2, "2024"},
        {58, 4, "Okt. 2024"},
        {58, 8, "Dez. 2024"},
        // the template's own labels stay
        {9, 3, "Name der Einrichtung"},
    };
    for (const auto &c : cells)
        EXPECT_EQ(s.cell(c.row, c.column), QString::fromUtf8(c.text)) << c.row << ',' << c.column;
}

TEST_F(YearForms, SurveySheetLegalFormMarksAndFailures)
{
    // A tenth digit of 1 marks column 6, as the test above shows, and 2 marks column 9. A 3 marks
    // neither, and so does a number too short to have a tenth digit.
    const struct
    {
        const char *agnr;
        const char *mark6, *mark9;
    } cases[] = {{"1234567892", "", "X"}, {"1234567893", "", ""}, {"12345", "", ""}};
    for (const auto &c : cases) {
        // The facility record is replaced in each round, so that exactly one exists when the sheet
        // is written.
        sql(QStringLiteral("DELETE FROM main.einricht"));
        facility(QString::fromLatin1(c.agnr));
        boehb b;
        b.nabryear = 2024;
        b.printehb(QString());
        const XlsxSheet s = readXlsxSheet(b.cfile, QStringLiteral("Tabelle1"));
        EXPECT_EQ(s.cell(19, 6), QString::fromLatin1(c.mark6)) << c.agnr;
        EXPECT_EQ(s.cell(19, 9), QString::fromLatin1(c.mark9)) << c.agnr;
    }

    // Without the folder in the documents folder nothing is written, and the user is told.
    QDir(dir.path() + QStringLiteral("/docs/Erhebungsboegen")).removeRecursively();
    // Announced before the call, so that satisfied() can tell afterwards whether the box really
    // appeared.
    prompter.expectMessage("Erhebungsbogen-Tabelle konnte in dem angegebenen Verzeichnis");
    boehb b;
    b.nabryear = 2024;
    b.printehb(QString());
    // An empty cfile is how a caller sees that no workbook was written.
    EXPECT_TRUE(b.cfile.isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    // The missing folder is not created on the way either.
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/docs/Erhebungsboegen")).exists());

    // Printing works on a temporary copy that does not stay.
    b.printehb(QStringLiteral("p"));
    // The documents folder is still missing here, so printing must not depend on it.
    ASSERT_EQ(printed.size(), 1);
    // Only the beginning is compared, as the rest of the temporary name is not fixed.
    EXPECT_TRUE(printed.first().startsWith(dir.path() + QStringLiteral("/tmp/erhebungsbogen_2024_4711")));
    EXPECT_FALSE(QFile::exists(printed.first()));

    // No facility record: nothing at all.
    sql(QStringLiteral("DELETE FROM main.einricht"));
    // Emptied so that the check below speaks of the next call alone.
    printed.clear();
    b.printehb(QStringLiteral("p"));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(YearForms, BudgetPlanListsTheStaffWithTheirYearsCosts)
{
    facility(QStringLiteral("123456789212"));
    sql(QStringLiteral("INSERT INTO sys.bergruk (id, kbez) VALUES ('S1', 'Erzieherin')"));
    sql(QStringLiteral("INSERT INTO sys.ubgrund (id, kuerzel) VALUES ('01', 'EZ'), ('07', 'SO')"));
    // Twelve listed staff members, named so that the order is A.. L; one more left on
    // 1 January and is not listed.
    for (int i = 0; i < 12; ++i) {
        // Numbers 1234560 to 1234571. The plan shows only the last six digits, so the first person
        // appears as 234560.
        const qint64 nr = 1234560 + i;
        person(nr, QString(QChar(u'A' + i)) + QStringLiteral("mann"));
        // Twelve months at 1000 give 12000 a year for everyone whose rows are not changed below.
        for (int m = 1; m <= 12; ++m)
            month(nr, m, 1000);
    }
    // Left on the first day of the year. The person still counts in nperscount but gets no row,
    // and the 1000 booked for January must not reach the total.
    person(900, QStringLiteral("Xaver"), QDate(2024, 1, 1));
    month(900, 1, 1000);
    // B left on 2 January: only January counts. C's booked costs are 0 in March: the
    // projected ones count.
    sql(QStringLiteral("UPDATE main.personal SET austrdat = '2024-01-02' WHERE persnr = 1234561"));
    // The statement writes the stored form, in ten-thousandths: 7770000 is 777. The year then
    // comes to 11 * 1000 + 777 = 11777.
    sql(QStringLiteral(
        "UPDATE main.persma SET bpk = 0, bpkhoch = 7770000 WHERE persnr = 1234562 AND monat = 3"));
    // D has been interrupted since 2023 for reason 01, E since 1 March 2024, F since 2022
    // for reason 07.
    sql(QStringLiteral(
        "INSERT INTO main.persub (idnr, persnr, ubrbeg, ubrend, grund, mnr) VALUES "
        "(1, 1234563, '2023-06-01', '', '01', 1), (2, 1234564, '2024-03-01', '', '01', 1), "
        "(3, 1234565, '2022-02-01', '2025-01-31', '07', 1), (4, 1234563, '2021-01-01', '', '01', 1)"));

    bohhp h;
    h.nabryear = 2024;
    h.printhhp(QString());
    // The twelve listed people and the one who left on 1 January, so this is not the number of
    // rows in the sheet.
    EXPECT_EQ(h.nperscount, 13);
    const QString file = dir.path() + QStringLiteral("/docs/Haushaltsplaene/haushaltsplan2024_4711.xlsx");
    ASSERT_EQ(h.cfile, file);
    EXPECT_EQ(shown, QStringList{file});
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();

    const QHash<QString, OfficeSheet> sheets =
        officeSheets(file, {QStringLiteral("Blatt1"), QStringLiteral("Blatt3"), QStringLiteral("Blatt9")});
    ASSERT_FALSE(sheets.isEmpty()) << "LibreOffice (soffice) did not read the workbook: is it installed?";
    const OfficeSheet b1 = sheets.value(QStringLiteral("Blatt1")),
                      b3 = sheets.value(QStringLiteral("Blatt3")),
                      b9 = sheets.value(QStringLiteral("Blatt9"));
    EXPECT_EQ(b1.cell(1, 2), QStringLiteral("4711"));
    EXPECT_EQ(b1.cell(7, 3), QStringLiteral("30. April 2024"));
    EXPECT_EQ(b1.cell(9, 1), QStringLiteral("Kath. Kirchenstiftung St. Anna"));
    EXPECT_EQ(b1.cell(10, 1), QStringLiteral("Kirchplatz 1"));
    EXPECT_EQ(b1.cell(11, 1), QStringLiteral("85001 Mitte"));
    EXPECT_EQ(b3.cell(3, 1), QStringLiteral("Kath. Kirchenstiftung St. Anna, Kirchplatz 1, 85001 Mitte"));
    EXPECT_EQ(b9.cell(1, 1), QStringLiteral("Kath. Kirchenstiftung St. Anna, Mitte"));

    // Rows 7 to 18, two of them inserted; the total four rows below the last.
    const QStringList expected[] = {
        {"234560", "Amann Eva", "04.05.1980", "S1", "Erzieherin", "S8a", "", "39", "", "12000"},
        {"234561", "Bmann Eva", "04.05.1980", "S1", "Erzieherin", "S8a", "", "39", "A 02.01.2024", "1000"},
        {"234562", "Cmann Eva", "04.05.1980", "S1", "Erzieherin", "S8a", "", "39", "", "11777"},
        {"234563", "Dmann Eva", "04.05.1980", "S1", "Erzieherin", "S8a", "", "39", "EZ 01.06.2023", "12000"},
        {"234564", "Emann Eva", "04.05.1980", "S1", "Erzieherin", "S8a", "", "39", "", "12000"},
        {"234565", "Fmann Eva", "04.05.1980", "S1", "Erzieherin", "S8a", "", "39", "01.02.2022", "12000"},
    };
    // rows counts from 0 while cell() counts from 1, so index 6 is sheet row 7. In the ninth
    // column, a leaving date carries an "A" and reason 01 its "EZ", while reason 07 gives the bare
    // date. Of D's two interruptions the later beginning one is shown, and E's, begun within the
    // year, is not.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b3.rows.value(6 + i), expected[i]) << 7 + i;
    // The eleventh and twelfth person, in the two rows that had to be inserted behind the
    // template's ten.
    EXPECT_EQ(b3.cell(17, 2), QStringLiteral("Kmann Eva"));
    EXPECT_EQ(b3.cell(18, 2), QStringLiteral("Lmann Eva"));
    // The row after the last person stays empty, so the one who left on 1 January is not listed.
    EXPECT_EQ(b3.cell(19, 2), QString());
    EXPECT_EQ(b3.cell(22, 9), QStringLiteral("Summe Personalkosten"));
    // Ten people at 12000, one at 1000 and one at 11777 make 132777.
    EXPECT_EQ(b3.cell(22, 10), QStringLiteral("132777"));
    // With ten rows the total would stand here, four below row 16. The two inserted rows must have
    // moved it to row 22 and left nothing behind.
    EXPECT_EQ(b3.cell(20, 10), QString());
}

TEST_F(YearForms, BudgetPlanTemplateByLegalFormAndVariant)
{
    facility(QStringLiteral("123456789213"));
    bohhp h;
    h.nabryear = 2024;
    ASSERT_TRUE(h.geteinrichtungsdaten());
    // The name is put together from the year, the legal form and, if one is given, the variant as
    // a suffix.
    EXPECT_EQ(h.vorlagename(QString()), QStringLiteral("Vorlage_JR_HHP_LIQ_2024_Verein.xlsx"));
    EXPECT_EQ(h.vorlagename(QStringLiteral("p")), QStringLiteral("Vorlage_JR_HHP_LIQ_2024_Verein_p.xlsx"));
    // Changed in the object only, not in the table. A number too short for the deciding digits
    // falls back to "KiSti", just as "123456789203" gives it.
    for (const char *agnr : {"123456789203", "1234567891", "1"}) {
        h.er.agnr = QString::fromLatin1(agnr);
        EXPECT_EQ(h.rechtsform(), QStringLiteral("KiSti")) << agnr;
    }

    // The facility's own template of the year wins over the shipped one.
    person(1, QStringLiteral("Amann"));
    month(1, 1, 500);
    QDir().mkpath(dir.path() + QStringLiteral("/sys/base"));
    // Exactly the name vorlagename() gives for variant "p", because the facility's own template is
    // found by its name.
    const QString own = dir.path() + QStringLiteral("/sys/base/Vorlage_JR_HHP_LIQ_2024_Verein_p.xlsx");
    // The content of the other legal form goes in under the "Verein" name, so the text in the
    // printed sheet tells which file was used.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/analysis/Vorlage_JR_HHP_LIQ_KiSti.xlsx"), own));
    // A file copied out of the Qt resources is read-only, so write permission is added for the
    // owner.
    QFile(own).setPermissions(QFile(own).permissions() | QFileDevice::WriteOwner);
    h.printhhp(QStringLiteral("p"));
    ASSERT_EQ(printed.size(), 1);
    // The temporary file is already gone when printhhp() returns, which is why the cells below
    // come from printedSheet and not from the file.
    EXPECT_FALSE(QFile::exists(printed.first()));
    EXPECT_TRUE(printedSheet.cell(5, 1).contains(QStringLiteral("Kirchenstiftung")));
    EXPECT_EQ(printedSheet.cell(1, 2), QStringLiteral("4711"));

    // A variant no template exists for.
    prompter.expectMessage("Die Vorlage für die Haushaltsplan-Tabelle wurde nicht gefunden!");
    h.printhhp(QStringLiteral("x"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    // The object was used for a plan before, so a name from an earlier call must not remain.
    EXPECT_TRUE(h.cfile.isEmpty());

    // Without the documents folder's "Haushaltsplaene" no file is made.
    QDir(dir.path() + QStringLiteral("/docs/Haushaltsplaene")).removeRecursively();
    prompter.expectMessage("Haushaltsplan-Tabelle konnte nicht angelegt werden!");
    h.printhhp(QString());
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    // Holds for the whole test: printing goes to printed, and the calls that failed showed
    // nothing.
    EXPECT_TRUE(shown.isEmpty());
}

// Staff, an interruption or the professional groups that cannot be read are no plan without
// them: no workbook is made or shown, and the reader's box is the only word of it.
TEST_F(YearForms, BudgetPlanIsNotMadeWhenItsStaffCannotBeRead)
{
    // A complete set of data, with a person, a month, an interruption and both lookup entries. A
    // plan could be made from it, so a missing workbook is due to the column taken away in that
    // round.
    facility(QStringLiteral("123456789212"));
    sql(QStringLiteral("INSERT INTO sys.bergruk (id, kbez) VALUES ('S1', 'Erzieherin')"));
    sql(QStringLiteral("INSERT INTO sys.ubgrund (id, kuerzel) VALUES ('01', 'EZ')"));
    person(1234560, QStringLiteral("Łukasiewicz"));
    month(1234560, 1, 1000);
    sql(QStringLiteral("INSERT INTO main.persub (idnr, persnr, ubrbeg, ubrend, grund, mnr) VALUES "
                       "(1, 1234560, '2023-06-01', '', '01', 1)"));
    const QString file = dir.path() + QStringLiteral("/docs/Haushaltsplaene/haushaltsplan2024_4711.xlsx");
    // One column from each of the four tables the staff list is put together from, two of them in
    // main and two in sys.
    const struct
    {
        const char *table, *column;
    } cases[] = {{"main.persma", "bpkhoch"},
                 {"main.persub", "ubrend"},
                 {"sys.ubgrund", "kuerzel"},
                 {"sys.bergruk", "kbez"}};
    for (const auto &c : cases) {
        const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column);
        // The table and its rows stay as they are; only a query that names the column fails.
        sql(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO weg").arg(table, column));
        // The prompter keeps its messages over all rounds, so only those after this point belong
        // to this one.
        const qsizetype before = prompter.messages().size();
        bohhp h;
        h.nabryear = 2024;
        h.printhhp(QString());
        EXPECT_TRUE(h.cfile.isEmpty()) << c.table;
        EXPECT_FALSE(QFile::exists(file)) << c.table;
        EXPECT_TRUE(shown.isEmpty()) << c.table;
        const QStringList told = prompter.messages().mid(before);
        // Exactly one box: the plan must not add a message of its own to the reader's. Fatal,
        // since first() needs an entry.
        ASSERT_EQ(told.size(), 1) << c.table << ": " << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << c.table << ": " << told.first().toStdString();
        // Put back for the next round, which would otherwise fail on this column and prove nothing
        // about its own.
        sql(QStringLiteral("ALTER TABLE %1 RENAME COLUMN weg TO %2").arg(table, column));
    }
}

} // namespace
} // namespace kita::test
