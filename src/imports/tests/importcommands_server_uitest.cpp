// The imports as their commands run them on either store: the file chosen through the
// prompter, the import run with its progress window, its protocol shown.

#include "imports/tests/childtemplate.h"
#include "imports/tests/importstores.h"

namespace kita::test {
namespace {

using ImportCommands = ImportStores;

// The minimal children's list by position, from any file: its command imports the rows and
// says so; a second call over the same file finds the children. No file chosen, nothing runs.
TEST_P(ImportCommands, TheMinimalChildrenListImportsThroughItsCommandAndFindsItsChildrenAgain)
{
    const QString file = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(file, {{"Liste"},
                      {""},
                      {"1", "Strauß", "Paul", "Weg 1", "80331", "München", "02.02.2022"},
                      {"2", "Yılmaz", "İlkay", "Weg 4", "80331", "München", "05.02.2022"}});
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("Kinder aktualisiert: 2"));
    prompter.expectOpenFile(QString());
    EXPECT_TRUE(callImportCommand(QStringLiteral("importKinderDaten")));
    EXPECT_TRUE(callImportCommand(QStringLiteral("importKinderDaten")));
    EXPECT_FALSE(callImportCommand(QStringLiteral("importKinderDaten")));
    EXPECT_EQ(count("kind"), QStringLiteral("2"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, ImportCommands, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
