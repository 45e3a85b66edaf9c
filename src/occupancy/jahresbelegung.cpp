/*
 * Reads the children of a group, or of all groups, with their bookings in one query and turns the
 * rows into bars per child, cut to the displayed window. The rows arrive sorted by child and with
 * the newest booking first, and the loops depend on that order.
 */
#include "occupancy/jahresbelegung.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "util/messages.h"

namespace kita {

QDate bojahresbelegung::windowbegin() const
{
    // The monthly plan covers sixteen months, July to October of the next year; otherwise it is
    // the twelve from September to August.
    return lmonatsplan ? QDate(nkitayear, 7, 1) : QDate(nkitayear, 9, 1);
}

QDate bojahresbelegung::windowend() const
{
    return lmonatsplan ? QDate(nkitayear + 1, 10, 31) : QDate(nkitayear + 1, 8, 31);
}

bool bojahresbelegung::showbelegung()
{
    const QDate beg = windowbegin(), end = windowend();
    Session *s = currentSession();
    QueryResult rows;
    if (s && s->isOpen()) {
        xdatareader dr;
        dr.setfromfields(
            QStringLiteral("ki"),
            QStringLiteral("%d\\kind k left join %d\\belegung b on b.kindnr = k.kindnr"),
            QStringLiteral("k.kindnr, k.name, k.vorname, k.aufndat, k.austrdat, b.idnr, b.belvon, "
                           "b.belbis, b.zeiten"));
        if (ngrunr > 0)
            dr.addwherestr(QStringLiteral("k.grunr = ?"), {ngrunr});
        dr.addwherevalidondate(QStringLiteral("k.aufndat"), QStringLiteral("k.austrdat"), beg, Value(end));
        // A child without any booking is listed too.
        dr.addwherestr(
            QStringLiteral("(b.idnr is null or (b.belvon <= ? and (b.belbis >= ? or b.belbis = ? or "
                           "b.belbis is null)))"),
            {end, beg, Value(QDate())});
        dr.setorder(QStringLiteral("k.name, k.vorname, k.kindnr, b.belvon desc"));
        // No children is a finding about the group; a read that failed is told by the reader
        // and is no such finding.
        if (dr.readrowsascursor(rows) == ReadOutcome::Failed)
            return false;
    }
    // Without an open session rows is empty as well and ends here. kinder is cleared further down,
    // so a failed call keeps the earlier list.
    if (rows.size() == 0) {
        MsgInfo(ngrunr > 0 ? QStringLiteral("Der Gruppe sind keine Kinder zugeordnet!")
                           : QStringLiteral("Keine aktiven Kinder gefunden!"));
        return false;
    }
    kinder.clear();
    // The inner loop moves r on past the rows of one child, which is why there is no increment
    // here.
    for (int r = 0; r < rows.size();) {
        const qint64 kindnr = rows.value(r, QStringLiteral("kindnr")).toInt();
        JahresbelegungKind k;
        k.kindnr = kindnr;
        k.name = rows.value(r, QStringLiteral("name")).toString().trimmed();
        k.vorname = rows.value(r, QStringLiteral("vorname")).toString().trimmed();
        const QDate leave = rows.value(r, QStringLiteral("austrdat")).toDate();
        // last is the latest day a bar may still reach. It starts at the leaving date or the
        // window's end, whichever is earlier.
        QDate last = leave.isValid() && leave < end ? leave : end;
        bool done = false;
        for (; r < rows.size() && rows.value(r, QStringLiteral("kindnr")).toInt() == kindnr; ++r) {
            if (done)
                continue; // older than the booking the window begins with
            const QDate von = rows.value(r, QStringLiteral("belvon")).toDate();
            const QDate bis = rows.value(r, QStringLiteral("belbis")).toDate();
            // A booking that begins on or before the window's first day covers its start, so older
            // ones no longer count.
            if (!von.isValid() || von <= beg)
                done = true;
            QString zeiten = rows.value(r, QStringLiteral("zeiten")).toString();
            // Times made up of separators alone count as empty and give no bar.
            zeiten.remove(u'|').remove(u'#').remove(u' ');
            if (!von.isValid() || zeiten.isEmpty() || von > last)
                continue;
            JahresbelegungKind::Bar b;
            b.from = qMax(von, beg);
            b.to = bis.isValid() ? qMin(bis, last) : last;
            b.belegungnr = rows.value(r, QStringLiteral("idnr")).toInt();
            if (b.to >= b.from)
                k.bars << b;
            // The next row is older and must end the day before this one begins: with a booking
            // from 1 January, an open one from September stops on 31 December.
            last = b.from.addDays(-1);
        }
        kinder << k;
    }
    return true;
}

} // namespace kita
