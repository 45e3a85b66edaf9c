// The client manager over a temporary local installation: the client scan, the client
// login, switching and the group lookups.

#include "app/xapplication.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"
#include "users/xmandant.h"

#include <QDir>

using namespace kita;
using namespace kita::test;

namespace {

// The client selection: answers with a prepared number and counts how often it was asked.
int g_asked = 0;
// Zero plays a cancelled selection. Both globals outlive a test, so SetUp puts them back to 0.
qint64 g_answer = 0;
// SetUp registers it with the form factory, so a login that has to ask gets g_answer at once and
// no window opens.
class SelectStandIn : public ManagedForm
{
public:
    QString name() const override { return QStringLiteral("sysSelectMandant"); }
    QString caption() const override { return name(); }
    bool isModal() const override { return true; }
    Value run() override
    {
        // Counted before the answer is given, so a cancelled selection counts as asked too.
        ++g_asked;
        return Value(g_answer);
    }
    void activate() override {}
    // The factory function makes the form with new, so it frees itself here and must not be
    // touched after release().
    void release() override { delete this; }
    QObject *object() override { return &m_object; }

private:
    QObject m_object;
};

// Each test fills the system tables through sql() and addClient() and then makes its own xmandant
// over app. Messages are part of the result: a test announces the ones it provokes before the call
// that shows them.
class ClientManagerTest : public ClientFixture
{
protected:
    ClientManagerTest() : ClientFixture(ClientSetup().unopened().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // The paths end in a slash because names are appended to them directly: the data path and
        // "K5" give ".../daten/K5".
        app.cnetpath = dir.path() + u'/';
        app.cdatapath = dir.path() + QStringLiteral("/daten/");
        app.csyspath = dir.path() + QStringLiteral("/system/");
        app.ctmppath = dir.path() + QStringLiteral("/tmp/");
        app.Ini.cinifilename = dir.path() + QStringLiteral("/ws.ini");
        // A passing session that creates the system and user tables. They must exist before sql()
        // can insert a client, and the session is closed again so that each test starts without an
        // open one.
        Session s;
        ASSERT_TRUE(s.open(dir.path() + QStringLiteral("/scratch"), app.csyspath))
            << s.lastError().toStdString();
        ASSERT_TRUE(createSystemTables(s.connection()));
        ASSERT_TRUE(createUserTables(s.connection()));
        s.close();
        formFactory().add(QStringLiteral("sysSelectMandant"),
                          [](const QList<Value> &) { return new SelectStandIn; });
        g_asked = 0;
        g_answer = 0;
    }
    void TearDown() override
    {
        // Both lists are printed on failure: messages shown without being announced, and announced
        // ones that never came.
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
    }

    // Writes to the system database over a connection of its own, past the manager under test. A
    // failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    void sql(const QString &statement, const Params &params = {})
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(app.csyspath + QStringLiteral("DIDI.db")));
        ASSERT_TRUE(c.exec(statement, params)) << c.lastError().toStdString();
    }
    // A client with its database; group 0 for none.
    void addClient(qint64 mannr, qint64 group = 0, bool withDatabase = true)
    {
        // The number runs through all the names: client 5 gets the id and folder K5, the facility
        // "Kita 5" and the name "Träger 5", which the expected messages and captions rely on.
        const QString id = QStringLiteral("K%1").arg(mannr);
        sql(QStringLiteral("INSERT INTO sysman (mannr, id, einrichtng, name) VALUES (?, ?, ?, ?)"),
            {Value(mannr), Value(id), Value(QStringLiteral("Kita %1").arg(mannr)),
             Value(QStringLiteral("Träger %1").arg(mannr))});
        // The membership row takes the client's number as its own idnr. A test that adds a second
        // membership by hand therefore picks a free one, such as 10 or 70.
        if (group > 0)
            sql(QStringLiteral("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, ?)"),
                {Value(mannr), Value(mannr), Value(group)});
        // Without this step the client is listed in sysman but opening it fails with the message
        // about the missing DIDI.db.
        if (withDatabase) {
            ASSERT_TRUE(data_create_db(app.cdatapath + id));
        }
    }
    // Gives only the last part of the path, so a test can compare with "K3" whatever the temporary
    // folder is called. Empty when there is no session or it is closed.
    QString openFolder(const xmandant &man) const
    {
        return man.session() && man.session()->isOpen() ? QDir(man.session()->clientFolder()).dirName()
                                                        : QString();
    }

    xapplication app;
};

