// The fee run the exporters are tested on: billed on either store, it holds the vouchers
// its description promises, so that a golden file written by hand from it can be trusted.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class FeeRunOfTheExporters : public FeeRunFixture
{
};

TEST_P(FeeRunOfTheExporters, TheBilledMonthHoldsTheCasesTheExportersAreTestedOn)
{
    bocalcbbelege &run = billed();
    ASSERT_GT(run.nblaufnr, 0);
    std::vector<BabRow> rows;
    ASSERT_TRUE(run.readcursor(rows));
    // One line per voucher: child, main payer's pay kind, the payers' sums.
    QMap<qint64, QString> vouchers;
    for (const BabRow &v : rows) {
        using C = BabCol;
        vouchers[v[C::kindnr].toInt()] =
            v[C::bzzahlart].toString() + u'|' + v[C::sumbzbetr].toMoney().toPlainString(2) + u'|' +
            v[C::sumabzbetr].toMoney().toPlainString(2) + u'|' + v[C::sumjabetr].toMoney().toPlainString(2) +
            u'|' + (v[C::abzext].toBool() ? u'X' : u'-') + u'|' + v[C::bzname].toString().trimmed() + u'|' +
            v[C::bzmdref].toString().trimmed() + u'|' + v[C::kindname].toString().trimmed();
    }
    // 10 is deactivated, 11 billed before and 15 of the other scheme: not in the run.
    const QMap<qint64, QString> expected{
        {1, QStringLiteral("L|200.00|0.00|0.00|-|Kind01 Eva|M-2024-00001|Kind01 Anna")},
        {2, QStringLiteral("Ü|200.00|0.00|0.00|-|Müller|Söhne Jörg \"Jo\"||Weiß Ömer")},
        {3, QStringLiteral("B|200.00|0.00|0.00|-|Kind03 Eva||Kind03 Anna")},
        {4, QStringLiteral("E|0.00|0.00|0.00|-|Kind04 Eva||Kind04 Anna")},
        {5, QStringLiteral("L|150.00|0.00|50.00|-|Kind05 Eva|M-2024-00005|Kind05 Anna")},
        {6, QStringLiteral("Ü|150.00|0.00|50.00|-|Kind06 Eva||Kind06 Anna")},
        {7, QStringLiteral("B|70.00|0.00|0.00|-|Kind07 Eva||Kind07 Anna")},
        {8, QStringLiteral("E|200.00|0.00|0.00|-|Kind08 Eva||Kind08 Anna")},
        {9, QStringLiteral("L|182.50|0.00|0.00|-|Kind09 Eva|M-2024-00009|Kind09 Anna")},
        {12, QStringLiteral("E|160.00|40.00|0.00|X|Kind12 Eva||Kind12 Anna")},
        {13, QStringLiteral("L|-50.00|0.00|0.00|-|Kind13 Eva|M-2024-00013|Kind13 Anna")},
        {14, QStringLiteral("Ü|200.00|0.00|0.00|-|Kind14 Eva||Kind14 Anna")}};
    EXPECT_EQ(vouchers, expected);
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeRunOfTheExporters, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
