// The due fees of a determination as the list of payers and as the report cursor that
// gives every payer who bears a share of a position a row of its own in the main-payer
// columns.

#include "data/cursors.h"
#include "support/runcursor.h"
#include "util/moneytext.h"

#include <array>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class DueFees : public RunCursorFixture
{
};

TEST_F(DueFees, TheListHasALineForEveryPayerWithASumAndTheMainPayerAlways)
{
    // Berta's main payer owes nothing, her second payer pays by transfer, her third payer
    // has nothing to pay; Anton's payer pays by export; Carl has no main payer.
    row({{"belegnr", n(1)},
         {"bsetnr", n(1)},
         {"kindnr", n(2)},
         {"kindname", t("Berta")},
         {"bznr", n(7)},
         {"bzname", t("Mutter")},
         {"bzzahlart", t("L")},
         {"sumjabetr", Value(eur("60.00"))},
         {"abznr", n(8)},
         {"abzname", t("Vater")},
         {"abzzahlart", t("Ü")},
         {"sumabzbetr", Value(eur("40.00"))},
         {"wbznr", n(9)},
         {"wbzname", t("Oma")},
         {"sumwbzbetr", Value(eur("0"))}});
    row({{"belegnr", n(1)}, {"bsetnr", n(2)}, {"kindnr", n(2)}, {"kindname", t("Berta")}, {"bznr", n(7)}});
    row({{"belegnr", n(2)},
         {"bsetnr", n(1)},
         {"kindnr", n(1)},
         {"kindname", t("Anton")},
         {"bznr", n(5)},
         {"bzname", t("Firma")},
         {"bzzahlart", t("E")},
         {"sumbzbetr", Value(eur("1234.50"))},
         {"abznr", n(0)},
         {"sumabzbetr", Value(eur("3"))},
         {"abzname", t("Niemand")}});
    row({{"belegnr", n(3)},
         {"bsetnr", n(1)},
         {"kindnr", n(3)},
         {"kindname", t("Carl")},
         {"bznr", n(0)},
         {"bzzahlart", t("B")},
         {"sumbzbetr", Value(eur("10"))}});

    const QString none = YToLC(Value(Money()));
    EXPECT_EQ(run->getlistcursor(false), 4);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT lfdnr, kindname, bzname, jabetrag, anzbetrag, bzzahlart, kindnr FROM "
                            "temp.curbalist ORDER BY rowid")),
        (QStringList{QStringLiteral("1|Anton|Firma|") + none + u'|' + YToLC(Value(eur("1234.50"))) + "|   |1",
                     QStringLiteral("2|Berta|Mutter|") + YToLC(Value(eur("60.00"))) + u'|' + none + "|LS|2",
                     QStringLiteral("3|Berta|Vater|") + none + u'|' + YToLC(Value(eur("40.00"))) + "|ÜW|2",
                     QStringLiteral("4|Carl||") + none + u'|' + YToLC(Value(eur("10"))) + "|bar|3"}));
    // The printed list has the same lines with the amounts as amounts, a zero left empty.
    QueryResult printed;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curBAListDruck"), printed));
    ASSERT_EQ(printed.size(), 4);
    const struct
    {
        Value ja, due;
    } amounts[] = {{Value(), Value(eur("1234.50"))},
                   {Value(eur("60.00")), Value()},
                   {Value(), Value(eur("40.00"))},
                   {Value(), Value(eur("10"))}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(printed.value(i, QStringLiteral("jabetrag")), amounts[i].ja) << i;
        EXPECT_EQ(printed.value(i, QStringLiteral("anzbetrag")), amounts[i].due) << i;
        EXPECT_EQ(printed.value(i, QStringLiteral("bzname")),
                  Value(QString::fromLatin1(std::array{"Firma", "Mutter", "Vater", ""}[size_t(i)])))
            << i;
    }
    EXPECT_EQ(run->getlistcursor(true), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT lfdnr, kindname, bzname FROM temp.curbalist ORDER BY rowid")),
              (QStringList{"1|Anton|Firma", "2|Berta|Mutter", "3|Berta|Vater"}));
}

