// The funding computation of a Didi year: bookings, staff with absences and the 42-day
// rule, factors, municipalities and amounts, for facilities of 150, 300 and 600
// children with one staff member to ten children; the time per child must stay flat.
#include "benchenv.h"
#include "benchtimes.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "fundingfacility.h"
#include "kitayear/belegungsdaten.h"
#include "util/money.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>

namespace kita {
namespace {

bench::FacilityEnv &env()
{
    static bench::FacilityEnv e;
    return e;
}

// The settlement year 2024 in the calendar-year mode with municipalities, absences
// and amounts; false when nothing was counted.
bool compute(const QString &folder)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    s.makeCurrent();
    boextabrechnungsdaten a;
    a.lnostatus = true;
    a.lsetabrgemeinden = true;
    a.getkitajahrabrechnungsdaten(2024, false, false, QStringLiteral("K"));
    bofoerderdaten f;
    f.boada = &a;
    f.nabrjahr = 2024;
    f.calculatefoerderung(QStringLiteral("K"));
    const bool ok = a.bd->nkindercount > 0 && a.ad->nperscount > 0 && !f.abetrag[17][FoeCol::Summe].isZero();
    f.boada = nullptr;
    s.close();
    return ok;
}

void BM_FundingYear(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::FacilityEnv &e = env();
    static std::map<int, bool> made;
    if (!made[n] && !(made[n] = makeFundingFacility(e.facility(n), e.system(), n, everyFourthAway))) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!compute(e.facility(n)))
            state.SkipWithError("nothing computed");
        bench::record("year" + std::to_string(n), bench::since(t0));
    }
}

BENCHMARK(BM_FundingYear)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kita::bench::printPerChild("funding year", "year");
    return 0;
}
