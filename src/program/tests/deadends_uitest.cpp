// Every name a menu entry, the prompt or a button calls leads somewhere: the operations
// this version has run, a name nothing registered says that it is not available and
// leaves the name in the log. The administrator prompt's report and table tools, and
// the File menu's update in the started program.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "program/menu/forms/frmprompt.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/xapplkita.h"
#include "support/atmainwindow.h"
#include "support/clientfixture.h"
#include "support/loggedin.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/memoedit.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace kita {
namespace {

// Runs the prompt's commands on a client database in administrator mode. Messages have to be
// announced by the test, and TearDown checks after each test that the announced ones came and no
// others.
class PromptTools : public test::ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        app.ladminmode = true;
        app.capppath = dir.path() + u'/';
        // The registry outlives the test, which is why TearDown takes the two commands named there
        // out again.
        registerPromptCommands(commandRegistry());
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        for (const char *n : {"upReport", "showOpenFiles"})
            commandRegistry().remove(n);
        EXPECT_TRUE(prompter.satisfied())
            << prompter.unexpected().join("\n").toStdString() << prompter.pending().join("\n").toStdString();
    }
    // A short write counts as failure, so a test does not start on half a file.
    static bool write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }
    // A file that cannot be opened reads as empty, which then fails the comparison with the
    // expected text.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    test::TestProgram app;
};

TEST_F(PromptTools, ReportsLoseThePrinterSettingsOfTheFolderChosen)
{
    const QString folder = dir.path() + QStringLiteral("/berichte");
    QDir().mkpath(folder);
    ASSERT_TRUE(write(folder + "/liste.frx", "<layout/>"));
    // The printer's line stands between two others here and first in the file below, so removal is
    // tried in the middle while the neighbours must survive.
    ASSERT_TRUE(write(folder + "/liste.frt", "ORIENTATION=1\r\nDEVICE=Drucker Büro\r\nPAPERSIZE=9"));
    ASSERT_TRUE(write(folder + "/brief.frx", "<layout/>"));
    ASSERT_TRUE(write(folder + "/brief.frt", "DEVICE=Drucker Flur\r\nPAPERSIZE=9"));
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    // Asked per form: the first is kept as it is, the second made independent.
    prompter.expectMenu("Berichte aktualisieren", "Berichte aktualisieren")
        .expectFolder("Berichte aktualisieren", folder)
        .expectQuestion("Drucker Flur", false)
        .expectQuestion("Drucker Büro", true);
    // The right button brings up the tools menu. The answers are queued beforehand because the
    // tool asks its questions during the click and is finished when it returns.
    QTest::mouseClick(f.cmdAusfuehren, Qt::RightButton);
    // The DEVICE line goes together with its line end, leaving two lines and no gap. The question
    // about brief comes first and is answered with no, so that file stays byte for byte the same.
    EXPECT_EQ(read(folder + "/liste.frt"), QByteArray("ORIENTATION=1\r\nPAPERSIZE=9"));
    EXPECT_EQ(read(folder + "/brief.frt"), QByteArray("DEVICE=Drucker Flur\r\nPAPERSIZE=9"));
}

