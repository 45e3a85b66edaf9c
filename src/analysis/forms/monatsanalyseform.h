#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QTabBar;

namespace kita {

class FormFactory;
class boextabrechnungsdaten;
class xbutton;
class xctgrid;
class xkitayearselector;

// "Monatsdaten-Analyse": for each month of a Didi year, on a page of its own, the
// children by booking-time category and weighting. It works on the settlement data of
// the window that opened it; a change of the year reloads that data in the calendar-year
// mode. Opened by name it holds data of its own for the year given.
class frmasmonanalyse : public xform
{
public:
    frmasmonanalyse(boextabrechnungsdaten *oada, int year, const QString &mode);
    explicit frmasmonanalyse(int year = 0, const QString &mode = QString())
        : frmasmonanalyse(nullptr, year, mode)
    {
    }
    ~frmasmonanalyse() override;

    bool Init(bool skipAfterInit = false) override;
    void reports(const QString &kind = QString()) override;

    boextabrechnungsdaten *boada = nullptr;
    int njahr = 0;
    int nmonat = 1;
    QString cmode;
    QTabBar *pfr;
    xkitayearselector *txtDivaJahr;
    xctgrid *ctgANA;
    xbutton *cmdExport, *cmdClose;

    void showanalyse(int year, bool lrefreshdata);
    void initanalysegrid();
    void fillanalysegrid();
    // The twelve months into one workbook; the written file, "" when none was.
    QString exporttocalc();

private:
    std::unique_ptr<boextabrechnungsdaten> m_own;
};

void registerMonatsanalyseForm(FormFactory &factory);

} // namespace kita
