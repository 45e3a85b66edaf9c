// Children moved to another client of the shared database: each goes with its guardians,
// bookings and fee agreements, a guardian that a child left behind still uses is copied,
// and a kill at any write of the run leaves every child wholly in one of the two clients.

#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "imports/childmove.h"
#include "support/pagewrites.h"
#include "support/unreadablecolumn.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Children 1-10 of client 1 with two guardians, a booking and a fee agreement each;
// child 10 shares a third guardian (200) with child 11, who stays. Child 12 is client 2's.
void fill(Connection &c)
{
    QStringList sql;
    for (int k = 1; k <= 12; ++k) {
        const int mnr = k == 12 ? 2 : 1;
        sql << QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, mnr, mbnr) VALUES "
                              "(%1, %1, 'Kind%1', 'V', '+', %2, %2)")
                   .arg(k)
                   .arg(mnr);
        for (int g = 0; g < 2; ++g)
            sql << QStringLiteral("INSERT INTO adressen (adrnr, name, mnr) VALUES (%1, 'Eltern%1', %2)")
                       .arg(100 + 2 * k + g)
                       .arg(mnr)
                << QStringLiteral("INSERT INTO erzber (idnr, kindnr, adrnr, mnr) VALUES (%1, %2, %3, %4)")
                       .arg(300 + 2 * k + g)
                       .arg(k)
                       .arg(100 + 2 * k + g)
                       .arg(mnr);
        sql << QStringLiteral(
                   "INSERT INTO belegung (idnr, kindnr, belvon, mnr) VALUES (%1, %1, '2025-09-01', %2)")
                   .arg(k)
                   .arg(mnr)
            << QStringLiteral(
                   "INSERT INTO kindbetr (idnr, kindnr, gueltigvon, mnr) VALUES (%1, %1, '2025-09-01', %2)")
                   .arg(k)
                   .arg(mnr);
    }
    sql << QStringLiteral("INSERT INTO adressen (adrnr, name, mnr) VALUES (200, 'Oma', 1)")
        << QStringLiteral(
               "INSERT INTO erzber (idnr, kindnr, adrnr, mnr) VALUES (400, 10, 200, 1), (401, 11, 200, 1)");
    for (const QString &s : sql)
        ASSERT_TRUE(c.exec(s)) << s.toStdString() << " " << c.lastError().toStdString();
}

// Per child of 1-10 its client when it is whole there (all its rows and their guardians
// in that client, none left in the other), else "broken".
const char *const kWhole =
    "SELECT group_concat(CASE WHEN (SELECT count(*) FROM erzber e WHERE e.kindnr = k.kindnr AND e.mnr = "
    "k.mnr) = "
    "(CASE k.kindnr WHEN 10 THEN 3 ELSE 2 END) AND (SELECT count(*) FROM erzber e JOIN adressen a ON a.adrnr "
    "= "
    "e.adrnr AND a.mnr = k.mnr WHERE e.kindnr = k.kindnr) = (CASE k.kindnr WHEN 10 THEN 3 ELSE 2 END) AND "
    "(SELECT "
    "count(*) FROM belegung b WHERE b.kindnr = k.kindnr AND b.mnr = k.mnr) = 1 AND (SELECT count(*) FROM "
    "kindbetr "
    "f WHERE f.kindnr = k.kindnr AND f.mnr = k.mnr) = 1 AND (SELECT count(*) FROM erzber e WHERE e.kindnr = "
    "k.kindnr) + (SELECT count(*) FROM belegung b WHERE b.kindnr = k.kindnr) + (SELECT count(*) FROM "
    "kindbetr f "
    "WHERE f.kindnr = k.kindnr) = (CASE k.kindnr WHEN 10 THEN 5 ELSE 4 END) THEN k.mnr ELSE 'broken' END, "
    "'') "
    "FROM (SELECT * FROM kind WHERE kindnr <= 10 ORDER BY kindnr) k";

