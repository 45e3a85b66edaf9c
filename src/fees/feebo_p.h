#pragma once

#include "data/bo.h"
#include "data/record.h"

#include <QStringList>

namespace kita::detail {

// The settings every business object of the fee tables shares: a client table of the
// active client's data folder, keys drawn on write, the record as read kept and its
// changes logged.
inline void presetFeeBo(xbo &bo, const char *table, const char *key, const char *dsid, const char *name)
{
    bo.define({.table = table,
               .key = key,
               .dsid = dsid,
               .name = name,
               .path = "%d\\",
               .mode = "o",
               .autokeymode = "Md",
               .appendonsave = true,
               .bufferoriginal = true,
               .logdatachange = true});
}

// Every field of from that to has, but the key, the client and audit fields and those
// named in skip.
inline void copyRecordFields(const Record &from, Record &to, const QString &key, const QStringList &skip = {})
{
    static const QStringList audit{QStringLiteral("mnr"), QStringLiteral("anldat"), QStringLiteral("aendat"),
                                   QStringLiteral("anluser"), QStringLiteral("aenuser")};
    if (!from.isValid())
        return;
    for (const QString &field : from.tableDef()->names())
        if (field != key && !audit.contains(field) && !skip.contains(field) && to.has(field))
            to.set(field, from.value(field));
}

} // namespace kita::detail
