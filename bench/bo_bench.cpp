// Business-object writes against the physical limit: the same rows and key draws
// in one transaction, written through the SQLite C API into tables of the shape the
// program makes, in a database file of their own opened as the program opens its
// files (and, for comparison, into plain tables whose key is the row id, in a file
// opened with SQLite's defaults); on MariaDB, the same through MariaDB's client
// library on plain tables of a database of their own.
#include "benchtimes.h"
#include "data/bo.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "mariadb_bench.h"
#include "util/appcontext.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <sqlite3.h>

namespace kita {
namespace {

// Rows written per run; --writes=N takes fewer (for a profiler run).
int kWrites = 20000;

class benchbo : public xbo
{
public:
    explicit benchbo(bool server = false)
    {
        cprimarytable = QStringLiteral("benchkind");
        ckeyfield = QStringLiteral("kindnr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("bb");
        cautokeymode = QStringLiteral("Md");
        lappendonsave = true;
        if (server)
            cmode = QStringLiteral("o");
    }
};

TableDef benchTable()
{
    auto fd = [](const char *n, char t, int w = 0, int d = 0) {
        return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
    };
    TableDef t;
    t.name = QStringLiteral("benchkind");
    t.keyField = QStringLiteral("kindnr");
    t.fields = {fd("kindnr", 'I', 4), fd("name", 'C', 30),   fd("vorname", 'C', 30), fd("betrag", 'Y', 8),
                fd("geburt", 'D', 8), fd("aktiv", 'L', 1),   fd("anldat", 'T', 8),   fd("anluser", 'I', 4),
                fd("aendat", 'T', 8), fd("aenuser", 'I', 4), fd("mnr", 'I', 4)};
    return t;
}

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    Session session;
    sqlite3 *raw = nullptr;    // the row-id baseline's own file, SQLite's defaults
    sqlite3 *shaped = nullptr; // the other baseline's own file, opened as the program opens its files

    Env()
    {
        setAppContext(&ctx);
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 0)));
        ctx.setClient(QStringLiteral("K01"), 1);
        session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system"));
        session.makeCurrent();
        createSystemTables(session.connection());
        Catalogue::instance().addTable(benchTable());
        Catalogue::instance().addDataId(
            {QStringLiteral("bb"), QStringLiteral("benchkind"), QStringLiteral("%d\\"), true});
        for (const char *name : {"ids", "benchkind"})
            Catalogue::createTable(session.connection(),
                                   *Catalogue::instance().table(QString::fromLatin1(name)),
                                   QStringLiteral("main"));
        sqlite3_open((dir.path() + QStringLiteral("/raw.db")).toUtf8().constData(), &raw);
        sqlite3_exec(raw,
                     "CREATE TABLE rawkind (kindnr INTEGER PRIMARY KEY, name TEXT, vorname TEXT, betrag "
                     "INTEGER, geburt TEXT, aktiv INTEGER, anldat TEXT, anluser INTEGER, aendat TEXT, "
                     "aenuser INTEGER, mnr INTEGER);"
                     "CREATE TABLE rawids (tablename TEXT PRIMARY KEY, nextid INTEGER, returnids TEXT);",
                     nullptr, nullptr, nullptr);
        // The tables as the program makes them: the key a column of its own with a
        // unique index (not the row id), every column NOT NULL with a default, and the
        // key table's index on the counter's name. Opened without the engine's locks
        // for use from several threads, as the program opens its files: their taking
        // at every call is work the program does not do.
        sqlite3_open_v2((dir.path() + QStringLiteral("/shaped.db")).toUtf8().constData(), &shaped,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(shaped,
                     "CREATE TABLE shapedkind (\"kindnr\" INT PRIMARY KEY NOT NULL DEFAULT 0, \"name\" "
                     "CHAR(30) NOT NULL DEFAULT '', \"vorname\" CHAR(30) NOT NULL DEFAULT '', \"betrag\" "
                     "CURRENCY NOT NULL DEFAULT 0, \"geburt\" DATE NOT NULL DEFAULT '', \"aktiv\" LOGICAL "
                     "NOT NULL DEFAULT 0, \"anldat\" DATETIME NOT NULL DEFAULT '', \"anluser\" INTEGER NOT "
                     "NULL DEFAULT 0, \"aendat\" DATETIME NOT NULL DEFAULT '', \"aenuser\" INTEGER NOT NULL "
                     "DEFAULT 0, \"mnr\" INTEGER NOT NULL DEFAULT 0);"
                     "CREATE TABLE shapedids (\"tablename\" CHAR(10) PRIMARY KEY NOT NULL DEFAULT '', "
                     "\"nextid\" INTEGER NOT NULL DEFAULT 0, \"returnids\" CHAR(254) NOT NULL DEFAULT '');"
                     "CREATE INDEX shapedids_tablename ON shapedids (\"tablename\" COLLATE BINARY);",
                     nullptr, nullptr, nullptr);
    }
    ~Env()
    {
        sqlite3_close(shaped);
        sqlite3_close(raw);
        session.close();
        setAppContext(nullptr);
    }
    Connection &db() { return session.connection(); }
    void clear()
    {
        db().exec(QStringLiteral("DELETE FROM main.benchkind"));
        db().exec(QStringLiteral("DELETE FROM main.ids"));
        sqlite3_exec(raw, "DELETE FROM rawkind; DELETE FROM rawids", nullptr, nullptr, nullptr);
        sqlite3_exec(shaped, "DELETE FROM shapedkind; DELETE FROM shapedids", nullptr, nullptr, nullptr);
    }
};

