// The child record worked as a user works it: sections opened by clicking the tree,
// values changed on the child's, a guardian's and a booking's page and saved, siblings
// and the next child opened, refused saves, a reader, a second child handed to the open
// form, the new booking copied from the one shown, and closing.

#include "children/forms/childmodules.h"
#include "children/forms/kindform.h"
#include "children/hooks.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kita::test {
namespace {

// Brings its own factory and registry, so the record is the one registered form and can be fetched
// as number 1. A test opens a single child with open() or a list with openList(), moves through
// the tree with clickNode(), and reads the result from the form and straight from the database.
class KindForm : public ClientFixture
{
protected:
    KindForm() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Set before open() creates the form, so the record finds the options in place when it is
        // built.
        ctx.setOption(QStringLiteral("lessen"), Value(true));
        ctx.setOption(QStringLiteral("archiv"), Value(true));
        // Rows that appear in the tree have distinct numbers, because the node keys are a letter
        // and the row's key: e20 is the guardian link, u40 the group, s50 the meals, b80 and b81
        // the bookings, and w2 the sibling with child number 2. Changing a number here means
        // changing the keys in the tests. Ida is first inserted with dates, which the UPDATE then
        // empties; saving her is refused because of the missing data.
        for (const char *sql : {
                 "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')",
                 "INSERT INTO main.gemeinde (gemnr, name, bez) VALUES (1, 'Augsburg', 'Augsburg')",
                 "INSERT INTO main.essenart (eanr, id, bez) VALUES (1, 'M', 'Mittagessen')",
                 // Lea and her brother Max are complete; Ida lacks birth date and gender.
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, status, "
                 "anmdat, aufndat, strasse, plz, wohnort, telefon, gemnr, gekinr, altid) VALUES "
                 "(1, 101, 'Sonnenschein', 'Lea', 'SONNENSCHEIN LEA', '2022-06-01', 'w', '+', '2021-02-01', "
                 "'2024-09-01', 'Gartenweg 3', '86150', 'Augsburg', '0821 1', 1, 5, ''), "
                 "(2, 102, 'Sonnenschein', 'Max', 'SONNENSCHEIN MAX', '2019-01-02', 'm', '+', '2019-02-01', "
                 "'2019-09-01', 'Gartenweg 3', '86150', 'Augsburg', '0821 1', 1, 5, ''), "
                 "(3, 103, 'Klein', 'Ida', 'KLEIN IDA', '2021-01-01', '', '', '2021-01-01', '2021-01-01', "
                 "'Hofgasse 1', '86150', 'Augsburg', '', 1, 0, '')",
                 "UPDATE main.kind SET gebdatum = '', anmdat = '', aufndat = '' WHERE kindnr = 3",
                 "INSERT INTO main.adressen (adrnr, name, vorname, strasse, plz, wohnort, erzber) VALUES "
                 "(10, 'Sonnenschein', 'Maria', 'Gartenweg 3', '86150', 'Augsburg', 1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES "
                 "(20, 1, 10, 1, 'Mutter', 1)",
                 "INSERT INTO main.gruki (gknr, kindnr, grunr, typ, gkvon) VALUES (40, 1, 1, '1', "
                 "'2024-09-01')",
                 "INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon, esmo, esdi) VALUES "
                 "(50, 1, 1, '2024-09-01', 1, 1)",
                 // Lea's crèche bookings end in July and in August; Max has an old and a new one.
                 "INSERT INTO main.belegung (idnr, kindnr, belvon, belbis, art, gemnr, krippenk, bez) VALUES "
                 "(80, 1, '2024-09-01', '2025-07-31', '0', 1, 1, 'Juli'), "
                 "(81, 1, '2025-08-01', '2025-08-31', '0', 1, 1, 'August'), "
                 "(70, 2, '2024-09-01', '2025-08-31', '0', 1, 0, ''), "
                 "(71, 2, '2025-09-01', '2026-08-31', '0', 1, 0, '')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerKindForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // A test that closed the record has already cleared this pointer. Deleting sends no close
        // event, so an unsaved change raises no question at this point.
        if (window)
            delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens the record as a caller does; a list of several children goes as a key cursor.
    void open(const Value &key, const QString &section = QString())
    {
        // The first parameter is a child number or the name of a key cursor. The section is passed
        // along when one is given; without it the record starts on the child's own page, K.
        QList<Value> params{key};
        if (!section.isEmpty())
            params << Value(section);
        registry.doform(QStringLiteral("frmkind"), params);
        // The next line takes form 1, which is the right one as long as no other is registered. A
        // test that opens the record twice must therefore have closed the first.
        ASSERT_EQ(registry.count(), 1);
        window = qobject_cast<QWidget *>(registry.getformreference(1)->object());
        ASSERT_NE(window, nullptr);
        form = window->findChild<frmkind *>();
        ASSERT_NE(form, nullptr);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void openList(const QList<int> &kinder, int selected)
    {
        // Builds one SELECT per child, joined by UNION ALL. For the children 1, 2, 3 with 1
        // selected the rows are (1, 2), (2, 0), (3, 0): the 2 in c_sel marks the child to open,
        // and the rest are the ones that can be stepped to.
        QStringList rows;
        for (int k : kinder)
            rows << QStringLiteral("SELECT %1 AS n_id, %2 AS c_sel").arg(k).arg(k == selected ? 2 : 0);
        ASSERT_TRUE(
            cursor::create(db(), QStringLiteral("C_KINDER"), rows.join(QStringLiteral(" UNION ALL "))));
        open(Value(QStringLiteral("C_KINDER")));
    }
    QTreeWidgetItem *node(const QString &key)
    {
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        // Records the failure and goes on, so the caller gets a null pointer and has to check it,
        // as clickNode() does.
        ADD_FAILURE() << "no node " << key.toStdString();
        return nullptr;
    }
    QStringList nodes()
    {
        QStringList out;
        // The iterator walks depth first, a parent before its children, and enters collapsed
        // branches too. The result can therefore be compared as an order, not just as a set.
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it)
            out << (*it)->data(0, Qt::UserRole).toString();
        return out;
    }
    void clickNode(const QString &key)
    {
        QTreeWidgetItem *item = node(key);
        if (!item)
            return;
        // Scrolling moves the items, so the rectangle has to be read afterwards. The item is not
        // used again after the click, because a click can switch the child and with it the tree.
        form->oleTreeKind->scrollToItem(item);
        const QPoint at = form->oleTreeKind->visualItemRect(item).center();
        QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    QWidget *in(const char *page, const char *name)
    {
        // The page is searched first and the control inside it, since pages have controls of the
        // same name.
        return control<QWidget>(control<QWidget>(form, QString::fromLatin1(page)), QString::fromLatin1(name));
    }
    QString text(const char *page, const char *name)
    {
        // A control that is not a line edit yields an empty string, the same as an empty box.
        auto *e = qobject_cast<QLineEdit *>(in(page, name));
        return e ? e->text() : QString();
    }
    QString section() { return form->lblSection->text(); }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    FormFactory factory;
    // The registry is constructed with the factory's address. Members are built in the order of
    // declaration and destroyed in reverse, so the factory has to stay above it.
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
    QPointer<frmkind> form;
};

TEST_F(KindForm, ChangesOnTheChildAGuardianAndABookingAreSavedAsTheUserMovesOn)
{
    open(Value(qint64(1)));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kind: Lea Sonnenschein, Gartenweg 3 - 0821 1"));
    // The number shown is kindid, 101, and not the key kindnr, 1, by which the record was opened.
    EXPECT_EQ(form->lblInternNr->text(), QStringLiteral("[Kind-ID: 101]"));
    EXPECT_EQ(form->cactivekey, QStringLiteral("K"));
    EXPECT_EQ(section(), QStringLiteral("Angaben zum Kind"));
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Lea Sonnenschein"));

    // The child's telephone, saved when the guardian is opened.
    typeInto(in("emKind", "txtTelefon"), QStringLiteral("0821 777"));
    EXPECT_TRUE(form->cmdSave->isEnabled());
    clickNode(QStringLiteral("e20"));
    // The click on the guardian alone wrote the number; no Save button was pressed. The window
    // title further down shows the new number too, so it is rebuilt after a save.
    EXPECT_EQ(rows(QStringLiteral("SELECT telefon FROM main.kind WHERE kindnr = 1")),
              QStringList{"0821 777"});
    EXPECT_EQ(form->lblHead->text(), QStringLiteral("Mutter: Maria Sonnenschein"));
    EXPECT_EQ(section(), QStringLiteral("Mutter"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kind: Lea Sonnenschein, Gartenweg 3 - 0821 777"));

    // The guardian's e-mail, saved by the Save button.
    typeInto(in("emerzber", "txtEmail"), QStringLiteral("maria@example.org"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_FALSE(form->cmdSave->isEnabled());
    // The e-mail belongs to the address row 10, to which the guardian link 20 points, and is
    // stored there.
    EXPECT_EQ(rows(QStringLiteral("SELECT email FROM main.adressen WHERE adrnr = 10")),
              QStringList{"maria@example.org"});

    // A new booking from the booking overview, without a template, saved with the tree.
    clickNode(QStringLiteral("B"));
    EXPECT_EQ(section(), QStringLiteral("Betreuungsstatus"));
    clickButton(form, QStringLiteral("cmdNew"));
    EXPECT_EQ(section(), QStringLiteral("Neue Betreuungsbuchung"));
    // While the new booking is unsaved, the delete button cancels it. After the move to the group
    // list it reads "Entfernen" again.
    EXPECT_EQ(form->cmdDelete->text(), QStringLiteral("Abbrechen"));
    // Started from the overview there is no booking to copy, so the start date is empty. Started
    // from a shown booking it would be filled in.
    EXPECT_EQ(text("emBuchung", "txtBelVon"), QString());
    typeInto(in("emBuchung", "txtBelVon"), QStringLiteral("01.09.2025"));
    typeInto(in("emBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("emBuchung", "cboMo1bis"), QStringLiteral("12:00"));
    clickButton(form, QStringLiteral("cmdFillTimes"));
    // The remark counts as a change of the child, whichever section is open.
    QTest::mouseClick(form->cmdOpenMemo, Qt::LeftButton);
    typeInto(form->edit, QStringLiteral("Allergie: Nüsse"), After::Stay);
    // This one click saves two things: the new booking and the remark, which goes to the child's
    // row although the booking section is open.
    clickNode(QStringLiteral("U"));
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, belbis, art FROM main.belegung WHERE kindnr = 1 AND "
                                  "belvon = '2025-09-01'")),
              QStringList{"2025-09-01||0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT bemerkung FROM main.kind WHERE kindnr = 1")),
              QStringList{"Allergie: Nüsse"});
    EXPECT_EQ(section(), QStringLiteral("Gruppenzuordnungen"));
    // The caption carries an ampersand for the keyboard shortcut, which is removed before
    // comparing.
    EXPECT_EQ(form->cmdDelete->text().remove(u'&'), QStringLiteral("Entfernen"));
    // The pattern matches a small b with digits, so b80, b81 and the new booking count, and the
    // section node B does not.
    EXPECT_EQ(nodes().filter(QRegularExpression(QStringLiteral("^b\\d+$"))).size(), 3)
        << nodes().join(u' ').toStdString();
}

TEST_F(KindForm, EveryPageRendersForALook)
{
    open(Value(qint64(1)));
    QTest::mouseClick(form->cmdOpenMemo, Qt::LeftButton);
    EXPECT_TRUE(form->cntBem->isVisible());
    const QStringList keys = nodes();
    // The order matters here as well: b81 stands before b80, so the later booking is listed first.
    // Max appears as w2 and Ida, with a different gekinr, does not appear.
    EXPECT_EQ(keys, (QStringList{"K",   "D", "I", "E",   "e20", "W", "w2", "U",  "u40", "S",
                                 "s50", "B", "C", "b81", "b80", "G", "A",  "aV", "aR",  "aD"}));
    for (const QString &key : keys) {
        // Clicking the sibling would switch the form to Max, and the keys that follow, such as
        // u40, belong to Lea's tree.
        if (key == u"w2")
            continue;
        clickNode(key);
        EXPECT_EQ(form->cactivekey, key);
        EXPECT_TRUE(renderPng(window, QStringLiteral("kindform_") + key)) << key.toStdString();
    }
    // The list sections show their detail lists, the fee overview is not in this version.
    for (const auto &[key, page] : {std::pair{"U", "lmGruKi"},
                                    {"W", "Lmgeschw"},
                                    {"aV", "lmArchiv"},
                                    {"C", "pgBuchungskalender"},
                                    {"G", "emkindbeitragsstatus"}}) {
        clickNode(QString::fromLatin1(key));
        EXPECT_EQ(form->pfr1->currentWidget()->objectName(), QString::fromLatin1(page)) << key;
    }
    // Checked after the loop, whose last click was on G.
    EXPECT_EQ(section(), QStringLiteral("Beitragsübersicht"));
}

TEST_F(KindForm, ASiblingsNodeSwitchesTheFormToThatChild)
{
    // Starts in the group section on purpose for the check below: a sibling opens on the child's
    // page K, not in the section left behind.
    open(Value(qint64(1)), QStringLiteral("u40"));
    clickNode(QStringLiteral("w2"));
    EXPECT_EQ(form->nkindnr, 2);
    EXPECT_EQ(form->cactivekey, QStringLiteral("K"));
    EXPECT_EQ(section(), QStringLiteral("Angaben zum Kind"));
    EXPECT_EQ(text("emKind", "txtVorname"), QStringLiteral("Max"));
    EXPECT_TRUE(node(QStringLiteral("K"))->text(0).startsWith(QStringLiteral("Kind: SONNENSCHEIN MAX (")));
    // Seen from Max, Lea is now the sibling, under her child number 1.
    EXPECT_TRUE(nodes().contains(QStringLiteral("w1")));
}

TEST_F(KindForm, TheNextChildOpensInTheSameArea)
{
    openList({1, 2, 3}, 1);
    clickNode(QStringLiteral("b81"));
    // The newest listed booking of the next child, then the overview of a child without.
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qint64 kindnr;
        const char *activekey;
    } steps[] = {
        {Qt::Key_F12, Qt::NoModifier, 2, "b71"},    {Qt::Key_PageDown, Qt::NoModifier, 3, "B"},
        {Qt::Key_F11, Qt::ShiftModifier, 1, "b81"}, {Qt::Key_F12, Qt::ShiftModifier, 3, "B"},
        {Qt::Key_PageUp, Qt::NoModifier, 2, "b71"},
    };
    for (const Step &s : steps) {
        // The key goes to the tree, which shows that the form handles it even when the focus is
        // not in a box.
        press(form->oleTreeKind, s.key, s.modifiers);
        EXPECT_EQ(form->nkindnr, s.kindnr) << s.activekey;
        EXPECT_EQ(form->cactivekey, QString::fromLatin1(s.activekey));
    }
}

TEST_F(KindForm, ARefusedSaveKeepsTheSectionExceptFromFurtherDataToTheChild)
{
    open(Value(qint64(3)), QStringLiteral("D"));
    typeInto(in("emKind", "edtGesBesond"), QStringLiteral("Heuschnupfen"), After::Stay);
    // Each move to another section tries to save first, so the message comes once for each of the
    // two clicks and is announced each time.
    prompter.expectMessage(QStringLiteral("Es fehlen folgende wichtige Angaben zum Kind:"));
    clickNode(QStringLiteral("E"));
    EXPECT_EQ(form->cactivekey, QStringLiteral("D"));
    prompter.expectMessage(QStringLiteral("Es fehlen folgende wichtige Angaben zum Kind:"));
    // Unlike the guardian section, the child's page opens in spite of the refusal: it is where the
    // missing data can be entered. The change stays marked as unsaved and the typed text stays in
    // the box, while the column remains empty.
    clickNode(QStringLiteral("K"));
    EXPECT_EQ(form->cactivekey, QStringLiteral("K"));
    EXPECT_EQ(section(), QStringLiteral("Angaben zum Kind"));
    EXPECT_TRUE(form->leditaction);
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(in("emKind", "edtGesBesond"))->toPlainText(),
              QStringLiteral("Heuschnupfen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT gesbesond FROM main.kind WHERE kindnr = 3")), QStringList{""});
}

TEST_F(KindForm, AReaderSeesTheRecordWithoutSaveNewAndDeleteAndCanPrint)
{
    // Installed before the record is opened, so the form already meets the reader's rights when it
    // sets its buttons. Digits and the letters l, v and p are granted, everything else is refused.
    uiHooks().rightsResolver = [](const QString &, QChar letter) {
        return letter == u'-' ? false : letter.isDigit() || QStringLiteral("lvp").contains(letter);
    };
    QStringList printed;
    // Stands in for the report and notes area and key, so the test can see what would be printed.
    uiHooks().recordReportRunner = [&printed](const QString &area, const Value &key) {
        printed << area + u':' + key.toString();
    };
    open(Value(qint64(1)));
    for (const char *key : {"K", "e20", "u40", "b80", "s50"}) {
        clickNode(QString::fromLatin1(key));
        EXPECT_FALSE(form->cmdSave->isEnabled()) << key;
        EXPECT_FALSE(form->cmdNew->isEnabled()) << key;
        EXPECT_FALSE(form->cmdDelete->isEnabled()) << key;
        EXPECT_TRUE(form->cmdPrint->isEnabled()) << key;
    }
    // What a reader types is not written, and does not hold up the next section.
    clickNode(QStringLiteral("K"));
    typeInto(in("emKind", "txtTelefon"), QStringLiteral("999"));
    // No message is announced, so a question or a refused save would be reported in TearDown. The
    // section changes and the typed number is dropped.
    clickNode(QStringLiteral("E"));
    EXPECT_EQ(form->cactivekey, QStringLiteral("E"));
    clickButton(form, QStringLiteral("cmdPrint"));
    // Although the guardian section is open, the print button passes the child's area and key.
    EXPECT_EQ(printed, QStringList{"ki:1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT telefon FROM main.kind WHERE kindnr = 1")), QStringList{"0821 1"});
}

TEST_F(KindForm, AnotherChildHandedToTheOpenFormSavesTheShownOneFirst)
{
    open(Value(qint64(1)));
    typeInto(in("emKind", "txtTelefon"), QStringLiteral("0821 555"));
    // The second call reaches the form that is already open instead of making another: the count
    // stays 1. The number typed for child 1 is written before child 2 is loaded, otherwise it
    // would be lost.
    registry.doform(QStringLiteral("frmkind"), {Value(qint64(2)), Value(QStringLiteral("U"))});
    EXPECT_EQ(rows(QStringLiteral("SELECT telefon FROM main.kind WHERE kindnr = 1")),
              QStringList{"0821 555"});
    EXPECT_EQ(form->nkindnr, 2);
    EXPECT_EQ(registry.count(), 1);

    // A save that is refused keeps the child shown and what was typed.
    registry.doform(QStringLiteral("frmkind"), {Value(qint64(3)), Value(QStringLiteral("D"))});
    typeInto(in("emKind", "edtGesBesond"), QStringLiteral("Heuschnupfen"), After::Stay);
    prompter.expectMessage(QStringLiteral("Es fehlen folgende wichtige Angaben zum Kind:"));
    // The save of Ida fails, so the request for child 1 is dropped as a whole: child, section,
    // typed text and change mark stay as they were.
    registry.doform(QStringLiteral("frmkind"), {Value(qint64(1))});
    EXPECT_EQ(form->nkindnr, 3);
    EXPECT_EQ(form->cactivekey, QStringLiteral("D"));
    EXPECT_TRUE(form->leditaction);
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(in("emKind", "edtGesBesond"))->toPlainText(),
              QStringLiteral("Heuschnupfen"));
}

TEST_F(KindForm, ANewBookingCopiesTheShownOneAndKeepsTheCrecheFlagOnlyBeforeSeptember)
{
    open(Value(qint64(1)));
    // The new booking starts the day after the shown one ends. b80 ends on 31 July 2025, so the
    // copy starts on 1 August and keeps the flag; b81 ends on 31 August, so the copy starts on 1
    // September and loses it.
    struct Case
    {
        const char *shown;
        const char *begin;
        bool krippenk;
    } cases[] = {{"b80", "01.08.2025", true}, {"b81", "01.09.2025", false}};
    for (const Case &c : cases) {
        clickNode(QString::fromLatin1(c.shown));
        // Shows that no change is pending when the copy is made, neither at the start nor after
        // the first case was cancelled.
        EXPECT_FALSE(form->leditaction) << c.shown;
        clickButton(form, QStringLiteral("cmdNew"));
        EXPECT_EQ(text("emBuchung", "txtBelVon"), QString::fromLatin1(c.begin)) << c.shown;
        EXPECT_EQ(form->emBuchung->ds().value(QStringLiteral("krippenk")).toBool(), c.krippenk) << c.shown;
        // The text is copied in both cases, so the flag alone depends on the date. Here krippenk
        // also serves to pick the expected text, since it is true for b80 with "Juli" and false
        // for b81 with "August". Trimming removes padding blanks.
        EXPECT_EQ(form->emBuchung->ds().value(QStringLiteral("bez")).toString().trimmed(),
                  c.krippenk ? QStringLiteral("Juli") : QStringLiteral("August"));
        // "Abbrechen" drops the new booking and opens the child's first listed one.
        EXPECT_EQ(form->cmdDelete->text(), QStringLiteral("Abbrechen"));
        clickButton(form, QStringLiteral("cmdDelete"));
        // Both rounds end on b81, the first in the list, and not on the booking that was copied.
        EXPECT_EQ(form->cactivekey, QStringLiteral("b81")) << c.shown;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.belegung WHERE kindnr = 1")), QStringList{"2"});
}

TEST_F(KindForm, TheCloseButtonSavesWithoutAskingTheCloseBoxAsks)
{
    // The two numbers differ, so the second round cannot pass on what the first one stored.
    struct Case
    {
        bool closeBox;
        const char *telefon;
    } cases[] = {{false, "0821 2"}, {true, "0821 3"}};
    for (const Case &c : cases) {
        open(Value(qint64(1)));
        typeInto(in("emKind", "txtTelefon"), QString::fromLatin1(c.telefon));
        if (c.closeBox) {
            // close() sends a close event like the window's close box, and this path asks before
            // saving; J answers yes. The other branch presses F6 with nothing announced, so a
            // question there would fail the test.
            prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"),
                                  QStringLiteral("J"));
            window->close();
        } else {
            press(form->oleTreeKind, Qt::Key_F6);
        }
        QApplication::processEvents();
        EXPECT_EQ(rows(QStringLiteral("SELECT telefon FROM main.kind WHERE kindnr = 1")),
                  QStringList{QString::fromLatin1(c.telefon)});
        // A closed form has to leave the registry. Otherwise open() would find two forms in the
        // next round.
        EXPECT_EQ(registry.count(), 0) << c.closeBox;
        // The window may already have deleted itself; the pointer is then null and the delete does
        // nothing.
        delete window.data();
    }
}

TEST_F(KindForm, TheMeaslesStatusShowsOnTheChildsPagesWhenSomethingIsDue)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.kind SET ismstatus = 'N7' WHERE kindnr = 2")));
    open(Value(qint64(2)));
    EXPECT_TRUE(form->lblMasernStatus->isVisible());
    EXPECT_FALSE(form->lblMasernStatus->text().isEmpty());
    // No raw hash character may be left in the text shown to the user.
    EXPECT_FALSE(form->lblMasernStatus->text().contains(u'#'));
    EXPECT_TRUE(renderPng(window, QStringLiteral("kindform_masern")));
    clickNode(QStringLiteral("E"));
    // The guardian section is not one of the child's pages, so the label disappears there.
    EXPECT_FALSE(form->lblMasernStatus->isVisible());
    clickNode(QStringLiteral("I"));
    EXPECT_EQ(section(), QStringLiteral("Angaben zum Impfstatus des Kindes"));
    EXPECT_TRUE(in("emKind", "PageImpfung")->isVisible());
}

