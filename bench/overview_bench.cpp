// The staffing-key overview of a Didi year as the user opens it: the settlement data of
// the year computed, the funding worked out and every month drawn into the analysis grid
// with its verdicts and colours, for facilities of 150, 300 and 600 children with one
// staff member to ten children; the time per child must stay flat.
#include "analysis/forms/smextanalyse.h"
#include "benchenv.h"
#include "benchtimes.h"
#include "data/translator.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "fundingfacility.h"
#include "kitayear/belegungsdaten.h"
#include "sqlreplay.h"
#include "tableread.h"
#include "ui/forms/grids.h"

#include <QApplication>
#include <QBrush>
#include <QFile>
#include <QStandardItemModel>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace kita {
namespace {

bench::FacilityEnv &env()
{
    static bench::FacilityEnv e;
    return e;
}

// KITA_BENCH_KEEP names a folder that keeps every cell of the grid, text and roles, to
// compare the figures of one build with another's.
void keepGrid(const QAbstractItemModel &m, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) {
            const QModelIndex i = m.index(r, c);
            out << r << u' ' << c;
            for (const int role : {int(Qt::DisplayRole), int(Qt::ForegroundRole), int(Qt::BackgroundRole),
                                   int(AnalyseStyleRole), int(AnalyseIndexRole), int(AnalyseFundingFlagRole),
                                   int(AnalyseVerdictRole), int(AnalyseCodesRole)}) {
                const QVariant v = m.data(i, role);
                out << u'\t'
                    << (v.metaType() == QMetaType::fromType<QBrush>() ? v.value<QBrush>().color().name()
                                                                      : v.toString());
            }
            out << u'\n';
        }
}

// The Didi year 2024/2025 in the overview's grid; false when no month was drawn. With a
// replay, what the overview reads is recorded.
bool showYear(const QString &folder, bench::SqlReplay *replay = nullptr)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    s.makeCurrent();
    if (replay && !replay->start(s.connection()))
        return false;
    bool ok = false;
    {
        smextanalyse grid;
        grid.cmode = QStringLiteral("B");
        grid.boada->lnostatus = true;
        grid.showanalyse(2024, true);
        ok = grid.ctgAbr->model()->rowCount() >= 13 && grid.boada->bd->nkindercount > 0 &&
             !grid.bofd->getfoerdersumme(grid.bofd->nsumidx).toMoney().isZero();
        if (const QString keep = qEnvironmentVariable("KITA_BENCH_KEEP"); ok && !keep.isEmpty())
            keepGrid(*grid.ctgAbr->model(),
                     keep + QStringLiteral("/overview%1.txt").arg(folder.section(u'/', -1)));
    }
    if (replay)
        replay->stop();
    s.close();
    return ok;
}

void BM_OverviewYear(benchmark::State &state)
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
        if (!showYear(e.facility(n))) {
            state.SkipWithError("nothing shown");
            bench::fail("year" + std::to_string(n));
            break;
        }
        bench::record("year" + std::to_string(n), bench::since(t0));
    }
}

// The same reads done directly: the statements the overview sent, sent again through the
// C API with every row and value read.
void BM_OverviewBaseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::FacilityEnv &e = env();
    bench::SqlReplay replay;
    if (!showYear(e.facility(n), &replay) || replay.empty()) {
        state.SkipWithError("nothing recorded");
        bench::fail("base" + std::to_string(n));
        return;
    }
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3 *db = bench::openFacility(e.facility(n), e.system());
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

// The baseline written by hand from what the grid needs: each table read once through the
// C API:
//   SELECT * FROM main.kind      one a child (birth date, admission, leaving)
//   SELECT * FROM main.belegung  one or two a child (the bookings' times, municipality)
//   SELECT * FROM main.gemeinde  three (the municipalities)
//   SELECT * FROM main.adressen  one a staff member
//   SELECT * FROM main.mitarb    one a staff member
//   SELECT * FROM main.anstell   one to three a staff member (the employments)
//   SELECT * FROM main.termin    each staff absence
const std::vector<std::string> kHandTables = {"main.kind",     "main.belegung", "main.gemeinde",
                                              "main.adressen", "main.mitarb",   "main.anstell",
                                              "main.termin"};

void BM_OverviewHandWritten(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::FacilityEnv &e = env();
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3 *db = bench::openFacility(e.facility(n), e.system());
        rows = bench::readTables(db, kHandTables);
        sqlite3_close(db);
        if (rows < 0) {
            state.SkipWithError("baseline failed");
            bench::fail("hand" + std::to_string(n));
            break;
        }
        bench::record("hand" + std::to_string(n), bench::since(t0));
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_OverviewYear)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OverviewBaseline)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OverviewHandWritten)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    kita::bench::printPerChild("overview of a Didi year", "year");
    for (const char *n : {"150", "300", "600"}) {
        kita::bench::printRatio(
            (std::string("overview of ") + n + " children / its reads through the C API (replay)").c_str(),
            (std::string("year") + n).c_str(), (std::string("base") + n).c_str(), "3");
        kita::bench::printRatio(
            (std::string("overview of ") + n + " children / each table read once (by hand)").c_str(),
            (std::string("year") + n).c_str(), (std::string("hand") + n).c_str(), "3");
    }
    return kita::bench::exitCode();
}
