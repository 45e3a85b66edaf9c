/*
 * Keeps a calendar with one character per day and answers from it which days are open, closed or
 * holidays, how many there are, and which month or year they belong to. The initkitajahr forms end
 * in build, which sets the period's dates and marks weekends, then holidays, then the closing days
 * read from the database. Dates become day numbers through gettagimkitajahr, where 0 means outside
 * the period, and the counters walk the characters between two numbers. setferien and
 * setbetriebstage are separate steps for after the build. nbegtag, nendtag and nzeitraumtage are
 * shared scratch values that setzeitraumimkitajahr overwrites.
 */
#include "kitayear/kitajahr.h"

#include "data/odbc.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kijas.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kita {

namespace {
bool validMode(const QString &m)
{
    return m == u"B" || m == u"K" || m == u"V" || m == u"E";
}
} // namespace

// n already contains the team days. With n = 34, team = 3 and allowed = 33 the text names 34 days,
// 3 of them for the team, and a second line reports an excess of 1 day and 1/220. With n = 0 the
// other two arguments are ignored.
QString schliesstageText(int n, int team, int allowed)
{
    QString out;
    if (n == 0)
        return QStringLiteral("Keine Schließtage");
    out = n == 1 ? QStringLiteral("Ein Schließtag") : QString::number(n) + QStringLiteral(" Schließtage");
    if (team > 0)
        out += QStringLiteral(", davon ") + QString::number(team) + QStringLiteral(" Schließtag") +
               (team > 1 ? QStringLiteral("e") : QString()) + QStringLiteral(" für Teamfortbildung");
    if (allowed >= 0 && n > allowed) {
        const int p = n - allowed;
        // A line of its own: labels and lists break at "\n" only.
        out += u'\n' + QStringLiteral("Überschreitung um ") + QString::number(p) +
               QStringLiteral(" Schließtage. Förderkürzung in Höhe von ") + QString::number(p) +
               QStringLiteral("/220 der Jahresfördersumme droht.");
    }
    return out;
}

boextkitajahr::boextkitajahr()
{
    Init();
}

boextkitajahr::~boextkitajahr() = default;

void boextkitajahr::Init()
{
    oCal = std::make_unique<xcal>();
    oCal->lincludeferien = false;
    abt.fill(0);
}

void boextkitajahr::initkitajahr(const QDate &date, const QString &mode)
{
    initkitajahr(getbeginnjahrimkitajahr(date), mode);
}

QString boextkitajahr::resolveMode(int year, const QString &mode) const
{
    return validMode(mode) ? mode : (year > 2012 ? QStringLiteral("V") : QStringLiteral("B"));
}

void boextkitajahr::initkitajahr(int year, const QString &mode)
{
    build(year, resolveMode(year, mode));
}

// After 2012 a request for "B" or "K" becomes "V" here. Up to 2012 the requested mode is dropped,
// so resolveMode settles on "B".
void boextkitajahr::initabrkitajahr(int year, const QString &mode)
{
    if (year > 2012)
        initkitajahr(year, mode == u"E" ? QStringLiteral("E") : QStringLiteral("V"));
    else
        initkitajahr(year);
}

