// The sage Office Line exporter over a small fee cursor: the standard debtor and booking
// files against golden files, the payment-method filter with the voucher counter, the
// VKHOBB sub-version's names and records, and a counter past its range.

#include "data/mandef.h"
#include "exports/sageexport.h"
#include "fees/tests/literalrunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the sage exporter over a small month of fee rows and checks the debtor and booking files it
// writes, byte by byte or line by line. SetUp fills the fee cursor and the settings, exporter()
// ties a new exporter to that run and to the test's output folder, and createexportfile() does the
// work. A test changes options, counter and cursor rows before it makes the exporter. The voucher
// counter is stored outside the exporter, so next() shows after a run how many numbers were drawn.
class SageExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        smallMonth();
        setting("Sammelkonto", Value(QStringLiteral("1400")));
        setting("Kostentraeger", Value(QStringLiteral("KT1")));
    }
    // Sets the range as "from;to" and the next number to give out; an empty range sets no limits.
    void counter(const char *range, const char *next)
    {
        ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"),
                              QString::fromLatin1(range), true));
        ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"),
                              QString::fromLatin1(next), true));
    }
    static QString next() { return GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true); }
    std::unique_ptr<bobesage> exporter()
    {
        auto e = std::make_unique<bobesage>();
        EXPECT_TRUE(e->Init());
        // The exporter gets a plain pointer and the fixture keeps the run, so the exporter must
        // not be used after the run is gone.
        e->ocalcbeitrag = run.get();
        e->lexternpath = true;
        e->cpathname = out();
        return e;
    }
    // Splits a file with CR LF ends into lines: the empty piece behind the last line end is
    // dropped, then one character is cut from each line. A line without CR would lose its last
    // real character.
    static QList<QByteArray> lines(const QByteArray &bytes)
    {
        QList<QByteArray> l = bytes.split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        for (QByteArray &line : l)
            line.chop(1); // CR
        return l;
    }
};

TEST_F(SageExport, ARunWritesTheDebtorAndBookingFilesOfTheGoldenFiles)
{
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("DIDI-BUCHUNGEN-12-7.txt"),
                                    QStringLiteral("DIDI-DEBITOREN-12-7.txt")}));
    EXPECT_EQ(e->nexportcount, 5);
    EXPECT_EQ(e->ndebitorencount, 3);
    EXPECT_EQ(file(QStringLiteral("DIDI-DEBITOREN-12-7.txt")), golden("sage_debitoren.txt"));
    EXPECT_EQ(file(QStringLiteral("DIDI-BUCHUNGEN-12-7.txt")), golden("sage_buchungen.txt"));
}

TEST_F(SageExport, AVoucherWhoseFirstPayerThePaymentFilterLeavesOutIsNotBooked)
{
    // The voucher number is the bare counter, so "41" can be looked for as it stands.
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    counter("", "41");
    // Lea's parents pay cash: nothing of her voucher and no number for it; the external
    // second payer is still a debtor.
    exec("UPDATE temp.curbab SET bzzahlart = 'B' WHERE belegnr = 1");
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    const QList<QByteArray> bookings = lines(file(QStringLiteral("DIDI-BUCHUNGEN-12-7.txt")));
    // The header and two bookings: three of the five belonged to the voucher left out.
    ASSERT_EQ(bookings.size(), 3);
    EXPECT_TRUE(bookings.at(1).startsWith("D5002;S4100;01.03.2025;\"41\";")) << bookings.at(1).constData();
    // One step from 41 to 42, so the voucher left out has used up no number.
    EXPECT_EQ(next(), QStringLiteral("42"));
    const QByteArray debtors = file(QStringLiteral("DIDI-DEBITOREN-12-7.txt"));
    EXPECT_FALSE(debtors.contains("D5001;"));
    EXPECT_TRUE(debtors.contains("D6001;"));
}

TEST_F(SageExport, TheVkhSubVersionWritesShortNamesAndOneRecordPerDebtor)
{
    ictx.setOption(QStringLiteral("bvsubversion"), QStringLiteral("VKHOBB"));
    // Max's parents pay for Lea too: still one debtor record for their number.
    exec("UPDATE temp.curbab SET bzfadnr = 5002, bzafadnr = 5002, bzname = 'Thomas Bergmann-Rosenthal', "
         "bznname = 'Bergmann-Rosenthal', bzvorname = 'Thomas' WHERE belegnr = 1");
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    // Booked in March 2025, exported in 2026: the year letter "j".
    EXPECT_EQ(files(), (QStringList{QStringLiteral("B250307j.012"), QStringLiteral("D250307j.012")}));
    // Three debtors in the standard run become two, 5002 and 6001, because Lea's first payer now
    // has the number of Max's parents.
    const QList<QByteArray> debtors = lines(file(QStringLiteral("D250307j.012")));
    ASSERT_EQ(debtors.size(), 2);
    for (const QByteArray &d : debtors)
        EXPECT_EQ(d.count(';'), 46) << d.constData();
    EXPECT_TRUE(debtors.at(0).startsWith("D5002;\"Bergmann-Rosenthal, Thomas\";"))
        << debtors.at(0).constData();
    const QList<QByteArray> bookings = lines(file(QStringLiteral("B250307j.012")));
    ASSERT_EQ(bookings.size(), 5) << "no header line";
    // The third booking is Lea's second payer. It keeps its own debtor number 6001, as the change
    // above touched the first payer alone.
    EXPECT_EQ(bookings.at(2),
              QByteArray("0;D6001;\"S4100\";\"5002\";\"01.03.2025\";\"1512003\";\"Sonne, Lea, "
                         "Grundbeitrag\";40,00;;;\"0\";0,00;0,00;T200;;0;\"KST9 03/2025\";\"Sonne, "
                         "Lea\""));
}

TEST_F(SageExport, ACounterPastItsRangeStopsTheRunBeforeAnyFile)
{
    // The next number, 45, is already past the end of the range at 44.
    counter("40;44", "45");
    auto e = exporter();
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    // The failed run leaves the counter where it was.
    EXPECT_EQ(next(), QStringLiteral("45"));
    EXPECT_TRUE(prompter.messages().join(u';').contains(QStringLiteral("keine weitere Belegnummer")));
}

} // namespace
} // namespace kita::test
