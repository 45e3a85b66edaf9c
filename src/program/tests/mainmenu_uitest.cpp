// The started program's main window: the menu built from its definition, the program
// toolbar, skip conditions evaluated when a popup is shown; a screenshot of each pad.

#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "support/loggedin.h"
#include "support/tempdir.h"
#include "support/testoutput.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/reorgform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

namespace kita {
namespace {

// The window with the popup drawn where it stands.
void shoot(QMainWindow *main, QMenu *menu, const QString &name)
{
    // Events still queued, such as the show of a popup opened a moment ago, are handled before the
    // pictures are taken.
    QApplication::processEvents();
    QPixmap shot = main->grab();
    // A popup is a window of its own, so the grab of the main window does not contain it. It is
    // painted in afterwards at its screen position mapped into the window. A null or hidden menu
    // leaves the plain window.
    if (menu && menu->isVisible()) {
        QPainter p(&shot);
        p.drawPixmap(main->mapFromGlobal(menu->pos()), menu->grab());
        for (QAction *a : menu->actions())
            if (a->menu() && a->menu()->isVisible())
                p.drawPixmap(main->mapFromGlobal(a->menu()->pos()), a->menu()->grab());
    }
    shot.save(kita::test::testOutputFile(name + QStringLiteral(".png")));
}

// The ampersand that marks the shortcut letter is taken from a copy of the title, so the menu
// itself keeps it. "&Datei" compares as "Datei".
QString padName(QMenu *m)
{
    return m->title().remove(u'&');
}

// The checks inside the program run from a timer, within the event loop of root.run(). They only
// collect into the locals below; the expectations compare after the run has returned.
TEST(ProgramWindow, ShowsTheMenuTheToolbarAndEachPad)
{
    test::TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    // Qt wants the runtime directory to belong to the user alone, so the access is narrowed before
    // the variable names it.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // A user with every right but the locks is logged in without a dialog.
    const QString installation = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(installation.isEmpty());

    QStringList titles;
    QStringList shots;
    QStringList disabledAfterChange;
    QStringList toolbarButtons;
    bool toolbarShown = false;
    bool notAvailableSaid = false;
    QString unexpected;
    ProgramRoot root(true);
    // Looks for the main window every 50 ms and calls itself again with one try less. Started with
    // 400 tries it waits about 20 seconds, then closes all windows so that the run can end; the
    // lists stay empty and the comparisons fail.
    std::function<void(int)> look = [&](int tries) {
        MainWindow *main = MainWindow::instance();
        // A modal dialog would hold up the start, but timers still fire in its own event loop. So
        // the look can note its title and close it, and the test fails with that title instead of
        // hanging.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            unexpected = modal->windowTitle();
            modal->close();
        }
        if (!main || !main->isVisible()) {
            if (tries > 0)
                QTimer::singleShot(50, [&look, tries] { look(tries - 1); });
            else
                QApplication::closeAllWindows();
            return;
        }
        MainMenu *menu = programMainMenu();
        xapptoolbar *bar = programToolbar();
        if (!menu || !bar) {
            main->close();
            return;
        }
        for (QMenu *pad : menu->pads())
            titles << padName(pad);
        toolbarShown = bar->isVisible() && main->toolBarArea(bar) == Qt::TopToolBarArea;
        // Only visible buttons of the toolbar's own class count; separators fall out at the cast.
        // A disabled button gets an exclamation mark, so a disabled cmdKinder would read
        // "cmdKinder!" and differ from the expected list.
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<xappbutton *>(bar->widgetForAction(a)); b && a->isVisible())
                toolbarButtons << b->objectName() + (b->isEnabled() ? QString() : QStringLiteral("!"));
        for (QMenu *pad : menu->pads()) {
            // The popup is opened by hand at the lower left corner of its title in the menu bar,
            // as a click would place it. popup() returns at once, unlike exec(), so the picture
            // can be taken with the menu open.
            const QRect at = main->menuBar()->actionGeometry(pad->menuAction());
            pad->popup(main->menuBar()->mapToGlobal(at.bottomLeft()));
            if (padName(pad) == u"Verwaltung") {
                // The last bar opens the popup of the master data.
                QAction *stamm = pad->actions().last();
                pad->setActiveAction(stamm);
                stamm->menu()->popup(pad->mapToGlobal(pad->actionGeometry(stamm).topRight()));
            }
            const QString name = QStringLiteral("mainmenu_") + padName(pad);
            shoot(main, pad, name);
            shots << name;
            // Popups opened from a bar are hidden before their pad, so that none of them stands in
            // the next picture.
            for (QAction *a : pad->actions())
                if (a->menu())
                    a->menu()->hide();
            pad->hide();
        }
        // A bar whose form this version does not contain says so.
        {
            // This prompter is in use for the block only. The message has to come while trigger()
            // runs, and the result is read before the prompter goes.
            ScriptedPrompter sp;
            ScopedPrompter use(&sp);
            sp.allowMessages(false);
            sp.expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.");
            for (QAction *a : menu->popup(QStringLiteral("help"))->actions())
                if (a->text().remove(u'&') == u"Online-Hilfe im Browser...")
                    a->trigger();
            notAvailableSaid = sp.satisfied();
        }
        // Skip conditions follow the rights each time the popup shows.
        const QString saved = currentUser().cperms;
        // The rights are swapped in the running program, without a new login, so a bar can change
        // its state only if its condition is evaluated again on showing. The old rights come back
        // before the window closes.
        currentUser().cperms = QStringLiteral("ki:-");
        QMenu *verwaltung = menu->popup(QStringLiteral("verwaltung"));
        verwaltung->popup(QPoint(10, 10));
        QApplication::processEvents();
        for (QAction *a : verwaltung->actions())
            if (!a->isSeparator() && !a->isEnabled())
                disabledAfterChange << a->text().remove(u'&');
        verwaltung->hide();
        currentUser().cperms = saved;
        main->close();
    };
    // The timer is set before the run, because run() returns only when the program has ended. The
    // look first acts once events are processed, and the locals it holds by reference outlive the
    // run.
    QTimer::singleShot(0, [&look] { look(400); });
    const int rc = root.run(installation, QString(), QString());
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(unexpected.isEmpty()) << "a window came up: " << unexpected.toStdString();
    EXPECT_EQ(titles, (QStringList{"Datei", "Bearbeiten", "Verwaltung", "Extras", "Fenster", "Hilfe"}));
    EXPECT_TRUE(toolbarShown);
    // The duty roster is on unless the ini files switch it off.
    EXPECT_EQ(toolbarButtons,
              (QStringList{"cmdDashBoard", "cmdKinder", "cmdNeuesKind", "cmdGruppen", "cmdErzber",
                           "cmdMitarbeiter", "cmdAerzte", "cmdAdressen", "cmdDienstplan", "cmdKalender",
                           "cmdAnstellungen", "cmdAnalyse", "cmdBeitraege", "cmdZahlungen", "cmdDORAZEDE"}));
    EXPECT_EQ(shots.size(), titles.size());
    EXPECT_TRUE(notAvailableSaid);
    EXPECT_EQ(disabledAfterChange, (QStringList{"Kinder", "Buchungen", "Beitragsvereinbarungen"}));
}

