#pragma once

#include "io/fileio.h"

namespace kita {

// Delimited files, one record at a time: add the fields, then write() the line.
// Opened with create() and finished with close() of the base.
class xfilecsv : public xfileio
{
public:
    QString cline;
    int nfield = 0;
    QString cfieldseperator = QStringLiteral(",");
    QString cfieldborder = QStringLiteral("\""); // empty: no quoting

    // noborder leaves the border characters out for this field only.
    void addfield(const Value &value, bool noborder = false);
    // Writes the line with CR LF when it is not empty; then starts a new line.
    qint64 write();
};

// Semicolon lines without quotes, for spreadsheet programs.
class xfilecsvexl : public xfileio
{
public:
    QString cline;
    QString cfieldseperator = QStringLiteral(";");

    void addfield(const Value &value);
    qint64 write();

private:
    int m_fields = 0;
};

// One PHP line per record that inserts or replaces a row of a MySQL table:
//   mysql_query("INSERT INTO table VALUES('a',NULL)");
class xfilecsvphp : public xfileio
{
public:
    QString cline;
    int nfield = 0;
    QString cfieldseperator = QStringLiteral(",");
    QString cfieldborder = QStringLiteral("'");

    void addfield(const Value &value);
    void addnull();
    // mode "N": INSERT, else REPLACE. Nothing is written without a value.
    qint64 writefields(const QString &table, const QString &mode);
};

} // namespace kita
