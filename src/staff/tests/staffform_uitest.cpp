// The staff record worked as a user works it: a new staff member typed in and saved,
// two employments and an interruption entered through the tree, the options menu and
// New, the tree's labels, an overlapping third employment and too many weekly hours
// refused, and the staff member found again in the staff list.

#include "children/forms/addressforms.h"
#include "children/forms/detaillists.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/staffmodules.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace kita::test {
namespace {

// Works the staff record and its lists through their widgets and compares labels, tree entries and
// stored rows after each step. StaffForm supplies a private registry and helpers that find tree
// nodes and boxes of the form currently under test; StaffRecord adds stored people and also
// installs the factory in the program-wide registry. A test opens a window, sets form, and only
// then uses the helpers, which all read through that pointer. Messages, questions and menus must
// be announced to the prompter before the action that raises them, and TearDown fails the test if
// one is left over or came unannounced.
class StaffForm : public ClientFixture
{
protected:
    StaffForm() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerStaffForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Deleted from the newest to the oldest, so the numbers still to be visited stay valid if
        // a form leaves the registry on its deletion.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens a form in the fixture's registry and returns its window, or null after a recorded
    // failure. The wait matters because clicks by position and the isVisible() checks need a
    // window that is really on the screen.
    QWidget *open(const QString &name, const QList<Value> &params = {})
    {
        registry.doform(name, params);
        QWidget *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->resize(1150, 860);
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Finds a node by the key kept in its user role, searching through all levels from the first
    // row. A missing key is recorded as a failure and gives an invalid index; ASSERT cannot be
    // used in a function that returns a value.
    QModelIndex node(const QString &key)
    {
        const QModelIndexList hits = form->treeModel->match(form->treeModel->index(0, 0), Qt::UserRole, key,
                                                            1, Qt::MatchExactly | Qt::MatchRecursive);
        if (hits.isEmpty()) {
            ADD_FAILURE() << "no node " << key.toStdString();
            return {};
        }
        return hits.first();
    }
    // Selects a node with a real mouse click.
    void clickNode(const QString &key)
    {
        const QModelIndex i = node(key);
        if (!i.isValid())
            return;
        // Scrolling comes before the rectangle is asked for: it opens collapsed parents and brings
        // the row into view. Without it the centre could lie outside the viewport and the click
        // would miss.
        form->oleTreeMAB->scrollTo(i);
        QTest::mouseClick(form->oleTreeMAB->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form->oleTreeMAB->visualRect(i).center());
        // Lets work queued by the click finish before the caller looks at the page.
        QApplication::processEvents();
    }
    // Texts of the entries of one kind, in tree order. A heading's key is a single letter such as
    // "A", an entry's key has a number after its letter, such as "a31"; the length test leaves
    // bare headings out.
    QStringList labels(const QChar letter)
    {
        QStringList out;
        for (const StaffTreeNode &n : form->nodes())
            if (n.key.at(0) == letter && n.key.size() > 1)
                out << n.text;
        return out;
    }
    // Looks for the box inside a named page, because names repeat between pages: txtBeginn exists
    // for the employment and for the interruption.
    QWidget *in(const char *page, const char *name)
    {
        return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
    }
    // Moves down from the entry that is current, so the result depends on where the box stands.
    // The final Tab leaves the box and lets its leave handling run.
    void choose(const char *page, const char *combo, int downs)
    {
        auto *box = qobject_cast<QComboBox *>(in(page, combo));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        for (int i = 0; i < downs; ++i)
            press(box, Qt::Key_Down);
        press(box, Qt::Key_Tab);
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    FormFactory factory;
    // Takes the address of factory, which therefore has to be declared before it.
    FormsRegistry registry{&factory};
    // Points into the open window, which owns it. It has to be set again whenever a test opens
    // another record.
    frmmitarb *form = nullptr;
};

TEST_F(StaffForm, AStaffMemberWithTwoEmploymentsAndAnInterruption)
{
    QWidget *window = open(QStringLiteral("frmMitarb"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(window, nullptr);
    form = window->findChild<frmmitarb *>();
    if (!form)
        form = qobject_cast<frmmitarb *>(window);
    ASSERT_NE(form, nullptr);
    // An unsaved person has a single node. The other sections come with the first save, which the
    // check for more than five nodes confirms.
    EXPECT_EQ(form->nodes().size(), 1);
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Neuanlage"));

    // The person, refused without an entry date, then saved.
    typeInto(in("emMitarb", "txtName"), QStringLiteral("Berger"));
    typeInto(in("emMitarb", "txtVorname"), QStringLiteral("Anna"));
    typeInto(in("emMitarb", "txtGebDatum"), QStringLiteral("12.03.1990"));
    typeInto(in("emMitarb", "txtVarTel1"), QStringLiteral("0821 4711"));
    // Name, first name and birth date are given, so the missing entry date is the one reason for
    // the refusal. The query that follows shows that nothing was written.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie ein Eintrittsdatum an!"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT adrnr FROM main.mitarb")).isEmpty());
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("01.08.2023"));
    clickButton(form, QStringLiteral("cmdSave"));
    const QStringList saved = rows(QStringLiteral("SELECT a.name, a.vorname, a.mitarb, a.telbez, a.telnum, "
                                                  "m.eintrdatum FROM main.mitarb m JOIN main.adressen a "
                                                  "ON a.adrnr = m.adrnr"));
    ASSERT_EQ(saved.size(), 1);
    // Some of the bars are data, since the phone columns hold lists parted by '|'. Of the three
    // bars after the number one separates the columns and two are stored in telnum; two of the
    // four before it are stored as well.
    EXPECT_EQ(saved.first(), QStringLiteral("Berger|Anna|1||||0821 4711|||2023-08-01"));
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Anna Berger"));
    EXPECT_TRUE(form->nodes().size() > 5);

    // The first employment from the employment list's New.
    clickNode(QStringLiteral("A"));
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Anstellungen"));
    EXPECT_EQ(form->cmdNew->text().remove(u'&'), QStringLiteral("Neue Anstellung"));
    clickButton(form, QStringLiteral("cmdNew"));
    // The page number tells which editor is in front: 2 is the employment, 3 the interruption and
    // 8 the group assignment.
    EXPECT_EQ(form->activepage(), 2);
    // While a new entry is unsaved the delete button cancels it. Its caption goes back to
    // "Entfernen" when the entry has been dropped, as checked further down.
    EXPECT_EQ(form->cmdDelete->text(), QStringLiteral("Abbrechen"));
    typeInto(in("emAnstellung", "txtBeginn"), QStringLiteral("01.08.2023"));
    typeInto(in("emAnstellung", "txtEnde"), QStringLiteral("31.12.2024"));
    choose("emAnstellung", "cboQualifik", 1);
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("19,50"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The typed "19,50" is stored with a point and four decimals. One step down in the
    // qualification box gave the code A, which the tree shows as "Erzieher/in".
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT beginndat, enddat, qualifik, arbzeit, beginnmode, endmode FROM main.anstell")),
              QStringList{"2023-08-01|2024-12-31|A|19.5000|E|E"});

    // New on the employment page continues it from the day after its end.
    clickButton(form, QStringLiteral("cmdNew"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("emAnstellung", "txtBeginn"))->text(),
              QStringLiteral("01.01.2025"));
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("30,00"));
    clickButton(form, QStringLiteral("cmdSave"));
    // Only the hours were typed. The begin, one day after 31.12.2024, and the qualification A came
    // from the employment before; the open end is read as an empty string.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT beginndat, coalesce(enddat, ''), qualifik, arbzeit FROM main.anstell "
                            "ORDER BY beginndat")),
        (QStringList{"2023-08-01|2024-12-31|A|19.5000", "2025-01-01||A|30.0000"}));

