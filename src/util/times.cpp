#include "util/times.h"

#include "util/appcontext.h"
#include "util/options.h"

#include <cmath>
#include <cstdlib>

namespace kita {

namespace {

QString pad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// The hhmm number of a time value: a number as it is, a text by its digits.
qint64 hhmm(const Value &time)
{
    if (time.isNull())
        return 0;
    if (!time.isString())
        return time.toInt();
    return timetonum(time.toString());
}

QChar timeSeparator()
{
    const QString opt = opt::timeseperator.value().toString().trimmed().toUpper();
    return opt == QStringLiteral("D") ? QLatin1Char(':') : QLatin1Char('.');
}

// Leading digits of a text as a number (0 when it does not start with one), as
// typed entries are read.
int leadingNumber(QStringView s)
{
    qint64 n = 0;
    for (QChar c : s) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
        if (n > 1000000)
            break; // far beyond any hour or minute; keeps the value in range
    }
    return int(n);
}

} // namespace

int timetomin(const Value &time)
{
    const qint64 t = hhmm(time);
    return int(t / 100 * 60 + t % 100);
}

int timetonum(const QString &time)
{
    qint64 n = 0;
    for (QChar c : time) {
        // The digits of a stored time are plain ones; only another character asks the
        // character tables whether it is a digit all the same.
        const char16_t u = c.unicode();
        const bool plain = u >= u'0' && u <= u'9';
        if (plain || (u > 127 && c.isDigit())) {
            n = n * 10 + (plain ? u - u'0' : c.digitValue());
            if (n > 100000000)
                break; // no time of day has that many digits
        }
    }
    return int(n);
}

int mintotime(int minutes)
{
    return minutes / 60 * 100 + minutes % 60;
}

QString mintotime(int minutes, const QString &format)
{
    if (format.trimmed().toUpper() == QStringLiteral("C"))
        return pad(minutes / 60, 2) + u':' + pad(minutes % 60, 2);
    return QString::number(mintotime(minutes));
}

QString mintotimeStr(int minutes)
{
    return QString::number(minutes / 60) + u':' + pad(minutes % 60, 2);
}