Env &env()
{
    static Env e;
    return e;
}

std::map<std::string, double> &g_seconds = bench::bestSeconds();
using bench::printRatio;
using bench::record;
using bench::since;
std::map<std::string, std::string> g_skipped;

// The rows every side writes: row i of the run.
void fillRow(benchbo &bo, int i)
{
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Müller"));
    bo.ds.set(QStringLiteral("vorname"), QStringLiteral("Kind ") + QString::number(i));
    bo.ds.set(QStringLiteral("betrag"), Money::fromCents(12345));
    bo.ds.set(QStringLiteral("geburt"), QDate(2020, 1, 1).addDays(i % 1000));
    bo.ds.set(QStringLiteral("aktiv"), true);
}

// All rows in one outer transaction, as an import or a run writes them; its seconds.
// Each side is a function of its own, never inlined: a profiler counts one side by its name.
Q_NEVER_INLINE double writeThroughBusinessObjects(Env &e, benchmark::State &state)
{
    const auto t0 = std::chrono::steady_clock::now();
    e.db().begin(Connection::TransactionMode::Immediate);
    benchbo bo;
    for (int i = 0; i < kWrites; ++i) {
        bo.new_();
        fillRow(bo, i);
        if (!bo.write())
            state.SkipWithError("write failed");
    }
    e.db().commit();
    return since(t0);
}

// "yyyy-mm-dd" of a day counted from 1970-01-01, as a C program would write it.
void civilDate(long days, char (&out)[48])
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld", yoe + era * 400 + (m <= 2), m, d);
}

constexpr long kBaseDay = 18262; // 2020-01-01
constexpr const char *kNow = "2025-12-24 10:00:00";

