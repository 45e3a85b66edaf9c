// The help menu of the started program: the shipped file found where the installation keeps
// it, the manual opened three ways, and what it says and offers where the desktop's programs
// do not open the files or fail on them.

#include "app/xapplication.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "manualtool/manualpictures.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/helpwindow.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/manual.h"
#include "program/menu/menudef.h"
#include "program/tests/builtmanual.h"
#include "program/tests/firststartdialogs.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/virtualscreen.h"
#include "support/widgets.h"
#include "ui/forms/desktopopen.h"
#include "ui/forms/mainwindow.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace kita {
namespace {

// The installation's own copy of a shipped file comes first, then the one beside the program,
// then the one of a build; a file none of them has is none.
TEST(Manual, TheShippedFileIsTheInstallationsOwnCopyFirst)
{
    QTemporaryDir dir;
    const QString own = dir.path() + QStringLiteral("/inst");
    const QString rel = QStringLiteral("help/manual/help_toc.html");
    ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("/help/manual")));
    const BuildsManual shipped;
    const QString built = QDir::cleanPath(builtManual() + QStringLiteral("/help_toc.html"));
    EXPECT_EQ(shippedFile(own, rel), built);
    QFile f(own + u'/' + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(shippedFile(own, rel), QDir::cleanPath(own + u'/' + rel));
    EXPECT_EQ(shippedFile(own, QStringLiteral("help/nicht-da.pdf")), QString());
    // A folder of that name is no file.
    EXPECT_EQ(shippedFile(own, QStringLiteral("help/manual")), QString());
}

