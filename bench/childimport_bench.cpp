// The children's spreadsheet import of a template of 2,000 rows (children with guardians,
// payers, bookings, mandates and fee agreements written) against reading the same sheet
// alone: the workbook opened, the header mapped and every field of every row read.
#include "benchtimes.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "imports/kindgeneric.h"
#include "imports/tests/childtemplate.h"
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
        c.exec(QStringLiteral(
            "INSERT INTO beitrart (bartnr, bez) VALUES (11, 'Grundbeitrag'), (12, 'Essensbeitrag')"));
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

void BM_ReadSheet(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        xImportXLS x;
        bool ok = x.openCalcDocument(e.file, 1) && x.defineFields(1, QStringLiteral("KIND_NAME"));
        QStringList names;
        for (int c = 1; c <= x.nmaxcols && !x.getCell(1, c).isEmpty(); ++c)
            names << x.getCell(1, c);
        qsizetype chars = 0;
        int rows = 0;
        for (x.ndatarow = 2; ok && !x.getField(QStringLiteral("KIND_NAME")).isEmpty(); ++x.ndatarow, ++rows)
            for (const QString &n : names)
                chars += x.getField(n).size();
        benchmark::DoNotOptimize(chars);
        bench::record("read", bench::since(t0));
        if (rows != kRows) {
            state.SkipWithError("not every row read");
            break;
        }
    }
}

BENCHMARK(BM_ChildImport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    return 0;
}
