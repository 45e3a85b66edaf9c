// The business objects of the clients, client groups and users against a system
// database of a temporary installation.

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/sysbo.h"
#include "support/clientfixture.h"
#include "users/sysbos.h"
#include "users/usersinstall.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/scramble.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// Gives each test a system database with the user tables, an installed xapplication and a current
// user of region B. Prompts are scripted: a test queues the messages and questions it expects
// before the call that raises them, and TearDown fails on one that is left over or was not
// expected.
class SysBoTest : public ClientFixture
{
protected:
    SysBoTest() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        installUsers(app);
        // New users and client groups take their region from here; the tests compare their
        // dioezese with B.
        currentUser().cdioezese = QStringLiteral("B");
        setBoUser(1, QStringLiteral("chef"), u'B');
    }
    void TearDown() override
    {
        // The current user outlives the fixture object, so it is reset to keep one test's user out
        // of the next.
        currentUser() = xuser();
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
    }

    void run(const char *sql, const Params &params = {})
    {
        // ASSERT_TRUE leaves only this helper: a failing statement marks the test as failed and
        // prints the database error, but the calling test goes on.
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql), params)) << db().lastError().toStdString();
    }
    // Gives one string per record with the columns joined by '|', so client 1 in group 3 reads
    // "1|3".
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // A client: number, id, facility, town, area of.
    void addClient(qint64 nr, const char *id, const char *facility, const char *town = "", qint64 parent = 0)
    {
        // The name is the same for all clients, so tests tell them apart by number, id or
        // facility. Parent 0 makes a client of its own, another number makes an area of that
        // client.
        run("INSERT INTO sys.sysman (mannr, id, name, einrichtng, ort, parentnr) VALUES (?, ?, 'Träger', ?, "
            "?, ?)",
            {Value(nr), Value(QString::fromLatin1(id)), Value(QString::fromUtf8(facility)),
             Value(QString::fromUtf8(town)), Value(parent)});
    }
    void addMember(qint64 client, qint64 group)
    {
        // Takes the next free record number itself; coalesce turns the NULL maximum of an empty
        // table into 0, so the first membership gets 1.
        run("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES ((SELECT coalesce(max(idnr), 0) + 1 FROM "
            "sys.sysmgm), ?, ?)",
            {Value(client), Value(group)});
    }

    xapplication app;
};

} // namespace

TEST_F(SysBoTest, ClientIds)
{
    addClient(1, "KITA", "Kita Sonnenschein");
    addClient(2, "HORT", "Hort", "", 1);
    // Each case gives the id as typed, the parent that makes the record a client or an area, and
    // the outcome. " ab c " is trimmed, put in upper case and its inner space replaced, which
    // gives AB_C.
    const struct
    {
        const char *id;
        qint64 parent;
        bool ok;
        const char *stored;
        const char *message;
    } cases[] = {
        {" ab c ", 0, true, "AB_C", ""},
        {"x_9", 0, true, "X_9", ""},
        {"A", 0, false, "", "Das ID muss mindestens zwei Zeichen umfassen!"},
        {"ä1", 0, false, "",
         "Der Ausdruck enthält ungültige Zeichen.\nBitte geben Sie nur Zeichen von A-Z und "
         "0-9 ein.\nLeerzeichen werden als '_' (Unterstrich) dargestellt."},
        {"kita", 0, false, "", "Dieses ID ist bereits für einen anderen Mandanten vergeben!"},
        {"Hort", 1, false, "", "Dieses ID ist bereits für einen anderen Mandantenbereich vergeben!"},
    };
    for (const auto &c : cases) {
        // The record of client 2 is loaded and then renumbered to 9, so that neither stored client
        // counts as the record itself. "kita" then clashes with client 1, and "Hort" with the area
        // of parent 1. The comparison ignores case.
        bomandant bo;
        ASSERT_TRUE(bo.read(Value(qint64(2))));
        bo.ds.set(QStringLiteral("mannr"), Value(qint64(9)));
        bo.ds.set(QStringLiteral("parentnr"), Value(c.parent));
        // A known old value shows that a refused id leaves the field as it was, while an accepted
        // one is written to it in its normalised form.
        bo.ds.set(QStringLiteral("id"), Value(QStringLiteral("OLD")));
        if (!c.ok)
            prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_EQ(bo.validid(QString::fromUtf8(c.id)), c.ok) << c.id;
        EXPECT_EQ(bo.ds.value(QStringLiteral("id")).toString(),
                  c.ok ? QString::fromLatin1(c.stored) : QStringLiteral("OLD"))
            << c.id;
    }
    // The client's own id is no clash.
    bomandant own;
    ASSERT_TRUE(own.read(Value(qint64(1))));
    EXPECT_TRUE(own.validid(QStringLiteral("kita")));
    // uniqueid trims as well: " HORT " meets the stored area although this record is a client. A
    // blank id is never unique.
    EXPECT_TRUE(own.uniqueid(QStringLiteral(" NEU ")));
    EXPECT_FALSE(own.uniqueid(QStringLiteral(" HORT ")));
    EXPECT_FALSE(own.uniqueid(QStringLiteral("  ")));
    // On an SQL server the server decides.
    ctx.setServerMode(true);
    // "ä" breaks both the length and the character rule above, yet passes here. No message is
    // queued, so a prompt would fail the test in TearDown.
    bomandant server;
    EXPECT_TRUE(server.validid(QStringLiteral("ä")));
}

