// The number imports in the real program, offscreen: in the edition for the finance product
// KORVA the menu entry "PK-Nummern durch FAD-Nummern ersetzen" opens the reconciliation that
// gives the vouchers their FAD numbers, and the configured import calls take the notes'
// PK numbers into the vouchers and the staff numbers into the staff records.

#include "data/session.h"
#include "imports/tests/sheetbook.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/menudef.h"
#include "program/xapplkita.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/scriptedprompter.h"

#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Flattens a result into one string, with bars between cells and line breaks between rows, so that
// a whole table compares in a single check. A failing query is reported with its SQL and does not
// end the test.
QString rows(const QString &sql)
{
    QueryResult r;
    EXPECT_TRUE(currentSession()->connection().query(sql, {}, r)) << sql.toStdString();
    QStringList out;
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toString();
        out << cells.join(u'|');
    }
    return out.join(u'\n');
}

// Finds an entry by its visible caption: the ampersands and whatever follows a tab are dropped
// first, so "&Open\tCtrl+O" would match "Open". The result is null if the menu, the popup or the
// entry is missing.
QAction *menuEntry(const QString &popup, const QString &caption)
{
    QMenu *menu = programMainMenu() ? programMainMenu()->popup(popup) : nullptr;
    if (menu)
        for (QAction *a : menu->actions())
            if (a->text().remove(u'&').section(u'\t', 0, 0).trimmed() == caption)
                return a;
    return nullptr;
}

} // namespace

