// The input controls on a form: text-block and memo boxes, money conversion, combos
// that compare exactly, and validation by name.

#include "data/record.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/messages.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Gives each test the service tables with three text blocks and an empty form. A test adds its
// controls with add and, where focus or keys matter, calls show before it types.
class Boxes : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // Blocks 1 and 3 share the shortcut mb in different groups, so a lookup that ignores the
        // group could insert the wrong text. The underscore in Monats_beitrag comes out as a blank
        // when the block is inserted.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.textbs (idnr, \"group\", shortcut, name, \"text\") VALUES "
                           "(1, 'AWM_EB', 'mb', 'Beitrag', 'Monats_beitrag'), "
                           "(2, 'AWM_EB', '', 'Dank', 'Vielen Dank'), "
                           "(3, 'ANDERE', 'mb', 'Fremd', 'Fremder Text')")));
        form.setWindowTitle(QStringLiteral("Test"));
        form.cname = QStringLiteral("frmTest");
        form.cmoduleid = QStringLiteral("gr");
        new QVBoxLayout(&form);
    }
    // addWidget makes the control a child of the form, which then owns it, so tests keep plain
    // pointers and delete nothing.
    template <class W> W *add(W *w)
    {
        form.layout()->addWidget(w);
        return w;
    }
    // The form has to be the active window, since Qt gives a widget the keyboard focus only there
    // and many checks run when a box is left. A failed ASSERT in here ends show, not the calling
    // test.
    void show()
    {
        form.afterforminit();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    xform form;
};

TEST_F(Boxes, TextBlocksArePickedFromTheBoxsGroupAndInserted)
{
    // The group is given in small letters, yet the picker is asked for AWM_EB.
    auto *tb = add(new xedittextbs(QStringLiteral("edtBemerkung"), QStringLiteral("awm_eb")));
    // Mode K puts a comma and a blank before each inserted block; mode C, used further down, puts
    // a blank.
    tb->cinsertmode = QStringLiteral("K");
    show();
    tb->Text->setPlainText(QStringLiteral("Alt"));
    QString askedGroup;
    // The picker answers with the idnr values of the chosen blocks joined by ; and the box turns
    // them into their texts, in that order.
    uiHooks().textBlockPicker = [&](const QString &group, bool) {
        askedGroup = group;
        return QStringLiteral("1;2");
    };
    tb->Text->setFocus();
    QTest::keyClick(tb->Text, Qt::Key_F2);
    EXPECT_EQ(askedGroup, QStringLiteral("AWM_EB"));
    EXPECT_EQ(tb->Text->toPlainText(), QStringLiteral("Alt, Monats beitrag, Vielen Dank"));
    // Inserting a block counts as an edit of the form, just as typing would.
    EXPECT_TRUE(form.leditaction);
    EXPECT_EQ(tb->Text->enclosingBoxName(), QStringLiteral("edtBemerkung"));

    // Without the edit right nothing is picked.
    uiHooks().rightsResolver = [](const QString &, QChar l) { return l != u'e'; };
    // Emptied first, so that a group found here afterwards would prove that the picker was called.
    // pick is called directly to show that the right is checked there and not just at the key.
    askedGroup.clear();
    tb->pick();
    EXPECT_TRUE(askedGroup.isEmpty());
}

TEST_F(Boxes, TextBlockShorthandIsExpandedWhenTheWordEnds)
{
    auto *tb = add(new xedittextbs(QStringLiteral("edtVwz"), QStringLiteral("AWM_EB")));
    tb->lautotext = true;
    show();
    tb->Text->setFocus();
    // The shorthand alone changes nothing. The blank typed after it ends the word, triggers the
    // replacement and stays in the text. Block 1 is taken, not block 3 with the same shortcut in
    // another group.
    QTest::keyClicks(tb->Text, QStringLiteral("Zahlung _mb"));
    EXPECT_EQ(tb->Text->toPlainText(), QStringLiteral("Zahlung _mb"));
    QTest::keyClicks(tb->Text, QStringLiteral(" Mai"));
    EXPECT_EQ(tb->Text->toPlainText(), QStringLiteral("Zahlung Monats beitrag Mai"));
}

