/*
 * Checks how roles and permission strings are stored, read back, transferred, renamed, listed and
 * removed, against a system database that is set up anew for each test. Standard roles are rows of
 * sys.sysusr, custom and adapted roles are USERROLE rows of sys.reg, and a user's row in
 * sys.sysuse carries both a role number and a permission string of its own. The tests act through
 * xuser and xuserrole and then read the tables, so a changed role and its users' copies are
 * checked separately. Prompts are queued before the call that shows them, and TearDown fails on
 * any left over or unexpected.
 */
#include "data/registry.h"
#include "support/clientfixture.h"
#include "users/xuser.h"
#include "util/scramble.h"

using namespace kita;
using namespace kita::test;

namespace {

// A system database with two standard roles, users in region "B" and one in "A".
class RolesTest : public ClientFixture
{
protected:
    RolesTest() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        // The base set-up has to come first, and the key file has to be named before the first
        // addUser, because a stored user string can be read only under the key it was made with.
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        // The acting user's region decides which users a transfer reaches and which settings rows
        // count. User 13 and the role rows added for "A" exist to show that they are left alone.
        user.cdioezese = QStringLiteral("B");
        addStdRole(2, "Leitung", "ki:l,v,e,n,d");
        addStdRole(3, "Erzieher", "ki:l,v");
        // All four start with "ki:l", which is neither standard role's string, so a transfer of
        // the role's rights shows in the row.
        addUser(11, 2, "B", "ki:l");
        addUser(12, 2, "B", "ki:l");
        addUser(13, 2, "A", "ki:l");
        addUser(14, 3, "B", "ki:l");
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }

    // The string of a standard role is encrypted without a row number, unlike the strings of users
    // and settings roles, which are tied to their row.
    void addStdRole(qint64 nr, const char *name, const char *perm)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (?, ?, ?)"),
            {Value(nr), Value(QString::fromLatin1(name)), Value(crypt(QString::fromLatin1(perm)))}));
    }
    // The user number goes into the stored string as well as into the row; with two different
    // numbers the string would read back as unreadable.
    void addUser(qint64 nr, qint64 role, const char *region, const char *perm)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysuse (usernr, rolenr, dioezese, perm) VALUES (?, ?, ?, ?)"),
            {Value(nr), Value(role), Value(QString::fromLatin1(region)),
             Value(xuser::storedUserPerm(nr, QString::fromLatin1(perm)))}));
    }
    // A role row of the settings, as the rights editor stores it; its key.
    qint64 addRegRole(const QString &name, const QString &perm, QChar region = u'B')
    {
        // This takes two steps because the stored string depends on the row's key: setdef provides
        // the row and leaves its key in nregkey, and only then can storedRolePerm make the string
        // for it. The region is passed as its character code, 66 for "B".
        xregistry reg;
        reg.setdef(QStringLiteral("D"), region.unicode(), QStringLiteral("USER"), QStringLiteral("USERROLE"),
                   name, QString());
        EXPECT_TRUE(db().exec(QStringLiteral("UPDATE sys.reg SET value = ? WHERE idnr = ?"),
                              {Value(xuser::storedRolePerm(reg.nregkey, perm)), Value(reg.nregkey)}));
        return reg.nregkey;
    }
    // An unreadable string gets a visible text here, so that a comparison cannot mistake it for an
    // empty one, which has quite another meaning.
    QString perms(qint64 usernr)
    {
        return user.getuserperms(usernr).value_or(QStringLiteral("<unreadable>"));
    }
    // Joins role number and readable string, as in "2|ki:l", so one comparison shows whether a
    // transfer changed the role, the rights or both.
    QString userRow(qint64 usernr)
    {
        return QString::number(
                   db().selectValue(QStringLiteral("SELECT rolenr FROM sys.sysuse WHERE usernr = ?"),
                                    {Value(usernr)})
                       .toInt()) +
               u'|' + perms(usernr);
    }
    // Reads the rows of every region in the order of their keys, without the standard roles of
    // sys.sysusr.
    QStringList regRoleNames()
    {
        return queryRows(
            db(), QStringLiteral("SELECT trim(name) FROM sys.reg WHERE grup = 'USERROLE' ORDER BY idnr"));
    }

    xuser user;
};

} // namespace