TEST(ProgramWindow, AdministratorOpensTheCommandPromptFromTheMenu)
{
    test::TestProgram app;
    app.ladminmode = true;
    FormFactory factory;
    registerMenuForms(factory);
    // The registry keeps a pointer to a factory that is local to this test. The former one is put
    // back at the end, after the block has destroyed the window and the menu.
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    {
        MainWindow main;
        MainMenu menu(&main, mainMenuDefinition());
        menu.build();
        main.show();
        QStringList pads;
        for (QMenu *m : menu.pads())
            pads << m->title().remove(u'&');
        EXPECT_TRUE(pads.contains("Administration")) << pads.join(",").toStdString();
        QMenu *admin = menu.popup("popadmin");
        ASSERT_NE(admin, nullptr);
        admin->popup(main.mapToGlobal(QPoint(60, 20)));
        QAction *prompt = nullptr;
        for (QAction *a : admin->actions())
            if (a->text().remove(u'&') == u"Befehlszeile")
                prompt = a;
        ASSERT_NE(prompt, nullptr);
        shoot(&main, admin, "mainmenu_Administration");
        admin->hide();
        prompt->trigger();
        EXPECT_EQ(formsRegistry().getformnr("frmPrompt"), 1);
        // The opened form is closed while its main window and the local factory still exist.
        formsRegistry().closeallforms();
    }
    formsRegistry().setFactory(saved);
}

TEST(ProgramWindow, FileMenuOpensTheReorganisation)
{
    test::TestProgram app;
    FormFactory factory;
    registerReorgForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    {
        MainWindow main;
        MainMenu menu(&main, mainMenuDefinition());
        menu.build();
        main.show();
        QMenu *file = menu.popup("datei");
        ASSERT_NE(file, nullptr);
        file->popup(main.mapToGlobal(QPoint(10, 20)));
        QAction *reorg = nullptr;
        for (QAction *a : file->actions())
            if (a->text().remove(u'&') == u"Reorganisieren")
                reorg = a;
        ASSERT_NE(reorg, nullptr);
        file->hide();
        // The title stays empty if no dialog comes up, and the comparison after the trigger then
        // fails.
        QString title;
        // The handler is armed before the trigger, because the dialog is modal and trigger()
        // returns only after it has closed. "Abbruch" leaves it without starting a reorganisation.
        test::whenModal([&](QWidget *w) {
            title = w->windowTitle();
            test::clickButton(w, QStringLiteral("Abbruch"));
        });
        reorg->trigger();
        EXPECT_EQ(title, QStringLiteral("Reorganisation"));
    }
    formsRegistry().setFactory(saved);
}

TEST(ProgramWindow, PasswordBarRunsThePasswordChangeOfTheLoggedInUser)
{
    ScriptedPrompter prompter;
    ScopedPrompter use(&prompter);
    CommandRegistry registry;
    registerMenuCommands(registry);
    const qint64 saved = currentUser().nusernr;
    // The number of the system administrator leads to the refusal instead of a password dialog.
    // The command still counts as run: it was found and has answered with its message.
    currentUser().nusernr = xuser::kSystemAdministrator;
    prompter.expectMessage(QStringLiteral("Das Systempasswort kann nicht geändert werden!"));
    EXPECT_TRUE(registry.run(QStringLiteral("changepw")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join("\n").toStdString();
    currentUser().nusernr = saved;
}

} // namespace
} // namespace kita
