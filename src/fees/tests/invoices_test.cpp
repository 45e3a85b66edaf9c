// The invoices of a fee run written into the client's tables and read back with their
// numbers: net amounts of debits and credits, collective invoices of external payers, the
// invoice number from the voucher number, and the run's invoice numbers for booking texts.

#include "data/mandef.h"
#include "fees/invoices.h"
#include "fees/tests/literalrunfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class Invoices : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        exec("INSERT INTO main.adressen (adrnr, name, sammelrec, mnr) VALUES (10, 'Sonne', 0, 5), (11, "
             "'Werk', 1, 5), "
             "(12, 'Berg', 0, 5)");
    }
    // A position of a voucher: first payer 10 with its amount, second payer (external
    // when abzext) with its amount.
    static Row position(int belegnr, qint64 bgnr, qint64 kindnr, const char *bz, qint64 abznr, int abzext,
                        const char *abz, int bpnr, const char *text)
    {
        return {{"belegnr", belegnr}, {"bgnr", bgnr},     {"kindnr", kindnr},  {"bmonat", 3},
                {"bjahr", 2026},      {"buzeitkat", 6},   {"bartnr", 1},       {"text", text},
                {"menge", "1.0"},     {"betragbz", bz},   {"betragabz", abz},  {"bznr", 10},
                {"bzext", 0},         {"bzfadnr", 5001},  {"bzfadid", "D1"},   {"bzobjnr", 0},
                {"bzzahlart", "L"},   {"bzaz", " AZ1 "},  {"bzsmnr", 3},       {"abznr", abznr},
                {"abzext", abzext},   {"abzfadnr", 6001}, {"abzzahlart", "U"}, {"bpnr", bpnr}};
    }
    // The run's cursor of these positions.
    void positions(const QList<Row> &rows)
    {
        startRun(QDate(2026, 3, 1), QDate(2026, 3, 15));
        for (const Row &r : rows)
            row(r);
    }
    int write(int stellen = 0)
    {
        boberechnung b;
        EXPECT_TRUE(b.Init());
        b.nbelegnrstellen = stellen;
        b.nblaufnr = 42;
        b.createexportfile();
        return b.nexportcount;
    }
};

TEST_F(Invoices, EachPayerOfAVoucherGetsAnInvoiceWithItsDebitsAndCredits)
{
    positions({position(1, 101, 1, "100.0", 0, 0, "0.0", 1, "Grundbeitrag"),
               position(1, 101, 1, "-20.0", 0, 0, "0.0", 2, "Erstattung"),
               position(2, 102, 2, "50.0", 12, 0, "0.0", 3, "Essen"),
               position(2, 102, 2, "-50.0", 12, 0, "0.0", 4, "Essen zurück"),
               position(3, 103, 3, "-30.0", 0, 0, "0.0", 5, "Gutschrift")});
    setManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), QStringLiteral("40"), true);
    EXPECT_EQ(write(6), 3);
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT adrnr, belegnr, renummer, rebetrag, rebetplus, rebetminus, "
                                       "abrlaufnr, fadnr, zahlart FROM main.rechnung ORDER BY renr")),
        (QStringList{QStringLiteral("10|40|000040|80.0000|100.0000|20.0000|42|5001|L"),
                     QStringLiteral("10|41|000041|0.0000|50.0000|50.0000|42|5001|L"),
                     QStringLiteral("10|42|000042|-30.0000|0.0000|30.0000|42|5001|L")}));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kindnr, bmonat, bjahr, blkbetrag, az, bgnr, smnr FROM "
                                             "main.rechnblk ORDER BY rbnr")),
              (QStringList{QStringLiteral("1|3|2026|80.0000|AZ1|101|3"),
                           QStringLiteral("2|3|2026|0.0000|AZ1|102|3"),
                           QStringLiteral("3|3|2026|-30.0000|AZ1|103|3")}));
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT bpnr, betrag, ebetrag, postext FROM main.rechnpos ORDER BY rpnr")),
        (QStringList{QStringLiteral("1|100.0000|0.0000|Grundbeitrag"),
                     QStringLiteral("2|-20.0000|0.0000|Erstattung"), QStringLiteral("3|50.0000|0.0000|Essen"),
                     QStringLiteral("4|-50.0000|0.0000|Essen zurück"),
                     QStringLiteral("5|-30.0000|0.0000|Gutschrift")}));
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT count(*) FROM main.rechnung WHERE redatum IS NULL OR redatum = ''")),
        QStringList{QStringLiteral("3")})
        << "without a run object or the options dialog there is no invoice date";
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QStringLiteral("43"));
}

