// Booking list and contract periods of a child: clashes of periods and coverage
// by standard bookings.
#include "facilityfixture.h"
#include "kitayear/kindbelegungen.h"
#include "kitayear/kindvertraege.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}
const QDate open;

bokindbelegungen listOf(std::initializer_list<bokindbelegungen::Row> rows)
{
    bokindbelegungen b;
    b.initbuchungsarray(int(rows.size()));
    for (const auto &r : rows)
        b.addbuchung(r);
    return b;
}
} // namespace

TEST(BookingList, ClashWithBookingOfTheSameKind)
{
    struct Case
    {
        QDate otherVon, otherBis, von, bis;
        const char *art;
        const char *text; // "" for no clash
    };
    const Case cases[] = {
        // same begin, whatever the ends
        {d(2024, 9, 1), open, d(2024, 9, 1), d(2025, 1, 31), "0",
         "Beginn der Buchung mit bereits bestehender Buchung identisch"},
        // two open periods of one kind never clash unless they begin on the same day
        {d(2024, 8, 1), open, d(2024, 9, 1), open, "0", ""},
        // a new open period beginning inside a closed one
        {d(2024, 1, 1), d(2024, 12, 31), d(2024, 3, 1), open, "0",
         "Buchung beginnt im Zeitraum einer anderen Buchung"},
        {d(2024, 1, 1), d(2024, 12, 31), d(2025, 1, 1), open, "0", ""},
        // a closed period that reaches the begin of an open one
        {d(2024, 8, 1), open, d(2024, 7, 1), d(2024, 8, 31), "0",
         "Andere Buchung beginnt im Zeitraum dieser Buchung"},
        {d(2024, 8, 1), open, d(2024, 7, 1), d(2024, 7, 31), "0", ""},
        // an open period that began before a closed one does not clash with it
        {d(2024, 1, 1), open, d(2024, 3, 1), d(2024, 4, 30), "0", ""},
        // two closed periods
        {d(2024, 1, 1), d(2024, 6, 30), d(2024, 6, 30), d(2024, 8, 31), "0",
         "Buchungszeitraum überschneidet sich mit einer bestehenden Buchung"},
        {d(2024, 1, 1), d(2024, 6, 30), d(2024, 7, 1), d(2024, 8, 31), "0", ""},
        // another kind never clashes
        {d(2024, 9, 1), open, d(2024, 9, 1), open, "A", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.von.toString(Qt::ISODate).toStdString() + " " + c.text);
        bokindbelegungen b = listOf({{7, c.otherVon, c.otherBis, QStringLiteral("0")}});
        EXPECT_EQ(b.iszeitraumkonflikt(c.von, c.bis, QString::fromLatin1(c.art), 0), *c.text != 0);
        EXPECT_EQ(b.ckonflikttext, QString::fromUtf8(c.text));
        EXPECT_EQ(b.nkonfliktbuchung, *c.text ? 1 : 0);
        // The booking being edited is left out of the comparison.
        EXPECT_FALSE(b.iszeitraumkonflikt(c.von, c.bis, QString::fromLatin1(c.art), 7));
    }
}

TEST(BookingList, CoverageByStandardBookings)
{
    // Standard bookings 1.1.-15.3.2025 and from 16.3.2025 open (latest first).
    bokindbelegungen b = listOf({{2, d(2025, 3, 16), open, QStringLiteral("0")},
                                 {1, d(2025, 1, 1), d(2025, 3, 15), QStringLiteral("0")},
                                 {3, d(2024, 9, 1), d(2024, 12, 31), QStringLiteral("A")}});
    // Begin in the first, end in the second.
    EXPECT_TRUE(b.isregelbuchung(d(2025, 3, 1), d(2025, 3, 31), 0));
    EXPECT_EQ(b.ckonflikttext, QString());
    // An open period needs only its begin covered.
    EXPECT_TRUE(b.isregelbuchung(d(2025, 2, 1), open, 0));
    // Before the first standard booking neither begin nor end lies in one.
    EXPECT_FALSE(b.isregelbuchung(d(2024, 10, 1), d(2024, 11, 30), 0));
    EXPECT_EQ(b.ckonflikttext, QStringLiteral("Zu Beginn der Buchung existiert keine Regelbuchung\r"
                                              "Zum Buchungsende existiert keine Regelbuchung"));

    // A begin on the last day of a closed standard booking is not covered (it must
    // lie before the running end), an end on that day is.
    bokindbelegungen c = listOf({{1, d(2025, 1, 1), d(2025, 3, 15), QStringLiteral("0")}});
    EXPECT_FALSE(c.isregelbuchung(d(2025, 3, 15), d(2025, 3, 15), 0));
    EXPECT_EQ(c.ckonflikttext, QStringLiteral("Zu Beginn der Buchung existiert keine Regelbuchung"));
    EXPECT_TRUE(c.isregelbuchung(d(2025, 2, 1), d(2025, 3, 15), 0));
    // The booking edited does not cover itself.
    EXPECT_FALSE(c.isregelbuchung(d(2025, 2, 1), d(2025, 3, 1), 1));

    // Without any booking both texts, or only the begin text for an open end.
    bokindbelegungen none;
    EXPECT_FALSE(none.isregelbuchung(d(2025, 2, 1), open, 0));
    EXPECT_EQ(none.ckonflikttext, QStringLiteral("Zu Beginn der Buchung existiert keine Regelbuchung"));
    EXPECT_FALSE(none.iszeitraumkonflikt(d(2025, 2, 1), open, QStringLiteral("0"), 0));
}

