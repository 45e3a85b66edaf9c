// The administrator's refills and transfers in the real program: the prompt runs the
// debtor-pool and directory imports by name, evaluations find the day and week plans,
// and the list of function kinds offers the clipboard.

#include "data/session.h"
#include "exports/hooks.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "program/menu/forms/mainmenu.h"
#include "reports/templatefunctions.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Checks the wiring of the complete program rather than single modules: first that the names are
// registered where the prompt, the reports and the menus look for them, then some of them in
// action against the database of the session.
TEST(AdminTransfersInTheProgram, ThePromptRefillsThePoolAndTheListsOfferTheClipboard)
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
        // These loops only look the names up and run nothing. Commands, report actions and forms
        // live in three separate registries, so a name found in one says nothing about the others.
        for (const char *name : {"ImportVKHMDebNr", "importFenwyrDebNr", "importPLZOrt"})
            EXPECT_TRUE(commandRegistry().contains(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(reportActions().contains(QStringLiteral("setTagesWochenPlanAusAnstellung")));
        EXPECT_TRUE(reportActions().contains(QStringLiteral("createFullKindDatenCursor")));
        for (const char *name : {"compareKindMemos", "importbartbetrxml"})
            EXPECT_TRUE(commandRegistry().contains(QString::fromLatin1(name))) << name;
        for (const char *name : {"exportXMLFunktionen", "importXmlFunktionen"})
            EXPECT_TRUE(formsRegistry().factory()->contains(QString::fromLatin1(name))) << name;
        // The child data's JSON files name languages by the converter's ids.
        ASSERT_TRUE(exportsHooks().languageIds);
        // One text naming two languages must yield two ids, in the order in which they are named.
        EXPECT_EQ(exportsHooks().languageIds(QStringLiteral("Deutsch und Englisch")),
                  (QStringList{QStringLiteral("de"), QStringLiteral("en")}));

        // The mode belongs to the global user object, so it can be set only after the login, and
        // it disappears with the reset at the end of the test.
        currentUser().ladminmode = true;
        // The folder path already ends with a separator, so the file name is simply appended.
        QFile list(appContext().path(Folder::App) + QStringLiteral("FreieDebitorennummern.csv"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Mandant;Nummer\r\nK001;400101\r\nK001;400102\r\n");
        // Closing writes the buffered lines to disk; the import opens the file by itself and would
        // otherwise find it incomplete.
        list.close();
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("ImportVKHMDebNr()"))));
        // The two consecutive numbers 400101 and 400102 must be stored as one range. If each
        // number got a row of its own, start and end would be equal and the text would not match.
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT nrvon || '-' || nrbis FROM sys.nxtdebnr"))
                      .toString(),
                  QStringLiteral("400101-400102"));

        // The list of function kinds carries the clipboard's actions.
        openProgramForm(QStringLiteral("dsfFunktionen"));
        // Opening the form hands back no pointer here, so it is searched for among all widgets by
        // its title. The visibility test leaves out windows that exist but are not shown.
        QWidget *form = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (w->windowTitle() == u"Arten von Zusatzfunktionen/Qualifikationen" && w->isVisible())
                form = w;
        ASSERT_NE(form, nullptr);
        auto *actions = form->findChild<QPushButton *>(QStringLiteral("cmdAktionen"));
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->isEnabled());
        form->close();

        // The prompt opens the bank directory's list by its name.
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("sysdliblz()"))));
        QWidget *banks = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (w->windowTitle().startsWith(u"Liste der Banken") && w->isVisible())
                banks = w;
        ASSERT_NE(banks, nullptr);
        banks->close();

        // The long texts of the children against an identical copy: no table to show.
        const QString copy = dir.path() + QStringLiteral("/kopie.db");
        // A byte copy of the client's database made during the session, so both sides of the
        // comparison hold the same texts and no difference can turn up.
        ASSERT_TRUE(QFile::copy(
            currentSession()->clientFolder() + u'/' + QString::fromLatin1(Session::kDatabaseFile), copy));
        // The comparison asks for the other database in a file dialog, so the answer has to be
        // scripted before the command runs.
        prompter.expectOpenFile(copy);
        EXPECT_TRUE(commandRegistry().run(*parseCommandCall(QStringLiteral("compareKindMemos()"))));
        // The command succeeds although there is nothing to report, so the sign of "no
        // differences" is that no difference window is visible.
        for (QWidget *w : QApplication::allWidgets())
            EXPECT_FALSE(w->objectName() == u"sysfrmkindmemodiff" && w->isVisible());
        reached = true;
    });
    // Starts the session in which the callback above runs; the result 0 stands for a regular end
    // of the program.
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    currentUser() = xuser();
}
