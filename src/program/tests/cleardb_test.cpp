// The clearing of the active client's data (the prompt's CLEAR_DB and the restore):
// with the client to itself its tables are emptied and its keys start again; while
// another workstation has it open, its rows go one table at a time.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/sqliteconnection.h"
#include "program/xapplkita.h"
#include "program/xmankita.h"
#include "support/clientfixture.h"
#include "users/sysbos.h"
#include "users/usertables.h"

using namespace kita;
using namespace kita::test;

namespace {

// Two clients, K1 and K2, each get a database folder of their own beside one system database, and
// man holds client 1 open. The tests act through man or a business object and read the outcome
// from the files over separate connections, so they see what was really stored.
class ClearDbTest : public ClientFixture
{
protected:
    ClearDbTest() : ClientFixture(ClientSetup().unopened().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The folders need their closing slash: clientDb() and sql() append the next name
        // directly.
        app.cnetpath = dir.path() + u'/';
        app.cdatapath = dir.path() + QStringLiteral("/daten/");
        app.csyspath = dir.path() + QStringLiteral("/system/");
        app.ctmppath = dir.path() + QStringLiteral("/tmp/");
        {
            // The scratch session only serves to create the system tables under csyspath; the
            // block ends it before sql() opens that database itself.
            Session s;
            ASSERT_TRUE(s.open(dir.path() + QStringLiteral("/scratch"), app.csyspath));
            ASSERT_TRUE(createSystemTables(s.connection()));
            ASSERT_TRUE(createUserTables(s.connection()));
        }
        sql("INSERT INTO sysman (mannr, id, einrichtng, name) VALUES (1, 'K1', 'Kita Eins', 'Eins'), "
            "(2, 'K2', 'Kita Zwei', 'Zwei')");
        // Client 3 is an area of client 1 through parentnr and has no database here; clearing
        // client 1 must take this row too.
        sql("INSERT INTO sysman (mannr, id, einrichtng, parentnr) VALUES (3, 'B1', 'Krippe', 1)");
        sql("INSERT INTO sysmba (banknr, mannr, lfdnr, name) VALUES (1, 1, 1, 'Bank Eins'), "
            "(2, 2, 1, 'Bank Zwei')");
        // Both databases get the same rows, even the same mnr, so a clearing that reached the
        // wrong file would show in K2.
        for (const char *id : {"K1", "K2"}) {
            ASSERT_TRUE(data_create_db(app.cdatapath + QString::fromLatin1(id)));
            SqliteConnection c;
            ASSERT_TRUE(c.open(clientDb(id)));
            ASSERT_TRUE(c.exec("INSERT INTO kind (kindnr, name, mnr) VALUES (7, 'Lina', 1)"));
            ASSERT_TRUE(c.exec("INSERT INTO gruppe (grunr, bez, mnr) VALUES (2, 'Bären', 1)"));
            // 4711 lies away from the counter's starting value of 1000, so a restarted key can be
            // told from an untouched one. KIND stands at 8, one past the child 7.
            ASSERT_TRUE(c.exec("UPDATE ids SET nextid = 4711 WHERE tablename = 'AUSWERT'"));
            ASSERT_TRUE(c.exec("INSERT INTO ids (tablename, nextid, returnids) VALUES ('KIND', 8, '')"));
        }
        // opendb() goes by the number in nmannr, so that is set first.
        man.nmannr = 1;
        ASSERT_TRUE(man.opendb());
    }
    void TearDown() override
    {
        // Closing comes before the check, so a message raised by closing counts as well.
        man.closedb();
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
    }
    QString clientDb(const char *id) const
    {
        return app.cdatapath + QString::fromLatin1(id) + QStringLiteral("/DIDI.db");
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    void sql(const char *statement)
    {
        SqliteConnection c;
        ASSERT_TRUE(c.open(app.csyspath + QStringLiteral("DIDI.db")));
        ASSERT_TRUE(c.exec(QString::fromUtf8(statement))) << c.lastError().toStdString();
    }
    // Gives one string per row with the columns joined by "|", such as "AUSWERT|4711". The open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QStringList rows(const QString &db, const char *query) const
    {
        SqliteConnection c;
        EXPECT_TRUE(c.open(db));
        return TestClient::queryRows(c, QString::fromUtf8(query));
    }

    // The order of these members matters: scopedApp takes the address of app and man refers into
    // it, so app is built first and destroyed last.
    xapplkita app;
    ScopedAppContext scopedApp{&app};
    xmankita &man = *app.man;
};

TEST_F(ClearDbTest, AClientToItselfIsEmptiedItsKeysStartAgainAndItIsOpenAfter)
{
    ASSERT_TRUE(man.cleardb());
    ASSERT_NE(man.session(), nullptr);
    EXPECT_TRUE(man.session()->isOpen());
    EXPECT_EQ(man.nmannr, 1);
    const QString k1 = clientDb("K1");
    EXPECT_EQ(rows(k1, "SELECT count(*) FROM kind"), QStringList({"0"}));
    EXPECT_EQ(rows(k1, "SELECT count(*) FROM gruppe"), QStringList({"0"}));
    // The counters start again; the schema update marks the emptied database's version.
    EXPECT_EQ(rows(k1, "SELECT trim(tablename), nextid FROM ids WHERE tablename <> 'VERSION'"),
              QStringList({"AUSWERT|1000"}));
    // Its bank account and its area go; the other client keeps everything.
    const QString sys = app.csyspath + QStringLiteral("DIDI.db");
    // Client 3 is gone with its parent, while client 1 keeps its own row and loses only its data.
    EXPECT_EQ(rows(sys, "SELECT mannr FROM sysman ORDER BY mannr"), QStringList({"1", "2"}));
    EXPECT_EQ(rows(sys, "SELECT mannr FROM sysmba ORDER BY mannr"), QStringList({"2"}));
    EXPECT_EQ(rows(clientDb("K2"), "SELECT count(*) FROM kind"), QStringList({"1"}));
}

TEST_F(ClearDbTest, AClientOpenElsewhereLosesItsRowsTableByTableAndKeepsItsKeys)
{
    // This second session stands for the other workstation and stays open to the end of the test,
    // which denies cleardb() the exclusive opening; it reports that and still succeeds.
    Session elsewhere;
    ASSERT_TRUE(elsewhere.openExisting(app.cdatapath + QStringLiteral("K1"), app.csyspath));
    prompter.expectMessage(QStringLiteral("Der Mandant Eins kann nicht exclusiv geöffnet werden!"));
    ASSERT_TRUE(man.cleardb());
    ASSERT_NE(man.session(), nullptr);
    EXPECT_TRUE(man.session()->isOpen());
    const QString k1 = clientDb("K1");
    EXPECT_EQ(rows(k1, "SELECT count(*) FROM kind"), QStringList({"0"}));
    EXPECT_EQ(rows(k1, "SELECT count(*) FROM gruppe"), QStringList({"0"}));
    // Rows deleted singly leave the counters alone: KIND stays at 8 although no child is left.
    EXPECT_EQ(rows(k1, "SELECT trim(tablename), nextid FROM ids WHERE tablename IN ('AUSWERT', 'KIND') "
                       "ORDER BY 1"),
              QStringList({"AUSWERT|4711", "KIND|8"}));
    EXPECT_EQ(rows(app.csyspath + QStringLiteral("DIDI.db"), "SELECT mannr FROM sysmba ORDER BY mannr"),
              QStringList({"2"}));
}

// Removing a client where clients share their tables takes its rows along and leaves
// the other clients' rows; with a database of its own its folder is left alone.
TEST_F(ClearDbTest, ARemovedClientTakesItsRowsOfSharedTablesAlong)
{
    enum class Layout { OwnDatabase, OneDatabase };
    for (const Layout layout : {Layout::OwnDatabase, Layout::OneDatabase}) {
        SCOPED_TRACE(int(layout));
        app.lmultipledatabases = layout != Layout::OneDatabase;
        // This setting lives outside the fixture, so it is switched together with the app's flag
        // and put back after the loop.
        setBoMultipleDatabases(app.lmultipledatabases);
        {
            SqliteConnection c;
            ASSERT_TRUE(c.open(clientDb("K1")));
            // Child 9 survives the first pass, so it is deleted before being inserted again. It
            // belongs to client 2 but lies in K1's file, which is what tells the two layouts
            // apart.
            ASSERT_TRUE(c.exec("DELETE FROM kind WHERE kindnr = 9"));
            ASSERT_TRUE(c.exec("INSERT INTO kind (kindnr, name, mnr) VALUES (9, 'Mia', 2)"));
        }
        // The first pass still finds client 2 from SetUp; the second has to put back the row that
        // the first removed.
        sql("INSERT OR IGNORE INTO sysman (mannr, id, einrichtng, name) VALUES (2, 'K2', 'Kita Zwei', "
            "'Zwei')");
        prompter.expectConfirm(QStringLiteral("Kita Zwei"), true);
        bomandant client;
        ASSERT_TRUE(client.delete_(Value(qint64(2))));
        // With separate databases K1's file is not touched and keeps 7 and 9; with a shared one
        // child 9 goes for its mnr 2, and 7 stays for its mnr 1.
        EXPECT_EQ(rows(clientDb("K1"), "SELECT kindnr FROM kind ORDER BY kindnr"),
                  layout == Layout::OwnDatabase ? QStringList({"7", "9"}) : QStringList({"7"}));
        EXPECT_EQ(rows(clientDb("K2"), "SELECT count(*) FROM kind"), QStringList({"1"}));
        EXPECT_EQ(rows(app.csyspath + QStringLiteral("DIDI.db"), "SELECT mannr FROM sysmba ORDER BY mannr"),
                  QStringList({"1"}));
    }
    setBoMultipleDatabases(true);
}

} // namespace
