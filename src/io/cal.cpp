/*
 * Works out public holidays, vacation periods and working days for one loaded year at a time.
 * getfeiertag() loads the year of the date it is asked about, and the working-day methods go
 * through it, so they can move the object to another year. The isferientag() queries load nothing
 * and answer for the year loaded last.
 */
#include "io/cal.h"

#include "data/connection.h"
#include "data/session.h"
#include "data/tables.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

#include <algorithm>
#include <cstdlib>

namespace kita {

namespace {

bool inStates(const QString &state, std::initializer_list<const char *> states)
{
    if (state.isEmpty())
        return false;
    for (const char *s : states)
        if (state == QLatin1String(s))
            return true;
    return false;
}

struct Period
{
    QDate begin;
    QDate end;
    QChar kind;
};

} // namespace

xcal::xcal()
{
    lmariaehimmelfahrt = opt::mariaehimmelfahrtisfeiertag();
    lfriedensfest = opt::tornhalerfriedensfestisfeiertag();
}

QString xcal::state() const
{
    return opt::bundesland.value().toString().trimmed().toUpper();
}

int xcal::getaschermittwoch(int year)
{
    naschermittwoch = DateAschermittwoch(year);
    return naschermittwoch;
}

void xcal::inityear(int year)
{
    // The loaded year is kept as it is, so a changed state reaches cferien only through a new load
    // or a direct setferien().
    if (year == nyear)
        return;
    getaschermittwoch(year);
    // Must be set before setferien() runs, which gives up while nyear is 0.
    nyear = year;
    dyearbeg = QDate(year, 1, 1);
    dyearend = QDate(year, 12, 31);
    lschaltjahr = DateIsSchaltjahr(year);
    ndays = lschaltjahr ? 366 : 365;
    if (lincludeferien) {
        setferien();
    } else {
        cferien = QString(ndays, u' ');
        dweihnachtsferienende = QDate();
        dsommerferienbeginn = QDate();
    }
}

QString xcal::getfeiertag(const QDate &date)
{
    if (!date.isValid())
        return QString();
    inityear(date.year());
    const QString bl = state();
    const int m = date.month(), d = date.day();
    struct Fixed
    {
        int month, day;
        const char *name;
        bool holiday;
    };
    // Rebuilt on each call, as some entries depend on the state, an option or the year. It is
    // searched before the movable feasts, so when Ascension Day falls on 1 May the answer is
    // Maifeiertag.
    const Fixed fixed[] = {
        {1, 1, "Neujahr", true},
        {1, 6, "Heilige Drei Könige", inStates(bl, {"BW", "BY", "ST"})},
        {5, 1, "Maifeiertag", true},
        {8, 8, "Friedensfest", lfriedensfest},
        {8, 15, "Mariä Himmelfahrt", inStates(bl, {"BY", "SL"}) && lmariaehimmelfahrt},
        {10, 3, "Tag der deutschen Einheit", true},
        {10, 31, "Reformationstag", inStates(bl, {"BB", "MV", "SN", "ST", "TH"}) || date.year() == 2017},
        {11, 1, "Allerheiligen", inStates(bl, {"BW", "BY", "NW", "RP", "SL"})},
        {12, 25, "1. Weihnachtstag", true},
        {12, 26, "2. Weihnachtstag", true},
    };
    for (const Fixed &f : fixed)
        if (f.month == m && f.day == d && f.holiday)
            return QString::fromUtf8(f.name);

    // Days since Ash Wednesday, with naschermittwoch counted from 0. If Ash Wednesday is day 45 of
    // the year, naschermittwoch is 44, and Easter Sunday on day 91 gives 91 - 44 - 1 = 46.
    const int after = date.dayOfYear() - naschermittwoch - 1;
    if (after < 0 || after > 118)
        return QString();
    switch (after) {
    case 44:
        return QStringLiteral("Karfreitag");
    case 46:
        return QStringLiteral("Ostersonntag");
    case 47:
        return QStringLiteral("Ostermontag");
    case 85:
        return QStringLiteral("Christi Himmelfahrt");
    case 95:
        return QStringLiteral("Pfingstsonntag");
    case 96:
        return QStringLiteral("Pfingstmontag");
    case 106:
        return inStates(bl, {"BW", "BY", "HE", "NW", "RP", "SL"}) ? QStringLiteral("Fronleichnam")
                                                                  : QString();
    default:
        return QString();
    }
}

void xcal::setferien()
{
    // Cleared first, so that each early return below leaves a year without periods instead of the
    // previous year's data.
    cferien = QString(ndays, u' ');
    dweihnachtsferienende = QDate();
    dsommerferienbeginn = QDate();
    Session *s = currentSession();
    if (!s || !s->isOpen() || nyear == 0)
        return;
    Connection &c = s->connection();
    const QString table = transformTableName(QStringLiteral("%z\\fixterm"));
    if (!c.tableExists(table))
        return;
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT beginndat, enddat, betreff FROM ") + table +
                     QStringLiteral(" WHERE typ = ? AND bl = ?"),
                 {QStringLiteral("X"), state()}, r))
        return;
    QList<Period> periods;
    for (int i = 0; i < r.size(); ++i) {
        const QDate begin = r.value(i, QStringLiteral("beginndat")).toDate();
        const QDate end = r.value(i, QStringLiteral("enddat")).toDate();
        if (!begin.isValid())
            continue;
        const bool touches = (begin >= dyearbeg && begin <= dyearend) ||
                             (begin < dyearbeg && end.isValid() && end >= dyearbeg);
        if (!touches)
            continue;
        const QString subject = r.value(i, QStringLiteral("betreff")).toString().trimmed();
        periods.append({begin, end, subject.isEmpty() ? QChar(u' ') : subject.at(0)});
    }
    // Where periods overlap, the one that begins later overwrites the days of the earlier one;
    // those with the same begin keep the query's order.
    std::stable_sort(periods.begin(), periods.end(),
                     [](const Period &a, const Period &b) { return a.begin < b.begin; });
    for (const Period &p : periods) {
        // Cut to the year so that the index into cferien stays in range: 23 December to 6 January
        // marks days 1 to 6 of the second year. The two stored dates are taken uncut. Without a
        // valid end only the first day is marked.
        const QDate first = p.begin < dyearbeg ? dyearbeg : p.begin;
        QDate last = first;
        if (p.end.isValid()) {
            last = p.end > dyearend ? dyearend : p.end;
            if (p.kind == u'W')
                dweihnachtsferienende = p.end;
            else if (p.kind == u'S')
                dsommerferienbeginn = p.begin;
        }
        for (QDate d = first; d <= last; d = d.addDays(1))
            cferien[d.dayOfYear() - 1] = p.kind;
    }
}

