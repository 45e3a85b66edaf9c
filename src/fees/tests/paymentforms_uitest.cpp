// The payments received form as a user works it: a payment, a payment taken back and an
// overpayment booked on a voucher of 30 + 60, a paid cell corrected and saved; the voucher,
// its positions and the receipts as stored afterwards.

#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "fees/payments.h"
#include "fees/tests/receiptworkstations.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/xreport.h"
#include "support/clientfixture.h"
#include "support/otherprogram.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Each test starts with client T1 and one voucher, number 40: the child Lea, the payer Eva and two
// unpaid positions of 30,00 and 60,00. The tests open forms by name through formsRegistry(), work
// them through their widgets and compare lists, return values or stored rows. Questions and
// messages go to the scripted prompter, so an expected one has to be queued before the click that
// raises it. satisfied() then tells whether the script was met, with unexpected() and pending() as
// the explanation when it was not.
class PaymentForms : public ClientFixture
{
protected:
    // The client number 5 given here is the mnr in each row the tests insert, and the two have to
    // stay the same for the rows to belong to this client.
    PaymentForms()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        // The base class comes first because the inserts below work on the db() it prepares.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Amounts are stored as whole numbers of ten-thousandths: 300000 is 30,00 EUR and 600000
        // is 60,00 EUR, and the quantity 10000 is 1,00. The rows hang together by number: the
        // voucher's kindnr 1 is the child, its bznr 10 the address, and parentnr 40 ties both
        // positions to the voucher. Neither position has a paid amount yet, and no second payer is
        // entered.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Sonne', 'Lea', "
                 "'SONNE LEA', 5)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mnr) VALUES (10, 'Sonne', 'Eva', "
                 "'Sonne Eva', 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, abrart, mnr) VALUES (1, 'Grundbeitrag', 'D', 5), "
                 "(2, 'Essensgeld', 'D', 5)",
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, bstatus, mnr) VALUES "
                 "(40, 'B', 1, 2025, 11, 10, 'A', 5)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
                 "betragbz, mnr) VALUES (41, 40, 'B', 'A', 1, 1, 'Beitrag', 10000, 300000, 300000, 5), "
                 "(42, 40, 'B', 'A', 2, 2, 'Essen', 10000, 600000, 600000, 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The tests name the forms as strings in doform(), so the payment forms have to be
        // registered with the factory before a test body runs.
        detail::registerPaymentForms(formFactory());
    }
    // Gives one string for each row. The queries join their columns with '|' themselves, and as
    // NULL joined to text is NULL in SQL, a column that may be unset needs a coalesce.
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    // Declared before the ScopedPrompter that holds its address. Members are destroyed in reverse
    // order, so the scope ends while the prompter still exists.
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
};

// Types a paid amount into the grid's cell and leaves it with Enter.
void editPaid(QTableWidget *grid, int row, const QString &text)
{
    // The grid takes the focus first, so that a focus widget other than the grid can afterwards be
    // taken for the cell's editor.
    grid->setFocus();
    grid->setCurrentCell(row, 6); // the paid column opens its editor as the cell is entered
    QApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    // If no editor opened, the keys would go to the grid or to nothing. The assertion leaves only
    // this helper: the calling test goes on and fails at its later comparisons too.
    ASSERT_TRUE(editor && editor != grid);
    // Selecting the old content first makes the typed text replace it. Without this, "25" could be
    // added to the "30,00" already in the cell.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeKeys(editor, text);
    press(editor, Qt::Key_Return);
}

