// The VIA-S export of the exporters' shared fee run on either store: the transfer file
// against a golden file written from the record layouts, every record checked by its
// length and its fields by position, and the foot's count of records.

#include "exports/tests/feerunfixture.h"
#include "exports/viasexport.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class ViasFeeRun : public FeeRunFixture
{
protected:
    // Voucher numbers are client definitions.
    QStringList serverTables() const override
    {
        return FeeRunFixture::serverTables() << QStringLiteral("sysmpr");
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        // Cost centre 4711, accounting client 001, billing area 0815, account group 20,
        // direct debits settled on account 1360.
        clientField("extmanpar", Value(QStringLiteral("4711;001;0815;20;1360")));
        setting("JABeitraegeAusgeben", Value(QStringLiteral("1")));
        accountZero();
    }

    // The records of the written file, decoded from the code page.
    QStringList records()
    {
        QStringDecoder dec("windows-1252");
        return QString(dec.decode(file(QStringLiteral("DWFSIB_12_4711.ASC"))))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Positions from 1, both ends included.
    static QString at(const QString &record, int from, int to) { return record.mid(from - 1, to - from + 1); }
};

TEST_P(ViasFeeRun, TheMonthGoesOutAsTheRecordLayoutsGiveIt)
{
    if (stopped())
        return;
    auto e = exportRun(QStringLiteral("VIAS"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("DWFSIB_12_4711.ASC")});
    expectGolden(QStringLiteral("vias_feerun.asc"), QStringLiteral("DWFSIB_12_4711.ASC"));
    // 19 bookings, 13 debtors; no debtor file of its own.
    EXPECT_EQ(e->nexportcount, 19);
    EXPECT_EQ(e->ndebitorencount, 13);
    EXPECT_TRUE(e->cdebfilename.isEmpty());

    const QStringList r = records();
    ASSERT_EQ(r.size(), 107);
    const QHash<QString, int> lengths{{"01", 141}, {"20", 175}, {"21", 89}, {"22", 71}, {"90", 10}};
    for (const QString &rec : r) {
        const QString kind = rec.left(2);
        // A debtor without mandate date ends after the mandate reference.
        const int want =
            kind == u"50" ? (at(rec, 338, 372).trimmed().isEmpty() ? 372 : 380) : lengths.value(kind);
        EXPECT_EQ(rec.size(), want) << rec.toStdString();
    }
    const struct
    {
        int record, from, to;
        const char *value;
    } fields[] = {{0, 46, 51, "000002"},
                  {0, 52, 58, "12     "},
                  {0, 59, 61, "001"},
                  {0, 122, 129, "20032025"},
                  {0, 137, 141, "03.02"},
                  {1, 3, 3, "1"},
                  {2, 3, 3, "2"},
                  {1, 4, 10, "0005001"},
                  {1, 11, 12, "20"},
                  {1, 13, 42, "Kind01, Eva                   "},
                  {1, 166, 175, "Kind01, Ev"},
                  {1, 274, 274, "3"},
                  {1, 293, 326, "DE02120300000000202051            "},
                  {1, 338, 372, "M-2024-00001                       "},
                  {1, 373, 380, "20240901"},
                  {3, 274, 274, "0"},
                  {27, 3, 10, "00000001"},
                  {27, 11, 16, "202503"},
                  {27, 17, 18, "RE"},
                  {27, 19, 25, "0005001"},
                  {27, 32, 37, "200325"},
                  {27, 55, 60, "010425"},
                  {27, 82, 121, "Kind01 Anna 032025                      "},
                  {27, 129, 131, "EUR"},
                  {27, 142, 151, "0000032025"},
                  {27, 152, 171, "032025-5001         "},
                  {27, 172, 175, "0815"},
                  {28, 18, 28, "00000013000"},
                  {28, 29, 30, "00"},
                  {29, 18, 25, "00004711"},
                  {29, 50, 60, "00000013000"},
                  {32, 17, 18, "ZA"},
                  {33, 11, 17, "0001360"},
                  {33, 18, 28, "00000020000"},
                  {106, 1, 10, "9000000107"}};
    for (const auto &f : fields)
        EXPECT_EQ(at(r.value(f.record), f.from, f.to), QString::fromUtf8(f.value))
            << "record " << f.record << " positions " << f.from << "-" << f.to;
    // Child 13's credit note carries its credited refund as a positive line, its fees
    // negative, and the settlement the net credit.
    const QStringList credit = r.filter(QStringLiteral("GU0005013"));
    ASSERT_EQ(credit.size(), 1);
    const int gu = int(r.indexOf(credit.first()));
    EXPECT_EQ(at(r.at(gu + 1), 18, 28), QStringLiteral("-0000013000"));
    EXPECT_EQ(at(r.at(gu + 5), 18, 28), QStringLiteral("00000025000"));
    EXPECT_EQ(at(r.at(gu + 8), 18, 28), QStringLiteral("-0000005000"));
}

TEST_P(ViasFeeRun, EmptyNumberFieldsBecomeBlanksOnlyInTheBookings)
{
    if (stopped())
        return;
    setting("NumFelderLeer", Value(QStringLiteral("1")));
    exportRun(QStringLiteral("VIAS"));
    ASSERT_TRUE(exported);
    const QStringList r = records();
    ASSERT_EQ(r.size(), 107);
    EXPECT_EQ(at(r.at(1), 196, 213), QString(18, u'0')); // the debtors keep their zeros
    EXPECT_EQ(at(r.at(27), 26, 31), QString(6, u' '));
    EXPECT_EQ(at(r.at(27), 122, 128), QString(7, u' '));
    EXPECT_EQ(at(r.at(28), 11, 17), QString(7, u' ')); // an account without digits
    EXPECT_EQ(at(r.at(28), 31, 41), QString(11, u' '));
    EXPECT_EQ(at(r.at(29), 27, 49), QString(23, u' '));
    EXPECT_EQ(at(r.at(29), 50, 60), QStringLiteral("00000013000"));
    for (const QString &rec : r)
        if (rec.startsWith(u"20") || rec.startsWith(u"21") || rec.startsWith(u"22")) {
            EXPECT_EQ(rec.size(), rec.startsWith(u"20") ? 175 : rec.startsWith(u"21") ? 89 : 71);
        }
}

TEST_P(ViasFeeRun, MissingInterfaceDataRefusesTheRun)
{
    if (stopped())
        return;
    clientField("extmanid", Value(QString()));
    clientField("extmanpar", Value(QString()));
    const qsizetype shown = prompter.messages().size();
    exportRun(QStringLiteral("VIAS"));
    EXPECT_FALSE(exported);
    EXPECT_EQ(writtenFiles(), QStringList());
    const QString m = prompter.messages().mid(shown).join(u' ');
    for (const char *text :
         {"Es ist keine Anwendernummer angegeben.", "Es ist kein Buchhaltungsmandant eingetragen.",
          "Es ist kein Abrechnungsbereich eingetragen.", "Es ist keine Kostenstelle eingetragen."})
        EXPECT_TRUE(m.contains(QString::fromUtf8(text))) << text;
}

INSTANTIATE_TEST_SUITE_P(Stores, ViasFeeRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
