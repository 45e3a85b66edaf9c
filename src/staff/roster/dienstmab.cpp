/*
 * Holds the duty plan of one week in memory, a row per staff member with seven days, and moves it
 * between the tables and the roster. A load first fixes the week with setstichtag, fills amab from
 * stored entries, employments or both, withholds duties on free days and then rebuilds the sums in
 * oDC. A day's text stands in dz; the hash beside it tells whether the text still matches what is
 * stored. Saving goes day by day: an entry begun in an earlier week is ended and followed by a new
 * one, so past weeks keep their plan. Templates are entries of the same table, marked by typ V and
 * a dpnr.
 */
#include "staff/roster/dienstmab.h"

#include "data/datareader.h"
#include "kitayear/weektimes.h"
#include "staff/appointments.h"
#include "ui/stafflinelogic.h"
#include "util/appcontext.h"
#include "util/times.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace kita {

namespace {

// These columns must come last in the select of readweek, because setday takes everything from
// index 10 on as the duty set.
const QString kDaySet = QStringLiteral("z.d1, z.d2, z.d3, z.d4, z.d5, z.d6, z.d7, z.d8, z.d9, z.d10");

// Bound before the date in each pair of places that isSetUpTo and isOpenOrFrom leave open, so the
// value lists alternate between this and a bound, in the order the conditions are joined.
const Value kEmpty = Value(QDate());

// A date that is set and on or before the bound value ("?" places: empty date, bound).
QString isSetUpTo(const char *field)
{
    return QStringLiteral("(%1 IS NOT NULL AND %1 <> ? AND %1 <= ?)").arg(QString::fromLatin1(field));
}

// An end that is empty (null or the empty date) or on or after the bound value.
QString isOpenOrFrom(const char *field)
{
    return QStringLiteral("(%1 IS NULL OR %1 = ? OR %1 >= ?)").arg(QString::fromLatin1(field));
}

// An invalid date is stored as null, which isOpenOrFrom reads as an open end.
Value dateValue(const QDate &d)
{
    return d.isValid() ? Value(d) : Value();
}

} // namespace

bodienstmab::bodienstmab() = default;

// Rows count from 1. A row out of range gives a blank record instead of failing, so callers see
// invalid dates and zero keys; the reference into amab holds only until the list changes.
const bodienstmab::Mab &bodienstmab::mab(int row) const
{
    static const Mab none;
    return row >= 1 && row <= amab.size() ? amab.at(row - 1) : none;
}

void bodienstmab::setstichtag(const QDate &date)
{
    const QDate key = date.isValid() ? date : appContext().today();
    // Goes back to the Monday of the week: a Wednesday is day 3 and moves by -2, a Sunday is day 7
    // and moves by -6.
    ddpvon = key.addDays(1 - key.dayOfWeek());
    ddpbis = ddpvon.addDays(nweekdays - 1);
    cdienstplantitel = QStringLiteral("Dienstplan für die Woche vom ") +
                       ddpvon.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
                       ddpbis.toString(QStringLiteral("dd.MM.yyyy"));
    dstichtag = ddpvon;
    m_fehltagewoche = QDate(); // read again for the week set
}

void bodienstmab::initmabarray(int count, bool append)
{
    // Appending adds a single blank row and ignores count; otherwise all rows are replaced by
    // blank ones.
    if (append) {
        amab << Mab();
        return;
    }
    amab = QList<Mab>(qMax(0, count));
}

// Reads the employments valid on the date in one query for all staff. The sort puts the latest
// begin first within each address, so keeping the first row met is enough. A failed read gives an
// empty result, just like no employments.
QHash<qint64, bodienstmab::Employment> bodienstmab::reademployments(const QDate &date) const
{
    QHash<qint64, Employment> out;
    QueryResult r;
    if (readDataRows(QStringLiteral("an"), QStringLiteral("%d\\anstell a"),
                     QStringLiteral("a.adrnr, a.qualifik, a.arbzeit, a.mbnr1"),
                     isSetUpTo("a.beginndat") + QStringLiteral(" AND ") + isOpenOrFrom("a.enddat") +
                         QStringLiteral(" AND (a.ersatzkr IS NULL OR a.ersatzkr = 0)"),
                     {kEmpty, Value(date), kEmpty, Value(date)},
                     QStringLiteral("a.adrnr, a.beginndat DESC, a.idnr"), r) != ReadOutcome::Rows)
        return out;
    for (const auto &row : r.rows) {
        const qint64 adrnr = row.value(0).toInt();
        if (out.contains(adrnr))
            continue; // the employment begun last counts
        Employment e;
        e.quali = getAnstellFEZ(row.value(1).toString().trimmed());
        // Null leaves the text empty, which keeps "no hours stored" apart from "0,00"; 38.5
        // becomes "38,50".
        if (!row.value(2).isNull())
            e.hours = QString::number(row.value(2).toDouble(), 'f', 2).replace(u'.', u',');
        e.bernr = row.value(3).toInt();
        out.insert(adrnr, e);
    }
    return out;
}

