// Built by the tests data_readoutcome_*: what a read of rows found is looked at, and a failure
// cannot be taken for no rows. OUTCOME_CASE 0 tells failed, none and rows apart and compiles;
// 1 takes the answer for a truth value plainly, 2 through a helper that hands it on as one, 3 in
// a struct's member, 4 through a template two calls deep, 5 as a condition, 6 drops it, 7 drops
// a row appended to a cursor; none of them compiles.

#include "data/cursors.h"
#include "data/datareader.h"

namespace {

using kita::ReadOutcome;

ReadOutcome childRows(kita::QueryResult &rows)
{
    return kita::readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                              QString(), {}, QString(), rows);
}

#if OUTCOME_CASE == 2
bool anyChild(kita::QueryResult &rows)
{
    return childRows(rows);
}
#elif OUTCOME_CASE == 3
struct ChildList
{
    kita::QueryResult rows;
    bool found = childRows(rows);
};
#elif OUTCOME_CASE == 4
template <class R> bool truthOf(R r)
{
    return r;
}
template <class R> bool throughTruth(R r)
{
    return truthOf(r);
}
#endif

} // namespace

int childCount(kita::Connection &c)
{
    kita::QueryResult rows;
#if OUTCOME_CASE == 0
    switch (childRows(rows)) {
    case ReadOutcome::Failed:
        return -1;
    case ReadOutcome::None:
        return 0;
    case ReadOutcome::Rows:
        break;
    }
    if (!kita::cursor::append(c, QStringLiteral("curkeys"), {{QStringLiteral("n_id"), kita::Value(1)}}))
        return -1;
#elif OUTCOME_CASE == 1
    if (!childRows(rows))
        return 0;
#elif OUTCOME_CASE == 2
    if (!anyChild(rows))
        return 0;
#elif OUTCOME_CASE == 3
    if (!ChildList{}.found)
        return 0;
#elif OUTCOME_CASE == 4
    if (!throughTruth(childRows(rows)))
        return 0;
#elif OUTCOME_CASE == 5
    if (childRows(rows))
        return int(rows.size());
#elif OUTCOME_CASE == 6
    childRows(rows);
#else
    kita::cursor::append(c, QStringLiteral("curkeys"), {{QStringLiteral("n_id"), kita::Value(1)}});
#endif
    (void)c;
    return int(rows.size());
}
