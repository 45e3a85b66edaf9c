// The child select list of 20,000 children (the search over all children with
// their current group, as the child search form runs it, the list filled and shown
// in its model) against its bare query stepped through the SQLite C API, every
// column of every row read; on MariaDB, the list in server mode against the same
// query fetched through MariaDB's client library.
#include "benchtimes.h"
#include "capiread.h"
#include "children/childsearch.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "mariadb_bench.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/selectmodul.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>

namespace kita {
namespace {

// Each benchmark compares the rows it gets with this count and reports an error on a mismatch, so
// a join or filter that drops or doubles children shows up.
constexpr int kChildren = 20000;
constexpr int kGroups = 40;
// A fixed day, used both as the context's clock and as the key date of the search, so the result
// does not depend on the day of the run.
const QDate kToday(2025, 12, 10);

// Row i of each table, as literals of both engines.
QString childRow(int i)
{
    // All values follow from i alone, so both engines get the same children. Row 11 is born
    // 2019-01-12, admitted 2021-09-12 and, as a multiple of 11, has the leaving date 2025-07-31;
    // row 12 has NULL there.
    const QDate birth = QDate(2019, 1, 1).addDays(i % 1800);
    const QDate in = QDate(2021, 9, 1).addDays(i % 700);
    // Each arg call fills the lowest placeholder left, so the calls must stay in the order of the
    // numbers; the two dates go in together as %4 and %5.
    return QStringLiteral("%1, 'Name%2', 'Kind %3', '%4', '%5', %6, '+', 'Ort %7'")
        .arg(i)
        .arg(i % 3000)
        .arg(i)
        .arg(birth.toString(Qt::ISODate), in.toString(Qt::ISODate))
        .arg(i % 11 == 0 ? QStringLiteral("'2025-07-31'") : QStringLiteral("NULL"))
        .arg(i % 50);
}
// The names must stay in the order in which childRow writes its values.
const QString kChildColumns =
    QStringLiteral("kindnr, name, vorname, gebdatum, aufndat, austrdat, status, wohnort");

// One row per child, so a join on kindnr does not multiply the children. The group number runs
// from 1 to 40: child 39 gets group 40, child 40 gets group 1, and each group ends up with 500
// children.
QString grukiRow(int i)
{
    return QStringLiteral("%1, %1, %2, '2021-09-01', NULL, '1'").arg(i).arg(1 + i % kGroups);
}
const QString kGrukiColumns = QStringLiteral("gknr, kindnr, grunr, gkvon, gkbis, typ");

QString groupRow(int g)
{
    return QStringLiteral("%1, 'Gruppe %1', 'K'").arg(g);
}
const QString kGroupColumns = QStringLiteral("grunr, bez, typ");

// SQLite stores an empty date as ''; the literals above say NULL for it.
QString sqliteRow(QString row)
{
    // The replacement works on the whole row text, so no generated name or place may contain NULL
    // in capitals.
    return row.replace(QStringLiteral("NULL"), QStringLiteral("''"));
}

// MySQL's empty date.
QString serverRow(QString row)
{
    return row.replace(QStringLiteral("NULL"), QStringLiteral("'0000-00-00'"));
}

// Batches of rows in one INSERT, the memo columns (which a server gives no
// default) filled with the empty text.
QStringList inserts(const QString &table, const QString &columns, int count, QString (*row)(int), bool server)
{
    // Names and memo values grow in step in the loop below, so the column list and each row keep
    // the same length. The table must be known to the catalogue, whose definition is read without
    // a check.
    QString names = columns, memos;
    if (server) {
        const TableDef *def = Catalogue::instance().table(table);
        for (const FieldDef &f : def->fields)
            if (f.type == u'M') {
                names += QStringLiteral(", ") + f.name;
                memos += QStringLiteral(", ''");
            }
    }
    QStringList out;
    // Rows count from 1. 20,000 children give 40 statements of 500 rows, the 40 groups a single
    // shorter one, and a count of 0 an empty list.
    for (int from = 1; from <= count; from += 500) {
        QStringList rows;
        for (int i = from; i < from + 500 && i <= count; ++i)
            rows << u'(' + (server ? serverRow(row(i)) : sqliteRow(row(i))) + memos + u')';
        // The three texts are put in by one arg call, so a percent sign inside the rows would not
        // be taken for a placeholder.
        out << QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, names, rows.join(u','));
    }
    return out;
}

// The SQLite side shared by all benchmarks of this program. The constructor registers its own
// members as global context and prompter, so the object must outlive their use, and the destructor
// withdraws them.
struct Env
{
    // Declared first and therefore destroyed last: the directory is removed only after the session
    // object is gone.
    QTemporaryDir dir;
    SimpleContext ctx;
    Session session;
    ScriptedPrompter prompter;

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        ctx.setNow(QDateTime(kToday, QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        const QString client = dir.path() + QStringLiteral("/client");
        const QString system = dir.path() + QStringLiteral("/system");
        data_create_db(client);
        session.open(client, system);
        session.makeCurrent();
        Connection &c = session.connection();
        // One transaction around all 81 statements; otherwise SQLite would commit each of them
        // separately.
        c.begin(Connection::TransactionMode::Immediate);
        // A failed statement is printed and the filling goes on; the missing rows then show up in
        // the row checks of the benchmarks.
        for (const QString &sql :
             inserts(QStringLiteral("kind"), kChildColumns, kChildren, childRow, false) +
                 inserts(QStringLiteral("gruki"), kGrukiColumns, kChildren, grukiRow, false) +
                 inserts(QStringLiteral("gruppe"), kGroupColumns, kGroups, groupRow, false))
            if (!c.exec(sql))
                std::fprintf(stderr, "fill: %s\n", qPrintable(c.lastError()));
        c.commit();
    }
    // The session is closed while context and prompter are still registered.
    ~Env()
    {
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }
};

// Built on the first call and kept until the program ends. The benchmarks call it before their
// loops, so the filling is not timed.
Env &env()
{
    static Env e;
    return e;
}

std::map<std::string, double> &g_seconds = bench::bestSeconds();
using bench::printRatio;
using bench::record;
using bench::since;

// The child list as the child search form sets it up: the list definition, the
// joins of the aliases it names, all children on today's key date.
struct ChildList
{
    xselectmodul sm;
    xselectlistmodul slm;

