// The staff of a care year as the older settlements read it: the month hours straight
// from the employments, the month after an employment ending on a month's last day,
// substitutes, the older month rules and the snapshot with its substitute mark.
#include "funding/anstellungsdaten12.h"
#include "fundingfixture.h"
#include "kitayear/kompaktbelegung.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// Seeds staff and employments into an empty client and lets boanstellungsdaten read them for the
// care year 2024 or for a single day. The results are checked in its arrays, where month 1 is
// September and month 12 August; a person's row keeps the month classes in columns 1 to 12 and the
// hours in 13 to 24. Persons are seeded in the order of their address numbers, and the tests use
// that number as the row. Booking data, where needed, is filled by hand and passed in, so the
// staff rules can be checked without any children.
class CareYear : public ClientFixture
{
protected:
    CareYear()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables()),
          seed(sqliteWriter(db()))
    {
    }
    // One character per month, with a dot for a month without a class, so the position in the text
    // is always the month.
    QString classes(const boanstellungsdaten &ad, int p) const
    {
        QString s;
        for (size_t m = 1; m <= 12; ++m) {
            const QString c = ad.apers[size_t(p)][m].toString();
            s += c.isEmpty() ? QStringLiteral(".") : c;
        }
        return s;
    }
    // Hours of month m stand in column 12 + m.
    QString hours(const boanstellungsdaten &ad, int p) const
    {
        QStringList s;
        for (size_t m = 13; m <= 24; ++m)
            s << QString::number(ad.apers[size_t(p)][m].toDouble());
        return s.join(u' ');
    }
    StaffSeed seed;
};

// Where the employment changes within November, the larger hours win (20 against 30 gives 30 and
// class F), and on equal hours the earlier employment keeps the month (E). The first case differs:
// the 39-hour employment has no end, yet from February the newer one with 30 hours counts.
TEST_F(CareYear, MonthsTakeTheLargerHoursAndOnEqualHoursTheEarlierEmployment)
{
    // An invalid date stands for an employment without an end.
    const QDate open;
    const struct
    {
        const char *what;
        std::vector<StaffSeed::Employment> rows;
        const char *classes;
        const char *hours;
        const char *main;
        int f, e;
    } cases[] = {
        {"a newer employment from February",
         {StaffSeed::job(QDate(2024, 9, 1), open, 39, "A"), StaffSeed::job(QDate(2025, 2, 1), open, 30, "A")},
         "FFFFFFFFFFFF",
         "39 39 39 39 39 30 30 30 30 30 30 30",
         "F",
         1,
         0},
        {"larger hours in November",
         {StaffSeed::job(QDate(2024, 9, 1), QDate(2024, 11, 15), 20, "K"),
          StaffSeed::job(QDate(2024, 11, 16), open, 30, "A")},
         "EEFFFFFFFFFF",
         "20 20 30 30 30 30 30 30 30 30 30 30",
         "F",
         1,
         0},
        {"equal hours in November",
         {StaffSeed::job(QDate(2024, 9, 1), QDate(2024, 11, 15), 30, "K"),
          StaffSeed::job(QDate(2024, 11, 16), open, 30, "A")},
         "EEEFFFFFFFFF",
         "30 30 30 30 30 30 30 30 30 30 30 30",
         "F",
         1,
         0},
        {"supplementary to December, qualified from January",
         {StaffSeed::job(QDate(2024, 9, 1), QDate(2024, 12, 31), 25, "G"),
          StaffSeed::job(QDate(2025, 1, 1), open, 25, "P")},
         "EEEEFFFFFFFF",
         "25 25 25 25 25 25 25 25 25 25 25 25",
         "F",
         1,
         0},
    };
    // Runs on over the cases and the persons stay in the database, so the nth case finds n persons
    // and its own is the last row.
    qint64 adrnr = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++adrnr;
        seed.person(adrnr, QStringLiteral("P%1").arg(adrnr));
        for (const auto &e : c.rows)
            seed.employ(adrnr, e);
        ASSERT_TRUE(seed.ok);
        boanstellungsdaten ad;
        ASSERT_TRUE(ad.getkitajahrpersonal(2024));
        const int p = int(adrnr);
        ASSERT_EQ(ad.nperscount, p);
        EXPECT_EQ(classes(ad, p), QString::fromLatin1(c.classes));
        EXPECT_EQ(hours(ad, p), QString::fromLatin1(c.hours));
        EXPECT_EQ(ad.apers[size_t(p)][27].toString(), QString::fromLatin1(c.main));
    }
    boanstellungsdaten ad;
    ASSERT_TRUE(ad.getkitajahrpersonal(2024));
    // All four have F as their main class; the E months of three of them don't make them count as
    // supplementary staff.
    EXPECT_EQ(ad.nfperscount, 4);
    EXPECT_EQ(ad.neperscount, 0) << "the main class alone counts";
    ad.sumkitajahrwochenstunden();
    // September, supplementary hours: the second, third and fourth person with 20, 30 and 25.
    EXPECT_DOUBLE_EQ(ad.awostunden[1][3], 20 + 30 + 25);
    // February, qualified hours: the first person already with the newer 30, then 30, 30 and 25,
    // together 115.
    EXPECT_DOUBLE_EQ(ad.awostunden[6][2], 30 + 30 + 30 + 25);
}

