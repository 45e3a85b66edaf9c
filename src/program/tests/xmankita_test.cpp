// The steps after each activation of a client: the toolbar's area choice follows the
// active area, the SEPA switches and the portal follow the client's record.

#include "data/sqliteconnection.h"
#include "program/menu/menudef.h"
#include "program/options/optkita.h"
#include "program/xapplkita.h"
#include "program/xmankita.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <functional>

using namespace kita;
using namespace kita::test;

namespace {

// Gives each test an installation of its own in a temporary folder, with client 1 and its area 3
// in the system database. The handlers set in SetUp write down what an activation passes on, so a
// test compares the recorded portals, areas and counts with what it expects.
class ClientActivation : public ClientFixture
{
protected:
    ClientActivation() : ClientFixture(ClientSetup().unopened().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // The session and the direct connection below both work from csyspath, so the paths have
        // to be set before either is opened.
        app.csyspath = dir.path() + QStringLiteral("/system/");
        app.ctmppath = dir.path() + QStringLiteral("/tmp/");
        app.opt = &opt;
        {
            // The inner block ends this session before the direct connection opens the system
            // database to add the rows.
            Session s;
            ASSERT_TRUE(s.open(dir.path() + QStringLiteral("/scratch"), app.csyspath));
            ASSERT_TRUE(createSystemTables(s.connection()));
            ASSERT_TRUE(createUserTables(s.connection()));
        }
        SqliteConnection c;
        ASSERT_TRUE(c.open(app.csyspath + QStringLiteral("DIDI.db")));
        // Client 1 brings its own SEPA mode and portal, which the first test looks for after the
        // activation. Row 3 is an area because its parentnr names client 1.
        ASSERT_TRUE(c.exec("INSERT INTO sysman (mannr, id, einrichtng, name, dtamodus, portalverf) VALUES "
                           "(1, 'K1', 'Kita Eins', 'Eins', 'y', 'KIVAN-2')"));
        ASSERT_TRUE(c.exec("INSERT INTO sysman (mannr, id, einrichtng, name, parentnr) VALUES "
                           "(3, 'B1', 'Krippe', 'Krippe am Bach', 1)"));
        // The menu services are shared by the whole program, so they start from an empty set here
        // and get just the two handlers the tests observe.
        menuServices() = MenuServices();
        menuServices().setportal = [this](const QString &p) { portals << p; };
        menuServices().setdorazede = [this] { ++dorazede; };
        // The area number is read at the moment of the call, so the list shows which area was
        // active when the toolbar was told: 0 for the client itself, 3 for its area.
        man.bereichsauswahlchanged = [this] { areas << man.getmanbernr(); };
        man.taskauswahlchanged = [this] { ++taskRefills; };
    }
    void TearDown() override
    {
        // The handlers capture this fixture. They are dropped before it is destroyed, so that no
        // later call reaches a fixture that is gone.
        menuServices() = MenuServices();
        app.opt = nullptr;
        // A message a test did not announce, or one announced that never came, fails the test
        // here; the unexpected ones are printed one per line.
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }

