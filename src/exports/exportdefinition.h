#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// An export definition of the client group (a row of `auswert` with aswid "EXPORT"):
// the file's format, name pattern and template, and its fields. Each field is a column
// title and an accessor "object.member" naming a member of one of the exporter's data
// objects; nothing of the definition is ever run as an expression.
struct ExportDefinition
{
    QString id;
    QString root, record; // XML root and record elements, upper case
    QString format = QStringLiteral("CSV");
    QString outfile, templfile;
    QStringList names, accessors; // one per field
    QString options;              // formatopt, upper case
    // Why the fields cannot be written as stored (none, or a separator that cuts their
    // names), in the definition editor's words; "" when they can.
    QString fault;
};

// Reads the definition by its trimmed id; false when there is none.
bool readExportDefinition(const QString &id, ExportDefinition &def);
// The definitions offered to the exporters: (id, name) ordered by name.
QList<QPair<QString, QString>> exportDefinitions();

// The value of one accessor: "object.member" of one of the allowed data objects
// (names in lower case); anything else, or a member the object lacks, gives "".
QString exportFieldValue(const QString &accessor, const QStringList &objects);

// The file name for the active client: the pattern's placeholders replaced when it ends
// with "." and the format, else pattern + "-" + yyyymmdd + "." + format in lower case.
QString exportFileName(const QString &pattern, const QString &format);
// The active client's name, its two name lines joined by a blank.
QString exportClientName();
// Steps through the clients of a client group (hidden ones too); the starting client is
// active again afterwards. `opened` runs once the clients are known (false ends the run
// there), `each` for every client that could be activated, with its progress line
// ("i von n Einrichtungen exportiert", the client's name). False, with its message, when
// the group has no clients.
bool forEachGroupClient(qint64 group, int &count, const std::function<bool()> &opened,
                        const std::function<void(const QString &progress)> &each);
// Whether the pattern names the client (EXTMANID, EINRNR or EINRICHTUNG), so that
// one file per client gets a name of its own.
bool exportNameHasClient(const QString &pattern, const QString &format);

// The definition-driven file: CSV (";", a value quoted where it holds the separator,
// a quote or a line break; CR LF; UTF-8 or Windows ANSI), XML (declaration, root,
// one record element per line of data, empty elements left out, two blanks a level,
// CR LF, UTF-8) or XLS (an .xlsx workbook, from the definition's template when it
// names one). The data are kept until close, which writes the file under a temporary
// name and puts it in place; a failure leaves nothing under the name.
class ExportFileWriter
{
public:
    explicit ExportFileWriter(const ExportDefinition &def);
    bool ansi = false;

    // Starts the file at path; false with a message for an unknown format.
    bool open(const QString &path);
    void writeLine(const QStringList &values);
    // Writes the file; false with the message when it could not be written.
    bool close();
    QString path() const { return m_path; }
    int lines() const { return int(m_rows.size()); }

private:
    QByteArray csv() const;
    QByteArray xml() const;
    bool xlsx() const;

    const ExportDefinition &m_def;
    QString m_path;
    QList<QStringList> m_rows;
    bool m_open = false;
};

} // namespace kita
