/*
 * Works out a care plan for one reference date: who is present in each half hour of a weekday, and
 * how booked child hours relate to staff hours. showbelegung loads children and staff and has to
 * come first, because the day figures and ratios read what it stored. showbelegungszeiten then
 * clears and fills the counters, and showanstellungszeiten adds the staff to the same table. After
 * changeanstellung the counters and actual ratios follow only when the weekday is counted again.
 */
#include "occupancy/betreuungsplan.h"

#include "data/cursors.h"
#include "data/session.h"
#include "kitayear/engineoptions.h"
#include "kitayear/weektimes.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/moneytext.h"
#include "util/times.h"

#include <cmath>

namespace kita {

QString planmoney(double value)
{
    return YToC(Value(Money::fromDouble(value)));
}

// A weekday outside 1..7 gives four zeros, which count as no time in minutes() and inslot. Columns
// 1 to 4 hold begin and end of the first period, then of the second.
DayPeriods DayPeriods::of(const QString &zeiten, int weekday)
{
    DayPeriods p;
    if (weekday < 1 || weekday > 7)
        return p;
    boWeekTimes wt;
    wt.strtotimes(zeiten);
    p.b1 = timetomin(wt.celltime(weekday, 1));
    p.e1 = timetomin(wt.celltime(weekday, 2));
    p.b2 = timetomin(wt.celltime(weekday, 3));
    p.e2 = timetomin(wt.celltime(weekday, 4));
    return p;
}

// The five parts add up to T. With u 7.5 and T 120, 08:00-12:00 and 13:00-15:00 become gap 16, bar
// 32, gap 8, bar 16 and rest 48.
PrintWidths PrintWidths::of(const DayPeriods &times, double u, double T)
{
    // The periods are cut to the printed day, so that a time after its end (or before
    // 06:00) gives no negative gap or rest for the layout to draw.
    const auto cut = [&](int m) { return qBound(360, m, 360 + int(std::lround(u * T))); };
    DayPeriods p = times;
    if (p.e1 > p.b1)
        p.b1 = cut(p.b1), p.e1 = cut(p.e1);
    if (p.e2 > p.b2)
        p.b2 = cut(p.b2), p.e2 = cut(p.e2);
    PrintWidths w;
    // Tested again because cutting can empty a period: 05:00-05:45 becomes 360 to 360 and gets no
    // bar.
    if (p.e1 > p.b1) {
        w.f1 = (p.b1 - 360) / u;
        w.z1 = (p.e1 - p.b1) / u;
    }
    if (p.e2 > p.b2) {
        w.f2 = (p.b2 - 360) / u - (w.f1 + w.z1);
        w.z2 = (p.e2 - p.b2) / u;
    }
    w.f3 = T - w.f1 - w.z1 - w.f2 - w.z2;
    return w;
}

bobetreuungsplan::bobetreuungsplan()
    : boKB(std::make_unique<bobelegungsdaten>()), boMA(std::make_unique<boanstellungsdaten>())
{
    boKB->lmanbereichsfilter = true;
    boMA->lmanbereichsfilter = true;
    dstichtag = appContext().today();
}

bobetreuungsplan::~bobetreuungsplan() = default;

double bobetreuungsplan::tagstunden(const QString &zeiten, int d)
{
    return DayPeriods::of(zeiten, d).minutes() / 60.0;
}

// Counts weekdays 1 to m_weekdays, which is 5 until showbelegung has read the option. Whole
// minutes are summed and divided once, so no rounding error builds up over the days.
double bobetreuungsplan::wochenstunden(const QString &zeiten) const
{
    int minutes = 0;
    for (int d = 1; d <= m_weekdays; ++d)
        minutes += DayPeriods::of(zeiten, d).minutes();
    return minutes / 60.0;
}

// Touching the edge of a slot does not cover it: 07:45-08:00 covers slot 4 (07:30-08:00) but not
// slot 5, which begins at 08:00. The test eh > bh drops an unused period.
bool bobetreuungsplan::inslot(const DayPeriods &p, int s)
{
    // Compared as hhmm numbers, as the times are written.
    const int from = mintotime(360 + 30 * (s - 1)), to = mintotime(360 + 30 * s);
    const auto covers = [&](int b, int e) {
        const int bh = mintotime(b), eh = mintotime(e);
        return bh < to && eh > from && eh > bh;
    };
    return covers(p.b1, p.e1) || covers(p.b2, p.e2);
}

int bobetreuungsplan::weighting(int gew)
{
    return gew >= 1 && gew <= 5 ? gew : 1;
}

void bobetreuungsplan::showbelegung()
{
    lgelesen = true;
    m_weekdays = engineopt::nwochentage();
    const QDate d = dstichtag.isValid() ? dstichtag : appContext().today();
    // The year runs from September to August and carries the number of the year it starts in: 15
    // March 2024 is month 7 of 2023, and August is month 12.
    nkitajahr = d.month() >= 9 ? d.year() : d.year() - 1;
    nkitamonat = d.month() >= 9 ? d.month() - 8 : d.month() + 4;
    nminas = boKB->obf->getminas(nkitajahr, nkitamonat);
    getbelegungsdaten();
    getanstellungsdaten();
}

bool bobetreuungsplan::getbelegungsdaten()
{
    // Every reading starts empty, so that an empty group shows no rows of the last one.
    kinder.clear();
    bool found = boKB->getbelegungsdaten(dstichtag, ngrunr);
    Session *s = currentSession();
    if (found && s && s->isOpen()) {
        QueryResult bz;
        // Read only after boKB has reported success. A failed read leaves kinder empty and so ends
        // in the branch for no children, which zeroes the totals the ratios use.
        if (cursor::read(s->connection(), QStringLiteral("curBZ"), bz)) {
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
    }
    found = found && !kinder.empty();
    if (found) {
        boKB->getbuchungsstunden(dstichtag);
    } else {
        boKB->nkindercount = 0;
        boKB->ntagesstunden = boKB->ntagesstundengew = boKB->ntagesstundenpgew = 0;
        MsgInfo(ngrunr > 0 ? QStringLiteral("Der Gruppe sind keine Kinder zugeordnet!")
                           : QStringLiteral("Keine aktiven Kinder gefunden!"));
    }
    return found;
}

bool bobetreuungsplan::getanstellungsdaten()
{
    boMA->nwochenstundensoll = boMA->nfkwochenstundensoll = boMA->nekwochenstundensoll = 0;
    boMA->nwochenstundenist = boMA->nfkwochenstundenist = boMA->nekwochenstundenist = 0;
    const bool found = boMA->getanstellungsdaten(dstichtag, ngrunr);
    if (!found) {
        boMA->nmabcount = 0;
        boMA->amab.assign(1, {});
        MsgInfo(QStringLiteral("Keine aktiven Mitarbeiter gefunden!"));
        return false;
    }
    boMA->getpersonalwochenstunden(dstichtag, ngrunr);
    return true;
}

// Clears all rows of azv, the staff rows too, so showanstellungszeiten has to follow. Each child
// counts in the row of its weighting, 1 to 5, and in row 6, the sum of the children.
void bobetreuungsplan::showbelegungszeiten(int d)
{
    for (auto &r : azv)
        r.fill(0);
    ntaghstunden = ntaggstunden = 0;
    ntaglastdow = d;
    for (const BetreuungsKind &k : kinder) {
        // The factor is looked up with the raw gew, while the counter row comes from weighting(),
        // which puts values outside 1..5 into row 1.
        const double f = boKB->obf->getgewfaktor(k.gew);
        const DayPeriods p = DayPeriods::of(k.zeiten, d);
        const double h = p.minutes() / 60.0;
        ntaghstunden += h;
        ntaggstunden += h * f;
        const int row = weighting(k.gew);
        for (int s = 1; s <= 26; ++s)
            if (inslot(p, s)) {
                ++azv[size_t(row)][size_t(s)];
                ++azv[6][size_t(s)];
            }
    }
}

// Sums the weekly hours from the times now in amab, which is how a changed plan reaches getasist
// and getfkqist. It adds to azv without clearing, so a second call without showbelegungszeiten
// before it would count the staff twice.
void bobetreuungsplan::showanstellungszeiten(int d)
{
    // The actual hours follow the planned times in memory, as boMA counts them.
    boMA->nwochenstundenist = boMA->nfkwochenstundenist = boMA->nekwochenstundenist = 0;
    for (int i = 1; i <= nmabcount(); ++i) {
        if (mabersatz(i))
            continue;
        const double w = wochenstunden(mabzeiten(i));
        if (mabtyp(i) == u"F") {
            boMA->nwochenstundenist += w;
            boMA->nfkwochenstundenist += w;
        } else if (mabtyp(i) == u"E") {
            boMA->nwochenstundenist += w;
            boMA->nekwochenstundenist += w;
        }
    }
    ntagpersonal = 0;
    for (int i = 1; i <= nmabcount(); ++i) {
        const DayPeriods p = DayPeriods::of(mabzeiten(i), d);
        // Classes 1 to 3 go to rows 7 to 9. Row 10 and ntagpersonal take only classes 1 and 2, so
        // other types show in row 9 but not in the staff total.
        const int t = mabclass(mabtyp(i));
        if (t < 3)
            ntagpersonal += p.minutes() / 60.0;
        for (int s = 1; s <= 26; ++s)
            if (inslot(p, s)) {
                ++azv[size_t(6 + t)][size_t(s)];
                if (t < 3)
                    ++azv[10][size_t(s)];
            }
    }
}

double bobetreuungsplan::getasplan() const
{
    return boKB->obf->getanstellungsschluessel(boMA->nwochenstundensoll, boKB->ntagesstundengew);
}

double bobetreuungsplan::getasist() const
{
    return boKB->obf->getanstellungsschluessel(boMA->nwochenstundenist, boKB->ntagesstundengew);
}

double bobetreuungsplan::getfkqplan() const
{
    return boKB->obf->getfachkraftquote(boMA->nfkwochenstundensoll, boKB->ntagesstundenpgew, nkitajahr,
                                        nkitamonat);
}

double bobetreuungsplan::getfkqist() const
{
    return boKB->obf->getfachkraftquote(boMA->nfkwochenstundenist, boKB->ntagesstundenpgew, nkitajahr,
                                        nkitamonat);
}

QString bobetreuungsplan::gettagas() const
{
    if (ntagpersonal <= 0)
        return QStringLiteral("?");
    const double g = std::round(ntaggstunden * 100.0) / 100.0;
    return planmoney(g / ntagpersonal);
}

// The number of children is raised to the next step k, the average hours to the next full hour c +
// 1. For 20 children with 110 booked hours, k is 22, the average 5.5, c 5 and D 6 * 22 = 132; 60
// planned weekly hours are 12 a day, so the ratio is 11.
QString bobetreuungsplan::getaltas() const
{
    const int n = boKB->nkindercount;
    if (n >= 110)
        return QString();
    const int k = n > 88 ? 110 : n > 66 ? 88 : n > 44 ? 66 : n > 22 ? 44 : n > 10 ? 22 : 10;
    const double a = n > 0 ? boKB->ntagesstunden * 300.0 / n : 0.0;
    const double hours = a / 300.0;
    int c = 0;
    // An average of whole hours belongs to the step below: 5.0 gives c 4, 5.5 gives c 5, and
    // exactly 1 gives 0 and thus the message. The tolerance catches sums that miss a whole number
    // by a rounding error.
    if (hours < 1)
        c = 0;
    else if (hours > 9)
        c = 9;
    else if (std::abs(hours - std::round(hours)) < 1e-9)
        c = int(std::round(hours)) - 1;
    else
        c = int(hours);
    if (c == 0)
        return QStringLiteral("Keine gültigen Buchungszeiten ermittelbar!");
    if (boMA->nwochenstundensoll <= 0)
        return QStringLiteral("Keine gültigen Anstellungszeiten ermittelbar!");
    const double D = double(c + 1) * k;
    return QStringLiteral("Alternativer Anstellungsschlüssel für ") + QString::number(k) +
           QStringLiteral(" Kinder gem. Art. 24 BayKiBiG: ") +
           planmoney(D / (boMA->nwochenstundensoll / 5.0));
}

void bobetreuungsplan::showaltas() const
{
    const QString text = getaltas();
    if (!text.isEmpty())
        MsgInfo(text);
}

// Staff rows count from 1. Outside 1..nmabcount() these accessors return an empty text, false or 0
// instead of reaching past amab.
QString bobetreuungsplan::mabname(int i) const
{
    return i >= 1 && i <= nmabcount() ? boMA->amab[size_t(i)][1].toString() : QString();
}

QString bobetreuungsplan::mabzeiten(int i) const
{
    return i >= 1 && i <= nmabcount() ? boMA->amab[size_t(i)][3].toString() : QString();
}

QString bobetreuungsplan::mabtyp(int i) const
{
    return i >= 1 && i <= nmabcount() ? boMA->amab[size_t(i)][4].toString() : QString();
}

QString bobetreuungsplan::mabarbzeit(int i) const
{
    return i >= 1 && i <= nmabcount() ? boMA->amab[size_t(i)][5].toString() : QString();
}

bool bobetreuungsplan::mabersatz(int i) const
{
    return i >= 1 && i <= nmabcount() && boMA->amab[size_t(i)][7].toString() == u"E";
}

qint64 bobetreuungsplan::mabadrnr(int i) const
{
    return i >= 1 && i <= nmabcount() ? boMA->amab[size_t(i)][2].toString().toLongLong() : 0;
}

qint64 bobetreuungsplan::mabidnr(int i) const
{
    return i >= 1 && i <= nmabcount() ? boMA->amab[size_t(i)][6].toString().toLongLong() : 0;
}

void bobetreuungsplan::setmabzeiten(int i, const QString &zeiten)
{
    if (i >= 1 && i <= nmabcount())
        boMA->amab[size_t(i)][3] = zeiten;
}

// An argument out of range leaves the row unchanged. The other days and the other bar are kept,
// because the whole week is parsed, changed in two cells and written back.
void bobetreuungsplan::changeanstellung(int i, int d, int bar, int begmin, int endmin)
{
    if (i < 1 || i > nmabcount() || d < 1 || d > 7 || (bar != 1 && bar != 2))
        return;
    boWeekTimes wt;
    wt.rows = 7;
    wt.strtotimes(mabzeiten(i));
    const int col = bar == 1 ? 1 : 3;
    wt.setcell(d, col, mintotime(begmin, QStringLiteral("C")));
    wt.setcell(d, col + 1, mintotime(endmin, QStringLiteral("C")));
    setmabzeiten(i, wt.timestostr());
}

} // namespace kita
