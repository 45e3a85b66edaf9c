// Building the actual-figures analysis of a Didi year from the client's data in one call
// (children, municipalities, staff, lines stored, fee table copied) and computing it, for
// facilities of 150, 300 and 600 children; the time per child must stay flat.
#include "analysis/analyseabrechnung.h"
#include "benchenv.h"
#include "benchtimes.h"
#include "fundingfacility.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>

namespace kita {
namespace {

bench::FacilityEnv &env()
{
    static bench::FacilityEnv e(true);
    return e;
}

// One actual-figures analysis built, stored and computed; false when it holds nothing.
bool build(const QString &folder, int n)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    s.makeCurrent();
    boanalyseabrechnung e;
    e.cabrmode = QStringLiteral("B");
    const qint64 annr = e.createistanalyse(2024);
    bool ok = annr > 0 && e.nkindercount >= n * 9 / 10 && !e.apersonal.isEmpty();
    if (ok) {
        e.calcanalyse();
        ok = !e.afbetrag[13][1].isZero();
    }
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
        if (!build(e.facility(n), n))
            state.SkipWithError("nothing built");
        bench::record("analysis" + std::to_string(n), bench::since(t0));
    }
}

BENCHMARK(BM_ActualFiguresAnalysis)
    ->Arg(150)
    ->Arg(300)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kita::bench::printPerChild("actual-figures analysis", "analysis");
    return 0;
}
