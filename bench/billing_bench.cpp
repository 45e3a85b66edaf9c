// The billing run of a month of 2,000 children (fixture of the fee tests: agreements,
// some stored vouchers, direct-debit mandates, payers) against the same data handled
// directly through the SQLite C API:
//   determining the month's due fees (vouchers, agreements, their positions, children,
//   groups, payers and mandates read, priced and gathered in the fee cursor) against
//   reading the same vouchers, agreements and positions with their joins;
//   writing the run (run record, every voucher and position with their keys, in one
//   transaction) against inserting the same rows in one transaction.
#include "benchtimes.h"
#include "capiread.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "fees/tests/billingfixture.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace kita {
namespace {

// Compares two steps of a billing run, determining and writing, each with plain SQLite calls over
// the same client. Env seeds the client once and keeps a copy of the database file, which reset()
// puts back wherever a run has changed the data. BM_Determine also leaves its fee cursor in
// Env::rows, and BM_SqliteCApiWrite builds its inserts from those rows, so it has to run later.
// The times meet in the shared best-time map, from which main prints one ratio per step. The
// environment variable changes the number of children, with 15 as the lower limit.
const int kChildren = qEnvironmentVariableIsSet("BILLING_BENCH_CHILDREN")
                          ? qMax(15, qEnvironmentVariableIntValue("BILLING_BENCH_CHILDREN"))
                          : 2000;

using bench::record;
using bench::since;

// Owns all that the benchmarks share. The folder is the first member and so is removed last, when
// the session that keeps a file open in it is gone.
struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    std::vector<BabRow> rows; // the fee cursor of a determination, for the C-API write

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/client"); }
    QString file() const { return client() + QStringLiteral("/DIDI.db"); }
    QString kept() const { return dir.path() + QStringLiteral("/kept.db"); }

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setToday(test::BillingFixture::billingDay());
        ctx.setClient(QStringLiteral("K01"), 1);
        QDir().mkpath(sys());
        registerClientSchema();
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        createSystemTables(session.connection());
        {
            // The seeding runs in one transaction inside a block of its own, so the transaction
            // object is gone before the session is closed.
            Transaction t(session.connection());
            test::BillingFixture f;
            if (!f.seed(kChildren))
                std::fprintf(stderr, "fixture: %s\n", qPrintable(f.error));
            t.commit();
        }
        // Closed before copying, so that the file on disk is complete and no change is still
        // waiting in a journal beside it.
        session.close();
        QFile::copy(file(), kept());
        reset();
    }
    // The global context and prompter point at members of this object, so both are cleared before
    // the members go.
    ~Env()
    {
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }
    // The client as it was before any run.
    void reset()
    {
        // The order matters: the connection must let go of the file before it is replaced, and
        // QFile::copy fails if the target still exists. Afterwards the session is open and current
        // again, so callers need no further setup.
        session.close();
        QFile::remove(file());
        QFile::copy(kept(), file());
        session.open(client(), sys());
        session.makeCurrent();
    }
};

Env &env()
{
    static Env e;
    return e;
}

// Uses one run object for all rounds; determining is repeated on the same stored data, so no reset
// is needed between them.
void BM_Determine(benchmark::State &state)
{
    Env &e = env();
    bocalcbbelege run;
    run.parameters.labrechnungsmodus = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run.getbeitragsdaten(1, test::BillingFixture::billingDay()))
            state.SkipWithError("nothing due");
        record("determine", since(t0));
    }
    // Taken once, after the clock, from the last determination. BM_SqliteCApiWrite has no vouchers
    // or positions to insert without it.
    run.readcursor(e.rows);
    state.counters["rows"] = run.totals.nbeitragssaetze;
}

// On an error the message goes to stderr with the SQL, and the result is null, as SQLite sets the
// statement to null when it cannot compile.
sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    return st;
}

// Appended to both queries, so each must name the child k and the agreement v. The left joins keep
// children without a group, payer or mandate. Dates are ISO text, whose alphabetical order is the
// order of time, and an empty gkbis means open-ended. The date is part of the text and does not
// follow billingDay().
const char *const kPayers =
    " LEFT JOIN gruki g ON g.kindnr = k.kindnr AND g.typ = '1' AND g.gkvon <> '' AND g.gkvon <= '2025-03-20' "
    "AND (g.gkbis = '' OR g.gkbis >= '2025-03-20')"
    " LEFT JOIN adressen a1 ON a1.adrnr = v.bznr LEFT JOIN smandat m1 ON m1.smnr = v.bzsmnr"
    " LEFT JOIN adressen a2 ON a2.adrnr = v.abznr LEFT JOIN smandat m2 ON m2.smnr = v.abzsmnr"
    " LEFT JOIN adressen a3 ON a3.adrnr = v.wbznr LEFT JOIN smandat m3 ON m3.smnr = v.wbzsmnr";

