// The billing run over the fixture month March 2025: the fee cursor row by row, the sums
// per pay kind and youth office, the counters, the written run with its vouchers and
// positions, and the run read back; worked out by hand from the fixture's fees.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "io/logfile.h"
#include "support/clientfixture.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

QString money(const Value &v)
{
    return v.toMoney().toPlainString(2);
}

// The fee cursor's rows as setnr|bsetnr|belegnr|kindnr|bgnr|bvnr|bzzahlart|bartnr|menge|
// ebetrag|betragbz|betragabz|betragja|sumgesbetr|buzeitkat|fbzeitkat|fbmonate|extbelegnr.
QStringList cursorRows(const bocalcbbelege &run)
{
    QueryResult r;
    EXPECT_TRUE(run.readcursor(r));
    QStringList out;
    for (int i = 0; i < r.size(); ++i) {
        auto v = [&](const char *f) { return r.value(i, QString::fromLatin1(f)); };
        QStringList c;
        for (const char *f : {"setnr", "bsetnr", "belegnr", "kindnr", "bgnr", "bvnr"})
            c << QString::number(v(f).toInt());
        c << v("bzzahlart").toString().trimmed() << QString::number(v("bartnr").toInt());
        for (const char *f : {"menge", "ebetrag", "betragbz", "betragabz", "betragja", "sumgesbetr"})
            c << money(v(f));
        for (const char *f : {"buzeitkat", "fbzeitkat", "fbmonate", "extbelegnr"})
            c << QString::number(v(f).toInt());
        out << c.join(u'|');
    }
    return out;
}

