#pragma once

#include "reports/reportpar.h"

#include <QString>
#include <QStringList>

namespace kita {

// Prints one report layout of the reports folder over one cursor, without a report
// definition: the cover sheets and lists of payment files, the protocol lists of the
// funding settlement. While it lives it provides the layouts' variables (gorep and
// the list title, columns and fields).
class xsreport
{
public:
    xsreport();
    ~xsreport();
    xsreport(const xsreport &) = delete;
    xsreport &operator=(const xsreport &) = delete;

    QString cformat; // the layout's full name without extension
    QString cprinter;
    bool lpreview = false;
    int nseitevon = 1;
    int nseitebis = 999;
    int nexemplare = 1;
    xReportPar rep;

    bool report(const QString &layout, const QString &cursor, bool preview);
    // A name with a folder is the layout itself, any other lies in the reports folder;
    // false with a message when the layout or its companion file is missing.
    bool prepare(const QString &layout);
    void print();
    // Non-empty texts replace the list title and subtitle.
    void setlisttitel(const QString &title, const QString &subtitle = QString());

private:
    QString m_cursor;
    QStringList m_declared;
    xReportPar *m_previous = nullptr;
};

} // namespace kita
