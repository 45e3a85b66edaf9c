// The simple list form over a real table: list, sort buttons, change, remove, print.

#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/dliform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QTest>

namespace kita::test {
namespace {

// Runs the list form against real rows in main.gruppe while a scripted prompter stands in for the
// user. Each test announces the expected questions and messages before the click that raises them,
// and TearDown fails the test if one came unannounced or an announced one never came. The form is
// held in a QPointer because closing it may delete it, and the pointer then turns null instead of
// dangling.
class DliFormTest : public ClientFixture
{
protected:
    DliFormTest() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The names are deliberately out of alphabetical order, so sorting by grunr and by bez
        // gives different lists. In key order, row index n holds grunr n + 1.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez) VALUES "
                                             "(1, 'Zebras'), (2, 'Affen'), (3, 'Bären')")));
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        // The form goes first, so that a prompt raised while it is destroyed is still counted
        // below. If it has already deleted itself, the pointer is null and the delete does
        // nothing.
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Sets the form's declaration before Init(), which does the first read. The ASSERT inside
    // leaves only this helper, not the calling test.
    void open()
    {
        form = new xdliform;
        form->setWindowTitle(QStringLiteral("Gruppen"));
        form->subject = QStringLiteral("Gruppe");
        form->calias = QStringLiteral("gruppe");
        form->cpath = QStringLiteral("%d\\");
        // The order matters to names(): grunr fills column 0 and bez column 1.
        form->cselect = QStringLiteral("grunr, bez");
        form->ckey = QStringLiteral("igrunr");
        form->ceditform = QStringLiteral("demTestGruppe");
        form->setSortButtons(QStringLiteral("Nr"), QStringLiteral("grunr"), QStringLiteral("Bezeichnung"),
                             QStringLiteral("bez"));
        ASSERT_TRUE(form->Init());
    }
    // Reads the names from the widget, top to bottom, not from the table, so a match shows that
    // the list itself was refreshed.
    QStringList names() const
    {
        QStringList l;
        for (int i = 0; i < form->lstListe->topLevelItemCount(); ++i)
            l << form->lstListe->topLevelItem(i)->text(1);
        return l;
    }
    QPointer<xdliform> form;
};

TEST_F(DliFormTest, ListsSortsAndWalks)
{
    open();
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Zebras"), QStringLiteral("Affen"), QStringLiteral("Bären")}));
    EXPECT_EQ(form->lstListe->currentIndex().row(), 0);
    // Fails if either flag is on: on the first row both ways back must be off.
    EXPECT_FALSE(form->toolbarstate.first || form->toolbarstate.prior);
    EXPECT_TRUE(form->toolbarstate.next && form->toolbarstate.last);
    QTest::mouseClick(form->cmdSortBez, Qt::LeftButton);
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Affen"), QStringLiteral("Bären"), QStringLiteral("Zebras")}));
    // Rows count from 0, so LAST on three entries lands on row 2 and PRIOR then on row 1, the only
    // row with neighbours on both sides.
    form->navigate(QStringLiteral("LAST"));
    EXPECT_EQ(form->lstListe->currentIndex().row(), 2);
    EXPECT_FALSE(form->toolbarstate.next || form->toolbarstate.last);
    form->navigate(QStringLiteral("PRIOR"));
    EXPECT_EQ(form->lstListe->currentIndex().row(), 1);
    EXPECT_TRUE(form->toolbarstate.first && form->toolbarstate.next);
}

TEST_F(DliFormTest, ChangeOpensTheEditFormOnAllKeysAtTheSelectedOne)
{
    KeyList got;
    bool opened = false;
    // Stands in for the edit form under the name open() puts in ceditform. It records the key list
    // passed as the first parameter and returns no form, so the test needs no modal window.
    formFactory().add(QStringLiteral("demTestGruppe"), [&](const QList<Value> &params) -> ManagedForm * {
        opened = keyListFromCursor(params.value(0).toString(), got);
        // The edit form changes an entry; the list shows it when it comes back.
        db().exec(QStringLiteral("UPDATE main.gruppe SET bez = 'Affenbande' WHERE grunr = 2"));
        return nullptr;
    });
    open();
    form->lstListe->setCurrentItem(form->lstListe->topLevelItem(1));
    clickButton(form, QStringLiteral("Ändern"));
    ASSERT_TRUE(opened);
    // Must stop the test on a wrong count, since at(1) below needs a second key.
    ASSERT_EQ(got.keys.size(), 3);
    // The selection is a 0-based position, not a key: row 1 gives selected 1, and the key at that
    // position is 2.
    EXPECT_EQ(got.selected, 1);
    EXPECT_EQ(got.keys.at(1).toString(), QStringLiteral("2"));
    // The factory changed only the table, so the new name can appear here only if the form read
    // the list again after the call.
    EXPECT_EQ(names().at(1), QStringLiteral("Affenbande"));
}