// The order matters: the dates and ntage come first because every day number depends on them, oCal
// must hold its year before the holiday flags are read, and the closing days come last because
// they replace only characters still ".".
void boextkitajahr::build(int year, const QString &m)
{
    const qint64 man = engineopt::mannr();
    // The same year, mode and client return here without reading the closing days again, and
    // changes made through settagart stay in place.
    if (m_built && year == njahr && m == ckalmode && man == nmannr)
        return;
    // Set before the work starts, because setschliesstage at the end may clear it again after a
    // failed read.
    m_built = true;
    nmannr = man;
    njahr = year;
    ckalmode = m;
    nmonate = (m == u"V" || m == u"E") ? 16 : 12;
    // The calendar year that decides the length: the period's February lies in year + 1, in "K" in
    // year itself. "E" starts in May, after the February of its start year.
    const int ref = m == u"K" ? year : year + 1;
    if (m == u"B") {
        dkitajahrbeg = QDate(year, 9, 1);
        dkitajahrend = QDate(year + 1, 8, 31);
        dbetreuungsjahrbeg = dkalenderjahrbeg = dkitajahrbeg;
        dbetreuungsjahrend = dkalenderjahrend = dkitajahrend;
    } else if (m == u"V") {
        dkitajahrbeg = QDate(year, 9, 1);
        dkitajahrend = QDate(year + 1, 12, 31);
        dbetreuungsjahrbeg = QDate(year, 9, 1);
        dbetreuungsjahrend = QDate(year + 1, 8, 31);
        dkalenderjahrbeg = QDate(year + 1, 1, 1);
        dkalenderjahrend = QDate(year + 1, 12, 31);
    } else if (m == u"E") {
        dkitajahrbeg = QDate(year, 5, 1);
        dkitajahrend = QDate(year + 1, 8, 31);
        dbetreuungsjahrbeg = QDate(year, 9, 1);
        dbetreuungsjahrend = QDate(year + 1, 8, 31);
        dkalenderjahrbeg = QDate(year + 1, 1, 1);
        dkalenderjahrend = QDate(year + 1, 8, 31);
    } else {
        dkitajahrbeg = QDate(year, 1, 1);
        dkitajahrend = QDate(year, 12, 31);
        dbetreuungsjahrbeg = QDate(year, 1, 1);
        dbetreuungsjahrend = QDate(year, 8, 31);
        dkalenderjahrbeg = dkitajahrbeg;
        dkalenderjahrend = dkitajahrend;
    }
    oCal->inityear(ref);
    lschaltjahr = oCal->lschaltjahr;
    const int yearDays = oCal->ndays;
    // September to December have 122 days and May to August 123, added to a full year of 365 or
    // 366. "V" from 1 September 2023 has 122 + 366 = 488 days, since 2024 is a leap year.
    if (m == u"V")
        ntage = 122 + yearDays;
    else if (m == u"E")
        ntage = 123 + yearDays;
    else
        ntage = yearDays;
    // Turns an offset counted from 1 January into a day number of the period. The added value is
    // the day number of 1 January itself: 1 in "K", 123 in "B" and "V" (after 122 days), 246 in
    // "E" (after 245 days from 1 May).
    naschermittwoch = oCal->naschermittwoch + (m == u"E" ? 246 : m == u"K" ? 1 : 123);

    ckitajahr.resize(ntage);
    for (int i = 0; i < ntage; ++i) {
        const int dow = dkitajahrbeg.addDays(i).dayOfWeek();
        ckitajahr[i] = dow == 6 ? u'-' : dow == 7 ? u'=' : u'.';
    }
    initkalenderjahrmonat();
    setfeiertage();
    setschliesstage();
}

// Dates outside the period are dropped silently. The holiday methods rely on this and can name
// whole parts of a year, though the period covers only some of them. The new character replaces
// whatever is there, so a holiday on a Sunday becomes "*".
void boextkitajahr::markDate(const QDate &d, QChar c)
{
    const int n = gettagimkitajahr(d);
    if (n > 0)
        ckitajahr[n - 1] = c;
}

void boextkitajahr::setfeiertagejanbisaug(int y)
{
    markDate(QDate(y, 1, 1), u'*');
    markDate(QDate(y, 1, 6), u'*');
    markDate(QDate(y, 5, 1), u'*');
    if (oCal->lfriedensfest)
        markDate(QDate(y, 8, 8), u'*');
    if (oCal->lmariaehimmelfahrt)
        markDate(QDate(y, 8, 15), u'*');
}

void boextkitajahr::setfeiertageostern(int y)
{
    const QDate aw = QDate(y, 1, 1).addDays(DateAschermittwoch(y));
    // Offsets in days from Ash Wednesday: Good Friday, Easter Sunday and Monday, Ascension, Whit
    // Sunday and Monday, Corpus Christi. In 2024 Ash Wednesday is 14 February, and 46 days later
    // is Easter Sunday, 31 March.
    for (int off : {44, 46, 47, 85, 95, 96, 106})
        markDate(aw.addDays(off), u'*');
}

