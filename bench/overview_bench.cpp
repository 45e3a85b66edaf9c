// The staffing-key overview of a Didi year as the user opens it: the settlement data of
// the year computed, the funding worked out and every month drawn into the analysis grid
// with its verdicts and colours, for facilities of 150, 300 and 600 children with one
// staff member to ten children; the time per child must stay flat.
#include "analysis/forms/smextanalyse.h"
#include "benchtimes.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "fundingfacility.h"
#include "kitayear/belegungsdaten.h"
#include "ui/forms/grids.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace kita {
namespace {

// n children in three municipalities, n / 10 staff members, every fourth with an absence.
bool makeFacility(const QString &folder, const QString &system, int n)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    c.begin(Connection::TransactionMode::Immediate);
    const bool ok = writeFundingFacility(c, n, [&c](int p, qint64 &termin) {
        return p % 4 != 0 ||
               c.exec(
                   QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                                  "storno) VALUES (?, ?, ?, ?, 'K', 1, 0)"),
                   {++termin, p, QDate(2024, 10, 1 + p % 20), QDate(2024, 12, 10 + p % 15)});
    });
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

// The Didi year 2024/2025 in the overview's grid; false when no month was drawn.
bool showYear(const QString &folder)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    s.makeCurrent();
    bool ok = false;
    {
        smextanalyse grid;
        grid.cmode = QStringLiteral("B");
        grid.boada->lnostatus = true;
        grid.showanalyse(2024, true);
        ok = grid.ctgAbr->model()->rowCount() >= 13 && grid.boada->bd->nkindercount > 0 &&
             !grid.bofd->getfoerdersumme(grid.bofd->nsumidx).toMoney().isZero();
    }
    s.close();
    return ok;
}

void BM_OverviewYear(benchmark::State &state)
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
        if (!showYear(e.facility(n)))
            state.SkipWithError("nothing shown");
        bench::record("year" + std::to_string(n), bench::since(t0));
    }
}

BENCHMARK(BM_OverviewYear)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    auto get = [&](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    const double y150 = get("year150"), y300 = get("year300"), y600 = get("year600");
    if (y150 <= 0) {
        std::printf("overview year: skipped\n");
        return 0;
    }
    std::printf("overview of a Didi year, 150 children: %.1f ms, 300: %.1f ms, 600: %.1f ms (best of 5)\n",
                y150 * 1000, y300 * 1000, y600 * 1000);
    std::printf("time per child 300 / 150 children: %.2f, 600 / 150: %.2f (aim <= 1.3: linear)\n",
                (y300 / 300) / (y150 / 150), (y600 / 600) / (y150 / 150));
    return 0;
}
