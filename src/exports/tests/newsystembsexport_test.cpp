// The newsystem booking-interface records of a small month: the debtor run against its
// golden file, the creditor run's swapped kinds and signs with the first payer's bank data,
// the split of a payer whose voucher nets to zero, a "|" in a name not shifting the
// fields, and the refusal of a client without municipality number or cost centre.

#include "exports/exportsinstall.h"
#include "exports/newsystembsexport.h"
#include "fees/tests/literalrunfixture.h"

namespace kita::test {
namespace {

class NewsystemBsExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        cashMonth();
    }
    // The records of the run's file, split into fields; every record checked for its
    // kind's number of fields.
    QList<QStringList> records(bool creditor = false)
    {
        const QStringList files =
            QDir(dir.path()).entryList({QStringLiteral("vk-4711-20260320-*.txt")}, QDir::Files);
        EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        QList<QStringList> out;
        if (files.isEmpty())
            return out;
        const QString text = QString::fromLatin1(file(QDir(dir.path()).filePath(files.first())));
        for (const QString &l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList f = l.split(u'|');
            const int expected = f.first() == u"0"   ? bobenewsystembs::kHeadFields
                                 : f.first() == u"2" ? bobenewsystembs::kCounterFields
                                 : creditor          ? bobenewsystembs::kCreditorBookingFields
                                                     : bobenewsystembs::kBookingFields;
            EXPECT_EQ(f.size(), expected) << l.toStdString();
            out << f;
        }
        return out;
    }
    // Kind, voucher kind and amount of each record after the header.
    static QStringList summary(const QList<QStringList> &records)
    {
        QStringList out;
        for (int i = 1; i < records.size(); ++i) {
            const QStringList &f = records.at(i);
            out << f.at(0) + u' ' + f.at(2) + u' ' + (f.at(0) == u"1" ? f.at(14) : f.at(10));
        }
        return out;
    }
};

TEST_F(NewsystemBsExport, TheDebtorRunGivesTheGoldenFile)
{
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    nextVoucher(41);
    bool ok = false;
    ok = exportRun(QStringLiteral("NEWSYSTEMBS"));
    auto &e = exporter;
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 10);
    expectSame(file(QDir(dir.path()).filePath(QStringLiteral("vk-4711-20260320-1.txt"))),
               golden(QStringLiteral("newsystembs_small.txt")));
    EXPECT_EQ(records().size(), 11);
}

TEST_F(NewsystemBsExport, ACreditorRunSwapsKindsAndSignsAndCarriesTheFirstPayersBankData)
{
    exec(
        "INSERT INTO main.beitrsma (bsmanr, bez, id, bbereich, mnr) VALUES (3, 'Tagespflege', 'TP', 'T', 5)");
    run->parameters.nbeitragsschema = 3;
    setting("KreditorExternID", Value(QStringLiteral("VELNARKRED")));
    bool ok = false;
    ok = exportRun(QStringLiteral("NEWSYSTEMBS"));
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    const QList<QStringList> r = records(true);
    ASSERT_EQ(r.size(), 11);
    EXPECT_EQ(r.at(0).at(1), QStringLiteral("VELNARKRED"));
    EXPECT_EQ(summary(r), QStringList({"1 2 -140,00", "2 2 100,00", "2 2 40,00", "1 2 -30,00", "2 2 30,00",
                                       "1 2 -50,00", "2 2 50,00", "1 1 30,00", "2 1 120,00", "2 1 -150,00"}));
    EXPECT_EQ(r.at(1).at(8), QStringLiteral("2"));
    EXPECT_EQ(r.at(1).at(64), QStringLiteral("BYLADEM1RBG"));
    EXPECT_EQ(r.at(1).at(65), QStringLiteral("DE02750500000000000001"));
    EXPECT_EQ(r.at(1).at(60), QString()); // no dunning method for creditors
    EXPECT_EQ(r.at(2).at(28), QString());
}

TEST_F(NewsystemBsExport, AVoucherNettingToZeroIsSplitOnlyWhenAskedAndAPipeShiftsNoField)
{
    // Max's refund now equals his fee; his name carries a "|".
    exec("UPDATE temp.curbab SET betragbz = -1200000 WHERE belegnr = 2 AND bartnr = 3");
    exec("UPDATE temp.curbab SET kindname = 'Berg | Max' WHERE belegnr = 2");
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        for (const QString &f : QDir(dir.path()).entryList({QStringLiteral("vk-*")}, QDir::Files))
            QFile::remove(QDir(dir.path()).filePath(f));
        setting("SplittNullBuchungen", Value(split));
        bool ok = false;
        ok = exportRun(QStringLiteral("NEWSYSTEMBS"));
        ASSERT_TRUE(ok);
        const QStringList s = summary(records()).mid(7);
        EXPECT_EQ(s, split ? QStringList({"1 1 120,00", "2 1 -120,00", "1 2 -120,00", "2 2 120,00"})
                           : QStringList());
        if (split) {
            EXPECT_EQ(records().at(8).at(15), QStringLiteral("Berg   Max 032026"));
        }
    }
}

TEST_F(NewsystemBsExport, AClientWithoutMunicipalityNumberOrCostCentreIsRefused)
{
    exec("UPDATE sys.sysman SET extmanid = '', extmanpar = '' WHERE mannr = 5");
    prompter.expectMessage(
        QStringLiteral("Es ist keine Gemeindenummer eingetragen.\rEs ist keine Kostenstelle eingetragen."));
    bool ok = true;
    ok = exportRun(QStringLiteral("NEWSYSTEMBS"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("vk-*")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace kita::test
