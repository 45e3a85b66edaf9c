// The monthly vouchers of a Didi year for a child with a 35-hour booking and holiday
// bookings: the category of each month, the holiday category and months and the booked
// months come from the child's bookings as the billing run reads them, and the vouchers
// carry the positions and amounts worked out by hand.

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

// The booking values of one child in the month of the billing date, read the way the
// billing run reads them: holiday bookings left out of the month's category, counted
// into the holiday category and months, the booking year of the holiday mode "B".
struct MonthBooking
{
    int category = 0, holidayCategory = 0, holidayMonths = 0, bookedMonths = 0;
    QString holidayMode;
};

MonthBooking readAsTheRun(qint64 kindnr, const QDate &billingDate)
{
    boextkindbelegung okb;
    okb.lincludezeiten = true;
    okb.lexcludekurzzeitbuchungen = false;
    okb.lexcludeferienbuchungen = true;
    const int year = billingDate.month() >= 9 ? billingDate.year() : billingDate.year() - 1;
    const QString mode = QStringLiteral("B");
    okb.setbuchungsjahr(year, mode, mode, mode, 12);
    QList<KbSatz> rows;
    MonthBooking m;
    m.holidayMode = mode;
    if (!okb.readbuchungsdaten(kindnr, rows) || rows.isEmpty())
        return m;
    okb.initbuchungsdaten(rows.first());
    for (const KbSatz &r : rows)
        okb.addbuchung(r);
    okb.finishbuchungsdaten();
    const int month = okb.okj.getmonatimkitajahr(billingDate, true);
    m.category = okb.getmonatszeitkat(month);
    m.holidayCategory = okb.nfbzeitfaktor;
    m.holidayMonths = okb.nfbmonate;
    m.bookedMonths = okb.getbuchungsmonate(mode);
    return m;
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
    // Her holiday bookings in the summer: 30 days at category 8, two holiday months.
    BookingRow h;
    h.art = QStringLiteral("F");
    h.von = QDate(2026, 7, 1);
    h.bis = QDate(2026, 8, 31);
    h.btmode = QStringLiteral("M");
    h.butage = 30;
    h.buzeitkat = 8;
    f.addBuchung(lea, h);
    for (const char *sql : {
             "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, abrart, mnr) VALUES "
             "(201, 'Grundbeitrag', '', 0, 0, 'D', 1), (202, 'Essensgeld', 'Mittagessen', 1, 0, 'D', 1)",
             "INSERT INTO main.beitrart (bartnr, bez, text, multiple, variabel, multimode, abrart, mnr) "
             "VALUES (203, 'Ferienzuschlag', '', 0, 0, 'FB', 'D', 1)",
             // Category 6 ("über 6 bis incl. 7 Stunden") is betragz7; a new set from January.
             "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz6, betragz7, "
             "mnr) "
             "VALUES (210, 201, '2025-09-01', '2025-12-31', 0, 1300000, 1500000, 1), "
             "(211, 201, '2026-01-01', '', 0, 1400000, 1600000, 1), (212, 202, '2025-09-01', '', 35000, 0, "
             "0, 1), (213, 203, '2025-09-01', '', 0, 0, 1600000, 1)",
             // The surcharge's category 8 (betragz9).
             "UPDATE main.bartbetr SET betragz9 = 1830000 WHERE idnr = 213",
             "INSERT INTO main.beitrsma (bsmanr, bez, mnr) VALUES (220, 'Kindergarten', 1)",
             "INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, bartnr2, mnr) VALUES (230, 220, "
             "'Standard', "
             "201, 202, 1)",
             "UPDATE main.bvorlage SET bartnr3 = 203 WHERE idnr = 230",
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

    // Month by month: the month's category and the unit amounts of the base fee and the
    // holiday surcharge, and the total. The surcharge is the same every month: at category
    // 8 against 6, (183.00 - 160.00) x 2 holiday months / 12 booked months = 3.83.
    const struct
    {
        int year, month, category;
        const char *base, *surcharge, *total;
    } months[] = {
        {2025, 9, 6, "150.00", "3.83", "223.83"},  {2025, 10, 6, "150.00", "3.83", "223.83"},
        {2025, 11, 6, "150.00", "3.83", "223.83"}, {2025, 12, 6, "150.00", "3.83", "223.83"},
        {2026, 1, 6, "160.00", "3.83", "233.83"},  {2026, 2, 6, "160.00", "3.83", "233.83"},
        {2026, 3, 6, "160.00", "3.83", "233.83"},  {2026, 4, 6, "160.00", "3.83", "233.83"},
        {2026, 5, 6, "160.00", "3.83", "233.83"},  {2026, 6, 6, "160.00", "3.83", "233.83"},
        {2026, 7, 6, "160.00", "3.83", "233.83"},  {2026, 8, 6, "160.00", "3.83", "233.83"},
    };
    for (const auto &m : months) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(m.year).arg(m.month).toStdString());
        const QDate first(m.year, m.month, 1);
        const MonthBooking mb = readAsTheRun(lea, first);
        EXPECT_EQ(mb.category, m.category);
        EXPECT_EQ(mb.holidayCategory, 8);
        EXPECT_EQ(mb.holidayMonths, 2);
        EXPECT_EQ(mb.bookedMonths, 12);
        boBBeleg v;
        v.cbtyp = QStringLiteral("B");
        v.nbvnr = agreement;
        v.cjahrmonat = first.toString(QStringLiteral("yyyyMM"));
        ASSERT_TRUE(v.new_(Value(lea)));
        v.setbezugsdatum(first);
        v.setbuchungszeitkat(mb.category, mb.holidayCategory, mb.holidayMonths, mb.bookedMonths,
                             mb.holidayMode);
        v.setbelegpositionen();
        ASSERT_EQ(v.nposcount, 3);
        EXPECT_EQ(v.opos(1).ebetrag, eur(m.base));
        EXPECT_EQ(v.opos(2).menge, Money::fromWhole(20));
        EXPECT_EQ(v.opos(2).ebetrag, eur("3.50"));
        EXPECT_EQ(v.opos(3).ebetrag, eur(m.surcharge));
        EXPECT_EQ(v.ngesbetrag, eur(m.total));
        EXPECT_EQ(v.nsumbz, eur(m.total));
        ASSERT_TRUE(v.write());
    }
    EXPECT_EQ(TestClient::queryRows(f.db(),
                                    QStringLiteral("SELECT count(*), sum(bzbetrag) FROM main.bbeleg WHERE "
                                                   "btyp = 'B' AND bvnr = ?"),
                                    {Value(agreement)}),
              QStringList{"12|27659600"}); // 4 x 223.83 + 8 x 233.83, in 1/10000 euro
}

} // namespace
} // namespace kita::test
