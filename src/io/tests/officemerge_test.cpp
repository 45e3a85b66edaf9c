#include "io/officemerge.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace kita;

namespace {

struct Part
{
    const char *name;
    QByteArray data;
};

void writeZip(const QString &file, const QList<Part> &parts)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const Part &p : parts) {
        zip_source_t *src = zip_source_buffer(za, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, p.name, src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (QByteArray(p.name) == "mimetype")
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

QByteArray readEntry(const QString &file, const char *name)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!za)
        return QByteArray();
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(za, name, 0);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

const QByteArray kWordNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// A minimal Word document around the given body paragraphs.
void writeDocx(const QString &file, const QByteArray &body)
{
    writeZip(
        file,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
          "Extension=\"xml\" "
          "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document " + kWordNs +
              "><w:body>" + body +
              "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"}});
}

// A merge field written the way Word writes it: over several runs, with the
// placeholder shown between "separate" and "end".
QByteArray complexMergeField(const QByteArray &name)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
           "MERGEFIELD "
           "</w:instrText></w:r><w:r><w:instrText>" +
           name +
           " \\* MERGEFORMAT </w:instrText></w:r><w:r><w:fldChar "
           "w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:b/>"
           "</w:rPr><w:t>«" +
           name + "»</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

QByteArray formField(const QByteArray &name)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name +
           "\"/><w:enabled/><w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText "
           "xml:space=\"preserve\"> "
           "FORMTEXT </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>     "
           "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

void writeOdt(const QString &file, const QByteArray &text)
{
    writeZip(
        file,
        {{"mimetype", "application/vnd.oasis.opendocument.text"},
         {"META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
          "<manifest:file-entry manifest:full-path=\"/\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
          "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>"},
         {"content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"><office:body>"
          "<office:text><text:sequence-decls/>" +
              text + "</office:text></office:body></office:document-content>"}});
}

QByteArray odtField(const QByteArray &name)
{
    return "<text:database-display text:table-name=\"Tabelle1\" text:table-type=\"table\" "
           "text:column-name=\"" +
           name + "\" text:database-name=\"kita\">&lt;" + name + "&gt;</text:database-display>";
}

// The PDF LibreOffice makes of the document, as text; "" when it failed.
QString pdfText(const QString &document, const QString &dir, int *pages = nullptr)
{
    QString error;
    EXPECT_TRUE(LibreOffice::convertToPdf(document, dir, &error)) << error.toStdString();
    const QString pdf = dir + u'/' + QFileInfo(document).completeBaseName() + QStringLiteral(".pdf");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    if (pages)
        *pages = int(text.count(u'\f'));
    return text;
}

// The guardians of a child, with what letters must survive: umlauts, "&", "<",
// quotes, a line break, and a value that looks like a field.
MergeData guardians()
{
    MergeData d;
    d.names = {QStringLiteral("Name"), QStringLiteral("Ort")};
    d.rows = {{QStringLiteral("Jürgen Müller-Lüdenscheidt"), QStringLiteral("Köln")},
              {QStringLiteral("Ayşe & \"Özgür\" <Öztürk>"), QStringLiteral("Straßenweg 5\n80331 München")},
              {QStringLiteral("«Name» MERGEFIELD Ort"), QStringLiteral("<Ort> Ärzteweg")}};
    return d;
}

void expectLetters(const QString &text, int pages)
{
    EXPECT_EQ(pages, 3) << text.toStdString();
    const QStringList expected = {
        QStringLiteral("Liebe(r) Jürgen Müller-Lüdenscheidt, wohnhaft in Köln."),
        QStringLiteral("Liebe(r) Ayşe & \"Özgür\" <Öztürk>, wohnhaft in Straßenweg 5"),
        QStringLiteral("80331 München."),
        QStringLiteral("Liebe(r) «Name» MERGEFIELD Ort, wohnhaft in <Ort> Ärzteweg.")};
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype i = text.indexOf(line, at);
        EXPECT_GE(i, 0) << line.toStdString() << "\n" << text.toStdString();
        at = i < 0 ? at : i;
    }
    // The field-like third value is the only text of that kind left.
    EXPECT_EQ(text.count(QStringLiteral("«Name»")), 1);
}

} // namespace

TEST(MergeFieldList, ItemsNamesAndExpressions)
{
    struct Case
    {
        QString list;
        QStringList names;
        QStringList exprs;
    };
    const QList<Case> cases = {
        {QStringLiteral("Name|name;Ort|wohnort;"), {"Name", "Ort"}, {"name", "wohnort"}},
        {QStringLiteral(" Name | ki.name ; ; Anrede "), {"Name", "Anrede"}, {"ki.name", "Anrede"}},
        {QStringLiteral("Brief|iif(x,\r\n'a','b');Leer|"), {"Brief", "Leer"}, {"iif(x, 'a','b')", "Leer"}},
        {QString(), {}, {}},
    };
    for (const Case &c : cases) {
        QStringList names, exprs;
        for (const MergeField &f : parseMergeFieldList(c.list)) {
            names << f.name;
            exprs << f.expr;
        }
        EXPECT_EQ(names, c.names) << c.list.toStdString();
        EXPECT_EQ(exprs, c.exprs) << c.list.toStdString();
    }
}

