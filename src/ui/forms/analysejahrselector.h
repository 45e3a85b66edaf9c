#pragma once

#include "ui/analyseyearstate.h"
#include "ui/forms/selectors.h"

#include <QFrame>
#include <functional>

namespace kita {

class xbutton;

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
