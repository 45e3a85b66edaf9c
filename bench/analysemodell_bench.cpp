// Editing a model of 150 children: one month cell typed into a child line and the model's
// figures brought up to date (what the editor does when a cell is left: only the edited
// month is gathered again), against computing the whole model once.
#include "analysis/analyseabrechnung.h"
#include "analysis/modellzellen.h"
#include "benchtimes.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "fundingfacility.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace kita {
namespace {

// Times two paths over one loaded analysis engine and prints their ratio. On first use loaded()
// writes a facility database, creates and reloads the analysis and computes it; both benchmarks
// then share that engine, so the cells typed by the edit benchmark stay in the model the recompute
// benchmark works on. The times pass through bench::record under a name per path, and main reads
// the best of each back by the same name.
bool makeFacility(const QString &folder, const QString &system, int n)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    c.begin(Connection::TransactionMode::Immediate);
    // The commit is reached just when the rows were written; on failure the short circuit returns
    // false with nothing committed here.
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

// Built on the first call, so its temporary folder and context come after main has created the
// QCoreApplication.
Env &env()
{
    static Env e;
    return e;
}

// The engine with the actual-figures analysis of the facility loaded, as the editor holds it.
struct Loaded
{
    Session s;
    boanalyseabrechnung e;
    bool ok = false;
    explicit Loaded(const QString &folder)
    {
        if (!s.open(folder, env().system()))
            return;
        s.makeCurrent();
        e.cabrmode = QStringLiteral("B");
        const qint64 annr = e.createistanalyse(2024);
        e.nabrjahr = 2024;
        // The child count must be above zero because the edit benchmark takes a remainder by it.
        ok = annr > 0 && e.loadanalyse(0, annr) && e.nkindercount > 0;
        if (ok)
            e.calcanalyse();
    }
};

Loaded *loaded()
{
    static std::unique_ptr<Loaded> l;
    if (!l) {
        // A facility that cannot be written leaves the pointer empty, so the next call tries
        // again; an engine that failed to load is kept and answers null from then on.
        if (!makeFacility(env().facility(150), env().system(), 150))
            return nullptr;
        l = std::make_unique<Loaded>(env().facility(150));
    }
    return l->ok ? l.get() : nullptr;
}

void BM_ModelCellEdit(benchmark::State &state)
{
    Loaded *l = loaded();
    if (!l) {
        state.SkipWithError("fixture failed");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Child and month advance together: i = 3 edits month 3 of child 3 with the odd-numbered
        // text, i = 4 month 4 of child 4 with the other.
        AnalysisChildLine &line = l->e.akibu[i % l->e.nkindercount];
        bool changed = false;
        modellzellen::takeMonth(line, i % kAnalysisMonths,
                                i % 2 ? QStringLiteral("6 R z") : QStringLiteral("8 MU"),
                                modellzellen::kStyleEmpty, *l->e.obf, changed, nullptr);
        l->e.calcaenderungen();
        bench::record("celledit", bench::since(t0));
        ++i;
    }
}

void BM_ModelRecompute(benchmark::State &state)
{
    Loaded *l = loaded();
    if (!l) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        l->e.calcanalyse();
        bench::record("recompute", bench::since(t0));
    }
}

// The fixed count of 20 is what the "best of 20" in main's output refers to.
BENCHMARK(BM_ModelCellEdit)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ModelRecompute)->Unit(benchmark::kMillisecond)->Iterations(20);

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
    const double edit = get("celledit"), whole = get("recompute");
    // A path that was not run reads as 0.0 and ends here, before the division.
    if (edit <= 0 || whole <= 0) {
        std::printf("model cell edit: skipped\n");
        return 0;
    }
    std::printf("model of 150 children (12 month positions): one cell edit %.2f ms, computing the model once "
                "%.2f ms (best of 20), ratio %.2f\n",
                edit * 1000, whole * 1000, edit / whole);
    return 0;
}
