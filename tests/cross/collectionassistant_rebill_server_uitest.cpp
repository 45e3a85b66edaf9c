// "Monat noch einmal abrechnen" in the fee-collection assistant, then "Zurück" or
// "Abbrechen" before the month is billed again, on the client's SQLite files and on the
// MariaDB server: the earlier run is undone only with the new run, so the month keeps its
// debits, its billed positions and its SEPA due list; billed again to the end, it has the
// same debits once.

#include "assistantstore.h"
#include "fees/forms/collectionassistant.h"
#include "sepa/xsepa.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "util/moneytext.h"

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

    // What a SEPA file of the house bank would collect now: each payer's debit, its
    // amount and sequence type.
    QStringList sepaDue()
    {
        xsepa s;
        s.nbanknr = 1;
        s.czahlart = QStringLiteral("L");
        s.dfaellig = QDate(2025, 12, 31);
        if (!s.getfaelligezahlungen())
            return {QStringLiteral("not read")};
        QStringList due;
        for (const xsepa::Zahlung &z : std::as_const(s.curZahlungen))
            due << z.name + u'|' + astryp(Value(z.betrag)) + u'|' + z.lsart;
        due.sort();
        return due;
    }
    // Step 5's "Weitere Beiträge erheben", the same month once more.
    void again()
    {
        const QList<QRadioButton *> choices =
            control<QWidget>(form, QStringLiteral("optWeiter"))->findChildren<QRadioButton *>();
        ASSERT_FALSE(choices.isEmpty());
        QTest::mouseClick(choices.first(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, choices.first()->height() / 2));
        next();
        ASSERT_EQ(form->page(), 1);
    }
    // Page 1 left with "Monat noch einmal abrechnen".
    void rebill()
    {
        answerBillingVariant(QStringLiteral("RESET"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        next();
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    }
    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantRebill, LeavingAMonthBilledAgainBeforeItsRunKeepsItsDebits)
{
    open();
    bill();
    if (HasFatalFailure())
        return;
    const QStringList made = debits();
    const qint64 billed = billedPositions();
    const QStringList due = sepaDue();
    ASSERT_GE(made.size(), 3);
    ASSERT_GT(billed, 0);
    ASSERT_TRUE(made.join(u' ').contains(QStringLiteral("Öztürk"))) << made.join(u' ').toStdString();
    ASSERT_FALSE(due.isEmpty());
    const auto asBefore = [&](const char *where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(debits(), made);
        EXPECT_EQ(billedPositions(), billed);
        EXPECT_EQ(sepaDue(), due);
        EXPECT_EQ(store().transactionDepth(), 0);
    };

    // The month once more: until its run is written it stays billed, also back on page 1.
    again();
    if (HasFatalFailure())
        return;
    rebill();
    if (HasFatalFailure())
        return;
    asBefore("step 2");
    QTest::mouseClick(form->cmdZurueck, Qt::LeftButton);
    ASSERT_EQ(form->page(), 1);
    asBefore("back on step 1");
    rebill();
    if (HasFatalFailure())
        return;
    QTest::mouseClick(form->cmdAbbrechen, Qt::LeftButton);
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    asBefore("cancelled");
    EXPECT_FALSE(exportLockHeld());

    // Billed again to the end, the month has its debits once.
    open();
    bill();
    EXPECT_EQ(debits(), made);
    EXPECT_EQ(billedPositions(), billed);
    EXPECT_EQ(sepaDue(), due);
    QTest::mouseClick(form->cmdFertig, Qt::LeftButton);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantRebill, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
