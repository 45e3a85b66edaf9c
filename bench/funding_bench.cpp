// The funding computation of a Didi year: bookings, staff with absences and the 42-day
// rule, factors, municipalities and amounts, for facilities of 150, 300 and 600
// children with one staff member to ten children; the time per child must stay flat.
#include "benchtimes.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "fundingfacility.h"
#include "kitayear/belegungsdaten.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace kita {
namespace {

// n children in three municipalities with one or two bookings each, n / 10 staff
// members with one to three employments, every fourth with an absence.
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
    Env &e = env();
    static std::map<int, bool> made;
    if (!made[n] && !(made[n] = makeFacility(e.facility(n), e.system(), n))) {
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
    const auto &m = kita::bench::bestSeconds();
    auto get = [&](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    const double y150 = get("year150"), y300 = get("year300"), y600 = get("year600");
    if (y150 <= 0) {
        std::printf("funding year: skipped\n");
        return 0;
    }
    std::printf("funding year of 150 children: %.1f ms, 300: %.1f ms, 600: %.1f ms (best of 5)\n",
                y150 * 1000, y300 * 1000, y600 * 1000);
    std::printf("time per child 300 / 150 children: %.2f, 600 / 150: %.2f (aim <= 1.3: linear)\n",
                (y300 / 300) / (y150 / 150), (y600 / 600) / (y150 / 150));
    return 0;
}