// Row i of the run with its key, by the prepared INSERT of a baseline.
bool insertRow(sqlite3_stmt *ins, sqlite3_int64 key, int i)
{
    char vorname[32], geburt[48];
    std::snprintf(vorname, sizeof vorname, "Kind %d", i);
    civilDate(kBaseDay + i % 1000, geburt);
    sqlite3_bind_int64(ins, 1, key);
    sqlite3_bind_text(ins, 2, "M\xc3\xbcller", -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, vorname, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(ins, 4, 1234500);
    sqlite3_bind_text(ins, 5, geburt, 10, SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 6, 1);
    sqlite3_bind_text(ins, 7, kNow, -1, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 8, 0);
    sqlite3_bind_text(ins, 9, kNow, -1, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 10, 0);
    sqlite3_bind_int64(ins, 11, 1);
    const bool ok = sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_reset(ins);
    return ok;
}

// Finalizes a C API side's statements and commits its transaction; the side's seconds
// since t0.
double finishCApi(sqlite3 *db, std::initializer_list<sqlite3_stmt *> statements,
                  std::chrono::steady_clock::time_point t0)
{
    for (sqlite3_stmt *st : statements)
        sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return since(t0);
}

// The same rows and key draws through the SQLite C API alone, on plain tables of
// a file of their own: one prepared INSERT and one prepared key draw, one transaction.
Q_NEVER_INLINE double writeThroughCApi(Env &e, benchmark::State &state)
{
    sqlite3 *db = e.raw;
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO rawids (tablename, nextid, returnids) VALUES ('RAWKIND', 1, '')", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt *ins = nullptr, *read = nullptr, *move = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO rawkind (kindnr, name, vorname, betrag, geburt, aktiv, anldat, anluser, "
                       "aendat, aenuser, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &ins, nullptr);
    // The key read and the counter moved on where it still holds it: the fastest
    // draw SQLite offers (an UPDATE ... RETURNING takes longer).
    sqlite3_prepare_v2(db, "SELECT nextid FROM rawids WHERE tablename = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE rawids SET nextid = ?2 + 1 WHERE tablename = ?1 AND nextid = ?2", -1,
                       &move, nullptr);
    for (int i = 0; i < kWrites; ++i) {
        sqlite3_bind_text(read, 1, "RAWKIND", -1, SQLITE_STATIC);
        sqlite3_step(read);
        const sqlite3_int64 key = sqlite3_column_int64(read, 0);
        sqlite3_reset(read);
        sqlite3_bind_text(move, 1, "RAWKIND", -1, SQLITE_STATIC);
        sqlite3_bind_int64(move, 2, key);
        if (sqlite3_step(move) != SQLITE_DONE || sqlite3_changes(db) != 1)
            state.SkipWithError("key draw failed");
        sqlite3_reset(move);
        if (!insertRow(ins, key, i))
            state.SkipWithError("insert failed");
    }
    return finishCApi(db, {ins, read, move}, t0);
}

// The same rows and key draws through the C API on tables of the program's shape:
// the key's unique index is kept up with every row, as it is for the program. The
// key is drawn as the program draws it: the counter moved on where it still holds
// the key the last draw left it at (and no returned key waits), one statement per
// row; the read only where that fails, as for the first key.
Q_NEVER_INLINE double writeThroughCApiShaped(Env &e, benchmark::State &state)
{
    sqlite3 *db = e.shaped;
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO shapedids (tablename, nextid, returnids) VALUES ('SHAPEDKIND', 1, '')",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr, *read = nullptr, *move = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO shapedkind (kindnr, name, vorname, betrag, geburt, aktiv, anldat, anluser, "
        "aendat, aenuser, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &ins, nullptr);
    sqlite3_prepare_v2(db, "SELECT nextid FROM shapedids WHERE tablename = ? AND returnids = ''", -1, &read,
                       nullptr);
    sqlite3_prepare_v2(
        db, "UPDATE shapedids SET nextid = ?2 + 1 WHERE tablename = ?1 AND nextid = ?2 AND returnids = ''",
        -1, &move, nullptr);
    auto tryKey = [&](sqlite3_int64 key) {
        sqlite3_bind_text(move, 1, "SHAPEDKIND", -1, SQLITE_STATIC);
        sqlite3_bind_int64(move, 2, key);
        const bool moved = sqlite3_step(move) == SQLITE_DONE && sqlite3_changes(db) == 1;
        sqlite3_reset(move);
        return moved;
    };
    sqlite3_int64 next = 0;
    for (int i = 0; i < kWrites; ++i) {
        sqlite3_int64 key = next;
        if (key == 0 || !tryKey(key)) {
            sqlite3_bind_text(read, 1, "SHAPEDKIND", -1, SQLITE_STATIC);
            key = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0;
            sqlite3_reset(read);
            if (key == 0 || !tryKey(key))
                state.SkipWithError("key draw failed");
        }
        next = key + 1;
        if (!insertRow(ins, key, i))
            state.SkipWithError("insert failed");
    }
    return finishCApi(db, {ins, read, move}, t0);
}

// The three sides in turn, each run of each timed on its own after the tables were
// emptied: a spell of the machine's other load then falls on all of them alike, not
// on the five runs of one side only.
void BM_LocalWritesSideBySide(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        e.clear();
        record("bo", writeThroughBusinessObjects(e, state));
        e.clear();
        record("shaped", writeThroughCApiShaped(e, state));
        e.clear();
        record("raw", writeThroughCApi(e, state));
    }
}

