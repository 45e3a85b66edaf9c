#pragma once

#include "ui/forms/xform.h"

namespace kita {

class xreport;
class xcheckbox;
class xtextbox;
class xbutton;

// The options of a serial e-mail (report form type "M"): where the report's e-mail
// addresses go (clipboard, files in a folder), the package size and the connector.
// OK stores them in the report's fields; "Speichern" keeps connector and package
// size as the user's settings.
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
    xcheckbox *chkExport;
    xtextbox *txtPfad;
    xbutton *cmdPfad;
    xtextbox *txtAnzahl;
    xtextbox *txtTrennzeichen;
    xbutton *cmdSave;

private:
    xreport &m_report;
};

// Runs the dialog over the report; true when the user chose OK.
bool runSerienEMailDialog(xreport &report);

} // namespace kita
