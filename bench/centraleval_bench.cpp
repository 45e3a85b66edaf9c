// One evaluation across 20, 50 and 100 facilities on MariaDB ("PlaetzeEingruppierung":
// twelve days of bookings per facility, 40 children each, written to a CSV file): the
// active client switched to each facility in turn. The time per facility must stay flat.
#include "analysis/dioeauswert.h"
#include "benchtimes.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/systables.h"
#include "mariadb_bench.h"
#include "ui/hooks.h"
#include "users/usertables.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace kita {
namespace {

constexpr int kFacilities = 100;
constexpr int kChildren = 40;
const QString kServerDb = QStringLiteral("kita_bench_centraleval");

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    Session session;
    ScriptedPrompter prompter;

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        const QString client = dir.path() + QStringLiteral("/client");
        const QString system = dir.path() + QStringLiteral("/system");
        data_create_db(client);
        session.open(client, system);
        session.makeCurrent();
        ctx.setPath(Folder::Group, dir.path() + QStringLiteral("/out/"));
        QDir().mkpath(dir.path() + QStringLiteral("/out"));
        currentUser().cdioezese = QStringLiteral("A");
        uiHooks().clientActivator = [this](qint64 n) { ctx.setClient(QStringLiteral("K%1").arg(n), n); };
    }
    ~Env() { session.close(); }
};

Env &env()
{
    static Env e;
    return e;
}

bench::LazyMariaDb g_server;

#ifdef KITA_HAVE_MARIADB_CLIENT
// The memo columns of a table that a row does not name, which the server gives no
// default: ", a, b" and ", '', ''".
QPair<QString, QString> memos(const char *table, const QString &named)
{
    QString names, values;
    for (const FieldDef &f : Catalogue::instance().table(QString::fromLatin1(table))->fields)
        if (f.type == u'M' && !named.split(QStringLiteral(", ")).contains(f.name)) {
            names += QStringLiteral(", ") + f.name;
            values += QStringLiteral(", ''");
        }
    return {names, values};
}

// Facilities 1 to 100; groups 1, 2 and 3 hold the first 20, 50 and 100 of them.
bool fillServer(MYSQL *m)
{
    static bool done = false;
    if (done)
        return true;
    QStringList sql;
    for (const char *t : {"sysman", "sysmgr", "sysmgm", "kind", "belegung", "ids", "reg", "chlog"}) {
        sql << QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t);
        sql << serverCreateTableSql(SqlDialect::MySql, *Catalogue::instance().table(QString::fromLatin1(t)));
    }
    sql << QStringLiteral("START TRANSACTION");
    sql << QStringLiteral(
        "INSERT INTO sysmgr (mangrpnr, name, dioezese) VALUES (1, 'G20', 'A'), (2, 'G50', 'A'), "
        "(3, 'G100', 'A')");
    qint64 link = 0, child = 0;
    for (int f = 1; f <= kFacilities; ++f) {
        const auto sm = memos("sysman", QString());
        sql << QStringLiteral(
                   "INSERT INTO sysman (mannr, id, name, ort, plz, parentnr, zenthide, trname, "
                   "einrnummer%3) VALUES (%1, 'K%1', 'Kita %1', 'Ort', '%2', 0, 0, 'Gemeinde', '%1'%4)")
                   .arg(f)
                   .arg(80000 + f)
                   .arg(sm.first, sm.second);
        for (int g = 1; g <= 3; ++g)
            if (f <= (g == 1 ? 20 : g == 2 ? 50 : 100))
                sql << QStringLiteral("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (%1, %2, %3)")
                           .arg(++link)
                           .arg(f)
                           .arg(g);
        QStringList kinder, belegungen;
        for (int k = 0; k < kChildren; ++k) {
            ++child;
            kinder << QStringLiteral("(%1, 'Kind', '%2', %3, '+'%4)")
                          .arg(child)
                          .arg(QDate(2020, 1, 1).addDays(k * 37).toString(Qt::ISODate))
                          .arg(f)
                          .arg(memos("kind", QString()).second);
            QStringList days;
            for (int d = 0; d < 5; ++d)
                days << QStringLiteral("0%1:00|1%2:00||").arg(7 + k % 2).arg(2 + k % 4);
            belegungen << QStringLiteral("(%1, %1, '2024-09-01', '0', '%2', '%3', %4%5)")
                              .arg(child)
                              .arg(days.join(u'#'))
                              .arg(k % 9 == 0 ? QStringLiteral("5") : QStringLiteral("1"))
                              .arg(f)
                              .arg(memos("belegung", QStringLiteral("zeiten")).second);
        }
        sql << QStringLiteral("INSERT INTO kind (kindnr, name, gebdatum, mnr, status") +
                   memos("kind", QString()).first + QStringLiteral(") VALUES ") + kinder.join(u',');
        sql << QStringLiteral("INSERT INTO belegung (idnr, kindnr, belvon, art, zeiten, gewkat, mnr") +
                   memos("belegung", QStringLiteral("zeiten")).first + QStringLiteral(") VALUES ") +
                   belegungen.join(u',');
    }
    sql << QStringLiteral("COMMIT");
    for (const QString &s : sql)
        if (mysql_query(m, s.toUtf8().constData()) != 0) {
            std::fprintf(stderr, "mariadb: %s\n", mysql_error(m));
            return false;
        }
    done = true;
    return true;
}
#endif

