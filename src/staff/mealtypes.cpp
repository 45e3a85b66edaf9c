/*
 * Describes the table essenart to the xbo base and stamps the client's number on a record before
 * it is saved.
 */
#include "staff/mealtypes.h"

#include "util/appcontext.h"

namespace kita {

boEssenart::boEssenart()
{
    define({.table = "essenart",
            .key = "eanr",
            .dsid = "ea",
            .name = "Essenart",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .logdatachange = true});
    cautokeyname = QStringLiteral("ESSENART");
}

bool boEssenart::beforesavedataset()
{
    // Set at every save, not just for a new record.
    ds.set(QStringLiteral("mnr"), Value(appContext().clientNumber()));
    return true;
}

} // namespace kita
