// readDataRows of one row by its key, called 10,000 times, against stepping the same
// prepared statement through the SQLite C API as often: reset, bind, step, every
// column of the row read.
#include "benchtimes.h"
#include "data/catalogue.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/money.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace kita {
namespace {

// The keys run from 1 to kRows without gaps; both benchmarks depend on that when they turn a call
// number into a key.
constexpr int kRows = 2000;
// With 2,000 rows, 10,000 calls go through the whole table five times in each iteration.
constexpr int kCalls = 10000;

// The INSERT in Env names the same seven columns, so a field added or renamed here has to be
// changed there too. mnr is filled but not among the fields read.
TableDef benchTable()
{
    auto fd = [](const char *n, char t, int w = 0, int d = 0) {
        return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
    };
    TableDef t;
    t.name = QStringLiteral("benchrow");
    t.keyField = QStringLiteral("kindnr");
    t.fields = {fd("kindnr", 'I', 4), fd("name", 'C', 30), fd("vorname", 'C', 30), fd("betrag", 'Y', 8),
                fd("geburt", 'D', 8), fd("aktiv", 'L', 1), fd("mnr", 'I', 4)};
    t.tags = {{QStringLiteral("ikindnr"), QStringLiteral("kindnr")}};
    return t;
}

// The alias k set here is the one kFields and kWhere qualify their columns with, so the three
// strings change together.
const QString kFrom = QStringLiteral("%d\\benchrow k");
// kindnr has to stay first: BM_ReadDataRows adds up the first value of each row as the key.
const QString kFields = QStringLiteral("k.kindnr, k.name, k.vorname, k.betrag, k.geburt, k.aktiv");
// The key is the one placeholder written here and is bound at position 1. The C API loop relies on
// that when it rebinds the key for each call.
const QString kWhere = QStringLiteral("k.kindnr = ?");

// dir is declared first and so destroyed last: the folder is removed only after the session and
// the context are gone.
struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    Session session;

    Env()
    {
        // The application context points at a member of this object, so it must be taken back
        // before the object goes, as the destructor does.
        setAppContext(&ctx);
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system"));
        session.makeCurrent();
        createSystemTables(session.connection());
        // The definition has to be registered before createTable below, which looks it up by name
        // and dereferences the result.
        Catalogue::instance().addTable(benchTable());
        Catalogue::instance().addDataId(
            {QStringLiteral("br"), QStringLiteral("benchrow"), QStringLiteral("%d\\"), false});
        Connection &c = session.connection();
        Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("benchrow")),
                               QStringLiteral("main"));
        // One transaction around all the inserts; without it SQLite would commit each row on its
        // own and the setup would be much slower.
        c.begin(Connection::TransactionMode::Immediate);
        auto ins =
            c.prepare(QStringLiteral("INSERT INTO main.benchrow (kindnr, name, vorname, betrag, geburt, "
                                     "aktiv, mnr) VALUES (?, ?, ?, ?, ?, ?, 1)"));
        // Every value follows from the key. Row 1500 gets the name "Name 1500", 1,500 cents, a
        // birth date 500 days after 1 January 2020 (15 May 2021) and, being even, the active flag.
        for (int i = 1; i <= kRows; ++i) {
            ins->reset(true);
            ins->bindAll({i, QStringLiteral("Name %1").arg(i), QStringLiteral("Kind"), Money::fromCents(i),
                          QDate(2020, 1, 1).addDays(i % 1000), i % 2 == 0});
            ins->exec();
        }
        c.commit();
    }
    ~Env()
    {
        // The session is closed while the context is still set and before the members' destruction
        // removes the folder with its files.
        session.close();
        setAppContext(nullptr);
    }
};

Env &env()
{
    static Env e;
    return e;
}

void BM_ReadDataRows(benchmark::State &state)
{
    // The first call builds the database; made before the loop, it stays out of the measured time.
    env();
    for (auto _ : state) {
        qint64 sum = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            QueryResult r;
            // Call 0 asks for key 1, call 1,999 for key 2,000 and call 2,000 for key 1 again, so
            // each call should find exactly one row.
            if (readDataRows(QStringLiteral("br"), kFrom, kFields, kWhere, {qint64(1 + i % kRows)}, QString(),
                             r) != ReadOutcome::Rows) {
                state.SkipWithError("read failed");
                break;
            }
            // Five passes over the keys 1 to 2,000 add up to 10,005,000; DoNotOptimize below keeps
            // the compiler from dropping the sum.
            sum += r.rows.first().first().toInt();
        }
        bench::record("rows", bench::since(t0));
        benchmark::DoNotOptimize(sum);
    }
}

// The statement readDataRows runs, with the client filter where it adds one, prepared once on
// the session's own handle and stepped per call.
void BM_SqliteCApiStep(benchmark::State &state)
{
    Env &e = env();
    // The reader builds the SQL from the same id, source, fields and condition as the other
    // benchmark. Its key of 1 is only a first value that the loop rebinds; the reader must outlive
    // the loop, which takes the further parameters from it.
    xdatareader dr;
    dr.setfromfields(QStringLiteral("br"), kFrom, kFields);
    dr.setwhere(kWhere, {qint64(1)});
    dr.buildsql();
    const QByteArray sql = dr.csql.toUtf8();
    sqlite3 *db = e.session.sqlite().handle();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        state.SkipWithError("not prepared");
        // After a failed prepare the handle is null, and finalizing null does nothing.
        sqlite3_finalize(st);
        return;
    }
    const int n = sqlite3_column_count(st);
    const int places = sqlite3_bind_parameter_count(st);
    for (auto _ : state) {
        long long sum = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes first.
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, 1 + i % kRows);
            // SQLite counts parameters from 1 and the list from 0: place 2 takes params().at(1).
            // If the key is the only parameter, the loop does not run.
            for (int p = 2; p <= places; ++p)
                sqlite3_bind_int64(st, p, dr.params().at(p - 1).toInt());
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < n; ++c) {
                    // Integers are added as they are; other values add their byte length and 1,
                    // and a NULL adds nothing. The total only forces every column to be read and
                    // is not comparable with the sum of BM_ReadDataRows.
                    if (sqlite3_column_type(st, c) == SQLITE_INTEGER)
                        sum += sqlite3_column_int64(st, c);
                    else
                        sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
                }
            }
        }
        bench::record("capi", bench::since(t0));
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
}

// Five iterations are 50,000 reads, with one time recorded for each batch of 10,000.
BENCHMARK(BM_ReadDataRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCApiStep)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("readDataRows of 1 row, %d calls\n", kita::kCalls);
    // "rows" and "capi" must match the labels the two benchmarks record their times under.
    kita::bench::printRatio("readDataRows / the prepared statement stepped through the SQLite C API", "rows",
                            "capi", "2");
    return 0;
}