void BM_CentralEvaluation(benchmark::State &state)
{
    const int n = int(state.range(0));
    bench::BenchMariaDb *maria = g_server.get();
    if (!maria || !maria->ok()) {
        state.SkipWithError("MariaDB skipped");
        return;
    }
    Env &e = env();
#ifdef KITA_HAVE_MARIADB_CLIENT
    MYSQL *m = maria->connect(kServerDb);
    const bool filled = m && fillServer(m);
    if (m)
        mysql_close(m);
    if (!filled) {
        state.SkipWithError("the server tables could not be filled");
        return;
    }
#endif
    bench::ServerMode server(e.ctx, maria->odbcConnectionString(kServerDb));
    if (!server.ok()) {
        state.SkipWithError("no ODBC connection to the server");
        return;
    }
    for (auto _ : state) {
        bodioeauswert run;
        run.causwerttype = QStringLiteral("PlaetzeEingruppierung");
        run.ctablename = QStringLiteral("dplaetzeeingruppierung");
        run.out.cexportformat = QStringLiteral("CSV");
        run.dstichtag = QDate(2025, 3, 5);
        run.nmgrnr = n == 20 ? 1 : n == 50 ? 2 : 3;
        const auto t0 = std::chrono::steady_clock::now();
        if (!run.doauswert() || run.nreported != n)
            state.SkipWithError("the evaluation did not write every facility");
        bench::record("eval" + std::to_string(n), bench::since(t0));
    }
}

BENCHMARK(BM_CentralEvaluation)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kita::registerSystemTables();
    kita::registerUserTables();
    kita::registerClientSchema();
    kita::setBoMultipleDatabases(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    if (!m.count("eval20") || !m.count("eval50") || !m.count("eval100")) {
        std::printf("Central evaluation: skipped\n");
        kita::g_server.stop();
        return 0;
    }
    const double a = m.at("eval20") / 20, b = m.at("eval50") / 50, c = m.at("eval100") / 100;
    std::printf("Central evaluation per facility: 20: %.1f ms, 50: %.1f ms, 100: %.1f ms (best of 3)\n",
                a * 1000, b * 1000, c * 1000);
    std::printf("per-facility ratio 50 / 20: %.2f, 100 / 20: %.2f (aim <= 1.3: linear)\n", b / a, c / a);
    kita::g_server.stop();
    return 0;
}