// Works like reademployments: latest begin first, first row per address kept, empty when nothing
// could be read.
QHash<qint64, qint64> bodienstmab::readgroups(const QDate &date) const
{
    QHash<qint64, qint64> out;
    QueryResult r;
    if (readDataRows(QStringLiteral("gl"), QStringLiteral("%d\\grultg g"), QStringLiteral("g.adrnr, g.grunr"),
                     isSetUpTo("g.glvon") + QStringLiteral(" AND ") + isOpenOrFrom("g.glbis"),
                     {kEmpty, Value(date), kEmpty, Value(date)},
                     QStringLiteral("g.adrnr, g.glvon DESC, g.idnr"), r) != ReadOutcome::Rows)
        return out;
    for (const auto &row : r.rows) {
        const qint64 adrnr = row.value(0).toInt();
        if (!out.contains(adrnr))
            out.insert(adrnr, row.value(1).toInt()); // the membership begun last counts
    }
    return out;
}

void bodienstmab::setemployments(const QDate &date)
{
    const QHash<qint64, Employment> employments = reademployments(date);
    const QHash<qint64, qint64> groups = readgroups(date);
    for (Mab &m : amab) {
        // Staff without an employment on the date get the default values, so details from an
        // earlier load do not linger.
        const Employment e = employments.value(m.adrnr);
        m.quali = e.quali;
        m.hours = e.hours;
        m.bernr = e.bernr;
        m.grunr = groups.value(m.adrnr, 0);
    }
}

// Selects entries that overlap the week: begun by its last day and not ended before its first,
// with the same test on the person's entry and leaving dates. The order matters to the callers:
// rows of one person must be adjacent, and within a weekday the later begin must come last. False
// means either no rows or a failed read.
bool bodienstmab::readweek(QueryResult &rows) const
{
    return readDataRows(
               QStringLiteral("dw"),
               QStringLiteral(
                   "%d\\dienstwt w join %d\\dienstz z on z.dznr = w.dznr join %d\\mitarb m on m.adrnr = "
                   "w.adrnr join %d\\adressen a on a.adrnr = w.adrnr"),
               QStringLiteral(
                   "w.dwtnr, w.adrnr, w.wot, w.von, w.dznr, z.dhash, a.fname, a.gebdatum, m.eintrdatum, "
                   "m.austrdat, ") +
                   kDaySet,
               isSetUpTo("w.von") + QStringLiteral(" AND ") + isOpenOrFrom("w.bis") +
                   QStringLiteral(" AND ") + isSetUpTo("m.eintrdatum") + QStringLiteral(" AND ") +
                   isOpenOrFrom("m.austrdat"),
               {kEmpty, Value(ddpbis), kEmpty, Value(ddpvon), kEmpty, Value(ddpbis), kEmpty, Value(ddpvon)},
               QStringLiteral("a.fname, w.adrnr, w.wot, w.von"), rows) == ReadOutcome::Rows;
}

void bodienstmab::setday(Mab &m, const QList<Value> &row)
{
    const int wot = int(row.value(2).toInt());
    // The weekday indexes the array of days, so a value outside 1 to 7 is dropped here.
    if (wot < 1 || wot > 7)
        return;
    // Entries come by begin, so the latest-begun entry of a weekday is the one kept.
    Day &day = m.days[wot - 1];
    day.dwtnr = row.value(0).toInt();
    day.ab = row.value(3).toDate();
    day.dznr = row.value(4).toInt();
    day.hash = row.value(5).toString().trimmed();
    day.dz = boDienstZ::textofrow(row.mid(10));
}

// Loads the stored week and adds employed staff who have no entries. Without stored entries it
// returns false; keep then decides whether the rows already in memory stay, while the week dates
// have moved and the sums are rebuilt either way.
bool bodienstmab::loaddienstplan(const QDate &date, bool keep)
{
    setstichtag(date);
    // Employment and group are taken as of the day asked for, not of the Monday: loading by a
    // Wednesday counts an employment begun on the Tuesday.
    const QDate refdate = date.isValid() ? date : appContext().today();
    QueryResult r;
    if (!readweek(r)) {
        if (!keep)
            amab.clear();
        calcdienstplan();
        return false;
    }
    amab.clear();
    for (const auto &row : r.rows) {
        const qint64 adrnr = row.value(1).toInt();
        // A change of address number starts a new row; this relies on readweek keeping the rows of
        // a person together.
        if (amab.isEmpty() || amab.last().adrnr != adrnr) {
            Mab m;
            m.firstdwtnr = row.value(0).toInt();
            m.adrnr = adrnr;
            m.name = row.value(6).toString().trimmed();
            m.gebdat = row.value(7).toDate();
            m.eintritt = row.value(8).toDate();
            m.austritt = row.value(9).toDate();
            amab << m;
        }
        setday(amab.last(), row);
    }
    // The order counts: the added staff need their employment details too, and the sums read dz,
    // so they come after the free days have been emptied.
    appendemployed();
    setemployments(refdate);
    withholdfreedays();
    calcdienstplan();
    return true;
}

