/*
 * Prints the staff plan as a report, for one weekday or for the whole week. Both entry points
 * collect the people with persons() and hand runprint a layout, a field list and a function that
 * fills one person's drawing fields. runprint handles the report session, defines the fields with
 * sample values and then prints one record per person. Times are drawn as the gaps and bars of
 * PrintWidths, in the weekday print also as coloured half-hour cells.
 */
#include "occupancy/betreuungsplandruck.h"

#include "occupancy/betreuungsplan.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/stafflinelogic.h"
#include "ui/statuscontrol.h"
#include "util/dates.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <QScopeGuard>
#include <cmath>

namespace kita {

namespace {

QString hours1(double h)
{
    return ntostr(Value(std::round(h * 10.0) / 10.0));
}

// Packs red into the lowest byte, then green, then blue: pure blue (0, 0, 255) gives 16711680, and
// white gives the 0xffffff used for empty cells.
int staffcolor(const QString &typ)
{
    const Rgb c = getanstellcolor(typ);
    return c.r + 256 * c.g + 65536 * c.b;
}

struct Person
{
    QString bereich, name, zeiten;
    int color = 0;
    double std = 0;
};

// cmode selects by what it contains: KI adds the children, PE the staff, and neither gives an
// empty list. A dow of 0 asks for the week's hours. Children and staff are not mixed, which the
// numbering in runprint relies on.
QList<Person> persons(const bobetreuungsplan &plan, const QString &cmode, int dow)
{
    QList<Person> out;
    if (cmode.contains(QStringLiteral("KI")))
        for (const BetreuungsKind &k : plan.kinder)
            out << Person{
                QStringLiteral("Kinder"), k.fullname(), k.zeiten, plan.boKB->obf->getgewcolor(k.gew),
                dow > 0 ? bobetreuungsplan::tagstunden(k.zeiten, dow) : plan.wochenstunden(k.zeiten)};
    if (cmode.contains(QStringLiteral("PE")))
        for (int i = 1; i <= plan.nmabcount(); ++i)
            out << Person{QStringLiteral("Personal"), plan.mabname(i), plan.mabzeiten(i),
                          staffcolor(plan.mabtyp(i)),
                          dow > 0 ? bobetreuungsplan::tagstunden(plan.mabzeiten(i), dow)
                                  : plan.wochenstunden(plan.mabzeiten(i))};
    return out;
}

// Runs one print: the layout, title, fields with their design values, and one record
// per person through fill.
void runprint(const QString &layout, const QString &title, const bobetreuungsplan &plan,
              const QStringList &fields, const QString &sampleName, const QList<Person> &rows,
              const std::function<void(xllreport &, const Person &)> &fill)
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    // Set up only after llstart succeeded, so a failed start is not ended. Guards run in reverse
    // order: on every later return the session ends first, then the status text is cleared.
    const auto end = qScopeGuard([] { llend(); });
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = title;
    par.listuntertitel = QStringLiteral("Stichtag: ") + plan.dstichtag.toString(QStringLiteral("dd.MM.yyyy"));
    if (!ll->open(layout))
        return;
    ll->definerepvars(par);
    ll->definefield(QStringLiteral("ki.bereich"), QStringLiteral("Kinder"));
    ll->definefield(QStringLiteral("ki.nr"), QStringLiteral("1"));
    ll->definefield(QStringLiteral("ki.name"), sampleName);
    // The record loop sets ki.color and ki.std for each person, so callers have to list both in
    // fields.
    for (const QString &f : fields)
        ll->definefield(f, QStringLiteral("0"));
    // The day as half-hour cells, white until a person fills them.
    for (int s = 1; s <= 30; ++s)
        ll->definefield(QStringLiteral("ki.c%1").arg(s), QString::number(0xffffff));
    ll->definefield(QStringLiteral("ki.leer"), QString());
    if (!ll->printbeginn(true))
        return;
    ll->printvars();
    QString bereich;
    int nr = 0;
    for (const Person &p : rows) {
        // Numbering restarts when the area changes: three children and two staff members get 1, 2,
        // 3, 1, 2.
        nr = p.bereich == bereich ? nr + 1 : 1;
        bereich = p.bereich;
        ll->definefield(QStringLiteral("ki.bereich"), p.bereich);
        ll->definefield(QStringLiteral("ki.nr"), QString::number(nr));
        ll->definefield(QStringLiteral("ki.name"), p.name);
        ll->definefield(QStringLiteral("ki.color"), QString::number(p.color));
        ll->definefield(QStringLiteral("ki.std"), hours1(p.std));
        fill(*ll, p);
        ll->printfields();
    }
    ll->printend();
}

} // namespace

