#pragma once

#include "ui/forms/xform.h"

class QCheckBox;
class QRadioButton;

namespace kita {

class FormFactory;
class xbutton;
class xspinner;

// "Erhebungsbogen / Haushaltsplan": the year and the workbook, written into the
// documents folder and shown, or printed from a temporary copy; or the analysis workbook
// of the Didi year from the client's current figures.
class frmjahresboegen : public xform
{
public:
    explicit frmjahresboegen(int year = 0);

    void ausgeben();

    xspinner *spnJahr = nullptr;
    QRadioButton *optErhebungsbogen = nullptr, *optHaushaltsplan = nullptr, *optAnalyse = nullptr;
    QCheckBox *chkDrucken = nullptr;
    xbutton *cmdOK = nullptr, *cmdCancel = nullptr;
};

void registerJahresboegenForm(FormFactory &factory);

} // namespace kita
