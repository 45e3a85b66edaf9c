/*
 * Reads the children booked on a reference date, lays out their periods for one weekday and prints
 * them as lists. The calls build on each other: setauswahlbedingung() prepares a filter for
 * getbelegungsdaten(), which fills kinder; showbelegungszeiten() derives tag and asum from kinder;
 * the two plan printers take their rows from tag. Each reading clears tag and asum, so the rows
 * must be drawn again before a plan is printed. The booking statistics stand apart and work on a
 * settlement object of their own.
 */
#include "occupancy/tagesbelegung.h"

#include "children/bookingcondition.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "funding/fundingsettings.h"
#include "funding/zuschussabrechnung.h"
#include "kitayear/engineoptions.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kitajahr.h"
#include "occupancy/betreuungsplandruck.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace kita {

botagesbelegung::botagesbelegung() : boKB(std::make_unique<bobelegungsdaten>())
{
    boKB->lmanbereichsfilter = true;
    dstichtag = appContext().today();
}

botagesbelegung::~botagesbelegung() = default;

bool botagesbelegung::getbelegungsdaten()
{
    // A reading that finds nothing shows nothing of the one before.
    kinder.clear();
    tag.clear();
    asum.fill(0);
    QString where;
    Params params;
    // The parentheses keep an "or" inside the chosen condition from taking in the "and" that may
    // follow.
    if (!causwahlwhere.isEmpty()) {
        where = u'(' + causwahlwhere + u')';
        params = aauswahlparams;
    }
    const QString m = cmerkmal.trimmed();
    if (!m.isEmpty()) {
        // The characteristic is a value, never part of the condition's text.
        QString escaped = m;
        // The escape character itself has to be doubled first; done last, it would also double the
        // marks just put before % and _. So "a_b!" becomes "a!_b!!".
        escaped.replace(u'!', QStringLiteral("!!"))
            .replace(u'%', QStringLiteral("!%"))
            .replace(u'_', QStringLiteral("!_"));
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) +
                 QStringLiteral("k.merkmale like ? escape '!'");
        // The semicolons around the value let it match a whole entry only: "rot" does not find
        // ";rotgold;". Its parameter comes after those of the chosen condition, just as its
        // placeholder stands last in the text.
        params << Value(QStringLiteral("%;") + escaped + QStringLiteral(";%"));
    }
    bool found = boKB->getbelegungsdaten(dstichtag, ngrunr, where, params);
    Session *s = currentSession();
    if (found && s && s->isOpen()) {
        QueryResult bz;
        // If this read fails, or no session is open, kinder stays empty and the call ends in the
        // message below like a reading without children.
        if (cursor::read(s->connection(), QStringLiteral("curBZ"), bz))
            for (int r = 0; r < bz.size(); ++r) {
                BetreuungsKind k;
                k.name = bz.value(r, QStringLiteral("name")).toString().trimmed();
                k.vorname = bz.value(r, QStringLiteral("vorname")).toString().trimmed();
                k.kindnr = bz.value(r, QStringLiteral("kindnr")).toInt();
                k.belegungnr = bz.value(r, QStringLiteral("belegungnr")).toInt();
                k.zeiten = bz.value(r, QStringLiteral("zeiten")).toString();
                k.gew = int(bz.value(r, QStringLiteral("gew")).toInt());
                k.zeitkat = int(bz.value(r, QStringLiteral("zeitkat")).toInt());
                kinder.push_back(k);
            }
    }
    found = found && !kinder.empty();
    // A chosen group decides the text even when a filter is set too; the filter is named only for
    // the whole facility.
    if (!found)
        MsgInfo(ngrunr > 0         ? QStringLiteral("Der Gruppe sind keine Kinder zugeordnet!")
                : !where.isEmpty() ? QStringLiteral("Keine Kinder mit den gewählten Kriterien gefunden!")
                                   : QStringLiteral("Keine aktiven Kinder gefunden!"));
    return found;
}