TEST_F(DueFees, TheReportCursorGivesEachPayersShareARowOfItsOwn)
{
    // An empty fee cursor gives an empty report cursor.
    ASSERT_TRUE(run->buildreportcursor());
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curBRP")), 0);

    exec("INSERT INTO main.jugamt (janr, bez, fadnr, fadid, objnr, mnr) VALUES (3, 'Stadtjugendamt', 77, "
         "'JA77', 4, 5)");
    run->oJA->setdaten();
    // Voucher 1: 40.00 for the main payer, 60.00 paid by the youth office.
    row({{"belegnr", n(1)},
         {"bsetnr", n(1)},
         {"kindname", t("Anna")},
         {"bznr", n(7)},
         {"bzname", t("Mutter")},
         {"bzzahlart", t("L")},
         {"bziban", t("DE1")},
         {"bzsmnr", n(31)},
         {"bzmdaktiv", Value(true)},
         {"bzbetrag", Value(eur("40"))},
         {"betragbz", Value(eur("40"))},
         {"sumbzbetr", Value(eur("40"))},
         {"jazahlt", Value(true)},
         {"janr", n(3)},
         {"jafadnr", n(77)},
         {"jafadid", t("JA77")},
         {"jaobjnr", n(4)},
         {"jabetrag", Value(eur("60"))},
         {"betragja", Value(eur("60"))},
         {"sumjabetr", Value(eur("60"))},
         {"jazahltvon", Value(QDate(2025, 9, 1))},
         {"jaaz", t("AZ-JA")}});
    // Voucher 2: three positions of the main payer alone, a second payer with a share on
    // the last one, a third payer with the period of its own.
    for (int k = 1; k <= 3; ++k)
        row({{"belegnr", n(2)},
             {"bsetnr", n(k)},
             {"kindname", t("Ben")},
             {"bznr", n(8)},
             {"bzname", t("Vater")},
             {"bzbetrag", Value(eur("30"))},
             {"betragbz", Value(eur("10"))},
             {"sumbzbetr", Value(eur("30"))},
             {"abznr", n(9)},
             {"abzname", t("Oma")},
             {"abzbanknam", t("Bank9")},
             {"abzkontoin", t("Inh9")},
             {"abzaz", t("AZ9")},
             {"abzzahlart", t("Ü")},
             {"abzbetrag", Value(eur("5"))},
             {"betragabz", Value(eur(k == 3 ? "5" : "0"))},
             {"sumabzbetr", Value(eur("5"))},
             {"wbznr", n(k == 2 ? 11 : 0)},
             {"wbzname", t("Opa")},
             {"wbzbetrag", Value(eur("2"))},
             {"betragwbz", Value(eur("2"))},
             {"sumwbzbetr", Value(eur("2"))},
             {"wbzvon", Value(QDate(2025, 10, 1))}});
    // Voucher 3 starts its counts again.
    row({{"belegnr", n(3)},
         {"bsetnr", n(1)},
         {"kindname", t("Cem")},
         {"bznr", n(12)},
         {"betragbz", Value(eur("1"))}});

    ASSERT_TRUE(run->buildreportcursor());
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT belegnr, bzord, bsetnr, bznr, bzname, bzzahlart, bzbetrag, betragbz, "
            "sumbzbetr, abzbetrag, betragabz, sumabzbetr, jabetrag, betragja, sumjabetr, bziban, "
            "bzsmnr, bzmdaktiv, bzfadnr, bzfadid, bzobjnr, bzext, bzaz, bzbankname, bzkontoinh, "
            "abzvon FROM temp.curbrp ORDER BY rowid")),
        (QStringList{
            // The position as determined, then the main payer still carrying the youth office's amounts,
            // then the youth office with the main payer's amounts as the second payer's.
            "1|0|1|7|Mutter|L|40.0000|40.0000|40.0000|0.0000|0.0000|0.0000|60.0000|60.0000|60.0000|DE1|31|1|"
            "0||"
            "0|0||||",
            "1|1|1|7|Mutter|L|40.0000|40.0000|40.0000|0.0000|0.0000|0.0000|60.0000|60.0000|60.0000|DE1|31|1|"
            "0||"
            "0|0||||",
            "1|4|1|3|Stadtjugendamt||60.0000|60.0000|60.0000|40.0000|40.0000|40.0000|0.0000|0.0000|0.0000||0|"
            "1|"
            "77|JA77|4|1|AZ-JA|||2025-09-01",
            "2|0|1|8|Vater||30.0000|10.0000|30.0000|5.0000|0.0000|5.0000|0.0000|0.0000|0.0000||0|0|0||0|0|||"
            "|",
            "2|1|1|8|Vater||30.0000|10.0000|30.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000||0|0|0||0|0|||"
            "|",
            "2|0|2|8|Vater||30.0000|10.0000|30.0000|5.0000|0.0000|5.0000|0.0000|0.0000|0.0000||0|0|0||0|0|||"
            "|",
            "2|1|2|8|Vater||30.0000|10.0000|30.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000||0|0|0||0|0|||"
            "|",
            // The third payer: its amounts are the main payer's, the main payer's the second's.
            "2|3|1|11|Opa||2.0000|2.0000|2.0000|30.0000|10.0000|30.0000|0.0000|0.0000|0.0000||0|0|0||0|0||||"
            "2025-10-01",
            "2|0|3|8|Vater||30.0000|10.0000|30.0000|5.0000|5.0000|5.0000|0.0000|0.0000|0.0000||0|0|0||0|0|||"
            "|",
            "2|1|3|8|Vater||30.0000|10.0000|30.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000||0|0|0||0|0|||"
            "|",
            // The second payer: its columns in the main payer's, the amounts swapped.
            "2|2|1|9|Oma|Ü|5.0000|5.0000|5.0000|30.0000|10.0000|30.0000|0.0000|0.0000|0.0000||0|0|0||0|0|AZ9|"
            "Bank9|Inh9|",
            // The next voucher counts from 1 again.
            "3|0|1|12|||0.0000|1.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000||0|0|0||0|0||||",
            "3|1|1|12|||0.0000|1.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000|0.0000||0|0|0||0|0||||",
        }));

    // Without a fee cursor there is nothing to build.
    ASSERT_TRUE(cursor::drop(db(), QStringLiteral("curBAB")));
    ASSERT_TRUE(cursor::drop(db(), QStringLiteral("curBRP")));
    EXPECT_FALSE(run->buildreportcursor());
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curBRP")));
}

