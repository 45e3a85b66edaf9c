/*
 * Checks how EditNavigator and xnavigator walk a list of record keys, add and drop the "~NEW~"
 * placeholder and react to a refused or cancelled step. EditNavigator calls into a FakeTarget,
 * whose flags and scripted answers decide each outcome and whose log shows what was asked of it
 * and in what order. xnavigator has no target here; its two callbacks write to the fixture
 * instead. Message texts are announced to the ScriptedPrompter before the step that raises them.
 * Slots count from 1 in both navigators, whereas the selected row of a KeyList counts from 0.
 */
#include "data/bo.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "ui/navigator.h"
#include "util/scriptedprompter.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// A module without a database: answers the save question from a script, gives new
// records the keys 100, 101 ..., and records every call.
struct FakeTarget : EditTarget
{
    QStringList log;
    QStringList answers; // "J", "N", "C" for each PROMPT
    bool isNew = false;
    Value key;
    // "S" after a save, "D" after an undo or a delete; a cancelled or refused end leaves the
    // earlier value.
    QString endAction;
    int nextKey = 100;
    bool closed = false;
    bool foreign = false;
    // Fails just the saving path of moduleEndedit; undo and delete still succeed.
    bool refuseSave = false;
    bool rightN = true;

    bool moduleEndedit(const QString &modeIn) override
    {
        QString mode = modeIn;
        // The mode is logged as it was passed in, before an answer changes it. A PROMPT answered
        // with "J" therefore stays "end:PROMPT", and "end:NOPROMPT" proves that the navigator
        // itself chose to save without asking.
        log << QStringLiteral("end:") + mode;
        if (mode == u"PROMPT") {
            // An empty script counts as "C", so a question no test planned for stops the step
            // instead of silently saving or discarding.
            const QString a = answers.isEmpty() ? QStringLiteral("C") : answers.takeFirst();
            if (a == u"C")
                return false;
            // The answer turns into a mode of its own and runs through the same code below: "J"
            // saves and can still meet refuseSave, "N" discards.
            mode = a == u"J" ? QStringLiteral("NOPROMPT") : QStringLiteral("UNDO");
        }
        if (mode == u"DELETE" || mode == u"UNDO") {
            endAction = QStringLiteral("D");
            isNew = false;
            return true;
        }
        if (refuseSave)
            return false;
        endAction = QStringLiteral("S");
        // Only a new record gets a key here, and before isNew is cleared: the first save yields
        // 100, the next new one 101. An existing record keeps its key.
        if (isNew)
            key = Value(qint64(nextKey++));
        isNew = false;
        return true;
    }
    QString moduleEndAction() const override { return endAction; }
    bool moduleIsNew() const override { return isNew; }
    Value moduleKey() const override { return key; }
    bool moduleBeginnedit(const Value &k, const Value &parent) override
    {
        // Gives "begin:3" without a parent key and "begin:~NEW~/12" with parent 12.
        log << QStringLiteral("begin:") + k.toString() +
                   (parent.isNull() ? QString() : u'/' + parent.toString());
        isNew = k.toString() == u"~NEW~";
        // A new record has key 0 until moduleEndedit saves it and hands out a real one.
        key = isNew ? Value(qint64(0)) : k;
        return true;
    }
    bool needsForeignKey() const override { return foreign; }
    // Every right is granted except "n", which follows rightN.
    bool allowed(QChar letter, bool) override { return letter != u'n' || rightN; }
    void closeForm() override { closed = true; }
};

struct Nav : ::testing::Test
{
    // The order of these members matters: each one points to an earlier one, and since members are
    // destroyed in reverse, the prompter scope and the navigator go before what they point to.
    ScriptedPrompter script;
    ScopedPrompter use{&script};
    FakeTarget t;
    EditNavigator nav{&t};

    KeyList three(int selected = -1)
    {
        KeyList l;
        l.keys = {Value(qint64(1)), Value(qint64(2)), Value(qint64(3))};
        l.selected = selected;
        return l;
    }
};

} // namespace

TEST_F(Nav, ListOfThreeStartsAtTheSelectedEntryWithEveryButtonOn)
{
    ASSERT_TRUE(nav.initdata(three(1)));
    EXPECT_EQ(nav.nactiveidindex, 2);
    // A bare "#" is a place in the middle: neither BOF nor EOF is set, so all four movement
    // buttons are on.
    EXPECT_EQ(nav.cnavstatus, QStringLiteral("#"));
    const NavToolbarState s = navToolbarState(nav.cnavstatus, QString(), QString());
    EXPECT_TRUE(s.first && s.prior && s.next && s.last);
    EXPECT_FALSE(s.print || s.find);
}

