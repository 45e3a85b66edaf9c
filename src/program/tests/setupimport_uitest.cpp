// The setting-up imports in the real program, offscreen: the prompt's calls reach the
// client and the user templates, the file dialog and the protocols; the DivaPro
// migration refuses to run before it is set up.

#include "data/odbc.h"
#include "data/session.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace kita;
using namespace kita::test;

// The scripted answers are queued first and the steps are handed to atTheMainWindow, but nothing
// happens until root.run() starts the program near the end. The checks after it then look at what
// the steps and the dialogs left behind.
TEST(SetupImportsInTheProgram, PromptCallsImportClientsAndUsers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString clients = dir.path() + QStringLiteral("/Mandanten.xlsx");
    // The first row holds the column names, the second the one client. Its DIVA_ID, NEU, is the id
    // the query after the import looks for.
    writeSheet(clients, {{"EINRICHTUNG", "DIVA_ID", "DIVA_NAME1"}, {"Kita Neu", "NEU", "Stadt"}});
    // Only the path is fixed here. The sheet is written inside the callback, since one of its
    // cells needs a group name that is read from the running program's database.
    const QString users = dir.path() + QStringLiteral("/Benutzer.xlsx");
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // The expectations stand in the order of the two import calls: a file and a protocol for the
    // clients, then the same for the users.
    prompter.expectOpenFile(clients);
    prompter.expectProtocol(QStringLiteral("ein Mandant importiert"));
    prompter.expectOpenFile(users);
    prompter.expectProtocol(QStringLiteral("import-user-"));
    // Set as the last step of the callback. A failing ASSERT in there returns from the lambda
    // only, not from the test, so this flag shows whether the steps ran to their end.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        // The prepared installation's client and user were written without their key counters.
        Connection &c = currentSession()->connection();
        // Both counters are rebuilt from the highest key in use: with 1 as the highest mannr,
        // nextid becomes 2; for an empty table max() is null and coalesce makes it 1.
        for (const auto &[counter, table, key] :
             {std::tuple{"SYSMAN", "sysman", "mannr"}, std::tuple{"USER", "sysuse", "usernr"}}) {
            // Deleting first leaves one row per counter, whether or not one was there before.
            ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM sys.sysids WHERE tablename = ?"),
                               {Value(QString::fromLatin1(counter))}));
            // Column and table names cannot be bound as parameters, so they are put into the text;
            // the counter's name is bound.
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO sys.sysids (tablename, nextid, returnids) SELECT ?, "
                                      "coalesce(max(%1), 0) + 1, '' FROM sys.%2")
                           .arg(QLatin1String(key), QLatin1String(table)),
                       {Value(QString::fromLatin1(counter))}));
        }
        EXPECT_TRUE(runImportCall(QStringLiteral("importGenMan()")))
            << prompter.texts().join(u'\n').toStdString();
        // A count of exactly 1 also rules out a client created twice; trim() lets the id match
        // even if it is stored padded.
        EXPECT_EQ(tableConnection(QStringLiteral("sysman"))
                      ->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") +
                                    tableRef(QStringLiteral("sysman")) +
                                    QStringLiteral(" WHERE trim(id) = 'NEU'"))
                      .toInt(),
                  1);
        // A user of the importer's own client group.
        const QString group =
            tableConnection(QStringLiteral("sysmgr"))
                ->selectValue(QStringLiteral("SELECT name FROM ") + tableRef(QStringLiteral("sysmgr")) +
                                  QStringLiteral(" WHERE mangrpnr = ?"),
                              {Value(currentUser().nmangroupnr)})
                .toString();
        // This has to be written before the next call, which opens the file.
        writeSheet(users, {{"USERNAME", "FULLNAME", "PASSWORT", "EINRICHTUNG"},
                           {"neu", "Nina Neu", "Anfang-1", group}});
        EXPECT_TRUE(runImportCall(QStringLiteral("importGenUser()")));
        EXPECT_EQ(tableConnection(QStringLiteral("sysuse"))
                      ->selectValue(QStringLiteral("SELECT pwtochange FROM ") +
                                    tableRef(QStringLiteral("sysuse")) +
                                    QStringLiteral(" WHERE name = 'neu'"))
                      .toInt(),
                  1);
        // No file or protocol is scripted for this call, as the two imports above have used up
        // theirs.
        EXPECT_FALSE(runImportCall(QStringLiteral("importDivaPro()")));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The current user outlives the program root, so it is reset here to keep this login out of
    // the next test.
    currentUser() = xuser();
}

// The client template also updates a known client: the open client's facility number
// taken from it shows in the title bar at once and at the next start.
TEST(SetupImportsInTheProgram, AFacilityNumberFromTheClientTemplateShowsInTheTitleBar)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString clients = dir.path() + QStringLiteral("/Mandanten.xlsx");
    // The number is given with blanks, 09 187 555, while the title is expected to show it as
    // 09187555.
    writeSheet(clients, {{"EINRICHTUNG", "DIVA_ID", "DIVA_NAME1", "DIVA_KIBIG_NR"},
                         {"Mandant 1", "MANDANT1", "Mandant 1", "09 187 555"}});
    // Gives the title of the first visible main window, or an empty string if there is none.
    const auto title = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible())
                return w->windowTitle();
        return QString();
    };
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectOpenFile(clients);
    prompter.expectProtocol(QStringLiteral("aktualisiert"));
    QString before;
    QString after;
    QString caption;
    {
        // The block destroys this root before the second one is made, so the second start can show
        // the number only from what was stored.
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow(
            [&] {
                before = title();
                // It answers whether it created a client; this run updates the one there.
                runImportCall(QStringLiteral("importGenMan()"));
                // Read straight after the import, within the same run, to show that the title
                // changes without a restart.
                after = title();
            },
            &caption);
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral("09187555"))) << before.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral(" - 09187555 - Mandant 1"))) << after.toStdString();

    // A fresh prompter without expected files or protocols: the second start imports nothing.
    ScriptedPrompter quiet;
    quiet.allowMessages(true);
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&quiet);
        // There are no steps to run this time; only the caption is wanted.
        atTheMainWindow({}, &caption);
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(caption.contains(QStringLiteral(" - 09187555 - Mandant 1"))) << caption.toStdString();
    currentUser() = xuser();
}
