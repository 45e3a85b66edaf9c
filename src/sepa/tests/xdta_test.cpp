/*
 * Checks the DTAUS export byte by byte: one A record for the ordering party, a C record per
 * payment and an E record with the check sums, all in blocks of 128 bytes. The record tests call
 * recordA and recordC directly, while the file tests first add rows with xlastschrift, load them
 * with getfaelligezahlungen and then write them with dodta. Rows in zahlung are marked, and a dta
 * record is added, only once the file has been written.
 */
#include "sepa/xdta.h"
#include "support/sepafixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

// The field at a 1-based position of a record.
std::string at(const QByteArray &r, int pos, int len)
{
    // mid counts from 0, hence the minus one. Beyond the end of a record it returns fewer bytes,
    // so a record that is too short fails the comparison.
    return r.mid(pos - 1, len).toStdString();
}

class DtausTest : public test::SepaFixture
{
protected:
    void house(xdta &d)
    {
        d.nbanknr = 1;
        d.cbankname = QStringLiteral("Sparkasse");
        d.cbankblz = QStringLiteral("37050198");
        d.cbankkontonr = QStringLiteral("1234567");
        d.cauftraggeber = QStringLiteral("Kita Sonnenschein");
        d.dausfuehrung = QDate(2025, 12, 12);
        d.lprintbegleitzettel = false; // the prints are tested with the GUI application
    }
};

TEST_F(DtausTest, RecordALayout)
{
    xdta d;
    house(d);
    const QByteArray a = d.recordA();
    ASSERT_EQ(a.size(), 128);
    EXPECT_EQ(at(a, 1, 7), "0128ALK");
    EXPECT_EQ(at(a, 8, 8), "37050198");
    EXPECT_EQ(at(a, 16, 8), "00000000");
    EXPECT_EQ(at(a, 24, 27), "KITA SONNENSCHEIN          ");
    // Today's date with a two-digit year; the execution date follows at position 96 with four
    // digits for the year.
    EXPECT_EQ(at(a, 51, 6), "101225");
    EXPECT_EQ(at(a, 57, 4), "    ");
    EXPECT_EQ(at(a, 61, 10), "0001234567");
    EXPECT_EQ(at(a, 71, 10), "0000000000");
    EXPECT_EQ(at(a, 81, 15), std::string(15, ' '));
    EXPECT_EQ(at(a, 96, 8), "12122025");
    EXPECT_EQ(at(a, 104, 24), std::string(24, ' '));
    EXPECT_EQ(at(a, 128, 1), "1");
    d.czahlart = QStringLiteral("U");
    // A missing execution date must become eight blanks, not zeros, to keep the record at its
    // fixed width.
    d.dausfuehrung = QDate();
    EXPECT_EQ(at(d.recordA(), 1, 7), "0128AGK");
    EXPECT_EQ(at(d.recordA(), 96, 8), std::string(8, ' '));
}

TEST_F(DtausTest, RecordCLayout)
{
    xdta d;
    house(d);
    struct Case
    {
        const char *zahlart, *vwz2;
        const char *head, *key;
    };
    // The length field leaves out the padding: 187 bytes without an extension, 187 + 29 = 216 with
    // one. The text key follows the zahlart of the payment, not that of the run.
    const Case cases[] = {
        {"L2", "", "0187C", "05000"},
        {"L1", "", "0187C", "04000"},
        {"U1", "Zeile zwei", "0216C", "51000"},
    };
    for (const Case &c : cases) {
        xdta::Zahlung z;
        // Umlauts become two letters and the text is put in capitals, so the name grows to
        // "MUELLER, JOERG" before it is padded to 27 characters.
        z.name = QStringLiteral("Müller, Jörg");
        // The blanks have to be dropped, or the code would not fit its eight digits.
        z.blz = QStringLiteral("120 300 00");
        z.kontonr = QStringLiteral("1001");
        z.betrag = Money::fromCents(12345);
        z.verwzw1 = QStringLiteral("Beitrag 12/2025");
        z.verwzw2 = QString::fromLatin1(c.vwz2);
        z.zahlart = QString::fromLatin1(c.zahlart);
        const QByteArray r = d.recordC(z);
        // Either form fills two whole blocks of 128 bytes.
        ASSERT_EQ(r.size(), 256) << c.zahlart;
        EXPECT_EQ(at(r, 1, 5), c.head);
        EXPECT_EQ(at(r, 6, 8), "00000000");
        EXPECT_EQ(at(r, 14, 8), "12030000");
        EXPECT_EQ(at(r, 22, 10), "0000001001");
        EXPECT_EQ(at(r, 32, 13), std::string(13, '0'));
        EXPECT_EQ(at(r, 45, 5), c.key);
        EXPECT_EQ(at(r, 50, 1), " ");
        EXPECT_EQ(at(r, 51, 11), std::string(11, '0'));
        EXPECT_EQ(at(r, 62, 8), "37050198");
        EXPECT_EQ(at(r, 70, 10), "0001234567");
        EXPECT_EQ(at(r, 80, 11), "00000012345");
        EXPECT_EQ(at(r, 91, 3), "   ");
        EXPECT_EQ(at(r, 94, 27), "MUELLER, JOERG             ");
        EXPECT_EQ(at(r, 121, 8), std::string(8, ' '));
        EXPECT_EQ(at(r, 129, 27), "KITA SONNENSCHEIN          ");
        EXPECT_EQ(at(r, 156, 27), "BEITRAG 12/2025            ");
        EXPECT_EQ(at(r, 183, 1), "1");
        EXPECT_EQ(at(r, 184, 2), "  ");
        if (*c.vwz2) {
            // One extension (01) of type 02, followed by its 27 characters of text.
            EXPECT_EQ(at(r, 186, 4), "0102");
            EXPECT_EQ(at(r, 190, 27), "ZEILE ZWEI                 ");
            EXPECT_EQ(at(r, 217, 40), std::string(40, ' '));
        } else {
            EXPECT_EQ(at(r, 186, 2), "00");
            EXPECT_EQ(at(r, 188, 69), std::string(69, ' '));
        }
    }
}

