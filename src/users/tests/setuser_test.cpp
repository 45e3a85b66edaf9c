#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/hooks.h"
#include "support/clientfixture.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"

#include <QDir>

using namespace kita;
using namespace kita::test;

namespace {

class SetUserTest : public ClientFixture
{
protected:
    SetUserTest() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        setBoUser(0);
    }
    void TearDown() override
    {
        dataHooks().dioezeseChooser = nullptr;
        setBoUser(0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }

    void addUser(qint64 nr, qint64 group, const char *region, const QString &storedPerm,
                 const QDate &lastChange = QDate(2025, 12, 1))
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, super, mangrpnr, "
                                     "dioezese, perm, zeichen, lastpwch, pwtochange) "
                                     "VALUES (?, ' ulla ', 'Ulla Beispiel ', 1, ?, ?, ?, 'UB', ?, 0)"),
                      {Value(nr), Value(group), Value(QString::fromLatin1(region)), Value(storedPerm),
                       Value(lastChange)}));
    }

    xuser user;
};

} // namespace

TEST_F(SetUserTest, GroupUserFromTheUserTable)
{
    addUser(21, 2, "b", xuser::storedUserPerm(21, QStringLiteral("ki:l,v")));
    ASSERT_TRUE(user.setuser(21));
    EXPECT_EQ(user.nusernr, 21);
    EXPECT_EQ(user.cname, QStringLiteral("ulla"));
    EXPECT_EQ(user.cfullname, QStringLiteral("Ulla Beispiel"));
    EXPECT_EQ(user.czeichen, QStringLiteral("UB"));
    EXPECT_EQ(user.cdioezese, QStringLiteral("B"));
    EXPECT_EQ(user.nmangroupnr, 2);
    EXPECT_TRUE(user.issupervisor());
    EXPECT_FALSE(user.ladminmode);
    EXPECT_FALSE(user.lpwtochange);
    EXPECT_EQ(user.dlastpwchange, QDate(2025, 12, 1));
    EXPECT_TRUE(user.allowed(QStringLiteral("ki"), QStringLiteral("v")));
    EXPECT_FALSE(user.allowed(QStringLiteral("ki"), QStringLiteral("e")));
    // The data layer writes the new user from now on.
    EXPECT_EQ(boUserNumber(), 21);
    EXPECT_EQ(boUserName(), QStringLiteral("ulla"));
    EXPECT_EQ(boUserRegion(), QChar(u'B'));
}

TEST_F(SetUserTest, UsersWhoCannotWork)
{
    addUser(22, 2, "B", xuser::storedUserPerm(21, QStringLiteral("ki:l"))); // copied from user 21
    addUser(23, 2, "B", xuser::storedUserPerm(23, QString()));              // a group user without rights
    addUser(24, 2, "B", QStringLiteral("ki:l"));                            // written by hand
    // Rights that do not decrypt are said to.
    const QString keyFile = QDir::toNativeSeparators(dir.file(QStringLiteral("installation.key")));
    prompter.expectMessage(keyFile);
    for (const qint64 nr : {22, 23, 24, 26}) {
        EXPECT_FALSE(user.setuser(nr)) << nr;
        EXPECT_EQ(boUserNumber(), 0) << nr;
    }
    // The unreadable string grants nothing, though it reads as empty.
    prompter.expectMessage(keyFile);
    user.setuser(22);
    EXPECT_TRUE(user.lpermsunreadable);
    EXPECT_FALSE(user.allowed(QStringLiteral("ki"), QStringLiteral("l")));
}

TEST_F(SetUserTest, ExpiredPasswordWithExtendedSecurity)
{
    const struct
    {
        QDate lastChange;
        bool extended;
        bool toChange;
    } cases[] = {
        {QDate(2025, 12, 1), true, false},
        {QDate(2025, 9, 25), true, false}, // 90 days before the 24th of December
        {QDate(2025, 9, 24), true, true},
        {QDate(), true, true},
        {QDate(2020, 1, 1), false, false},
    };
    qint64 nr = 30;
    for (const auto &c : cases) {
        ++nr;
        addUser(nr, 2, "B", xuser::storedUserPerm(nr, QStringLiteral("ki:l")), c.lastChange);
        user.lextsecure = c.extended;
        ASSERT_TRUE(user.setuser(nr));
        EXPECT_EQ(user.lpwtochange, c.toChange) << c.lastChange.toString().toStdString();
        EXPECT_EQ(user.lextsecure, c.extended);
    }
}

