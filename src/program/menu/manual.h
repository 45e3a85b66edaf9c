#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One chapter of the user manual: its page, its title in the table of contents and the
// index words its page names (<meta name="keywords" content="a, b">).
struct ManualPage
{
    QString file; // relative to the manual's folder
    QString title;
    QStringList keywords;
    QString text; // the page's words as read, for the search
};

// The user manual: the pages the table of contents (help_toc.html) links, in its order.
struct ManualBook
{
    QString folder;
    QString tocFile;
    QString title;
    QList<ManualPage> pages;

    // Reads the table of contents and the index words of every page it links; false with
    // the reason in error when the contents or a page cannot be read.
    bool read(const QString &tocFile, QString *error = nullptr);
    // The pages whose index words or title hold the term (case does not count), in the
    // order of the contents.
    QList<int> search(const QString &term) const;
    QString pagePath(int index) const;
};

// The manual as one PDF file: a title page, the table of contents with the page of each
// chapter, every chapter from a new page, page numbers at the foot of each page. Made
// with the program's rich-text document, so that the pages and the PDF have one text.
// False with the reason in error; nothing is left under pdfFile then.
bool writeManualPdf(const ManualBook &book, const QString &pdfFile, QString *error = nullptr);

// A file the program ships (the manual, "help/manual/help_toc.html"): the installation's
// own copy in the program folder, else the one installed beside the program, else the one
// below $KITA_SHIPPED_DIR (a build that is not installed). "" when there is none.
QString shippedFile(const QString &programFolder, const QString &relative);

} // namespace kita
