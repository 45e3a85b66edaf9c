// The SAP staff import in the real program, offscreen: an import bar's call reaches it,
// the file dialog gives the city's file, the active client takes its rows and the
// protocol is shown.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

TEST(SapStaffImportInTheProgram, ImportBarCallUpdatesTheActiveClientsStaff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString file = dir.path() + QStringLiteral("/personal.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("PERSONALNUMMER;NACHNAME;VORNAME;WOCHENARBEITSZEIT;WAZ SEIT;EINSATZORT KÜRZEL;"
                              "QUALIFIKATION\r\n"
                              "701;Berger;Eva;3950;01.01.2025;SO/1;A\r\n"
                              "702;Fremd;Udo;3950;01.01.2025;XY1;A\r\n")
                .toUtf8());
    f.close();
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("Import-SAPPERSONAL"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sys.sysman SET kname = 'SO1' WHERE mannr = ?"),
                           {Value(appContext().clientNumber())}));
        EXPECT_TRUE(runImportCall(QStringLiteral("importJvl_SAP_PERSONAL(.F., .F., 0)")));
        EXPECT_EQ(
            c.selectValue(QStringLiteral("SELECT group_concat(m.persid || ' ' || a.name || ' ' || e.arbzeit) "
                                         "FROM main.mitarb m JOIN main.adressen a ON a.adrnr = m.adrnr JOIN "
                                         "main.anstell e ON e.adrnr = m.adrnr"))
                .toString(),
            QStringLiteral("701 Berger 395000"));
        EXPECT_EQ(
            appContext().ini(IniScope::User).get(QStringLiteral("Import"), QStringLiteral("SAPImportPfad")),
            QDir::toNativeSeparators(dir.path()) + QDir::separator());
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}
