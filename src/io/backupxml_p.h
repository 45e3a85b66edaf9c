#pragma once

// What the parts of the XML backup set writer share; nothing outside
// io/backupxml*.cpp includes this.

#include "util/value.h"

#include <QChar>
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>

namespace kita::backupxmldetail {

// The characters of a number, built from the right end of a small buffer.
struct Digits
{
    char buf[48];
    int start = sizeof buf;
    void put(char c) { buf[--start] = c; }
    const char *data() const { return buf + start; }
    int size() const { return int(sizeof buf) - start; }
};

// The digits of a whole number, with a leading minus sign when negative.
Digits wholeDigits(qint64 n);
// units at 10^scaleDigits with exactly `decimals` decimals and a decimal comma.
Digits fixedDigits(qint64 units, int scaleDigits, int decimals);
// A number of type N or I as the set writes it: whole values as digits, others
// with four decimals right-aligned to 14 characters (width). False for
// infinities and NaN, which give an element without content.
bool numberDigits(double v, Digits &out, int &width);

// What a character of a text stands as in a set (the five entities; in
// Windows-1252 sets also "\\" for "\" and "\n" for a line break); nullptr when it
// stands as it is.
inline const char *replacementOf(char16_t c, bool utf8)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'"':
        return "&quot;";
    case u'\'':
        return "&apos;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'\\':
        return utf8 ? nullptr : "\\\\";
    case u'\r':
    case u'\n':
        return utf8 ? nullptr : "\\n";
    default:
        return nullptr;
    }
}

// The element text of one value appended to out; false when the element is left
// out. See backupValueText.
bool appendValueText(QString &out, const Value &v, QChar type, bool utf8, bool clean);
// The element of a date stored as "yyyy-MM-dd..." (what the database layer
// reads as that date): 1 written, 0 left out (no such day), -1 not of that form.
int appendStoredDate(QString &out, const QString &t, const QString &open, const QString &close);

// Whether Windows-1252 sets leave out control characters (the "cleanxml" option).
bool cleanXml();

// One cell by the byte path: 1 written (with its tags), 0 left out, -1 left
// to the general way (out unchanged then).
int appendCellBytes(std::string &out, sqlite3_value *v, int storage, char type, const std::string &open,
                    const std::string &close, bool utf8, bool clean);

} // namespace kita::backupxmldetail