    // An interruption from the options menu: inside the running employment it asks, and is
    // kept when the user does not want to change the period.
    prompter.expectMenu(QStringLiteral("Neue Anstellung anlegen"),
                        QStringLiteral("Neue Anstellungsunterbrechung anlegen"));
    clickButton(form, QStringLiteral("cmdNewOpt"));
    EXPECT_EQ(form->activepage(), 3);
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Neue Anstellungsunterbrechung"));
    typeInto(in("emAnstellunterbrechung", "txtBeginn"), QStringLiteral("01.03.2025"));
    typeInto(in("emAnstellunterbrechung", "txtEnde"), QStringLiteral("30.06.2025"));
    choose("emAnstellunterbrechung", "cboGrund", 1);
    // The question is whether the user wants to change the period. The answer false keeps the
    // dates as typed and the save goes through; further down true is given to a similar question
    // and nothing is stored.
    prompter.expectQuestion(
        QStringLiteral("Ungültiger Zeitraum:\nEine Anstellung ist im Zeitraum dieser "
                       "Anstellungsunterbrechung festgelegt\n\nWollen Sie den Zeitraum ändern?"),
        false);
    clickButton(form, QStringLiteral("cmdSave"));
    // Interruptions share the table anstell with the employments. The reason's code stands in
    // qualifik, here "1" for "Elternzeit", where an employment has a letter such as A.
    EXPECT_EQ(rows(QStringLiteral("SELECT qualifik FROM main.anstell WHERE beginndat = '2025-03-01'")),
              QStringList{"1"});

    // The tree of the calendar year 2025 hides the employment ended in 2024 until the
    // filter is lifted.
    EXPECT_EQ(labels(u'a'), QStringList{"ab 01.01.2025 (30,00 Std.) Erzieher/in"});
    EXPECT_EQ(labels(u'u'), QStringList{"01.03.2025 bis 30.06.2025 Elternzeit"});
    QTest::mouseClick(form->chbFilterKJ, Qt::LeftButton);
    // The tree is read again after pending events have run, so that it reflects the changed
    // filter.
    QApplication::processEvents();
    // The later begin comes first, and a period without an end is written "ab" instead of "bis".
    EXPECT_EQ(labels(u'a'), (QStringList{"ab 01.01.2025 (30,00 Std.) Erzieher/in",
                                         "01.08.2023 bis 31.12.2024 (19,50 Std.) Erzieher/in"}));

