// The client provider over the system tables of a temporary installation: which clients
// of a group or diocese it lists and in which order, the facility-number check, the list
// from a text of numbers, and switching, scanning and returning to the starting client.

#include "data/boenv.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "ui/hooks.h"
#include "users/manprovider.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kita::test {
namespace {

// Fixture with client 1 active and six clients in three groups. Switching runs through a hook that
// notes each request, so the tests can compare the clients asked for with the client that is
// active afterwards.
class ClientProvider : public ClientFixture
{
protected:
    ClientProvider() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerUserTables();
        // The tables have to exist before the inserts below, and the groups and clients are
        // written with fixed numbers that the tests rely on.
        ASSERT_TRUE(createUserTables(db()));
        sql("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Nord', 'A'), (2, 'Süd', 'A'), "
            "(3, 'Fremd', 'B')");
        // Group 1: two main clients, one hidden, one client area of client 1.
        client(1, "Kita Zwerge", "Augsburg", "86150", "Zwerge", "4711", 0, false, 1);
        client(2, "Kita Amsel", "Augsburg", "86152", "Amsel", "4711", 0, false, 1);
        client(3, "Kita Verborgen", "Aichach", "86551", "Verborgen", "4711", 0, true, 1);
        client(4, "Bereich Krippe", "Augsburg", "86150", "Krippe", "4711", 1, false, 1);
        // Group 2 of the same diocese also holds client 2; group 3 is another diocese's.
        client(5, "Haus am See", "Dachau", "85221", "See", "", 0, false, 2);
        // Client 2 now has two memberships, with idnr 21 and 22. This is the case in which a list
        // over the diocese could name a client twice.
        member(2, 2);
        client(6, "Kita Fern", "Bamberg", "96047", "Fern", "", 0, false, 3);
        // currentUser() is shared by the whole process, so it is reset here and again in
        // TearDown() to keep the diocese out of other tests.
        currentUser() = xuser();
        currentUser().cdioezese = QStringLiteral("A");
        // The request is noted before the check, so a refused client appears in visits too. For
        // the refused one the context stays as it was, which is how a failed switch shows.
        uiHooks().clientActivator = [this](qint64 n) {
            visits << n;
            if (n != unopenable)
                ctx.setClient(QStringLiteral("K%1").arg(n), n);
        };
    }
    void TearDown() override { currentUser() = xuser(); }

    void sql(const char *statement, const Params &p = {})
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(statement), p)) << db().lastError().toStdString();
    }
    void client(qint64 n, const char *facility, const char *town, const char *plz, const char *name,
                const char *number, qint64 parent, bool hidden, qint64 group)
    {
        sql("INSERT INTO sys.sysman (mannr, id, einrichtng, ort, plz, name, einrnummer, parentnr, zenthide) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Value(n), Value(QStringLiteral("K%1").arg(n)), Value(QString::fromUtf8(facility)),
             Value(QString::fromUtf8(town)), Value(QString::fromUtf8(plz)), Value(QString::fromUtf8(name)),
             Value(QString::fromUtf8(number)), Value(parent), Value(hidden)});
        member(n, group);
    }
    void member(qint64 n, qint64 group)
    {
        // The key is built from both numbers, so one client can be in several groups: client 2 in
        // group 1 gives 21. It stays unique while group numbers have one digit.
        sql("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, ?)",
            {Value(n * 10 + group), Value(n), Value(group)});
    }

    QList<qint64> visits;
    // Number of the client that the hook refuses to open; 0 refuses none, as no client has that
    // number.
    qint64 unopenable = 0;
};

