// The item list box over a client's catalogue and the extended mover lists, driven by
// clicks, keys and the pick dialog.

#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/itemlist.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/xform.h"
#include "ui/hooks.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

QStringList texts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Joins the first columns of each top-level row with a bar, so that a whole row can be compared as
// one string such as "Ben|Gruppe B|101".
QStringList rows(const QTreeWidget *l, int columns = 1)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << l->topLevelItem(i)->text(c);
        out << cells.join(u'|');
    }
    return out;
}

// Sets up a form with one item list box over the kategori table of a client, filled with three
// categories. The window stays closed until a test calls open(), since the conversion of stored
// values needs none.
class ItemLists : public ClientFixture
{
protected:
    ItemLists() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The pick dialog is looked up by its form type in the test below, so the dialog forms are
        // registered before any box can ask for one.
        registerUiDialogForms(formFactory());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kategori (bez, mnr) VALUES ('Allergie', 1), "
                                             "('Brille', 1), ('Vegetarisch', 1)")));
        // The form is the parent and deletes the box; the fixture keeps only a plain pointer to
        // it.
        box = new xitemslistbox(QStringLiteral("lstMerkmale"), &form);
        box->catid = QStringLiteral("kg");
        box->category = QStringLiteral("%d\\kategori");
        box->tableid = QStringLiteral("ad");
        box->field = QStringLiteral("kategorien");
        box->caption = QStringLiteral("Merkmale");
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(box);
        form.cmoduleid = QStringLiteral("ki");
    }
    void open()
    {
        form.resize(300, 140);
        form.afterforminit();
        form.show();
        // A failed ASSERT in a helper leaves just the helper, so the calling test would go on with
        // a window that is not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    xform form;
    xitemslistbox *box = nullptr;
};

// Only the visible list is sorted; textvalue and getvalue() keep the stored order. Blank entries
// are dropped from the list and from the value, but still leave their separator in textvalue: "
// ;Brille; ;" shows as "Brille;  " and returns as ";Brille;". A value stored without outer
// semicolons gets them on the way back.
TEST_F(ItemLists, StoredValueComesBackUnchangedAndShowsSorted)
{
    const struct
    {
        const char *stored, *shown, *text, *back;
    } cases[] = {
        {";Vegetarisch;Allergie;", "Allergie|Vegetarisch", "Vegetarisch; Allergie", ";Vegetarisch;Allergie;"},
        {"", "", "", ""},
        {"  ;Brille; ;", "Brille", "Brille;  ", ";Brille;"},
        {"Brille", "Brille", "Brille", ";Brille;"},
    };
    for (const auto &c : cases) {
        box->setvalue(QString::fromUtf8(c.stored));
        EXPECT_EQ(texts(box->List).join(u'|'), QString::fromUtf8(c.shown)) << c.stored;
        EXPECT_EQ(box->textvalue, QString::fromUtf8(c.text)) << c.stored;
        EXPECT_EQ(box->getvalue(), QString::fromUtf8(c.back)) << c.stored;
    }
}

TEST_F(ItemLists, TheListPicksInTheDialogOnlyWithTheRightToChange)
{
    box->setvalue(QStringLiteral(";Vegetarisch;"));
    open();
    // Set up before the key press, because F3 does not return until the dialog is closed; the
    // lambda operates the dialog meanwhile.
    whenModal([](QWidget *w) {
        auto *f = w->findChild<sysfrmpickitems *>();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Merkmale auswählen"));
        doubleClickRow(f->oMover->lstSource, 0); // "Allergie"
        clickButton(f, QStringLiteral("cmdOK"));
    });
    box->List->setFocus();
    press(box->List, Qt::Key_F3);
    // The picked entry goes to the end of the stored value, while the list sorts it to the front.
    EXPECT_EQ(box->getvalue(), QStringLiteral(";Vegetarisch;Allergie;"));
    EXPECT_EQ(texts(box->List), (QStringList{QStringLiteral("Allergie"), QStringLiteral("Vegetarisch")}));
    EXPECT_TRUE(form.leditaction);
    renderPng(&form, QStringLiteral("xitemslistbox"));

    // Without the right: the button is off and neither a double click nor F3 opens anything.
    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'e'; };
    // Shown again so that the button is checked in the state it has after the resolver was
    // replaced.
    form.hide();
    form.show();
    EXPECT_FALSE(box->cmdPickItems->isEnabled());
    doubleClickRow(box->List, 0);
    press(box->List, Qt::Key_F3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->getvalue(), QStringLiteral(";Vegetarisch;Allergie;"));
}