    xapplkita app;
    // The order of the members matters: opt takes the address of app and man refers to an object
    // app owns, so app is built first and destroyed last.
    optkita opt{&app};
    xmankita &man = *app.man;
    QStringList portals;
    int dorazede = 0;
    QList<qint64> areas;
    int taskRefills = 0;
};

TEST_F(ClientActivation, TheToolbarThePortalAndTheSepaModeFollowTheActivatedRecord)
{
    // The switch and the mode start with values other than those expected below, so an activation
    // that left them alone would fail the test.
    app.lsepazv = false;
    opt.setvalue(QStringLiteral("dtamode"), Value(QStringLiteral("AZ")));
    ASSERT_TRUE(man.activate(1));
    EXPECT_TRUE(app.lsepazv);
    // The central mode of the client's record needs a server database.
    EXPECT_EQ(app.option(QStringLiteral("dtamode")), Value(QStringLiteral("A")));
    EXPECT_EQ(portals, QStringList({"KIVAN-2"}));
    // The DORAZEDE handler is called once per activation, whatever the portal: the count goes 1, 2
    // for the area, and 3 at the end of the test.
    EXPECT_EQ(dorazede, 1);
    EXPECT_EQ(areas, QList<qint64>({0}));

    // An area activated directly: its client with that area active.
    ASSERT_TRUE(man.activate(3));
    // The client number stays that of the parent although 3 was activated, while the name returned
    // is the area's.
    EXPECT_EQ(man.nmannr, 1);
    EXPECT_EQ(areas, QList<qint64>({0, 3}));
    EXPECT_EQ(man.getmanname(), QStringLiteral("Krippe am Bach"));

    // With one portal for every client the client's own setting is not handed on.
    opt.setvalue(QStringLiteral("portalverfahren"), Value(QStringLiteral("KIVAN")));
    ASSERT_TRUE(man.activate(1));
    // The two entries come from the first two activations. The third adds none, yet the DORAZEDE
    // count still rises to 3.
    EXPECT_EQ(portals.size(), 2);
    EXPECT_EQ(dorazede, 3);
}

TEST_F(ClientActivation, TheDueTasksAreRefilledOnlyWhileTasksAreOn)
{
    app.ltasks = false;
    ASSERT_TRUE(man.activate(1));
    // The activation with tasks switched off must not have called the handler. The later two, one
    // of the client and one of its area, then give exactly 2.
    EXPECT_EQ(taskRefills, 0);
    app.ltasks = true;
    ASSERT_TRUE(man.activate(1));
    ASSERT_TRUE(man.activate(3));
    EXPECT_EQ(taskRefills, 2);
}

TEST_F(ClientActivation, TheLookupsOfClientsAreasAndFacilityKinds)
{
    SqliteConnection c;
    ASSERT_TRUE(c.open(app.csyspath + QStringLiteral("DIDI.db")));
    ASSERT_TRUE(
        c.exec("UPDATE sysman SET name2 = 'am See', einrart = 'G', einrnummer = ' 4711 ', kname = 'KE', "
               "klid = 17, klguid = 'G-1', traegernr = 2, beitrmappe = 'Nord' WHERE mannr = 1"));
    ASSERT_TRUE(c.exec("UPDATE sysman SET einrart = 'K', ansprechp = 'Frau Bach' WHERE mannr = 3"));
    // Areas 3 and 5 are both of kind K, so the search by kind has two candidates and must return
    // 3. Area 5 also has an empty name.
    ASSERT_TRUE(c.exec("INSERT INTO sysman (mannr, id, einrichtng, name, parentnr, einrart) VALUES "
                       "(4, 'B2', 'Hort', 'Hort am Bach', 1, 'H'), (5, 'B3', 'Krippe 2', '', 1, 'K')"));
    // A client of another client group, with the same short name and DORAZEDE ids.
    ASSERT_TRUE(c.exec("INSERT INTO sysman (mannr, id, einrichtng, name, kname, klid, klguid, einrnummer) "
                       "VALUES (2, 'K2', 'Kita Zwei', 'Zwei', 'KZ', 21, 'G-2', '0815'), "
                       "(6, 'K6', 'Kita Sechs', 'Sechs', 'KZ', 21, 'G-2', '')"));
    ASSERT_TRUE(c.exec("INSERT INTO sysmgr (mangrpnr, name) VALUES (1, 'Eins'), (2, 'Zwei')"));
    // Clients 1 and 6 belong to group 1 and client 2 to group 2. Since 2 and 6 share their short
    // name and ids, the result shows whether a lookup kept to the group: 6 if it did, 2 if it
    // searched everywhere.
    ASSERT_TRUE(c.exec("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 1), (2, 6, 1), (3, 2, 2)"));
    ASSERT_TRUE(man.activate(1));
    man.nmangroupnr = 1;
    // Numbers and flags are turned into text so that one table can hold every kind of result.
    auto n = [](qint64 v) { return QString::number(v); };
    auto b = [](bool v) { return QString(v ? "ja" : "nein"); };
    // Blanks around a search value or a stored number do not matter: "4711 " finds ' 4711 '. A
    // blank search value finds nothing, even though client 6 has an empty facility number. Client
    // 2 has no kind of its own and counts as G.
    const struct
    {
        const char *call;
        std::function<QString()> result;
        const char *expected;
    } cases[] = {
        {"getmanbername(1)", [&] { return man.getmanbername(1); }, "Eins am See"},
        {"getmanbername(3, kurz)", [&] { return man.getmanbername(3, true); }, "Krippe"},
        {"getmanbername(0)", [&] { return man.getmanbername(0); }, ""},
        {"getmanbername(99)", [&] { return man.getmanbername(99); }, ""},
        {"getmanberart(3)", [&] { return man.getmanberart(3); }, "K"},
        {"getmanberart(0)", [&] { return man.getmanberart(); }, "G"},
        {"getmanberart(2) ohne Art", [&] { return man.getmanberart(2); }, "G"},
        {"getmanberofart(1, K)", [&] { return n(man.getmanberofart(1, QStringLiteral("K"))); }, "3"},
        {"getmanberofart(1, H)", [&] { return n(man.getmanberofart(1, QStringLiteral("H"))); }, "4"},
        {"getmanberofart(1, V)", [&] { return n(man.getmanberofart(1, QStringLiteral("V"))); }, "0"},
        {"getmanberofart(1, leer)", [&] { return n(man.getmanberofart(1, QString())); }, "0"},
        {"iseinrnr(4711)", [&] { return b(man.iseinrnr(QStringLiteral("4711 "))); }, "ja"},
        {"iseinrnr(0815) anderer Gruppe", [&] { return b(man.iseinrnr(QStringLiteral("0815"))); }, "ja"},
        {"iseinrnr(leer)", [&] { return b(man.iseinrnr(QStringLiteral(" "))); }, "nein"},
        {"iskrippe()", [&] { return b(man.iskrippe()); }, "nein"},
        {"iskrippe(k)", [&] { return b(xmankita::iskrippe(QStringLiteral("k"))); }, "ja"},
        {"ishort(H)", [&] { return b(xmankita::ishort(QStringLiteral("H"))); }, "ja"},
        {"ismittagsbetreuung(M)", [&] { return b(xmankita::ismittagsbetreuung(QStringLiteral("M"))); }, "ja"},
        {"iskindertagespflege(T)", [&] { return b(xmankita::iskindertagespflege(QStringLiteral("T"))); },
         "ja"},
        {"geteinrartbez(T)", [&] { return xmankita::geteinrartbez(QStringLiteral("T")); }, ""},
        {"hasbeitragsmappe()", [&] { return b(man.hasbeitragsmappe()); }, "ja"},
        {"getmannrofkurzname(KE)", [&] { return n(man.getmannrofkurzname(QStringLiteral(" KE"))); }, "1"},
        // KZ: client 2 is of the other group, so the group finds 6.
        {"getmannrofkurzname(KZ)", [&] { return n(man.getmannrofkurzname(QStringLiteral("KZ"))); }, "6"},
        {"getmannrofkurzname(leer)", [&] { return n(man.getmannrofkurzname(QString())); }, "0"},
        {"getmannrofklid(21)", [&] { return n(man.getmannrofklid(21)); }, "6"},
        {"getmannrofklid(21, global)", [&] { return n(man.getmannrofklid(21, true)); }, "2"},
        {"getmannrofklid(0)", [&] { return n(man.getmannrofklid(0, true)); }, "0"},
        {"getmannrofklguid(G-2)", [&] { return n(man.getmannrofklguid(QStringLiteral("G-2 "))); }, "6"},
        {"getmannrofklguid(G-2, global)",
         [&] { return n(man.getmannrofklguid(QStringLiteral("G-2"), true)); }, "2"},
        {"getmanklid()", [&] { return n(man.getmanklid()); }, "17"},
        {"getmanklid(6)", [&] { return n(man.getmanklid(6)); }, "21"},
        {"getmanklid(2) anderer Gruppe", [&] { return n(man.getmanklid(2)); }, "0"},
        {"getmanklguid(1)", [&] { return man.getmanklguid(1); }, "G-1"},
        {"getmanklguid(6)", [&] { return man.getmanklguid(6); }, "G-2"},
    };
    // The calls run only now, after the activation and the choice of group. EXPECT_EQ goes on
    // after a failure, and the label tells which row it was.
    for (const auto &t : cases)
        EXPECT_EQ(t.result(), QString::fromUtf8(t.expected)) << t.call;

    // Without the group filter the lookups see every client.
    man.lgroupfilteron = false;
    // Client 2 is now visible too and is found before client 6, which has the same short name.
    EXPECT_EQ(man.getmannrofkurzname(QStringLiteral("KZ")), 2);
    EXPECT_EQ(man.getmanklid(2), 21);
    EXPECT_EQ(man.getmannrofklid(21), 6) << "the DORAZEDE ids stay within the group unless searched globally";

    // No operator or no folder: no fee folder.
    ASSERT_TRUE(c.exec("UPDATE sysman SET traegernr = 0 WHERE mannr = 1"));
    ASSERT_TRUE(man.activate(1));
    // The row still names the folder Nord, so the operator number 0 alone turns the answer from
    // yes to no.
    EXPECT_FALSE(man.hasbeitragsmappe());
}

} // namespace
