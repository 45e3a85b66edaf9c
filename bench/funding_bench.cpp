// The funding computation of a Didi year: bookings, staff with absences and the 42-day
// rule, factors, municipalities and amounts, for facilities of 150, 300 and 600
// children with one staff member to ten children; the time per child must stay flat.
#include "benchtimes.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/belegungsdaten.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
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

// n children in three municipalities with one or two bookings each, n / 10 staff
// members with one to three employments, every fourth with an absence.
bool makeFacility(const QString &folder, const QString &system, int n)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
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
        if (p % 4 == 0)
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                               "storno) VALUES (?, ?, ?, ?, 'K', 1, 0)"),
                {++termin, p, QDate(2024, 10, 1 + p % 20), QDate(2024, 12, 10 + p % 15)});
    }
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
        ctx.setToday(QDate(2025, 3, 20));
        setAppContext(&ctx);
        prompter.allowMessages();
    }
    QString system() const { return dir.path() + QStringLiteral("/system"); }
    QString facility(int n) const { return dir.path() + QStringLiteral("/f%1").arg(n); }
};

Env &env()
{
    static Env e;
    return e;
}

// The settlement year 2024 in the calendar-year mode with municipalities, absences
// and amounts; false when nothing was counted.
bool compute(const QString &folder)
{
    Session s;
    if (!s.open(folder, env().system()))
        return false;
    s.makeCurrent();
    boextabrechnungsdaten a;
    a.lnostatus = true;
    a.lsetabrgemeinden = true;
    a.getkitajahrabrechnungsdaten(2024, false, false, QStringLiteral("K"));
    bofoerderdaten f;
    f.boada = &a;
    f.nabrjahr = 2024;
    f.calculatefoerderung(QStringLiteral("K"));
    const bool ok = a.bd->nkindercount > 0 && a.ad->nperscount > 0 && !f.abetrag[17][13].isZero();
    f.boada = nullptr;
    s.close();
    return ok;
}

void BM_FundingYear(benchmark::State &state)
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
        if (!compute(e.facility(n)))
            state.SkipWithError("nothing computed");
        bench::record("year" + std::to_string(n), bench::since(t0));
    }
}

BENCHMARK(BM_FundingYear)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &m = kita::bench::bestSeconds();
    auto get = [&](const char *k) { return m.count(k) ? m.at(k) : 0.0; };
    const double y150 = get("year150"), y300 = get("year300"), y600 = get("year600");
    if (y150 <= 0) {
        std::printf("funding year: skipped\n");
        return 0;
    }
    std::printf("funding year of 150 children: %.1f ms, 300: %.1f ms, 600: %.1f ms (best of 5)\n",
                y150 * 1000, y300 * 1000, y600 * 1000);
    std::printf("time per child 300 / 150 children: %.2f, 600 / 150: %.2f (aim <= 1.3: linear)\n",
                (y300 / 300) / (y150 / 150), (y600 / 600) / (y150 / 150));
    return 0;
}
