// One evaluation across 20, 50 and 100 facilities on MariaDB ("PlaetzeEingruppierung":
// twelve days of bookings per facility, 40 children each, written to a CSV file): the
// active client switched to each facility in turn. The time per facility must stay flat,
// and each size is measured against the same statements sent directly through MariaDB's
// client library.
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
#include <string>
#include <vector>

namespace kita {
namespace {

// Group 3 takes facilities up to number 100, so this must be at least 100 or the largest
// evaluation falls short of the count evaluate() asks for. With 40 children each, the server holds
// 4,000 children and as many bookings.
constexpr int kFacilities = 100;
constexpr int kChildren = 40;
const QString kServerDb = QStringLiteral("kita_bench_centraleval");

// The local side of the run. The destructor closes the session first; dir, declared first, is
// destroyed last, so the files go after everything that was opened in them.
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
        // A fixed clock, shortly after the key date in evaluate(), keeps the result independent of
        // the day of the run.
        ctx.setNow(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        const QString client = dir.path() + QStringLiteral("/client");
        const QString system = dir.path() + QStringLiteral("/system");
        data_create_db(client);
        session.open(client, system);
        session.makeCurrent();
        ctx.setPath(Folder::Group, dir.path() + QStringLiteral("/out/"));
        QDir().mkpath(dir.path() + QStringLiteral("/out"));
        // The same 'A' that fillServer() gives the three groups in sysmgr.
        currentUser().cdioezese = QStringLiteral("A");
        // Switching the facility changes just the context here: the rows of all facilities lie in
        // one server database and carry their facility in mnr. Number 7 becomes "K7", as in
        // sysman.id.
        uiHooks().clientActivator = [this](qint64 n) { ctx.setClient(QStringLiteral("K%1").arg(n), n); };
    }
    ~Env() { session.close(); }
};

Env &env()
{
    // Built on the first call, which comes from the benchmark and so after main() has registered
    // the tables.
    static Env e;
    return e;
}

bench::LazyMariaDb g_server;

#ifdef KITA_HAVE_MARIADB_CLIENT
// The memo columns of a table that a row does not name, which the server gives no
// default: ", a, b" and ", '', ''".
QPair<QString, QString> memos(const char *table, const QString &named)
{
    // Both strings are built in one loop, so names and values stay in the same order. Each entry
    // begins with a comma, so the strings can be appended straight after the last named column and
    // the last value.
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
    // The three sizes share one filling. A failure leaves this false, and the next size starts
    // again from the DROP statements.
    static bool done = false;
    if (done)
        return true;
    QStringList sql;
    for (const char *t : {"sysman", "sysmgr", "sysmgm", "kind", "belegung", "ids", "reg", "chlog"}) {
        sql << QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t);
        sql << serverCreateTableSql(SqlDialect::MySql, *Catalogue::instance().table(QString::fromLatin1(t)));
    }
    // The inserts follow the CREATE statements because MariaDB commits implicitly at each of
    // those; from here on a single COMMIT covers all rows.
    sql << QStringLiteral("START TRANSACTION");
    sql << QStringLiteral(
        "INSERT INTO sysmgr (mangrpnr, name, dioezese) VALUES (1, 'G20', 'A'), (2, 'G50', 'A'), "
        "(3, 'G100', 'A')");
    qint64 link = 0, child = 0;
    for (int f = 1; f <= kFacilities; ++f) {
        const auto sm = memos("sysman", QString());
        // Facility 7 becomes 'K7', 'Kita 7' with postcode 80007. The last arg() call takes two
        // strings and fills %3 and %4 together: the memo columns and their empty values.
        sql << QStringLiteral(
                   "INSERT INTO sysman (mannr, id, name, ort, plz, parentnr, zenthide, trname, "
                   "einrnummer%3) VALUES (%1, 'K%1', 'Kita %1', 'Ort', '%2', 0, 0, 'Gemeinde', '%1'%4)")
                   .arg(f)
                   .arg(80000 + f)
                   .arg(sm.first, sm.second);
        // Facility 15 is linked to all three groups, 35 to groups 2 and 3, 70 to group 3 alone: 20
        // + 50 + 100 = 170 links.
        for (int g = 1; g <= 3; ++g)
            if (f <= (g == 1 ? 20 : g == 2 ? 50 : 100))
                sql << QStringLiteral("INSERT INTO sysmgm (idnr, mannr, mangrpnr) VALUES (%1, %2, %3)")
                           .arg(++link)
                           .arg(f)
                           .arg(g);
        QStringList kinder, belegungen;
        for (int k = 0; k < kChildren; ++k) {
            ++child;
            // Birth dates are 37 days apart, from 2020-01-01 for k = 0 to 2023-12-14 for k = 39,
            // and repeat in every facility, so the facilities carry equal work.
            kinder << QStringLiteral("(%1, 'Kind', '%2', %3, '+'%4)")
                          .arg(child)
                          .arg(QDate(2020, 1, 1).addDays(k * 37).toString(Qt::ISODate))
                          .arg(f)
                          .arg(memos("kind", QString()).second);
            QStringList days;
            // Five equal days, starting at 7 or 8 and ending between 12 and 15: k = 3 gives
            // "08:00|15:00||" for each, joined by '#'.
            for (int d = 0; d < 5; ++d)
                days << QStringLiteral("0%1:00|1%2:00||").arg(7 + k % 2).arg(2 + k % 4);
            // One booking a child, so the child's number serves as idnr and kindnr alike. gewkat
            // is 5 for k = 0, 9, 18, 27 and 36 and 1 for the other 35 children.
            belegungen << QStringLiteral("(%1, %1, '2024-09-01', '0', '%2', '%3', %4%5)")
                              .arg(child)
                              .arg(days.join(u'#'))
                              .arg(k % 9 == 0 ? QStringLiteral("5") : QStringLiteral("1"))
                              .arg(f)
                              .arg(memos("belegung", QStringLiteral("zeiten")).second);
        }
        sql << QStringLiteral("INSERT INTO kind (kindnr, name, gebdatum, mnr, status") +
                   memos("kind", QString()).first + QStringLiteral(") VALUES ") + kinder.join(u',');
        // The name passed to memos() must be the same here as for the values above, or the column
        // list and the values no longer match.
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

// The evaluation of group 1, 2 or 3 (20, 50 or 100 facilities); false when it did not
// write every facility.
bool evaluate(int n)
{
    bodioeauswert run;
    run.causwerttype = QStringLiteral("PlaetzeEingruppierung");
    run.ctablename = QStringLiteral("dplaetzeeingruppierung");
    run.out.cexportformat = QStringLiteral("CSV");
    run.dstichtag = QDate(2025, 3, 5);
    // The group number must match the limits in fillServer(); any size other than 20 or 50 selects
    // group 3.
    run.nmgrnr = n == 20 ? 1 : n == 50 ? 2 : 3;
    return run.doauswert() && run.nreported == n;
}

// Runs in three steps: fill the server once, time the evaluation, then record one more
// evaluation's statements and time them sent directly. Results go to bench::record under "eval<n>"
// and "direct<n>", the keys main() reads.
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
    {
        // The block ends this server mode before the recording one further down is set up.
        bench::ServerMode server(e.ctx, maria->odbcConnectionString(kServerDb));
        if (!server.ok()) {
            state.SkipWithError("no ODBC connection to the server");
            return;
        }
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            if (!evaluate(n))
                state.SkipWithError("the evaluation did not write every facility");
            bench::record("eval" + std::to_string(n), bench::since(t0));
        }
    }
#ifdef KITA_HAVE_MARIADB_CLIENT
    // The same statements sent directly: what the evaluation sent to the server, read
    // back from the server's general log, sent again through MariaDB's client library
    // with every row and value read. The reads only: the evaluation writes its results
    // into the local cursor and its file, and its own session statements (SET, SHOW,
    // transactions) are no part of the work. The recording run lets the driver put the
    // values into the statement texts (NO_SSPS), so that the log has them.
    bench::ServerMode recording(e.ctx, maria->odbcConnectionString(kServerDb) + QStringLiteral(";NO_SSPS=1"));
    MYSQL *ctl = recording.ok() ? maria->connect(kServerDb) : nullptr;
    std::vector<std::string> sent;
    // The order matters: the log is directed to a table, emptied and then switched on, so it holds
    // the statements of the one evaluation below.
    if (ctl && mysql_query(ctl, "SET GLOBAL log_output = 'TABLE'") == 0 &&
        mysql_query(ctl, "TRUNCATE TABLE mysql.general_log") == 0 &&
        mysql_query(ctl, "SET GLOBAL general_log = 1") == 0) {
        const bool ok = evaluate(n);
        // Switched off whether or not the evaluation succeeded, and before the log is read, so
        // that the reading does not add to it.
        mysql_query(ctl, "SET GLOBAL general_log = 0");
        const std::string own = std::to_string(mysql_thread_id(ctl));
        const std::string q =
            "SELECT argument FROM mysql.general_log WHERE command_type IN ('Query', 'Execute') "
            "AND thread_id <> " +
            own;
        if (ok && mysql_query(ctl, q.c_str()) == 0)
            if (MYSQL_RES *r = mysql_store_result(ctl)) {
                while (MYSQL_ROW row = mysql_fetch_row(r)) {
                    const unsigned long *len = mysql_fetch_lengths(r);
                    // The length comes from the server, so a text with a zero byte is kept whole;
                    // a NULL argument becomes an empty text and is dropped below.
                    std::string text(row[0] ? row[0] : "", row[0] ? len[0] : 0);
                    // Leading blanks and parentheses are skipped for the test alone: "(SELECT a)
                    // UNION ..." counts as a SELECT and is still sent in full.
                    size_t b = text.find_first_not_of(" \t\r\n(");
                    const std::string head = b == std::string::npos ? std::string() : text.substr(b, 6);
                    if (QByteArray::fromStdString(head).toUpper().startsWith("SELECT") ||
                        QByteArray::fromStdString(head).toUpper().startsWith("WITH"))
                        sent.push_back(std::move(text));
                }
                mysql_free_result(r);
            }
    }
    if (ctl)
        mysql_close(ctl);
    if (sent.empty())
        return;
    for (int i = 0; i < 3; ++i) {
        // Connecting and closing fall within the measured time of each pass.
        const auto t0 = std::chrono::steady_clock::now();
        MYSQL *direct = maria->connect(kServerDb);
        long long rows = 0, sum = 0;
        bool ok = direct != nullptr;
        for (const std::string &text : sent) {
            if (!ok || mysql_real_query(direct, text.data(), text.size()) != 0) {
                if (ok)
                    std::fprintf(stderr, "direct: %s: %s\n", text.c_str(), mysql_error(direct));
                ok = false;
                break;
            }
            // Rows are streamed from the server, not stored first. They must be fetched to the end
            // before the next statement can be sent on this connection.
            if (MYSQL_RES *r = mysql_use_result(direct)) {
                const unsigned n = mysql_num_fields(r);
                while (MYSQL_ROW row = mysql_fetch_row(r)) {
                    const unsigned long *len = mysql_fetch_lengths(r);
                    // A NULL adds 0 and an empty string 1, so the pointer is looked at as well as
                    // the length.
                    for (unsigned c = 0; c < n; ++c)
                        sum += long(len[c]) + (row[c] ? 1 : 0);
                    ++rows;
                }
                mysql_free_result(r);
            }
        }
        if (direct)
            mysql_close(direct);
        if (!ok) {
            std::fprintf(stderr, "direct: a statement failed\n");
            return;
        }
        bench::record("direct" + std::to_string(n), bench::since(t0));
        state.counters["statements"] = double(sent.size());
        // sum & 0 is always 0: the count stays the number of rows, while sum is still used and its
        // computation has a purpose.
        state.counters["rows"] = double(rows + (sum & 0));
    }
#endif
}