    // A third employment inside the open one gets the note; 50.01 hours are refused, 50.00 not.
    const QString open2 =
        QStringLiteral("a") + rows(QStringLiteral("SELECT idnr FROM main.anstell WHERE beginndat = "
                                                  "'2025-01-01'"))
                                  .value(0);
    // The number was given at the save and cannot be written down beforehand, so the key is put
    // together from the stored row, "a" plus idnr.
    clickNode(open2);
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Anstellung bearbeiten"));
    // The arrow beside the hours opens the creditable hours.
    EXPECT_FALSE(in("emAnstellung", "txtArbzeitb")->isVisible());
    QTest::mouseClick(in("emAnstellung", "lblArrow"), Qt::LeftButton);
    EXPECT_TRUE(in("emAnstellung", "txtArbzeitb")->isVisible());
    EXPECT_TRUE(renderPng(window, QStringLiteral("staff_emanstellung")));
    clickButton(form, QStringLiteral("cmdNew"));
    typeInto(in("emAnstellung", "txtBeginn"), QStringLiteral("01.08.2025"));
    // The begin, 01.08.2025, lies after 01.01.2025, and that employment has no end. The note
    // appears as soon as the begin box is left and does not stop the user from typing on.
    auto *note = qobject_cast<QLabel *>(in("emAnstellung", "cntKonflikt"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(
        note->text(),
        QStringLiteral("Hinweis: Die Anstellung beginnt im Zeitraum einer nicht abgeschlossenen Anstellung"));
    // Announced before the typing because the limit is checked when the box is left, not at the
    // save.
    prompter.expectMessage(QStringLiteral("Die Wochenarbeitszeit kann nicht mehr als 50 Stunden sein!"));
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("50,01"));
    // A refused value keeps the user in the box. The limit itself is allowed: 50,00 lets the focus
    // go on.
    EXPECT_TRUE(in("emAnstellung", "txtArbzeit")->hasFocus());
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("50,00"));
    EXPECT_FALSE(in("emAnstellung", "txtArbzeit")->hasFocus());
    // Yes to changing the period returns to the form, so the third employment is not saved.
    prompter.expectQuestion(
        QStringLiteral("Ungültiger Anstellungszeitraum:\nDie Anstellung beginnt im Zeitraum "
                       "einer nicht abgeschlossenen Anstellung"),
        true);
    clickButton(form, QStringLiteral("cmdSave"));
    // The three rows are the two employments and the interruption. The count is the same before
    // and after "Abbrechen", so cancelling took no stored row with it.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.anstell")), QStringList{"3"});
    clickButton(form, QStringLiteral("cmdDelete")); // "Abbrechen": the new one is dropped
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.anstell")), QStringList{"3"});
    EXPECT_EQ(form->cmdDelete->text().remove(u'&'), QStringLiteral("Entfernen"));

    clickNode(QStringLiteral("M"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("staff_frmmitarb")));

