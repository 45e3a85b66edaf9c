// Business-object writes against the SQLite C API and data-reader reads against raw
// SQLite, each doing the same work.
#include "data/bo.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "util/appcontext.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sqlite3.h>

namespace kita {
namespace {

// Rows written per run; --writes=N takes fewer (for a profiler run).
int kWrites = 20000;
constexpr int kReadRows = 100000;

class benchbo : public xbo
{
public:
    benchbo()
    {
        cprimarytable = QStringLiteral("benchkind");
        ckeyfield = QStringLiteral("kindnr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("bb");
        cautokeymode = QStringLiteral("Md");
        lappendonsave = true;
    }
};

struct Env
{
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
        auto fd = [](const char *n, char t, int w = 0, int d = 0) {
            return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
        };
        TableDef t;
        t.name = QStringLiteral("benchkind");
        t.keyField = QStringLiteral("kindnr");
        t.fields = {fd("kindnr", 'I', 4),  fd("name", 'C', 30),   fd("vorname", 'C', 30),
                    fd("betrag", 'Y', 8),  fd("geburt", 'D', 8),  fd("aktiv", 'L', 1),
                    fd("anldat", 'T', 8),  fd("anluser", 'I', 4), fd("aendat", 'T', 8),
                    fd("aenuser", 'I', 4), fd("mnr", 'I', 4)};
        Catalogue::instance().addTable(t);
        t.name = QStringLiteral("rawkind");
        Catalogue::instance().addTable(t);
        for (const char *name : {"ids", "benchkind", "rawkind"})
            Catalogue::createTable(session.connection(),
                                   *Catalogue::instance().table(QString::fromLatin1(name)),
                                   QStringLiteral("main"));
    }
    ~Env()
    {
        session.close();
        setAppContext(nullptr);
    }
    Connection &db() { return session.connection(); }
    void clear()
    {
        db().exec(QStringLiteral("DELETE FROM main.benchkind"));
        db().exec(QStringLiteral("DELETE FROM main.rawkind"));
        db().exec(QStringLiteral("DELETE FROM main.ids"));
    }
};

Env &env()
{
    static Env e;
    return e;
}

std::map<std::string, double> g_seconds;

// The best run of each side: the machine's other load only ever adds time.
void record(const std::string &name, double s)
{
    const auto it = g_seconds.find(name);
    if (it == g_seconds.end() || s < it->second)
        g_seconds[name] = s;
}

// All rows in one outer transaction, as an import or a run writes them.
void BM_BusinessObjectWrites(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        e.db().begin(Connection::TransactionMode::Immediate);
        benchbo bo;
        for (int i = 0; i < kWrites; ++i) {
            bo.new_();
            bo.ds.set(QStringLiteral("name"), QStringLiteral("Müller"));
            bo.ds.set(QStringLiteral("vorname"), QStringLiteral("Kind %1").arg(i));
            bo.ds.set(QStringLiteral("betrag"), Money::fromCents(12345));
            bo.ds.set(QStringLiteral("geburt"), QDate(2020, 1, 1).addDays(i % 1000));
            bo.ds.set(QStringLiteral("aktiv"), true);
            if (!bo.write())
                state.SkipWithError("write failed");
        }
        e.db().commit();
        record("bo", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// "yyyy-mm-dd" of a day counted from 1970-01-01, as a C program would write it.
void civilDate(long days, char (&out)[48])
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld", yoe + era * 400 + (m <= 2), m, d);
}

// The same rows and keys through the SQLite C API alone: one prepared INSERT and
// one prepared key draw from the same counter table, in one transaction.
void BM_SqliteCApiWrites(benchmark::State &state)
{
    Env &e = env();
    sqlite3 *db = e.session.sqlite().handle();
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('RAWKIND', 1, '')",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr, *next = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO main.rawkind (kindnr, name, vorname, betrag, geburt, aktiv, anldat, anluser, "
            "aendat, aenuser, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &ins, nullptr);
        sqlite3_prepare_v2(
            db, "UPDATE main.ids SET nextid = nextid + 1 WHERE tablename = 'RAWKIND' RETURNING nextid - 1",
            -1, &next, nullptr);
        const char *now = "2025-12-24 10:00:00";
        const long base = 18262; // 2020-01-01
        char vorname[32], geburt[48];
        for (int i = 0; i < kWrites; ++i) {
            sqlite3_step(next);
            const sqlite3_int64 key = sqlite3_column_int64(next, 0);
            sqlite3_reset(next);
            std::snprintf(vorname, sizeof vorname, "Kind %d", i);
            civilDate(base + i % 1000, geburt);
            sqlite3_bind_int64(ins, 1, key);
            sqlite3_bind_text(ins, 2, "M\xc3\xbcller", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, vorname, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins, 4, 1234500);
            sqlite3_bind_text(ins, 5, geburt, 10, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 6, 1);
            sqlite3_bind_text(ins, 7, now, -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins, 8, 0);
            sqlite3_bind_text(ins, 9, now, -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins, 10, 0);
            sqlite3_bind_int64(ins, 11, 1);
            if (sqlite3_step(ins) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(next);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        record("raw", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void fillReadRows(Env &e)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Connection &c = e.db();
    c.exec(QStringLiteral("DELETE FROM main.benchkind"));
    c.begin(Connection::TransactionMode::Immediate);
    auto ins = c.prepare(
        QStringLiteral("INSERT INTO main.benchkind (kindnr, name, vorname, betrag, geburt, aktiv, mnr) "
                       "VALUES (?, ?, ?, ?, ?, ?, 1)"));
    for (int i = 1; i <= kReadRows; ++i) {
        ins->reset(true);
        ins->bindAll({i, QStringLiteral("Name %1").arg(i % 500), QStringLiteral("Kind"), Money::fromCents(i),
                      QDate(2020, 1, 1).addDays(i % 1000), i % 2 == 0});
        ins->exec();
    }
    c.commit();
}

void BM_DataReaderIntoCursor(benchmark::State &state)
{
    Env &e = env();
    fillReadRows(e);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bb"), QStringLiteral("%d\\benchkind k"),
                         QStringLiteral("k.kindnr, k.name, k.betrag, k.geburt, k.aktiv"));
        dr.addwhere(QStringLiteral("k.mnr"), QStringLiteral("N"), 1);
        if (!dr.read(QStringLiteral("curbench")) || dr.nrecordsfound != kReadRows)
            state.SkipWithError("read failed");
        record("reader", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_RawCreateTempTable(benchmark::State &state)
{
    Env &e = env();
    fillReadRows(e);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Connection &c = e.db();
        c.exec(QStringLiteral("DROP TABLE IF EXISTS temp.rawbench"));
        if (!c.exec(QStringLiteral(
                        "CREATE TEMP TABLE rawbench AS SELECT k.kindnr, k.name, k.betrag, k.geburt, k.aktiv "
                        "FROM main.benchkind k WHERE k.mnr = ?"),
                    {1}))
            state.SkipWithError("create failed");
        record("rawread", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

BENCHMARK(BM_BusinessObjectWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteCApiWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DataReaderIntoCursor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawCreateTempTable)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--writes=", 9) != 0)
            continue;
        kita::kWrites = std::max(1, std::atoi(argv[i] + 9));
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char *a, const char *b) {
        const auto &m = kita::g_seconds;
        return (m.count(a) && m.count(b) && m.at(b) > 0) ? m.at(a) / m.at(b) : 0.0;
    };
    std::printf("write ratio business object / SQLite C API: %.2f (aim <= 3)\n", ratio("bo", "raw"));
    std::printf("read ratio data reader / raw temp table: %.2f (aim <= 1.5)\n", ratio("reader", "rawread"));
    return 0;
}
