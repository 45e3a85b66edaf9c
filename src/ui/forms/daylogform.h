#pragma once

#include "ui/forms/xform.h"

#include <QDate>

class QLabel;
class QTextBrowser;

namespace kita {

class xbutton;
class xcombobox;
class xdatetextbox;
class xtextbox;

// The day log ("Protokoll anzeigen"): the change log of one day as a page, of one
// user or all, of the active client or, for a data area shared by all clients, of
// the whole client group. A double click on "Tag" offers the filters and an end
// date. Opened with a filter: two characters are a data filter, other text an
// entry type.
class sysfrmtagesprotokoll : public xform
{
    Q_OBJECT

public:
    explicit sysfrmtagesprotokoll(const QString &filter = QString());
    ~sysfrmtagesprotokoll() override;

    // Builds the page anew from the boxes and shows it.
    void refresh();
    // Shows or hides the filter boxes and the end date (the double click on "Tag").
    void toggleRange();
    // The file of the page shown ("" before the first).
    QString page() const { return m_page; }

    QLabel *lblTag;
    xdatetextbox *txtDay;
    xbutton *cmdPrevDay;
    xbutton *cmdNextDay;
    xbutton *cmdRefresh;
    xcombobox *cboUser;
    QLabel *lblDataFilter;
    xtextbox *txtDataFilter;
    QLabel *lblTypeFilter;
    xtextbox *txtTypeFilter;
    QLabel *lblTo;
    xdatetextbox *txtTo;
    QTextBrowser *browser;
    xbutton *cmdPrint;
    xbutton *cmdClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveDay(int days);
    QString m_page;
};

// Registers "sysfrmtagesprotokoll" (parameter: the filter).
void registerDayLogForms(FormFactory &factory);
// Opens the day log with a filter, as the log indicators do.
void showDayLog(const QString &filter);

} // namespace kita
