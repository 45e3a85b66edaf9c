// The DATEV debtor list, the KORVA address export and the minimal children's list of 2,000
// children (two children a debtor or finance address, every family in one postcode), each
// against a baseline written by hand from what its result needs: the sheet's cells read and
// each record the import makes inserted once (kTables lists the statements: one INSERT a
// table, the records of an import run once before); and the import of 8,000 children, whose
// time per child must stay that of 2,000. The same on the server: each list imported in
// server mode through ODBC against its records inserted once through MariaDB's client library.
#include "benchtimes.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/systables.h"
#include "data/translator.h"
#include "handwritten.h"
#include "imports/datevdebtors.h"
#include "imports/kindgeneric.h"
#include "imports/korvaaddresses.h"
#include "imports/tests/childtemplate.h"
#include "importserver.h"
#include "io/importxls.h"
#include "mariadb_bench.h"
#include "sqlreplay.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kita {
namespace {

// DEBTORLISTS_BENCH_ROWS gives a smaller run on a loaded machine.
const int kRows = qEnvironmentVariableIsSet("DEBTORLISTS_BENCH_ROWS")
                      ? qMax(2, qEnvironmentVariableIntValue("DEBTORLISTS_BENCH_ROWS"))
                      : 2000;
// It follows kRows, so a run with DEBTORLISTS_BENCH_ROWS=100 compares 100 rows with 400.
const int kGrowthRows = 4 * kRows;

// The records the three imports make (on the server the same tables without their schema):
//   INSERT INTO main.kind      one a row (the child)
//   INSERT INTO main.adressen  one a debtor or finance address (DATEV, KORVA)
//   INSERT INTO main.erzber    one a child (its link to the guardian; DATEV, KORVA)
//   INSERT INTO main.gruppe    once, main.gruki one a child (KORVA's groups)
//   INSERT INTO main.bbeleg    one a child, main.bpos one a child (DATEV's agreements)
//   INSERT INTO main.gemeinde  once (the town)
//   INSERT INTO sys.chlog      one a record the change log keeps
const std::vector<std::string> kTables = {"main.gemeinde", "main.gruppe", "main.kind",
                                          "main.adressen", "main.erzber", "main.gruki",
                                          "main.bbeleg",   "main.bpos",   "sys.chlog"};

// The values serve as benchmark arguments and as indexes into kNames, and main's array of titles
// has the same order. A new list needs an entry in each of them, and the loops that count to 3
// need changing.
enum class List { Datev, Korva, Minimal };
// These names go into the sheets' file names and into the labels of the recorded times, such as
// "datev2000", "hand-datev", "mdatev2000" and "mhand-datev". main puts the same labels together
// again to find the times.
const char *const kNames[] = {"datev", "korva", "minimal"};

// The one environment shared by the local and the server cases: the folder with the sheets, the
// context and the open SQLite session. dir comes first, so the folder is removed after everything
// that uses it.
struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    // Tables that are not emptied between runs but cut back to their state after setup. before
    // holds one row number for each, in the same order; BM_HandWritten takes the change log's by
    // its index 1, so the order matters.
    static constexpr const char *kGrowing[] = {"main.ids", "sys.chlog"};
    QList<qint64> before;

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/client"); }
    Connection &db() { return session.connection(); }
    // For example korva-8000.xlsx in the temporary folder; the size in the name keeps the two
    // sheets of a list apart.
    QString file(List l, int rows) const
    {
        return dir.path() + QStringLiteral("/%1-%2.xlsx").arg(QLatin1String(kNames[int(l)])).arg(rows);
    }

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
        ctx.setClient(QStringLiteral("K1"), 1);
        QDir().mkpath(sys());
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        Connection &c = db();
        createSystemTables(c);
        registerSystemTables();
        registerUserTables();
        createUserTables(c);
        c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng) VALUES (1, 'K1', "
                              "'Kita Sonnenschein', 'Kita Sonnenschein')"));
        // The fee schema 3 and the fee type 7 made here are the ones the DATEV case of import
        // names in its settings. prepareServer makes the same two on the server.
        c.exec(QStringLiteral(
            "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)"));
        c.exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, variabel) VALUES (7, 'Grundbeitrag', 1)"));
        // Taken after the setup rows are in, so that clear keeps those and removes only what came
        // later. An empty table gives 0, and clear then deletes every row with a positive rowid.
        for (const char *t : kGrowing)
            before << c.selectValue(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM ") + QLatin1String(t),
                                    {}, Value(qint64(0)))
                          .toInt();
        // All six sheets are written here once, so no benchmark measures the writing.
        for (const int n : {kRows, kGrowthRows}) {
            writeDatev(file(List::Datev, n), n);
            writeKorva(file(List::Korva, n), n);
            writeMinimal(file(List::Minimal, n), n);
        }
    }
    ~Env()
    {
        // The session closes while the prompter and the context are still set; both are pointers
        // to members and are taken back afterwards.
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }
    // Builds a sparse row from column numbers counted from 1, as in the sheet: {4, "Fam1"} lands
    // at index 3. Cells not named stay empty, and no column number may exceed the width.
    static QStringList cells(std::initializer_list<std::pair<int, QString>> at, int width)
    {
        QStringList row(width);
        for (const auto &[c, v] : at)
            row[c - 1] = v;
        return row;
    }
    static void writeDatev(const QString &file, int n)
    {
        // Three heading rows, so the data starts in row 4; firstRow has to agree with this.
        QList<QStringList> rows = {{"DATEV"}, {"Mandant"}, {"Kopf"}};
        for (int i = 0; i < n; ++i) {
            // Integer division pairs the rows: rows 0 and 1 are family 1 with debtor number 1001,
            // rows 2 and 3 family 2 with 1002. 2,000 children thus have 1,000 debtors, and the two
            // children of a family differ by first name.
            const int family = i / 2 + 1;
            rows << cells({{1, QString::number(1000 + family)},
                           {4, QStringLiteral("Fam%1").arg(family)},
                           {5, QStringLiteral("Anna")},
                           {11, QStringLiteral("Frau")},
                           {16, QStringLiteral("Lindenweg %1").arg(family)},
                           {18, QStringLiteral("80331")},
                           {19, QStringLiteral("München")},
                           {29, i % 2 ? QStringLiteral("Paul") : QStringLiteral("Lena")}},
                          45);
        }
        test::writeSheet(file, rows);
    }
    static void writeKorva(const QString &file, int n)
    {
        // Two heading rows here, so the data starts in row 3.
        QList<QStringList> rows = {{"KORVA"}, {"FAD"}};
        for (int i = 0; i < n; ++i) {
            const int family = i / 2 + 1;
            const QString fam = QStringLiteral("Fam%1").arg(family);
            // The child's full name is one cell, "Fam1 Lena" or "Fam1 Paul", with the guardian's
            // surname and first name in the two after it. Street and house number are separate
            // cells, unlike in the DATEV sheet.
            rows << QStringList{QString::number(1000 + family),
                                "",
                                "",
                                "Bären",
                                fam + (i % 2 ? QStringLiteral(" Paul") : QStringLiteral(" Lena")),
                                fam,
                                "Anna",
                                "Frau",
                                "",
                                "Lindenweg",
                                QString::number(family),
                                "",
                                "80331",
                                "München",
                                ""};
        }
        test::writeSheet(file, rows);
    }
    static void writeMinimal(const QString &file, int n)
    {
        QList<QStringList> rows = {{"Liste"}, {""}};
        // No families here: each child has a surname and a street number of its own. The
        // remainders keep every birth date valid, since no day exceeds 28: row 30 gives 3.7.2021.
        for (int i = 0; i < n; ++i)
            rows << QStringList{QString::number(i + 1),
                                QStringLiteral("Kind%1").arg(i),
                                "Lena",
                                QStringLiteral("Lindenweg %1").arg(i),
                                "80331",
                                "München",
                                QStringLiteral("%1.%2.2021").arg(1 + i % 28).arg(1 + i % 12)};
        test::writeSheet(file, rows);
    }
    // Puts the database back to its state before an import, so that every iteration makes all its
    // records anew instead of meeting those of the run before. The fee schema, the fee type and
    // the client's row from the setup are left alone.
    void clear()
    {
        for (const char *t : {"kind", "adressen", "erzber", "gruki", "gruppe", "gemeinde", "bbeleg", "bpos"})
            db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t));
        for (int i = 0; i < int(std::size(kGrowing)); ++i)
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(kGrowing[i]) +
                          QStringLiteral(" WHERE rowid > ?"),
                      {Value(before.at(i))});
    }
    // The list imported; the children it made.
    int import(List l, int rows)
    {
        // The sheet must be one of the two sizes written by the constructor.
        const QString f = file(l, rows);
        switch (l) {
        case List::Datev: {
            // This importer takes folder and file name apart, where the other two are given the
            // whole path. The fee type and schema must exist in the database the import runs
            // against.
            diDatevDEB imp;
            imp.settings.folder = QFileInfo(f).absolutePath();
            imp.settings.file = QFileInfo(f).fileName();
            imp.settings.start = QDate(2025, 9, 1);
            imp.settings.feeType = 7;
            imp.settings.feeSchema = 3;
            imp.import();
            return imp.protocol.created;
        }
        case List::Korva: {
            diKORVAAdr imp;
            imp.dstart = QDate(2025, 9, 1);
            imp.importFile(f);
            return imp.protocol.created;
        }
        case List::Minimal: {
            diKinderDaten imp;
            imp.importFile(f);
            return imp.protocol.created;
        }
        }
        // Reached only with a value outside the three lists; 0 then fails the callers' comparison
        // with the row count.
        return 0;
    }
};