TEST_F(ClientProvider, ListsTheMainVisibleClientsOfTheGroupInItsOrder)
{
    const struct
    {
        qint64 group;
        bool byName, withHidden;
        QList<qint64> listed;
    } cases[] = {
        {1, false, false, {1, 2}},    // Augsburg 86150 before 86152
        {1, true, false, {2, 1}},     // Kita Amsel, Kita Zwerge
        {1, false, true, {3, 1, 2}},  // Aichach before Augsburg
        {1, true, true, {2, 3, 1}},   // Amsel, Verborgen, Zwerge
        {0, false, false, {1, 2, 5}}, // the diocese: client 2 once, Dachau last
        {3, false, false, {6}},       {9, false, false, {}},
    };
    for (const auto &c : cases) {
        boManProvider mp;
        mp.nmgrnr = c.group;
        mp.lsortbyname = c.byName;
        // The flag excludes hidden clients, so the column of the table is turned round.
        mp.lexcludehiddenmandanten = !c.withHidden;
        EXPECT_EQ(mp.fillmanarray(),
                  c.listed.isEmpty() ? boManProvider::Listed::None : boManProvider::Listed::Clients)
            << c.group;
        EXPECT_EQ(mp.amannr, c.listed) << c.group << c.byName << c.withHidden;
        EXPECT_EQ(mp.getmancount(), c.listed.size());
        // Filling also records the client active at that moment as the one to return to, even when
        // the list stays empty as for group 9.
        EXPECT_EQ(mp.norgmannr, 1);
    }
}

TEST_F(ClientProvider, SameFacilityNumbersOnlyForSeveralClientsSharingOneNumber)
{
    boManProvider mp;
    mp.nmgrnr = 1;
    ASSERT_EQ(mp.fillmanarray(), boManProvider::Listed::Clients);
    EXPECT_TRUE(mp.lsameeinrnummern);
    // With the hidden client 3 in the list, its new number 4712 stands beside the 4711 of clients
    // 1 and 2. The flag stays off for the rest of the test, so the later lists include hidden
    // clients too.
    mp.lexcludehiddenmandanten = false;
    sql("UPDATE sys.sysman SET einrnummer = '4712' WHERE mannr = 3");
    ASSERT_EQ(mp.fillmanarray(), boManProvider::Listed::Clients);
    EXPECT_FALSE(mp.lsameeinrnummern);
    mp.nmgrnr = 3;
    ASSERT_EQ(mp.fillmanarray(), boManProvider::Listed::Clients);
    EXPECT_FALSE(mp.lsameeinrnummern) << "a single client";
    mp.nmgrnr = 0;
    ASSERT_EQ(mp.fillmanarray(), boManProvider::Listed::Clients);
    EXPECT_FALSE(mp.lsameeinrnummern) << "client 5 has none";
}

TEST_F(ClientProvider, ActiveClientsOfTheGroupOperateInTheYear)
{
    // The group comes from this global setting here; nmgrnr of the provider is not set in this
    // test.
    setBoClientGroupNumber(1);
    sql("UPDATE sys.sysman SET betriebbis = '2024-07-31' WHERE mannr = 2");
    boManProvider mp;
    // Client 2 closed on 2024-07-31 and so drops out for 2025. For 2024 it is listed, since part
    // of a year is enough, and it comes first because Amsel sorts before Zwerge.
    mp.setactivemandantenofgroup(2025);
    EXPECT_EQ(mp.amannr, QList<qint64>{1});
    mp.setactivemandantenofgroup(2024);
    EXPECT_EQ(mp.amannr, (QList<qint64>{2, 1}));
    // An opening date after the year excludes client 1 as well. With client 2 closed before 2025,
    // nothing is left.
    sql("UPDATE sys.sysman SET betriebvon = '2026-01-01' WHERE mannr = 1");
    mp.setactivemandantenofgroup(2025);
    EXPECT_TRUE(mp.amannr.isEmpty());
    mp.setmandantenofgroup();
    EXPECT_EQ(mp.amannr, (QList<qint64>{2, 1})) << "no period asked";
}

TEST_F(ClientProvider, ListFromTextKeepsTheNumbersInTheirOrder)
{
    boManProvider mp;
    // The entries 0 and x are dropped and the repeated 12 is kept, so five entries give three
    // clients. An empty text returns false and also clears the list of the call before.
    EXPECT_TRUE(mp.fillmanarraybystr(QStringLiteral("12;0;x;15;12")));
    EXPECT_EQ(mp.amannr, (QList<qint64>{12, 15, 12}));
    EXPECT_FALSE(mp.fillmanarraybystr(QString()));
    EXPECT_EQ(mp.getmancount(), 0);
}

