// Texts with characters XML 1.0 forbids (a control character, Word's vertical tab)
// written into the program's spreadsheets and word-processor documents: every part
// stays well-formed XML, the vertical tab becomes the format's line break, and
// LibreOffice opens the files.

#include "io/calcdoc.h"
#include "io/officemerge.h"
#include "support/officedocs.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The literal is split because a \x escape swallows every hex digit after it: "\x1fEnde" would
// read the E as part of the number. Once the control characters are dropped, a single blank is
// left between "Zeile" and "Ende".
const QString kHostile = QStringLiteral("Erste\x0b"
                                        "Zweite Zeile\x01 \x1f"
                                        "Ende");

// xmllint's verdict on one part of the archive.
void expectWellFormed(const QString &file, const char *part)
{
    const QByteArray xml = readZipPart(file, part);
    // An ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_FALSE(xml.isEmpty()) << part;
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    ASSERT_TRUE(lint.waitForStarted(30000));
    lint.write(xml);
    // With "-" xmllint reads standard input to its end. Without closing the channel it would keep
    // waiting and the wait below would time out.
    lint.closeWriteChannel();
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << part << ": " << lint.readAllStandardError().toStdString();
}

// The two lines of the hostile text, one under the other, in LibreOffice's PDF.
void expectTwoLines(const QString &text)
{
    const qsizetype first = text.indexOf(QStringLiteral("Erste"));
    const qsizetype second = text.indexOf(QStringLiteral("Zweite Zeile Ende"));
    ASSERT_GE(first, 0) << text.toStdString();
    // Since first is not negative here, this also fails when the second line is missing and second
    // is -1.
    ASSERT_GT(second, first) << text.toStdString();
    // Only the stretch between the two finds counts. In "Erste\nZweite Zeile Ende" first is 0 and
    // second is 6, so the part looked at is "Erste\n".
    EXPECT_TRUE(text.mid(first, second - first).contains(u'\n')) << text.toStdString();
}

} // namespace

TEST(OfficeText, SpreadsheetCellsDropControlCharactersAndBreakAtTheVerticalTab)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    xcalcdocument doc;
    ASSERT_TRUE(doc.newdocument());
    doc.setcell(1, 1, Value(kHostile));
    // Formulas are tested next to plain text, because a control character inside a string constant
    // would break the sheet's XML just as well.
    doc.setcellformula(2, 1, QStringLiteral("=LEN(\"a\x02\")"));
    ASSERT_TRUE(doc.savedocument(file));
    expectWellFormed(file, "xl/worksheets/sheet1.xml");
    const QString xml = QString::fromUtf8(readZipPart(file, "xl/worksheets/sheet1.xml"));
    // In a cell the line break is a plain newline character, not an element as in the letters.
    EXPECT_TRUE(xml.contains(QStringLiteral("Erste\nZweite Zeile Ende"))) << xml.toStdString();
    EXPECT_TRUE(pdfTextOf(file, dir.path()).contains(QStringLiteral("Zweite Zeile Ende")));
}

TEST(OfficeText, WordAndOpenDocumentLettersTurnTheVerticalTabIntoTheirLineBreak)
{
    QTemporaryDir dir;
    MergeData data;
    data.names = {QStringLiteral("Name")};
    data.rows = {{kHostile}};
    const struct
    {
        const char *file, *part, *lineBreak;
    } cases[] = {{"brief.docx", "word/document.xml", "<w:br/>"},
                 {"brief.odt", "content.xml", "<text:line-break/>"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The prefix keeps input and output apart in the one directory: vorlage_brief.docx is
        // merged into brief.docx.
        const QString main = dir.filePath(QStringLiteral("vorlage_") + QString::fromLatin1(c.file));
        if (QString::fromLatin1(c.file).endsWith(u"docx"))
            writeDocx(main, "<w:p>" + wordMergeField("Name") + "</w:p>");
        else
            writeOdt(main, "<text:p>" + odtField("Name") + "</text:p>");
        const QString out = dir.filePath(QString::fromLatin1(c.file));
        QString error;
        ASSERT_TRUE(OfficeMerge::mergeSerialLetter(main, data, out, &error)) << error.toStdString();
        expectWellFormed(out, c.part);
        const QString xml = QString::fromUtf8(readZipPart(out, c.part));
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.lineBreak))) << xml.toStdString();
        // The raw characters are looked for one by one, so a failure here means that one was
        // passed through instead of dropped or converted.
        EXPECT_FALSE(xml.contains(QChar(1)) || xml.contains(QChar(0x0b)) || xml.contains(QChar(0x1f)));
        expectTwoLines(pdfTextOf(out, dir.path()));
    }
}
