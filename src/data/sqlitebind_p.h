#pragma once

// How the local connection binds values to its statements; nothing outside
// data/sqlite*.cpp includes this.

#include "util/value.h"

#include <QString>
#include <string>

struct sqlite3_stmt;

namespace kita {

// The bytes of the text bound at one place of a statement, kept where the engine reads
// them, and for a date or a time which one they are: the same one bound again (the
// stamps of every row of a run) is bound from them without being written anew. What the
// place holds is noted as well: the engine keeps a place's value from run to run, and
// the same text or whole number bound again (the counter's name, a row's constant
// fields) is left as it is.
struct BoundText
{
    std::string bytes;
    char kind = 0; // 'D' or 'T' for the text of a date or time, 0 for any other
    qint64 day = 0;
    int msecs = 0;
    // 't': the place holds the bytes above; 'i': the whole number below; 0: not known
    // (another value, none yet, or bindings cleared).
    char holds = 0;
    qint64 number = 0;
    // The text the bytes were written from, kept shared: the same text bound again (a
    // constant of the caller, the counter's name) is not written anew. Its characters
    // cannot change while it is kept here: a text shared is copied before it is changed
    // (and the program makes no text over characters it does not own).
    QString source;
};

// Whether the place holds the whole number n as it was bound last.
inline bool holdsNumber(const BoundText &kept, qint64 n)
{
    return kept.holds == 'i' && kept.number == n;
}

// Whether the place's bytes were written from t's own characters (its text kept shared).
inline bool writtenFrom(const BoundText &kept, const QString &t)
{
    return !kept.source.isNull() && kept.source.constData() == t.constData() &&
           kept.source.size() == t.size();
}

// Whether the place holds v as it was bound last: the same whole number, or a text
// from the same characters. Asked before each bind, so that the fields a row shares
// with the one before (its constants, the user, the client) cost no call.
inline bool holdsAlready(const BoundText &kept, const Value &v)
{
    const auto &s = v.storage();
    switch (s.index()) {
    case 1:
        return holdsNumber(kept, *std::get_if<1>(&s) ? 1 : 0);
    case 2:
        return holdsNumber(kept, *std::get_if<2>(&s));
    case 4:
        return holdsNumber(kept, std::get_if<4>(&s)->units());
    case 7:
        return kept.holds == 't' && writtenFrom(kept, *std::get_if<7>(&s));
    default:
        return false;
    }
}

// Binds a value as the connection stores it (see SqliteConnection); a text, date or
// time from kept when given, else copied by the engine. The engine's result code.
int bindValue(sqlite3_stmt *st, int place, const Value &v, BoundText *kept = nullptr);

} // namespace kita
