#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QPushButton;

namespace kita {

class FormFactory;
class bogruppenbelegung;
class xbutton;
class xctgrid;
class xkitayearselector;

// "Belegungs-Analyse": the children of each care group per month of a Didi or calendar
// year, by the booking-time kinds short, long and extended, with a monthly average;
// exported to a spreadsheet or, by a right click, as JSON.
class frmAsGruppenbelegung : public xform
{
    Q_OBJECT
public:
    explicit frmAsGruppenbelegung(int jahr = 0);
    ~frmAsGruppenbelegung() override;

    int njahr = 0;
    QString cabrmode = QStringLiteral("B");
    int nstartmon = 9;
    int nmonate = 12;
    std::unique_ptr<bogruppenbelegung> bogb;

    xkitayearselector *selAJ = nullptr;
    xbutton *cmdAuswahlJahr = nullptr;
    xctgrid *ctgANA = nullptr;
    QPushButton *cmdExport = nullptr, *cmdCancel = nullptr;

    void showanalyse();
    // The file written, "" when nothing was.
    QString exporttocalc();

private:
    void setjahr(int jahr, const QString &mode);
    void initanalysegrid();
    void fillanalysegrid();
};

void registerGruppenbelegungForm(FormFactory &factory);

} // namespace kita
