#pragma once

#include "ui/forms/xform.h"

class QLabel;

namespace kita {

class FormFactory;
class xbutton;

// The billing variant dialog ("Belegauswahl"): a month of a fee schema was billed before,
// and the user bills it again from scratch ("RESET"), bills what was added since
// ("REST"), only determines and prints ("P") or cancels (""). Opened with the day of the
// earlier run and its number, or with the number of vouchers marked billed.
class frmabrvariante : public xform
{
public:
    frmabrvariante(const Value &info, qint64 run);

    QLabel *lblInfo, *lblNurLetzte;
    xbutton *cmdReset, *cmdRest, *cmdDrucken, *cmdAbbrechen;
};

void registerBillingVariant(FormFactory &factory);

} // namespace kita