TEST_F(RolesTest, StoredPermissionsReadBackOnlyInTheirRow)
{
    // Blanks around the string are dropped before it is stored.
    ASSERT_TRUE(user.setuserperms(11, QStringLiteral(" ki:l,v;bp:- ")));
    EXPECT_EQ(perms(11), QStringLiteral("ki:l,v;bp:-"));
    ASSERT_TRUE(user.setuserperms(12, QStringLiteral("READER")));
    EXPECT_EQ(perms(12), QStringLiteral("READER"));
    // An empty string that was stored properly comes back as a value, not as nullopt. The
    // difference matters because an empty string grants every right but the lock.
    ASSERT_TRUE(user.setuserperms(14, QString()));
    EXPECT_EQ(user.getuserperms(14), std::optional<QString>(QString()));
    const QString stored =
        db().selectValue(QStringLiteral("SELECT perm FROM sys.sysuse WHERE usernr = 11")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("ki")));
    // A user without a record has no string.
    EXPECT_EQ(user.getuserperms(99), std::optional<QString>(QString()));

    // What someone writes into the table by hand grants nothing.
    QString changed = stored;
    // The last character becomes "2" if it was "1" and "1" otherwise, so the changed string is
    // certain to differ from the stored one.
    changed[changed.size() - 1] = changed.back() == u'1' ? u'2' : u'1';
    const struct
    {
        const char *what;
        QString value;
    } tampered[] = {
        {"copied from another user", stored},
        {"changed", changed},
        {"emptied", QString()},
        {"READER in clear", QStringLiteral("READER")},
        {"clear string", QStringLiteral("ki:l")},
    };
    // Each value goes into the row of user 13 and has to read as nullopt. That includes the
    // emptied one: a row whose string is missing is unreadable, while user 99, who has no row,
    // reads as empty.
    for (const auto &t : tampered) {
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE sys.sysuse SET perm = ? WHERE usernr = 13"), {Value(t.value)}));
        EXPECT_EQ(user.getuserperms(13), std::nullopt) << t.what;
    }
    // Nor does a string made under another installation's key.
    ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("other.key")));
    // The row of user 11 was not touched by the loop, so the other key alone makes it unreadable.
    EXPECT_EQ(user.getuserperms(11), std::nullopt);
}

TEST_F(RolesTest, PermissionStringOfARoleNumber)
{
    const qint64 custom = addRegRole(QStringLiteral("Küche"), QStringLiteral("es:l,v,e"));
    addRegRole(QStringLiteral("Erzieher"), QStringLiteral("ki:l,v,e"));         // adapted here
    addRegRole(QStringLiteral("Leitung"), QStringLiteral("ki:l"), QChar(u'A')); // another region
    // Numbers 0, 1 and 4 find no role string and return the default. Number 2 gives the standard
    // string, since the adapted "Leitung" belongs to region "A"; number 3 gives the adapted string
    // instead of "ki:l,v". A custom role's number is its key plus 1000, so custom + 1100 would
    // need a row with the key custom + 100, which does not exist.
    const struct
    {
        qint64 nr;
        const char *def;
        const char *perm;
    } cases[] = {
        {0, "x:l", "x:l"},
        {1, "x:l", "x:l"},
        {2, "", "ki:l,v,e,n,d"},
        {3, "", "ki:l,v,e"},
        {4, "x:l", "x:l"},
        {custom + 1000, "", "es:l,v,e"},
        {custom + 1100, "x:l", "x:l"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(user.getroleperm(c.nr, QString::fromLatin1(c.def)), QString::fromLatin1(c.perm)) << c.nr;
    // The row's key names the role, whatever its name has become.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.reg SET name = 'Hauswirtschaft' WHERE idnr = ?"),
                          {Value(custom)}));
    EXPECT_EQ(user.getroleperm(custom + 1000), QStringLiteral("es:l,v,e"));
    // A role string moved to another row reads as none.
    const QString stored =
        db().selectValue(QStringLiteral("SELECT value FROM sys.reg WHERE idnr = ?"), {Value(custom)})
            .toString();
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.reg SET value = ? WHERE trim(name) = 'Erzieher'"),
                          {Value(stored)}));
    // The unreadable adapted row still hides the standard role: the result is the caller's
    // default, not the standard "ki:l,v".
    EXPECT_EQ(user.getroleperm(3, QStringLiteral("x:l")), QStringLiteral("x:l"));
}

