#pragma once

#include "analysis/belegungsanalyse.h"
#include "ui/forms/xform.h"

#include <memory>

namespace kita {

class FormFactory;
class boextabrechnungsdaten;
class boextbelegungsdaten;
class bofoerderdaten;
class xbutton;
class xctgrid;
class xkitayearselector;

// "Belegungs-Analyse": one analysis year by month of the facility's places against its
// licence, children by weighting and booking time, booked and staff hours, the staffing
// key and, with the amounts right, the state funding of the standard bookings. It works
// on the settlement data of the window that opened it and reloads that data when the
// user changes year or mode; opened by name it holds data of its own.
class frmasextanalyse : public xform
{
public:
    frmasextanalyse(boextabrechnungsdaten *oada, int year, const QString &mode);
    explicit frmasextanalyse(int year = 0, const QString &mode = QString())
        : frmasextanalyse(nullptr, year, mode)
    {
    }
    ~frmasextanalyse() override;

    bool Init(bool skipAfterInit = false) override;
    void reports(const QString &kind = QString()) override;

    boextabrechnungsdaten *boada = nullptr;
    std::unique_ptr<bofoerderdaten> bofd;
    std::unique_ptr<boextbelegungsdaten> oBD;
    int njahr = 0;
    BelegungsanalyseMonate mon;
    bool lshowbetraege = false;
    bool lincludevarstatusplaetze = false;
    xkitayearselector *selAJ;
    xctgrid *ctgANA;
    xbutton *cmdExport, *cmdClose;

    void showanalyse(int year, bool lrefreshdata);
    void setabrmonate(const QString &mode);
    void initanalysegrid();
    void fillanalysegrid();
    // The table into a workbook; the written file, "" when none was.
    QString exporttocalc();
    // The table as JSON in the temp folder.
    bool exporttojson();

private:
    QString m_mode;
    std::unique_ptr<boextabrechnungsdaten> m_own;
};

void registerBelegungsanalyseForm(FormFactory &factory);

} // namespace kita
