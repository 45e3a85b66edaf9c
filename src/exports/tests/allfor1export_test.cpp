// The All for One exporter over a small fee cursor: the debtor and booking files against
// golden files (ISO-8859-1 bytes, characters outside Latin-1 as references), the sides and
// amounts of bookings and split lines in the ordinary run, the reversal and the re-export
// modes, the current accounts of the sub-versions, and the refusals that leave no file.

#include "data/cursors.h"
#include "exports/allfor1export.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/tests/literalrunfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs an exporter over prepared fee rows and reads back what it wrote: raw bytes, a short list of
// bookings, or the messages to the user. The fixture first fills the fee cursor and the client's
// settings. A test then changes rows or settings, builds an exporter and starts it. Exporter and
// fixture work on the same calculation run, which stays the fixture's property. Two tests call
// helper methods of the exporter directly and write no file.
class Allfor1Export : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        smallMonth();
        // The clearing account is the setting's: the client's third parameter is empty.
        exec("UPDATE sys.sysman SET extmanpar = '4711; KST9 ;' WHERE mannr = 5");
        setting("LSAusgleichsKonto", Value(qint64(1360)));
        // Bars divide the format into four texts, and the placeholders are filled from the
        // booking. The youth office test replaces the second text to see which voucher record is
        // read.
        setting("BuchungstextFormat", Value(QStringLiteral("Elternbeitrag [BP]|[KN]|[GT]|[KN] [BZF]")));
    }

    // The exporter holds the run as a raw pointer, so it must not outlive the fixture. The result
    // of Init is checked with EXPECT because ASSERT needs a function that returns void.
    std::unique_ptr<bobeallfor1> exporter()
    {
        auto e = std::make_unique<bobeallfor1>();
        EXPECT_TRUE(e->Init());
        e->ocalcbeitrag = run.get();
        e->lexternpath = true;
        e->cpathname = out();
        return e;
    }

    // The bookings of a file in short: business event, amount and code of the head, then
    // code and amount of each split line.
    static QStringList bookings(const QByteArray &bytes)
    {
        const QString text = QString::fromLatin1(bytes);
        QStringList list;
        // The head's code must follow its amount with nothing but white space between them. The
        // lazy gaps stop at the nearest match, and group 4 takes the rest up to the end tag, where
        // the split lines are. The amount may be empty, which gives two blanks in the result, as
        // in "110  S".
        static const QRegularExpression booking(
            QStringLiteral("<BOOKING BUSINESSEVENTID=\"(\\d+)\".*?<AMOUNTFC>([^<]*)"
                           "</AMOUNTFC>\\s*<DCCODE>(\\w)</DCCODE>(.*?)</BOOKING>"),
            QRegularExpression::DotMatchesEverythingOption);
        // Applied to group 4 alone, so the head's own amount is not taken for a split line. Here
        // other elements may stand between amount and code.
        static const QRegularExpression split(
            QStringLiteral("<AMOUNTFC>([^<]*)</AMOUNTFC>.*?<DCCODE>(\\w)</DCCODE>"),
            QRegularExpression::DotMatchesEverythingOption);
        for (auto m = booking.globalMatch(text); m.hasNext();) {
            const auto b = m.next();
            QStringList splits;
            for (auto s = split.globalMatch(b.captured(4)); s.hasNext();) {
                const auto x = s.next();
                splits << x.captured(2) + u' ' + x.captured(1);
            }
            // The head shows the amount before the code, the split lines the code before the
            // amount: 70,00 S under event 110 with splits of 100,00 H and 30,00 S becomes "110
            // 70,00 S [H 100,00, S 30,00]".
            list << b.captured(1) + u' ' + b.captured(2) + u' ' + b.captured(3) + QStringLiteral(" [") +
                        splits.join(QStringLiteral(", ")) + u']';
        }
        return list;
    }
};

