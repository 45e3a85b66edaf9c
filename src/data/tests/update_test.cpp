/*
 * Checks the schema update steps of xupdate against a real SQLite file. After beginn() a step
 * returns true when it changed something and false when nothing was needed or it failed. Changes,
 * errors and their texts collect in the same object, in nchanges, nerrors and cprotokoll. The
 * tests read the resulting schema back from SQLite, and they also check that data, indexes and the
 * table itself survive a rebuild or a failure.
 */
#include "data/catalogue.h"
#include "data/sysids.h"
#include "data/systables.h"
#include "data/tables.h"
#include "data/update.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class UpdateTest : public ClientFixture
{
protected:
    // The two texts differ in their sixth character alone, so cutting them to five makes them
    // collide in the unique index. One date is a leap day and the other is empty, for the shifting
    // of dates.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(db().exec("CREATE TABLE main.probe (k INTEGER PRIMARY KEY NOT NULL DEFAULT 0, "
                              "c CHAR(10) NOT NULL DEFAULT '', n NUMERIC(4,0) NOT NULL DEFAULT 0, "
                              "d DATE NOT NULL DEFAULT '')"));
        ASSERT_TRUE(db().exec("CREATE UNIQUE INDEX main.probe_uc ON probe (c)"));
        ASSERT_TRUE(db().exec("INSERT INTO main.probe (k, c, n, d) VALUES (1, 'abcde1', 7, '2024-02-29'), "
                              "(2, 'abcde2', 8, '')"));
    }
    // Reads the type as written in the table definition. SQLite does not enforce widths on stored
    // values, so the declaration is where a change of format shows.
    QString declared(const QString &column)
    {
        return db()
            .selectValue("SELECT type FROM pragma_table_info('probe') WHERE name = ?", {column})
            .toString();
    }
    // Skips the first non-empty line of the protocol and returns the lines after it, which the
    // tests compare with the steps they ran.
    QStringList lines(const xupdate &u) { return u.cprotokoll.split('\n', Qt::SkipEmptyParts).mid(1); }
};

TEST_F(UpdateTest, AddAndAlterFollowWidthAndTypeRules)
{
    db().exec("DROP INDEX main.probe_uc"); // texts turned into numbers are no longer unique
    xupdate u;
    u.beginn(true);
    // On an existing column addcolumn compares the width: 20 instead of 10 is a change.
    EXPECT_TRUE(u.addcolumn("probe", "c", 'C', 20)); // wider: altered
    EXPECT_EQ(declared("c"), "CHAR(20)");
    EXPECT_FALSE(u.addcolumn("probe", "c", 'N', 20));  // same width, other type: left alone
    EXPECT_TRUE(u.altercolumn("probe", "c", 'N', 20)); // the type counts here
    EXPECT_EQ(declared("c"), "NUMERIC(20,0)");
    EXPECT_FALSE(u.altercolumn("probe", "n", 'I', 4)); // a whole number of width 4 counts as integer
    EXPECT_TRUE(u.altercolumn("probe", "n", 'I', 4, true));
    EXPECT_EQ(declared("n"), "INTEGER");
    EXPECT_EQ(db().selectValue("SELECT n FROM main.probe WHERE k = 1").toInt(), 7);
    EXPECT_TRUE(u.addcolumn("probe", "neu", 'L'));
    // There is one line for each of the four calls that returned true. The two refused calls leave
    // no trace.
    EXPECT_EQ(lines(u), QStringList({"In Tabelle probe das Format des Feldes c geändert!",
                                     "In Tabelle probe das Format des Feldes c geändert!",
                                     "In Tabelle probe das Format des Feldes n geändert!",
                                     "In Tabelle probe das Feld neu hinzugefügt!"}));
    // A second run of the same operations changes nothing.
    xupdate again;
    again.beginn();
    EXPECT_FALSE(again.addcolumn("probe", "neu", 'L'));
    // The exact comparison also finds nothing to do now, because n is already declared as INTEGER.
    EXPECT_FALSE(again.altercolumn("probe", "n", 'I', 4, true));
    again.end();
    // With no change counted, end() has put the notice into both the protocol and a message.
    EXPECT_EQ(again.nchanges, 0);
    EXPECT_TRUE(again.cprotokoll.contains("Keine Aktualisierung notwendig!"));
    EXPECT_TRUE(prompter.messages().contains("Keine Aktualisierung notwendig!"));
}

