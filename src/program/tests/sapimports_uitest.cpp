// The city's SAP lists in the real program, offscreen: the menu's import entry "Kinderdaten"
// (a configured import bar) reaches the fee-contract import, whose matching dialog creates the new child, and
// the facility list, which makes the clients with the city's operator data from the system ini.

#include "app/xprofile.h"
#include "data/odbc.h"
#include "data/session.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace kita;
using namespace kita::test;

// Drives two SAP list imports in the started program and checks the rows they leave behind. The
// workbooks, the menu entry in the system ini and the scripted answers are all prepared before
// root.run, which then executes the registered callback at the main window. The contract import is
// started through its menu action and needs a click in a modal dialog, while the facility import
// is called directly. Both take their file from the same prompter, so the order of the scripted
// answers has to match the order of the imports.
TEST(SapImportsInTheProgram, ImportCallsTakeOverContractsAndFacilities)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString contracts = dir.path() + QStringLiteral("/sap.xlsx");
    // The first row holds the column headings, the second is the single contract. Its numbers 1001
    // and 5000001 and its type GB are looked up again in the checks below.
    writeSheet(contracts, {{"VERTRAGSGEGENSTAND", "GEGENSTANDSART", "ABGABEART", "NAME DES KINDES",
                            "VORNAME DES KINDES", "TEXT DER INFORMATION", "OBJEKTADRESSE", "GP ANREDE",
                            "GP NACHNAME (NAME1)", "GP VORNAME (NAME2)", "GESCHÄFTSPARTNER", "BEGINNDATUM",
                            "FAKTENTYP", "BESCHREIBUNG FAKTENWERT"},
                           {"1001", "KITA", "BEIT", "Becker", "Lena", "05.06.2021", "Weg 1 / 90402 Nürnberg",
                            "Frau", "Becker", "Anna", "5000001", "01.09.2025", "GB", "Grundbeitrag"}});
    const QString facilities = dir.path() + QStringLiteral("/einrichtungen.xlsx");
    writeSheet(facilities, {{"EINNAME", "GEGENSTANDSART", "DIVA_KURZNAME", "EINTEL"},
                            {"Kindergarten Sonne", "KG01", "XAB12", "12 34"}});
    // The city's installation names its SAP imports in the import bars of the system ini.
    xprofile sys;
    // The home path is joined without a slash here, so it has to end with one already.
    sys.cinifilename = home + QStringLiteral("system/diva.ini");
    // Name and method of the entry share the prefix Var1. They have to be in the ini before the
    // program starts, since the menu is searched for this caption later.
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Import"), QStringLiteral("Var1Name"),
                       Value(QStringLiteral("Kinderdaten"))));
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Import"), QStringLiteral("Var1Methode"),
                       Value(QStringLiteral("importJvl_SAP_GPINITIAL()"))));
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // One file answer and one protocol per import, in the order the imports run: first the
    // contracts, then the facilities.
    prompter.expectOpenFile(contracts);
    prompter.expectProtocol(QStringLiteral("import-"));
    prompter.expectOpenFile(facilities);
    prompter.expectProtocol(QStringLiteral("ein Mandant importiert"));
    // The second flag is set in the dialog handler, so a contract import that never asked for the
    // child would be noticed even if the rows were right.
    bool reached = false, dialog = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        // The prepared installation's client and group were written without their key counters.
        for (const auto &[counter, table, key] :
             {std::tuple{"SYSMAN", "sysman", "mannr"}, std::tuple{"SYSMGR", "sysmgr", "mangrpnr"}}) {
            // The old counter row is removed first, so that the insert leaves one row per table
            // name and can be repeated without a duplicate.
            ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM sys.sysids WHERE tablename = ?"),
                               {Value(QString::fromLatin1(counter))}));
            // The next key is the highest existing one plus 1: with client 1 as the highest the
            // counter becomes 2, and an empty table would give 0 + 1 = 1. Without this the
            // facility import could hand out a number that is already taken. Table and column
            // names are put in as text because SQL placeholders stand for values only.
            ASSERT_TRUE(
                c.exec(QStringLiteral("INSERT INTO sys.sysids (tablename, nextid, returnids) SELECT ?, "
                                      "coalesce(max(%1), 0) + 1, '' FROM sys.%2")
                           .arg(QLatin1String(key), QLatin1String(table)),
                       {Value(QString::fromLatin1(counter))}));
        }
        // The fee type carries the id GB, the same as the FAKTENTYP of the contract, and the
        // position check below expects its number 901.
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, id, mnr) VALUES (901, "
                                          "'Grundbeitrag', 'GB', ?)"),
                           {Value(appContext().clientNumber())}));
        const auto count = [&c](const char *sql) { return c.selectValue(QString::fromUtf8(sql)).toInt(); };
        // The handler has to be registered before the action is triggered, because the modal
        // dialog opens during the trigger and would otherwise wait for an answer.
        whenModalTitled(QStringLiteral("Kind auswählen"), [&](QWidget *form) {
            dialog = true;
            clickButton(form, QStringLiteral("Neues Kind anlegen"));
        });
        QAction *kinderdaten = nullptr;
        // The ampersand in a menu text marks the keyboard shortcut and can stand anywhere in the
        // caption, so it is removed before comparing.
        for (QAction *a : programMainMenu()->popup(QStringLiteral("export"))->actions())
            if (a->text().remove(u'&') == u"Kinderdaten")
                kinderdaten = a;
        // Without this stop a missing entry would crash the test at the trigger.
        ASSERT_NE(kinderdaten, nullptr);
        kinderdaten->trigger();
        // The counts follow one contract through the tables: the new child, the payer with
        // business partner 5000001, the fee record with contract object 1001 and a payer assigned
        // (bznr above 0), and its position. A value of 2 would mean that something was created
        // twice.
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.kind WHERE name = 'Becker' AND vorname = 'Lena'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.adressen WHERE extadrnr = 5000001"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.bbeleg WHERE bzfadnr = 1001 AND bznr > 0"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM main.bpos WHERE bartnr = 901"), 1);

        const IniProfile &ini = appContext().ini(IniScope::System);
        // The dialling code and the operator name are not in the workbook; the import takes them
        // from these two settings, which therefore have to be written before the call.
        iniSet(ini, QStringLiteral("ImportJvl_MAN"), QStringLiteral("Vorwahl"),
               Value(QStringLiteral("0911")));
        iniSet(ini, QStringLiteral("ImportJvl_MAN"), QStringLiteral("TraegerName"),
               Value(QStringLiteral("Stadt Nürnberg")));
        EXPECT_TRUE(runImportCall(QStringLiteral("importJvl_MAN()")))
            << prompter.texts().join(u'\n').toStdString();
        // Three derived values in one string: the code 0911 and the extension '12 34' without its
        // blank give '0911 1234', the operator comes from the ini, and the short name XAB12 loses
        // its first character. The id is trimmed in case the column is padded with blanks.
        EXPECT_EQ(tableConnection(QStringLiteral("sysman"))
                      ->selectValue(QStringLiteral("SELECT telefon || '|' || trname || '|' || kname FROM ") +
                                    tableRef(QStringLiteral("sysman")) +
                                    QStringLiteral(" WHERE trim(id) = 'KG01'"))
                      .toString(),
                  QStringLiteral("0911 1234|Stadt Nürnberg|AB12"));
        // The join counts memberships of a group that bears the client's short name, so 1 means
        // that the group exists and has exactly one member.
        EXPECT_EQ(tableConnection(QStringLiteral("sysmgr"))
                      ->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") +
                                    tableRef(QStringLiteral("sysmgr")) + QStringLiteral(" g JOIN ") +
                                    tableRef(QStringLiteral("sysmgm")) +
                                    QStringLiteral(" m ON m.mangrpnr = g.mangrpnr WHERE g.name = 'AB12'"))
                      .toInt(),
                  1)
            << prompter.texts().join(u'\n').toStdString();
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // An answer left over here would mean that an import did not ask for its file or did not show
    // its protocol.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}
