#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita::sysdefeditor {

// The program definitions (SYSDEF of the system folder) as the administrator edits
// them: entries by key and group, keys compared trimmed, groups exactly.

struct Entry
{
    QString key, group, text;
    bool operator==(const Entry &) const = default;
};

// The groups offered, in their order: asw cbo frm msg sbc sla slm srt wsb dsl.
QStringList groups();
// The keys of a group, sorted.
QStringList keys(const QString &group);
// The entry of key and group; false when there is none.
bool read(const QString &key, const QString &group, QString *text);

enum class Saved { Changed, Added, Refused, Failed };
// Gives the entry of key and group the text as typed, or adds one. Refused (with
// *error) when key or group is empty or longer than its field (40 and 3
// characters); Failed when the table cannot be opened or written.
Saved save(const QString &key, const QString &group, const QString &text, QString *error);

// Every entry of a definitions table in another file (a system database), sorted by
// group and key; false with *error when the file does not exist or holds no such table.
bool readExternal(const QString &file, QList<Entry> *entries, QString *error);
// The entry of an external file with group and trimmed key; false when there is none.
bool lookupExternal(const QString &file, const QString &key, const QString &group, QString *text,
                    QString *error);

// Writes the definitions of a group sorted by key, or all of them sorted by group and
// key when group is empty, as XML (root SYSDEFINITION, one SYSENTRY per entry,
// Windows-1252, CR LF) into file, whose name part is written in lower case. The
// entries come from source (another system database) when given, else from the
// program's. The number written in *count; false with *error on failure (then no
// file is left under the name).
bool exportXml(const QString &file, const QString &group, const QString &source, int *count, QString *error);
// The XML text of entries (for tests and the writer).
QString xmlOf(const QList<Entry> &entries);

// A list definition (group slm) as a tab-separated table: a row of an empty cell,
// "--" and the upper-case plural label, then per non-empty column line the data id,
// the caption twice and the items two to six; rows end with CR LF. "" for an empty text.
QString listDefTable(const QString &definition);

} // namespace kita::sysdefeditor