TEST_F(SetUserTest, SystemAdministrator)
{
    user.cdefaultdioezese = QStringLiteral("s");
    ASSERT_TRUE(user.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(user.cname, QStringLiteral("ADMIN"));
    EXPECT_EQ(user.cfullname, QStringLiteral("Systemadministrator"));
    EXPECT_EQ(user.cdioezese, QStringLiteral("S"));
    EXPECT_EQ(user.nmangroupnr, 1);
    EXPECT_TRUE(user.issupervisor() && user.ladminmode);
    EXPECT_TRUE(user.allowed(QStringLiteral("ma"), QStringLiteral("3")));
    EXPECT_EQ(boUserNumber(), xuser::kSystemAdministrator);

    // Without a preset region the administrator chooses one; a cancelled choice works
    // as "Sonstige" and does not end the login.
    int asked = 0;
    QString answer = QStringLiteral(" h ");
    dataHooks().dioezeseChooser = [&] {
        ++asked;
        return answer;
    };
    xuser chosen;
    ASSERT_TRUE(chosen.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(chosen.cdioezese, QStringLiteral("H"));
    answer.clear();
    xuser cancelled;
    ASSERT_TRUE(cancelled.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(cancelled.cdioezese, QStringLiteral("S"));
    EXPECT_EQ(asked, 2);
}

// Once the installation's users have a region, the administrator's login takes it and
// asks nothing.
TEST_F(SetUserTest, SystemAdministratorTakesTheRegionOfTheInstallation)
{
    addUser(25, 2, "T", xuser::storedUserPerm(25, QStringLiteral("ki:l")));
    int asked = 0;
    dataHooks().dioezeseChooser = [&] {
        ++asked;
        return QStringLiteral("H");
    };
    for (int login = 1; login <= 2; ++login) {
        xuser admin;
        ASSERT_TRUE(admin.setuser(xuser::kSystemAdministrator));
        EXPECT_EQ(admin.cdioezese, QStringLiteral("T")) << login;
    }
    EXPECT_EQ(asked, 0);
}

// An installation whose users carry no region yet (a fresh one whose choice was cancelled):
// the administrator is asked once, and the region chosen is the installation's from then on,
// its users' and its groups'. One whose users were all removed keeps its groups' region.
TEST_F(SetUserTest, SystemAdministratorIsAskedForTheRegionOnceOnly)
{
    const struct
    {
        const char *user;  // the region of the one user, nullptr for no user
        const char *group; // the region of the one client group, nullptr for no group
        int asked;
        const char *region;
    } cases[] = {
        {"", nullptr, 1, "H"},
        {"", "", 1, "H"},
        {nullptr, "K", 0, "K"},
        {"", "K", 0, "K"},
    };
    ASSERT_TRUE(createUserTables(db()));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("user ") + (c.user ? c.user : "none") + ", group " +
                     (c.group ? c.group : "none"));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysuse")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmgr")));
        if (c.user)
            addUser(25, 1, c.user, xuser::storedUserPerm(25, QStringLiteral("ki:l")));
        if (c.group) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES "
                                                 "(1, 'Standardgruppe', ?)"),
                                  {Value(QString::fromLatin1(c.group))}));
        }
        int asked = 0;
        dataHooks().dioezeseChooser = [&] {
            ++asked;
            return QStringLiteral("h");
        };
        for (int login = 1; login <= 2; ++login) {
            xuser admin;
            ASSERT_TRUE(admin.setuser(xuser::kSystemAdministrator));
            EXPECT_EQ(admin.cdioezese, QString::fromLatin1(c.region)) << login;
        }
        EXPECT_EQ(asked, c.asked);
        // The region chosen is written where the installation had none.
        const QString region = QString::fromLatin1(c.region);
        if (c.asked && c.user) {
            EXPECT_EQ(db().selectValue(QStringLiteral("SELECT dioezese FROM sys.sysuse")).toString(), region);
        }
        if (c.asked && c.group) {
            EXPECT_EQ(db().selectValue(QStringLiteral("SELECT dioezese FROM sys.sysmgr")).toString(), region);
        }
    }
}