// The clients stand in ascending order, the order in which the scan is expected to visit them. The
// locked and the remembered client must be among them, and may be the same one.
struct ScanCase
{
    QList<qint64> clients;
    qint64 locked;     // held by another session
    qint64 remembered; // active before the scan
};

class ClientScanTest : public ClientManagerTest, public ::testing::WithParamInterface<ScanCase>
{
};

TEST_P(ClientScanTest, VisitsEveryClientOnceAndReturnsToTheRememberedOne)
{
    const ScanCase &c = GetParam();
    for (qint64 n : c.clients)
        addClient(n);
    xmandant man(app);
    // opendb() opens the client whose number stands in nmannr, so the number is set first.
    man.nmannr = c.remembered;
    ASSERT_TRUE(man.opendb());
    // Stays open to the end of the test, so the exclusive open of this client fails during the
    // scan while the others succeed.
    Session other;
    ASSERT_TRUE(other.openExisting(app.cdatapath + QStringLiteral("K%1").arg(c.locked), app.csyspath));

    // Announced once: the scan reports the locked client a single time and goes on with the next.
    prompter.expectMessage(
        QStringLiteral("Der Mandant Träger %1 kann nicht exclusiv geöffnet werden!").arg(c.locked));
    QList<qint64> visited;
    while (man.scanmandanten(QStringLiteral("exclusive"))) {
        visited << man.nmannr;
        // Code that works through the current session has to reach the client just visited, so the
        // two must match at every step.
        ASSERT_EQ(currentSession(), man.session());
        EXPECT_EQ(man.session()->clientHold().mode(), ClientHold::Mode::Exclusive);
        // Stops a scan that would never end; the longest case has nine clients.
        ASSERT_LT(visited.size(), 20);
    }
    // The lists are compared whole, so order and repeats count: clients 3, 5, 9 with 5 locked must
    // give exactly 3, 9.
    QList<qint64> expected = c.clients;
    expected.removeOne(c.locked);
    EXPECT_EQ(visited, expected);
    // The call that returned false has also ended the scan: the remembered number is back in the
    // manager and the application, and its client is open again, shared instead of exclusive.
    EXPECT_FALSE(man.scanning());
    EXPECT_EQ(man.nmannr, c.remembered);
    EXPECT_EQ(app.nmannr, c.remembered);
    EXPECT_EQ(openFolder(man), QStringLiteral("K%1").arg(c.remembered));
    EXPECT_EQ(currentSession(), man.session());
    EXPECT_EQ(man.session()->clientHold().mode(), ClientHold::Mode::Shared);
}

// The locked client stands first, in the middle or last. In the third case client 1 is both locked
// and remembered: the scan passes it over, yet it reopens afterwards, because a shared open gets
// along with the other session's hold.
INSTANTIATE_TEST_SUITE_P(Clients, ClientScanTest,
                         ::testing::Values(ScanCase{{3, 5, 9}, 5, 3}, ScanCase{{3, 5, 9}, 9, 5},
                                           ScanCase{{1, 2, 3, 4, 5}, 1, 1},
                                           ScanCase{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 4},
                                           ScanCase{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 9}));

TEST_F(ClientManagerTest, ScanWithoutClientsOrWithNoneOpenable)
{
    xmandant man(app);
    // An empty client table ends the scan at the first call, without a message.
    EXPECT_FALSE(man.scanmandanten());
    EXPECT_FALSE(man.scanning());

    // The only client has no database: it is passed over, and nothing stays open.
    addClient(4, 0, false);
    prompter.expectMessage(QStringLiteral("Datei nicht vorhanden: ") +
                           QDir::toNativeSeparators(app.cdatapath + QStringLiteral("K4/DIDI.db")));
    EXPECT_FALSE(man.scanmandanten());
    EXPECT_FALSE(man.scanning());
    // No client was open before the scan, so there is none to return to.
    EXPECT_EQ(man.session(), nullptr);
}

