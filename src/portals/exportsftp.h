#pragma once

#include "exports/hooks.h"

#include <QString>

namespace kita {

// Uploads an export file by SFTP to the portal connection of that name (server, port,
// folder, user, password or key file with its pass phrase), under its own name into the
// server folder, the server's host key checked against the installation's known hosts.
// The exporters reach it through their upload hook.
ExportUpload sendExportFileBySftp(const QString &destination, const QString &file, const QString &caption,
                                  QString &error);

} // namespace kita
