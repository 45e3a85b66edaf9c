#pragma once

#include "data/connection.h"

#include <QString>
#include <QStringList>

namespace kita {

// The administrator's tools on one table of the open client (or of the system
// database): search, replace, pack and rebuild. Conditions are written in the
// program's condition language and go through its compiler, so a typed text
// selects rows but never becomes SQL of its own; values reach the table bound.
namespace tabletools {

// The table's columns in their order; empty when the name is no table of the session.
QList<ColumnInfo> fields(const QString &table);

// The rows (with their "rowid" first) whose field meets "<field> <rest>".
bool search(const QString &table, const QString &field, const QString &rest, QueryResult &rows,
            QString *error);
// Every row of the table (with its "rowid" first).
bool allRows(const QString &table, QueryResult &rows, QString *error);
// Rows meeting the condition; -1 with *error when it cannot be evaluated.
qint64 countMatching(const QString &table, const QString &condition, QString *error);
// Sets the field of every row meeting the condition to the value of "Durch": a literal
// ('text', "text", [text], a number, .T./.F., {dd.mm.yyyy}, {}) or another field of
// the row. One transaction; *changed the rows written.
bool replace(const QString &table, const QString &field, const QString &value, const QString &condition,
             qint64 *changed, QString *error);
// Stores a typed text into one row's field (the editing grid), read as the field's type.
bool setCell(const QString &table, qint64 rowid, const QString &field, const QString &text, QString *error);
// Gives the space of removed rows back (the table held exclusively while it runs).
bool pack(const QString &table, QString *error);
// Copies every row out and back in one transaction and rebuilds its indexes; the
// number of rows in *count.
bool rebuild(const QString &table, qint64 *count, QString *error);

// "Datei kann nicht exclusiv geöffnet werden!"
QString exclusiveText();

} // namespace tabletools

} // namespace kita
