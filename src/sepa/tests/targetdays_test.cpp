// The days on which direct debits are settled, and the collection dates refused for them.

#include "sepa/targetdays.h"

#include <gtest/gtest.h>

using namespace kita;

TEST(TargetDays, WeekendsAndTheSixHolidaysOfThePaymentSystemAreNoCollectionDays)
{
    const struct
    {
        QDate date;
        bool open;
        QDate next;
    } cases[] = {
        {QDate(2027, 1, 1), false, QDate(2027, 1, 4)},   // New Year's Day, a Friday
        {QDate(2027, 1, 5), true, QDate(2027, 1, 5)},    // an ordinary Tuesday
        {QDate(2027, 1, 6), true, QDate(2027, 1, 6)},    // Epiphany: a holiday in Bavaria only
        {QDate(2027, 3, 26), false, QDate(2027, 3, 30)}, // Good Friday, then Easter Monday
        {QDate(2027, 3, 29), false, QDate(2027, 3, 30)}, // Easter Monday
        {QDate(2026, 5, 1), false, QDate(2026, 5, 4)},   // 1 May, a Friday
        {QDate(2026, 12, 24), true, QDate(2026, 12, 24)},  {QDate(2026, 12, 25), false, QDate(2026, 12, 28)},
        {QDate(2025, 10, 18), false, QDate(2025, 10, 20)}, // a Saturday
    };
    for (const auto &c : cases) {
        EXPECT_EQ(istargettag(c.date), c.open) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(nexttargettag(c.date), c.next) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(TargetDays, ACollectionDateBeforeTheAnnouncedDueDateOrOnAHolidayIsNamed)
{
    EXPECT_EQ(checkcollectiondate(QDate(2027, 1, 5), QDate(2027, 1, 5)), QString());
    EXPECT_EQ(checkcollectiondate(QDate(2027, 1, 7), QDate(2027, 1, 5)), QString());
    EXPECT_EQ(checkcollectiondate(QDate(2027, 1, 4), QDate(2027, 1, 5)),
              QStringLiteral("Der 04.01.2027 liegt vor dem angekündigten Fälligkeitstag 05.01.2027: die "
                             "Lastschriften dürfen nicht vor ihm eingezogen werden."));
    EXPECT_EQ(checkcollectiondate(QDate(2027, 1, 1), QDate()),
              QStringLiteral("Am 01.01.2027 werden keine Lastschriften ausgeführt (Wochenende oder Feiertag "
                             "des Zahlungsverkehrs); die Bank zieht sie erst am 04.01.2027 ein."));
}
