// The Lexware export over a fee cursor of literal rows: the booking and the debtor file
// against their golden files, the direct-debit bookings in a file of their own, the question
// about files already there, and a booking file that cannot be written, which fails the run.

#include "data/mandef.h"
#include "exports/lexwareexport.h"
#include "fees/tests/literalrunfixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the Lexware exporter on the data of ledgerRun and checks the booking and debtor files it
// leaves in the fixture's directory. SetUp loads the run, each test adds its cursor rows, and
// exporter gives a new object over that same run on each call. Files and the voucher counter
// FIBU-BELNR-LFD outlast an exporter, so within a test a later export meets what an earlier one
// left.
class LexwareExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        if (!HasFatalFailure())
            ledgerRun();
    }
    std::unique_ptr<bobelexware> exporter() { return exporterOf<bobelexware>(); }
    QString path(const char *name) const { return dir.path() + u'/' + QString::fromLatin1(name); }
    // Counts line ends, so the header is included.
    static int lines(const QByteArray &file) { return int(file.count('\n')); }
};

TEST_F(LexwareExport, TheRunWritesTheBookingAndDebtorFilesOfTheGoldenFiles)
{
    ledgerMonth();
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_EQ(e->cfilename, path("DIDI-BUC-12.txt"));
    EXPECT_EQ(e->cdebfilename, path("DIDI-DEB-12.txt"));
    EXPECT_EQ(e->nexportcount, 9);
    EXPECT_EQ(e->ndebitorencount, 4);
    EXPECT_EQ(file(e->cfilename), file(QStringLiteral(KITA_TEST_DATA "/golden/lexware_buchungen.txt")));
    EXPECT_EQ(file(e->cdebfilename), file(QStringLiteral(KITA_TEST_DATA "/golden/lexware_debitoren.txt")));
}

TEST_F(LexwareExport, DirectDebitBookingsGoToTheirOwnFileAndEachPassTakesItsVoucherNumbers)
{
    ledgerMonth();
    setting("LastschriftbuchungenSeparat", Value(QStringLiteral("1")));
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_EQ(e->nexportcount, 9);
    const QByteArray ls = file(path("DIDI-BUC-12-LS.txt")), other = file(path("DIDI-BUC-12.txt"));
    // The direct-debit payers 10001 and 10004 with the balancing booking; the others and the
    // youth office in the normal file. The direct-debit pass numbers the vouchers 0 to 2,
    // the normal pass 3 to 5.
    EXPECT_EQ(lines(ls), 6);
    // Amounts are written in cents, 112.50 as 11250. The last field is the voucher number, 0 for
    // the first one of this pass.
    EXPECT_TRUE(ls.contains(";11250;1360;10001;;0\r\n")) << ls.toStdString();
    EXPECT_TRUE(ls.contains(";-5000;10004;4000;10;2\r\n")) << ls.toStdString();
    // The files hold 6 and 5 lines; less a header each, that leaves 5 + 4 = 9 bookings, the
    // nexportcount above.
    EXPECT_EQ(lines(other), 5);
    EXPECT_TRUE(other.contains(";5000;20000;KST9;4711;4\r\n")) << other.toStdString();
    EXPECT_FALSE(other.contains(";10001;")) << other.toStdString();
    // Numbers 0 to 5 are used up, so the counter stored for the next run is 6.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QStringLiteral("6"));
}

TEST_F(LexwareExport, FilesAlreadyThereAreAppendedToOrOverwrittenAsTheUserChooses)
{
    ledgerMonth();
    ASSERT_TRUE(exporter()->createexportfile());
    const QByteArray buc = file(path("DIDI-BUC-12.txt")), deb = file(path("DIDI-DEB-12.txt"));

    // The question comes when both files are there. "AN" appends, "UEB" overwrites, and an empty
    // answer makes the export return false and leaves the booking file as it was.
    prompter.expectChoice(QStringLiteral("Es sind bereits Exportdateien"), QStringLiteral("AN"));
    ASSERT_TRUE(exporter()->createexportfile());
    // Appended without a second header.
    EXPECT_EQ(file(path("DIDI-BUC-12.txt")), buc + buc.mid(buc.indexOf('\n') + 1));
    EXPECT_EQ(file(path("DIDI-DEB-12.txt")), deb + deb.mid(deb.indexOf('\n') + 1));

    prompter.expectChoice(QStringLiteral("Es sind bereits Exportdateien"), QStringLiteral("UEB"));
    ASSERT_TRUE(exporter()->createexportfile());
    // Equals the first export only because the doubled content was replaced.
    EXPECT_EQ(file(path("DIDI-BUC-12.txt")), buc);

    prompter.expectChoice(QStringLiteral("Es sind bereits Exportdateien"), QString());
    EXPECT_FALSE(exporter()->createexportfile());
    EXPECT_EQ(file(path("DIDI-BUC-12.txt")), buc);
    EXPECT_TRUE(prompter.satisfied());

    // Only the booking file there: both are written anew without a question.
    ASSERT_TRUE(QFile::remove(path("DIDI-DEB-12.txt")));
    ASSERT_TRUE(exporter()->createexportfile());
    EXPECT_EQ(file(path("DIDI-BUC-12.txt")), buc);
    EXPECT_EQ(file(path("DIDI-DEB-12.txt")), deb);
    EXPECT_TRUE(prompter.satisfied());
}

TEST_F(LexwareExport, TheVoucherNumberOfTheYouthOfficeInTheTbroPattern)
{
    exec("UPDATE sys.sysman SET extmanpar = '100;KST9;1360' WHERE mannr = 5");
    exec("INSERT INTO beitrsma (bsmanr, bez, id) VALUES (1, 'Krippe', 'K1')");
    run->parameters.nbeitragsschema = 1;
    setting("BelegNrFormat", Value(QStringLiteral("[TBRO]")));
    row(with(pos(7, 301, "Betreuung", "100.00"),
             with(LiteralRunFixture::payer(10001, "Sonne", "Eva", "B", 1, "Lea Sonne"),
                  {{QStringLiteral("janr"), Value(qint64(1))},
                   {QStringLiteral("betragja"), Value(eur("30.00"))}})));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    const QList<QByteArray> lines = file(e->cfilename).split('\n');
    // Elements 1 and 2 are read below, element 0 being the header.
    ASSERT_GE(lines.size(), 3);
    // 2407 is July 2024, 100 the client's first parameter and 007 the voucher 7. The last digit
    // tells the bookings of one voucher apart, 1 for the payer and 4 for the youth office.
    EXPECT_TRUE(lines[1].endsWith(";2407100K0071\r")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(";2407100K0074\r")) << lines[2].toStdString();
}

TEST_F(LexwareExport, ABookingFileThatCannotBeWrittenFailsTheRun)
{
    ledgerMonth();
    setting("LastschriftbuchungenSeparat", Value(QStringLiteral("1")));
    // A folder takes the name of the direct-debit file, so opening it for writing fails.
    ASSERT_TRUE(QDir().mkpath(path("DIDI-BUC-12-LS.txt")));
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("konnte nicht erzeugt werden!"));
    prompter.expectMessage(QStringLiteral("Die Exportdatei ") + path("DIDI-BUC-12-LS.txt"));
    auto e = exporter();
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(prompter.satisfied()) << prompter.texts().join(u'|').toStdString();
    // The direct-debit pass comes first, so its failure must also keep the normal file from being
    // left behind.
    EXPECT_FALSE(QFileInfo::exists(path("DIDI-BUC-12.txt")));
    // An empty counter shows that the failed run has used up no voucher numbers.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString());
}

} // namespace
} // namespace kita::test
