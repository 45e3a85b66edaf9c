// The KiBiG.web export of a facility of 300 and of 2,000 children (bookings in three
// municipalities, one staff member to ten children with their employments and
// absences): the settlement data determined and the portal file written. The time per
// child must stay flat.
#include "benchtimes.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "funding/kibigwebexport.h"
#include "fundingfacility.h"
#include "sqlreplay.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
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
    if (!createSystemTables(c))
        return false;
    // Comes before the loop, which dereferences the catalogue entries it looks up by name.
    registerUserTables();
    // Both facility sizes open the same system folder, so the tables can already be there from the
    // first build and are created only where missing.
    for (const char *t : {"sysman", "sysuse"})
        if (!c.tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema)) &&
            !Catalogue::createTable(c, *Catalogue::instance().table(QLatin1String(t)),
                                    QString::fromLatin1(Session::kSystemSchema)))
            return false;
    // Clears the client and user rows the build of another size left behind; the inserts below
    // would otherwise add mannr 1 and usernr 0 a second time.
    c.exec(QStringLiteral("DELETE FROM sys.sysman"));
    c.exec(QStringLiteral("DELETE FROM sys.sysuse"));
    c.begin(Connection::TransactionMode::Immediate);
    // Each staff member takes two keys, p = 1 the keys 1 and 2, p = 2 the keys 3 and 4. Staff
    // member 4 is away from 2025-02-05 to 2025-04-14, 69 days, while staff member 1 is away only
    // from February 2 to 4. The second absence is five days in May for everyone.
    bool ok = writeFundingFacility(c, n, [&c](int p, qint64 &termin) {
        // Two absences each, one of them long enough for the 42-day rule in every fourth.
        return c.exec(
                   QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                                  "storno) VALUES (?, ?, ?, ?, 'K', 1, 0)"),
                   {++termin, p, QDate(2025, 2, 1 + p % 20),
                    p % 4 == 0 ? QDate(2025, 4, 10 + p % 15) : QDate(2025, 2, 3 + p % 20)}) &&
               c.exec(
                   QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                                  "storno) VALUES (?, ?, ?, ?, 'U', 1, 0)"),
                   {++termin, p, QDate(2025, 5, 5 + p % 10), QDate(2025, 5, 9 + p % 10)});
    });
    // The client record with its operator and facility number, and the user of the export.
    ok &= c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, trname, trname2, einrnummer) VALUES (1, "
                                "'K01', 'Gemeinde', 'Mitte', '0918 5678')"));
    ok &= c.exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name) VALUES (0, 'Bench')"));
    return ok && c.commit();
}

// What all runs share: the temporary folder, the application context and the prompter. Pointers to
// ctx and prompter are handed out, so an Env has to stay where it was built.
struct Env
{
    // Declared first and so destroyed last: QTemporaryDir deletes the folder with all databases
    // and exports in it.
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    // Has to follow prompter, whose address it takes; members are built in this order and
    // destroyed in reverse.
    ScopedPrompter scoped{&prompter};
    Env()
    {
        // The same id and number as the sys.sysman row makeFacility writes; change them together.
        ctx.setClient(QStringLiteral("K01"), 1);
        // A fixed clock, after the end of the exported half-year, so the context's time does not
        // depend on the day of the run.
        ctx.setNow(QDateTime(QDate(2025, 7, 20), QTime(10, 30)));
        setAppContext(&ctx);
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        // The export's logs go to the temporary folder, not where the benchmark was started.
        for (const QChar folder : {u'l', u't'}) {
            const QString path = dir.path() + u'/' + folder;
            QDir().mkpath(path);
            ctx.setFolder(folder, path);
        }
        prompter.allowMessages();
        QDir().mkpath(system());
    }
    QString system() const { return dir.path() + QStringLiteral("/system"); }
    QString facility(int n) const { return dir.path() + QStringLiteral("/f%1").arg(n); }
    QString out(int n) const { return dir.path() + QStringLiteral("/export%1").arg(n); }
};

Env &env()
{
    // Built at the first call, which comes from a benchmark, so after main has made the
    // QCoreApplication.
    static Env e;
    return e;
}

