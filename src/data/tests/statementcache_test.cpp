// The prepared statements a connection keeps for texts it runs again: one lent at
// a time, given back reset and unbound, one of its own for a second user, and none
// left behind by a closed connection.
#include "data/sqliteconnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class StatementCache : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("c.db")))); }

    QTemporaryDir dir;
    SqliteConnection c;
};

TEST_F(StatementCache, AStatementGivenBackIsLentAgainResetAndUnbound)
{
    const QString sql = QStringLiteral("SELECT ?");
    Statement *first = nullptr;
    {
        CachedStatement st = c.cached(sql);
        ASSERT_TRUE(st.isValid());
        first = st.get();
        ASSERT_TRUE(st->bind(1, Value(qint64(5))));
        ASSERT_TRUE(st->exec());
        ASSERT_TRUE(st->next());
        EXPECT_EQ(st->value(0).toInt(), 5);
    }
    CachedStatement again = c.cached(sql);
    EXPECT_EQ(again.get(), first);
    ASSERT_TRUE(again->exec());
    ASSERT_TRUE(again->next());
    EXPECT_TRUE(again->value(0).isNull());
}

TEST_F(StatementCache, AKeptTextGoesBackUnboundUnlessItKeepsItsBindings)
{
    static const KeptSql unbound(QStringLiteral("SELECT quote(?)"));
    static const KeptSql keeping(QStringLiteral("SELECT quote(?)"), KeptSql::Bindings::KeptForTheNextRun);
    const auto run = [&](const KeptSql &sql, const Value *bind) {
        CachedStatement st = c.cached(sql);
        if (!st.isValid() || (bind && !st->bind(1, *bind)) || !st->exec() || !st->next())
            return QStringLiteral("failed");
        return st->value(0).toString();
    };
    const Value name(QStringLiteral("KIND")), other(QStringLiteral("BUCH"));
    EXPECT_EQ(run(unbound, &name), u"'KIND'");
    EXPECT_EQ(run(unbound, nullptr), u"NULL");
    EXPECT_EQ(run(keeping, &name), u"'KIND'");
    EXPECT_EQ(run(keeping, nullptr), u"'KIND'");
    // The same text bound again, and another one, are each what the place holds.
    EXPECT_EQ(run(keeping, &name), u"'KIND'");
    EXPECT_EQ(run(keeping, &other), u"'BUCH'");
    EXPECT_EQ(run(keeping, &name), u"'KIND'");
    // A second user beside a lent one gets a statement of its own, unbound.
    CachedStatement outer = c.cached(keeping);
    ASSERT_TRUE(outer.isValid());
    EXPECT_EQ(run(keeping, nullptr), u"NULL");
}

TEST_F(StatementCache, ASecondUserOfALentTextGetsAStatementOfItsOwn)
{
    const QString sql = QStringLiteral("SELECT 1");
    CachedStatement outer = c.cached(sql);
    ASSERT_TRUE(outer->exec());
    ASSERT_TRUE(outer->next());
    CachedStatement inner = c.cached(sql);
    ASSERT_TRUE(inner.isValid());
    EXPECT_NE(inner.get(), outer.get());
    ASSERT_TRUE(inner->exec());
    ASSERT_TRUE(inner->next());
    EXPECT_EQ(outer->value(0).toInt(), 1); // the outer one still stands on its row
}

TEST_F(StatementCache, ATextThatDoesNotCompileIsRefusedAndNotKept)
{
    CachedStatement bad = c.cached(QStringLiteral("SELEC 1"));
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(c.lastError().isEmpty());
}

TEST_F(StatementCache, LeasesOutlivingTheConnectionsOpeningLeaveNoLock)
{
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (n INTEGER)")));
    CachedStatement held = c.cached(QStringLiteral("SELECT n FROM t"));
    ASSERT_TRUE(held->exec());
    c.close();
    held.reset();
    // Opened again, the file is free for a writer.
    ASSERT_TRUE(c.open(dir.filePath(QStringLiteral("c.db"))));
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    CachedStatement st = c.cached(QStringLiteral("SELECT n FROM t"));
    ASSERT_TRUE(st->exec());
    ASSERT_TRUE(st->next());
    EXPECT_EQ(st->value(0).toInt(), 1);
}

} // namespace
} // namespace kita::test
