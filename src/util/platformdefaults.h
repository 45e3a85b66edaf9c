#pragma once

#include <QString>

namespace kita {

// Defaults of folders and programs of the platform. No folder default names a drive:
// documents and exports go to the user's documents folder, backups to the
// installation's backup folder; the office programs are the platform's.

// The user's documents folder with a trailing separator; the home folder when the
// desktop names none or it does not exist.
QString defaultDocumentsFolder();
// The same for data on an SQL server (doku: of documents; the same folder).
QString defaultServerDocumentsFolder(bool doku = false);
// The folder of files handed on by disk: the documents folder.
QString defaultDiskFolder();
// The folder a backup proposes: the installation's backup folder, created when missing
// (the documents folder when none is given or it cannot be made).
QString defaultBackupFolder(const QString &installationBackupFolder);
// The office programs' codes: Microsoft Word and Excel on Windows, LibreOffice elsewhere.
QString defaultWordVersion();
QString defaultCalcVersion();

// True when the text is or starts with a drive letter path ("A:\", "c:/x").
bool namesDriveLetter(const QString &text);

} // namespace kita