// January to June 2025 determined and written; false when a child is missing. With a
// replay, what the run reads is recorded and the file's path kept in written.
bool exportFacility(int n, bench::SqlReplay *replay = nullptr, QString *written = nullptr)
{
    Session s;
    if (!s.open(env().facility(n), env().system()))
        return false;
    // The export object below is not handed a session, so this one has to be current before it is
    // used.
    s.makeCurrent();
    // Starts after the session is open and stops before it closes, so only the statements of the
    // export itself are recorded.
    if (replay && !replay->start(s.connection()))
        return false;
    // Empties the folder so that no file of an earlier pass is left; this is part of the measured
    // time.
    QDir(env().out(n)).removeRecursively();
    QDir().mkpath(env().out(n));
    boextkibigexport e;
    e.setexportpar(2025, 6, 0);
    e.getkibigabrechnungsdaten();
    e.ckibiguserkey = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    e.cexportpath = env().out(n);
    // The file is written only if the count is right. Every eleventh child leaves on 2025-03-31
    // but still falls into the period, so all n are expected. The result is kept, not returned at
    // once, so that the recording is stopped on failure too.
    const bool ok = e.nkinder == n && e.writexmldata();
    if (replay)
        replay->stop();
    if (written)
        *written = env().out(n) + u'/' + e.cexportfile;
    s.close();
    return ok;
}

void BM_KibigWebExport(benchmark::State &state)
{
    const int n = int(state.range(0));
    Env &e = env();
    // Remembers which sizes are built, so the fixture is made once and outside the timed loop. A
    // failed build leaves false and would be tried again on a further call.
    static std::map<int, bool> made;
    if (!made[n] && !(made[n] = makeFacility(e.facility(n), e.system(), n))) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!exportFacility(n)) {
            state.SkipWithError("export failed");
            bench::fail("export" + std::to_string(n));
            // SkipWithError does not leave the loop by itself; the break also keeps the failed
            // pass out of the recorded times.
            break;
        }
        bench::record("export" + std::to_string(n), bench::since(t0));
    }
}

// The same work done directly: the statements the export sent, sent again through the
// C API with every row and value read, and the same file written with QXmlStreamWriter.
void BM_KibigWebBaseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    Env &e = env();
    bench::SqlReplay replay;
    bench::FileCopy copy;
    QString written;
    // One untimed export supplies both the statements and the file to copy. The path is used only
    // after success, and before another export of this size empties its folder.
    if (!exportFacility(n, &replay, &written) || replay.empty() || !copy.load(written)) {
        state.SkipWithError("nothing recorded");
        bench::fail("base" + std::to_string(n));
        return;
    }
    const QString target = e.dir.path() + QStringLiteral("/copy%1.xml").arg(n);
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A new connection in every pass, as the export opens a new session each time; opening and
        // closing count as reading.
        sqlite3 *db = bench::openFacility(e.facility(n), e.system());
        rows = replay.run(db);
        sqlite3_close(db);
        const double read = bench::since(t0);
        const auto t1 = std::chrono::steady_clock::now();
        // A negative row count means the replay failed, and then nothing is written.
        if (rows < 0 || !copy.write(target)) {
            state.SkipWithError("baseline failed");
            bench::fail("base" + std::to_string(n));
            break;
        }
        bench::record("read" + std::to_string(n), read);
        bench::record("write" + std::to_string(n), bench::since(t1));
        // Measured from t0, so it covers reading and writing together and compares with the whole
        // export.
        bench::record("base" + std::to_string(n), bench::since(t0));
    }
    state.counters["statements"] = double(replay.statements());
    state.counters["rows"] = double(rows);
}

// The export is registered first because it builds the facilities; the baseline only opens them.
// The texts in main say best of 5, so they change with the iterations.
BENCHMARK(BM_KibigWebExport)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KibigWebBaseline)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    // A filtered or failed run leaves a name out of the map, and at() below would throw for it.
    if (!m.count("export300") || !m.count("export2000")) {
        std::printf("KiBiG.web export: skipped\n");
        return kita::bench::exitCode();
    }
    const double a = m.at("export300"), b = m.at("export2000");
    std::printf("KiBiG.web export of 300 children: %.1f ms, 2,000: %.1f ms (best of 5)\n", a * 1000,
                b * 1000);
    // With 60 ms for 300 children and 440 ms for 2,000, this is 0.22 / 0.20 = 1.10. Time growing
    // with the square of n would give about 6.67. The aim is only printed, not checked here.
    std::printf("time per child 2,000 / 300 children: %.2f (aim <= 1.3: flat)\n", (b / 2000) / (a / 300));
    kita::bench::printRatio("export of 300 children / its reads through the C API and the file written",
                            "export300", "base300", "5");
    kita::bench::printRatio("export of 2,000 children / its reads through the C API and the file written",
                            "export2000", "base2000", "5");
    // The baseline may be missing although both exports ran, so its two parts are looked up for
    // each size before they are printed.
    for (const char *n : {"300", "2000"})
        if (m.count(std::string("read") + n) && m.count(std::string("write") + n))
            std::printf("baseline of %s children: reads %.1f ms, file written %.1f ms (best of 5)\n", n,
                        m.at(std::string("read") + n) * 1000, m.at(std::string("write") + n) * 1000);
    return kita::bench::exitCode();
}
