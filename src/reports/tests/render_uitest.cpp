// The render layer: list pagination, labels and letters as display lists, written to PDF
// and read back with poppler.

#include "io/officemerge.h"
#include "reports/display.h"
#include "reports/engine.h"
#include "reports/layout.h"
#include "reports/rtfreader.h"
#include "reports/rtfwriter.h"
#include "reports/xllreport.h"
#include "support/reportfixture.h"
#include "support/zipfiles.h"

#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace kita::test {
namespace {

// Drives the report engine with small inline layouts and checks what it lays out. A test writes
// its layout below the program folder and prints it through the engine or through xllreport. It
// then loads the preview file into a ReportDocument, whose pages hold placed text items in print
// order. Those items are checked directly, while PDF, spreadsheet and RTF output is read back from
// the written files. A few tests need no print: they build a document by hand, convert RTF both
// ways or measure the shipped layouts.
const QByteArray kList = R"(<layout kind="list" page="A4" margins="20,15,15,15" size="10">
  <header height="20">
    <text x="0" y="0" w="120" h="8" size="14" bold="true">{rp.listtitel}</text>
    <text x="130" y="0" w="45" h="6" align="right">Seite {page}</text>
  </header>
  <table>
    <column title="Nr." width="15" field="ki.kindnr" align="right"/>
    <column title="Name" width="60" field="ki.name"/>
    <column title="Bemerkung" width="100" field="ki.text"/>
  </table>
  <footer height="10"><text x="0" y="2" w="175" h="5">{ma.name}</text></footer>
</layout>)";

// GoogleTest names the suite after the fixture class, so this empty subclass keeps the render
// tests apart from the other suite built on ReportFixture.
class RenderTest : public ReportFixture
{
};

// Gives an empty array when the file cannot be opened, so a caller that checks for emptiness
// catches a missing file and an empty one alike.
QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Prints n rows through the engine as the list print of the binding does.
ReportDocument printRows(ReportEngine &e, const QString &layout, const QList<QStringList> &rows)
{
    const int job = e.jobOpen();
    // The preview is written into the folder of the layout. The load at the end passes the same
    // folder to previewFile, so the two must stay equal.
    e.previewSetTempPath(job, QFileInfo(layout).absolutePath());
    // Values of the {rp.listtitel} and {ma.name} placeholders of kList. They stay the same for the
    // whole run, so every page can be checked for the same head and foot.
    e.defineVariable(job, QStringLiteral("rp.listtitel"), QStringLiteral("Kinderliste"));
    e.defineVariable(job, QStringLiteral("ma.name"), QStringLiteral("Kita Sonnenschein"));
    EXPECT_EQ(e.printStart(job, ReportEngine::ProjectList, layout, ReportEngine::ToPreview), 0);
    EXPECT_EQ(e.print(job), 0);
    for (const QStringList &r : rows) {
        // value() gives an empty string for an index past the end, so a row with fewer than three
        // entries prints blank cells.
        e.defineField(job, QStringLiteral("ki.kindnr"), r.value(0));
        e.defineField(job, QStringLiteral("ki.name"), r.value(1));
        e.defineField(job, QStringLiteral("ki.text"), r.value(2));
        // PageFull means the row is not finished: print opens the next page and the same row is
        // offered again with its fields unchanged. A while, not an if, because one row can need
        // several new pages.
        while (e.printFields(job) == ReportEngine::PageFull)
            EXPECT_EQ(e.print(job), 0);
    }
    // The table is ended before the print. The loads below rely on printEnd having run, and the
    // job is closed only after previewFile has used its number.
    EXPECT_EQ(e.printFieldsEnd(job), 0);
    EXPECT_EQ(e.printEnd(job), 0);
    ReportDocument doc;
    EXPECT_TRUE(ReportDocument::load(e.previewFile(job, layout, QFileInfo(layout).absolutePath()), doc));
    e.jobClose(job);
    return doc;
}

