/*
 * Builds the staff's monthly attendance sheet from the calendar, the employments and the absences,
 * and works out what a click makes of a cell. readpersonalmonat first fills the month's day kinds,
 * then gathers the absent days per address number, and last writes one character per day for each
 * employed person. Day kinds, cells and absent days share one index, the distance from the first
 * of the month, so they must be built over the same range. Nothing is stored here;
 * nextpersonalanwesenheit works on the characters alone.
 */
#include "staff/staffattendance.h"

#include "data/datareader.h"
#include "kitayear/kitajahr.h"
#include "util/appcontext.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace kita {

QList<PersonalZeile> readpersonalmonat(int nkitajahr, int nkitamonat, AnwesenheitsMonat &month)
{
    month = AnwesenheitsMonat();
    month.nkitajahr = nkitajahr;
    month.nkitamonat = nkitamonat;
    bokitajahr kj;
    kj.initkitajahr(nkitajahr);
    month.dstartdate = kj.geterstertagimkitamonat(nkitamonat);
    const QDate last = kj.getletztertagimkitamonat(nkitamonat);
    month.nmaxdays = int(month.dstartdate.daysTo(last)) + 1;
    for (int i = 0; i < month.nmaxdays; ++i) {
        // Only the first character of the day kind is kept, and a day without one gets ".", so
        // that the string has exactly one character per day.
        const QString k = kj.gettagart(month.dstartdate.addDays(i));
        month.tagarten += k.isEmpty() ? QChar(u'.') : k.at(0);
        month.ferien += u' ';
    }
    QList<PersonalZeile> out;
    QueryResult rows;
    // An empty date, used in the query for both tests: an entry date must be set, while an empty
    // leaving date means still employed.
    const Value N = Value(QDate());
    if (readDataRows(
            QStringLiteral("mi"), QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr"),
            QStringLiteral("m.adrnr, a.name, a.vorname, a.fname, m.eintrdatum, m.austrdat"),
            QStringLiteral("m.eintrdatum <= ? AND m.eintrdatum != ? AND (m.austrdat >= ? OR m.austrdat = ? "
                           "OR m.austrdat IS NULL)"),
            {last, N, month.dstartdate, N}, QStringLiteral("a.fname, m.adrnr"), rows) != ReadOutcome::Rows)
        return out;
    // Absences entered for the staff (holidays, sickness, training away) are shown as absent
    // on their days, those planned for a coming month too.
    QHash<qint64, QSet<int>> absent;
    QueryResult away;
    // An absence counts when it begins in the month or when it began earlier and ends on or after
    // the first. One without an end is found only by its begin.
    if (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.adrnr, t.beginndat, t.enddat"),
                     QStringLiteral("coalesce(t.storno, 0) = 0 AND t.fehlzeit = ? AND t.beginndat <= ? AND "
                                    "(t.beginndat >= ? OR t.enddat >= ?)"),
                     {Value(true), last, month.dstartdate, month.dstartdate}, QStringLiteral("t.termid"),
                     away) == ReadOutcome::Rows)
        for (int r = 0; r < away.size(); ++r) {
            const QDate b = away.value(r, QStringLiteral("beginndat")).toDate();
            QDate e = away.value(r, QStringLiteral("enddat")).toDate();
            if (!b.isValid())
                continue;
            // A missing end, or one before the begin, makes it a single day.
            if (!e.isValid() || e < b)
                e = b;
            QSet<int> &days = absent[away.value(r, QStringLiteral("adrnr")).toInt()];
            // The span is cut to the month before it becomes indexes: 27 February to 3 March gives
            // 0, 1 and 2 on a March sheet. Overlapping absences merge in the set.
            for (QDate d = std::max(b, month.dstartdate); d <= std::min(e, last); d = d.addDays(1))
                days.insert(int(month.dstartdate.daysTo(d)));
        }
    const QDate today = appContext().today();
    for (int r = 0; r < rows.size(); ++r) {
        PersonalZeile z;
        z.adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
        z.name = (rows.value(r, QStringLiteral("name")).toString().trimmed() + u' ' +
                  rows.value(r, QStringLiteral("vorname")).toString().trimmed())
                     .trimmed();
        const QDate from = rows.value(r, QStringLiteral("eintrdatum")).toDate();
        const QDate to = rows.value(r, QStringLiteral("austrdat")).toDate();
        for (int i = 0; i < month.nmaxdays; ++i) {
            const QDate d = month.dstartdate.addDays(i);
            const QChar k = month.tagarten.at(i);
            // The order of these tests matters: a day off or outside the employment stays blank
            // even during an absence, and an absence goes before "+" and ".". The entry day and
            // the leaving day both count as employed.
            if (QStringLiteral("*=-#§").contains(k) || d < from || (to.isValid() && d > to))
                z.cells += u' ';
            else if (absent.value(z.adrnr).contains(i))
                z.cells += u'-';
            else
                z.cells += d <= today ? QChar(u'+') : QChar(u'.');
        }
        out << z;
    }
    return out;
}

QChar nextpersonalanwesenheit(QChar c, bool future, const QString &value)
{
    // Only the first character of the brush counts; an empty value means a plain click.
    const QChar v = value.isEmpty() ? QChar() : value.at(0);
    if (future) {
        if (c != u'.' && c != u'e')
            return c;
        // A brush that is not allowed on a future day leaves the cell as it is: "+" on "." gives
        // ".".
        if (!v.isNull())
            return (v == u'.' || v == u'e') ? v : c;
        return c == u'.' ? QChar(u'e') : QChar(u'.');
    }
    if (c != u'+' && c != u'T' && c != u'-' && c != u'e')
        return c;
    // The brush also replaces an "e" here, so "T" on "e" gives "T".
    if (!v.isNull())
        return QStringLiteral("+T-e").contains(v) ? v : c;
    if (c == u'+')
        return u'T';
    if (c == u'T')
        return u'-';
    if (c == u'-')
        return u'+';
    // Reached by a plain click on "e", which has no place in the cycle.
    return c;
}

} // namespace kita