// Clients that cannot be read are not taken for none: the list says so, stays empty, and a
// scan over it visits no client.
TEST_F(ClientProvider, AListThatCannotBeReadIsToldApartFromNone)
{
    // Group 1 and the whole diocese (0) are both tried, as each must report a failed read.
    for (const qint64 group : {qint64(1), qint64(0)}) {
        boManProvider mp;
        mp.nmgrnr = group;
        {
            // One unreadable column of sysman is enough to turn the whole result into Unread. It
            // is confined to this block, and the checks after it confirm that no switch was tried.
            UnreadableColumn refused(session.sqlite().handle(), "sysman", "einrnummer");
            EXPECT_EQ(mp.fillmanarray(), boManProvider::Listed::Unread) << group;
            EXPECT_TRUE(mp.amannr.isEmpty()) << group;
            EXPECT_FALSE(mp.scanmandanten(group)) << group;
        }
        EXPECT_TRUE(visits.isEmpty()) << group;
        EXPECT_EQ(appContext().clientNumber(), 1);
    }
}

TEST_F(ClientProvider, SwitchesByIndexAndReturnsToTheStartingClient)
{
    boManProvider mp;
    mp.nmgrnr = 1;
    mp.lsortbyname = true;
    ASSERT_EQ(mp.fillmanarray(), boManProvider::Listed::Clients);
    // Indexes count from 1, so with two clients 0, 3 and -1 are out of range. They are turned down
    // before the hook is called, which is why visits stays empty.
    for (int idx : {0, 3, -1})
        EXPECT_FALSE(mp.setmandantbyidx(idx)) << idx;
    EXPECT_TRUE(visits.isEmpty());
    // Index 1 is client 2, as the list is sorted by name. setmandant() further down takes a client
    // number instead.
    EXPECT_TRUE(mp.setmandantbyidx(1));
    EXPECT_EQ(appContext().clientNumber(), 2);
    unopenable = 1;
    EXPECT_FALSE(mp.setmandant(1)) << "the client manager could not open it";
    EXPECT_EQ(appContext().clientNumber(), 2);
    unopenable = 0;
    mp.resetmandant();
    EXPECT_EQ(appContext().clientNumber(), 1);
    // The first 1 is the refused request and the second is the return by resetmandant().
    EXPECT_EQ(visits, (QList<qint64>{2, 1, 1}));

    // A list filled with no client active has none to return to.
    ctx.setClient(QString(), 0);
    // The new fill is what replaces the starting client 1 recorded earlier; without it
    // resetmandant() would still have a client to go back to.
    mp.fillmanarraybystr(QStringLiteral("2"));
    visits.clear();
    mp.resetmandant();
    EXPECT_TRUE(visits.isEmpty());
}

TEST_F(ClientProvider, ScanVisitsEachClientAndEndsOnTheStartingOne)
{
    boManProvider mp;
    mp.lexcludehiddenmandanten = false;
    QList<qint64> seen;
    // Each call that returns true has already switched to the next client. The call that returns
    // false switches back to the starting one, so a loop has to run to its end to leave the
    // context as it was.
    while (mp.scanmandanten(1)) {
        seen << appContext().clientNumber();
        // Stops a scan that does not end, instead of letting the test hang.
        ASSERT_LT(seen.size(), 10);
    }
    EXPECT_EQ(seen, (QList<qint64>{3, 1, 2}));
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_FALSE(mp.scanning());

    // A client that cannot be opened is passed over; an empty group changes nothing.
    unopenable = 2;
    seen.clear();
    // The same provider scans again from the beginning, since the run before had finished. Client
    // 2 is refused by the hook and the loop body does not see it.
    while (mp.scanmandanten(1))
        seen << appContext().clientNumber();
    EXPECT_EQ(seen, (QList<qint64>{3, 1}));
    visits.clear();
    EXPECT_FALSE(mp.scanmandanten(9));
    EXPECT_TRUE(visits.isEmpty());
    EXPECT_EQ(appContext().clientNumber(), 1);
}

TEST_F(ClientProvider, TheStartingClientIsBackAfterAnExceptionInTheRun)
{
    boManProvider mp;
    mp.nmgrnr = 1;
    ASSERT_EQ(mp.fillmanarray(), boManProvider::Listed::Clients);
    try {
        // The destructor of the guard runs while the exception leaves the block, so client 1 is
        // active again before the handler is entered.
        boManRestore restore(mp);
        ASSERT_TRUE(mp.setmandantbyidx(2));
        EXPECT_EQ(appContext().clientNumber(), 2);
        throw std::runtime_error("broken off");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(visits, (QList<qint64>{2, 1}));
}

} // namespace
} // namespace kita::test
