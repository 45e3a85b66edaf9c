#pragma once

#include <QString>

namespace kita {

// Defaults that name a drive or a program of the platform. On Windows they are the
// drives and programs the program always proposed; elsewhere their counterparts: the
// user's documents folder for documents and exports, the installation's backup folder
// for backups, and LibreOffice as the office programs.

// The user's documents folder with a trailing separator ("C:\" on Windows); the home
// folder when the desktop names none.
QString defaultDocumentsFolder();
// The same for data on an SQL server ("G:\" on Windows, "G:\doku\" with doku).
QString defaultServerDocumentsFolder(bool doku = false);
// The folder of files handed on by disk: "A:\" on Windows, else the documents folder.
QString defaultDiskFolder();
// The folder a backup proposes: "A:\" on Windows, else the installation's backup folder,
// created when missing (the documents folder when none is given or it cannot be made).
QString defaultBackupFolder(const QString &installationBackupFolder);
// The office programs' codes: Microsoft Word and Excel on Windows, LibreOffice elsewhere.
QString defaultWordVersion();
QString defaultCalcVersion();

// True when the text is or starts with a drive letter path ("A:\", "c:/x").
bool namesDriveLetter(const QString &text);

} // namespace kita