// SQLite gives a column declared MEMO numeric affinity, so the text '0123' would be stored as the
// number 123. CLOB has text affinity and keeps the leading zero.
TEST_F(UpdateTest, OlderMemoColumnsTakeTextsOfDigitsAfterwards)
{
    ASSERT_TRUE(db().exec("CREATE TABLE main.notes (k INTEGER PRIMARY KEY NOT NULL DEFAULT 0, "
                          "m MEMO NOT NULL DEFAULT '', x CLOB NOT NULL DEFAULT '')"));
    ASSERT_TRUE(db().exec("CREATE INDEX main.notes_k ON notes (k)"));
    ASSERT_TRUE(db().exec("INSERT INTO main.notes (k, m) VALUES (1, 'Text')"));
    xupdate u;
    u.beginn(true);
    EXPECT_TRUE(u.textmemos("notes"));
    // Column x is CLOB from the start and is therefore not reported.
    EXPECT_EQ(lines(u), QStringList({"In Tabelle notes das Format des Feldes m geändert!"}));
    EXPECT_EQ(db().selectValue("SELECT type FROM pragma_table_info('notes') WHERE name = 'm'").toString(),
              "CLOB");
    EXPECT_EQ(db().selectValue("SELECT m FROM main.notes WHERE k = 1").toString(), "Text");
    // The index must still be there after the column has changed its type.
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'notes_k'").toInt(), 1);
    ASSERT_TRUE(db().exec("INSERT INTO main.notes (k, m) VALUES (2, '0123')"));
    EXPECT_EQ(db().selectValue("SELECT m FROM main.notes WHERE k = 2").toString(), "0123");
    EXPECT_FALSE(u.textmemos("notes")); // once only
}

TEST_F(UpdateTest, NarrowingCutsTextAndKeepsIndexes)
{
    // Both texts become abc when cut to three characters, which the unique index would not allow.
    db().exec("DROP INDEX main.probe_uc");
    // An index on an expression is harder to carry over than one on a plain column, so this kind
    // is tested here.
    db().exec("CREATE INDEX main.probe_ic ON probe (upper(c))");
    xupdate u;
    u.beginn(true);
    EXPECT_TRUE(u.altercolumn("probe", "c", 'C', 3));
    EXPECT_EQ(db().selectValue("SELECT c FROM main.probe WHERE k = 2").toString(), "abc");
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'probe_ic'").toInt(), 1);
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM main.probe").toInt(), 2);
}

TEST_F(UpdateTest, FailedRebuildLeavesTableAsItWas)
{
    // Cutting to 5 characters makes the unique index fail after the copy.
    xupdate u;
    u.beginn(true);
    EXPECT_FALSE(u.altercolumn("probe", "c", 'C', 5));
    // The false above alone could also mean that nothing was needed; the error counter tells the
    // two apart.
    EXPECT_EQ(u.nerrors, 1);
    EXPECT_TRUE(u.cprotokoll.contains(
        "Fehler: In Tabelle probe konnte das Format des Feldes c nicht geändert werden"));
    // The old width, both full texts and the unique index must all be back, and no table
    // probe__neu may remain.
    EXPECT_EQ(declared("c"), "CHAR(10)");
    EXPECT_EQ(
        db().selectValue("SELECT group_concat(c, ',') FROM (SELECT c FROM main.probe ORDER BY k)").toString(),
        "abcde1,abcde2");
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'probe_uc'").toInt(), 1);
    EXPECT_FALSE(db().tableExists("probe__neu", "main"));
}

TEST_F(UpdateTest, DropRenameAndTables)
{
    xupdate u;
    u.beginn(true);
    // The unique index still covers c at this point. SQLite's own DROP COLUMN refuses an indexed
    // column, so the index has to be dealt with in this step too.
    EXPECT_TRUE(u.dropcolumn("probe", "c"));
    EXPECT_FALSE(u.iscolumn("probe", "c"));
    EXPECT_FALSE(u.dropcolumn("probe", "c"));
    EXPECT_TRUE(u.renamecolumn("probe", "n", "menge"));
    EXPECT_TRUE(u.iscolumn("probe", "menge", 'N', 4));
    // The table exists, so its statement is not carried out.
    EXPECT_FALSE(u.addtable("probe", QStringList{"CREATE TABLE main.probe (x INTEGER)"}));
    EXPECT_TRUE(u.addtable("neutab", QStringList{"CREATE TABLE main.neutab (x INTEGER)"}));
    EXPECT_TRUE(u.droptable("neutab"));
    EXPECT_EQ(lines(u), QStringList({"In Tabelle probe das Feld c entfernt!",
                                     "In Tabelle probe das Feld n in menge umbenannt",
                                     "Neue Tabelle neutab angelegt.", "Tabelle neutab entfernt!"}));
}

