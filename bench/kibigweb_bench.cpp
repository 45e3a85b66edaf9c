// The KiBiG.web export of a facility of 300 and of 2,000 children (bookings in three
// municipalities, one staff member to ten children with their employments and
// absences): the settlement data determined and the portal file written. The time per
// child must stay flat.
#include "benchtimes.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/systables.h"
#include "funding/kibigwebexport.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

namespace kita {
namespace {

QString week(const char *from, const char *to)
{
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << QString::fromLatin1(from) + u'|' + QString::fromLatin1(to) + QStringLiteral("||");
    return rows.join(u'#');
}

bool makeFacility(const QString &folder, const QString &system, int n)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    if (!createSystemTables(c))
        return false;
    registerUserTables();
    for (const char *t : {"sysman", "sysuse"})
        if (!c.tableExists(QLatin1String(t), QString::fromLatin1(Session::kSystemSchema)) &&
            !Catalogue::createTable(c, *Catalogue::instance().table(QLatin1String(t)),
                                    QString::fromLatin1(Session::kSystemSchema)))
            return false;
    c.exec(QStringLiteral("DELETE FROM sys.sysman"));
    c.exec(QStringLiteral("DELETE FROM sys.sysuse"));
    c.begin(Connection::TransactionMode::Immediate);
    bool ok = true;
    for (int g = 1; g <= 3; ++g)
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.gemeinde (gemnr, bez, name, strasse, plz, wohnort, gemkz, "
                           "sitzgem) VALUES (?, ?, ?, 'Platz 1', '85000', 'Ort', '09181', ?)"),
            {qint64(g), QStringLiteral("G%1").arg(g), QStringLiteral("Gemeinde %1").arg(g), g == 1});
    const char *times[][2] = {{"07:00", "12:00"}, {"07:30", "13:30"}, {"07:00", "15:00"}, {"08:00", "11:30"}};
    qint64 idnr = 0;
    for (int i = 1; i <= n && ok; ++i) {
        const QDate geb = i % 5 == 0 ? QDate(2023, 1 + i % 12, 1) : QDate(2020, 1 + i % 12, 1 + i % 28);
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, "
                           "austrdat, status, ebe2020, altid) VALUES (?, ?, ?, 'Kind', ?, ?, ?, ?, '+', "
                           "'', '')"),
            {i, i, QStringLiteral("Kind %1").arg(i), QStringLiteral("KIND %1").arg(i), geb, QDate(2023, 9, 1),
             i % 11 == 0 ? QDate(2025, 3, 31) : QDate()});
        const auto &t = times[i % 4];
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, gemnr, "
                           "behindert, migration) VALUES (?, ?, '0', ?, ?, ?, ?, ?, ?)"),
            {++idnr, i, QDate(2023, 9, 1), i % 3 == 0 ? QDate(2025, 1, 31) : QDate(), week(t[0], t[1]),
             qint64(1 + i % 3), i % 17 == 0, i % 6 == 0});
        if (i % 3 == 0)
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, gemnr) "
                               "VALUES (?, ?, '0', ?, ?, ?, ?)"),
                {++idnr, i, QDate(2025, 2, 1), QDate(), week("07:00", "14:00"), qint64(1 + i % 3)});
    }
    const char *codes = "AEKGSPBZ";
    qint64 anstell = 0, termin = 0;
    for (int p = 1; p <= n / 10 && ok; ++p) {
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb) VALUES (?, ?, "
                           "'Eva', ?, 1)"),
            {p, QStringLiteral("Kraft %1").arg(p), QStringLiteral("Kraft %1, Eva").arg(p)});
        ok &= c.exec(QStringLiteral(
                         "INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat, mabid) VALUES (?, ?, ?, ?)"),
                     {p, QDate(2015, 1, 1), QDate(), p});
        auto employ = [&](const QDate &von, const QDate &bis, double h, QChar q, const char *endmode) {
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, arbzeit, "
                               "qualifik, endmode, zeiten) VALUES (?, ?, ?, ?, ?, ?, ?, '')"),
                {++anstell, p, von, bis, Money::fromDouble(h), QString(q), QString::fromLatin1(endmode)});
        };
        const QChar q = QChar::fromLatin1(codes[p % 8]);
        employ(QDate(2020, 9, 1), p % 2 ? QDate() : QDate(2025, 1, 31), 39 - p % 4 * 5, q, p % 3 ? "" : "2");
        if (p % 2 == 0)
            employ(QDate(2025, 2, 1), QDate(), 30, q, "");
        if (p % 5 == 0)
            employ(QDate(2024, 9, 1), QDate(), 10, u'Z', "");
        // Two absences each, one of them long enough for the 42-day rule in every fourth.
        ok &=
            c.exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                                  "storno) VALUES (?, ?, ?, ?, 'K', 1, 0)"),
                   {++termin, p, QDate(2025, 2, 1 + p % 20),
                    p % 4 == 0 ? QDate(2025, 4, 10 + p % 15) : QDate(2025, 2, 3 + p % 20)});
        ok &=
            c.exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                                  "storno) VALUES (?, ?, ?, ?, 'U', 1, 0)"),
                   {++termin, p, QDate(2025, 5, 5 + p % 10), QDate(2025, 5, 9 + p % 10)});
    }
    // The client record with its operator and facility number, and the user of the export.
    ok &= c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, trname, trname2, einrnummer) VALUES (1, "
                                "'K01', 'Gemeinde', 'Mitte', '0918 5678')"));
    ok &= c.exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name) VALUES (0, 'Bench')"));
    return ok && c.commit();
}

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    Env()
    {
        ctx.setClient(QStringLiteral("K01"), 1);
        ctx.setNow(QDateTime(QDate(2025, 7, 20), QTime(10, 30)));
        setAppContext(&ctx);
        ctx.setOption(QStringLiteral("installationkeyfile"),
                      dir.path() + QStringLiteral("/installation.key"));
        // The export's logs go to the temporary folder, not where the benchmark was started.
        for (const QChar folder : {u'l', u't'}) {
            const QString path = dir.path() + u'/' + folder;
            QDir().mkpath(path);
            ctx.setFolder(folder, path);
        }
        prompter.allowMessages();
        QDir().mkpath(system());
    }
    QString system() const { return dir.path() + QStringLiteral("/system"); }
    QString facility(int n) const { return dir.path() + QStringLiteral("/f%1").arg(n); }
    QString out(int n) const { return dir.path() + QStringLiteral("/export%1").arg(n); }
};