// Puts an extended mover into a visible form without any rows; each test calls fill() with the
// number of data columns it needs.
class ExtMover : public ::testing::Test, public TestClient
{
protected:
    void SetUp() override
    {
        mover = new xextmoverlists(&form);
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(mover);
        form.resize(400, 200);
        form.show();
    }
    // The column count is set before the rows are added. The third column is the character code of
    // the name's second letter, which gives Ben 101 and Emma 109 and makes rows easy to tell apart
    // when they move.
    void fill(int columns = 1)
    {
        mover->ndatacols = columns;
        for (const char *name : {"Anna", "Ben", "Clara", "David", "Emma"})
            mover->addsourceitem({QString::fromLatin1(name), QStringLiteral("Gruppe ") + QLatin1Char(name[0]),
                                  QString::number(int(name[1]))});
    }
    xform form;
    xextmoverlists *mover = nullptr;
};

TEST_F(ExtMover, TheLimitStopsAddingAndTheRestStayMarked)
{
    fill();
    mover->nmaxselected = 3;
    mover->lstSource->setFocus();
    // The question mark marks all rows of the source list, here five.
    QTest::keyClick(mover->lstSource, '?', Qt::ShiftModifier);
    EXPECT_EQ(mover->lstSource->selectedItems().size(), 5);
    // Five rows are marked but three is the limit, so the first three move in list order and David
    // and Emma remain marked in the source.
    clickButton(&form, QStringLiteral("cmdAdd"));
    EXPECT_EQ(rows(mover->lstSelected), (QStringList{"Anna", "Ben", "Clara"}));
    EXPECT_EQ(rows(mover->lstSource), (QStringList{"David", "Emma"}));
    EXPECT_EQ(mover->lstSource->selectedItems().size(), 2);
    EXPECT_TRUE(form.leditaction);
    // Indexes from these lookups start at 1 and 0 means not found: Ben is the second selected row
    // and no longer in the source. Blanks around the name are ignored.
    EXPECT_EQ(mover->getselectedindex(QStringLiteral(" Ben ")), 2);
    EXPECT_EQ(mover->getsourceindex(QStringLiteral("Ben")), 0);
    clickButton(&form, QStringLiteral("cmdRemoveAll"));
    EXPECT_EQ(mover->lstSelected->topLevelItemCount(), 0);
    EXPECT_EQ(mover->lstSource->topLevelItemCount(), 5);
}

TEST_F(ExtMover, MultipleEntriesStayAvailableAndDataColumnsTravel)
{
    fill(3);
    mover->lmultipleentrys = true;
    // In this mode the source row is copied and not moved, so the same row can be taken twice.
    doubleClickRow(mover->lstSource, 1);
    doubleClickRow(mover->lstSource, 1);
    EXPECT_EQ(rows(mover->lstSelected, 3), (QStringList{"Ben|Gruppe B|101", "Ben|Gruppe B|101"}));
    EXPECT_EQ(mover->lstSource->topLevelItemCount(), 5);
    doubleClickRow(mover->lstSelected, 0);
    EXPECT_EQ(mover->lstSelected->topLevelItemCount(), 1);
    EXPECT_EQ(mover->lstSource->topLevelItemCount(), 5); // removing gives nothing back

    // Without multiple entries a row goes there and back with its three columns.
    mover->lmultipleentrys = false;
    // One Ben is still selected from the part above; removing it leaves Emma as the only selected
    // row. The position counts from 1, like the result of getsourceindex() passed on below.
    mover->removeselected(1);
    mover->addselected(mover->getsourceindex(QStringLiteral("Emma")));
    EXPECT_EQ(rows(mover->lstSelected, 3), QStringList{"Emma|Gruppe E|109"});
    // cmdRemove acts on marked rows, so the row is marked first.
    mover->lstSelected->topLevelItem(0)->setSelected(true);
    clickButton(&form, QStringLiteral("cmdRemove"));
    EXPECT_EQ(rows(mover->lstSource, 3).last(), QStringLiteral("Emma|Gruppe E|109"));
    renderPng(&form, QStringLiteral("xextmoverlists"));
}

} // namespace
} // namespace kita::test
