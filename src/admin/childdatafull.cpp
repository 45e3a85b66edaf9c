#include "admin/childdatafull.h"

#include "exports/childexport.h"
#include "util/appcontext.h"

namespace kita {

bool exportBatchKinder(const QString &cExpId, int nManGroupNr, const QString &cBatchId)
{
    if (cExpId.trimmed().isEmpty())
        return false;
    boKindExporter exporter;
    exporter.cexportpath = appContext().path(Folder::Tmp);
    exporter.dstichtag = appContext().today();
    if (nManGroupNr > 0)
        return exporter.exportkinder(cExpId.trimmed(), QDate(), QDate(), true, nManGroupNr, cBatchId);
    // The active client's file stays in the temp folder: no destination, not even the
    // installation's default one.
    exporter.cexportdest.clear();
    return exporter.exportkinder(cExpId.trimmed());
}

} // namespace kita
