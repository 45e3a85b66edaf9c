// The SAP staff import in the real program, offscreen: the menu's import entry
// "Personaldaten" (a configured import bar) reaches it,
// the file dialog gives the city's file, the active client takes its rows and the
// protocol is shown.

#include "app/xprofile.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Starts the staff import from its configured menu entry and checks that the logged-in client
// takes its own rows and no others. File, ini entry and scripted answers are in place before
// root.run executes the callback at the main window. Inside it the client gets its short name
// before the action is triggered, because the import matches the rows by it. Afterwards the staff
// tables and the remembered folder are read.
TEST(SapStaffImportInTheProgram, TheMenusImportEntryUpdatesTheActiveClientsStaff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString file = dir.path() + QStringLiteral("/personal.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two persons with different places of work: SO/1 belongs to the active client, XY1 to none in
    // this test, so 702 must be left out.
    f.write(QString::fromUtf8("PERSONALNUMMER;NACHNAME;VORNAME;WOCHENARBEITSZEIT;WAZ SEIT;EINSATZORT KÜRZEL;"
                              "QUALIFIKATION\r\n"
                              "701;Berger;Eva;3950;01.01.2025;SO/1;A\r\n"
                              "702;Fremd;Udo;3950;01.01.2025;XY1;A\r\n")
                .toUtf8());
    f.close();
    xprofile sys;
    sys.cinifilename = home + QStringLiteral("system/diva.ini");
    // The entry uses the prefix Var2 without a Var1 beside it, so it also has to appear when the
    // numbering starts with a gap.
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Import"), QStringLiteral("Var2Name"),
                       Value(QStringLiteral("Personaldaten"))));
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Import"), QStringLiteral("Var2Methode"),
                       Value(QStringLiteral("importJvl_SAP_PERSONAL(.F., .F., 0)"))));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // The trigger asks for the file first and shows the protocol at the end; both answers have to
    // be waiting by then.
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("Import-SAPPERSONAL"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        // The short name is SO1 while the file says SO/1: the row is expected to match in spite of
        // the slash.
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sys.sysman SET kname = 'SO1' WHERE mannr = ?"),
                           {Value(appContext().clientNumber())}));
        QAction *personaldaten = nullptr;
        // Compares the captions without the shortcut marker, which can stand at any position in
        // the text.
        for (QAction *a : programMainMenu()->popup(QStringLiteral("export"))->actions())
            if (a->text().remove(u'&') == u"Personaldaten")
                personaldaten = a;
        ASSERT_NE(personaldaten, nullptr);
        personaldaten->trigger();
        // All imported persons are joined into one string, so a row for 702 would make the
        // comparison fail as well. The hours are read in their raw stored form with four decimal
        // places: 3950 hundredths are 39.5 hours, stored as 395000.
        EXPECT_EQ(
            c.selectValue(QStringLiteral("SELECT group_concat(m.persid || ' ' || a.name || ' ' || e.arbzeit) "
                                         "FROM main.mitarb m JOIN main.adressen a ON a.adrnr = m.adrnr JOIN "
                                         "main.anstell e ON e.adrnr = m.adrnr"))
                .toString(),
            QStringLiteral("701 Berger 395000"));
        // The import remembers the folder of the chosen file, not the file itself, in the user's
        // ini, with native separators and one at the end.
        EXPECT_EQ(iniGet(appContext().ini(IniScope::User), QStringLiteral("Import"),
                         QStringLiteral("SAPImportPfad")),
                  QDir::toNativeSeparators(dir.path()) + QDir::separator());
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}