// Prints 120 rows, one of them oversized, and follows them from the display list into the PDF. The
// page count is only bounded from below, so small changes in row height do not break the test.
TEST_F(RenderTest, ListRowsFlowOverPagesWithTheHeaderOnEach)
{
    ASSERT_TRUE(writeFile(prog("repll/kinder.lst"), kList));
    auto e = makeQtReportEngine();
    QList<QStringList> rows;
    // The number is padded to three digits, 7 becoming "Kind 007". Without padding, a search for
    // "Kind 1" would also hit "Kind 10" and the order checks would mean nothing.
    for (int i = 1; i <= 120; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("Kind %1").arg(i, 3, 10, QChar(u'0')),
                            QString()};
    // Row 50 is so long that it does not fit on the rest of its page.
    rows[49][2] = QStringLiteral("Lang ").repeated(600);
    const ReportDocument doc = printRows(*e, prog("repll/kinder.lst"), rows);
    ASSERT_GE(doc.pages.size(), 3);
    QStringList all;
    for (int p = 0; p < doc.pages.size(); ++p) {
        // Texts come in print order: title, page number, three column heads, the rows, then the
        // footer. That makes six the least a page can hold.
        const QStringList t = doc.pages.at(p).texts();
        // Every page begins with its head, the column heads and ends with the footer.
        ASSERT_GE(t.size(), 6);
        EXPECT_EQ(t.at(0), QStringLiteral("Kinderliste"));
        EXPECT_EQ(t.at(1), QStringLiteral("Seite %1").arg(p + 1));
        EXPECT_EQ(t.mid(2, 3), (QStringList{"Nr.", "Name", "Bemerkung"}));
        EXPECT_EQ(t.last(), QStringLiteral("Kita Sonnenschein"));
        // The space after "Kind" matters: it keeps the title "Kinderliste" out of the collected
        // names.
        for (const QString &s : t)
            if (s.startsWith(u"Kind "))
                all << s;
    }
    // Every row once, in order.
    ASSERT_EQ(all.size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(all.at(i), QStringLiteral("Kind %1").arg(i + 1, 3, 10, QChar(u'0')));
    // The long row starts a page of its own.
    int pageOf50 = -1, pageOf49 = -1;
    // Finds the pages of rows 49 and 50. Both start at -1, so a row that is not found cannot pass
    // for one on page 0.
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (doc.pages.at(p).texts().contains(QStringLiteral("Kind 050")))
            pageOf50 = p;
        if (doc.pages.at(p).texts().contains(QStringLiteral("Kind 049")))
            pageOf49 = p;
    }
    // Row 50 must move to the next page as a whole instead of starting in the space left below row
    // 49.
    EXPECT_EQ(pageOf50, pageOf49 + 1);
    const QStringList p50 = doc.pages.at(pageOf50).texts();
    // Indexes 0 to 4 are the title, the page number and the three column heads, so index 5 is the
    // first cell of the first row on the page: the number of row 50.
    EXPECT_EQ(p50.at(5), QStringLiteral("50"));

    EXPECT_TRUE(pagePng(doc, pageOf49, QStringLiteral("reports_list_page")));
    const QString pdf = out(QStringLiteral("kinder.pdf"));
    ASSERT_TRUE(doc.writePdf(pdf, QStringLiteral("Kinderliste")));
    EXPECT_EQ(pdfPages(pdf), doc.pages.size());
    const QString text = poppler(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-layout")});
    // No row contains the title, so the number of hits in the extracted text equals the number of
    // page heads.
    EXPECT_EQ(text.count(QStringLiteral("Kinderliste")), doc.pages.size());
    EXPECT_LT(text.indexOf(QStringLiteral("Kind 001")), text.indexOf(QStringLiteral("Kind 002")));
    EXPECT_LT(text.indexOf(QStringLiteral("Kind 049")), text.indexOf(QStringLiteral("Kind 050")));
    EXPECT_LT(text.indexOf(QStringLiteral("Kind 119")), text.indexOf(QStringLiteral("Kind 120")));
    // The number on the last page equals the page count, which shows that the counting survived
    // the way into the PDF.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1").arg(doc.pages.size())));
}

// The middle one of three rows carries 100000 numbered words. Since each word is unique, a word
// lost, doubled or moved at a page break shows up in the final comparison.
TEST_F(RenderTest, ARowTallerThanAPageGoesOnOverTheNextPages)
{
    ASSERT_TRUE(writeFile(prog("repll/kinder.lst"), kList));
    auto e = makeQtReportEngine();
    QStringList words;
    for (int i = 1; i <= 100000; ++i)
        words << QStringLiteral("w%1").arg(i);
    // Line breaks of the text itself, and a word too long for its column.
    QString text = words.join(u' ');
    // The trailing space limits the match to w500 itself, since w5000 has a digit in its place.
    // The two line breaks replace that space, so splitting at white space still yields w500 and
    // w501 as separate words.
    text.replace(QStringLiteral("w500 "), QStringLiteral("w500\n\n"));
    // Puts one unbroken word of 300 letters between w900 and w901. It has to wrap inside the
    // column and still come back as a single word.
    text.replace(QStringLiteral("w900 "), QStringLiteral("w900 ") + QString(300, u'x') + u' ');
    // A short row stands before and after the long one, so the test also sees how the table goes
    // on once the long row ends.
    const ReportDocument doc =
        printRows(*e, prog("repll/kinder.lst"),
                  {{"1", "Kind 001", "kurz"}, {"2", "Kind 002", text}, {"3", "Kind 003", "Ende"}});
    ASSERT_GT(doc.pages.size(), 20);
    QStringList seen;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const DisplayPage &page = doc.pages.at(p);
        const QStringList t = page.texts();
        ASSERT_GE(t.size(), 6);
        EXPECT_EQ(t.at(1), QStringLiteral("Seite %1").arg(p + 1));
        EXPECT_EQ(t.mid(2, 3), (QStringList{"Nr.", "Name", "Bemerkung"}));
        EXPECT_EQ(t.last(), QStringLiteral("Kita Sonnenschein"));
        for (const DisplayItem &i : page.items) {
            // Pieces of the long text begin with one of its w words; "kurz", the names and the
            // heads are passed over. The lowest allowed edge is 297 mm of page less 15 of bottom
            // margin and 10 of footer, so 272 mm, with half a dot for rounding.
            if (i.kind != DisplayItem::Text || (!i.text.startsWith(u'w') && i.text != QStringLiteral("Ende")))
                continue;
            // Each piece lies on its page above the footer.
            EXPECT_LE(i.rect.bottom(), mmToDots(297 - 15 - 10) + 0.5) << p;
            // Measures the piece again in the font of the table, 10 points and not bold, at the
            // width of its box. A text higher than its box would run over what stands below it.
            EXPECT_LE(textHeight(i.text, displayFont(QString(), 10, false, false), i.rect.width()),
                      i.rect.height() + 0.5)
                << p;
            // "Ende" belongs to the third row, so only its position is checked. Splitting at white
            // space drops the line breaks, which lets the pieces be compared with the source text.
            if (i.text != QStringLiteral("Ende"))
                seen << i.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
    }
    // Every word once, in order: nothing is cut away.
    QStringList expected = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The count is checked first, so a lost word stops here with two numbers instead of a dump of
    // two huge lists.
    ASSERT_EQ(seen.size(), expected.size());
    EXPECT_EQ(seen, expected);
    // The row after it follows on the last page.
    EXPECT_TRUE(doc.pages.last().texts().contains(QStringLiteral("Kind 003")));
    EXPECT_TRUE(doc.pages.at(0).texts().contains(QStringLiteral("Kind 001")));
}

// XML 1.0 allows no control characters below 0x20 except tab, line feed and carriage return. The
// vertical tab (0x0b) must therefore become a line feed, and 0x01 must vanish.
TEST_F(RenderTest, ASpreadsheetExportKeepsOnlyWhatXmlAllowsAndBreaksAtTheVerticalTab)
{
    // The document is put together by hand, so the writer is tested without the engine. Sizes and
    // positions are in dots, hence the conversion from millimetres.
    ReportDocument doc;
    DisplayPage page;
    page.size = QSizeF(mmToDots(210), mmToDots(297));
    DisplayItem i;
    i.rect = QRectF(mmToDots(20), mmToDots(20), mmToDots(100), mmToDots(10));
    i.text = QStringLiteral("Erste\x0b"
                            "Zweite\x01 Zeile");
    page.items << i;
    doc.pages << page;
    const QString file = out(QStringLiteral("liste.xlsx"));
    ASSERT_TRUE(doc.writeXlsx(file));
    // An xlsx file is a zip archive that can keep its cell texts in this shared part.
    const QString shared = QString::fromUtf8(readZipPart(file, "xl/sharedStrings.xml"));
    EXPECT_TRUE(shared.contains(QStringLiteral("Erste\nZweite Zeile"))) << shared.toStdString();
    // Spreadsheet files can also carry forbidden characters as escapes such as _x000B_. Those are
    // not wanted here either.
    EXPECT_FALSE(shared.contains(QStringLiteral("_x00"))) << shared.toStdString();
}

// A list exported as a spreadsheet and as RTF: each value stands in its heading's column
// also where the cells before it are empty, and numbers, amounts and dates are cells of
// their type, which LibreOffice reads back as numbers and dates that add up.
TEST_F(RenderTest, ExportedListsKeepEachCellUnderItsHeadingWithTypedNumbersAmountsAndDates)
{
    // The field attributes must match the names that exportAs defines further down, as they are
    // what ties a value to its column.
    const QByteArray layout = R"(<layout kind="list" page="A4" margins="20,15,15,15" size="10">
  <header height="10"><text x="0" y="0" w="120" h="8" bold="true">Beiträge</text></header>
  <table>
    <column title="Nr." width="15" field="nr" align="right"/>
    <column title="Name" width="50" field="name"/>
    <column title="Betrag" width="30" field="betrag" align="right"/>
    <column title="Geboren" width="30" field="geboren"/>
  </table>
</layout>)";
    ASSERT_TRUE(writeFile(prog("repll/beitraege.lst"), layout));
    // The second child lacks a name and the third an amount, so each gap is followed by a filled
    // cell that could slip to the left. Every text is unique, because the RTF check looks cells up
    // by their text.
    const struct
    {
        const char *nr, *name, *betrag, *geboren;
    } rows[] = {{"1", "Sonne, Lea", "1.234,50 €", "01.05.2020"},
                {"2", "", "130,00 €", "02.06.2021"}, // no name: the amount stays under "Betrag"
                {"3", "Mond, Max", "", "03.07.2019"}};
    // Prints the same three rows with a new engine and job for each call, so the spreadsheet and
    // the RTF file differ only in the export type.
    const auto exportAs = [&](const QString &type, const QString &file) {
        auto e = makeQtReportEngine();
        const int job = e->jobOpen();
        // The target file is set for the given export type before printStart, which is told
        // ToExport and takes no file name itself.
        e->exportParameter(job, type, QStringLiteral("Export.File"), file);
        EXPECT_EQ(e->printStart(job, ReportEngine::ProjectList, prog("repll/beitraege.lst"),
                                ReportEngine::ToExport),
                  0);
        EXPECT_EQ(e->print(job), 0);
        for (const auto &r : rows) {
            const struct
            {
                const char *name, *value;
                QChar type;
            } fields[] = {{"nr", r.nr, u'I'},
                          {"name", r.name, u'C'},
                          {"betrag", r.betrag, u'Y'},
                          {"geboren", r.geboren, u'D'}};
            for (const auto &f : fields) {
                e->defineField(job, QString::fromLatin1(f.name), QString::fromUtf8(f.value));
                // An empty value gets the null character instead of its type, so a blank cell is
                // not announced as a number or a date.
                e->defineFieldType(job, QString::fromLatin1(f.name), *f.value ? f.type : QChar());
            }
            // Three rows do not fill a page, so 0 is expected at once and the PageFull loop of
            // printRows is not needed.
            EXPECT_EQ(e->printFields(job), 0);
        }
        EXPECT_EQ(e->printFieldsEnd(job), 0);
        EXPECT_EQ(e->printEnd(job), 0);
        e->jobClose(job);
    };
    const QString xlsx = out(QStringLiteral("beitraege.xlsx"));
    // The export type is called XLS, but the result is read as a zipped xlsx package.
    exportAs(QStringLiteral("XLS"), xlsx);
    const QString sheet = QString::fromUtf8(readZipPart(xlsx, "xl/worksheets/sheet1.xml"));
    // The title stands in column A, the table in B to E: row 4 (the second child) has no
    // name cell C4, and its amount is the number in D4.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D4\" s=\"3\"><v>130</v>"))) << sheet.toStdString();
    // The cell must be absent altogether; an amount that had moved one column to the left would
    // turn up here as C4.
    EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"C4\""))) << sheet.toStdString();
    // Looser than the check on D4: if only that one fails, the value is still a number but has
    // changed its cell or style.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>130</v>"))) << sheet.toStdString();

    const QString rtf = out(QStringLiteral("beitraege.rtf"));
    exportAs(QStringLiteral("RTF"), rtf);
    // Latin-1 maps each byte to one character, so escapes such as \'80 for the euro sign stay as
    // written and can be searched for.
    const QString rtfText = QString::fromLatin1(readFile(rtf));
    // Where each cell of the RTF rows begins (twips), by the text in it.
    QHash<QString, QList<int>> begins;
    for (const QString &row : rtfText.split(QStringLiteral("\\row\n"))) {
        // RTF gives only the right edge of each cell, as \cellx. With a leading 0, entry n is the
        // left edge of cell n counted from 0: \cellx1000\cellx3000 gives 0, 1000, 3000, so the
        // second cell begins at 1000.
        QList<int> edges{0};
        static const QRegularExpression cellx(QStringLiteral("\\\\cellx(\\d+)"));
        for (auto it = cellx.globalMatch(row); it.hasNext();)
            edges << it.next().captured(1).toInt();
        const QStringList cells = row.split(QStringLiteral("\\pard\\intbl "));
        // Element 0 is the row definition before the first cell, so the loop starts at 1 and cell
        // c takes edge c - 1.
        for (int c = 1; c < cells.size(); ++c) {
            static const QRegularExpression text(QStringLiteral("\\\\fs\\d+ ([^}]*)\\}"));
            const auto m = text.match(cells.at(c));
            // A cell without text does not match and is left out, but it still uses up its edge,
            // so the cells after it keep their true positions.
            if (m.hasMatch())
                begins[m.captured(1).trimmed()] << edges.value(c - 1);
        }
    }
    // A text that is not found yields an empty list. Checking first that the heading was found
    // once keeps the next comparison from passing on two empty lists.
    ASSERT_EQ(begins.value(QStringLiteral("Betrag")).size(), 1) << rtfText.toStdString();
    // The amount of the row without a name begins where the heading "Betrag" begins, the
    // birth day of the row without an amount where "Geboren" does.
    EXPECT_EQ(begins.value(QStringLiteral("130,00 \\'80")), begins.value(QStringLiteral("Betrag")))
        << rtfText.toStdString();
    EXPECT_EQ(begins.value(QStringLiteral("03.07.2019")), begins.value(QStringLiteral("Geboren")));
    EXPECT_EQ(begins.value(QStringLiteral("Mond, Max")), begins.value(QStringLiteral("Name")));

    // The checks above read the files directly, so they also run on a machine without LibreOffice;
    // only the part below is skipped there.
    const QString soffice = LibreOffice::find();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // A profile of its own keeps the conversion apart from the user's settings and from a
    // LibreOffice already running. Both folders are removed when the test ends.
    QTemporaryDir profile, converted;
    QProcess p;
    // The flat format (fods) is a single XML file, so the result can be searched without unpacking
    // it.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fods"),
                      QStringLiteral("--outdir"), converted.path(), xlsx});
    // A true result says only that the process ended within two minutes. Whether it converted
    // anything is seen from the output file, which must not be empty.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString fods = QString::fromUtf8(readFile(converted.filePath(QStringLiteral("beitraege.fods"))));
    ASSERT_FALSE(fods.isEmpty());
    // LibreOffice's own reading: the amounts and numbers as floats, the birth days as dates.
    double amounts = 0, numbers = 0;
    const QRegularExpression floatCell(
        QStringLiteral("office:value-type=\"(float|currency|percentage)\"[^>]*office:value=\"([-0-9.]+)\""));
    for (auto it = floatCell.globalMatch(fods); it.hasNext();) {
        // The limit of 100 separates the two sums: the amounts 1234.5 and 130 give 1364.5, the
        // child numbers 1, 2 and 3 give 6. Changed sample values must stay on their side of it.
        const double v = it.next().captured(2).toDouble();
        (v >= 100 ? amounts : numbers) += v;
    }
    EXPECT_DOUBLE_EQ(amounts, 1364.5) << fods.toStdString();
    EXPECT_DOUBLE_EQ(numbers, 6);
    EXPECT_EQ(fods.count(QStringLiteral("office:value-type=\"date\"")), 3);
    // 02.06.2021 read as 2021-06-02 shows that day and month were not swapped.
    EXPECT_TRUE(fods.contains(QStringLiteral("office:date-value=\"2021-06-02")));
}

