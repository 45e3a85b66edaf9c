// Occupancy figures of a Didi year: one facility of 150 children, the same figures
// for facilities of 300 and 600 children (the time per child must stay flat), and a
// service centre of 100 facilities of 150 children, each its own client database.
#include "benchenv.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "kitayear/belegungsdaten.h"
#include "util/appcontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

namespace kita {
namespace {

// Times the yearly figures with a session opened and closed around each calculation, so the cost
// of opening a client database is part of the result. The cases build their databases before the
// timed loop and then call compute, which hands its session to the calculation by making it
// current. The times go through record into g_seconds, and main works out the printed figures from
// there once the benchmarks have run. The service centre copies one finished database instead of
// filling a hundred.
std::map<std::string, double> g_seconds;
void record(const std::string &key, double s)
{
    auto it = g_seconds.find(key);
    // The fastest run counts: 0.40, 0.31 and 0.33 s leave 0.31. A missing key is tested first,
    // since the end iterator must not be read.
    if (it == g_seconds.end() || s < it->second)
        g_seconds[key] = s;
}

// Times are numbers in the form hhmm, split by / 100 and % 100. week(700, 1200) gives the row
// 07:00|12:00|| five times, joined by #.
QString week(int from, int to)
{
    auto t = [](int hhmm) {
        return QStringLiteral("%1:%2")
            .arg(hhmm / 100, 2, 10, QChar(u'0'))
            .arg(hhmm % 100, 2, 10, QChar(u'0'));
    };
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << t(from) + u'|' + t(to) + QStringLiteral("||");
    return rows.join(u'#');
}

// A client database of n children in folder: a mix of regular, under-three and
// school children with one to three bookings each, some entering or leaving in the
// middle of the year, some with a holiday booking.
bool makeFacility(const QString &folder, const QString &system, int n)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    // One transaction spans all inserts; otherwise each row would be committed on its own and
    // building the larger facilities would take far longer.
    c.begin(Connection::TransactionMode::Immediate);
    auto kind = c.prepare(
        QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                       "aufndat, austrdat, status, ebe2020, altid) VALUES (?, ?, ?, 'Kind', ?, ?, ?, "
                       "?, '+', '', '')"));
    auto bel = c.prepare(QStringLiteral(
        "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat, zkmanu, schulkind, "
        "krippenk, behindert, migration, gemnr, butage, btmode, panteil, betrstd, betrtage, foerdja, "
        "foerdnein, "
        "fbezirk, fixunter3, keinunter3, keinebzus, mittagvpfl, vorkurs, vorschule, vorschulk, plsplitt, "
        "mbnr) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    // Counts on across all children, so booking numbers stay unique. Six children in a row get
    // nine bookings, which makes 225 for 150 children and 900 for 600: the load per child is the
    // same at each size.
    qint64 idnr = 0;
    for (int i = 1; i <= n; ++i) {
        const bool school = i % 7 == 0, u3 = i % 5 == 0;
        // School goes before under three: child 35 matches both and is born on 2016-12-08. Days
        // stop at 28, so the date is valid in every month.
        const QDate geb = school ? QDate(2016, 1 + i % 12, 1 + i % 28)
                          : u3   ? QDate(2022, 1 + i % 12, 1 + i % 28)
                                 : QDate(2019, 1 + i % 12, 1 + i % 28);
        // Child 9 enters on 2024-03-15 and child 11 leaves on 2025-12-15. Late entries lie in 2024
        // and leavings in 2025, so child 99, who has both, still enters first.
        const QDate aufn = i % 9 == 0 ? QDate(2024, 1 + (i % 8) + 1, 15) : QDate(2023, 9, 1);
        const QDate austr = i % 11 == 0 ? QDate(2025, 1 + i % 12, 15) : QDate();
        const QString name = QStringLiteral("Kind %1").arg(i, 4, 10, QChar(u'0'));
        kind->reset(true);
        kind->bindAll({i, i, name, name.toUpper(), geb, aufn, austr});
        if (!kind->exec())
            return false;
        auto addBooking = [&](const QString &art, const QDate &von, const QDate &bis, int from, int to,
                              int tage, const QString &mode) {
            bel->reset(true);
            bel->bindAll({++idnr, i, art, von, bis, week(from, to), 0, school, i % 13 == 0, i % 4 == 0,
                          1 + i % 3, tage, mode});
            return bel->exec();
        };
        // Child 8 stays until 1200 + 3 * 100 = 15:00. A child under three has i % 5 == 0 and so
        // leaves at 12:00, unless it counts as a school child.
        const int end = school ? 1600 : 1200 + (i % 5) * 100;
        if (!addBooking(QStringLiteral("0"), aufn, QDate(), school ? 1300 : 700, end, 0, QString()))
            return false;
        // The first booking keeps its open end beside this one. Child 3 has 07:00 to 15:00 from
        // admission and 07:00 to 16:00 from February.
        if (i % 3 == 0 &&
            !addBooking(QStringLiteral("0"), QDate(2025, 2, 1), QDate(), 700, end + 100, 0, QString()))
            return false;
        // A multiple of six is also one of three, so these children have all three bookings.
        if (i % 6 == 0 && !addBooking(QStringLiteral("F"), QDate(2025, 1, 1), QDate(2025, 8, 31), 700, 1600,
                                      20, QStringLiteral("M")))
            return false;
    }
    return c.commit();
}

bench::FacilityEnv &env()
{
    static bench::FacilityEnv e;
    return e;
}

// Computes the Didi year 2024 of the client in folder; false when nothing was counted.
bool compute(const QString &folder)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    // The calculation object is given no session, so the opened one has to be current before it
    // starts.
    s.makeCurrent();
    boextbelegungsdaten bd;
    const bool ok = bd.getkitajahrbelegungsdaten(2024);
    s.close();
    return ok;
}

void BM_Facility(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::FacilityEnv &e = env();
    static std::map<int, bool> made;
    // The map outlives the call, so a repeated run of the same size finds its database ready. A
    // failed build stays false and is tried again.
    if (!made[n] && !(made[n] = makeFacility(e.facility(n), e.system(), n))) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!compute(e.facility(n)))
            state.SkipWithError("no children counted");
        record("facility" + std::to_string(n),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

// Sets the number of copies, the databases computed in a pass and the divisor in main, which must
// agree.
constexpr int kCentre = 100;

void BM_ServiceCentre(benchmark::State &state)
{
    bench::FacilityEnv &e = env();
    static bool made = false;
    if (!made) {
        // The database of the facility case is reused if it exists; it is built here when a filter
        // runs this case alone.
        if (!QFile::exists(e.facility(150) + QStringLiteral("/DIDI.db")) &&
            !makeFacility(e.facility(150), e.system(), 150)) {
            state.SkipWithError("fixture failed");
            return;
        }
        for (int f = 1; f <= kCentre; ++f) {
            const QString folder = e.dir.path() + QStringLiteral("/centre/k%1").arg(f);
            // QFile::copy creates no folders, so the path has to exist first.
            QDir().mkpath(folder);
            QFile::copy(e.facility(150) + QStringLiteral("/DIDI.db"), folder + QStringLiteral("/DIDI.db"));
        }
        made = true;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 1; f <= kCentre; ++f)
            if (!compute(e.dir.path() + QStringLiteral("/centre/k%1").arg(f)))
                state.SkipWithError("no children counted");
        record("centre", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

BENCHMARK(BM_Facility)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServiceCentre)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::g_seconds;
    // A case left out by a filter has no entry and reads as 0, which the checks below use to leave
    // out its lines.
    auto get = [&](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    const double f150 = get("facility150"), f300 = get("facility300"), f600 = get("facility600");
    std::printf("facility of 150 children: %.1f ms\n", f150 * 1000);
    if (f150 > 0) {
        // With 0.30 s for 150 children and 0.90 s for 300, the time per child goes from 2 to 3 ms
        // and the ratio is 1.50.
        std::printf("time per child 300 / 150 children: %.2f, 600 / 150: %.2f (aim <= 1.5: linear)\n",
                    (f300 / 300) / (f150 / 150), (f600 / 600) / (f150 / 150));
    }
    if (get("centre") > 0)
        std::printf("service centre of %d facilities: %.1f ms per facility\n", kita::kCentre,
                    get("centre") * 1000 / kita::kCentre);
    return 0;
}