// Autotext while typing: expanded in a text box, left as typed where the entry would be
// cut by the box's length, and never in a password box.
TEST_F(Boxes, AutotextExpandsOnlyWhereTheWholeEntryFits)
{
    // The hook gets the word without its leading underscore and answers an unknown one with an
    // empty text.
    uiHooks().autotext = [](const QString &id) {
        return id == u"mfg" ? QStringLiteral("Mit freundlichen Grüßen") : QString();
    };
    auto *plain = add(new xtextbox(QStringLiteral("txtGruss")));
    auto *narrow = add(new xtextbox(QStringLiteral("txtKurz")));
    // The entry has 23 characters and would be cut at 10, while the typed "_mfg " with its 5 still
    // fits and stays.
    narrow->maxLen(10);
    auto *secret = add(new xpasswordtextbox(QStringLiteral("txtKennwort")));
    show();
    const struct
    {
        xtextbox *box;
        const char *typed, *shown;
    } cases[] = {
        {plain, "_mfg ", "Mit freundlichen Grüßen "}, {narrow, "_mfg ", "_mfg "}, {secret, "_mfg ", "_mfg "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->setFocus();
        QTest::keyClicks(c.box, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.shown));
    }
    uiHooks().autotext = {};
}

// With the program's option the picked blocks go where the caret stood when the box
// was left; without it they are appended.
TEST_F(Boxes, TextBlocksGoToTheCaretWithTheProgramsOption)
{
    const struct
    {
        bool atPrompt;
        const char *result;
    } cases[] = {{true, "Hallo Vielen Dank Welt"}, {false, "Hallo Welt Vielen Dank"}};
    uiHooks().textBlockPicker = [](const QString &, bool) { return QStringLiteral("2"); };
    auto *other = add(new xtextbox(QStringLiteral("txtOrt")));
    QList<xedittextbs *> boxes;
    // The option holds for the whole context and is set just before each box is built. It ends as
    // false, so the first box can insert at the caret only because it took the value while the
    // option was still true.
    for (const auto &c : cases) {
        ctx.setOption(QStringLiteral("inserttextbsatprompt"), Value(c.atPrompt));
        boxes << add(
            new xedittextbs(QStringLiteral("edtText%1").arg(int(c.atPrompt)), QStringLiteral("AWM_EB")));
        boxes.last()->cinsertmode = QStringLiteral("C");
    }
    show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.atPrompt);
        xedittextbs *tb = boxes.takeFirst();
        tb->Text->setFocus();
        QTest::keyClicks(tb->Text, QStringLiteral("Hallo Welt"));
        // Home and six steps to the right put the caret behind "Hallo ", directly before "Welt".
        QTest::keyClick(tb->Text, Qt::Key_Home);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(tb->Text, Qt::Key_Right);
        // Leaving the box comes before the click, because the block goes to the caret position
        // kept at that moment and the button is pressed while the focus is elsewhere.
        other->setFocus();
        clickButton(tb, QStringLiteral("cmdPick"));
        EXPECT_EQ(tb->Text->toPlainText(), QString::fromLatin1(c.result));
    }
}

// A password shorter than the minimum keeps no hash: the logged-in user's minimum, or
// 5 while nobody is logged in.
TEST_F(Boxes, PasswordBelowTheMinimumLengthKeepsNoHash)
{
    // Blanks at the ends do not count towards the length: "  abcd  " has eight characters typed
    // but four left, which is below 5.
    const struct
    {
        int userMinimum; // 0: nobody logged in
        const char *typed;
        bool kept;
    } cases[] = {{0, "abcd", false},
                 {0, "abcde", true},
                 {0, "  abcd  ", false},
                 {8, "abcdefg", false},
                 {8, "abcdefgh", true}};
    auto *other = add(new xtextbox(QStringLiteral("txtOrt")));
    QList<xpasswordtextbox *> boxes;
    for (const auto &c : cases) {
        // An empty Value stands for nobody logged in. The option is 8 once this loop is done, so
        // "abcde" can pass with 5 only if its box took the minimum when it was built. Moving the
        // option out of the loop would break the cases.
        ctx.setOption(QStringLiteral("nminpasswordlength"),
                      c.userMinimum ? Value(qint64(c.userMinimum)) : Value());
        boxes << add(new xpasswordtextbox(QStringLiteral("txtPasswort%1").arg(boxes.size())));
        boxes.last()->pwkeyhex = QStringLiteral("Salz-der-Installation");
    }
    show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        xpasswordtextbox *pw = boxes.takeFirst();
        pw->setFocus();
        QTest::keyClicks(pw, QString::fromLatin1(c.typed));
        // Leaving the box completes the entry; the hash is read only after that.
        other->setFocus();
        EXPECT_EQ(!pw->passwordhex.isEmpty(), c.kept);
    }
}

