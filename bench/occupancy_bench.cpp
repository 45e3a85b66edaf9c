// The day plan and the month schedule of a facility of 600 children, each read and
// drawn in its form, against reading the same day's bookings through the booking engine
// alone. The ratios are printed; the aim is at most 2.
#include "data/clientschema.h"
#include "data/session.h"
#include "kitayear/kitayearinstall.h"
#include "kitayear/kompaktbelegung.h"
#include "occupancy/forms/frmjahresbelegung.h"
#include "occupancy/forms/frmtagesbelegung.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

namespace kita {
namespace {

// Measures how much the two occupancy forms add to a plain reading by the booking engine, all on
// one database and one session that stay open throughout. The first call of env builds the
// facility and sets up the application context; measure then times whatever a case passes to it
// and stores the fastest run under the case's key. After the benchmarks main divides the times of
// the forms by that of the engine, so the keys used there must match those of the cases.
constexpr int kChildren = 600;
// By this day the latest admission (2024-10-01) has passed and the first leaving (2025-07-31) is
// still to come, so all 600 children are there.
const QDate kToday(2025, 3, 17); // a Monday

std::map<std::string, double> g_seconds;
void record(const std::string &key, double s)
{
    auto it = g_seconds.find(key);
    if (it == g_seconds.end() || s < it->second)
        g_seconds[key] = s;
}

QString week(int from, int to)
{
    auto t = [](int hhmm) {
        return QStringLiteral("%1:%2")
            .arg(hhmm / 100, 2, 10, QChar(u'0'))
            .arg(hhmm % 100, 2, 10, QChar(u'0'));
    };
    QStringList rows;
    // Five rows, one a weekday, joined by #; week(730, 1300) repeats 07:30|13:00|| five times.
    for (int d = 0; d < 5; ++d)
        rows << t(from) + u'|' + t(to) + QStringLiteral("||");
    return rows.join(u'#');
}

// Six groups of 100 children; every child has a booking from its admission, every third
// a newer one from February, every sixth a holiday booking, every eleventh leaves.
bool makeFacility(const QString &folder, const QString &system)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    c.begin(Connection::TransactionMode::Immediate);
    for (int g = 1; g <= 6; ++g)
        if (!c.exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (?, ?, '1')"),
                    {g, QStringLiteral("Gruppe %1").arg(g)}))
            return false;
    auto kind = c.prepare(QStringLiteral(
        "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, austrdat, "
        "status, grunr, ebe2020, altid) VALUES (?, ?, ?, 'Kim', ?, ?, ?, ?, '+', ?, '', '')"));
    auto gruki = c.prepare(QStringLiteral(
        "INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (?, ?, ?, '2023-09-01', '1')"));
    auto bel = c.prepare(QStringLiteral(
        "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat, zkmanu, schulkind, "
        "krippenk, behindert, migration, gemnr, butage, btmode, panteil, betrstd, betrtage, foerdja, "
        "foerdnein, "
        "fbezirk, fixunter3, keinunter3, keinebzus, mittagvpfl, vorkurs, vorschule, vorschulk, plsplitt, "
        "mbnr) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, ?, 1, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0)"));
    qint64 idnr = 0;
    for (int i = 1; i <= kChildren; ++i) {
        const bool school = i % 7 == 0;
        // Integer division fills the groups in order: children 1 to 100 go to group 1, child 101
        // to group 2 and child 600 to group 6. More than 600 children would need more groups than
        // the six inserted above.
        const int group = 1 + (i - 1) / 100;
        const QDate geb = school ? QDate(2016, 1 + i % 12, 1 + i % 28) : QDate(2020, 1 + i % 12, 1 + i % 28);
        const QDate aufn = i % 9 == 0 ? QDate(2024, 10, 1) : QDate(2023, 9, 1);
        const QDate austr = i % 11 == 0 ? QDate(2025, 7, 31) : QDate();
        const QString name = QStringLiteral("Kind %1").arg(i, 4, 10, QChar(u'0'));
        // The statements are prepared once and used for every child, so each has to be reset
        // before it takes new values.
        kind->reset(true);
        kind->bindAll({i, i, name, name.toUpper(), geb, aufn, austr, group});
        gruki->reset(true);
        gruki->bindAll({i, i, group});
        if (!kind->exec() || !gruki->exec())
            return false;
        const auto booking = [&](const QString &art, const QDate &von, const QDate &bis, int from, int to) {
            bel->reset(true);
            bel->bindAll({++idnr, i, art, von, bis, week(from, to), school, i % 4 == 0});
            return bel->exec();
        };
        const int end = school ? 1600 : 1200 + (i % 5) * 100;
        // The chain inserts from left to right and stops at the first failure. Child 6 gets 07:30
        // to 13:00 from admission, 07:30 to 14:00 from February and the holiday booking; the steps
        // of 15 minutes end at 07:45, so the number stays a valid time.
        if (!booking(QStringLiteral("0"), aufn, QDate(), school ? 1300 : 700 + (i % 4) * 15, end) ||
            (i % 3 == 0 && !booking(QStringLiteral("0"), QDate(2025, 2, 1), QDate(), 730, end + 100)) ||
            (i % 6 == 0 && !booking(QStringLiteral("F"), QDate(2025, 1, 1), QDate(2025, 8, 31), 700, 1600)))
            return false;
    }
    return c.commit();
}

