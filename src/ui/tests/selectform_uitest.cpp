/*
 * Drives the search form against the local client database by typing, clicking and pressing keys
 * as a user would. The fixture adds five children and makeForm builds a search or pick form; a
 * search then fills the list in slm, which the tests read back through its model, its marks and
 * its current key. Rights, settings, printing and editing are replaced through hooks, so a test
 * can see what the form asked for. Questions and messages are announced to the prompter before the
 * action that raises them, and most tests end by checking that it is satisfied.
 */
#include "data/bo.h"
#include "data/bofactory.h"
#include "data/cursors.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "selectfixture.h"
#include "support/formsettings.h"
#include "support/widgets.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/hooks.h"
#include "ui/listviews.h"
#include "ui/selectdefinitions.h"
#include "ui/statuscontrol.h"
#include "ui/xformlogic.h"
#include "util/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Tells the base class which table and key field a child record has. registerKindForm gives one to
// the edit form, and bokindgeprueft adds a check on removal.
class bokind : public xbo
{
public:
    bokind()
    {
        cprimarytable = QStringLiteral("kind");
        ckeyfield = QStringLiteral("kindnr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("ki");
        cname = QStringLiteral("Kind");
    }
};

// The children's own business object: it refuses to remove Meier.
class bokindgeprueft : public bokind
{
public:
    bool beforedeletedataset() override
    {
        // The name is trimmed before comparing, so padding blanks do not matter. What MsgInfo
        // returns becomes the answer, and DeleteGoesThroughTheSubjectsBusinessObject expects the
        // record to stay after it.
        if (ds.value(QStringLiteral("name")).toString().trimmed() == u"Meier")
            return MsgInfo(QStringLiteral("Dieses Kind kann nicht entfernt werden."));
        return true;
    }
};

// The children's edit form, registered by name as the program registers its forms; the
// last one opened is kept.
QPointer<xemform> g_kindForm;
// The function given to the factory runs at each opening and makes a new form, so g_kindForm
// points to the latest one. As a QPointer it turns null by itself once that form is deleted.
void registerKindForm()
{
    xemform::registerForm(formFactory(), QStringLiteral("demkind"), [] {
        auto *f = new xemform(std::make_unique<bokind>());
        f->ccaption = QStringLiteral("Kind");
        // One text box bound to the field name is enough for a test to read which record the form
        // stands on.
        FormBuilder b(f->emframe());
        b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
        g_kindForm = f;
        return f;
    });
}

} // namespace

// Extends the shared database with five children of client 1 and keeps the settings in memory.
// Unlike the server fixture there is no other client's child and no name with a backslash, so the
// expected lists are shorter.
class SelectFormTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        // The hook points at a member of the fixture. GoogleTest builds a new fixture for each
        // test, so a default view stored by one test is not found by the next.
        uiHooks().formSettings = &settings;
        // Meier and O'Neil are in group 1, "Mäuse", and the other three in group 2, "Bären". The
        // admission dates run from 01.09.2022 to 08.01.2024, and the expected results of the
        // period searches follow from them.
        addChild(1, QStringLiteral("Meier"), QStringLiteral("Anna"), QDate(2019, 5, 3), QDate(2022, 9, 1), 1);
        addChild(2, QStringLiteral("Meißner"), QStringLiteral("Ben"), QDate(2020, 9, 2), QDate(2023, 9, 1),
                 2);
        addChild(3, QStringLiteral("O'Neil 100%_x"), QStringLiteral("Cem"), QDate(2018, 9, 2),
                 QDate(2023, 9, 15), 1);
        addChild(4, QStringLiteral("100x_Kind"), QStringLiteral("Dora"), QDate(2018, 9, 1), QDate(2024, 1, 8),
                 2);
        addChild(5, QStringLiteral("Drop; DELETE FROM kind"), QStringLiteral("Eva"), QDate(2018, 9, 1),
                 QDate(2024, 1, 8), 2);
    }

    // With pick set, the form is the variant for choosing a record: it uses the dpfkind list and
    // hands back a key. A further call points name, period and group at the newer form's widgets.
    std::unique_ptr<xselectform> makeForm(bool pick = false)
    {
        auto f =
            std::make_unique<xselectform>(pick ? QStringLiteral("dpfKind") : QStringLiteral("dsfKind"),
                                          pick ? QStringLiteral("dpfkind") : QStringLiteral("dsfkind"), pick);
        name = f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<QLineEdit>();
        const SelectCriterion dates =
            f->addPeriod(QStringLiteral("szrDaAufndat"), QStringLiteral("Aufnahme"));
        period = {dates.as<QLineEdit>(QStringLiteral("txtDatumVon")),
                  dates.as<QLineEdit>(QStringLiteral("txtDatumbis"))};
        group = f->addCombo(QStringLiteral("cboNaGrunr_gr"), QStringLiteral("Gruppe")).as<QComboBox>();
        EXPECT_TRUE(f->Init());
        // Several tests click a row at its rectangle on the screen, so the form needs a size and
        // has to be shown.
        f->resize(760, 420);
        f->show();
        return f;
    }
    // The names come in the order of the list, so a test that compares them unsorted checks the
    // sorting too.
    QStringList names(xselectform &f)
    {
        QStringList out;
        auto *m = f.slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }

    MemorySettings settings;
    QLineEdit *name = nullptr;
    QPair<QLineEdit *, QLineEdit *> period;
    QComboBox *group = nullptr;
};

