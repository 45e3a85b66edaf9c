// The year and month plans: which bookings of a child show in the window, cut where a
// newer one begins, and which children are listed.
#include "data/clientschema.h"
#include "occupancy/jahresbelegung.h"
#include "occupancyfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// Feeds small sets of children and bookings to the plan object and compares its result as one line
// of text. child() and booking() write the rows, showbelegung() reads them for the year and group
// set beforehand, and plan() turns the children and their bars into text such as "B:from-to
// from-to|D:". Each test builds its own data on an empty client whose date is 19 March 2025.
class YearPlan : public ClientFixture
{
protected:
    YearPlan()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 19)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void child(qint64 nr, const char *name, const QDate &leave = QDate(), qint64 grunr = 0)
    {
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, aufndat, austrdat, "
                                     "status, grunr) VALUES (?, ?, 'Kim', ?, ?, '+', ?)"),
                      {nr, QString::fromLatin1(name), QDate(2020, 9, 1), leave, grunr}));
    }
    // An invalid end date stands for an open end. Without times the booking is stored with an
    // empty week, which the first test uses for child G.
    void booking(qint64 kindnr, const QDate &von, const QDate &bis, bool times = true)
    {
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten) "
                                     "VALUES (?, ?, '0', ?, ?, ?)"),
                      {++last, kindnr, von, bis, times ? occupancyWeek("07:00", "12:00") : QString()}));
    }
    // Bars are joined in the order the plan holds them, so the expected texts also fix that a
    // newer booking comes before the older one.
    static QString bars(const JahresbelegungKind &k)
    {
        QStringList out;
        for (const auto &b : k.bars)
            out << b.from.toString(QStringLiteral("dd.MM.yy")) + u'-' +
                       b.to.toString(QStringLiteral("dd.MM.yy"));
        return out.join(u' ');
    }
    static QString plan(const bojahresbelegung &p)
    {
        QStringList out;
        for (const auto &k : p.kinder)
            out << k.name + u':' + bars(k);
        return out.join(u'|');
    }
    qint64 last = 0;
};

TEST_F(YearPlan, NewerBookingsCutOlderOnesAndTheWindowDecidesWhoIsListed)
{
    const QDate open;
    child(1, "A", QDate(2025, 5, 15));
    booking(1, QDate(2024, 3, 1), open);
    child(2, "B");
    booking(2, QDate(2024, 10, 1), open);
    booking(2, QDate(2025, 2, 1), open);
    child(3, "C");
    booking(3, QDate(2023, 9, 1), open);
    booking(3, QDate(2024, 6, 1), open);
    child(4, "D");
    child(5, "E");
    booking(5, QDate(2022, 9, 1), QDate(2023, 7, 31));
    child(6, "F");
    booking(6, QDate(2024, 1, 1), QDate(2024, 8, 15));
    child(7, "G");
    booking(7, QDate(2024, 9, 1), open);
    booking(7, QDate(2025, 1, 1), open, false);

    bojahresbelegung year;
    year.nkitayear = 2024;
    ASSERT_TRUE(year.showbelegung());
    // A's open booking stops at the leaving date. B's first booking ends on 31 January because the
    // next begins on 1 February. D has no booking and is listed without a bar, but E and F, whose
    // bookings ended before September 2024, are not listed. G's later booking has no times, so it
    // neither shows nor cuts the earlier one.
    EXPECT_EQ(plan(year), QStringLiteral("A:01.09.24-15.05.25|B:01.02.25-31.08.25 01.10.24-31.01.25|"
                                         "C:01.09.24-31.08.25|D:|G:01.09.24-31.08.25"));

    // The month plan of the same year covers 16 months, from July before the kindergarten year to
    // October after it.
    bojahresbelegung month(true);
    month.nkitayear = 2024;
    ASSERT_TRUE(month.showbelegung());
    EXPECT_EQ(month.windowbegin(), QDate(2024, 7, 1));
    EXPECT_EQ(month.windowend(), QDate(2025, 10, 31));
    // From July the older booking of C and F's booking ending in August show as well.
    EXPECT_EQ(plan(month), QStringLiteral("A:01.07.24-15.05.25|B:01.02.25-31.10.25 01.10.24-31.01.25|"
                                          "C:01.07.24-31.10.25|D:|F:01.07.24-15.08.24|G:01.09.24-31.10.25"));
}

TEST_F(YearPlan, AGroupWithoutChildrenSaysSoAndKeepsThePlanShown)
{
    child(1, "A", QDate(), 5);
    booking(1, QDate(2024, 9, 1), QDate());
    child(2, "B");
    booking(2, QDate(2024, 9, 1), QDate());
    bojahresbelegung year;
    year.nkitayear = 2024;
    year.ngrunr = 5;
    ASSERT_TRUE(year.showbelegung());
    EXPECT_EQ(plan(year), QStringLiteral("A:01.09.24-31.08.25"));
    prompter.expectMessage(QStringLiteral("Der Gruppe sind keine Kinder zugeordnet!"));
    // No child has group 6. The call fails with a message of its own, and the children read for
    // group 5 stay in the plan.
    year.ngrunr = 6;
    EXPECT_FALSE(year.showbelegung());
    EXPECT_EQ(plan(year), QStringLiteral("A:01.09.24-31.08.25"));
    prompter.expectMessage(QStringLiteral("Keine aktiven Kinder gefunden!"));
    // Group 0 means no restriction. In 2010 no child had joined yet, which leads to the other
    // message.
    year.ngrunr = 0;
    year.nkitayear = 2010;
    EXPECT_FALSE(year.showbelegung());
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(YearPlan, ABookingTableThatCannotBeReadIsToldOnceAndIsNoFindingOfNoChildren)
{
    child(1, "A");
    booking(1, QDate(2024, 9, 1), QDate());
    // Only the bookings become unreadable. The children can still be read, so a plan that ignored
    // the error might pass for one without bookings.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE main.belegung RENAME TO belegung_alt")));
    bojahresbelegung year;
    year.nkitayear = 2024;
    // Messages are counted from here, so that a second one, such as the finding of no children,
    // would be noticed.
    const qsizetype before = prompter.messages().size();
    EXPECT_FALSE(year.showbelegung());
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
        << told.first().toStdString();
    EXPECT_TRUE(year.kinder.isEmpty());
}

} // namespace