// Members are destroyed in reverse order: the session goes before the context and before the
// temporary folder that holds its database, and the scoped prompter before the prompter it points
// to.
struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    Session session;
    bool ok = false;
    Env()
    {
        ctx.setClient(QStringLiteral("K01"), 1);
        // The forms are passed no date in this program; the context's today is the same day that
        // the engine case names itself.
        ctx.setToday(kToday);
        setAppContext(&ctx);
        prompter.allowMessages();
        registerClientSchema();
        installKitayear();
        const QString folder = dir.path() + QStringLiteral("/f"),
                      system = dir.path() + QStringLiteral("/system");
        // makeFacility works with a session of its own that has ended by now. This one is opened
        // only after a successful build and serves all cases, so no opening is timed.
        ok = makeFacility(folder, system) && session.open(folder, system);
        if (ok)
            session.makeCurrent();
    }
};
Env &env()
{
    static Env e;
    return e;
}

// The check of env comes before the loop, which keeps building the facility out of the times. run
// returns false when it read too little, and the case is then reported as failed.
template <class F> void measure(benchmark::State &state, const std::string &key, F &&run)
{
    if (!env().ok) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run())
            state.SkipWithError("nothing read");
        record(key, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// The engine's reading of the children booked on the day, as both views start from.
void BM_Engine(benchmark::State &state)
{
    measure(state, "engine", [] {
        // A new object for each run, so nothing it holds from the run before can shorten the next.
        bobelegungsdaten bd;
        bd.lmanbereichsfilter = true;
        return bd.getbelegungsdaten(kToday, 0);
    });
}

// The day plan: read, ordered by bring time, the half-hour sums and the bars drawn.
void BM_DayPlan(benchmark::State &state)
{
    static frmtagesbelegung *form = nullptr;
    // Creating the form and Init happen once, outside the timing. Without a facility the form
    // stays null, and measure returns before the lambda could use it.
    if (!form && env().ok) {
        form = new frmtagesbelegung;
        form->Init();
    }
    // Besides success this asks for more than 500 entries, so that a nearly empty plan cannot pass
    // as a fast one. The lambda needs no capture because form is static.
    measure(state, "dayplan", [] { return form->showbelegung() && form->plan.tag.size() > 500; });
}

// The month schedule: sixteen months of bookings read, prepared and drawn.
void BM_MonthSchedule(benchmark::State &state)
{
    static frmshowmonatsbelegung *form = nullptr;
    if (!form && env().ok) {
        form = new frmshowmonatsbelegung;
        form->Init();
    }
    // The same lower bound as for the day plan, here on the children of the schedule.
    measure(state, "month", [] { return form->showbelegung() && form->plan.kinder.size() > 500; });
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DayPlan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthSchedule)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first;
    // the forms are then drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::g_seconds;
    auto get = [&](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    const double engine = get("engine");
    std::printf("engine reading of %d children: %.1f ms\n", kita::kChildren, engine * 1000);
    // Without an engine time there is nothing to divide by, as when a filter leaves that case out.
    // With 20 ms for the engine and 30 ms for the day plan the ratio is 1.50.
    if (engine > 0) {
        std::printf("day plan: %.1f ms, ratio %.2f (aim <= 2)\n", get("dayplan") * 1000,
                    get("dayplan") / engine);
        std::printf("month schedule: %.1f ms, ratio %.2f (aim <= 2)\n", get("month") * 1000,
                    get("month") / engine);
    }
    return 0;
}
