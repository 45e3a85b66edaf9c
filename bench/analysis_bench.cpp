// Building the actual-figures analysis of a Didi year from the client's data in one call
// (children, municipalities, staff, lines stored, fee table copied) and computing it, for
// facilities of 150, 300 and 600 children; the time per child must stay flat.
#include "analysis/analyseabrechnung.h"
#include "benchtimes.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "fundingfacility.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace kita {
namespace {

bool makeFacility(const QString &folder, const QString &system, int n)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    c.begin(Connection::TransactionMode::Immediate);
    const bool ok = writeFundingFacility(c, n, [](int, qint64 &) { return true; });
    return ok && c.commit();
}

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    Env()
    {
        ctx.setClient(QStringLiteral("K01"), 1);
        ctx.setToday(QDate(2025, 3, 20));
        ctx.setSilent(true);
        setAppContext(&ctx);
        prompter.allowMessages();
    }
    QString system() const { return dir.path() + QStringLiteral("/system"); }
    QString facility(int n) const { return dir.path() + QStringLiteral("/f%1").arg(n); }
};

Env &env()
{
    static Env e;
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
    Env &e = env();
    static std::map<int, bool> made;
    if (!made[n] && !(made[n] = makeFacility(e.facility(n), e.system(), n))) {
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
    const auto &m = kita::bench::bestSeconds();
    auto get = [&](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    const double a150 = get("analysis150"), a300 = get("analysis300"), a600 = get("analysis600");
    if (a150 <= 0) {
        std::printf("actual-figures analysis: skipped\n");
        return 0;
    }
    std::printf("actual-figures analysis of 150 children: %.1f ms, 300: %.1f ms, 600: %.1f ms (best of 5)\n",
                a150 * 1000, a300 * 1000, a600 * 1000);
    std::printf("time per child 300 / 150 children: %.2f, 600 / 150: %.2f (aim <= 1.3: linear)\n",
                (a300 / 300) / (a150 / 150), (a600 / 600) / (a150 / 150));
    return 0;
}
