// The class of the next school year and the dates a batch end of bookings accepts.
#include "occupancy/batchbelegung.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(NextClass, OnlyTheLeadingNumberMovesUp)
{
    const struct
    {
        const char *before, *after;
        int number;
    } cases[] = {{"3a", "4a", 3},   {"9", "10", 9},         {"10b", "11b", 10}, {"1a1", "2a1", 1},
                 {"2.1", "3.1", 2}, {"a3", "a3", 0},        {"", "", 0},        {"0", "0", 0},
                 {" 4c", "5c", 4},  {"Vorkl.", "Vorkl.", 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(nextClassText(QString::fromUtf8(c.before)), QString::fromUtf8(c.after)) << c.before;
        EXPECT_EQ(classNumber(QString::fromUtf8(c.before)), c.number) << c.before;
    }
}

class EndDates : public ClientFixture
{
protected:
    EndDates() : ClientFixture(ClientSetup().today(QDate(2025, 10, 6))) {}
};

TEST_F(EndDates, TheEndLiesInThisOrOneOfTheNextFiveYearsAndTheFollowUpEndsAfterIt)
{
    const QString ok;
    const QString past =
        QStringLiteral("Das Enddatum kann nur im aktuellen Jahr oder in der Zukunft liegen!");
    const QString far = QStringLiteral("Das gewählte Enddatum kann nicht so weit in der Zukunft liegen!");
    const QString empty =
        QStringLiteral("Bitte geben Sie das Datum an, zu dem die Buchungen beendet werden sollen!");
    const QString before = QStringLiteral("Das Ende der Folgebuchungen muss nach dem 31.08.2026 liegen!");
    const struct
    {
        QDate end;
        bool folge;
        QDate folgeBis;
        QString message;
    } cases[] = {
        {QDate(2030, 12, 31), false, QDate(), ok},
        {QDate(2031, 1, 1), false, QDate(), far},
        {QDate(2025, 1, 1), false, QDate(), ok},
        {QDate(2024, 12, 31), false, QDate(), past},
        {QDate(), false, QDate(), empty},
        {QDate(2026, 8, 31), true, QDate(), ok},
        {QDate(2026, 8, 31), true, QDate(2026, 9, 1), ok},
        {QDate(2026, 8, 31), true, QDate(2026, 8, 31), before},
        {QDate(2026, 8, 31), true, QDate(2025, 7, 31), before},
        // Without follow-ups their end date plays no part.
        {QDate(2026, 8, 31), false, QDate(2025, 7, 31), ok},
    };
    for (const auto &c : cases) {
        FollowUpBookingRun run;
        run.dEndDate = c.end;
        run.lFolgeBuchung = c.folge;
        run.dFolgeBis = c.folgeBis;
        EXPECT_EQ(run.checkdates(), c.message) << c.end.toString().toStdString();
    }
}

TEST_F(EndDates, TheQuestionNamesTheFollowUpsBegin)
{
    FollowUpBookingRun run;
    run.dEndDate = QDate(2026, 8, 31);
    EXPECT_EQ(run.question(),
              QStringLiteral("Möchten Sie wirklich alle markierten Buchungen zum 31.08.2026 beenden?"));
    run.lFolgeBuchung = true;
    EXPECT_EQ(run.question(),
              QStringLiteral("Möchten Sie wirklich alle markierten Buchungen zum 31.08.2026 beenden "
                             "und eine Folgebuchung gültig ab 01.09.2026 anlegen?"));
}

} // namespace
} // namespace kita::test