TEST(BookingList, ReadsTheChildsBookingsLatestFirst)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok);
    const qint64 k = f.addKind(QStringLiteral("Anna"), d(2020, 3, 10), d(2023, 9, 1));
    BookingRow b;
    b.von = d(2023, 9, 1);
    b.bis = d(2024, 8, 31);
    const qint64 first = f.addBuchung(k, b);
    b.von = d(2024, 9, 1);
    b.bis = QDate();
    b.art = QStringLiteral("A");
    f.addBuchung(k, b);
    bokindbelegungen list;
    ASSERT_TRUE(list.getbuchungsdaten(k));
    EXPECT_EQ(list.nbuchungen, 2);
    EXPECT_EQ(list.ckindname, QStringLiteral("Kind Anna"));
    EXPECT_EQ(list.dkindaufnahme, d(2023, 9, 1));
    EXPECT_EQ(list.aba[1].art, QStringLiteral("A"));
    EXPECT_EQ(list.aba[2].idnr, first);
    EXPECT_FALSE(list.aba[1].bis.isValid());
    EXPECT_FALSE(list.getbuchungsdaten(k + 1));
    EXPECT_EQ(list.nbuchungen, 0);
}

TEST(Contracts, ReachOpenEndAndClashes)
{
    FacilityDb f;
    ASSERT_TRUE(f.ok);
    f.ctx.setToday(d(2025, 3, 15));
    const qint64 k = f.addKind(QStringLiteral("Anna"), d(2020, 3, 10), d(2023, 9, 1));
    auto contract = [&](qint64 nr, const QDate &von, const QDate &bis) {
        f.db().exec(QStringLiteral(
                        "INSERT INTO main.vertrag (vgnr, kindnr, vertragvon, vertragbis, status, substatus) "
                        "VALUES (?, ?, ?, ?, 'A', '')"),
                    {nr, k, von, bis});
    };
    contract(1, d(2023, 9, 1), d(2024, 8, 31));
    contract(2, d(2024, 9, 1), QDate());
    bokindvertraege v;
    ASSERT_TRUE(v.getvertragsdaten(k));
    EXPECT_EQ(v.nvertraege, 2);
    EXPECT_TRUE(v.lopenend);
    EXPECT_EQ(v.nopenendidx, 1); // the latest contract comes first
    EXPECT_EQ(v.dlastend, d(2025, 8, 31));
    EXPECT_EQ(v.getvertragsnr(2), 1);
    EXPECT_EQ(v.getvertragsnr(3), 0);

    EXPECT_TRUE(v.iszeitraumkonflikt(d(2024, 9, 1), d(2024, 9, 30), 0));
    EXPECT_EQ(v.ckonflikttext,
              QStringLiteral("Beginn des Vertrags mit bereits bestehendem Vertrag identisch"));
    EXPECT_EQ(v.nkonfliktvertrag, 1);
    EXPECT_FALSE(v.iszeitraumkonflikt(d(2024, 9, 1), d(2024, 9, 30), 2)); // its own row
    EXPECT_TRUE(v.iszeitraumkonflikt(d(2024, 3, 1), QDate(), 2));
    EXPECT_EQ(v.ckonflikttext, QStringLiteral("Vertrag beginnt im Zeitraum eines anderen Vertrags"));
    EXPECT_TRUE(v.iszeitraumkonflikt(d(2024, 1, 1), d(2024, 12, 31), 1));
    EXPECT_EQ(v.ckonflikttext, QStringLiteral("Anderer Vertrag beginnt im Zeitraum dieses Vertrags"));
    EXPECT_TRUE(v.iszeitraumkonflikt(d(2024, 1, 1), d(2024, 12, 31), 2));
    EXPECT_EQ(v.ckonflikttext,
              QStringLiteral("Vertragszeitraum überschneidet sich mit einem bestehenden Vertrag"));

    EXPECT_TRUE(v.issamevertragszeitraum(d(2024, 9, 1), QDate())); // two empty ends are equal
    EXPECT_EQ(v.nvertragnr, 2);
    EXPECT_FALSE(v.issamevertragszeitraum(d(2024, 9, 1), d(2025, 8, 31)));

    // Closed contracts only: the latest date, no open end.
    bokindvertraege none;
    EXPECT_FALSE(none.getvertragsdaten(k + 1));
    EXPECT_FALSE(none.lopenend);
    EXPECT_FALSE(none.dlastend.isValid());
}