void bodienstmab::appendemployed()
{
    // Staff employed in the week as the week made from employments counts them; one whose
    // employment gives no daily times has nothing stored and would drop out of the plan.
    QueryResult r;
    if (readDataRows(
            QStringLiteral("an"),
            QStringLiteral("%d\\anstell e join %d\\mitarb m on m.adrnr = e.adrnr join %d\\adressen a on "
                           "a.adrnr = e.adrnr"),
            QStringLiteral("e.adrnr, a.fname, a.gebdatum, m.eintrdatum, m.austrdat"),
            QStringLiteral("a.mitarb = ? AND ") + isSetUpTo("m.eintrdatum") + QStringLiteral(" AND ") +
                isOpenOrFrom("m.austrdat") + QStringLiteral(" AND ") + isSetUpTo("e.beginndat") +
                QStringLiteral(" AND ") + isOpenOrFrom("e.enddat") +
                QStringLiteral(" AND (e.qualifik IS NULL OR e.qualifik NOT IN ('1', '2', '3', '4'))"),
            {Value(true), kEmpty, Value(ddpbis), kEmpty, Value(ddpvon), kEmpty, Value(ddpbis), kEmpty,
             Value(ddpvon)},
            QStringLiteral("a.fname, e.adrnr"), r) != ReadOutcome::Rows)
        return;
    bool added = false;
    for (const auto &row : r.rows) {
        const qint64 adrnr = row.value(0).toInt();
        // Skips staff who are in the plan already, and also the second row of someone with two
        // employments in the week, since the first has just been appended.
        if (getidxofadrnr(adrnr) > 0)
            continue;
        Mab m;
        m.adrnr = adrnr;
        m.name = row.value(1).toString().trimmed();
        m.gebdat = row.value(2).toDate();
        m.eintritt = row.value(3).toDate();
        m.austritt = row.value(4).toDate();
        amab << m;
        added = true;
    }
    if (!added)
        return;
    // In the order of the stored week: by name, then by address number.
    std::stable_sort(amab.begin(), amab.end(), [](const Mab &a, const Mab &b) {
        // The address number decides between equal names, so namesakes keep a fixed order from
        // load to load.
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.adrnr < b.adrnr;
    });
}

// Builds the week from the daily times in the employments instead of stored entries. Employment is
// tested on the Monday alone, so somebody who begins on the Wednesday is not included. The days
// carry no entry key and no hash, which makes a later save store them as new entries. When no
// employments are read, the rows in memory stay as they are; the result is true in either case.
bool bodienstmab::filldpausanstellungen(const QDate &date)
{
    setstichtag(date);
    QueryResult r;
    // Substitute employments count here; interruptions are no employment.
    if (readDataRows(
            QStringLiteral("an"),
            QStringLiteral("%d\\anstell e join %d\\mitarb m on m.adrnr = e.adrnr join %d\\adressen a on "
                           "a.adrnr = e.adrnr"),
            QStringLiteral("e.adrnr, a.fname, e.qualifik, e.arbzeit, e.mbnr1, a.gebdatum, m.eintrdatum, "
                           "m.austrdat, e.zeiten"),
            QStringLiteral("a.mitarb = ? AND ") + isSetUpTo("m.eintrdatum") + QStringLiteral(" AND ") +
                isOpenOrFrom("m.austrdat") + QStringLiteral(" AND ") + isSetUpTo("e.beginndat") +
                QStringLiteral(" AND ") + isOpenOrFrom("e.enddat") +
                QStringLiteral(" AND (e.qualifik IS NULL OR e.qualifik NOT IN ('1', '2', '3', '4'))"),
            {Value(true), kEmpty, Value(ddpvon), kEmpty, Value(ddpvon), kEmpty, Value(ddpvon), kEmpty,
             Value(ddpvon)},
            QStringLiteral("a.fname, e.adrnr, e.beginndat DESC"), r) == ReadOutcome::Rows) {
        amab.clear();
        const QHash<qint64, qint64> groups = readgroups(ddpvon);
        for (const auto &row : r.rows) {
            const qint64 adrnr = row.value(0).toInt();
            // The sort by begin, latest first, makes the first row of a person the one that
            // counts.
            if (!amab.isEmpty() && amab.last().adrnr == adrnr)
                continue; // the employment with the latest begin
            Mab m;
            m.adrnr = adrnr;
            m.name = row.value(1).toString().trimmed();
            m.quali = getAnstellFEZ(row.value(2).toString().trimmed());
            if (!row.value(3).isNull())
                m.hours = QString::number(row.value(3).toDouble(), 'f', 2).replace(u'.', u',');
            m.bernr = row.value(4).toInt();
            m.gebdat = row.value(5).toDate();
            m.eintritt = row.value(6).toDate();
            m.austritt = row.value(7).toDate();
            boWeekTimes wt;
            wt.strtotimes(row.value(8).toString());
            const QString area = m.bernr ? QString::number(m.bernr) : QString();
            m.grunr = groups.value(adrnr, 0);
            const QString group = m.grunr ? QString::number(m.grunr) : QString();
            for (int wot = 1; wot <= 5; ++wot) {
                QStringList spans;
                for (int span = 0; span < 2; ++span) {
                    // The cells of a weekday hold two spans: columns 1 and 2 are begin and end of
                    // the first, 3 and 4 of the second.
                    const int from = timetomin(Value(qint64(wt.celltime(wot, 1 + 2 * span))));
                    const int to = timetomin(Value(qint64(wt.celltime(wot, 2 + 2 * span))));
                    // Only a span with a positive length becomes a duty, so unset or reversed
                    // times add nothing. The text has the form begin|end|BZ|area|group, such as
                    // begin|end|BZ|3|7 for area 3 and group 7; a zero number leaves its place
                    // empty.
                    if (to > from)
                        spans << mintotime(from, QStringLiteral("C")) + u'|' +
                                     mintotime(to, QStringLiteral("C")) + QStringLiteral("|BZ|") + area +
                                     u'|' + group;
                }
                // The spans are joined with #, so a day with a break holds two duties. Days 6 and
                // 7 stay empty, as the loop ends at 5.
                m.days[wot - 1].dz = spans.join(u'#');
            }
            amab << m;
        }
        withholdfreedays();
    }
    calcdienstplan();
    return true;
}