    // Found again in the staff list.
    QWidget *list = open(QStringLiteral("dsfMitarbeiter"));
    ASSERT_NE(list, nullptr);
    auto *search = list->findChild<xselectform *>();
    if (!search)
        search = qobject_cast<xselectform *>(list);
    ASSERT_NE(search, nullptr);
    // Part of the name in lower case is enough to find "Berger".
    typeInto(list, QStringLiteral("txtCaName"), QStringLiteral("berg"));
    clickButton(list, QStringLiteral("cmdSearch"));
    ASSERT_EQ(search->slm->lstList->model()->rowCount(), 1);
    EXPECT_EQ(search->slm->lstList->model()->index(0, 0).data().toString().trimmed(),
              QStringLiteral("Berger"));
    EXPECT_TRUE(renderPng(list, QStringLiteral("staff_dsfmitarbeiter")));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// A new employment whose staff member's other periods cannot be read is not saved as if it
// collided with none: the save is refused, the failure told once.
TEST_F(StaffForm, AnEmploymentIsNotSavedAgainstPeriodsThatCannotBeRead)
{
    QWidget *window = open(QStringLiteral("frmMitarb"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(window, nullptr);
    form = window->findChild<frmmitarb *>();
    if (!form)
        form = qobject_cast<frmmitarb *>(window);
    ASSERT_NE(form, nullptr);
    typeInto(in("emMitarb", "txtName"), QStringLiteral("Yılmaz"));
    typeInto(in("emMitarb", "txtVorname"), QStringLiteral("Ayşe"));
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("01.08.2023"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The person has to be stored before an employment can be added. Stopping here keeps a failure
    // in the preparation from looking like one in the refusal below.
    ASSERT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.mitarb")), QStringList{"1"});
    clickNode(QStringLiteral("A"));
    clickButton(form, QStringLiteral("cmdNew"));
    typeInto(in("emAnstellung", "txtBeginn"), QStringLiteral("01.08.2023"));
    choose("emAnstellung", "cboQualifik", 1);
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("19,50"));
    {
        // Lives for this block only, so the column beginnmode cannot be read exactly while the
        // save looks at the person's other periods. The count below is taken after the block has
        // ended.
        UnreadableColumn refused(session.sqlite().handle(), "anstell", "beginnmode");
        prompter.expectMessage(QStringLiteral(
            "Die Daten konnten nicht gelesen werden. Bitte wiederholen Sie den Vorgang; bleibt "
            "der Fehler, wenden Sie sich an Ihre Systembetreuung."));
        clickButton(form, QStringLiteral("cmdSave"));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.anstell")), QStringList{"0"});
    // One message was announced, so a second report of the same failure would show up as
    // unexpected.
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(StaffForm, TheEmploymentListAsksBeforeASearchWithoutCriteria)
{
    QWidget *list = open(QStringLiteral("dsfAnstellungen"));
    ASSERT_NE(list, nullptr);
    // There is no check after the click: the test fails in TearDown if the question was never
    // asked.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(list, QStringLiteral("cmdSearch"));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// A staff member of the client, one without an id whose address was dropped, and a
// guardian's address.
// The name is required at the save as on leaving its box, and every new staff member
// gets the next staff id, shown in the record's head.
TEST_F(StaffForm, ANewStaffMemberNeedsANameAndGetsTheNextId)
{
    QWidget *window = open(QStringLiteral("frmMitarb"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(window, nullptr);
    form = window->findChild<frmmitarb *>();
    form = form ? form : qobject_cast<frmmitarb *>(window);
    ASSERT_NE(form, nullptr);
    typeInto(in("emMitarb", "txtVorname"), QStringLiteral("Julia"));
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("01.01.2027"));
    // First name and entry date are filled in, which leaves the name as the only thing missing.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie einen Namen an!"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT adrnr FROM main.mitarb")).isEmpty());
    // The address is checked as well as the staff row, because a save writes both and a refused
    // one may leave neither behind.
    EXPECT_TRUE(rows(QStringLiteral("SELECT adrnr FROM main.adressen")).isEmpty());
    typeInto(in("emMitarb", "txtName"), QStringLiteral("Berger"));
    clickButton(form, QStringLiteral("cmdSave"));
    // With no staff stored, counting starts at 1.
    EXPECT_EQ(form->lblInternNr->text(), QStringLiteral("[MAB-ID: 1]"));

    // The first record is closed before the second is opened. From here until it is set again,
    // form points to a deleted object.
    delete window;
    window = open(QStringLiteral("frmMitarb"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(window, nullptr);
    form = window->findChild<frmmitarb *>();
    form = form ? form : qobject_cast<frmmitarb *>(window);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->lnewmab);
    typeInto(in("emMitarb", "txtName"), QStringLiteral("Wolf"));
    typeInto(in("emMitarb", "txtVorname"), QStringLiteral("Tim"));
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("01.01.2027"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(form->lblInternNr->text(), QStringLiteral("[MAB-ID: 2]"));
    // Read from the table as well, so the number in the head is shown to be the stored one.
    EXPECT_EQ(rows(QStringLiteral("SELECT a.name, m.mabid FROM main.mitarb m JOIN main.adressen a ON "
                                  "a.adrnr = m.adrnr ORDER BY m.mabid")),
              QStringList({"Berger|1", "Wolf|2"}));
}

// Starts from stored people instead of an empty database. Eva Huber (5) has staff id 7 and no
// employment. Tom Maier (6) has id 0, an address dropped on 31.01.2025 and employment 31 from
// 01.01.2024. Maria Klein (8) is a guardian without a staff row. The factory also goes into the
// program-wide registry, because forms opened from within a form or list are created there.
class StaffRecord : public StaffForm
{
protected:
    void SetUp() override
    {
        StaffForm::SetUp();
        // Hours are written raw as ten-thousandths: 200000 is 20.0000 when read back and "20,00"
        // on the form.
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, aktiv) VALUES "
                 "(5, 'Huber', 'Eva', 1, 1), (8, 'Klein', 'Maria', 0, 1)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, aktiv, wegfall, wegfallam) VALUES "
                 "(6, 'Maier', 'Tom', 1, 0, 1, '2025-01-31')",
                 "UPDATE main.adressen SET erzber = 1 WHERE adrnr = 8",
                 "INSERT INTO main.mitarb (adrnr, eintrdatum, mabid) VALUES (5, '2020-01-01', 7), "
                 "(6, '2024-01-01', 0)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik, arbzeit) VALUES "
                 "(31, 6, '2024-01-01', 'A', 200000)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerAddressForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // The program-wide registry lets go of the fixture's factory first; then the base class
        // deletes the windows and checks the prompter.
        formsRegistry().setFactory(saved);
        StaffForm::TearDown();
    }
    // The key is an address number for a stored person or "~NEW~" for a new one. Sets form for the
    // helpers.
    void openRecord(const Value &key)
    {
        QWidget *window = open(QStringLiteral("frmMitarb"), {key});
        ASSERT_NE(window, nullptr);
        form = window->findChild<frmmitarb *>();
        form = form ? form : qobject_cast<frmmitarb *>(window);
        ASSERT_NE(form, nullptr);
    }
    // Queues the choice of the first row for the next modal list. It has to be called before the
    // name is typed, because the list of matching addresses opens during that typing.
    static void pickFirst()
    {
        whenModal([](QWidget *w) {
            auto *pick = w->findChild<xselectform *>();
            pick = pick ? pick : qobject_cast<xselectform *>(w);
            if (pick)
                doubleClickRow(pick->slm->lstList, 0);
        });
    }
    FormFactory *saved = nullptr;
};

TEST_F(StaffRecord, IdsEntryDateAndADroppedAddress)
{
    openRecord(Value(qint64(6)));
    QWidget *id = in("emMitarb", "txtMabId");
    EXPECT_FALSE(id->isEnabled());
    // The id is locked for editing until its label is double-clicked.
    QTest::mouseDClick(in("emMitarb", "lblMabId"), Qt::LeftButton);
    ASSERT_TRUE(id->isEnabled());
    // While the id is 0 its menu offers the next one.
    prompter.expectMenu(QStringLiteral("Nächstes fortlaufendes Mitarb.-ID setzen"),
                        QStringLiteral("Nächstes fortlaufendes Mitarb.-ID setzen"));
    // The click gives the box the focus before its menu is asked for.
    QTest::mouseClick(id, Qt::LeftButton);
    QApplication::processEvents();
    // The context-menu event is built and sent directly, as a simulated mouse click need not
    // produce one.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), id->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(id, &menu);
    QApplication::processEvents();
    // The highest id in use is Eva's 7, so the next is 8.
    EXPECT_EQ(qobject_cast<QLineEdit *>(id)->text(), QStringLiteral("8"));
    // Leaving the box accepts the 8. It is the value the box has when it next gets the focus, and
    // so the one that comes back after the refusal.
    press(id, Qt::Key_Tab);
    // Another person's id is refused and the value it had when it got the focus comes back.
    prompter.expectMessage(
        QStringLiteral("Die angegebene ID-Nummer '7' ist bereits einer anderen Person zugeordnet!\n"
                       "Bitte vergeben Sie eine andere ID-Nummer"));
    typeInto(id, QStringLiteral("7"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(id)->text(), QStringLiteral("8"));

    // The entry may not come after the first employment.
    prompter.expectMessage(
        QStringLiteral("Der Beginn der ersten Anstellung (01.01.2024) liegt vor dem angegebenen "
                       "Eintrittsdatum!"));
    // One day after the employment's begin is too late, and the focus stays in the box. The same
    // day, typed next, is accepted.
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("02.01.2024"));
    EXPECT_TRUE(in("emMitarb", "txtEintritt")->hasFocus());
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("01.01.2024"));

    // The dropped address is taken back and stored with the save.
    EXPECT_TRUE(in("emMitarb", "lblInaktiv")->isVisible());
    prompter.expectQuestion(
        QStringLiteral("Diese Adresse wurde am 31.01.2025 als Wegfall gekennzeichnet.\n"
                       "Möchten Sie diese Adresse wieder in den aktiven Bestand aufnehmen?"),
        true);
    // Taking the address back changes the open form at once: the mark for an inactive address
    // disappears before anything has been saved.
    clickButton(form, QStringLiteral("cmdRestore"));
    EXPECT_FALSE(in("emMitarb", "lblInaktiv")->isVisible());
    clickButton(form, QStringLiteral("cmdSave"));
    // One save stores the new id and all three parts of the return: aktiv is 1, wegfall is 0 and
    // the date of the drop is gone.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT m.mabid, a.aktiv, a.wegfall, coalesce(a.wegfallam, '') FROM main.mitarb m "
                  "JOIN main.adressen a ON a.adrnr = m.adrnr WHERE m.adrnr = 6")),
              QStringList{"8|1|0|"});
}

// An entry date whose staff member's employments cannot be read is not taken for one before
// all of them: the box keeps the focus, the failure told once.
TEST_F(StaffRecord, AnEntryDateIsNotPassedOverEmploymentsThatCannotBeRead)
{
    openRecord(Value(qint64(6)));
    prompter.expectMessage(
        QStringLiteral("Die Daten konnten nicht gelesen werden. Bitte wiederholen Sie den Vorgang; bleibt "
                       "der Fehler, wenden Sie sich an Ihre Systembetreuung."));
    {
        // The employments are unreadable only while the date box is being left. The same date is
        // refused in the test above for lying after the first begin; here the read failure is
        // reported instead, which shows that no comparison was made.
        UnreadableColumn refused(session.sqlite().handle(), "anstell", "beginndat");
        typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("02.01.2024"));
    }
    EXPECT_TRUE(in("emMitarb", "txtEintritt")->hasFocus());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(StaffRecord, AnAddressTakenForANewStaffMember)
{
    // A staff member's address opens that staff member instead of a new one.
    openRecord(Value(QStringLiteral("~NEW~")));
    typeInto(in("emMitarb", "txtVorname"), QStringLiteral("Eva"));
    pickFirst();
    // The beginning of the name is enough to open the list. The form drops the new record and
    // loads person 5, which is why lnewmab turns false.
    typeInto(in("emMitarb", "txtName"), QStringLiteral("Hub"));
    EXPECT_FALSE(form->lnewmab);
    EXPECT_EQ(form->nmabnr, 5);
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Eva Huber"));

    // A guardian's address becomes a staff member's.
    QApplication::setActiveWindow(form->window());
    // Lets the record become the active window again after the modal list, so that the next clicks
    // and keys reach it.
    QApplication::processEvents();
    clickButton(form, QStringLiteral("cmdNew"));
    EXPECT_TRUE(form->lnewmab);
    typeInto(in("emMitarb", "txtVorname"), QStringLiteral("Maria"));
    pickFirst();
    typeInto(in("emMitarb", "txtName"), QStringLiteral("Klein"));
    // Maria has no staff row yet, so the record stays a new one although her address exists. That
    // is the difference from Eva above.
    EXPECT_TRUE(form->lnewmab);
    typeInto(in("emMitarb", "txtEintritt"), QStringLiteral("01.09.2025"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The staff row uses her address number 8. The address gains the staff mark and keeps the
    // guardian's.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT m.adrnr, a.mitarb, a.erzber FROM main.mitarb m JOIN main.adressen a ON "
                            "a.adrnr = m.adrnr WHERE a.name = 'Klein'")),
        QStringList{"8|1|1"});
    // Still the three addresses of the fixture: the save used the one that was picked and added no
    // fourth.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.adressen")), QStringList{"3"});
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// The working times of a new employment give its weekly hours while none were typed, and
// follow the times as they change; hours typed or taken from the employment before stay.
TEST_F(StaffRecord, TheWeeklyHoursFollowTheWorkingTimesUntilTheUserTypesThem)
{
    openRecord(Value(qint64(5)));
    clickNode(QStringLiteral("A"));
    // Reads the box at each call, because the hours change behind the test's back as the times are
    // typed.
    const auto hours = [this] { return qobject_cast<QLineEdit *>(in("emAnstellung", "txtArbzeit"))->text(); };
    const auto total = [this] { return qobject_cast<QLabel *>(in("emAnstellung", "lblGesamt"))->text(); };
    // Types a time and lets pending events run, so that the total and the hours have been worked
    // out before they are read.
    const auto time = [this](const char *box, const char *text) {
        typeInto(in("emAnstellung", box), QString::fromLatin1(text));
        QApplication::processEvents();
    };

    clickButton(form, QStringLiteral("cmdNew"));
    typeInto(in("emAnstellung", "txtBeginn"), QStringLiteral("01.01.2030"));
    typeInto(in("emAnstellung", "txtEnde"), QStringLiteral("31.12.2030"));
    choose("emAnstellung", "cboQualifik", 1);
    EXPECT_EQ(hours(), QStringLiteral("0,00"));
    time("cboMo1von", "08:00");
    time("cboMo1bis", "16:00");
    // One day from 08:00 to 16:00 makes 8 hours.
    EXPECT_EQ(hours(), QStringLiteral("8,00"));
    clickButton(in("emAnstellung", "emWT"), QStringLiteral("cmdFillTimes"));
    // The button carries Monday's times over to the other working days: five times 8 is 40.
    EXPECT_EQ(hours(), QStringLiteral("40,00"));
    time("cboFr1bis", "13:20");
    // Friday now runs from 08:00 to 13:20, which is 5 hours 20 minutes or 5.33. Four times 8 plus
    // 5.33 gives 37,33.
    EXPECT_EQ(hours(), QStringLiteral("37,33"));
    EXPECT_EQ(total(), QStringLiteral("Gesamtstunden: 37,33"));
    clickButton(form, QStringLiteral("cmdSave"));
    // What is stored is the rounded figure from the box, 37.3300, and not the exact 37.3333.
    EXPECT_EQ(rows(QStringLiteral("SELECT arbzeit FROM main.anstell WHERE adrnr = 5")),
              QStringList{"37.3300"});

    // The follow-up takes the hours of the one before, the user types others: the times
    // change the total only.
    clickButton(form, QStringLiteral("cmdNew"));
    EXPECT_EQ(hours(), QStringLiteral("37,33"));
    time("cboMo1bis", "12:00");
    // Monday is down to 4 hours, so the times now add up to 33,33. The hours keep the value taken
    // over from the employment before.
    EXPECT_EQ(hours(), QStringLiteral("37,33"));
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("30,00"));
    time("cboDi1bis", "12:00");
    EXPECT_EQ(hours(), QStringLiteral("30,00"));
    // Monday and Tuesday have 4 hours each, Wednesday and Thursday 8, Friday 5.33: together 29,33.
    // The typed 30,00 stays beside it and is what the save stores.
    EXPECT_EQ(total(), QStringLiteral("Gesamtstunden: 29,33"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT arbzeit FROM main.anstell WHERE adrnr = 5 ORDER BY beginndat")),
              (QStringList{"37.3300", "30.0000"}));
}

TEST_F(StaffRecord, AChangeOfARunningEmploymentWarnsAndADeleteIsLogged)
{
    // The log is a global switch. It is turned on for this test and off again once the deletion
    // has been made.
    setBoChangeLogOn(true);
    openRecord(Value(qint64(6)));
    clickNode(QStringLiteral("a31"));
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Anstellung bearbeiten"));

    // Its hours changed after it began: the user is warned and keeps it as it was.
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("25,00"));
    // Employment 31 began on 01.01.2024 and is already running, so going from 20 to 25 hours
    // raises the question. The answer false leaves the stored row alone.
    prompter.expectQuestion(
        QStringLiteral("Sie haben die Arbeitszeit einer bereits laufenden Anstellung geändert!\n\n"
                       "Bitte beachten Sie, dass diese nachträgliche Änderung Auswirkungen auf die "
                       "Förderung haben kann."),
        false);
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT arbzeit FROM main.anstell WHERE idnr = 31")),
              QStringList{"20.0000"});

    // Deleted after the question, with a line in the change log.
    typeInto(in("emAnstellung", "txtArbzeit"), QStringLiteral("20,00"));
    prompter.expectQuestion(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"), true);
    clickButton(form, QStringLiteral("cmdDelete"));
    setBoChangeLogOn(false);
    EXPECT_TRUE(rows(QStringLiteral("SELECT idnr FROM main.anstell")).isEmpty());
    // The two references are built from the person's number 6, with the prefixes "ad" and "mi".
    // The text keeps what the deleted row said: qualification, begin and hours.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT trim(refkey), trim(ref2key), trim(type), value FROM sys.chlog WHERE "
                            "trim(type) = 'DEL'")),
        QStringList{"ad6|mi6|DEL|Anstellung als Erzieher/in ab 01.01.2024 mit 20,00 Std. gelöscht"});
    // The deleted node cannot stay selected, so the form goes back to the heading of the
    // employments.
    EXPECT_EQ(form->cactivekey, QStringLiteral("A"));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(StaffRecord, TheEmploymentListOpensAnInterruptionInItsOwnForm)
{
    // A digit in qualifik makes this row an interruption. It is stored before the record is
    // opened, so that the record's list and tree include it.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik) VALUES "
                                         "(32, 6, '2025-02-01', '2')")));
    openRecord(Value(qint64(6)));
    clickNode(QStringLiteral("A"));
    xlistmodul *list = form->lmAnstell->list;
    ASSERT_NE(list, nullptr);
    // Employments and interruptions stand in the same list. Its edit button has to choose the form
    // by the kind of the selected row.
    ASSERT_EQ(list->getlistcount(), 2);
    list->lstList->setCurrentItem(list->lstList->topLevelItem(0)); // the newest, the interruption
    QString title;
    // Queued before the button is pressed. Escape closes the form unchanged, and the title is kept
    // for the check.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        press(w, Qt::Key_Escape);
    });
    clickButton(list, QStringLiteral("Bearbeiten"));
    EXPECT_TRUE(title.startsWith(QStringLiteral("Anstellungsunterbrechung bearbeiten")))
        << title.toStdString();
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(StaffRecord, OpenedFromTheListItStepsThroughItsRowsAndKeepsTheRemark)
{
    QWidget *list = open(QStringLiteral("dsfMitarbeiter"));
    ASSERT_NE(list, nullptr);
    auto *search = list->findChild<xselectform *>();
    search = search ? search : qobject_cast<xselectform *>(list);
    ASSERT_NE(search, nullptr);
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(list, QStringLiteral("cmdSearch"));
    // Two rows from three addresses: Maria is no staff member and is missing, while Tom is listed
    // although his address was dropped.
    ASSERT_EQ(search->slm->lstList->model()->rowCount(), 2); // Huber, Maier
    doubleClickRow(search->slm->lstList, 0);
    // The list opens the record through the program's registry.
    ASSERT_GE(formsRegistry().count(), 1);
    // The list itself is in the fixture's registry, so the record has to be looked up in the other
    // one.
    QWidget *window =
        qobject_cast<QWidget *>(formsRegistry().getformreference(formsRegistry().count())->object());
    ASSERT_NE(window, nullptr);
    form = window->findChild<frmmitarb *>();
    form = form ? form : qobject_cast<frmmitarb *>(window);
    ASSERT_NE(form, nullptr);
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Eva Huber"));

    // The remark, shown on request, is saved with the move to the next person.
    clickButton(form, QStringLiteral("cmdOpenMemo"));
    // The remark box is hidden at first. Typing into it makes sense only once it is visible.
    ASSERT_TRUE(form->edtBemerkung->isVisible());
    form->edtBemerkung->setFocus();
    typeKeys(form->edtBemerkung, QStringLiteral("Ersthelferin"));
    // F12 goes to the next row of the list the record was opened from and F11 to the one before.
    // The keys go to the tree, so the remark box has lost the focus when the record changes.
    press(form->oleTreeMAB, Qt::Key_F12);
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Tom Maier"));
    // Read from the table while Tom is shown, which proves that the move stored the remark without
    // the save button.
    EXPECT_EQ(rows(QStringLiteral("SELECT bemerkung FROM main.mitarb WHERE adrnr = 5")),
              QStringList{"Ersthelferin"});
    press(form->oleTreeMAB, Qt::Key_F11);
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Eva Huber"));
    EXPECT_EQ(form->edtBemerkung->toPlainText(), QStringLiteral("Ersthelferin"));
    // TearDown deletes the windows of the fixture's registry only. This one belongs to the
    // program-wide registry and is deleted by hand.
    delete window;
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

// The group page of the staff record: an assignment opened from its node and changed, a new
// one from "Neue Gruppenzuordnung", refused without a group, saved for the person.
// A group-bound working area without a group would keep the person out of the yearly
// statistics: the employment names the missing assignment and where it is made.
TEST_F(StaffRecord, AGroupBoundWorkingAreaWithoutAGroupNamesTheMissingAssignment)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Igel', '1')")));
    // Areas 01 and 02 need a group and bring the hint when none is assigned; 06 does not need one.
    // The last case repeats 01 with an assignment, so the hint has to go.
    const struct
    {
        const char *area;
        bool grouped, hint;
    } cases[] = {{"01", false, true}, {"02", false, true}, {"06", false, false}, {"01", true, false}};
    for (const auto &c : cases) {
        // Starts each round without assignments, so the result depends on the case alone.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.grultg")));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.anstell SET arbbereich = ? WHERE idnr = 31"),
                              {QString::fromLatin1(c.area)}));
        if (c.grouped) {
            // An assignment without an end, so it is still running when the form is opened.
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.grultg (idnr, adrnr, grunr, funktion, glvon) "
                                         "VALUES (1, 6, 1, 'Leitung', '2024-01-01')")));
        }
        openRecord(Value(qint64(6)));
        clickNode(QStringLiteral("a31"));
        auto *hint = qobject_cast<QLabel *>(in("emAnstellung", "lblGruppenhinweis"));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->isVisible(), c.hint) << c.area << " " << c.grouped;
        if (c.hint) {
            EXPECT_TRUE(hint->text().contains(QStringLiteral("keiner Gruppe zugeordnet: Legen Sie unter "
                                                             "'Gruppe(n)' eine neue Gruppenzuordnung an.")))
                << hint->text().toStdString();
        }
        // The next round opens a fresh record that reads the changed rows; this one would still
        // show the old area.
        form->window()->close();
    }
    // Choosing the area in the form shows the hint at once.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.grultg")));
    // An empty area gives no hint, so the one that appears below can only come from the choice
    // made in the form.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.anstell SET arbbereich = '' WHERE idnr = 31")));
    openRecord(Value(qint64(6)));
    clickNode(QStringLiteral("a31"));
    auto *hint = qobject_cast<QLabel *>(in("emAnstellung", "lblGruppenhinweis"));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isVisible());
    auto *area = qobject_cast<QComboBox *>(in("emAnstellung", "cboArbbereich"));
    ASSERT_NE(area, nullptr);
    area->setFocus();
    // Steps until the wanted text is reached, whatever its position, and gives up after five keys
    // instead of looping for ever.
    for (int i = 0; i < 5 && !area->currentText().startsWith(QStringLiteral("Gruppenleitung")); ++i)
        press(area, Qt::Key_Down);
    // The box has not been left yet: the change of the selection is enough to show the hint.
    EXPECT_TRUE(hint->isVisible()) << area->currentText().toStdString();
    EXPECT_TRUE(hint->text().contains(QStringLiteral("'Gruppenleitung'"))) << hint->text().toStdString();
}

