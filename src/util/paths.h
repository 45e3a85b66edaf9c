#pragma once

#include <QString>

class QFile;

namespace kita {

// Paths as the program stores them use "\" and the folder macros "%d\", "%s\" ...;
// on every platform "\" and "/" are accepted alike, and paths handed to the file
// system use the native separator.

// The trimmed path with the folder macros replaced by the application's folders:
// "%d\" and "%m\" client data, "%s\" system, "%z\" definitions, "%g\" client group,
// "%u\" user, "%a\" program, "%t\" temporary, "%r\" reports, "%v\" templates,
// "%w\" documents (each also written with "/"). The result uses native separators.
QString transformPath(const QString &path);
// The reverse, for storing: a path starting with the client, system, definitions,
// reports, documents, templates, temporary or program folder (checked in this order)
// gets that folder's macro instead; the stored form uses "\". Other paths unchanged.
QString retransformPath(const QString &path);

// The trimmed path ending in a separator ("\" or "/" count; the native one is added);
// "" for an empty path.
QString validatePath(const QString &path);
// The trimmed path without its trailing separator.
QString TrimBackslashOfPath(const QString &path);

// The part after the last separator, cut at its first "." and then at its first blank:
// the alias under which a table is opened.
QString tJustAlias(const QString &path);
// The part after the last separator, with its extension.
QString tJustFName(const QString &path);
// The part up to and including the last separator; "" when there is none after the
// first character.
QString tJustPath(const QString &path);

// A path as the file system wants it: the stored "\" turned into the native separator.
QString nativePath(const QString &path);

// A part of a file name built from data (a facility number, a name): every character
// that would name a folder or that a file system refuses (/ \\ : * ? " < > |, control
// characters) becomes "_", and ".." becomes "__".
QString fileNamePart(const QString &value);

// Creates a missing folder (with its parents); true when it exists afterwards, else an
// error box and false.
bool MakeDir(const QString &dir);
// Moves source onto dest in one atomic rename that replaces an existing dest (across
// file systems: a copy beside dest renamed onto it), so a failing move leaves the old
// dest as it was. True when afterwards the source is gone and dest exists; false when
// the source is missing.
bool moveFile(const QString &source, const QString &dest);

// Writes what the operating system holds of a file (or, where it can, a folder's entries)
// through to the disk: a file that must survive a power cut is synced before a commit
// names it. false when that fails.
bool syncToDisk(const QString &path, bool folder = false);
// The same for an open file, after its buffer was flushed.
bool syncToDisk(QFile &file);
// Deletes the file when present; true when it is gone. With showMessage a file that
// could not be removed is reported in an error box.
bool deleteFile(const QString &file, bool showMessage = false);
// "" when fileName exists in destPath; otherwise copies it there from oldDestPath when
// that holds it, else from sourcePath, and returns fileName when the copy fails. A
// missing source returns fileName unless noReturnOnSourceMissing.
QString testorrestorefile(const QString &fileName, const QString &destPath, const QString &sourcePath,
                          const QString &oldDestPath = QString(), bool noReturnOnSourceMissing = false);

// The trimmed file name with its placeholders replaced in this order: MANIDNR (the client
// number with data on an SQL server, else the client id), MANID, MANNR, DATETIME
// (ddmmyyyyhhmm), JJJJMMTT, TTMMJJJJ, MMJJJJ, MMJJ (today), HHMMSS, HHMM (now).
QString buildFileName(const QString &name);
// With the folder macros expanded, the first existing of: stem-variant.ext (when a variant
// is given), stem-<client id>.ext, stem_<group id>.ext, for a group id "a_b" stem_b.ext and
// stem_a.ext, and the file itself; "" when none exists or file is empty.
QString getIndividualFileName(const QString &file, const QString &variant = QString());

} // namespace kita