// Starts from the employment-based week and lays the stored entries over it. The replacement is
// per person, not per day: with only a Monday stored, the days from Tuesday on are empty even if
// the employment gives times for them. Without stored entries the employment-based week remains.
bool bodienstmab::loadcompletedienstplan(const QDate &date)
{
    filldpausanstellungen(date);
    const QDate refdate = date.isValid() ? date : appContext().today();
    QueryResult r;
    if (readweek(r)) {
        QSet<qint64> seen;
        // Being set, not being filled, marks the employments as read; an empty result is therefore
        // not read again for the next person.
        std::optional<QHash<qint64, Employment>> employments;
        QHash<qint64, qint64> groups;
        for (const auto &row : r.rows) {
            const qint64 adrnr = row.value(1).toInt();
            int i = getidxofadrnr(adrnr);
            // Stored staff missing from the employment-based week get a new row at the end,
            // outside the name order.
            if (i == 0) {
                initmabarray(0, true);
                i = int(amab.size());
            }
            // Taken only after a possible append, because growing the list can move its rows and
            // would leave an earlier reference dangling.
            Mab &m = amab[i - 1];
            if (!seen.contains(adrnr)) {
                // the stored days replace the employment-based ones entirely
                seen.insert(adrnr);
                m.days = {};
                m.firstdwtnr = row.value(0).toInt();
                m.adrnr = adrnr;
                m.name = row.value(6).toString().trimmed();
                m.gebdat = row.value(7).toDate();
                if (!employments) {
                    employments = reademployments(refdate);
                    groups = readgroups(refdate);
                }
                const Employment e = employments->value(adrnr);
                m.quali = e.quali;
                m.hours = e.hours;
                m.bernr = e.bernr;
                m.grunr = groups.value(adrnr, 0);
            }
            setday(m, row);
        }
        // Runs a second time because the stored texts came in after the first. Days withheld
        // before and not replaced have an empty dz and are skipped.
        withholdfreedays();
    }
    calcdienstplan();
    return true;
}

// Rebuilds the sums from nothing: initcalcarray clears them first, so repeated calls do not add
// up. The duties go through the filter of oDC, and a row's number in amab is also its row in the
// sums.
void bodienstmab::calcdienstplan()
{
    oDC.initcalcarray(int(amab.size()));
    bodienstzeiten day;
    for (int row = 1; row <= amab.size(); ++row) {
        const QString quali = amab.at(row - 1).quali;
        for (int wot = 1; wot <= 7; ++wot) {
            getdienste(row, wot, day);
            for (int i = 1; i <= day.getcount(); ++i)
                oDC.adddienst(row, day.getparsed(i), quali);
        }
    }
}

// Moves the text of a free day from dz to pattern, so the day shows and counts as empty while the
// usual duty is not lost. A filled pattern later sends the day through savedienstfrei when it is
// saved.
void bodienstmab::withholdfreedays()
{
    for (int wot = 1; wot <= nweekdays; ++wot) {
        const QDate date = ddpvon.addDays(wot - 1);
        if (!isdienstfrei(date))
            continue;
        for (Mab &m : amab) {
            Day &day = m.days[wot - 1];
            // An entry begun in this week was planned for it: the user put the duty there.
            if (day.dz.isEmpty() || (day.dwtnr != 0 && day.ab.isValid() && day.ab >= ddpvon))
                continue;
            // The entry key and hash stay as they are, since saving still has to know which stored
            // entry the pattern came from.
            day.pattern = day.dz;
            day.dz.clear();
        }
    }
}

// Stores one plan entry for a weekday; an invalid end makes it open. The empty typ and dpnr 0 set
// it apart from template entries. The key is written only on success, so the caller's old value
// survives a failure.
bool bodienstmab::newentry(qint64 adrnr, int weekday, qint64 dznr, qint64 *key, const QDate &from,
                           const QDate &to)
{
    if (!oDWT.new_())
        return false;
    oDWT.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    oDWT.ds.set(QStringLiteral("wot"), Value(qint64(weekday)));
    oDWT.ds.set(QStringLiteral("dznr"), Value(dznr));
    oDWT.ds.set(QStringLiteral("von"), Value(from));
    oDWT.ds.set(QStringLiteral("bis"), dateValue(to));
    oDWT.ds.set(QStringLiteral("info"), Value(QString()));
    oDWT.ds.set(QStringLiteral("typ"), Value(QString()));
    oDWT.ds.set(QStringLiteral("dpnr"), Value(qint64(0)));
    if (!oDWT.write())
        return false;
    *key = oDWT.ds.value(QStringLiteral("dwtnr")).toInt();
    return true;
}