TEST_F(RolesTest, TransferReachesTheRoleUsersOfTheRegion)
{
    prompter.expectMessage(QStringLiteral("Berechtigungen wurden auf 2 Benutzer übertragen"));
    user.transferrole(2, QStringLiteral(" ki:l,v,e "));
    EXPECT_EQ(userRow(11), QStringLiteral("2|ki:l,v,e"));
    EXPECT_EQ(userRow(12), QStringLiteral("2|ki:l,v,e"));
    EXPECT_EQ(userRow(13), QStringLiteral("2|ki:l")); // region "A"
    EXPECT_EQ(userRow(14), QStringLiteral("3|ki:l")); // another role

    prompter.expectMessage(QStringLiteral("Berechtigungen wurden auf 1 Benutzer übertragen"));
    // The last argument is the new role: user 14 leaves role 3 for role 2 and takes the string
    // passed in, not the one role 2 has.
    xuserrole(user).transferrolepermissions(3, QStringLiteral("ki:l,v"), 2);
    EXPECT_EQ(userRow(14), QStringLiteral("2|ki:l,v"));

    prompter.expectMessage(QStringLiteral("Die gewählte Rolle ist keinem Benutzer zugeordnet!"));
    // User 14 was the only one with role 3, so after the move above nobody is left to receive the
    // string.
    user.transferrole(3, QStringLiteral("ki:-"));
    // Own rights and no role are never transferred.
    user.transferrole(1, QStringLiteral("ki:-"));
    // Numbers 0 and 1 return without a message; none is queued, so TearDown would report one.
    user.transferrole(0, QStringLiteral("ki:-"));
    EXPECT_EQ(userRow(11), QStringLiteral("2|ki:l,v,e"));
}