void boextkitajahr::setfeiertageoktbisdez(int y)
{
    markDate(QDate(y, 10, 3), u'*');
    if (y == 2017)
        markDate(QDate(y, 10, 31), u'*');
    markDate(QDate(y, 11, 1), u'*');
    markDate(QDate(y, 12, 25), u'*');
    markDate(QDate(y, 12, 26), u'*');
    // These two days get the Sunday character, not "*", so they are no operating days but cannot
    // be told from a Sunday by their character.
    markDate(QDate(y, 12, 24), u'=');
    markDate(QDate(y, 12, 31), u'=');
}

// Each mode calls the parts its months touch, in the right calendar years. "V" needs October to
// December twice, because it runs on to the end of the second year; "E" needs January to August
// twice, where markDate drops what lies before 1 May of the first.
void boextkitajahr::setfeiertage()
{
    const int Y = njahr;
    if (ckalmode == u"B" || ckalmode == u"V") {
        setfeiertageoktbisdez(Y);
        setfeiertagejanbisaug(Y + 1);
        setfeiertageostern(Y + 1);
        if (ckalmode == u"V")
            setfeiertageoktbisdez(Y + 1);
    } else if (ckalmode == u"E") {
        setfeiertagejanbisaug(Y);
        setfeiertageostern(Y);
        setfeiertageoktbisdez(Y);
        setfeiertagejanbisaug(Y + 1);
        setfeiertageostern(Y + 1);
    } else {
        setfeiertagejanbisaug(Y);
        setfeiertageostern(Y);
        setfeiertageoktbisdez(Y);
    }
}

// Works on a freshly marked ckitajahr and keeps two records. ckitajahr shows a closing day only
// where the day was open, and the counts come from it; cschliesstage shows the full span of the
// appointment, weekends and holidays included.
void boextkitajahr::setschliesstage()
{
    cschliesstage = QString(ntage, u' ');
    QueryResult rows;
    // On an SQL server the appointments are there, not in the session.
    if (isServerTable(QStringLiteral("termin")) || detail::sessionHasTable(QStringLiteral("termin"))) {
        const QDate N;
        // Closing days not read (the reader told it) leave this build without them; it is
        // not kept for the year, so that the next use reads them again.
        if (detail::readRows(
                QStringLiteral("te"), QStringLiteral("%d\\termin"), QStringLiteral("beginndat, enddat, typ"),
                QStringLiteral("(typ = 'Z' or typ = 'Y') and (storno is null or storno = 0) and "
                               "((beginndat >= ? and beginndat <= ?) or (beginndat < ? and beginndat != ? "
                               "and enddat >= ?))"),
                {dkitajahrbeg, dkitajahrend, dkitajahrbeg, N, dkitajahrbeg}, QStringLiteral("beginndat"),
                rows) == ReadOutcome::Failed)
            m_built = false;
    }
    for (int r = 0; r < rows.size(); ++r) {
        const QDate b = rows.value(r, QStringLiteral("beginndat")).toDate();
        const QDate e = rows.value(r, QStringLiteral("enddat")).toDate();
        const QChar mark = rows.value(r, QStringLiteral("typ")).toString().trimmed() == u"Y" ? u'§' : u'#';
        if (!setzeitraumimkitajahr(b, e))
            continue;
        for (int d = nbegtag; d <= nendtag; ++d) {
            // Where two appointments overlap, the first one read keeps the day here, while the
            // last one read wins in cschliesstage.
            if (ckitajahr[d - 1] == u'.')
                ckitajahr[d - 1] = mark;
            cschliesstage[d - 1] = mark;
        }
    }
    nbegtag = nendtag = nzeitraumtage = 0;
    // Called with the class name to bypass the overrides: those of bokitajahr return nschliesstage
    // and nschliesstageteamfortbildung themselves, so the new counts would never be taken.
    nschliesstage = boextkitajahr::getschliesstage();
    nschliesstageteamfortbildung = boextkitajahr::getschliesstageteamfortbildung();
}

