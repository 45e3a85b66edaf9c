/*
 * Checks that code handed a DataEnv works on the client it names while a different client stays
 * current. Two sessions are open at once: the fixture's, which remains the current one, and a
 * second one reached through the environment. They have separate main databases but share one
 * system folder, so a row in main tells which client was written, while sys tables are seen from
 * both. A typical test acts through the environment, then looks for the result in the second
 * client and for leftovers in the current one.
 */
#include "bofixture.h"
#include "data/changelog.h"
#include "data/cursors.h"
#include "data/dataenv.h"
#include "data/datareader.h"
#include "data/sysids.h"

namespace kita::test {
namespace {

// Children keyed by hand, so that no key counter of the current client is drawn.
class bokindtyped : public bokindtest
{
public:
    bokindtyped() { cautokeymode = QStringLiteral("U"); }
};

// A second client opened beside the fixture's current one.
class DataEnvTest : public BoFixture
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        ASSERT_TRUE(other.open(dir.path() + QStringLiteral("/other"), systemDir()))
            << other.lastError().toStdString();
        // The definition is dereferenced without a check, so the catalogue must know bokind by
        // now. Creating it here gives the second client its own empty main.bokind.
        ASSERT_TRUE(Catalogue::createTable(other.connection(),
                                           *Catalogue::instance().table(QStringLiteral("bokind")),
                                           QStringLiteral("main")));
        // Opening a second session must not make it current, or the tests could not tell the two
        // clients apart.
        ASSERT_EQ(currentSession(), &session);
        // Numbers the current client does not use (it is client 5), so a 9 or an 11 found in a row
        // can only have come from the environment.
        env.session = &other;
        env.clientNumber = 9;
        env.clientId = QStringLiteral("K09");
        env.clientGroupNumber = 4;
        env.userNumber = 11;
        env.userName = QStringLiteral("bert");
        env.userRegion = u'X';
    }
    // Declared before env, which holds a pointer to it: members are destroyed in reverse order, so
    // the pointer does not outlive the session.
    Session other;
    DataEnv env;
};

TEST_F(DataEnvTest, BusinessObjectWritesOnlyItsClient)
{
    bokindtyped kind;
    kind.setDataEnv(env);
    ASSERT_TRUE(kind.new_());
    kind.ds.set(QStringLiteral("kindnr"), Value(qint64(1)));
    kind.ds.set(QStringLiteral("name"), QStringLiteral("Weber"));
    ASSERT_TRUE(kind.write()) << kind.cmessage.toStdString();
    EXPECT_EQ(currentSession(), &session);
    EXPECT_EQ(count(QStringLiteral("main.bokind")), 0);
    // The test sets just kindnr and name; mnr 9 and the user number 11 in both user columns are
    // filled in from the environment.
    EXPECT_EQ(queryRows(other.connection(),
                        QStringLiteral("SELECT kindnr, name, mnr, anluser, aenuser FROM main.bokind")),
              (QStringList{"1|Weber|9|11|11"}));
    // Its change-log entry is written inside that write, as the environment's user.
    EXPECT_EQ(rows(QStringLiteral("SELECT refkey, anluser, mnr FROM sys.chlog")), (QStringList{"ki1|11|9"}));

    // A fresh object, so that the record comes from the table and not from what the first object
    // still holds.
    bokindtyped again;
    again.setDataEnv(env);
    EXPECT_EQ(again.find(QStringLiteral("name"), Value(QStringLiteral("Weber"))), 1);
    EXPECT_EQ(again.ds.value(QStringLiteral("kindnr")).toInt(), 1);
    bokindtyped current; // no environment: the current client
    EXPECT_EQ(current.find(QStringLiteral("name"), Value(QStringLiteral("Weber"))), 0);
}

TEST_F(DataEnvTest, NewKeysComeFromTheCountersOfItsClient)
{
    ASSERT_TRUE(Catalogue::createTable(
        other.connection(), *Catalogue::instance().table(QStringLiteral("ids")), QStringLiteral("main")));
    ASSERT_TRUE(other.connection().exec(
        QStringLiteral("INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('BOKIND', 40, '')")));
    // The plain test class this time, whose keys are drawn from the counter instead of being set
    // by hand.
    bokindtest kind;
    kind.setDataEnv(env);
    // Two records, because the second key, 41, shows that the counter was moved on in the table
    // after 40 was drawn.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(kind.new_());
        ASSERT_TRUE(kind.write()) << kind.cmessage.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("main.ids")), 0);
    EXPECT_EQ(queryRows(other.connection(), QStringLiteral("SELECT kindnr FROM main.bokind ORDER BY 1")),
              (QStringList{"40", "41"}));
}