// Saves a day whose usual duty was withheld. A duty placed on it must hold for this week alone: in
// a week from the 5th to the 11th the running entry ends on the 4th, the duty is stored from the
// 5th to the 11th, and the pattern goes on from the 12th.
bool bodienstmab::savedienstfrei(Mab &m, int weekday)
{
    Day &day = m.days[weekday - 1];
    const QDate sunday = ddpvon.addDays(6);
    // An entry of this week is a duty the user placed on the free day.
    const bool thisweek = day.dwtnr != 0 && day.ab.isValid() && day.ab >= ddpvon;
    auto carryon = [&] {
        // The pattern runs on from the next Monday unless its own entry still runs.
        if (day.patternnr != 0 || (day.dwtnr != 0 && day.ab.isValid() && day.ab < ddpvon))
            return true;
        // Needed when the pattern has no running entry of its own, as when it came from an
        // employment. The key is kept in patternnr, so another save does not store the pattern a
        // second time.
        const qint64 z = oDZ.getorsetdznr(day.pattern);
        return z > 0 && newentry(m.adrnr, weekday, z, &day.patternnr, sunday.addDays(1));
    };
    if (day.dz.isEmpty()) {
        // The free day is empty again, so an entry made for this week goes, and its duty set with
        // it when nothing else refers to that set.
        if (thisweek) {
            if (!oDWT.delete_(Value(day.dwtnr)))
                return false;
            oDZ.deleteifnoreference(day.dznr);
            day.dwtnr = day.dznr = 0;
            day.hash.clear();
        }
        return carryon();
    }
    const QString hash = oDZ.gethash(day.dz);
    // The same text in an entry of this week needs no write. With an older entry the save goes on
    // even for equal text, because the duty still needs its own entry for the week.
    if (hash == day.hash && thisweek)
        return true;
    const qint64 dznr = oDZ.getorsetdznr(day.dz, hash);
    if (dznr <= 0)
        return false;
    if (thisweek) {
        if (!oDWT.read(Value(day.dwtnr)))
            return false;
        oDWT.ds.set(QStringLiteral("dznr"), Value(dznr));
        if (!oDWT.write())
            return false;
        // The old set is looked at only after the entry points to the new one; before that, the
        // entry itself would still refer to it.
        if (day.dznr != dznr)
            oDZ.deleteifnoreference(day.dznr);
    } else {
        // The duty holds for this week only; the running entry ends before it and the
        // pattern goes on after it.
        if (day.dwtnr != 0 &&
            !(oDWT.read(Value(day.dwtnr)) &&
              (oDWT.ds.set(QStringLiteral("bis"), Value(ddpvon.addDays(-1))), oDWT.write())))
            return false;
        qint64 key = 0;
        if (!newentry(m.adrnr, weekday, dznr, &key, ddpvon, sunday))
            return false;
        // Must be set before carryon is called: with the old key and begin it would take the entry
        // just ended for one still running and would not continue the pattern.
        day.dwtnr = key;
        day.ab = ddpvon;
        if (!carryon())
            return false;
    }
    day.dznr = dznr;
    day.hash = hash;
    return true;
}

// Saves one day if its text differs from the stored one. An entry from an earlier week is ended on
// the Sunday before and a new open one begins on this Monday; an entry of this week is changed in
// place. Storing the same text again writes nothing.
bool bodienstmab::savedienstwochentag(int row, int weekday)
{
    if (row < 1 || row > amab.size() || weekday < 1 || weekday > 7)
        return false;
    Mab &m = amab[row - 1];
    Day &day = m.days[weekday - 1];
    // Days with a withheld pattern follow other rules, since a change there must not run on into
    // later weeks.
    if (!day.pattern.isEmpty())
        return savedienstfrei(m, weekday);
    const QString hash = oDZ.gethash(day.dz);
    if (hash == day.hash)
        return true;
    // The Sunday before this week, unlike in savedienstfrei, where the name stands for the week's
    // last day.
    const QDate sunday = ddpvon.addDays(-1);
    auto endEntry = [&](qint64 key) {
        return oDWT.read(Value(key)) && (oDWT.ds.set(QStringLiteral("bis"), Value(sunday)), oDWT.write());
    };
    qint64 key = day.dwtnr, dznr = 0;
    if (hash.isEmpty()) {
        if (key != 0) {
            // An earlier begin means past weeks still use the entry, so it is ended rather than
            // deleted, and its duty set stays.
            if (day.ab.isValid() && day.ab < ddpvon) {
                if (!endEntry(key))
                    return false;
            } else {
                if (!oDWT.delete_(Value(key)))
                    return false;
                oDZ.deleteifnoreference(day.dznr);
            }
        }
        key = 0;
    } else {
        dznr = oDZ.getorsetdznr(day.dz, hash);
        if (dznr <= 0)
            return false;
        if (key == 0) {
            if (!newentry(m.adrnr, weekday, dznr, &key, ddpvon))
                return false;
        } else if (day.ab.isValid() && day.ab < ddpvon) {
            // The old entry is closed first; newentry then puts the key of its successor into key.
            if (!endEntry(key) || !newentry(m.adrnr, weekday, dznr, &key, ddpvon))
                return false;
        } else {
            if (!oDWT.read(Value(key)))
                return false;
            oDWT.ds.set(QStringLiteral("dznr"), Value(dznr));
            // The begin moves to the Monday as well, so an entry begun later in the week, or
            // without a begin, covers the week from its start.
            oDWT.ds.set(QStringLiteral("von"), Value(ddpvon));
            if (!oDWT.write())
                return false;
            if (day.dznr != dznr)
                oDZ.deleteifnoreference(day.dznr);
        }
    }
    // Memory follows only after all writes have succeeded. After a failure the old hash remains,
    // so the day still counts as changed and the next save tries it again.
    day.dwtnr = key;
    day.ab = ddpvon;
    day.dznr = dznr;
    day.hash = hash;
    return true;
}