TEST(OfficeMerge, SerialLetterInWordOneLetterPerGuardianOpensInLibreOffice)
{
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("brief.docx"));
    writeDocx(main,
              "<w:p><w:r><w:t xml:space=\"preserve\">Liebe(r) </w:t></w:r>" + complexMergeField("Name") +
                  "<w:r><w:t xml:space=\"preserve\">, wohnhaft in </w:t></w:r><w:fldSimple w:instr=\" "
                  "MERGEFIELD Ort \"><w:r><w:t>«Ort»</w:t></w:r></w:fldSimple><w:r><w:t>.</w:t></w:r></w:p>");
    const QString out = dir.filePath(QStringLiteral("serienbrief.docx"));
    QString error;
    ASSERT_TRUE(OfficeMerge::mergeSerialLetter(main, guardians(), out, &error)) << error.toStdString();

    const QString xml = QString::fromUtf8(readEntry(out, "word/document.xml"));
    EXPECT_FALSE(xml.contains(QStringLiteral("fldChar")));
    EXPECT_FALSE(xml.contains(QStringLiteral("fldSimple")));
    EXPECT_TRUE(xml.contains(QStringLiteral("&amp; \"Özgür\" &lt;Öztürk>"))) << xml.toStdString();
    int pages = 0;
    const QString text = pdfText(out, dir.path(), &pages);
    expectLetters(text, pages);
}

TEST(OfficeMerge, SerialLetterInOpenDocumentOneLetterPerGuardianOpensInLibreOffice)
{
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("brief.odt"));
    writeOdt(main,
             "<text:p>Liebe(r) " + odtField("Name") + ", wohnhaft in " + odtField("Ort") + ".</text:p>");
    const QString out = dir.filePath(QStringLiteral("serienbrief.odt"));
    QString error;
    ASSERT_TRUE(OfficeMerge::mergeSerialLetter(main, guardians(), out, &error)) << error.toStdString();

    const QString xml = QString::fromUtf8(readEntry(out, "content.xml"));
    EXPECT_FALSE(xml.contains(QStringLiteral("database-display")));
    EXPECT_EQ(readEntry(out, "mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    int pages = 0;
    const QString text = pdfText(out, dir.path(), &pages);
    expectLetters(text, pages);
}

TEST(OfficeMerge, FormLetterGetsItsFormFieldsFilledAndKeepsThem)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("formular.docx"));
    writeDocx(doc, "<w:p><w:r><w:t xml:space=\"preserve\">Kind: </w:t></w:r>" + formField("ki_name") +
                       "<w:r><w:t xml:space=\"preserve\"> Gruppe: </w:t></w:r>" + formField("gr_bez") +
                       "<w:r><w:t xml:space=\"preserve\"> Frei: </w:t></w:r>" + formField("leer") + "</w:p>");
    const QStringList names = {QStringLiteral("ki_name"), QStringLiteral("gr_bez"), QStringLiteral("leer")};
    EXPECT_EQ(OfficeMerge::formFieldNames(doc), names);

    const QString out = dir.filePath(QStringLiteral("ausgefuellt.docx"));
    QString error;
    ASSERT_TRUE(OfficeMerge::fillFormFields(
        doc,
        [](const QString &name) {
            return name == u"ki_name"  ? QStringLiteral("Lüdtke, Zoë")
                   : name == u"gr_bez" ? QStringLiteral("Bären & Füchse")
                                       : QString();
        },
        out, &error))
        << error.toStdString();
    EXPECT_EQ(OfficeMerge::formFieldNames(out), names);
    const QString text = pdfText(out, dir.path());
    EXPECT_TRUE(text.contains(QStringLiteral("Kind: Lüdtke, Zoë Gruppe: Bären & Füchse Frei:")))
        << text.toStdString();
}

TEST(OfficeMerge, MissingOrForeignDocumentsAreRefusedWithoutOutput)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.docx"));
    QString error;
    EXPECT_FALSE(
        OfficeMerge::mergeSerialLetter(dir.filePath(QStringLiteral("fehlt.docx")), guardians(), out, &error));
    EXPECT_EQ(error, QStringLiteral("Dokumentdatei ") + dir.filePath(QStringLiteral("fehlt.docx")) +
                         QStringLiteral(" wurde nicht gefunden!"));
    QFile rtf(dir.filePath(QStringLiteral("brief.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1 x}");
    rtf.close();
    EXPECT_FALSE(OfficeMerge::mergeSerialLetter(rtf.fileName(), guardians(), out, &error));
    const QString broken = dir.filePath(QStringLiteral("kaputt.docx"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("PK kein Archiv");
    b.close();
    EXPECT_FALSE(OfficeMerge::mergeSerialLetter(broken, guardians(), out, &error));
    EXPECT_FALSE(QFileInfo::exists(out));
}