TEST_F(Boxes, MemoEditorTakesAConfirmedChange)
{
    auto *memo = add(new xmemoeditbox(QStringLiteral("edtNotiz"), QStringLiteral("Notiz")));
    show();
    QString title;
    // The editor changes the text in place and returns true to confirm it; the box then takes the
    // new text and marks the form as edited. The title is the second argument of the box's
    // constructor.
    uiHooks().memoBoxEditor = [&](const QString &t, QString &text) {
        title = t;
        text += QStringLiteral(" und mehr");
        return true;
    };
    memo->settext(QStringLiteral("Kurz"));
    memo->Text->setFocus();
    QTest::keyClick(memo->Text, Qt::Key_F3);
    EXPECT_EQ(title, QStringLiteral("Notiz"));
    EXPECT_EQ(memo->gettext(), QStringLiteral("Kurz und mehr"));
    EXPECT_TRUE(form.leditaction);
}

TEST_F(Boxes, MoneyConversionBothWays)
{
    auto *money = add(new xmoneytextbox(QStringLiteral("txtBetrag")));
    show();
    // At the fixed rate of 1.95583 DM to the euro, 100,00 becomes 51.129, rounded to 51,13. Going
    // back, 51.13 * 1.95583 is 100.0016, rounded to 100,00, so the rounding does not show in this
    // amount.
    money->setValue(Value(Money::fromCents(10000)));
    form.carryoutaction(money, form.cname, QStringLiteral("ToEuro"));
    EXPECT_EQ(money->text(), QStringLiteral("51,13"));
    form.carryoutaction(money, form.cname, QStringLiteral("ToDM"));
    EXPECT_EQ(money->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(form.leditaction);
}

// Amounts of a million and more are written into the record as typed, and a stored
// one is shown and read back unchanged.
TEST_F(Boxes, MoneyAmountsOfAMillionAndMoreAreKept)
{
    auto def = QSharedPointer<BoTableDef>::create();
    BoField betrag;
    betrag.name = QStringLiteral("betrag");
    betrag.type = u'Y';
    def->append(betrag);
    Record rec(def);
    auto *money = add(new xmoneytextbox(QStringLiteral("txtBetrag")));
    auto *other = add(new xtextbox(QStringLiteral("txtOrt")));
    // controlsource names the field and bind supplies the record through a function. Leaving the
    // box writes the typed amount into the record, and pull fetches the stored one.
    money->controlsource = QStringLiteral("betrag");
    money->bind([&rec] { return &rec; });
    show();
    const struct
    {
        const char *typed;
        qint64 cents;
    } cases[] = {{"1.250.000,00", 125000000},
                 {"2500000", 250000000},
                 {"999.999,99", 99999999},
                 {"12.345.678,9", 1234567890}};
    // Dots between thousands may be left out, and a missing second decimal counts as zero:
    // "12.345.678,9" is 12345678.90, or 1234567890 cents.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        money->setFocus();
        // The amount of the case before is removed first, or the new digits would be added to it.
        money->selectAll();
        QTest::keyClick(money, Qt::Key_Delete);
        QTest::keyClicks(money, QString::fromLatin1(c.typed));
        other->setFocus();
        EXPECT_EQ(rec.value(QStringLiteral("betrag")).toMoney(), Money::fromCents(c.cents));
    }
    // Writing to the record does not go through the box, so pull is needed before the new amount
    // is compared.
    rec.set(QStringLiteral("betrag"), Value(Money::fromWhole(3000000)));
    money->pull();
    EXPECT_EQ(money->text(), QStringLiteral("3.000.000,00"));
    EXPECT_EQ(money->value().toMoney(), Money::fromWhole(3000000));
}

