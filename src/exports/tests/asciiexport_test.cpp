// The Standard-ASCII export over a fee cursor of literal rows: the booking and the debtor
// file against golden files written from the record layouts, the field cleaning, the voucher
// number patterns and the own voucher counter, and the runs that must fail.

#include "data/mandef.h"
#include "exports/asciiexport.h"
#include "exports/exportsinstall.h"
#include "fees/tests/literalrunfixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Feeds literal fee rows to an exporter and checks the files it writes, as a whole or by column,
// along with its counts and messages. A test loads the prepared ledger month or inserts rows of
// its own, adjusts the settings, then builds the exporter and runs it. The tests of field cleaning
// and of the client number call a single method and write no file. The voucher counter lives in
// the database, so it carries on from one exporter to the next within a test.
class AsciiExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so without this check the
        // ledger run would be prepared on a broken fixture.
        if (!HasFatalFailure())
            ledgerRun();
    }
    std::unique_ptr<bobeascii> exporter() { return exporterOf<bobeascii>(); }
};

TEST_F(AsciiExport, TheRunWritesTheBookingAndDebtorFilesOfTheGoldenFiles)
{
    ledgerMonth();
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    EXPECT_EQ(QFileInfo(e->cfilename).fileName(), QStringLiteral("DIDI-BUC-12-1.txt"));
    EXPECT_EQ(QFileInfo(e->cdebfilename).fileName(), QStringLiteral("DIDI-DEB-12-1.txt"));
    EXPECT_EQ(e->nexportcount, 9);
    EXPECT_EQ(e->ndebitorencount, 4);
    // Compared as raw bytes, so line ends and encoding have to match the golden files too.
    const QByteArray buc = file(e->cfilename), deb = file(e->cdebfilename);
    EXPECT_EQ(buc, file(QStringLiteral(KITA_TEST_DATA "/golden/ascii_buchungen.txt")));
    EXPECT_EQ(deb, file(QStringLiteral(KITA_TEST_DATA "/golden/ascii_debitoren.txt")));
    // Every booking has its twelve fields, every debtor record its twenty with the defaults.
    for (const QByteArray &line : buc.split('\n')) {
        // Splitting at the line feed leaves an empty piece after the last line, which is no
        // record.
        if (!line.isEmpty()) {
            // One quoted name contains the separator itself. That part is taken out before
            // counting, so that 11 separators stand for 12 fields and, in the debtor file, 19 for
            // 20.
            EXPECT_EQ(QString::fromLatin1(line).remove(QStringLiteral("; 'Pit'")).count(u';'), 11)
                << line.toStdString();
        }
    }
    for (const QByteArray &line : deb.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(line).remove(QStringLiteral("; 'Pit'")).count(u';'), 19)
                << line.toStdString();
        }
    }
}