TEST_F(PaymentForms, APaymentARefundAndAnOverpaymentAreBookedAndListed)
{
    // The handler below only collects what the dialog shows. The comparisons follow after doform()
    // has returned, which is why these locals live outside the lambda and are captured by
    // reference.
    QStringList sums, receiptRows;
    bool overpaymentShown = false;
    // The handler has to be in place before doform(), because the modal dialog keeps that call
    // from returning until the handler has closed it with "Speichern".
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        auto *grid = control<QTableWidget>(dialog, QStringLiteral("ctgBP"));
        EXPECT_FALSE(control<QWidget>(dialog, QStringLiteral("cboBZ"))->isEnabled()) << "one payer only";
        EXPECT_EQ(control<QComboBox>(dialog, QStringLiteral("cboBZ"))->currentText(),
                  QStringLiteral("Sonne Eva"));
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Grundbeitrag"));
        prompter.expectQuestion(QStringLiteral("Soll für den angegebenen Betrag in Höhe von 50,00 EUR ein "
                                               "Zahlungseingang gesetzt werden?"),
                                true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("50"));
        typeInto(dialog, QStringLiteral("txtNotiz"), QStringLiteral("Überweisung"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        // Row 10 holds the sums, with paid in column 6 and open in column 7. The 50,00 fill the
        // first position with 30,00 and the second with 20,00, which leaves 90,00 - 50,00 = 40,00
        // open.
        sums << grid->item(10, 6)->text() + u'|' + grid->item(10, 7)->text();

        // A part of the question's text is enough for the prompter. The sentence was checked in
        // full above, so here only the amount with its sign matters.
        prompter.expectQuestion(QStringLiteral("-30,00 EUR"), true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("-30"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        // A minus amount is taken from the last paid position first: the second goes from 20,00 to
        // 0,00 and the remaining 10,00 come off the first, 30,00 to 20,00.
        sums << grid->item(0, 6)->text() + u'|' + grid->item(1, 6)->text();

        // After the refund 20,00 are paid and 70,00 open, so 100,00 exceed the claim by 30,00.
        // That brings a second question after the usual one, and the script has to hold both in
        // this order.
        prompter.expectQuestion(QStringLiteral("100,00 EUR"), true)
            .expectQuestion(QStringLiteral("Differenz in Höhe von 30,00 € als Überzahlung"), true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("100"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        overpaymentShown = control<QWidget>(dialog, QStringLiteral("txtUeber"))->isVisible();

        // Lowers the first position from 30,00 to 25,00 by hand. The sums become 25,00 + 60,00 =
        // 85,00 paid and 5,00 open, while the overpayment of 30,00 is left as it is and does not
        // fill the gap.
        editPaid(grid, 0, QStringLiteral("25"));
        sums << grid->item(10, 6)->text() + u'|' + grid->item(10, 7)->text();
        auto *list = control<QTableWidget>(dialog, QStringLiteral("lmZahlEing"));
        // Read before "Speichern", so the list has the three payments but not yet the receipt for
        // the corrected cell, which is written on saving.
        for (int i = 0; i < list->rowCount(); ++i)
            receiptRows << list->item(i, 1)->text() + u'|' + list->item(i, 2)->text();
        clickButton(dialog, QStringLiteral("Speichern"));
    });
    // A saved form returns 1. The call comes back only when the dialog is closed, so all the
    // checks below see the final state.
    EXPECT_EQ(
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(40))}).toString(),
        QStringLiteral("1"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(sums, (QStringList{"50,00|40,00", "20,00|0,00", "85,00|5,00"}));
    EXPECT_TRUE(overpaymentShown);
    // The newest receipt stands first. Only the first payment carries the note, so the note box
    // does not hand its text on to the next payment.
    EXPECT_EQ(receiptRows, (QStringList{"100,00|", "-30,00|", "50,00|Überweisung"}));
    // The fourth receipt is the corrected cell: 25,00 - 30,00 = -5,00, stored as -50000. All four
    // carry the fixture's day. They add up to 50 - 30 + 100 - 5 = 115,00, the paid amount of the
    // voucher below.
    EXPECT_EQ(
        stored("SELECT betrag || '|' || datum FROM main.zahleing ORDER BY zenr"),
        (QStringList{"500000|2025-12-24", "-300000|2025-12-24", "1000000|2025-12-24", "-50000|2025-12-24"}));
    // The first position has 25,00 of 30,00 and stays at status A. The second is fully paid and
    // moves to B.
    EXPECT_EQ(stored("SELECT pstatus || '|' || bezahltbz FROM main.bpos ORDER BY lfdnr"),
              (QStringList{"A|250000", "B|600000"}));
    // The voucher's paid amount includes the overpayment: 25,00 + 60,00 + 30,00 = 115,00, stored
    // as 1150000. Status G goes with the overpayment kept on it.
    EXPECT_EQ(stored("SELECT bzstatus || '|' || bzbezahlt FROM main.bbeleg"), QStringList{"G|1150000"});
}

// The cells of the list's rows, joined by "|".
QStringList listRows(const QTableWidget *list)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item counts as empty text, so each row keeps its full number of
        // columns and the comparisons stay aligned.
        for (int c = 0; c < list->columnCount(); ++c)
            cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
        out << cells.join(u'|');
    }
    return out;
}

void clickTab(QTabBar *tabs, const QString &caption)
{
    // Tabs are looked up by caption and not by position, so a changed order of the views does not
    // matter. The click goes to the middle of the tab, and the pending events are handled before
    // the caller reads the list.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
            QApplication::processEvents();
            return;
        }
    // Not a fatal failure: the test goes on in the view it was in, so later mismatches may only
    // follow from this one.
    ADD_FAILURE() << "no tab " << caption.toStdString();
}

