// The insert scripts in the real program: the prompt's calls write them into the
// folder named, and without the right of the administrator's tools nothing is written.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/commands.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "ui/hooks.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

TEST(SqlTransferInTheProgram, ThePromptWritesTheScriptsOnlyWithTheToolsRight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString out = dir.path() + QStringLiteral("/skripte");
    ASSERT_TRUE(QDir().mkpath(out));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // An ASSERT that fails inside the lambda leaves only the lambda, so this flag, set on its last
    // line, shows that the body ran to its end.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // Only registered here: the body runs during root.run below, so the locals it captures by
    // reference must outlive that call.
    atTheMainWindow([&] {
        for (const char *name : {"sys2sql", "stammdaten2sql", "sys2mssql", "stammdaten2mssql", "sys2ssql",
                                 "sys2msql", "testDateFields", "expBB"})
            EXPECT_TRUE(commandRegistry().contains(QString::fromLatin1(name))) << name;
        // Admin mode stays on for both calls below, so the resolver is the only thing that differs
        // between them.
        currentUser().ladminmode = true;
        // False comes back for text that does not parse as well as for a command that fails; the
        // same text succeeding later rules out the first.
        const auto call = [](const QString &text) {
            const auto c = parseCommandCall(text);
            return c && commandRegistry().run(*c);
        };
        const QString mssql = QStringLiteral("sys2mssql(\"") + out + QStringLiteral("\")");
        // Denies the single pair "at" and 'e' and grants every other right.
        uiHooks().rightsResolver = [](const QString &area, QChar right) {
            return area != u"at" || right != u'e';
        };
        EXPECT_FALSE(call(mssql));
        EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral("system.sql"))));
        // The hook is global, so it is cleared before the second call and does not outlast the
        // test.
        uiHooks().rightsResolver = nullptr;
        EXPECT_TRUE(call(mssql)) << prompter.messages().join(u'\n').toStdString();
        QFile f(QDir(out).filePath(QStringLiteral("system.sql")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray script = f.readAll();
        // SQL Server accepts explicit values for an identity column only while IDENTITY_INSERT is
        // on, so that line must precede the first INSERT.
        EXPECT_TRUE(
            script.contains("DELETE FROM sysman\r\nSET IDENTITY_INSERT sysman ON\r\nINSERT INTO sysman ("))
            << script.left(400).toStdString();
        EXPECT_TRUE(
            prompter.messages().last().startsWith(QStringLiteral("Systemdaten wurden in die Datei ")));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // The user is shared by the whole process; resetting it keeps admin mode out of later tests.
    currentUser() = xuser();
}
