/*
 * Keeps the fee types in memory and answers questions about one of them by searching the list for
 * its number.
 */
#include "children/feetypes.h"

#include "children/childsave.h"

namespace kita {

FeeTypeLookup::FeeTypeLookup()
{
    read();
}

bool FeeTypeLookup::read()
{
    // Emptied before the query, so a failed read leaves no entries from an earlier one.
    abart.clear();
    nbartcount = 0;
    QueryResult r;
    // The lookup fills choices: fee types that cannot be read (told) offer none.
    if (readChildRows(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"),
                      QStringLiteral("b.bartnr, b.bez, b.status, b.variabel"), QStringLiteral("b.bartnr > 0"),
                      {}, QStringLiteral("b.bez, b.bartnr"), r) != ReadOutcome::Rows)
        return false;
    for (const auto &row : r.rows)
        abart << Beitragsart{row.value(0).toInt(), row.value(1).toString().trimmed(),
                             row.value(2).toString().trimmed().toUpper(), row.value(3).toBool()};
    nbartcount = int(abart.size());
    return nbartcount > 0;
}

// The pointer leads into abart and is valid only until the next read() or other change of the
// list.
const FeeTypeLookup::Beitragsart *FeeTypeLookup::find(qint64 nbartnr) const
{
    for (const Beitragsart &a : abart)
        if (a.bartnr == nbartnr)
            return &a;
    return nullptr;
}

bool FeeTypeLookup::ishidden(qint64 nbartnr) const
{
    const Beitragsart *a = find(nbartnr);
    // The status was trimmed and upper-cased on reading, so a stored "h " matches too.
    return a && a->status == u"H";
}

bool FeeTypeLookup::isvariabel(qint64 nbartnr) const
{
    const Beitragsart *a = find(nbartnr);
    return a && a->variabel;
}

} // namespace kita