const QStringList kExpected = {"1|1|58|1|0|1001|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|58",
                               "2|2|58|1|0|1001|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|58",
                               "3|1|59|2|0|1002|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|59",
                               "4|2|59|2|0|1002|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|59",
                               "5|1|60|3|0|1003|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|60",
                               "6|2|60|3|0|1003|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|60",
                               "7|1|61|4|0|1004|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|61",
                               "8|2|61|4|0|1004|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|61",
                               "9|1|62|5|0|1005|L|301|1.00|130.00|80.00|0.00|50.00|200.00|4|0|0|62",
                               "10|2|62|5|0|1005|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|62",
                               "11|1|63|6|0|1006|Ü|301|1.00|130.00|80.00|0.00|50.00|200.00|4|0|0|63",
                               "12|2|63|6|0|1006|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|63",
                               "13|1|64|7|0|1007|B|301|1.00|0.00|0.00|0.00|0.00|70.00|0|0|0|64",
                               "14|2|64|7|0|1007|B|302|20.00|3.50|70.00|0.00|0.00|70.00|0|0|0|64",
                               "15|1|65|8|0|1008|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|8|1|65",
                               "16|2|65|8|0|1008|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|8|1|65",
                               "17|1|66|9|3009|1009|L|301|1.00|130.00|130.00|0.00|0.00|182.50|4|0|0|66",
                               "18|2|66|9|3009|1009|L|302|15.00|3.50|52.50|0.00|0.00|182.50|4|0|0|66",
                               "19|1|67|12|0|1012|E|301|1.00|130.00|90.00|40.00|0.00|200.00|4|0|0|67",
                               "20|2|67|12|0|1012|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|67",
                               "21|1|68|13|3013|1013|L|301|1.00|130.00|130.00|0.00|0.00|-50.00|4|0|0|68",
                               "22|2|68|13|3013|1013|L|302|20.00|3.50|70.00|0.00|0.00|-50.00|4|0|0|68",
                               "23|3|68|13|3013|1013|L|304|1.00|-250.00|-250.00|0.00|0.00|-50.00|4|0|0|68",
                               "24|1|69|14|0|1014|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|69",
                               "25|2|69|14|0|1014|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|69",
                               "26|1|70|16|0|1016|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|70",
                               "27|2|70|16|0|1016|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|70",
                               "28|1|71|17|0|1017|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|71",
                               "29|2|71|17|0|1017|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|71",
                               "30|1|72|18|0|1018|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|72",
                               "31|2|72|18|0|1018|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|72",
                               "32|1|73|19|0|1019|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|73",
                               "33|2|73|19|0|1019|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|73",
                               "34|1|74|20|0|1020|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|74",
                               "35|2|74|20|0|1020|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|74",
                               "36|1|75|21|0|1021|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|75",
                               "37|2|75|21|0|1021|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|75",
                               "38|1|76|22|0|1022|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|76",
                               "39|2|76|22|0|1022|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|76",
                               "40|1|77|23|0|1023|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|77",
                               "41|2|77|23|0|1023|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|77",
                               "42|1|78|24|0|1024|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|78",
                               "43|2|78|24|0|1024|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|78",
                               "44|1|79|25|0|1025|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|79",
                               "45|2|79|25|0|1025|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|79",
                               "46|1|80|26|0|1026|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|80",
                               "47|2|80|26|0|1026|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|80",
                               "48|1|81|27|0|1027|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|81",
                               "49|2|81|27|0|1027|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|81",
                               "50|1|82|28|0|1028|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|82",
                               "51|2|82|28|0|1028|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|82",
                               "52|1|83|29|0|1029|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|83",
                               "53|2|83|29|0|1029|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|83",
                               "54|1|84|30|0|1030|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|84",
                               "55|2|84|30|0|1030|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|84",
                               "56|1|85|31|0|1031|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|85",
                               "57|2|85|31|0|1031|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|85",
                               "58|1|86|32|0|1032|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|86",
                               "59|2|86|32|0|1032|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|86",
                               "60|1|87|33|0|1033|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|87",
                               "61|2|87|33|0|1033|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|87",
                               "62|1|88|34|0|1034|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|88",
                               "63|2|88|34|0|1034|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|88",
                               "64|1|89|35|0|1035|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|89",
                               "65|2|89|35|0|1035|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|89",
                               "66|1|90|36|0|1036|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|90",
                               "67|2|90|36|0|1036|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|90",
                               "68|1|91|37|0|1037|L|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|91",
                               "69|2|91|37|0|1037|L|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|91",
                               "70|1|92|38|0|1038|Ü|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|92",
                               "71|2|92|38|0|1038|Ü|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|92",
                               "72|1|93|39|0|1039|B|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|93",
                               "73|2|93|39|0|1039|B|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|93",
                               "74|1|94|40|0|1040|E|301|1.00|130.00|130.00|0.00|0.00|200.00|4|0|0|94",
                               "75|2|94|40|0|1040|E|302|20.00|3.50|70.00|0.00|0.00|200.00|4|0|0|94"};

class BillingRun : public ClientFixture
{
protected:
    BillingRun()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
    }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    BillingFixture fixture;
};

