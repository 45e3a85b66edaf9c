#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One column of a detail list: visible ones from the definition's column lines, then
// one hidden column per key field.
struct DetailColumn
{
    QString caption; // "" for hidden key columns
    bool captionIsExpression = false;
    int width = 0;      // design pixels; 0 for hidden columns
    QString field;      // as given: "gl.funktion" or "expr as name"
    QString name;       // the result column it reads
    QString expression; // forms the text of a row; "" shows the value
    bool hidden = false;
};

// The definition text of a detail list: lines separated by "|", items by "#".
// Line 1: subject, data id. Line 2: key fields (",", optional ";" + type letter),
// from, condition with "??" for the parent key, order. Lines 3...: caption (a leading
// "*" binds the list to this column, a leading "_" makes it an expression), width,
// field, sort ("*..." replaces the order), expression.
struct DetailListDef
{
    QString subject;
    QString dataId;
    QStringList keyFields; // with their alias
    QString keyType;
    QString from;
    QString where;
    QString order;
    QList<DetailColumn> columns; // visible, then hidden key columns
    int boundColumn = -1;        // 0-based into columns
    int visibleCount = 0;

    // All column fields, then all key fields, joined by ", ".
    QString fieldList() const;
    // The key field and alias of the reader ("gl.idnr" -> "idnr", "gl").
    QString keyField() const;
    QString keyAlias() const;
};

// False (the definition has fewer than three lines) leaves out empty.
bool parseDetailListDef(const QString &definition, DetailListDef &out);

// The condition with the parent key: the first "??" becomes a bound place "?" and the
// key its value, so no key can change the statement.
struct BoundCondition
{
    QString text;
    Params params;
};
BoundCondition detailListCondition(const QString &where, const Value &parentKey);

// The rows whose shown number (column sortColumn, 1-based) differs from their
// position: pairs of (row index, new position from 1).
QList<QPair<int, int>> sortOrderChanges(const QList<QStringList> &rows, int sortColumn);

} // namespace kita
