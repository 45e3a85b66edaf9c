#pragma once

#include "staff/appointments.h"
#include "ui/editmodul.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace kita {

class cbomitarbeiter;
class cbosubtermintyp;
class FormFactory;
class xbutton;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xedittextbs;
class xeditmodulframe;
class xtimecombobox;

// One entry of the facility's calendar: appointment, absence of a staff member or
// closing time, with its absence rules, the conflicts with the staff member's other
// all-day entries and the transfer to further staff members.
class emtermin : public xeditmodul
{
public:
    emtermin();
    void build(xeditmodulframe *frame);
    boTermin &termin() { return static_cast<boTermin &>(*bo()); }

    // Caller values ("_field=value|...") the opener hands to every new entry it creates
    // while its form is open; the opener clears them when the form returns.
    static QString &handover();

    QLabel *lblStatus = nullptr, *lblOneDay = nullptr, *lblMA = nullptr, *lblZeit1 = nullptr,
           *lblZeit2 = nullptr, *lblSubTyp = nullptr;
    xdatetextbox *txtDatum = nullptr, *txtEndDatum = nullptr;
    xcheckbox *chbGanztag = nullptr, *chbFehlzeit = nullptr, *chbFix = nullptr;
    xtimecombobox *txtBeginnum = nullptr, *txtEndeum = nullptr;
    xcombobox *cboTyp_tt = nullptr;
    cbosubtermintyp *cboTerminSubTyp = nullptr;
    cbomitarbeiter *cboMA = nullptr;
    xedittextbs *txtBetreff = nullptr, *Xedittextbs1 = nullptr;
    xbutton *cmdCopyToMAB = nullptr;
    QPlainTextEdit *txtKonflikt = nullptr;

    void refreshinputcontrols();
    // The conflicts left open (all of them with lmsgonly, shown in txtKonflikt); -1 when the
    // entries cannot be read.
    int validateterminkonflikt(bool lmsgonly = false);
    bool isterminartfehlzeit(const QString &typ = QString());
    void copytoothers();
    void settyplist(bool staffTypes);

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;

private:
    void ontypechange();
    void takestaff();
    void fillstaff();
    QString typ();
    bool m_stafftypes = false;
};

// Registers the appointment search "dsfTermine" and the appointment form "demTermin".
void registerAppointmentForms(FormFactory &factory);

} // namespace kita