TEST_F(PaymentForms, PaymentsBookedFromTheOpenItemsLeaveTheOpenItemsAndOverpaymentsOfTheVouchers)
{
    // Adds a second child with a voucher already paid in part, 15,00 of 45,00, which must stay
    // untouched while voucher 40 is booked. Voucher 40 also gets its own total of 90,00, the sum
    // of its two positions.
    for (const char *sql : {
             "INSERT INTO main.kind (kindnr, fname, mnr) VALUES (2, 'ADLER TOM', 5)",
             "INSERT INTO main.adressen (adrnr, fname, mnr) VALUES (12, 'Adler Ida', 5)",
             "UPDATE main.bbeleg SET bzbetrag = 900000 WHERE bgnr = 40",
             "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, bzbetrag, bzbezahlt, "
             "bstatus, mnr) "
             "VALUES (50, 'B', 2, 2025, 12, 12, 450000, 150000, 'A', 5)",
             "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
             "betragbz, "
             "bezahltbz, mnr) VALUES (51, 50, 'B', 'A', 1, 2, 'Essen', 10000, 450000, 450000, 150000, 5)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    formsRegistry().doform(QStringLiteral("dsfOffenePosten"));
    ASSERT_EQ(formsRegistry().count(), 1);
    // The open items are not modal, so doform() has returned with the form still open and the test
    // works it directly. The count of 1 asserted before makes the first open form the right one.
    QObject *form = formsRegistry().openForms().first()->object();
    auto *list = control<QTableWidget>(form, QStringLiteral("lstOP"));
    auto *tabs = control<QTabBar>(form, QStringLiteral("tabViews"));
    EXPECT_EQ(control<QLineEdit>(form, QStringLiteral("txtVon"))->text(), QStringLiteral("01.01.2024"));
    // One row for each open position, ending in claim, paid and open amount: 45,00 - 15,00 = 30,00
    // for Tom. A position without a stored paid amount shows 0,00.
    EXPECT_EQ(listRows(list),
              (QStringList{"2025|11|SONNE LEA|Grundbeitrag|Beitrag|Sonne Eva|30,00|0,00|30,00",
                           "2025|11|SONNE LEA|Essensgeld|Essen|Sonne Eva|60,00|0,00|60,00",
                           "2025|12|ADLER TOM|Essensgeld|Essen|Adler Ida|45,00|15,00|30,00"}));

    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        auto *grid = control<QTableWidget>(dialog, QStringLiteral("ctgBP"));
        // All four answers are queued ahead of the loop, in the order the clicks ask for them. The
        // question about the overpayment comes last, because only the 100,00 exceed what is open.
        prompter.expectQuestion(QStringLiteral("50,00 EUR"), true)
            .expectQuestion(QStringLiteral("-30,00 EUR"), true)
            .expectQuestion(QStringLiteral("100,00 EUR"), true)
            .expectQuestion(QStringLiteral("als Überzahlung hinterlegt werden?"), true);
        for (const char *amount : {"50", "-30", "100"}) {
            typeInto(dialog, QStringLiteral("txtBetrag"), QString::fromLatin1(amount));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        }
        editPaid(grid, 0, QStringLiteral("25"));
        clickButton(dialog, QStringLiteral("Speichern"));
    });
    // The button works on the selected row. Row 0 is a position of voucher 40, and the dialog
    // opened for it covers the whole voucher, both positions.
    list->selectRow(0);
    clickButton(form, QStringLiteral("Zahl. Eingang"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    // The list shows the payments at once.
    EXPECT_EQ(listRows(list),
              (QStringList{"2025|11|SONNE LEA|Grundbeitrag|Beitrag|Sonne Eva|30,00|25,00|5,00",
                           "2025|12|ADLER TOM|Essensgeld|Essen|Adler Ida|45,00|15,00|30,00"}));

    // An end date that still covers both months must give the same rows as the refresh after the
    // payment, so the two ways of filling the list agree.
    typeInto(form, QStringLiteral("txtBis"), QStringLiteral("31.12.2025"));
    clickButton(form, QStringLiteral("Suchen"));
    EXPECT_EQ(listRows(list),
              (QStringList{"2025|11|SONNE LEA|Grundbeitrag|Beitrag|Sonne Eva|30,00|25,00|5,00",
                           "2025|12|ADLER TOM|Essensgeld|Essen|Adler Ida|45,00|15,00|30,00"}));
    clickTab(tabs, QStringLiteral("Überzahlungen"));
    // Claim 90,00, paid 115,00, overpaid 30,00. The last figure is not the plain difference of
    // 25,00, because 5,00 of the claim are still open on the first position and the overpayment is
    // counted apart from it.
    EXPECT_EQ(listRows(list), QStringList{"2025|11|SONNE LEA|Sonne Eva|90,00|115,00|30,00"});
    EXPECT_TRUE(button(form, QStringLiteral("Zahl. Eingang"))->isVisibleTo(list->window()));

    clickTab(tabs, QStringLiteral("je Kind"));
    // One row for each child, in the order of the names. Lea's claim is 30,00 and not 90,00, since
    // only positions still open are summed up.
    EXPECT_EQ(listRows(list),
              (QStringList{"ADLER TOM|2|1,00|45,00|15,00|30,00", "SONNE LEA|1|1,00|30,00|25,00|5,00"}));
    // A row for a child stands for no single voucher or payer, so the payment button is hidden
    // here and the payer filter is disabled.
    EXPECT_FALSE(button(form, QStringLiteral("Zahl. Eingang"))->isVisibleTo(list->window()));
    EXPECT_FALSE(control<QLineEdit>(form, QStringLiteral("txtBZ"))->isEnabled());
    clickTab(tabs, QStringLiteral("je Kostenstelle"));
    // A row is selected on purpose: "Ändern" must be disabled because of the view and not for lack
    // of a selection.
    list->selectRow(0);
    EXPECT_FALSE(button(form, QStringLiteral("Ändern"))->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(form, QStringLiteral("txtKind"))->isEnabled());

    prompter.expectMessage(QStringLiteral("Offene Posten können nicht gelöscht werden!"));
    clickButton(form, QStringLiteral("Entfernen"));
    EXPECT_TRUE(prompter.satisfied());
    // Voucher 40 has two positions and voucher 50 has one, so a count of three shows that the
    // refused deletion removed nothing.
    EXPECT_EQ(stored("SELECT count(*) FROM main.bpos"), QStringList{"3"});
    EXPECT_TRUE(formsRegistry().closeallforms());
}

// A payment recorded from the open items ("Zahl. Eingang", "Zahlungseingang setzen", Yes,
// "Speichern") shows in the list at once, without "Suchen", and so when it is searched again
// with the same dates.
TEST_F(PaymentForms, APaymentRecordedShowsInTheOpenItemsAtOnce)
{
    formsRegistry().doform(QStringLiteral("dsfOffenePosten"));
    ASSERT_EQ(formsRegistry().count(), 1);
    QObject *form = formsRegistry().openForms().first()->object();
    auto *list = control<QTableWidget>(form, QStringLiteral("lstOP"));
    EXPECT_EQ(listRows(list),
              (QStringList{"2025|11|SONNE LEA|Grundbeitrag|Beitrag|Sonne Eva|30,00|0,00|30,00",
                           "2025|11|SONNE LEA|Essensgeld|Essen|Sonne Eva|60,00|0,00|60,00"}));
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        // 40,00 settle the first position with 30,00 and leave 10,00 for the second. The first row
        // therefore disappears from the list and the second shows 60,00 - 10,00 = 50,00 open.
        prompter.expectQuestion(QStringLiteral("40,00 EUR"), true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("40"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        clickButton(dialog, QStringLiteral("Speichern"));
    });
    list->selectRow(0);
    clickButton(form, QStringLiteral("Zahl. Eingang"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(listRows(list), QStringList{"2025|11|SONNE LEA|Essensgeld|Essen|Sonne Eva|60,00|10,00|50,00"});
    // The list was already right without a search. Searching again with unchanged dates reads the
    // rows anew and must not bring back the old ones.
    clickButton(form, QStringLiteral("Suchen"));
    EXPECT_EQ(listRows(list), QStringList{"2025|11|SONNE LEA|Essensgeld|Essen|Sonne Eva|60,00|10,00|50,00"});
    EXPECT_TRUE(formsRegistry().closeallforms());
}

// A payment box the program cannot read is refused with the grids' words and keeps what was
// typed: nothing is booked, and the open amount is offered only for an empty box.
TEST_F(PaymentForms, APaymentAmountThatIsNoAmountIsRefusedAndBooksNothing)
{
    formsRegistry().doform(QStringLiteral("dsfOffenePosten"));
    ASSERT_EQ(formsRegistry().count(), 1);
    QObject *form = formsRegistry().openForms().first()->object();
    auto *list = control<QTableWidget>(form, QStringLiteral("lstOP"));
    QStringList kept;
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        auto *box = control<QLineEdit>(dialog, QStringLiteral("txtBetrag"));
        // One text with a letter among the digits and one with two decimal commas. Each gets its
        // own expected message, so neither may slip through as a number, such as 1 or 12,3, and
        // raise a question about an amount.
        for (const char *typed : {"1a0", "12,3,4"}) {
            prompter.expectMessage(
                QStringLiteral("Sie haben keinen gültigen Betrag eingegeben!\nErlaubt sind "
                               "nur die Ziffern 0-9, ein Vorzeichen, der Tausenderpunkt "
                               "und das Dezimalkomma."));
            typeInto(dialog, QStringLiteral("txtBetrag"), QString::fromLatin1(typed));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
            // Read straight after the refusal, before the next round types over the box.
            kept << box->text();
        }
        // An empty box stands for the whole open amount; "Nein" books nothing either.
        prompter.expectQuestion(QStringLiteral("Soll für den noch offenen Betrag in Höhe von 90,00 EUR ein "
                                               "Zahlungseingang gesetzt werden?"),
                                false);
        typeInto(dialog, QStringLiteral("txtBetrag"), QString());
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        // The dialog stays open after both refusals and after the "Nein", so it has to be closed
        // here for the click on "Zahl. Eingang" to return.
        clickButton(dialog, QStringLiteral("Abbrechen"));
    });
    list->selectRow(0);
    clickButton(form, QStringLiteral("Zahl. Eingang"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(kept, (QStringList{"1a0", "12,3,4"}));
    EXPECT_EQ(stored("SELECT count(*) FROM main.zahleing"), QStringList{"0"});
    // The fixture gives the positions no paid amount, so an unset value and a stored 0 both count
    // as unpaid here.
    EXPECT_EQ(stored("SELECT coalesce(bezahltbz, 0) FROM main.bpos ORDER BY lfdnr"), (QStringList{"0", "0"}));
    EXPECT_EQ(listRows(list),
              (QStringList{"2025|11|SONNE LEA|Grundbeitrag|Beitrag|Sonne Eva|30,00|0,00|30,00",
                           "2025|11|SONNE LEA|Essensgeld|Essen|Sonne Eva|60,00|0,00|60,00"}));
    EXPECT_TRUE(formsRegistry().closeallforms());
}

TEST_F(PaymentForms, TheOpenItemsOfADebtorNumberAreListedAndPrinted)
{
    // Set before the form is opened, as the test expects the box for the debtor number to be
    // visible on it.
    ctx.setOption(QStringLiteral("beitragsexport"), Value(QStringLiteral("SIMBA")));
    // Each voucher gets its own debtor number, 10010 and 20020. A search for one of them must
    // therefore leave out the other child's rows.
    for (const char *sql : {
             "INSERT INTO main.kind (kindnr, fname, mnr) VALUES (2, 'ADLER TOM', 5)",
             "INSERT INTO main.adressen (adrnr, fname, mnr) VALUES (12, 'Adler Ida', 5)",
             "UPDATE main.bbeleg SET bzfadnr = 10010 WHERE bgnr = 40",
             "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, bzfadnr, bstatus, mnr) "
             "VALUES (50, 'B', 2, 2025, 12, 12, 20020, 'A', 5)",
             "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, ebetrag, "
             "betragbz, bezahltbz, mnr) VALUES (51, 50, 'B', 'A', 1, 2, 'Essen', 10000, 450000, 450000, "
             "150000, 5)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    QTemporaryDir folders;
    // Each folder letter gets a directory of the same name below the temporary one, set before the
    // report definitions and layouts are installed. The directory is removed when the test ends.
    for (const char *m : {"a", "r", "u", "t", "s"})
        ctx.setFolder(QChar::fromLatin1(*m), folders.filePath(QString::fromLatin1(m)));
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    const QString pdf = folders.filePath(QStringLiteral("op.pdf"));
    // Stands in for the report dialog: it chooses export as PDF to a known file and returns true
    // to go on. It holds a reference to the local pdf, so it must not be called after this test,
    // and it is taken out again right after printing.
    reportsHooks().reportDialog = [&pdf](xreport &r, QChar) {
        r.lexport = true;
        r.cexpmode = QStringLiteral("PDF");
        r.cexportfile = pdf;
        return true;
    };
    formsRegistry().doform(QStringLiteral("dsfOffenePosten"));
    ASSERT_EQ(formsRegistry().count(), 1);
    QObject *form = formsRegistry().openForms().first()->object();
    auto *list = control<QTableWidget>(form, QStringLiteral("lstOP"));
    auto *fad = control<QLineEdit>(form, QStringLiteral("txtFadNr"));
    EXPECT_TRUE(fad->isVisibleTo(list->window()));
    typeInto(form, QStringLiteral("txtFadNr"), QStringLiteral("20020"));
    clickButton(form, QStringLiteral("Suchen"));
    EXPECT_EQ(listRows(list), QStringList{"2025|12|ADLER TOM|Essensgeld|Essen|Adler Ida|45,00|15,00|30,00"});
    clickButton(form, QStringLiteral("Drucken"));
    reportsHooks().reportDialog = nullptr;
    // Checks the printed text through the external program pdftotext, which has to be installed on
    // the machine running the test. The "-" sends the text to standard output, and a program that
    // cannot be started or needs more than 30 seconds fails the assertion below.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Offene Posten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ADLER TOM"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SONNE LEA"))) << "the debtor number selects the rows printed";

    // A view without payers takes the debtor number away.
    clickTab(control<QTabBar>(form, QStringLiteral("tabViews")), QStringLiteral("je Kind"));
    // The box is emptied as well as disabled, so a number that can no longer be edited does not
    // remain as a hidden filter.
    EXPECT_TRUE(fad->text().isEmpty());
    EXPECT_FALSE(fad->isEnabled());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(formsRegistry().closeallforms());
}

TEST_F(PaymentForms, ThePaymentDateIsTodayAndMustLieWithinTheYearsAllowed)
{
    // An empty date has its own message. The other two lie just outside the allowed range:
    // 31.12.2021 is one day before the date accepted below, and 01.01.2027 is already too late.
    const struct
    {
        const char *typed;
        const char *message;
    } refused[] = {{"", "Bitte geben Sie an, wann der Zahlungseingang erfolgte!"},
                   {"31.12.2021", "Ungültige Datumsangabe!"},
                   {"01.01.2027", "Ungültige Datumsangabe!"}};
    QString shown;
    whenModalTitled(QStringLiteral("Zahlungseingang"), [&](QWidget *dialog) {
        // Read before anything is typed, so this is the date the form proposes by itself.
        shown = control<QLineEdit>(dialog, QStringLiteral("txtDatum"))->text();
        for (const auto &r : refused) {
            prompter.expectMessage(QString::fromUtf8(r.message));
            typeInto(dialog, QStringLiteral("txtDatum"), QString::fromLatin1(r.typed));
            clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        }
        // The first day allowed. The refused dates left the dialog open, and this click closes it
        // with the date as the form's result.
        typeInto(dialog, QStringLiteral("txtDatum"), QStringLiteral("01.01.2022"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
    });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmZahlungseingang")).toString(),
              QStringLiteral("01.01.2022"));
    EXPECT_EQ(shown, QStringLiteral("24.12.2025"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    whenModalTitled(QStringLiteral("Zahlungseingang"),
                    [&](QWidget *dialog) { press(dialog, Qt::Key_Escape); });
    // Escape gives an empty result, which a caller can tell from a chosen date.
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmZahlungseingang")).toString(), QString());
}

TEST_F(PaymentForms, AReceiptsDateAndNoteAreCorrectedAndDeletingOneLeavesThePaidAmounts)
{
    // The position is paid with 30,00, and the two receipts of 20,00 and 10,00 add up to it, so
    // the voucher is consistent before one of them is deleted.
    for (const char *sql : {
             "UPDATE main.bpos SET bezahltbz = 300000, pstatus = 'B' WHERE bpnr = 41",
             "UPDATE main.bbeleg SET bzbezahlt = 300000 WHERE bgnr = 40",
             "INSERT INTO main.zahleing (zenr, bgnr, kindnr, adrnr, betrag, datum, notiz, mnr) VALUES "
             "(1, 40, 1, 10, 200000, '2025-12-01', 'bar', 5), (2, 40, 1, 10, 100000, '2025-12-02', '', 5)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
    const QStringList paidBefore = stored("SELECT bzbezahlt FROM main.bbeleg");
    QString caption, amount;
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        auto *list = control<QTableWidget>(dialog, QStringLiteral("lmZahlEing"));
        ASSERT_EQ(list->rowCount(), 2);
        // The handler for the inner dialog is set while the outer one is open, and before the
        // double click that opens it.
        whenModalTitled(QStringLiteral("Zahlungseingang für Sonne Eva"), [&](QWidget *receipt) {
            caption = receipt->windowTitle();
            amount = control<QLineEdit>(receipt, QStringLiteral("txtBetrag"))->text();
            typeInto(receipt, QStringLiteral("txtDatum"), QStringLiteral("03.12.2025"));
            typeInto(receipt, QStringLiteral("txtNotiz"), QStringLiteral("Überweisung"));
            clickButton(receipt, QStringLiteral("Speichern"));
        });
        // The newest first: the receipt of 2 December.
        doubleClickRow(list, 0);
        // Receipt 2 moved from 2 to 3 December and is still the newest, so row 1 is receipt 1 with
        // its 20,00.
        list->setCurrentCell(1, 0);
        prompter.expectQuestion(QStringLiteral("Zahlungseingang wirklich entfernen?"), true);
        clickButton(dialog, QStringLiteral("cmdZeDelete"));
        EXPECT_EQ(list->rowCount(), 1);
        // The outer dialog is cancelled, yet the corrected receipt stays corrected and the deleted
        // one stays deleted: both are stored at once and do not wait for "Speichern".
        clickButton(dialog, QStringLiteral("Abbrechen"));
    });
    formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(40))});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(caption, QStringLiteral("Zahlungseingang für Sonne Eva"));
    EXPECT_EQ(amount, QStringLiteral("10,00"));
    EXPECT_EQ(stored("SELECT zenr || '|' || betrag || '|' || datum || '|' || notiz FROM main.zahleing"),
              QStringList{"2|100000|2025-12-03|Überweisung"});
    // Only 10,00 of receipts remain, but the voucher still counts 30,00 as paid. Deleting a
    // receipt changes the list of receipts and not the amounts booked.
    EXPECT_EQ(stored("SELECT bzbezahlt FROM main.bbeleg"), paidBefore);
}

// A receipt corrected on two workstations of the client's files (the cases in
// receiptworkstations.h).
TEST_F(PaymentForms, AReceiptKeepsTheOthersDateRefusesANoteBothChangedAndTellsItsDeletion)
{
    // Describes this test's client to the second process: the folders, the client's name and
    // number, and the fixture's date, so that both sides work on the same files and the same day.
    OtherChange installation;
    installation.clientFolder = clientDir();
    installation.systemFolder = systemDir();
    installation.clientId = QStringLiteral("T1");
    installation.clientNumber = 5;
    installation.today = ctx.today();
    // The lambda puts the table back to one known receipt, so a case does not depend on what an
    // earlier one left. The last argument is the full name of the test below and has to be changed
    // together with it.
    receiptOnTwoWorkstations(
        prompter,
        [this] {
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.zahleing")));
            ASSERT_TRUE(db().exec(QStringLiteral(
                "INSERT INTO main.zahleing (zenr, bgnr, kindnr, adrnr, betrag, datum, notiz, mnr) "
                "VALUES (1, 40, 1, 10, 200000, '2025-12-01', 'bar', 5)")));
        },
        installation, QStringLiteral("PaymentOtherWorkstation.DISABLED_Changes"));
}

// The other workstation: runs only when started by the test above, on its installation.
TEST(PaymentOtherWorkstation, DISABLED_Changes)
{
    // A plain TEST without the fixture, because it works on the installation of the test that
    // started it. GoogleTest skips names beginning with DISABLED_ in a normal run.
    changeAsOtherWorkstation<boZahleing>();
}

TEST_F(PaymentForms, NoVoucherNumberNoForm)
{
    // Neither 0 nor 99, a number no voucher has, may open the form. The result is null in both
    // cases, unlike the 1 of a saved form.
    prompter.allowMessages();
    EXPECT_TRUE(
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(0))}).isNull());
    EXPECT_TRUE(
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(99))}).isNull());
}

