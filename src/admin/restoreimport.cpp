/*
 * Unpacks a client set into a temporary folder and hands it to the facility importer, but only if
 * the marker file lies there after unpacking.
 */
#include "admin/backupfolders_p.h"
#include "admin/restore.h"
#include "imports/facilityimport.h"
#include "util/appcontext.h"
#include "util/identity.h"

#include <QFileInfo>

namespace kita {

bool xrestore::import(const QString &cImportFile, const QDate &dStartDate)
{
    if (!preparerestore(cImportFile))
        return false;
    const QString temp = backupfolders::userFolder() + QStringLiteral("temp/xml/");
    // The marker test below speaks for this set only while no earlier set's marker is left here.
    if (!preparetemppath(temp, QStringLiteral("*.*")))
        return false;
    unzipfiles(cImportFile, temp);
    // A whole-installation set holds no marker file at its top level.
    const QString marker = identity::backupIdentFileName.toString();
    if (!QFileInfo::exists(temp + marker))
        return false;
    importxmldata(appContext().clientNumber(), temp, cbidappversion, dStartDate);
    return true;
}

} // namespace kita