TEST_F(KindForm, TheModalTwinHasNoTaskIndicator)
{
    // Created straight from the factory, so the registry does not know this form. Assigning it to
    // window leaves its deletion to TearDown.
    ManagedForm *made = factory.create(QStringLiteral("frmkindmod"), {Value(qint64(1))});
    ASSERT_NE(made, nullptr);
    window = qobject_cast<QWidget *>(made->object());
    EXPECT_TRUE(made->isModal());
    // The twin reports the name of the ordinary record, not the name it was created with.
    EXPECT_EQ(made->name(), QStringLiteral("frmkind"));
    ASSERT_NE(window->findChild<frmkind *>(), nullptr);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("cntTaskInidkator")), nullptr);
}

TEST_F(KindForm, TheStandardToolbarStepsThroughTheChildrenAndPrintsTheOneInFront)
{
    // Here the record opens inside a main window, so form is looked up among its children and
    // window stays null. The main window is a local and destroys what is left in it at the end of
    // the test.
    MainWindow main(&registry);
    main.resize(1200, 800);
    main.show();
    QApplication::setActiveWindow(&main);
    toolbars().showtoolbar(false);
    xstdtoolbar *bar = toolbars().oToolbar;
    ASSERT_NE(bar, nullptr);
    // The first SELECT names the columns for the whole union. Child 2 is marked with 2 and is
    // opened, with one neighbour on either side, so that all four navigation buttons can be
    // enabled.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("C_KINDER"),
                               QStringLiteral("SELECT 1 AS n_id, 0 AS c_sel UNION ALL SELECT 2, 2 "
                                              "UNION ALL SELECT 3, 0")));
    registry.doform(QStringLiteral("frmkind"), {Value(QStringLiteral("C_KINDER"))});
    QApplication::processEvents();
    form = main.findChild<frmkind *>();
    ASSERT_NE(form, nullptr);
    // The toolbar works on the active form, so the clicks below would not reach the record if it
    // were not in front.
    ASSERT_TRUE(form->isActiveForm());
    // Enabled navigation buttons as "FPNL" with "-" for a disabled one.
    const auto navigation = [bar] {
        QString s;
        for (const char *n : {"cmdFirst", "cmdPrior", "cmdNext", "cmdLast"})
            s += bar->button(QString::fromLatin1(n))->isEnabled() ? QChar::fromLatin1(n[3]) : u'-';
        return s;
    };
    const auto click = [bar](const char *name) {
        QTest::mouseClick(bar->button(QString::fromLatin1(name)), Qt::LeftButton);
        QApplication::processEvents();
    };
    EXPECT_EQ(form->nkindnr, 2);
    EXPECT_EQ(navigation(), QStringLiteral("FPNL"));
    EXPECT_TRUE(bar->button(QStringLiteral("cmdPrint"))->isEnabled());
    EXPECT_FALSE(bar->button(QStringLiteral("cmdPreview"))->isEnabled());
    EXPECT_FALSE(bar->button(QStringLiteral("cmdFind"))->isEnabled());
    EXPECT_FALSE(bar->isButtonShown(QStringLiteral("cmdSerbrief")));
    click("cmdNext");
    EXPECT_EQ(form->nkindnr, 3);
    EXPECT_EQ(navigation(), QStringLiteral("FP--"));
    click("cmdFirst");
    EXPECT_EQ(form->nkindnr, 1);
    EXPECT_EQ(navigation(), QStringLiteral("--NL"));
    EXPECT_TRUE(renderPng(&main, QStringLiteral("kindform_stdtoolbar")));

    QStringList printed;
    // The hook is shared and the lambda refers to the local list, so the previous one is put back
    // as soon as the click is done.
    const auto runner = uiHooks().recordReportRunner;
    uiHooks().recordReportRunner = [&printed](const QString &area, const Value &key) {
        printed << area + u'|' + key.toString();
    };
    click("cmdPrint");
    uiHooks().recordReportRunner = runner;
    EXPECT_EQ(printed, QStringList{QStringLiteral("ki|1")});
    form->closeForm();
    QApplication::processEvents();
    // With the record closed there is nothing in front to print, and the button has to notice
    // that.
    EXPECT_FALSE(bar->button(QStringLiteral("cmdPrint"))->isEnabled());
    // Released while the main window still exists; the toolbar is not used after this.
    toolbars().releasetoolbar();
}

