// The list grids, the SQL list box and the sort buttons of the simple list and the
// select forms.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "selectfixture.h"
#include "support/clientfixture.h"
#include "ui/forms/dliform.h"
#include "ui/forms/listgrids.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/resultmodel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;

TEST(SortOrder, OnlyFieldListsPass)
{
    // The accepted cases are plain or qualified columns and a function call, each with an optional
    // direction. Refused are an empty text, a trailing comma, a doubled direction, a second
    // statement, a comparison with a comment and a subquery.
    const struct
    {
        const char *order;
        bool ok;
    } cases[] = {
        {"bez", true},
        {"a.name, a.vorname DESC", true},
        {"upper(a.name) asc", true},
        {"", false},
        {"bez; DELETE FROM kind", false},
        {"bez, ", false},
        {"bez desc desc", false},
        {"1=1 --", false},
        {"(select 1)", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isSortOrder(QString::fromUtf8(c.order)), c.ok) << c.order;
    // With a list of names the order must also use only those columns. "BEZ DESC, id" passes
    // because case is ignored, while "name" is well formed but not in the list.
    const QStringList names{QStringLiteral("id"), QStringLiteral("bez")};
    EXPECT_TRUE(isSortOrder(QStringLiteral("BEZ DESC, id"), names));
    EXPECT_FALSE(isSortOrder(QStringLiteral("name"), names));
}

TEST(ListGrids, GridSettingsAndActiveRows)
{
    QWidget form;
    form.resize(600, 400);
    // The grid takes its active row from this property of the form, counted from 1. It is the
    // reason why row 2 is highlighted below.
    form.setProperty("nActiveRecNo", 2);
    auto *g = new xlistgrid(QStringLiteral("grdListe"), &form);
    form.show();
    // Header heights and the grid's size are only settled once the window is shown, so the
    // measurements wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(g->recordsource, QStringLiteral("pk"));
    EXPECT_EQ(g->horizontalHeader()->height(), 17);
    EXPECT_EQ(g->verticalHeader()->defaultSectionSize(), 17);
    EXPECT_TRUE(g->verticalHeader()->isHidden());
    EXPECT_EQ(g->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_FALSE(g->showGrid());
    EXPECT_EQ(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Only whole rows: (400 - 10 - 17) / 17 = 21 rows, 2 + 17 + 357 high.
    g->move(5, 10);
    g->right = 10;
    // The width is what remains between the left position and the right margin: 600 - 5 - 10 =
    // 585.
    g->fittoform();
    EXPECT_EQ(g->size(), QSize(585, 376));
    // With this margin and the smaller form, 300 - 10 - 40 = 250 pixels are left. After the
    // heading that is room for 13 whole rows, and the width becomes 500 - 5 - 10 = 485.
    g->bottom = 40;
    form.resize(500, 300); // kept on every resize of the form
    EXPECT_EQ(g->size(), QSize(485, 2 + 17 + 13 * 17));

    QColor back;
    QColor fore;
    bool bold = false;
    g->rowlook(2, back, fore, bold);
    EXPECT_EQ(back, QColor(0, 100, 150));
    EXPECT_EQ(fore, QColor(Qt::white));
    EXPECT_TRUE(bold);
    // The same variables are passed again, so this also shows that rowlook() sets all three and
    // resets bold for a row that is not active.
    g->rowlook(1, back, fore, bold);
    EXPECT_EQ(back, QColor(255, 255, 242));
    EXPECT_EQ(fore, QColor(Qt::black));
    EXPECT_FALSE(bold);

    // The standard list grid marks its active row only while it has the focus.
    auto *sg = new xstdlistgrid(QStringLiteral("grdStd"), &form);
    auto *other = new QLineEdit(&form);
    QueryResult names;
    // The data has two columns, but the standard grid's model reports only one, so just the first
    // is shown.
    names.columns = {ColumnInfo{QStringLiteral("text"), u'C'}, ColumnInfo{QStringLiteral("other"), u'C'}};
    for (const char *t : {"Anna", "Ben", "Cem"})
        names.rows.append({Value(QString::fromUtf8(t)), Value(QStringLiteral("-"))});
    sg->gridmodel()->setRows(names, QString());
    EXPECT_EQ(sg->gridmodel()->columnCount(), 1);
    EXPECT_EQ(sg->gridmodel()->index(1, 0).data().toString(), QStringLiteral("Ben"));
    EXPECT_EQ(sg->editTriggers(), QAbstractItemView::NoEditTriggers);
    sg->show();
    other->show();
    // A widget can only hold the keyboard focus in the active window, so the form is activated
    // before the focus checks.
    form.activateWindow();
    sg->setCurrentIndex(sg->gridmodel()->index(1, 0));
    // Row index 1 is current already, but without the focus the grid reports 0, meaning no active
    // row.
    EXPECT_EQ(sg->nactiverecno, 0);
    sg->setFocus();
    // Lets pending focus and activation events be handled before the state is read.
    QApplication::processEvents();
    ASSERT_TRUE(sg->hasFocus());
    EXPECT_EQ(sg->nactiverecno, 2);
    // While the grid has the focus the active row follows the current one: index 2 becomes record
    // 3.
    sg->setCurrentIndex(sg->gridmodel()->index(2, 0));
    EXPECT_EQ(sg->nactiverecno, 3);
    sg->rowlook(3, back, fore, bold);
    EXPECT_EQ(back, QColor(0, 0, 128));
    EXPECT_EQ(fore, QColor(Qt::white));
    sg->rowlook(1, back, fore, bold);
    EXPECT_EQ(back, QColor(Qt::white));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(sg->nactiverecno, 0);
}

namespace kita::test {
namespace {

// Provides three groups and, on request, a simple list form with its sort buttons. The form is
// created by open(), so tests that need only the tables can do without it.
class ListDataTest : public ClientFixture
{
protected:
    ListDataTest() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The names are not in alphabetical order by number, so sorting by number and sorting by
        // name give different lists and cannot be confused.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez) VALUES "
                                             "(1, 'Zebras'), (2, 'Affen'), (3, 'Bären')")));
    }
    // Also correct for tests that never call open(): the pointer is then null, and deleting null
    // does nothing.
    void TearDown() override { delete form; }
    void open()
    {
        form = new xdliform;
        form->setWindowTitle(QStringLiteral("Gruppen"));
        form->calias = QStringLiteral("gruppe");
        form->cpath = QStringLiteral("%d\\");
        // The key is selected under the alias id. The sort orders use the names of this select
        // list, which is why "id" is accepted later and "name" is not.
        form->cselect = QStringLiteral("grunr AS id, bez");
        form->ckey = QStringLiteral("igrunr");
        ASSERT_TRUE(form->Init());
        // Created after Init(), once the form has its list and its select settings.
        slb = new xdlisortlistbuttons(form, form);
    }
    QStringList names() const
    {
        QStringList l;
        for (int i = 0; i < form->lstListe->topLevelItemCount(); ++i)
            l << form->lstListe->topLevelItem(i)->text(1);
        return l;
    }
    QString current() const
    {
        // With no current entry the result is an empty string, so a lost selection shows up as a
        // failed comparison.
        const QTreeWidgetItem *i = form->lstListe->currentItem();
        return i ? i->text(1) : QString();
    }
    QPointer<xdliform> form;
    xdlisortlistbuttons *slb = nullptr;
};

TEST_F(ListDataTest, GridAndListReadTheirSources)
{
    // The cursor is named "pk" because that is the record source a new grid starts with, so
    // requery() needs no further setting.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("pk"),
                               QStringLiteral("SELECT grunr, bez FROM main.gruppe ORDER BY grunr")));
    xgrid g(QStringLiteral("grdTest"));
    ASSERT_TRUE(g.requery());
    EXPECT_EQ(g.model()->rowCount(), 3);
    EXPECT_EQ(g.model()->index(2, 1).data().toString(), QStringLiteral("Bären"));
    // A source that does not exist makes requery() fail and also empties the grid, so no rows of
    // the earlier source remain visible.
    g.recordsource = QStringLiteral("nichtda");
    EXPECT_FALSE(g.requery());
    EXPECT_EQ(g.model()->rowCount(), 0);

    xlist l(QStringLiteral("lstGruppen"));
    l.rowsource = QStringLiteral("SELECT bez, grunr FROM main.gruppe WHERE grunr >= ? ORDER BY bez");
    // The value is bound to the placeholder in the row source. With 2 the condition leaves groups
    // 2 and 3, in the order Affen, Bären.
    l.rowsourceparams = {Value(qint64(2))};
    ASSERT_TRUE(l.requery());
    ASSERT_EQ(l.getlistcount(), 2);
    // The visible text joins the selected columns with a blank, while the user data holds the
    // value of the first column alone.
    EXPECT_EQ(l.item(0)->text(), QStringLiteral("Affen 2"));
    EXPECT_EQ(l.item(1)->data(Qt::UserRole).toString(), QStringLiteral("Bären"));
}

