#include "data/sqlitebind_p.h"

#include <QByteArray>
#include <sqlite3.h>

namespace kita {

namespace {

// Writes the two digits of v (0..99) into out, a pair at a time: a date is bound for
// every record written, and QDate::toString costs more than the statement's step.
void putTwoDigits(char *out, int v)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    out[0] = kPairs[2 * v];
    out[1] = kPairs[2 * v + 1];
}

// "yyyy-mm-dd" into out (10 characters); false for a year outside 1..9999, which
// QDate::toString writes in its own way. The day is reckoned from its Julian day
// number in the Gregorian calendar QDate keeps (QDate::getDate takes longer than the
// rest of the bind).
bool putDate(char *out, const QDate &d)
{
    constexpr qint64 kFirst = 1721426; // 0001-01-01
    constexpr qint64 kLast = 5373484;  // 9999-12-31
    const qint64 jd = d.toJulianDay();
    if (jd < kFirst || jd > kLast)
        return false;
    // Days from 0000-03-01: a year of the count runs from March, its leap day last.
    const int z = int(jd - kFirst + 306);
    const int era = z / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const int y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    putTwoDigits(out, y / 100);
    putTwoDigits(out + 2, y % 100);
    out[4] = '-';
    putTwoDigits(out + 5, m);
    out[7] = '-';
    putTwoDigits(out + 8, day);
    return true;
}

// Binds the bytes of a text: copied by the engine, or, with a buffer kept by the
// statement for the place, copied into that buffer (which keeps its room from row
// to row) and bound from there.
int bindKept(sqlite3_stmt *st, int place, BoundText &kept)
{
    if (kept.holds == 't')
        return SQLITE_OK;
    const int rc = sqlite3_bind_text(st, place, kept.bytes.data(), int(kept.bytes.size()), SQLITE_STATIC);
    kept.holds = rc == SQLITE_OK ? 't' : 0;
    return rc;
}

int bindBytes(sqlite3_stmt *st, int place, const char *p, int n, BoundText *kept)
{
    if (!kept)
        return sqlite3_bind_text(st, place, p, n, SQLITE_TRANSIENT);
    // The same bytes stay where they are (and still are the text of the date or time
    // they were).
    if (kept->bytes.size() != size_t(n) || kept->bytes.compare(0, size_t(n), p, size_t(n)) != 0) {
        kept->bytes.assign(p, size_t(n));
        kept->kind = 0;
        kept->holds = 0;
        kept->source = QString();
    }
    return bindKept(st, place, *kept);
}

int bindNumber(sqlite3_stmt *st, int place, qint64 n, BoundText *kept)
{
    if (!kept)
        return sqlite3_bind_int64(st, place, n);
    if (holdsNumber(*kept, n))
        return SQLITE_OK;
    const int rc = sqlite3_bind_int64(st, place, n);
    kept->holds = rc == SQLITE_OK ? 'i' : 0;
    kept->number = n;
    return rc;
}

// Any other value bound at the place.
void forget(BoundText *kept)
{
    if (kept)
        kept->holds = 0;
}

bool keeps(const BoundText *kept, char kind, qint64 day, int msecs)
{
    return kept && kept->kind == kind && kept->day == day && kept->msecs == msecs;
}

void markKept(BoundText *kept, char kind, qint64 day, int msecs)
{
    if (!kept)
        return;
    kept->kind = kind;
    kept->day = day;
    kept->msecs = msecs;
}

int bindDate(sqlite3_stmt *st, int place, const QDate &d, BoundText *kept)
{
    if (!d.isValid()) {
        forget(kept);
        return sqlite3_bind_text(st, place, "", 0, SQLITE_STATIC);
    }
    const qint64 day = d.toJulianDay();
    if (keeps(kept, 'D', day, 0))
        return bindKept(st, place, *kept);
    char buf[10];
    int rc = SQLITE_OK;
    if (putDate(buf, d)) {
        rc = bindBytes(st, place, buf, 10, kept);
    } else {
        const QByteArray b = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        rc = bindBytes(st, place, b.constData(), int(b.size()), kept);
    }
    markKept(kept, 'D', day, 0);
    return rc;
}

int bindDateTime(sqlite3_stmt *st, int place, const QDateTime &dt, BoundText *kept)
{
    if (!dt.isValid()) {
        forget(kept);
        return sqlite3_bind_text(st, place, "", 0, SQLITE_STATIC);
    }
    const QDate d = dt.date();
    const QTime t = dt.time();
    const qint64 day = d.toJulianDay();
    const int msecs = t.msecsSinceStartOfDay();
    if (keeps(kept, 'T', day, msecs))
        return bindKept(st, place, *kept);
    char buf[19];
    int rc = SQLITE_OK;
    if (putDate(buf, d)) {
        buf[10] = ' ';
        putTwoDigits(buf + 11, t.hour());
        buf[13] = ':';
        putTwoDigits(buf + 14, t.minute());
        buf[16] = ':';
        putTwoDigits(buf + 17, t.second());
        rc = bindBytes(st, place, buf, 19, kept);
    } else {
        const QByteArray b = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        rc = bindBytes(st, place, b.constData(), int(b.size()), kept);
    }
    markKept(kept, 'T', day, msecs);
    return rc;
}

} // namespace

int bindValue(sqlite3_stmt *st, int place, const Value &v, BoundText *kept)
{
    const auto &s = v.storage();
    auto bindTextBytes = [&](const QString &t) {
        // A short text without surrogates is written as UTF-8 on the stack: the engine
        // copies it anyway, and most texts bound are short.
        constexpr qsizetype kShort = 128;
        if (t.size() <= kShort) {
            char buf[3 * kShort];
            int n = 0;
            bool plain = true;
            for (const QChar ch : t) {
                const char16_t u = ch.unicode();
                if (u < 0x80) {
                    buf[n++] = char(u);
                } else if (u < 0x800) {
                    buf[n++] = char(0xC0 | (u >> 6));
                    buf[n++] = char(0x80 | (u & 0x3F));
                } else if (ch.isSurrogate()) {
                    plain = false;
                    break;
                } else {
                    buf[n++] = char(0xE0 | (u >> 12));
                    buf[n++] = char(0x80 | ((u >> 6) & 0x3F));
                    buf[n++] = char(0x80 | (u & 0x3F));
                }
            }
            if (plain)
                return bindBytes(st, place, buf, n, kept);
        }
        const QByteArray b = t.toUtf8();
        return bindBytes(st, place, b.constData(), int(b.size()), kept);
    };
    auto bindText = [&](const QString &t) {
        if (kept && writtenFrom(*kept, t))
            return bindKept(st, place, *kept);
        const int rc = bindTextBytes(t);
        if (kept && rc == SQLITE_OK)
            kept->source = t;
        return rc;
    };
    switch (s.index()) {
    case 0:
        forget(kept);
        return sqlite3_bind_null(st, place);
    case 1:
        return bindNumber(st, place, std::get<bool>(s) ? 1 : 0, kept);
    case 2:
        return bindNumber(st, place, std::get<qint64>(s), kept);
    case 3:
        forget(kept);
        return sqlite3_bind_double(st, place, std::get<double>(s));
    case 4:
        return bindNumber(st, place, std::get<Money>(s).units(), kept);
    case 5:
        return bindDate(st, place, std::get<QDate>(s), kept);
    case 6:
        return bindDateTime(st, place, std::get<QDateTime>(s), kept);
    default:
        return bindText(std::get<QString>(s));
    }
}

} // namespace kita