Env &env()
{
    static Env e;
    return e;
}

// January to June 2025 determined and written; false when a child is missing.
bool exportFacility(int n)
{
    Session s;
    if (!s.open(env().facility(n), env().system()))
        return false;
    s.makeCurrent();
    QDir(env().out(n)).removeRecursively();
    QDir().mkpath(env().out(n));
    boextkibigexport e;
    e.setexportpar(2025, 6, 0);
    e.getkibigabrechnungsdaten();
    e.ckibiguserkey = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    e.cexportpath = env().out(n);
    const bool ok = e.nkinder == n && e.writexmldata();
    s.close();
    return ok;
}

void BM_KibigWebExport(benchmark::State &state)
{
    const int n = int(state.range(0));
    Env &e = env();
    static std::map<int, bool> made;
    if (!made[n] && !(made[n] = makeFacility(e.facility(n), e.system(), n))) {
        state.SkipWithError("fixture failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!exportFacility(n))
            state.SkipWithError("export failed");
        bench::record("export" + std::to_string(n), bench::since(t0));
    }
}

BENCHMARK(BM_KibigWebExport)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    if (!m.count("export300") || !m.count("export2000")) {
        std::printf("KiBiG.web export: skipped\n");
        return 0;
    }
    const double a = m.at("export300"), b = m.at("export2000");
    std::printf("KiBiG.web export of 300 children: %.1f ms, 2,000: %.1f ms (best of 5)\n", a * 1000,
                b * 1000);
    std::printf("time per child 2,000 / 300 children: %.2f (aim <= 1.3: flat)\n", (b / 2000) / (a / 300));
    return 0;
}