// With no rows the loop in printRows does not run, and the table is ended straight after the page
// is opened. The column heads must be printed even so.
TEST_F(RenderTest, AListWithoutRowsPrintsOnePageWithItsHeadAndAnEmptyTable)
{
    ASSERT_TRUE(writeFile(prog("repll/kinder.lst"), kList));
    auto e = makeQtReportEngine();
    const ReportDocument doc = printRows(*e, prog("repll/kinder.lst"), {});
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(doc.pages.at(0).texts(),
              (QStringList{"Kinderliste", "Seite 1", "Nr.", "Name", "Bemerkung", "Kita Sonnenschein"}));
}

TEST_F(RenderTest, PreviewFilesRoundTripAndBadLayoutsAreErrors)
{
    auto e = makeQtReportEngine();
    const int job = e->jobOpen();
    // A layout that cannot be read is an error number, not an empty print.
    ASSERT_TRUE(
        writeFile(prog("repll/kaputt.lst"), "<layout kind=\"list\"><table><spalte/></table></layout>"));
    // The table holds an element the layout reader does not know, so the start itself has to fail.
    EXPECT_NE(
        e->printStart(job, ReportEngine::ProjectList, prog("repll/kaputt.lst"), ReportEngine::ToPreview), 0);
    EXPECT_NE(e->printStart(job, ReportEngine::ProjectList, prog("repll/fehlt.lst"), ReportEngine::ToPreview),
              0);
    // An export to a kind we do not write is refused at its start.
    ASSERT_TRUE(writeFile(prog("repll/kinder.lst"), kList));
    // The layout is valid this time, so the refusal can only come from the export side.
    e->exportParameter(job, QStringLiteral("DOC"), QStringLiteral("Export.File"), out("x.doc"));
    EXPECT_NE(e->printStart(job, ReportEngine::ProjectList, prog("repll/kinder.lst"), ReportEngine::ToExport),
              0);
    ReportDocument broken;
    EXPECT_FALSE(ReportDocument::deserialize("no pages", broken));
}