    ChildList()
    {
        // The list gets the address of sm.SQL, so sm has to be declared before slm and outlive it.
        slm.definelist(&sm.SQL, QStringLiteral("dsfkinder"));
        // The hook captures this, so a ChildList must not be copied or moved: the copy's hook
        // would still work on the old object.
        sm.beforeselect = [this] {
            ChildSearchScope scope;
            scope.stichtag = kToday;
            prepareChildSearch(sm.SQL, slm.def.from, sm.SQL.cwhere, {}, scope);
        };
    }
    // The search and the list filled: what the user waits for.
    bool run()
    {
        // The order matters: the list is filled only after the select has reported Built, and the
        // count is compared only after the filling.
        return sm.select(QStringLiteral("ALL"), true) == xselectmodul::Result::Built && slm.setlist(false) &&
               slm.nrecords == kChildren;
    }
};

void BM_ChildSelectList(benchmark::State &state)
{
    env();
    // One object serves all iterations, so defining the list is not timed, but select and setlist
    // are.
    ChildList list;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!list.run())
            state.SkipWithError("the list found not every child");
        // The key must match the one that main passes to printRatio.
        record("list", since(t0));
    }
}

// Values bound as the connection binds them: dates as their stored text.
void bindSqlite(sqlite3_stmt *st, const Params &params)
{
    // Params count from 0, SQLite's placeholders from 1.
    for (int i = 0; i < params.size(); ++i) {
        const Value &v = params.at(i);
        // Dates are tested before null, so an invalid date is bound as empty text and matches the
        // '' that sqliteRow stores.
        if (v.isDate()) {
            const QByteArray t =
                v.toDate().isValid() ? v.toDate().toString(Qt::ISODate).toUtf8() : QByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as t is gone at the end of this branch
            // while the statement is stepped later.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        } else if (v.isInt() || v.isBool()) {
            sqlite3_bind_int64(st, i + 1, v.toInt());
        } else if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

void BM_SqliteCApiBareQuery(benchmark::State &state)
{
    Env &e = env();
    ChildList list;
    // Run once outside the timing, to leave the finished statement and its values in SQL. The bare
    // query thus follows any change to the search form by itself.
    list.sm.select(QStringLiteral("ALL"), true);
    const QByteArray sql = list.sm.SQL.csql.toUtf8();
    const Params params = list.sm.SQL.params();
    sqlite3 *db = e.session.sqlite().handle();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *st = nullptr;
        // Preparing, binding and stepping all lie inside the timed part.
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        bindSqlite(st, params);
        const bench::Stepped read = bench::stepAll(st);
        const long long rows = read.rows;
        // Using the sum keeps the compiler from dropping the reads of the columns.
        benchmark::DoNotOptimize(read.sum);
        if (rows != kChildren)
            state.SkipWithError("the query found not every child");
        record("bare", since(t0));
    }
}

// ---- MariaDB

bench::LazyMariaDb g_server;
// Null until skipServer has run for the first time; main reads it afterwards for the summary.
bench::BenchMariaDb *g_maria = nullptr;
const QString kServerDb = QStringLiteral("kita_bench_childlist");

// Returns true if the calling benchmark has to return at once. The pointer is kept even when the
// server is not usable, so that main can print the reason.
bool skipServer(benchmark::State &state)
{
    g_maria = g_server.get();
    if (g_maria && g_maria->ok())
        return false;
    state.SkipWithError("MariaDB skipped");
    return true;
}

#ifdef KITA_HAVE_MARIADB_CLIENT
bool fillServer(MYSQL *m)
{
    // Both server benchmarks call this with connections of their own, but the tables are written
    // once per process. The flag is set only after the last statement, so a failed attempt starts
    // again from the DROP.
    static bool done = false;
    if (done)
        return true;
    QStringList sql;
    for (const char *t : {"kind", "gruki", "gruppe"}) {
        sql << QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t);
        sql << serverCreateTableSql(SqlDialect::MySql, *Catalogue::instance().table(QString::fromLatin1(t)));
    }
    sql << QStringLiteral("START TRANSACTION");
    // The server tables also need mnr, so column list and row are both extended by it, with the 1
    // that Env passes to setClient. The lambdas capture nothing, which lets them pass as plain
    // function pointers.
    sql << inserts(
        QStringLiteral("kind"), kChildColumns + QStringLiteral(", mnr"), kChildren,
        [](int i) { return childRow(i) + QStringLiteral(", 1"); }, true);
    sql << inserts(
        QStringLiteral("gruki"), kGrukiColumns + QStringLiteral(", mnr"), kChildren,
        [](int i) { return grukiRow(i) + QStringLiteral(", 1"); }, true);
    sql << inserts(
        QStringLiteral("gruppe"), kGroupColumns + QStringLiteral(", mnr"), kGroups,
        [](int g) { return groupRow(g) + QStringLiteral(", 1"); }, true);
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

void BM_MariaDbChildSelectList(benchmark::State &state)
{
    if (skipServer(state))
        return;
    Env &e = env();
#ifdef KITA_HAVE_MARIADB_CLIENT
    MYSQL *m = g_maria->connect(kServerDb);
    // The test of m comes first, so fillServer never gets a null connection. This connection
    // serves the filling only and is closed before the timing.
    const bool filled = m && fillServer(m);
    if (m)
        mysql_close(m);
    if (!filled) {
        state.SkipWithError("the server tables could not be filled");
        return;
    }
#endif
    // Has to exist before the list is built and stay until the loop ends; list is declared after
    // it and so is destroyed first.
    bench::ServerMode server(e.ctx, g_maria->odbcConnectionString(kServerDb));
    if (!server.ok()) {
        state.SkipWithError("no ODBC connection to the server");
        return;
    }
    ChildList list;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!list.run())
            state.SkipWithError("the list found not every child");
        record("mlist", since(t0));
    }
}

