// The yearly statistics of a facility of 300 and of 2,000 children (bookings, home groups
// of twenty children, a guardian each, one staff member to ten children with their
// employments and group leaderships): the data collected and checked with its protocol,
// and the statistics file written. The time per child must stay flat.
#include "analysis/statistikkiju.h"
#include "benchtimes.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "data/translator.h"
#include "fundingfacility.h"
#include "sqlreplay.h"
#include "tableread.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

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
    registerUserTables();
    for (const char *t : {"sysman", "sysuse"})
        if (!c.tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema)) &&
            !Catalogue::createTable(c, *Catalogue::instance().table(QLatin1String(t)),
                                    QString::fromLatin1(Session::kSystemSchema)))
            return false;
    c.exec(QStringLiteral("DELETE FROM sys.sysman"));
    c.begin(Connection::TransactionMode::Immediate);
    bool ok = c.exec(
        QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, trname, trstrasse, trplz, trort, name, strasse, plz, "
            "ort, plallg, steinrnr, stregio, sttrart, strechtsf, stzeitvon, stzeitbis) VALUES (1, 'K01', "
            "'Gemeinde', 'Platz 1', '85000', 'Au', 'Kita', 'Weg 2', '85001', 'Au', ?, 4711, 9185111, "
            "'2', '1', '07:00', '16:30')"),
        {qint64(n)});
    const int groups = std::max(1, n / 20);
    for (int g = 1; g <= groups && ok; ++g)
        ok &= c.exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (?, ?, '1')"),
                     {qint64(g), QStringLiteral("Gruppe %1").arg(g)});
    const char *times[][2] = {{"07:00", "12:00"}, {"07:30", "13:30"}, {"07:00", "15:00"}, {"08:00", "11:30"}};
    for (int i = 1; i <= n && ok; ++i) {
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, "
                           "aufndat, status, geschlecht, famsprnd) VALUES (?, ?, ?, 'Kind', ?, ?, ?, '+', "
                           "?, ?)"),
            {qint64(i), qint64(i), QStringLiteral("K%1").arg(i, 5, 10, QChar(u'0')),
             QStringLiteral("K%1 KIND").arg(i, 5, 10, QChar(u'0')), QDate(2021, 1 + i % 12, 1 + i % 28),
             QDate(2023, 9, 1), i % 2 ? QStringLiteral("m") : QStringLiteral("w"), i % 7 == 0});
        ok &=
            c.exec(QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, mittagvpfl, "
                                  "migration) VALUES (?, ?, '0', ?, ?, ?, ?)"),
                   {qint64(i), qint64(i), QDate(2023, 9, 1), fundingWeek(times[i % 4][0], times[i % 4][1]),
                    i % 3 == 0, i % 11 == 0});
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (?, ?, ?, ?, "
                           "'1')"),
            {qint64(i), qint64(i), qint64(1 + (i - 1) % groups), QDate(2023, 9, 1)});
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, name, fname, herkunft) VALUES (?, 'Eltern', "
                           "'Eltern', ?)"),
            {qint64(100000 + i), i % 5 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.erzber (idnr, adrnr, kindnr, erzber) VALUES (?, ?, ?, 1)"),
            {qint64(i), qint64(100000 + i), qint64(i)});
    }
    qint64 job = 0;
    for (int p = 1; p <= n / 10 && ok; ++p) {
        ok &=
            c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb, gebdatum, "
                                  "geschlecht) VALUES (?, ?, 'Eva', ?, 1, ?, 'w')"),
                   {qint64(p), QStringLiteral("P%1").arg(p, 4, 10, QChar(u'0')),
                    QStringLiteral("P%1, Eva").arg(p, 4, 10, QChar(u'0')), QDate(1980, 1 + p % 12, 1)});
        ok &=
            c.exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, eintrdatum, stellung, ausbildung, mabid, "
                                  "persid) VALUES (?, ?, '01', '05', ?, ?)"),
                   {qint64(p), QDate(2015, 1, 1), qint64(p), QStringLiteral("P%1").arg(p)});
        for (int e = 0; e < 1 + p % 3 && ok; ++e)
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.anstell (idnr, adrnr, beginndat, arbzeit, arbzeitab2, "
                               "arbbereich, arbbereic2, qualifik) VALUES (?, ?, ?, ?, ?, '01', ?, 'E')"),
                {++job, qint64(p), QDate(2020 + e, 9, 1), Money::fromWhole(12),
                 Money::fromWhole(e == 1 ? 4 : 0), e == 1 ? QStringLiteral("02") : QString()});
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.grultg (idnr, adrnr, grunr, funktion, glvon) VALUES (?, ?, ?, "
                           "'Leitung', ?)"),
            {qint64(p), qint64(p), qint64(1 + (p - 1) % groups), QDate(2020, 1, 1)});
    }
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
        ctx.setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 30)));
        setAppContext(&ctx);
        // The run's protocols go to the temporary folder, not where the benchmark was started.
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
    static Env e;
    return e;
}