// Texts marked pages="first" stay off the later pages. The body box ends at 270 either way, 90 +
// 180 on the first page and 20 + 250 on the next, which leaves the page number at 285 free.
const QByteArray kLetter = R"(<layout kind="letter" page="A4" size="11">
  <page>
    <text x="20" y="15" w="170" h="8" size="14" bold="true" pages="first">{ma.name}</text>
    <text x="20" y="50" w="100" h="25" wrap="true" pages="first">{ad.name}</text>
    <text x="120" y="285" w="70" h="5" align="right">Seite {letterpage} von {letterpages}</text>
    <rich var="RTF-Field" x="20" y="90" w="170" h="180" next-y="20" next-h="250"/>
  </page>
</layout>)";

// Prints one letter twice with the same xllreport, first as a preview and then as a PDF, and
// expects two pages from each run.
TEST_F(RenderTest, ALetterBodyFlowsOverTwoPagesWithItsPageNumbers)
{
    ASSERT_TRUE(writeFile(prog("repll/brief.lbl"), kLetter));
    xllreport ll;
    ASSERT_TRUE(ll.open(QStringLiteral("brief.lbl")));
    EXPECT_EQ(ll.cprojecttype, ReportEngine::ProjectLabel);
    ll.definevar(QStringLiteral("ad.name"), QStringLiteral("Familie Mustermann"));
    // Umlauts are written as \'fc and \'df, the ANSI codes of ü and ß, so the PDF text also proves
    // that they were decoded.
    QString body = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ");
    body += QStringLiteral("{\\b Sehr geehrte Familie M\\'fcller,}\\par ");
    for (int i = 1; i <= 70; ++i)
        body += QStringLiteral("Absatz %1 des Briefes mit etwas Text.\\par ").arg(i);
    body += QStringLiteral("Mit freundlichen Gr\\'fc\\'dfen\\par }");
    // "Seite 1 von 2" needs the total while the first page is being set, so the number of pages is
    // handed over before the print. The call is repeated before the export, which has to count
    // from the first page again.
    ll.resetletterpage(2);
    ASSERT_TRUE(ll.printbeginn(true));
    ll.printrtfpage(body);
    ll.printend(QString(), true, true);
    EXPECT_EQ(ll.nprintedpages, 2);
    ReportDocument preview;
    ASSERT_TRUE(
        ReportDocument::load(ll.engine().previewFile(ll.lljob, ll.cformat, ll.cpreviewpath), preview));
    EXPECT_TRUE(pagePng(preview, 0, QStringLiteral("reports_letter_page1")));
    EXPECT_TRUE(pagePng(preview, 1, QStringLiteral("reports_letter_page2")));
    ll.resetletterpage(2);
    const QString pdf = out(QStringLiteral("brief.pdf"));
    ASSERT_TRUE(ll.exportbeginn(QStringLiteral("PDF"), pdf, QString()));
    ll.printrtfpage(body);
    ll.exportend();
    EXPECT_EQ(ll.letterpage, 2);
    EXPECT_EQ(ll.nprintedpages, 2);
    EXPECT_FALSE(ll.lprinting);
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString text = poppler(QStringLiteral("pdftotext"), pdf);
    // pdftotext ends each page with a form feed, so the first one marks where page two begins.
    const int page2 = text.indexOf(u'\f');
    ASSERT_GT(page2, 0);
    const QString first = text.left(page2), second = text.mid(page2);
    EXPECT_TRUE(first.contains(QStringLiteral("Familie Mustermann")));
    EXPECT_TRUE(first.contains(QStringLiteral("Sehr geehrte Familie Müller,")));
    EXPECT_TRUE(first.contains(QStringLiteral("Seite 1 von 2")));
    EXPECT_TRUE(second.contains(QStringLiteral("Seite 2 von 2")));
    // The address block is limited to the first page, so the name must not appear again on the
    // second.
    EXPECT_FALSE(second.contains(QStringLiteral("Familie Mustermann")));
    EXPECT_TRUE(second.contains(QStringLiteral("Mit freundlichen Grüßen")));
    // Each paragraph once, in order, across the break.
    int last = -1;
    for (int i = 1; i <= 70; ++i) {
        const QString p = QStringLiteral("Absatz %1 des Briefes").arg(i);
        // The words after the number keep "Absatz 1 des" from matching "Absatz 10 des", so a count
        // of 1 holds for every paragraph.
        EXPECT_EQ(text.count(p + u' '), 1) << i;
        const int at = text.indexOf(p + u' ');
        EXPECT_GT(at, last) << i;
        last = at;
    }
}