// Tells whether a save would have work to do, by the same cases as savedienstwochentag and
// savedienstfrei.
bool bodienstmab::ischanged(const Day &day) const
{
    if (day.pattern.isEmpty())
        return oDZ.gethash(day.dz) != day.hash;
    const bool thisweek = day.dwtnr != 0 && day.ab.isValid() && day.ab >= ddpvon;
    // An empty free day has work left if an entry of this week must be deleted, or if its pattern
    // has neither an entry nor a stored continuation yet.
    if (day.dz.isEmpty())
        return thisweek || (day.dwtnr == 0 && day.patternnr == 0);
    return !thisweek || oDZ.gethash(day.dz) != day.hash;
}

bool bodienstmab::savedienstplan()
{
    bool ok = true;
    for (int row = 1; row <= amab.size(); ++row)
        for (int wot = 1; wot <= 7; ++wot)
            ok = savedienstwochentag(row, wot) && ok;
    return ok;
}

// Stores the week in memory as template entries under the given number. It stops at the first
// failure, and entries written up to then remain stored.
bool bodienstmab::savedienstplanvorlage(qint64 dpnr)
{
    for (const Mab &m : std::as_const(amab)) {
        for (int wot = 1; wot <= 7; ++wot) {
            const Day &day = m.days[wot - 1];
            // A withheld duty goes into the template too, so a template made in a week with a
            // holiday still has the usual duty for that day. A duty placed on the free day takes
            // precedence.
            const QString text = day.dz.isEmpty() ? day.pattern : day.dz;
            if (text.isEmpty())
                continue;
            // A day whose set cannot be looked up or stored leaves the template incomplete.
            const qint64 z = oDZ.getorsetdznr(text);
            if (z <= 0)
                return false;
            if (!oDWT.new_())
                return false;
            oDWT.ds.set(QStringLiteral("adrnr"), Value(m.adrnr));
            oDWT.ds.set(QStringLiteral("wot"), Value(qint64(wot)));
            oDWT.ds.set(QStringLiteral("dznr"), Value(z));
            oDWT.ds.set(QStringLiteral("dpnr"), Value(dpnr));
            oDWT.ds.set(QStringLiteral("typ"), Value(QStringLiteral("V")));
            // Without a begin the entry fails isSetUpTo, which keeps templates out of readweek.
            oDWT.ds.set(QStringLiteral("von"), Value());
            oDWT.ds.set(QStringLiteral("bis"), Value());
            oDWT.ds.set(QStringLiteral("info"), Value(QString()));
            if (!oDWT.write())
                return false;
        }
    }
    return true;
}

bool bodienstmab::deletedienstplanvorlage(qint64 dpnr)
{
    // Plan entries carry dpnr 0, so a number of 0 or less names no template.
    if (dpnr <= 0)
        return false;
    return oDWT.sqldelete(QStringLiteral("dpnr = ? AND typ = ?"), {Value(dpnr), Value(QStringLiteral("V"))});
}

