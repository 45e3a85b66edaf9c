#include "data/odbcvalues_p.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <climits>

// The values of the ODBC connection's results: the server's types as the program's
// letters, and the texts and parts the driver hands over as typed values.

namespace kita::odbcdetail {

namespace {

// n digits at p as a number; -1 when one of them is no digit.
int digits(const QChar *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-mm-dd" at the start of t read by hand; an invalid date when t does not
// start so. The server sends every date in this layout, for every row.
// *layout tells whether t starts with the layout at all (a zero date '0000-00-00' does).
QDate fixedDate(const QString &t, bool *layout = nullptr)
{
    if (layout)
        *layout = false;
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return QDate();
    const int y = digits(t.constData(), 4), m = digits(t.constData() + 5, 2),
              d = digits(t.constData() + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    if (layout)
        *layout = true;
    return QDate(y, m, d);
}

// A decimal number the server writes ("-12.3400") read by hand, any other text by
// QString::toDouble; both give the nearest double.
double decimalValue(const QString &text)
{
    const QString t = text.trimmed();
    char buf[64];
    const qsizetype n = t.size();
    bool plain = n > 0 && n < qsizetype(sizeof buf);
    bool point = false;
    for (qsizetype i = 0; plain && i < n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            buf[i] = char(c);
        } else if (c == u'-' && i == 0 && n > 1) {
            buf[i] = '-';
        } else if (c == u'.' && !point && i > 0 && i + 1 < n && t.at(i - 1) != u'-') {
            buf[i] = '.';
            point = true;
        } else {
            plain = false;
        }
    }
    double v = 0;
    if (plain && std::from_chars(buf, buf + n, v).ec == std::errc())
        return v;
    return t.toDouble();
}

// A valid date or time of the fixed layout is taken as read by hand; every other
// text as fromString reads it.
QDate parseDate(const QString &t)
{
    bool layout = false;
    const QDate fixed = fixedDate(t, &layout);
    if (layout)
        return fixed; // valid, or no date (fromString reads no other from digits of the layout)
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : QDate();
}

QDateTime parseDateTime(const QString &t)
{
    bool layout = false;
    const QDate day = fixedDate(t, &layout);
    if (layout && !day.isValid())
        return QDateTime(); // a zero date: no date, whatever the time
    if (t.size() >= 19 && t.at(10) == u' ' && t.at(13) == u':' && t.at(16) == u':') {
        const QDate d = day;
        const int h = digits(t.constData() + 11, 2), m = digits(t.constData() + 14, 2),
                  sec = digits(t.constData() + 17, 2);
        if (d.isValid() && h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec)) {
            const QDateTime dt(d, QTime(h, m, sec));
            if (dt.isValid())
                return dt;
        }
    }
    const QString s = t.left(19);
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(parseDate(s), QTime(0, 0));
    return dt.date().isValid() ? dt : QDateTime();
}

} // namespace

QChar letterOf(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return (size == 0 || size > 65535) ? QChar(u'M') : QChar(u'C');
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return u'M';
    case SQL_BIT:
        return u'L';
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return u'I';
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return scale == 0 ? QChar(u'I') : QChar(u'N');
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return u'N';
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return u'D';
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return u'T';
    default:
        return u'C';
    }
}

// Zero dates of MySQL ('0000-00-00') and NULL read as the empty date.
bool isText(SQLSMALLINT sqlType)
{
    return sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR ||
           sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_WLONGVARCHAR;
}

// Types whose values the server writes in ASCII (digits, signs, separators).
bool isAsciiText(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TYPE_DATE:
    case SQL_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_BIT:
        return true;
    default:
        return false;
    }
}

bool isWholeNumber(SQLSMALLINT sqlType)
{
    return sqlType == SQL_TINYINT || sqlType == SQL_SMALLINT || sqlType == SQL_INTEGER ||
           sqlType == SQL_BIGINT;
}

// A date of its parts, as the text of its fixed layout reads (a zero date: none).
QDate partsDate(int y, int m, int d)
{
    if (y < 0 || y > 9999 || m < 0 || m > 99 || d < 0 || d > 99)
        return QDate();
    return QDate(y, m, d);
}

// A time of its parts, as the text of its fixed layout reads; a local time that
// does not exist (in the change to summer time) goes the way of that text.
QDateTime partsDateTime(const SQL_TIMESTAMP_STRUCT &t, LocalDays &days)
{
    const QDate d = partsDate(t.year, t.month, t.day);
    if (!d.isValid())
        return QDateTime();
    if (QTime::isValid(t.hour, t.minute, t.second)) {
        const QDateTime dt = days.at(d, QTime(t.hour, t.minute, t.second));
        if (dt.isValid())
            return dt;
    }
    return parseDateTime(QString::asprintf("%04d-%02d-%02d %02u:%02u:%02u", d.year(), d.month(), d.day(),
                                           unsigned(t.hour), unsigned(t.minute), unsigned(t.second)));
}

Value convert(const QString &text, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    switch (sqlType) {
    case SQL_BIT:
        return Value(text.trimmed() != u"0" && !text.trimmed().isEmpty());
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Value(text.trimmed().toLongLong());
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        if (scale == 0)
            return Value(text.trimmed().toLongLong());
        return Value(decimalValue(text));
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Value(text.trimmed().toDouble());
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Value(parseDate(text));
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return Value(parseDateTime(text));
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return Value::memo(text);
    default:
        return Value(text);
    }
}

// A missing date reads as the empty date, as the local tables keep it.
Value nullOf(SQLSMALLINT sqlType)
{
    if (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE)
        return Value(QDate());
    if (sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_TIMESTAMP)
        return Value(QDateTime());
    return Value();
}

} // namespace kita::odbcdetail