int xcal::gettagimjahr(int day) const
{
    return day >= 1 && day <= ndays ? day : 0;
}

int xcal::gettagimjahr(const QDate &date) const
{
    return date.isValid() && nyear != 0 && date.year() == nyear ? date.dayOfYear() : 0;
}

QString xcal::isferientag(int day) const
{
    const int n = gettagimjahr(day);
    return n > 0 && n <= cferien.size() ? QString(cferien.at(n - 1)) : QString();
}

// A day of the loaded year outside any period gives a blank, a date of another year an empty
// string.
QString xcal::isferientag(const QDate &date) const
{
    const int n = gettagimjahr(date);
    return n > 0 && n <= cferien.size() ? QString(cferien.at(n - 1)) : QString();
}

bool xcal::isWorkingDay(const QDate &d)
{
    if (d.dayOfWeek() > 5)
        return false;
    const QString h = getfeiertag(d);
    // Friedensfest is named as a holiday but still counts as a working day.
    return h.isEmpty() || h == u"Friedensfest";
}

QDate xcal::getnexttargettag(const QDate &date)
{
    return getnexttargettag(date, 1);
}

QDate xcal::getnexttargettag(const QDate &date, int step)
{
    if (!date.isValid())
        return date;
    if (step == 0)
        return isWorkingDay(date) ? date : getnexttargettag(date, 1);
    const int dir = step > 0 ? 1 : -1;
    QDate d = date;
    // Each step lands on a working day: one step from the Thursday before Easter passes Good
    // Friday, the weekend and Easter Monday and ends on Tuesday. A negative step goes back the
    // same way.
    for (int i = 0; i < std::abs(step); ++i) {
        d = d.addDays(dir);
        while (!isWorkingDay(d))
            d = d.addDays(dir);
    }
    return d;
}

} // namespace kita