// The key procedures and the change log outside business objects, given the
// environment, work on its client and leave the current one alone.
TEST_F(DataEnvTest, KeyProceduresAndLogEntriesWorkOnItsClient)
{
    ASSERT_TRUE(Catalogue::createTable(
        other.connection(), *Catalogue::instance().table(QStringLiteral("ids")), QStringLiteral("main")));
    ASSERT_TRUE(other.connection().exec(
        QStringLiteral("INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('BOKIND', 40, '')")));
    // A key above the counter's 40, so that a procedure going by the table's largest key gives a
    // different answer from one going by the counter.
    ASSERT_TRUE(other.connection().exec(
        QStringLiteral("INSERT INTO main.bokind (kindnr, name, mnr) VALUES (60, 'Weber', 9)")));
    const auto counter = [this] {
        return queryRows(other.connection(), QStringLiteral("SELECT nextid, returnids FROM main.ids"));
    };

    // The counter is stored as BOKIND but asked for as bokind: the case of the name does not
    // matter.
    EXPECT_EQ(GetID(QStringLiteral("bokind"), &env), 40);
    EXPECT_EQ(GetID(QStringLiteral("bokind")), 1); // no counter of the current client yet
    // Sets the next key to 50. The 45 handed back below it then waits in returnids, which is a
    // list closed by semicolons.
    SetID(QStringLiteral("bokind"), Value(qint64(50)), &env);
    EXPECT_TRUE(RestoreID(QStringLiteral("bokind"), Value(qint64(45)), &env));
    EXPECT_EQ(counter(), (QStringList{"50|45;"}));
    // The block starts above the client's largest key; its waiting key stays.
    EXPECT_EQ(
        NewIntIDBlock(QStringLiteral("bokind"), 3, QStringLiteral("bokind"), QStringLiteral("kindnr"), &env),
        61);
    // Three keys from 61 are 61, 62 and 63, so the counter goes on at 64.
    EXPECT_EQ(counter(), (QStringList{"64|45;"}));
    EXPECT_FALSE(ValidateID(QStringLiteral("bokind"), QStringLiteral("kindnr"), QStringLiteral("BOKIND"),
                            false, &env));
    // Not 64 and not the waiting 45: after ValidateID the counter follows the largest stored key
    // again, 60 + 1, since no row of the block was written.
    EXPECT_EQ(GetID(QStringLiteral("bokind"), &env), 61);

    xchangelog log;
    EXPECT_TRUE(log.addmsg(QStringLiteral("RESTORE"), QStringLiteral("Wiederhergestellt"), QString(), &env));
    EXPECT_EQ(rows(QStringLiteral("SELECT type, anluser, mnr FROM sys.chlog")),
              (QStringList{"RESTORE|11|9"}));
    EXPECT_EQ(count(QStringLiteral("main.ids")), 0);
    EXPECT_EQ(currentSession(), &session);
}

TEST_F(DataEnvTest, ReaderRunsAgainstItsClient)
{
    ASSERT_TRUE(other.connection().exec(QStringLiteral("INSERT INTO main.bokind (kindnr, name, mnr) VALUES "
                                                       "(1, 'Weber', 9), (2, 'Kurz', 5), (3, 'Berg', 9)")));
    // This row would pass both the client filter and the condition, so a read of the wrong
    // database would show up as Lang.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.bokind (kindnr, name, mnr) VALUES (3, 'Lang', 9)")));
    setBoMultipleDatabases(false); // the client filter and the placeholders take the environment's client
    xdatareader dr;
    dr.setDataEnv(env);
    dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"), QStringLiteral("k.name"));
    // The group number 4 gives 4 - 3 = 1, which drops Weber. The client filter for 9 drops Kurz,
    // and Berg is left.
    dr.setwhere(QStringLiteral("k.kindnr <> {mangrunr} - 3"));
    ASSERT_TRUE(dr.read(QStringLiteral("curEnv")));
    EXPECT_EQ(dr.nrecordsfound, 1);
    QueryResult r;
    ASSERT_TRUE(cursor::read(other.connection(), QStringLiteral("curEnv"), r));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.first().value(0).toString(), QStringLiteral("Berg"));
    // A cursor is a temp table, which belongs to one connection, so it must be looked for on the
    // environment's.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curEnv")));
    EXPECT_EQ(currentSession(), &session);
}

TEST_F(DataEnvTest, FacilityNameOfTheEnvironmentsClient)
{
    EXPECT_EQ(facilityName(env), QString()); // no client table yet
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, "
                                         "id CHAR(10), einrichtng CHAR(80))")));
    // The blanks around the name are there to be trimmed.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (9, 'K09', '  Kita Regenbogen  ')")));
    EXPECT_EQ(facilityName(env), QStringLiteral("Kita Regenbogen")); // the system folder is shared
    env.clientNumber = 10;
    EXPECT_EQ(facilityName(env), QString());
    // An environment without a session gives an empty name, too.
    env.session = nullptr;
    EXPECT_EQ(facilityName(env), QString());
}

} // namespace
} // namespace kita::test