TEST_F(Nav, StatusStrings)
{
    ASSERT_TRUE(nav.initdata(Value(qint64(7))));
    EXPECT_EQ(nav.cnavstatus, QStringLiteral("#BOF#EOF#"));
    nav.editaction();
    EXPECT_EQ(nav.cnavstatus, QStringLiteral("#EDIT#BOF#EOF#"));
    const NavToolbarState s = navToolbarState(nav.cnavstatus, QStringLiteral("gr"), QStringLiteral("SE"));
    EXPECT_TRUE(s.print && s.serial && s.label);
    EXPECT_FALSE(s.mail || s.preview || s.first || s.next);
}

TEST_F(Nav, SaveAndNewOnTheLastOfThreeAppendsSlotFour)
{
    ASSERT_TRUE(nav.initdata(three(2)));
    // The action may come in lower case; cnavaction holds it in upper case.
    ASSERT_TRUE(nav.navigate(QStringLiteral("saveandnew")));
    EXPECT_EQ(nav.nidcount(), 4);
    EXPECT_EQ(nav.nactiveidindex, 4);
    // The new record is the last slot but has three before it, so EOF is set and BOF is not.
    EXPECT_EQ(nav.cnavstatus, QStringLiteral("#NEW#EOF#"));
    EXPECT_EQ(nav.cnavaction, QStringLiteral("SAVEANDNEW"));
}

TEST_F(Nav, PriorFromADiscardedNewRecordShowsTheLastExistingOne)
{
    ASSERT_TRUE(nav.initdata(three(2)));
    ASSERT_TRUE(nav.navigate(QStringLiteral("NEW")));
    // "N" discards the new record, so slot 4 disappears and the step back ends on slot 3, not on
    // slot 2.
    t.answers = {QStringLiteral("N")};
    ASSERT_TRUE(nav.navigate(QStringLiteral("PRIOR")));
    EXPECT_EQ(nav.nidcount(), 3);
    EXPECT_EQ(nav.nactiveidindex, 3);
    EXPECT_EQ(t.log.last(), QStringLiteral("begin:3"));
    EXPECT_FALSE(nav.lnew);
}

TEST_F(Nav, StepsWithAndWithoutTheQuestion)
{
    ASSERT_TRUE(nav.initdata(three(1)));
    // F11 with a change saves without asking.
    nav.editaction();
    ASSERT_TRUE(nav.handleKey(Qt::Key_F11, false));
    EXPECT_EQ(nav.nactiveidindex, 1);
    EXPECT_TRUE(t.log.contains(QStringLiteral("end:NOPROMPT")));
    // The toolbar's next (no mode) asks; Abbrechen stays.
    nav.editaction();
    t.answers = {QStringLiteral("C")};
    EXPECT_FALSE(nav.navigate(QStringLiteral("NEXT")));
    EXPECT_EQ(nav.nactiveidindex, 1);
    // The change is still pending after the cancel, which is why the next step has something to
    // ask about without another editaction().
    EXPECT_TRUE(nav.leditaction);
    // Shift+F12 asks even though the keys step without a question.
    t.answers = {QStringLiteral("J")};
    ASSERT_TRUE(nav.handleKey(Qt::Key_F12, true));
    EXPECT_EQ(nav.nactiveidindex, 3);
    // The used-up answer is the proof that the question was asked.
    EXPECT_TRUE(t.answers.isEmpty());
    // An unchanged record never asks.
    t.log.clear();
    ASSERT_TRUE(nav.navigate(QStringLiteral("FIRST")));
    // The whole log is compared, so an "end:" entry before the "begin:" would fail here.
    EXPECT_EQ(t.log, QStringList{QStringLiteral("begin:1")});
    // Page Down steps forward without asking.
    nav.editaction();
    // No answer is left in the script, so a question would count as "C" and hold the step back.
    ASSERT_TRUE(nav.handleKey(Qt::Key_PageDown, false));
    EXPECT_EQ(nav.nactiveidindex, 2);
}

TEST_F(Nav, DeletingTheOnlyRecordWarnsAndCloses)
{
    script.expectMessage(QStringLiteral("Es sind keine Einträge mehr vorhanden!"));
    ASSERT_TRUE(nav.initdata(Value(qint64(5))));
    ASSERT_TRUE(nav.navigate(QStringLiteral("DELETE")));
    EXPECT_TRUE(t.closed);
    EXPECT_EQ(nav.nidcount(), 0);
    EXPECT_TRUE(script.satisfied()) << script.unexpected().join(u'\n').toStdString();
}