// "Speichern" stays off until the user changes something, and every change a user can make
// in a section's fields turns it on: a change that did not would be lost, because only a
// marked change is saved when the user moves on.
TEST_F(KindForm, SaveIsOnOnlyAfterAChangeAndEveryFieldsChangeTurnsItOn)
{
    // With the extended registration's fields shown as well.
    ctx.setOption(QStringLiteral("erweiterteanmeldung"), Value(true));
    open(Value(qint64(1)));
    // Fields that fail are collected instead of ending the test at the first, so a run names them
    // all.
    QStringList untracked;
    int probed = 0;
    for (const char *key : {"K", "D", "I", "e20", "u40", "s50", "b80"}) {
        SCOPED_TRACE(key);
        clickNode(QString::fromLatin1(key));
        ASSERT_EQ(form->cactivekey, QString::fromLatin1(key));
        EXPECT_FALSE(form->cmdSave->isEnabled()) << "on before any change";
        QWidget *pageWidget = form->pfr1->currentWidget();
        for (QWidget *w : pageWidget->findChildren<QWidget *>()) {
            // Leaves out what a user cannot reach with the keyboard at this moment: hidden,
            // disabled and focusless widgets.
            if (!w->isVisibleTo(window) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
                continue;
            // The mark and the button are reset before each field. Without this the first working
            // field would leave Save on, and the ones after it would pass without having done
            // anything.
            form->leditaction = false;
            form->cmdSave->setEnabled(false);
            bool tried = true;
            // The line edits inside combo and spin boxes are worked through their box.
            const bool inner = qobject_cast<QComboBox *>(w->parentWidget()) ||
                               qobject_cast<QAbstractSpinBox *>(w->parentWidget());
            if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->isReadOnly() && !inner) {
                e->setFocus();
                // A filled box loses its last character, because it might be full and take no
                // further one. An empty box gets a 1, or an a where its filter rejects digits; the
                // End key places the cursor so that Backspace has something to delete.
                QTest::keyClick(e, Qt::Key_End);
                auto *x = qobject_cast<xtextbox *>(e);
                if (e->text().isEmpty() && x && x->takes && !x->takes(u'1'))
                    QTest::keyClick(e, Qt::Key_A); // a box of letters only
                else if (e->text().isEmpty())
                    QTest::keyClick(e, Qt::Key_1);
                else
                    QTest::keyClick(e, Qt::Key_Backspace);
            } else if (auto *c = qobject_cast<QComboBox *>(w); c && c->count() > 1) {
                c->setFocus();
                // Moves down unless the last row is current, then up: with three rows, index 1
                // goes down and index 2 goes up. Boxes with fewer than two rows are not probed,
                // since their choice cannot change.
                QTest::keyClick(c, c->currentIndex() + 1 < c->count() ? Qt::Key_Down : Qt::Key_Up);
            } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable()) {
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Space);
            } else if (auto *p = qobject_cast<QPlainTextEdit *>(w); p && !p->isReadOnly()) {
                p->setFocus();
                QTest::keyClicks(p, QStringLiteral("x"));
            } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w); s && !s->isReadOnly()) {
                s->setFocus();
                QTest::keyClick(s, Qt::Key_Up);
            } else {
                // Other widgets, such as plain push buttons and read-only boxes, are neither
                // counted nor reported.
                tried = false;
            }
            QApplication::processEvents();
            probed += tried ? 1 : 0;
            // The entry names section, object and class, which is enough to find the field.
            if (tried && !form->cmdSave->isEnabled())
                untracked << QString::fromLatin1(key) + u':' + w->objectName() + u'(' +
                                 QString::fromLatin1(w->metaObject()->className()) + u')';
        }
        // What was typed to probe the fields is not saved.
        form->leditaction = false;
    }
    EXPECT_TRUE(untracked.isEmpty()) << untracked.join(u' ').toStdString();
    // Without this the test would also pass when the filter above skipped everything, as the list
    // of failures would then be empty.
    EXPECT_GT(probed, 100) << probed;
}

