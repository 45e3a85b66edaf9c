// Business-object writes and data-reader reads against raw SQLite doing the same work.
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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>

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
        auto fd = [](const char *n, char t, int w = 0, int d = 0) { return FieldDef{QString::fromLatin1(n), QChar(t), w, d}; };
        TableDef t;
        t.name = QStringLiteral("benchkind");
        t.keyField = QStringLiteral("kindnr");
        t.fields = {fd("kindnr", 'I', 4),  fd("name", 'C', 30),  fd("vorname", 'C', 30), fd("betrag", 'Y', 8),
                    fd("geburt", 'D', 8),  fd("aktiv", 'L', 1),  fd("anldat", 'T', 8),   fd("anluser", 'I', 4),
                    fd("aendat", 'T', 8),  fd("aenuser", 'I', 4), fd("mnr", 'I', 4)};
        Catalogue::instance().addTable(t);
        t.name = QStringLiteral("rawkind");
        Catalogue::instance().addTable(t);
        for (const char *name : {"ids", "benchkind", "rawkind"})
            Catalogue::createTable(session.connection(), *Catalogue::instance().table(QString::fromLatin1(name)),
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

void record(const std::string &name, double s)
{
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

// The same rows and keys by one prepared INSERT, the key taken from the same counter table.
void BM_RawPreparedWrites(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Connection &c = e.db();
        c.begin(Connection::TransactionMode::Immediate);
        auto ins = c.prepare(QStringLiteral(
            "INSERT INTO main.rawkind (kindnr, name, vorname, betrag, geburt, aktiv, anldat, anluser, aendat, aenuser, mnr) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        auto next = c.prepare(QStringLiteral("UPDATE main.ids SET nextid = nextid + 1 WHERE tablename = 'RAWKIND' "
                                             "RETURNING nextid - 1"));
        c.exec(QStringLiteral("INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('RAWKIND', 1, '')"));
        const QDateTime now = appContext().now();
        for (int i = 0; i < kWrites; ++i) {
            next->reset();
            next->exec();
            next->next();
            const qint64 key = next->value(0).toInt();
            next->reset();
            ins->reset(true);
            ins->bindAll({key, QStringLiteral("Müller"), QStringLiteral("Kind %1").arg(i), Money::fromCents(12345),
                          QDate(2020, 1, 1).addDays(i % 1000), true, now, 0, now, 0, 1});
            if (!ins->exec())
                state.SkipWithError("insert failed");
        }
        c.commit();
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
    auto ins = c.prepare(QStringLiteral("INSERT INTO main.benchkind (kindnr, name, vorname, betrag, geburt, aktiv, mnr) "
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
        if (!c.exec(QStringLiteral("CREATE TEMP TABLE rawbench AS SELECT k.kindnr, k.name, k.betrag, k.geburt, k.aktiv "
                                   "FROM main.benchkind k WHERE k.mnr = ?"),
                    {1}))
            state.SkipWithError("create failed");
        record("rawread", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

BENCHMARK(BM_BusinessObjectWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawPreparedWrites)->Unit(benchmark::kMillisecond)->Iterations(3);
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
    std::printf("write ratio business object / raw: %.2f (aim <= 3)\n", ratio("bo", "raw"));
    std::printf("read ratio data reader / raw temp table: %.2f (aim <= 1.5)\n", ratio("reader", "rawread"));
    return 0;
}
