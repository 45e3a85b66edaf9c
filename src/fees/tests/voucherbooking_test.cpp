// The monthly vouchers of a Didi year for a child with a 35-hour booking: the category of
// each month comes from the child's booking as the booking year reads it for the fee,
// and the vouchers carry the positions and amounts worked out by hand.

#include "data/clientschema.h"
#include "fees/bbeleg.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/tests/facilityfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

TEST(VoucherBooking, EachMonthOfADidiYearIsPricedForTheChildsBookingOfThatMonth)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok) << f.error.toStdString();
    ASSERT_TRUE(registerClientSchema());
    f.ctx.setToday(QDate(2025, 8, 20));
    // Lea: 07:00 to 14:00 from Monday to Friday, 35 hours a week, from September.
    const qint64 lea = f.addKind(QStringLiteral("Sonne"), QDate(2021, 5, 1), QDate(2025, 9, 1));
    BookingRow b;
    b.von = QDate(2025, 9, 1);
    b.zeiten = weekOf("07:00", "14:00");
    f.addBuchung(lea, b);
    for (const char *sql : {
             "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
             "(201, 'Grundbeitrag', '', 0, 0, 'D', 1), (202, 'Essensgeld', 'Mittagessen', 1, 0, 'D', 1)",
             // Category 6 ("über 6 bis incl. 7 Stunden") is betragz7; a new set from January.
             "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz6, betragz7, "
             "mnr) "
             "VALUES (210, 201, '2025-09-01', '2025-12-31', 0, 1300000, 1500000, 1), "
             "(211, 201, '2026-01-01', '', 0, 1400000, 1600000, 1), (212, 202, '2025-09-01', '', 35000, 0, "
             "0, 1)",
             "INSERT INTO main.beitrsma (bsmanr, bez, mnr) VALUES (220, 'Kindergarten', 1)",
             "INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, bartnr2, mnr) VALUES (230, 220, "
             "'Standard', "
             "201, 202, 1)",
         })
        ASSERT_TRUE(f.db().exec(QString::fromUtf8(sql))) << sql << " " << f.db().lastError().toStdString();

    boBBeleg bv;
    bv.cbtyp = QStringLiteral("V");
    ASSERT_TRUE(bv.new_(Value(lea)));
    bv.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1)));
    ASSERT_TRUE(bv.setbeitragsschema(230));
    bv.opos(2).menge = Money::fromWhole(20);
    ASSERT_TRUE(bv.write());
    const qint64 agreement = bv.vkey.toInt();

    // Month by month: the booking's category, the unit amount of the base fee, the total.
    const struct
    {
        int year, month, category;
        const char *base, *total;
    } months[] = {
        {2025, 9, 6, "150.00", "220.00"},  {2025, 10, 6, "150.00", "220.00"},
        {2025, 11, 6, "150.00", "220.00"}, {2025, 12, 6, "150.00", "220.00"},
        {2026, 1, 6, "160.00", "230.00"},  {2026, 2, 6, "160.00", "230.00"},
        {2026, 3, 6, "160.00", "230.00"},  {2026, 4, 6, "160.00", "230.00"},
        {2026, 5, 6, "160.00", "230.00"},  {2026, 6, 6, "160.00", "230.00"},
        {2026, 7, 6, "160.00", "230.00"},  {2026, 8, 6, "160.00", "230.00"},
    };
    for (const auto &m : months) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(m.year).arg(m.month).toStdString());
        const QDate first(m.year, m.month, 1);
        boextkindbelegung okb;
        ASSERT_TRUE(okb.getbuchungsdatenfuerbeitrag(lea, first, true, 12));
        EXPECT_EQ(okb.nbuzeitkat, m.category);
        boBBeleg v;
        v.cbtyp = QStringLiteral("B");
        v.nbvnr = agreement;
        v.cjahrmonat = first.toString(QStringLiteral("yyyyMM"));
        ASSERT_TRUE(v.new_(Value(lea)));
        v.setbezugsdatum(first);
        v.setbuchungszeitkat(okb.nbuzeitkat, okb.nfbzeitfaktor, okb.nfbmonate, okb.nbumonate,
                             okb.cferienabrmode);
        v.setbelegpositionen();
        EXPECT_EQ(v.opos(1).ebetrag, eur(m.base));
        EXPECT_EQ(v.opos(2).menge, Money::fromWhole(20));
        EXPECT_EQ(v.ngesbetrag, eur(m.total));
        EXPECT_EQ(v.nsumbz, eur(m.total));
        ASSERT_TRUE(v.write());
    }
    EXPECT_EQ(TestClient::queryRows(f.db(),
                                    QStringLiteral("SELECT count(*), sum(bzbetrag) FROM main.bbeleg WHERE "
                                                   "btyp = 'B' AND bvnr = ?"),
                                    {Value(agreement)}),
              QStringList{"12|27200000"}); // 4 x 220.00 + 8 x 230.00, in 1/10000 euro
}

} // namespace
} // namespace kita::test