Env &env()
{
    // Built on the first call, with its sheets and database. The benchmarks call it ahead of their
    // loops, so the setup is not timed.
    static Env e;
    return e;
}

// Every cell of the sheet's rows read from the first data row on; the rows read.
int readSheet(const QString &file, int first)
{
    xImportXLS x;
    // A sheet that does not open counts as 0 rows, which timeHandWritten reports as a failure.
    if (!x.openCalcDocument(file, 1))
        return 0;
    qsizetype chars = 0;
    int rows = 0;
    // The first row with columns 1 and 2 both empty ends the sheet. The DATEV rows leave column 2
    // empty and are recognised by the debtor number in column 1. 45 is the width of the DATEV
    // sheet, and the narrower ones are asked for as many cells.
    for (int r = first; !x.getCell(r, 1).isEmpty() || !x.getCell(r, 2).isEmpty(); ++r, ++rows)
        for (int c = 1; c <= 45; ++c)
            chars += x.getCell(r, c).size();
    benchmark::DoNotOptimize(chars);
    return rows;
}

int firstRow(List l)
{
    // The DATEV sheet has three heading rows, the other two have two.
    return l == List::Datev ? 4 : 3;
}

void BM_Import(benchmark::State &state)
{
    Env &e = env();
    const List l = List(state.range(0));
    const int rows = int(state.range(1));
    // The label carries the size, "datev2000" or "datev8000", so main can compare the time per
    // child of both.
    const std::string name = kNames[int(l)] + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the tables is kept out of both clocks: the library's is paused, and t0 is taken
        // only afterwards.
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int made = e.import(l, rows);
        bench::record(name, bench::since(t0));
        // The importer's own count of children has to equal the sheet's rows; a run that made
        // fewer would look fast for work it did not do.
        if (made != rows) {
            state.SkipWithError("not every row imported");
            break;
        }
    }
}