TEST_F(DliFormTest, RemoveAsksAndSkipsAttachedEntries)
{
    open();
    // Marks key 1 alone as in use. The form opens on row 0, which is that entry, so the first
    // click needs no selection.
    form->onkeyisattached = [](const Value &k) { return k.toInt() == 1; };
    prompter.expectQuestion(QStringLiteral("Wollen Sie den markierten Eintrag entfernen?"), true);
    clickButton(form, QStringLiteral("Entfernen")); // entry 1 is in use: stays, no message
    EXPECT_EQ(names().size(), 3);
    // Row 2 is grunr 3, which is not attached, so from here the answer alone decides: no keeps the
    // entry, yes removes it.
    form->lstListe->setCurrentItem(form->lstListe->topLevelItem(2));
    prompter.expectQuestion(QStringLiteral("Wollen Sie den markierten Eintrag entfernen?"), false);
    clickButton(form, QStringLiteral("Entfernen"));
    EXPECT_EQ(names().size(), 3);
    prompter.expectQuestion(QStringLiteral("Wollen Sie den markierten Eintrag entfernen?"), true);
    clickButton(form, QStringLiteral("Entfernen"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zebras"), QStringLiteral("Affen")}));
    // The list alone could merely have dropped the row; the count shows that the table lost it
    // too.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.gruppe")).toInt(), 2);
}

// A fault of the form's own reading asks "Fataler Fehler": Wiederholen reads again,
// Ignorieren goes on with an empty list, Abbrechen closes the form.
TEST_F(DliFormTest, FaultsOfTheFormsStepsGoToItsErrorHandler)
{
    // Built by hand instead of through open(), because the select must name a column the table
    // lacks before Init() reads.
    form = new xdliform;
    form->setWindowTitle(QStringLiteral("Gruppen"));
    form->calias = QStringLiteral("gruppe");
    form->cpath = QStringLiteral("%d\\");
    form->cselect = QStringLiteral("grunr, gibtesnicht");
    form->setSortButtons(QStringLiteral("Nr"), QStringLiteral("grunr"), QStringLiteral("Bezeichnung"),
                         QStringLiteral("bez"));
    form->show(); // shown first: its activation re-reads the list once it is open
    QApplication::processEvents();
    prompter.expectChoice(QStringLiteral("[ Fehler Nr 0 ]"), QStringLiteral("W"));
    prompter.expectChoice(QStringLiteral("gibtesnicht"), QStringLiteral("I"));
    ASSERT_TRUE(form->Init());
    EXPECT_EQ(names().size(), 0);
    EXPECT_EQ(prompter.prompts().last().caption, QStringLiteral("Fataler Fehler"));

    // While errors are off only the flag is set.
    form->lseterroroff = true;
    // Sorting reads the list again and hits the missing column once more. No prompt is announced
    // here, so one that appeared would fail the test in TearDown.
    QTest::mouseClick(form->cmdSortBez, Qt::LeftButton);
    EXPECT_TRUE(form->lhaderror);
    // Has to be switched back, or the next click would only set the flag and the announced choice
    // would stay pending.
    form->lseterroroff = false;

    prompter.expectChoice(QStringLiteral("[ Fehler Nr 0 ]"), QStringLiteral("A"));
    QTest::mouseClick(form->cmdSortNr, Qt::LeftButton);
    QApplication::processEvents();
    // The form may be deleted or just hidden by now. The null test comes first so that a deleted
    // form is not dereferenced.
    EXPECT_TRUE(form.isNull() || !form->isVisible());
}

// A rule of the table that refuses a removal shows its text, without double quotes, and
// the entry stays.
TEST_F(DliFormTest, RefusedRuleShowsItsText)
{
    // Only grunr 2 is guarded. RAISE(ABORT) undoes the DELETE and hands its text to the caller as
    // the error; the escaped quotes around Affen are part of that text, which lets the test see
    // them removed.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.gruppe_belegt BEFORE DELETE ON gruppe "
                                         "WHEN old.grunr = 2 BEGIN "
                                         "SELECT RAISE(ABORT, 'Die Gruppe \"Affen\" ist noch belegt'); END")))
        << db().lastError().toStdString();
    open();
    // Row 1 is grunr 2, the one entry the trigger protects.
    form->lstListe->setCurrentItem(form->lstListe->topLevelItem(1));
    prompter.expectQuestion(QStringLiteral("Wollen Sie den markierten Eintrag entfernen?"), true);
    prompter.expectMessage(QStringLiteral("Die Gruppe Affen ist noch belegt"));
    clickButton(form, QStringLiteral("Entfernen"));
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Die Gruppe Affen ist noch belegt"));
    EXPECT_EQ(names().size(), 3);
}

TEST_F(DliFormTest, EmptyTableAndPrintWithoutReport)
{
    // Emptied before open(), so that Init() itself meets a table without rows.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.gruppe")));
    open();
    EXPECT_EQ(names().size(), 0);
    EXPECT_FALSE(form->toolbarstate.first || form->toolbarstate.prior || form->toolbarstate.next ||
                 form->toolbarstate.last);
    // One message for each of the two clicks. No removal question is announced, so Entfernen has
    // to notice the missing selection before it asks.
    prompter.expectMessage(QStringLiteral("Kein Eintrag ausgewählt!"));
    prompter.expectMessage(QStringLiteral("Kein Eintrag ausgewählt!"));
    clickButton(form, QStringLiteral("Ändern"));
    clickButton(form, QStringLiteral("Entfernen"));
    // The groups table has no id and bez fields and the form no print query.
    prompter.expectMessage(QStringLiteral("Report nicht vorhanden"));
    clickButton(form, QStringLiteral("Drucken"));
}

TEST_F(DliFormTest, RightClickMenuNamesTheSubject)
{
    open();
    prompter.expectMenu(QString(), QString());
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), form->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers at once, so the menu has been recorded when the call returns and the
    // event can live on the stack.
    QApplication::sendEvent(form, &e);
    // Guards constLast() below, which must not be called on an empty list.
    ASSERT_FALSE(prompter.prompts().isEmpty());
    QStringList captions;
    for (const MenuEntry &m : prompter.prompts().constLast().entries)
        captions << (m.separator ? QStringLiteral("-") : m.caption);
    // The first three captions begin with the subject set in open(); Schließen stands without it.
    // The ampersands mark the shortcut letters and are compared as part of the text.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Gruppe &Anlegen"), QStringLiteral("Gruppe &Ändern"),
                                     QStringLiteral("Gruppe &Löschen"), QStringLiteral("-"),
                                     QStringLiteral("&Schließen")}));
}

} // namespace
} // namespace kita::test
