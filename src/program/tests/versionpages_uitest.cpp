// The Help menu's version windows of the started program show the program's version and
// its changes from the pages the program ships when the installation has none of its own,
// and an installation's own page wins.

#include "app/xapplication.h"
#include "program/forms/programroot.h"
#include "program/helppages.h"
#include "program/menu/commands.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "util/identity.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace kita {
namespace {

using namespace kita::test;

// The text of the page viewer the command opened ("" without one); closes the viewer.
QString shownBy(const QString &command)
{
    QString text;
    // Held in a std::function and captured by reference so that the look can schedule itself again
    // while no viewer is visible.
    std::function<void(int)> look = [&](int tries) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = w->findChild<QTextBrowser *>(QStringLiteral("browser")); b && w->isVisible()) {
                // The text is taken before the window is closed, as closing may delete the browser
                // with it.
                text = b->toPlainText();
                w->close();
                return;
            }
        if (tries > 0)
            QTimer::singleShot(20, [&look, tries] { look(tries - 1); });
    };
    // Set before the command runs: if the command stays in an event loop of its own until the
    // viewer closes, the look still gets its turn there and closes it.
    QTimer::singleShot(20, [&look] { look(100); });
    commandRegistry().run(command);
    // For a command that returns at once with its viewer open: the events are handled here so that
    // the timer can fire. The wait ends as soon as there is text, or after 50 rounds of at least
    // 20 ms.
    for (int i = 0; i < 50 && text.isEmpty(); ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    return text;
}

TEST(VersionPages, HelpMenusVersionWindowsShowTheVersionAndItsChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QString version, update;
    atTheMainWindow([&] {
        // One after the other: shownBy closes the first viewer before the second command runs, or
        // the second look could read the first window again.
        version = shownBy(QStringLiteral("showversioninfo"));
        update = shownBy(QStringLiteral("showupdateinfo"));
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    // The expected version comes from the program's own identity, so a new version needs no change
    // here.
    const QString v = identity::version.toString();
    EXPECT_TRUE(version.contains(QStringLiteral("Versionsinformationen"))) << version.toStdString();
    EXPECT_TRUE(version.contains(v)) << version.toStdString();
    EXPECT_TRUE(version.contains(QStringLiteral("Änderungen in dieser Version")));
    EXPECT_TRUE(update.contains(v)) << update.toStdString();
    // The notice for an unavailable function is looked for by its text among the messages the
    // prompter recorded.
    EXPECT_FALSE(prompter.messages().contains(
        QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar.")));
}

// Calls helpPage directly, without starting the program; the temporary folder stands in for the
// installation.
TEST(VersionPages, AnInstallationsOwnPageWins)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath(QStringLiteral("help")));
    QFile own(dir.filePath(QStringLiteral("help/update.htm")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("<p>Eigene Seite</p>");
    // Closing writes the buffered text to disk before helpPage looks; fileName() still gives the
    // path afterwards.
    own.close();
    // The installation's page is used where it lies: the path returned is its own, not one in the
    // tmp folder.
    EXPECT_EQ(helpPage(dir.path(), QStringLiteral("help/update.htm"), QStringLiteral("update.htm"),
                       dir.filePath(QStringLiteral("tmp"))),
              own.fileName());
    // The folder has no version.htm, so the shipped page is taken and comes back as a file in tmp.
    // The test never creates that folder; helpPage has to.
    const QString shipped = helpPage(dir.path(), QStringLiteral("version.htm"), QStringLiteral("version.htm"),
                                     dir.filePath(QStringLiteral("tmp")));
    EXPECT_EQ(shipped, dir.filePath(QStringLiteral("tmp/version.htm")));
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The file in tmp is no plain copy: the placeholder must be gone and the program's version
    // must stand in the text.
    EXPECT_FALSE(text.contains(QStringLiteral("%VERSION%")));
    EXPECT_TRUE(text.contains(identity::version.toString()));
}

} // namespace
} // namespace kita