// The working areas are the statistics office's list as the installation keeps it: the
// employment offers the texts the statistics reports under, a text the administrator
// entered there, and a code still without text under its number.
TEST_F(StaffRecord, TheWorkingAreasOfferTheTextsOfTheStatisticsCodeList)
{
    // Changed before the record is opened, so that the boxes are filled from the altered list.
    // Letters from outside the German alphabet have to come through unharmed.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.statkiju SET bez = 'Hauswirtschaft in Łódź' WHERE "
                                         "typ = 'AB' AND id = '06'")))
        << db().lastError().toStdString();
    openRecord(Value(qint64(6)));
    clickNode(QStringLiteral("a31"));
    QStringList stored;
    for (const QString &row : rows(QStringLiteral("SELECT id, bez FROM sys.statkiju WHERE typ = 'AB' "
                                                  "ORDER BY id")))
        stored << row;
    // An empty code list would make the comparison of sizes below meaningless, so the test stops
    // here in that case.
    ASSERT_FALSE(stored.isEmpty());
    for (const char *name : {"cboArbbereich", "cboArbbereic2"}) {
        // Names the box in a failure message, since the same checks run for both.
        SCOPED_TRACE(name);
        auto *area = qobject_cast<QComboBox *>(in("emAnstellung", name));
        ASSERT_NE(area, nullptr);
        QStringList offered;
        for (int i = 0; i < area->count(); ++i)
            offered << area->itemText(i);
        EXPECT_TRUE(offered.contains(QStringLiteral("Zweit- bzw. Ergänzungskraft")));
        EXPECT_TRUE(offered.contains(QStringLiteral("Förderung von Kindern nach SGB VIII / SGB IX in der "
                                                    "Einrichtung")));
        EXPECT_TRUE(offered.contains(QStringLiteral("Hauswirtschaft in Łódź")));
        EXPECT_TRUE(offered.contains(QStringLiteral("Code 7")));
        // This text must not be offered: the entries come from the stored list and from nowhere
        // else.
        EXPECT_FALSE(offered.contains(QStringLiteral("Gruppenübergreifend tätig")));
        // One entry per code of the list, after the empty one.
        EXPECT_EQ(offered.size(), stored.size() + 1) << offered.join(u'|').toStdString();
    }
}

