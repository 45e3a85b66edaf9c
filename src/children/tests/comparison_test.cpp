// Which values of two versions of a record count as different.

#include "children/comparison.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Two tables pin the rules down, with fixed dates throughout so that no result depends on the
// clock. The first hands pairs of values to valuesdiffer. The second runs the date checks while
// its table is being built, then compares the message and the refuse flag of each result with the
// expected ones. Since the loops use EXPECT, a failing row doesn't stop the rows after it.
TEST(Comparison, ValuesDifferAsTheirTexts)
{
    // Outer blanks don't count but case does: "Huber" with blanks around it equals "Huber", while
    // "huber" doesn't. The type doesn't count either: qint64 2 equals 2.0, and a null date or an
    // unset value equals a null string.
    const struct
    {
        Value a, b;
        bool differ;
    } cases[] = {
        {Value(QStringLiteral("Huber")), Value(QStringLiteral("  Huber ")), false},
        {Value(QStringLiteral("Huber")), Value(QStringLiteral("huber")), true},
        {Value(QDate()), Value(QDate()), false},
        {Value(QDate(2021, 3, 4)), Value(QDate(2021, 3, 5)), true},
        {Value(QDate()), Value(QString()), false},
        {Value(qint64(2)), Value(2.0), false},
        {Value(true), Value(false), true},
        {Value(), Value(QString()), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valuesdiffer(c.a, c.b), c.differ)
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}

TEST(Comparison, TheDateChecksOfTheChildModules)
{
    const QDate today(2025, 10, 6);
    const QDate geb(2021, 3, 4), anm(2022, 1, 10), first(2022, 9, 1);
    // Many rows sit in pairs on both sides of a limit. A birth date 365 days ahead gives a message
    // but isn't refused, one 366 days ahead is. An admission passes from 1 January 1990 up to 2000
    // days after today, and it may fall on the very day of birth, of registration or of the first
    // booking.
    const struct
    {
        DateCheck got;
        const char *message;
        // False beside a message means that the check objects but lets the date stand, as with a
        // registration dated tomorrow.
        bool refuse;
    } cases[] = {
        {gebdatumCheck(today.addDays(365), today), "Das angegebene Geburtsdatum liegt in der Zukunft!",
         false},
        {gebdatumCheck(today.addDays(366), today),
         "Das Geburtsdatum kann nicht so weit in der Zukunft liegen!", true},
        {gebdatumCheck(today, today), "", false},
        {anmdatumCheck(today.addDays(1), today), "Das Anmeldedatum kann nicht in der Zukunft liegen!", false},
        {aufndatumCheck(QDate(1989, 12, 31), today, QDate(), QDate()),
         "Sie haben ein ungültiges Aufnahmedatum angegeben.", true},
        {aufndatumCheck(QDate(1990, 1, 1), today, QDate(), QDate()), "", false},
        {aufndatumCheck(today.addDays(2000), today, QDate(), QDate()), "", false},
        {aufndatumCheck(today.addDays(2001), today, QDate(), QDate()),
         "Sie haben ein ungültiges Aufnahmedatum angegeben.", true},
        {aufndatumCheck(geb, today, geb, QDate()), "", false},
        {aufndatumCheck(geb.addDays(-1), today, geb, QDate()),
         "Das Aufnahmedatum kann nicht vor dem Geburtsdatum liegen.", true},
        {aufndatumCheck(anm, today, geb, anm), "", false},
        {aufndatumCheck(anm.addDays(-1), today, geb, anm),
         "Das Aufnahmedatum kann nicht vor dem Anmeldedatum liegen.", true},
        {aufndatumCheck(first, today, geb, anm, first), "", false},
        {aufndatumCheck(first.addDays(1), today, geb, anm, first),
         "Der Beginn der ersten Buchung (01.09.2022) liegt vor dem angegebenen Aufnahmedatum!\nDie Aufnahme "
         "des "
         "Kindes kann nicht nach Buchungsbeginn erfolgen!",
         true},
        {austrdatumCheck(QDate(2024, 7, 31), QDate()), "Sie haben noch kein Aufnahmedatum angegeben!", false},
        {austrdatumCheck(QDate(2022, 8, 31), first),
         "Das Austrittsdatum kann nicht vor dem Aufnahmedatum liegen.", true},
        {austrdatumCheck(first, first), "", false},
    };
    for (const auto &c : cases) {
        // The literals hold umlauts in UTF-8, so reading them as Latin-1 would make "ungültiges"
        // differ from the message.
        EXPECT_EQ(c.got.message, QString::fromUtf8(c.message));
        EXPECT_EQ(c.got.refuse, c.refuse) << c.message;
    }
}

} // namespace
} // namespace kita::test