void BM_MariaDbCApiBareQuery(benchmark::State &state)
{
    if (skipServer(state))
        return;
#ifdef KITA_HAVE_MARIADB_CLIENT
    Env &e = env();
    QString sql;
    Params params;
    {
        bench::ServerMode server(e.ctx, g_maria->odbcConnectionString(kServerDb));
        ChildList list;
        list.sm.select(QStringLiteral("ALL"), true);
        // The client library gets the text directly, so it is first put into the form of the
        // server connection. Text and values are copied out because server and list end with this
        // block.
        sql = server.connection().normalize(list.sm.SQL.csql);
        params = list.sm.SQL.params();
    }
    MYSQL *m = g_maria->connect(kServerDb);
    if (!m || !fillServer(m)) {
        state.SkipWithError("no connection of the client library");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (bench::BenchMariaDb::stepQuery(m, sql, params) != kChildren)
            state.SkipWithError("the query found not every child");
        record("mbare", since(t0));
    }
    mysql_close(m);
#endif
}

// A fixed five iterations, instead of letting the library choose a number by run time.
BENCHMARK(BM_ChildSelectList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCApiBareQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MariaDbChildSelectList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MariaDbCApiBareQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed; offscreen
    // lets the list run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("child select list of %d children\n", kita::kChildren);
    kita::printRatio("list ratio child select list / its bare query through the SQLite C API", "list", "bare",
                     "1.5");
    // The order of the tests matters: g_maria may be used only once the server was asked for, for
    // instance not when a filter left out the server benchmarks.
    if (!kita::g_server.started())
        std::printf("MariaDB not run\n");
    else if (!kita::g_maria->ok())
        std::printf("MariaDB skipped: %s\n", qPrintable(kita::g_maria->reason()));
    else
        kita::printRatio(
            "list ratio child select list on MariaDB / its bare query through its client library", "mlist",
            "mbare", "3");
    // Cleared before the stop, so the pointer does not outlast what it points to.
    kita::g_maria = nullptr;
    kita::g_server.stop();
    return 0;
}
