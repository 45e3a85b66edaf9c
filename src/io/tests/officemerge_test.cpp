/*
 * Runs mail merges and form filling on small documents built on the spot, then judges the result
 * by the raw XML of the output package and by the text of a PDF made from it. The two letter tests
 * share guardians() as data and expectLetters() as the check, so the Word and OpenDocument paths
 * must give the same letters. Tests that need files work in their own temporary directory, which
 * Qt removes when the test ends.
 */
#include "io/officemerge.h"
#include "support/officedocs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// A merge field written the way Word writes it: over several runs, with the
// placeholder shown between "separate" and "end".
QByteArray complexMergeField(const QByteArray &name)
{
    // The instruction is cut between "MERGEFIELD " and the name, so it can only be read by joining
    // the instrText of several runs. The name goes into the markup unescaped and must not contain
    // "&" or "<".
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
           "MERGEFIELD "
           "</w:instrText></w:r><w:r><w:instrText>" +
           name +
           " \\* MERGEFORMAT </w:instrText></w:r><w:r><w:fldChar "
           "w:fldCharType=\"separate\"/></w:r><w:r><w:rPr><w:b/>"
           "</w:rPr><w:t>«" +
           name + "»</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// The guardians of a child, with what letters must survive: umlauts, "&", "<",
// quotes, a line break, and a value that looks like a field.
MergeData guardians()
{
    MergeData d;
    d.names = {QStringLiteral("Name"), QStringLiteral("Ort")};
    // Values follow the order of names: index 0 is Name, index 1 is Ort.
    d.rows = {{QStringLiteral("Jürgen Müller-Lüdenscheidt"), QStringLiteral("Köln")},
              {QStringLiteral("Ayşe & \"Özgür\" <Öztürk>"), QStringLiteral("Straßenweg 5\n80331 München")},
              {QStringLiteral("«Name» MERGEFIELD Ort"), QStringLiteral("<Ort> Ärzteweg")}};
    return d;
}

void expectLetters(const QString &text)
{
    EXPECT_EQ(text.count(u'\f'), 3) << text.toStdString(); // one page a letter
    // The line break in the second address starts a new line on the page, so that letter is looked
    // up as two entries.
    const QStringList expected = {
        QStringLiteral("Liebe(r) Jürgen Müller-Lüdenscheidt, wohnhaft in Köln."),
        QStringLiteral("Liebe(r) Ayşe & \"Özgür\" <Öztürk>, wohnhaft in Straßenweg 5"),
        QStringLiteral("80331 München."),
        QStringLiteral("Liebe(r) «Name» MERGEFIELD Ort, wohnhaft in <Ort> Ärzteweg.")};
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype i = text.indexOf(line, at);
        EXPECT_GE(i, 0) << line.toStdString() << "\n" << text.toStdString();
        // The next search starts at this match, which makes the order of the letters count. After
        // a miss the old position stays, because indexOf takes a negative start as counted from
        // the end of the text.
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
    // Blanks around names and expressions go, and the empty entry in "; ;" is dropped. Where no
    // expression is given the name stands in: "Anrede" and "Leer|" yield the expressions "Anrede"
    // and "Leer". A line break inside an expression becomes one blank.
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
    // Name is written as a complex field and Ort as fldSimple, so one letter takes both of Word's
    // notations through the merge.
    writeDocx(main,
              "<w:p><w:r><w:t xml:space=\"preserve\">Liebe(r) </w:t></w:r>" + complexMergeField("Name") +
                  "<w:r><w:t xml:space=\"preserve\">, wohnhaft in </w:t></w:r><w:fldSimple w:instr=\" "
                  "MERGEFIELD Ort \"><w:r><w:t>«Ort»</w:t></w:r></w:fldSimple><w:r><w:t>.</w:t></w:r></w:p>");
    const QString out = dir.filePath(QStringLiteral("serienbrief.docx"));
    QString error;
    ASSERT_TRUE(OfficeMerge::mergeSerialLetter(main, guardians(), out, &error)) << error.toStdString();

    const QString xml = QString::fromUtf8(readZipPart(out, "word/document.xml"));
    EXPECT_FALSE(xml.contains(QStringLiteral("fldChar")));
    EXPECT_FALSE(xml.contains(QStringLiteral("fldSimple")));
    // Only "&" and "<" have to be escaped here; bare quotes and ">" are legal in XML text, and the
    // check pins exactly that spelling.
    EXPECT_TRUE(xml.contains(QStringLiteral("&amp; \"Özgür\" &lt;Öztürk>"))) << xml.toStdString();
    expectLetters(pdfTextOf(out, dir.path()));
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

    const QString xml = QString::fromUtf8(readZipPart(out, "content.xml"));
    EXPECT_FALSE(xml.contains(QStringLiteral("database-display")));
    // OpenDocument readers recognise the package by this part, so the merge has to carry it over
    // unchanged.
    EXPECT_EQ(readZipPart(out, "mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    expectLetters(pdfTextOf(out, dir.path()));
}

TEST(OfficeMerge, FormLetterGetsItsFormFieldsFilledAndKeepsThem)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("formular.docx"));
    writeDocx(doc, "<w:p><w:r><w:t xml:space=\"preserve\">Kind: </w:t></w:r>" + wordFormField("ki_name") +
                       "<w:r><w:t xml:space=\"preserve\"> Gruppe: </w:t></w:r>" + wordFormField("gr_bez") +
                       "<w:r><w:t xml:space=\"preserve\"> Frei: </w:t></w:r>" + wordFormField("leer") +
                       "</w:p>");
    const QStringList names = {QStringLiteral("ki_name"), QStringLiteral("gr_bez"), QStringLiteral("leer")};
    EXPECT_EQ(OfficeMerge::formFieldNames(doc), names);

    const QString out = dir.filePath(QStringLiteral("ausgefuellt.docx"));
    QString error;
    ASSERT_TRUE(OfficeMerge::fillFormFields(
        doc,
        [](const QString &name) {
            // The third field, "leer", gets a null string and stays blank, which is why the text
            // expected below stops at "Frei:".
            return name == u"ki_name"  ? QStringLiteral("Lüdtke, Zoë")
                   : name == u"gr_bez" ? QStringLiteral("Bären & Füchse")
                                       : QString();
        },
        out, &error))
        << error.toStdString();
    // The same names in the same order show that filling put text into the fields without
    // replacing them.
    EXPECT_EQ(OfficeMerge::formFieldNames(out), names);
    const QString text = pdfTextOf(out, dir.path());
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
    // Closing flushes the buffered bytes, so the merge finds the content on disk.
    rtf.close();
    EXPECT_FALSE(OfficeMerge::mergeSerialLetter(rtf.fileName(), guardians(), out, &error));
    const QString broken = dir.filePath(QStringLiteral("kaputt.docx"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // The extension is accepted and "PK" matches the first two bytes of a ZIP signature, so the
    // refusal has to come from reading the archive.
    b.write("PK kein Archiv");
    b.close();
    EXPECT_FALSE(OfficeMerge::mergeSerialLetter(broken, guardians(), out, &error));
    // All three attempts were given the same output path, so this one check covers them together.
    EXPECT_FALSE(QFileInfo::exists(out));
}
