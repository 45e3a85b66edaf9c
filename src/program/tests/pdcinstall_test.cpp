// The catalogue's developer tools in the running program: operations of the command
// registry that the administrator prompt calls, refused outside administrator mode.

#include "data/pdc.h"
#include "program/menu/commands.h"
#include "program/pdcinstall.h"
#include "program/xapplkita.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

class PdcInstall : public ClientFixture
{
protected:
    // The base class is told to be strict about messages, so the test announces the texts it
    // provokes to the prompter beforehand.
    PdcInstall() : ClientFixture(ClientSetup().strictMessages()) {}
    void SetUp() override
    {
        // The base set-up has to come first because the steps below work on db(). A failing ASSERT
        // leaves SetUp early, and googletest then skips the test body.
        ClientFixture::SetUp();
        ASSERT_TRUE(createSystemTables(db()));
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(refreshProjectDirectory(db()));
        // The path ends in a slash because the test appends file names to it directly. It lies
        // below the fixture's folder, so generated files stay there.
        app.cincludepath = dir.path() + QStringLiteral("/prog/include/");
        installPdcTools();
    }
    BasicTestProgram<xapplkita> app;
};

TEST_F(PdcInstall, GeneratorsRunFromTheRegistryInAdministratorModeOnly)
{
    // This loop checks registration without running anything. EXPECT lets it go on after a miss,
    // and the streamed name tells which command was absent.
    for (const char *name : {"pdcDBF2XLS",
                             "pdcXLS2DBF",
                             "pdcImportXLS",
                             "importPDC",
                             "pdc2boctd",
                             "pdc2boctdn",
                             "pdc2dsjson",
                             "pdc2fcsv",
                             "pdc2LaravelMigration",
                             "createLaravelModel",
                             "createLaravelController",
                             "tBoStructure",
                             "tBoExtStructure",
                             "fillLFD",
                             "fillPDC",
                             "tablestoPDC",
                             "addTablesToPDC",
                             "pdcTableStruct2XLS",
                             "tStructure",
                             "tStructurePDC",
                             "tStructureAllTables",
                             "tLongFields",
                             "allLongFields",
                             "getCopyFields",
                             "getReportFields",
                             "getExportFields",
                             "getObjectInitFields",
                             "getXMLImpFields"})
        EXPECT_TRUE(commandRegistry().contains(QString::fromLatin1(name))) << name;

    // The refusal is tested before the permitted run. That run creates the same file, so in the
    // reverse order the check that it is absent would fail.
    app.ladminmode = false;
    prompter.expectMessage(QStringLiteral("Diese Funktion steht nur im Administratormodus zur Verfügung."));
    EXPECT_FALSE(commandRegistry().run(QStringLiteral("pdc2fcsv")));
    EXPECT_FALSE(QFile::exists(app.cincludepath + QStringLiteral("fcsv-VelnarDIVA.txt")));

    app.ladminmode = true;
    EXPECT_TRUE(commandRegistry().run(QStringLiteral("pdc2fcsv")));
    EXPECT_TRUE(QFile::exists(app.cincludepath + QStringLiteral("fcsv-VelnarDIVA.txt")));
    // The first argument also names the output: "Kind" becomes models/Kind.php below the include
    // path.
    EXPECT_TRUE(commandRegistry().run(
        QStringLiteral("createLaravelModel"),
        {Value(QStringLiteral("Kind")), Value(QStringLiteral("kind")), Value(QStringLiteral("kindnr"))}));
    EXPECT_TRUE(QFile::exists(app.cincludepath + QStringLiteral("models/Kind.php")));
    // A name that would leave the folder is refused.
    prompter.expectMessage(QStringLiteral("ungültigen Namen '../x'"));
    // Administrator mode is still on here, so the false result comes from the name and not from
    // the mode. The message expected above has to quote that name.
    EXPECT_FALSE(commandRegistry().run(
        QStringLiteral("createLaravelModel"),
        {Value(QStringLiteral("../x")), Value(QStringLiteral("kind")), Value(QStringLiteral("kindnr"))}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