// build does not touch cferien, so call this after each change of year or mode; otherwise the
// letters belong to the former period.
void boextkitajahr::setferien()
{
    cferien = QString(ntage, u' ');
    if (!detail::sessionHasTable(QStringLiteral("fixterm")))
        return;
    QueryResult rows;
    const QDate N;
    // The holidays only mark the calendar's days as shown: not read (the reader told it),
    // the calendar shows none and nothing is written from it.
    if (detail::readRows(
            QStringLiteral("ft"), QStringLiteral("fixterm"), QStringLiteral("beginndat, enddat, betreff"),
            QStringLiteral("typ = 'X' and ((beginndat >= ? and beginndat <= ?) or (beginndat < ? and "
                           "beginndat != ? and enddat >= ?))"),
            {dkitajahrbeg, dkitajahrend, dkitajahrbeg, N, dkitajahrbeg}, QStringLiteral("beginndat"),
            rows) != ReadOutcome::Rows)
        return;
    for (int r = 0; r < rows.size(); ++r) {
        const QString betreff = rows.value(r, QStringLiteral("betreff")).toString().trimmed();
        if (!setzeitraumimkitajahr(rows.value(r, QStringLiteral("beginndat")).toDate(),
                                   rows.value(r, QStringLiteral("enddat")).toDate()))
            continue;
        // The first letter of the subject marks the day. An empty subject leaves a blank, which
        // isferientag takes for no holiday.
        const QChar c = betreff.isEmpty() ? u' ' : betreff.at(0);
        for (int d = nbegtag; d <= nendtag; ++d)
            cferien[d - 1] = c;
    }
}

// Fills abt for the months of the current period, closing days not counted. It has to run again
// after a new build, which leaves abt as it was. In this class getbetriebstage also leaves nbegtag
// and nendtag on the last month.
void boextkitajahr::setbetriebstage()
{
    abt.fill(0);
    for (int n = 1; n <= nmonate; ++n)
        abt[n] = getbetriebstage(geterstertagimkitamonat(n), getletztertagimkitamonat(n), false);
}

// Day numbers start at 1: with a start on 1 September 2023, 1 January 2024 is day 123. A null date
// gives 0, just as a date outside the period does.
int boextkitajahr::gettagimkitajahr(const QDate &date) const
{
    if (!date.isValid() || ntage == 0 || date < dkitajahrbeg || date > dkitajahrend)
        return 0;
    return int(dkitajahrbeg.daysTo(date)) + 1;
}

QString boextkitajahr::gettagart(int day) const
{
    const int n = gettagimkitajahr(day);
    return n > 0 && n <= ckitajahr.size() ? QString(ckitajahr.at(n - 1)) : QString();
}

// Changes the character alone. nschliesstage, cschliesstage and the monthly totals in abt keep the
// values they had before.
void boextkitajahr::settagart(int day, QChar art)
{
    if (day >= 1 && day <= ntage && day <= ckitajahr.size())
        ckitajahr[day - 1] = art;
}

// A day outside the period has no character and gives false, so false alone does not prove a day
// of care.
bool boextkitajahr::isnotbetreuungstag(int day) const
{
    const QChar c = kindOfDay(day);
    return !c.isNull() && QStringView(u"*=-#§").contains(c);
}

// Reads the span of the appointment, not the day's character: a Saturday within a closing week is
// true here, while gettagart gives "-" for it.
bool boextkitajahr::isschliesstag(int day) const
{
    const int n = gettagimkitajahr(day);
    if (n == 0 || n > cschliesstage.size())
        return false;
    const QChar c = cschliesstage.at(n - 1);
    return c == u'#' || c == u'§';
}

bool boextkitajahr::isferientag(int day) const
{
    const int n = gettagimkitajahr(day);
    return n > 0 && n <= cferien.size() && cferien.at(n - 1) != u' ';
}