TEST_F(ListDataTest, SimpleListSortButtonsKeepTheEntry)
{
    open();
    ASSERT_NE(slb->cmdS1, nullptr);
    EXPECT_EQ(slb->cmdS1->objectName(), QStringLiteral("cmdS1"));
    EXPECT_EQ(slb->cmdS1->text(), QStringLiteral("Nr"));
    EXPECT_EQ(slb->cmdS2->text(), QStringLiteral("Bezeichnung"));
    form->lstListe->setCurrentItem(form->lstListe->topLevelItem(2)); // Bären

    QTest::mouseClick(slb->cmdS2, Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"Affen", "Bären", "Zebras"}));
    // The entry moved from the third place to the second and is still current, so it is found
    // again by its identity and not by its row.
    EXPECT_EQ(current(), QStringLiteral("Bären"));
    QTest::mouseClick(slb->cmdS2, Qt::LeftButton); // the second click sorts descending
    EXPECT_EQ(names(), (QStringList{"Zebras", "Bären", "Affen"}));
    EXPECT_EQ(current(), QStringLiteral("Bären"));
    // Changing to the other button starts ascending again, although the last click had sorted
    // descending.
    QTest::mouseClick(slb->cmdS1, Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"Zebras", "Affen", "Bären"}));
    EXPECT_EQ(form->lstListe->currentIndex().row(), 2);
    // The cursor the list was read into.
    EXPECT_EQ(cursor::count(db(), QStringLiteral("cgruppe")), 3);

    // The form's condition holds; orders that are not the table's own are refused.
    form->cwhere = QStringLiteral("grunr # 2");
    xdatareader reader;
    ASSERT_TRUE(slb->buildlistsql(QStringLiteral("bez"), reader));
    EXPECT_TRUE(reader.csql.contains(QStringLiteral("ORDER BY bez"))) << reader.csql.toStdString();
    ASSERT_TRUE(slb->applyorder(QStringLiteral("bez")));
    EXPECT_EQ(names(), (QStringList{"Bären", "Zebras"}));
    EXPECT_FALSE(slb->applyorder(QStringLiteral("bez; DELETE FROM gruppe")));
    // A well-formed order is not enough: "name" is no column of this list and is refused. The list
    // then still shows the result of the last accepted order.
    EXPECT_FALSE(slb->applyorder(QStringLiteral("name")));
    EXPECT_EQ(names(), (QStringList{"Bären", "Zebras"}));
    // Counts the table itself, not the list, to show that the refused text never ran as a
    // statement.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.gruppe")).toInt(), 3);

    // Nothing left: an empty list, no failure.
    form->cwhere = QStringLiteral("grunr > 10");
    EXPECT_TRUE(slb->applyorder(QStringLiteral("id")));
    EXPECT_TRUE(names().isEmpty());
}

} // namespace
} // namespace kita::test

class SelectSortTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        // Surnames and first names sort differently. By surname the children come as Huber, Meier,
        // Zeller, by first name as Anna Meier, Ben Zeller, Cem Huber.
        addChild(1, QStringLiteral("Meier"), QStringLiteral("Anna"), QDate(2019, 5, 3), QDate(2022, 9, 1), 1);
        addChild(2, QStringLiteral("Huber"), QStringLiteral("Cem"), QDate(2020, 9, 2), QDate(2023, 9, 1), 2);
        addChild(3, QStringLiteral("Zeller"), QStringLiteral("Ben"), QDate(2018, 9, 2), QDate(2023, 9, 15),
                 1);
    }
    QStringList names(xselectform &f)
    {
        QStringList out;
        auto *m = f.slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
};

TEST_F(SelectSortTest, ResultListSortButtonsSetTheOrderAndKeepTheEntry)
{
    xselectform f(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    ASSERT_TRUE(f.Init());
    xdsfsortlistbuttons slb(&f);
    slb.definebuttons({{QStringLiteral("Name"), 100, QStringLiteral("a.name")},
                       {QStringLiteral("Vorname"), 80, QStringLiteral("a.vorname desc")}});
    // Buttons count from 1, and a number beyond the defined ones gives a null pointer.
    ASSERT_NE(slb.button(2), nullptr);
    EXPECT_EQ(slb.button(3), nullptr);
    EXPECT_EQ(slb.button(2)->text(), QStringLiteral("Vorname"));

    EXPECT_FALSE(slb.applyorder(QStringLiteral("a.name"))); // nothing listed yet
    ASSERT_TRUE(f.search());
    f.slm->setCurrentKey(Value(qint64(3)));
    // A further marked row besides the current one.
    QItemSelectionModel *sel = f.slm->lstList->selectionModel();
    ASSERT_NE(sel, nullptr);
    // Picks a row that is certainly not the current one, whatever order the search returned: 1
    // when row 0 is current, otherwise 0.
    const int other = f.slm->lstList->currentIndex().row() == 0 ? 1 : 0;
    // Select without Clear adds the row to the selection and leaves the current row as it is, so
    // two keys are marked.
    sel->select(f.slm->lstList->model()->index(other, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(f.slm->markedKeys().size(), 2);

    QTest::mouseClick(slb.button(1), Qt::LeftButton);
    EXPECT_EQ(names(f), (QStringList{"Huber", "Meier", "Zeller"}));
    EXPECT_EQ(f.slm->currentKey().toInt(), 3);
    EXPECT_EQ(f.slm->markedKeys().size(), 1); // only the remembered entry is selected again
    EXPECT_TRUE(f.sm.SQL.corder.contains(QStringLiteral("a.name")));

    // "desc" in the sort text: descending first.
    QTest::mouseClick(slb.button(2), Qt::LeftButton);
    EXPECT_EQ(names(f), (QStringList{"Huber", "Zeller", "Meier"}));
    EXPECT_EQ(f.slm->currentKey().toInt(), 3);
    // The second click reverses the button's own order. As that one is descending, the list now
    // runs ascending by first name: Anna, Ben, Cem.
    QTest::mouseClick(slb.button(2), Qt::LeftButton);
    EXPECT_EQ(names(f), (QStringList{"Meier", "Zeller", "Huber"}));

    // Refused before anything is read, so the list keeps the order of the last click.
    EXPECT_FALSE(slb.applyorder(QStringLiteral("a.name; DROP TABLE kind")));
    EXPECT_EQ(names(f), (QStringList{"Meier", "Zeller", "Huber"}));
}