TEST_F(Allfor1Export, ARunWritesTheDebtorAndBookingFilesOfTheGoldenFiles)
{
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    // Counts bookings, not split lines: the same rows give five bookings with six split lines in
    // the ordinary case of the next test.
    EXPECT_EQ(e->nexportcount, 5);
    EXPECT_EQ(e->ndebitorencount, 3);
    // The whole folder is compared, so a temporary file left behind would fail here too.
    EXPECT_EQ(files(),
              (QStringList{QStringLiteral("buchungen-kita-7.xml"), QStringLiteral("debitoren-7.xml")}));
    EXPECT_EQ(e->cdebfilename, out() + QStringLiteral("/debitoren-7.xml"));
    EXPECT_EQ(file(QStringLiteral("debitoren-7.xml")), golden("allfor1_debitoren.xml"));
    EXPECT_EQ(file(QStringLiteral("buchungen-kita-7.xml")), golden("allfor1_buchungen.xml"));
    // Only Latin-1 bytes, as both files declare.
    for (const QByteArray &bytes :
         {file(QStringLiteral("debitoren-7.xml")), file(QStringLiteral("buchungen-kita-7.xml"))})
        for (char ch : bytes)
            EXPECT_FALSE(uchar(ch) >= 0x80 && uchar(ch) < 0xA0) << int(uchar(ch));
}

// The amount of the credit repair: its SQL cuts one of Max's two rows of 50,00, which otherwise
// cancel out, to 50 * 3 / 10 = 15. That leaves 15 - 50 = -35, and twice that is the 70,00
// expected. The direct-debit offset of the ordinary run is 70,00 as well, but on side H, so the
// side tells the two apart.
TEST_F(Allfor1Export, SidesAndAmountsFollowTheModeOfTheRun)
{
    const struct Case
    {
        const char *name;
        const char *setting;
        const char *sql;
        // A reversal swaps S and H in heads and split lines and exchanges events 110 and 111,
        // while the direct-debit offset keeps event 120.
        bool storno;
        QStringList expected;
    } cases[] = {
        {"ordinary",
         nullptr,
         nullptr,
         false,
         {"110 70,00 S [H 100,00, S 30,00]", "120 70,00 H [S 70,00]", "110 40,00 S [H 40,00]",
          "110 50,00 S [H 50,00]", "111 50,00 H [S 50,00]"}},
        {"reversal",
         nullptr,
         nullptr,
         true,
         {"111 70,00 H [S 100,00, H 30,00]", "120 70,00 S [H 70,00]", "111 40,00 H [S 40,00]",
          "111 50,00 H [S 50,00]", "110 50,00 S [H 50,00]"}},
        {"zero net in one booking",
         "SplittNullBuchungen",
         nullptr,
         false,
         {"110 70,00 S [H 100,00, S 30,00]", "120 70,00 H [S 70,00]", "110 40,00 S [H 40,00]",
          "110  S [H 50,00, S 50,00]"}},
        {"only direct-debit offsets", "ExportNurLSAusgleich", nullptr, false, {"120 70,00 H [S 70,00]"}},
        // Max pays by direct debit and is owed 35.00: only his offset, twice the amount.
        {"credit repair",
         "ExportNurGSRepair",
         "UPDATE temp.curbab SET bzzahlart = 'L', betragbz = CASE bpnr WHEN 3 THEN betragbz * 3 / 10 ELSE "
         "betragbz END WHERE belegnr = 2",
         false,
         {"120 70,00 S [H 70,00]"}},
    };
    // The cases share one database. Settings are emptied after each case, but changes made by a
    // case's SQL stay, so the credit repair has to remain the last one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison yields false for SplittNullBuchungen, which is to be switched off, and
        // true for the other two settings.
        if (c.setting)
            setting(c.setting, Value(QString::fromLatin1(c.setting) != u"SplittNullBuchungen"));
        if (c.sql)
            exec(c.sql);
        auto e = exporter();
        e->lstorno = c.storno;
        e->createexportfile();
        // All cases write into the same folder. Taking the number from the exporter makes each
        // case read its own file rather than that of an earlier one.
        EXPECT_EQ(bookings(file(QStringLiteral("buchungen-kita-") + QString::number(e->nfilenr) +
                                QStringLiteral(".xml"))),
                  c.expected);
        if (c.setting)
            setting(c.setting, Value(QString()));
    }
}

