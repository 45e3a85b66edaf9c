// A cursor filled by the data reader with 100,000 rows against the physical limit:
// the same query stepped through the SQLite C API, every column of every row read;
// on MariaDB, the reader in server mode against the same query fetched through
// MariaDB's client library.
#include "benchtimes.h"
#include "capiread.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "mariadb_bench.h"
#include "util/appcontext.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace kita {
namespace {

// Number of rows written on both engines, and the count that each read has to return.
constexpr int kRows = 100000;

// The single definition behind both tables: Env creates the SQLite table from it through the
// catalogue, fillServer the MariaDB one. A column added here must also be added to both INSERT
// statements if it is to be filled.
TableDef benchTable()
{
    auto fd = [](const char *n, char t, int w = 0, int d = 0) {
        return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
    };
    TableDef t;
    t.name = QStringLiteral("benchkind");
    t.keyField = QStringLiteral("kindnr");
    t.fields = {fd("kindnr", 'I', 4), fd("name", 'C', 30), fd("vorname", 'C', 30), fd("betrag", 'Y', 8),
                fd("geburt", 'D', 8), fd("aktiv", 'L', 1), fd("anldat", 'T', 8),   fd("mnr", 'I', 4)};
    return t;
}

// Seven of the eight columns; mnr appears only in the condition. The prefix k is the alias that
// readerOf gives the table.
const QString kFields = QStringLiteral("k.kindnr, k.name, k.vorname, k.betrag, k.geburt, k.aktiv, k.anldat");

// Holds the filled SQLite table for the whole run. Its context is registered globally by address,
// so the object must live as long as anything reads through it.
struct Env
{
    // As the first member it is destroyed last, after the session that has its files open.
    QTemporaryDir dir;
    SimpleContext ctx;
    Session session;

    Env()
    {
        setAppContext(&ctx);
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system"));
        session.makeCurrent();
        createSystemTables(session.connection());
        // The definition must be in the catalogue before createTable below looks it up by name.
        Catalogue::instance().addTable(benchTable());
        // The id, table and path prefix are the ones readerOf uses; a change has to be made in
        // both places.
        Catalogue::instance().addDataId(
            {QStringLiteral("bb"), QStringLiteral("benchkind"), QStringLiteral("%d\\"), true});
        Connection &c = session.connection();
        Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("benchkind")),
                               QStringLiteral("main"));
        c.begin(Connection::TransactionMode::Immediate);
        // Prepared once and bound anew for each row, so SQLite does not parse the text 100,000
        // times.
        auto ins =
            c.prepare(QStringLiteral("INSERT INTO main.benchkind (kindnr, name, vorname, betrag, geburt, "
                                     "aktiv, anldat, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        for (int i = 1; i <= kRows; ++i) {
            // SQLite refuses new values on a statement that has been stepped and not reset, so the
            // reset comes before the binding.
            ins->reset(true);
            // The values stand in the order of the column list, with mnr fixed at 1 in the text.
            // Row 7 becomes Name 7, 7 cents, an empty date, false and 2024-01-08 08:07; every
            // seventh row has an empty date.
            ins->bindAll({i, QStringLiteral("Name %1").arg(i % 500), QStringLiteral("Kind"),
                          Money::fromCents(i), i % 7 == 0 ? QDate() : QDate(2020, 1, 1).addDays(i % 1000),
                          i % 2 == 0, QDateTime(QDate(2024, 1, 1).addDays(i % 300), QTime(8, i % 60))});
            ins->exec();
        }
        c.commit();
    }
    ~Env()
    {
        session.close();
        setAppContext(nullptr);
    }
};

// The first call fills the table, so benchmarks call this ahead of their loops.
Env &env()
{
    static Env e;
    return e;
}

std::map<std::string, double> &g_seconds = bench::bestSeconds();
using bench::printRatio;
using bench::record;
using bench::since;