// What stays behind and with client 2: child 11 with the shared guardian, child 12 whole.
const char *const kOthers =
    "SELECT (SELECT count(*) FROM erzber e JOIN adressen a ON a.adrnr = e.adrnr AND a.mnr = 1 WHERE e.kindnr "
    "= 11 "
    "AND e.mnr = 1) || '/' || (SELECT count(*) FROM erzber e JOIN adressen a ON a.adrnr = e.adrnr AND a.mnr "
    "= 2 "
    "WHERE e.kindnr = 12) || '/' || (SELECT count(*) FROM adressen WHERE adrnr = 200)";

class ChildMove : public ClientFixture
{
protected:
    ChildMove() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        setBoMultipleDatabases(false);
        fill(db());
    }
    void TearDown() override { setBoMultipleDatabases(true); }
    QString one(const char *sql) { return queryRows(db(), QString::fromLatin1(sql)).value(0); }
};

TEST_F(ChildMove, TenChildrenGoWithTheirGuardiansBookingsAndFeeAgreements)
{
    EXPECT_EQ(one(kWhole), QStringLiteral("1111111111"));
    for (int k = 1; k <= 10; ++k) {
        QString why;
        EXPECT_TRUE(moveChildToClient(k, 2, 0, &why)) << k << why.toStdString();
    }
    EXPECT_EQ(one(kWhole), QStringLiteral("2222222222"));
    // The shared guardian stays for child 11; child 10 has a copy of it in client 2.
    EXPECT_EQ(one(kOthers), QStringLiteral("3/2/1"));
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT a.name, a.mnr FROM erzber e JOIN adressen a ON a.adrnr = "
                                       "e.adrnr WHERE e.kindnr = 10 AND a.adrnr <> 200 AND a.name = 'Oma'")),
        QStringList{"Oma|2"});
    // Without an area the child is in the client itself; its booking too.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT k.mbnr, b.mbnr FROM kind k JOIN belegung b ON b.kindnr = "
                                       "k.kindnr WHERE k.kindnr = 1")),
        QStringList{"2|2"});
}

TEST_F(ChildMove, AChildThatCannotMoveStaysWhole)
{
    // Child 12 is client 2's already; child 99 does not exist.
    for (const qint64 kindnr : {12, 99}) {
        QString why;
        EXPECT_FALSE(moveChildToClient(kindnr, 2, 0, &why)) << kindnr;
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_EQ(one(kWhole), QStringLiteral("1111111111"));
    EXPECT_EQ(isChildBilled(1), std::optional<bool>(false));
    // A voucher no billing run has taken is not billed; one with a position of a run is.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, mnr) VALUES (1, 1, 1)")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO bpos (bpnr, parentnr, abrlaufnr, mnr) VALUES (1, 1, 0, 1), (2, 1, 0, 1)")));
    EXPECT_EQ(isChildBilled(1), std::optional<bool>(false));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, abrlaufnr, mnr) VALUES (3, 1, 7, 1)")));
    EXPECT_EQ(isChildBilled(1), std::optional<bool>(true));
}

TEST_F(ChildMove, AnUnbilledVoucherItsPositionsAndThePayersMandateGoAlong)
{
    // Child 1: a voucher with two open positions; its payer (guardian 102) holds a mandate of
    // its own (no child) and the child one of the child's.
    for (const char *sql :
         {"INSERT INTO bbeleg (bgnr, kindnr, bznr, mnr) VALUES (50, 1, 102, 1), (51, 2, 104, 1)",
          "INSERT INTO bpos (bpnr, parentnr, abrlaufnr, mnr) VALUES (60, 50, 0, 1), (61, 50, 0, 1), (62, 51, "
          "0, 1)",
          "INSERT INTO smandat (smnr, mandnr, kindnr, adrnr, mnr) VALUES (70, 1, 0, 102, 1), (71, 2, 1, 102, "
          "1), "
          "(72, 3, 0, 104, 1)"})
        ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql << " " << db().lastError().toStdString();
    ASSERT_EQ(isChildBilled(1), std::optional<bool>(false));
    QString why;
    ASSERT_TRUE(moveChildToClient(1, 2, 0, &why)) << why.toStdString();
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bgnr, mnr FROM bbeleg ORDER BY 1")),
              (QStringList{"50|2", "51|1"}));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bpnr, mnr FROM bpos ORDER BY 1")),
              (QStringList{"60|2", "61|2", "62|1"}));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT smnr, adrnr, mnr FROM smandat ORDER BY 1")),
              (QStringList{"70|102|2", "71|102|2", "72|104|1"}));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM adressen WHERE adrnr = 102")),
              QStringList{"1"});
    EXPECT_EQ(one(kWhole).left(2), QStringLiteral("21"));
}

