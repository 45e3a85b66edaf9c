// The booking screen's figures and checks over the booking engine: the category and
// time factor of weekly hours at and around the category boundaries, the funding
// status, the period rules, and the overlap check against the stored bookings.

#include "../../kitayear/tests/facilityfixture.h"
#include "children/bookingrules.h"
#include "children/childbos.h"

namespace kita::test {
namespace {

// The booking-time categories of the funding law: more than k hours a day on
// average (five days a week) up to k + 1 hours give category k and the time
// factor 0.25 k + 0.25.
struct HoursCase
{
    // Booked minutes of a whole week. 1500 are 25 hours, or exactly 5 a day over five days, which
    // still belongs to category 4; the single minute more in the next row opens category 5.
    int minutes;
    // Decimal hours with a comma, rounded to two places, not hours and minutes: 1501 / 60 is
    // 25.0167 and shows as 25,02.
    const char *weekly;
    int zeitkat;
    double factor;
    const char *text;
};
// The rows come in pairs, the last minute of a category and the first of the next. The formula
// above does not reach down to category 0: 300 minutes are exactly one hour a day, and the factor
// is then 0 instead of 0.25, with an empty label.
const HoursCase kHours[] = {
    {1500, "25,00", 4, 1.25, "über 4 bis incl. 5 Stunden"},
    {1501, "25,02", 5, 1.5, "über 5 bis incl. 6 Stunden"},
    {1800, "30,00", 5, 1.5, "über 5 bis incl. 6 Stunden"},
    {1801, "30,02", 6, 1.75, "über 6 bis incl. 7 Stunden"},
    {2100, "35,00", 6, 1.75, "über 6 bis incl. 7 Stunden"},
    {2101, "35,02", 7, 2.0, "über 7 bis incl. 8 Stunden"},
    {300, "5,00", 0, 0.0, ""},
    {301, "5,02", 1, 0.5, "über 1 bis incl. 2 Stunden"},
};

TEST(BookingHours, CategoryAndFactorAtTheBoundaries)
{
    bobuchungsfaktoren bf;
    boWeekTimes wt;
    for (const HoursCase &c : kHours) {
        SCOPED_TRACE(c.minutes);
        // The category from this result feeds both lookups below, so a wrong category shows up in
        // the factor and in the label as well.
        const BookingHours h = bookingHours(c.minutes, bf);
        EXPECT_EQ(h.weekly, QStringLiteral("Buchungsstd. wöchentlich: ") + QString::fromLatin1(c.weekly));
        EXPECT_EQ(h.zeitkat, c.zeitkat);
        EXPECT_DOUBLE_EQ(bf.getzeitfaktor(h.zeitkat), c.factor);
        // The labels contain an umlaut and therefore go through fromUtf8; fromLatin1 would turn
        // its two bytes into two characters.
        EXPECT_EQ(wt.getbelzeitstr(h.zeitkat, QStringLiteral("L"), 12), QString::fromUtf8(c.text));
    }
    // 1650 minutes are 27.5 hours a week, and divided by five days 5.50.
    EXPECT_EQ(bookingHours(1650, bf).average,
              QStringLiteral("Durchschnittliche, tägliche Buchungszeit: 5,50"));
}

TEST(FundingStatus, CasesOfTheStatusLabels)
{
    bobuchungsfaktoren bf;
    boWeekTimes wt;
    // The arguments start with the booking-time category; the third is the child's age. The second
    // goes with weighting factor 1 when it is 1 and with factor 2 when it is 4. The last two flags
    // are the manual switches, first funding on, then funding off.
    FundingStatus s = fundingStatus(0, 1, 4, false, false, false, bf, wt);
    EXPECT_TRUE(s.red);
    EXPECT_FALSE(s.sonderfall);
    EXPECT_EQ(s.text, QStringLiteral(
                          "Die durchschnittliche tägliche Buchungszeit muss mehr als eine Stunde ergeben!"));

    // Category 5 gives 0.25 * 5 + 0.25 = 1.5. The status prints it with a decimal comma, and a
    // whole weighting factor without decimals.
    s = fundingStatus(5, 1, 4, false, false, false, bf, wt);
    EXPECT_EQ(s.status, QStringLiteral("Förderung mit Buchungszeitfaktor 1,5 und Gewichtungsfaktor 1"));
    EXPECT_TRUE(s.foerderfaehig);
    EXPECT_FALSE(s.red);

    // Category 2 for a four-year-old: funded only by hand.
    s = fundingStatus(2, 1, 4, false, false, false, bf, wt);
    EXPECT_EQ(s.status, QStringLiteral("Keine Förderung!"));
    EXPECT_TRUE(s.red);
    // Same input as before except for the fifth argument: the manual switch alone turns the
    // refusal into funding and takes the red mark away.
    s = fundingStatus(2, 1, 4, false, true, false, bf, wt);
    EXPECT_EQ(
        s.status,
        QStringLiteral(
            "Sonderfall: Förderung mit Buchungszeitfaktor 0,75 und Gewichtungsfaktor 1 manuell aktiviert!"));
    EXPECT_FALSE(s.red);
    // The same category for a child under three is fundable.
    s = fundingStatus(2, 4, 2, false, false, false, bf, wt);
    EXPECT_TRUE(s.foerderfaehig);
    EXPECT_EQ(s.status, QStringLiteral("Förderung mit Buchungszeitfaktor 0,75 und Gewichtungsfaktor 2"));
    // Category 4 is refused here through the last argument, and the status names the manual switch
    // instead of the plain refusal.
    s = fundingStatus(4, 1, 4, false, false, true, bf, wt);
    EXPECT_EQ(s.status, QStringLiteral("Sonderfall: Die Förderung wurde manuell deaktiviert!"));
    EXPECT_TRUE(s.red);
}

TEST(BookingWeighting, DistrictFundingOnlyWhereTheDistrictPaysIt)
{
    // Three conditions have to hold together: the child's flag, a district that pays, and a
    // diocese other than F. Upper and lower case count alike, so op with k passes and f is refused
    // like F. An empty district is refused, an empty diocese is not.
    const struct
    {
        bool behindert;
        const char *bezirk, *dioezese;
        bool shown;
    } cases[] = {
        {true, "MF", "K", true},  {true, "OF", "T", true},   {true, "SW", "", true}, {true, "NB", "K", true},
        {true, "op", "k", true},  {true, "OB", "K", false},  {true, "", "K", false}, {true, "MF", "F", false},
        {true, "MF", "f", false}, {false, "MF", "K", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            bezirksfoerderung(c.behindert, QString::fromLatin1(c.bezirk), QString::fromLatin1(c.dioezese)),
            c.shown)
            << c.behindert << " " << c.bezirk << " " << c.dioezese;
}

TEST(BookingPeriod, RulesAgainstTheChildsDates)
{
    // Both dates are inclusive limits: the last row books exactly from the first to the last day
    // and gets no message, while 31.08.2024 and 01.08.2025, one day outside, are refused.
    const QDate aufn(2024, 9, 1), austr(2025, 7, 31);
    const struct
    {
        QDate von, bis;
        // A missing begin is reported when this is true and passed over when it is false, as the
        // first two rows show with the same empty period. The order of the dates and the child's
        // limits are checked even when it is false.
        bool final;
        QString portal;
        // Empty when the period is accepted. QString compares a null and an empty string as equal,
        // so the table need not tell them apart.
        QString message;
    } cases[] = {
        {QDate(), QDate(), true, QString(), QStringLiteral("Kein Beginndatum für die Buchung angegeben!")},
        {QDate(), QDate(), false, QString(), QString()},
        {QDate(2024, 9, 1), QDate(), true, QStringLiteral("Kivan"),
         QStringLiteral(
             "Kein Enddatum für die Buchung angegeben!\nDiese Angabe ist für die Kivan-Schnittstelle "
             "notwendig.")},
        {QDate(2024, 8, 31), QDate(), false, QString(),
         QStringLiteral(
             "Der Beginn der Betreuungsbuchung kann nicht vor dem Aufnahmedatum (01.09.2024) des Kindes "
             "liegen!")},
        {QDate(2024, 10, 1), QDate(2024, 9, 30), false, QString(),
         QStringLiteral("Das Ende der Betreuungsbuchung kann nicht vor dem Beginn liegen!")},
        {QDate(2024, 10, 1), QDate(2025, 8, 1), false, QString(),
         QStringLiteral(
             "Das Ende der Betreuungsbuchung kann nicht hinter dem Austrittsdatum (31.07.2025) des "
             "Kindes liegen!")},
        {QDate(2024, 9, 1), QDate(2025, 7, 31), true, QStringLiteral("LittleBird"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bookingPeriodMessage(c.von, c.bis, c.final, aufn, austr, c.portal), c.message);
}

// gtest builds a new fixture object for each TEST_F, so the FacilityDb part is constructed anew
// with it.
class StoredBookings : public ::testing::Test, public FacilityDb
{
};

TEST_F(StoredBookings, TheSaveChecksTheBookingsStoredSinceTheScreenOpened)
{
    const qint64 kind = addKind(QStringLiteral("Meier"), QDate(2021, 5, 3), QDate(2024, 9, 1));
    BookingRow b;
    b.von = QDate(2024, 9, 1);
    // The day before the new booking's begin on 1 April: the two periods touch without sharing a
    // day, so the first check has to find no conflict.
    b.bis = QDate(2025, 3, 31);
    b.zeiten = weekOf("07:00", "12:00");
    addBuchung(kind, b);
    // The list of the opened screen knows only the first booking.
    bokindbelegungen opened;
    // Read once and not again in this test. The list therefore stays as it was while the table
    // gains a second booking.
    opened.getbuchungsdaten(kind);
    const QDate von(2025, 4, 1);
    EXPECT_EQ(bookingConflictMessage(opened, von, QDate(), QStringLiteral("0"), 0, false), QString());
    // Another workstation stores an open standard booking from 1 April.
    b.von = von;
    b.bis = QDate();
    // From here the stored standard bookings cover 1 September 2024 onwards without an end. The
    // August holiday below thus lies wholly before them and fails at both its begin and its end,
    // while the October one falls inside the first booking.
    addBuchung(kind, b);
    // Still no message, because this function judges by the list handed to it. The next call takes
    // the child's number instead and looks at the stored rows, where the begin of 1 April is now
    // taken.
    EXPECT_EQ(bookingConflictMessage(opened, von, QDate(), QStringLiteral("0"), 0, false), QString());
    EXPECT_EQ(
        storedBookingConflictMessage(kind, von, QDate(), QStringLiteral("0"), 0, false),
        QStringLiteral("Ungültiger Buchungszeitraum:\nBeginn der Buchung mit bereits bestehender Buchung "
                       "identisch"));
    // A holiday booking needs standard bookings at its begin and its end.
    EXPECT_EQ(storedBookingConflictMessage(kind, QDate(2024, 8, 1), QDate(2024, 8, 10), QStringLiteral("F"),
                                           0, false),
              QStringLiteral("Ungültiger Buchungszeitraum:\nZu Beginn der Buchung existiert keine "
                             "Regelbuchung\rZum Buchungsende existiert keine Regelbuchung"));
    // A short-term booking inside a standard booking: refused unless a school child.
    EXPECT_NE(storedBookingConflictMessage(kind, QDate(2024, 10, 1), QDate(2024, 10, 10), QStringLiteral("K"),
                                           0, false),
              QString());
    // The same period and type as in the call before; only the last argument, the school child
    // flag, differs and lifts the refusal.
    EXPECT_EQ(storedBookingConflictMessage(kind, QDate(2024, 10, 1), QDate(2024, 10, 10), QStringLiteral("K"),
                                           0, true),
              QString());
}

} // namespace
} // namespace kita::test
