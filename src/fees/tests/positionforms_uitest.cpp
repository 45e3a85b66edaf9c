// One fee position edited in its dialog from the agreement editor's extended grid, as a
// user does: the payer rows it shows, shares entered and taken over or put back by
// "Abbruch", and a status that only a billing run gives.

#include "billingfixture.h"
#include "children/forms/kindform.h"
#include "data/clientschema.h"
#include "fees/bbeleg.h"
#include "fees/forms/agreement.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/positiondetails.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/moneytext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace kita::test {
namespace {

// Seeds a client with billing data, opens the child form on one agreement or voucher and works the
// fee editor and its dialogs through simulated clicks and keys. openEditor must run first, as it
// sets the window and editor that editFirst and first use. A dialog is worked by a handler armed
// before the click that opens it, and the tests then compare the position held by the editor
// before and after. The container test skips the form and drives the details widget directly. The
// form factory is swapped for the length of a test and put back at the end.
class PositionForms : public ClientFixture
{
protected:
    PositionForms()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 3, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        // Child 12's second payer takes its share per position.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET abzinbp = 1 WHERE bgnr = 1012")));
        registerKindForms(factory);
        registerFeeForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Without an interval, successive key presses in an item view count as separate searches
        // and are not joined into one typed prefix.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The pointer turns null when the form has already been destroyed, so the window is not
        // deleted twice.
        if (window)
            delete window.data();
        formsRegistry().closeallforms();
        // The registry holds a bare pointer to this fixture's factory, which would dangle once the
        // fixture is gone.
        formsRegistry().setFactory(saved);
        // A prompt nobody announced and an announced prompt that never came both fail the test,
        // each listed with its text.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        ClientFixture::TearDown();
    }
    // The results are left in window and em because the ASSERT macros need a function that returns
    // void.
    void openEditor(qint64 kindnr, qint64 bgnr)
    {
        // The second argument picks the record by a letter and its number: 1012 becomes "g1012".
        formsRegistry().doform(QStringLiteral("frmkind"),
                               {Value(kindnr), Value(QStringLiteral("g") + QString::number(bgnr))});
        ASSERT_GE(formsRegistry().count(), 1);
        // References count from 1, so count() itself is the index of the form opened last.
        window = qobject_cast<QWidget *>(formsRegistry().getformreference(formsRegistry().count())->object());
        ASSERT_NE(window, nullptr);
        window->resize(1150, 900);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QWidget *page = window->findChild<QWidget *>(QStringLiteral("emKindBetr"));
        ASSERT_NE(page, nullptr);
        // The casts are unchecked and rest on the object name "emKindBetr" belonging to a page of
        // this type.
        em = static_cast<emkindbetr *>(static_cast<xeditmodulframe *>(page)->em());
        QTest::mouseClick(em->cmdExtend, Qt::LeftButton);
        ASSERT_TRUE(em->lshowextendedgrid);
    }
    // Double-clicks the first position's amount cell; act works the dialog.
    void editFirst(const std::function<void(QWidget *)> &act)
    {
        bool shown = false;
        // The handler is armed before the double click, since the modal dialog keeps that call
        // from returning until it is closed.
        whenModal([&](QWidget *w) {
            shown = true;
            act(w);
            // A failed ASSERT inside act returns early and leaves the dialog open; cancelling it
            // here lets the double click return instead of hanging the run.
            if (QApplication::activeModalWidget() == w)
                clickButton(w, QStringLiteral("cmdCancel"));
        });
        doubleClickRow(em->ctgBP, 0, 3);
        // Had no dialog come up, act and its checks would have been skipped silently.
        EXPECT_TRUE(shown);
    }
    // Picks an entry through the popup, as a user does. Calling setCurrentIndex on the box would
    // not emit activated, so code that listens for a user's choice would not run.
    static void choose(QWidget *form, const char *name, const QString &text)
    {
        auto *box = control<QComboBox>(form, QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        // findText gives -1 for a missing entry, which the next check reports with the box and the
        // text.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << name << " " << text.toStdString();
        box->setFocus();
        box->showPopup();
        QApplication::processEvents();
        QAbstractItemView *v = box->view();
        v->setCurrentIndex(v->model()->index(i, box->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A missing field gives an empty text, so the caller's comparison fails instead of a null
    // pointer being followed.
    static QString shown(QWidget *w, const char *name)
    {
        auto *box = control<QLineEdit>(w, QString::fromLatin1(name));
        return box ? box->text() : QString();
    }
    // The first position's entered second-payer value and mode, and the second and main
    // payer's shares.
    QString first() const
    {
        // Positions count from 1 while grid rows count from 0, so this is the row that editFirst
        // opens. An entered share of 30 euros out of 130 reads "30.00||30.00|100.00|", with mode
        // and status empty.
        const BelegPosition &p = em->beleg().opos(1);
        return QStringList{astryp(Value(p.ebetragabz)), p.bmabz, astryp(Value(p.betragabz)),
                           astryp(Value(p.betragbz)), p.pstatus}
            .join(u'|');
    }

    BillingFixture fixture;
    FormFactory factory;
    FormFactory *saved = nullptr;
    QPointer<QWidget> window;
    // Belongs to the page inside window, so it must not be used once window is gone.
    emkindbetr *em = nullptr;
};

TEST_F(PositionForms, SharesEnteredAreTakenOverOrPutBackByAbbruch)
{
    openEditor(12, 1012);
    const QString before = first();
    editFirst([&](QWidget *w) {
        EXPECT_TRUE(control<QLabel>(w, QStringLiteral("lblHead"))
                        ->text()
                        .startsWith(QStringLiteral("Details zu Beitragsposition 1: ")));
        // Rows of the second and the main payer only; the second payer's share is entered.
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("lblAnteilJA"))->isHidden());
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("lblAnteilWBZ"))->isHidden());
        EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblAnteilABZ"))->text(), QStringLiteral("Großeltern"));
        EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblAnteilBZ"))->text(), QStringLiteral("Kind12 Eva"));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtEAnteilABZ"))->isHidden());
        auto *mode = control<QComboBox>(w, QStringLiteral("cboModusABZ"));
        EXPECT_EQ(mode->itemText(2), QStringLiteral("%-Anteil"));
        // The main payer bears the rest of 130,00: a share of 30 euros leaves 100,00. Switched to
        // percent, the same 30 means 39,00 and leaves 91,00.
        typeInto(w, QStringLiteral("txtEAnteilABZ"), QStringLiteral("30,00"));
        EXPECT_EQ(shown(w, "txtAnteilBZ"), QStringLiteral("100,00"));
        choose(w, "cboModusABZ", QStringLiteral("%-Anteil"));
        EXPECT_EQ(shown(w, "txtAnteilBZ"), QStringLiteral("91,00")) << "30 % of 130,00";
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // Neither the typed share nor the changed mode may outlast the cancel.
    EXPECT_EQ(first(), before);

    // A status takes effect at once; "Abbruch" puts it back as well.
    editFirst([&](QWidget *w) {
        choose(w, "cboPosStatus", QStringLiteral("inaktiv"));
        // Read while the dialog is still open: the choice is already in the editor's position as
        // "S", and the main payer's share has dropped to 0,00.
        EXPECT_EQ(em->beleg().opos(1).pstatus, QStringLiteral("S"));
        EXPECT_EQ(shown(w, "txtAnteilBZ"), QStringLiteral("0,00"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(first(), before);

    editFirst([&](QWidget *w) {
        typeInto(w, QStringLiteral("txtEAnteilABZ"), QStringLiteral("30,00"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The mode stays empty for a share in euros, and the second payer's computed share equals the
    // entered one.
    EXPECT_EQ(first(), QStringLiteral("30.00||30.00|100.00|"));
    EXPECT_EQ(em->beleg().opos(1).editstat, QStringLiteral("1"));
    // The record form knows of the change, so that it is saved.
    auto *record = window->findChild<xform *>();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->leditaction);
    clickButton(window, QStringLiteral("cmdSave"));
    // Reads the stored row itself, where amounts carry four decimals, so 30.00 in the editor is
    // 30.0000 here.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT ebetragabz, betragabz, betragbz FROM main.bpos WHERE bpnr = "
                                       "10023")),
        QStringList{"30.0000|30.0000|100.0000"});
}

TEST_F(PositionForms, BilledOnlyComesFromARunAndTheSameModeChangesNothing)
{
    openEditor(12, 1012);
    const QString before = first();
    // Announced before the choice is made, because the message appears while choose is still
    // running.
    prompter.expectMessage(QStringLiteral(
        "Der Status 'abgerechnet' kann nur automatisch über einen Abrechnungslauf vergeben werden!"));
    editFirst([&](QWidget *w) {
        choose(w, "cboPosStatus", QStringLiteral("abgerechnet"));
        EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboPosStatus"))->currentText(),
                  QStringLiteral("offen"));
        // "€uro" is what the position has: nothing changes.
        choose(w, "cboModusABZ", QStringLiteral("€uro"));
        // Closed with OK on purpose: after a cancel, unchanged values could also come from putting
        // them back.
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(first(), before);
    EXPECT_TRUE(em->beleg().opos(1).editstat.isEmpty());
}

TEST_F(PositionForms, TheContainerNamesItsPayersAndOpensSharesOnlyWhereTheyMayChange)
{
    // Makes address 112 the mother of child 12. The trailing blank in 'Mutter ' must not show up
    // in the expected "Kind12 Eva (Mutter)".
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, mnr) "
                                 "VALUES (1, 1, 112, 12, 'Mutter ', 1)")));
    embeitragspositionsdetails details;
    boBBeleg agreement;
    ASSERT_TRUE(agreement.read(Value(qint64(1012))));
    details.bo = &agreement;
    // The index selects the kind of payer and the key the payer. A key that is not found falls
    // back to a general name: 77 gives "Jugendamt" and 555 gives "Beitragszahler 2".
    const struct
    {
        int idx;
        qint64 key;
        const char *name;
    } names[] = {{4, 1, "Jugendamt Musterstadt"},
                 {4, 77, "Jugendamt"},
                 {2, 99, "Großeltern"},
                 {1, 112, "Kind12 Eva (Mutter)"},
                 {2, 555, "Beitragszahler 2"}};
    for (const auto &n : names)
        EXPECT_EQ(details.getbzname(n.idx, n.key), QString::fromUtf8(n.name)) << n.idx << " " << n.key;

    // The agreement's position takes an entered share; the same position taken over into
    // a monthly voucher shows the computed share only.
    details.setpositionsdetails(1);
    // The container is never shown here, so isVisible would be false for each field; isHidden
    // tells whether the field itself was hidden.
    EXPECT_FALSE(details.findChild<QWidget *>(QStringLiteral("txtEAnteilABZ"))->isHidden());
    boBBeleg voucher;
    // Type, month and source agreement are set before new_, which builds the voucher of child 12
    // for April 2025 from agreement 1012.
    voucher.cbtyp = QStringLiteral("B");
    voucher.cjahrmonat = QStringLiteral("202504");
    voucher.nbvnr = 1012;
    ASSERT_TRUE(voucher.new_(Value(qint64(12))));
    details.bo = &voucher;
    details.setpositionsdetails(1);
    EXPECT_TRUE(details.findChild<QWidget *>(QStringLiteral("txtEAnteilABZ"))->isHidden());
    EXPECT_FALSE(details.findChild<QWidget *>(QStringLiteral("txtAnteilABZ"))->isHidden());
}

