#pragma once

#include "ui/forms/xform.h"

#include <memory>

namespace kita {

class FormFactory;
class bozuschussabrechnung;
class xbutton;
class xcheckbox;
class xdatetextbox;

// "Auswertung für (Folge-)Antrag auf Abschlag": the children in the funding categories
// and the staff's weekly hours on a reference date, printed for entering them by hand
// in the state portal.
class frmauswertfolgeantrag : public xform
{
public:
    frmauswertfolgeantrag();
    ~frmauswertfolgeantrag() override;

    bool Init(bool skipAfterInit = false) override;

    std::unique_ptr<bozuschussabrechnung> boZSAbr;
    xdatetextbox *txtStichtag;
    xcheckbox *chkKinder, *chkPersonal;
    xbutton *cmdPreview, *cmdPrint, *cmdCancel;
    // Funding year and Didi month of the figures at hand; 0 while there are none.
    int nfoerderjahr = 0, nkitamonat = 0;

    // The reference date's check; it hands the settlement its funding year.
    bool checkstichtag();
    void setfoerderjahr(int year);
    // The figures of the reference date, determined anew for another year or month.
    bool getdaten();
    void ausgabe(bool preview);
};

void registerAuswertFolgeantragForm(FormFactory &factory);

} // namespace kita