// The reader's statement and values, as it runs them.
void readerOf(xdatareader &dr)
{
    // Timed reads and bare queries all take their statement from here, so the two sides of a ratio
    // cannot drift apart.
    dr.setfromfields(QStringLiteral("bb"), QStringLiteral("%d\\benchkind k"), kFields);
    // Every row has mnr 1, so the condition removes nothing, but it gives the statement one bound
    // value.
    dr.addwhere(QStringLiteral("k.mnr"), QStringLiteral("N"), 1);
}

void BM_CursorFill(benchmark::State &state)
{
    env();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A new reader in each iteration, so setting it up and building the statement count
        // towards the time, as does the filling of the cursor.
        xdatareader dr;
        readerOf(dr);
        if (!dr.read(QStringLiteral("curbench")) || dr.nrecordsfound != kRows)
            state.SkipWithError("read failed");
        record("cursor", since(t0));
    }
}

// The same query stepped through the C API of the session's own handle (the
// local functions the statement may call are registered there), each column read
// by its kind.
void BM_SqliteCApiRead(benchmark::State &state)
{
    Env &e = env();
    xdatareader dr;
    readerOf(dr);
    // Builds the text without reading anything; this happens once and outside the timing.
    dr.buildsql();
    const QByteArray sql = dr.csql.toUtf8();
    sqlite3 *db = e.session.sqlite().handle();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        // The one value is bound by hand: placeholder 1 is the mnr of readerOf. A further
        // condition there needs a further bind here, as SQLite treats an unbound placeholder as
        // NULL.
        sqlite3_bind_int64(st, 1, 1);
        const bench::Stepped read = bench::stepAll(st);
        const long long rows = read.rows;
        // Without a use of the sum the compiler could leave out the column reads that are to be
        // measured.
        benchmark::DoNotOptimize(read.sum);
        if (rows != kRows)
            state.SkipWithError("read failed");
        record("capi", since(t0));
    }
}

// ---- MariaDB

bench::LazyMariaDb g_server;
// Set by skipServer, so it is null as long as no server benchmark has run.
bench::BenchMariaDb *g_maria = nullptr;
const QString kServerDb = QStringLiteral("kita_bench_cursor");

// On true the caller must return without touching the server. g_maria is set in either case,
// because main asks it for the reason of a skip.
bool skipServer(benchmark::State &state)
{
    g_maria = g_server.get();
    if (g_maria && g_maria->ok())
        return false;
    state.SkipWithError("MariaDB skipped");
    return true;
}

#ifdef KITA_HAVE_MARIADB_CLIENT
// The rows of the table on the server, written once through the client library.
bool fillServer(MYSQL *m)
{
    // Remembers a complete filling across both server benchmarks; after a failure it stays false
    // and the next call begins anew with the DROP.
    static bool done = false;
    if (done)
        return true;
    mysql_query(m, "DROP TABLE IF EXISTS benchkind");
    for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, benchTable())) {
        if (mysql_query(m, sql.toUtf8().constData()) != 0) {
            std::fprintf(stderr, "mariadb: %s\n", mysql_error(m));
            return false;
        }
    }
    mysql_query(m, "START TRANSACTION");
    // 100 statements of 1,000 rows each, the last one starting at row 99,001; the second test in
    // the inner loop would cut a batch short if kRows were not a multiple of 1,000.
    for (int from = 1; from <= kRows; from += 1000) {
        QString sql = QStringLiteral(
            "INSERT INTO benchkind (kindnr, name, vorname, betrag, geburt, aktiv, anldat, mnr) VALUES ");
        for (int i = from; i < from + 1000 && i <= kRows; ++i) {
            const QDate d = QDate(2020, 1, 1).addDays(i % 1000);
            // Same values as in Env, written as literals. Row 7 gives 7, 'Name 7', 'Kind', 0.07,
            // '0000-00-00', 0, '2024-01-08 08:07:00', 1. The first placeholder is the comma, left
            // empty for the first row of a batch, and the minute is padded to two digits.
            sql += QStringLiteral("%1(%2, 'Name %3', 'Kind', %4, %5, %6, '%7 08:%8:00', 1)")
                       .arg(i == from ? QString() : QStringLiteral(","))
                       .arg(i)
                       .arg(i % 500)
                       .arg(double(i) / 100, 0, 'f', 2)
                       .arg(i % 7 == 0 ? QStringLiteral("'0000-00-00'")
                                       : u'\'' + d.toString(Qt::ISODate) + u'\'')
                       .arg(i % 2 == 0 ? 1 : 0)
                       .arg(QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate))
                       .arg(i % 60, 2, 10, QChar(u'0'));
        }
        if (mysql_query(m, sql.toUtf8().constData()) != 0) {
            std::fprintf(stderr, "mariadb: %s\n", mysql_error(m));
            return false;
        }
    }
    mysql_query(m, "COMMIT");
    // Reached only when the table and all batches were written without an error.
    done = true;
    return true;
}
#endif

