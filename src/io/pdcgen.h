#pragma once

#include "data/connection.h"
#include "data/pdc.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// Code made from the data catalogue for developers to paste: the field tables of
// the business objects, a record-to-JSON routine and a CSV field list per table,
// and a migration with models, controllers and routes for the Laravel web
// framework. Catalogue names go into code as identifiers or inside quoted texts; a
// name that is no plain identifier (or would end its quoted text) is refused with
// a message naming it, and nothing is written, rather than emitting broken code.

// The texts, one line per list item, from catalogue rows in their stored order
// (each table's field rows by fnr). False with the refusal in error.
bool pdcFieldTablesLines(const QList<PdcRow> &rows, bool fiveColumns, QStringList &lines, QString &error);
bool pdcJsonLines(const QList<PdcRow> &rows, QStringList &lines, QString &error);
bool pdcCsvLines(const QList<PdcRow> &rows, QStringList &lines, QString &error);

struct LaravelModel
{
    QString model, table, key;
};
struct LaravelOutput
{
    QString migrationFile; // yyyy_mm_dd_000000_create_<app id>_table.php
    QStringList migration, routes;
    QList<LaravelModel> models; // the tables in use, each with a model and a controller
};
bool pdcLaravelLines(const QList<PdcRow> &rows, const QString &appId, const QDate &today, LaravelOutput &out,
                     QString &error);
QStringList laravelModelLines(const LaravelModel &m);
QStringList laravelControllerLines(const LaravelModel &m);

// The field tables of a table of the open client database: three columns with the
// comment "Feldbeschreibung für: ", or five columns with the captions made from the
// field names; the key type always "N". Lines end with a carriage return.
QString tBoStructureText(const QString &alias, const QList<ColumnInfo> &columns);
QString tBoExtStructureText(const QList<ColumnInfo> &columns);

// The procedures of the developer tools. The catalogue generators read SYSPDC and
// write into the include folder (pdcIncludeFolder): bocfd-, bocfdn-, ds2json- and
// fcsv-<app id>.txt, the migration with routes.php, models\ and controllers\. False
// when there is nothing to write, a name was refused or a file could not be made
// (each after its message).
bool pdc2boctd();
bool pdc2boctdn();
bool pdc2dsjson();
bool pdc2fcsv();
bool pdc2LaravelMigration();
bool createLaravelModel(const QString &model, const QString &table, const QString &keyField);
bool createLaravelController(const QString &model, const QString &table, const QString &keyField);
// From a table of the open client database (asked for when the name is empty): the
// text, also put on the clipboard; "" when cancelled or the table has no columns.
QString tBoStructure(const QString &table = QString());
QString tBoExtStructure(const QString &table = QString());

// Puts a text on the clipboard of the running program (nothing without a window
// system).
void putOnClipboard(const QString &text);

} // namespace kita
