// The billing run on the server whose link is cut in the middle of its write (the server
// ends the session after the tenth position, as an outage ends it): the run fails, the
// server holds nothing of it, the user is told that it was broken off, and nothing of it
// goes on over a new link. Billed again, the run starts afresh and writes every voucher.

#include "billingfixture.h"
#include "fees/calcbbelege.h"
#include "feestorefixture.h"
#include "server/outagetexts.h"

#include <QRegularExpression>

namespace kita::test {
namespace {

// A statement of the program that, at the n-th run of a text, first has the server end the
// session it runs in; everything else passes to the statement as prepared.
class CutStatement : public Statement
{
public:
    CutStatement(std::unique_ptr<Statement> inner, std::function<void()> before)
        : m_inner(std::move(inner)), m_before(std::move(before))
    {
    }
    bool isValid() const override { return m_inner->isValid(); }
    bool bind(int place, const Value &v) override { return m_inner->bind(place, v); }
    bool bind(const QString &name, const Value &v) override { return m_inner->bind(name, v); }
    bool bindPlaces(int first, const Value *values, int n) override
    {
        return m_inner->bindPlaces(first, values, n);
    }
    bool exec() override
    {
        if (m_before)
            m_before();
        return m_inner->exec();
    }
    bool next() override { return m_inner->next(); }
    Value value(int column) const override { return m_inner->value(column); }
    Value valueAs(int column, QChar type) const override { return m_inner->valueAs(column, type); }
    int columnCount() const override { return m_inner->columnCount(); }
    ColumnInfo column(int column) const override { return m_inner->column(column); }
    void reset(bool clearBindings) override { m_inner->reset(clearBindings); }
    qint64 changes() const override { return m_inner->changes(); }

private:
    std::unique_ptr<Statement> m_inner;
    std::function<void()> m_before;
};

// The application's link to the server, cut by the server at the n-th position it inserts.
class CuttingConnection : public OdbcConnection
{
public:
    int cutAt = 0;     // 0: never
    int positions = 0; // inserted (tried) so far
    int afterCut = 0;  // statements that reached the server after the cut (ran through)
    bool cut = false;
    QString killerString;

    std::unique_ptr<Statement> prepare(const QString &sql) override
    {
        std::unique_ptr<Statement> inner = OdbcConnection::prepare(sql);
        static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+\"?bpos\"?\\s*\\("),
                                               QRegularExpression::CaseInsensitiveOption);
        const bool position = insert.match(sql).hasMatch();
        return std::make_unique<CutStatement>(std::move(inner), [this, position] {
            if (position && cutAt > 0 && ++positions == cutAt && !cut)
                killOwnSession();
        });
    }

private:
    void killOwnSession()
    {
        cut = true;
        const qint64 id = OdbcConnection::selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
        OdbcConnection killer;
        if (killer.open(killerString))
            killer.exec(QStringLiteral("KILL ") + QString::number(id));
    }
};

class CutOdbc : public xodbc
{
public:
    explicit CutOdbc(std::unique_ptr<OdbcConnection> c) : xodbc(std::move(c)) {}
};

class BillingRunOutage : public FeeStoreFixture
{
protected:
    BillingRunOutage() : FeeStoreFixture(billingTables()) {}
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        // The tables stand; the program's link from now on is one the server can cut.
        auto link = std::make_unique<CuttingConnection>();
        cutting = link.get();
        cutting->killerString = kita::testing::sharedScratch().connectionString();
        odbc = std::make_unique<CutOdbc>(std::move(link));
        odbc->cconnstring = kita::testing::sharedScratch().connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ASSERT_TRUE(fixture.seed(20)) << fixture.error.toStdString();
    }
    QStringList shown()
    {
        const QStringList all = prompter.messages();
        const QStringList fresh = all.mid(m_seen);
        m_seen = int(all.size());
        return fresh;
    }
    // What the server holds of runs, read through a link of the test's own.
    QStringList serverRows(const QString &sql, const Params &params = {})
    {
        OdbcConnection own;
        if (!own.open(kita::testing::sharedScratch().connectionString()))
            return {QStringLiteral("not read: ") + own.lastError()};
        return queryRows(own, sql, params);
    }
    QString billed()
    {
        return serverRows(QStringLiteral("SELECT count(*) FROM blauf")).join(u',') + u'/' +
               serverRows(QStringLiteral("SELECT count(*) FROM bpos WHERE abrlaufnr > 0")).join(u',') + u'/' +
               serverRows(QStringLiteral("SELECT count(*) FROM bbeleg")).join(u',');
    }

    BillingFixture fixture{5};
    CuttingConnection *cutting = nullptr;
    int m_seen = 0;
};

TEST_P(BillingRunOutage, ALinkCutInTheRunRollsItBackAndTheNextRunStartsAfresh)
{
    const QString before = billed();
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(run.getbeitragsdaten(1, BillingFixture::billingDay()));
    const int vouchers = run.totals.nbelege;
    ASSERT_GT(vouchers, 5);
    shown();

    cutting->cutAt = 10;
    EXPECT_FALSE(run.writeabrechnungspositionen());
    EXPECT_TRUE(cutting->cut);
    // Told that the run was broken off and nothing kept; no new link inside the run.
    const QStringList told = shown();
    EXPECT_TRUE(told.contains(kRunBroken)) << told.join(u'|').toStdString();
    EXPECT_FALSE(told.contains(kRestored)) << told.join(u'|').toStdString();
    for (const QString &t : told) {
        EXPECT_FALSE(t.contains(QStringLiteral("[ma-")) || t.contains(QStringLiteral("gone away")) ||
                     t.contains(QStringLiteral("In Zeile")))
            << t.toStdString();
    }
    EXPECT_EQ(billed(), before);

    // Billed again: the next action opens a new link without a second word of the outage
    // told with the run, and the run is whole.
    cutting->cutAt = 0;
    bocalcbbelege again;
    again.parameters.labrechnungsmodus = true;
    ASSERT_TRUE(again.getbeitragsdaten(1, BillingFixture::billingDay()));
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(again.totals.nbelege, vouchers);
    ASSERT_TRUE(again.writeabrechnungspositionen()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(
        serverRows(QStringLiteral("SELECT count(DISTINCT p.parentnr) FROM bpos p WHERE p.abrlaufnr = ?"),
                   {Value(again.nblaufnr)}),
        QStringList{QString::number(vouchers)});
}

INSTANTIATE_TEST_SUITE_P(Server, BillingRunOutage, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