// The run on 1 March 2026 and the file; false when a child is missing or the run failed.
// With a replay, what the run reads is recorded and the file's path kept in written.
bool statistics(int n, bench::SqlReplay *replay = nullptr, QString *written = nullptr)
{
    Session s;
    if (!s.open(env().facility(n), env().system()))
        return false;
    s.makeCurrent();
    if (replay && !replay->start(s.connection()))
        return false;
    QDir().mkpath(env().out(n));
    bostatistikkiju st;
    st.dstichtag = QDate(2026, 3, 1);
    st.nschliesstage = 20;
    st.cexportpath = env().out(n);
    const bool ok = st.getstatistikdaten() && st.nkinderokcount == n && st.writestatfile();
    if (replay)
        replay->stop();
    if (written)
        *written = env().out(n) + u'/' + st.cexportfile;
    // KITA_BENCH_KEEP names a folder that keeps a copy of the file, to compare the file of
    // one build with another's.
    if (const QString keep = qEnvironmentVariable("KITA_BENCH_KEEP"); ok && !keep.isEmpty()) {
        const QString copy = keep + QStringLiteral("/statistik%1.csv").arg(n);
        QFile::remove(copy);
        QFile::copy(env().out(n) + u'/' + st.cexportfile, copy);
    }
    s.close();
    return ok;
}

void BM_Statistik(benchmark::State &state)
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
        if (!statistics(n))
            state.SkipWithError("statistics run failed");
        bench::record("stat" + std::to_string(n), bench::since(t0));
    }
}

// The same work done directly: the statements the run sent, sent again through the
// C API with every row and value read, and the same file written through QFile.
void BM_StatistikBaseline(benchmark::State &state)
{
    const int n = int(state.range(0));
    Env &e = env();
    bench::SqlReplay replay;
    bench::FileCopy copy;
    QString written;
    if (!statistics(n, &replay, &written) || replay.empty() || !copy.load(written)) {
        state.SkipWithError("nothing recorded");
        return;
    }
    const QString target = e.dir.path() + QStringLiteral("/copy%1.txt").arg(n);
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3 *db = bench::openFacility(e.facility(n), e.system());
        // The statements order by the database's own collations.
        registerSqliteFunctions(db);
        rows = replay.run(db);
        sqlite3_close(db);
        if (rows < 0 || !copy.write(target))
            state.SkipWithError("baseline failed");
        bench::record("base" + std::to_string(n), bench::since(t0));
    }
    state.counters["statements"] = double(replay.statements());
    state.counters["rows"] = double(rows);
}

// The baseline written by hand from what the file needs: each table read once through the
// C API, and the same file written through QFile:
//   SELECT * FROM main.kind      one a child (names, birth date, admission, language)
//   SELECT * FROM main.belegung  one a child (the booking's times, lunch, migration)
//   SELECT * FROM main.gruki     one a child (the home group)
//   SELECT * FROM main.gruppe    one a group of twenty children
//   SELECT * FROM main.erzber    one a child (the guardian's link)
//   SELECT * FROM main.adressen  one a guardian (origin) and one a staff member
//   SELECT * FROM main.mitarb    one a staff member (position, training)
//   SELECT * FROM main.anstell   one to three a staff member (the employments)
//   SELECT * FROM main.grultg    one a staff member (the group leadership)
//   SELECT * FROM sys.sysman     the client
const std::vector<std::string> kHandTables = {"main.kind",   "main.belegung", "main.gruki",  "main.gruppe",
                                              "main.erzber", "main.adressen", "main.mitarb", "main.anstell",
                                              "main.grultg", "sys.sysman"};

void BM_StatistikHandWritten(benchmark::State &state)
{
    const int n = int(state.range(0));
    Env &e = env();
    bench::FileCopy copy;
    QString written;
    if (!statistics(n, nullptr, &written) || !copy.load(written)) {
        state.SkipWithError("no file to write again");
        return;
    }
    const QString target = e.dir.path() + QStringLiteral("/hand%1.txt").arg(n);
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3 *db = bench::openFacility(e.facility(n), e.system());
        rows = bench::readTables(db, kHandTables);
        sqlite3_close(db);
        if (rows < 0 || !copy.write(target))
            state.SkipWithError("baseline failed");
        bench::record("hand" + std::to_string(n), bench::since(t0));
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_Statistik)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatistikBaseline)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatistikHandWritten)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    if (!m.count("stat300") || !m.count("stat2000")) {
        std::printf("Statistics run: skipped\n");
        return 0;
    }
    const double a = m.at("stat300"), b = m.at("stat2000");
    std::printf("Statistics run of 300 children: %.1f ms, 2,000: %.1f ms (best of 5)\n", a * 1000, b * 1000);
    std::printf("time per child 2,000 / 300 children: %.2f (aim <= 1.3: flat)\n", (b / 2000) / (a / 300));
    kita::bench::printRatio(
        "statistics of 300 children / its reads through the C API and the file written (replay)", "stat300",
        "base300", "3");
    kita::bench::printRatio(
        "statistics of 300 children / each table read once and the file written (by hand)", "stat300",
        "hand300", "3");
    kita::bench::printRatio(
        "statistics of 2,000 children / its reads through the C API and the file written (replay)",
        "stat2000", "base2000", "3");
    kita::bench::printRatio(
        "statistics of 2,000 children / each table read once and the file written (by hand)", "stat2000",
        "hand2000", "3");
    return 0;
}
