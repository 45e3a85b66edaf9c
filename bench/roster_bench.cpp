// The duty roster form switching between two planned weeks, with 20 and 80 staff (each
// with an employment, a group and, every fourth, an absence in the week), against the
// bare reads of that week's rows through the SQLite C API: the week's duties with their
// staff, the employments, the group memberships and the absences, every column of
// every row read. The form's time per staff member must stay flat.
#include "benchtimes.h"
#include "capiread.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "kitayear/kitayearinstall.h"
#include "staff/bodiensta.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/rosterform.h"
#include "staff/forms/rosterforms.h"
#include "staff/roster/dienstarten.h"
#include "staff/roster/dienstmab.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace kita {
namespace {

// Wednesday 15 May 2024: the weeks from Monday 13 and Monday 20 May.
const QDate kToday(2024, 5, 15);
// The two Mondays are seven days apart, so one nextWeek or prevWeek moves between them. This is
// the week of kToday.
const QDate kWeekA(2024, 5, 13);
const QDate kWeekB(2024, 5, 20);

// Five equal days joined by "#", each with 4.5 hours before and 3.5 hours after the half-hour
// break: 8 hours a day, 40 a week.
QString weekTimes()
{
    QStringList days;
    for (int d = 0; d < 5; ++d)
        days << QStringLiteral("07:30|12:00|12:30|16:00");
    return days.join(u'#');
}

// One client of n staff with the plan of the first week stored, open-ended.
struct Facility
{
    // Members are destroyed from the last to the first, so the directory goes after the session
    // whose database files lie in it, and the factory outlives the registry that points to it.
    QTemporaryDir dir;
    Session session;
    FormFactory factory;
    FormsRegistry registry{&factory};
    // Points into a window found through the registry; the destructor deletes that window, so the
    // pointer must not be deleted on its own.
    frmdienstplan *form = nullptr;
    int staff = 0;
    bool ok = false;

    explicit Facility(int n) : staff(n)
    {
        QDir().mkpath(dir.path() + QStringLiteral("/system"));
        ok = data_create_db(dir.path() + QStringLiteral("/client")) &&
             session.open(dir.path() + QStringLiteral("/client"), dir.path() + QStringLiteral("/system")) &&
             createSystemTables(session.connection());
        if (!ok)
            return;
        session.makeCurrent();
        Connection &c = session.connection();
        // One transaction for all the rows; otherwise each insert would be a commit of its own and
        // building 80 staff would take much longer.
        c.begin(Connection::TransactionMode::Immediate);
        for (int g = 1; g <= 4; ++g)
            ok &= c.exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (?, ?, '1')"),
                         {qint64(g), QStringLiteral("Gruppe %1").arg(g)});
        // Picked by p % 8, so staff member 1 gets E, 2 gets K and 8 gets A, and the qualifications
        // are spread evenly.
        const char *kinds = "AEKGSPBZ";
        for (int p = 1; p <= n && ok; ++p) {
            // Padding to three digits makes the order by name equal the order by number: "Kraft
            // 002" comes before "Kraft 010".
            const QString name = QStringLiteral("Kraft %1").arg(p, 3, 10, QLatin1Char('0'));
            ok &=
                c.exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, vorname, fname, mitarb, "
                                      "aktiv, gebdatum) VALUES (?, 1, ?, 'Eva', ?, 1, 1, '1980-02-01')"),
                       {p, name, name + QStringLiteral(", Eva")});
            ok &=
                c.exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, eintrdatum, mabid) VALUES (?, 1, "
                                      "'2019-01-01', ?)"),
                       {p, p});
            // One employment each, numbered like the person and without an end date, so it covers
            // both weeks. The hours run 34, 29, 24, 39 for staff 1 to 4 and then repeat.
            ok &=
                c.exec(QStringLiteral("INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik, arbzeit, "
                                      "mbnr1, mnr, zeiten) VALUES (?, ?, '2019-01-01', ?, ?, 1, 1, ?)"),
                       {p, p, QString(QChar::fromLatin1(kinds[p % 8])), Money::fromDouble(39 - p % 4 * 5),
                        weekTimes()});
            // Staff 1, 2, 3 and 4 go to groups 2, 3, 4 and 1, so each of the four groups gets a
            // quarter of the staff.
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.grultg (idnr, lfdnr, adrnr, grunr, glvon, mnr) VALUES "
                               "(?, 1, ?, ?, '2019-01-01', 1)"),
                {p, p, qint64(1 + p % 4)});
            // 5 of 20 or 20 of 80 staff are absent. The keys p * 2 and p * 2 + 1 cannot collide:
            // person 4 takes 8 and 9, person 8 takes 16 and 17.
            if (p % 4 == 0) {
                // Tuesday to Wednesday of both weeks.
                for (const QDate &week : {kWeekA, kWeekB})
                    ok &= c.exec(
                        QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, "
                                       "fehlzeit, storno, mnr) VALUES (?, ?, ?, ?, 'K', 1, 0, 1)"),
                        {p * 2 + (week == kWeekB ? 1 : 0), p, week.addDays(1), week.addDays(2)});
            }
        }
        // The commit stands left of the && so that the transaction ends even after a failed
        // insert, while the earlier failure still leaves ok false.
        ok = c.commit() && ok;
        if (!ok)
            return;
        bodienstarten standard;
        bodienstmab plan;
        // The plan is stored only if it has found all n staff; a smaller plan would make the form
        // look faster than it is.
        ok = plan.filldpausanstellungen(kWeekA) && plan.nmabcount() == n && plan.savedienstplan();
        if (!ok)
            return;
        registerStaffForms(factory);
        registerStaffForms(formFactory());
        registry.doform(QStringLiteral("frmdienstplan"));
        // The form just opened is the last in the registry, whose numbers run from 1 to count().
        auto *window = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        // The roster form may be the window itself or a widget inside it, so the cast is tried
        // first and the search second.
        form = window ? qobject_cast<frmdienstplan *>(window) : nullptr;
        if (window && !form)
            form = window->findChild<frmdienstplan *>();
        if (!form)
            return;
        window->resize(1560, 980);
        // Showing the window and handling its events here keeps the first layout and painting out
        // of the first timed switch.
        window->show();
        QApplication::processEvents();
        ok = form->week.oDM->nmabcount() == n;
    }
    ~Facility()
    {
        // The windows go before the session closes, as they work on its data. Counting down keeps
        // the remaining numbers valid should a deleted form leave the registry.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        session.close();
    }
};