// The hand-written baseline timed: the sheet read and its records inserted, after clear.
template <typename Clear, typename Insert>
void timeHandWritten(benchmark::State &state, List l, Clear clear, Insert insert, const char *label)
{
    // The caller supplies how to empty the tables and how to insert, so the SQLite and the MariaDB
    // baseline share the same loop and the same sheet reading.
    Env &e = env();
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readSheet(e.file(l, kRows), firstRow(l));
        const bool written = insert();
        const double seconds = bench::since(t0);
        // Checked before the time is recorded, so a failed iteration leaves no time behind for the
        // ratio.
        if (rows != kRows || !written) {
            state.SkipWithError("the records were not inserted");
            break;
        }
        // The label has no row count, because the baseline always runs with kRows.
        bench::record(std::string(label) + kNames[int(l)], seconds);
    }
}

void BM_HandWritten(benchmark::State &state)
{
    Env &e = env();
    const List l = List(state.range(0));
    // Rows left by an earlier case would otherwise be taken along with those of the import below.
    e.clear();
    bench::HandWritten hand(kTables);
    // A second connection to the same database files, next to the session's. The records are read
    // and inserted through it, while the import and the clearing go through the session.
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    // SQL functions belong to one connection in SQLite, so those registered for another handle are
    // not available on this one.
    registerSqliteFunctions(db);
    // One real import supplies the records to be inserted by hand. They are taken only if it made
    // every child; the second argument is the change log's last row number from before any import,
    // so that only newer entries belong to it.
    if (e.import(l, kRows) != kRows || !hand.take(db, e.before.at(1))) {
        sqlite3_close(db);
        state.SkipWithError("the import to take the records from did not run");
        return;
    }
    // Each iteration first removes what the import or the previous iteration left, then inserts
    // the same records again.
    timeHandWritten(
        state, l, [&] { e.clear(); }, [&] { return hand.run(db); }, "hand-");
    sqlite3_close(db);
    std::printf("%s: records inserted by hand: %s\n", kNames[int(l)], hand.counts().c_str());
}

