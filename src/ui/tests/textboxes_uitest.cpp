// The input controls on a form: text-block and memo boxes, money conversion, combos
// that compare exactly, and validation by name.

#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/xformlogic.h"
#include "util/messages.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

class Boxes : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.textbs (idnr, \"group\", shortcut, name, \"text\") VALUES "
                           "(1, 'AWM_EB', 'mb', 'Beitrag', 'Monats_beitrag'), "
                           "(2, 'AWM_EB', '', 'Dank', 'Vielen Dank'), "
                           "(3, 'ANDERE', 'mb', 'Fremd', 'Fremder Text')")));
        form.setWindowTitle(QStringLiteral("Test"));
        form.cname = QStringLiteral("frmTest");
        form.cmoduleid = QStringLiteral("gr");
        new QVBoxLayout(&form);
        setRightsResolver({});
    }
    void TearDown() override
    {
        setTextBlockPicker({});
        setMemoBoxEditor({});
        setRightsResolver({});
    }
    template <class W> W *add(W *w)
    {
        form.layout()->addWidget(w);
        return w;
    }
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
    auto *tb = add(new xedittextbs(QStringLiteral("edtBemerkung"), QStringLiteral("awm_eb")));
    tb->cinsertmode = QStringLiteral("K");
    show();
    tb->Text->setPlainText(QStringLiteral("Alt"));
    QString askedGroup;
    setTextBlockPicker([&](const QString &group, bool) {
        askedGroup = group;
        return QStringLiteral("1;2");
    });
    tb->Text->setFocus();
    QTest::keyClick(tb->Text, Qt::Key_F2);
    EXPECT_EQ(askedGroup, QStringLiteral("AWM_EB"));
    EXPECT_EQ(tb->Text->toPlainText(), QStringLiteral("Alt, Monats beitrag, Vielen Dank"));
    EXPECT_TRUE(form.leditaction);
    EXPECT_EQ(tb->Text->enclosingBoxName(), QStringLiteral("edtBemerkung"));

    // Without the edit right nothing is picked.
    setRightsResolver([](const QString &, QChar l) { return l != u'e'; });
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
    QTest::keyClicks(tb->Text, QStringLiteral("Zahlung _mb"));
    EXPECT_EQ(tb->Text->toPlainText(), QStringLiteral("Zahlung _mb"));
    QTest::keyClicks(tb->Text, QStringLiteral(" Mai"));
    EXPECT_EQ(tb->Text->toPlainText(), QStringLiteral("Zahlung Monats beitrag Mai"));
}

TEST_F(Boxes, MemoEditorTakesAConfirmedChange)
{
    auto *memo = add(new xmemoeditbox(QStringLiteral("edtNotiz"), QStringLiteral("Notiz")));
    show();
    QString title;
    setMemoBoxEditor([&](const QString &t, QString &text) {
        title = t;
        text += QStringLiteral(" und mehr");
        return true;
    });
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
    money->setValue(Value(Money::fromCents(10000)));
    form.carryoutaction(money, form.cname, QStringLiteral("ToEuro"));
    EXPECT_EQ(money->text(), QStringLiteral("51,13"));
    form.carryoutaction(money, form.cname, QStringLiteral("ToDM"));
    EXPECT_EQ(money->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(form.leditaction);
}

// Values are found by exact comparison: a bound "Dr" next to a row "Dr. med." stays "Dr".
TEST_F(Boxes, ComboKeepsValuesThatOnlyBeginLikeARow)
{
    auto *combo = add(new xcombobox(QStringLiteral("cboTitel")));
    combo->setRows({{Value(QStringLiteral("Dr. med.")), QStringLiteral("Dr. med.")},
                    {Value(QStringLiteral("Prof.")), QStringLiteral("Prof.")}});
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
    auto *b = new xtextbox(QStringLiteral("txtName"), box);
    (new QVBoxLayout(box))->addWidget(b);
    auto *c = add(new xtextbox(QStringLiteral("txtOrt")));
    int checks = 0;
    a->check([&](InputControl &) {
        ++checks;
        return false;
    });
    show();
    a->setFocus();
    QApplication::processEvents();
    c->setFocus(); // another name: the pending control is checked and takes the focus back
    QApplication::processEvents();
    QTest::qWait(10);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(QApplication::focusWidget(), a);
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
    xform::setClientActivator([&](qint64 c) { switched << c; });
    ctx.setClient(QStringLiteral("1"), 1);
    form.lfixmandant = true;
    ASSERT_TRUE(form.Init());
    form.checkactivemandant(); // same client: nothing
    ctx.setClient(QStringLiteral("2"), 2);
    form.checkactivemandant();
    form.lfixmandant = false;
    form.checkactivemandant();
    xform::setClientActivator({});
    EXPECT_EQ(switched, QList<qint64>{1});
}

} // namespace
} // namespace kita::test
