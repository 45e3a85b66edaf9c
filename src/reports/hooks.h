#pragma once

#include "util/hookregistry.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xreport;
class xMailTemplateController;
struct ReportDocument;

// One document of a mail run to be filed in the document archive.
struct ArchivedDocument
{
    qint64 kindnr = 0, adrnr = 0; // child and address it belongs to (0 none)
    QString typ;                  // "R", "B", "V", "M", "D"
    QString betreff;              // subject, filled
    QString datei;                // path relative to the archive folder
    bool mailed = false;          // went out to its recipient (not to a test address)
    QString email, text;          // address and full text of the mail when mailed
};

// What the report layer needs from the windowed program.
struct ReportsHooks
{
    // The preview window over the pages of a print; pdfFile, when given, is where
    // "Als PDF speichern" proposes to write. Empty: no preview can be shown.
    std::function<void(const ReportDocument &doc, const QString &title, const QString &pdfFile)> preview;
    // Prints the pages on the current printer (printerState()), with the printer dialog
    // first when asked; false when it failed or was cancelled.
    std::function<bool(const ReportDocument &doc, const QString &title, bool dialog)> printer;
    // The system's default printer. Empty: none known.
    std::function<QString()> defaultPrinter;
    // The page setup over printer settings ("name=value" lines); false when cancelled.
    std::function<bool(QString &settings)> pageSetup;
    // The wait window of the data selection (text shown for a second); the key the
    // user pressed meanwhile, or a null character. Empty: no wait.
    std::function<QChar(const QString &text)> waitKey;
    // The file dialog "Datei speichern unter" for a file of that extension; "" cancelled.
    std::function<QString(const QString &caption, const QString &extension)> saveFile;
    // Shows the rows of a cursor (support mode).
    std::function<void(const QString &cursor)> browser;
    // The print options dialog before a print; false when cancelled. Empty: no dialog.
    std::function<bool()> printOptions;
    // The layout designer over a layout file with the sample values of the variables
    // and fields defined for it ("name=value" lines).
    std::function<void(const QString &path, const QString &samples)> designer;
    // The RTF editor; false when cancelled.
    std::function<bool(QString &text)> rtfEditor;
    // The dialog of a form type (print dialog, export dialogs); true when the user
    // starts the output. Empty: the output goes on at once to the preview.
    std::function<bool(xreport &report, QChar formType)> reportDialog;
    // A data-export definition chosen where reports are printed: the export of that area
    // writes its file and names it; false when nothing was written. Started from a list,
    // listCursor names the list's result, whose records it exports.
    std::function<bool(const QString &definitionId, const QString &dataId, const QString &listCursor)>
        dataExport;
    // The report selection of an area: the chosen definition's id, "" when none.
    std::function<QString(const QString &dataId, const QString &type)> reportSelector;

    // Prints a word-processor document on the current printer; false when it failed.
    std::function<bool(const QString &file)> documentPrinter;

    // The cells of a stored week-time table, columns 1 and 2 of rows 1 to 5 (ten
    // texts), and its description; false when it cannot be read.
    std::function<bool(const QString &stored, QStringList &cells, QString &description)> weekTimes;

    // The mail of a mail run shown before it is sent: 1 send it, 0 skip it, -1 cancel
    // the run, 2 send it to a preview address and show it again. Empty: every mail is sent.
    std::function<int(const QString &to, const QString &subject, const QString &text,
                      const QString &attachment)>
        mailPreview;
    // The editor of a mail template (`sysfrmeditmailtemplate`) with the controller and
    // the mode ("FIX", "VAR"); true when the template was changed. Empty: no editor.
    std::function<bool(xMailTemplateController &controller, const QString &mode)> mailTemplateEditor;
    // Files a document of a mail run in the document archive; false when nothing was
    // filed. Empty: no archive, nothing filed.
    std::function<bool(const ArchivedDocument &doc)> archiveDocument;

    template <class V> void visit(V &&v) const
    {
        v("preview", preview);
        v("printer", printer);
        v("defaultPrinter", defaultPrinter);
        v("pageSetup", pageSetup);
        v("waitKey", waitKey);
        v("saveFile", saveFile);
        v("browser", browser);
        v("printOptions", printOptions);
        v("designer", designer);
        v("rtfEditor", rtfEditor);
        v("reportDialog", reportDialog);
        v("dataExport", dataExport);
        v("reportSelector", reportSelector);
        v("documentPrinter", documentPrinter);
        v("weekTimes", weekTimes);
        v("mailPreview", mailPreview);
        v("mailTemplateEditor", mailTemplateEditor);
        v("archiveDocument", archiveDocument);
    }
};

ReportsHooks &reportsHooks();

} // namespace kita