TEST_F(AsciiExport, TheAccountNumberVariantAndTheClientNumberShiftTheDebtorColumns)
{
    ledgerMonth();
    // The blanks in both numbers are deliberate: the file must show 12030000 and 202051 without
    // them.
    exec("UPDATE temp.curBAB SET bzblz = '120 300 00', bzkontonr = '20 20 51' WHERE belegnr = 1");
    exec("UPDATE temp.curBAB SET bzkontoinh = 'Paul Meier' WHERE belegnr = 2");
    setting("IBANStattKontoNr", Value(QStringLiteral("0")));
    setting("DebitorenMitManNr", Value(QStringLiteral("1")));
    setting("DebitorenMitMandat", Value(QStringLiteral("0")));
    setting("KontoinhaberImmerAusgeben", Value(QStringLiteral("1")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    const QList<QByteArray> lines = file(e->cdebfilename).split('\n');
    ASSERT_GE(lines.size(), 2);
    // Client number, the 16 columns with bank code and account number, then IBAN and BIC.
    const QStringList lea = QString::fromLatin1(lines[0].trimmed()).split(u';');
    // One client number, 16 columns, IBAN and BIC make 19. The size is asserted because the lines
    // below index into the list.
    ASSERT_EQ(lea.size(), 19);
    EXPECT_EQ(lea[0], QStringLiteral("12"));
    EXPECT_EQ(lea[1], QStringLiteral("10001"));
    // From index 12 on: the "1" of this payer, bank code, account number, holder, an empty column,
    // then IBAN and BIC.
    EXPECT_EQ(lea.mid(12, 7),
              (QStringList{QStringLiteral("1"), QStringLiteral("12030000"), QStringLiteral("202051"),
                           QStringLiteral("Eva Sonne"), QString(), QStringLiteral("DE02120300000000202051"),
                           QStringLiteral("BYLADEM1001")}));
    // A transfer payer: the holder all the same, "9", and two empty bank columns.
    const QStringList max =
        QString::fromLatin1(lines[1].trimmed()).remove(QStringLiteral("; 'Pit'")).split(u';');
    ASSERT_EQ(max.size(), 19);
    // The same seven columns for the transfer payer: the holder stays at index 15, and the "9"
    // stands at index 16, which is empty for Lea.
    EXPECT_EQ(max.mid(12, 7), (QStringList{QString(), QString(), QString(), QStringLiteral("Paul Meier"),
                                           QStringLiteral("9"), QString(), QString()}));
}

// With masking on, a text holding the separator or a quote character is put in double quotes, and
// inner double quotes become single ones. With masking off, the separator turns into a blank, so
// "Meier; Paul" ends up with two blanks. Under "|" a semicolon is ordinary text. In the last case
// the cut at 11 characters leaves "Abcdefghij " and the trailing blank goes as well, so trimming
// must also follow the cut.
TEST_F(AsciiExport, FieldCleaningQuotesOrBlanksWhatWouldShiftTheColumns)
{
    struct Case
    {
        const char *sep;
        const char *mask;
        const char *in;
        int len;
        const char *out;
    } cases[] = {
        {";", "1", "  Eva Sonne  ", 40, "Eva Sonne"},
        {";", "1", "Meier; Paul", 40, "\"Meier; Paul\""},
        {";", "1", "Paul \"Pit\" Meier", 40, "\"Paul 'Pit' Meier\""},
        {";", "1", "O'Neill", 40, "\"O'Neill\""},
        {";", "0", "Meier; Paul", 40, "Meier  Paul"},
        {";", "0", "Paul \"Pit\"", 40, "Paul 'Pit'"},
        {"|", "1", "Meier; Paul", 40, "Meier; Paul"},
        {"|", "1", "A|B", 40, "\"A|B\""},
        {"|", "0", "A|B", 40, "A B"},
        {";", "1", "Abcdefghij klm", 11, "Abcdefghij"},
    };
    for (const Case &c : cases) {
        setting("Trennzeichen", Value(QString::fromLatin1(c.sep)));
        setting("AnfuehrungszeichenMaskieren", Value(QString::fromLatin1(c.mask)));
        // Built after the settings of the case, as cconn has to show the separator just set.
        auto e = exporter();
        EXPECT_EQ(e->cconn, QString::fromLatin1(c.sep));
        EXPECT_EQ(e->setfield(QString::fromUtf8(c.in), c.len), QString::fromUtf8(c.out))
            << c.in << " " << c.sep;
    }
}

TEST_F(AsciiExport, VoucherNumbersFollowTheirPatternAndTheOwnCounterAdvancesOverRuns)
{
    // The first argument, 7 here and 8 in the next row, comes back as [IBN] in the expected
    // numbers, padded to the five digits of BelegNrStellen.
    row(with(pos(7, 301, "Betreuung", "100.00"), payer(10001, "Sonne", "Eva", "B", 1, "Lea Sonne")));
    row(with(pos(8, 301, "Betreuung", "80.00"), payer(10002, "Meier", "Paul", "B", 2, "Max Meier")));
    exec("INSERT INTO beitrsma (bsmanr, bez, id) VALUES (1, 'Kindergarten', 'BKG')");
    // Matches the bsmanr of the row just inserted, whose id BKG is what [BSID] puts out.
    run->parameters.nbeitragsschema = 1;
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;199"), true);
    setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("120"), true);
    setting("BelegNrStellen", Value(qint64(5)));
    // Fields are counted from 1, and a line that is too short gives an empty string instead of
    // failing. The plain split is enough because the texts of these rows contain no semicolon.
    const auto column = [this](const QString &path, int field) {
        QStringList out;
        for (const QByteArray &line : file(path).split('\n'))
            if (!line.trimmed().isEmpty())
                out << QString::fromLatin1(line).split(u';').value(field - 1);
        return out;
    };
    // The order of the cases counts, since the counter moves on by two with each run: 120 and 121
    // in the first, 122 and 123 in the second. The third pattern also shows that two blanks in a
    // row shrink to one.
    struct Case
    {
        const char *format;
        QStringList numbers;
    } cases[] = {
        {"[BN]", {QStringLiteral("00120"), QStringLiteral("00121")}},
        {"[BN]/[IBN]", {QStringLiteral("00122/00007"), QStringLiteral("00123/00008")}},
        {"[FAD]  [BPS] [BSID]", {QStringLiteral("10001 0724 BKG"), QStringLiteral("10002 0724 BKG")}},
        {"[TBRO]", {QStringLiteral("24074711B0071"), QStringLiteral("24074711B0081")}},
    };
    for (const Case &c : cases) {
        setting("BelegNrFormat", Value(QString::fromLatin1(c.format)));
        auto e = exporter();
        ASSERT_TRUE(e->createexportfile()) << c.format;
        EXPECT_EQ(column(e->cfilename, 6), c.numbers) << c.format;
    }
    // Every run took two numbers from the counter, stored where it was read.
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("128"));

    // In the numbering mode the scan's numbers count and the own counter stays.
    setting("BelegnummernSetzen", Value(QStringLiteral("1")));
    setting("BelegNrFormat", Value(QStringLiteral("[BN]")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    const QStringList numbered = column(e->cfilename, 6);
    ASSERT_EQ(numbered.size(), 2);
    // The numbers themselves are left open; it is only required that they follow each other.
    EXPECT_EQ(numbered.at(1).toLongLong(), numbered.at(0).toLongLong() + 1);
}

// The counter stands on the upper bound, so the first row could still have 110 but the second
// would need 111. The run has to fail as a whole: no booking counted, no file, and the counter
// still at 110.
TEST_F(AsciiExport, ARunThatWouldPassTheUpperBoundOfTheVoucherRangeWritesNothing)
{
    row(with(pos(1, 301, "Betreuung", "100.00"), payer(10001, "Sonne", "Eva", "B", 1, "Lea Sonne")));
    row(with(pos(2, 301, "Betreuung", "80.00"), payer(10002, "Meier", "Paul", "B", 2, "Max Meier")));
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("100;110"), true);
    setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("110"), true);
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!"));
    auto e = exporter();
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_EQ(e->nexportcount, 0);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("DIDI-*")}, QDir::Files).isEmpty());
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true),
              QStringLiteral("110"));
}

