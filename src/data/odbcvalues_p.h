#pragma once

// The typing of result values of the ODBC connection; nothing outside data/odbc*.cpp
// includes this.

#include "util/value.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <climits>
#include <sql.h>
#include <sqlext.h>

namespace kita::odbcdetail {

// The offsets from UTC of the local days of one result: each day's read once,
// every time of a day that keeps one offset throughout then made from it, a day
// with a change of summer time time by time.
class LocalDays
{
public:
    void clear()
    {
        m_offsets.clear();
        m_times.clear();
    }

    QDateTime at(const QDate &d, const QTime &t)
    {
        const qint64 day = d.toJulianDay();
        auto it = m_offsets.constFind(day);
        if (it == m_offsets.constEnd())
            it = m_offsets.insert(day, offsetOf(d));
        if (*it == kChanging)
            return QDateTime(d, t);
        constexpr qint64 kEpochDay = 2440588; // 1970-01-01
        const qint64 local = (day - kEpochDay) * 86400000 + t.msecsSinceStartOfDay();
        // Rows written in one go share their stamps: a time read before is taken again.
        const auto seen = m_times.constFind(local);
        if (seen != m_times.constEnd())
            return *seen;
        if (m_times.size() >= kTimesKept)
            m_times.clear();
        return *m_times.insert(local,
                               QDateTime::fromMSecsSinceEpoch(local - qint64(*it) * 1000, Qt::LocalTime));
    }

private:
    static constexpr int kChanging = INT_MIN;
    static constexpr qsizetype kTimesKept = 1 << 16;
    static int offsetOf(const QDate &d)
    {
        const QDateTime a(d, QTime(0, 0)), b(d, QTime(12, 0)), c(d, QTime(23, 59, 59));
        if (!a.isValid() || !b.isValid() || !c.isValid())
            return kChanging;
        const int o = a.offsetFromUtc();
        return o == b.offsetFromUtc() && o == c.offsetFromUtc() ? o : kChanging;
    }
    QHash<qint64, int> m_offsets;
    QHash<qint64, QDateTime> m_times;
};

// The program's type letter of a result column.
QChar letterOf(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale);

// Zero dates of MySQL ('0000-00-00') and NULL read as the empty date.
bool isText(SQLSMALLINT sqlType);

// Types whose values the server writes in ASCII (digits, signs, separators).
bool isAsciiText(SQLSMALLINT sqlType);

// Integer types, read as numbers.
bool isWholeNumber(SQLSMALLINT sqlType);

// A date of its parts, as the text of its fixed layout reads (a zero date: none).
QDate partsDate(int y, int m, int d);

// A time of its parts, as the text of its fixed layout reads; a local time that
// does not exist (in the change to summer time) goes the way of that text.
QDateTime partsDateTime(const SQL_TIMESTAMP_STRUCT &t, LocalDays &days);

// A value the driver handed over as text, typed by its column.
Value convert(const QString &text, SQLSMALLINT sqlType, SQLSMALLINT scale);

// A missing date reads as the empty date, as the local tables keep it.
Value nullOf(SQLSMALLINT sqlType);

} // namespace kita::odbcdetail
