#pragma once

#include "ui/forms/xform.h"

#include <QDate>

namespace kita {

class FormFactory;
class xbutton;
class xdatetextbox;
class xselectpathtextbox;

// The dialog of the absence export to payroll: the export folder, the period and the
// start. Opened with the payroll procedure: "FIDELIS" runs the Fidelis export, any other
// the KVZ export.
class frmexportfehlzeiten : public xform
{
    Q_OBJECT
public:
    explicit frmexportfehlzeiten(const QString &verfahren = QString());

    bool validatepath();
    bool validateparameters();
    void export_();

    QString cverfahren;
    QDate dbeginn, dend;

    xselectpathtextbox *txtPfad;
    xdatetextbox *txtVon, *txtBis;
    xbutton *cmdExport, *cmdClose;
};

// The form "frmexportfehlzeiten" by name.
void registerAbsenceExportForm(FormFactory &factory);

} // namespace kita
