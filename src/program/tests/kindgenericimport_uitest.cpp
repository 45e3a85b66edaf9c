// The children's spreadsheet import in the real program, offscreen: an import bar's call
// reaches it, the file dialog opens in the remembered folder, the progress window runs and
// the protocol names the refused row; the staff's template the same way.

#include "data/session.h"
#include "imports/tests/childtemplate.h"
#include "program/forms/programroot.h"
#include "program/menu/menudef.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

// All dialogs are announced before the program starts, as pairs of a file to open and a protocol
// to expect, in the order of the four import calls made later. A call added or moved in the lambda
// needs its pair added or moved here.
TEST(ChildrenSpreadsheetImportInTheProgram, ImportBarCallImportsAndShowsTheProtocol)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString file = dir.path() + QStringLiteral("/Übernahme Kinder.xlsx");
    // The heading is row 1 of the sheet, so Max stands in row 3, the number the refusal must name.
    // His date is in ISO form, while the other two are written with day, month and year; that
    // leaves Lea and Tom as the two children imported.
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EB1_NAME", "EB1_VORNAME", "GRUPPE"},
                      {"Huber", "Lea", "03.04.2021", "Huber", "Eva", "Igel"},
                      {"Huber", "Max", "2021-04-03", "Huber", "Eva", "Igel"},
                      {"Huber", "Tom", "05.06.2022", "Huber", "Eva", "Igel"}});
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    // The same sheet a second time updates the two children.
    prompter.expectOpenFile(file);
    prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    // Then the staff's template through the prompt's call.
    const QString staff = dir.path() + QStringLiteral("/personal.xlsx");
    // The names are in lower case on purpose of the check: the person is looked up later as
    // "Weiss" with a capital.
    writeSheet(staff, {{"FUNKTION", "NAME", "VORNAME"}, {"Erzieherin", "weiss", "ida"}});
    prompter.expectOpenFile(staff);
    prompter.expectProtocol(QStringLiteral("eine Person importiert"));
    // And the minimal list by position, from row 3.
    const QString list = dir.path() + QStringLiteral("/liste.xlsx");
    // There is no row of headings here, so the meaning of a cell follows from its column. Two rows
    // stand before the data, and the surname Ott is in the second column.
    writeSheet(list, {{"Liste"}, {""}, {"1", "Ott", "Paul", "Weg 1", "80331", "München", "02.02.2022"}});
    prompter.expectOpenFile(list);
    prompter.expectProtocol(QStringLiteral("ein Kind importiert"));
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        EXPECT_TRUE(runImportCall(QStringLiteral("importGen()")));
        // The refused row may stand in any text shown so far, so all of them are joined and
        // searched together.
        const QString shown = prompter.texts().join(u'\n');
        EXPECT_TRUE(
            shown.contains(QStringLiteral("Zeile 3 (Huber, Max) abgewiesen: KIND_GEBDATUM '2021-04-03' ist "
                                          "kein gültiges Datum")))
            << shown.toStdString();
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE name = 'Huber'"))
                      .toInt(),
                  2);
        // The guardian of both siblings is one address.
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.adressen WHERE vorname = 'Eva'"))
                      .toInt(),
                  1);
        // The sheet gives no KIND_ID: each new child gets an id of its own, as the intake gives it.
        const auto ids = [] {
            // The inner query sorts the ids before they are joined, which makes the string the
            // same for the same set of ids, for example "1,2", and lets two runs be compared
            // directly.
            return currentSession()
                ->connection()
                .selectValue(
                    QStringLiteral("SELECT group_concat(kindid, ',') FROM (SELECT kindid FROM main.kind "
                                   "WHERE name = 'Huber' ORDER BY kindid) AS k"))
                .toString();
        };
        const QString first = ids();
        const QStringList given = first.split(u',');
        // group_concat leaves out NULL, so a child without an id would shorten the list to one
        // entry. The check has to be an ASSERT because at(1) below needs two entries.
        ASSERT_EQ(given.size(), 2) << first.toStdString();
        // The ids are sorted in ascending order, so the smaller one being above 0 covers both; the
        // next line rules out that the siblings share one.
        EXPECT_GT(given.at(0).toInt(), 0) << first.toStdString();
        EXPECT_NE(given.at(0), given.at(1)) << first.toStdString();
        EXPECT_TRUE(runImportCall(QStringLiteral("importGen()")));
        EXPECT_EQ(ids(), first) << "an update keeps the ids";
        // The protocol's headline is the same as for the first run; this count is what tells an
        // update from a new import.
        EXPECT_TRUE(prompter.texts().join(u'\n').contains(QStringLiteral("Kinder aktualisiert: 2")))
            << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE name = 'Huber'"))
                      .toInt(),
                  2);
        // The folder is remembered, not the file, with the platform's separators and one at the
        // end.
        EXPECT_EQ(iniGet(appContext().ini(IniScope::User), QStringLiteral("Import"),
                         QStringLiteral("GenImportPfad")),
                  QDir::toNativeSeparators(dir.path()) + QDir::separator());
        EXPECT_TRUE(runImportCall(QStringLiteral("importGenMab()")));
        // The join shows both halves of the import: a record in mitarb and an address that is
        // marked as belonging to the staff.
        EXPECT_EQ(
            currentSession()
                ->connection()
                .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.mitarb m JOIN main.adressen a ON "
                                            "a.adrnr = m.adrnr WHERE a.name = 'Weiss' AND a.mitarb = 1"))
                .toInt(),
            1);
        EXPECT_TRUE(runImportCall(QStringLiteral("importKinderDaten()")));
        EXPECT_EQ(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE name = 'Ott'"))
                      .toInt(),
                  1);
        // The list by position has no id column either, and its child must still be given an id
        // above 0.
        EXPECT_GT(currentSession()
                      ->connection()
                      .selectValue(QStringLiteral("SELECT kindid FROM main.kind WHERE name = 'Ott'"))
                      .toInt(),
                  0);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    // An empty rest shows that each announced file dialog and protocol was used up, so none of the
    // four calls ended early without notice.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    currentUser() = xuser();
}