// Clips the period to the calendar and leaves the result in nbegtag, nendtag and nzeitraumtage.
// With a start on 1 September 2023, 20 August to 3 September becomes days 1 to 3. No overlap, or
// an end before the beginning, sets all three to 0 and returns false.
bool boextkitajahr::setzeitraumimkitajahr(const QDate &beg, const QDate &end)
{
    const QDate b = !beg.isValid() || beg < dkitajahrbeg ? dkitajahrbeg : beg;
    // A missing end means a single day, the clipped beginning, and not an open period as in
    // getendeimkitajahr.
    const QDate e = !end.isValid() ? b : (end > dkitajahrend ? dkitajahrend : end);
    if (ntage > 0 && b <= e && b <= dkitajahrend && e >= dkitajahrbeg) {
        nbegtag = gettagimkitajahr(b);
        nendtag = gettagimkitajahr(e);
        nzeitraumtage = nendtag - nbegtag + 1;
        return nbegtag > 0 && nendtag > 0;
    }
    nbegtag = nendtag = nzeitraumtage = 0;
    return false;
}

// Limits the lower side only; a date after the period comes back unchanged. getendeimkitajahr does
// the reverse.
QDate boextkitajahr::getbeginnimkitajahr(const QDate &d) const
{
    return !d.isValid() || d < dkitajahrbeg ? dkitajahrbeg : d;
}

QDate boextkitajahr::getendeimkitajahr(const QDate &d) const
{
    return !d.isValid() || d > dkitajahrend ? dkitajahrend : d;
}

// Both ends count. Limits beyond the string are cut, so a from of 0 starts at day 1.
int boextkitajahr::countIn(QChar c, int from, int to) const
{
    int n = 0;
    for (int d = qMax(1, from); d <= to && d <= ckitajahr.size(); ++d)
        if (ckitajahr.at(d - 1) == c)
            ++n;
    return n;
}

// Overwrites nbegtag, nendtag and nzeitraumtage, so a caller looping over them must copy them
// first.
int boextkitajahr::getbetriebstage(const QDate &beg, const QDate &end, bool includeSchliesstage)
{
    if (!setzeitraumimkitajahr(beg, end))
        return 0;
    int n = countIn(u'.', nbegtag, nendtag);
    if (includeSchliesstage)
        n += countIn(u'#', nbegtag, nendtag) + countIn(u'§', nbegtag, nendtag);
    return n;
}

// Picks the days of a shorter year inside a 16-month period. In "V", "K" starts at day 123, 1
// January, and "B" or "E" stops 122 days early, on 31 August. An "E" calendar starts at day 124, 1
// September, whatever mode is asked. All other cases keep the whole period.
void boextkitajahr::sliceOf(const QString &mode, int *from, int *to) const
{
    *from = 1;
    *to = ntage;
    if (ckalmode == u"V" && mode == u"K") {
        *from = 123;
    } else if (ckalmode == u"V" && (mode == u"B" || mode == u"E")) {
        *to = ntage - 122;
    } else if (ckalmode == u"E") {
        *from = 124;
    }
}

int boextkitajahr::countbetriebstage(const QString &mode) const
{
    int f, t;
    sliceOf(mode, &f, &t);
    return countIn(u'.', f, t);
}

int boextkitajahr::countschliesstage(QChar art, const QString &mode) const
{
    int f, t;
    sliceOf(mode, &f, &t);
    return countIn(art, f, t);
}

int boextkitajahr::getschliesstage(const QString &mode) const
{
    const QString m = mode.isEmpty() ? ckalmode : mode;
    return countschliesstage(u'#', m) + countschliesstage(u'§', m);
}

int boextkitajahr::getschliesstageteamfortbildung(const QString &mode) const
{
    return countschliesstage(u'§', mode.isEmpty() ? ckalmode : mode);
}

// Moves this object to the given year in its default mode, so the period held before is lost. The
// limit is 30 days plus up to 5 team days: 38 closing days with 7 for the team give 38 - 35 = 3.
int boextkitajahr::getschliesstageplus(int year)
{
    initkitajahr(year);
    const int allowed = 30 + qMin(nschliesstageteamfortbildung, 5);
    return qMax(0, nschliesstage - allowed);
}

QString boextkitajahr::getschliesstageinfo(const QString &abrMode) const
{
    const int n = getschliesstage(abrMode);
    const int t = getschliesstageteamfortbildung(abrMode);
    return schliesstageText(n, t, 30 + qMin(t, 5));
}

