// The All for One, tl1 KRediT and sage Office Line exporters on the shared fee run, on
// either store: their files against golden files written from the formats' field lists
// and the run's documented data, and a folder that cannot take the files.

#include "data/mandef.h"
#include "exports/tests/feerunfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Adds to the shared fee run what the three exporters need from the client; each test then makes
// its own settings before it calls exportRun(). The tests run once per store and compare with the
// same golden files, so the output may not depend on the store.
class AccountingExports : public FeeRunFixture
{
protected:
    // The client's definitions hold the voucher counter.
    QStringList serverTables() const override
    {
        // The table is added only if isServerTable() places it on the server; the base list stays
        // as it is.
        QStringList t = FeeRunFixture::serverTables();
        if (isServerTable(QStringLiteral("sysmpr")))
            t << QStringLiteral("sysmpr");
        return t;
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        // If the base SetUp() has stopped the test, the option and the client field are not set
        // either.
        if (stopped())
            return;
        ctx.setOption(QStringLiteral("lsepazv"), true);
        // All for One's clearing account is the setting's: the client's third parameter is empty.
        clientField("extmanpar", Value(QStringLiteral("4711;KST9;")));
    }
};

// The settings narrow the run to the offsets and limit the debtors by number, so the golden files
// here hold less than the full export of the next test.
TEST_P(AccountingExports, AllForOneWritesTheGoldenDebtorsAndDirectDebitOffsets)
{
    setting("LSAusgleichsKonto", Value(qint64(1360)));
    setting("ExportNurLSAusgleich", Value(true));
    setting("DebitorenAusschliessenGroesser", Value(qint64(5003)));
    auto e = exportRun(QStringLiteral("ALLFOR1"));
    // The returned object has to exist before anything else is checked. Whether the export
    // succeeded is a separate result in exported, and the prompter's messages are printed if it
    // did not.
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    // The complete list is compared, so an additional file fails the test as well as one that is
    // absent.
    EXPECT_EQ(writtenFiles(),
              (QStringList{QStringLiteral("buchungen-kita-1.xml"), QStringLiteral("debitoren-1.xml")}));
    expectGolden(QStringLiteral("feerun_allfor1_debitoren.xml"), QStringLiteral("debitoren-1.xml"));
    expectGolden(QStringLiteral("feerun_allfor1_lsausgleich.xml"), QStringLiteral("buchungen-kita-1.xml"));
}

