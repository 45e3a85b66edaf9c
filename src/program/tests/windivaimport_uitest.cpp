// The other programs' imports in the real program, offscreen: WinDIVA's import call asks for
// the folder of the exports once and keeps it, EasyKid's call opens its file dialog, and
// both end with their protocol.

#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "imports/tests/windivafixture.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

qint64 count(const QString &sql)
{
    return currentSession()->connection().selectValue(sql).toInt();
}

} // namespace

TEST(OtherProgramsImportInTheProgram, WinDivaAsksForItsFolderOnceAndEasyKidForItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // A WinDIVA folder of the mode "SN" without fee-type configuration: the children come
    // in without agreements' fee types, and the protocol says so.
    const QString folder = dir.path() + QStringLiteral("/SN");
    ASSERT_TRUE(QDir().mkpath(folder));
    windiva::writeChildren(folder + QStringLiteral("/Kinder.xlsx"),
                           {windiva::maxHuber(0), windiva::maxHuber(1)});
    const QString easyKid = dir.path() + QStringLiteral("/EasyKid.xlsx");
    writeSheet(easyKid, {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBOREN", "FORM", "BETREUUNG"},
                         {"Klein", "Mia", "01.06.2021", "Kindergarten", "Betreuung Kiga ganztags"}});

    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectFolder(QStringLiteral("Ordner der WinDIVA-Exporte"), folder);
    prompter.expectProtocol(QStringLiteral("1 Kinder importiert"));
    prompter.expectProtocol(QStringLiteral("0 Kinder importiert")); // the second run, no dialog
    prompter.expectOpenFile(easyKid);
    prompter.expectProtocol(QStringLiteral("Kinder importiert"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        ASSERT_TRUE(tableConnection(QStringLiteral("sysman"))
                        ->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("sysman")) +
                               QStringLiteral(" SET einrichtng = 'Kita Sonnenschein' WHERE mannr = 1")));
        EXPECT_TRUE(runImportCall(QStringLiteral("importWK(\"SN\")")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE vorname = 'Max'")), 1);
        EXPECT_TRUE(prompter.texts().join(u'\n').contains(
            QStringLiteral("Keine Beitragsdaten für Kita Sonnenschein")));
        EXPECT_EQ(
            appContext().ini(IniScope::User).get(QStringLiteral("Import"), QStringLiteral("WinDivaPfadSN")),
            folder);
        EXPECT_TRUE(runImportCall(QStringLiteral("importWK(\"SN\")")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE vorname = 'Max'")), 1);

        runImportCall(QStringLiteral("importEK()"));
        // The EasyKid catalogue came with the run.
        EXPECT_GT(
            count(QStringLiteral("SELECT COUNT(*) FROM main.beitrart WHERE bez = 'Gebühr KiGa 1. Kind'")), 0);
        reached = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
