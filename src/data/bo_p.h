#pragma once

// What the parts of xbo share; nothing outside data/bo*.cpp includes this.

#include "data/bo.h"
#include "util/value.h"

#include <QChar>
#include <QString>

namespace kita {

// kUpdate stores a row under the key it has; kUpdateKey gives it another key as well;
// kSelectLocked reads a row locked for the store that follows.
enum StmtId { kSelect, kInsert, kUpdate, kUpdateKey, kExists, kDelete, kSelectLocked, kStmtCount };

namespace bodetail {

QString quoteName(const QString &name);
// Texts of fixed width are stored without trailing blanks and cut to their width,
// as the table engine keeps them; memos travel unchanged.
Value storageValue(const BoField &f, const Value &v);
// Whether storageValue(f, v) binds as v itself: a record's values mostly are stored as they
// are, and a copy of each for every row written is not made then.
inline bool storedAsIs(QChar type, int width, const Value &v)
{
    if (type != u'C')
        return !v.isNull();
    if (!v.isString())
        return false;
    const QString &s = std::get<QString>(v.storage());
    return (width <= 0 || s.size() <= width) && (s.isEmpty() || s.back() != u' ');
}
bool isNumericType(QChar t);
// Whether the key mode holds a letter, or begins with it: the mode is a few letters,
// looked at several times for every record written.
inline bool modeHas(const QString &mode, char16_t letter)
{
    for (const QChar c : mode)
        if (c.unicode() == letter)
            return true;
    return false;
}
// Whether the object's mode is the server's ("o"): asked at every statement.
inline bool onServer(const QString &cmode)
{
    return cmode.size() == 1 && cmode.front() == u'o';
}
inline bool modeStarts(const QString &mode, char16_t letter)
{
    return !mode.isEmpty() && mode.front().unicode() == letter;
}

} // namespace bodetail

} // namespace kita
