#pragma once

#include "admin/backup.h"

#include <QString>

namespace kita {

class FormFactory;

// The folder and file dialogs of the backup forms. The default shows the
// system's dialogs; tests install one that answers by script.
class BackupChooser
{
public:
    virtual ~BackupChooser();
    // A folder, "" when cancelled.
    virtual QString folder(const QString &title, const QString &start);
    // A file matching pattern ("*.zip"), "" when cancelled.
    virtual QString file(const QString &startFolder, const QString &description, const QString &pattern);
};
BackupChooser &backupChooser();
void setBackupChooser(BackupChooser *c); // not owned; nullptr: the default

// The clients the forms back up, restore into and offer for choice; installed by
// the client manager of the running program (not owned). Without one only the
// active client is backed up and restored.
ClientDirectory *backupClientDirectory();
void setBackupClientDirectory(ClientDirectory *d);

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