TEST_F(StaffRecord, GroupAssignmentsAreEditedAndCreatedOnTheGroupPage)
{
    for (const char *sql : {
             "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Igel', '1'), (2, 'Bären', '1')",
             "INSERT INTO main.grultg (idnr, adrnr, grunr, funktion, glvon) VALUES "
             "(7, 5, 1, 'Leitung', '2024-09-01')",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    openRecord(Value(qint64(5)));
    // With the year filter off, assignments of other years stay in the tree and can be clicked.
    QTest::mouseClick(form->chbFilterKJ, Qt::LeftButton);
    QApplication::processEvents();

    // The assignment's node opens it on the group page.
    clickNode(QStringLiteral("g7"));
    EXPECT_EQ(form->activepage(), 8);
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Gruppenzuordnung bearbeiten"));
    auto *group = qobject_cast<QComboBox *>(in("Emgrultg", "cboGruppe"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(group->currentText(), QStringLiteral("Igel"));
    EXPECT_EQ(qobject_cast<QComboBox *>(in("Emgrultg", "cboGruppenfunktion"))->currentText(),
              QStringLiteral("Leitung"));
    // The end is the only thing changed. The comparison of the whole row shows that group,
    // function and begin were kept.
    typeInto(in("Emgrultg", "txtGKBis"), QStringLiteral("31.07.2025"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, adrnr, grunr, funktion, glvon, glbis FROM main.grultg")),
              QStringList{"7|5|1|Leitung|2024-09-01|2025-07-31"});

    // A new one: without a group it is refused, with one it is the person's.
    EXPECT_EQ(form->cmdNew->text().remove(u'&'), QStringLiteral("Neue Gruppenzuordnung"));
    clickButton(form, QStringLiteral("cmdNew"));
    EXPECT_EQ(form->activepage(), 8);
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Neue Gruppenzuordnung"));
    EXPECT_EQ(form->cmdDelete->text(), QStringLiteral("Abbrechen"));
    typeInto(in("Emgrultg", "txtGKVon"), QStringLiteral("01.08.2025"));
    // The begin is filled in, so the missing group is what stops the save. The count below is
    // still 1.
    prompter.expectMessage(QStringLiteral("Sie haben keine Gruppe ausgewählt!"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.grultg")), QStringList{"1"});
    group->setFocus();
    // Walks to the group by its text, with five keys at most; the check after the loop tells
    // whether it was reached.
    for (int i = 0; i < 5 && group->currentText() != u"Bären"; ++i)
        press(group, Qt::Key_Down);
    ASSERT_EQ(group->currentText(), QStringLiteral("Bären"));
    press(group, Qt::Key_Tab);
    typeInto(in("Emgrultg", "cboGruppenfunktion"), QStringLiteral("Betreuung"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The new row carries address 5 although the page was never told it: the assignment is tied to
    // the person whose record is open.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT adrnr, grunr, funktion, glvon, coalesce(glbis, '') FROM main.grultg "
                            "ORDER BY glvon")),
        (QStringList{"5|1|Leitung|2024-09-01|2025-07-31", "5|2|Betreuung|2025-08-01|"}));
    // The tree shows both under "Gruppe(n)".
    EXPECT_EQ(labels(u'g'), (QStringList{"01.08.2025 Bären", "01.09.2024 bis 31.07.2025 Igel"}));
    EXPECT_TRUE(renderPng(form->window(), QStringLiteral("staff_emgrultg")));
}

} // namespace
} // namespace kita::test
