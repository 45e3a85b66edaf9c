/*
 * Builds and cuts strings with one character per day, laid out by the day numbers of a
 * boextkitajahr. initkitajahr comes first: it ties the builder to a calendar, fills the string and
 * sets the visible window. The period methods then go through setperiod, which clips the dates to
 * that window and leaves the day numbers for the read or write that follows. The calendar is
 * consulted again on later calls, so it must stay alive and keep its period.
 */
#include "kitayear/kitajahrstringbuilder.h"

#include "kitayear/kitajahr.h"

namespace kita {

QString bokitajahrstringbuilder::fitted(const QString &text, int length) const
{
    return text.left(length).leftJustified(length, cfillchar);
}

// Without a valid viewbeg this returns false, yet the string is filled and, given a calendar, the
// window spans its whole period.
bool bokitajahrstringbuilder::initkitajahr(const boextkitajahr *year, const QString &fill,
                                           const QDate &viewbeg, const QDate &viewend)
{
    okj = year;
    ndays = okj ? okj->ntage : 365;
    cfillchar = fill.isEmpty() ? QChar(u' ') : fill.at(0);
    ckjstring = QString(ndays, cfillchar);
    return setviewperiod(viewbeg, viewend);
}

bool bokitajahrstringbuilder::setviewperiod(const QDate &viewbeg, const QDate &viewend)
{
    if (!okj)
        return false;
    // setperiod clips to the current window, so it is opened fully first; otherwise a new window
    // could only shrink the old one.
    dviewbeginn = okj->dkitajahrbeg;
    dviewend = okj->dkitajahrend;
    if (!setperiod(viewbeg, viewend, true))
        return false;
    dviewbeginn = dbeginn;
    dviewend = dend;
    return true;
}

// A missing beginning fails; a missing end runs to the end of the window or, without lopenend,
// covers one day. After a failure the day numbers are 0 and must not be used.
bool bokitajahrstringbuilder::setperiod(const QDate &beg, const QDate &end, bool lopenend)
{
    nbeginntag = nendtag = ntage = 0;
    dbeginn = dend = QDate();
    if (!okj || !beg.isValid() || beg > dviewend)
        return false;
    if (end.isValid() && (end < dviewbeginn || end < beg))
        return false;
    dbeginn = beg < dviewbeginn ? dviewbeginn : beg;
    if (!end.isValid())
        dend = lopenend ? dviewend : dbeginn;
    else
        dend = end > dviewend ? dviewend : end;
    nbeginntag = okj->gettagimkitajahr(dbeginn);
    nendtag = okj->gettagimkitajahr(dend);
    ntage = nendtag - nbeginntag + 1;
    return ntage > 0 && nbeginntag > 0;
}

QString bokitajahrstringbuilder::getdaystring(int nday) const
{
    return nday >= 1 && nday <= ckjstring.size() ? ckjstring.mid(nday - 1, 1) : QString();
}

QString bokitajahrstringbuilder::getdatestring(const QDate &ddate) const
{
    return okj ? getdaystring(okj->gettagimkitajahr(ddate)) : QString();
}

QString bokitajahrstringbuilder::getperiodstring(const QDate &beg, const QDate &end)
{
    if (!setperiod(beg, end, true))
        return QString();
    return ckjstring.mid(nbeginntag - 1, ntage);
}

// A month partly outside the window yields only its visible days.
QString bokitajahrstringbuilder::getmonthstring(int nmonth)
{
    if (!okj)
        return QString();
    const QDate last = okj->getletztertagimkitamonat(nmonth);
    if (!last.isValid())
        return QString();
    return getperiodstring(QDate(last.year(), last.month(), 1), last);
}

void bokitajahrstringbuilder::setstring(const QString &text)
{
    ckjstring = fitted(text, ndays);
}

void bokitajahrstringbuilder::setkijasstring(const QString &chj1, const QString &chj2)
{
    // September to February have 181 days, 182 in a leap year, and March to August 184. In a
    // normal year the 182nd character of the first half is cut, so that 1 March stays at day 182.
    const int first = ndays == 366 ? 182 : 181;
    const QString h1 = chj1.isEmpty() ? QString(182, cfillchar) : chj1;
    const QString h2 = chj2.isEmpty() ? QString(184, cfillchar) : chj2;
    setstring(fitted(h1, first) + fitted(h2, 184));
}

// Needs a successful setperiod and a text of exactly ntage characters; any other length would
// shift all later days.
void bokitajahrstringbuilder::replace(const QString &text)
{
    ckjstring.replace(nbeginntag - 1, ntage, text);
}

bool bokitajahrstringbuilder::fillperiodwithchar(const QDate &beg, const QDate &end, QChar cchar)
{
    if (!setperiod(beg, end, true))
        return false;
    replace(QString(ntage, cchar));
    return true;
}

// The text starts at the clipped beginning: if the period begins before the window, its first
// character lands on the window's first day.
bool bokitajahrstringbuilder::fillperiodwithstring(const QDate &beg, const QDate &end, const QString &cstring)
{
    if (!setperiod(beg, end, true))
        return false;
    replace(fitted(cstring, ntage));
    return true;
}

// Takes the first character only, and an empty text puts the fill character back. The window is
// not checked.
void bokitajahrstringbuilder::setdaystring(int nday, const QString &cstring)
{
    if (nday < 1 || nday > ckjstring.size())
        return;
    ckjstring[nday - 1] = cstring.isEmpty() ? cfillchar : cstring.at(0);
}

} // namespace kita