TEST_F(ClientManagerTest, SharedDatabaseScansOnceUnlessForced)
{
    // All clients now live in the one database at cmanpath, which is why they are added without
    // databases of their own.
    app.lmultipledatabases = false;
    app.cmanpath = dir.path() + QStringLiteral("/gemeinsam/");
    ASSERT_TRUE(data_create_db(app.cmanpath));
    for (qint64 n : {2, 6, 7})
        addClient(n, 0, false);
    for (const bool forced : {false, true}) {
        // A new manager for each round, so the forced scan starts without anything left from the
        // first.
        xmandant man(app);
        QList<qint64> visited;
        while (man.scanmandanten(QString(), forced))
            visited << man.nmannr;
        // Unforced, the scan stops after client 2, since 6 and 7 would only open the same database
        // again. Forced, it visits every number.
        EXPECT_EQ(visited, forced ? (QList<qint64>{2, 6, 7}) : (QList<qint64>{2})) << forced;
    }
}

// One login in group 1. An answer of 0 cancels the selection, and asked tells a client taken
// without a question from one that was chosen.
struct LoginCase
{
    const char *what;
    QString defaultMandant;
    QList<QPair<qint64, qint64>> clients; // number, group
    qint64 answer;                        // of the selection
    qint64 opened;                        // 0: the login fails
    int asked;
};

class ClientLoginTest : public ClientManagerTest, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(ClientLoginTest, ChoosesTheClient)
{
    const LoginCase &c = GetParam();
    sql(QStringLiteral("INSERT INTO sysmgr (mangrpnr, name) VALUES (1, 'Standard'), (2, 'Nord')"));
    for (const auto &[n, group] : c.clients)
        addClient(n, group);
    // Written only when the case names a default, so the other cases run with the entry absent
    // from the ini.
    if (!c.defaultMandant.isEmpty())
        iniSet(app.Ini, QStringLiteral("Allgemein"), QStringLiteral("DefaultMandant"),
               Value(c.defaultMandant));
    g_answer = c.answer;
    xmandant man(app);
    // The login is confined to group 1; clients of group 2 exist but must not be offered or taken.
    man.lmangroups = true;
    man.nmangroupnr = 1;
    EXPECT_EQ(man.login(), c.opened > 0) << c.what;
    EXPECT_EQ(g_asked, c.asked) << c.what;
    if (c.opened > 0) {
        EXPECT_EQ(man.nmannr, c.opened) << c.what;
        EXPECT_EQ(openFolder(man), QStringLiteral("K%1").arg(c.opened)) << c.what;
        EXPECT_EQ(app.cmanid, QStringLiteral("K%1").arg(c.opened));
        EXPECT_EQ(app.caption(), QStringLiteral("Velnar-DIDI - K%1").arg(c.opened));
    }
}

// A sole client of the group opens unasked, and so does a default within it. A default outside the
// group is dropped and the usual choice follows: a question with two clients left, none with one.
// A default that names no client at all, such as 99, fails the login without asking.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientLoginTest,
    ::testing::Values(LoginCase{"one client of the group", "", {{1, 1}, {2, 2}}, 0, 1, 0},
                      LoginCase{"two clients, asked", "", {{1, 1}, {2, 1}}, 2, 2, 1},
                      LoginCase{"two clients, cancelled", "", {{1, 1}, {2, 1}}, 0, 0, 1},
                      LoginCase{"default client", "2", {{1, 1}, {2, 1}}, 0, 2, 0},
                      LoginCase{"default outside the group, asked", "3", {{1, 1}, {2, 1}, {3, 2}}, 1, 1, 1},
                      LoginCase{"default outside the group, one left", "3", {{1, 1}, {3, 2}}, 0, 1, 0},
                      LoginCase{"default names no client", "99", {{1, 1}, {2, 1}}, 0, 0, 0}));

TEST_F(ClientManagerTest, FailedSwitchReturnsToTheOldClient)
{
    addClient(1);
    addClient(2, 0, false);
    xmandant man(app);
    man.nmannr = 1;
    ASSERT_TRUE(man.opendb());
    // The failed switch shows two messages: the open names the missing file, then the switch says
    // that the client cannot be opened.
    prompter.expectMessage(QStringLiteral("Datei nicht vorhanden: ") +
                           QDir::toNativeSeparators(app.cdatapath + QStringLiteral("K2/DIDI.db")));
    prompter.expectMessage(QStringLiteral("Der gewählte Mandant kann nicht geöffnet werden!"));
    man.changemandant(2, 0);
    // Number, folder and current session must all be those of client 1 again; a mix would let work
    // on one client reach another's data.
    EXPECT_EQ(man.nmannr, 1);
    EXPECT_EQ(openFolder(man), QStringLiteral("K1"));
    EXPECT_EQ(currentSession(), man.session());

    // A client that opens replaces the old one's session.
    addClient(3);
    EXPECT_TRUE(man.setmandant(3));
    EXPECT_EQ(openFolder(man), QStringLiteral("K3"));
    EXPECT_TRUE(man.closedb());
    EXPECT_EQ(currentSession(), nullptr);
}

