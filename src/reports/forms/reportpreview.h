#pragma once

#include "reports/display.h"

#include <QDialog>

class QPrintPreviewWidget;
class QPrinter;

namespace kita {

// The preview of a print: the pages as they will be printed, with "Drucken",
// "Als PDF speichern" and "Schließen".
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(const ReportDocument &doc, const QString &title, const QString &pdfFile,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget *view() const { return m_view; }
    int pageCount() const;
    // Writes the pages as PDF; false when the file cannot be written.
    bool saveAsPdf(const QString &file);

private:
    void print();
    void saveAs();

    ReportDocument m_doc;
    QString m_title;
    QString m_pdfFile;
    QPrinter *m_printer = nullptr;
    QPrintPreviewWidget *m_view = nullptr;
};

} // namespace kita