TEST(NumberImportsInTheProgram, TheMenuAndTheImportCallsReachTheirImports)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    // In this sheet the new pair 5000 and 11 stands in columns 3 and 4, counted from 0, and the
    // old pair 100 and 1 in columns 8 and 9. Voucher 1 below is stored with the old pair.
    const QString pkfad = dir.path() + QStringLiteral("/pkfad.xlsx");
    writeBook(pkfad, {{QStringLiteral("FAD"),
                       {{"", "", "", "KORVA-FAD", "", "", "", "", "CIP-PK-Nummer"},
                        {"", "", "", "5000", "11", "", "", "", "100", "1"}}}});
    // The client's id MANDANT1 ends with the cost centre ANT1.
    const QString persnr = dir.path() + QStringLiteral("/persnr.xlsx");
    writeBook(persnr, {{QStringLiteral("ANT1 Mandant 1"),
                        {{"Personalnummern"}, {"", "PersNr"}, {"", "4711", "Muster", "Max", "01.01.2020"}}}});
    const QString qts = dir.path() + QStringLiteral("/qts.xlsx");
    // There are 25 cells because the last one used, the birth date, has index 24. The first three
    // cells hold the parts of the staff number.
    QStringList header(25), row(25);
    header[3] = QStringLiteral("ID_PERSON"), header[4] = QStringLiteral("NACHNAME");
    header[5] = QStringLiteral("VORNAME"), header[24] = QStringLiteral("GEBURTSDATUM_BEDIENSTETER");
    row[0] = QStringLiteral("1"), row[1] = QStringLiteral("2"), row[2] = QStringLiteral("3");
    row[4] = QStringLiteral("Weber"), row[5] = QStringLiteral("Uwe"), row[24] = QStringLiteral("02.02.1975");
    writeBook(qts, {{QStringLiteral("Personal"), {header, row}}});

    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // The reconciliation gets its file through a text field and so needs a protocol only, while
    // the two staff imports also ask for a file. The expectations are queued in the order in which
    // the imports run.
    prompter.expectProtocol(QStringLiteral("impfad.htm"));
    prompter.expectOpenFile(persnr).expectProtocol(QStringLiteral("imppersnr.htm"));
    prompter.expectOpenFile(qts).expectProtocol(QStringLiteral("impqts.htm"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    // These steps are only handed over here and run during root.run() below, when a session and
    // the main menu exist. A failing ASSERT leaves just the lambda, which is why the flag reached
    // is set as its last step.
    atTheMainWindow([&] {
        Connection &db = currentSession()->connection();
        // The second note carries both numbers in one run of digits: 222222033 is later split into
        // 222222 and 033, stored as 33. The first note is empty, so its voucher must come through
        // that import unchanged.
        ASSERT_TRUE(
            db.exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, wlnotiz, mnr) VALUES "
                                   "(1, 'Acker', 'Tom', '', 1), (2, 'Berg', 'Ida', '222222033', 1)")));
        ASSERT_TRUE(db.exec(QStringLiteral(
            "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, bzfadnr, bzobjnr, abznr, wbznr, mnr) "
            "VALUES (1, 1, 'V', 1, 100, 1, 0, 0, 1), (2, 2, 'V', 2, 0, 0, 0, 0, 1)")));
        const Value none{QDate()};
        // Address 1 carries the old number 100, which the reconciliation is expected to clear.
        // Address 4 has the birth date given in the second staff sheet, whereas address 3 has none
        // and shares its entry date, stored below, with the first sheet.
        ASSERT_TRUE(
            db.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, gebdatum, aktiv, "
                                   "mitarb, extadrnr, mnr) VALUES (1, 'Acker', 'Eva', ?, 1, 0, 100, 1), "
                                   "(3, 'Muster', 'Max', ?, 1, 1, 0, 1), (4, 'Weber', 'Uwe', ?, 1, 1, 0, 1)"),
                    {none, none, Value(QDate(1975, 2, 2))}))
            << db.lastError().toStdString();
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, eintrdatum, persid, mnr) VALUES "
                                           "(3, ?, '', 1), (4, ?, '', 1)"),
                            {Value(QDate(2020, 1, 1)), Value(QDate(2010, 1, 1))}))
            << db.lastError().toStdString();

        // Only the edition for KORVA shows the entry.
        EXPECT_EQ(
            menuEntry(QStringLiteral("export"), QStringLiteral("PK-Nummern durch FAD-Nummern ersetzen")),
            nullptr);
        // Both the flag and the option are set before build(), because the entry appears only
        // after the menu is rebuilt with them. It is therefore looked up afresh afterwards.
        static_cast<xapplkita *>(goApp)->lqarn = true;
        opt::beitragsverfahren.set(Value(QStringLiteral("KORVA")));
        programMainMenu()->build();
        QAction *entry =
            menuEntry(QStringLiteral("export"), QStringLiteral("PK-Nummern durch FAD-Nummern ersetzen"));
        ASSERT_NE(entry, nullptr);
        // The handler has to be registered before trigger(), which opens a modal form and does not
        // return until that form is done.
        whenModalTitled(QStringLiteral("PK-Nummern durch FAD-Nummern ersetzen"), [&](QWidget *form) {
            typeInto(control(form, QStringLiteral("txtPKFile")), QStringLiteral("txtFileName"), pkfad);
            clickButton(form, QStringLiteral("Abgleich starten"));
        });
        entry->trigger();
        // Voucher 1 has exchanged 100 and 1 for 5000 and 11. Voucher 2 had no number to look up
        // and keeps its zeros.
        EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bzfadnr, bzobjnr FROM main.bbeleg ORDER BY bgnr")),
                  QStringLiteral("1|5000|11\n2|0|0"));
        EXPECT_EQ(rows(QStringLiteral("SELECT extadrnr FROM main.adressen WHERE adrnr = 1")),
                  QStringLiteral("0"));

        EXPECT_TRUE(runImportCall(QStringLiteral("convertInfoToPKObj()")));
        EXPECT_EQ(rows(QStringLiteral("SELECT bgnr, bzfadnr, bzobjnr FROM main.bbeleg ORDER BY bgnr")),
                  QStringLiteral("1|5000|11\n2|222222|33"));
        EXPECT_TRUE(runImportCall(QStringLiteral("importVKHPNr()")));
        EXPECT_TRUE(runImportCall(QStringLiteral("importqtspers()")));
        // The first import writes 4711 to address 3. The second joins 1, 2 and 3 with hyphens and
        // pads the last part to seven digits, giving 1-2-0000003 for address 4.
        EXPECT_EQ(rows(QStringLiteral("SELECT adrnr, persid FROM main.mitarb ORDER BY adrnr")),
                  QStringLiteral("3|4711\n4|1-2-0000003"));
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    // The two checks complement each other: this one catches prompts nobody announced, the next
    // one announced prompts that never came.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The user object is shared by the whole process, so it is reset to keep this login out of
    // tests that run later.
    currentUser() = xuser();
}