TEST_F(RenderTest, RtfSubsetReadsFormattingAndEncodings)
{
    const struct
    {
        const char *rtf;
        const char *plain;
    } cases[] = {
        {"{\\rtf1\\ansi Gr\\'fc\\'dfe\\par zwei}", "Grüße\nzwei"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}eins\\line zwei}", "eins\nzwei"},
        {"{\\rtf1\\uc1 \\u8364?uro \\{x\\}}", "€uro {x}"},
        {"kein RTF {x}", "kein RTF {x}"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        // The reader delivers HTML, so it is compared by way of a text document, whose plain text
        // shows paragraphs and line breaks alike as \n.
        doc.setHtml(rtfToHtml(QString::fromUtf8(c.rtf)));
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.plain)) << c.rtf;
    }
    QTextDocument bold;
    bold.setHtml(rtfToHtml(QStringLiteral("{\\rtf1 a{\\b b}c\\qc\\par}")));
    EXPECT_TRUE(bold.toHtml().contains(QStringLiteral("font-weight:700")));
}

TEST_F(RenderTest, RtfWrittenFromADocumentReadsBackTheSame)
{
    // The bare braces around x only form a group and vanish, while the escaped pair is text, so
    // "{x}\{\}" reads as "x{}". Of the two spaces after \i0 the first ends the control word and
    // the second is kept.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi{\\b Fett} und \\i kursiv\\i0  Gr\\'fc\\'dfe {x}\\{\\}\\par\\qc Mitte \\u8364?\\par}");
    // The caller owns the document that makeRichDocument returns, so the unique_ptr frees it.
    std::unique_ptr<QTextDocument> doc(makeRichDocument(rtfToHtml(rtf), 1000));
    const QString written = documentToRtf(*doc);
    // \fs counts half points, so 24 is 12 points, written out although the source names no size.
    EXPECT_TRUE(written.contains(QStringLiteral("{\\b\\fs24 Fett}"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Gr\\'fc\\'dfe")));
    EXPECT_TRUE(written.contains(QStringLiteral("\\{\\}")));
    EXPECT_TRUE(written.contains(QStringLiteral("\\pard\\qc")));
    std::unique_ptr<QTextDocument> again(makeRichDocument(rtfToHtml(written), 1000));
    EXPECT_EQ(again->toPlainText(), doc->toPlainText());
    // The closing \par starts one more, empty paragraph, hence the line break at the end.
    EXPECT_EQ(again->toPlainText(), QStringLiteral("Fett und kursiv Grüße x{}\nMitte €\n"));
    EXPECT_TRUE(again->begin().next().blockFormat().alignment() & Qt::AlignHCenter);
}

// Every column head of the shipped list layouts (the control protocols, the analyses, the
// fee and staff lists, the rosters) fits its column as the print sets it (bold, the
// table's size, a millimetre of padding each side): a head wraps between words and after
// a hyphen, but a word wider than its column is cut.
TEST_F(RenderTest, EveryColumnHeadOfTheShippedLayoutsFitsItsColumn)
{
    // Heads that are too wide are collected instead of failing at the first, so one run lists them
    // all with the width each needs.
    QStringList cut;
    int heads = 0;
    for (const QString &folder : {QStringLiteral(":/reports/layouts"), QStringLiteral(":/reports/repll")})
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.frx"), QStringLiteral("*.lst")},
                                                          QDir::Files, QDir::Name)) {
            Layout l;
            QString error;
            ASSERT_TRUE(Layout::load(folder + u'/' + name, l, &error))
                << name.toStdString() << error.toStdString();
            // Layouts of other kinds are not measured, but they too must have loaded without an
            // error.
            if (l.kind != Layout::List)
                continue;
            // A table size of 0 or less means none is set, and the size of the layout applies.
            const QFontMetricsF fm(
                displayFont(l.family, l.tableSize > 0 ? l.tableSize : l.size, true, false));
            // The second alternative matches the empty place after a hyphen, so "Kinder-Nr."
            // splits into "Kinder-" and "Nr." and the hyphen counts towards the width of the first
            // part.
            static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=-)"));
            for (const LayoutColumn &c : l.columns) {
                ++heads;
                // Two millimetres go to the padding, so a column of 15 mm leaves 13 mm for its
                // widest word. The message adds them back to give the column width needed.
                for (const QString &word : c.title.split(breaks, Qt::SkipEmptyParts))
                    if (fm.horizontalAdvance(word) > mmToDots(c.width - 2.0))
                        cut << name + QStringLiteral(": \"") + c.title + QStringLiteral("\" (") +
                                   QString::number(c.width) + QStringLiteral(" mm, needs ") +
                                   QString::number(fm.horizontalAdvance(word) / mmToDots(1) + 2.0, 'f', 1) +
                                   QStringLiteral(" mm)");
            }
        }
    // Without a lower bound, an empty resource folder would measure nothing and the test would
    // pass.
    EXPECT_GT(heads, 300); // the protocols, analyses, fee, SEPA and staff lists, calendars and rosters
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