TEST_F(Nav, DeletingInTheMiddleGoesOnWithTheNextRecord)
{
    ASSERT_TRUE(nav.initdata(three(1)));
    ASSERT_TRUE(nav.navigate(QStringLiteral("DELETE")));
    EXPECT_EQ(nav.aids, (QList<Value>{Value(qint64(1)), Value(qint64(3))}));
    // Key 3 moves up into the slot of the deleted key 2 and is begun there.
    EXPECT_EQ(t.log.last(), QStringLiteral("begin:3"));
}

TEST_F(Nav, CancellingANewFormWithNoClosesWithoutWarning)
{
    ASSERT_TRUE(nav.initdata(Value(QStringLiteral("~NEW~"))));
    EXPECT_EQ(nav.cnavstatus, QStringLiteral("#NEW#BOF#EOF#"));
    t.answers = {QStringLiteral("N")};
    ASSERT_TRUE(nav.navigate(QStringLiteral("QUIT")));
    EXPECT_TRUE(t.closed);
    // The save question is answered by the fake target, so an entry here could only be a message
    // such as the one shown after deleting the last record.
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(Nav, SavedNewRecordKeepsItsRealKeyInItsSlot)
{
    ASSERT_TRUE(nav.initdata(Value(QStringLiteral("~NEW~"))));
    ASSERT_TRUE(nav.navigate(QStringLiteral("SAVE")));
    // moduleEndedit gives the record key 100, which replaces "~NEW~" in the slot rather than being
    // added beside it.
    EXPECT_EQ(nav.aids, QList<Value>{Value(qint64(100))});
    EXPECT_FALSE(nav.lnew);
}

TEST_F(Nav, RefusedSaveStaysOnTheRecord)
{
    ASSERT_TRUE(nav.initdata(three(0)));
    nav.editaction();
    t.refuseSave = true;
    // The return value alone is left open, as a key may count as handled although the step failed;
    // ruled out is a true result together with a changed slot.
    EXPECT_FALSE(nav.handleKey(Qt::Key_F12, false) && nav.nactiveidindex != 1);
    EXPECT_EQ(nav.nactiveidindex, 1);
    EXPECT_TRUE(nav.leditaction);
}

TEST_F(Nav, UndoBeginsTheSameRecordAgain)
{
    ASSERT_TRUE(nav.initdata(three(1)));
    nav.editaction();
    ASSERT_TRUE(nav.navigate(QStringLiteral("UNDO")));
    // initdata has already logged one "begin:2", so the last two entries are compared to see that
    // the record is begun again after the undo.
    EXPECT_EQ(t.log.mid(t.log.size() - 2),
              (QStringList{QStringLiteral("end:UNDO"), QStringLiteral("begin:2")}));
    EXPECT_FALSE(nav.leditaction);
}

TEST_F(Nav, NewWithoutTheRightIsRefused)
{
    t.rightN = false;
    ASSERT_TRUE(nav.initdata(three(0)));
    EXPECT_FALSE(nav.navigate(QStringLiteral("NEW")));
    EXPECT_FALSE(nav.navigate(QStringLiteral("SAVEANDNEW")));
    // The refusal comes without a placeholder being left in the list.
    EXPECT_EQ(nav.nidcount(), 3);
}

TEST_F(Nav, PromptUnloadAndRetargeting)
{
    ASSERT_TRUE(nav.initdata(three(0)));
    nav.editaction();
    t.answers = {QStringLiteral("C")};
    EXPECT_FALSE(nav.navigate(QStringLiteral("PROMPTUNLOAD")));
    EXPECT_FALSE(t.closed);
    // New data for the open form asks first; Abbrechen keeps the old record.
    t.answers = {QStringLiteral("C")};
    EXPECT_FALSE(nav.initdata(Value(qint64(9))));
    EXPECT_EQ(nav.nidcount(), 3);
    // "J" lets the old record go, and the single key 9 replaces all three slots.
    t.answers = {QStringLiteral("J")};
    EXPECT_TRUE(nav.initdata(Value(qint64(9))));
    EXPECT_EQ(nav.aids, QList<Value>{Value(qint64(9))});
}

TEST_F(Nav, ListLimits)
{
    KeyList big;
    for (int i = 1; i <= 10000; ++i)
        big.keys << Value(qint64(i));
    big.selected = 41;
    nav.linitdatalist = false;
    ASSERT_TRUE(nav.initdata(big));
    // Row 41 counted from 0 holds key 42. With 10000 keys just that one is taken over, while 9999
    // below are kept in full.
    EXPECT_EQ(nav.aids, QList<Value>{Value(qint64(42))});

    FakeTarget t2;
    EditNavigator n2(&t2);
    n2.linitdatalist = false;
    big.keys.removeLast();
    ASSERT_TRUE(n2.initdata(big));
    EXPECT_EQ(n2.nidcount(), 9999);

    script.expectMessage(QStringLiteral("Keine Daten zur Bearbeitung übergeben"));
    FakeTarget t3;
    EditNavigator n3(&t3);
    EXPECT_FALSE(n3.initdata(KeyList()));
    EXPECT_TRUE(script.satisfied());
}

TEST_F(Nav, DetailRecordsWithoutParentKey)
{
    t.foreign = true;
    ASSERT_TRUE(nav.initdata(Value(qint64(4))));
    // An existing detail record opens without a parent key; a new one is refused unless the parent
    // is passed, as with 12 below.
    EXPECT_EQ(t.log.last(), QStringLiteral("begin:4"));
    FakeTarget t2;
    t2.foreign = true;
    EditNavigator n2(&t2);
    EXPECT_FALSE(n2.initdata(Value(QStringLiteral("~NEW~"))));
    FakeTarget t3;
    t3.foreign = true;
    EditNavigator n3(&t3);
    ASSERT_TRUE(n3.initdata(Value(QStringLiteral("~NEW~")), Value(qint64(12))));
    EXPECT_EQ(t3.log.last(), QStringLiteral("begin:~NEW~/12"));
}

TEST_F(Nav, UpdateKeyListOnANewRecord)
{
    ASSERT_TRUE(nav.initdata(three(0)));
    ASSERT_TRUE(nav.navigate(QStringLiteral("NEW")));
    // Key 2 is already in the list, so the placeholder in slot 4 is dropped and slot 2 becomes
    // active. Key 8 below is unknown and no new record is open, so it is appended as slot 4.
    nav.updatekeylist(Value(qint64(2)));
    EXPECT_EQ(nav.nidcount(), 3);
    EXPECT_EQ(nav.nactiveidindex, 2);
    EXPECT_FALSE(nav.lnew);
    nav.updatekeylist(Value(qint64(8)));
    EXPECT_EQ(nav.nidcount(), 4);
    EXPECT_EQ(nav.nactiveidindex, 4);
}

// ---------------------------------------------------------------- key navigator

namespace {

struct KeyNav : ::testing::Test
{
    ScriptedPrompter script;
    ScopedPrompter use{&script};
    xnavigator nav;
    QStringList told; // what the toolbar was told: "F" first reached, "L" last reached
    int moves = 0;

    void SetUp() override
    {
        nav.toolbar = [this](bool atfirst, bool atlast) {
            // An entry is added for every call, even with neither letter, so a place in the middle
            // is recorded too.
            told << QString(atfirst ? QStringLiteral("F") : QString()) +
                        (atlast ? QStringLiteral("L") : QString());
        };
        nav.onnavigate = [this] { ++moves; };
    }
    static KeyList rows(int n, int selected)
    {
        KeyList l;
        for (int i = 1; i <= n; ++i)
            l.keys << Value(qint64(i * 10));
        l.selected = selected;
        return l;
    }
};

} // namespace

TEST_F(KeyNav, OneKeyIsFirstAndLast)
{
    EXPECT_TRUE(nav.initkeys(Value(qint64(17))));
    EXPECT_EQ(nav.ncount, 1);
    EXPECT_EQ(nav.nindex, 1);
    EXPECT_EQ(told, QStringList{QStringLiteral("FL")});
    EXPECT_EQ(nav.getactivekey(), Value(qint64(17)));
    EXPECT_FALSE(nav.next() || nav.prev() || nav.first() || nav.last());
    EXPECT_EQ(moves, 0);
}

TEST_F(KeyNav, ATextKeyBecomesANumberForANumericKey)
{
    ASSERT_TRUE(registerClientSchema());
    const std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("gr"));
    ASSERT_TRUE(bo);
    bo->ckeytype = QStringLiteral("I"); // the groups' counter
    nav.bo = bo.get();
    EXPECT_TRUE(nav.initkeys(Value(QStringLiteral("17"))));
    EXPECT_EQ(nav.aids, QList<Value>{Value(qint64(17))});
}

