// The import entry points in the real program, offscreen, called as a configured import
// entry or the prompt calls them: the registration files of the system ini's source folder
// arrive as an open child of the installation's client, and the entries that only open a
// dialog or refuse say so.

#include "data/odbc.h"
#include "data/session.h"
#include "portals/connprofile.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Prepares an installation and scripts the answers, then makes the calls from inside the running
// program. Each call's return value is checked, along with the database, the clipboard or the
// prompts it leads to. The calls build on each other: the connection string is asked for three
// times, with a little more set up each time.
TEST(ImportEntriesInTheProgram, RegistrationFilesArriveAndTheOtherEntriesAnswer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString source = dir.path() + QStringLiteral("/quelle"),
                  dest = dir.path() + QStringLiteral("/ziel");
    QDir().mkpath(source);
    QDir().mkpath(dest);
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectProtocol(QStringLiteral("import-"));
    // The messages stand in the order in which the calls below lead to them. This one comes twice:
    // once with no profile set for the client, once with a profile whose entry does not exist.
    prompter.expectMessage(QStringLiteral("Kein Connection-String vorhanden!"));
    prompter.expectMessage(QStringLiteral("Kein Connection-String vorhanden!"));
    prompter.expectMessage(QStringLiteral("Connection-String wurde in die Zwischenablage kopiert!"));
    // The file dialog of importTPPPL() is answered without a choice, which the next message
    // reports.
    prompter.expectOpenFile(QString());
    prompter.expectMessage(QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    prompter.expectMessage(
        QStringLiteral("Die Daten können nur in den aktiven Mandanten eingelesen werden."));
    // A failing ASSERT inside the lambda leaves only the lambda, and the test body goes on. This
    // flag shows that the steps ran to their end.
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // The steps are handed over here and run while root.run() below has the program up. They
    // capture local variables by reference, so those have to outlive that call.
    atTheMainWindow([&] {
        Connection *c = tableConnection(QStringLiteral("sysman"));
        ASSERT_NE(c, nullptr);
        // The name is read from the active client's own row and written into the file's KITANAME,
        // so the registration names this installation's facility and no fixed text has to match
        // the prepared data.
        const QString facility =
            c->selectValue(QStringLiteral("SELECT einrichtng FROM ") + tableRef(QStringLiteral("sysman")) +
                               QStringLiteral(" WHERE mannr = ?"),
                           {Value(appContext().clientNumber())})
                .toString()
                .trimmed();
        ASSERT_FALSE(facility.isEmpty());
        QFile f(source + QStringLiteral("/ANMELDUNG.XML"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATATRANSFER>\n<DATAKIND>\n"
                            "<BELEGUNGSBUCHUNG><KITANAME>") +
             facility +
             QStringLiteral("</KITANAME><ZEIT_MO>07:30|14:00</ZEIT_MO></BELEGUNGSBUCHUNG>\n"
                            "<KIND><NAME>Özdemir</NAME><VORNAME>Elif</VORNAME><GEBDATUM>2023-04-01</GEBDATUM>"
                            "<AUFNDAT>2026-09-01</AUFNDAT></KIND>\n</DATAKIND>\n</DATATRANSFER>\n"))
                .toUtf8());
        f.close();
        const IniProfile &ini = appContext().ini(IniScope::System);
        // Both folders have to be in the system ini before the import is called, because the call
        // itself passes no path.
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("QuellPfad"), Value(source));
        iniSet(ini, QStringLiteral("Import"), QStringLiteral("ZielPfad"), Value(dest));
        EXPECT_TRUE(runImportCall(QStringLiteral("importkobrel()")));
        Connection &db = currentSession()->connection();
        // Status and first name are checked in one value: "-" is the status of the imported child,
        // "Elif" the name from the file.
        EXPECT_EQ(
            db.selectValue(QStringLiteral("SELECT status || vorname FROM main.kind WHERE name = 'Özdemir'"))
                .toString(),
            QStringLiteral("-Elif"));
        // The file gives times for ZEIT_MO only, so "07:30|14:00" fills the first place and the
        // five "#" behind it have nothing between them.
        EXPECT_EQ(db.selectValue(QStringLiteral("SELECT zeiten FROM main.belegung")).toString(),
                  QStringLiteral("07:30|14:00#####"));
        // An imported file does not stay in the source folder, so a later import does not read it
        // again.
        EXPECT_FALSE(QFile::exists(source + QStringLiteral("/ANMELDUNG.XML")));

        EXPECT_FALSE(runImportCall(QStringLiteral("getDorazedeConnectionStr()")));
        // A profile name whose entry is missing has nothing to copy either; an entry's
        // stored form is copied, its password not in clear.
        ASSERT_TRUE(c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("sysman")) +
                                QStringLiteral(" SET klprofil = 'Haus' WHERE mannr = ?"),
                            {Value(appContext().clientNumber())}));
        EXPECT_FALSE(runImportCall(QStringLiteral("getDorazedeConnectionStr()")));
        // The name is "DORAZEDE-" and the value of klprofil set above, "Haus". With another value
        // in either place the call below would not find the entry.
        ConnectionProfile entry(QStringLiteral("DORAZEDE-Haus"));
        entry.setField(1, QStringLiteral("anna"));
        // This is the value searched for in the clipboard text below; it has to be one that does
        // not turn up there by chance.
        entry.setField(2, QStringLiteral("geheim"));
        entry.setField(4, QStringLiteral("1"));
        ASSERT_TRUE(entry.store());
        EXPECT_TRUE(runImportCall(QStringLiteral("getDorazedeConnectionStr()")));
        const QString copied = QGuiApplication::clipboard()->text();
        // Compared with the entry as read back from the store, not with the fields set above,
        // since the stored form is what gets copied.
        EXPECT_EQ(copied, ConnectionProfile::read(QStringLiteral("DORAZEDE-Haus")).value());
        EXPECT_FALSE(copied.contains(QStringLiteral("geheim"))) << copied.toStdString();
        EXPECT_FALSE(runImportCall(QStringLiteral("importTPPPL()")));
        // Refused with the last scripted message, that data can only be read into the active
        // client.
        EXPECT_FALSE(runImportCall(QStringLiteral("importxmlbackup(99, \"/tmp\", \"7.5 - 5\")")));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Two different failures: a prompt that came without being scripted, and a scripted one that
    // never came. Only both checks together show that the dialogue went as planned.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The logged-in user is state of the whole process; it is reset so that a test running after
    // this one does not start with it.
    currentUser() = xuser();
}
