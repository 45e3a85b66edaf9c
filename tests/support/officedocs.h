/*
 * Builds small .docx and .odt packages from XML text and reads back what a converted document
 * shows. The field functions return fragments that a test sets into its own paragraphs and hands
 * to writeDocx or writeOdt, which add the surrounding package. After the merge, pdfTextOf turns
 * the document into a PDF and that into plain text for comparison. Names and bodies are inserted
 * as they are, so they must already be UTF-8 and escaped for XML.
 */
#pragma once

// Word-processor documents made by the tests (.docx and .odt with merge and form fields),
// and the text LibreOffice's PDF of a document shows.

#include "io/officemerge.h"
#include "support/zipfiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <gtest/gtest.h>

namespace kita::test {

// A minimal Word document around the given body paragraphs.
inline void writeDocx(const QString &file, const QByteArray &body)
{
    // Three parts suffice: the content types, the relation that points to the main document, and
    // the document itself. The section properties must be the last child of the body, so they
    // follow the caller's paragraphs.
    writeZip(
        file,
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
          "Extension=\"xml\" "
          "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
              body + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"}});
}

// A Word merge field in its simple form.
inline QByteArray wordMergeField(const QByteArray &name)
{
    // The field's shown text is its name between guillemets, written as UTF-8 bytes; a merge that
    // leaves the field alone therefore leaves this text visible.
    return "<w:fldSimple w:instr=\" MERGEFIELD " + name + " \"><w:r><w:t>\xc2\xab" + name +
           "\xc2\xbb</w:t></w:r></w:fldSimple>";
}

// A Word text form field.
inline QByteArray wordFormField(const QByteArray &name)
{
    // The complex form of a field, whose runs must keep this order: begin with the form data and
    // its name, the instruction, the separator, the shown result (here blanks) and the end.
    return "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"" + name +
           "\"/><w:enabled/><w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText "
           "xml:space=\"preserve\"> "
           "FORMTEXT </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>     "
           "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// A minimal OpenDocument text around the given content, which must be whole paragraphs such as
// <text:p> elements.
inline void writeOdt(const QString &file, const QByteArray &text)
{
    // The OpenDocument format wants the mimetype entry first in the package, so it heads the list.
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

// An OpenOffice database field.
inline QByteArray odtField(const QByteArray &name)
{
    // Only the column name varies, table and database are fixed. The shown text is the name in
    // angle brackets, escaped because it stands inside XML.
    return "<text:database-display text:table-name=\"Tabelle1\" text:table-type=\"table\" "
           "text:column-name=\"" +
           name + "\" text:database-name=\"kita\">&lt;" + name + "&gt;</text:database-display>";
}

// The text of the PDF LibreOffice makes of the document (pages end in a form feed);
// "" when the conversion failed.
inline QString pdfTextOf(const QString &document, const QString &dir)
{
    QString error;
    // A failed conversion is recorded, but the function goes on and still returns a string.
    EXPECT_TRUE(LibreOffice::convertToPdf(document, dir, &error)) << error.toStdString();
    // Only the last suffix is replaced: "letter.v2.docx" is looked for as "letter.v2.pdf".
    const QString pdf = dir + u'/' + QFileInfo(document).completeBaseName() + QStringLiteral(".pdf");
    QProcess p;
    // The option -layout keeps the text placed as on the page, and the final "-" sends it to
    // standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace kita::test
