#pragma once

#include <QList>
#include <QString>

namespace kita {

// The caption of a statistics code in lists and protocols: its text, or "Code 02 (Text
// fehlt)" with the code as stored where the installation has none, so that a guess never
// reads as the survey form's text.
QString statCodeText(const QString &code, const QString &text);

// The names of the code lists in the order the survey form asks them.
QString statCodeListName(const QString &typ);

// Where the administrator enters a missing text, as the statistics assistant says it.
QString statCodeTextsWhere();

struct StatCodeRow
{
    QString typ, id, bez;
};

// The code lists of the installation (the system folder's table), ordered by list and
// code; false when the table cannot be read.
bool readStatCodeRows(QList<StatCodeRow> &rows, QString *error = nullptr);
// Stores the text of one code as given; false with the reason when it is refused (longer
// than the column holds) or cannot be written.
bool writeStatCodeText(const QString &typ, const QString &id, const QString &bez, QString *error);

} // namespace kita