TEST_F(SysBoTest, NewClientsAndAreas)
{
    // Client folders are made below the data path, and the template is looked up in the data
    // folder below the system directory.
    ctx.setPath(Folder::Data, dir.path() + QStringLiteral("/daten/"));
    ctx.setFolder(u's', systemDir());
    QDir().mkpath(systemDir() + QStringLiteral("/data"));
    // A plain file beside the database shows later that the template folder's other contents are
    // copied too.
    QFile tpl(systemDir() + QStringLiteral("/data/vorlage.txt"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write("Vorlage");
    tpl.close();
    // The template holds a database: new clients get a copy of it.
    ASSERT_TRUE(data_create_db(systemDir() + QStringLiteral("/data")));
    // Group 4 is made active rather than 1, so the membership checked below can only come from the
    // active group.
    run("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Standard'), (4, 'Nord')");
    setBoClientGroupNumber(4);

    // A new client is stored by its first save only, which checks facility, name and id.
    bomandant bo;
    // new_ hands out the client number but stores nothing; the count of 0 below confirms it.
    ASSERT_TRUE(bo.new_());
    const qint64 nr = bo.ds.value(QStringLiteral("mannr")).toInt();
    EXPECT_GT(nr, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sys.sysman"), QStringList{QStringLiteral("0")});
    // The rules are checked one at a time, facility before name. Each refused write raises just
    // one message, and the record stays editable for the next attempt.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie die Bezeichnung der Einrichtung an!"));
    EXPECT_FALSE(bo.write());
    bo.ds.set(QStringLiteral("einrichtng"), Value(QStringLiteral("Kita Nord")));
    prompter.expectMessage(QStringLiteral("Bitte geben Sie einen Namen an."));
    EXPECT_FALSE(bo.write());
    bo.ds.set(QStringLiteral("name"), Value(QStringLiteral("Gemeinde")));
    // write() normalises the id itself: "kita n" is stored as KITA_N, and the client's folder gets
    // that name.
    bo.ds.set(QStringLiteral("id"), Value(QStringLiteral("kita n")));
    ASSERT_TRUE(bo.write());
    // It joins the active group and gets its folder from the template.
    EXPECT_EQ(rows("SELECT trim(id) FROM sys.sysman"), QStringList{QStringLiteral("KITA_N")});
    EXPECT_EQ(rows("SELECT mannr, mangrpnr FROM sys.sysmgm"), QStringList{QStringLiteral("%1|4").arg(nr)});
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/daten/KITA_N/vorlage.txt")));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/daten/KITA_N/DIDI.db")));
    // Saving it again has no rule of its own.
    bo.ds.set(QStringLiteral("name"), Value(QString()));
    EXPECT_TRUE(bo.write());

    // An area needs no name and no id.
    bomandant area;
    ASSERT_TRUE(area.new_());
    // The parent number is what makes this an area. The facility is still filled in, but name and
    // id stay empty and no message comes.
    area.ds.set(QStringLiteral("parentnr"), Value(nr));
    area.ds.set(QStringLiteral("einrichtng"), Value(QStringLiteral("Krippe")));
    EXPECT_TRUE(area.write());
}