int boextkitajahr::getbetriebstagedesmonats(int month) const
{
    return month >= 1 && month <= 16 ? abt[month] : 0;
}

// Fills all 16 entries, so that months left from a longer mode are cleared when a 12-month one
// follows. In "V" from 2023, entry 5 is January 2024 and entry 16 December 2024.
void boextkitajahr::initkalenderjahrmonat()
{
    int m = dkitajahrbeg.month(), y = dkitajahrbeg.year();
    for (int n = 1; n <= 16; ++n) {
        if (n <= nmonate) {
            const int days = QDate(y, m, 1).daysInMonth();
            akjm[n] = KJMonth{m, y, days, QDate(y, m, 1), QDate(y, m, days)};
        } else {
            akjm[n] = KJMonth{};
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

int boextkitajahr::getkalendermonat(int n) const
{
    return n >= 1 && n <= nmonate ? akjm[n].month : 0;
}

int boextkitajahr::getkalenderjahr(int n) const
{
    return n >= 1 && n <= nmonate ? akjm[n].year : 0;
}

int boextkitajahr::gettagedesmonats(int n) const
{
    return n >= 1 && n <= nmonate ? akjm[n].days : 0;
}

QDate boextkitajahr::geterstertagimkitamonat(int n) const
{
    return n >= 1 && n <= nmonate ? akjm[n].first : QDate();
}

QDate boextkitajahr::getletztertagimkitamonat(int n) const
{
    return n >= 1 && n <= nmonate ? akjm[n].last : QDate();
}

// Counts from September: 9 gives 1, 12 gives 4, 1 gives 5 and 8 gives 12.
int boextkitajahr::getkitamonat(int m)
{
    return m >= 9 ? m - 8 : m + 4;
}

// The way back from a period month to a calendar month. In "E" month 1 is May and month 9 January;
// in "V" months 13 to 16 are September to December again.
int boextkitajahr::getrealmonat(int n) const
{
    if (ckalmode == u"K")
        return n;
    if (ckalmode == u"E")
        return n < 9 ? n + 4 : n - 8;
    if (n > 12)
        n -= 12;
    return n <= 4 ? n + 8 : n - 4;
}

// In "K" and "E" the date is not checked against the period, so it must lie inside it. Without
// inActiveKitajahr the other modes look at the month alone and give 1 to 12 for any year.
int boextkitajahr::getmonatimkitajahr(const QDate &d, bool inActiveKitajahr) const
{
    if (!d.isValid())
        return 0;
    if (ckalmode == u"K")
        return d.month();
    if (ckalmode == u"E")
        return d.year() > njahr ? d.month() + 8 : d.month() - 4;
    if (!inActiveKitajahr)
        return getkitamonat(d.month());
    if (d < dkitajahrbeg || d > dkitajahrend)
        return 0;
    const int km = getkitamonat(d.month());
    // Separates the two autumns of "V": from 2023, October 2023 is month 2 and October 2024 is
    // month 14.
    return km <= 4 && d.year() > njahr ? km + 12 : km;
}

// Outside "K" the year changes in September: 31 August 2024 belongs to 2023, 1 September 2024 to
// 2024. A null date stands for today.
int boextkitajahr::getbeginnjahrimkitajahr(const QDate &d) const
{
    const QDate x = d.isValid() ? d : appContext().today();
    if (ckalmode == u"K")
        return x.year();
    return x.month() >= 9 ? x.year() : x.year() - 1;
}

// n is a month of the period. The year moves on where January starts, at month 5 in "B" and "V"
// and at month 9 in "E". Start years before 2014 are returned unchanged.
int boextkitajahr::getabrechnungsjahr(int n) const
{
    if (njahr < 2014)
        return njahr;
    if (ckalmode == u"B" || ckalmode == u"V")
        return n > 4 ? njahr + 1 : njahr;
    if (ckalmode == u"E")
        return n > 8 ? njahr + 1 : njahr;
    // In "K" the months September to December 2014 go to 2015; every other month stays in its own
    // year.
    return njahr == 2014 && n > 8 ? 2015 : njahr;
}

// Works on kj alone and uses nothing of this object's calendar. Both dates must lie in the year
// that von starts in, otherwise the result is 0.
std::optional<int> boextkitajahr::countanabwesendtage(const QString &mode, qint64 kindnr, const QDate &von,
                                                      const QDate &bis, bokitajahr &kj) const
{
    const int Y = kj.getbeginnjahrimkitajahr(von);
    kj.initkitajahr(Y);
    const int p = kj.gettagimkitajahr(von);
    const int q = kj.gettagimkitajahr(bis);
    if (p == 0 || q == 0)
        return 0;
    int length = q - p + 1;
    if (mode == u"+") {
        // Presence is counted up to today at the latest: for days 10 to 14 with today as day 12,
        // length becomes 3. A year still to come gives 0, a past one keeps its full length.
        const QDate today = appContext().today();
        const int t = kj.gettagimkitajahr(today);
        if (t > 0)
            length = t < p ? 0 : qMin(length, t - p + 1);
        else if (kj.getbeginnjahrimkitajahr(today) < Y)
            length = 0;
    }
    if (length <= 0)
        return 0;
    QDate aufn, austr;
    QueryResult kind;
    const ReadOutcome child = detail::readRows(QStringLiteral("ki"), QStringLiteral("%d\\kind"),
                                               QStringLiteral("aufndat, austrdat"),
                                               QStringLiteral("kindnr = ?"), {kindnr}, QString(), kind);
    // Unread, admission and leaving would be taken for open and every day counted.
    if (child == ReadOutcome::Failed)
        return std::nullopt;
    if (child == ReadOutcome::Rows) {
        aufn = kind.value(0, QStringLiteral("aufndat")).toDate();
        austr = kind.value(0, QStringLiteral("austrdat")).toDate();
    }
    KijasRow row;
    const ReadOutcome list = readKijasRow(kindnr, Y, QStringLiteral("A"), row);
    // Unread, the list would be taken for none: no marks, every opening day present.
    if (list == ReadOutcome::Failed)
        return std::nullopt;
    const bool found = list == ReadOutcome::Rows;
    // Without a list there are no marks to count, but for "+" the child still counts as present on
    // the opening days.
    if (!found && mode != u"+")
        return 0;
    const QString marks = found ? kijasJoin(row.hj1, row.hj2, kj.ntage == 366, u' ') : QString();
    int n = 0;
    for (int d = p; d < p + length; ++d) {
        const QChar m = d <= marks.size() ? marks.at(d - 1) : u' ';
        // Marks are counted wherever they stand, also on closed days and outside admission and
        // leaving; those tests below serve the count of presence.
        if (found && (mode == u"e" || mode == u"E")) {
            if (m == mode.at(0))
                ++n;
            continue;
        }
        if (kj.isnotbetreuungstag(d))
            continue;
        const QDate date = kj.dkitajahrbeg.addDays(d - 1);
        // An empty admission date lies before every day.
        if ((aufn.isValid() && date < aufn) || (austr.isValid() && date > austr))
            continue;
        if (found && (m == u'e' || m == u'-'))
            continue;
        ++n;
    }
    return n;
}

// ---- compact variant ----

int bokitajahr::getbetriebstage(const QDate &beg, const QDate &end, bool includeSchliesstage)
{
    const QDate b = getFirstBeginn(beg, dkitajahrbeg);
    const QDate e = getLastEnd(end, dkitajahrend);
    if (ntage == 0 || b > e || b > dkitajahrend || e < dkitajahrbeg)
        return 0;
    // Unlike the base method this one keeps its limits in local variables, so nbegtag and nendtag
    // survive the call.
    const int from = gettagimkitajahr(b), to = gettagimkitajahr(e);
    int n = countIn(u'.', from, to);
    if (includeSchliesstage)
        n += countIn(u'#', from, to) + countIn(u'§', from, to);
    return n;
}

QString bokitajahr::getschliesstageinfo(const QString &) const
{
    return schliesstageText(nschliesstage, nschliesstageteamfortbildung, -1);
}

} // namespace kita
