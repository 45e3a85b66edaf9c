#include "io/backupxml_p.h"

#include <QDate>
#include <QDateTime>
#include <initializer_list>
#include <sqlite3.h>
#include <string>

// Cells straight from SQLite's storage as the bytes of a set.

namespace kita::backupxmldetail {

namespace {

// Length of a UTF-8 sequence at p (at most n bytes) that the byte path copies
// unchanged into a UTF-8 set, 0 for anything it leaves to the general way
// (malformed sequences, the block of U+F000 upwards with the byte-order mark and
// the non-characters, four-byte sequences).
inline size_t plainUtf8(const unsigned char *p, size_t n)
{
    const unsigned char c = p[0];
    auto cont = [&](size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEE) {
        if (!cont(1) || !cont(2))
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F))
            return 0;
        return 3;
    }
    return 0;
}

// A text cell: 1 written, 0 left out (only blanks, tabs and line breaks), -1
// left to the general way (out unchanged then).
int appendTextBytes(std::string &out, const unsigned char *p, size_t n, bool utf8, bool clean)
{
    size_t k = 0;
    while (k < n && (p[k] == ' ' || p[k] == '\t' || p[k] == '\r' || p[k] == '\n'))
        ++k;
    if (k == n)
        return 0;
    size_t b = 0, e = n;
    while (b < e && p[b] == ' ')
        ++b;
    while (e > b && p[e - 1] == ' ')
        --e;
    const size_t mark = out.size();
    size_t run = b; // start of the bytes not yet copied
    auto copyRun = [&](size_t to) {
        if (to > run)
            out.append(reinterpret_cast<const char *>(p) + run, to - run);
    };
    for (size_t i = b; i < e; ++i) {
        const unsigned char c = p[i];
        if (c >= 0x80) {
            if (utf8) {
                const size_t len = plainUtf8(p + i, e - i);
                if (!len) {
                    out.resize(mark);
                    return -1;
                }
                i += len - 1;
                continue;
            }
            // U+00A0..U+00FF are the same byte in Windows-1252.
            if (i + 1 < e && ((c == 0xC2 && p[i + 1] >= 0xA0 && p[i + 1] <= 0xBF) ||
                              (c == 0xC3 && p[i + 1] >= 0x80 && p[i + 1] <= 0xBF))) {
                copyRun(i);
                out += char(c == 0xC2 ? p[i + 1] : p[i + 1] + 0x40);
                ++i;
                run = i + 1;
                continue;
            }
            out.resize(mark);
            return -1;
        }
        // Control characters but tab and line breaks are left to the general way.
        if (!utf8 && (c == 0 || (clean && c < 32 && c != '\t' && c != '\r' && c != '\n'))) {
            out.resize(mark);
            return -1;
        }
        const char *rep = replacementOf(c, utf8);
        if (!rep)
            continue;
        copyRun(i);
        out += rep;
        if ((c == '\r' || c == '\n') && i + 1 < e) {
            const unsigned char nx = p[i + 1];
            if ((nx == '\r' || nx == '\n') && nx != c)
                ++i;
        }
        run = i + 1;
    }
    copyRun(e);
    return 1;
}

inline void appendTwoBytes(std::string &out, int n)
{
    out += char('0' + n / 10);
    out += char('0' + n % 10);
}

inline void appendDateBytes(std::string &out, int y, int m, int d)
{
    appendTwoBytes(out, d);
    out += '.';
    appendTwoBytes(out, m);
    out += '.';
    appendTwoBytes(out, y / 100);
    appendTwoBytes(out, y % 100);
}

