/*
 * Maps weekday and time of day to a moment on the schedule; transform joins the date and the hour
 * that the two other methods derive through split.
 */
#include "occupancy/wochenplan.h"

#include "util/times.h"

namespace kita {

namespace {

// Hours after 06:00 (0..14) and minutes of a time, outside 06:00 to 20:00 taken as
// the nearer bound.
void split(const QString &time, int &h, int &m)
{
    const int t = qBound(600, timetonum(time), 2000);
    h = t / 100 - 6;
    m = t % 100;
}

} // namespace

QDate smwochenplanaxis::transformdate(const QString &time, int weekday) const
{
    int h = 0, m = 0;
    split(time, h, m);
    // "0930" on weekday 2 splits into h 3 and m 30, so 7 + 1 = 8 days after drefdate.
    return drefdate.addDays(weekday * 7 - 7 + h / 2);
}

QString smwochenplanaxis::transformtime(const QString &time)
{
    int h = 0, m = 0;
    split(time, h, m);
    // An odd h is the column's second clock hour: "0930" gives 30 / 5 + 12 = 18, so "1800".
    const int hour = m / 5 + (h % 2 == 1 ? 12 : 0);
    return QStringLiteral("%1").arg(hour, 2, 10, QChar(u'0')) + QStringLiteral("00");
}

QDateTime smwochenplanaxis::transform(int minutes, int weekday) const
{
    const QString t = QStringLiteral("%1").arg(mintotime(minutes), 4, 10, QChar(u'0'));
    return QDateTime(transformdate(t, weekday), QTime(transformtime(t).left(2).toInt(), 0));
}

} // namespace kita