// Works on the children last read without querying again, so the weekday or the order can be
// changed by calling it alone.
void botagesbelegung::showbelegungszeiten(int d, const QString &sort)
{
    asum.fill(0);
    tag.clear();
    for (const BetreuungsKind &k : kinder)
        tag.push_back(TagesbelegungKind{k, DayPeriods::of(k.zeiten, d)});
    const auto byName = [](const TagesbelegungKind &a, const TagesbelegungKind &b) {
        const int n = QString::compare(a.kind.name, b.kind.name, Qt::CaseInsensitive);
        return n != 0 ? n < 0 : QString::compare(a.kind.vorname, b.kind.vorname, Qt::CaseInsensitive) < 0;
    };
    // Children with equal times fall through to the name order, as does any sort value other than
    // "B" and "H". Names are compared without regard to case, and full namesakes keep the order in
    // which they were read.
    std::stable_sort(tag.begin(), tag.end(), [&](const TagesbelegungKind &a, const TagesbelegungKind &b) {
        if (sort == u"B" && a.tvon() != b.tvon())
            return a.tvon() < b.tvon();
        if (sort == u"H" && a.tbis() != b.tbis())
            return a.tbis() < b.tbis();
        return byName(a, b);
    });
    // Slots count from 1, so asum[0] stays 0. A child adds at most one to a slot, even with two
    // periods that day.
    for (const TagesbelegungKind &t : tag)
        for (int s = 1; s <= 26; ++s)
            if (bobetreuungsplan::inslot(t.p, s))
                ++asum[size_t(s)];
}

// Sums the minutes of the configured weekdays before dividing, so no day is rounded by itself:
// five days of 450 minutes give 2250 / 60 = 37.5.
double botagesbelegung::wochenstunden(const QString &zeiten) const
{
    int minutes = 0;
    for (int d = 1; d <= engineopt::nwochentage(); ++d)
        minutes += DayPeriods::of(zeiten, d).minutes();
    return minutes / 60.0;
}

namespace {

// The frame shared by both lists: it opens the layout, defines the fields and prints one line per
// row of tag, while fill sets the fields that differ. Without rows it returns before touching the
// status bar or the report engine.
void runtimelist(const botagesbelegung &plan, const QString &layout, const QString &title,
                 const QString &cgrubez, const QStringList &fields,
                 const std::function<void(xllreport &, const TagesbelegungKind &)> &fill)
{
    if (plan.tag.empty())
        return;
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    // The guards cover each early return below. They run in reverse order, so the report engine is
    // ended before the status text is cleared, and llend() runs only after a successful llstart().
    const auto done = qScopeGuard([] { setStatusBarText(QString()); });
    if (!llstart())
        return;
    const auto end = qScopeGuard([] { llend(); });
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = title;
    par.listuntertitel = QStringLiteral("Gruppe: ") + cgrubez + QStringLiteral(", Stichtag: ") +
                         plan.dstichtag.toString(QStringLiteral("dd.MM.yyyy"));
    if (!ll->open(layout))
        return;
    ll->definerepvars(par);
    // The fields get sample values before printing begins; the loop below then redefines the same
    // names for each child.
    ll->definefield(QStringLiteral("ki.nr"), QStringLiteral("1"));
    ll->definefield(QStringLiteral("ki.name"), QStringLiteral("Mustermann Max"));
    for (const QString &f : fields)
        ll->definefield(f, QStringLiteral("0"));
    // The day as half-hour cells, white until a person fills them.
    for (int s = 1; s <= 30; ++s)
        ll->definefield(QStringLiteral("ki.c%1").arg(s), QString::number(0xffffff));
    ll->definefield(QStringLiteral("ki.leer"), QString());
    if (!ll->printbeginn(true))
        return;
    ll->printvars();
    int nr = 0;
    for (const TagesbelegungKind &t : plan.tag) {
        ll->definefield(QStringLiteral("ki.nr"), QString::number(++nr));
        ll->definefield(QStringLiteral("ki.name"),
                        QStringList{t.kind.name, t.kind.vorname}.join(u' ').trimmed());
        // Set here for both lists, but defined beforehand only through fields, so both callers
        // name ki.color there.
        ll->definefield(QStringLiteral("ki.color"), QString::number(plan.boKB->obf->getgewcolor(t.kind.gew)));
        fill(*ll, t);
        ll->printfields();
    }
    ll->printend();
}

// Rounds to one decimal with halves going away from zero: 7.25 becomes 72.5, then 73, and comes
// out as 7.3.
QString hours1(double h)
{
    return ntostr(Value(std::round(h * 10.0) / 10.0));
}

} // namespace