void BM_SqliteCApiRead(benchmark::State &state)
{
    Env &e = env();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(e.file()).constData(), &db);
    // A child who left on 2025-03-10 is still read if the agreement runs to 2025-03-31. With an
    // empty gueltigbis it is not, because the empty text sorts before any date.
    const QByteArray children =
        "k.status = '+' AND k.aufndat <> '' AND k.aufndat <= '2025-03-20' AND "
        "(k.austrdat = '' OR k.austrdat >= '2025-03-20' OR v.gueltigbis >= '2025-03-20')";
    // bbeleg is joined twice: b is the month's stored voucher and v the agreement it refers to
    // through bvnr. Validity is tested on v, the month on b.
    const QByteArray vouchers =
        "SELECT k.*, g.grunr, a1.*, m1.*, a2.*, m2.*, a3.*, m3.*, b.*, v.bescheidam, "
        "v.bzzahlart FROM kind k JOIN bbeleg b ON b.kindnr = k.kindnr JOIN bbeleg v ON "
        "v.bgnr = b.bvnr" +
        QByteArray(kPayers) +
        " WHERE b.btyp = 'B' AND b.bjahr = 2025 AND b.bmonat = 3 AND v.bsmanr = 1 AND "
        "(v.gueltigvon = '' OR v.gueltigvon <= '2025-03-20') AND (v.gueltigbis = '' OR "
        "v.gueltigbis >= '2025-03-20') AND " +
        children + " ORDER BY k.kindnr, b.gueltigvon DESC, b.bgnr";
    // Here v is the agreement itself, found by type V, so its columns are read whole where the
    // voucher query takes two of them.
    const QByteArray agreements =
        "SELECT k.*, g.grunr, a1.*, m1.*, a2.*, m2.*, a3.*, m3.*, v.* FROM kind k JOIN bbeleg v ON v.kindnr "
        "= "
        "k.kindnr" +
        QByteArray(kPayers) +
        " WHERE v.btyp = 'V' AND v.bsmanr = 1 AND (v.gueltigvon = '' OR v.gueltigvon <= '2025-03-20') AND "
        "(v.gueltigbis = '' OR v.gueltigbis >= '2025-03-20') AND " +
        children + " ORDER BY k.kindnr, v.gueltigvon DESC, v.bgnr";
    // Fetches the positions of vouchers and agreements in one pass, ordered by their parent. The
    // conditions on the child are not repeated here.
    const char *positions =
        "SELECT p.* FROM bpos p JOIN bbeleg b ON b.bgnr = p.parentnr WHERE (b.btyp = 'B' AND "
        "b.bjahr = 2025 AND b.bmonat = 3) OR (b.btyp = 'V' AND (b.gueltigvon = '' OR "
        "b.gueltigvon <= '2025-03-20') AND (b.gueltigbis = '' OR b.gueltigbis >= "
        "'2025-03-20')) ORDER BY p.parentnr, p.lfdnr, p.bpnr";
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The statements are prepared inside the measured span, so compiling the SQL counts as
        // part of reading.
        rows = bench::stepAll(prepare(db, vouchers.constData())).rows +
               bench::stepAll(prepare(db, agreements.constData())).rows +
               bench::stepAll(prepare(db, positions)).rows;
        record("read", since(t0));
    }
    state.counters["rows"] = double(rows);
    sqlite3_close(db);
}

void BM_WriteRun(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        state.PauseTiming();
        // Writing changes the stored data, so each round starts from the kept copy and determines
        // its fees anew; both happen while the clock is paused.
        e.reset();
        bocalcbbelege run;
        run.parameters.labrechnungsmodus = true;
        const bool due = run.getbeitragsdaten(1, test::BillingFixture::billingDay());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!due || !run.writeabrechnungspositionen())
            state.SkipWithError("the run was not written");
        record("write", since(t0));
    }
    // Leaves the client without the last written run for whatever comes next.
    e.reset();
}