TEST_F(RolesTest, AddRole)
{
    // An empty name and a string with an apostrophe store nothing.
    user.addrole(QStringLiteral("  "), QStringLiteral("ki:l"));
    // Queued only after the blank name, which has to be refused silently.
    prompter.expectMessage(QStringLiteral("Ungültiges Rechteformat!"));
    user.addrole(QStringLiteral("Küche"), QStringLiteral("ki:l'"));
    EXPECT_TRUE(regRoleNames().isEmpty());

    // A new custom role: no question, no users yet.
    user.addrole(QStringLiteral(" Küche "), QStringLiteral("es:l"));
    ASSERT_EQ(regRoleNames(), QStringList{QStringLiteral("Küche")});
    xuserrole role(user);
    ASSERT_TRUE(role.setrole(QStringLiteral("Küche")));
    EXPECT_TRUE(role.isindividualrole());
    EXPECT_FALSE(role.isstdrole());
    // A row with key 7 would be role 1007. Users store this number, so it has to stay the same for
    // as long as the row exists.
    EXPECT_EQ(role.nrolenr, role.nrolekey + 1000);
    EXPECT_EQ(role.croleperm, QStringLiteral("es:l"));

    // Overwriting it asks; its users are offered the new string.
    addUser(15, role.nrolenr, "B", "es:l");
    // The prompts come in this order: overwrite, pass on to the users, result. User 15 is found
    // through the number, which overwriting leaves unchanged because the row is kept.
    prompter
        .expectQuestion(QStringLiteral("Wollen Sie die vorhandene Benutzerrolle 'Küche' überschreiben?"),
                        true)
        .expectQuestion(QStringLiteral("Die geänderte Benutzerrolle ist bei 1 Benutzern zugeordnet."), true)
        .expectMessage(QStringLiteral("Berechtigungen wurden auf 1 Benutzer übertragen"));
    user.addrole(QStringLiteral("Küche"), QStringLiteral("es:l,v"));
    EXPECT_EQ(userRow(15), QString::number(role.nrolenr) + QStringLiteral("|es:l,v"));

    // A standard role: "no" leaves it; "yes" stores its adapted version under its number.
    prompter.expectQuestion(QStringLiteral("Standard-Benutzerrolle 'Leitung' überschreiben?"), false);
    user.addrole(QStringLiteral("Leitung"), QStringLiteral("ki:l"));
    EXPECT_EQ(user.getroleperm(2), QStringLiteral("ki:l,v,e,n,d"));
    // Yes to the first question stores the adapted row; no to the second leaves the users alone,
    // so no transfer message is queued.
    prompter.expectQuestion(QStringLiteral("Standard-Benutzerrolle 'Leitung' überschreiben?"), true)
        .expectQuestion(QStringLiteral("bei 2 Benutzern zugeordnet"), false);
    user.addrole(QStringLiteral("Leitung"), QStringLiteral("ki:l"));
    EXPECT_EQ(user.getroleperm(2), QStringLiteral("ki:l"));
    EXPECT_EQ(userRow(11), QStringLiteral("2|ki:l"));
    ASSERT_TRUE(role.setrole(QStringLiteral("Leitung")));
    EXPECT_EQ(role.nrolenr, 2);
    // Both flags together mark an adapted standard role: it has a settings row but keeps number 2
    // instead of key plus 1000. The count of 2 is users 11 and 12, as user 13 is in another
    // region.
    EXPECT_TRUE(role.isstdrole() && role.isindividualrole());
    EXPECT_EQ(role.nreferencecount, 2);
}

TEST_F(RolesTest, RenameToAFreeName)
{
    prompter.expectMessage(
        QStringLiteral("Die Standardbenutzerrolle 'Leitung' kann nicht umbenannt werden!"));
    // An empty result means that nothing was renamed. The standard role is refused with a message,
    // the unknown name without one.
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Leitung"), QStringLiteral("Chef")), QString());
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Gibt es nicht"), QStringLiteral("Chef")), QString());

    const qint64 key = addRegRole(QStringLiteral("Küche"), QStringLiteral("es:l"));
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Küche"), QStringLiteral(" Hauswirtschaft ")),
              QStringLiteral("Hauswirtschaft"));
    // Without a new name the input box asks, with the old name as default.
    prompter.expectInput(QStringLiteral("neue Bezeichnung für die Benutzerrolle 'Hauswirtschaft'"),
                         QStringLiteral("Speisen"));
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Hauswirtschaft")), QStringLiteral("Speisen"));
    ASSERT_EQ(prompter.prompts().back().caption, QStringLiteral("Benutzerrolle umbenennen"));
    EXPECT_EQ(prompter.prompts().back().defaultText, QStringLiteral("Hauswirtschaft"));
    // An empty answer ends the renaming, and the row keeps the name "Speisen", which the lookup
    // below relies on.
    prompter.expectInput(QStringLiteral("neue Bezeichnung"), QString());
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Speisen")), QString());

    // Same row, same string, same number.
    xuserrole role(user);
    ASSERT_TRUE(role.setrole(QStringLiteral("Speisen")));
    // With the key unchanged, the number stored at the users still names this role, and the string
    // tied to that key stays readable.
    EXPECT_EQ(role.nrolekey, key);
    EXPECT_EQ(role.croleperm, QStringLiteral("es:l"));
}