struct Env
{
    // The context and the prompter are declared before the facilities and so outlive them; the
    // facilities' forms may still use both while they are destroyed.
    SimpleContext ctx;
    ScriptedPrompter prompter;
    // One facility for each number of staff, built at first use and kept, so the form and the bare
    // reads work on the same database.
    std::map<int, std::unique_ptr<Facility>> facilities;
    Env()
    {
        // The application gets the addresses of members, so this object must stay in place; env()
        // holds it in a static.
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setClient(QStringLiteral("K01"), 1);
        // A fixed day makes the weeks shown independent of the day on which the benchmark runs.
        ctx.setToday(kToday);
        registerClientSchema();
        installKitayear();
        registerBo<bodiensta>(boFactory(), QStringLiteral("bodiensta"));
    }
    Facility *facility(int n)
    {
        // The first call for a number of staff leaves a null pointer here, which starts the
        // building. A facility with ok false is kept too and gives null again without a second
        // attempt.
        auto &f = facilities[n];
        if (!f)
            f = std::make_unique<Facility>(n);
        // Needed at each call, since a facility for another number of staff may have become the
        // current session in between.
        f->session.makeCurrent();
        return f->ok ? f.get() : nullptr;
    }
};

// Built at the first call, which comes after main has made the QApplication that the windows need.
Env &env()
{
    static Env e;
    return e;
}

void BM_RosterSwitchWeek(benchmark::State &state)
{
    const int n = int(state.range(0));
    Facility *f = env().facility(n);
    if (!f) {
        state.SkipWithError("fixture failed");
        return;
    }
    // The form must stand at kWeekA when this begins. The direction alternates, so after five
    // iterations it stands at kWeekB.
    bool forward = true;
    // ROSTER_BENCH_PROFILE switches that many times more in each run, for a profiler.
    const int extra = qMax(0, qEnvironmentVariableIntValue("ROSTER_BENCH_PROFILE"));
    for (auto _ : state) {
        // Even steps go forward and odd ones back, so 4 extra switches end where they began. After
        // 3 the form is one week ahead, and the step below takes it back.
        for (int i = 0; i < extra; ++i)
            f->form->navigate(i % 2 ? QStringLiteral("prevWeek") : QStringLiteral("nextWeek"));
        if (extra % 2)
            f->form->navigate(QStringLiteral("prevWeek"));
        // The clock starts after the extra switches, so the recorded time is that of a single
        // switch even when profiling.
        const auto t0 = std::chrono::steady_clock::now();
        f->form->navigate(forward ? QStringLiteral("nextWeek") : QStringLiteral("prevWeek"));
        bench::record("form" + std::to_string(n), bench::since(t0));
        // Both the first day shown and the number of staff must fit; a switch that did nothing
        // would otherwise pass as a very fast one.
        if (f->form->week.oDM->ddpvon != (forward ? kWeekB : kWeekA) || f->form->week.oDM->nmabcount() != n)
            state.SkipWithError("the week did not switch");
        forward = !forward;
    }
}

