#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// One column of a result list.
struct SelectListColumn
{
    QString caption;
    int width = 0;
    QStringList fields;
    QString sortexpr;
    QString display; // expression over the row; empty: the bare field
    bool bound = false;
};

// A list definition: lines split at "|", items at "#", each trimmed. Line 1: subject,
// data id, singular and plural label; line 2: key spec, from clause, where clause,
// row-source columns, group-by clause, action command; from line 3 one line per column:
// caption, width, field(s) (",," between several), sort expression, display expression,
// condition. Captions beginning "_", display expressions and conditions are expressions
// of the whitelisted evaluator; the action command is kept as data and never run.
struct SelectListDefinition
{
    bool valid = false; // three lines or more
    QString subject;
    QString dataid;
    QString singular;
    QString plural;
    QStringList keyfields; // alias.field
    QString keytype;
    QString from;
    QString where;
    QString rowsource;
    QString groupby;
    QString action;
    QString initialorder;
    QList<SelectListColumn> columns;
    int boundColumn = -1; // index into columns; -1: the first key field

    // The field list of the query: column fields not yet listed, then the key fields.
    QString fieldList() const;
    // The order followed by the key fields it does not name yet: rows equal in every sort key
    // come in the order of their records' keys, the same at every workstation and on both
    // stores, so that "the first row" of a search is one record.
    QString orderWithKeys(const QString &order) const;
    // The bare name of an aliased field ("a.name" -> "name").
    static QString bareField(const QString &field);
};

// Parses a definition (carriage returns and line feeds count as blanks). scale widens
// the widths. A column is kept only when its condition holds and its caption, width
// and field are non-empty.
SelectListDefinition parseListDefinition(const QString &text, double scale = 1.0);

} // namespace kita
