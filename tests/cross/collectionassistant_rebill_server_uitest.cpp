// "Monat noch einmal abrechnen" in the fee-collection assistant, then "Abbrechen" before
// the month is billed again, on the client's SQLite files and on the MariaDB server: the
// earlier run is undone as step 1 is left, so Abbrechen says at once that the month is no
// longer billed; its positions are open, it has no debits, and the assistant started
// again bills it with the same debits.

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

class AssistantRebill : public AssistantOnStore
{
protected:
    QStringList assistantTables() const override
    {
        return {QStringLiteral("block"), QStringLiteral("szahlung")};
    }
    QStringList serverTables() const override
    {
        QStringList t = AssistantOnStore::serverTables();
        if (isServerTable(QStringLiteral("logfiles")))
            t << QStringLiteral("logfiles");
        return t;
    }
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        // The month is billed by direct debit.
        update("beitrart", QStringLiteral("SET abrart = 'D'"));
        update("adressen", QStringLiteral("SET name = ?, vorname = ?, fname = ? WHERE adrnr = 105"),
               {Value(QStringLiteral("Öztürk")), Value(QStringLiteral("Ayşe")),
                Value(QStringLiteral("Öztürk Ayşe"))});
    }
    void TearDown() override
    {
        delete form;
        AssistantOnStore::TearDown();
    }
    void open()
    {
        delete form;
        form = new assbeitragserhebung;
        EXPECT_TRUE(form->Init());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // From step 1 with March's due day to step 5, the debits made.
    void bill()
    {
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 5; ++page)
            next();
        EXPECT_EQ(form->page(), 5) << prompter.messages().join(u';').toStdString();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // The month's debits, and its positions billed by a run of this test (the fixture's own
    // run is number 1 or lower).
    QStringList debits()
    {
        return storedRows(QStringLiteral("SELECT name, betrag FROM ") + table(QStringLiteral("szahlung")) +
                          QStringLiteral(" ORDER BY name, betrag"));
    }
    qint64 billedPositions()
    {
        return storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("bpos")) +
                          QStringLiteral(" WHERE abrlaufnr > 1 AND pstatus IN ('A', 'B')"))
            .value(0)
            .toLongLong();
    }

    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantRebill, AbbrechenAfterTheMonthWasUndoneSaysAtOnceThatItIsNoLongerBilled)
{
    open();
    bill();
    if (HasFatalFailure())
        return;
    const QStringList made = debits();
    const qint64 billed = billedPositions();
    ASSERT_GE(made.size(), 3);
    ASSERT_GT(billed, 0);
    ASSERT_TRUE(made.join(u' ').contains(QStringLiteral("Öztürk"))) << made.join(u' ').toStdString();

    // "Weitere Beiträge erheben", the same month once more: its run is undone as step 1 is
    // left, and the user cancels in step 2.
    const QList<QRadioButton *> choices =
        control<QWidget>(form, QStringLiteral("optWeiter"))->findChildren<QRadioButton *>();
    ASSERT_FALSE(choices.isEmpty());
    QTest::mouseClick(choices.first(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, choices.first()->height() / 2));
    next();
    ASSERT_EQ(form->page(), 1);
    answerBillingVariant(QStringLiteral("RESET"));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    prompter.expectMessage(QStringLiteral("Die bisherige Abrechnung 'Kindergarten' für März 2025 wurde "
                                          "zurückgesetzt und der Monat nicht erneut abgerechnet."));
    QTest::mouseClick(form->cmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    // What it says holds: the positions are open, and the month has no debits to go into a
    // SEPA file.
    EXPECT_EQ(billedPositions(), 0);
    EXPECT_EQ(debits(), QStringList());
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_FALSE(exportLockHeld());

    // Started again, the assistant bills the month with the same debits, and says nothing
    // more when it is closed.
    answerBillingVariant();
    open();
    bill();
    EXPECT_EQ(debits(), made);
    EXPECT_EQ(billedPositions(), billed);
    QTest::mouseClick(form->cmdFertig, Qt::LeftButton);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantRebill, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
