// The VIA-S exporter over small fee runs of literal rows: the signs of invoices and
// credit notes, the same kind for every payer of a voucher, one debtor pair per payer
// however many children, and the foot's count of records.

#include "exports/viasexport.h"
#include "fees/calcbbelege.h"
#include "fees/tests/literalrunfixture.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class ViasExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        exec("UPDATE sys.sysman SET extmanpar = '4711;001;0815;20;' WHERE mannr = 5");
        setting("DebitorNummernVergeben", Value(QStringLiteral("0")));
        startRun(QDate(2024, 9, 1), QDate(2024, 9, 5));
    }
    // A position of a voucher: the first and the second payer's amounts in euros.
    void row(qint64 belegnr, const char *kind, qint64 bzfadnr, const char *bz, qint64 abzfadnr,
             const char *abz)
    {
        LiteralRunFixture::row(
            {{"belegnr", belegnr},   {"bgnr", belegnr + 100},  {"kindnr", belegnr},
             {"kindname", kind},     {"bjahr", 2024},          {"bmonat", 9},
             {"bznr", 10},           {"bzfadnr", bzfadnr},     {"bznname", "Sonne"},
             {"bzvorname", "Eva"},   {"bzzahlart", "U"},       {"abznr", abzfadnr > 0 ? 11 : 0},
             {"abzfadnr", abzfadnr}, {"abznname", "Wald"},     {"abzzahlart", "U"},
             {"bartnr", 1},          {"text", "Grundbeitrag"}, {"menge", "1"},
             {"betragbz", bz},       {"betragabz", abz}});
    }
    QStringList exportRecords()
    {
        bobevias e;
        e.Init();
        e.ocalcbeitrag = run.get();
        e.lexternpath = true;
        e.cpathname = out.path();
        EXPECT_TRUE(e.createexportfile()) << prompter.messages().join(u';').toStdString();
        QFile f(QDir(out.path()).filePath(QStringLiteral("DWFSIB_12_4711.ASC")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The record kind, and for lines the amount (positions 18 to 28).
    static QStringList shape(const QStringList &records)
    {
        QStringList out;
        for (const QString &r : records) {
            const QString kind = r.left(2);
            out << (kind == u"20" ? kind + r.mid(16, 2) : kind == u"21" ? kind + u' ' + r.mid(17, 11) : kind);
        }
        return out;
    }

    TempDir out;
};

TEST_F(ViasExport, AnInvoiceCarriesItsCreditedPositionNegativeAndTheFootCountsEveryRecord)
{
    row(1, "Sonne, Lea", 10001, "100.00", 0, "0");
    row(1, "Sonne, Lea", 10001, "-30.00", 0, "0");
    const QStringList r = exportRecords();
    EXPECT_EQ(shape(r),
              QStringList({"01", "50", "50", "20RE", "21 00000010000", "22", "21 -0000003000", "22", "90"}));
    EXPECT_EQ(r.last(), QStringLiteral("9000000009"));
    // September 2024 with no separator in the period: "092024", the debtor after "-".
    EXPECT_EQ(r.at(3).mid(141, 10), QStringLiteral("0000092024"));
    EXPECT_EQ(r.at(3).mid(151, 20), QStringLiteral("092024-10001").leftJustified(20, u' '));
}

TEST_F(ViasExport, ACreditNoteShowsItsCreditsPositiveForEveryPayerAndADebtorOnce)
{
    // Two children of one payer; on Max's voucher both payers are credited 50.00 net.
    row(1, "Sonne, Lea", 10001, "120.00", 0, "0");
    row(2, "Sonne, Max", 10001, "-80.00", 60001, "-80.00");
    row(2, "Sonne, Max", 10001, "30.00", 60001, "30.00");
    const QStringList r = exportRecords();
    EXPECT_EQ(shape(r), QStringList({"01", "50", "50", "50", "50", "20RE", "21 00000012000", "22", "20GU",
                                     "21 00000008000", "22", "21 -0000003000", "22", "20GU", "21 00000008000",
                                     "22", "21 -0000003000", "22", "90"}));
    EXPECT_EQ(r.at(1).mid(3, 7), QStringLiteral("0010001"));
    EXPECT_EQ(r.at(3).mid(3, 7), QStringLiteral("0060001"));
}

} // namespace
} // namespace kita::test