TEST_F(ClientManagerTest, ExclusiveOpensAndTheAfterOpenHook)
{
    addClient(1);
    // Counts the calls of the virtual afteropen(), which the manager makes itself after an open.
    struct Counting : xmandant
    {
        using xmandant::xmandant;
        void afteropen() override { ++opened; }
        int opened = 0;
    } man(app);
    man.nmannr = 1;
    // The mode is read whatever its case: the scan test passes it in small letters. The second
    // argument true keeps the hook from running, so the count stays 0.
    ASSERT_TRUE(man.opendb(Value(QStringLiteral("EXCLUSIVE")), true));
    EXPECT_EQ(man.session()->clientHold().mode(), ClientHold::Mode::Exclusive);
    EXPECT_EQ(man.opened, 0);
    // A plain true asks for exclusive as well. Opening the same client again still runs the hook.
    ASSERT_TRUE(man.opendb(Value(true)));
    EXPECT_EQ(man.session()->clientHold().mode(), ClientHold::Mode::Exclusive);
    EXPECT_EQ(man.opened, 1);
    // Without an argument the client is opened shared, which also gives up the exclusive hold of
    // the open before.
    ASSERT_TRUE(man.opendb());
    EXPECT_EQ(man.session()->clientHold().mode(), ClientHold::Mode::Shared);
    EXPECT_EQ(man.opened, 2);
}

TEST_F(ClientManagerTest, GroupLookups)
{
    // The blanks around "Standard" are deliberate: the name lookup has to return it trimmed, and
    // the search by name has to find it all the same.
    sql(QStringLiteral("INSERT INTO sysmgr (mangrpnr, name, dioezese) VALUES (1, ' Standard ', 'A'), "
                       "(2, 'Nord', 'A'), (3, 'Süd', 'A'), (4, 'West', 'B')"));
    addClient(1, 1);
    addClient(2, 2);
    sql(QStringLiteral("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (10, 1, 2)"));
    xmandant man(app);
    // No group has the number 7. Asked without a number the lookup falls back to a fixed name,
    // asked for 7 outright it returns nothing.
    man.nmangroupnr = 7;
    EXPECT_EQ(man.getmangroupname(), QStringLiteral("STANDARD-GRUPPE"));
    EXPECT_EQ(man.getmangroupname(7), QString());
    EXPECT_EQ(man.getmangroupname(1), QStringLiteral("Standard"));
    EXPECT_EQ(man.getmangroupnrbyname(QStringLiteral("Standard")), 1);
    EXPECT_EQ(man.getmangroupnrbyname(QString()), 0);
    EXPECT_EQ(man.getmaindioezese(), QStringLiteral("B"));
    EXPECT_EQ(man.getmainmangroupnr(), 2);

    // With groups in use the lookups stay in the active group.
    man.lmangroups = true;
    man.nmangroupnr = 1;
    EXPECT_EQ(man.mandanten(), QList<qint64>{1});
    // K2 exists but belongs to group 2 only, so from group 1 it counts as not found, which is 0.
    EXPECT_EQ(man.getmannrofid(QStringLiteral("K2")), 0);
    EXPECT_EQ(man.getmannrofid(QStringLiteral(" K1 ")), 1);
    EXPECT_EQ(man.getmanname(true, 2), QString());
    EXPECT_EQ(man.getmanname(false, 1), QStringLiteral("Träger 1"));
    // Groups stay in use, but the lookups no longer keep to the active one: client 2 appears in
    // the list and is found by its facility's name.
    man.lgroupfilteron = false;
    EXPECT_EQ(man.mandanten(), (QList<qint64>{1, 2}));
    EXPECT_EQ(man.getmannrofname(QStringLiteral("Kita 2")), 2);
}