TEST_F(AsciiExport, ATextTheCodePageCannotHoldIsTransliteratedOrRefused)
{
    row(with(pos(1, 301, "Betreuung", "100.00"), payer(10001, "Łukasiewicz", "Ștefan", "B", 1, "Ana")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile());
    // Ł and Ș have a plain base letter to fall back on, so the export goes through with L and S.
    EXPECT_TRUE(file(e->cdebfilename).startsWith("10001;Lukasiewicz, Stefan;"));
    // A question mark is what Qt puts in place of a character it cannot encode, so finding one
    // would mean that a letter was lost silently.
    EXPECT_FALSE(file(e->cfilename).contains('?'));

    // The first row has to go, so that the refusal can come from the new name alone. This
    // character has no Latin substitute, and the message must name it.
    exec("DELETE FROM temp.curBAB");
    row(with(pos(1, 301, "Betreuung", "100.00"), payer(10001, "李", "Eva", "B", 1, "Ana")));
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Die Zeichen \"李\""));
    auto refused = exporter();
    EXPECT_FALSE(refused->createexportfile());
    EXPECT_TRUE(prompter.satisfied());
}

TEST_F(AsciiExport, TheAccountingClientNumberMustBeANumberAboveZero)
{
    // Empty, zero and not a number lead to the same message. The method returns it as text, and an
    // empty string means that the parameters are accepted.
    for (const char *id : {"", "0", "abc"}) {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET extmanid = ? WHERE mannr = 5"),
                              {Value(QString::fromLatin1(id))}));
        EXPECT_EQ(exporter()->validateexportpar(),
                  QStringLiteral("Es ist keine Buchhaltungs-Mandantennummer eingetragen."))
            << id;
    }
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET extmanid = '12' WHERE mannr = 5")));
    EXPECT_EQ(exporter()->validateexportpar(), QString());
}

} // namespace
} // namespace kita::test
