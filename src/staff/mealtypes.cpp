#include "staff/mealtypes.h"

#include "util/appcontext.h"

namespace kita {

boEssenart::boEssenart()
{
    cprimarytable = QStringLiteral("essenart");
    ckeyfield = QStringLiteral("eanr");
    cpath = QStringLiteral("%d\\");
    cdsid = QStringLiteral("ea");
    cname = QStringLiteral("Essenart");
    cmode = QStringLiteral("o");
    cautokeymode = QStringLiteral("Md");
    cautokeyname = QStringLiteral("ESSENART");
    lappendonsave = true;
    llogdatachange = true;
}

bool boEssenart::beforesavedataset()
{
    ds.set(QStringLiteral("mnr"), Value(appContext().clientNumber()));
    return true;
}

} // namespace kita