TEST_F(ClientManagerTest, MembershipCacheKnowsTheSubGroups)
{
    // Group 1 holds 1, 2, 3; group 2 holds 1 and 2; group 3 holds 3 and 4; group 5 none.
    for (const auto &[idnr, mannr, group] :
         {std::tuple{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 1, 2}, {5, 2, 2}, {6, 3, 3}, {7, 4, 3}})
        sql(QStringLiteral("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, ?)"),
            {Value(qint64(idnr)), Value(qint64(mannr)), Value(qint64(group))});
    xmandant man(app);
    man.nmangroupnr = 1;
    // Loads the active group's memberships. The tables hold no clients here: membership rows alone
    // are enough for these lookups.
    ASSERT_TRUE(man.fillmgmarray());
    EXPECT_EQ(man.nmgmcount, 3);
    // The semicolons at both ends let a number be searched as ";2;" without hitting 12. The list
    // of a single group below has no leading one.
    EXPECT_EQ(man.cmgmnumbers, QStringLiteral(";1;2;3;"));
    EXPECT_EQ(man.getmannummernofgroup(2), QStringLiteral("1;2;"));
    EXPECT_EQ(man.getmannummernofgroup(5), QString());
    EXPECT_EQ(man.getmannummernofgroup(0), QString());
    EXPECT_TRUE(man.isgroupinaktgroup(1)) << "a group is a sub-group of itself";
    EXPECT_TRUE(man.isgroupinaktgroup(2));
    EXPECT_FALSE(man.isgroupinaktgroup(3)) << "client 4 is not in group 1";
    EXPECT_FALSE(man.isgroupinaktgroup(5)) << "a group without clients";
    // Group 1 takes in all of group 2's clients, so it has a sub-group. Group 2 contains no other
    // group with clients, and its own number does not count.
    EXPECT_TRUE(man.includessubgroups(1));
    EXPECT_FALSE(man.includessubgroups(2));
    // The question about group 2 has replaced the list of group 1, so whoever needs the active
    // group's numbers afterwards has to fill them again.
    EXPECT_EQ(man.cmgmnumbers, QStringLiteral(";1;2;"));
    EXPECT_FALSE(man.includessubgroups(3));

    sql(QStringLiteral("DELETE FROM sysmgm"));
    EXPECT_FALSE(man.fillmgmarray());
    // A fill that finds no rows returns false and clears the count of the fill before.
    EXPECT_EQ(man.nmgmcount, 0);
}

