// The DATEV export of a month's fee run of 2,000 children (the fee tests' billing fixture,
// determined once: its fee cursor with debtor numbers) against writing the same lines
// directly: the fee cursor read through SQLite's C API and the bytes of the same booking,
// debtor and mandate files written through QFile, synced and renamed into place; and the
// cash file HKR of the same run against the same reading and its lines written.
#include "app/settings.h"
#include "app/xprofile.h"
#include "benchtimes.h"
#include "capiread.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "exports/datevexport.h"
#include "exports/hkrexport.h"
#include "fees/calcbbelege.h"
#include "fees/tests/billingfixture.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace kita {
namespace {

const int kChildren = qEnvironmentVariableIsSet("DATEV_BENCH_CHILDREN")
                          ? qMax(15, qEnvironmentVariableIntValue("DATEV_BENCH_CHILDREN"))
                          : 2000;

using bench::record;
using bench::since;

// The export settings are entries of the group ini: a file of the run's own.
class BenchContext : public SimpleContext
{
public:
    const IniProfile &ini(IniScope which) const override
    {
        return which == IniScope::System ? static_cast<const IniProfile &>(system) : group;
    }
    xprofile group{QStringLiteral("groupini")};
    xprofile system{QStringLiteral("sysini")};
};

struct Env
{
    QTemporaryDir dir;
    BenchContext ctx;
    ScriptedPrompter prompter;
    Session session;
    std::unique_ptr<bocalcbbelege> run;
    std::vector<std::pair<QString, QByteArray>> files;    // what the export wrote, by name
    std::vector<std::pair<QString, QByteArray>> hkrfiles; // what the cash file export wrote

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/client"); }
    QString out() const { return dir.path() + QStringLiteral("/out"); }
    QString raw() const { return dir.path() + QStringLiteral("/raw"); }

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setToday(test::BillingFixture::billingDay());
        ctx.setNow(QDateTime(test::BillingFixture::billingDay(), QTime(9, 30, 15)));
        ctx.setClient(QStringLiteral("K01"), 1);
        ctx.group.cinifilename = dir.path() + QStringLiteral("/group.ini");
        ctx.system.cinifilename = dir.path() + QStringLiteral("/system.ini");
        // The fee section's switches of the run: no debtor numbers drawn, the mandates' file written.
        static const SettingDef numbers = setting("chbDebitorNummernVergeben", SettingStore::Group, "Beitrag",
                                                  "DebitorNummernVergeben", "Debitorennummern vergeben");
        static const SettingDef mandates = setting("chbExportDateiMandate", SettingStore::Group, "Beitrag",
                                                   "ExportDateiMandate", "Mandatedatei schreiben");
        IniRows(ctx.group).write(numbers, Value(QStringLiteral("0")));
        IniRows(ctx.group).write(mandates, Value(QStringLiteral("1")));
        QDir().mkpath(sys());
        QDir().mkpath(out());
        QDir().mkpath(raw());
        registerClientSchema();
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        createSystemTables(session.connection());
        Connection &c = session.connection();
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id TEXT, "
                              "extmanid TEXT, extmanpar TEXT, parentnr INTEGER, kname TEXT, trname TEXT, "
                              "trname2 TEXT, smandfrmt TEXT, sepaglid TEXT)"));
        c.exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, extmanid, extmanpar, parentnr, kname, trname) "
                           "VALUES (1, 'K01', '12', 'KST1;JA01;1001;1360/LS9;3;', 0, 'Kita', 'Verein')"));
        {
            Transaction t(c);
            test::BillingFixture f;
            if (!f.seed(kChildren))
                std::fprintf(stderr, "fixture: %s\n", qPrintable(f.error));
            t.commit();
        }
        run = std::make_unique<bocalcbbelege>();
        run->parameters.labrechnungsmodus = true;
        if (!run->getbeitragsdaten(1, test::BillingFixture::billingDay()))
            std::fprintf(stderr, "nothing due\n");
        // Every payer has its debtor number already, as after the first export.
        c.exec(QStringLiteral("UPDATE temp.curBAB SET bzfadnr = 10000 + bznr WHERE bznr > 0"));
        c.exec(QStringLiteral("UPDATE temp.curBAB SET abzfadnr = 10000 + abznr WHERE abznr > 0"));
        c.exec(QStringLiteral("UPDATE temp.curBAB SET wbzfadnr = 10000 + wbznr WHERE wbznr > 0"));
    }
    ~Env()
    {
        run.reset();
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }
};

