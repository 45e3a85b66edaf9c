// The upkeep repairs in the real program, in this process and offscreen: the prompt
// runs them by name, and the SQL settings' "Datentest" repair is the reference check.

#include "data/hooks.h"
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

TEST(RepairsInTheProgram, ThePromptAndTheSqlSettingsReachTheRepairs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        for (const char *name : {"repairExtBZahlerFadNr",
                                 "updateDebitorennummernbereiche",
                                 "setAllAdrIDs",
                                 "createkindandmabid",
                                 "setKinderIds",
                                 "setFADAsKinderIds",
                                 "resetFADNummern",
                                 "shiftFADNummern",
                                 "combineBeitragsarten",
                                 "repairBeitragsSchemen",
                                 "repairBBelege",
                                 "repairLBBelege",
                                 "deleteBadReferences",
                                 "repairErzBer",
                                 "repairBuchungsreferenzen",
                                 "updateArchivDateiPfad",
                                 "updateFuehrungszeugnisAusFunktionen",
                                 "testArtenOfZusatzfunktionen",
                                 "repairManGruppen",
                                 "repairManBereiche",
                                 "repairMandanten",
                                 "repairAllPickFields",
                                 "repairMerkmale",
                                 "updateuser",
                                 "compareTables",
                                 "updateMandateStructure",
                                 "findBeitragsAenderungen",
                                 "findAllBeitragsAenderungen",
                                 "testFindSingleBA",
                                 "testFindBA"})
            EXPECT_TRUE(commandRegistry().contains(QString::fromLatin1(name))) << name;
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, mnr) VALUES (901, 0, 'Neu', "
                                  "1)")));
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, mnr) VALUES (901, 901, "
                                  "999999, 1)")));

        currentUser().ladminmode = true;
        prompter.expectProtocol().expectQuestion(QString(), true);
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("setKinderIds()"))));
        EXPECT_GT(c.selectValue(QStringLiteral("SELECT kindid FROM main.kind WHERE kindnr = 901")).toInt(),
                  0);

        // The runs over several clients scan them and open the first one again.
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, adrid, name, mnr) VALUES (901, 0, "
                                  "'Neu', 1)")));
        prompter.expectProtocol().expectQuestion(QString(), true);
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("setAllAdrIDs()"))));
        EXPECT_TRUE(prompter.messages().last().endsWith(
            QStringLiteral("Mandanten aktualisiert\n1 Adress-IDs gesetzt")))
            << prompter.messages().last().toStdString();
        // The scan has opened the client's data anew.
        ASSERT_TRUE(currentSession() && currentSession()->isOpen());
        Connection &again = currentSession()->connection();
        EXPECT_GT(
            again.selectValue(QStringLiteral("SELECT adrid FROM main.adressen WHERE adrnr = 901")).toInt(),
            0);
        prompter.expectProtocol(QStringLiteral("bbelegtest-2022-8.htm"));
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("testFindBA()"))));

        ASSERT_TRUE(currentSession() && currentSession()->isOpen());
        ASSERT_TRUE(dataHooks().badReferenceRepair);
        prompter.expectQuestion(QStringLiteral("Möchten Sie fehlerhafte Datenreferenzen entfernen?"), false);
        dataHooks().badReferenceRepair();
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.gruki WHERE gknr = 901"))
                      .toInt(),
                  1);
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
