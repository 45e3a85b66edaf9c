// The fee-type cache over a client's real fee types and amount sets: the amount of a
// unit by category and date, the holiday surcharge, the lookups, filters and sums.

#include "data/clientschema.h"
#include "fees/bobarten.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/tempdir.h"
#include "support/testprogram.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Checks a fee-type cache against rows written straight into a client database: pricing by date
// and category, the holiday surcharge, lookups and filters, running sums, and settings taken from
// the group ini. The fixture inserts the fee types and amount sets before a test body runs, and a
// test then builds its own bobarten over them, so sums, the remembered date and fixed months stay
// within one test. Inside a test the order of calls counts: a pricing call without a date uses an
// earlier one, and a pricing call whose last argument is true feeds the sums read later.
Money eur(const char *text)
{
    // The parse result is dereferenced without a test, so the text has to be one Money can parse,
    // such as "3.50".
    return *Money::parse(QString::fromLatin1(text));
}

// The four fee types cover different cases: 1 has overlapping sets, 2 is variable and has no set,
// 3 is hidden and has a base amount alone, 4 has no set and is not variable.
class FeeTypes : public ClientFixture
{
protected:
    // Client number 5 is the mnr of all rows inserted below.
    FeeTypes() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        for (const char *sql : {
                 "INSERT INTO main.beitrart (bartnr, bez, kostenst, text, status, multiple, variabel, "
                 "steuerrel, bbereich, barttyp, mnr) VALUES "
                 "(1, 'Grundbeitrag', '4100/10', '', '', 0, 0, 0, 'B', 'GB', 5), "
                 "(2, 'Essensgeld', '4200', 'Mittagessen', '', 1, 1, 1, 'V', 'ES', 5), "
                 "(3, 'Spielgeld', '', '', 'H', 0, 0, 0, 'S', 'SG', 5), "
                 "(4, 'Ohne Betrag', '4100/20', '', '', 0, 0, 0, 'S', 'SO', 5)",
                 // Grundbeitrag: an old set without start, the current one from September,
                 // and a set for October only that overlaps it. Amounts in 1/10000 euro.
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz3, "
                 "betragz4, "
                 "betragz6, betragz8, betragz13, mnr) VALUES "
                 "(10, 1, '', '2025-08-31', 900000, 0, 0, 100000, 0, 0, 5), "
                 "(11, 1, '2025-09-01', '', 1000000, 990000, 70000, 200000, 400000, 550000, 5), "
                 "(12, 1, '2025-10-01', '2025-10-31', 2000000, 0, 0, 300000, 0, 0, 5), "
                 "(13, 3, '2020-01-01', '', 50000, 0, 0, 0, 0, 0, 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
};

TEST_F(FeeTypes, AUnitIsPricedByCategoryFromTheSetValidOnTheDate)
{
    bobarten oba;
    ASSERT_EQ(oba.nbartcount(), 4);
    // Never given a date, nothing is priced.
    EXPECT_EQ(oba.getbartbetrag(1, 5, QDate(), Money(), false), Money());
    // Category n adds the column betragz(n+1) to betrag. On 1 November 2025 set 11 applies, so
    // category 5 gives 1000000 + 200000 = 1200000, which is 120.00. On 15 October sets 11 and 12
    // are both valid; 12 gives 2000000 + 300000, which is 230.00.
    const struct
    {
        qint64 bartnr;
        int category;
        QDate date;
        const char *entered, *amount;
    } cases[] = {
        {1, 5, {2025, 11, 1}, "0", "120.00"},
        {1, 7, {2025, 11, 1}, "0", "140.00"},
        {1, 3, {2025, 11, 1}, "0", "107.00"},  // betragz4; the 99.00 of betragz3 is never read
        {1, 12, {2025, 11, 1}, "0", "155.00"}, // betragz13
        {1, 0, {2025, 11, 1}, "0", "100.00"},  // base alone
        {1, 13, {2025, 11, 1}, "0", "100.00"},
        {1, 5, {2025, 10, 15}, "0", "230.00"}, // the overlapping set with the later start
        {1, 5, {2025, 8, 15}, "0", "100.00"},  // the old set, open at its start
        {1, 5, {2010, 1, 1}, "0", "100.00"},
        {2, 5, {2025, 11, 1}, "3.50", "3.50"}, // variable: the entered amount, without a set
        {4, 5, {2025, 11, 1}, "9", "0.00"},    // no set
        {99, 5, {2025, 11, 1}, "9", "0.00"},   // no fee type
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1/%2/%3").arg(c.bartnr).arg(c.category).arg(c.date.toString()).toStdString());
        EXPECT_EQ(oba.getbartbetrag(c.bartnr, c.category, c.date, eur(c.entered), false), eur(c.amount));
    }
    // An empty date keeps the last one.
    EXPECT_EQ(oba.getbartbetrag(1, 5, QDate(), Money(), false), eur("120.00"));
    EXPECT_EQ(oba.getstdbetrag(1, QDate(2025, 11, 1)), eur("100.00"));
    // The four are betragz4, betragz6, betragz8 and betragz13 of set 11. Sets 10 and 12 fill
    // betragz6 too, which does not raise the count.
    EXPECT_EQ(oba.countbzbetraege(1), 4); // betragz3 is no category
    EXPECT_TRUE(oba.iszeitabhaengig(1, QDate(2025, 11, 1)));
    EXPECT_FALSE(oba.iszeitabhaengig(2, QDate(2025, 11, 1))); // variable
    EXPECT_FALSE(oba.iszeitabhaengig(3, QDate(2025, 11, 1))); // base only
    EXPECT_EQ(oba.countbzbetraege(4), 0);
    EXPECT_FALSE(oba.iszeitabhaengig(4, QDate(2025, 11, 1)));
}

TEST_F(FeeTypes, TheHolidaySurchargeSpreadsTheHigherCategoryOverTheBookedMonths)
{
    bobarten oba;
    const QDate d(2025, 11, 1);
    // The first row's monthly prices are 140.00 for category 7 and 120.00 for category 5. With 14
    // booked months the cap gives 60 / 12 = 5.00, while mode "V" divides by the full 14: 60 / 14 =
    // 4.2857, rounded to 4.29. Zero booked months give 0.00 instead of a division by zero.
    const struct
    {
        int category, holidayCategory, holidayMonths, bookedMonths;
        const char *mode, *amount;
    } cases[] = {
        {5, 7, 3, 11, "", "5.45"},                             // (140 - 120) x 3 / 11 = 5.4545...
        {5, 7, 3, 14, "", "5.00"},                             // more than 12 booked months count as 12
        {5, 7, 3, 14, "V", "4.29"}, {5, 5, 3, 11, "", "0.00"}, // no higher category
        {7, 5, 3, 11, "", "0.00"},  {5, 7, 0, 11, "", "0.00"}, // no holiday months
        {5, 7, 3, 0, "", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1>%2 %3/%4 %5")
                         .arg(c.category)
                         .arg(c.holidayCategory)
                         .arg(c.holidayMonths)
                         .arg(c.bookedMonths)
                         .arg(QString::fromLatin1(c.mode))
                         .toStdString());
        EXPECT_EQ(oba.getfbbartbetrag(1, c.category, c.holidayCategory, c.holidayMonths, c.bookedMonths, d,
                                      QString::fromLatin1(c.mode), false),
                  eur(c.amount));
    }
    EXPECT_EQ(oba.getfbbartbetrag(99, 5, 7, 3, 11, d, QString(), false), Money());
    // Fixed months of the fee section replace the arguments, once the arguments allow it.
    oba.nfixfbmonate = 1;
    // The difference of 20.00 is now taken 1 / 10 times, which gives 2.00 although the call passes
    // 3 and 11. With 0 holiday months passed, the result stays zero despite the fixed month.
    oba.nfixbumonate = 10;
    EXPECT_EQ(oba.getfbbartbetrag(1, 5, 7, 3, 11, d, QString(), false), eur("2.00"));
    EXPECT_EQ(oba.getfbbartbetrag(1, 5, 7, 0, 11, d, QString(), false), Money());
}

TEST_F(FeeTypes, LookupsByNumberAndNameAndTheFilterPatterns)
{
    bobarten oba;
    EXPECT_EQ(oba.getbartbez(1), QStringLiteral("Grundbeitrag"));
    EXPECT_EQ(oba.getbarttext(1), QStringLiteral("Grundbeitrag")); // no text: the name
    EXPECT_EQ(oba.getbarttext(2), QStringLiteral("Mittagessen"));
    EXPECT_EQ(oba.getbartkst(1), QStringLiteral("4100/10"));
    EXPECT_EQ(oba.getbartbez(0), QString());
    // Text that is no number selects nothing: the call reports false and the active number is 0.
    EXPECT_FALSE(oba.setactivebeitragsart(Value(QStringLiteral("eins"))));
    EXPECT_EQ(oba.nbartnr, 0);
    EXPECT_TRUE(oba.ismultiple(2));
    EXPECT_TRUE(oba.isvariabel(2));
    EXPECT_TRUE(oba.ishidden(3));
    EXPECT_FALSE(oba.ishidden(99));
    EXPECT_TRUE(oba.isexport(1));
    EXPECT_FALSE(oba.isexport(2)); // "Beitragsart nicht exportieren"
    // The option is set after oba was built and both answers still swap, so it must take effect at
    // the call and not be frozen at construction.
    ctx.setOption(QStringLiteral("exportbartfilterinvers"), Value(true));
    EXPECT_FALSE(oba.isexport(1));
    EXPECT_TRUE(oba.isexport(2));
    EXPECT_TRUE(oba.isinbereich(2, QStringLiteral(" V ")));
    // Names are compared without surrounding blanks and without regard to case; 0 is the answer
    // when there is no name to look for.
    EXPECT_EQ(oba.getbartnrbyname(QStringLiteral("  grundbeitrag ")), 1);
    EXPECT_EQ(oba.getbartnrbyname(QString()), 0);
    EXPECT_TRUE(oba.existbarttyp(QStringLiteral("ES")));
    EXPECT_FALSE(oba.existbarttyp(QString()));

    // A leading "!" negates the pattern, but alone it matches all four, like the empty filter.
    // "K:" tests the cost centre and "C:" the area, "*" stands for any run of characters, and the
    // underscore in "ohne_betrag" matches the blank in the name. Case does not matter.
    const struct
    {
        const char *filter;
        QList<qint64> matching;
    } filters[] = {
        {"", {1, 2, 3, 4}},   {"!", {1, 2, 3, 4}}, {"Grundbeitrag", {1}}, {"!grundbeitrag", {2, 3, 4}},
        {"K:4100*", {1, 4}},  {"K:*/20", {4}},     {"C:s", {3, 4}},       {"*geld*", {2, 3}},
        {"ohne_betrag", {4}},
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.filter);
        QList<qint64> got;
        for (qint64 nr : {1, 2, 3, 4})
            if (oba.isinfilter(nr, QString::fromLatin1(f.filter)))
                got << nr;
        EXPECT_EQ(got, f.matching);
    }
    // Number 0, no fee type, passes even a filter that names one.
    EXPECT_TRUE(oba.isinfilter(0, QStringLiteral("Spielgeld")));
}

TEST_F(FeeTypes, RunningSumsPerFeeTypeAndCostCentre)
{
    bobarten oba;
    const QDate d(2025, 11, 1);
    // The last argument true adds the price to the fee type's sum: 120.00 and 140.00 make the
    // 260.00 expected below.
    oba.getbartbetrag(1, 5, d, Money(), true);
    oba.getbartbetrag(1, 7, d, Money(), true);
    oba.getbartbetrag(3, 0, d, Money(), true);
    oba.getbartbetrag(4, 5, d, Money(), true); // 0.00, counted all the same
    oba.addbartbetrag(2, eur("12.50"));
    // Builds the two texts, whose entries match by position and are separated by a carriage
    // return. Fee type 4 is missing from them because its sum is zero.
    oba.setbartsummen();
    // In the cache's order: by name.
    EXPECT_EQ(oba.cbartnamen, QStringLiteral("Essensgeld\rGrundbeitrag\rSpielgeld"));
    EXPECT_EQ(oba.cbartbetraege, QStringLiteral("12,50 €\r260,00 €\r5,00 €"));
    QList<bobarten::SumRow> rows;
    ASSERT_TRUE(oba.setbartsummencursor(rows));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).kst, QStringLiteral("4100/10"));
    // Fee types are grouped by the part of the cost centre before the slash, so 4100/10 and
    // 4100/20 share 4100. A fee type without a cost centre goes to "ohne".
    oba.setkstsummen();
    EXPECT_EQ(oba.nkstcount, 3);
    EXPECT_EQ(oba.ckstnamen, QStringLiteral("4200\r4100\rohne"));
    EXPECT_EQ(oba.ckstbetraege, QStringLiteral("12,50 €\r260,00 €\r5,00 €"));
    // The index counts from 1 in the order of ckstnamen. Fee type 4 finds its centre even though
    // it added nothing to the sum.
    EXPECT_EQ(oba.getidxofkstbybart(1), 2);
    EXPECT_EQ(oba.getidxofkstbybart(3), 3);
    EXPECT_EQ(oba.getidxofkstbybart(4), 2);
    // Passing true also asks for the youth office's cost centre, which is not set here. Fee type 3
    // is reported because it has a sum but no centre.
    EXPECT_EQ(oba.getfehlendekostenstellen(true, QStringLiteral("|")),
              QStringLiteral(
                  "Kostenstelle für Beitragsart Spielgeld fehlt|Kostenstelle für Jugendamtsbeiträge fehlt"));
    oba.resetbartsummen();
    oba.setbartsummen();
    EXPECT_EQ(oba.cbartnamen, QString());
    EXPECT_FALSE(oba.setbartsummencursor(rows));
    // After the reset fee type 3 still has no cost centre, but without a sum it is no longer
    // reported.
    EXPECT_EQ(oba.getfehlendekostenstellen(false), QString());
}