Env &env()
{
    static Env e;
    return e;
}

// What an export wrote into the out folder, by name; the folder emptied.
std::vector<std::pair<QString, QByteArray>> takeFiles(const QString &folder)
{
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString &f : QDir(folder).entryList(QDir::Files)) {
        QFile in(QDir(folder).filePath(f));
        in.open(QIODevice::ReadOnly);
        files.emplace_back(f, in.readAll());
        in.close();
        QFile::remove(in.fileName());
    }
    return files;
}

// One exporter over the run, timed as a whole, its files kept for the comparison.
template <class Exporter>
void timeExport(benchmark::State &state, Env &e, const char *label,
                std::vector<std::pair<QString, QByteArray>> &files)
{
    int bookings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        takeFiles(e.out());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Exporter x;
        x.Init();
        x.ocalcbeitrag = e.run.get();
        x.lexternpath = true;
        x.cpathname = e.out();
        if (!x.createexportfile())
            state.SkipWithError("the export failed");
        bookings = x.nexportcount;
        record(label, since(t0));
    }
    files = takeFiles(e.out());
    state.counters["bookings"] = bookings;
}

void BM_DatevExport(benchmark::State &state)
{
    Env &e = env();
    timeExport<bobedatev>(state, e, "export", e.files);
}

// The cash file HKR of the same run: every payer with its account and object number.
void BM_HkrExport(benchmark::State &state)
{
    Env &e = env();
    Connection &c = e.session.connection();
    c.exec(QStringLiteral("UPDATE sys.sysman SET extmanpar = '11;22;33;' WHERE mannr = 1"));
    for (const char *p : {"bz", "abz", "wbz"})
        c.exec(QStringLiteral("UPDATE temp.curBAB SET %1objnr = 1 + %1nr % 9000 WHERE %1nr > 0")
                   .arg(QLatin1String(p)));
    timeExport<bobehkr>(state, e, "hkr", e.hkrfiles);
}

// The fee cursor read through SQLite's C API on the run's own connection (the cursor is
// its TEMP table), every value of every row, and the bytes of the same files written
// line by line through QFile, synced and renamed into place.
void directWrite(benchmark::State &state, const std::vector<std::pair<QString, QByteArray>> &files,
                 const char *name)
{
    Env &e = env();
    sqlite3 *db = static_cast<SqliteConnection &>(e.session.connection()).handle();
    if (files.empty()) {
        state.SkipWithError("nothing written to compare with");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM temp.curBAB ORDER BY rowid", -1, &st, nullptr);
        if (bench::stepAll(st).rows == 0)
            state.SkipWithError("no rows");
        for (const auto &[file, bytes] : files) {
            const QString target = QDir(e.raw()).filePath(file);
            QFile f(target + QStringLiteral(".tmp"));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            // Line by line, as a writer of records does.
            for (const QByteArray &line : bytes.split('\n'))
                if (!line.isEmpty())
                    f.write(line + '\n');
            f.flush();
            ::fsync(f.handle());
            f.close();
            QFile::remove(target);
            QFile::rename(target + QStringLiteral(".tmp"), target);
        }
        record(name, since(t0));
    }
}

void BM_DirectWrite(benchmark::State &state)
{
    directWrite(state, env().files, "direct");
}

void BM_HkrDirectWrite(benchmark::State &state)
{
    directWrite(state, env().hkrfiles, "hkrdirect");
}

BENCHMARK(BM_DatevExport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HkrExport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HkrDirectWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("DATEV export of a run of %d children\n", kita::kChildren);
    kita::bench::printRatio("DATEV export / the fee cursor read through the C API and the same lines written",
                            "export", "direct", "3");
    kita::bench::printRatio(
        "cash file HKR / the fee cursor read through the C API and the same lines written", "hkr",
        "hkrdirect", "3");
    return 0;
}
