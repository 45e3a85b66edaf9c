// The Sage New Classic export of the shared fee run on either store: booking and debtor file
// against golden files placed field by field from the run's data, and the field count of
// every record kind.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SageNclFeeRun : public FeeRunFixture
{
protected:
    // The fields of every record (each a quoted text) by line.
    QList<QStringList> records(const QString &name)
    {
        QList<QStringList> out;
        const QList<QByteArray> lines = file(name).split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString line = QString::fromLatin1(lines.at(i).chopped(1));
            EXPECT_TRUE(line.startsWith(u'"') && line.endsWith(u'"'))
                << name.toStdString() << " line " << i + 1;
            out << line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
        }
        return out;
    }
};

TEST_P(SageNclFeeRun, TheRunWritesTheBookingAndTheDebtorFile)
{
    setting("JABeitraegeAusgeben", Value(true));
    ctx.setOption(QStringLiteral("lsepazv"), Value(true));
    auto e = exportRun(QStringLiteral("SAGENCL"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("Export.dif"), QStringLiteral("OPDebit.dif")}));
    EXPECT_EQ(e->nexportcount, 28);
    EXPECT_EQ(e->ndebitorencount, 13);
    expectGolden(QStringLiteral("sagencl_feerun_export.dif"), QStringLiteral("Export.dif"));
    expectGolden(QStringLiteral("sagencl_feerun_opdebit.dif"), QStringLiteral("OPDebit.dif"));
    const QHash<QString, int> count{{"RAD40", 70}, {"RAE40", 31}, {"KSK40", 11}, {"V40", 74}};
    const QList<QStringList> b = records(QStringLiteral("Export.dif")),
                             d = records(QStringLiteral("OPDebit.dif"));
    ASSERT_EQ(b.size(), 84);
    ASSERT_EQ(d.size(), 13);
    for (qsizetype i = 0; i < b.size(); ++i) {
        EXPECT_EQ(b.at(i).first(), QStringList({"RAD40", "RAE40", "KSK40"}).at(i % 3)) << "line " << i + 1;
        EXPECT_EQ(b.at(i).size(), count.value(b.at(i).first())) << "line " << i + 1;
    }
    for (const QStringList &r : d)
        EXPECT_EQ(r.size(), 74);
}

INSTANTIATE_TEST_SUITE_P(Stores, SageNclFeeRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
