// The conversions over all clients, the demonstration data and the runs over the group in
// the real program, in this process and offscreen: the prompt reaches each by name.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

TEST(UpkeepInTheProgram, ThePromptReachesTheConversionsTheDemoDataAndTheGroupRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // Set as the last step of the lambda. An ASSERT in there returns from the lambda alone and the
    // program still ends normally, so the exit code would not show that steps were left out.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        // These are only looked up in the registry; of them, fakeDaten and convertAllToVersion6
        // are also run below.
        for (const char *name :
             {"convertAllToVersion5", "convertToVersion501", "convertDunvelToVersion5",
              "convertAllToVersion6", "updatebelegungen", "updateDataToVersion721", "fakeDaten", "setMADOrt",
              "setMADTel", "cleanAllData", "repairFerienbuchungen2025", "createNewBartBetrSets",
              "updateSelvaroM", "updateAllSelvaroM"})
            EXPECT_TRUE(commandRegistry().contains(QString::fromLatin1(name))) << name;
        currentUser().ladminmode = true;
        Connection &c = currentSession()->connection();
        // A child with a known, unusual name: if another name is read back after fakeDaten, the
        // command has rewritten the row.
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, geschlecht, mnr) VALUES "
                                  "(901, 'Wurzlhuber', 'Korbiniana', 'w', 1)")));
        // The question comes up while the command runs, so the expectation has to be in place
        // before run is called.
        prompter.expectQuestion(QStringLiteral("durch erfundene Daten ersetzen"), true).expectProtocol();
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("fakeDaten()"))));
        // The session is fetched anew after the command, and must be open, instead of going on
        // with the connection reference taken before it.
        ASSERT_TRUE(currentSession() && currentSession()->isOpen());
        EXPECT_NE(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT name FROM main.kind WHERE kindnr = 901"))
                      .toString(),
                  QStringLiteral("Wurzlhuber"));
        // The conversion over every client asks for the client and reports the count.
        prompter.expectQuestion(QStringLiteral("in die Version 6 konvertieren"), true).expectProtocol();
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("convertAllToVersion6()"))));
        // The count is 1 because prepareLoggedInInstallation creates a single client, MANDANT1.
        // Only the start of the message is compared, so more text may follow.
        EXPECT_TRUE(prompter.messages().last().startsWith(
            QStringLiteral("1 Mandanten in die Version 6 konvertiert.")))
            << prompter.messages().last().toStdString();
        // An expected question that was never asked would still be pending here.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Judged after the run, so that questions asked while the program closes count too.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // The current user is shared by the process; a fresh one keeps the admin mode set above out of
    // later tests.
    currentUser() = xuser();
}
