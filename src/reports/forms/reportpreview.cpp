/*
 * Shows a finished report document in Qt's print preview widget and lets the user print it or save
 * it as PDF. The widget asks for its pages through paintRequested, which printDocument() answers
 * from the dialog's own m_doc. Printing hands the same document to the printer hook, and saving
 * lets it write itself as PDF, so neither depends on what the widget has drawn.
 */
#include "reports/forms/reportpreview.h"

#include "reports/forms/reportsinstall.h"
#include "reports/hooks.h"
#include "util/messages.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kita {

ReportPreview::ReportPreview(const ReportDocument &doc, const QString &title, const QString &pdfFile,
                             QWidget *parent)
    : QDialog(parent), m_doc(doc), m_title(title), m_pdfFile(pdfFile),
      m_printer(new QPrinter(QPrinter::ScreenResolution))
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Druckvorschau")
                                   : QStringLiteral("Druckvorschau - ") + title);
    m_printer->setFullPage(true);
    // Page sizes are kept in dots, so they are divided down to millimetres. An empty document
    // leaves the printer's own page size.
    if (!m_doc.pages.isEmpty()) {
        const QSizeF mm = m_doc.pages.first().size / kDotsPerMm;
        m_printer->setPageSize(QPageSize(mm, QPageSize::Millimeter));
    }
    // The view keeps using the printer it is given here, so the printer must exist first and
    // outlive it.
    m_view = new QPrintPreviewWidget(m_printer, this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *p) { printDocument(m_doc, *p); });
    auto *print = new QPushButton(QStringLiteral("Drucken"));
    auto *save = new QPushButton(QStringLiteral("Als PDF speichern"));
    auto *close = new QPushButton(QStringLiteral("Schließen"));
    connect(print, &QPushButton::clicked, this, &ReportPreview::print);
    connect(save, &QPushButton::clicked, this, &ReportPreview::saveAs);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    // A page's height where the screen has it, never past the screen's edge.
    QSize size(900, 1000);
    // With 1366 by 768 free on the screen, the bound is 1326 by 708 and the dialog opens at 900 by
    // 708.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 60));
    resize(size);
    m_view->fitInView();
}

// The view goes first because it still refers to the printer. QPrinter is no QObject, so no parent
// would delete it.
ReportPreview::~ReportPreview()
{
    delete m_view;
    delete m_printer;
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

bool ReportPreview::saveAsPdf(const QString &file)
{
    return m_doc.writePdf(file, m_title);
}

void ReportPreview::print()
{
    // Without an installed hook the button does nothing; true asks for the print dialog first.
    if (reportsHooks().printer)
        reportsHooks().printer(m_doc, m_title, true);
}

void ReportPreview::saveAs()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Datei speichern unter"),
                                                      m_pdfFile, QStringLiteral("PDF (*.pdf)"));
    // An empty name means the user cancelled, which needs no message.
    if (!file.isEmpty() && !saveAsPdf(file))
        MsgErr(QStringLiteral("Die Datei '") + file + QStringLiteral("' kann nicht geschrieben werden."));
}

} // namespace kita
