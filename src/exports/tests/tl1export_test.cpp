// The tl1 KRediT exporter over a small fee cursor: the debtor and booking files against
// golden files, the voucher counter with its range, the debtor-number check with its
// question, and the texts the code page cannot hold.

#include "data/mandef.h"
#include "exports/tl1export.h"
#include "fees/tests/literalrunfixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The parts after the prefix are the cost centre, the date as yyMMdd, the time as HHmm and the
// file number, as filename() joins them. The tests that open these files by name depend on the
// fixture's clock and file number giving exactly this.
const char *const kDebitoren = "TLKIMPP-4711-260320-1405-7.txt";
const char *const kBuchungen = "TLKIMPB-4711-260320-1405-7.txt";

class Tl1Export : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        smallMonth();
        // The fixture's debtor numbers, such as 5001 and 5002, have four digits. Without these two
        // settings every run would stop at the question about failed debtor numbers.
        setting("FadNrMinLen", Value(qint64(4)));
        setting("FadNrMaxLen", Value(qint64(4)));
        setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
        // Numbers 40 to 49 are allowed and 41 is the next one to use, so two vouchers fit.
        counter("40;49", "41");
    }
    // An ASSERT here leaves only this helper, not the calling test.
    void counter(const char *range, const char *next)
    {
        ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"),
                              QString::fromLatin1(range), true));
        ASSERT_TRUE(setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"),
                              QString::fromLatin1(next), true));
    }
    static QString next() { return GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true); }
    std::unique_ptr<bobetl1> exporter()
    {
        auto e = std::make_unique<bobetl1>();
        EXPECT_TRUE(e->Init());
        e->ocalcbeitrag = run.get();
        // The exporter gets a plain pointer; the fixture keeps owning the run, which must outlive
        // the exporter.
        e->lexternpath = true;
        e->cpathname = out();
        return e;
    }
};

TEST_F(Tl1Export, ARunWritesTheDebtorAndBookingFilesOfTheGoldenFiles)
{
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(files(), (QStringList{QString::fromLatin1(kBuchungen), QString::fromLatin1(kDebitoren)}));
    EXPECT_EQ(e->nexportcount, 5);
    EXPECT_EQ(e->ndebitorencount, 3);
    EXPECT_EQ(file(QString::fromLatin1(kDebitoren)), golden("tl1_debitoren.txt"));
    EXPECT_EQ(file(QString::fromLatin1(kBuchungen)), golden("tl1_buchungen.txt"));
    // Fields counted outside the quotes of texts: 36 per debtor, 28 per booking.
    const auto fields = [](const QByteArray &line, char sep) {
        // A line with n separators has n + 1 fields, hence the start at 1. Toggling at each quote
        // is enough because setfield() turns quotes inside a text into apostrophes.
        int n = 1;
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"')
                quoted = !quoted;
            else if (ch == sep && !quoted)
                ++n;
        }
        return n;
    };
    // The line break at the end of the file leaves an empty last piece, which would count as one
    // field.
    for (const QByteArray &line : file(QString::fromLatin1(kDebitoren)).split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(fields(line, ','), 36) << line.constData();
        }
    }
    for (const QByteArray &line : file(QString::fromLatin1(kBuchungen)).split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(fields(line, ';'), 28) << line.constData();
        }
    }
    // Two vouchers used 41 and 42.
    EXPECT_EQ(next(), QStringLiteral("43"));
}

TEST_F(Tl1Export, VoucherNumbersBeyondTheRangeStopTheRunBeforeAnyFile)
{
    const struct Case
    {
        const char *range, *next;
    } cases[] = {
        {"40;44", "45"}, // the stored counter is past the range already
        {"40;41", "41"}, // the second voucher would be numbered 42
    };
    // Each pass overwrites the range and counter of the pass before and takes a new exporter. The
    // counter must still hold its start value afterwards: a refused run uses up no number.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range);
        counter(c.range, c.next);
        auto e = exporter();
        EXPECT_FALSE(e->createexportfile());
        EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
        EXPECT_EQ(next(), QString::fromLatin1(c.next));
        EXPECT_TRUE(prompter.messages().join(u';').contains(QStringLiteral("keine weitere Belegnummer")));
    }
}

TEST_F(Tl1Export, FailedDebtorNumbersAskWhetherToStop)
{
    // Empty values rather than zeros: a length of 0 would switch that bound off in
    // validatedebitorennummern(), and no number would fail.
    setting("FadNrMinLen", Value(QString()));
    setting("FadNrMaxLen", Value(QString()));
    // Seven digits by default: the four-digit numbers fail and the user stops the export.
    prompter.expectQuestion(QStringLiteral("Soll der Beitragsexport abgebrochen werden?"), true);
    auto stop = exporter();
    EXPECT_FALSE(stop->createexportfile());
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    EXPECT_EQ(next(), QStringLiteral("41"));
    // The report is written before the question is asked, so it exists although the export was
    // stopped.
    QFile log(tmp() + QStringLiteral("/validfad.htm"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(log.readAll())
            .contains(QStringLiteral("Keine gültige Debitorennummer angegeben! (5002)<br />[Kind: Berg, Max, "
                                     "Beitragszahler: <b>Thomas Bergmann-Rosenthal</b>]")));
    // Going on writes every debtor, the failing ones too.
    prompter.expectQuestion(QStringLiteral("Soll der Beitragsexport abgebrochen werden?"), false);
    auto goOn = exporter();
    EXPECT_TRUE(goOn->createexportfile());
    EXPECT_EQ(goOn->ndebitorencount, 3);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u';').toStdString();
}

TEST_F(Tl1Export, TextsTheCodePageLacksAreTransliteratedOrRefused)
{
    // The comma in the name also shows that texts are quoted: unquoted it would split the field.
    // The child's name stands in field 5 here, after the debtor number, the account type, the
    // account group and the fixed 1.
    exec("UPDATE temp.curbab SET kindname = 'Łukasz, Lea' WHERE belegnr = 1");
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(file(QString::fromLatin1(kDebitoren)).contains("5001,1,1,1,\"Lukasz, Lea\","));

    // The first run's files have to go, or the empty list below could not show that the refused
    // run wrote nothing.
    QDir(out()).removeRecursively();
    QDir().mkpath(out());
    exec("UPDATE temp.curbab SET kindname = 'Wang 王, Lea' WHERE belegnr = 1");
    auto refused = exporter();
    EXPECT_FALSE(refused->createexportfile());
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    EXPECT_TRUE(
        prompter.messages().join(u';').contains(QStringLiteral("\"王\" können in den Exportdateien nicht")));
}

} // namespace
} // namespace kita::test
