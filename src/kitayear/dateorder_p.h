#pragma once

#include <QDate>

namespace kita::detail {

// The later and the earlier of two dates, where an empty date gives way to the other.
inline QDate laterOf(const QDate &a, const QDate &b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a > b ? a : b;
}
inline QDate earlierOf(const QDate &a, const QDate &b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return a < b ? a : b;
}

} // namespace kita::detail
