// The IHV collection orders of a small month: the file against its golden file, record by
// record at the layout's lengths and positions, the records of the second payer and the
// youth office addressed to them, a refund marked as a credit, the numeric settings, and
// the file numbers of consecutive exports.

#include "exports/exportsinstall.h"
#include "exports/ihvexport.h"
#include "fees/tests/literalrunfixture.h"

namespace kita::test {
namespace {

class IhvExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        cashMonth();
        // A run hands its switch for the youth offices' shares to its youth offices.
        run->ljaausgeben = run->oJA->ljaausgeben;
    }
    QString path(int n) const { return QDir(dir.path()).filePath(QStringLiteral("IHV-kita-%1.txt").arg(n)); }
    // The records of a written file without their line ends.
    QList<QByteArray> records(int n)
    {
        QList<QByteArray> lines = file(path(n)).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray &l : lines) {
            EXPECT_TRUE(l.endsWith('\r'));
            l.chop(1);
        }
        return lines;
    }
    // A field of a record by its position and length in the layout (from 1).
    static QByteArray at(const QByteArray &record, int pos, int len) { return record.mid(pos - 1, len); }
};

TEST_F(IhvExport, TheMonthGivesTheGoldenFileWithEveryRecordAddressedToItsPayer)
{
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    setting("BelegNrStellen", Value(qint64(6)));
    nextVoucher(41);
    bool ok = false;
    ok = exportRun(QStringLiteral("IHV"));
    auto &e = exporter;
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 6);
    expectSame(file(path(1)), golden(QStringLiteral("ihv_small.txt")));

    const QList<QByteArray> r = records(1);
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r.at(0).size(), bobeihv::kHeadLength);
    struct Expect
    {
        const char *account, *amount, *name, *kind, *lev;
    } cases[] = {
        {"000000005001", "+0000000100.00", "Sonne", "13", "03"},
        {"000000005001", "+0000000040.00", "Sonne", "13", "03"},
        // The external second payer and the youth office: their own account and address,
        // no direct-debit key of the first payer.
        {"000000006001", "+0000000030.00", "Jugendwerk  Ost", "13", "  "},
        {"000000008001", "+0000000050.00", "Amt f\xfcr Jugend", "13", "  "},
        // Without a PK number: blank account, kind 12; the refund is a credit.
        {"            ", "+0000000120.00", "Berg", "12", "  "},
        {"            ", "-0000000150.00", "Berg", "12", "  "},
    };
    for (int i = 0; i < 6; ++i) {
        const QByteArray &rec = r.at(i + 1);
        const Expect &c = cases[i];
        EXPECT_EQ(rec.size(), bobeihv::kRecordLength) << i;
        EXPECT_EQ(at(rec, 1, 10), QByteArray::number(i + 1).rightJustified(10, '0')) << i;
        EXPECT_EQ(at(rec, 21, 40).trimmed(), i < 4 ? "000041" : "000042") << i;
        EXPECT_EQ(at(rec, 61, 12), c.account) << i;
        EXPECT_EQ(at(rec, 160, 14), c.amount) << i;
        EXPECT_EQ(at(rec, 315, 35).trimmed(), c.name) << i;
        EXPECT_EQ(at(rec, 613, 2), c.kind) << i;
        EXPECT_EQ(at(rec, 806, 2), c.lev) << i;
        EXPECT_EQ(at(rec, 915, 1), "N") << i;
    }
    EXPECT_EQ(at(r.at(5), 281, 5), "Herr ");
}

TEST_F(IhvExport, NumericSettingsAreZeroFilledAndOneThatIsNoNumberStopsTheExport)
{
    setting("Kapitel", Value(QStringLiteral("101")));
    setting("Ebene1", Value(QStringLiteral("50")));
    bool ok = false;
    ok = exportRun(QStringLiteral("IHV"));
    ASSERT_TRUE(ok);
    const QByteArray rec = records(1).at(1);
    EXPECT_EQ(at(rec, 104, 4), "0101");
    EXPECT_EQ(at(rec, 114, 6), "000000");
    EXPECT_EQ(at(rec, 120, 10), "50        ");
    // Without a voucher-number pattern the field stays blank.
    EXPECT_EQ(at(rec, 21, 40), QByteArray(40, ' '));

    setting("Kapitel", Value(QStringLiteral("1O1")));
    prompter.expectMessage(QStringLiteral("Kapitel (1O1) ist keine Zahl"));
    ok = exportRun(QStringLiteral("IHV"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(path(2)));

    // A number wider than its field would move every field behind it: the record is refused,
    // naming the field, and no file is made.
    setting("Kapitel", Value(QStringLiteral("0101")));
    setting("Titel", Value(QStringLiteral("1234567")));
    prompter.expectMessage(
        QStringLiteral("Der Wert \"1234567\" passt nicht in das Feld \"Titel\" (5 Stellen)"));
    ok = exportRun(QStringLiteral("IHV"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(path(2)));
}

TEST_F(IhvExport, ConsecutiveExportsTakeConsecutiveFileNumbersAndWrapAfter999)
{
    setting("Dateinummer", Value(qint64(999)));
    bool ok = false;
    ok = exportRun(QStringLiteral("IHV"));
    EXPECT_TRUE(ok);
    ok = exportRun(QStringLiteral("IHV"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(QFile::exists(path(999)));
    EXPECT_TRUE(QFile::exists(path(1)));
}

} // namespace
} // namespace kita::test