// Digits at p[i] for each i, as a number; -1 when one is not a digit.
inline int digitsAt(const unsigned char *p, std::initializer_list<int> at)
{
    int v = 0;
    for (int i : at) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// A date stored as "yyyy-MM-dd...": 1 written, 0 left out (no such day), -1
// not of that form.
int appendStoredDateBytes(std::string &out, const unsigned char *p, size_t n)
{
    if (!p || n < 10 || p[4] != '-' || p[7] != '-')
        return -1;
    const int y = digitsAt(p, {0, 1, 2, 3}), m = digitsAt(p, {5, 6}), d = digitsAt(p, {8, 9});
    if (y < 0 || m < 0 || d < 0)
        return -1;
    if (y < 1 || !QDate::isValid(y, m, d))
        return 0;
    appendDateBytes(out, y, m, d);
    return 1;
}

// A date and time stored as "yyyy-MM-dd hh:mm:ss...": 1 written, 0 left out
// (the empty text), -1 left to the general way (other forms, and times the local
// clock does not have as written).
int appendStoredDateTimeBytes(std::string &out, const unsigned char *p, size_t n)
{
    if (n == 0)
        return 0;
    if (n < 19 || p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':')
        return -1;
    const int y = digitsAt(p, {0, 1, 2, 3}), mo = digitsAt(p, {5, 6}), d = digitsAt(p, {8, 9});
    const int h = digitsAt(p, {11, 12}), mi = digitsAt(p, {14, 15}), sec = digitsAt(p, {17, 18});
    if (y < 1 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || !QDate::isValid(y, mo, d) ||
        !QTime::isValid(h, mi, sec))
        return -1;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    const QDateTime dt(date, time);
    if (!dt.isValid() || dt.date() != date || dt.time() != time)
        return -1;
    appendDateBytes(out, y, mo, d);
    out += ' ';
    appendTwoBytes(out, h);
    out += ':';
    appendTwoBytes(out, mi);
    out += ':';
    appendTwoBytes(out, sec);
    return 1;
}

inline void appendDigits(std::string &out, const Digits &d, int width = 0)
{
    if (d.size() < width)
        out.append(size_t(width - d.size()), ' ');
    out.append(d.data(), size_t(d.size()));
}

} // namespace

// One cell by the byte path: 1 written (with its tags), 0 left out, -1 left
// to the general way (out unchanged then).
int appendCellBytes(std::string &out, sqlite3_value *v, int storage, char type, const std::string &open,
                    const std::string &close, bool utf8, bool clean)
{
    switch (type) {
    case 'C':
    case 'M':
    case 'X': {
        const auto *p = sqlite3_value_text(v);
        const size_t n = size_t(sqlite3_value_bytes(v));
        if (!p)
            return -1;
        const size_t mark = out.size();
        out += open;
        const int r = appendTextBytes(out, p, n, utf8, clean);
        if (r > 0)
            out += close;
        else
            out.resize(mark);
        return r;
    }
    case 'L':
        if (storage == SQLITE_INTEGER) {
            if (sqlite3_value_int64(v) == 0)
                return 0;
        } else if (storage == SQLITE_FLOAT) {
            if (!(sqlite3_value_double(v) != 0.0))
                return 0;
        } else {
            return -1;
        }
        out += open;
        out += ".T.";
        out += close;
        return 1;
    case 'I':
    case 'N': {
        if (storage == SQLITE_INTEGER || (type == 'I' && storage == SQLITE_FLOAT)) {
            const qint64 n = storage == SQLITE_INTEGER ? qint64(sqlite3_value_int64(v))
                                                       : qint64(std::llround(sqlite3_value_double(v)));
            if (n == 0)
                return 0;
            out += open;
            appendDigits(out, wholeDigits(n));
            out += close;
            return 1;
        }
        if (storage != SQLITE_FLOAT)
            return -1;
        const double x = sqlite3_value_double(v);
        if (x == 0)
            return 0;
        out += open;
        Digits d;
        int width = 0;
        if (numberDigits(x, d, width))
            appendDigits(out, d, width);
        out += close;
        return 1;
    }
    case 'Y': {
        if (storage != SQLITE_INTEGER)
            return -1;
        const qint64 units = sqlite3_value_int64(v);
        if (units == 0)
            return 0;
        out += open;
        if (units % 100 == 0)
            appendDigits(out, fixedDigits(units, 4, 2), 12);
        else
            appendDigits(out, fixedDigits(units, 4, 4), 14);
        out += close;
        return 1;
    }
    case 'D': {
        const auto *p = sqlite3_value_text(v);
        const size_t n = size_t(sqlite3_value_bytes(v));
        if (n == 0 && p)
            return storage == SQLITE_TEXT ? 0 : -1;
        const size_t mark = out.size();
        out += open;
        const int r = appendStoredDateBytes(out, p, n);
        if (r > 0)
            out += close;
        else
            out.resize(mark);
        return r;
    }
    case 'T': {
        if (storage != SQLITE_TEXT)
            return 0;
        const auto *p = sqlite3_value_text(v);
        const size_t n = size_t(sqlite3_value_bytes(v));
        if (n == 0)
            return 0;
        const size_t mark = out.size();
        out += open;
        const int r = appendStoredDateTimeBytes(out, p, n);
        if (r > 0)
            out += close;
        else
            out.resize(mark);
        return r;
    }
    default:
        return -1;
    }
}

} // namespace kita::backupxmldetail
