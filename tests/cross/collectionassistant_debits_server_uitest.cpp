// The debits of the fee-collection assistant's step 4 as one run with the month they bill,
// on the client's SQLite files and on the MariaDB server: a payment row the store refuses
// halfway through takes the whole run back (no debit, no run, no billed voucher, the
// export's lock free), the user reads which payer could not be debited, and the month
// started again afterwards makes every determined debit once.

#include "assistantstore.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class AssistantDebits : public AssistantOnStore
{
protected:
    QStringList assistantTables() const override
    {
        return {QStringLiteral("block"), QStringLiteral("szahlung")};
    }
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        // The month is billed by direct debit, not handed to an accounting system.
        update("beitrart", QStringLiteral("SET abrart = 'D'"));
        // The mother of child 5 pays by direct debit, under a name outside Latin-1.
        update("adressen",
               QStringLiteral("SET name = ?, vorname = ?, fname = ?, kontoinh = ? WHERE adrnr = 105"),
               {Value(QStringLiteral("Öztürk")), Value(QStringLiteral("Ayşe")),
                Value(QStringLiteral("Öztürk Ayşe")), Value(QStringLiteral("Ayşe Öztürk"))});
        update("kind", QStringLiteral("SET name = ?, vorname = ?, fname = ? WHERE kindnr = 5"),
               {Value(QStringLiteral("Öztürk")), Value(QStringLiteral("Elif")),
                Value(QStringLiteral("Öztürk Elif"))});
    }
    void TearDown() override
    {
        delete form;
        AssistantOnStore::TearDown();
    }

    // The store refuses the payment row of one payer, as a statement failing halfway
    // through the run does.
    void refusePaymentsOf(const QString &holder)
    {
        if (onServer()) {
            ASSERT_TRUE(
                server().exec(QStringLiteral("CREATE TRIGGER refuse_payment BEFORE INSERT ON szahlung FOR "
                                             "EACH ROW BEGIN IF NEW.name = '%1' THEN SIGNAL SQLSTATE "
                                             "'45000' SET MESSAGE_TEXT = 'Zahlung abgelehnt'; END IF; END")
                                  .arg(holder)))
                << server().lastError().toStdString();
            return;
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("CREATE TRIGGER %1.refuse_payment BEFORE INSERT ON szahlung WHEN "
                                     "NEW.name = '%2' BEGIN SELECT RAISE(ABORT, 'Zahlung abgelehnt'); END")
                          .arg(session.schemaOf(QStringLiteral("szahlung")), holder)))
            << db().lastError().toStdString();
    }
    void acceptPayments()
    {
        const QString drop = onServer() ? QStringLiteral("DROP TRIGGER refuse_payment")
                                        : QStringLiteral("DROP TRIGGER %1.refuse_payment")
                                              .arg(session.schemaOf(QStringLiteral("szahlung")));
        ASSERT_TRUE(store().exec(drop)) << store().lastError().toStdString();
    }

    // The assistant opened on March and taken to its step 4; the debits it determined.
    int toDebitsPage()
    {
        form = new assbeitragserhebung;
        EXPECT_TRUE(form->Init());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 4; ++page)
            next();
        EXPECT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
        return form->boCalcBeitr->totals.nzahlartls + form->boCalcBeitr->totals.nzahlartgs;
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    QString result() const { return control<QLabel>(form, QStringLiteral("lblErgebnis"))->text(); }

    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantDebits, APaymentTheStoreRefusesTakesTheRunBackWholeAndTheMonthStartedAgainDebitsEveryPayer)
{
    const qint64 vouchersBefore = billedVouchers(), runsBefore = storedCount(QStringLiteral("blauf"));
    refusePaymentsOf(QStringLiteral("Ayşe Öztürk"));
    if (HasFatalFailure())
        return;
    const int determined = toDebitsPage();
    if (HasFatalFailure())
        return;
    ASSERT_GE(determined, 3);
    next();
    const QString told = prompter.messages().join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Kind: Öztürk Elif, Zahler: Ayşe Öztürk")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Der Lauf wurde vollständig zurückgenommen")))
        << told.toStdString();
    EXPECT_EQ(result(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    // Nothing of the run stays: no debit, no run, no billed voucher, and no lock.
    expectNothingOfTheRunStays(runsBefore, vouchersBefore);

    // The cause mended, "Weitere Beiträge erheben" starts the month again from step 1,
    // determined afresh.
    acceptPayments();
    ASSERT_EQ(form->page(), 5);
    const QList<QRadioButton *> choices =
        control<QWidget>(form, QStringLiteral("optWeiter"))->findChildren<QRadioButton *>();
    ASSERT_FALSE(choices.isEmpty());
    QTest::mouseClick(choices.first(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, choices.first()->height() / 2));
    next();
    ASSERT_EQ(form->page(), 1);
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(form->boCalcBeitr->totals.nzahlartls + form->boCalcBeitr->totals.nzahlartgs, determined);
    next();
    EXPECT_EQ(result(), QString::number(determined - 1) + QStringLiteral(" Lastschriften und eine Gutschrift "
                                                                         "wurden angelegt!"))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(storedCount(QStringLiteral("szahlung")), determined);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("szahlung")) +
                             QStringLiteral(" WHERE name = ?"),
                         {Value(QStringLiteral("Ayşe Öztürk"))}),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantDebits, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
