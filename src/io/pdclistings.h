#pragma once

#include "data/connection.h"

#include <QList>
#include <QString>

namespace kita {

// Developer listings of table structures and field names for pasting into the
// catalogue workbook or into code, and the catalogue filled from existing tables.
// The tables are those of a database: the open client database, or the one in a
// folder the developer chooses. Texts end their lines with a carriage return and
// separate their items by tabs; the listings also go onto the clipboard.

// The texts from a table's columns (field names in lower case).
QString tStructureText(const QString &table, const QList<ColumnInfo> &columns, const QString &mode);
QString tStructurePDCText(const QString &alias, const QString &dataId, const QList<ColumnInfo> &columns);
QString tLongFieldsText(const QString &table, const QList<ColumnInfo> &columns);

// A table of the open client database (asked for when the name is empty). "" when
// cancelled or the table has no columns.
QString tStructure(const QString &table = QString(), const QString &mode = QString());
QString tStructurePDC(const QString &alias);
QString tLongFields(const QString &table = QString());
QString allLongFields();
// Field lists of a client table, onto the clipboard (and shown where the text is
// short enough to read): copy lines between two objects, the report field list, the
// export field list, object-filling lines from the cursor curKI, XML-import lines.
// "" when the table has no columns or a name is no identifier.
QString getCopyFields(const QString &table, const QString &destination = QString(),
                      const QString &source = QString());
QString getReportFields(const QString &table, const QString &alias);
QString getExportFields(const QString &table);
QString getObjectInitFields(const QString &table, const QString &object);
QString getXMLImpFields(const QString &table);

// Adds a table with its fields and its two indexes (primary key and client number)
// to the catalogue: the table of that alias in the database of the folder. The
// number of field rows added (0 when the table cannot be opened), after the message.
int fillPDC(const QString &alias, const QString &dataId, const QString &folder);
// Every table of a chosen folder's database, sorted by name, or of the open client
// database, each under the data id the developer types (none: left out).
void tablestoPDC();
void addTablesToPDC();
// The field rows of a table of the client database into syspdc-<table>.xlsx.
bool pdcTableStruct2XLS(const QString &table = QString());
// The structures of every table of a chosen folder's database into one text file:
// mode "P" the catalogue lines, "B" the field tables, else tStructure's text.
bool tStructureAllTables(const QString &mode = QString());

} // namespace kita