TEST_F(KeyNav, ListsTakeTheirRowsTheCurrentRowAndTheNewTag)
{
    // The list is a named variable because initkeys changes it: it clears newRecord once the
    // placeholder is appended.
    KeyList l = rows(3, 1);
    EXPECT_TRUE(nav.initkeys(l));
    EXPECT_EQ(nav.ncount, 3);
    EXPECT_EQ(nav.nindex, 2);
    EXPECT_EQ(told.last(), QString());
    l.newRecord = true;
    EXPECT_TRUE(nav.initkeys(l));
    EXPECT_EQ(nav.ncount, 4);
    // The new record wins over the selected row, which would have been slot 2.
    EXPECT_EQ(nav.nindex, 4);
    EXPECT_EQ(nav.getactivekey(), Value(QStringLiteral("~NEW~")));
    EXPECT_FALSE(l.newRecord); // the tag is taken
    EXPECT_EQ(told.last(), QStringLiteral("L"));
    // Without a current row the first one.
    KeyList none = rows(2, -1);
    nav.initkeys(none);
    EXPECT_EQ(nav.nindex, 1);
    // A list as long as the limit gives its current row only.
    KeyList big = rows(10000, 4711);
    EXPECT_TRUE(nav.initkeys(big));
    // Row 4711 counted from 0 holds (4711 + 1) * 10 = 47120.
    EXPECT_EQ(nav.aids, QList<Value>{Value(qint64(47120))});
    // An empty list asks for nothing to edit.
    KeyList empty;
    script.expectMessage(QStringLiteral("Keine Daten zur Bearbeitung übergeben"));
    EXPECT_FALSE(nav.initkeys(empty));
    EXPECT_FALSE(nav.haselements());
    EXPECT_EQ(nav.getactivekey(), Value(QString()));
    EXPECT_TRUE(script.pending().isEmpty());
}

