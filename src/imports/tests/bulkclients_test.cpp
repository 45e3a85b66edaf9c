// Facilities set up in bulk from a file: each valid line gives a client group, the
// client in it and its user with a password stored as every user's is; invalid lines
// and refused facilities are named, never counted as created.

#include "app/xapplication.h"
#include "data/boenv.h"
#include "imports/bulkclients.h"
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

// Runs parseBulkClientLine and createBulkClientsFromFile against real system tables and compares
// what the returned BulkRun claims with the rows left in the sys tables. SetUp prepares an
// administrator in client group 1 with region B, while the file runs pass region K, so a row that
// took the administrator's region would show up. A test writes its lines with file(), runs the
// import and reads the result back through rows(), whose columns come joined by a bar. TearDown
// puts back the current user, which lives outside the fixture.
class BulkClients : public ClientFixture
{
protected:
    BulkClients() : ClientFixture(ClientSetup().systemTables()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        installUsers(app);
        currentUser().cdioezese = QStringLiteral("B");
        setBoUser(1, QStringLiteral("chef"), u'B');
        ctx.setPath(Folder::Data, dir.path() + QStringLiteral("/daten/"));
        ctx.setFolder(u's', systemDir());
        // The standard group through its object, so that the group numbers count on from it.
        bosysmgr standard;
        ASSERT_TRUE(standard.new_());
        standard.ds.set(QStringLiteral("name"), Value(QStringLiteral("Standard")));
        ASSERT_TRUE(standard.write());
        // Number 1 is relied on further down: the existing user's mangrpnr, the current group set
        // below and the query for groups above 1 all assume it.
        ASSERT_EQ(standard.ds.value(QStringLiteral("mangrpnr")).toInt(), 1);
        // Role 100 is the one a created user is expected to carry.
        run("INSERT INTO sys.sysusr (rolenr, bez, perm) VALUES (100, 'Standard', ?)",
            {Value(crypt(QStringLiteral("ki:l")))});
        // The name has nine characters and so passes the length rule; a line that uses it can only
        // be refused because the name is taken.
        run("INSERT INTO sys.sysuse (usernr, name, mangrpnr, rolenr, dioezese) VALUES (3, 'vorhanden', 1, "
            "100, 'B')");
        setBoClientGroupNumber(1);
    }
    void TearDown() override { currentUser() = xuser(); }

    // ASSERT_TRUE needs a function returning void and leaves only run() on failure, so the caller
    // goes on with its next statement.
    void run(const char *sql, const Params &params = {})
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql), params)) << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    QString file(const QByteArray &text)
    {
        const QString name = dir.file(QStringLiteral("mandanten.csv"));
        QFile f(name);
        // EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
        // WriteOnly truncates, so a second call in one test replaces the first file's text.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // The text reaches the disk when f is destroyed on return, before the caller can use the
        // name.
        return name;
    }

    xapplication app;
};

TEST_F(BulkClients, LineRules)
{
    const struct
    {
        const char *line;
        bool server, valid;
    } cases[] = {
        {"Kita Nord;Passau;benutzer;geheim;NORD", false, true},
        {" Kita Nord ; Passau ; benutzer ; geheim ; NORD ", false, true},
        {"Kita Nord;Passau;benu;geheim;NORD", false, false},          // user of 4 characters
        {"Kita Nord;Passau;benutzer;geheim12345;NORD", false, false}, // password of 11
        {"Kita Nord;;benutzer;geheim;NORD", false, false},            // no town
        {"Kita Nord;Passau;benutzer;geheim", false, false},           // no id on local tables
        {"Kita Nord;Passau;benutzer;geheim", true, true},             // the server needs none
        {"Kita Nord;Passau;benutzer;geheim;egal", true, true},
        {"Kita Nord;Passau;benutzerbenutzerbenutz;geheim;NORD", false, false}, // user of 21
    };
    // The line's text is printed with a failure, as the loop gives no other hint of the case.
    for (const auto &c : cases)
        EXPECT_EQ(parseBulkClientLine(QString::fromLatin1(c.line), c.server).has_value(), c.valid) << c.line;
    // With the server flag an id in the line is accepted but dropped. The arrow needs a line that
    // parses, so this one keeps to the length rules.
    EXPECT_EQ(parseBulkClientLine(QStringLiteral("a;b;benutzer;geheim;x"), true)->id, QString());
}