TEST_F(SysBoTest, NewClientDatabaseWithoutTemplateAndItsFailure)
{
    ctx.setPath(Folder::Data, dir.path() + QStringLiteral("/daten/"));
    ctx.setFolder(u's', systemDir());
    // Runs the whole path of a new client and returns the result of the first save. The lambda
    // returns a value, so it has to use EXPECT_TRUE, as ASSERT_TRUE can only leave a void
    // function.
    const auto create = [](const char *id) {
        bomandant bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("einrichtng"), Value(QStringLiteral("Kita")));
        bo.ds.set(QStringLiteral("name"), Value(QStringLiteral("Träger")));
        bo.ds.set(QStringLiteral("id"), Value(QString::fromLatin1(id)));
        return bo.write();
    };
    // Without a template the client gets an empty database of every client table.
    ASSERT_TRUE(create("OHNE"));
    // Opening the file directly shows that the tables are in the client's own database, with kind
    // as the sample.
    SqliteConnection c;
    ASSERT_TRUE(c.open(dir.path() + QStringLiteral("/daten/OHNE/DIDI.db")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("kind")));

    // A folder that cannot be made leaves no client behind.
    QFile blocker(dir.path() + QStringLiteral("/daten/BLOCK"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompter.expectMessage(QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                               .arg(QDir::toNativeSeparators(dir.path() + QStringLiteral("/daten/BLOCK"))));
    EXPECT_FALSE(create("BLOCK"));
    // Only the first client is left, so the failed save kept no record of BLOCK in the client
    // table.
    EXPECT_EQ(rows("SELECT trim(id) FROM sys.sysman ORDER BY mannr"), QStringList{QStringLiteral("OHNE")});
}

TEST_F(SysBoTest, RemovingAClient)
{
    // Client 1 is the active one and so the one that may not be removed. Client 2 has an area, a
    // membership, a bank account and a folder; client 4 has a membership and an account that must
    // survive.
    ctx.setClient(QStringLiteral("KITA"), 1);
    addClient(1, "KITA", "Kita");
    addClient(2, "HAUS", "Haus für Kinder");
    addClient(3, "HAUS_A", "Krippe", "", 2);
    addClient(4, "ANDERE", "Andere");
    addMember(2, 1);
    addMember(4, 1);
    run("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, konto) VALUES (1, 2, 1, 'Giro'), (2, 4, 1, 'Giro')");
    QDir().mkpath(dir.path() + QStringLiteral("/daten/HAUS"));

    bomandant bo;
    // The active client is refused before any question is asked: only the message is queued.
    prompter.expectMessage(QStringLiteral("Der aktive Mandant kann nicht entfernt werden!"));
    EXPECT_FALSE(bo.delete_(Value(qint64(1))));
    const QString question =
        QStringLiteral("Wenn Sie den Mandanten 'Haus für Kinder' löschen, haben Sie keinen "
                       "Zugriff mehr auf die Daten des Mandanten.\n\nWollen Sie den "
                       "Mandanten 'Haus für Kinder'  jetzt wirklich entfernen?");
    // A refusal ends the call with false and leaves the client in place, so the same question
    // comes again at the next call.
    prompter.expectConfirm(question, false);
    EXPECT_FALSE(bo.delete_(Value(qint64(2))));
    prompter.expectConfirm(question, true);
    EXPECT_TRUE(bo.delete_(Value(qint64(2))));
    // Area 3 goes together with its parent, client 2, without a question of its own.
    EXPECT_EQ(rows("SELECT mannr FROM sys.sysman ORDER BY mannr"),
              (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    EXPECT_EQ(rows("SELECT mannr FROM sys.sysmgm"), QStringList{QStringLiteral("4")});
    EXPECT_EQ(rows("SELECT mannr FROM sys.sysmba"), QStringList{QStringLiteral("4")});
    // Only the records are removed; the client's data folder stays on the disk.
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/daten/HAUS")).exists());
}

TEST_F(SysBoTest, RemovingAClientGroup)
{
    run("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Standard'), (2, 'Nord'), (3, 'Süd')");
    addClient(1, "EINS", "Kita Eins", "Regen");
    addClient(2, "ZWEI", "Kita Zwei");
    addClient(3, "EXTERN", "Extern");
    // Status E marks a client as external, which keeps it from being deleted along with its group.
    run("UPDATE sys.sysman SET status = 'E' WHERE mannr = 3");
    addMember(1, 2);
    addMember(1, 3); // also in another group
    addMember(3, 2); // external
    // One user for each of groups 2 and 3 shows that deleting a group takes its own users and
    // leaves the others.
    run("INSERT INTO sys.sysuse (usernr, name, mangrpnr, rolenr) VALUES (5, 'nord', 2, 2), (6, 'sued', 3, "
        "2)");
    setBoClientGroupNumber(3);

    bosysmgr bo;
    // Group 1 is protected by its number, since the active group is 3 at this point. The active
    // group is refused by a rule of its own with a different text.
    prompter.expectMessage(QStringLiteral("Diese Mandantengruppe kann nicht entfernt werden!"));
    EXPECT_FALSE(bo.delete_(Value(qint64(1))));
    prompter.expectMessage(QStringLiteral("Die aktive Mandantengruppe kann nicht entfernt werden!"));
    EXPECT_FALSE(bo.delete_(Value(qint64(3))));
    const QString question =
        QStringLiteral("Wollen Sie die Mandantengruppe wirklich entfernen?\n\nWenn Sie die "
                       "Gruppe löschen, werden auch alle zugeordneten Benutzer entfernt.");
    prompter.expectConfirm(question, false);
    EXPECT_FALSE(bo.delete_(Value(qint64(2))));
    // Its clients belong to other groups as well or are external: none is deleted.
    prompter.expectConfirm(question, true);
    EXPECT_TRUE(bo.delete_(Value(qint64(2))));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sys.sysman"), QStringList{QStringLiteral("3")});
    // Both memberships of group 2 are gone. Client 1 keeps its place in group 3, while client 3
    // stays in the client table without any group.
    EXPECT_EQ(rows("SELECT mannr, mangrpnr FROM sys.sysmgm"), QStringList{QStringLiteral("1|3")});
    EXPECT_EQ(rows("SELECT usernr FROM sys.sysuse"), QStringList{QStringLiteral("6")});

    // Own clients only in this group must go first, one after the other.
    setBoClientGroupNumber(1);
    addMember(2, 3);
    // The client is named by its facility, followed by the town if there is one: "Kita Eins,
    // Regen", but just "Kita Zwei".
    const auto mustGo = [](const char *client) {
        return QStringLiteral("Dieser Mandantengruppe ist der Mandant '") + QString::fromUtf8(client) +
               QStringLiteral("' zugeordnet. \nBevor die Gruppe gelöscht werden kann, muss dieser Mandant "
                              "gelöscht werden.\n\nSoll der Mandant jetzt mit allen seinen Daten "
                              "unwiederbringlich gelöscht werden?");
    };
    // A no for the first client stops the whole deletion: the second client is not asked about,
    // and groups 1 and 3 both remain.
    prompter.expectConfirm(question, true).expectQuestion(mustGo("Kita Eins, Regen"), false);
    EXPECT_FALSE(bo.delete_(Value(qint64(3))));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sys.sysmgr"), QStringList{QStringLiteral("2")});
    // The order of the prompts is part of the test: the group first, then for each client the
    // group's question and the confirmation of the client's own deletion. That confirmation is
    // shorter here than when a client is deleted directly.
    prompter.expectConfirm(question, true)
        .expectQuestion(mustGo("Kita Eins, Regen"), true)
        .expectConfirm(QStringLiteral("Wollen Sie den Mandanten 'Kita Eins'  jetzt wirklich entfernen?"),
                       true)
        .expectQuestion(mustGo("Kita Zwei"), true)
        .expectConfirm(QStringLiteral("Wollen Sie den Mandanten 'Kita Zwei'  jetzt wirklich entfernen?"),
                       true);
    EXPECT_TRUE(bo.delete_(Value(qint64(3))));
    // The external client was not in group 3 and stays. Its membership had already gone with group
    // 2, so the membership table is empty now.
    EXPECT_EQ(rows("SELECT mannr FROM sys.sysman"), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(rows("SELECT * FROM sys.sysmgm").isEmpty());
    EXPECT_TRUE(rows("SELECT * FROM sys.sysuse").isEmpty());

    // A new group takes the user's region.
    bosysmgr fresh;
    ASSERT_TRUE(fresh.new_());
    EXPECT_EQ(fresh.ds.value(QStringLiteral("dioezese")).toString(), u"B");
}

TEST_F(SysBoTest, SavingUsers)
{
    // A role's rights are stored scrambled by crypt alone, whereas storedUserPerm also takes the
    // user number. Test data must use the matching form to be readable again.
    run("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (5, 'Leitung', ?), (7, 'Küche', ?)",
        {Value(crypt(QStringLiteral("ki:l,v,e"))), Value(crypt(QStringLiteral("es:l")))});
    run("INSERT INTO sys.sysuse (usernr, name, mangrpnr, rolenr, dioezese, perm) VALUES (3, 'anna', 1, 5, "
        "'B', ?)",
        {Value(xuser::storedUserPerm(3, QStringLiteral("ki:l,v,e")))});
    // Reads the stored rights back in clear text. A string that cannot be read shows up as
    // <unreadable> instead of passing for empty rights.
    const auto perms = [this](qint64 nr) {
        return currentUser().getuserperms(nr).value_or(QStringLiteral("<unreadable>"));
    };

    // A changed role brings its rights; saving again keeps a string edited since.
    bouser bo;
    ASSERT_TRUE(bo.read(Value(qint64(3))));
    // Going from role 5 to role 7 replaces ki:l,v,e by the rights of the new role, es:l.
    bo.ds.set(QStringLiteral("rolenr"), Value(qint64(7)));
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(perms(3), QStringLiteral("es:l"));
    // The role stays 7 in this save, so the edited string is kept and not overwritten with es:l.
    bo.ds.set(QStringLiteral("perm"), Value(xuser::storedUserPerm(3, QStringLiteral("es:l,v"))));
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(perms(3), QStringLiteral("es:l,v"));
    // Two saves have gone through by now, but neither touched the password, so there is still no
    // date of change.
    EXPECT_FALSE(bo.ds.value(QStringLiteral("lastpwch")).toDate().isValid());
    // A changed password dates the change.
    bo.ds.set(QStringLiteral("pw"), Value(QStringLiteral("0xABCD")));
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(bo.ds.value(QStringLiteral("lastpwch")).toDate(), ctx.today());

    // A group user needs a role, a user of all groups does not.
    bo.ds.set(QStringLiteral("rolenr"), Value(qint64(0)));
    prompter.expectMessage(QStringLiteral("Bitte ordnen Sie dem Benutzer eine Rolle zu!"));
    EXPECT_FALSE(bo.write());
    // Group number 0 stands for all groups. The role is still 0, but the same record is now
    // accepted.
    bo.ds.set(QStringLiteral("mangrpnr"), Value(qint64(0)));
    EXPECT_TRUE(bo.write());

    // A new user made while no group is active lands in group 1, which becomes active.
    setBoClientGroupNumber(0);
    // With no active group, new_ itself sets the active group number, which the check of
    // boClientGroupNumber() below confirms.
    bouser fresh;
    ASSERT_TRUE(fresh.new_());
    EXPECT_EQ(fresh.ds.value(QStringLiteral("mangrpnr")).toInt(), 1);
    EXPECT_EQ(boClientGroupNumber(), 1);
    EXPECT_EQ(fresh.ds.value(QStringLiteral("dioezese")).toString(), u"B");
    EXPECT_FALSE(fresh.ds.value(QStringLiteral("super")).toBool());
    fresh.ds.set(QStringLiteral("name"), Value(QStringLiteral("berta")));
    // The first save of a new user counts as a change of role: the rights of role 5 are copied and
    // stored under the user's new number.
    fresh.ds.set(QStringLiteral("rolenr"), Value(qint64(5)));
    ASSERT_TRUE(fresh.write());
    EXPECT_EQ(perms(fresh.getkey().toInt()), QStringLiteral("ki:l,v,e"));
}

TEST_F(SysBoTest, LoginStamps)
{
    run("INSERT INTO sys.sysuse (usernr, name, mangrpnr, rolenr) VALUES (3, 'anna', 1, 5)");
    // The clock is set by hand, with different times for login and logout, so a stamp written to
    // the wrong column would show.
    ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(8, 15)));
    bouser bo;
    ASSERT_TRUE(bo.setlogin(3, QStringLiteral("LOGIN")));
    ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(16, 30)));
    ASSERT_TRUE(bo.setlogin(3, QStringLiteral("LOGOUT")));
    // The logout stamp leaves the login stamp of the same user untouched.
    EXPECT_EQ(rows("SELECT lastlogin, lastlogout FROM sys.sysuse"),
              QStringList{QStringLiteral("2025-12-24 08:15:00|2025-12-24 16:30:00")});
    // There is no user 4, so there is nothing to stamp and the call reports failure.
    EXPECT_FALSE(bo.setlogin(4, QStringLiteral("LOGIN")));
}