// The three entries of the help menu in the started program: the help window, the contents
// page in the desktop's browser, the PDF in the desktop's viewer; none says that it is not
// available.
TEST(Manual, TheHelpMenuOpensTheManualThreeWays)
{
    const BuildsManual shipped;
    QTemporaryDir dir;
    const QString home = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    QStringList opened;
    QStringList windows;
    ScriptedPrompter sp;
    ProgramRoot root(true);
    test::atTheMainWindow([&] {
        ScopedPrompter use(&sp);
        goApp->steps.openurl = [&opened](const QString &url) {
            opened << url;
            return true;
        };
        QMenu *help = programMainMenu()->popup(QStringLiteral("help"));
        for (const QString &bar :
             {QStringLiteral("Online-Hilfe"), QStringLiteral("Online-Hilfe im Browser..."),
              QStringLiteral("Handbuch (pdf-Datei)")})
            for (QAction *a : help->actions())
                if (a->text().remove(u'&') == bar)
                    a->trigger();
        QApplication::processEvents();
        if (HelpWindow *w = HelpWindow::instance(); w && w->isVisible()) {
            windows << w->windowTitle() << w->browser()->source().fileName();
            // A window of the main window's, which closes with the program.
            EXPECT_EQ(w->parentWidget(), MainWindow::instance());
            EXPECT_TRUE(w->isWindow());
            w->close();
        }
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(sp.unexpected().isEmpty()) << sp.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(windows, (QStringList{QStringLiteral("Online-Hilfe - Velnar-DIDI Handbuch"),
                                    QStringLiteral("help_toc.html")}));
    EXPECT_EQ(
        opened,
        (QStringList{
            QUrl::fromLocalFile(QDir::cleanPath(builtManual() + QStringLiteral("/help_toc.html"))).toString(),
            QUrl::fromLocalFile(QDir::cleanPath(builtHelp() + QStringLiteral("/Handbuch-VelnarDIVA7.pdf")))
                .toString()}));
}

// A desktop of its own for the test: xdg-utils with no program for any file, as on a
// computer without a browser or PDF viewer.
class DesktopWithoutPrograms
{
public:
    DesktopWithoutPrograms()
    {
        for (const char *n :
             {"HOME", "XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            m_saved.append({n, qgetenv(n), qEnvironmentVariableIsSet(n)});
            qputenv(n, m_dir.path().toUtf8());
        }
        for (const char *n : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                              "GNOME_DESKTOP_SESSION_ID"}) {
            m_saved.append({n, qgetenv(n), qEnvironmentVariableIsSet(n)});
            qunsetenv(n);
        }
    }
    ~DesktopWithoutPrograms()
    {
        for (const Saved &v : m_saved)
            v.set ? qputenv(v.name, v.value) : qunsetenv(v.name);
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool set;
    };
    QTemporaryDir m_dir;
    QList<Saved> m_saved;
};

// Where no browser and no PDF viewer opens the files, the help menu says so and offers what
// the program has: its own help window for the help, the manual's folder for the PDF file,
// and the folder's place when no file manager opens that either. The desktop is the real
// one of the machine (xdg-open), with no program set up for any file, and the platform the
// user's (xcb on an X server), whose own services report any file as opened once xdg-open
// started: the test runs itself again there.
TEST(Manual, WithoutABrowserOrPdfViewerTheHelpMenuSaysSoAndOffersTheProgramsOwn)
{
    for (const char *tool : {"xdg-open", "Xvfb"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    if (!qEnvironmentVariableIsSet("KITA_TEST_ON_X11")) {
        test::VirtualScreen screen;
        ASSERT_FALSE(screen.display().isEmpty()) << "Xvfb did not start";
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), screen.display());
        env.insert(QStringLiteral("KITA_TEST_ON_X11"), QStringLiteral("1"));
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=") +
             QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
             u'.' + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())});
        ASSERT_TRUE(self.waitForFinished(180000));
        const QString out = QString::fromUtf8(self.readAll());
        EXPECT_EQ(self.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const BuildsManual shipped;
    QTemporaryDir dir;
    const QString home = test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const DesktopWithoutPrograms desktop;
    QStringList windows;
    ScriptedPrompter sp;
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(builtHelp()));
    sp.expectQuestion(
          QStringLiteral("help_toc.html konnte nicht geöffnet werden: Auf diesem Rechner ist dafür "
                         "kein Programm eingerichtet (kein Browser).\r\rSoll die Hilfe im "
                         "Hilfefenster des Programmes angezeigt werden?"),
          true)
        .expectQuestion(
            QStringLiteral("Handbuch-VelnarDIVA7.pdf konnte nicht geöffnet werden: Auf diesem Rechner "
                           "ist dafür kein Programm eingerichtet (keine Anzeige für PDF-Dateien).\r\r"
                           "Soll der Ordner des Handbuchs geöffnet werden?"),
            true)
        .expectMessage(QStringLiteral("Das Handbuch liegt im Ordner ") + folder + u'.');
    ProgramRoot root(true);
    test::atTheMainWindow([&] {
        ScopedPrompter use(&sp);
        QMenu *help = programMainMenu()->popup(QStringLiteral("help"));
        for (const QString &bar :
             {QStringLiteral("Online-Hilfe im Browser..."), QStringLiteral("Handbuch (pdf-Datei)")})
            for (QAction *a : help->actions())
                if (a->text().remove(u'&') == bar)
                    a->trigger();
        QApplication::processEvents();
        if (HelpWindow *w = HelpWindow::instance(); w && w->isVisible()) {
            windows << w->browser()->source().fileName();
            w->close();
        }
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(sp.satisfied()) << sp.unexpected().join(u'\n').toStdString()
                                << "\npending: " << sp.pending().join(u'\n').toStdString();
    EXPECT_EQ(windows, QStringList{QStringLiteral("help_toc.html")});
    // Each question names its file by name: where the installation lies is no part of it.
    for (const char *file : {"help_toc.html", "Handbuch-VelnarDIVA7.pdf"})
        EXPECT_EQ(sp.texts()
                      .filter(QString::fromLatin1(file) + QStringLiteral(" konnte nicht"))
                      .value(0)
                      .indexOf(QString::fromLatin1(file)),
                  0)
            << sp.texts().join(u'\n').toStdString();
    // They ask which way on the user takes, and warn of nothing: a question mark, no warning sign.
    for (const ScriptedPrompter::Prompt &p : sp.prompts())
        if (p.kind == ScriptedPrompter::Kind::Question) {
            EXPECT_EQ(p.icon, Prompter::Icon::Question) << p.text.toStdString();
        }
}

// The desktop's program is judged by what xdg-open reports: a program that opens the file
// is taken as opened, one that fails as not.
TEST(Manual, AFileIsOpenedWhenTheDesktopsProgramOpensIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-utils is not installed";
    const DesktopWithoutPrograms desktop;
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("seite.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
    f.close();
    const QString url = QUrl::fromLocalFile(page).toString();
    EXPECT_FALSE(openWithDesktop(url));
    qputenv("BROWSER", "/bin/false");
    EXPECT_FALSE(openWithDesktop(url));
    qputenv("BROWSER", "/bin/true");
    EXPECT_TRUE(openWithDesktop(url));
    qunsetenv("BROWSER");
}

// What xdg-open reports is told apart: no program for the file, or the program set up for it
// ending with an error (a program for HTML pages that fails, under a display).
TEST(Manual, AProgramThatFailsIsToldApartFromNoProgramForTheFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        GTEST_SKIP() << "xdg-utils is not installed";
    const DesktopWithoutPrograms desktop;
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("seite.html"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
    f.close();
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":99");
    // The shared MIME database for the file's type; the program from the test's own folder.
    qputenv("XDG_DATA_DIRS", dir.path().toUtf8() + ":/usr/share");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    const struct
    {
        const char *program;
        DesktopFailure failure;
    } cases[] = {{nullptr, DesktopFailure::NoProgram}, {"/bin/false", DesktopFailure::ProgramFailed}};
    for (const auto &c : cases) {
        QDir(dir.path()).mkpath(QStringLiteral("applications"));
        QFile desktopFile(dir.filePath(QStringLiteral("applications/seiten.desktop")));
        QFile defaults(dir.filePath(QStringLiteral("mimeapps.list")));
        if (c.program) {
            ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
            desktopFile.write("[Desktop Entry]\nType=Application\nName=Seiten\nExec=" +
                              QByteArray(c.program) + " %f\nMimeType=text/html;\n");
            desktopFile.close();
            ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
            defaults.write("[Default Applications]\ntext/html=seiten.desktop\n");
            defaults.close();
        }
        EXPECT_FALSE(openWithDesktop(QUrl::fromLocalFile(page).toString())) << c.program;
        EXPECT_EQ(lastDesktopFailure(), c.failure) << (c.program ? c.program : "no program");
    }
    display.isEmpty() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
}

} // namespace
} // namespace kita
