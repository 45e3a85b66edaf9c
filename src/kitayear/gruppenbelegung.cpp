/*
 * Counts, for each main group, the months in which its children have a booking, split by
 * booking-time category. getgruppenbelegung sets the period on oKB, lays out one row per group
 * plus two closing rows, then lets oKB walk the bookings and call addkind for each child. agruppen
 * and agz share the same row index, so both are sized together and must be laid out before the
 * first child is added. A failed group read sets lunread, which stops further counting and makes
 * the whole result false.
 */
#include "kitayear/gruppenbelegung.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/dbaccess_p.h"
#include "util/dates.h"
#include "util/messages.h"

namespace kita {

bogruppenbelegung::bogruppenbelegung() : oKB(std::make_unique<boextkindbelegung>()) {}

bool bogruppenbelegung::getgruppenbelegung(int year, const QString &mode)
{
    nkinder = 0;
    lunread = false;
    nabryear = year;
    // "E" is computed as the care year "B"; any unknown mode falls back to the calendar year "K".
    cmode = mode == u"B" || mode == u"K" ? mode : mode == u"E" ? QStringLiteral("B") : QStringLiteral("K");
    oKB->setbuchungsjahr(nabryear, cmode);
    fillgruppenarray(oKB->dkitajahrbeg, oKB->dkitajahrend);
    QList<KbSatz> rows;
    if (oKB->readbuchungsdaten(0, rows, QStringLiteral("curKB"))) {
        oKB->scanbuchungsdaten(rows, [this](const KbSatz &first) { addkind(first.kindnr); });
    } else {
        MsgInfo(QStringLiteral("Keine Buchungen für den Auswertungszeitraum vorhanden."));
    }
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    // False stands for no counted child as well as for an unreadable group; lunread tells the two
    // apart.
    return nkinder > 0 && !lunread;
}

bool bogruppenbelegung::readgruppen(const QDate &von, const QDate &bis)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    cursor::drop(s->connection(), QStringLiteral("curGru"));
    xdatareader dr;
    dr.setfromfields(QStringLiteral("gk"),
                     QStringLiteral("%d\\gruki gk join %d\\gruppe g on g.grunr = gk.grunr"),
                     QStringLiteral("gk.grunr, g.bez"));
    dr.addwherestr(QStringLiteral("gk.typ = ?"), {QStringLiteral("1")});
    dr.addwherevalidondate(QStringLiteral("gk.gkvon"), QStringLiteral("gk.gkbis"), von, Value(bis));
    // A group appears once for each assigned child, so grouping reduces it to a single row.
    dr.setgroupby(QStringLiteral("gk.grunr, g.bez"));
    dr.setorder(QStringLiteral("gk.grunr, g.bez"));
    return dr.read(QStringLiteral("curGru")) && cursor::count(s->connection(), QStringLiteral("curGru")) > 0;
}

void bogruppenbelegung::fillgruppenarray(const QDate &von, const QDate &bis)
{
    QueryResult groups;
    // The groups' cursor was just filled on this connection; one that cannot be read back
    // shows no groups, as a group table that cannot be read does.
    if (readgruppen(von, bis) &&
        !cursor::read(currentSession()->connection(), QStringLiteral("curGru"), groups))
        groups = QueryResult();
    ngruppencount = int(groups.size());
    // Row 0 stays unused, hence three extra rows. With 4 groups there are 7 rows: 1 to 4 for the
    // groups, 5 for children without a group and 6 for the total.
    agruppen.assign(size_t(ngruppencount) + 3,
                    {Value(QString()), Value(QString()), Value(QString()), Value(QString())});
    for (int i = 1; i <= ngruppencount; ++i) {
        agruppen[i][1] = groups.rows.at(i - 1).at(0).toInt();
        agruppen[i][2] = groups.rows.at(i - 1).at(1).toString().trimmed();
    }
    agruppen[ngruppencount + 1][2] = QStringLiteral("ohne Gruppenzuordnung");
    agruppen[ngruppencount + 2][2] = QStringLiteral("Gesamt");
    for (int i = 1; i <= ngruppencount + 2; ++i)
        agruppen[i][3] = 0;
    agz.assign(size_t(ngruppencount) + 3, {});
}

int bogruppenbelegung::getgruppenidx(qint64 grunr) const
{
    for (int i = 1; i <= ngruppencount; ++i)
        if (agruppen[i][1].toInt() == grunr)
            return i;
    // Number 0 and groups not in the list end up in the row for children without a group, so no
    // month is lost from the breakdown.
    return ngruppencount + 1;
}

void bogruppenbelegung::addkind(qint64 kindnr)
{
    if (lunread)
        return;
    qint64 group = 0;
    QDate groupEnd;
    // m counts months of the period while month and year follow the calendar: in mode "B" for
    // 2020, m = 1 is September 2020 and m = 5 is January 2021.
    int month = cmode == u"B" ? 9 : 1, year = nabryear;
    bool counted = false;
    for (int m = 1; m <= 12; ++m) {
        const int k = oKB->getmonatszeitkat(m);
        if (k > 0) {
            const QDate d = DateLastDayOfMonth(QDate(year, month, 1));
            // The group is looked up again only when none is known or its assignment ended before
            // the last day of this month. An assignment ending on 31 January still covers January
            // and is read anew for February; one without an end date serves the remaining months.
            if (group == 0 || (groupEnd.isValid() && groupEnd < d)) {
                QueryResult r;
                xdatareader dr;
                // Cleared before the read, so a month without an assignment does not inherit the
                // group that has ended.
                group = 0;
                groupEnd = QDate();
                dr.setfromfields(QStringLiteral("gk"), QStringLiteral("%d\\gruki gk"),
                                 QStringLiteral("gk.grunr, gk.gkbis"));
                dr.addwherestr(QStringLiteral("gk.kindnr = ? and gk.typ = ?"), {kindnr, QStringLiteral("1")});
                dr.addwherevalidonday(QStringLiteral("gk.gkvon"), QStringLiteral("gk.gkbis"), d);
                const ReadOutcome got = detail::readRows(dr, r);
                // Not counted as a child without a group: the figures are given up.
                if (got == ReadOutcome::Failed) {
                    lunread = true;
                    return;
                }
                if (got == ReadOutcome::Rows) {
                    group = r.rows.first().at(0).toInt();
                    groupEnd = r.rows.first().at(1).toDate();
                }
            }
            const int row = getgruppenidx(group);
            // Categories 2, 3 and 4 take sections 1 to 3; category 1 and those from 5 up share
            // section 4.
            const int s = k >= 2 && k <= 4 ? k - 1 : 4;
            // Each month is added to the group's row and to the total row. For k = 3 and m = 5, s
            // is 2, so columns 18 (month), 26 (section total), 57 (month over all sections) and 65
            // (grand total) go up by one.
            for (int target : {row, ngruppencount + 2}) {
                auto &z = agz[size_t(target)];
                z[(s - 1) * 13 + m] += 1;
                z[s * 13] += 1;
                z[52 + m] += 1;
                z[65] += 1;
                agruppen[target][3] = agruppen[target][3].toInt() + 1;
            }
            counted = true;
        }
        // Advances for months without a booking too, otherwise the calendar date would fall behind
        // m.
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    // A child counts once, however many months it has, and not at all without a booked month.
    if (counted)
        ++nkinder;
}

} // namespace kita
