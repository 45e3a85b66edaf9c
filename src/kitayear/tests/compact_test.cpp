// The twelve-month booking year and occupancy figures against the sixteen-month
// forms for the same bookings (Didi year from September 2024).
#include "facilityfixture.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kompaktbelegung.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {
const QDate kSep(2024, 9, 1);

// Vier:   four years old, 07:00-12:00 (category 4), no pre-school flag.
// Vorsch: 07:00-12:00 with the pre-school flag and the pre-course.
// Krip:   crèche child born 20.09.2021 (three on 30 September): September to
//         December booking with "fixed under three", a new crèche booking from
//         January without it.
// Ponly:  only a booking of kind P.
// Stat:   category 7 set by hand, 37.5 h and 5 days stored, times 08:00-16:00 (40 h).
// Warte:  status "V", never read by the twelve-month form.
struct Compact : ::testing::Test
{
    FacilityDb f;
    qint64 vier = 0, vorsch = 0, krip = 0, ponly = 0, stat = 0, warte = 0;
    void SetUp() override
    {
        ASSERT_TRUE(f.ok);
        BookingRow b;
        b.von = kSep;
        b.zeiten = weekOf("07:00", "12:00");
        vier = f.addKind(QStringLiteral("Vier"), QDate(2020, 1, 1), kSep);
        f.addBuchung(vier, b);
        vorsch = f.addKind(QStringLiteral("Vorsch"), QDate(2019, 1, 1), kSep);
        b.vorschule = b.vorkurs = true;
        f.addBuchung(vorsch, b);
        b.vorschule = b.vorkurs = false;
        krip = f.addKind(QStringLiteral("Krip"), QDate(2021, 9, 20), kSep);
        b.krippenk = b.fixunter3 = true;
        b.bis = QDate(2024, 12, 31);
        f.addBuchung(krip, b);
        b.fixunter3 = false;
        b.von = QDate(2025, 1, 1);
        b.bis = QDate();
        f.addBuchung(krip, b);
        b.krippenk = false;
        b.von = kSep;
        ponly = f.addKind(QStringLiteral("Ponly"), QDate(2020, 1, 1), kSep);
        b.art = QStringLiteral("P");
        b.btmode = QStringLiteral("B");
        f.addBuchung(ponly, b);
        b.art = QStringLiteral("0");
        b.btmode.clear();
        stat = f.addKind(QStringLiteral("Stat"), QDate(2020, 1, 1), kSep);
        b.zeiten = weekOf("08:00", "16:00");
        b.zkmanu = true;
        b.buzeitkat = 7;
        b.betrstd = 37.5;
        b.betrtage = 5;
        f.addBuchung(stat, b);
        warte = f.addKind(QStringLiteral("Warte"), QDate(2020, 1, 1), kSep, QDate(), QStringLiteral("V"));
        b.zkmanu = false;
        f.addBuchung(warte, b);
    }
};
} // namespace

TEST_F(Compact, BookingYearDifferences)
{
    bokindbelegung c;
    boextkindbelegung x;
    // Subsidy mark: the pre-school flag of the standard booking, not the birth date.
    ASSERT_TRUE(c.getbuchungsdaten(2024, vier));
    ASSERT_TRUE(x.getbuchungsdaten(2024, vier, QStringLiteral("B")));
    EXPECT_EQ(c.nabrmonate, 12);
    EXPECT_EQ(c.nabrtage, 365);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(c.aebzuschuss[m], 0);
        EXPECT_EQ(x.aebzuschuss[m], 1);
        EXPECT_EQ(c.abf[m], 4);
        EXPECT_EQ(c.apl[m].klasse, QString()); // no grouping class
    }
    ASSERT_TRUE(c.getbuchungsdaten(2024, vorsch));
    EXPECT_TRUE(c.lvorkurs);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(c.aebzuschuss[m], 1);

    // Fixed under three is not carried to the January crèche booking: weighting by
    // age on 30 September (three), regular from January; the sixteen-month form
    // appends "F" and keeps the under-three weighting.
    ASSERT_TRUE(c.getbuchungsdaten(2024, krip));
    ASSERT_TRUE(x.getbuchungsdaten(2024, krip, QStringLiteral("B")));
    EXPECT_EQ(c.agf[4], 4);
    EXPECT_EQ(x.agf[4], 4);
    EXPECT_EQ(c.agf[5], 1);
    EXPECT_EQ(x.agf[5], 4);
    EXPECT_EQ(c.agew[5], QStringLiteral("K"));
    EXPECT_EQ(x.agew[5], QStringLiteral("KF"));

    // Kind P is recorded, yet no month counts.
    ASSERT_TRUE(c.getbuchungsdaten(2024, ponly));
    EXPECT_EQ(c.nbuchungen, 1);
    EXPECT_EQ(c.nbumonate, 0);
    EXPECT_FALSE(c.lkurzzeitbuchungen);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(c.afoerd[m], QStringLiteral("?"));
        EXPECT_EQ(c.abf[m], 0);
    }

    // Statistics code: hours and days from the stored values, the real hours from
    // the week times; the sixteen-month form takes the stored hours as real hours.
    c.lstatistikmode = c.lincludezeiten = true;
    x.lincludezeiten = true;
    ASSERT_TRUE(c.getbuchungsdaten(2024, stat));
    ASSERT_TRUE(x.getbuchungsdaten(2024, stat, QStringLiteral("B")));
    EXPECT_EQ(c.getstatistikpar(3), QStringLiteral("385#40,00"));
    EXPECT_EQ(x.getstatistikpar(3), QStringLiteral("385#37,50"));
    // Without statistics mode the stored hours are not kept.
    c.lstatistikmode = false;
    ASSERT_TRUE(c.getbuchungsdaten(2024, stat));
    EXPECT_EQ(c.getstatistikpar(3), QStringLiteral("405#40,00"));

    // Only status "+" is read, whatever the status option says.
    c.caktivstatus = x.caktivstatus = QStringLiteral("+,V");
    QList<KbSatz> rows;
    c.setbuchungsjahr(2024);
    ASSERT_TRUE(c.readbuchungsdaten(0, rows));
    for (const KbSatz &r : rows)
        EXPECT_NE(r.kindnr, warte);
    x.setbuchungsjahr(2024, QStringLiteral("B"));
    ASSERT_TRUE(x.readbuchungsdaten(0, rows));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const KbSatz &r) { return r.kindnr == warte; }));
}

