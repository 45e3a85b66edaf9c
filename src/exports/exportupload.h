#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// After an export: with a destination, asks "<counts>\nDatei: <file>\n\n[<note>\n\n]Soll
// die Datei jetzt zu <destination> übertragen werden?" (a silent run does not ask; it says
// the note) and uploads the files; without one, shows the plain message. The exporters'
// closing step.
void offerExportUpload(const QString &destination, const QString &question, const QString &plain,
                       const QString &file, const QStringList &files, const QString &note = QString());

// Uploads the files by SFTP to the destination, one after the other; says how it went.
// On a failure the transfer's error text goes to sftperr.log in the temp folder.
bool sendExportFiles(const QString &destination, const QStringList &files);

} // namespace kita
