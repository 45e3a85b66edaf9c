#pragma once

#include "children/forms/childselectors.h"
#include "children/stafffunctions.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"

#include <QDate>

namespace kita {

class FormFactory;
class xedittextbs;
class xeditmodulframe;
class xinputheader;

// One entry of a staff member's functions and qualifications (MABFUN). A new entry
// takes the presets handed in with it ("_adrnr=5", as the parent key of beginnedit, or
// cclipboard set just before): they apply to that entry only and are cleared then. An
// entry about the police certificate of conduct with a new start date brings the staff
// member's certificate date up to it, written in the entry's own transaction.
class emmabfun : public xeditmodul
{
public:
    emmabfun();
    void build(xeditmodulframe *frame);
    bomabfun &mabfun() { return static_cast<bomabfun &>(*bo()); }

    // Presets for the next new entry only.
    QString cclipboard;

    xinputheader *hdrCaption = nullptr;
    xcombobox *cbo_fu = nullptr, *cboTyp = nullptr;
    xbutton *cmdEditFunktion = nullptr;
    xedittextbs *txtBetreff = nullptr, *edtBemerk = nullptr;
    cbomitarbeiter *cboMA = nullptr;
    xdatetextbox *txtDatum = nullptr, *txtEndDatum = nullptr, *txtVorlage = nullptr;

    void fillfunktionen();
    // The choice of a function: its key and type go into the record when it changed,
    // and an empty subject takes its name.
    void choosefunktion(bool changed);
    void editfunktion();

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;

private:
    void refillstaff();
    QDate m_zeugnis; // the start date the certificate date is brought up to at the store
    QWidget *m_frame = nullptr;
};

// Registers "demMabFun" (modal, "Funktion/Qualifikation": key or "~NEW~", and the
// staff member's preset "_adrnr=" + key or his key) and "demFunktion" (the function
// master form, handing back the key of a function saved with a name).
void registerStaffFunctionForms(FormFactory &factory);

} // namespace kita
