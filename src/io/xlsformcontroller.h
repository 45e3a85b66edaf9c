#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class TagContext;
class xcalcdocument;

// Fills a spreadsheet form (.xlsx) from the program's data: the template is copied
// and the copy written cell by cell after a script beside the template (for
// antrag.xlsx the script antrag_xlsx.cfg). A script line is a comment ("*"), a
// sheet switch ("[Blatt2]") or a cell line "B3;;expression" / "3;2;expression";
// an expression is a letter tag, "n=" and a tag read as a number, "f=" a formula
// or "__" to keep the cell. Scripts only name cells and tags: nothing in them runs
// as code, and their tags go through getTag like every letter.
class xXLSFormController
{
public:
    explicit xXLSFormController(const TagContext &ctx);
    ~xXLSFormController();
    xXLSFormController(const xXLSFormController &) = delete;
    xXLSFormController &operator=(const xXLSFormController &) = delete;

    QString cxlsbasefile;
    QString cxlsfile;
    QString cscriptfile;
    bool lerror = false;
    QStringList asl;
    int nscriptlines = 0;

    // Copies the template to destPath + destFile, runs the script on the copy and
    // saves it. False when the template, its script or the copy is missing.
    bool fillXLSForm(const QString &baseFile, const QString &destFile, const QString &destPath);
    bool open(const QString &baseFile, const QString &destFile, const QString &destPath);
    // A name with a folder is a full file name, else the template lies in
    // <system folder>base\xls\.
    bool isXLSFile(const QString &baseFile);
    bool initScriptFile();
    bool openDestXLSFile(const QString &destFile, const QString &destPath);
    void changePage(const QString &line);
    void writeCell(const QString &line);
    // Writes the filled copy; false when it could not be written.
    bool save();

    // The archive folder of a data key (ki12345 gives KI\Z01\H23\E45\ under root),
    // created when missing; "" when it could not be created.
    static QString getDataKeyPath(const QString &key, const QString &root);

private:
    const TagContext &m_ctx;
    std::unique_ptr<xcalcdocument> m_book;
};

} // namespace kita