TEST_F(KindForm, WithKivanTheNameLabelAndThePortalButtonsMenuReachThePortal)
{
    ChildrenHooks &h = childrenHooks();
    // childrenHooks() returns a reference to the shared hooks, so the whole set is copied here and
    // written back at the end.
    const ChildrenHooks saved = h;
    QStringList calls;
    h.portalProcedure = [] { return QStringLiteral("Kivan"); };
    // Records action and child number and reports success, so no portal is needed.
    h.portalExchange = [&calls](const QString &action, qint64 kindnr) {
        calls << action + u':' + QString::number(kindnr);
        return true;
    };
    open(Value(qint64(1)));
    QTest::mouseDClick(in("emKind", "lblName"), Qt::LeftButton);
    // The menu is announced with an entry it has to contain and the entry to pick, here the same
    // one.
    prompter.expectMenu(QStringLiteral("Letzte Änderung bestätigen"),
                        QStringLiteral("Letzte Änderung bestätigen"));
    // The signal is emitted directly in place of a right click, with a position inside the button.
    Q_EMIT in("emKind", "cmdPortal")->customContextMenuRequested(QPoint(2, 2));
    // The order counts: the double click on the label exported the child first, then the menu
    // entry sent the confirmation.
    EXPECT_EQ(calls, QStringList({QStringLiteral("exportkind:1"), QStringLiteral("sendconfirm:1")}));
    h = saved;
}

} // namespace
} // namespace kita::test
