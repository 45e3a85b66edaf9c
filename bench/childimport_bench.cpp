// The children's spreadsheet import of a template of 2,000 rows (children with guardians,
// payers, bookings, mandates and fee agreements written) against reading the same sheet
// alone: the workbook opened, the header mapped and every field of every row read; and
// against the sheet read with the rows the import wrote written again through SQLite's C
// API, each row's records in a unit of its own inside one transaction, as the import does.
#include "benchtimes.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "data/translator.h"
#include "imports/kindgeneric.h"
#include "imports/tests/childtemplate.h"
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

namespace kita {
namespace {

// CHILDIMPORT_BENCH_ROWS gives a smaller run for a profiler.
const int kRows = qEnvironmentVariableIsSet("CHILDIMPORT_BENCH_ROWS")
                      ? qMax(2, qEnvironmentVariableIntValue("CHILDIMPORT_BENCH_ROWS"))
                      : 2000;

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    QString file;
    // The key counters and the change log: the rows the import added to them.
    static constexpr const char *kGrowing[] = {"main.ids", "sys.chlog"};
    QList<qint64> before;

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/client"); }
    Connection &db() { return session.connection(); }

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
        Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("sysblz")),
                               QStringLiteral("sys"));
        c.exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13')"));
        bindBankKit();
        c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, "
                              "smandfrmt, einrnummer) VALUES (1, 'K1', 'Kita Sonnenschein', "
                              "'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', "
                              "'DIDI-[KINDID5]-[MANDATNR]', '4711')"));
        c.exec(QStringLiteral(
            "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)"));
        c.exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, variabel) VALUES (11, 'Grundbeitrag', 1), "
                              "(12, 'Essensbeitrag', 1)"));
        for (const char *t : kGrowing)
            before << c.selectValue(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM ") + QLatin1String(t),
                                    {}, Value(qint64(0)))
                          .toInt();
        file = dir.path() + QStringLiteral("/kinder.xlsx");
        test::writeChildTemplate(file, kRows);
    }
    ~Env()
    {
        unbindBankKit();
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }
    // The client's children and what came with them, gone before the next run.
    void clear()
    {
        for (const char *t : {"kind", "adressen", "erzber", "gruki", "gruppe", "gemeinde", "belegung",
                              "bbeleg", "bpos", "smandat"})
            db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t));
        // What the import added to them, so that every run draws its keys alike.
        for (int i = 0; i < int(std::size(kGrowing)); ++i)
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(kGrowing[i]) +
                          QStringLiteral(" WHERE rowid > ?"),
                      {Value(before.at(i))});
    }
};

Env &env()
{
    static Env e;
    return e;
}

void BM_ChildImport(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        diKindGeneric imp;
        const bool ok = imp.importFile(e.file);
        bench::record("import", bench::since(t0));
        if (!ok || imp.protocol.created != kRows) {
            state.SkipWithError(
                qPrintable(QStringLiteral("not every row imported: ") + imp.protocol.text().left(400)));
            break;
        }
    }
}

// Every field of every row of the sheet read; the rows read.
int readSheet(const QString &file)
{
    xImportXLS x;
    bool ok = x.openCalcDocument(file, 1) && x.defineFields(1, QStringLiteral("KIND_NAME"));
    QStringList names;
    for (int c = 1; c <= x.nmaxcols && !x.getCell(1, c).isEmpty(); ++c)
        names << x.getCell(1, c);
    qsizetype chars = 0;
    int rows = 0;
    for (x.ndatarow = 2; ok && !x.getField(QStringLiteral("KIND_NAME")).isEmpty(); ++x.ndatarow, ++rows)
        for (const QString &n : names)
            chars += x.getField(n).size();
    benchmark::DoNotOptimize(chars);
    return rows;
}

void BM_ReadSheet(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readSheet(e.file);
        bench::record("read", bench::since(t0));
        if (rows != kRows) {
            state.SkipWithError("not every row read");
            break;
        }
    }
}

void BM_ReadSheetAndWriteRows(benchmark::State &state)
{
    Env &e = env();
    // The rows one import writes, recorded once outside the measured runs.
    e.clear();
    auto replay = bench::SqlReplay::unitWrites();
    diKindGeneric imp;
    if (!replay.start(e.db())) {
        state.SkipWithError("no SQLite connection");
        return;
    }
    const bool imported = imp.importFile(e.file);
    replay.stop();
    if (!imported || imp.protocol.created != kRows || replay.units() != kRows) {
        state.SkipWithError("the recorded import did not write every row");
        return;
    }
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    // The tables' index expressions call the database's own functions (upper_de of the
    // names): any handle writing to them needs them.
    registerSqliteFunctions(db);
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readSheet(e.file);
        const long long written = replay.run(db);
        const double seconds = bench::since(t0);
        if (rows != kRows || written < 0) {
            state.SkipWithError("the rows were not written again");
            break;
        }
        bench::record("capi", seconds);
    }
    sqlite3_close(db);
    std::printf("rows written again: %zu statements of %zu texts in %d units\n", replay.statements(),
                replay.texts(), replay.units());
}

BENCHMARK(BM_ChildImport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSheet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSheetAndWriteRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("children template of %d rows\n", kita::kRows);
    kita::bench::printRatio("import / reading the sheet alone", "import", "read", "-");
    kita::bench::printRatio("import / reading the sheet and writing its rows through the C API", "import",
                            "capi", "3");
    return 0;
}