void BM_MariaDbCursorFill(benchmark::State &state)
{
    if (skipServer(state))
        return;
    Env &e = env();
#ifdef KITA_HAVE_MARIADB_CLIENT
    MYSQL *m = g_maria->connect(kServerDb);
    // With no connection the filling is not tried, and filled is false.
    const bool filled = m && fillServer(m);
    if (m)
        mysql_close(m);
    if (!filled) {
        state.SkipWithError("the server table could not be filled");
        return;
    }
#endif
    // Declared outside the loop, so connecting is not timed, and each reader made inside the loop
    // runs while server mode is on.
    bench::ServerMode server(e.ctx, g_maria->odbcConnectionString(kServerDb));
    if (!server.ok()) {
        state.SkipWithError("no ODBC connection to the server");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        xdatareader dr;
        readerOf(dr);
        if (!dr.read(QStringLiteral("curbench")) || dr.nrecordsfound != kRows)
            state.SkipWithError("read failed");
        record("mcursor", since(t0));
    }
}

void BM_MariaDbCApiRead(benchmark::State &state)
{
    if (skipServer(state))
        return;
#ifdef KITA_HAVE_MARIADB_CLIENT
    Env &e = env();
    QString sql;
    Params params;
    {
        // The reader builds its statement while server mode is on, so the client library gets the
        // query for the server and not the one for SQLite. Text and values are copied out before
        // the block ends.
        bench::ServerMode server(e.ctx, g_maria->odbcConnectionString(kServerDb));
        xdatareader dr;
        readerOf(dr);
        dr.buildsql();
        sql = dr.csql;
        params = dr.params();
    }
    MYSQL *m = g_maria->connect(kServerDb);
    if (!m || !fillServer(m)) {
        state.SkipWithError("no connection of the client library");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Unlike the SQLite counterpart, this passes on all values of the reader, so another
        // condition in readerOf needs no change here.
        if (bench::BenchMariaDb::stepQuery(m, sql, params) != kRows)
            state.SkipWithError("read failed");
        record("mcapi", since(t0));
    }
    mysql_close(m);
#endif
}

// The iteration count is fixed, so each side of a ratio gets the same number of runs.
BENCHMARK(BM_CursorFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCApiRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MariaDbCursorFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MariaDbCApiRead)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    // The core application is enough, as no widget is created here.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("cursor fill of %d rows\n", kita::kRows);
    // The keys are those given to record in the loops above.
    kita::printRatio("read ratio cursor fill / SQLite C API read", "cursor", "capi", "1.2");
    // Asked before g_maria is used, which is still null if no server benchmark was run.
    if (!kita::g_server.started())
        std::printf("MariaDB not run\n");
    else if (!kita::g_maria->ok())
        std::printf("MariaDB skipped: %s\n", qPrintable(kita::g_maria->reason()));
    else
        kita::printRatio("read ratio cursor fill from MariaDB / its client library", "mcursor", "mcapi", "3");
    // The pointer is dropped before the server behind it is stopped.
    kita::g_maria = nullptr;
    kita::g_server.stop();
    return 0;
}