TEST_F(ClientManagerTest, SelectionOffersTheGroupsClientsAsTheSearchAndTheReaderAllow)
{
    sql(QStringLiteral("INSERT INTO sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standard', 'A'), "
                       "(2, 'Nord', 'A'), (3, 'Alpen', 'a'), (4, 'West', 'B')"));
    // No databases are needed, as the selection reads only the system tables.
    addClient(1, 1, false);
    addClient(2, 1, false);
    addClient(3, 1, false);
    addClient(4, 1, false);
    addClient(5, 2, false);
    addClient(6, 0, false);
    // Each client gets one trait to test: a percent sign and a quotation mark in the name, hidden
    // from readers (3), external (4), and an area below client 1 (7).
    sql(QStringLiteral("UPDATE sysman SET einrichtng = 'Kita 100%', ort = 'Passau' WHERE mannr = 1"));
    sql(QStringLiteral("UPDATE sysman SET einrichtng = 'Haus O''Brien', ort = 'Augsburg' WHERE mannr = 2"));
    sql(QStringLiteral("UPDATE sysman SET zenthide = 1 WHERE mannr = 3"));
    sql(QStringLiteral("UPDATE sysman SET status = 'E' WHERE mannr = 4"));
    sql(QStringLiteral(
        "INSERT INTO sysman (mannr, id, einrichtng, parentnr) VALUES (7, 'K7', 'Bereich', 1)"));
    sql(QStringLiteral("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (70, 7, 1)"));
    xmandant man(app);
    man.lmangroups = true;
    man.nmangroupnr = 1;
    // An SQL condition on the client table under the alias m. The coalesce lets clients without a
    // parent pass, whose parentnr may be NULL; area 7 with parent 1 drops out.
    man.cmanfilter = QStringLiteral("coalesce(m.parentnr, 0) = 0");
    const auto ids = [&man](const QString &search, const QString &sort, bool reader) {
        QStringList out;
        for (const xmandant::Choice &c : man.selectchoices(search, sort, reader))
            out << c.id;
        return out;
    };
    // Of group 1: no area, no external client, no client of another group or of none.
    EXPECT_EQ(ids(QString(), QStringLiteral("NAME"), false), QStringList({"K2", "K1", "K3"}));
    // K3 has no town and sorts first, before Augsburg and Passau.
    EXPECT_EQ(ids(QString(), QStringLiteral("ORT"), false), QStringList({"K3", "K2", "K1"}));
    EXPECT_EQ(ids(QString(), QStringLiteral("ID"), false), QStringList({"K1", "K2", "K3"}));
    // For a reader the client with zenthide set is left out as well.
    EXPECT_EQ(ids(QString(), QStringLiteral("NAME"), true), QStringList({"K2", "K1"}));
    struct Search
    {
        const char *text;
        QStringList found;
    } searches[] = {
        {"x", {"K2", "K1", "K3"}}, // one character does not filter
        {"%", {"K2", "K1", "K3"}},
        {"0%", {"K1"}},   // matched as written
        {"O'B", {"K2"}},  // a quotation mark is no part of the query
        {"pass", {"K1"}}, // the town, whatever the case
        {"k3", {"K3"}},   // the id
        {"Bereich", {}},  // an area is never offered
    };
    for (const Search &c : searches)
        EXPECT_EQ(ids(QString::fromUtf8(c.text), QStringLiteral("NAME"), false), c.found) << c.text;

    // Without groups every client of the table within the filter.
    man.lmangroups = false;
    // Clients 5 and 6 join, of another group and of none. External client 4 and area 7 stay out,
    // so those two rules do not depend on the groups.
    EXPECT_EQ(ids(QString(), QStringLiteral("ID"), false), QStringList({"K1", "K2", "K3", "K5", "K6"}));

    // The group choice lists the groups of the user's region by name.
    QList<QPair<qint64, QString>> groups = man.groupsofregion(QStringLiteral("A"));
    // Sorted by name, not by number. "Alpen" is stored with a small "a" as its region and is still
    // found under "A".
    EXPECT_EQ(groups, (QList<QPair<qint64, QString>>{{3, QStringLiteral("Alpen")},
                                                     {2, QStringLiteral("Nord")},
                                                     {1, QStringLiteral("Standard")}}));
    EXPECT_EQ(man.groupsofregion(QStringLiteral("C")), (QList<QPair<qint64, QString>>{}));
}

// The pick of the group change: answers "client#group" and counts its calls.
QString g_pick;
// Registered under another name for the group change. The caption follows by itself, since the
// base class returns name() for it.
class PickStandIn : public SelectStandIn
{
public:
    QString name() const override { return QStringLiteral("sysdpfMandanten"); }
    Value run() override
    {
        ++g_asked;
        return Value(g_pick);
    }
};

TEST_F(ClientManagerTest, GroupChangeWithoutANumberSwitchesToThePickedClientAndGroup)
{
    sql(QStringLiteral("INSERT INTO sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standard', 'A'), "
                       "(2, 'Nord', 'A')"));
    addClient(1, 1);
    addClient(2, 2);
    // Only this test needs the form, so it is registered here and not in SetUp.
    formFactory().add(QStringLiteral("sysdpfMandanten"),
                      [](const QList<Value> &) { return new PickStandIn; });
    xmandant man(app);
    man.lmangroups = true;
    man.nmangroupnr = 1;
    man.nmannr = 1;
    ASSERT_TRUE(man.opendb());
    // Cancelled, or half a pick: nothing changes.
    for (const char *answer : {"", "2#0", "0#2"}) {
        g_pick = QString::fromLatin1(answer);
        man.changemangroup();
        EXPECT_EQ(man.nmannr, 1) << answer;
        EXPECT_EQ(man.nmangroupnr, 1) << answer;
    }
    g_pick = QStringLiteral("2#2");
    man.changemangroup();
    // Three refused picks and the accepted one: each change without a number asks exactly once.
    EXPECT_EQ(g_asked, 4);
    EXPECT_EQ(man.nmannr, 2);
    EXPECT_EQ(man.nmangroupnr, 2);
    EXPECT_EQ(openFolder(man), QStringLiteral("K2"));
    man.closedb();
}

} // namespace
