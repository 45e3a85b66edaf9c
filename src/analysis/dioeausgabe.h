#pragma once

#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class FilePlacementScope;
class xcalcdocument;
class xfilecsv;

// The output file of an evaluation across facilities: a workbook filled from the
// installation's template "base\<stem>.xlsx" (or a new one where there is none), or a CSV file (";" without
// quoting, UTF-8 without byte-order mark, a heading line first). Both receive the same writing operations;
// running numbers, sheets, colours and bold exist only in the workbook, column gaps only in one filled from
// its template. The workbook is filled in memory and saved under its final name when the run closes it, so
// that a broken run leaves no half-filled file behind.
class bodioeausgabe
{
public:
    bodioeausgabe();
    ~bodioeausgabe();

    QString cexportformat = QStringLiteral("XLS");
    QString cexportfile;
    int nrow = 1;
    int ncol = 1;
    int nstartcol = 1;
    bool lfontbold = false;
    // The sheets the evaluation writes to, the first one active at the start: a workbook
    // made without a template gets them, a template must have them.
    QStringList asheets;

    // The output folder (made when missing) and file (stem + "-" + yyyymmdd of today).
    // The workbook is filled from its template when the installation has one, else
    // written without; templateRequired refuses a missing template. False after a
    // message that names the file and why.
    bool prepareexportfile(const QString &stem, bool templateRequired = false);
    // Opens the template copy or creates the CSV file; the workbook gets the title in
    // (1, 1) and "Stichtag: dd.mm.yyyy" in (2, 1), a new one on each of its sheets. A
    // template that lacks one of asheets is refused, naming the sheet. False after a message.
    bool openauswert(const QString &title, const QDate &stichtag);
    bool isopen() const;

    // running > 0 goes into column nstartcol - 1 of the workbook.
    void startline(qint64 running = 0);
    // money marks a figure ("Y"); notnull leaves a zero out of the workbook (the cell
    // keeps the template's content). column > 0 places the field in the workbook.
    void writefield(const Value &value, bool money = false, bool notnull = false, int column = 0);
    void writefiller(int count = 1);
    void endline();
    bool activatesheet(const QString &sheet);
    // The captions of the next fields, one each, for the heading row above the first row of
    // the sheet in a workbook made without a template (a template brings its own headings)
    // and for the heading line above the first line of a CSV file. startline and endline
    // drop captions left over.
    void captions(const QStringList &texts);
    void caption(const QString &text) { captions({text}); }
    // The background of the cell the next field fills; 0 leaves it.
    void writebackcolor(unsigned rgb);

    // Finishes the file: the CSV file is closed, the workbook saved under its name.
    // False with a message when it could not be completed (nothing is then left under
    // the final name).
    bool closeauswert();
    // Drops an unfinished file.
    void abort();

private:
    QString m_template;
    std::unique_ptr<xcalcdocument> m_doc;
    std::unique_ptr<FilePlacementScope> m_scope;
    std::unique_ptr<xfilecsv> m_csv;
    // The row of the sheet: a new workbook moves rows that would meet the reference date
    // down, below a heading row of their own.
    int row() const { return nrow + m_rowshift; }
    void head(int column, const QString &text);

    bool m_fields = false;
    QList<Value> m_line; // the CSV line's fields and their headings
    QStringList m_heads;
    QList<QList<Value>> m_lines; // the CSV lines written at the end, below the headings
    QStringList m_csvheads;      // of every column
    bool m_sheetmissing = false;
    bool m_new = false; // made without a template
    int m_rowshift = 0;
    QString m_sheet, m_missingsheet;
    QHash<QString, int> m_headrow;
    QSet<QString> m_headed; // sheet and column
    QStringList m_captions;
};

// The export folder of [Export] AusgabePfad (the client group's value before the
// system's), with a trailing separator; "" when none is set. A folder that does not
// exist is reported and "" returned.
QString dioeexportpath();

} // namespace kita
