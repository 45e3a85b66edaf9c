/*
 * Runs the form controller against small workbooks built on the spot and checks which cells a
 * script file changes. Each fill test writes a template and, next to it, a script named after it,
 * so that antrag.xlsx is paired with antrag_xlsx.cfg. RowTags stands in for the data row that the
 * script's expressions read. fillXLSForm then writes its result into the same temporary folder,
 * where the tests read it back by sheet name or as raw XML. The last test covers the static helper
 * for archive folders and needs neither template nor script.
 */
#include "io/xlsformcontroller.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "util/scriptedprompter.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// One object plays both roles the controller asks for: the provider of rows and the row itself.
// Values live in a plain hash, so a test sets up its data by assigning to it.
class RowTags : public TagContext, public ExprScope
{
public:
    // Keys have to be in lower case, because field() lowers the requested name before it looks it
    // up. A key such as "Name" would never be found.
    QHash<QString, Value> values;
    // Whatever alias is asked for, the answer is this same object, so expressions with different
    // aliases read the same values.
    const ExprScope &row(const QString &) const override { return *this; }
    bool field(const QString &, const QString &name, Value &out) const override
    {
        // An unknown name returns false and leaves out untouched, which keeps an absent field
        // apart from one that holds an empty value.
        if (!values.contains(name.toLower()))
            return false;
        out = values.value(name.toLower());
        return true;
    }
};

// Wraps finished row elements into a complete worksheet part. Empty input gives a valid sheet
// without cells, which is how Blatt1 starts out.
QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// A form of two sheets; Blatt2 has a title in A1 and a kept cell in D4.
void writeTemplate(const QString &file)
{
    // The parts refer to one another by name: the relationship ids rId1 and rId2 in the workbook
    // must match those in its rels part, and the targets there must match the part names given
    // below. The title in A1 is an inline string, so the package needs no shared string table.
    writeZip(
        file,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
          "Extension=\"xml\" "
          "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></"
          "Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
          "name=\"Blatt1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Blatt2\" sheetId=\"2\" "
          "r:id=\"rId2\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet2.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", sheetXml("")},
         {"xl/worksheets/sheet2.xml",
          sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Antrag</t></is></c></row><row r=\"4\"><c "
                   "r=\"D4\"><v>7</v></c></row>")}});
}

// Writes the bytes exactly as given. The file is opened without text mode, so the mixed line ends
// in the scripts reach the controller unchanged. The ASSERT needs a function returning void and on
// failure leaves only this helper, not the calling test.
void writeScript(const QString &file, const QByteArray &text)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(XlsFormController, ScriptFillsTheCopyCellByCell)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("antrag.xlsx"));
    writeTemplate(base);
    // The script mixes CRLF, LF and a lone CR as line ends, and its last line has none. The first
    // cell line stands before any sheet line and is expected in Blatt1. Cells are addressed either
    // as row;column, as in 3;2, or by letters, as in B3 with the second field left over. The
    // entries for E1 and E2 carry no expression.
    writeScript(dir.filePath(QStringLiteral("antrag_xlsx.cfg")), "* Antrag auf Förderung\r\n"
                                                                 "1;1;nachname\r\n"
                                                                 "[Blatt2]\n"
                                                                 "3;2;nachname\n"
                                                                 "B3;;n=betrag\n"
                                                                 "C5;x;f=A1*2\n"
                                                                 "AA10;;ort\n"
                                                                 "D4;;__\n"
                                                                 "E1;nur ein Feld\n"
                                                                 "E2;;\n"
                                                                 "A1;;iif(.T., 'a;b', 'c')\r"
                                                                 "[Fehlt]\n"
                                                                 "F6;;ort");
    RowTags tags;
    // The row holds name while the script asks for nachname, and the expected text in Blatt1 is
    // the value of name. Ampersand and angle brackets are in it so that a writer which does not
    // escape them would break the sheet's XML.
    tags.values = {{"name", Value(QStringLiteral("Müller & <Söhne>"))},
                   {"betrag", Value(QStringLiteral("1.234,56"))},
                   {"ort", Value(QStringLiteral("Köln"))}};
    xXLSFormController c(tags);
    ASSERT_TRUE(c.fillXLSForm(base, QStringLiteral("ausgefuellt.xlsx"), dir.path()));
    // All 13 lines count, including the remark at the top, the two sheet lines and the entries
    // that write nothing.
    EXPECT_EQ(c.nscriptlines, 13);
    EXPECT_FALSE(c.lerror);

    const test::XlsxSheet one =
        test::readXlsxSheet(dir.filePath(QStringLiteral("ausgefuellt.xlsx")), "Blatt1");
    ASSERT_TRUE(one.ok) << one.error.toStdString();
    EXPECT_EQ(one.cell(1, 1), QStringLiteral("Müller & <Söhne>"));
    const test::XlsxSheet two =
        test::readXlsxSheet(dir.filePath(QStringLiteral("ausgefuellt.xlsx")), "Blatt2");
    ASSERT_TRUE(two.ok) << two.error.toStdString();
    // The n= prefix turns the German notation 1.234,56 into the number 1234.56: the dot for
    // thousands goes and the comma becomes a decimal point.
    EXPECT_EQ(two.cell(3, 2), QStringLiteral("1234.56")); // B3: the number replaces row 3, column 2's text
    // Column letters count on past Z: Z is 26, so AA is 27, and AA10 is row 10, column 27.
    EXPECT_EQ(two.cell(10, 27), QStringLiteral("Köln"));
    // Two underscores as the expression keep what the template has in the cell, here the 7 in D4.
    EXPECT_EQ(two.cell(4, 4), QStringLiteral("7"));
    // E1 has only two fields and E2 an empty third one; neither line creates a cell text, and
    // neither makes the fill fail.
    EXPECT_EQ(two.cell(1, 5), QString());
    EXPECT_EQ(two.cell(2, 5), QString());
    // The expression runs to the end of the line, ";" and all.
    EXPECT_EQ(two.cell(1, 1), QStringLiteral("a;b"));
    // A sheet the form lacks leaves the active one.
    EXPECT_EQ(two.cell(6, 6), QStringLiteral("Köln"));
    // The template stays as it was.
    const test::XlsxSheet orig = test::readXlsxSheet(base, "Blatt2");
    // Title and the empty B3 are compared in the template itself, since both cells were changed in
    // the filled copy.
    EXPECT_EQ(orig.cell(1, 1), QStringLiteral("Antrag"));
    EXPECT_EQ(orig.cell(3, 2), QString());
}