TEST_F(Compact, UnderThreeInAHouseForChildrenTakesOnePlace)
{
    f.ctx.setOption(QStringLiteral("einrart"), QStringLiteral("S"));
    f.ctx.setOption(QStringLiteral("fixu3zweiplaetze"), true);
    bokindbelegung c;
    boextkindbelegung x;
    c.setbuchungsjahr(2024);
    x.setbuchungsjahr(2024, QStringLiteral("B"));
    c.dkindgebdatum = x.dkindgebdatum = QDate(2023, 5, 1);
    const QDate ref(2024, 9, 30);
    c.setbelegtenplatz(1, QString(), false, QString(), ref);
    x.setbelegtenplatz(1, QString(), false, QString(), ref);
    EXPECT_DOUBLE_EQ(c.apl[1].places, 1);
    EXPECT_EQ(c.apl[1].code, QStringLiteral("U"));
    EXPECT_DOUBLE_EQ(x.apl[1].places, 2);
}

TEST_F(Compact, YearFiguresOfTwelveMonths)
{
    bobelegungsdaten bd;
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024));
    EXPECT_EQ(bd.nabrmonate, 12);
    EXPECT_EQ(bd.nkindercount, 5); // Ponly counts as a child without months
    EXPECT_EQ(bd.nbetreuungsmonate, 12);
    // September: Vier, Vorsch, Krip (5 h each) and Stat (8 h); all funded and above
    // 3 hours; the subsidy mark only for Vorsch.
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::Kinder], 4);
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::Elternzuschuss], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::Unter3], 1); // Krip under three
    EXPECT_DOUBLE_EQ(bd.akinder[5][KiCol::Unter3], 0); // regular from January
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::AnteilUeberDreiStunden], 100);
    EXPECT_DOUBLE_EQ(bd.astunden[1][StdCol::Stunden], 23);
    // September weighted: 5 + 5 + 5 * 2.0 + 8 = 28; January: 5 + 5 + 5 + 8 = 23.
    EXPECT_DOUBLE_EQ(bd.astunden[1][StdCol::Gewichtet], 28);
    EXPECT_DOUBLE_EQ(bd.astunden[5][StdCol::Gewichtet], 23);
    // Pre-course: Vorsch (code 00) adds 1.0 * 0.4 in each of twelve funded months.
    EXPECT_NEAR(bd.astunden[13][StdCol::Vorkurs], 4.8, 1e-9);
    EXPECT_NEAR(bd.astunden[13][StdCol::Vorkurs04], 4.8, 1e-9);
    // Means over twelve months: weighted (28 * 4 + 23 * 8) / 12.
    EXPECT_NEAR(bd.astunden[13][StdCol::Gewichtet], (28.0 * 4 + 23 * 8) / 12, 1e-9);
    EXPECT_NEAR(bd.astunden[14][StdCol::Stunden], bd.astunden[13][StdCol::StundenFerien], 1e-9);
    EXPECT_DOUBLE_EQ(bd.akinder[13][KiCol::Kinder], 4);
    EXPECT_DOUBLE_EQ(bd.akinder[14][KiCol::Kinder], 4);
}

TEST_F(Compact, AScanReadsTheFacilityKindAsItIsWhenTheScanBegins)
{
    // A scan reads the option once for all its children; the next scan reads it again.
    boextkindbelegung x;
    x.setbuchungsjahr(2024, QStringLiteral("B"));
    QList<KbSatz> rows;
    ASSERT_TRUE(x.readbuchungsdaten(0, rows));
    const auto septemberWeight = [&] {
        int weight = -1;
        x.scanbuchungsdaten(rows, [&](const KbSatz &first) {
            if (first.kindnr == vier)
                weight = x.agf[1];
        });
        return weight;
    };
    f.ctx.setOption(QStringLiteral("einrart"), QStringLiteral("T"));
    EXPECT_EQ(septemberWeight(), 3); // child-minding weighs every child 3
    // After the scan a child's bookings read the option as it is now.
    f.ctx.setOption(QStringLiteral("einrart"), QStringLiteral("K"));
    ASSERT_TRUE(x.getbuchungsdaten(2024, vier, QStringLiteral("B")));
    const int regular = x.agf[1];
    EXPECT_NE(regular, 3);
    x.setbuchungsjahr(2024, QStringLiteral("B"));
    EXPECT_EQ(septemberWeight(), regular);
    f.ctx.setOption(QStringLiteral("einrart"), QStringLiteral("T"));
    EXPECT_EQ(septemberWeight(), 3);
}