QString minToHStr(qint64 minutes)
{
    if (minutes == 0)
        return QString();
    // Hundredths of an hour = minutes * 5 / 3, rounded half away from zero.
    const qint64 a = std::llabs(minutes) * 5;
    const qint64 hundredths = a / 3 + ((a % 3) * 2 >= 3 ? 1 : 0);
    // Written from the end, digit by digit (the roster shows hundreds of these at
    // once): the two decimals, the comma, the whole hours with a point before every
    // third digit from the right, the sign.
    char16_t buffer[40];
    char16_t *const end = buffer + 40;
    char16_t *p = end;
    const qint64 cents = hundredths % 100;
    *--p = char16_t(u'0' + cents % 10);
    *--p = char16_t(u'0' + cents / 10);
    *--p = u',';
    qint64 whole = hundredths / 100;
    for (int digits = 0; digits == 0 || whole > 0; ++digits, whole /= 10) {
        if (digits > 0 && digits % 3 == 0)
            *--p = u'.';
        *--p = char16_t(u'0' + whole % 10);
    }
    if (minutes < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

QString mintostdmin(int minutes)
{
    if (minutes <= 0)
        return QString();
    const int h = minutes / 60;
    const int m = minutes % 60;
    QString hours =
        h > 0 ? QString::number(h) + (h == 1 ? QStringLiteral(" Stunde") : QStringLiteral(" Stunden"))
              : QString();
    QString mins =
        m > 0 ? QString::number(m) + (m == 1 ? QStringLiteral(" Minute") : QStringLiteral(" Minuten"))
              : QString();
    if (!hours.isEmpty() && !mins.isEmpty())
        return hours + QStringLiteral(" und ") + mins;
    return hours + mins;
}

namespace {

// The minutes of an hhmm number, as timetomin counts them.
int minutesOfHhmm(qint64 t)
{
    return int(t / 100 * 60 + t % 100);
}

int diffMinutesOfHhmm(qint64 begin, qint64 end)
{
    if (begin == 0 || end == 0)
        return 0;
    const int b = minutesOfHhmm(begin);
    const int e = minutesOfHhmm(end);
    return e < b ? e + 24 * 60 - b : e - b;
}

int diffMinutesInTimeSectOfHhmm(qint64 begin, qint64 end, qint64 from, qint64 to)
{
    if (begin == 0 || end == 0 || to == 0)
        return 0;
    const int f = minutesOfHhmm(from);
    const int t = minutesOfHhmm(to);
    if (t <= f)
        return 0;
    const int b = minutesOfHhmm(begin);
    int e = minutesOfHhmm(end);
    if (e < b)
        e += 24 * 60;
    if (e <= f || b >= t)
        return 0;
    return std::min(e, t) - std::max(b, f);
}

} // namespace

int diffMinutes(const Value &begin, const Value &end)
{
    return diffMinutesOfHhmm(hhmm(begin), hhmm(end));
}

int diffMinutesInTimeSect(const Value &begin, const Value &end, const Value &from, const Value &to)
{
    return diffMinutesInTimeSectOfHhmm(hhmm(begin), hhmm(end), hhmm(from), hhmm(to));
}

int diffMinutesHhmm(int begin, int end)
{
    return diffMinutesOfHhmm(begin, end);
}

int diffMinutesInTimeSectHhmm(int begin, int end, int from, int to)
{
    return diffMinutesInTimeSectOfHhmm(begin, end, from, to);
}

QString roundTime(const Value &time, int step)
{
    qint64 h = hhmm(time) / 100;
    qint64 m = hhmm(time) % 100;
    if (step == 5 || step == 15 || step == 30 || step == 60) {
        const qint64 rest = m % step;
        m -= rest;
        if (rest * 2 >= step)
            m += step;
        if (m >= 60) {
            h += m / 60;
            m %= 60;
        }
    }
    return pad(h, 2) + pad(m, 2);
}

Value getMinTime(const Value &t1, const Value &t2)
{
    const qint64 v2 = hhmm(t2);
    return v2 > 0 && v2 < hhmm(t1) ? t2 : t1;
}

Value getMaxTime(const Value &t1, const Value &t2)
{
    const qint64 v2 = hhmm(t2);
    return v2 > 0 && v2 > hhmm(t1) ? t2 : t1;
}

QString TimeToCF(const Value &time)
{
    const qint64 t = hhmm(time);
    if (t == 0)
        return QString();
    return pad(t / 100, 2) + u':' + pad(t % 100, 2);
}

QString FormatTime(const Value &time, const QString &pattern, bool showEmpty)
{
    const qint64 t = hhmm(time);
    if (t == 0 && !showEmpty)
        return QString();
    const qint64 h = t / 100;
    const qint64 m = t % 100;
    const QChar sep = timeSeparator();
    const QString p = pattern.isEmpty() ? QStringLiteral("s") + sep + QStringLiteral("mm") : pattern;

    QString out;
    qsizetype i = 0;
    while (i < p.size()) {
        const QStringView rest = QStringView(p).mid(i);
        if (rest.startsWith(QStringLiteral("ss"))) {
            out += pad(h, 2);
            i += 2;
        } else if (rest.startsWith(QStringLiteral("mm"))) {
            out += pad(m, 2);
            i += 2;
        } else if (rest.startsWith(QStringLiteral("s"))) {
            out += QString::number(h);
            i += 1;
        } else if (rest.startsWith(QStringLiteral("m"))) {
            // A lone "m" drops a full hour's minutes with the separator before them.
            if (m == 0 && out.endsWith(sep))
                out.chop(1);
            else
                out += pad(m, 2);
            i += 1;
        } else {
            out += p[i];
            i += 1;
        }
    }
    return out;
}

QString getinputtime(const QString &typed)
{
    const QString s = typed.left(5).trimmed();
    if (s.isEmpty())
        return QString();
    int hours = 0;
    int minutes = 0;
    qsizetype sepPos = s.indexOf(QLatin1Char(':'));
    if (sepPos < 0)
        sepPos = s.indexOf(QLatin1Char('.'));
    if (sepPos >= 0) {
        hours = leadingNumber(QStringView(s).left(sepPos));
        minutes = leadingNumber(QStringView(s).mid(sepPos + 1));
    } else if (s.size() <= 2) {
        hours = leadingNumber(s);
    } else if (s.size() == 3) {
        hours = leadingNumber(QStringView(s).left(1));
        minutes = leadingNumber(QStringView(s).mid(1));
    } else {
        hours = leadingNumber(QStringView(s).left(2));
        minutes = leadingNumber(QStringView(s).mid(2));
    }
    if (hours > 24 || minutes > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(hours, 2).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString StdToC(double hours, bool showZero)
{
    if (hours == 0 && !showZero)
        return QString();
    const double tenths = std::round(hours * 10.0);
    const qint64 n = qint64(std::llabs(qint64(tenths)));
    return (tenths < 0 ? QStringLiteral("-") : QStringLiteral("")) + QString::number(n / 10) + u',' +
           QString::number(n % 10);
}

} // namespace kita
