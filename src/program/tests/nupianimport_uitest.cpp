// Nupian's children and staff files in the real program, offscreen: the command reaches
// the import, the rows go into the client of their facility, and the protocol is shown.

#include "data/connection.h"
#include "data/odbc.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// The checks run in a callback while the program is running: the files are written first, the
// callback is handed over, then root.run starts the program and comes back with its exit code.
TEST(NupianImportInTheProgram, CommandImportsBothFilesIntoTheFacilitysClient)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // Column numbers count from 1, as in the maps below; a column missing from the map becomes an
    // empty cell. Key 2 lands at list index 1, so the 7 stands in the second cell of the third
    // row, after two heading rows.
    const auto sheet = [](const QString &file, const QMap<int, QString> &row) {
        QStringList r;
        for (int c = 1; c <= 100; ++c)
            r << row.value(c);
        writeSheet(file, {{QStringLiteral("Nupian")}, {QStringLiteral("Spalten")}, r});
    };
    // The 7 in column 2 is the number the SELECT on kindid looks for at the end. The facility name
    // in column 6 has to equal the einrichtng set on the client below.
    sheet(dir.path() + QStringLiteral("/Kinder.xlsx"), {{2, QStringLiteral("7")},
                                                        {4, QStringLiteral("Huber")},
                                                        {5, QStringLiteral("Lea")},
                                                        {6, QStringLiteral("Kita Nupian")},
                                                        {78, QStringLiteral("01.09.2025")},
                                                        {83, QStringLiteral("3")}});
    sheet(dir.path() + QStringLiteral("/Personal.xlsx"), {{1, QStringLiteral("P7")},
                                                          {9, QStringLiteral("Ida")},
                                                          {10, QStringLiteral("Weiss")},
                                                          {28, QStringLiteral("01.09.2025")},
                                                          {30, QStringLiteral("30")},
                                                          {38, QStringLiteral("Kita Nupian")}});
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectProtocol();
    // A failed ASSERT inside the callback leaves just the callback, and the program would still
    // end normally. This flag is set on the callback's last line, so it stays false after an early
    // exit or if the callback never ran.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        // Gives the logged-in client the facility name used in both sheets. It has to be in place
        // before the import runs, since the rows find their client by it.
        Connection *sys = tableConnection(QStringLiteral("sysman"));
        ASSERT_NE(sys, nullptr);
        ASSERT_TRUE(sys->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("sysman")) +
                                  QStringLiteral(" SET einrichtng = 'Kita Nupian' WHERE mannr = ?"),
                              {Value(appContext().clientNumber())}));
        // The setting holds the folder, not a file; one command then picks up both workbooks from
        // it.
        iniSet(appContext().ini(IniScope::System), QStringLiteral("Import"), QStringLiteral("NupianPfad"),
               Value(dir.path()));
        EXPECT_TRUE(runImportCall(QStringLiteral("importNupian()")));
        // The last line of the collected texts is the path of the protocol file, so section with
        // -1 cuts off whatever was shown before it.
        const QString file = prompter.texts().join(u'\n');
        QFile html(file.section(u'\n', -1));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString shown = QString::fromUtf8(html.readAll());
        EXPECT_TRUE(
            shown.contains(QStringLiteral("  1 Kinder importiert, 1 Buchungen neu angelegt, 0 geändert")))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(
            QStringLiteral("  1 Mitarbeiter importiert, 1 Anstellungen neu angelegt, 0 geändert")))
            << shown.toStdString();
        // A count of exactly 1 fails for a missing child as well as for one imported twice.
        Connection *data = tableConnection(QStringLiteral("kind"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") +
                                    tableRef(QStringLiteral("kind")) + QStringLiteral(" WHERE kindid = 7"))
                      .toInt(),
                  1);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // The login leaves its user in state that outlives this test, so it is put back to an empty
    // one for the tests that follow.
    currentUser() = xuser();
}
