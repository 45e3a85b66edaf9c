/*
 * Collects what a week calendar draws for one week and changes single appointments. fillweek finds
 * the Monday, lets holidaysandferien add holidays and school-holiday periods, then reads the
 * appointments that touch the week and hands them to appointment day by day. One DayKinds object
 * goes through all these steps, so the day kinds of a year are not built anew for each date.
 * movetermin, retypetermin and removetermin work on the stored record alone, so a Woche filled
 * earlier does not show their change until fillweek runs again.
 */
#include "staff/weekcalendar.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"
#include "staff/appointments.h"
#include "util/times.h"

#include <memory>

namespace kita {

namespace {

// The day kinds of dates of any Didi year, each year built once.
class DayKinds
{
public:
    QChar of(const QDate &d)
    {
        // The year starts in September: 15 March 2024 belongs to 2023, 1 September 2024 to 2024.
        const int y = d.month() >= 9 ? d.year() : d.year() - 1;
        // Only the year used last is kept. A week across 31 August and 1 September therefore
        // builds a second one on the way.
        if (!m_kj || m_year != y) {
            m_kj = std::make_unique<bokitajahr>();
            m_kj->initkitajahr(y);
            m_year = y;
        }
        const QString k = m_kj->gettagart(d);
        // A day without a kind becomes '.', so callers can compare one character without testing
        // for empty text.
        return k.isEmpty() ? QChar(u'.') : k.at(0);
    }
    QString holiday(const QDate &d)
    {
        // The calendar asked is that of the year loaded last. of() must have run for the same date
        // before, as it does in holidaysandferien.
        if (!m_kj)
            of(d);
        return m_kj->oCal ? m_kj->oCal->getfeiertag(d) : QString();
    }

private:
    std::unique_ptr<bokitajahr> m_kj;
    int m_year = 0;
};

bool isfreeday(QChar k)
{
    return k == u'-' || k == u'=' || k == u'*';
}

// A special day: the day's column in the day kind's colour (else the type's) and, with a
// text, an all-day item in the type's colour.
void specialday(Woche &w, const QDate &d, const QString &typ, const QString &text,
                const QString &kind = QString())
{
    const bokaltermtypes tt;
    // The stretch runs from minute 420 to 1140, which is 07:00 to 19:00.
    w.flaechen << WochenFlaeche{d, 420, 1140, tt.gettermtypecolor(kind.isEmpty() ? typ : kind)};
    if (text.isEmpty())
        return;
    WochenEintrag e;
    e.date = d;
    e.startmin = 420;
    e.endmin = 1140;
    e.text = e.betreff = text;
    e.color = tt.gettermtypecolor(typ);
    e.allday = true;
    w.eintraege << e;
}

void holidaysandferien(Woche &w, DayKinds &kinds)
{
    const QDate sunday = w.monday.addDays(6);
    for (QDate d = w.monday; d <= sunday; d = d.addDays(1)) {
        const QChar k = kinds.of(d);
        // Of the free days only '*' gets a name; the others are coloured without an item.
        if (isfreeday(k))
            specialday(w, d, QString(k), k == u'*' ? kinds.holiday(d) : QString());
    }
    // An installation without school holidays has no table of them.
    Session *session = currentSession();
    if (!session || !session->isOpen() || !session->connection().tableExists(QStringLiteral("fixterm")))
        return;
    QueryResult rows;
    // A period counts when it begins inside the week, or began earlier and reaches at least the
    // Monday. For the week from 4 March 2024, a period from 1 to 6 March is found by the second
    // half of the condition.
    if (readDataRows(QStringLiteral("ft"), QStringLiteral("fixterm f"),
                     QStringLiteral("f.beginndat, f.enddat, f.betreff, f.typ"),
                     QStringLiteral("f.typ = ? AND ((f.beginndat >= ? AND f.beginndat <= ?) OR "
                                    "(f.beginndat < ? AND f.enddat >= ?))"),
                     {QStringLiteral("X"), w.monday, sunday, w.monday, w.monday},
                     QStringLiteral("f.typ DESC"), rows) != ReadOutcome::Rows)
        return;
    for (int r = 0; r < rows.size(); ++r) {
        const QDate b = rows.value(r, QStringLiteral("beginndat")).toDate();
        QDate e = rows.value(r, QStringLiteral("enddat")).toDate();
        // A missing end, or one before the start, makes it a period of one day.
        if (!e.isValid() || e < b)
            e = b;
        const QString name = rows.value(r, QStringLiteral("betreff")).toString().trimmed();
        // The period is cut to the week: 1 to 6 March gives 4, 5 and 6 March in the week from 4
        // March.
        for (QDate d = qMax(b, w.monday); d <= e && d <= sunday; d = d.addDays(1)) {
            const QChar k = kinds.of(d);
            // Free days got their stretch in the loop above; a second one would lie over it.
            if (isfreeday(k))
                continue;
            // The name keeps the colour of type "X", while on days of kind '#' or '§' the column
            // behind it takes the colour of "#".
            specialday(w, d, QStringLiteral("X"), name,
                       (k == u'#' || k == u'§') ? QStringLiteral("#") : QString());
        }
    }
}

void appointment(Woche &w, DayKinds &kinds, const QDate &d, const QueryResult &rows, int r)
{
    const QString typ = rows.value(r, QStringLiteral("typ")).toString().trimmed();
    // These two types colour the day and add no entry. On a free day even the colour is left out,
    // as holidaysandferien has set one already.
    if (typ == u"Z" || typ == u"Y") {
        if (!isfreeday(kinds.of(d)))
            specialday(w, d, QStringLiteral("#"), QString());
        return;
    }
    const bokaltermtypes tt;
    WochenEintrag e;
    e.termid = rows.value(r, QStringLiteral("termid")).toInt();
    e.date = d;
    e.allday = rows.value(r, QStringLiteral("ganztag")).toBool();
    e.startmin = timetomin(rows.value(r, QStringLiteral("beginnzeit")));
    e.endmin = timetomin(rows.value(r, QStringLiteral("endzeit")));
    // All-day entries and those without a positive length are widened to cover at least 420 to
    // 1140. An entry from 600 to 600 becomes 420 to 1140; an all-day one from 360 to 1200 keeps
    // its times.
    if (e.allday || e.endmin <= e.startmin) {
        e.startmin = qMin(e.startmin, 420);
        e.endmin = qMax(e.endmin, 1140);
    }
    e.betreff = rows.value(r, QStringLiteral("betreff")).toString().trimmed();
    const QString initialen = rows.value(r, QStringLiteral("initialen")).toString().trimmed();
    const QString prefix = initialen.isEmpty() ? QString() : u'(' + initialen + QStringLiteral(") ");
    // A timed entry shows its initials in the location line instead of before the subject.
    e.text = e.allday ? prefix + e.betreff : e.betreff;
    e.location = prefix + tt.gettermtypetext(typ);
    e.color = tt.gettermtypecolor(typ);
    w.eintraege << e;
}

} // namespace

Woche fillweek(const QDate &date, const WochenFilter &filter)
{
    Woche w;
    // dayOfWeek() is 1 on Monday and 7 on Sunday. Friday 15 March 2024 goes back four days to 11
    // March.
    w.monday = date.addDays(1 - date.dayOfWeek());
    const QDate sunday = w.monday.addDays(6);
    DayKinds kinds;
    holidaysandferien(w, kinds);
    QString where =
        QStringLiteral("(t.storno = ? OR t.storno IS NULL) AND ((t.beginndat >= ? AND t.beginndat <= ?) "
                       "OR (t.beginndat < ? AND t.enddat >= ?))");
    // The values are bound by position, so every condition added below must append its value in
    // the same step.
    Params params{false, w.monday, sunday, w.monday, w.monday};
    if (filter.adrnr > 0) {
        where += QStringLiteral(" AND t.adrnr = ?");
        params << filter.adrnr;
    }
    if (!filter.typ.isEmpty()) {
        where += QStringLiteral(" AND t.typ = ?");
        params << filter.typ;
    }
    if (filter.fehlzeit) {
        where += QStringLiteral(" AND t.fehlzeit = ?");
        params << true;
    }
    QueryResult rows;
    // The left join keeps entries that belong to no staff member; their initials are empty. If no
    // rows come back, the week still holds its holidays and periods.
    if (readDataRows(
            QStringLiteral("te"), QStringLiteral("%d\\termin t LEFT JOIN %d\\mitarb m ON m.adrnr = t.adrnr"),
            QStringLiteral("t.termid, t.typ, t.ganztag, t.beginndat, t.enddat, t.beginnzeit, t.endzeit, "
                           "t.betreff, m.initialen"),
            where, params, QString(), rows) != ReadOutcome::Rows)
        return w;
    for (int r = 0; r < rows.size(); ++r) {
        const QDate b = rows.value(r, QStringLiteral("beginndat")).toDate();
        const QDate e = rows.value(r, QStringLiteral("enddat")).toDate();
        if (!e.isValid() || e == b) {
            appointment(w, kinds, b, rows, r);
            continue;
        }
        for (QDate d = qMax(b, w.monday); d <= e && d <= sunday; d = d.addDays(1))
            appointment(w, kinds, d, rows, r);
    }
    return w;
}

bool movetermin(qint64 termid, const QDate &shownDate, const QDate &newDate, int startmin, int endmin)
{
    boTermin bo;
    if (termid <= 0 || !bo.read(Value(termid)))
        return false;
    // The distance is measured from the day that was dragged, which need not be the first. An
    // entry from 4 to 8 March dragged from the 6th to the 7th becomes 5 to 9 March.
    const qint64 days = shownDate.daysTo(newDate);
    const QDate b = bo.ds.value(QStringLiteral("beginndat")).toDate();
    const QDate e = bo.ds.value(QStringLiteral("enddat")).toDate();
    if (b.isValid())
        bo.ds.set(QStringLiteral("beginndat"), Value(b.addDays(days)));
    if (e.isValid())
        bo.ds.set(QStringLiteral("enddat"), Value(e.addDays(days)));
    // All-day entries keep their stored times, as do timed ones when the new end is not after the
    // new start.
    if (!bo.ds.value(QStringLiteral("ganztag")).toBool() && endmin > startmin) {
        bo.ds.set(QStringLiteral("beginnzeit"), Value(mintotime(startmin, QStringLiteral("C"))));
        bo.ds.set(QStringLiteral("endzeit"), Value(mintotime(endmin, QStringLiteral("C"))));
    }
    return bo.write();
}

bool retypetermin(qint64 termid, const QString &text)
{
    boTermin bo;
    if (termid <= 0 || !bo.read(Value(termid)))
        return false;
    QString subject = text.trimmed();
    QueryResult staff;
    const qint64 adrnr = bo.ds.value(QStringLiteral("adrnr")).toInt();
    if (adrnr > 0 &&
        readDataRows(QStringLiteral("mi"), QStringLiteral("%d\\mitarb m"), QStringLiteral("m.initialen"),
                     QStringLiteral("m.adrnr = ?"), {adrnr}, QString(), staff) == ReadOutcome::Rows) {
        const QString prefix =
            u'(' + staff.value(0, QStringLiteral("initialen")).toString().trimmed() + QStringLiteral(")");
        // Blank initials give "()" with size 2, which must not be cut from a subject. With
        // initials AB, "(AB) Ausflug" is stored as "Ausflug".
        if (prefix.size() > 2 && subject.startsWith(prefix))
            subject = subject.mid(prefix.size()).trimmed();
    }
    if (subject.isEmpty())
        return false;
    bo.ds.set(QStringLiteral("betreff"), Value(subject));
    return bo.write();
}

bool removetermin(qint64 termid)
{
    boTermin bo;
    if (termid <= 0 || !bo.read(Value(termid)))
        return false;
    const QString status = bo.ds.value(QStringLiteral("expstatus")).toString().trimmed();
    if (status != u"x" && status != u"c")
        return bo.delete_();
    bo.ds.set(QStringLiteral("storno"), Value(true));
    bo.ds.set(QStringLiteral("expstatus"), Value(QStringLiteral("d")));
    // The object's own rule would make the mark a change ("c") again.
    bo.lnobeforesavedataset = true;
    return bo.write();
}

} // namespace kita
