// The Entire and WILKEN P/5 exports of the shared fee run on either store: the files against
// golden files placed field by field from the run's data, every record's field count and
// the record numbers running on over both WILKEN files.

#include "exports/tests/feerunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class EntireFeeRun : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        // The youth office's shares are exported too.
        setting("JABeitraegeAusgeben", Value(true));
        accountZero();
    }

    // The fields of each line, with the record number of every line after the header.
    QList<QStringList> fields(const QString &name, int firstNumber)
    {
        QList<QStringList> out;
        const QList<QByteArray> lines = file(name).split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines.at(i).endsWith('\r')) << name.toStdString() << " line " << i + 1;
            const QStringList f = QString::fromLatin1(lines.at(i).chopped(1)).split(u';');
            if (i > 0) {
                EXPECT_EQ(f.at(0), QStringLiteral("DEZODEVA  2503201405") +
                                       QString::number(firstNumber + i - 1).rightJustified(5, u'0'))
                    << name.toStdString() << " line " << i + 1;
            }
            out << f;
        }
        return out;
    }
};

TEST_P(EntireFeeRun, TheRunGoesIntoOneFileWithDebtorsBookingsAndTheClosingRecord)
{
    auto e = exportRun(QStringLiteral("ENTIRE"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("EBS_INPUT_12_4711.asc")});
    EXPECT_EQ(e->ndebitorencount, 13);
    EXPECT_EQ(e->nexportcount, 42);
    expectGolden(QStringLiteral("entire_feerun.asc"), QStringLiteral("EBS_INPUT_12_4711.asc"));
    const QList<QStringList> r = fields(QStringLiteral("EBS_INPUT_12_4711.asc"), 1);
    ASSERT_EQ(r.size(), 57);
    EXPECT_EQ(r.first().size(), 68);
    for (qsizetype i = 1; i < r.size(); ++i) {
        EXPECT_EQ(r.at(i).size(), 67) << "line " << i + 1;
        EXPECT_EQ(r.at(i).at(2), i <= 13 ? QStringLiteral("FAR") : QStringLiteral("EUX")) << "line " << i + 1;
    }
    EXPECT_EQ(r.last().at(7 + 3), QStringLiteral("ENDE"));
}

TEST_P(EntireFeeRun, WilkenWritesItsDebtorAndBookingFilesWithOneRecordCounter)
{
    auto e = exportRun(QStringLiteral("WILKENP5"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    const QString deb = QStringLiteral("P5_Debitoren_12_4711_20250320140509.csv"),
                  buc = QStringLiteral("P5_Buchungen_12_4711_20250320140509.csv");
    EXPECT_EQ(writtenFiles(), (QStringList{buc, deb}));
    expectGolden(QStringLiteral("wilkenp5_feerun_debitoren.csv"), deb);
    expectGolden(QStringLiteral("wilkenp5_feerun_buchungen.csv"), buc);
    const QList<QStringList> d = fields(deb, 1), b = fields(buc, 14);
    ASSERT_EQ(d.size(), 14);
    ASSERT_EQ(b.size(), 43);
    for (const QStringList &f : d)
        EXPECT_EQ(f.size(), 51);
    for (const QStringList &f : b)
        EXPECT_EQ(f.size(), 38);
}

INSTANTIATE_TEST_SUITE_P(Stores, EntireFeeRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