// The arguments must be sizes evaluate() knows. The iteration count is fixed at 3, matching the
// three direct passes.
BENCHMARK(BM_CentralEvaluation)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The tables must be registered before the benchmarks run, as fillServer() and memos() take
    // their definitions from the catalogue.
    kita::registerSystemTables();
    kita::registerUserTables();
    kita::registerClientSchema();
    kita::setBoMultipleDatabases(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    // A size without a time, for instance without a server or with a benchmark filter, ends the
    // report here; the exit code is still 0.
    if (!m.count("eval20") || !m.count("eval50") || !m.count("eval100")) {
        std::printf("Central evaluation: skipped\n");
        kita::g_server.stop();
        return 0;
    }
    // Seconds per facility: 0.4 s for 20 gives 20 ms, 2.2 s for 100 gives 22 ms, and so a ratio
    // 100 / 20 of 1.10.
    const double a = m.at("eval20") / 20, b = m.at("eval50") / 50, c = m.at("eval100") / 100;
    std::printf("Central evaluation per facility: 20: %.1f ms, 50: %.1f ms, 100: %.1f ms (best of 3)\n",
                a * 1000, b * 1000, c * 1000);
    std::printf("per-facility ratio 50 / 20: %.2f, 100 / 20: %.2f (aim <= 1.3: linear)\n", b / a, c / a);
    for (const char *n : {"20", "50", "100"})
        kita::bench::printRatio((std::string("evaluation over ") + n +
                                 " clients / the same statements sent through the client library")
                                    .c_str(),
                                (std::string("eval") + n).c_str(), (std::string("direct") + n).c_str(), "3");
    kita::g_server.stop();
    return 0;
}