TEST_F(FeeTypes, TheFeeSectionOfTheGroupIniGivesTheYouthOfficesCostCentreAndFixedMonths)
{
    // Declared first, so the directory is destroyed after the objects that use the ini file in it.
    TempDir dir;
    TestProgram app;
    app.groupini.cinifilename = dir.path() + QStringLiteral("/gruppe.ini");
    // The option names the ini section to read; the keys below are written into that same section
    // before oba is built.
    ctx.setOption(QStringLiteral("beitragsinisect"), Value(QStringLiteral("BeitragKOMMUNE")));
    ASSERT_TRUE(iniSet(app.groupini, QStringLiteral("BeitragKOMMUNE"), QStringLiteral("JAKostenstelle"),
                       Value(QStringLiteral("4711/JA"))));
    ASSERT_TRUE(iniSet(app.groupini, QStringLiteral("BeitragKOMMUNE"), QStringLiteral("FixBuchungsMonate"),
                       Value(qint64(12))));
    ASSERT_TRUE(
        iniSet(app.groupini, QStringLiteral("BeitragKOMMUNE"), QStringLiteral("JAAufBZ"), Value(true)));
    bobarten oba;
    EXPECT_EQ(oba.getbartkst(QStringLiteral("JA")), QStringLiteral("4711/JA"));
    EXPECT_EQ(oba.getbartkst(QStringLiteral("XY")), QString());
    EXPECT_EQ(oba.nfixbumonate, 12);
    // The section has no key for fixed holiday months, so this one stays 0 while the booked months
    // are fixed at 12.
    EXPECT_EQ(oba.nfixfbmonate, 0);
    EXPECT_FALSE(oba.lvalidatejakst);
}

} // namespace
} // namespace kita::test