// The 30 slots run from 06:00 to 21:00. White cells are written too, so that no colour of the
// previous person remains.
void halfhours(xllreport &ll, const DayPeriods &p, int color)
{
    for (int s = 1; s <= 30; ++s)
        ll.definefield(QStringLiteral("ki.c%1").arg(s),
                       QString::number(bobetreuungsplan::inslot(p, s) ? color : 0xffffff));
}

void printplan(const bobetreuungsplan &plan, int dow, const QString &cmode)
{
    // Any value outside Monday to Friday, including the 0 of the week overview, prints Monday.
    const int d = dow >= 1 && dow <= 5 ? dow : 1;
    QStringList fields = {QStringLiteral("ki.color"), QStringLiteral("ki.std")};
    for (const char *f : {"ki.f1", "ki.z1", "ki.f2", "ki.z2", "ki.f3"})
        fields << QString::fromLatin1(f);
    runprint(QStringLiteral("timelistb-h.lst"), QStringLiteral("Personalplanung für ") + cndow(d), plan,
             fields, QStringLiteral("Mustermann Max"), persons(plan, cmode, d),
             [d](xllreport &ll, const Person &p) {
                 // 120 units of 7.5 minutes make 15 hours, the same span as the 30 cells; a
                 // quarter of an hour is 2 units.
                 const PrintWidths w = PrintWidths::of(DayPeriods::of(p.zeiten, d), 7.5, 120);
                 const auto whole = [](double v) { return astr(Value(v)); };
                 ll.definefield(QStringLiteral("ki.f1"), whole(w.f1));
                 ll.definefield(QStringLiteral("ki.z1"), whole(w.z1));
                 ll.definefield(QStringLiteral("ki.f2"), whole(w.f2));
                 ll.definefield(QStringLiteral("ki.z2"), whole(w.z2));
                 ll.definefield(QStringLiteral("ki.f3"), whole(w.f3));
                 halfhours(ll, DayPeriods::of(p.zeiten, d), p.color);
             });
}

void printwochenplan(const bobetreuungsplan &plan, const QString &cmode)
{
    QStringList fields = {QStringLiteral("ki.color"), QStringLiteral("ki.std")};
    // A name is letter, weekday, part: ki.f21 is Tuesday's first gap, ki.f12 Monday's second. The
    // put function below has to build the same names, or values would go to fields not defined
    // here.
    for (int d = 1; d <= 5; ++d)
        for (const char *f : {"f1", "z1", "f2", "z2", "f3"})
            fields << QStringLiteral("ki.") + QChar::fromLatin1(f[0]) + QString::number(d) +
                          QChar::fromLatin1(f[1]);
    runprint(QStringLiteral("timelistb-q.lst"), QStringLiteral("Personalplanung - Wochenplan"), plan, fields,
             QString(), persons(plan, cmode, 0), [](xllreport &ll, const Person &p) {
                 for (int d = 1; d <= 5; ++d) {
                     // 42 units of 20 minutes make 14 hours, so the day is cut at 20:00 here.
                     // Widths can be fractions, as 15 minutes are 0.75 units.
                     const PrintWidths w = PrintWidths::of(DayPeriods::of(p.zeiten, d), 20, 42);
                     const QString n = QString::number(d);
                     const auto put = [&](const char *f, int k, double v) {
                         ll.definefield(QStringLiteral("ki.") + QChar::fromLatin1(*f) + n +
                                            QString::number(k),
                                        astryp(Value(v)));
                     };
                     put("f", 1, w.f1);
                     put("z", 1, w.z1);
                     put("f", 2, w.f2);
                     put("z", 2, w.z2);
                     put("f", 3, w.f3);
                 }
             });
}

} // namespace kita
