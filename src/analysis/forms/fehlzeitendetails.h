#pragma once

#include "ui/forms/xform.h"

#include <QDate>

namespace kita {

class boextabrechnungsdaten;
class xctgrid;
class xbutton;

// One day of a settlement period explained: the absent staff, the skilled and
// supplementary staff present with their hours, the minimum hours the day's bookings ask
// for against the actual ones, and the day's staffing key against the minimum key.
class frmfehlzeitendetails : public xform
{
public:
    frmfehlzeitendetails(boextabrechnungsdaten &oada, const QDate &ddate);

    bool Init(bool skipAfterInit = false) override;
    void showfehlzeitendetails(const QDate &ddate);

    boextabrechnungsdaten *boada;
    QDate ddate;
    xctgrid *ctgAbr = nullptr;
    xbutton *cmdClose = nullptr;
};

} // namespace kita