TEST_F(BillingRun, TheMonthsDueFeesAreTheFeeCursorWorkedOutByHand)
{
    bocalcbbelege run;
    run.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    EXPECT_EQ(run.cbeitragsschemaid, QStringLiteral("KG"));
    // Child 7 leaves on the 15th: March is no month of its booking any more, so its base
    // fee is that of category 0 (nothing); its meals stay.
    // Voucher 57 of the month is billed: the run's vouchers start at 58.
    EXPECT_EQ(run.nbelegnroffset, 57);
    EXPECT_EQ(cursorRows(run), kExpected);
    EXPECT_EQ(run.nbeitragssaetze, 75);
    EXPECT_EQ(run.nbelege, 37);
    EXPECT_EQ(run.ngesamtkinder, 37);
    EXPECT_EQ(money(Value(run.ngesamtbetrag)), QStringLiteral("6902.50"));
    EXPECT_EQ(money(Value(run.njagesamtbetrag)), QStringLiteral("100.00"));
    EXPECT_EQ(run.njakinder, 2);
    const struct
    {
        int count;
        Money sum;
        const char *text;
    } kinds[] = {
        {run.nzahlartls, run.nbetzahlartls, "9|1732.50"},
        {run.nzahlartgs, run.nbetzahlartgs, "1|-50.00"},
        {run.nzahlartuew, run.nbetzahlartuew, "10|1790.00"},
        {run.nzahlartuewgs, run.nbetzahlartuewgs, "0|0.00"},
        {run.nzahlartbar, run.nbetzahlartbar, "8|1470.00"},
        {run.nzahlartbargs, run.nbetzahlartbargs, "0|0.00"},
        {run.nzahlartexp, run.nbetzahlartexp, "10|1960.00"},
        {run.nzahlartsonst, run.nbetzahlartsonst, "0|0.00"},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(QString::number(k.count) + u'|' + k.sum.toPlainString(2), QString::fromLatin1(k.text));
    EXPECT_EQ(money(Value(run.oJA->rows().at(1).betrag)), QStringLiteral("100.00"));
    QList<bobarten::SumRow> sums;
    ASSERT_TRUE(run.obarten->setbartsummencursor(sums));
    QStringList bySort;
    for (const auto &s : sums)
        bySort << s.bez + u'|' + s.betrag.toPlainString(2);
    EXPECT_EQ(bySort, (QStringList{"Erstattung|-250.00", "Essensgeld|2572.50", "Grundbeitrag|4680.00"}));

    // Children 10 (deactivated voucher), 11 (billed voucher) and 15 (another scheme) are
    // booked but not in the run.
    const QString file = dir.path() + QStringLiteral("/protokoll.htm");
    {
        xlogfile log;
        log.starthtml(file);
        run.logkinderohnebeitrag(log);
        log.closelog();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QStringDecoder("windows-1252").decode(f.readAll());
    EXPECT_TRUE(
        html.contains(QStringLiteral("Folgende Kinder haben im Abrechnungsmonat eine Buchung, sind aber "
                                     "nicht in dieser Abrechnung enthalten:</b><br>Kind10 Anna<br>Kind11 "
                                     "Anna<br>Kind15 Anna")))
        << html.toStdString();
}

TEST_F(BillingRun, TheWrittenRunHoldsEveryVoucherAndPositionAndReadsBackWithItsSums)
{
    bocalcbbelege run;
    run.labrechnungsmodus = true;
    run.dfaelligdate = QDate(2025, 4, 1);
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(run.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
    const qint64 blnr = run.nblaufnr;
    ASSERT_GT(blnr, 1);
    EXPECT_EQ(stored("SELECT anzahl, gesbzbetr, gesjabetr, ausfdatum, faellig, abrart, bsmanr, datum FROM "
                     "main.blauf WHERE blnr > 1"),
              QStringList{"75|6902.5000|100.0000|2025-03-20|2025-04-01||1|2025-03-20"});
    // 35 vouchers made from agreements and the two stored ones of children 9 and 13; all
    // billed but that of child 14, whose outing is due later and stays open with it.
    EXPECT_EQ(
        stored("SELECT count(*), sum(bstatus = 'A') FROM main.bbeleg WHERE btyp = 'B' AND bgnr IN (SELECT "
               "parentnr FROM main.bpos WHERE abrlaufnr > 1)"),
        QStringList{"37|36"});
    EXPECT_EQ(
        stored("SELECT b.kindnr, b.bstatus, p.bartnr, p.pstatus, p.belegnr, p.faellig FROM main.bbeleg b "
               "JOIN main.bpos p ON p.parentnr = b.bgnr WHERE b.kindnr = 14 AND b.btyp = 'B' ORDER BY "
               "p.lfdnr"),
        (QStringList{"14||301|A|69|", "14||302|A|69|", "14||303||0|2025-03-25"}));
    // The sum of all shares, youth office included, in 1/10000 euro.
    EXPECT_EQ(stored("SELECT count(*), min(belegnr), max(belegnr), sum(betragbz + betragabz + betragja) FROM "
                     "main.bpos WHERE abrlaufnr > 1 AND pstatus = 'A'"),
              QStringList{"75|58|94|70025000"});
    // The stored voucher of child 9 was written over, its positions too.
    EXPECT_EQ(
        stored("SELECT b.bgnr, b.bstatus, b.bzbetrag, b.ausfdat, p.bpnr, p.menge FROM main.bbeleg b JOIN "
               "main.bpos p ON p.parentnr = b.bgnr WHERE b.kindnr = 9 AND b.btyp = 'B' ORDER BY p.lfdnr"),
        (QStringList{"3009|A|182.5000|2025-03-20|20017|1.0000", "3009|A|182.5000|2025-03-20|20018|15.0000"}));

    // The next billing of the month finds only the outing, due from the 25th.
    bocalcbbelege next;
    next.labrechnungsmodus = true;
    EXPECT_FALSE(next.getbeitragsdaten(1, BillingFixture::billingDay()));
    ASSERT_TRUE(next.getbeitragsdaten(1, QDate(2025, 3, 26)));
    EXPECT_EQ(next.nbeitragssaetze, 1);
    EXPECT_EQ(next.nbelegnroffset, 94);

    bocalcbbelege back;
    ASSERT_TRUE(back.getbeitragsdatenoflauf(blnr));
    EXPECT_EQ(back.nbeitragssaetze, 75);
    EXPECT_EQ(back.nbelege, 37);
    EXPECT_EQ(back.daktivdate, BillingFixture::billingDay());
    EXPECT_EQ(money(Value(back.ngesamtbetrag)), QStringLiteral("6902.50"));
    EXPECT_EQ(money(Value(back.njagesamtbetrag)), QStringLiteral("100.00"));
    // Counted per position: child 5's two positions, 1's two, 9, 13's three and so on.
    EXPECT_EQ(back.nzahlartls + back.nzahlartgs, 9 * 2 + 3);
    QueryResult r;
    ASSERT_TRUE(back.readcursor(r));
    ASSERT_EQ(r.size(), 75);
    EXPECT_EQ(r.value(0, QStringLiteral("belegnr")).toInt(), 58);
    EXPECT_EQ(r.value(0, QStringLiteral("bgnr")).toInt() > 0, true);
    EXPECT_EQ(r.value(0, QStringLiteral("bziban")).toString().trimmed(),
              QStringLiteral("DE02120300000000202051"));
    EXPECT_EQ(r.value(0, QStringLiteral("bzmdref")).toString().trimmed(), QStringLiteral("M-2024-00001"));
}

TEST_F(BillingRun, AFailingWriteLeavesNothingOfTheRunAndSaysSo)
{
    bocalcbbelege run;
    run.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    // A position the table cannot take, in the middle of the run.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE UPDATE ON bpos WHEN NEW.bartnr = 304 "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QStringList before =
        stored("SELECT count(*), sum(bgnr) FROM main.bbeleg UNION ALL SELECT count(*), "
               "sum(bpnr) FROM main.bpos UNION ALL SELECT count(*), sum(blnr) FROM main.blauf");
    prompter.expectMessage(QStringLiteral("Der Beitragslauf konnte nicht geschrieben werden. Es wurde nichts "
                                          "gespeichert."));
    EXPECT_FALSE(run.writeabrechnungspositionen());
    EXPECT_EQ(run.nblaufnr, 0);
    EXPECT_EQ(stored("SELECT count(*), sum(bgnr) FROM main.bbeleg UNION ALL SELECT count(*), sum(bpnr) FROM "
                     "main.bpos UNION ALL SELECT count(*), sum(blnr) FROM main.blauf"),
              before);
}

} // namespace
} // namespace kita::test