TEST_F(DueFees, TheReportCursorsPositionTextsReadAsTheVoucherReadsThem)
{
    // Without a report cursor there is nothing to fill in.
    EXPECT_FALSE(run->expandreporttexts());
    row({{"belegnr", n(1)},
         {"bsetnr", n(1)},
         {"kindname", t("Şükrü")},
         {"text", t("Essen [AM] [Y]: [M] x [P]")},
         {"menge", Value(eur("3"))},
         {"ebetrag", Value(eur("2.50"))},
         {"bjahr", n(2024)},
         {"bmonat", n(1)}});
    row({{"belegnr", n(1)}, {"bsetnr", n(2)}, {"kindname", t("Şükrü")}, {"text", t("Grundbeitrag")}});
    ASSERT_TRUE(run->buildreportcursor());
    ASSERT_TRUE(run->expandreporttexts());
    EXPECT_EQ(rows(QStringLiteral("SELECT kindname, text FROM temp.curbrp ORDER BY rowid")),
              (QStringList{QStringLiteral("Şükrü|Essen Januar 2024: 3 x 2,50"),
                           QStringLiteral("Şükrü|Grundbeitrag")}));
    // The fee cursor keeps the text as the position has it.
    EXPECT_EQ(rows(QStringLiteral("SELECT text FROM temp.curbab WHERE bsetnr = 1")),
              QStringList{QStringLiteral("Essen [AM] [Y]: [M] x [P]")});
}

} // namespace
} // namespace kita::test