// ---- MariaDB: the program in server mode through ODBC, the baseline through the
// client library.

bench::LazyMariaDb g_server;
bench::BenchMariaDb *g_maria = nullptr;
const QString kServerDb = QStringLiteral("kita_bench_bo");
const QString kRawDb = QStringLiteral("kita_bench_bo_raw");

bool skipServer(benchmark::State &state)
{
    g_maria = g_server.get();
    if (g_maria && g_maria->ok())
        return false;
    const std::string why = g_maria ? g_maria->reason().toStdString() : "no server";
    g_skipped["mariadb"] = why;
    state.SkipWithError(("MariaDB skipped: " + why).c_str());
    return true;
}

void BM_MariaDbBusinessObjectWrites(benchmark::State &state)
{
    if (skipServer(state))
        return;
    Env &e = env();
#ifdef KITA_HAVE_MARIADB_CLIENT
    mysql_close(g_maria->connect(kServerDb)); // creates the database
#endif
    bench::ServerMode server(e.ctx, g_maria->odbcConnectionString(kServerDb));
    if (!server.ok()) {
        state.SkipWithError("no ODBC connection to the server");
        return;
    }
    OdbcConnection &c = server.connection();
    for (const char *name : {"ids", "benchkind"}) {
        c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(name));
        for (const QString &sql :
             serverCreateTableSql(SqlDialect::MySql, *Catalogue::instance().table(QString::fromLatin1(name))))
            c.exec(sql);
    }
    for (auto _ : state) {
        state.PauseTiming();
        c.exec(QStringLiteral("DELETE FROM benchkind"));
        c.exec(QStringLiteral("DELETE FROM ids"));
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        c.begin(Connection::TransactionMode::Immediate);
        benchbo bo(true);
        for (int i = 0; i < kWrites; ++i) {
            bo.new_();
            fillRow(bo, i);
            if (!bo.write()) {
                state.SkipWithError("write failed");
                break;
            }
        }
        c.commit();
        record("mbo", since(t0));
    }
}

#ifdef KITA_HAVE_MARIADB_CLIENT
MYSQL_BIND intBind(long long *v)
{
    MYSQL_BIND b;
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_LONGLONG;
    b.buffer = v;
    return b;
}

MYSQL_BIND textBind(const char *s, unsigned long *len)
{
    MYSQL_BIND b;
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = const_cast<char *>(s);
    b.length = len;
    return b;
}
#endif