// The payers' names unread while the store stays readable: the list would lack the payer
// whose shares the grid shows and books, and name the second payer instead. The form stays
// closed, told once by the reader, and nothing is booked.
TEST_F(PaymentForms, PayersThatCannotBeReadOpenNoPaymentForm)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mnr) VALUES "
                                 "(11, 'Mond', 'Max', 'Mond Max', 5)")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET abznr = 11 WHERE bgnr = 40")));
    prompter.allowMessages();
    QString shown;
    // Prepared for a form that should not appear. If it opened all the same, the handler would
    // note the payer and close it, and the test would fail on that name instead of waiting.
    ifModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        shown = control<QComboBox>(dialog, QStringLiteral("cboBZ"))->currentText();
        clickButton(dialog, QStringLiteral("Abbrechen"));
    });
    {
        // Applies only inside this block, so the checks after it read normally again. The text
        // picks out the one read that is to fail, and done() makes sure that read really took
        // place. Otherwise a changed query would let the test pass without testing anything.
        ReadCutOff cut(session, "a.name, a.vorname, e.bezzukind");
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(40))});
        EXPECT_TRUE(cut.done()) << "the read was not met";
    }
    // Ends the step set up above, which was never used, before the same title gets a new handler.
    endModalStep();
    EXPECT_EQ(shown, QString()) << "the form opened";
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join(u'|').toStdString();
    EXPECT_TRUE(
        prompter.messages().first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << prompter.messages().first().toStdString();
    EXPECT_EQ(stored("SELECT count(*) FROM main.zahleing"), QStringList{"0"});
    // Readable, the form opens on the payer.
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        shown = control<QComboBox>(dialog, QStringLiteral("cboBZ"))->currentText();
        clickButton(dialog, QStringLiteral("Abbrechen"));
    });
    formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(40))});
    endModalStep();
    EXPECT_EQ(shown, QStringLiteral("Sonne Eva"));
}
} // namespace
} // namespace kita::test