TEST_F(RolesTest, RenameOntoAnExistingRole)
{
    const qint64 kitchen = addRegRole(QStringLiteral("Küche"), QStringLiteral("es:l,v"));
    const qint64 cleaning = addRegRole(QStringLiteral("Reinigung"), QStringLiteral("ge:l"));
    addUser(15, kitchen + 1000, "B", "es:l,v");
    addUser(16, cleaning + 1000, "B", "ge:l");

    prompter.expectQuestion(
        QStringLiteral("Ein Benutzerrolle mit der Bezeichnung 'Reinigung' ist bereits vohanden. "
                       "Sollen die Berechtigungen der Rolle 'Küche' auf diese Rolle übertragen werden?"),
        false);
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Küche"), QStringLiteral("Reinigung")), QString());
    EXPECT_EQ(userRow(16), QString::number(cleaning + 1000) + QStringLiteral("|ge:l"));

    // Onto a custom role: its users and its row take the old string, the old row goes.
    prompter.expectQuestion(QStringLiteral("bereits vohanden"), true)
        .expectMessage(QStringLiteral("Berechtigungen wurden auf 1 Benutzer übertragen"));
    // The target's row survives, so user 16 keeps the number cleaning + 1000 and only the rights
    // change. The string has to be stored anew for that row, since one copied from the row of
    // "Küche" would not be readable there.
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Küche"), QStringLiteral("Reinigung")),
              QStringLiteral("Reinigung"));
    EXPECT_EQ(userRow(16), QString::number(cleaning + 1000) + QStringLiteral("|es:l,v"));
    EXPECT_EQ(user.getroleperm(cleaning + 1000), QStringLiteral("es:l,v"));
    EXPECT_EQ(regRoleNames(), QStringList{QStringLiteral("Reinigung")});

    // Onto a standard role: the row becomes its adapted version, its users take the string.
    prompter.expectQuestion(QStringLiteral("bereits vohanden"), true)
        .expectMessage(QStringLiteral("Berechtigungen wurden auf 1 Benutzer übertragen"));
    EXPECT_EQ(xuserrole(user).rename(QStringLiteral("Reinigung"), QStringLiteral("Erzieher")),
              QStringLiteral("Erzieher"));
    EXPECT_EQ(regRoleNames(), QStringList{QStringLiteral("Erzieher")});
    // The former custom row now answers for number 3, ahead of the standard string "ki:l,v".
    EXPECT_EQ(user.getroleperm(3), QStringLiteral("es:l,v"));
    EXPECT_EQ(userRow(14), QStringLiteral("3|es:l,v"));
}