// The same rows: a run record, a voucher per voucher number of the fee cursor and a
// position per row, every column bound, under keys of their own.
void BM_SqliteCApiWrite(benchmark::State &state)
{
    Env &e = env();
    const TableDef *vouchers = Catalogue::instance().table(QStringLiteral("bbeleg"));
    const TableDef *positions = Catalogue::instance().table(QStringLiteral("bpos"));
    // Lists the columns in the order of the table's fields. The cells below are made by walking
    // the same list, which is what matches each value to its placeholder.
    auto insertOf = [](const TableDef *t) {
        QStringList cols, places;
        for (const FieldDef &f : t->fields) {
            cols << f.name;
            places << QStringLiteral("?");
        }
        return (QStringLiteral("INSERT INTO ") + t->name + QStringLiteral(" (") + cols.join(u',') +
                QStringLiteral(") VALUES (") + places.join(u',') + u')')
            .toUtf8();
    };
    const QByteArray insertVoucher = insertOf(vouchers), insertPosition = insertOf(positions);
    // The values as the table keeps them, made before the clock runs: amounts in 1/10000,
    // dates as ISO text.
    struct Cell
    {
        // Tells which of the two values counts: t when set, otherwise n.
        bool text = false;
        qint64 n = 0;
        QByteArray t;
    };
    auto cellOf = [](const Value &v) {
        Cell c;
        // Money is tested before the general numeric case, so 12.50 is stored as 125000 units and
        // not cut to a whole number.
        if (v.isMoney())
            c.n = v.toMoney().units();
        else if (v.isBool())
            c.n = v.toBool() ? 1 : 0;
        else if (v.isNumeric())
            c.n = v.toInt();
        else {
            c.text = true;
            // A value of no other kind, null included, ends as text; an empty byte array is bound
            // as an empty string and not as NULL.
            c.t = v.isDate()       ? v.toDate().toString(Qt::ISODate).toUtf8()
                  : v.isDateTime() ? v.toDateTime().toString(Qt::ISODate).toUtf8()
                  : v.isNull()     ? QByteArray()
                                   : v.toString().toUtf8();
        }
        return c;
    };
    // The table's fields are the cursor's columns of the same name.
    QHash<QString, BabCol> columns;
    for (const BabCol c : kBabColumns)
        columns.insert(babColumnName(c), c);
    for (auto _ : state) {
        state.PauseTiming();
        e.reset();
        // reset() has opened the session again; it is closed so that the plain connection has the
        // file to itself and can take the write lock.
        e.session.close();
        std::vector<std::vector<Cell>> vrows, prows;
        std::vector<int> parent;
        // The start value -1 makes the first row open a voucher. Both keys are raised before use,
        // so they begin at 900001, and they must not meet keys already in the tables.
        qint64 belegnr = -1, voucherKey = 900000, positionKey = 900000;
        for (const BabRow &r : e.rows) {
            // A voucher column the fee cursor does not carry is written empty, as the run's
            // objects write it.
            auto row = [&](const QString &f) {
                const auto c = columns.constFind(f);
                return c == columns.cend() ? Value() : r[*c];
            };
            // Relies on the rows of a voucher lying next to each other. Numbers 5, 5, 6 give
            // vouchers 900001 and 900002 and three positions whose parents are 0, 0, 1; a number
            // that came back later would open a second voucher.
            if (row(QStringLiteral("belegnr")).toInt() != belegnr) {
                belegnr = row(QStringLiteral("belegnr")).toInt();
                ++voucherKey;
                std::vector<Cell> cells;
                for (const FieldDef &f : vouchers->fields)
                    cells.push_back(cellOf(f.name == u"bgnr" ? Value(voucherKey) : row(f.name)));
                vrows.push_back(std::move(cells));
            }
            std::vector<Cell> cells;
            // Key and parent are the new ones, and the due date comes from the cursor's pfaellig;
            // the other fields are looked up by their own name.
            for (const FieldDef &f : positions->fields)
                cells.push_back(cellOf(f.name == u"bpnr"       ? Value(++positionKey)
                                       : f.name == u"parentnr" ? Value(voucherKey)
                                       : f.name == u"faellig"  ? row(QStringLiteral("pfaellig"))
                                                               : row(f.name)));
            prows.push_back(std::move(cells));
            parent.push_back(int(vrows.size()) - 1);
        }
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(e.file()).constData(), &db);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // Each call binds all columns, so old bindings need no clearing. SQLITE_STATIC spares the
        // copy and holds because the cells live in vrows and prows until the round ends.
        auto put = [](sqlite3_stmt *st, const std::vector<Cell> &cells) {
            sqlite3_reset(st);
            for (size_t c = 0; c < cells.size(); ++c) {
                if (cells[c].text)
                    sqlite3_bind_text(st, int(c) + 1, cells[c].t.constData(), int(cells[c].t.size()),
                                      SQLITE_STATIC);
                else
                    sqlite3_bind_int64(st, int(c) + 1, cells[c].n);
            }
            sqlite3_step(st);
        };
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "INSERT INTO blauf (blnr, datum, anzahl, ausfdatum, bsmanr, mnr) VALUES (900000, "
                     "'2025-03-20', 1, '2025-03-20', 1, 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *v = prepare(db, insertVoucher.constData());
        sqlite3_stmt *p = prepare(db, insertPosition.constData());
        int written = -1;
        // A voucher is inserted when its index first appears, ahead of its positions: parents 0,
        // 0, 1 give voucher, position, position, voucher, position.
        for (size_t i = 0; i < prows.size(); ++i) {
            if (parent[i] != written) {
                written = parent[i];
                put(v, vrows[size_t(written)]);
            }
            put(p, prows[i]);
        }
        sqlite3_finalize(v);
        sqlite3_finalize(p);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        record("rawwrite", since(t0));
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    // The last round left the session closed and the inserted rows in the file; this puts back
    // both.
    e.reset();
}

// The order of registration is the order of running, and the five rounds are the "best of 5" that
// printRatio writes.
BENCHMARK(BM_Determine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCApiRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteCApiWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("billing run of %d children\n", kita::kChildren);
    // The last argument is text for the output; a ratio above it does not change the exit code.
    kita::bench::printRatio("determining / reading through the C API", "determine", "read", "5");
    kita::bench::printRatio("writing the run / inserting through the C API", "write", "rawwrite", "3");
    return 0;
}
