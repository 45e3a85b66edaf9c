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
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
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
    // The district's fee schedule beside the export.
    {
        QFile schedule(dir.path() + QStringLiteral("/Gebuehrentabelle.csv"));
        ASSERT_TRUE(schedule.open(QIODevice::WriteOnly));
        schedule.write("Beitragsart;1;2;3;4;5;6;7;8;9\n"
                       "Gebühr KiGa 1. Kind;0;0;0;112,90;124,30;137,70;151,60;166,80;184,40\n"
                       "Gebühr KiGa 3. Kind;0;0;0;56,50;62,20;68,90;75,80;83,40;92,20\n");
    }

    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectFolder(QStringLiteral("Ordner der WinDIVA-Exporte"), folder);
    prompter.expectProtocol(QStringLiteral("ein Kind importiert"));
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
        EXPECT_EQ(iniGet(appContext().ini(IniScope::User), QStringLiteral("Import"),
                         QStringLiteral("WinDivaPfadSN")),
                  folder);
        EXPECT_TRUE(runImportCall(QStringLiteral("importWK(\"SN\")")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE vorname = 'Max'")), 1);

        runImportCall(QStringLiteral("importEK()"));
        // The EasyKid catalogue came with the run, its amounts from the district's schedule
        // (category 9 is the tenth amount column).
        EXPECT_EQ(
            currentSession()
                ->connection()
                .selectValue(QStringLiteral("SELECT a.betragz10 FROM main.bartbetr a JOIN main.beitrart b ON "
                                            "b.bartnr = a.bartnr WHERE b.bez = 'Gebühr KiGa 1. Kind'"))
                .toMoney(),
            Money::fromDouble(184.40));
        reached = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