// ---- MariaDB: each list imported in server mode through ODBC, against the same records
// inserted by hand through MariaDB's client library (one prepared INSERT a table, kTables'
// tables on the server, in one transaction) after the sheet is read; and the import of
// 8,000 children there.

bench::LazyMariaDb g_server;
const QString kServerDb = QStringLiteral("kita_bench_debtorlists");
// The server's counterpart to the setup in Env: the tables, then the fee schema 3 and fee type 7
// the DATEV import refers to, here with mnr filled as well. The chain stops at the first statement
// that fails and the caller skips its case.
bool prepareServer(OdbcConnection &c)
{
    return bench::makeImportServerTables(c) &&
           c.exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, id, standard, mnr) VALUES "
                                 "(3, 'Kindergarten', 'KG', 1, 1)")) &&
           c.exec(QStringLiteral(
               "INSERT INTO beitrart (bartnr, bez, variabel, mnr) VALUES (7, 'Grundbeitrag', 1, 1)"));
}

void clearServer(OdbcConnection &c)
{
    bench::clearImportServerTables(c);
}

// The server's database made once for the program: the import cases and the hand-written
// ones each connect to it.
bool g_serverPrepared = false;

void BM_ServerImport(benchmark::State &state)
{
    // A null result means there is no server to measure against, and the case ends here.
    bench::BenchMariaDb *m = bench::serverOrSkip(g_server, state);
    if (!m)
        return;
    Env &e = env();
    const List l = List(state.range(0));
    const int rows = int(state.range(1));
#ifdef KITA_HAVE_MARIADB_CLIENT
    // Must come before the ODBC connection below, which names this database in its connection
    // string.
    mysql_close(m->connect(kServerDb)); // creates the database
#endif
    // Stays in scope for the whole case: the import call further down is the same as in BM_Import,
    // and this object is what directs it to the server.
    bench::ServerMode server(e.ctx, m->odbcConnectionString(kServerDb));
    // ok() is tested first, so the connection is used only if it was made. The tables are made by
    // whichever server case gets here first, which also holds when a filter leaves some cases out.
    if (!server.ok() || (!g_serverPrepared && !prepareServer(server.connection()))) {
        state.SkipWithError("the server's tables could not be made");
        return;
    }
    g_serverPrepared = true;
    // The leading m keeps these times apart from the local ones: "mdatev2000" against "datev2000".
    const std::string name = std::string("m") + kNames[int(l)] + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        // Both sides are emptied, the server's tables and the local database, before the clocks
        // run.
        clearServer(server.connection());
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int made = e.import(l, rows);
        bench::record(name, bench::since(t0));
        if (made != rows) {
            state.SkipWithError("not every row imported");
            break;
        }
    }
}