TEST_F(SetUserTest, SystemAdministratorOfAServerDatabaseWithoutGroupsWorksInTheBaseGroup)
{
    user.cdefaultdioezese = QStringLiteral("A");
    user.cdatabasemode = QStringLiteral("s");
    ASSERT_TRUE(createUserTables(db()));
    // A new server database has no client group to choose from: group 1, no choice.
    ASSERT_TRUE(user.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(user.nmangroupnr, 1);
    EXPECT_TRUE(user.ladminmode);
    // With groups the administrator chooses one; here the choice is not there.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (4, 'Träger Nord', 'A')")));
    prompter.expectMessage(QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
    xuser withGroups;
    withGroups.cdefaultdioezese = QStringLiteral("A");
    withGroups.cdatabasemode = QStringLiteral("s");
    EXPECT_FALSE(withGroups.setuser(xuser::kSystemAdministrator));
}

TEST_F(SetUserTest, AUserWithoutRegionChoosesOneForEveryUser)
{
    addUser(25, 2, "", xuser::storedUserPerm(25, QStringLiteral("ki:l")));
    addUser(27, 2, "", xuser::storedUserPerm(27, QStringLiteral("ki:l")));
    const auto stored = [this] {
        return db()
            .selectValue(QStringLiteral("SELECT group_concat(trim(coalesce(dioezese, '')), '|') FROM "
                                        "(SELECT dioezese FROM sys.sysuse WHERE usernr IN (25, 27) "
                                        "ORDER BY usernr)"),
                         {}, Value(QString()))
            .toString();
    };
    // Cancelled: the user works as "Sonstige" and the next login asks again.
    QString answer;
    int asked = 0;
    dataHooks().dioezeseChooser = [&] {
        ++asked;
        return answer;
    };
    ASSERT_TRUE(user.setuser(25));
    EXPECT_EQ(user.cdioezese, QStringLiteral("S"));
    EXPECT_EQ(boUserRegion(), QChar(u'S'));
    EXPECT_EQ(stored(), QStringLiteral("|"));
    // Chosen: every user without a region gets it.
    answer = QStringLiteral("t");
    xuser again;
    ASSERT_TRUE(again.setuser(25));
    EXPECT_EQ(again.cdioezese, QStringLiteral("T"));
    EXPECT_EQ(stored(), QStringLiteral("T|T"));
    EXPECT_EQ(asked, 2);
}

// The administrator's region comes from the client groups (the region the fewest groups
// carry, as the client manager gives it), not from the lowest-numbered user; the
// unattended start also takes the client group with the most clients.
TEST_F(SetUserTest, TheAdministratorTakesTheRegionOfTheClientGroups)
{
    ASSERT_TRUE(createUserTables(db()));
    addUser(5, 1, "A", xuser::storedUserPerm(5, QStringLiteral("ki:l")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES "
                                         "(1, 'Süd', 'B'), (2, 'Nord', 'C'), (3, 'West', 'C')")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES "
                                         "(1, 1, 1), (2, 2, 2), (3, 3, 2)")));
    xapplication app;
    xmandant man(app);
    xuser admin;
    ASSERT_TRUE(admin.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(admin.cdioezese, QStringLiteral("B"));
    EXPECT_EQ(admin.nmangroupnr, 1);
    xuser batch;
    batch.lbatch = true;
    ASSERT_TRUE(batch.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(batch.cdioezese, QStringLiteral("B"));
    EXPECT_EQ(batch.nmangroupnr, 2);
    EXPECT_EQ(boUserRegion(), QChar(u'B'));
}