TEST_F(RolesTest, RoleList)
{
    addRegRole(QStringLiteral("Küche"), QStringLiteral("es:l"));
    addRegRole(QStringLiteral("Erzieher"), QStringLiteral("ki:l,v,e")); // adapted: listed once
    addRegRole(QStringLiteral("Nachbarn"), QStringLiteral("ki:l"), QChar(u'A'));
    user.filluserrolesarray();
    // Standard roles come before custom ones and are not sorted by number, as "Erzieher" is 3 and
    // "Leitung" 2. "Nachbarn" is missing because it belongs to region "A".
    EXPECT_EQ(user.arolenames,
              (QStringList{QStringLiteral("Erzieher"), QStringLiteral("Leitung"), QStringLiteral("Küche")}));
    EXPECT_EQ(user.nrolescount, 3);
    // The name is trimmed but compared with regard to case, and 0 means that no role was found.
    // Names and numbers share their index, so entry 2 of both arrays is "Küche".
    EXPECT_EQ(user.getrolenrbyname(QStringLiteral(" Erzieher ")), 3);
    EXPECT_EQ(user.getrolenrbyname(QStringLiteral("erzieher")), 0);
    EXPECT_EQ(user.getrolenrbyname(QString()), 0);
    EXPECT_EQ(user.getrolenrbyname(QStringLiteral("Küche")), user.arolenrs[2]);
    EXPECT_GE(user.arolenrs[2], 1000);
    EXPECT_EQ(user.getstandardrolenr(QStringLiteral(" Leitung ")), 2);
    EXPECT_EQ(user.getstandardrolenr(QStringLiteral("Küche")), 0);
    EXPECT_EQ(user.getstandardrolenr(QString()), 0);

    // Three-digit names make the order by name the same as the order by number, so the cut-off can
    // be foretold.
    for (int i = 0; i < 120; ++i)
        addRegRole(QStringLiteral("Rolle %1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("ki:l"));
    user.filluserrolesarray();
    EXPECT_EQ(user.nrolescount, xuser::kMaxRoles);
    EXPECT_EQ(user.arolenames.size(), xuser::kMaxRoles);
    // Three roles come first and "Rolle 000" to "Rolle 096" are 97 more, 100 in all; the rest is
    // left out. The second filling starts afresh, or the earlier entries would push the last name
    // further down.
    EXPECT_EQ(user.arolenames.back(), QStringLiteral("Rolle 096"));
}

TEST_F(RolesTest, RemoveRole)
{
    // Nothing of that name, and a standard role without an adapted version.
    prompter.expectMessage(
        QStringLiteral("Keine Benutzerrolle mit der Bezeichnung 'Gibt es nicht' gefunden!"));
    EXPECT_FALSE(xuserrole(user).delete_(QStringLiteral(" Gibt es nicht ")));
    prompter.expectMessage(
        QStringLiteral("Die Standard-Benutzerrolle 'Leitung' kann nicht entfernt werden!"));
    EXPECT_FALSE(xuserrole(user).delete_(QStringLiteral("Leitung")));

    // A custom role without users goes at once.
    addRegRole(QStringLiteral("Küche"), QStringLiteral("es:l"));
    EXPECT_TRUE(xuserrole(user).delete_(QStringLiteral("Küche")));
    EXPECT_TRUE(regRoleNames().isEmpty());

    // An adapted standard role with users: asked; yes removes the adaptation and gives
    // the users the standard string, and the result is false since the role stays.
    addRegRole(QStringLiteral("Leitung"), QStringLiteral("ki:l,v"));
    prompter.expectQuestion(QStringLiteral("Wollen Sie die angepasste Version jetzt löschen?"), false);
    // The result is false after "no" as well as after "yes", so only the rows and the users'
    // strings tell the two apart.
    EXPECT_FALSE(xuserrole(user).delete_(QStringLiteral("Leitung")));
    EXPECT_EQ(regRoleNames(), QStringList{QStringLiteral("Leitung")});
    prompter
        .expectQuestion(
            QStringLiteral("Wenn Sie die angepasste Version der Benutzerrolle 'Leitung' löschen, "
                           "erhalten die zugeordneten Benutzer automatisch die Berechtigungen der "
                           "Standard-Benutzerrolle 'Leitung'."),
            true)
        .expectMessage(QStringLiteral("Berechtigungen wurden auf 2 Benutzer übertragen"));
    EXPECT_FALSE(xuserrole(user).delete_(QStringLiteral("Leitung")));
    EXPECT_TRUE(regRoleNames().isEmpty());
    EXPECT_EQ(userRow(11), QStringLiteral("2|ki:l,v,e,n,d"));
    EXPECT_EQ(userRow(13), QStringLiteral("2|ki:l")); // region "A" keeps its string

    // A custom role with users asks for the role they get instead; without a choice
    // nothing changes.
    const qint64 key = addRegRole(QStringLiteral("Hauswirtschaft"), QStringLiteral("es:l"));
    addUser(15, key + 1000, "B", "es:l");
    // Removing the row first would leave user 15 with a role number that names no row, so the role
    // stays until a replacement is chosen.
    EXPECT_FALSE(xuserrole(user).delete_(QStringLiteral("Hauswirtschaft")));
    EXPECT_EQ(regRoleNames(), QStringList{QStringLiteral("Hauswirtschaft")});
    EXPECT_EQ(userRow(15), QString::number(key + 1000) + QStringLiteral("|es:l"));
}
