// A scan of a session cursor inside a run's transaction whose body reads other tables, on
// both stores: the fee exports step their vouchers this way and look a child's data up for
// each. The scan reads every row while its body reads, and a scan that its connection
// cuts off is never taken for its end: it is told, and the run it belongs to cannot be
// committed.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "server/backendfixture.h"

#include <sqlite3.h>

namespace kita::test {
namespace {

class ScanReads : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        setBoMultipleDatabases(false);
        for (const char *name : {"Şahin", "Kowalczyk", "Łukasiewicz", "Szőke"}) {
            bokindtest bo;
            serverClass(bo);
            ASSERT_TRUE(bo.new_());
            bo.ds.set(QStringLiteral("name"), QString::fromUtf8(name));
            bo.ds.set(QStringLiteral("vorname"), QStringLiteral("Kai"));
            ASSERT_TRUE(bo.write());
        }
        // The scan's rows: the children's numbers, as a fee cursor holds its vouchers'.
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curscan"),
                                   QStringLiteral("SELECT 1 AS kindnr UNION ALL SELECT 2 UNION ALL SELECT 3 "
                                                  "UNION ALL SELECT 4")))
            << db().lastError().toStdString();
    }

    // The run's transaction on the store and on the session, as an export holds both.
    void begin()
    {
        ASSERT_TRUE(db().begin(Connection::TransactionMode::Immediate)) << db().lastError().toStdString();
        if (onServer()) {
            ASSERT_TRUE(server().begin()) << server().lastError().toStdString();
        }
    }
    bool commit()
    {
        bool ok = store().commit();
        if (!ok)
            store().rollback();
        if (onServer()) {
            ok = db().commit() && ok;
            if (db().transactionDepth() > 0)
                db().rollback();
        }
        return ok;
    }
    // The scan, its body run for each row it reads; the names the body found.
    QStringList scan(const std::function<void(qint64)> &body, bool *stepFailed)
    {
        QStringList names;
        auto st = db().prepare(QStringLiteral("SELECT kindnr FROM temp.curscan ORDER BY rowid"));
        EXPECT_TRUE(st->isValid() && st->exec()) << db().lastError().toStdString();
        while (st->next()) {
            const qint64 nr = st->value(0).toInt();
            QueryResult r;
            if (readDataRows(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"), QStringLiteral("k.name"),
                             QStringLiteral("k.kindnr = ?"), {Value(nr)}, QString(), r) == ReadOutcome::Rows)
                names << r.value(0, QStringLiteral("name")).toString().trimmed();
            body(nr);
        }
        *stepFailed = st->stepFailed();
        return names;
    }
    // What the run wrote into the store: a mark on each child it read.
    void mark(qint64 nr)
    {
        EXPECT_TRUE(store().exec(QStringLiteral("UPDATE ") + table(QStringLiteral("bokind")) +
                                     QStringLiteral(" SET typ = 'X' WHERE kindnr = ?"),
                                 {Value(nr)}))
            << store().lastError().toStdString();
    }
    qint64 marked()
    {
        return storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("bokind")) +
                          QStringLiteral(" WHERE typ = 'X'"))
            .value(0)
            .toLongLong();
    }
};

TEST_P(ScanReads, AScanWhoseBodyReadsOtherTablesReadsEveryRowAndItsRunCommits)
{
    begin();
    bool stepFailed = true;
    const QStringList names = scan([this](qint64 nr) { mark(nr); }, &stepFailed);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Şahin"), QStringLiteral("Kowalczyk"),
                                  QStringLiteral("Łukasiewicz"), QStringLiteral("Szőke")}));
    EXPECT_FALSE(stepFailed);
    EXPECT_FALSE(session.stepFailure().isSet()) << session.stepFailure().text.toStdString();
    EXPECT_TRUE(commit()) << store().lastError().toStdString();
    EXPECT_EQ(marked(), 4);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    // The session has no scratch table of the reads left behind.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curdatarows")));
}

TEST_P(ScanReads, AScanItsConnectionCutsOffIsToldAndItsRunCannotBeCommitted)
{
    begin();
    bool stepFailed = false;
    const QStringList names = scan(
        [this](qint64 nr) {
            mark(nr);
            if (nr != 2)
                return;
            // A level of the run that changed the session's schema and is taken back: the
            // engine aborts every statement of the connection that is still reading.
            ASSERT_TRUE(db().begin());
            ASSERT_TRUE(db().exec(QStringLiteral("CREATE TEMP TABLE cutoff (a)")));
            ASSERT_TRUE(db().rollback());
        },
        &stepFailed);
    EXPECT_EQ(names.size(), 2);
    EXPECT_TRUE(stepFailed);
    const StepFailure &why = session.stepFailure();
    ASSERT_TRUE(why.isSet());
    EXPECT_EQ(why.code & 0xff, SQLITE_ABORT);
    EXPECT_FALSE(why.text.isEmpty());
    EXPECT_TRUE(why.sql.contains(QStringLiteral("temp.curscan")));
    // No outermost commit passes, on the store the run writes to nor on the session.
    EXPECT_FALSE(store().commit());
    EXPECT_TRUE(store().lastError().contains(QStringLiteral("abgebrochen")))
        << store().lastError().toStdString();
    store().rollback();
    if (onServer()) {
        EXPECT_FALSE(db().commit());
        db().rollback();
    }
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(marked(), 0);

    // A run begun afresh afterwards commits again.
    begin();
    mark(1);
    EXPECT_TRUE(commit()) << store().lastError().toStdString();
    EXPECT_EQ(marked(), 1);
}

// A read of the session's that the engine stops before its first row (interrupted, as a
// schema change of the run aborts it) is a read the run did not make, whatever its caller
// makes of the failure: the run's commit is refused. On the server the run is the server's
// transaction alone. The same read stopped outside a run leaves the next run free.
TEST_P(ScanReads, AReadStoppedBeforeItsFirstRowKeepsItsRunFromCommitting)
{
    sqlite3 *handle = session.sqlite().handle();
    bool stopOnce = false;
    sqlite3_progress_handler(
        handle, 1,
        [](void *p) {
            bool *stop = static_cast<bool *>(p);
            const bool now = *stop;
            *stop = false;
            return now ? 1 : 0;
        },
        &stopOnce);
    const auto readStopped = [&] {
        stopOnce = true;
        QueryResult r;
        EXPECT_FALSE(db().query(QStringLiteral("SELECT kindnr FROM temp.curscan"), {}, r));
        EXPECT_FALSE(stopOnce) << "the read was not stopped";
    };
    for (const bool inRun : {true, false}) {
        SCOPED_TRACE(inRun ? "inside the run" : "before the run");
        if (!inRun)
            readStopped();
        if (onServer()) {
            ASSERT_TRUE(server().begin()) << server().lastError().toStdString();
        } else {
            ASSERT_TRUE(db().begin(Connection::TransactionMode::Immediate)) << db().lastError().toStdString();
        }
        mark(1);
        if (inRun)
            readStopped();
        EXPECT_EQ(store().commit(), !inRun) << store().lastError().toStdString();
        if (inRun) {
            EXPECT_TRUE(store().lastError().contains(QStringLiteral("abgebrochen")))
                << store().lastError().toStdString();
            store().rollback();
        }
        EXPECT_EQ(store().transactionDepth(), 0);
        EXPECT_EQ(marked(), inRun ? 0 : 1);
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stores, ScanReads, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