TEST_F(Invoices, ACollectiveExternalPayerGetsOneInvoiceForTheWholeRun)
{
    // Address 11 is flagged for collective invoices and is the external second payer of
    // two children; address 12 is not flagged and gets one invoice per voucher.
    positions({position(1, 101, 1, "10.0", 11, 1, "30.0", 1, "Grundbeitrag"),
               position(2, 102, 2, "10.0", 11, 1, "25.0", 2, "Grundbeitrag"),
               position(3, 103, 3, "10.0", 12, 1, "5.0", 3, "Grundbeitrag"),
               position(4, 104, 4, "10.0", 12, 1, "6.0", 4, "Grundbeitrag")});
    EXPECT_EQ(write(), 7);
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT r.adrnr, count(DISTINCT r.renr), count(b.rbnr), sum(b.blkbetrag) "
                                  "FROM main.rechnung r JOIN main.rechnblk b ON b.renr = r.renr GROUP BY "
                                  "r.adrnr ORDER BY r.adrnr")),
              (QStringList{QStringLiteral("10|4|4|400000"), QStringLiteral("11|1|2|550000"),
                           QStringLiteral("12|2|2|110000")}));
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT rebetrag, rebetplus, renummer FROM main.rechnung WHERE adrnr = 11")),
        QStringList{QStringLiteral("55.0000|55.0000|2")})
        << "one voucher number, taken when its first block was met";

    // The exporters read the run's invoices back per payer and child.
    boberechnung reader;
    ASSERT_TRUE(reader.Init());
    ASSERT_TRUE(reader.readrechnungsbelegnummern(42));
    EXPECT_EQ(reader.nbelegnummerncount, 8);
    reader.setrechnungsbelegnr(11, 2);
    EXPECT_EQ(reader.nrechnungsbelegnr, 2);
    EXPECT_EQ(reader.crechnungsbelegident, QStringLiteral("2"));
    reader.setrechnungsbelegnr(12, 4);
    EXPECT_EQ(reader.crechnungsbelegident, QStringLiteral("7"));
    reader.setrechnungsbelegnr(0, 4);
    EXPECT_EQ(reader.nrechnungsbelegnr, 0);
    EXPECT_FALSE(reader.readrechnungsbelegnummern(43));
}

TEST_F(Invoices, ARunWithoutAmountsWritesNoInvoice)
{
    positions({position(1, 101, 1, "0.0", 0, 0, "0.0", 1, "nichts")});
    EXPECT_EQ(write(), 0);
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT renr FROM main.rechnung")).isEmpty());
}

TEST_F(Invoices, AnExhaustedVoucherRangeWritesNoInvoiceUnderNumberZero)
{
    positions(
        {position(1, 101, 1, "10.0", 0, 0, "0.0", 1, "a"), position(2, 102, 2, "10.0", 0, 0, "0.0", 2, "b")});
    setManDef(QStringLiteral("FIBU-BELNR-VONBIS"), QStringLiteral("DEF"), QStringLiteral("1;1"), true);
    write();
    // The run fails as a whole: the invoice that got its number is not kept either, and
    // the number stays free for the next run.
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT belegnr FROM main.rechnung")).isEmpty());
    EXPECT_EQ(GetManDef(QStringLiteral("FIBU-BELNR-LFD"), QStringLiteral("DEF"), true), QString());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
}

} // namespace
} // namespace kita::test