// Column 8 is April and column 20 its hours. An end on 31 March carries class and 39 hours over
// into April, an end on 15 March doesn't. The employment to 31 August still runs in April, so
// nothing is kept there either.
TEST_F(CareYear, TheMonthAfterAnEmploymentEndingOnAMonthsLastDayIsKept)
{
    const struct
    {
        QDate end;
        bool after;
    } cases[] = {{QDate(2025, 3, 31), true}, {QDate(2025, 3, 15), false}, {QDate(2025, 8, 31), false}};
    qint64 adrnr = 0;
    for (const auto &c : cases) {
        ++adrnr;
        seed.person(adrnr, QStringLiteral("N%1").arg(adrnr));
        seed.employ(adrnr, StaffSeed::job(QDate(2024, 9, 1), c.end, 39, "A"));
    }
    ASSERT_TRUE(seed.ok);
    boanstellungsdaten ad;
    ASSERT_TRUE(ad.getkitajahrpersonal(2024));
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(ad.apersnl[size_t(p)][8].toString(), cases[p - 1].after ? QStringLiteral("F") : QString());
        EXPECT_DOUBLE_EQ(ad.apersnl[size_t(p)][20].toDouble(), cases[p - 1].after ? 39 : 0);
    }
}

TEST_F(CareYear, SubstitutesShowInTheSnapshotAndAddToTheDayCheck)
{
    seed.person(1, QStringLiteral("Kern"));
    seed.employ(1, StaffSeed::job(QDate(2024, 9, 1), QDate(), 39, "A"));
    seed.person(2, QStringLiteral("Vertretung"));
    // A substitute with 20 hours from January to 20 March, present on the snapshot's day, 10
    // March.
    StaffSeed::Employment sub = StaffSeed::job(QDate(2025, 1, 1), QDate(2025, 3, 20), 20, "K");
    sub.ersatz = true;
    seed.employ(2, sub);
    seed.person(3, QStringLiteral("Neu"));
    seed.employ(3, StaffSeed::job(QDate(2025, 3, 15), QDate(), 30, "A"));
    ASSERT_TRUE(seed.ok);
    boanstellungsdaten ad;
    ASSERT_TRUE(ad.getanstellungsdaten(QDate(2025, 3, 10)));
    // Only two rows: the third employment begins on 15 March, after the day asked for.
    ASSERT_EQ(ad.nmabcount, 2);
    EXPECT_EQ(ad.amab[2][1].toString(), QStringLiteral("Vertretung, Eva"));
    // Column 7 is the substitute mark and column 4 the class; both happen to be "E" here.
    EXPECT_EQ(ad.amab[2][7].toString(), QStringLiteral("E"));
    EXPECT_EQ(ad.amab[2][4].toString(), QStringLiteral("E"));
    // Both get the same week, so 40 scheduled hours show that one person was counted; with the
    // substitute it would be 80.
    ad.amab[1][3] = ad.amab[2][3] = fundingWeek("07:00", "15:00");
    ad.calcanstellungsdaten();
    EXPECT_DOUBLE_EQ(ad.nwochenstundenist, 40) << "the substitute stays out of the scheduled hours";
    // 10 March: the substitute ends on 20 March and adds nothing, the employment from
    // 15 March is not read.
    ad.getpersonalwochenstunden(QDate(2025, 3, 10));
    EXPECT_DOUBLE_EQ(ad.nwochenstundensoll, 39);

    // The substitute's hours stand beside the staff's in the day check.
    bobelegungsdaten bd;
    bd.Init();
    bd.nabrmonate = 12;
    bd.resetdata();
    // Month 5 is January, the month of the day checked below.
    bd.astunden[5][StdCol::Gewichtet] = bd.astunden[5][StdCol::GewichtetFk] = 300;
    bd.akinder[5][KiCol::Kinder] = 20;
    ASSERT_TRUE(ad.getkitajahrpersonal(2024));
    ad.getkitajahrfehltage(2024, bd);
    const int day = ad.oKJ->gettagimkitajahr(QDate(2025, 1, 15));
    EXPECT_DOUBLE_EQ(ad.aestd[size_t(day)][2], 20);
    // The daily hours are a fifth of 39 + 20, that is 11.8; 300 weighted hours over them give a
    // ratio of about 25.4. Without the substitute it would be about 38.5.
    EXPECT_NEAR(ad.afz[size_t(day)][1], 300 / (59.0 / 5), 1e-9);
}