TEST_F(SelectFormTest, CriteriaFindTheRightRows)
{
    auto f = makeForm();
    // Before the first search there is no row to edit, so the button is off; a search with results
    // turns it on.
    EXPECT_FALSE(f->cmdDsEdit->isEnabled());
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meier", "Meißner"}));
    EXPECT_TRUE(f->cmdDsEdit->isEnabled());

    // The name box still holds "Mei". Of the two names found before, only Meißner, admitted on
    // 01.09.2023, lies within the period.
    QTest::keyClicks(period.first, QStringLiteral("01.09.2023"));
    QTest::keyClicks(period.second, QStringLiteral("31.12.2023"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meißner"}));

    f->reset();
    group->setCurrentIndex(group->findText(QStringLiteral("Mäuse")));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meier", "O'Neil 100%_x"}));

    // A preset period fills from and to; the group combo takes typed letters.
    f->reset();
    auto *range = control<xcombodaterange>(f.get(), QStringLiteral("cboZeitraum"));
    ASSERT_NE(range, nullptr);
    const int lastYear = range->findText(QStringLiteral("Letztes Jahr"));
    // Setting the index from code does not raise activated, which Qt keeps for a choice by the
    // user, so the signal is raised by hand. With today at 01.09.2024, last year runs from
    // 01.01.2023 to 31.12.2023.
    range->setCurrentIndex(lastYear);
    Q_EMIT range->activated(lastYear);
    EXPECT_EQ(period.first->text(), QStringLiteral("01.01.2023"));
    EXPECT_EQ(period.second->text(), QStringLiteral("31.12.2023"));
    group->setFocus();
    QTest::keyClicks(group, QStringLiteral("b"));
    // The second letter is sent as a key event with its own text. Together "b" and "ä" must lead
    // to "Bären", so the combo has to join letters typed one after another and ignore their case.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("ä"));
    QApplication::sendEvent(group, &umlaut);
    EXPECT_EQ(group->currentText(), QStringLiteral("Bären"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    // The preset period is still set: of the three children in "Bären", two were admitted on
    // 08.01.2024 and fall outside 2023.
    EXPECT_EQ(names(*f), (QStringList{"Meißner"}));

    // Quotes, "%", "_" and SQL words are searched literally.
    const QList<QPair<QString, QStringList>> literal = {
        {"'", {"O'Neil 100%_x"}},
        {"0%_", {"O'Neil 100%_x"}},
        {"_", {"100x_Kind", "O'Neil 100%_x"}},
        {"; DELETE FROM", {"Drop; DELETE FROM kind"}},
        {"%", {"O'Neil 100%_x"}},
    };
    for (const auto &c : literal) {
        // The reset empties the name box, to which keyClicks would otherwise add, and also takes
        // away the period and the group of the step before.
        f->reset();
        QTest::keyClicks(name, c.first);
        QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
        QStringList got = names(*f);
        got.sort();
        EXPECT_EQ(got, c.second) << c.first.toStdString();
    }
    EXPECT_EQ(f->slm->nrecords, 1);

    // A render of the form, looked at by hand.
    f->reset();
    // After the reset nothing is entered, so the search asks whether to go on without criteria.
    // The question comes up during the click and has to be announced before it; true answers yes.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    renderPng(f.get(), QStringLiteral("selectform"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SelectFormTest, MarksSortEditNewDelete)
{
    auto f = makeForm();
    // Reads the whole list directly through the select module, without the question that a click
    // on "Suchen" with empty criteria raises.
    f->sm.select(QStringLiteral("ALL"), true);
    ASSERT_EQ(f->slm->nrecords, 5);
    EXPECT_EQ(names(*f).first(), QStringLiteral("100x_Kind")); // initial order by name
    // By name Meißner stands in row 3. By first name the order begins Anna, Ben, so the record
    // moves to row 1, and the current key has to move along with it.
    f->slm->setCurrentKey(Value(qint64(2)));
    f->slm->sortByColumn(1); // Vorname
    EXPECT_EQ(names(*f).first(), QStringLiteral("Meier"));
    EXPECT_EQ(f->slm->currentKey(), Value(qint64(2))); // still current after sorting

    QString opened;
    Value openedKey;
    // An editor set here is called in place of opening the edit form, so the test can note form
    // name, key and the flag for a new record.
    f->slm->editor = [&](const QString &form, const Value &key, bool isNew) {
        opened = form + (isNew ? QStringLiteral(":new") : QString());
        openedKey = key;
    };
    QTest::mouseClick(f->cmdDsEdit, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("demkind"));
    EXPECT_EQ(openedKey, Value(qint64(2)));
    QTest::mouseClick(f->cmdNew, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("demkind:new"));

    // Mark two rows and delete them; without the right nothing goes.
    f->slm->lstList->selectRow(0);
    // selectRow replaces the selection, so the second row is added to it through the selection
    // model. Sorted by first name, the two rows are Meier and Meißner.
    f->slm->lstList->selectionModel()->select(f->slm->lstList->model()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(f->slm->markedKeys().size(), 2);
    // The right with the letter "d" is refused. No question is announced for this click, and the
    // five rows must remain.
    uiHooks().rightsResolver = [](const QString &, QChar l) { return l != u'd'; };
    QTest::mouseClick(f->cmdDsDelete, Qt::LeftButton);
    EXPECT_EQ(f->slm->nrecords, 5);
    // With an empty resolver the same click is allowed again and leads to the question.
    uiHooks().rightsResolver = {};
    prompter.expectQuestion(QStringLiteral("markierten Kinder wirklich löschen"), true);
    QTest::mouseClick(f->cmdDsDelete, Qt::LeftButton);
    EXPECT_EQ(f->slm->nrecords, 3);
    // The list could lose rows without the table doing so, so the table is counted as well: five
    // less two leaves three.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), 3);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Double click, "Ändern", "Neu" and F7 open the list's edit form by its name, over the
// keys of the list: at the row chosen, or at a new record after them.
TEST_F(SelectFormTest, EditAndNewOpenTheListsEditForm)
{
    // The list opens its edit form by the name "demkind", so that name has to be in the factory
    // before the first double click.
    registerKindForm();
    auto f = makeForm();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(names(*f), (QStringList{"Meier", "Meißner"}));
    QTableView *list = f->slm->lstList;
    // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the view
    // around it.
    const auto rowCenter = [list](int row) {
        return list->visualRect(list->model()->index(row, 0)).center();
    };
    // A form that did not open is noted as a failure under its label, and the null handed back
    // lets the caller's if skip the details without a crash.
    const auto opened = [](const char *what) -> xemform * {
        EXPECT_FALSE(g_kindForm.isNull()) << what;
        return g_kindForm.data();
    };
    const auto nameShown = [](xemform *e) { return control<xtextbox>(e, QStringLiteral("txtName"))->text(); };
    // Closes the edit form and carries out postponed deletions at once, since no event loop runs
    // between the steps. The pointer is cleared, so the next check cannot mistake the old form for
    // a new one.
    const auto close = [] {
        if (g_kindForm)
            g_kindForm->closeForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_kindForm.clear();
    };

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(1));
    if (xemform *e = opened("double click")) {
        EXPECT_EQ(nameShown(e), QStringLiteral("Meißner"));
        // The form can move through the two keys the search found. The active index counts from 1,
        // so row 1 of the list is index 2.
        EXPECT_EQ(e->nav.nidcount(), 2);
        EXPECT_EQ(e->nav.nactiveidindex, 2);
    }
    close();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rowCenter(0));
    QTest::mouseClick(f->cmdDsEdit, Qt::LeftButton);
    if (xemform *e = opened("Ändern")) {
        EXPECT_EQ(nameShown(e), QStringLiteral("Meier"));
        EXPECT_EQ(e->nav.nactiveidindex, 1);
    }
    close();

    QTest::mouseClick(f->cmdNew, Qt::LeftButton);
    if (xemform *e = opened("Neu")) {
        EXPECT_TRUE(e->em()->lnew);
        // The new record takes a place after the two found, which makes three, and its name box is
        // empty.
        EXPECT_EQ(e->nav.nidcount(), 3);
        EXPECT_TRUE(nameShown(e).isEmpty());
    }
    close();

    // The key is pressed in the search form's name box, so F7 has to work from a criterion and do
    // the same as "Neu".
    QTest::keyClick(name, Qt::Key_F7);
    if (xemform *e = opened("F7")) {
        EXPECT_TRUE(e->em()->lnew);
    }
    close();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// A search again and a print keep the row the user stands on and the marks; a smaller
// result keeps the row number within the list.
TEST_F(SelectFormTest, SearchAndPrintKeepThePlaceAndTheMarks)
{
    auto f = makeForm();
    QList<int> printedMarks;
    // Stands in for the print and keeps the number of marks handed over; returning true reports
    // success.
    uiHooks().listResultReportRunner = [&](const QString &, const QString &, const QList<Value> &marked) {
        printedMarks << int(marked.size());
        return true;
    };
    QTableView *list = f->slm->lstList;
    const auto click = [list](int row, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, m,
                          list->visualRect(list->model()->index(row, 0)).center());
    };
    // Gives the marked keys as sorted text, so the order in which the rows were marked plays no
    // part.
    const auto marks = [&f] {
        QStringList keys;
        for (const Value &k : f->slm->markedKeys())
            keys << k.toString();
        keys.sort();
        return keys;
    };
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(f->slm->nrecords, 5);
    // By name the rows are 100x_Kind, Drop, Meier, Meißner and O'Neil, counted from 0, so rows 3
    // and 1 are the keys 2 and 5.
    click(3);                      // Meißner
    click(1, Qt::ControlModifier); // and "Drop ...", which becomes the current row
    ASSERT_EQ(marks(), (QStringList{"2", "5"}));

    // The criteria are still empty, so the repeated search asks again and needs its own
    // announcement.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(marks(), (QStringList{"2", "5"}));

    QTest::mouseClick(f->cmdDsPrint, Qt::LeftButton);
    // One print ran, and it was given two marked keys.
    EXPECT_EQ(printedMarks, QList<int>{2});
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(marks(), (QStringList{"2", "5"}));

    // A click without Ctrl drops the earlier marks and makes row 4 current.
    click(4); // O'Neil alone
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(names(*f), (QStringList{"Meier", "Meißner"}));
    // The new result has two rows. Row 4 is beyond its end, so the place is brought back to the
    // last row, 1, where Meißner with key 2 is marked.
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(marks(), QStringList{"2"});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The list names the module whose right the search form needs: a user without it gets
// the refusal, and no window opens; with the right the same call opens the form.
TEST_F(SelectFormTest, FormWithoutItsListRightDoesNotOpen)
{
    // The test has its own factory and registry, so its count covers nothing but the form opened
    // here.
    FormFactory factory;
    FormsRegistry registry(&factory);
    factory.add(QStringLiteral("dsfKind"), [](const QList<Value> &) -> ManagedForm * {
        auto *f = new xselectform(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
        f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name"));
        // Init returns false when the form may not open. The half-built form is deleted here and
        // null returned, so the registry has nothing to manage.
        if (!f->Init()) {
            delete f;
            return nullptr;
        }
        return f->shell();
    });
    // Refuses a single right, letter "l" of module "ki"; other requests pass.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return !(module == u"ki" && letter == u'l');
    };
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diesen Programmteil"));
    // The refusal is one message, and the registry's count of zero shows that no window was kept.
    registry.doform(QStringLiteral("dsfKind"));
    EXPECT_EQ(registry.count(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    uiHooks().rightsResolver = {};
    registry.doform(QStringLiteral("dsfKind"));
    EXPECT_EQ(registry.count(), 1);
    EXPECT_TRUE(registry.closeallforms());
    // Carries out deletions that closing has postponed while the registry and the factory, both
    // local to this test, still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Removing marked rows goes through the subject's business object, made by its class
// name: its own check keeps a record, the others go.
TEST_F(SelectFormTest, DeleteGoesThroughTheSubjectsBusinessObject)
{
    // In place of the program's for this test only: the factory goes back after it.
    registerBo<bokindgeprueft>(boFactory(), QStringLiteral("bokind"));
    auto f = makeForm();
    f->sm.select(QStringLiteral("ALL"), true);
    // The rows to be marked are pinned down first: Meier must be among rows 0 to 2 for the refusal
    // to come up.
    ASSERT_EQ(names(*f).mid(0, 3), (QStringList{"100x_Kind", "Drop; DELETE FROM kind", "Meier"}));
    QTableView *list = f->slm->lstList;
    const auto at = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at(0));
    // Shift extends the mark from the row clicked before, so rows 0 to 2 are marked with two
    // clicks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2));
    ASSERT_EQ(f->slm->markedKeys().size(), 3);
    prompter.expectQuestion(QStringLiteral("markierten Kinder wirklich löschen"), true);
    // First the question for the whole removal, then the object's message for Meier. The refusal
    // does not stop the others: two of the three marked rows go, and three of five children
    // remain.
    prompter.expectMessage(QStringLiteral("Dieses Kind kann nicht entfernt werden."));
    QTest::mouseClick(f->cmdDsDelete, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meier", "Meißner", "O'Neil 100%_x"}));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), 3);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SelectFormTest, PickReturnsKeyAndViewsSwitch)
{
    auto p = makeForm(true);
    // The expected key 2 belongs to Meißner, the one name with "Meiß".
    QTest::keyClicks(name, QStringLiteral("Meiß"));
    QTest::mouseClick(p->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(p->slm->nrecords, 1);
    QTest::mouseClick(p->cmdDsPick, Qt::LeftButton);
    // A pick hands back the key as text, "2", although the list keeps it as a number.
    EXPECT_EQ(p->ureturnvalue, Value(QStringLiteral("2")));
    // A double click on a row picks it as well.
    auto q = makeForm(true);
    // The second makeForm has pointed name at the box of q, so this text goes into the new form.
    QTest::keyClicks(name, QStringLiteral("Meiß"));
    QTest::mouseClick(q->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(q->slm->nrecords, 1);
    doubleClickRow(q->slm->lstList, 0);
    EXPECT_EQ(q->ureturnvalue, Value(QStringLiteral("2")));

    auto f = makeForm();
    // The parts are divided by "|" and their fields by "#". The last part describes the view's one
    // column: it shows a.vorname under the heading "Rufname", which is checked further down.
    const QString def =
        QStringLiteral("kind#ki#Kind#Kinder|a.kindnr#%d\\kind a####|Rufname#90#a.vorname#a.vorname");
    const qint64 id =
        saveOwnListView(QStringLiteral("dsfkind"), QStringLiteral("Nur Vorname"), def, QStringLiteral("ki"));
    ASSERT_GT(id, 0);
    // Switching the view searches again; only "Ansicht als Standard festlegen" stores it.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    // An own view is chosen by its id given as text. The search that follows has no criteria,
    // which is why the question was announced.
    ASSERT_TRUE(f->slm->setview(QString::number(id)));
    EXPECT_EQ(f->slm->nrecords, 5);
    // Showing a view leaves the settings alone; the id is written only by the action after this.
    EXPECT_TRUE(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")).isEmpty());
    f->slm->doaction(QStringLiteral("SetDefaultView"));
    EXPECT_EQ(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")), QString::number(id));
    EXPECT_EQ(f->slm->lstList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rufname"));
    prompter.expectQuestion(QStringLiteral("wirklich löschen"), true);
    ASSERT_TRUE(deleteOwnListView(id, QStringLiteral("ki")));
    // The stored view is gone: the next opening falls back to the standard view.
    prompter.expectMessage(QStringLiteral("Es wird nachfolgend die Standardansicht verwendet."));
    // The settings still name the deleted id. Opening the form gives the message, shows the
    // standard view with its "Name" column and removes the stale entry, so a later opening does
    // not stumble over it again.
    auto g = makeForm();
    EXPECT_EQ(g->slm->lstList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_TRUE(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")).isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST(SearchAreas, DefinitionLines)
{
    // Lines are divided by "|" and hold label, condition, view and offer condition, divided by
    // "#". The line with a single blank gives no area. A label that begins with "_" is evaluated,
    // so the two joined texts become "Jahr 2024".
    const QList<SearchArea> a = parseAreaDefinition(QStringLiteral(
        "Aktuelle#a.aktiv = .T.#dsfkind_kurz| |_\"Jahr \" + \"2024\"##|Nie###.F.|Kaputt#a.x = = 1"));
    ASSERT_EQ(a.size(), 2); // a false offer condition and a broken condition drop their lines
    EXPECT_EQ(a.at(0).where, QStringLiteral("a.aktiv = .T."));
    EXPECT_EQ(a.at(0).view, QStringLiteral("dsfkind_kurz"));
    EXPECT_EQ(a.at(1).label, QStringLiteral("Jahr 2024"));
    // The data reader's placeholders are values of the search, not broken dates.
    const QList<SearchArea> keyed = parseAreaDefinition(
        QStringLiteral("Stichtag#a.wegfallam > {refdate} .AND. a.mnr = {mannr}|Falsch#a.x > {stichtag}"));
    // {refdate} and {mannr} are accepted and stay in the condition as written, to be filled in by
    // the search. {stichtag} is not known, and its line is dropped.
    ASSERT_EQ(keyed.size(), 1);
    EXPECT_EQ(keyed.at(0).where, QStringLiteral("a.wegfallam > {refdate} .AND. a.mnr = {mannr}"));
    // Every shipped area definition parses completely.
    for (const QString &key : shippedDefinitionKeys(QStringLiteral("sbc"))) {
        const QString text = shippedDefinition(key, QStringLiteral("sbc"));
        // Broken lines are dropped without an error, so the number of areas is compared with the
        // number of lines that are not empty.
        EXPECT_EQ(parseAreaDefinition(text).size(), text.split(u'|', Qt::SkipEmptyParts).size())
            << key.toStdString();
    }
    // With no shipped definitions the loop above would pass without checking anything, so one that
    // must exist is asked for by name.
    EXPECT_FALSE(shippedDefinition(QStringLiteral("dsfkind"), QStringLiteral("sbc")).isEmpty());
}

TEST_F(SelectFormTest, SearchAreasNarrowTheSearch)
{
    // Makes children 1 and 2 active and the other three inactive, which gives the sizes expected
    // of the first two areas.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET aktiv = (kindnr <= 2)")));
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like();
    xselectareacombobox *areas = f->addArea(QString(), true);
    ASSERT_TRUE(f->Init());
    f->show();
    ASSERT_EQ(areas->nitems, 3);
    ASSERT_NE(f->smTabs, nullptr);
    EXPECT_EQ(f->smTabs->count(), 3);
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true); // an area is no criterion
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    // The first area is in force from the start and lets through the two active children.
    EXPECT_EQ(names(*f), (QStringList{"Meier", "Meißner"}));
    // With this flag a change of area searches without a click on "Suchen". The criteria are still
    // empty, so that search asks its question too.
    areas->lselectonitemchange = true;
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    f->smTabs->setCurrentIndex(1); // the tab switches the area, which searches at once
    EXPECT_EQ(areas->currentText(), QStringLiteral("Ehemalige Kinder"));
    // The second area holds the three inactive children.
    EXPECT_EQ(names(*f).size(), 3);
    f->reset();
    EXPECT_EQ(areas->currentIndex(), 1); // an area always chosen stays on reset
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SelectFormTest, RefreshOnActivationKeepsTheCurrentKey)
{
    auto f = makeForm();
    f->lrefreshonactive = true;
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    f->slm->setCurrentKey(Value(qint64(2)));
    // The child goes straight into the table; the list still shows the two rows found before.
    addChild(6, QStringLiteral("Meinhardt"), QStringLiteral("Finn"), QDate(2019, 1, 1), QDate(2024, 1, 1), 1);
    // The flag holds for one refresh. The first call uses it up and leaves two rows, and the
    // second one searches.
    f->lignorenextrefresh = true;
    f->refreshonactive(); // skipped once
    EXPECT_EQ(f->slm->nrecords, 2);
    f->refreshonactive();
    EXPECT_EQ(names(*f), (QStringList{"Meier", "Meinhardt", "Meißner"}));
    // Meinhardt moves Meißner from row 1 to row 2, so keeping the row number would have changed
    // the current record; the key is what counts.
    EXPECT_EQ(f->slm->currentKey().toInt(), 2);
}

// The main window brings MDI windows to the front through Activate; a list that was
// behind another window searches again, one that stayed in front does not.
TEST_F(SelectFormTest, AListBackInFrontSearchesAgain)
{
    auto f = makeForm();
    f->lrefreshonactive = true;
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    addChild(6, QStringLiteral("Meinhardt"), QStringLiteral("Finn"), QDate(2019, 1, 1), QDate(2024, 1, 1), 1);
    // The form has not been deactivated before, so this does not count as coming back and the new
    // child stays unseen.
    f->Activate();
    EXPECT_EQ(f->slm->nrecords, 2);
    // Leaving and returning is what makes the list search again, and then Meinhardt appears.
    f->Deactivate();
    f->Activate();
    EXPECT_EQ(names(*f), (QStringList{"Meier", "Meinhardt", "Meißner"}));
}

namespace {

// Gives each button as name and label, in the order in which the panel holds them. Direct children
// only, so buttons inside nested widgets do not count. The "&" in the labels marks the shortcut
// letter.
QStringList panelButtons(QWidget *panel)
{
    QStringList out;
    for (QPushButton *b : panel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        out << b->objectName() + u'=' + b->text();
    return out;
}

// Sends the context menu event straight to the widget. sendEvent returns after it has been
// handled, so the event can live on the stack.
void rightClick(QWidget *w)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST_F(SelectFormTest, PickPanelSearchesOnEnterShowsStatementAndCancelsEmpty)
{
    auto p = makeForm(true);
    auto *cmp = qobject_cast<xpickcommandpanel *>(p->cmp);
    // The cast gives null if the form has built another kind of panel, and the checks below need
    // this one.
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(panelButtons(cmp),
              (QStringList{"cmdDsPick=&Übernehmen", "cmdSearch=&Suchen", "cmdNewSearch=Ne&ue Suche",
                           "cmdDsPrint=&Drucken", "cmdClose=Abbruch"}));
    // The default button answers Enter. It is the search and not the pick, as there is nothing to
    // pick before a search.
    EXPECT_TRUE(p->cmdSearch->isDefault());
    EXPECT_FALSE(p->cmdDsPick->isDefault());
    EXPECT_FALSE(p->cmdDsPick->isEnabled());
    EXPECT_FALSE(p->cmdDsPrint->isEnabled());
    EXPECT_EQ(p->slm->lstList->selectionMode(), QAbstractItemView::SingleSelection);

    // Enter in a criterion searches.
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(p->slm->nrecords, 2);
    EXPECT_TRUE(p->cmdDsPick->isEnabled());
    EXPECT_TRUE(p->cmdDsPrint->isEnabled());

    // A right click on "Suchen" shows the statement and leaves the list as it is.
    QString shown;
    // Catches the statement that would otherwise be shown to the user.
    p->sm.showsql = [&](const QString &sql) { shown = sql; };
    // The box now reads "Meiß", which fits one child. The count of two after the right click shows
    // that no search was run.
    QTest::keyClicks(name, QStringLiteral("ß"));
    rightClick(p->cmdSearch);
    EXPECT_TRUE(shown.contains(QStringLiteral("LIKE"))) << shown.toStdString();
    EXPECT_EQ(p->slm->nrecords, 2);

    // Escape after a search hands back an empty text.
    QTest::keyClick(name, Qt::Key_Escape);
    // Cancelling hands back a text of no length and not a null value, so both are checked: that it
    // is a text and that it is empty.
    EXPECT_TRUE(p->ureturnvalue.isString());
    EXPECT_TRUE(p->ureturnvalue.toString().isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SelectFormTest, MultiplePickHandsBackACursorOfTheMarkedKeys)
{
    // Builds a pick form without criteria and loads the five children. lmultiselect is set before
    // Init, and the list then allows several marks.
    auto open = [&] {
        auto p = std::make_unique<xselectform>(QStringLiteral("dpfKind"), QStringLiteral("dpfkind"), true);
        p->lmultiselect = true;
        EXPECT_TRUE(p->Init());
        EXPECT_EQ(p->sm.select(QStringLiteral("ALL"), true), xselectmodul::Result::Built);
        return p;
    };
    auto p = open();
    ASSERT_EQ(p->slm->lstList->selectionMode(), QAbstractItemView::ExtendedSelection);
    p->slm->setCurrentKey(Value(qint64(3)));
    // Adds the first row to the row of key 3, which gives two marks.
    p->slm->lstList->selectionModel()->select(p->slm->lstList->model()->index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(p->cmdDsPick, Qt::LeftButton);
    // For several marks the return value is the name of a cursor with one row per key, not a key.
    const QString cur = p->ureturnvalue.toString();
    ASSERT_TRUE(cur.startsWith(QStringLiteral("C_"))) << cur.toStdString();
    QueryResult r;
    ASSERT_TRUE(cursor::read(db(), cur, r));
    QStringList keys;
    for (int i = 0; i < r.size(); ++i) {
        // The keys are kept as text that may carry padding, so they are trimmed before comparing.
        keys << r.rows.at(i).at(r.columnIndex(QStringLiteral("c_id"))).toString().trimmed();
        EXPECT_EQ(r.rows.at(i).at(r.columnIndex(QStringLiteral("c_sel"))).toInt(), 0);
    }
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"3", "4"})); // "100x_Kind" (4) is the first row
    // The cursor outlives the pick, so whoever receives its name drops it when done.
    cursor::drop(db(), cur);

    auto q = open();
    q->slm->lstList->clearSelection(); // a current row, nothing marked
    // Only marks count here. The current row alone picks nothing, and an empty text comes back.
    q->pick();
    EXPECT_TRUE(q->ureturnvalue.isString());
    EXPECT_TRUE(q->ureturnvalue.toString().isEmpty());
}

TEST_F(SelectFormTest, SearchPanelEnablesRowButtonsByEntryAndRights)
{
    auto f = makeForm();
    auto *cmp = qobject_cast<xcommandpanel *>(f->cmp);
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(panelButtons(cmp),
              (QStringList{"cmdSearch=&Suchen", "cmdNewSearch=Ne&ue Suche", "cmdAll=&Alle",
                           "cmdDsEdit=&Ändern", "cmdNew=&Neu", "cmdDsDelete=&Entfernen",
                           "cmdDsPrint=&Drucken", "cmdDsPrintFavorit=▾", "cmdClose=S&chließen"}));
    // The button "Alle" is present in this panel, as the list above shows, but hidden.
    EXPECT_TRUE(cmp->cmdAll->isHidden());
    EXPECT_FALSE(cmp->cmdDsPrintFavorit->isHidden()); // print version 2
    // A button added later joins those that depend on a row: setbuttons(false) turns it off, and a
    // search with results turns it on.
    QPushButton *added = cmp->addbutton(QStringLiteral("cmdDsDuplikat"), QStringLiteral("Duplizieren"));
    f->setbuttons(false);
    for (QPushButton *b : {cmp->cmdDsEdit, cmp->cmdDsDelete, cmp->cmdDsPrint, cmp->cmdDsPrintFavorit, added})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton *b : {cmp->cmdSearch, cmp->cmdNewSearch, cmp->cmdNew, cmp->cmdClose})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Refuses the rights "d" and "p". After a search with results "Entfernen" and both print
    // buttons stay off, while edit and the added button come on, so a row and the right are both
    // needed.
    uiHooks().rightsResolver = [](const QString &, QChar l) { return l != u'd' && l != u'p'; };
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(f->slm->nrecords, 2);
    EXPECT_TRUE(cmp->cmdDsEdit->isEnabled());
    EXPECT_TRUE(added->isEnabled());
    EXPECT_FALSE(cmp->cmdDsDelete->isEnabled());
    EXPECT_FALSE(cmp->cmdDsPrint->isEnabled());
    EXPECT_FALSE(cmp->cmdDsPrintFavorit->isEnabled());

    // F7 does nothing without the right "n".
    uiHooks().rightsResolver = [](const QString &, QChar l) { return l != u'n'; };
    bool opened = false;
    f->slm->editor = [&](const QString &, const Value &, bool) { opened = true; };
    // F7 is pressed in a criterion box. The editor set above must not be called while "n" is
    // refused, and must be called once the resolver is empty.
    QTest::keyClick(name, Qt::Key_F7);
    EXPECT_FALSE(opened);
    uiHooks().rightsResolver = {};
    QTest::keyClick(name, Qt::Key_F7);
    EXPECT_TRUE(opened);
}

TEST_F(SelectFormTest, AnyWidgetCanCarryACriterionAndDatesAreStrict)
{
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    auto *mice = new QCheckBox(QStringLiteral("Nur Mäuse"));
    mice->setObjectName(QStringLiteral("chkMaeuse"));
    auto crit = std::make_unique<xscombocriterion>(QStringLiteral("cboNaGrunr_gr"));
    // The bare pointer is taken before the criterion is moved into the form, because crit is empty
    // afterwards.
    xscombocriterion *c = crit.get();
    // The first function carries the state of the box into the criterion and the second clears the
    // box on reset. Ticked gives the group number "1" and unticked a null value, which counts as
    // no criterion. Any widget can take part this way without knowing about criteria.
    EXPECT_EQ(f->addCriterion(
                   mice, QString(), std::move(crit),
                   [c, mice] { c->value = mice->isChecked() ? Value(QStringLiteral("1")) : Value(); },
                   [mice] { mice->setChecked(false); })
                  .criterion,
              c);
    const SelectCriterion period = f->addPeriod(QStringLiteral("szrDaAufndat"), QStringLiteral("Aufnahme"));
    const QPair<QLineEdit *, QLineEdit *> dates{period.as<QLineEdit>(QStringLiteral("txtDatumVon")),
                                                period.as<QLineEdit>(QStringLiteral("txtDatumbis"))};
    ASSERT_TRUE(f->Init());
    f->show();
    // Later steps ask which widget has the focus, and Qt gives the focus within the active window
    // only.
    QApplication::setActiveWindow(f.get());
    // The box was made without a parent; adding it as a criterion has placed it on the criteria
    // page.
    EXPECT_EQ(mice->parentWidget()->objectName(), QStringLiteral("sm"));
    mice->setChecked(true);
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meier", "O'Neil 100%_x"}));
    EXPECT_TRUE(f->sm.luserselection);

    // The date boxes take digits and points only.
    dates.first->setFocus();
    // The letter is refused while typing, so "1a5" becomes "15" and the rest follows as typed.
    QTest::keyClicks(dates.first, QStringLiteral("1a5.09.2023"));
    EXPECT_EQ(dates.first->text(), QStringLiteral("15.09.2023"));
    // A date that cannot be read stops the search with the date message and takes the
    // focus; the list keeps what it showed.
    for (const char *typed : {"31.12.", "31.02.2024", "1.13.2024", "1.9.202"}) {
        SCOPED_TRACE(typed);
        dates.second->clear();
        QTest::keyClicks(dates.second, QString::fromLatin1(typed));
        // The same message comes in each round, so its arrival is shown by the number of messages
        // growing by one.
        const qsizetype before = prompter.messages().size();
        QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
        ASSERT_EQ(prompter.messages().size(), before + 1);
        EXPECT_EQ(prompter.messages().last(),
                  QStringLiteral("Sie haben einen ungültigen Datumswert angegeben!"));
        EXPECT_EQ(QApplication::focusWidget(), dates.second);
        EXPECT_EQ(names(*f), (QStringList{"Meier", "O'Neil 100%_x"}));
    }
    // A from date alone is that day; a short to date is read in full.
    dates.second->clear();
    // From is 15.09.2023 and to is empty, so just that day is searched. The box "Nur Mäuse" is
    // still ticked as well.
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"O'Neil 100%_x"}));
    dates.first->clear();
    QTest::keyClicks(dates.first, QStringLiteral("1.9.2022"));
    // "23" is read as 2023; as 1923 the period would end before it begins. Meißner lies in the
    // period too, but is not in "Mäuse", so Meier alone remains.
    QTest::keyClicks(dates.second, QStringLiteral("1.9.23"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meier"}));

    // "Alle" clears the criteria first.
    f->sm.lmsgonnouserselection = false;
    EXPECT_TRUE(f->selectall());
    EXPECT_FALSE(mice->isChecked());
    EXPECT_TRUE(dates.first->text().isEmpty());
    // The criterion itself has to be emptied too, or the cleared box would still narrow the
    // search.
    EXPECT_TRUE(c->isEmpty());
    EXPECT_EQ(f->slm->nrecords, 5);
}

// A criterion on several fields finds a row when any of them matches, in every way of
// comparing, with the typed text only as a bound value.
TEST_F(SelectFormTest, CriterionOnSeveralFieldsMatchesAnyOfThem)
{
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    xtextbox *box =
        f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name oder Vorname")).as<xtextbox>();
    // addText has appended its criterion to the list, so the last one is the text criterion and
    // the cast fits. It has to be fetched before another criterion is added.
    auto *crit = static_cast<xstextcriterion *>(f->sm.criteria.last());
    // The semicolon separates the fields, and a hit in either is enough.
    crit->cwherefield = QStringLiteral("a.name;a.vorname");
    ASSERT_TRUE(f->Init());
    f->show();
    enum Mode { Equal, Begins, Contains, Several };
    // Each case gives the typed text, the way of comparing and the names expected. "Ben" finds
    // Meißner by the first name, and "D" finds Dora's "100x_Kind" as well as "Drop". "C*" finds
    // O'Neil through Cem, so the star works as a placeholder even without one of the flags.
    const struct
    {
        const char *typed;
        Mode mode;
        QStringList found;
    } cases[] = {
        {"Ben", Equal, {"Meißner"}},
        {"Meier", Equal, {"Meier"}},
        {"C*", Equal, {"O'Neil 100%_x"}},
        {"D", Begins, {"100x_Kind", "Drop; DELETE FROM kind"}},
        {"nn", Contains, {"Meier"}},
        {"Anna,Eva", Several, {"Drop; DELETE FROM kind", "Meier"}},
        {"Keiner", Equal, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The three flags are set anew in each round, so no way of comparing is carried over;
        // Equal leaves them all off.
        crit->lcompareendlike = c.mode == Begins;
        crit->lcomparelike = c.mode == Contains;
        crit->lmultiplevalues = c.mode == Several;
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
        QStringList got = names(*f);
        got.sort();
        EXPECT_EQ(got, c.found);
        EXPECT_TRUE(f->sm.luserselection);
        if (qstrlen(c.typed) >= 3) {
            // A typed text in the statement would mean it was not bound. For "Anna,Eva" the part
            // before the comma is looked for. Shorter texts are left out, because a "D" also turns
            // up in ordinary SQL words.
            EXPECT_FALSE(f->sm.SQL.csql.contains(QString::fromLatin1(c.typed).section(u',', 0, 0)))
                << f->sm.SQL.csql.toStdString();
        }
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SelectFormTest, WidgetsWithTheirOwnCriterionSearchAndRefuseForeignConditions)
{
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    auto *cond = new xsstrtextbox(QStringLiteral("strBedingung"));
    // The widget brings its own criterion, and the form must use that one and not make another.
    EXPECT_EQ(f->addCriterion(cond, QStringLiteral("Bedingung"), cond->criterion()).criterion,
              cond->criterion());
    ASSERT_TRUE(f->Init());
    f->show();
    // The condition is written in the program's expression language, with "==" and ".or.", and
    // names the table by its alias a. It finds Meier by name and "Drop" through the first name
    // Eva.
    cond->setText(QStringLiteral("a.name == 'Meier' .or. a.vorname = 'Eva'"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Drop; DELETE FROM kind", "Meier"}));
    EXPECT_TRUE(f->sm.luserselection);

    // Not a condition of the program's language: refused with its message, the list
    // keeps what it showed and the table keeps every row.
    const int before = prompter.messages().size();
    cond->setText(QStringLiteral("a.name = 'x'; DELETE FROM kind"));
    // search() returns false for a refused condition.
    EXPECT_FALSE(f->search());
    EXPECT_GT(prompter.messages().size(), before);
    EXPECT_EQ(names(*f), (QStringList{"Drop; DELETE FROM kind", "Meier"}));
    f->sm.lmsgonnouserselection = false;
    EXPECT_TRUE(f->selectall());
    EXPECT_TRUE(cond->text().isEmpty());
    // Five rows after clearing the criteria show that the text after the semicolon was not carried
    // out.
    EXPECT_EQ(f->slm->nrecords, 5);
}

TEST_F(SelectFormTest, StatusBarTellsTheResultAndTheMarks)
{
    auto f = makeForm();
    int requeries = 0;
    QString readCursor;
    // Both callbacks are set before the search: one counts the finished searches, the other keeps
    // the name of the cursor the rows were read into.
    f->slm->afterrequery = [&requeries] { ++requeries; };
    f->slm->afterreaddata = [&readCursor](const QString &cursor) { readCursor = cursor; };
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    const QString text = statusBarText();
    // The time taken differs from run to run, so only the text before and after it is compared.
    EXPECT_TRUE(text.startsWith(QStringLiteral("2 Kinder gefunden. ("))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" sek.)"))) << text.toStdString();
    EXPECT_EQ(requeries, 1);
    // The name passed to the callback is the one the list keeps in ccursor, so a form can work on
    // that cursor by name.
    EXPECT_EQ(readCursor, f->slm->ccursor);

    f->slm->lstList->selectAll();
    // Marking writes over the result text in the status bar, and one mark has a wording of its
    // own.
    EXPECT_EQ(f->slm->nselected, 2);
    EXPECT_EQ(statusBarText(), QStringLiteral("2 Einträge ausgewählt"));
    f->slm->lstList->selectRow(0);
    EXPECT_EQ(statusBarText(), QStringLiteral("Ein Eintrag ausgewählt"));

    name->clear();
    QTest::keyClicks(name, QStringLiteral("Niemand"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    // A search without a hit has its own text, and the mark from before is gone from the count.
    EXPECT_EQ(statusBarText(), QStringLiteral("Keine Kinder gefunden."));
    EXPECT_EQ(f->slm->nselected, 0);
}

// A print reads the result's cursor by name: it holds the rows shown, in their order,
// also after a search that found fewer; a form working on the cursor after the read
// sees its change in the list and in the print.
TEST_F(SelectFormTest, PrintReadsTheRowsShownFromTheResultCursor)
{
    auto f = makeForm();
    QList<QStringList> printed;
    // Stands in for the print and reads the cursor at that moment, giving one line per row with
    // number, name and birth date in the cursor's order.
    uiHooks().listResultReportRunner = [&](const QString &, const QString &cursorName, const QList<Value> &) {
        QueryResult r;
        QStringList rows;
        if (cursor::read(db(), cursorName, r))
            for (int i = 0; i < r.size(); ++i)
                rows << QStringLiteral("%1 %2 %3")
                            .arg(r.value(i, QStringLiteral("kindnr")).toInt())
                            .arg(r.value(i, QStringLiteral("name")).toString().trimmed(),
                                 r.value(i, QStringLiteral("gebdatum")).toDate().toString(Qt::ISODate));
        printed << rows;
        return true;
    };
    // Empties the box before typing, so each search stands for its own text.
    const auto search = [&](const QString &text) {
        name->clear();
        QTest::keyClicks(name, text);
        QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    };
    search(QStringLiteral("Mei"));
    ASSERT_EQ(names(*f), (QStringList{"Meier", "Meißner"}));
    QTest::mouseClick(f->cmdDsPrint, Qt::LeftButton);
    search(QStringLiteral("Meiß"));
    ASSERT_EQ(names(*f), (QStringList{"Meißner"}));
    QTest::mouseClick(f->cmdDsPrint, Qt::LeftButton);
    // The update is run between the read and the filling of the list, and it works on the result
    // cursor, not on the table kind. That is why the star shows in the list and in the print.
    f->slm->afterreaddata = [&](const QString &cursorName) {
        db().exec(
            QStringLiteral("UPDATE %1 SET name = trim(name) || '*'").arg(cursor::qualified(cursorName)));
    };
    search(QStringLiteral("Mei"));
    EXPECT_EQ(names(*f), (QStringList{"Meier*", "Meißner*"}));
    QTest::mouseClick(f->cmdDsPrint, Qt::LeftButton);
    // Three prints, one inner list each. The second holds a single row, so nothing of the larger
    // result before it is left in the cursor.
    EXPECT_EQ(printed, (QList<QStringList>{{"1 Meier 2019-05-03", "2 Meißner 2020-09-02"},
                                           {"2 Meißner 2020-09-02"},
                                           {"1 Meier* 2019-05-03", "2 Meißner* 2020-09-02"}}));
}

TEST_F(SelectFormTest, AreaViewsAreShownAlternatelyAndTabsRememberTheView)
{
    ASSERT_TRUE(createServiceTables(db()));
    // Puts a definition of three areas under the key of this list. The middle one names a view of
    // its own; the first and the last do not.
    SetPDef(QStringLiteral("dsfkind"), QStringLiteral("sbc"),
            QStringLiteral("Aktuelle Kinder#a.aktiv = .T.|Kurz#a.aktiv = .F.#dsfkind_kurz|Alle Kinder###"));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET aktiv = (kindnr <= 2)")));
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    xselectareacombobox *areas = f->addArea(QString(), true);
    ASSERT_TRUE(f->Init());
    f->sm.lmsgonnouserselection = false;
    // The definition of the standard view is kept to compare it with the one the list sets aside.
    const QString standard = f->slm->clistdef;
    auto columns = [&] { return f->slm->lstList->model()->columnCount(); };
    ASSERT_EQ(columns(), 5);

    // The box with lselectonitemchange: the area's view is shown, the other view kept.
    areas->lselectonitemchange = true;
    areas->setCurrentIndex(1);
    // Setting the index from code does not raise activated, so the choice by the user is imitated
    // here.
    Q_EMIT areas->activated(1);
    EXPECT_EQ(columns(), 2);
    // While the area's view is shown, the definition it replaced waits in clistdefbuffer.
    EXPECT_EQ(f->slm->clistdefbuffer, standard);
    EXPECT_EQ(f->slm->nrecords, 3);
    EXPECT_EQ(f->smTabs->currentIndex(), 1); // the tabs follow the box
    // Another view on top must not replace the buffer; otherwise the dsfkind_kurz definition would
    // be kept there and the way back to the standard view lost.
    ASSERT_TRUE(f->slm->setalternateview(QStringLiteral("dpfkind")));
    EXPECT_EQ(f->slm->clistdefbuffer, standard); // kept the first time only
    areas->setCurrentIndex(2);
    // This area has no view, so the buffered one is put back and the buffer emptied, ready for the
    // next change.
    Q_EMIT areas->activated(2);
    EXPECT_EQ(columns(), 5);
    EXPECT_TRUE(f->slm->clistdefbuffer.isEmpty());
    EXPECT_EQ(f->slm->cview, QStringLiteral("dsfkind"));
    EXPECT_EQ(f->slm->nrecords, 5);

    // The tabs: a tab with a view remembers the view before it; a tab without brings it back.
    areas->lselectonitemchange = false;
    f->smTabs->setCurrentIndex(0);
    EXPECT_EQ(f->slm->nrecords, 2); // no view of its own: searched again
    f->smTabs->setCurrentIndex(1);
    EXPECT_EQ(f->slm->cview, QStringLiteral("dsfkind_kurz"));
    EXPECT_EQ(f->smTabs->clastview, QStringLiteral("dsfkind"));
    EXPECT_EQ(f->slm->nrecords, 3);
    f->smTabs->setCurrentIndex(2);
    // The last tab names no view, so the remembered one comes back and clastview is emptied. The
    // area has no condition, so all five children are found.
    EXPECT_EQ(f->slm->cview, QStringLiteral("dsfkind"));
    EXPECT_TRUE(f->smTabs->clastview.isEmpty());
    EXPECT_EQ(f->slm->nrecords, 5);
}

TEST_F(SelectFormTest, AreaDefinitionWithoutOfferedLinesOffersNoArea)
{
    ASSERT_TRUE(createServiceTables(db()));
    // Both lines have ".F." as offer condition, so the definition exists but offers nothing.
    SetPDef(QStringLiteral("dsfkind"), QStringLiteral("sbc"),
            QStringLiteral("Nie#a.aktiv = .T.##.F.|Auch nie#a.aktiv = .F.##.F."));
    auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    xselectareacombobox *areas = f->addArea(QString(), true);
    ASSERT_TRUE(f->Init());
    EXPECT_EQ(areas->nitems, 0);
    EXPECT_EQ(areas->count(), 0);
    EXPECT_EQ(f->smTabs->count(), 0);
    // With nothing to choose, the box gives an empty condition, and the search below is not
    // narrowed.
    EXPECT_TRUE(areas->getwherestr().isEmpty());
    f->sm.lmsgonnouserselection = false;
    f->search(); // no area narrows the search
    EXPECT_EQ(f->slm->nrecords, 5);

    // A missing definition: the box offers "Alle", the tabs the single page "Standard".
    auto g = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
    // An unknown definition is treated differently from one whose lines are all held back: there
    // is one entry to choose instead of none.
    xselectareacombobox *none = g->addArea(QStringLiteral("keinbereich"), true);
    EXPECT_EQ(none->nitems, 1);
    EXPECT_EQ(none->currentText(), QStringLiteral("Alle"));
    ASSERT_EQ(g->smTabs->count(), 1);
    EXPECT_EQ(g->smTabs->tabText(0), QStringLiteral("Standard"));
}

TEST_F(SelectFormTest, DefaultViewIsStoredResetAndRefusedForTemporaryViews)
{
    ASSERT_TRUE(createServiceTables(db()));
    // Stores a copy of the short view under a key of its own; further down this view can be shown
    // but not made the default.
    SetPDef(QStringLiteral("dsfkindxx"), QStringLiteral("slm"),
            listViewDefinition(QStringLiteral("dsfkind_kurz")));
    auto f = makeForm();
    // setview searches again, and without criteria that would raise the question each time.
    f->sm.lmsgonnouserselection = false;
    f->slm->lmultipleviews = true;
    ASSERT_TRUE(f->slm->setview(QStringLiteral("dsfkind_kurz")));
    f->slm->doaction(QStringLiteral("SetDefaultView"));
    EXPECT_EQ(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")),
              QStringLiteral("dsfkind_kurz"));

    // Choosing the view succeeds without a message; the refusal comes with the attempt to make it
    // the default.
    ASSERT_TRUE(f->slm->setview(QStringLiteral("dsfkindxx")));
    prompter.expectMessage(QStringLiteral("Diese Ansicht kann nicht als Standardansicht festgelegt werden!"));
    f->slm->doaction(QStringLiteral("SetDefaultView"));
    // A refused default leaves the one stored before in place.
    EXPECT_EQ(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")),
              QStringLiteral("dsfkind_kurz"));

    // Resetting shows the standard view, searches again and stores its name, "dsfkind", in place
    // of the short view's, so the entry is overwritten and not removed.
    f->slm->doaction(QStringLiteral("ResetView"));
    EXPECT_EQ(f->slm->cview, QStringLiteral("dsfkind"));
    EXPECT_EQ(f->slm->lstList->model()->columnCount(), 5);
    EXPECT_EQ(f->slm->nrecords, 5);
    EXPECT_EQ(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")),
              QStringLiteral("dsfkind"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}
