#pragma once

#include <QString>

namespace kita {

class xcalcdocument;

// The steps around the filling of one of the analysis workbooks, the same for each:
// the template is read (a file that the facility keeps in its folder wins over the
// one shipped with the program), the spreadsheet program is asked for, a progress
// window shows the steps, and the filled workbook is saved under its final name in
// one step, so that a failure leaves no half-filled file behind.
class WorkbookFrame
{
public:
    // caption: the progress window's title ("Ausgabe via " + program name ...).
    explicit WorkbookFrame(const QString &caption);
    ~WorkbookFrame();

    // The program's spreadsheet; false with a message when none is assigned. The
    // progress window is open after true.
    bool startcalc();
    // Reads the template (file, else the shipped one of that name; either may be
    // empty) and activates the sheet; false when neither can be read.
    bool opentemplate(xcalcdocument &doc, const QString &file, const QString &builtinName,
                      const QString &sheet, const QString &openingText);
    void status(const QString &text);
    // Saves under target; with print the saved workbook is printed and then removed
    // (a printed copy is not kept), else it is shown in the spreadsheet program.
    // False when it could not be saved or printed; the progress window is closed.
    bool finish(xcalcdocument &doc, const QString &target, bool print);
    void close();

private:
    QString m_caption;
    bool m_open = false;
};

// The shipped or the facility's template: the file when it exists, else the shipped
// template of that name; "" when there is neither.
QString workbooktemplate(const QString &file, const QString &builtinName);

} // namespace kita
