// Holiday bookings of a child: days to holiday months, their category and where
// they are placed; the holiday-period text of contracts.
#include "facilityfixture.h"
#include "kitayear/kindbelegung.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {
const QDate kSep(2024, 9, 1);

struct Holiday : ::testing::Test
{
    FacilityDb f;
    void SetUp() override { ASSERT_TRUE(f.ok); }
    // A four-year-old with a standard booking of category 4 over the whole Didi
    // year and holiday bookings of flat days (kind, days, category).
    qint64 child(std::initializer_list<std::tuple<const char *, int, int>> holidays)
    {
        const qint64 k = f.addKind(QStringLiteral("Kind"), QDate(2020, 1, 1), kSep);
        BookingRow b;
        b.von = kSep;
        b.zeiten = weekOf("07:00", "12:00");
        f.addBuchung(k, b);
        for (const auto &[art, days, kat] : holidays) {
            BookingRow h;
            h.art = QString::fromLatin1(art);
            h.von = QDate(2025, 1, 1);
            h.bis = QDate(2025, 12, 31);
            h.btmode = QStringLiteral("M");
            h.butage = days;
            h.buzeitkat = kat;
            f.addBuchung(k, h);
        }
        return k;
    }
};
} // namespace

TEST_F(Holiday, DaysMonthsAndCategory)
{
    struct Case
    {
        int days, months;
    };
    for (const Case &c : {Case{14, 0}, Case{15, 1}, Case{44, 2}, Case{45, 3}, Case{70, 3}}) {
        SCOPED_TRACE(c.days);
        boextkindbelegung kb;
        ASSERT_TRUE(kb.getbuchungsdaten(2024, child({{"F", c.days, 6}})));
        EXPECT_TRUE(kb.lferienbuchungen);
        EXPECT_EQ(kb.nfbtage, c.days);
        EXPECT_EQ(kb.nfbmonate, c.months);
        EXPECT_EQ(kb.nfbzeitfaktor, 6);
        // Placed backwards from December of the second year (month 16).
        int placed = 0;
        for (int m = 1; m <= 16; ++m)
            placed += kb.abff[m] == 6 ? 1 : 0;
        EXPECT_EQ(placed, c.months);
        if (c.months > 0) {
            EXPECT_EQ(kb.abff[16], 6);
            EXPECT_EQ(kb.getmonatszeitkat(16), 6);
            kb.lexcludeferienbuchungen = true;
            EXPECT_EQ(kb.getmonatszeitkat(16), 4);
            EXPECT_EQ(kb.getmonatszeitkat(16, true), 6);
        }
    }
    // 20 days of category 5 and 10 of category 7: (6 * 20 + 8 * 10) / 30 = 6.67
    // hours a day, category 6; 30 days give two months. Days per category for
    // contracts: 20 at 5, 10 at 7.
    boextkindbelegung kb;
    ASSERT_TRUE(kb.getbuchungsdaten(2024, child({{"F", 20, 5}, {"G", 10, 7}})));
    EXPECT_EQ(kb.nfbtage, 30);
    EXPECT_EQ(kb.nfbmonate, 2);
    EXPECT_EQ(kb.nfbzeitfaktor, 6);
    kb.getferienbuchungennachzeitkat();
    EXPECT_EQ(kb.afb[5], 20);
    EXPECT_EQ(kb.afb[7], 10);
    EXPECT_EQ(kb.abff[16], 6);
    EXPECT_EQ(kb.abff[15], 6);
    EXPECT_EQ(kb.abff[14], 0);
}

TEST_F(Holiday, PlacedOnlyIntoFundedMonths)
{
    // November of the second year carries a category-1 booking of a four-year-old
    // ("N"): the two holiday months go to December and October.
    const qint64 k = child({{"F", 30, 6}});
    BookingRow b;
    b.von = QDate(2025, 11, 1);
    b.bis = QDate(2025, 11, 30);
    b.zeiten = weekOf("07:00", "08:30");
    f.addBuchung(k, b);
    b.von = QDate(2025, 12, 1);
    b.bis = QDate();
    b.zeiten = weekOf("07:00", "12:00");
    f.addBuchung(k, b);
    boextkindbelegung kb;
    ASSERT_TRUE(kb.getbuchungsdaten(2024, k));
    EXPECT_EQ(kb.afoerd[15], QStringLiteral("N"));
    EXPECT_EQ(kb.abff[16], 6);
    EXPECT_EQ(kb.abff[15], 0);
    EXPECT_EQ(kb.abff[14], 6);

    // Reference month 5 (January) places forward: January and February.
    boextkindbelegung fwd;
    ASSERT_TRUE(fwd.getbuchungsdaten(2024, k, QString(), QString(), QString(), 5));
    EXPECT_EQ(fwd.abff[5], 6);
    EXPECT_EQ(fwd.abff[6], 6);
    EXPECT_EQ(fwd.abff[4], 0);
    EXPECT_EQ(fwd.abff[7], 0);
}

TEST_F(Holiday, PeriodTextForContracts)
{
    boextkindbelegung kb;
    kb.setbuchungsjahr(2023); // sixteen months, settlement and holiday mode "K": calendar year 2024
    kb.dkindbegdatum = kb.dkitajahrbeg;
    kb.dkindenddatum = kb.dkitajahrend;
    kb.dfbbuchungbeg = QDate(2024, 1, 1);
    kb.dfbbuchungend = QDate(2025, 12, 31);
    EXPECT_EQ(kb.getferienbuchungszeitraum(), QStringLiteral("für die Kalenderjahre 2024 und 2025"));
    kb.dfbbuchungend = QDate(2026, 12, 31);
    EXPECT_EQ(kb.getferienbuchungszeitraum(), QStringLiteral("für die Kalenderjahre 2024 bis 2026"));
    kb.dfbbuchungend = QDate();
    EXPECT_EQ(kb.getferienbuchungszeitraum(), QStringLiteral("ab dem Kalenderjahr 2024"));
    kb.dfbbuchungend = QDate(2024, 7, 31);
    EXPECT_EQ(kb.getferienbuchungszeitraum(), QStringLiteral("für das Kalenderjahr 2024"));
    f.ctx.setOption(QStringLiteral("fbbelegoffen"), true);
    EXPECT_EQ(kb.getferienbuchungszeitraum(),
              QStringLiteral("für den Zeitraum von 01.01.2024 bis 31.07.2024"));
    f.ctx.setOption(QStringLiteral("fbbelegoffen"), false);
    // Holiday mode "B" of a care year: the care year within the child's stay.
    kb.setbuchungsjahr(2024, QStringLiteral("B"));
    kb.dkindbegdatum = QDate(2024, 10, 15);
    kb.dkindenddatum = kb.dkitajahrend;
    EXPECT_EQ(kb.getferienbuchungszeitraum(),
              QStringLiteral("für das Betreuungsjahr von 15.10.2024 bis 31.08.2025"));
}
