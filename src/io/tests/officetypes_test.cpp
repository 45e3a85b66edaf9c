// The fixed answers of the word processor and spreadsheet program assigned in the options,
// and the extensions their file dialogs offer.

#include "io/officetypes.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

using namespace xoffice;

TEST(OfficeTypes, EachAssignedProgramAnswersItsOwnExtensionsAndTypeLists)
{
    // The code "oow" is in small letters and still has to be recognised. An empty code and an
    // unknown one give empty answers throughout, with no fallback to one of the programs.
    const struct
    {
        const char *version, *doc, *templ, *firstOfDocuments, *firstOfTemplates;
        int entries;
    } word[] = {
        {"MSW", ".doc", ".dot", "Word-Dokumente (*.doc, *.docx):DOC,DOCX,DOCM",
         "Word-Dokumentvorlagen (*.dot, *.dotx):DOT,DOTX,DOTM", 2},
        {"OOW2", ".odt", ".ott", "OpenDocument Text (*.odt):ODT",
         "OpenDocument Textdokumentvorlage (*.ott):OTT", 4},
        {"oow", ".sxw", ".stw", "OpenOffice 1.x Textdokument (*.sxw):SXW",
         "OpenOffice 1.x Textdokumentvorlage (*.stw):STW", 2},
        {"", "", "", "", "", 0},
        {"XYZ", "", "", "", "", 0},
    };
    for (const auto &c : word) {
        const QString v = QString::fromLatin1(c.version);
        EXPECT_EQ(wordDocumentExt(v), QString::fromLatin1(c.doc)) << c.version;
        EXPECT_EQ(wordTemplateExt(v), QString::fromLatin1(c.templ)) << c.version;
        // Skipping empty parts makes an empty list count as 0 entries; a plain split would give
        // one empty entry.
        const QStringList docs = wordDocumentTypes(v, QString()).split(u';', Qt::SkipEmptyParts);
        // "T" moves the template entry to the front, which the check on the first entry of templs
        // relies on.
        const QStringList templs = wordDocumentTypes(v, QStringLiteral("T")).split(u';', Qt::SkipEmptyParts);
        EXPECT_EQ(docs.size(), c.entries) << c.version;
        // value(0) returns an empty string when the list has no entries, so the rows without a
        // known program need no branch of their own.
        EXPECT_EQ(docs.value(0), QString::fromLatin1(c.firstOfDocuments)) << c.version;
        EXPECT_EQ(templs.value(0), QString::fromLatin1(c.firstOfTemplates)) << c.version;
        // The same entries, the other one first.
        QStringList a = docs, b = templs;
        a.sort();
        b.sort();
        EXPECT_EQ(a, b) << c.version;
    }
    EXPECT_EQ(calcDocumentTypes(QStringLiteral("MSX")),
              QStringLiteral("Excel Arbeitsmappe (*.xls):XLS,XLSX;Excel Mustervorlage (*.xlt):XLT,XLTX"));
    // The trailing 2 selects the OpenDocument formats: OOC2 gives .ods, while OOC stays with the
    // 1.x formats and gives .stc.
    EXPECT_EQ(calcDocumentExt(QStringLiteral("OOC2")), QStringLiteral(".ods"));
    EXPECT_EQ(calcTemplateExt(QStringLiteral("OOC")), QStringLiteral(".stc"));
    EXPECT_EQ(
        calcDocumentTypes(QStringLiteral("OOC")),
        QStringLiteral("OpenOffice 1.x Tabellendokument (*.sxc):SXC;OpenOffice 1.x Tabellendokumentvorlage "
                       "(*.stc):STC"));
    EXPECT_EQ(calcDocumentTypes(QString()), QString());
}

TEST(OfficeTypes, TheDialogOffersTheListsExtensionsAndTheMergeReadsOnlyItsOwn)
{
    // The extensions come from the part after the colon, not from the pattern in brackets: DOCM
    // and DOTM appear only there. The list is in parentheses because the macro would otherwise
    // split its arguments at the commas inside the braces.
    EXPECT_EQ(fileTypeExtensions(wordDocumentTypes(QStringLiteral("MSW"), QString())),
              (QStringList{QStringLiteral("DOC"), QStringLiteral("DOCX"), QStringLiteral("DOCM"),
                           QStringLiteral("DOT"), QStringLiteral("DOTX"), QStringLiteral("DOTM")}));
    EXPECT_TRUE(fileTypeExtensions(QString()).isEmpty());
    // Being offered in the dialog does not make a file mergeable: .doc, .dot, .sxw and .stw are
    // refused, as is a name without an extension. Upper and lower case make no difference, as
    // "Brief.DOCM" shows.
    const struct
    {
        const char *file;
        bool readable;
    } cases[] = {{"brief.docx", true},   {"Brief.DOCM", true}, {"vorlage.dotx", true}, {"brief.odt", true},
                 {"vorlage.ott", true},  {"brief.doc", false}, {"vorlage.dot", false}, {"brief.sxw", false},
                 {"vorlage.stw", false}, {"brief", false}};
    for (const auto &c : cases)
        EXPECT_EQ(isMergeableDocument(QString::fromLatin1(c.file)), c.readable) << c.file;
}

} // namespace
} // namespace kita::test