// EasyKid's export through the import bar's call in its mode, twice: the second run finds
// the children of the first and names no fee type twice.
TEST(ChildrenSpreadsheetImportInTheProgram, EasyKidModeTwiceDoublesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString file = dir.path() + QStringLiteral("/EasyKid Export.xlsx");
    // ID and KIND_PKNR1 hold different values, 11 and P11 for Lea. The check on altid further down
    // can thus tell which of the two columns was stored there. Both children share the guardian
    // and the care type, so a second row could double what the first one created.
    writeSheet(file,
               {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBOREN", "EINRICHTUNG_VON", "ID", "KIND_PKNR1",
                 "ERZ1_NAME", "ERZ1_VORNAME", "BETREUUNG", "GESCHWISTER_RANGFOLGE"},
                {"Huber", "Lea", "03.04.2021", "01.09.2025", "11", "P11", "Huber", "Eva", "KiKr Früh", "1"},
                {"Huber", "Tom", "05.06.2022", "01.09.2025", "12", "P12", "Huber", "Eva", "KiKr Früh", "2"}});
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // One pair of file dialog and protocol for each of the two runs, both with the same headline.
    for (int run = 0; run < 2; ++run) {
        prompter.expectOpenFile(file);
        prompter.expectProtocol(QStringLiteral("2 Kinder importiert"));
    }
    bool reached = false;
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    atTheMainWindow([&] {
        Connection &c = currentSession()->connection();
        // The names are sorted and joined into one string, so that comparing two strings compares
        // the whole list of fee types. A doubled name would appear twice in it.
        const auto feeTypes = [&c] {
            return c
                .selectValue(
                    QStringLiteral("SELECT group_concat(bez, ',') FROM (SELECT bez FROM main.beitrart "
                                   "ORDER BY bez)"))
                .toString();
        };
        // Taken for the failure message alone: it shows whether a type that is counted wrongly was
        // there before the import.
        const QString before = feeTypes();
        EXPECT_TRUE(runImportCall(QStringLiteral("importGen(\"EASYKID\")")));
        const QString first = feeTypes();
        // A count of exactly 1 excludes both a missing type and one created beside an existing
        // one. The names are read as UTF-8 because of the umlaut and the ß in "Beitrag ermäßigt".
        for (const char *name : {"Beitrag", "Beitrag ermäßigt", "Spielgeld", "Essen", "Verpflegung"})
            EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM main.beitrart WHERE bez = ?"),
                                    {Value(QString::fromUtf8(name))})
                          .toInt(),
                      1)
                << name << " before: " << before.toStdString() << " after: " << first.toStdString();
        EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE name = 'Huber' AND "
                                               "altid IN ('P11', 'P12')"))
                      .toInt(),
                  2);
        EXPECT_TRUE(runImportCall(QStringLiteral("importGen(\"EASYKID\")")));
        EXPECT_TRUE(prompter.texts().join(u'\n').contains(QStringLiteral("Kinder aktualisiert: 2")))
            << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(
            c.selectValue(QStringLiteral("SELECT COUNT(*) FROM main.kind WHERE name = 'Huber'")).toInt(), 2);
        // One agreement for each child after two runs; had the second run added its own, there
        // would be 4.
        EXPECT_EQ(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM main.bbeleg WHERE btyp = 'V'")).toInt(),
                  2);
        // The comparison covers the full list, so it would also notice a new type with a name not
        // checked above.
        EXPECT_EQ(feeTypes(), first);
        reached = true;
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The user is reset at the end of each test in this file, because both run in one process when
    // started together and share that state.
    currentUser() = xuser();
}
