// The registration and midday-care imports in the real program, offscreen: the calls of the
// configurable import entries reach the Brechtal folder import and the Halvik sheet import,
// and their rows land in the active client.

#include "data/connection.h"
#include "data/odbc.h"
#include "imports/halvik.h"
#include "imports/tests/childtemplate.h"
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

// Runs two imports one after the other inside a started program and counts the rows they leave.
// The input sheets and the expected dialogs are prepared first; the work itself is a callback that
// runs once the main window is up, within root.run. The settings each import reads are written
// there, because they need the logged-in client's context. Checks after the run make sure that the
// callback got to its end and that the dialogs were those expected.
TEST(RegistrationImportsInTheProgram, BrechtalFolderAndHalvikSheetImportIntoTheClient)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString in = dir.path() + QStringLiteral("/in"), done = dir.path() + QStringLiteral("/done");
    QDir().mkpath(in);
    QDir().mkpath(done);
    const QString heading =
        QStringLiteral("BEVORZUGT WIRD EIN BETREUUNGSPLATZ IN DER FOLGENDEN KINDERTAGESEINRICHTUNG");
    // The first row holds the column headings and the second one child. The long heading stands
    // for the institution and is tied to its field by the cfg file written below.
    writeSheet(
        in + QStringLiteral("/Anmeldung.xlsx"),
        {{heading, "KIND_NAME", "KIND_VORNAME", "EINTRITT", "BETREUUNGSDAUER", "EB1_NAME", "EB1_VORNAME"},
         {"Kita Brechtal", "Huber", "Lea", "01.09.2026", "7-8 Stunden", "Huber", "Eva"}});
    const QString sheet = dir.path() + QStringLiteral("/Halvik.xlsx");
    // No client is named 'GS Nord' beforehand, which lets the last count show that the import
    // created it.
    writeSheet(sheet, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME", "EB1_VORNAME",
                        "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT"},
                       {"GS Nord", "Ott", "Ida", "Frau", "Ott", "Eva", "Ringweg 2", "86150 Augsburg", "77",
                        "60", "14:00"}});
    // Expectations follow the order of the calls: the protocol of the folder import, then the file
    // choice and the protocol of the sheet import.
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectProtocol(QStringLiteral("import-"));
    prompter.expectOpenFile(sheet);
    prompter.expectProtocol(QStringLiteral("import-"));
    bool reached = false;
    ProgramRoot root(true);
    // Declared last and so destroyed first, while the prompter and the root still exist.
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection *sys = tableConnection(QStringLiteral("sysman"));
        ASSERT_NE(sys, nullptr);
        // Gives the active client the institution name that stands in the child's row of the
        // folder sheet.
        ASSERT_TRUE(sys->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("sysman")) +
                                  QStringLiteral(" SET einrichtng = 'Kita Brechtal' WHERE mannr = ?"),
                              {Value(appContext().clientNumber())}));
        const IniProfile &ini = appContext().ini(IniScope::System);
        iniSet(ini, QStringLiteral("ImportBrechtal"), QStringLiteral("QuellPfad"), Value(in));
        iniSet(ini, QStringLiteral("ImportBrechtal"), QStringLiteral("ZielPfad"), Value(done));
        QFile cfg(QDir(appContext().path(Folder::Sys)).filePath(QStringLiteral("import-brechtal.cfg")));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write((QStringLiteral("EINRICHTUNG=") + heading + u'\n').toUtf8());
        // Closing writes out the buffered text, which must be on disk before the import reads the
        // file.
        cfg.close();
        // Each table is asked through its own connection. A missing connection gives -1, which
        // can't be mistaken for the expected 1.
        const auto count = [](const QString &table, const QString &where) {
            Connection *c = tableConnection(table);
            return c ? c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(table) +
                                      QStringLiteral(" WHERE ") + where)
                           .toInt()
                     : -1;
        };
        EXPECT_TRUE(runImportCall(QStringLiteral("importBrechtal()")));
        EXPECT_EQ(count(QStringLiteral("kind"), QStringLiteral("name = 'Huber' AND status = '-'")), 1);
        // The care time "7-8 Stunden" arrives as category 7, the lower of its two figures.
        EXPECT_EQ(count(QStringLiteral("belegung"), QStringLiteral("buzeitkat = 7")), 1);
        // The import takes the finished workbook out of the source folder.
        EXPECT_FALSE(QFileInfo::exists(in + QStringLiteral("/Anmeldung.xlsx")));

        // The six amounts all differ, so the sheet's Betrag of 60 fits just one, the third. The
        // loop pairs them with kFeeIds by position, so their order has to follow that array.
        const char *amounts[6] = {"45", "40", "60", "55", "80", "75"};
        for (int i = 0; i < 6; ++i)
            iniSet(ini, QStringLiteral("ImportMBHalvik"),
                   QStringLiteral("Betrag") + QLatin1String(diMBHalvik::kFeeIds[i]),
                   Value(QString::fromLatin1(amounts[i])));
        EXPECT_TRUE(runImportCall(QStringLiteral("importMBHalvik()")));
        EXPECT_EQ(count(QStringLiteral("kind"), QStringLiteral("name = 'Ott' AND status = '+'")), 1);
        // The booking shows both inputs at work: the time 14:00 from the sheet and the category
        // found for this row.
        EXPECT_EQ(
            count(QStringLiteral("belegung"), QStringLiteral("bez = 'lang bis 14:00' AND buzeitkat = 3")), 1);
        EXPECT_EQ(count(QStringLiteral("sysman"), QStringLiteral("einrichtng = 'GS Nord' AND parentnr > 0")),
                  1);
        // Reached only when no ASSERT above has returned early, since such a return leaves just
        // the callback.
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The user is global to the process; a later test must not start with this login.
    currentUser() = xuser();
}