void printtagesplan(const botagesbelegung &plan, int dow, const QString &cgrubez)
{
    // The weekday only chooses the title, with day 1 for a value outside 1 to 5. The periods
    // printed are those in tag, so the caller must have drawn the same weekday with
    // showbelegungszeiten().
    const int d = dow >= 1 && dow <= 5 ? dow : 1;
    runtimelist(
        plan, QStringLiteral("timelist-h.lst"), QStringLiteral("Belegungszeiten für ") + cndow(d), cgrubez,
        {QStringLiteral("ki.std"), QStringLiteral("ki.color"), QStringLiteral("ki.f1"),
         QStringLiteral("ki.f2"), QStringLiteral("ki.f3"), QStringLiteral("ki.z1"), QStringLiteral("ki.z2")},
        [&plan](xllreport &ll, const TagesbelegungKind &t) {
            ll.definefield(QStringLiteral("ki.std"), hours1(t.p.minutes() / 60.0));
            halfhours(ll, t.p, plan.boKB->obf->getgewcolor(t.kind.gew));
            const PrintWidths w = PrintWidths::of(t.p, 7.5, 120);
            const auto whole = [](double v) { return astr(Value(v)); };
            ll.definefield(QStringLiteral("ki.f1"), whole(w.f1));
            ll.definefield(QStringLiteral("ki.z1"), whole(w.z1));
            ll.definefield(QStringLiteral("ki.f2"), whole(w.f2));
            ll.definefield(QStringLiteral("ki.z2"), whole(w.z2));
            ll.definefield(QStringLiteral("ki.f3"), whole(w.f3));
        });
}

// The weekday parameter is ignored: the periods of all five days are worked out anew from the
// booked times. The rows still keep the order of the weekday last drawn.
void printtageswochenplan(const botagesbelegung &plan, int, const QString &cgrubez)
{
    QStringList fields = {QStringLiteral("ki.std"), QStringLiteral("ki.color")};
    // The day goes between letter and number, so "z2" on day 3 becomes "ki.z32". put() below
    // builds the same names, and the two must stay in step.
    for (int d = 1; d <= 5; ++d)
        for (const char *f : {"f1", "f2", "f3", "z1", "z2"})
            fields << QStringLiteral("ki.") + QChar::fromLatin1(f[0]) + QString::number(d) +
                          QChar::fromLatin1(f[1]);
    runtimelist(plan, QStringLiteral("timelist-q.lst"), QStringLiteral("Belegungszeiten - Wochenplan"),
                cgrubez, fields, [&plan](xllreport &ll, const TagesbelegungKind &t) {
                    ll.definefield(QStringLiteral("ki.std"), hours1(plan.wochenstunden(t.kind.zeiten)));
                    for (int d = 1; d <= 5; ++d) {
                        const PrintWidths w = PrintWidths::of(DayPeriods::of(t.kind.zeiten, d), 20, 42);
                        const QString n = QString::number(d);
                        const auto put = [&](char f, int k, double v) {
                            ll.definefield(QStringLiteral("ki.") + QChar::fromLatin1(f) + n +
                                               QString::number(k),
                                           astryp(Value(v)));
                        };
                        put('f', 1, w.f1);
                        put('z', 1, w.z1);
                        put('f', 2, w.f2);
                        put('z', 2, w.z2);
                        put('f', 3, w.f3);
                    }
                });
}

// The filter takes effect with the next getbelegungsdaten(). The old one is dropped before
// compiling, so after a refusal no filter is left rather than the previous one.
bool botagesbelegung::setauswahlbedingung(const QString &condition)
{
    causwahlwhere.clear();
    aauswahlparams.clear();
    if (condition.trimmed().isEmpty())
        return true;
    // The entries are the installation's definitions, still never spliced into the query.
    const CompiledCondition c = compileChildBookingCondition(condition);
    if (!c.ok)
        return MsgErr(c.error);
    causwahlwhere = c.sql;
    aauswahlparams = c.params;
    return true;
}

bool printbuchungsstatistik(const QDate &stichtag)
{
    bozuschussabrechnung a;
    a.dstichtag = stichtag;
    // The year has to be known first, because the base value is looked up by it.
    a.nabryear = boextkitajahr().getbeginnjahrimkitajahr(stichtag);
    a.nbasiswert = getBasisWert(a.nabryear);
    const QString factor = contextText(fundingSettingDefs().behindert);
    const std::optional<Money> m = Money::parse(factor.trimmed());
    // A setting that does not parse as an amount falls back to 4.5.
    a.nbehindertfaktor = m ? m->toDouble() : 4.5;
    // The settlement tells its own problems in its protocol; the statistics print regardless.
    a.getabrechnungsdaten();
    return a.printkibigprotokoll(true, true, false, QStringLiteral("MIG"));
}

} // namespace kita