// Puts a template into the plan for a period: the plan entries in the period are cut or removed
// first, then a plan entry is made from each template entry. Without a valid dbis the period is
// open. The begin dvon must be a Monday, because weekdays are counted from it. A failed write ends
// the method with false, and changes made before it remain.
bool bodienstmab::insertdienstplanvorlage(qint64 dpnr, const QDate &dvon, const QDate &dbis)
{
    QueryResult r;
    const bool open = !dbis.isValid();
    // Both reads come before the first change: the plan is neither cut without the template
    // nor given the template over entries that could not be read.
    QueryResult entries;
    const ReadOutcome tpl = readDataRows(
        QStringLiteral("dw"), QStringLiteral("%d\\dienstwt w"),
        QStringLiteral("w.dznr, w.adrnr, w.wot, w.info"), QStringLiteral("w.dpnr = ? AND w.typ = ?"),
        {Value(dpnr), Value(QStringLiteral("V"))}, QStringLiteral("w.dwtnr"), entries);
    if (tpl == ReadOutcome::Failed)
        return false;
    // Plan entries only: template entries have no begin.
    const QString plan = QStringLiteral("(w.typ IS NULL OR w.typ <> 'V') AND ") + isSetUpTo("w.von") +
                         QStringLiteral(" AND ") + isOpenOrFrom("w.bis");
    const ReadOutcome planned = readDataRows(
        QStringLiteral("dw"), QStringLiteral("%d\\dienstwt w"), QStringLiteral("w.dwtnr, w.von, w.bis"), plan,
        {kEmpty, open ? Value(QDate(9999, 12, 31)) : Value(dbis), kEmpty, Value(dvon)},
        QStringLiteral("w.dwtnr"), r);
    if (planned == ReadOutcome::Failed)
        return false;
    const bool any = planned == ReadOutcome::Rows;
    const QDate before = dvon.addDays(-1);
    auto setField = [&](qint64 key, const char *field, const QDate &d) {
        return oDWT.read(Value(key)) && (oDWT.ds.set(QString::fromLatin1(field), dateValue(d)), oDWT.write());
    };
    if (any) {
        for (const auto &row : r.rows) {
            const qint64 key = row.value(0).toInt();
            const QDate von = row.value(1).toDate(), bis = row.value(2).toDate();
            bool ok = true;
            if (open) {
                // In an open period nothing may follow dvon: entries begun earlier end the day
                // before, later ones are deleted.
                ok = von < dvon ? setField(key, "bis", before) : oDWT.delete_(Value(key));
            } else if (von >= dvon && bis.isValid() && bis <= dbis) {
                // The entry lies wholly inside the period, so nothing of it is left over.
                ok = oDWT.delete_(Value(key));
            } else if (von < dvon && (!bis.isValid() || bis > dbis)) {
                // the part after the period runs on as a copy
                ok = setField(key, "bis", before) && oDWT.copy(key, dbis.addDays(1), bis);
            } else if (von < dvon) {
                // The entry reaches into the period from before: the 1st to the 15th becomes the
                // 1st to the 9th.
                ok = setField(key, "bis", before);
            } else {
                // The entry begins inside the period and outlasts it: the 15th to the 30th becomes
                // the 21st to the 30th.
                ok = setField(key, "von", dbis.addDays(1));
            }
            if (!ok)
                return false;
        }
    }
    // A template without entries leaves the period cleared and counts as success.
    if (tpl != ReadOutcome::Rows)
        return true;
    for (const auto &row : entries.rows) {
        // No duty on a holiday or closing day: a weekday that is free in the template's first
        // week begins with the first week in which it is not. The weeks after the first are
        // kept free as they are shown, since their entry was begun before them.
        const int wot = int(row.value(2).toInt());
        // Stays a Monday throughout, moving by whole weeks. If the first Monday is a holiday, the
        // Monday duty begins a week later while the Tuesday duty still begins at dvon. The limit
        // of 53 weeks ends the search when each week is free.
        QDate from = dvon;
        for (int weeks = 0; wot >= 1 && wot <= 7 && weeks < 53 && isdienstfrei(from.addDays(wot - 1));
             ++weeks)
            from = from.addDays(7);
        // The first working date may fall after the end of the period; such an entry would cover
        // no duty and is left out.
        if (!open && from.addDays(wot - 1) > dbis)
            continue;
        if (!oDWT.new_())
            return false;
        oDWT.ds.set(QStringLiteral("dznr"), row.value(0));
        oDWT.ds.set(QStringLiteral("adrnr"), row.value(1));
        oDWT.ds.set(QStringLiteral("wot"), row.value(2));
        oDWT.ds.set(QStringLiteral("info"), row.value(3));
        oDWT.ds.set(QStringLiteral("von"), Value(from));
        oDWT.ds.set(QStringLiteral("bis"), dateValue(dbis));
        // Type P with dpnr 0 makes this a plan entry, so it is shown in the week and
        // deletedienstplanvorlage does not touch it.
        oDWT.ds.set(QStringLiteral("typ"), Value(QStringLiteral("P")));
        oDWT.ds.set(QStringLiteral("dpnr"), Value(qint64(0)));
        if (!oDWT.write())
            return false;
    }
    return true;
}

// Returns the row counted from 1, so 0 is free to mean "not found".
int bodienstmab::getidxofadrnr(qint64 adrnr) const
{
    for (int i = 0; i < amab.size(); ++i)
        if (amab.at(i).adrnr == adrnr)
            return i + 1;
    return 0;
}

// The entry and the leaving day both count as active. A missing date sets no limit, so a row out
// of range, which has neither, is active as well.
bool bodienstmab::isaktive(int row, const QDate &date) const
{
    const Mab &m = mab(row);
    if (m.eintritt.isValid() && date < m.eintritt)
        return false;
    return !(m.austritt.isValid() && date > m.austritt);
}

bool bodienstmab::isu18(int row, const QDate &date) const
{
    const QDate ref = date.isValid() ? date : appContext().today();
    const QDate born = mab(row).gebdat;
    // The 18th birthday itself no longer counts as under 18: someone born on 10 June 2008 is under
    // 18 up to 9 June 2026. Without a birth date the answer is false.
    return born.isValid() && born < ref && born > ref.addYears(-18);
}

// Reads the absences of the whole week in one query, grouped by address, so that asking cell by
// cell needs no further reads.
void bodienstmab::readfehltage()
{
    m_fehltage.clear();
    // Set before the query, so a week without absences or with a failed read is not queried again
    // for each cell; setstichtag clears it.
    m_fehltagewoche = ddpvon;
    QueryResult r;
    if (!ddpvon.isValid() ||
        readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.adrnr, t.typ, t.beginndat, t.enddat"),
                     QStringLiteral("t.fehlzeit = ? AND (t.storno IS NULL OR t.storno = ?) AND ") +
                         isSetUpTo("t.beginndat") + QStringLiteral(" AND ") + isOpenOrFrom("t.enddat"),
                     {Value(true), Value(false), kEmpty, Value(ddpvon.addDays(6)), kEmpty, Value(ddpvon)},
                     QStringLiteral("t.beginndat DESC, t.termid DESC"), r) != ReadOutcome::Rows)
        return;
    for (const auto &row : r.rows)
        m_fehltage[row.value(0).toInt()].append(
            {row.value(2).toDate(), row.value(3).toDate(), row.value(1).toString()});
}