TEST_F(UpdateTest, NewPrimaryKeyNumbersRowsAndSetsCounter)
{
    // GetID takes its numbers from this counter table, which the test has to create itself.
    ASSERT_TRUE(db().exec("CREATE TABLE main.ids (tablename CHAR(10) PRIMARY KEY NOT NULL DEFAULT '', "
                          "nextid INTEGER NOT NULL DEFAULT 0, returnids CHAR(254) NOT NULL DEFAULT '')"));
    ASSERT_TRUE(db().exec("CREATE TABLE main.liste (bez CHAR(20) NOT NULL DEFAULT '')"));
    for (const char *b : {"a", "b", "c", "d", "e"})
        db().exec("INSERT INTO main.liste (bez) VALUES (?)", {Value(b)});
    xupdate u;
    u.beginn(true);
    // The arguments are the table, the new key column and the name of the counter. Existing rows
    // are numbered from 1 in the order in which they were inserted.
    EXPECT_TRUE(u.newprimarykey("liste", "lnr", "LISTE"));
    EXPECT_EQ(db().selectValue("SELECT group_concat(lnr, ',') FROM (SELECT lnr FROM main.liste ORDER BY bez)")
                  .toString(),
              "1,2,3,4,5");
    // Five rows used 1 to 5, so the counter must go on with 6 or the next new row would repeat a
    // key.
    EXPECT_EQ(GetID("LISTE"), 6);
    EXPECT_EQ(db().selectValue("SELECT pk FROM pragma_table_info('liste') WHERE name = 'lnr'").toInt(), 1);
    EXPECT_EQ(db().selectValue("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'liste_ilnr'").toInt(),
              1);
    EXPECT_FALSE(u.newprimarykey("liste", "lnr", "LISTE"));
}

TEST_F(UpdateTest, ShiftDateByYearsKeepsEmptyDates)
{
    xupdate u;
    u.beginn(true);
    EXPECT_TRUE(u.shiftdate("probe", "d", "J", 1));
    // 29 February 2024 plus one year falls on a day that does not exist and becomes the last of
    // the month. The empty date of row 2 stays empty.
    EXPECT_EQ(db().selectValue("SELECT d FROM main.probe WHERE k = 1").toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(db().selectValue("SELECT d FROM main.probe WHERE k = 2").toString(), "");
    // On the numeric column the 3 is simply added: 7 becomes 10.
    EXPECT_TRUE(u.shiftdate("probe", "n", "T", 3));
    EXPECT_EQ(db().selectValue("SELECT n FROM main.probe WHERE k = 1").toInt(), 10);
}

TEST_F(UpdateTest, TableHeldByAnotherSessionIsNotChanged)
{
    // A second session on the same directories stands in for another user at work.
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));
    {
        // topen works on the current session, so the other one is made current within this block;
        // tclose below needs the same.
        ScopedSession s(&other);
        ASSERT_TRUE(topen("%d\\probe"));
    }
    xupdate u;
    u.beginn(true);
    EXPECT_FALSE(u.addcolumn("%d\\probe", "neu", 'C', 5));
    // The message repeats the table name as the caller gave it, with its prefix.
    EXPECT_EQ(u.cprotokoll.split('\n', Qt::SkipEmptyParts).last(),
              "Fehler: Tabelle %d\\probe konnte nicht exclusiv geöffnet werden!");
    EXPECT_FALSE(u.iscolumn("probe", "neu"));
    {
        ScopedSession s(&other);
        tclose("probe");
    }
    // The same object can repeat the step once the table has been released.
    EXPECT_TRUE(u.addcolumn("%d\\probe", "neu", 'C', 5));
}

} // namespace
