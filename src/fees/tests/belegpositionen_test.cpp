// The ten position slots of a voucher: loading from the position table, inserting and
// deleting with the slots below moving, a full voucher refusing a further position, and
// the billing status of the positions.

#include "data/connection.h"
#include "fees/belegpositionen.h"
#include "util/scriptedprompter.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Slots 1..n with fee types 1..n and line numbers 10, 20, ...
bobelegpositionen filled(int n)
{
    bobelegpositionen p;
    for (int row = 1; row <= n; ++row) {
        p.opos(row).bartnr = row;
        p.opos(row).lfdnr = row * 10;
    }
    p.nposcount = n;
    return p;
}

QList<qint64> feeTypes(const bobelegpositionen &p)
{
    QList<qint64> out;
    for (int row = 1; row <= bobelegpositionen::nposmax; ++row)
        out << p.opos(row).bartnr;
    return out;
}

TEST(VoucherPositions, InsertAndDeleteShiftTheSlotsBelowAndKeepTheLineNumbers)
{
    bobelegpositionen p = filled(5);
    ASSERT_TRUE(p.deletebelegposition(3));
    EXPECT_EQ(feeTypes(p), (QList<qint64>{1, 2, 4, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.opos(3).lfdnr, 40);
    EXPECT_EQ(p.opos(4).lfdnr, 50);
    EXPECT_EQ(p.nposcount, 5); // the owner keeps the count

    p = filled(3);
    ASSERT_TRUE(p.insertbelegposition(2));
    EXPECT_EQ(feeTypes(p), (QList<qint64>{1, 0, 2, 3, 0, 0, 0, 0, 0, 0}));

    for (int row : {0, 11}) {
        EXPECT_FALSE(p.insertbelegposition(row));
        EXPECT_FALSE(p.deletebelegposition(row));
    }
    EXPECT_EQ(feeTypes(p), (QList<qint64>{1, 0, 2, 3, 0, 0, 0, 0, 0, 0}));
    p = filled(10);
    ASSERT_TRUE(p.deletebelegposition(10));
    EXPECT_EQ(feeTypes(p), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST(VoucherPositions, AFullVoucherRefusesAFurtherPositionAndLosesNone)
{
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    bobelegpositionen p = filled(10);
    prompter.expectMessage(bobelegpositionen::kFullText);
    EXPECT_FALSE(p.insertbelegposition(4));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(feeTypes(p), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // With the last slot free the position goes in at the row.
    p = filled(9);
    EXPECT_TRUE(p.insertbelegposition(1));
    EXPECT_EQ(feeTypes(p), (QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(VoucherPositions, TheStatusOfThePositions)
{
    const struct
    {
        QStringList states; // one position per state
        const char *status;
    } cases[] = {
        {{}, ""},     {{"S", "S"}, ""},      {{"A", "A", "S"}, "A"}, {{"A", "A", ""}, "T"},
        {{"B"}, "A"}, {{"", "B", "S"}, "T"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.states.join(u',').toStdString());
        bobelegpositionen p = filled(int(c.states.size()));
        for (int i = 0; i < c.states.size(); ++i)
            p.opos(i + 1).pstatus = c.states.at(i);
        // An empty slot with a status counts for nothing.
        p.opos(10).pstatus = QStringLiteral("A");
        EXPECT_EQ(p.getpositionenstatus(), QString::fromLatin1(c.status));
    }
}

TEST(VoucherPositions, APositionLoadedFromTheVoucherOrItsAgreement)
{
    QueryResult r;
    for (const char *c :
         {"bpnr", "vpnr", "pstatus", "lfdnr", "bartnr", "text", "menge", "ebetrag", "betragbz", "betragabz",
          "betragja", "faellig", "ausfdat", "abrlaufnr", "bezahltam"})
        r.columns.append(ColumnInfo{QString::fromLatin1(c), QChar()});
    r.rows = {{Value(qint64(71)), Value(qint64(61)), Value(QStringLiteral("A")), Value(qint64(2)),
               Value(qint64(4)), Value(QStringLiteral("  Mittagessen ")), Value(Money::fromWhole(3)),
               Value(Money::fromCents(250)), Value(Money::fromCents(750)), Value(Money()), Value(Money()),
               Value(QDate(2025, 11, 15)), Value(QDate(2025, 11, 3)), Value(qint64(9)), Value(QDate())}};
    bobelegpositionen p;
    p.initbelegpositionen();
    // An agreement's position taken into a monthly voucher: not stored there yet.
    p.fetchbelegposition(1, QStringLiteral("V"), r, 0);
    EXPECT_EQ(p.opos(1).bpnr, 0);
    EXPECT_EQ(p.opos(1).vpnr, 71);
    EXPECT_EQ(p.opos(1).ptyp, QStringLiteral("V"));
    EXPECT_EQ(p.abpnr(1), 0);
    // The voucher's own position read over it keeps the agreement type.
    p.opos(1).editstat = QStringLiteral("1");
    p.fetchbelegposition(1, QStringLiteral("B"), r, 0);
    EXPECT_EQ(p.opos(1).bpnr, 71);
    EXPECT_EQ(p.opos(1).vpnr, 61);
    EXPECT_EQ(p.opos(1).ptyp, QStringLiteral("V"));
    EXPECT_EQ(p.abpnr(1), 71);
    EXPECT_EQ(p.opos(1).editstat, QString());
    EXPECT_EQ(p.opos(1).text, QStringLiteral("Mittagessen"));
    EXPECT_EQ(p.opos(1).menge, Money::fromWhole(3));
    EXPECT_EQ(p.opos(1).faellig, QDate(2025, 11, 15));
    EXPECT_EQ(p.opos(1).abrlaufnr, 9);
    // Into an empty slot it is a voucher-only position.
    p.fetchbelegposition(2, QStringLiteral("B"), r, 0);
    EXPECT_EQ(p.opos(2).ptyp, QStringLiteral("B"));
    p.fetchbelegposition(11, QStringLiteral("B"), r, 0);
    EXPECT_EQ(p.abpnr(11), 0);
}

} // namespace
} // namespace kita::test