TEST_F(PromptTools, OpenTablesShowInTheMemoWindowAndOnTheClipboard)
{
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    QString title;
    QString shown;
    // Armed before the click below, which does not return until the memo window is closed. The
    // texts are copied out here because the window is gone afterwards.
    test::whenModal([&](QWidget *w) {
        title = w->windowTitle();
        if (auto *memo = test::control<QPlainTextEdit>(w, QStringLiteral("edtMemo")))
            shown = memo->toPlainText();
        test::clickButton(w, QStringLiteral("cmdCancel"));
    });
    prompter.expectMenu("Offene Tabellen anzeigen", "Offene Tabellen anzeigen");
    test::clickButton(&f, "cmdAktionen");
    // This also proves that the window came up: otherwise title would still be empty.
    EXPECT_EQ(title, QStringLiteral("Offene Tabellen"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
}

TEST_F(PromptTools, ANameNobodyRegisteredIsToldAndLogged)
{
    frmPrompt f;
    ASSERT_TRUE(f.Init());
    f.show();
    // Expected twice, once for the prompt and once for the menu action.
    prompter.expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.")
        .expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.");
    // The log line below holds the bare name: the bracket with its argument is cut off before the
    // command is looked up.
    test::typeInto(&f, "txtBefehl", "importGibtsNicht('a.xml')", test::After::Stay);
    test::clickButton(&f, "cmdAusfuehren");
    // The menu's way to the same registry.
    runMenuAction(MenuAction::command(QStringLiteral("exportGibtsNicht")));
    // Both ways must leave the same kind of line, in the order of the calls.
    EXPECT_EQ(ctx.silentLines(),
              (QStringList{"Nicht verfügbar: importGibtsNicht", "Nicht verfügbar: exportGibtsNicht"}));
}

// The started program: its File menu's update runs on the open client, the update of
// all clients counts them and opens the client again, and the names its menus, prompt
// and print dialog call are registered.
TEST(StartedProgram, RunsTheUpdatesAndKnowsTheNamesItsEntriesCall)
{
    test::TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    // The platform expects the runtime directory to be open to its owner alone, and Qt complains
    // about wider rights. The variable is set before the program starts.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString installation = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(installation.isEmpty());

    // The results are gathered in variables outside the callback and checked after the run, when
    // the prompter and the program's main window are gone.
    QStringList missing;
    QStringList prompts;
    QStringList unexpected;
    bool updateBarFound = false;
    // Starts with a value the check below refuses, so a callback that did not get this far is
    // noticed.
    qint64 clientAfter = -1;
    bool openAfter = false;
    QStringList users;
    ProgramRoot root(true);
    test::atTheMainWindow([&] {
        // Missing names are collected instead of failing at the first, so one run reports them
        // all.
        for (const char *c : {"AktualisiereDB", "AktualisiereAllDB", "upReport", "showOpenFiles"})
            if (!commandRegistry().contains(QString::fromLatin1(c)))
                missing << QString::fromLatin1(c);
        for (const char *f : {"frmOptBriefFormat", "dsfsysuse", "dlfsysuse", "demBZahler",
                              "dembzbankverbindung", "dsfbeitragsinbox"})
            if (!formFactory().contains(QString::fromLatin1(f)))
                missing << QString::fromLatin1(f);
        ScriptedPrompter sp;
        // Puts the scripted prompter in place until the callback ends, so no real message box can
        // hold up the run.
        ScopedPrompter use(&sp);
        sp.allowMessages(false);
        // Datei > Aktualisieren: the system's and the client's update each tell their
        // result; the second start finds nothing to do.
        sp.expectMessage("Keine Aktualisierung notwendig!").expectMessage("Keine Aktualisierung notwendig!");
        // The entry is found by its visible text without the & that marks the shortcut letter. A
        // submenu of the same name is passed over, since triggering it would run nothing.
        if (MainMenu *menu = programMainMenu())
            if (QMenu *file = menu->popup(QStringLiteral("datei")))
                for (QAction *a : file->actions())
                    if (a->text().remove(u'&') == u"Aktualisieren" && !a->menu()) {
                        updateBarFound = true;
                        a->trigger();
                    }
        // Every client, counted, and the open one open again.
        sp.expectMessage("1 Mandanten aktualisiert!");
        commandRegistry().run(QStringLiteral("AktualisiereAllDB"));
        // Read after the update of all clients, which leaves its own client and opens the earlier
        // one again: number 1 with an open session is expected.
        if (auto *app = goAppKita()) {
            clientAfter = app->man->nmannr;
            openAfter = currentSession() && currentSession()->isOpen();
        }
        // The print dialog's letter-format options open.
        test::whenModal([](QWidget *w) { test::clickButton(w, QStringLiteral("cmdCancel")); });
        formsRegistry().doform(QStringLiteral("frmOptBriefFormat"));
        // The administration's user overview over the installation's own tables.
        formsRegistry().doform(QStringLiteral("dsfsysuse"));
        // The overview is not modal, so it is looked up among the open forms, ignoring case.
        // Columns 0 and 4 of each row are joined, for example to anna|Standardgruppe.
        for (ManagedForm *f : formsRegistry().openForms())
            if (f->name().compare(QStringLiteral("dsfsysuse"), Qt::CaseInsensitive) == 0)
                if (auto *w = dynamic_cast<QWidget *>(f->object()))
                    if (auto *list = test::control<QTableView>(w, QStringLiteral("lstList")))
                        for (int r = 0; r < list->model()->rowCount(); ++r)
                            users << list->model()->index(r, 0).data().toString().trimmed() + u'|' +
                                         list->model()->index(r, 4).data().toString().trimmed();
        // Closed before the prompter's texts are copied, so a message raised while closing is
        // still counted.
        formsRegistry().closeallforms();
        prompts = sp.texts();
        // Messages nobody expected and expectations nobody used go into one list, which has to be
        // empty.
        unexpected = sp.unexpected() + sp.pending();
    });
    // The call returns when the main window is closed again, so the callback's results are ready
    // for the checks below.
    EXPECT_EQ(root.run(installation, QString(), QString()), 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
    EXPECT_TRUE(updateBarFound);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString() << "\n"
                                      << prompts.join(u'\n').toStdString();
    EXPECT_EQ(clientAfter, 1);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(users, QStringList{QStringLiteral("anna|Standardgruppe")});
}

// The update of all clients asks for the region version while the first client group
// has none: closing that choice cancels the run, choosing one lets it count the clients.
TEST(StartedProgram, AClosedRegionChoiceCancelsTheUpdateOfAllClients)
{
    test::TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString installation = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(installation.isEmpty());

    // Both start with the opposite of the expected result, so a callback that did not run fails
    // the test.
    bool cancelledRun = true;
    bool chosenRun = false;
    QStringList regions;
    QStringList unexpected;
    ProgramRoot root(true);
    test::atTheMainWindow([&] {
        // Used for the change below and not after the updates, which open the client again. The
        // query at the end asks for the current session anew.
        Connection &c = currentSession()->connection();
        const QString groups = QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysmgr");
        // Empties the region in all client groups, so the first group has none and the update must
        // ask.
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE ") + groups + QStringLiteral(" SET dioezese = ''")));
        ScriptedPrompter sp;
        ScopedPrompter use(&sp);
        sp.allowMessages(false);
        // The close box of the region choice: nothing is counted.
        test::whenModalTitled(QStringLiteral("Gebietsversion auswählen"), [](QWidget *w) { w->close(); });
        // No message is expected at this point. Had the cancelled run counted the clients after
        // all, its message would be listed as unexpected.
        cancelledRun = commandRegistry().run(QStringLiteral("AktualisiereAllDB"));
        unexpected << sp.unexpected();
        test::whenModalTitled(QStringLiteral("Gebietsversion auswählen"),
                              [](QWidget *w) { test::clickButton(w, QStringLiteral("cmdOK")); });
        // Announced only after the cancelled run, so that run could not use it up.
        sp.expectMessage("1 Mandanten aktualisiert!");
        chosenRun = commandRegistry().run(QStringLiteral("AktualisiereAllDB"));
        unexpected << sp.unexpected() << sp.pending();
        QueryResult r;
        if (currentSession() &&
            currentSession()->connection().query(QStringLiteral("SELECT dioezese FROM ") + groups, {}, r))
            for (int i = 0; i < r.size(); ++i)
                regions << r.value(i, QStringLiteral("dioezese")).toString().trimmed();
    });
    EXPECT_EQ(root.run(installation, QString(), QString()), 0);
    EXPECT_FALSE(cancelledRun);
    EXPECT_TRUE(chosenRun);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
    // Without a row the loop below would check nothing and pass.
    ASSERT_FALSE(regions.isEmpty());
    for (const QString &region : std::as_const(regions))
        EXPECT_FALSE(region.isEmpty());
}

// The names the modules' sources register forms under: registerForm<...>(factory, "name"),
// xemform::registerForm(factory, "name", ...) and factory.add("name", ...).
QStringList formNamesOfTheSources()
{
    // The lookbehind keeps the pattern from starting inside a longer word or after a dot. Optional
    // parts are a namespace, template arguments and the factory as first argument; captured is the
    // name inside QStringLiteral. For example, registerForm<frmX>(factory, QStringLiteral("frmX"))
    // gives frmX. A name passed in a variable is not found.
    static const QRegularExpression registration(
        QStringLiteral("(?<![\\w.])(?:\\w+::)?(?:registerForm\\w*|factory\\.add)\\s*(?:<[^(;]*>)?\\(\\s*"
                       "(?:(?:factory|formFactory\\(\\))\\s*,\\s*)?QStringLiteral\\(\"(\\w+)\"\\)"));
    // The path is fixed when the test is built, so the sources must still lie there when it runs.
    const QString root = QStringLiteral(KITA_SOURCE_DIR "/src");
    QStringList names;
    QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Tested on the path below src: a folder called tests further up, where the sources happen
        // to lie, must not exclude everything.
        if (QDir(root).relativeFilePath(file).contains(QStringLiteral("tests/")))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = registration.globalMatch(source); m.hasNext();) {
            // Upper case makes spellings that differ in case one name. The factory is later asked
            // with this form of the name.
            const QString name = m.next().captured(1).toUpper();
            if (!names.contains(name))
                names << name;
        }
    }
    // The directory iterator promises no order. Sorting lets the forms open in the same order on
    // each run.
    names.sort();
    return names;
}

// Two modules once registered their forms through functions of one name: the program kept
// only one of them, and the other module's forms were "nicht verfügbar". Every form a
// module's source registers is known to the started program and opens by its name.
TEST(StartedProgram, OpensByNameEveryFormAModuleRegisters)
{
    const QStringList names = formNamesOfTheSources();
    // Guards the test against itself: if the pattern stopped matching, the list would shrink and
    // the loop below would pass on next to nothing.
    ASSERT_GT(names.size(), 150);
    ASSERT_TRUE(names.contains(QStringLiteral("FRMBATCHEDITADRESSEN")));
    ASSERT_TRUE(names.contains(QStringLiteral("FRMBATCHCREATEBV")));

    test::TempDir dir;
    const QString runtime = dir.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString installation = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(installation.isEmpty());

    QStringList missing;
    QStringList notAvailable;
    int opened = 0;
    ProgramRoot root(true);
    test::atTheMainWindow([&] {
        ScriptedPrompter sp;
        ScopedPrompter use(&sp);
        // A form that needs its caller's data declines with its own message.
        sp.allowMessages(true);
        // A name the factory lacks is noted and the loop goes on, so one run shows all of them.
        for (const QString &name : names) {
            if (!formFactory().contains(name)) {
                missing << name;
                continue;
            }
            ManagedForm *m = formFactory().create(name, {});
            // Without its caller's data a form may refuse to be created. That is no failure here,
            // since its message is searched for the words of an unregistered name below.
            if (!m)
                continue;
            auto *w = dynamic_cast<QWidget *>(m->object());
            if (!w)
                continue;
            ++opened;
            // Becomes null when the form deletes itself on closing, which shows further down
            // whether it may still be released.
            QPointer<QWidget> form = w;
            if (m->isModal()) {
                // Armed before run, which blocks for a modal form.
                test::whenModal([](QWidget *) {
                    // Closing a form can bring up another modal window, such as a question, so the
                    // topmost one is closed up to five times. One that still stays is hidden, so
                    // that a single form cannot hold up the rest.
                    for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i)
                        QApplication::activeModalWidget()->close();
                    if (QWidget *still = QApplication::activeModalWidget())
                        still->hide();
                });
                m->run();
            } else {
                m->run();
                // A form that is not modal returns from run at once. This lets it paint and do the
                // work it has queued before it is released.
                QApplication::processEvents();
            }
            // Released only while it still exists: after the form has deleted itself, m must not
            // be used any more.
            if (form)
                m->release();
            QApplication::processEvents();
        }
        // Other messages are allowed. Just the one for an unregistered name is a failure, whether
        // it came from the form itself or from something it called.
        for (const QString &t : sp.texts())
            if (t.contains(QStringLiteral("nicht verfügbar"), Qt::CaseInsensitive))
                notAvailable << t;
    });
    EXPECT_EQ(root.run(installation, QString(), QString()), 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
    EXPECT_TRUE(notAvailable.isEmpty()) << notAvailable.join(u'\n').toStdString();
    // Forms that declined or have no window were skipped without failing, so this lower bound
    // ensures that the greater part was really opened.
    EXPECT_GT(opened, 100);
}

} // namespace
} // namespace kita