// A look-up of the move that cannot be read is no answer of none: the child stays whole in its
// client, with that reason, and is not told as unbilled, unknown, or lacking a fee type there.
TEST_F(ChildMove, ALookUpThatCannotBeReadLeavesTheChildWhereItIs)
{
    for (const char *sql :
         {"INSERT INTO beitrart (bartnr, bez, mnr) VALUES (5, 'Beitrag', 1), (6, 'Beitrag', 2)",
          "INSERT INTO bbeleg (bgnr, kindnr, mnr) VALUES (50, 10, 1)",
          "INSERT INTO bpos (bpnr, parentnr, bartnr, abrlaufnr, mnr) VALUES (60, 50, 5, 0, 1)"})
        ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql << " " << db().lastError().toStdString();
    const struct
    {
        const char *table, *column;
    } cases[] = {{"adressen", "mnr"}, {"kind", "mnr"}, {"beitrart", "bez"}, {"bpos", "abrlaufnr"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        QString why;
        bool moved = false;
        std::optional<bool> billed;
        {
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            billed = isChildBilled(10);
            if (billed == std::optional<bool>(false))
                moved = moveChildToClient(10, 2, 0, &why);
        }
        if (QLatin1String(c.column) == "abrlaufnr") {
            EXPECT_NE(billed, std::optional<bool>(false));
            continue;
        }
        EXPECT_FALSE(moved);
        EXPECT_TRUE(why.contains(QStringLiteral("konnten nicht gelesen werden"))) << why.toStdString();
        EXPECT_EQ(one(kWhole), QStringLiteral("1111111111"));
        EXPECT_EQ(one(kOthers), QStringLiteral("3/2/1"));
        EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bgnr, mnr FROM bbeleg")), QStringList{"50|1"});
    }
    // With every read answered the same child moves, its position on the new client's fee type.
    QString why;
    ASSERT_TRUE(moveChildToClient(10, 2, 0, &why)) << why.toStdString();
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bartnr, mnr FROM bpos")), QStringList{"6|2"});
}

class ChildMoveCrash : public ChildMove
{
protected:
    void SetUp() override
    {
        ChildMove::SetUp();
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    int move(int write)
    {
        return runPageWriteChild(QStringLiteral("ChildMoveChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()}}, write, database());
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
};

TEST_F(ChildMoveCrash, AKillLeavesEachChildWhollyInOneClient)
{
    ASSERT_EQ(move(0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 10);
    reopen();
    ASSERT_EQ(one(kWhole), QStringLiteral("2222222222"));
    for (int write = 1; write <= writes; write += std::max(1, writes / 25)) {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(move(write), 86) << write;
        reopen();
        EXPECT_EQ(queryRows(db(), QStringLiteral("PRAGMA main.integrity_check")), QStringList{"ok"}) << write;
        const QString state = one(kWhole);
        EXPECT_FALSE(state.contains(QStringLiteral("broken"))) << write << ": " << state.toStdString();
        EXPECT_EQ(state.size(), 10) << write;
        EXPECT_EQ(one(kOthers).left(4), QStringLiteral("3/2/")) << write;
    }
}

// The child process: moves children 1-10 into client 2.
TEST(ChildMoveChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K01"), 1);
    registerClientSchema();
    registerSystemTables();
    setBoMultipleDatabases(false);
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    for (int k = 1; k <= 10; ++k)
        ASSERT_TRUE(moveChildToClient(k, 2, 0)) << k;
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
