// Office documents that are small as packed and huge as unpacked: a part of one
// repeated byte, a sheet of millions of cells, a document of a million paragraphs.
// Every reader refuses them with a message that names the file, and the test process
// stays far from the gigabytes they would take.

#include "io/calcdoc.h"
#include "io/officemerge.h"
#include "io/officezip.h"
#include "io/xlsxreader.h"
#include "support/officedocs.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

using namespace kita;
using namespace kita::test;

namespace {

// A part of `size` bytes of one repeated byte, made while libzip packs it, so that
// the test never holds it whole.
struct Repeated
{
    quint64 size = 0;
    quint64 done = 0;
    char byte = ' ';
};

zip_int64_t repeatedSource(void *state, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *r = static_cast<Repeated *>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        r->done = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min<zip_uint64_t>(len, r->size - r->done);
        std::memset(data, r->byte, n);
        r->done += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = r->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 0;
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// The parts of a small workbook with the given sheet, plus one part of `bigSize`
// repeated bytes under `bigName` when a name is given.
void writeWorkbook(const QString &file, const QByteArray &sheet, const char *bigName = nullptr,
                   quint64 bigSize = 0, const QByteArray &shared = QByteArray())
{
    QList<ZipPart> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/></Types>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
         "name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (!shared.isEmpty())
        parts.append({"xl/sharedStrings.xml", shared});
    writeZip(file, parts);
    if (!bigName)
        return;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), 0, &err);
    ASSERT_NE(za, nullptr);
    static Repeated big;
    big = Repeated{bigSize, 0, ' '};
    zip_source_t *src = zip_source_function(za, repeatedSource, &big);
    ASSERT_GE(zip_file_add(za, bigName, src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(za), 0);
}

QByteArray sheetOf(const QByteArray &cells)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           cells + "</sheetData></worksheet>";
}

// One row of `count` number cells, each named (A1, A2, ...) as the readers need them.
QByteArray manyCells(int count)
{
    QByteArray out = "<row r=\"1\">";
    out.reserve(qsizetype(count) * 28);
    for (int r = 1; r <= count; ++r)
        out += "<c r=\"A" + QByteArray::number(r) + "\"><v>1</v></c>";
    return out + "</row>";
}

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

class OfficeBounds : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Both workbook readers refuse the file and name it.
    void expectRefused(const QString &f)
    {
        xcalcdocument doc;
        EXPECT_FALSE(doc.opendocument(f));
        EXPECT_FALSE(doc.isopen());
        EXPECT_TRUE(doc.cerror.contains(f)) << doc.cerror.toStdString();
        const XlsxCells cells = readXlsxCells(f);
        EXPECT_FALSE(cells.ok);
        EXPECT_TRUE(cells.cells.isEmpty());
        EXPECT_TRUE(cells.error.contains(f)) << cells.error.toStdString();
    }
};

} // namespace

TEST_F(OfficeBounds, AHugePartOfOneRepeatedByteIsRefusedUnread)
{
    // A picture part of 300 MB beside a valid sheet: the document as a whole is too large.
    const QString picture = file("bild.xlsx");
    writeWorkbook(picture, sheetOf(manyCells(3)), "xl/media/image1.png", quint64(300) << 20);
    EXPECT_LT(QFileInfo(picture).size(), 2 << 20);
    expectRefused(picture);
    // A sheet of 80 MB of blanks: too large for a part that is parsed.
    const QString blanks = file("leer.xlsx");
    writeWorkbook(blanks, QByteArray(), "xl/worksheets/sheet1.xml", quint64(80) << 20);
    expectRefused(blanks);
    EXPECT_LT(peakMegabytes(), 900);
}

TEST_F(OfficeBounds, MillionsOfCellsOrSharedTextsAreRefused)
{
    const QString cells = file("zellen.xlsx");
    writeWorkbook(cells, sheetOf(manyCells(1500000)));
    expectRefused(cells);
    // Few cells, but two million shared texts.
    QByteArray shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int i = 0; i < 2000000; ++i)
        shared += "<si><t>x</t></si>";
    shared += "</sst>";
    const QString texts = file("texte.xlsx");
    writeWorkbook(texts, sheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), nullptr, 0, shared);
    const XlsxCells read = readXlsxCells(texts);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.error.contains(texts)) << read.error.toStdString();
    EXPECT_LT(peakMegabytes(), 900);
}

TEST_F(OfficeBounds, AWorkbookWithinTheBoundsStillOpens)
{
    const QString f = file("normal.xlsx");
    writeWorkbook(f, sheetOf(manyCells(20000)));
    xcalcdocument doc;
    ASSERT_TRUE(doc.opendocument(f)) << doc.cerror.toStdString();
    EXPECT_TRUE(doc.cerror.isEmpty());
    const XlsxCells read = readXlsxCells(f);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.lastRow(), 20000);
}

TEST_F(OfficeBounds, WordAndOpenDocumentsBeyondTheBoundsAreRefusedWithTheirName)
{
    QByteArray paragraphs;
    for (int i = 0; i < 600000; ++i)
        paragraphs += "<w:p/>";
    const QString docx = file("viele.docx");
    writeDocx(docx, paragraphs + "<w:p>" + wordMergeField("Name") + "</w:p>");
    QByteArray odtParagraphs;
    for (int i = 0; i < 600000; ++i)
        odtParagraphs += "<text:p/>";
    const QString odt = file("viele.odt");
    writeOdt(odt, odtParagraphs + "<text:p>" + odtField("Name") + "</text:p>");
    MergeData data;
    data.names = {QStringLiteral("Name")};
    data.rows = {{QStringLiteral("Anna")}};
    for (const QString &f : {docx, odt}) {
        QString error;
        EXPECT_FALSE(OfficeMerge::mergeSerialLetter(f, data, file("aus.docx"), &error));
        EXPECT_TRUE(error.contains(f)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file("aus.docx")));
    }
    QString error;
    EXPECT_TRUE(OfficeMerge::formFieldNames(docx, &error).isEmpty());
    EXPECT_TRUE(error.contains(docx)) << error.toStdString();
    EXPECT_LT(peakMegabytes(), 900);
}