TEST_F(BulkClients, AFileCreatesGroupClientAndUserPerLineUntilTheFirstBlankLine)
{
    // Four lines stand before the blank one, so read is 4. The second is refused because the first
    // has just taken nordchef, which shows that a line is checked against users made earlier in
    // the same run. Kita Spaet is valid but comes after the blank line and appears nowhere in the
    // result.
    const BulkRun r = createBulkClientsFromFile(file("Kita Nord;Passau;nordchef;geheim1;NORD\r\n"
                                                     "Kita Ost;Passau;nordchef;geheim2;OST\r\n"
                                                     "Kita Alt;Passau;vorhanden;geheim3;ALT\r\n"
                                                     "Kita Kurz;Passau;kurz;geheim4;KURZ\r\n"
                                                     "   \r\n"
                                                     "Kita Spaet;Passau;spaeter;geheim5;SPAET\r\n"),
                                                u'K', true);
    EXPECT_EQ(r.read, 4);
    EXPECT_EQ(r.created, 1);
    EXPECT_EQ(r.protocol, (QStringList{"Mandant Kita Nord, Passau angelegt",
                                       "Ungültiger Datensatz: Kita Ost;Passau;nordchef;geheim2;OST",
                                       "Ungültiger Datensatz: Kita Alt;Passau;vorhanden;geheim3;ALT",
                                       "Ungültiger Datensatz: Kita Kurz;Passau;kurz;geheim4;KURZ"}));
    // Read lines add up: 1 created and 3 refused make 4.
    EXPECT_EQ(r.refused.size(), 3);
    // Leaves out the standard group, number 1.
    const QStringList group =
        rows("SELECT mangrpnr, trim(name), trim(dioezese) FROM sys.sysmgr WHERE mangrpnr > 1");
    ASSERT_EQ(group.size(), 1);
    // The new number is taken from the row, not fixed here, and then has to match in the client's
    // link and the user. A row such as 2|Kita Nord, Passau|K gives 2 here, and section 1 onwards
    // gives the rest.
    const QString nr = group.first().section(u'|', 0, 0);
    EXPECT_EQ(group.first().section(u'|', 1), QStringLiteral("Kita Nord, Passau|K"));
    EXPECT_EQ(
        rows("SELECT trim(m.name), trim(m.einrichtng), trim(m.ort), trim(m.id), g.mangrpnr FROM sys.sysman m "
             "JOIN sys.sysmgm g ON g.mannr = m.mannr"),
        QStringList{QStringLiteral("Kita Nord|Kita Nord|Passau|NORD|") + nr});
    // The client's database lies in a folder named after its id, below the data path set in SetUp.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/daten/NORD/DIDI.db")));
    const QStringList user = rows("SELECT usernr, trim(fullname), mangrpnr, rolenr, trim(dioezese), "
                                  "pwtochange, trim(pw) FROM sys.sysuse "
                                  "WHERE name = 'nordchef'");
    ASSERT_EQ(user.size(), 1);
    // Field 0 is the user number, 1 to 5 are compared as a block below, and 6 is the stored
    // password.
    const QStringList u = user.first().split(u'|');
    EXPECT_EQ(u.mid(1, 5), (QStringList{"nordchef", nr, "100", "K", "1"}));
    // Stored as every user's password: not the text, and the login's check takes it.
    EXPECT_NE(u.value(6), QStringLiteral("geheim1"));
    // The check takes the user's number as well as the key, which is why usernr is selected above.
    EXPECT_EQ(verifyPasswordHex(QStringLiteral("geheim1"), u.value(0).toLongLong(), currentUser().cpwkeyhex,
                                u.value(6)),
              PasswordCheck::Match);
    // The administrator's own group is the current one again.
    EXPECT_EQ(boClientGroupNumber(), 1);
}

TEST_F(BulkClients, AClientTheClientObjectRefusesIsNamedAndGetsNoUser)
{
    // The id is already taken, yet the line itself is well formed, so the refusal comes from
    // creating the client and not from the line check.
    run("INSERT INTO sys.sysman (mannr, id, name, einrichtng) VALUES (50, 'NORD', 'Alt', 'Alt')");
    prompter.allowMessages();
    const BulkRun r =
        createBulkClientsFromFile(file("Kita Nord;Passau;nordchef;geheim1;NORD\n"), u'K', false);
    EXPECT_EQ(r.created, 0);
    // The wording differs from that for an invalid line, and refused holds name and town instead
    // of the raw line.
    EXPECT_EQ(r.protocol, QStringList{"Der Mandant Kita Nord, Passau konnte nicht angelegt werden."});
    EXPECT_EQ(r.refused, QStringList{"Kita Nord, Passau"});
    // The user must not be left behind without its client.
    EXPECT_EQ(rows("SELECT count(*) FROM sys.sysuse WHERE name = 'nordchef'"), QStringList{"0"});
}

} // namespace