// Also leaves the name of the absence in cfehltagart, which is cleared at the start of each call.
// If several absences cover the day, the one begun last gives the name, since the list is sorted
// that way.
bool bodienstmab::ismabfehltag(int row, int weekday)
{
    cfehltagart.clear();
    if (row < 1 || row > amab.size() || weekday < 1 || weekday > 7)
        return false;
    if (m_fehltagewoche != ddpvon)
        readfehltage();
    const QDate day = ddpvon.addDays(weekday - 1);
    const auto it = m_fehltage.constFind(amab.at(row - 1).adrnr);
    if (it == m_fehltage.constEnd())
        return false;
    for (const Absence &a : *it) {
        if (!a.from.isValid() || a.from > day || (a.to.isValid() && a.to < day))
            continue;
        const QString name = gettermtypebez(a.typ);
        // The substitute name keeps the text filled, and the return value depends on that.
        cfehltagart = name.isEmpty() ? QStringLiteral("Fehltag") : name;
        break;
    }
    return !cfehltagart.isEmpty();
}

bool bodienstmab::isschliesstag(const QDate &date)
{
    if (!date.isValid())
        return false;
    // The calendar is loaded for one year and kept until another year or mode is needed; a week
    // across the turn of the year makes it load again.
    if (oKJ.njahr != date.year() || oKJ.ckalmode != u"K")
        oKJ.initkitajahr(date.year(), QStringLiteral("K"));
    return oKJ.isschliesstag(date);
}

bool bodienstmab::isdienstfrei(const QDate &date)
{
    // The order matters: isschliesstag brings oKJ to the year of the date, and gettagart then
    // reads from it.
    return isschliesstag(date) || oKJ.gettagart(date) == u"*";
}

// Looks for a duty of positive length on the day, by code (A), group (G) or area (B). Codes must
// match exactly, while numbers are trimmed; a value that is no number reads as 0. Other filter
// types match nothing.
bool bodienstmab::hasdienst(int row, int weekday, const QString &typ, const QString &value)
{
    if (row < 1 || row > amab.size() || weekday < 1 || weekday > 7)
        return false;
    bodienstzeiten day;
    getdienste(row, weekday, day);
    for (int i = 1; i <= day.getcount(); ++i) {
        const bodienst &one = day.getparsed(i);
        if (one.ndauer <= 0)
            continue;
        if ((typ == u"A" && one.cart == value) ||
            (typ == u"G" && one.ngrunr == value.trimmed().toLongLong()) ||
            (typ == u"B" && one.nbernr == value.trimmed().toLongLong()))
            return true;
    }
    return false;
}

// Hands out the duties of a day, parsing the text only when it has changed since the last call.
// Code that changes dz need not reset anything, because the text is compared with the one last
// read.
void bodienstmab::getdienste(int row, int weekday, bodienstzeiten &z)
{
    if (row < 1 || row > amab.size() || weekday < 1 || weekday > 7) {
        z.resetdienste();
        return;
    }
    Day &day = amab[row - 1].days[weekday - 1];
    // The flag is needed besides the comparison: a new day and an empty text would otherwise look
    // as if already read.
    if (!day.read || day.readfrom != day.dz) {
        z.setdienste(day.dz);
        day.read = true;
        day.readfrom = day.dz;
        day.readtexts = z.adienst;
        day.readduties.clear();
        for (int i = 1; i <= z.getcount(); ++i)
            day.readduties << z.getparsed(i);
        return;
    }
    z.setdienste(day.readtexts, day.readduties);
}

// The filter goes to the single-duty reader and to the one in the sums as well, so that the three
// agree. The sums are not rebuilt here; they follow with the next calcdienstplan.
void bodienstmab::setfilter(const QString &typ, const QString &value)
{
    cfiltertyp = typ;
    cfilter = value;
    oDienst.setfilter(typ, value);
    oDC.oDienst.setfilter(typ, value);
}

// True if the membership overlaps the span from one date to the other, even by a single day. A
// failed read counts as no membership.
bool bodienstmab::isingroup(qint64 adrnr, qint64 grunr, const QDate &from, const QDate &to) const
{
    QueryResult r;
    return readDataRows(QStringLiteral("gl"), QStringLiteral("%d\\grultg g"), QStringLiteral("g.idnr"),
                        QStringLiteral("g.adrnr = ? AND g.grunr = ? AND ") + isSetUpTo("g.glvon") +
                            QStringLiteral(" AND ") + isOpenOrFrom("g.glbis"),
                        {Value(adrnr), Value(grunr), kEmpty, Value(to), kEmpty, Value(from)}, QString(),
                        r) == ReadOutcome::Rows;
}

bool bodienstmab::infilter(int row, int weekday)
{
    if (cfilter.isEmpty() && cfiltertyp.isEmpty())
        return true;
    // A filter on a person depends on the row alone, whatever the weekday.
    if (cfiltertyp == u"M")
        return getmabadrnr(row) == cfilter.trimmed().toLongLong();
    const bool group = cfiltertyp == u"G";
    // Weekday 0 asks about the whole week, Monday to Friday. For a group, membership is enough
    // when no duty matches, so members without duties stay visible.
    if (weekday == 0) {
        for (int wot = 1; wot <= 5; ++wot)
            if (hasdienst(row, wot, cfiltertyp, cfilter))
                return true;
        return group &&
               isingroup(getmabadrnr(row), cfilter.trimmed().toLongLong(), ddpvon, ddpvon.addDays(4));
    }
    if (hasdienst(row, weekday, cfiltertyp, cfilter))
        return true;
    const QDate day = ddpvon.addDays(weekday - 1);
    // For a single day the membership must hold on that very day. It is queried only after the
    // duties in memory gave no match.
    return group && isingroup(getmabadrnr(row), cfilter.trimmed().toLongLong(), day, day);
}

} // namespace kita