void BM_ServerHandWritten(benchmark::State &state)
{
    bench::BenchMariaDb *m = bench::serverOrSkip(g_server, state);
    if (!m)
        return;
#ifdef KITA_HAVE_MARIADB_CLIENT
    Env &e = env();
    const List l = List(state.range(0));
    // The client library's connection carries the hand-written inserts, while the import that
    // supplies the records goes through ODBC. It is opened first because connecting also creates
    // the database.
    MYSQL *raw = m->connect(kServerDb);
    bench::ServerHandWritten hand(bench::importServerWritten());
    {
        // The block ends server mode before the raw connection is closed and the counts are
        // printed.
        bench::ServerMode server(e.ctx, m->odbcConnectionString(kServerDb));
        // Either connection may have failed, so the raw one is closed only if it was opened.
        if (!raw || !server.ok() || (!g_serverPrepared && !prepareServer(server.connection()))) {
            if (raw)
                mysql_close(raw);
            state.SkipWithError("the server's tables could not be made");
            return;
        }
        g_serverPrepared = true;
        clearServer(server.connection());
        e.clear();
        // As in BM_HandWritten, an import into empty tables supplies the records, which are then
        // read back from the server through the raw connection.
        if (e.import(l, kRows) != kRows || !hand.take(raw)) {
            mysql_close(raw);
            state.SkipWithError("the import to take the records from did not run");
            return;
        }
        // Only the server's tables are emptied between iterations, since the inserts by hand go to
        // the server alone.
        timeHandWritten(
            state, l, [&] { clearServer(server.connection()); }, [&] { return hand.run(raw); }, "mhand-");
    }
    mysql_close(raw);
    std::printf("MariaDB %s: records inserted by hand: %s\n", kNames[int(l)], hand.counts().c_str());
#else
    state.SkipWithError("built without MariaDB's client library");
#endif
}

// With growth, each list gets two cases, {0, 2000} and {0, 8000} for DATEV and so on, six in all.
// The first number arrives as range(0), the second as range(1).
void lists(benchmark::internal::Benchmark *b, bool growth)
{
    for (int l = 0; l < 3; ++l) {
        b->Args({l, kRows});
        if (growth)
            b->Args({l, kGrowthRows});
    }
}

BENCHMARK(BM_Import)
    ->Apply([](benchmark::internal::Benchmark *b) { lists(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// The argument is the list alone, 0 to 2; the baseline has no second size because only the ratio
// at kRows uses it.
BENCHMARK(BM_HandWritten)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);
// Three iterations here instead of the five of the local cases.
BENCHMARK(BM_ServerImport)
    ->Apply([](benchmark::internal::Benchmark *b) { lists(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ServerHandWritten)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("lists of %d children\n", kita::kRows);
    // In the order of List, since the index also picks the name from kNames.
    const char *what[] = {"DATEV debtor list", "KORVA address export", "minimal children's list"};
    for (int l = 0; l < 3; ++l) {
        // From here the labels are rebuilt exactly as the benchmarks recorded them: "datev2000"
        // over "hand-datev" for the ratio, "datev2000" against "datev8000" for the growth.
        const std::string name = kita::kNames[l];
        const std::string ratio =
            std::string(what[l]) + " / its sheet read and each record inserted once (by hand)";
        kita::bench::printRatio(ratio.c_str(), (name + std::to_string(kita::kRows)).c_str(),
                                ("hand-" + name).c_str(), "3");
        kita::bench::printGrowth((std::string(what[l]) + ": time per child").c_str(),
                                 name + std::to_string(kita::kRows), kita::kRows,
                                 name + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    }
    for (int l = 0; l < 3; ++l) {
        // The same two figures for the server, from the labels that start with m and mhand-.
        const std::string name = std::string("m") + kita::kNames[l];
        const std::string ratio = std::string("MariaDB: ") + what[l] +
                                  " / its sheet read and each record inserted once through the client "
                                  "library (by hand)";
        kita::bench::printRatio(ratio.c_str(), (name + std::to_string(kita::kRows)).c_str(),
                                (std::string("mhand-") + kita::kNames[l]).c_str(), "3");
        kita::bench::printGrowth((std::string("MariaDB: ") + what[l] + ": time per child").c_str(),
                                 name + std::to_string(kita::kRows), kita::kRows,
                                 name + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    }
    // Stopped once all the server cases have run and their figures are printed.
    kita::g_server.stop();
    return 0;
}
