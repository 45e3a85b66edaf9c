// The midday-care imports in the real program, offscreen: the import calls of the
// configurable import entries read the registrations into the client, the holiday import
// asks for its period in its dialog (and imports nothing when it is cancelled), the
// staff functions reach the staff records, and the older workbook of the system ini's
// folder is read sheet by sheet.

#include "data/session.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// Calls the midday-care imports one after the other in the started program and checks the rows
// after each. The workbooks and the scripted answers are prepared up front, and the callback then
// runs while root.run is active. The order matters: the same registration sheet is read first for
// regular care and later for the holidays, and the holiday call is cancelled once before it is
// confirmed. The prompter hands out files and protocols along this sequence, so a new import has
// to be added at the same position in both places.
TEST(MiddayCareImportsInTheProgram, ImportCallsReadTheSheetsAndTheHolidayDialogDecides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString sheet = dir.path() + QStringLiteral("/mittag.xlsx");
    const QStringList head = {"NAME DER GRUNDSCHULE", "KIND NACHNAME",          "KIND VORNAME",
                              "ANTRAGSTELLER NAME",   "ANTRAGSTELLER VORNAME",  "ANTRAGSTELLER ADRESSE",
                              "ANTRAGSTELLER PLZ",    "KURZE MITTAGSBETREUUNG", "GEBUCHTE TAGE"};
    // Two children with the same applicant at the same address, one with a booked day on 4 August
    // and one on 5 August. This is what the counts of 2 children and 1 address rest on.
    writeSheet(
        sheet,
        {head,
         {"Grundschule Nord", "Huber", "Lena", "Huber", "Eva", "Weg 1", "93047", "2", "2025-08-04_kurz"},
         {"Grundschule Nord", "Huber", "Max", "Huber", "Eva", "Weg 1", "93047", "3", "2025-08-05_lang"}});
    const QString staff = dir.path() + QStringLiteral("/funktionen.xlsx");
    writeSheet(staff, {{"MABNAME", "ID", "ART", "FUNKTION"}, {"Maier", "7", "Ersthelfer", "Kurs"}});
    // Files and protocols are listed in the order of the calls below. The cancelled holiday import
    // has no entry, since it is not expected to show a protocol, and the last import has no file
    // entry because it finds its workbook through the ini.
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectOpenFile(sheet);
    prompter.expectProtocol(QStringLiteral("import-mb-"));
    prompter.expectOpenFile(sheet);
    prompter.expectProtocol(QStringLiteral("import-mb-"));
    prompter.expectOpenFile(staff);
    prompter.expectProtocol(QStringLiteral("import-mb-"));
    prompter.expectProtocol(QStringLiteral("ein Kind importiert"));
    // The older layout has no usable headings; values are found by position, here surname, first
    // name and, in the ninth cell, the booking. Three rows precede the first child.
    QStringList older(18);
    older[0] = QStringLiteral("Ott");
    older[1] = QStringLiteral("Ole");
    older[8] = QStringLiteral("2 x kurz");
    writeSheet(dir.path() + QStringLiteral("/MBSarnow.xlsx"), {{"Mittagsbetreuung"}, {""}, {"Name"}, older});
    bool reached = false, cancelled = false, chosen = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        const auto count = [&c](const char *sql) { return c.selectValue(QString::fromUtf8(sql)).toInt(); };
        EXPECT_TRUE(runImportCall(QStringLiteral("importMBSarnow()")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.kind WHERE name = 'Huber'"), 2);
        // Siblings share their applicant, so one address is expected for two children.
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.adressen WHERE name = 'Huber'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.belegung WHERE belvon = '2025-09-01'"), 2);

        // The handler has to be in place before the call, because the dialog is modal and blocks
        // until a button is clicked.
        whenModalTitled(QStringLiteral("Ferienzeitraum auswählen"), [&](QWidget *form) {
            cancelled = true;
            clickButton(form, QStringLiteral("Abbruch"));
        });
        // Cancelling makes the call return false, and the next line checks that no holiday booking
        // was written before the dialog was answered.
        EXPECT_FALSE(runImportCall(QStringLiteral("importFBSarnow(\"SF\")")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.belegung WHERE art = 'K'"), 0);

        // The second call opens a new dialog, so it gets a handler of its own, which fills in the
        // period before confirming it.
        whenModalTitled(QStringLiteral("Ferienzeitraum auswählen"), [&](QWidget *form) {
            chosen = true;
            typeInto(form, QStringLiteral("txtVon"), QStringLiteral("04.08.2025"));
            typeInto(form, QStringLiteral("txtBis"), QStringLiteral("29.08.2025"));
            clickButton(form, QStringLiteral("cmdOK"));
        });
        EXPECT_TRUE(runImportCall(QStringLiteral("importFBSarnow(\"SF\")")));
        // Each child has one booked day within 4 to 29 August, hence butage = 1 for both. The
        // bookings start with the period, on 4 August, even for the child whose day is the 5th.
        // The text begins with the SF passed in the call.
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.belegung WHERE art = 'K' AND butage = 1 AND "
                        "belvon = '2025-08-04' AND bez LIKE 'SF 1 x %'"),
                  2);

        // The function and the staff record have to exist beforehand: the sheet names the function
        // by its text Ersthelfer and the person by the ID 7.
        ASSERT_TRUE(
            c.exec(QStringLiteral("INSERT INTO main.funktion (funr, bez, mnr) VALUES (4, 'Ersthelfer', ?)"),
                   {Value(appContext().clientNumber())}));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mabid, mnr) VALUES (990, 7, ?)"),
                           {Value(appContext().clientNumber())}));
        EXPECT_TRUE(runImportCall(QStringLiteral("importSarnowMabFun()")));
        // The link is stored with the address number, so the ID 7 of the sheet has to be resolved
        // to 990, and the text Ersthelfer to function 4.
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.mabfun WHERE adrnr = 990 AND funr = 4"), 1);
        const IniProfile &ini = appContext().ini(IniScope::System);
        // The folder and the school name replace the file dialog. Schule1 goes with the first
        // sheet, whose children are put into a group of that name.
        iniSet(ini, QStringLiteral("ImportMBSarnowAlt"), QStringLiteral("Pfad"), Value(dir.path()));
        iniSet(ini, QStringLiteral("ImportMBSarnowAlt"), QStringLiteral("Schule1"),
               Value(QStringLiteral("GS Süd")));
        EXPECT_TRUE(runImportCall(QStringLiteral("importMBSarnowAlt()")));
        // Follows the child through its group assignment to the group; the name is trimmed in case
        // the column is padded.
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.kind k JOIN main.gruki g ON g.kindnr = k.kindnr JOIN "
                        "main.gruppe r ON r.grunr = g.grunr WHERE k.name = 'Ott' AND trim(r.bez) = 'GS Süd'"),
                  1);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // Both dialog flags are checked, because a holiday call could also return the expected value
    // without having asked for the period.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // Leftover answers would show that an import skipped its file or protocol, which the row
    // counts alone might not reveal.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // Puts the process-wide user back to an empty one for the tests that follow.
    currentUser() = xuser();
}
