// The administrator's "Konfigurationsdateien bearbeiten" in the real program: the file
// dialog offers the ini files, and a chosen one opens in the program's own text window,
// which saves it and says that a change needs a restart.

#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Runs the editor command inside a started program and checks what reaches the disk. The
// prompter's answers and the main-window callback are set up before root.run, which leads to them.
// Inside the callback the dialog handler is likewise queued before the command that opens the
// window; it changes the text and presses save. The script, the exit code and the file's bytes are
// checked after the run.
TEST(EditConfigurationFilesInTheProgram, TheIniFilesAreOfferedAndEditedInTheProgramsWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString file = dir.path() + QStringLiteral("/kita.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Opened without QIODevice::Text, so the CRLF line ends are written as they stand and the
        // byte comparison at the end shows whether saving kept them.
        f.write("[Export]\r\nDestination=\r\n");
    }
    ScriptedPrompter prompter;
    prompter.expectOpenFile(file);
    prompter.expectMessage(QStringLiteral("Neustart"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        currentUser().ladminmode = true;
        whenModalTitled(QStringLiteral("Konfigurationsdatei bearbeiten"), [](QWidget *w) {
            auto *text = w->findChild<QPlainTextEdit *>(QStringLiteral("edtText"));
            ASSERT_NE(text, nullptr);
            text->setPlainText(text->toPlainText().replace(QStringLiteral("Destination="),
                                                           QStringLiteral("Destination=Amt")));
            clickButton(w, QStringLiteral("cmdSpeichern"));
        });
        EXPECT_TRUE(commandRegistry().run(QStringLiteral("editDokumente"),
                                          {Value(dir.path()), Value(QStringLiteral("TXT"))}));
        // first() needs a non-empty list. A failed assertion leaves only this lambda, so reached
        // stays false.
        ASSERT_FALSE(prompter.prompts().isEmpty());
        EXPECT_TRUE(prompter.prompts().first().extensions.contains(QStringLiteral("INI")))
            << prompter.prompts().first().extensions.join(u',').toStdString();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Export]\r\nDestination=Amt\r\n"));
    // The current user outlives the test, so ladminmode must not carry over to the next one.
    currentUser() = xuser();
}
