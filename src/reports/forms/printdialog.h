#pragma once

#include "ui/forms/xform.h"

#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class QToolButton;

namespace kita {

class xreport;
class xbutton;
class xcheckbox;
class xcombobox;
class xcomboprinters;
class xspinner;

// One entry of a definition's pattern list (sorts, filters, formats).
struct PatternEntry
{
    QString caption, value, condition;
};
// The entries of a pattern list: "caption;value;condition" items joined by "|"; a list
// beginning with "%" names the shared list sharedKey + name of the program definitions
// in group. Empty when a shared list does not exist.
QList<PatternEntry> patternList(const QString &source, const QString &sharedKey, const QString &group);
// True when the entry's condition is empty or holds.
bool patternOffered(const PatternEntry &entry);

// The report's choices the export and mail dialogs share, bound both ways: "only the
// marked entries" (shown when the report has no single marked key) and the two
// definition options (shown unless they are -1; 1 ticked).
void bindReportChoices(QObject *owner, xreport &report, xcheckbox *markedOnly, xcheckbox *opt1,
                       xcheckbox *opt2);

// The print dialog of a report (`sysfrmDrucken`): printer, format, sort and filter,
// copies or labels, the definition's options and the letter and mail texts. Every
// choice goes into the report object at once; the result is true when the report is
// to run.
class sysfrmDrucken : public xform
{
    Q_OBJECT
public:
    explicit sysfrmDrucken(xreport &report);
    ~sysfrmDrucken() override;

    xreport &oreport;

    void fillcbo();
    void editbrieftext();
    void editrtfbs();
    void editemailformat(const QString &cFormat);
    void restorestdbrieftext();
    void deletertfbs();
    void savereportpar(bool lNoMsg);

    xcomboprinters *cboDrucker;
    xbutton *cmdPrinterSetup;
    QListWidget *lstFormat;
    xbutton *cmdEditFormat;
    QToolButton *cmdFormatOpt;
    xbutton *cmdResetFormat;
    xbutton *cmdEditEMailFormat;
    xcombobox *cboSort;
    xcombobox *cboFilter;
    QLabel *lblFilter;
    QStackedWidget *pfrExempl;
    xspinner *txtExemplare; // page 1
    xspinner *txtVon;       //
    xspinner *txtbis;       //
    xspinner *txtEtiketten; // page 2: labels or envelopes per address
    QLabel *lblEtiketten;   //
    xspinner *txtLeerEtik;  //
    QLabel *lblLeerEtik;    //
    QLabel *lblErl;         //
    xcheckbox *chbMarkedOnly;
    QList<xcheckbox *> chbVarOpt; // chbVarOpt1 to chbVarOpt4
    xcheckbox *chbSendPerMail;
    QLabel *lblNoMail; // why a letter is not offered for mailing
    xcheckbox *chbAddToArchiv;
    xbutton *cmdPrint;
    xbutton *cmdPreview;
    xbutton *cmdCancel;
    xbutton *cmdSave;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString type() const;
    QString letterKey() const;
    QString mailTextName() const;
    bool perClient() const;
    void takePrinter();
    void selectPrinter();
    void finish(bool preview, bool editSql, bool design);
    void editFormat();
    void formatMenu();
    void editMail();
};

// Opens the dialog of a report's form type; true when the output is to run.
bool runReportDialog(xreport &report, QChar formType);

} // namespace kita
