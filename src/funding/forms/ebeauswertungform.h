#pragma once

#include "ui/forms/xform.h"

#include <memory>

namespace kita {

class FormFactory;
class boEBEAuswertung;
class xbutton;
class xcheckbox;
class xcombobox;
class xuniversalcombobox;

// "Auswertung für Elternbeitragsersatzmonate": the year, months and filters of the
// evaluation of the replaced parent fees, and whether it lists the regular fees or the
// fees actually charged; the evaluation writes its spreadsheet.
class frmebeauswertung : public xform
{
public:
    frmebeauswertung();
    ~frmebeauswertung() override;

    bool Init(bool skipAfterInit = false) override;

    std::unique_ptr<boEBEAuswertung> oEBEA;
    xcombobox *cboJahr, *cboMonatVon, *cboMonatBis, *cboBereich;
    xuniversalcombobox *cboBeitrsma_bs, *cboGemeinde_ge;
    xcheckbox *chkSoll, *chkIst;
    xbutton *cmdStart, *cmdCancel;

    // Both month lists offer the refund months of the year.
    void setmonate(int njahr);
    // Hands the choices to the evaluation; false when the months are in the wrong order.
    bool setauswertparams();
    void startauswertung();
};

void registerEbeAuswertungForm(FormFactory &factory);

} // namespace kita
