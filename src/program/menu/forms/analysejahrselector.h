#pragma once

#include "program/menu/yearselector.h"
#include "ui/forms/selectors.h"

#include <QFrame>
#include <functional>

namespace kita {

class xbutton;

// The Didi-year selector: the year selector whose label shows the Didi year
// ("2015 / 2016", or in analysis mode the calendar year alone in mode "K") and whose
// buttons, in analysis mode, also switch the mode for the years 2012 to 2014.
class xkitayearselector : public xyearselector
{
    Q_OBJECT
public:
    explicit xkitayearselector(QWidget *parent = nullptr, const QDate &today = QDate());
    KitaYearState state;
    void setyear(int year);
    void setmode(const QString &mode);
    void setyearcaption() override;

protected:
    void prevyear() override;
    void nextyear() override;

private:
    void step(bool forward);
};

// The analysis-year selector of the analysis, calendar and overview forms: year and
// mode (Didi year, extended Didi year, calendar year or extended settlement year).
class xanalysejahrselector : public QFrame
{
    Q_OBJECT
public:
    explicit xanalysejahrselector(bool extended = false, QWidget *parent = nullptr,
                                  const QDate &today = QDate());

    int njahr() const { return m_state.njahr; }
    QString cmode() const { return m_state.cmode; }
    bool lextended() const { return m_state.lextended; }

    void set(int njahr, const QString &cmode);
    void setanalysemode(const QString &cmode);

    // Hooks of the forms that place the selector: after set, and after the user changed
    // year or mode.
    std::function<void(int njahr, const QString &cmode)> onset;
    std::function<void(int njahr, const QString &cmode)> onyearormodechange;

    xkitayearselector *txtDivaJahr;
    xbutton *cmdAuswahlJahr;

private:
    void apply();
    AnalyseYearState m_state;
};

} // namespace kita