// A date box with a comparison date shows the age in whole years beside it, in the
// label named after it, when it is left, gets a new value or becomes enabled.
TEST_F(Boxes, BirthDateShowsTheAgeInItsLabel)
{
    // A fixed day keeps the expected ages independent of the day the test runs.
    ctx.setToday(QDate(2025, 12, 24));
    auto *geb = add(new xdatetextbox(QStringLiteral("txtGebDatum")));
    auto *lbl = add(new QLabel);
    // The label is found by its name: the box's name with lbl in place of txt.
    lbl->setObjectName(QStringLiteral("lblGebDatum"));
    auto *other = add(new xtextbox(QStringLiteral("txtOrt")));
    // The comparison date is given as an expression; date() follows the day set in ctx.
    geb->ccomparedate = QStringLiteral("date()");
    show();
    const struct
    {
        const char *typed;
        const char *age;
    } cases[] = {
        {"24.12.2020", "(5)"}, {"25.12.2020", "(4)"}, {"1.1.25", ""}, {"", ""}, {"29.2.1964", "(61)"}};
    // On 24.12.2025 a child born on 24.12.2020 turns 5, one born a day later is still 4. An age
    // below one year, as for 1.1.25, leaves the label empty, as does an empty box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        geb->setFocus();
        geb->selectAll();
        QTest::keyClick(geb, Qt::Key_Delete);
        QTest::keyClicks(geb, QString::fromLatin1(c.typed));
        other->setFocus();
        EXPECT_EQ(lbl->text(), QString::fromLatin1(c.age));
    }
    geb->setValue(Value(QDate(2015, 6, 1)));
    EXPECT_EQ(lbl->text(), QStringLiteral("(10)"));
    geb->setEnabled(false);
    // The day moves on while the box is disabled. Enabling it works out the age anew, and 1.6.2026
    // is exactly the eleventh birthday.
    ctx.setToday(QDate(2026, 6, 1));
    geb->setEnabled(true);
    EXPECT_EQ(lbl->text(), QStringLiteral("(11)"));

    // Without a comparison date the label is left alone.
    auto *plain = add(new xdatetextbox(QStringLiteral("txtAufnahme")));
    auto *plainLbl = add(new QLabel(QStringLiteral("frei")));
    plainLbl->setObjectName(QStringLiteral("lblAufnahme"));
    plain->setValue(Value(QDate(2020, 1, 1)));
    EXPECT_EQ(plainLbl->text(), QStringLiteral("frei"));
}

// Values are found by exact comparison: a bound "Dr" next to a row "Dr. med." stays "Dr".
TEST_F(Boxes, ComboKeepsValuesThatOnlyBeginLikeARow)
{
    auto *combo = add(new xcombobox(QStringLiteral("cboTitel")));
    combo->setRows({{Value(QStringLiteral("Dr. med.")), QStringLiteral("Dr. med.")},
                    {Value(QStringLiteral("Prof.")), QStringLiteral("Prof.")}});
    // A value without a row is kept as an entry of its own, which raises the count from 2 to 3.
    // Setting it again later must find that entry instead of adding a fourth.
    combo->setValue(Value(QStringLiteral("Dr")));
    EXPECT_EQ(combo->value().toString(), QStringLiteral("Dr"));
    combo->setValue(Value(QStringLiteral("Dr. med.")));
    EXPECT_EQ(combo->value().toString(), QStringLiteral("Dr. med."));
    EXPECT_EQ(combo->count(), 3); // the two rows and the kept value, once
    combo->setValue(Value(QStringLiteral("Dr")));
    EXPECT_EQ(combo->count(), 3);
}

// Controls are compared by name: one named like the pending control does not check it.
TEST_F(Boxes, ControlsNamedAlikeDoNotValidateEachOther)
{
    auto *a = add(new xtextbox(QStringLiteral("txtName")));
    auto *box = add(new QWidget);
    // Sits in a container of its own, so that the two boxes of the same name have different
    // parents.
    auto *b = new xtextbox(QStringLiteral("txtName"), box);
    (new QVBoxLayout(box))->addWidget(b);
    auto *c = add(new xtextbox(QStringLiteral("txtOrt")));
    int checks = 0;
    // The check refuses every value, so leaving the box cannot succeed wherever the check runs.
    a->check([&](InputControl &) {
        ++checks;
        return false;
    });
    show();
    a->setFocus();
    QApplication::processEvents();
    c->setFocus(); // another name: the pending control is checked and takes the focus back
    QApplication::processEvents();
    // Leaves time for a focus change that is still queued, so that the result is looked at after
    // it has settled.
    QTest::qWait(10);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(QApplication::focusWidget(), a);
    // The focus leaves the refused box once more, but the count stays at 1 and the focus stays
    // here.
    b->setFocus(); // the same name: no check
    QApplication::processEvents();
    QTest::qWait(10);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(QApplication::focusWidget(), b);
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(Boxes, BoundFormSwitchesBackToItsClient)
{
    QList<qint64> switched;
    // Notes the wanted client without switching to it, so ctx stays at client 2 through the last
    // two calls.
    uiHooks().clientActivator = [&](qint64 c) { switched << c; };
    ctx.setClient(QStringLiteral("1"), 1);
    // Init ties the form to the client active at that moment, here 1. The flag is set before it.
    form.lfixmandant = true;
    ASSERT_TRUE(form.Init());
    form.checkactivemandant(); // same client: nothing
    ctx.setClient(QStringLiteral("2"), 2);
    form.checkactivemandant();
    form.lfixmandant = false;
    form.checkactivemandant();
    // The second call asks for client 1. The third finds client 2 still active but asks for
    // nothing, since the form is no longer fixed to its client.
    EXPECT_EQ(switched, QList<qint64>{1});
}

} // namespace
} // namespace kita::test