TEST_F(KeyNav, MovesTellTheToolbarAndTheOwner)
{
    KeyList l = rows(3, 0);
    nav.initkeys(l);
    told.clear();
    EXPECT_TRUE(nav.last());
    EXPECT_FALSE(nav.last());
    EXPECT_TRUE(nav.prev());
    EXPECT_TRUE(nav.first());
    EXPECT_FALSE(nav.prev());
    EXPECT_TRUE(nav.next());
    // The slots run 3, 2, 1, 2. The two refused moves, last() on slot 3 and prev() on slot 1, add
    // no entry and do not count as moves.
    EXPECT_EQ(told, (QStringList{QStringLiteral("L"), QString(), QStringLiteral("F"), QString()}));
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(nav.getactivekey(), Value(qint64(20)));
}

TEST_F(KeyNav, ANewRecordAtTheEndIsLeftOrTakesItsKey)
{
    KeyList l = rows(2, 0);
    nav.initkeys(l);
    // Leaving a new record backwards lands on the last key and counts as a move.
    nav.addkey(Value(QStringLiteral("~NEW~")));
    EXPECT_EQ(nav.nindex, 3);
    EXPECT_TRUE(nav.prev());
    EXPECT_FALSE(nav.lnew);
    EXPECT_EQ(nav.ncount, 2);
    EXPECT_EQ(nav.getactivekey(), Value(qint64(20)));
    // Forwards it goes, and there is nowhere further.
    nav.updatekeylist(Value(QStringLiteral("~NEW~")));
    EXPECT_EQ(nav.ncount, 3);
    EXPECT_FALSE(nav.next());
    // next() reports false, yet it has dropped the placeholder, so the count changes without a
    // move.
    EXPECT_EQ(nav.ncount, 2);
    // A new record that became another existing one: the placeholder goes, the key is
    // activated, and lnew waits for the save.
    nav.updatekeylist(Value(QStringLiteral("~NEW~")));
    nav.updatekeylist(Value(qint64(10)));
    // The list was 10, 20, "~NEW~"; key 10 exists in slot 1, so the placeholder goes and no
    // duplicate is made.
    EXPECT_EQ(nav.ncount, 2);
    EXPECT_EQ(nav.nindex, 1);
    EXPECT_TRUE(nav.lnew);
    nav.refreshkey(Value(qint64(10)));
    EXPECT_FALSE(nav.lnew);
    // Saved, the new record's slot holds its real key.
    nav.addkey(Value(QStringLiteral("~NEW~")));
    nav.refreshkey(Value(qint64(99)));
    EXPECT_EQ(nav.aids, (QList<Value>{Value(qint64(10)), Value(qint64(20)), Value(qint64(99))}));
    // The slot now holds 99 and is no longer new, so there is nothing to cancel.
    EXPECT_FALSE(nav.cancelnew());
    // A key not in the list is appended and active.
    nav.activatekey(Value(qint64(5)));
    EXPECT_EQ(nav.ncount, 4);
    EXPECT_EQ(nav.getactivekey(), Value(qint64(5)));
}
