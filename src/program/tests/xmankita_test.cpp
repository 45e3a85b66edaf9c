// The steps after each activation of a client: the toolbar's area choice follows the
// active area, the SEPA switches and the portal follow the client's record.

#include "data/sqliteconnection.h"
#include "program/menu/menudef.h"
#include "program/options/optkita.h"
#include "program/xapplkita.h"
#include "program/xmankita.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

using namespace kita;
using namespace kita::test;

namespace {

class ClientActivation : public ClientFixture
{
protected:
    ClientActivation() : ClientFixture(ClientSetup().unopened().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        app.csyspath = dir.path() + QStringLiteral("/system/");
        app.ctmppath = dir.path() + QStringLiteral("/tmp/");
        app.opt = &opt;
        {
            Session s;
            ASSERT_TRUE(s.open(dir.path() + QStringLiteral("/scratch"), app.csyspath));
            ASSERT_TRUE(createSystemTables(s.connection()));
            ASSERT_TRUE(createUserTables(s.connection()));
        }
        SqliteConnection c;
        ASSERT_TRUE(c.open(app.csyspath + QStringLiteral("DIDI.db")));
        ASSERT_TRUE(c.exec("INSERT INTO sysman (mannr, id, einrichtng, name, dtamodus, portalverf) VALUES "
                           "(1, 'K1', 'Kita Eins', 'Eins', 'y', 'KIVAN-2')"));
        ASSERT_TRUE(c.exec("INSERT INTO sysman (mannr, id, einrichtng, name, parentnr) VALUES "
                           "(3, 'B1', 'Krippe', 'Krippe am Bach', 1)"));
        menuServices() = MenuServices();
        menuServices().setportal = [this](const QString &p) { portals << p; };
        menuServices().setdorazede = [this] { ++dorazede; };
        man.bereichsauswahlchanged = [this] { areas << man.getmanbernr(); };
        man.taskauswahlchanged = [this] { ++taskRefills; };
    }
    void TearDown() override
    {
        menuServices() = MenuServices();
        app.opt = nullptr;
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }

    xapplkita app;
    optkita opt{&app};
    xmankita &man = *app.man;
    QStringList portals;
    int dorazede = 0;
    QList<qint64> areas;
    int taskRefills = 0;
};

TEST_F(ClientActivation, TheToolbarThePortalAndTheSepaModeFollowTheActivatedRecord)
{
    app.lsepazv = false;
    opt.setvalue(QStringLiteral("dtamode"), Value(QStringLiteral("AZ")));
    ASSERT_TRUE(man.activate(1));
    EXPECT_TRUE(app.lsepazv);
    // The central mode of the client's record needs a server database.
    EXPECT_EQ(app.option(QStringLiteral("dtamode")), Value(QStringLiteral("A")));
    EXPECT_EQ(portals, QStringList({"KIVAN-2"}));
    EXPECT_EQ(dorazede, 1);
    EXPECT_EQ(areas, QList<qint64>({0}));

    // An area activated directly: its client with that area active.
    ASSERT_TRUE(man.activate(3));
    EXPECT_EQ(man.nmannr, 1);
    EXPECT_EQ(areas, QList<qint64>({0, 3}));
    EXPECT_EQ(man.getmanname(), QStringLiteral("Krippe am Bach"));

    // With one portal for every client the client's own setting is not handed on.
    opt.setvalue(QStringLiteral("portalverfahren"), Value(QStringLiteral("KIVAN")));
    ASSERT_TRUE(man.activate(1));
    EXPECT_EQ(portals.size(), 2);
    EXPECT_EQ(dorazede, 3);
}

TEST_F(ClientActivation, TheDueTasksAreRefilledOnlyWhileTasksAreOn)
{
    app.ltasks = false;
    ASSERT_TRUE(man.activate(1));
    EXPECT_EQ(taskRefills, 0);
    app.ltasks = true;
    ASSERT_TRUE(man.activate(1));
    ASSERT_TRUE(man.activate(3));
    EXPECT_EQ(taskRefills, 2);
}

} // namespace
