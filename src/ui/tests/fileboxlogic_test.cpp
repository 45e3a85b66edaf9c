// The file box's rules: the order of the dialog's filter and the names kept relative to
// a fixed folder.

#include "ui/fileboxlogic.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

const QString kDefault = QStringLiteral("Berichte (*.frx):FRX;Etiketten (*.lbx):LBX;"
                                        "Word-Dokumente (*.doc,*.docx):DOC,DOCX;"
                                        "Word-Dokumentvorlagen (*.dot,*.dotx):DOT,DOTX");

TEST(FileBoxPatterns, TheEntryOfTheNamesExtensionComesFirst)
{
    const struct
    {
        const char *patterns, *file, *ordered;
    } cases[] = {
        {nullptr, "brief.DocX",
         "Word-Dokumente (*.doc,*.docx):DOC,DOCX;Berichte (*.frx):FRX;Etiketten (*.lbx):LBX;"
         "Word-Dokumentvorlagen (*.dot,*.dotx):DOT,DOTX"},
        {nullptr, "c:\\vorlagen\\brief.dot",
         "Word-Dokumentvorlagen (*.dot,*.dotx):DOT,DOTX;Berichte (*.frx):FRX;Etiketten (*.lbx):LBX;"
         "Word-Dokumente (*.doc,*.docx):DOC,DOCX"},
        {nullptr, "liste.frx", nullptr},    // already first: the same order
        {nullptr, "tabelle.xlsx", nullptr}, // no entry lists it: unchanged
        {nullptr, "ohne_endung", nullptr},
        {nullptr, "c:\\ordner.neu\\datei", nullptr}, // the point is in the folder
        {nullptr, "", nullptr},
        {"A:X;B:X,Y;C:Z", "a.x", "B:X,Y;C:Z"},    // the last entry that lists it, then those that do not
        {"Nur (*.p12):P12", "zert.p12", nullptr}, // no other entry: unchanged
    };
    for (const auto &c : cases) {
        const QString patterns = c.patterns ? QString::fromLatin1(c.patterns) : kDefault;
        const QString expected = c.ordered ? QString::fromLatin1(c.ordered) : patterns;
        EXPECT_EQ(orderFilePatterns(patterns, QString::fromLatin1(c.file)), expected) << c.file;
    }
    EXPECT_EQ(patternExtensions(QStringLiteral("A:x,Y;B:y,Z")), (QStringList{"X", "Y", "Z"}));
}

TEST(FileBoxPatterns, NamesInsideTheFixedFolderAreKeptRelative)
{
    const struct
    {
        const char *name;
        bool fix;
        const char *folder, *kept;
    } cases[] = {
        {"/home/kita/Dokumente/vorlagen/brief.docx", true, "/home/kita/Dokumente/", "vorlagen/brief.docx"},
        {"C:\\DIDI\\DOKU\\Brief.docx", true, "c:\\didi\\doku\\", "Brief.docx"}, // any case
        {"/srv/anderswo/brief.docx", true, "/home/kita/Dokumente/", "brief.docx"},
        {"D:\\anderswo\\brief.docx", true, "c:\\didi\\doku\\", "brief.docx"},
        {"  /srv/anderswo/brief.docx ", false, "/home/kita/Dokumente/", "/srv/anderswo/brief.docx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cutFixPath(QString::fromLatin1(c.name), c.fix, QString::fromLatin1(c.folder)),
                  QString::fromLatin1(c.kept))
            << c.name;
}

} // namespace
} // namespace kita