TEST_F(Allfor1Export, APayerWithAShortDebtorNumberStopsTheExportBeforeAnyFile)
{
    // Three digits: the check of the debtor numbers' length lists the payer.
    exec("UPDATE temp.curbab SET bzfadnr = 123, bzafadnr = 123 WHERE belegnr = 2");
    auto e = exporter();
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    QFile log(tmp() + QStringLiteral("/validfad.htm"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        html.contains(QStringLiteral("Keine gültige Debitorennummer angegeben! (123)<br />[Kind: Berg, Max, "
                                     "Beitragszahler: <b>Thomas Bergmann-Rosenthal</b>]")))
        << html.toStdString();
    EXPECT_TRUE(
        prompter.messages().join(u';').contains(QStringLiteral("Der Beitragsexport wird abgebrochen!")));
    // Still the number that a first successful run puts into its file names: a refused export must
    // not use it up.
    EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")).toInt(), 7);

    // Below 1000 with the length check off: one message names every such payer, and still
    // no file and no file number.
    setting("FadNrMinLen", Value(qint64(0)));
    exec("UPDATE temp.curbab SET bzfadnr = 999, bzafadnr = 999 WHERE belegnr = 2");
    // Puts the second bad number into another payer column of another voucher, so the message has
    // to collect payers across both.
    exec("UPDATE temp.curbab SET abzfadnr = 998 WHERE belegnr = 1");
    auto again = exporter();
    EXPECT_FALSE(again->createexportfile());
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    EXPECT_EQ(iniGet(ictx.m_group, QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")).toInt(), 7);
    // The prompter still holds the messages of the first attempt, hence the filter. Exactly one
    // message must remain for the two payers.
    const QStringList refused =
        prompter.messages().filter(QStringLiteral("Keine gültige Debitorennummer vorhanden"));
    ASSERT_EQ(refused.size(), 1) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(refused.first().contains(QStringLiteral("Kind: Sonne, Lea\rBeitragszahler: Jugendwerk Ost")));
    EXPECT_TRUE(refused.first().contains(
        QStringLiteral("Kind: Berg, Max\rBeitragszahler: Thomas Bergmann-Rosenthal")));
}

TEST_F(Allfor1Export, AFolderThatCannotTakeTheFilesLeavesNothingBehind)
{
    auto e = exporter();
    // Replaces the folder set by exporter(). The exporter has to report the failure and must not
    // create the folder itself.
    e->cpathname = dir.path() + QStringLiteral("/missing");
    EXPECT_FALSE(e->createexportfile());
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/missing")).exists());
    EXPECT_TRUE(prompter.messages().join(u';').contains(QStringLiteral("kann nicht erzeugt werden!")));
}

TEST_F(Allfor1Export, CurrentAccountsFollowTheSubVersionAndTheDebtorNumber)
{
    const struct Case
    {
        const char *subversion;
        qint64 fadnr;
        const char *kz, *konto;
    } cases[] = {
        {"VKHS", 5123, "54", "110050"}, {"VKHS", 4031, "53", "110020"},
        {"VKHS", 4061, "56", "110060"}, {"VKHS", 6991, "58", ""},
        {"VKHS", 4111, "", ""},         {"VKHOMF", 6001, "61", "0220"},
        {"VKHOMF", 7001, "61", "0220"}, {"VKHOMF", 5001, "57", "0110600"},
        {"STD", 6001, "57", "0110600"},
    };
    // Set for all rows, but it shows only where sub-version and number both fit: 6001 gets 61 and
    // 0220 under VKHOMF, yet 57 and 0110600 under STD, as does 5001 under VKHOMF. The rows with
    // empty strings show that a code can come without an account (6991) and that both can be
    // missing (4111).
    setting("KontoKorrentExtern", Value(QStringLiteral("61,0220")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subversion);
        SCOPED_TRACE(c.fadnr);
        setting("SubVersion", Value(QString::fromLatin1(c.subversion)));
        auto e = exporter();
        EXPECT_EQ(e->getkontokorrentkz(c.fadnr), QString::fromLatin1(c.kz));
        EXPECT_EQ(e->getkontokorrentkonto(c.fadnr), QString::fromLatin1(c.konto));
    }
}

TEST_F(Allfor1Export, UnderVkhsVoucherNumbersEndWithThePayerDigit)
{
    setting("SubVersion", Value(QStringLiteral("VKHS")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    const QString text = QString::fromLatin1(file(QStringLiteral("buchungen-kita-7.xml")));
    // The digit follows the year without a blank: "5001 03-2025" plus 1, "6001 03-2025" plus 2. In
    // the youth office test, without this sub-version, the number ends with the year.
    EXPECT_TRUE(text.contains(QStringLiteral("VOUCHERNO1=\"5001 03-20251\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VOUCHERNO1=\"6001 03-20252\""))) << text.toStdString();
}

TEST_F(Allfor1Export, TextsOutsideLatin1BecomeCharacterReferences)
{
    // The ö exists in Latin-1 and stays the single byte F6. The emoji takes two UTF-16 units in a
    // QString but must become one reference, since XML does not allow references to surrogates.
    EXPECT_EQ(bobeallfor1::latin1bytes(QString::fromUtf8("Jörg € „x“ ł 😀")),
              QByteArray("J\xf6rg &#x20AC; &#x201E;x&#x201C; &#x142; &#x1F600;"));
    // The order matters: trim, cut to 7 characters ("Eva & J"), then escape. Escaping first would
    // count the five characters of "&amp;" against the length and could cut a reference in half.
    EXPECT_EQ(bobeallfor1::setfield(QStringLiteral("  Eva & Jörg <Sonne>  "), 7),
              QStringLiteral("Eva &amp; J"));
}

TEST_F(Allfor1Export, YouthOfficeBookingsAtTheEndReferToTheirOwnVoucher)
{
    exec("INSERT INTO jugamt (janr, adrnr, bez, fadnr) VALUES (3, 30, 'Jugendamt Stadt', 7001)");
    // Amounts are stored in ten-thousandths, so 900000 is the 90,00 of the booking expected below.
    exec("UPDATE temp.curbab SET janr = 3, sumjabetr = 900000 WHERE belegnr = 1");
    exec("UPDATE temp.curbab SET betragja = 900000 WHERE bpnr = 1");
    // The run and its oJA each have this flag, and both are set before setdaten() is called.
    run->ljaausgeben = true;
    run->oJA->ljaausgeben = true;
    run->oJA->setdaten();
    run->obarten->cjakst = QStringLiteral("4400");
    // The second text reads the voucher record: Lea's child id 7, not that of Max, whose
    // voucher was read last.
    setting("BuchungstextFormat", Value(QStringLiteral("Elternbeitrag [BP]|[KID]|[GT]|[KN] [BZF]")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    const QByteArray bytes = file(QStringLiteral("buchungen-kita-7.xml"));
    EXPECT_EQ(bookings(bytes).last(), QStringLiteral("110 90,00 S [H 90,00]"));
    // Cut down to the last booking, as the parts could otherwise be found in an earlier one. The
    // two DESC2 elements are the second and fourth texts of the format: [KID] gives 7, and [KN]
    // [BZF] gives "Sonne, Lea 5001" although the account is 7001. KST9 is the second parameter of
    // the client set in SetUp.
    const QByteArray last = bytes.mid(bytes.lastIndexOf(" <BOOKING "));
    for (const char *part : {"VOUCHERNO1=\"7001 03-2025\" ACC1TYPE=\"D\" ACC1=\"7001\">", "<DESC2>7</DESC2>",
                             "<ACC2>4400</ACC2>", "<ACC3>KST9</ACC3>", "<DESC2>Sonne, Lea 5001</DESC2>"})
        EXPECT_TRUE(last.contains(part)) << part << "\n" << last.constData();
}

} // namespace
} // namespace kita::test
