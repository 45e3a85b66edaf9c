#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// One column of a serial letter: the merge field's name and the letter tag that
// computes its value for each row.
struct MergeField
{
    QString name;
    QString expr;
};

// A field list "Name|name;Ort|wohnort;": items separated by ";" (a trailing one is
// ignored), name and expression separated by "|", an item without expression uses
// its name; line breaks read as blanks, items and parts are trimmed.
QList<MergeField> parseMergeFieldList(const QString &list);

// The rows of a serial letter: one value per field name.
struct MergeData
{
    QStringList names;
    QList<QStringList> rows;
};

// Word-processor documents (.docx and .odt) filled directly in their XML: no office
// program is needed. Values go in as text (escaped by the XML writer) after all
// fields of a copy have been found, so a value that looks like a field stays text.
class OfficeMerge
{
public:
    // A serial letter: the main document's body once per row, each copy on a new
    // page, every merge field (Word MERGEFIELD, OpenOffice database field) replaced
    // by the row's value of the column it names; a column the data lack gives "".
    // The output's format follows the main document's (.docx/.docm/.dotx or .odt/.ott).
    static bool mergeSerialLetter(const QString &mainDocument, const MergeData &data, const QString &outFile,
                                  QString *error = nullptr);
    // A form letter: every text form field of a Word document gets the value that
    // value() gives for its name.
    static bool fillFormFields(const QString &document, const std::function<QString(const QString &)> &value,
                               const QString &outFile, QString *error = nullptr);
    // The names of the text form fields of a Word document, in document order.
    static QStringList formFieldNames(const QString &document, QString *error = nullptr);
};

// LibreOffice, used to turn written documents into PDF for printing.
class LibreOffice
{
public:
    // The soffice program where LibreOffice is installed (on the search path or in
    // its usual folders); "" when it is not.
    static QString find();
    // Converts a document into a PDF of the same base name in outDir; false with the
    // reason when LibreOffice is missing or the conversion failed.
    static bool convertToPdf(const QString &document, const QString &outDir, QString *error = nullptr);
    // Prints a document on the printer of that name ("" the system's default); false
    // with the reason when LibreOffice is missing or could not print it.
    static bool print(const QString &document, const QString &printer, QString *error = nullptr);
};

} // namespace kita