// Looks at the raw sheet XML, because a formula cell has no text of its own to compare. The
// expected cell holds the formula without its f= prefix and without a stored result. As no sheet
// line precedes the entry, it lands in the first sheet.
TEST(XlsFormController, FormulaIsWrittenAsFormula)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("f.xlsx"));
    writeTemplate(base);
    writeScript(dir.filePath(QStringLiteral("f_xlsx.cfg")), "C5;x;f=A1*2");
    RowTags tags;
    xXLSFormController c(tags);
    ASSERT_TRUE(c.fillXLSForm(base, QStringLiteral("out.xlsx"), dir.path()));
    const QByteArray xml = readZipPart(dir.filePath(QStringLiteral("out.xlsx")), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(xml.contains("<c r=\"C5\"><f>A1*2</f></c>")) << xml.constData();
}

// Calls the same controller three times and expects false each time: without a script, with an
// empty script and without a template. The script is checked before anything is copied, so no
// out.xlsx may exist after the first two calls.
TEST(XlsFormController, MissingOrEmptyScriptStopsBeforeTheCopy)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("leer.xlsx"));
    writeTemplate(base);
    RowTags tags;
    ScriptedPrompter prompts;
    // Two messages are scripted for three calls, so the call with the absent template has to fail
    // without a dialog. The order matters: the script file is created only after the first message
    // was due.
    prompts.expectMessage(QStringLiteral("Die Skriptdatei 'leer_xlsx.cfg' ist nicht vorhanden!"));
    prompts.expectMessage(QStringLiteral("Die Skriptdatei enthält keine Daten!"));
    ScopedPrompter guard{&prompts};
    xXLSFormController c(tags);
    EXPECT_FALSE(c.fillXLSForm(base, QStringLiteral("out.xlsx"), dir.path()));
    writeScript(dir.filePath(QStringLiteral("leer_xlsx.cfg")), "");
    EXPECT_FALSE(c.fillXLSForm(base, QStringLiteral("out.xlsx"), dir.path()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out.xlsx"))));
    EXPECT_FALSE(
        c.fillXLSForm(dir.filePath(QStringLiteral("fehlt.xlsx")), QStringLiteral("out.xlsx"), dir.path()));
    EXPECT_TRUE(prompts.satisfied()) << prompts.unexpected().join(u'\n').toStdString()
                                     << prompts.pending().join(u'\n').toStdString();
}

// The number is cut from its right end: the last two digits follow E, the two before them H, and
// the rest follows Z, padded to two digits. So 12345 gives Z01, H23, E45, and 1234567 gives Z123,
// H45, E67. The prefix is put in upper case.
TEST(XlsFormController, DataKeyArchiveFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    EXPECT_EQ(xXLSFormController::getDataKeyPath(QStringLiteral("ki12345"), root),
              root + QStringLiteral("KI\\Z01\\H23\\E45\\"));
    EXPECT_EQ(xXLSFormController::getDataKeyPath(QStringLiteral("ma1234567"), root),
              root + QStringLiteral("MA\\Z123\\H45\\E67\\"));
    // The call has also created the folders. The returned path is written with backslashes, yet
    // the folders on disk are nested ones that can be reached with forward slashes.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("MA/Z123/H45/E67"))).isDir());
}
