// Built by the tests data_cursormade_*: whether a cursor was made must be looked at. MADE_CASE 0
// looks at it and compiles; 1 drops it plainly, 2 through a helper that hands it on, 3 through a
// struct's member, 4 through a template two calls deep, 5 drops a cursor made of rows, and none
// of them compiles.

#include "data/cursors.h"

namespace {

#if MADE_CASE == 2
auto makeNames(kita::Connection &c)
{
    return kita::cursor::create(c, QStringLiteral("curnames"), QStringLiteral("SELECT 1 AS n"));
}
#elif MADE_CASE == 3
struct NamesList
{
    kita::Connection &c;
    auto prepare() const
    {
        return kita::cursor::create(c, QStringLiteral("curnames"), QStringLiteral("SELECT 1 AS n"));
    }
};
#elif MADE_CASE == 4
template <class C> auto makeOf(C &c)
{
    return kita::cursor::create(c, QStringLiteral("curnames"), QStringLiteral("SELECT 1 AS n"));
}
template <class C> auto throughMake(C &c)
{
    return makeOf(c);
}
#endif

} // namespace

bool cursorMade(kita::Connection &c)
{
#if MADE_CASE == 0
    if (!kita::cursor::create(c, QStringLiteral("curnames"), QStringLiteral("SELECT 1 AS n")))
        return false;
    const bool copied = kita::cursor::createFrom(c, QStringLiteral("curcopy"), kita::QueryResult());
    return copied;
#elif MADE_CASE == 1
    kita::cursor::create(c, QStringLiteral("curnames"), QStringLiteral("SELECT 1 AS n"));
#elif MADE_CASE == 2
    makeNames(c);
#elif MADE_CASE == 3
    NamesList{c}.prepare();
#elif MADE_CASE == 4
    throughMake(c);
#else
    kita::cursor::createFrom(c, QStringLiteral("curcopy"), kita::QueryResult());
#endif
    return kita::cursor::exists(c, QStringLiteral("curnames"));
}
