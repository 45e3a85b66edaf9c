// The upkeep repairs in the real program, in this process and offscreen: the prompt
// runs them by name, the SQL settings' "Datentest" repair is the reference check, and
// double clicks in the fee screens run the fee-change finder and the voucher repair.

#include "data/hooks.h"
#include "data/session.h"
#include "fees/forms/collectionassistant.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kita;
using namespace kita::test;

// Starts the program on a prepared installation and sets off repairs the ways a user can: by
// command name, through a hook and by double clicks. Both tests plant faulty rows in the client's
// data, script the answers to the dialogs, trigger a repair and read the rows back. The work runs
// in a callback at the main window, inside root.run, so the session and the registries are those
// of the running program. Answers must be scripted before the step that asks for them.
TEST(RepairsInTheProgram, ThePromptAndTheSqlSettingsReachTheRepairs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    // Plain messages need no expectation of their own; the tests read them back from the prompter
    // where their text matters.
    prompter.allowMessages(true);
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        // These names are only looked up, since running them all would change the data. EXPECT
        // keeps the loop going, so one run lists every missing name.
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
        // This reference belongs to the session open now and may be used only until a repair opens
        // the data anew.
        Connection &c = currentSession()->connection();
        // A kindid of 0 marks a child that has no id yet.
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, mnr) VALUES (901, 0, 'Neu', "
                                  "1)")));
        // Group 999999 is meant to lead nowhere, which makes this row a faulty reference for the
        // repair at the end.
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, mnr) VALUES (901, 901, "
                                  "999999, 1)")));

        // Set on the global user before the first repair is run.
        currentUser().ladminmode = true;
        // The run writes a protocol and asks a question, which is answered with yes.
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
        // The message starts with the number of clients, so only its end is compared. The count of
        // 1 also shows that the planted address was the only one without an id.
        EXPECT_TRUE(prompter.messages().last().endsWith(
            QStringLiteral("Mandanten aktualisiert\n1 Adress-IDs gesetzt")))
            << prompter.messages().last().toStdString();
        // The scan has opened the client's data anew.
        ASSERT_TRUE(currentSession() && currentSession()->isOpen());
        // Fetched again: the connection used above went with the session that the scan replaced.
        Connection &again = currentSession()->connection();
        EXPECT_GT(
            again.selectValue(QStringLiteral("SELECT adrid FROM main.adressen WHERE adrnr = 901")).toInt(),
            0);
        // Called without arguments, the finder works on August 2022, as the protocol's name shows.
        prompter.expectProtocol(QStringLiteral("bbelegtest-2022-8.htm"));
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("testFindBA()"))));

        // Checked once more, because the finder ran in between and the repair below needs open
        // data.
        ASSERT_TRUE(currentSession() && currentSession()->isOpen());
        // The program fills this hook at its start; an ASSERT stops here, as an empty hook must
        // not be called.
        ASSERT_TRUE(dataHooks().badReferenceRepair);
        prompter.expectQuestion(QStringLiteral("Möchten Sie fehlerhafte Datenreferenzen entfernen?"), false);
        dataHooks().badReferenceRepair();
        // The question was answered with no, so the faulty row has to be still there. The session
        // is fetched anew rather than through an older reference.
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.gruki WHERE gknr = 901"))
                      .toInt(),
                  1);
        // Dialogs that were expected but never came are found here, before the callback counts as
        // finished.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        reached = true;
    });
    // Runs the whole program and returns after it has ended; the callback above has worked by
    // then.
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // The login and the administrator mode are global and would otherwise reach the next test.
    currentUser() = xuser();
}

// Uses child 901 and its one voucher for both screens. The finder is tried first and only writes
// protocols here; the voucher repair then changes the row, so its result is read from the
// database.
TEST(RepairsInTheProgram, DoubleClicksInTheFeeScreensRunTheFinderAndTheVoucherRepair)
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
        // Set before the screens open, so that they find an administrator from the start.
        currentUser().ladminmode = true;
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(c.exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, aufndat, status, mnr) "
                           "VALUES (901, 1, 'Sonnenschein', 'Lea', '2025-01-01', '+', 1)")));
        // A monthly voucher of March running into April.
        ASSERT_TRUE(c.exec(QStringLiteral(
            "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bjahr, bmonat, gueltigvon, gueltigbis, "
            "mnr) VALUES (901, 901, 'B', 2025, 3, '2025-03-01', '2025-04-01', 1)")));

        // The caption of the first page's choice: the finder for the billing day's month,
        // for August 2022 without a day.
        auto ass = std::make_unique<assbeitragserhebung>();
        // The form is built directly rather than through the registry, so the test owns it.
        ASSERT_TRUE(ass->Init());
        ass->show();
        // A day within March is enough: 15 March 2025 leads to the protocol for 2025-3.
        ass->txtAbrechnungstag->setValue(Value(QDate(2025, 3, 15)));
        prompter.expectProtocol(QStringLiteral("bbelegtest-2025-3.htm"));
        // The point lies near the upper left corner, on the caption. Without a point QTest would
        // click the centre of the widget.
        QTest::mouseDClick(ass->optModus, Qt::LeftButton, Qt::NoModifier, QPoint(12, 4));
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // An empty billing day makes the finder fall back to its fixed month.
        ass->txtAbrechnungstag->setValue(Value());
        prompter.expectProtocol(QStringLiteral("bbelegtest-2022-8.htm"));
        QTest::mouseDClick(ass->optModus, Qt::LeftButton, Qt::NoModifier, QPoint(12, 4));
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // The assistant goes before the next screen is opened.
        ass.reset();

        // The heading of the child's fee agreement: the monthly vouchers back into their month.
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(qint64(901)), Value(QStringLiteral("G"))});
        // Lets the events waiting after the opening be handled before the heading is looked up.
        QApplication::processEvents();
        QLabel *heading = nullptr;
        // Takes the first heading found among the open forms; an object that is no widget is
        // passed over by the cast.
        for (ManagedForm *f : formsRegistry().openForms())
            if (auto *w = qobject_cast<QWidget *>(f->object()); w && !heading)
                heading = w->findChild<QLabel *>(QStringLiteral("iphVB"));
        ASSERT_NE(heading, nullptr);
        // The yes is needed for the repair to write.
        prompter.expectProtocol().expectQuestion(QString(), true);
        QTest::mouseDClick(heading, Qt::LeftButton);
        // The voucher belongs to month 3, so its end moves from 1 April back to 31 March, the last
        // day of that month.
        EXPECT_EQ(
            c.selectValue(QStringLiteral("SELECT gueltigbis FROM main.bbeleg WHERE bgnr = 901")).toDate(),
            QDate(2025, 3, 31));
        EXPECT_TRUE(prompter.messages().contains(QStringLiteral("1 Belege korrigiert!")))
            << prompter.messages().join(u'\n').toStdString();
        // The status line carries the same count as the message, but without the exclamation mark.
        EXPECT_TRUE(prompter.statusTexts().contains(QStringLiteral("1 Belege korrigiert")));
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // The child's form belongs to the registry and is closed there, before the program is
        // left.
        formsRegistry().closeallforms();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Catches a dialog that no step had announced, also one raised while the program was starting
    // or closing.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
