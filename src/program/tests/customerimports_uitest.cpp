// The finance-system imports in the real program, offscreen: the import calls of the
// configurable import entries reach the KORVA address and the DATEV debtor imports, and the
// mandate import's dialog opens.

#include "data/session.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

TEST(FinanceSystemImportsInTheProgram, ImportCallsRunAndTheMandateDialogOpens)
{
    // The folder holds the installation and both import files and goes away with the test, so the
    // real program works on data of its own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString korva = dir.path() + QStringLiteral("/korva.xlsx");
    // Two title rows come before the data. Both data rows carry the number 100 and the same
    // parent, Eva Huber, and differ in the child: Lea and Max. The import has to make two children
    // but one address of them, which the counts below check.
    writeSheet(korva, {{"Adressexport"},
                       {"FAD"},
                       {"100", "", "", "Igel", "Huber Lea", "Huber", "Eva", "Frau"},
                       {"100", "", "", "Igel", "Huber Max", "Huber", "Eva", "Frau"}});
    // Three leading rows stand before the debtors here, unlike the two above.
    QList<QStringList> debtors = {{"DATEV"}, {""}, {""}};
    for (const char *child : {"Ida", "Ole"}) {
        // A row of 222 empty cells of which four are filled. The two rows are equal except for
        // cell 28, the child's first name, so debtor 700 is one address with two children.
        QStringList row(222);
        row[0] = QStringLiteral("700");
        row[3] = QStringLiteral("Ott");
        row[4] = QStringLiteral("Paul");
        row[28] = QString::fromLatin1(child);
        debtors << row;
    }
    // The file name is fixed here because the setting below hands the import the folder alone.
    writeSheet(dir.path() + QStringLiteral("/Debitoren.xlsx"), debtors);
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectOpenFile(korva);
    // One protocol is expected per import. Both count two children, hence the same text twice.
    prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    // Set inside the callback and checked after the run. A callback that never ran or stopped at
    // an ASSERT leaves reached false and fails the test.
    bool reached = false, dialog = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        const auto count = [](const char *sql) {
            return currentSession()->connection().selectValue(QString::fromUtf8(sql)).toInt();
        };
        EXPECT_TRUE(runImportCall(QStringLiteral("importKORVAAdr()")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.kind WHERE name = 'Huber'"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.adressen WHERE extadrnr = 100"), 1);
        // The setting below names this row by its number 901, so it is inserted before the DATEV
        // import runs.
        ASSERT_TRUE(currentSession()->connection().exec(
            QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, mnr) VALUES (901, 'Grundbeitrag', ?)"),
            {Value(appContext().clientNumber())}));
        const IniProfile &ini = appContext().ini(IniScope::System);
        iniSet(ini, QStringLiteral("ImportDATEV"), QStringLiteral("Pfad"), Value(dir.path()));
        iniSet(ini, QStringLiteral("ImportDATEV"), QStringLiteral("Beitragsart"),
               Value(QStringLiteral("901")));
        EXPECT_TRUE(runImportCall(QStringLiteral("importdatevdeb()")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.kind WHERE name = 'Ott'"), 2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.adressen WHERE extadrnr = 700"), 1);
        // Armed before doform, which does not return while the modal dialog is open.
        whenModalTitled(QStringLiteral("Mandatsreferenzen importieren"), [&](QWidget *form) {
            dialog = true;
            clickButton(form, QStringLiteral("Abbruch"));
        });
        formsRegistry().doform(QStringLiteral("frmimportmandate"));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(dialog);
    // Both directions count: no message nobody expected, and no expected answer left unused.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The login is process-wide and would otherwise carry over into the next test.
    currentUser() = xuser();
}
