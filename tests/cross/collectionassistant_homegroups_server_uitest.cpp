// The debits of the fee-collection assistant's step 4 with the children's home groups, on
// the client's SQLite files and on the MariaDB server: each voucher looks its child's group
// up for the purpose of its debit while the run steps through the month's vouchers, and
// every payer the month determined gets one debit naming the group, whichever children are
// in a group, without a message.
//
// The month's debit children are 1, 5, 9 and 13 (13 with a credit); each case puts some of
// them into a home group. A case is its instantiation's name, so that every case runs on a
// fresh month of its own.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLabel>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

constexpr std::array<qint64, 4> kDebitChildren = {1, 5, 9, 13};

// The home group (grunr, 0 for none) of each debit child, in child-number order.
struct HomeGroups
{
    const char *name;
    std::array<qint64, 4> group;
};

constexpr HomeGroups kCases[] = {
    {"NoChildInAGroup", {0, 0, 0, 0}},     {"TheFirstInAGroup", {10, 0, 0, 0}},
    {"TheSecondInAGroup", {0, 10, 0, 0}},  {"TheFirstTwoInAGroup", {10, 10, 0, 0}},
    {"TheSecondAndThird", {0, 10, 20, 0}}, {"AllInOneGroup", {10, 10, 10, 10}},
    {"AllInTwoGroups", {10, 20, 10, 20}},
};

class AssistantHomeGroups : public AssistantOnStore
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
        update("beitrart", QStringLiteral("SET abrart = 'D'"));
        const QString prefix =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        for (const HomeGroups &c : kCases)
            if (prefix.startsWith(QString::fromLatin1(c.name) + u'/'))
                m_case = &c;
        ASSERT_TRUE(m_case) << prefix.toStdString();
        for (const auto &[nr, bez] : {std::pair{qint64(10), "Łosie"}, std::pair{qint64(20), "Füchse ő"}})
            ASSERT_TRUE(fixture.insert("gruppe", {{QStringLiteral("grunr"), Value(nr)},
                                                  {QStringLiteral("bez"), Value(QString::fromUtf8(bez))},
                                                  {QStringLiteral("typ"), Value(QStringLiteral("1"))}}))
                << fixture.error.toStdString();
        for (size_t i = 0; i < kDebitChildren.size(); ++i) {
            if (m_case->group[i] == 0)
                continue;
            ASSERT_TRUE(fixture.insert("gruki", {{QStringLiteral("gknr"), Value(qint64(100 + i))},
                                                 {QStringLiteral("kindnr"), Value(kDebitChildren[i])},
                                                 {QStringLiteral("grunr"), Value(m_case->group[i])},
                                                 {QStringLiteral("gkvon"), Value(QDate(2024, 9, 1))},
                                                 {QStringLiteral("typ"), Value(QStringLiteral("1"))}}))
                << fixture.error.toStdString();
        }
    }
    void TearDown() override
    {
        delete form;
        AssistantOnStore::TearDown();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }

    const HomeGroups *m_case = nullptr;
    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantHomeGroups, EveryDeterminedPayerGetsItsDebitNamingTheGroup)
{
    ASSERT_TRUE(openAssistant(form));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    for (int page = 1; page < 4; ++page)
        next();
    ASSERT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
    const int determined = form->boCalcBeitr->totals.nzahlartls + form->boCalcBeitr->totals.nzahlartgs;
    ASSERT_EQ(determined, int(kDebitChildren.size()));
    typeInto(form, QStringLiteral("txtVerwZW"), QStringLiteral("Beitrag [KIND] Gruppe [GRUPPE]"));
    next();

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblErgebnis"))->text(),
              QStringLiteral("3 Lastschriften und eine Gutschrift wurden angelegt!"));
    // One debit for each payer, its purpose naming the child's group (or none).
    QStringList want;
    for (size_t i = 0; i < kDebitChildren.size(); ++i) {
        const qint64 g = m_case->group[i];
        want << QString::number(200 + kDebitChildren[i]) + u'|' +
                    (g == 10   ? QStringLiteral("Łosie")
                     : g == 20 ? QStringLiteral("Füchse ő")
                               : QString());
    }
    QStringList got;
    for (const QString &row :
         storedRows(QStringLiteral("SELECT smnr, verwzw FROM ") + table(QStringLiteral("szahlung")) +
                    QStringLiteral(" ORDER BY smnr")))
        got << row.section(u'|', 0, 0) + u'|' + row.section(QStringLiteral("Gruppe "), 1).trimmed();
    EXPECT_EQ(got, want);
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(exportLockHeld());
}

// One instantiation for each case of the table above, on both stores.
#define KITA_HOME_GROUPS_CASE(name)                                                                          \
    INSTANTIATE_TEST_SUITE_P(name, AssistantHomeGroups,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName)
KITA_HOME_GROUPS_CASE(NoChildInAGroup);
KITA_HOME_GROUPS_CASE(TheFirstInAGroup);
KITA_HOME_GROUPS_CASE(TheSecondInAGroup);
KITA_HOME_GROUPS_CASE(TheFirstTwoInAGroup);
KITA_HOME_GROUPS_CASE(TheSecondAndThird);
KITA_HOME_GROUPS_CASE(AllInOneGroup);
KITA_HOME_GROUPS_CASE(AllInTwoGroups);
#undef KITA_HOME_GROUPS_CASE

} // namespace
} // namespace kita::test
