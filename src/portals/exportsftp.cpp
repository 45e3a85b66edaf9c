/*
 * Maps one SFTP upload onto the outcomes the exporters know; error is filled when the transfer
 * itself fails, whereas Incomplete, for connection parameters that could not be set up, leaves it
 * untouched.
 */
#include "portals/exportsftp.h"

#include "portals/portalsftp.h"

#include <QFileInfo>

namespace kita {

ExportUpload sendExportFileBySftp(const QString &destination, const QString &file, const QString &caption,
                                  QString &error)
{
    xSFTPConnector sftp;
    if (!sftp.initparams(destination, true))
        return ExportUpload::Incomplete;
    sftp.ccaption = caption;
    const QFileInfo info(file);
    if (sftp.putfile(info.fileName(), info.absolutePath()))
        return ExportUpload::Sent;
    error = sftp.cerror;
    return ExportUpload::Failed;
}

} // namespace kita
