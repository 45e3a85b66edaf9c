// Building the actual-figures analysis of a Didi year from the client's data in one call
// (children, municipalities, staff, lines stored, fee table copied) and computing it, for
// facilities of 150, 300 and 600 children; the time per child must stay flat.
#include "analysis/analyseabrechnung.h"
#include "benchenv.h"
#include "benchtimes.h"
#include "fundingfacility.h"
#include "sqlreplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace kita {
namespace {

bench::FacilityEnv &env()
{
    static bench::FacilityEnv e(true);
    return e;
}

// One actual-figures analysis built, stored and computed; false when it holds nothing.
// With a replay, what the run reads and writes is recorded.
bool build(const QString &folder, int n, bench::SqlReplay *replay = nullptr)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    s.makeCurrent();
    if (replay && !replay->start(s.connection()))
        return false;
    boanalyseabrechnung e;
    e.cabrmode = QStringLiteral("B");
    const qint64 annr = e.createistanalyse(2024);
    bool ok = annr > 0 && e.nkindercount >= n * 9 / 10 && !e.apersonal.isEmpty();
    if (ok) {
        e.calcanalyse();
        ok = !e.afbetrag[13][1].isZero();
    }
    if (replay)
        replay->stop();
    s.close();
    return ok;
}

void BM_ActualFiguresAnalysis(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::FacilityEnv &e = env();
    static std::map<int, bool> made;
    if (!made[n] && !(made[n] = makeFundingFacility(e.facility(n), e.system(), n, noneAway))) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!build(e.facility(n), n)) {
            state.SkipWithError("nothing built");
            bench::fail("analysis" + std::to_string(n));
            break;
        }
        bench::record("analysis" + std::to_string(n), bench::since(t0));
    }
}

// The same work done directly: the statements the run sent, sent again through the C API
// (every row and value read, the same rows inserted and the same key counters drawn) on
// a copy of the database as it was before the recorded run (made again before every
// round), in one transaction that is committed.
void BM_AnalysisBaseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::FacilityEnv &e = env();
    const QString before = e.facility(n) + QStringLiteral("_before"),
                  copy = e.facility(n) + QStringLiteral("_base");
    const auto copyOf = [](const QString &from, const QString &to) {
        QDir().mkpath(to);
        QFile::remove(to + QStringLiteral("/DIDI.db"));
        return QFile::copy(from + QStringLiteral("/DIDI.db"), to + QStringLiteral("/DIDI.db"));
    };
    bench::SqlReplay replay(true);
    if (!copyOf(e.facility(n), before) || !build(e.facility(n), n, &replay) || replay.empty()) {
        state.SkipWithError("nothing recorded");
        bench::fail("base" + std::to_string(n));
        return;
    }
    long long rows = 0;
    for (auto _ : state) {
        if (!copyOf(before, copy)) {
            state.SkipWithError("no copy");
            bench::fail("base" + std::to_string(n));
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3 *db = bench::openFacility(copy, e.system());
        rows = replay.run(db);
        sqlite3_close(db);
        if (rows < 0) {
            state.SkipWithError("baseline failed");
            bench::fail("base" + std::to_string(n));
            break;
        }
        bench::record("base" + std::to_string(n), bench::since(t0));
    }
    state.counters["statements"] = double(replay.statements());
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_ActualFiguresAnalysis)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_AnalysisBaseline)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kita::bench::printPerChild("actual-figures analysis", "analysis");
    for (const char *n : {"150", "300", "600"})
        kita::bench::printRatio(
            (std::string("analysis of ") + n + " children / its reads and writes through the C API").c_str(),
            (std::string("analysis") + n).c_str(), (std::string("base") + n).c_str(), "4");
    return kita::bench::exitCode();
}
