// The payments received form as a user works it: a payment, a payment taken back and an
// overpayment booked on a voucher of 30 + 60, a paid cell corrected and saved; the voucher,
// its positions and the receipts as stored afterwards.

#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class PaymentForms : public ClientFixture
{
protected:
    PaymentForms()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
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
        detail::registerPaymentForms(formFactory());
    }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
};

// Types a paid amount into the grid's cell and leaves it with Enter.
void editPaid(QTableWidget *grid, int row, const QString &text)
{
    grid->setFocus();
    grid->setCurrentCell(row, 6); // the paid column opens its editor as the cell is entered
    QApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeKeys(editor, text);
    press(editor, Qt::Key_Return);
}

TEST_F(PaymentForms, APaymentARefundAndAnOverpaymentAreBookedAndListed)
{
    QStringList sums, receiptRows;
    bool overpaymentShown = false;
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        auto *grid = control<QTableWidget>(dialog, QStringLiteral("ctgBP"));
        EXPECT_FALSE(control<QWidget>(dialog, QStringLiteral("cboBZ"))->isEnabled()) << "one payer only";
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Grundbeitrag"));
        prompter.expectQuestion(QStringLiteral("Soll für den angegebenen Betrag in Höhe von 50,00 EUR ein "
                                               "Zahlungseingang gesetzt werden?"),
                                true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("50"));
        typeInto(dialog, QStringLiteral("txtNotiz"), QStringLiteral("Überweisung"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        sums << grid->item(10, 6)->text() + u'|' + grid->item(10, 7)->text();

        prompter.expectQuestion(QStringLiteral("-30,00 EUR"), true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("-30"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        sums << grid->item(0, 6)->text() + u'|' + grid->item(1, 6)->text();

        prompter.expectQuestion(QStringLiteral("100,00 EUR"), true)
            .expectQuestion(QStringLiteral("Differenz in Höhe von 30,00 € als Überzahlung"), true);
        typeInto(dialog, QStringLiteral("txtBetrag"), QStringLiteral("100"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        overpaymentShown = control<QWidget>(dialog, QStringLiteral("txtUeber"))->isVisible();

        editPaid(grid, 0, QStringLiteral("25"));
        sums << grid->item(10, 6)->text() + u'|' + grid->item(10, 7)->text();
        auto *list = control<QTableWidget>(dialog, QStringLiteral("lmZahlEing"));
        for (int i = 0; i < list->rowCount(); ++i)
            receiptRows << list->item(i, 1)->text() + u'|' + list->item(i, 2)->text();
        clickButton(dialog, QStringLiteral("Speichern"));
    });
    EXPECT_EQ(
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(40))}).toString(),
        QStringLiteral("1"));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(sums, (QStringList{"50,00|40,00", "20,00|0,00", "85,00|5,00"}));
    EXPECT_TRUE(overpaymentShown);
    EXPECT_EQ(receiptRows, (QStringList{"100,00|", "-30,00|", "50,00|Überweisung"}));
    EXPECT_EQ(
        stored("SELECT betrag || '|' || datum FROM main.zahleing ORDER BY zenr"),
        (QStringList{"500000|2025-12-24", "-300000|2025-12-24", "1000000|2025-12-24", "-50000|2025-12-24"}));
    EXPECT_EQ(stored("SELECT pstatus || '|' || bezahltbz FROM main.bpos ORDER BY lfdnr"),
              (QStringList{"A|250000", "B|600000"}));
    EXPECT_EQ(stored("SELECT bzstatus || '|' || bzbezahlt FROM main.bbeleg"), QStringList{"G|1150000"});
}

TEST_F(PaymentForms, NoVoucherNumberNoForm)
{
    prompter.allowMessages();
    EXPECT_TRUE(
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(0))}).isNull());
    EXPECT_TRUE(
        formsRegistry().doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(99))}).isNull());
}

} // namespace
} // namespace kita::test