// Gives the number of rows read, or -1 if the statement could not be prepared, which lowers the
// caller's sum and can trip its check.
long long stepSql(sqlite3 *db, const char *sql, const QDate &from, const QDate &to)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    const QByteArray a = from.toString(Qt::ISODate).toUtf8(), b = to.toString(Qt::ISODate).toUtf8();
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        // Odd places get the end and even ones the begin, which makes "begins <= ? and ends >= ?"
        // a test for overlap. An absence from 14 to 15 May is found for 13 to 17 May, as 14 <= 17
        // and 15 >= 13.
        const QByteArray &v = i % 2 ? b : a;
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    return bench::stepAll(st).rows;
}

// The rows the week shows, read bare: "?" places alternate the week's end and begin.
void BM_BareReadsOfTheWeek(benchmark::State &state)
{
    const int n = int(state.range(0));
    Facility *f = env().facility(n);
    if (!f) {
        state.SkipWithError("fixture failed");
        return;
    }
    sqlite3 *db = f->session.sqlite().handle();
    bool forward = true;
    for (auto _ : state) {
        // Starts with kWeekB like the form's first switch; four days after Monday is Friday.
        const QDate from = forward ? kWeekB : kWeekA, to = from.addDays(4);
        const auto t0 = std::chrono::steady_clock::now();
        long long rows = 0;
        rows += stepSql(
            db,
            "SELECT w.dwtnr, w.adrnr, w.wot, w.von, w.dznr, z.dhash, a.fname, a.gebdatum, m.eintrdatum, "
            "m.austrdat, z.d1, z.d2, z.d3, z.d4, z.d5, z.d6, z.d7, z.d8, z.d9, z.d10 FROM main.dienstwt w "
            "JOIN main.dienstz z ON z.dznr = w.dznr JOIN main.mitarb m ON m.adrnr = w.adrnr JOIN "
            "main.adressen a ON a.adrnr = w.adrnr WHERE w.von <= ? AND (w.bis IS NULL OR w.bis = '' OR "
            "w.bis >= ?) AND w.mnr = 1 ORDER BY a.fname, w.adrnr, w.wot, w.von",
            from, to);
        // Monday is passed for both places: the employments, and below the group memberships, are
        // those valid on the first day of the week.
        rows += stepSql(
            db,
            "SELECT a.adrnr, a.qualifik, a.arbzeit, a.mbnr1 FROM main.anstell a WHERE a.beginndat <= ? "
            "AND (a.enddat IS NULL OR a.enddat = '' OR a.enddat >= ?) AND a.mnr = 1",
            from, from);
        rows +=
            stepSql(db,
                    "SELECT g.adrnr, g.grunr FROM main.grultg g WHERE g.glvon <= ? AND (g.glbis IS NULL OR "
                    "g.glbis = '' OR g.glbis >= ?) AND g.mnr = 1",
                    from, from);
        rows += stepSql(
            db,
            "SELECT t.adrnr, t.typ, t.beginndat, t.enddat FROM main.termin t WHERE t.beginndat <= ? AND "
            "(t.enddat IS NULL OR t.enddat = '' OR t.enddat >= ?) AND t.fehlzeit = 1 AND "
            "(t.storno IS NULL OR t.storno = 0) AND t.mnr = 1",
            from, to);
        bench::record("bare" + std::to_string(n), bench::since(t0));
        // Five duties, one employment and one group membership make 7 rows a person, so at least
        // 140 for 20 staff; the absences come on top.
        if (rows < 7 * n)
            state.SkipWithError("rows missing");
        forward = !forward;
    }
}

// The numbers of staff become part of the names "form20" or "bare80" under which main looks up the
// times, so they must change together.
BENCHMARK(BM_RosterSwitchWeek)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareReadsOfTheWeek)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    // A platform set by the caller is kept, so the form can also be watched on a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using kita::bench::printRatio;
    printRatio("roster week switch / bare reads, 20 staff", "form20", "bare20", "5");
    printRatio("roster week switch / bare reads, 80 staff", "form80", "bare80", "5");
    const auto &m = kita::bench::bestSeconds();
    // Needs both sizes. If 20 staff took 10 ms and 80 took 40 ms, both would be 0.5 ms a person
    // and the result 1.00.
    if (m.count("form20") && m.count("form80"))
        std::printf("time per staff member 80 / 20 staff: %.2f (aim <= 1.3: flat)\n",
                    (m.at("form80") / 80) / (m.at("form20") / 20));
    // The windows must be deleted while the QApplication still exists. Left to the static in
    // env(), they would go after main has returned, when it is gone.
    kita::env().facilities.clear();
    return 0;
}
