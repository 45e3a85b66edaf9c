// The absence import in the real program, offscreen: the import bar's call takes an AIDA
// file from the configured folder into the staff member's appointments, shows the
// protocol and moves the file to the processed files; an unknown procedure says so.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// The whole import runs inside one real program session: files and expected prompts are prepared
// first, the callback works at the main window, and the outcome of the session is checked after
// the program has ended.
TEST(AbsenceImportInTheProgram, ImportBarCallTakesAnAidaFileIntoTheAppointments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString in = dir.path() + QStringLiteral("/in"), out = dir.path() + QStringLiteral("/out");
    QDir().mkpath(in);
    QDir().mkpath(out);
    {
        QFile f(in + QStringLiteral("/aida.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One absence of staff number P7 with code KR, from 3 to 5 February 2025. The checks below
        // expect these three days as a single appointment of type K, not one per day.
        f.write("P7;KR;03.02.2025;05.02.2025;;;0;0\r\n");
    }
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectProtocol();
    // Scripted before the program starts, because the message appears while the callback is
    // running. If it never came, it would still be pending at the end.
    prompter.expectMessage(
        QStringLiteral("Das Verfahren 'XYZ' ist für den Import von Fehlzeiten nicht bekannt!"));
    // A failing ASSERT inside the callback leaves only the callback, and a callback that never
    // runs fails nothing. The flag, set as its last step, makes both cases visible.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // Only registers the work; it runs within root.run further down, when a session and a client
    // number exist for the statements to use.
    atTheMainWindow([&] {
        const IniProfile &sys = appContext().ini(IniScope::System);
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ImportFehlzeiten"), QStringLiteral("QuellPfad"), Value(in)));
        ASSERT_TRUE(iniSet(sys, QStringLiteral("ImportFehlzeiten"), QStringLiteral("ZielPfad"), Value(out)));
        Connection &c = currentSession()->connection();
        const qint64 mnr = appContext().clientNumber();
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, fname, mitarb) VALUES "
                                  "(901, ?, 'Berger', 'Berger, Eva', 1)"),
                   {Value(mnr)}));
        // The address and the staff row belong together through number 901 and the client. The
        // 'P7' stored here is what ties the line of the file to this person; employment starts in
        // 2010 and the empty leaving date sets no end.
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid, eintrdatum, austrdat) "
                                  "VALUES (901, ?, 'P7', ?, ?)"),
                   {Value(mnr), Value(QDate(2010, 1, 1)), Value(QDate())}))
            << c.lastError().toStdString();
        EXPECT_TRUE(runImportCall(QStringLiteral("importfehlzeiten('AIDA')")));
        EXPECT_EQ(
            c.selectValue(QStringLiteral("SELECT COUNT(*) FROM main.termin WHERE adrnr = 901 AND typ = 'K' "
                                         "AND fehlzeit = 1"))
                .toInt(),
            1);
        // The source folder must have lost the file, so a second import would not find it there
        // again.
        EXPECT_FALSE(QFile::exists(in + QStringLiteral("/aida.csv")));
        EXPECT_FALSE(runImportCall(QStringLiteral("importfehlzeiten('XYZ')")));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The user is global to the process; resetting it keeps this login from leaking into the next
    // test.
    currentUser() = xuser();
}