// The same rows and key draws through MariaDB's client library: one prepared
// INSERT and one prepared key draw (the counter's classic one-step update), one
// transaction, on plain tables of a database of their own.
void BM_MariaDbCApiWrites(benchmark::State &state)
{
    if (skipServer(state))
        return;
#ifdef KITA_HAVE_MARIADB_CLIENT
    MYSQL *m = g_maria->connect(kRawDb);
    if (!m) {
        state.SkipWithError("no connection of the client library");
        return;
    }
    mysql_query(m, "DROP TABLE IF EXISTS rawkind");
    mysql_query(m, "DROP TABLE IF EXISTS rawids");
    mysql_query(m, "CREATE TABLE rawkind (kindnr INT PRIMARY KEY, name VARCHAR(30), vorname VARCHAR(30), "
                   "betrag DECIMAL(15,4), geburt DATE, aktiv TINYINT, anldat DATETIME, anluser INT, aendat "
                   "DATETIME, aenuser INT, mnr INT)");
    mysql_query(
        m, "CREATE TABLE rawids (tablename VARCHAR(10) PRIMARY KEY, nextid INT, returnids VARCHAR(254))");
    for (auto _ : state) {
        state.PauseTiming();
        mysql_query(m, "DELETE FROM rawkind");
        mysql_query(m, "DELETE FROM rawids");
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        mysql_query(m, "START TRANSACTION");
        mysql_query(m, "INSERT INTO rawids (tablename, nextid, returnids) VALUES ('RAWKIND', 1, '')");
        MYSQL_STMT *next = mysql_stmt_init(m);
        MYSQL_STMT *ins = mysql_stmt_init(m);
        const char *nextSql = "UPDATE rawids SET nextid = LAST_INSERT_ID(nextid + 1) WHERE tablename = ?";
        const char *insSql = "INSERT INTO rawkind (kindnr, name, vorname, betrag, geburt, aktiv, anldat, "
                             "anluser, aendat, aenuser, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        mysql_stmt_prepare(next, nextSql, std::strlen(nextSql));
        mysql_stmt_prepare(ins, insSql, std::strlen(insSql));
        unsigned long counterLen = 7;
        MYSQL_BIND nb = textBind("RAWKIND", &counterLen);
        mysql_stmt_bind_param(next, &nb);
        long long key = 0, aktiv = 1, user = 0, mnr = 1;
        char vorname[32], geburt[48];
        unsigned long nameLen = 7, vornameLen = 0, betragLen = 8, geburtLen = 10, nowLen = 19;
        MYSQL_BIND b[11] = {intBind(&key),
                            textBind("M\xc3\xbcller", &nameLen),
                            textBind(vorname, &vornameLen),
                            textBind("123.4500", &betragLen),
                            textBind(geburt, &geburtLen),
                            intBind(&aktiv),
                            textBind(kNow, &nowLen),
                            intBind(&user),
                            textBind(kNow, &nowLen),
                            intBind(&user),
                            intBind(&mnr)};
        mysql_stmt_bind_param(ins, b);
        for (int i = 0; i < kWrites; ++i) {
            if (mysql_stmt_execute(next) != 0) {
                state.SkipWithError(mysql_stmt_error(next));
                break;
            }
            key = (long long)(mysql_stmt_insert_id(next)) - 1;
            vornameLen = (unsigned long)std::snprintf(vorname, sizeof vorname, "Kind %d", i);
            civilDate(kBaseDay + i % 1000, geburt);
            if (mysql_stmt_execute(ins) != 0) {
                state.SkipWithError(mysql_stmt_error(ins));
                break;
            }
        }
        mysql_stmt_close(ins);
        mysql_stmt_close(next);
        mysql_query(m, "COMMIT");
        record("mraw", since(t0));
    }
    mysql_close(m);
#endif
}

BENCHMARK(BM_LocalWritesSideBySide)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MariaDbBusinessObjectWrites)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MariaDbCApiWrites)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--writes=", 9) != 0)
            continue;
        kita::kWrites = std::max(1, std::atoi(argv[i] + 9));
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("%d business-object writes\n", kita::kWrites);
    kita::printRatio("write ratio business object / SQLite C API on a table of the program's shape", "bo",
                     "shaped", "1.3");
    if (const auto &m = kita::g_seconds; m.count("bo") && m.count("raw") && m.at("raw") > 0)
        std::printf("for comparison, business object / the C API on a row-id table, key read and moved: %.2f "
                    "(%.1f ms / %.1f ms, best of 5)\n",
                    m.at("bo") / m.at("raw"), m.at("bo") * 1000, m.at("raw") * 1000);
    if (!kita::g_server.started())
        std::printf("MariaDB not run\n");
    else if (!kita::g_maria->ok())
        std::printf("MariaDB skipped: %s\n", qPrintable(kita::g_maria->reason()));
    else
        kita::printRatio("write ratio business object on MariaDB / its client library", "mbo", "mraw", "3");
    kita::g_maria = nullptr;
    kita::g_server.stop();
    return 0;
}