TEST_F(PositionForms, TheEditorsCommandOpensTheFeeChangesOfTheShownAgreement)
{
    openEditor(9, 1009);
    bool shown = false;
    whenModal([&](QWidget *w) {
        shown = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Beitragsänderungen erfassen"));
        EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboBZ1"))->currentData().toString(),
                  QStringLiteral("B109"));
        // Leaves by cancel, as the test is about which payer the dialog opens with.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    clickButton(window, QStringLiteral("cmdEditNewPositions"));
    EXPECT_TRUE(shown);
}

TEST_F(PositionForms, TheEditorShowsTheVoucherAsTheFeeChangesLeftIt)
{
    openEditor(9, 3009);
    prompter.expectMessage(QStringLiteral("Die Beitragsänderungen wurden auf 1 Monatsbelege übertragen!"))
        .expectProtocol();
    whenModal([&](QWidget *w) {
        auto *type = control<QComboBox>(w, QStringLiteral("cboBArt1"));
        type->setFocus();
        // The entries carry the type number as text, so the number is converted before the search.
        type->setCurrentIndex(type->findData(QString::number(BillingFixture::kRefund)));
        typeInto(w, QStringLiteral("txtBetrag1"), QStringLiteral("-7,00"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    clickButton(window, QStringLiteral("cmdEditNewPositions"));
    // Stops here when the new position is missing, so that the third one is not read from a
    // shorter voucher.
    ASSERT_EQ(em->beleg().nposcount, 3);
    // The editor was not reopened, so the refund of -7.00 must have reached the voucher it already
    // holds.
    EXPECT_EQ(em->beleg().opos(3).ebetrag, BillingFixture::eur("-7.00"));
}

} // namespace
} // namespace kita::test
