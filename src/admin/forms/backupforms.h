#pragma once

#include "admin/backup.h"

#include <QString>

namespace kita {

class FormFactory;

// The clients the forms back up, restore into and offer for choice:
// adminHooks().backupClientDirectory. Without one only the active client is backed
// up and restored. The folder and file dialogs go through the prompter.
ClientDirectory *backupClientDirectory();

// Registers the backup forms by name: frmxmlbackup (a backup set of the active or
// of all clients), sysfrmbackup (the same over the data folders as they lie),
// frmxmlrestore (reads a backup file back, choosing its client sets in
// sysfrmselectbackup) and frmzip (packs or unpacks; with mode, files and zip file
// it works at once without showing its inputs and closes itself).
void registerBackupForms(FormFactory &factory);

// Runs the zip form modal with all three parameters (the folder backups of the
// application); true when the packing or unpacking succeeded.
bool runZipForm(const QString &mode, const QString &sourceFiles, const QString &zipFile);

} // namespace kita
