// The class of the next school year and the dates a batch end of bookings accepts.
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "occupancy/batchbelegung.h"
#include "support/clientfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// Only digits at the very start count, and the rest of the text is kept: "1a1" becomes "2a1",
// while "a3" stays. "9" shows the number gaining a digit, and " 4c" that a leading blank is
// dropped.
TEST(NextClass, OnlyTheLeadingNumberMovesUp)
{
    // A number of 0 means there is no class to move up, which is why "0" stays as it is just like
    // "Vorkl.".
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

// Today is fixed at 6 October 2025, so the dates expected below hold whenever the tests run.
class EndDates : public ClientFixture
{
protected:
    EndDates() : ClientFixture(ClientSetup().today(QDate(2025, 10, 6))) {}
};

TEST_F(EndDates, TheEndLiesInThisOrOneOfTheNextFiveYearsAndTheFollowUpEndsAfterIt)
{
    // checkdates() returns the message to show; an empty one means the dates are accepted.
    const QString ok;
    const QString past =
        QStringLiteral("Das Enddatum kann nur im aktuellen Jahr oder in der Zukunft liegen!");
    const QString far = QStringLiteral("Das gewählte Enddatum kann nicht so weit in der Zukunft liegen!");
    const QString empty =
        QStringLiteral("Bitte geben Sie das Datum an, zu dem die Buchungen beendet werden sollen!");
    const QString before = QStringLiteral("Das Ende der Folgebuchungen muss nach dem 31.08.2026 liegen!");
    // The cases sit on both sides of each limit. Only the year of the end counts: 1 January 2025
    // passes although it lies before today, 31 December 2030 is the last date accepted and 1
    // January 2031 the first refused. A follow-up must end at least one day after the end date,
    // and may have no end at all.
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

// The follow-up begins on the day after the end, here across a month boundary from 31.08. to
// 01.09.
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

// Client with the child tables installed, and helpers to add bookings and to read them all back as
// text.
class FollowUpRun : public ClientFixture
{
protected:
    FollowUpRun() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
    }
    // Without a second date the booking is left open-ended.
    qint64 booking(qint64 kind, const QDate &from, const QDate &to = QDate())
    {
        return addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(kind)},
                                                {QStringLiteral("art"), Value(QStringLiteral("0"))},
                                                {QStringLiteral("belvon"), Value(from)},
                                                {QStringLiteral("belbis"), Value(to)}});
    }
    // One line per booking in key order, so comparing two lists shows a changed date as well as an
    // added or removed booking. coalesce() is needed because joining a NULL date would turn the
    // whole line into NULL.
    QStringList bookings()
    {
        return queryRows(db(), QStringLiteral("SELECT kindnr || ' ' || coalesce(belvon, '') || '-' || "
                                              "coalesce(belbis, '') FROM belegung ORDER BY idnr"));
    }
};

// What a refused read stands for: while one stands, the client's file refuses reading a
// column of a table, from the first time another table was read on (empty: at once).
struct Refusal
{
    // An empty column stands for any column of the table.
    const char *table, *column, *after;
    bool seen = false;
};

// Authorizer callback of SQLite, which asks it while a statement is being compiled. SQLITE_DENY
// makes that compilation fail, so the program meets a real read error and not an empty result.
int refuse(void *data, int action, const char *table, const char *column, const char *, const char *)
{
    auto *r = static_cast<Refusal *>(data);
    if (action != SQLITE_READ || !table)
        return SQLITE_OK;
    // Once set, seen stays set, so the refusal also holds for later statements that do not touch
    // the after table.
    if (!*r->after || qstricmp(table, r->after) == 0)
        r->seen = true;
    return r->seen && qstricmp(table, r->table) == 0 && (!*r->column || qstricmp(column, r->column) == 0)
               ? SQLITE_DENY
               : SQLITE_OK;
}

// A booking whose child or whose neighbouring bookings cannot be read is neither ended nor
// followed up blind: the run stops with nothing changed, the failure told once.
TEST_F(FollowUpRun, AFailedReadOfTheChildOrTheOtherBookingsStopsTheRunWithNothingChanged)
{
    // This child leaves on 31 July 2026, before the end date of the run, so the leaving date
    // matters for its booking.
    const qint64 leaving =
        addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(QStringLiteral("Yılmaz"))},
                                         {QStringLiteral("status"), Value(QStringLiteral("+"))},
                                         {QStringLiteral("austrdat"), Value(QDate(2026, 7, 31))}});
    const qint64 staying =
        addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(QStringLiteral("Łukasik"))},
                                         {QStringLiteral("status"), Value(QStringLiteral("+"))}});
    const qint64 open = booking(leaving, QDate(2025, 9, 1));
    // Ended already, and followed by a newer booking.
    const qint64 ended = booking(staying, QDate(2025, 9, 1), QDate(2026, 8, 31));
    booking(staying, QDate(2026, 9, 1));
    // The first case refuses the leaving date from the start. The second lets belegung be read
    // until kind has been read, so the failure falls on a later look at the bookings.
    const struct
    {
        const char *what;
        qint64 key;
        Refusal refusal;
    } cases[] = {
        {"the child's leaving date", open, {"kind", "austrdat", ""}},
        {"the newer booking", ended, {"belegung", "", "kind"}},
    };
    for (const auto &c : cases) {
        const QStringList before = bookings();
        // Each case works on a copy, because the callback changes seen and the table is const.
        Refusal refusal = c.refusal;
        FollowUpBookingRun run;
        run.dEndDate = QDate(2026, 8, 31);
        run.lFolgeBuchung = true;
        // The messages are counted from here, so those of the case before do not mix in.
        const qsizetype told = prompter.messages().size();
        sqlite3_set_authorizer(session.sqlite().handle(), refuse, &refusal);
        run.run({Value(c.key)});
        // The callback must be removed before bookings() reads the table again, or the check
        // itself would be refused; it also points to a local variable that ends with this pass of
        // the loop.
        sqlite3_set_authorizer(session.sqlite().handle(), nullptr, nullptr);
        EXPECT_EQ(bookings(), before) << c.what;
        EXPECT_FALSE(run.done()) << c.what;
        const QStringList messages = prompter.messages().mid(told);
        EXPECT_EQ(messages.size(), 1) << c.what << ": " << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << c.what << ": " << messages.value(0).toStdString();
    }
}

} // namespace
} // namespace kita::test