TEST_F(SysBoTest, EveryAreaTheProgramAsksHasARow)
{
    // Works on rightsAreas(), with the ids listed by hand rather than searched for in the sources.
    QStringList ids;
    for (const RightsArea &a : rightsAreas())
        ids << a.id;
    // The areas of the special rights and those asked with the ordinary rights.
    for (const char *id :
         {"ma",     "ki",     "bp",     "beitr", "extras", "te", "dp", "us", "opt", "analyse",
          "vdruck", "mailer", "abrech", "ad",    "az",     "ba", "be", "bs", "ea",  "eb",
          "es",     "ge",     "gr",     "info",  "ja",     "mf", "mi", "su", "za"})
        EXPECT_TRUE(ids.contains(QString::fromLatin1(id))) << id;
    // Each special right the program asks for is offered in its area.
    const struct
    {
        const char *area;
        // Each character is one tag, in the order in which the area offers them.
        const char *tags;
    } specials[] = {{"ma", "123"},      {"ki", "1234"},   {"bp", "123"},   {"beitr", "123"},
                    {"extras", "1234"}, {"te", "1F"},     {"dp", "F"},     {"us", "1"},
                    {"opt", "1"},       {"analyse", "1"}, {"vdruck", "1"}, {"mailer", "1"}};
    for (const auto &s : specials) {
        // The tags are joined in order, so te with the tags 1 and F gives "1F". A missing,
        // additional or reordered tag changes the string, and an area that does not exist leaves
        // it empty; each of these fails the comparison.
        QString tags;
        for (const RightsArea &a : rightsAreas())
            if (a.id == QString::fromLatin1(s.area))
                for (const SpecialRight &r : a.specials())
                    tags += r.tag;
        EXPECT_EQ(tags, QString::fromLatin1(s.tags)) << s.area;
    }
}
