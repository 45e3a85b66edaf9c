/*
 * Splits the entry at its first point, or by its length when there is none, and then checks both
 * numbers.
 */
#include "ui/daymonth.h"

namespace kita {

bool parseDayMonth(const QString &entry, int *day, int *month)
{
    const QString t = entry.trimmed();
    QString d, m;
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0) {
        d = t.left(point);
        m = t.mid(point + 1);
        // "05.07." shows the stored pair: the closing point belongs to it.
        if (m.endsWith(u'.'))
            m.chop(1);
    } else if (t.size() >= 4) {
        // Characters after the fourth are ignored, so "24122024" reads as day 24, month 12.
        d = t.left(2);
        m = t.mid(2, 2);
    } else {
        d = t.left(1);
        m = t.mid(1);
    }
    bool okDay = false, okMonth = false;
    *day = d.trimmed().toInt(&okDay);
    *month = m.trimmed().toInt(&okMonth);
    // Numbers out of range are still handed back: "32.5" fails with day 32 and month 5.
    if (!okDay || !okMonth || *day < 1 || *day > 31 || *month < 1 || *month > 12) {
        *day = okDay ? *day : 0;
        *month = okMonth ? *month : 0;
        return false;
    }
    return true;
}

} // namespace kita