TEST_F(CareYear, TheOlderMonthRulesCutOnlyWithMoreBookingsOrAfterACut)
{
    bobelegungsdaten bd;
    bd.Init();
    bd.nabrmonate = 12;
    bd.resetdata();
    boanstellungsdaten ad;
    // Gives every month the same bookings and values that meet the minimum, so only the changes
    // below can lead to a cut.
    for (int m = 1; m <= 12; ++m) {
        bd.akinder[size_t(m)][KiCol::Kinder] = 20;
        bd.akinder[size_t(m)][KiCol::AnteilUeberDreiStunden] = 100;
        bd.astunden[size_t(m)][StdCol::Gewichtet] = 300;
        ad.aas[size_t(m)] = 9;
        ad.afq[size_t(m)] = 60;
    }
    // October misses the minimum with the bookings of September: no cut; November
    // misses it with more bookings: cut; December misses it with the same bookings
    // after a cut: cut.
    ad.aas[2] = ad.aas[3] = ad.aas[4] = 12;
    // Bookings rise from 300 to 320 in November and stay there in December; January is back at
    // 300.
    bd.astunden[3][StdCol::Gewichtet] = bd.astunden[4][StdCol::Gewichtet] = 320;
    ad.getkitajahrfoerderinfo(2014, bd);
    EXPECT_EQ(ad.afi[2][1], QString());
    // October isn't cut, but its text stays shorter than that of a month which meets everything,
    // such as January below.
    EXPECT_EQ(ad.afi[2][3], QStringLiteral("Förderung"));
    EXPECT_EQ(ad.afi[3][1], QStringLiteral("K"));
    EXPECT_EQ(ad.afi[3][3],
              QStringLiteral("Förderkürzung wahrscheinlich (Buchungserhöhung in diesem Monat)"));
    EXPECT_EQ(ad.afi[4][1], QStringLiteral("K"));
    // 320 after 320 is no increase; December is cut only because November was.
    EXPECT_EQ(ad.afi[4][5], QStringLiteral("NEIN"));
    EXPECT_EQ(ad.afoerd[4], QStringLiteral("N"));
    // A cut doesn't outlast the shortfall: January meets the minimum again and is funded in full,
    // although December was cut.
    EXPECT_EQ(ad.afi[5][3], QStringLiteral("Förderung (Alle Voraussetzungen erfüllt)"));
    EXPECT_EQ(ad.afoerd[5], QStringLiteral("J"));
}

} // namespace
