#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// The client's text blocks of contracts and notices (definitions of group "VBS"): RTF
// blocks, whose default is the file VBS-<key>.rtf of the templates folder or else a band,
// and short text blocks, whose default is the program definition of group "txt" (the
// wording shipped with the program when the installation has none). Per client when the
// option vertragsanpassungjemandant is on, else one block per key for all clients.

// The stored block ("" when none).
QString getvbstext(const QString &key);
// Stores the block; false when it could not be stored.
bool setvbstext(const QString &key, const QString &text);
void deletevbstext(const QString &key);
// The default wording of a text block.
QString getvbsdefault(const QString &key);
// The file VBS-<key>.rtf of the templates folder.
QString vbsFileName(const QString &key);
// The stored RTF block, else the file's content, else "" (the caller's band applies).
QString getrtfbstext(const QString &key);
// The RTF block to print: the stored one, else the file's, else the band id, which the
// report engine resolves.
QString getrtfbs(const QString &cBsName, const QString &cBsId);
// A text block as RTF: trailing blanks and line ends cut, RTF-safe, "[" bold on and "]"
// bold off. The stored text, else cDefText when given, else the program definition.
QString gettextbs(const QString &cBsKey, const QString &cDefText = QString());
// The text block's wording converted for an RTF report.
QString textbsToRTF(const QString &text);
// Saves a text typed in a text dialog: trimmed; empty or equal to the default wording
// deletes the stored block, so that the default applies.
void savetextbs(const QString &text, const QString &key);
// Writes the client's stored RTF block to VBS-<key>.rtf, which then serves every client
// without a block of its own; false when there is no stored block or writing failed.
bool savertftextasdefault(const QString &key);
// The text an RTF block's editor starts from: the stored block, the file, the band's
// trimmed text, else the empty RTF document.
QString rtfEditStart(const QString &key, const QString &bandId);
// The band's text from the band table ("" when none).
QString bandText(const QString &bandId);

// The empty RTF document an editor starts from.
inline const char *kEmptyRTF = "{\\rtf1\\ansi\\deff0\\par }";

} // namespace kita
