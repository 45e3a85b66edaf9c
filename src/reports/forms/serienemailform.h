#pragma once

#include "ui/forms/xform.h"

class QLabel;
class QWidget;

namespace kita {

class xreport;
class xcheckbox;
class xcombobox;
class xtextbox;
class xbutton;

// The e-mail address output of a report (form type "M", `sysfrmSerienEMail`): where the
// report's addresses go (clipboard, files in a folder), which entries (marked only, a
// filter of the report's filter pattern), the portion size and the separator. Opening
// always starts with the clipboard ticked and files not; OK hands the choices to the
// report; "Einstellungen speichern" keeps separator, portion size and folder as the
// user's settings and the report parameters in the definition.
class sysfrmserienemail : public xform
{
    Q_OBJECT
public:
    explicit sysfrmserienemail(xreport &report);
    bool Init(bool skipAfterInit = false) override;
    // Puts the choices into the report and remembers the folder.
    bool accept();
    void save();

    xcheckbox *chkClipboard;
    xcheckbox *chkMarked;
    QLabel *lblFilter;
    xcombobox *cboFilter;
    xbutton *cmdDetails;
    QWidget *details;
    xcheckbox *chkExport;
    xtextbox *txtPfad;
    xbutton *cmdPfad;
    xtextbox *txtAnzahl;
    xtextbox *txtTrennzeichen;
    xbutton *cmdSave;

private:
    void fillfilters();
    xreport &m_report;
    QStringList m_filters;
};

// Runs the dialog over the report; true when the user chose OK.
bool runSerienEMailDialog(xreport &report);

} // namespace kita
