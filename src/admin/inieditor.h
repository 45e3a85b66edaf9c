#pragma once

#include <QString>
#include <QStringList>

namespace kita::inieditor {

// The ini file of a kind: "Group", "User", "System", "Mandant" or "Anwendung" (by its
// first letter): the program's ini file name in the client group's, the user's, the
// system, the active client's data or the program folder; "" when unknown.
QString fileOf(const QString &kind);

// The names of the file's sections in file order.
QStringList sections(const QString &file);
// The non-empty lines of a section (its first occurrence), trimmed, joined by line breaks.
QString sectionText(const QString &file, const QString &section);
// Writes the file anew with the section's lines replaced by text (trimmed at both
// ends): lines trimmed, empty lines dropped, one empty line before each further
// section, CR LF between lines and none at the end; a missing section is appended,
// a missing file created. Written under a temporary name and renamed; false with
// *error when any step fails (the old file then stays as it was). The file is read and
// written under its change lock, as every change of an ini value is, so that a value
// another workstation stores meanwhile (a file number drawn) is kept; with loaded (the
// section's text as it was shown) a section changed since is not overwritten: false, and
// *error says so.
bool saveSection(const QString &file, const QString &section, const QString &text, QString *error,
                 const QString *loaded = nullptr);

// The whole text of a configuration file (UTF-8, else the Windows code page of older
// installations), its lines joined by line breaks; "" for a missing file.
QString fileText(const QString &file);
// Writes the whole text (UTF-8, CR LF between lines) under a temporary name and renames
// it; false with *error when any step fails (the old file then stays as it was). Under
// the file's change lock; with loaded (the text as it was shown) a file changed since is
// not overwritten: false, and *error says so.
bool saveFileText(const QString &file, const QString &text, QString *error, const QString *loaded = nullptr);
// Whether the program reads the file only when it starts (ini and cfg files), so that a
// change needs a restart.
bool readAtStart(const QString &file);

} // namespace kita::inieditor