// Runs with the offset account alone and without the two restricting settings, so every payer is
// booked. Golden files are not used here; the counters, the XML structure and the encoding are
// checked instead.
TEST_P(AccountingExports, AllForOneBooksEveryPayerOfTheRunInAWellFormedFile)
{
    setting("LSAusgleichsKonto", Value(qint64(1360)));
    auto e = exportRun(QStringLiteral("ALLFOR1"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    // Twelve vouchers: the net-zero payer in two bookings, four direct-debit offsets and the
    // external second payer.
    EXPECT_EQ(e->nexportcount, 18);
    EXPECT_EQ(e->ndebitorencount, 13);
    for (const char *name : {"buchungen-kita-1.xml", "debitoren-1.xml"}) {
        const QByteArray bytes = file(QString::fromLatin1(name));
        QXmlStreamReader xml(bytes);
        int bookings = 0;
        // atEnd() also becomes true on a parse error, so a broken file ends the loop and does not
        // hang it. That is why hasError() has to be asked afterwards.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"BOOKING")
                ++bookings;
        EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
        if (QLatin1String(name).startsWith(u"buchungen")) {
            // The file has to hold as many bookings as the exporter counted: 12 vouchers, 1 more
            // for the payer booked twice, 4 offsets and 1 for the external second payer make 18.
            EXPECT_EQ(bookings, 18);
        }
        // In Latin-1 the bytes 0x80 to 0x9F are control characters; text in Windows-1252 or UTF-8
        // can put bytes there. The cast to uchar is needed because a signed char would be negative
        // and never reach 0x80.
        for (char ch : bytes)
            ASSERT_FALSE(uchar(ch) >= 0x80 && uchar(ch) < 0xA0) << name;
    }
    // The check above cannot prove the encoding alone: ö in UTF-8 is C3 B6, and both bytes lie
    // outside its range. Here ö has to be the single byte F6, and the quotation marks have to be
    // escaped.
    EXPECT_TRUE(file(QStringLiteral("debitoren-1.xml"))
                    .contains(QStringLiteral("<NAME2>Jörg &quot;Jo&quot;</NAME2>").toLatin1()));
}

// The two names differ only in the letter B or P, for bookings and debtors, and are expected in
// alphabetical order.
TEST_P(AccountingExports, Tl1WritesTheGoldenDebtorAndBookingFiles)
{
    setting("FadNrMinLen", Value(qint64(4)));
    setting("FadNrMaxLen", Value(qint64(4)));
    setting("ExtBZFadJeAdress", Value(true));
    auto e = exportRun(QStringLiteral("TL1"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("TLKIMPB-4711-250320-1405-1.txt"),
                                           QStringLiteral("TLKIMPP-4711-250320-1405-1.txt")}));
    expectGolden(QStringLiteral("feerun_tl1_debitoren.txt"),
                 QStringLiteral("TLKIMPP-4711-250320-1405-1.txt"));
    expectGolden(QStringLiteral("feerun_tl1_buchungen.txt"),
                 QStringLiteral("TLKIMPB-4711-250320-1405-1.txt"));
}

// The debtor and booking files are compared separately, so a failure shows which of the two
// formats has changed.
TEST_P(AccountingExports, SageWritesTheGoldenDebtorAndBookingFiles)
{
    setting("Sammelkonto", Value(QStringLiteral("1400")));
    setting("Kostentraeger", Value(QStringLiteral("KT1")));
    setting("ExtBZFadJeAdress", Value(true));
    auto e = exportRun(QStringLiteral("SAGE"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(writtenFiles(), (QStringList{QStringLiteral("DIDI-BUCHUNGEN-12-1.txt"),
                                           QStringLiteral("DIDI-DEBITOREN-12-1.txt")}));
    expectGolden(QStringLiteral("feerun_sage_debitoren.txt"), QStringLiteral("DIDI-DEBITOREN-12-1.txt"));
    expectGolden(QStringLiteral("feerun_sage_buchungen.txt"), QStringLiteral("DIDI-BUCHUNGEN-12-1.txt"));
}

// One test runs all three exporters against the same blocked folder, so the settings of each are
// made together at the start.
TEST_P(AccountingExports, AFolderThatCannotTakeTheFilesFailsWithoutFileOrVoucherNumber)
{
    setting("FadNrMinLen", Value(qint64(4)));
    setting("FadNrMaxLen", Value(qint64(4)));
    setting("Sammelkonto", Value(QStringLiteral("1400")));
    setting("Kostentraeger", Value(QStringLiteral("KT1")));
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    // The counter starts at a known 41 and is read again after each exporter; a failed export that
    // used up a voucher number would show as another value.
    ASSERT_TRUE(
        setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("41"), true));
    // The export folder is a file: nothing can be written there (whatever rights the tests
    // run with).
    ASSERT_TRUE(QDir(outDir()).removeRecursively());
    {
        // The inner block closes the file before the exporters run; what stays is an empty file
        // under the folder's name.
        QFile blocker(outDir());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    for (const char *key : {"ALLFOR1", "TL1", "SAGE"}) {
        // Names the exporter in each failure message, since the same checks run three times.
        SCOPED_TRACE(key);
        auto e = exportRun(QString::fromLatin1(key));
        ASSERT_TRUE(e);
        EXPECT_FALSE(exported);
        // An exporter that removed the file and made a folder in its place would fail here.
        EXPECT_TRUE(QFileInfo(outDir()).isFile());
        EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
                  QStringLiteral("41"));
        EXPECT_TRUE(prompter.messages().join(u';').contains(QStringLiteral("kann nicht erzeugt werden!")));
    }
    // The file has to go first, because mkpath() cannot create a folder where a file of that name
    // exists. Afterwards the export folder is there again for whatever follows the test.
    QFile::remove(outDir());
    QDir().mkpath(outDir());
}

// Creates every test of the suite once for SQLite and once for MariaDB; backendName supplies the
// name of each variant.
INSTANTIATE_TEST_SUITE_P(Stores, AccountingExports, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