TEST_F(DtausTest, TheFileCarriesItsCheckSumsAndTheRowsAreMarked)
{
    xlastschrift ls;
    ls.nbanknr = 1;
    ls.dfaellig = QDate(2025, 12, 1);
    ls.cverwzw1 = QStringLiteral("Beitrag [DATE]");
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("12030000"), QStringLiteral("1001"), QString(),
                                  QStringLiteral("A"), Money::fromCents(1050), QString(), QString()));
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("50010517"), QStringLiteral("2002"), QString(),
                                  QStringLiteral("B"), Money::fromCents(2000), QString(),
                                  QStringLiteral("zwei")));
    // A transfer is no direct debit of this run.
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("50010517"), QStringLiteral("3003"), QString(),
                                  QStringLiteral("C"), Money::fromCents(-500), QString(), QString()));
    xdta d;
    house(d);
    d.cdtapath = out;
    ASSERT_TRUE(d.getfaelligezahlungen());
    EXPECT_EQ(d.nfaellig, 2);
    ASSERT_TRUE(d.dodta());
    QFile f(QDir(out).filePath(QStringLiteral("DTAUS0.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The A record takes bytes 1 to 128, so the C records start at 129 and, 256 bytes on, at 385.
    // The second purpose line of B makes its record the longer one.
    ASSERT_EQ(bytes.size(), 128 + 2 * 256 + 128);
    EXPECT_EQ(at(bytes, 129, 5), "0187C");
    EXPECT_EQ(at(bytes, 385, 5), "0216C");
    const QByteArray e = bytes.right(128);
    EXPECT_EQ(at(e, 1, 5), "0128E");
    EXPECT_EQ(at(e, 6, 5), "     ");
    // Just the two debits are counted and summed; the transfer of C enters none of the totals.
    EXPECT_EQ(at(e, 11, 7), "0000002");
    EXPECT_EQ(at(e, 18, 13), std::string(13, '0'));
    EXPECT_EQ(at(e, 31, 17), "00000000000003003"); // 1001 + 2002
    EXPECT_EQ(at(e, 48, 17), "00000000062040517"); // 12030000 + 50010517
    // 1050 + 2000 cents.
    EXPECT_EQ(at(e, 65, 13), "0000000003050");
    EXPECT_EQ(at(e, 78, 51), std::string(51, ' '));
    EXPECT_EQ(rows(QStringLiteral("SELECT name, status, dtanr FROM zahlung ORDER BY zahlnr")),
              "A|1|1\nB|1|1\nC|0|0");
    // The dta record keeps the same sums as the E record of the file.
    EXPECT_EQ(rows(QStringLiteral("SELECT dtanr, zahlungen, gesbetrag, geskonto, gesblz, volume FROM dta")),
              "1|2|30.5000|3003|62040517|lokal");
}

TEST_F(DtausTest, AFileThatCannotBeWrittenMarksNothing)
{
    xlastschrift ls;
    ls.nbanknr = 1;
    ls.dfaellig = QDate(2025, 12, 1);
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("12030000"), QStringLiteral("1001"), QString(),
                                  QStringLiteral("A"), Money::fromCents(1050), QStringLiteral("x"),
                                  QString()));
    // A folder under the name of the file makes opening it for writing fail. Since the name
    // exists, the question about overwriting comes first, and the error follows even after a Yes.
    ASSERT_TRUE(QDir().mkpath(QDir(out).filePath(QStringLiteral("DTAUS0.TXT"))));
    xdta d;
    house(d);
    d.cdtapath = out;
    ASSERT_TRUE(d.getfaelligezahlungen());
    prompter.expectQuestion(QStringLiteral("DTA-Datei ist bereits vorhanden."), true)
        .expectMessage(QStringLiteral("DTA-Datei kann nicht erzeugt werden!"));
    EXPECT_FALSE(d.dodta());
    // The row is still open, so a later run can pick it up again.
    EXPECT_EQ(rows(QStringLiteral("SELECT status, dtanr FROM zahlung")), "0|0");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM dta")), "0");
}

} // namespace
} // namespace kita
