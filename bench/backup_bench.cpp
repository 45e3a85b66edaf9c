// Backup and restore of a client of 2,000 children with their bookings and
// vouchers, against plain zipping of the same XML files.
#include "admin/backup.h"
#include "admin/restore.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "io/zip.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>

namespace kita {
namespace {

// BACKUP_BENCH_CHILDREN gives a smaller client for a profiler run.
const int kChildren = qEnvironmentVariableIsSet("BACKUP_BENCH_CHILDREN")
                          ? qMax(1, qEnvironmentVariableIntValue("BACKUP_BENCH_CHILDREN"))
                          : 2000;
constexpr int kBookings = 2;  // per child
constexpr int kVouchers = 12; // per child, a year of monthly vouchers
constexpr int kPositions = 2; // per voucher

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    QString dest;

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/data/K01"); }

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        ctx.setFolder(u'u', dir.path() + QStringLiteral("/user"));
        dest = dir.path() + QStringLiteral("/ziel");
        QDir().mkpath(dest);
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        Connection &c = session.connection();
        createSystemTables(c);
        c.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id CHAR(10), "
                           "einrichtng CHAR(80), parentnr INTEGER DEFAULT 0)"));
        c.exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng) VALUES (1, 'K01', 'Kita Bank')"));
        fill(c);
    }

    void fill(Connection &c)
    {
        c.begin(Connection::TransactionMode::Immediate);
        auto kind =
            c.prepare(QStringLiteral("INSERT INTO kind (kindnr, name, vorname, gebdatum, aufndat, aktiv, "
                                     "abholer, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        auto adr =
            c.prepare(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, strasse, wohnort, iban, "
                                     "bemerkung, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"));
        auto erz = c.prepare(
            QStringLiteral("INSERT INTO erzber (idnr, adrnr, kindnr, erzber, mnr) VALUES (?, ?, ?, 1, 1)"));
        auto bel = c.prepare(QStringLiteral("INSERT INTO belegung (idnr, kindnr, mnr) VALUES (?, ?, 1)"));
        auto bg =
            c.prepare(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, mnr) VALUES (?, ?, 'M', 1)"));
        auto bp =
            c.prepare(QStringLiteral("INSERT INTO bpos (bpnr, parentnr, text, menge, ebetrag, faellig, mnr) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 1)"));
        qint64 bel_ = 0, bg_ = 0, bp_ = 0;
        for (int k = 1; k <= kChildren; ++k) {
            kind->reset(true);
            kind->bindAll({k, QStringLiteral("Müller %1").arg(k), QStringLiteral("Jörg"),
                           QDate(2020, 1, 1).addDays(k), QDate(2023, 9, 1), k % 2 == 0,
                           QStringLiteral("Oma Käthe\r\nOpa Fritz")});
            kind->exec();
            adr->reset(true);
            adr->bindAll({k, QStringLiteral("Müller %1").arg(k), QStringLiteral("Anna"),
                          QStringLiteral("Hauptstraße 1"), QStringLiteral("München"),
                          QStringLiteral("DE02120300000000202051"),
                          QStringLiteral("Bemerkung & Notiz <%1>").arg(k)});
            adr->exec();
            erz->reset(true);
            erz->bindAll({k, k, k});
            erz->exec();
            for (int b = 0; b < kBookings; ++b) {
                bel->reset(true);
                bel->bindAll({++bel_, k});
                bel->exec();
            }
            for (int v = 0; v < kVouchers; ++v) {
                bg->reset(true);
                bg->bindAll({++bg_, k});
                bg->exec();
                for (int p = 0; p < kPositions; ++p) {
                    bp->reset(true);
                    bp->bindAll({++bp_, bg_, QStringLiteral("Elternbeitrag Monat %1").arg(v + 1), 1.0,
                                 Money::fromUnits(1234567 + p), QDate(2024, 9, 1).addMonths(v)});
                    bp->exec();
                }
            }
        }
        c.commit();
    }
};

Env &env()
{
    static Env e;
    return e;
}

std::map<std::string, double> g_seconds;
QString g_set;

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of the iterations, so that a first run warming the file cache and a
// passing load on the machine weigh alike on both sides of the comparison.
void record(const char *key, double seconds)
{
    auto it = g_seconds.find(key);
    if (it == g_seconds.end() || seconds < it->second)
        g_seconds[key] = seconds;
}

void BM_Backup(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        xbackup b;
        if (!b.backupactivemandant(e.dest, true))
            state.SkipWithError("backup failed");
        record("backup", since(t0));
        g_set = e.dest + u'/' + b.cbackupfilename;
    }
}

// The XML files the backup wrote, zipped alone with the same settings.
void BM_PlainZipOfTheXmlFiles(benchmark::State &state)
{
    Env &e = env();
    const QString xml = e.dir.path() + QStringLiteral("/user/temp/xml/");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        xzip z;
        z.lincludesubdirs = false;
        if (!z.zip(e.dir.path() + QStringLiteral("/plain.zip"), u'"' + xml + QStringLiteral("*.xml\"")))
            state.SkipWithError("zip failed");
        record("zip", since(t0));
    }
}

void BM_Restore(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        e.prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
        xrestore r;
        r.selectbackups = [](xrestore &x) {
            for (BackupRow &row : x.abackups) {
                row.chosen = true;
                row.mannr = 1;
            }
            return int(x.abackups.size());
        };
        const auto t0 = std::chrono::steady_clock::now();
        if (g_set.isEmpty() || !r.restore(g_set))
            state.SkipWithError("restore failed");
        record("restore", since(t0));
    }
}

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainZipOfTheXmlFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::g_seconds;
    auto get = [&m](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    std::printf("best of the runs: backup %.3f s, restore %.3f s, plain zip of the same XML files %.3f s\n",
                get("backup"), get("restore"), get("zip"));
    if (get("zip") > 0) {
        std::printf("backup / plain zip: %.2f (aim <= 2)\n", get("backup") / get("zip"));
        std::printf("restore / plain zip: %.2f\n", get("restore") / get("zip"));
    }
    return 0;
}
