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
    // The region chooser of the users is never the administrator's.
    int chosen = 0;
    dataHooks().dioezeseChooser = [&] {
        ++chosen;
        return QStringLiteral("T");
    };
    user.cdefaultdioezese = QStringLiteral("s");
    ASSERT_TRUE(user.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(user.cname, QStringLiteral("ADMIN"));
    EXPECT_EQ(user.cfullname, QStringLiteral("Systemadministrator"));
    EXPECT_EQ(user.cdioezese, QStringLiteral("S"));
    EXPECT_EQ(user.nmangroupnr, 1);
    EXPECT_TRUE(user.issupervisor() && user.ladminmode);
    EXPECT_TRUE(user.allowed(QStringLiteral("ma"), QStringLiteral("3")));
    EXPECT_EQ(boUserNumber(), xuser::kSystemAdministrator);

    // Without a preset region the administrator types it, at every login, whatever the
    // installation's users and groups carry; an empty answer ends the login.
    ASSERT_TRUE(createUserTables(db()));
    addUser(25, 1, "T", xuser::storedUserPerm(25, QStringLiteral("ki:l")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standardgruppe', 'K')")));
    const QString asked = QStringLiteral("Geben Sie das Diözesankennzeichen an.");
    const struct
    {
        const char *answer;
        bool ok;
        const char *region;
    } cases[] = {{" h ", true, "H"}, {"k", true, "K"}, {"  ", false, ""}, {"", false, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        prompter.expectInput(asked, QString::fromLatin1(c.answer));
        // A login without a region says why it ends.
        if (!c.ok)
            prompter.expectMessage(QStringLiteral(
                "Ohne Diözesankennzeichen ist keine Anmeldung als Systemadministrator möglich."));
        xuser admin;
        EXPECT_EQ(admin.setuser(xuser::kSystemAdministrator), c.ok);
        EXPECT_EQ(admin.cdioezese, QString::fromLatin1(c.region));
        if (c.ok) {
            EXPECT_EQ(admin.nmangroupnr, 1);
            EXPECT_EQ(boUserRegion(), QChar::fromLatin1(c.region[0]));
        }
        EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    }
    EXPECT_EQ(chosen, 0);
    // The answer is the session's: nothing of the installation changes.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT dioezese FROM sys.sysuse WHERE usernr = 25")).toString(),
        QStringLiteral("T"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT dioezese FROM sys.sysmgr")).toString(),
              QStringLiteral("K"));
}

// The unattended start asks nobody: the region and the group are those of the client groups,
// and where they give none the start fails with its reason in the batch log. A local
// installation that keeps no client groups works in its base group with its users' region.
TEST_F(SetUserTest, TheUnattendedAdministratorTakesRegionAndGroupFromTheClientGroups)
{
    ASSERT_TRUE(createUserTables(db()));
    const struct
    {
        const char *userRegion;  // nullptr: no user
        const char *groups;      // rows of sysmgr, "" none
        const char *memberships; // rows of sysmgm, "" none
        bool ok;
        const char *region;
        qint64 group;
        const char *logged;
    } cases[] = {
        // No client group at all (its base group could not be made): no region.
        {"K", "", "", false, "", 0, "Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet."},
        {nullptr, "", "", false, "", 0, "Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet."},
        {"K", "(1, 'Standardgruppe', 'H')", "(1, 1, 1)", true, "H", 1, nullptr},
        {"K", "(1, 'Standardgruppe', '')", "(1, 1, 1)", false, "", 0,
         "Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet."},
        {"K", "(1, 'Nord', 'H'), (2, 'Süd', ' ')", "(1, 1, 1), (2, 2, 2)", false, "", 0,
         "Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet."},
        {"K", "(1, 'Standardgruppe', 'H')", "", false, "H", 0,
         "Keiner Mandantengruppe ist ein Mandant zugeordnet."},
    };
    xapplication app;
    xmandant man(app);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.groups) + " / " + c.memberships);
        for (const char *t : {"sysuse", "sysmgr", "sysmgm"})
            ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.") + QString::fromLatin1(t)));
        if (c.userRegion)
            addUser(25, 1, c.userRegion, xuser::storedUserPerm(25, QStringLiteral("ki:l")));
        if (*c.groups) {
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES ") +
                          QString::fromUtf8(c.groups)));
        }
        if (*c.memberships) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES ") +
                                  QString::fromUtf8(c.memberships)));
        }
        const qsizetype linesBefore = ctx.silentLines().size();
        xuser batch;
        batch.lbatch = true;
        EXPECT_EQ(batch.setuser(xuser::kSystemAdministrator), c.ok);
        EXPECT_EQ(batch.cdioezese, QString::fromLatin1(c.region));
        if (c.ok) {
            EXPECT_EQ(batch.nmangroupnr, c.group);
        }
        const QStringList logged = ctx.silentLines().mid(linesBefore);
        if (c.logged) {
            ASSERT_EQ(logged.size(), 1);
            EXPECT_EQ(logged.first(), QStringLiteral("Die Anmeldung als Batch-Benutzer ist nicht möglich: ") +
                                          QString::fromUtf8(c.logged));
        } else {
            EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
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
    ASSERT_TRUE(createUserTables(db()));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES "
                                         "(1, 'Basismandantengruppe', ''), (2, 'Süd', 'B')")));
    const auto groups = [this] {
        return db()
            .selectValue(QStringLiteral("SELECT group_concat(trim(coalesce(dioezese, '')), '|') FROM "
                                        "(SELECT dioezese FROM sys.sysmgr ORDER BY mangrpnr)"),
                         {}, Value(QString()))
            .toString();
    };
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
    EXPECT_EQ(groups(), QStringLiteral("|B"));
    // Chosen: every user and every client group without a region gets it.
    answer = QStringLiteral("t");
    xuser again;
    ASSERT_TRUE(again.setuser(25));
    EXPECT_EQ(again.cdioezese, QStringLiteral("T"));
    EXPECT_EQ(stored(), QStringLiteral("T|T"));
    EXPECT_EQ(groups(), QStringLiteral("T|B"));
    EXPECT_EQ(asked, 2);
}

// The unattended administrator's region comes from the client groups (the region the fewest
// groups carry, as the client manager gives it), not from the lowest-numbered user, and the
// client group is the one with the most clients.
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
    xuser batch;
    batch.lbatch = true;
    ASSERT_TRUE(batch.setuser(xuser::kSystemAdministrator));
    EXPECT_EQ(batch.cdioezese, QStringLiteral("B"));
    EXPECT_EQ(batch.nmangroupnr, 2);
    EXPECT_EQ(boUserRegion(), QChar(u'B'));
}
