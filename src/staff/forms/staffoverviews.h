#pragma once

#include "staff/staffoverviews.h"
#include "staff/stafftimelinepage.h"
#include "ui/forms/xform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace kita {

class FormFactory;
class xstaffschedule;

// The employments of the staff with their monthly funding hours over a year, coloured by
// staff class, with absences and closing days; a bar opens its employment or absence.
class frmshowanstellungsuebersicht : public xform
{
    Q_OBJECT
public:
    frmshowanstellungsuebersicht();
    smanstellungen smAnstellungen;
    int nkitayear = 0;
    QString cmode = QStringLiteral("K");

    QSpinBox *spnJahr = nullptr;
    QPushButton *cmdMode = nullptr, *cmdClose = nullptr;
    QRadioButton *optBeides = nullptr, *optAnstellungen = nullptr, *optMonatswerte = nullptr,
                 *optJahr = nullptr, *optTag = nullptr;
    QCheckBox *chbSonst = nullptr, *chbBonus = nullptr;
    QLabel *legend[6] = {}; // F, E, Z, S, A, absence
    QScrollArea *scroll = nullptr;
    xstaffschedule *schedule = nullptr;

    void showanstellungen();
    void setfilter(const QString &filter);
    void togglemode();
    void openbar(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_busy = false;
};

// The appointments and absences of the staff over a year, coloured by type, with the
// working days per person; a bar opens its appointment.
class frmshowfehlzeitenuebersicht : public xform
{
    Q_OBJECT
public:
    frmshowfehlzeitenuebersicht();
    fehlzeitenuebersicht oFU;
    void initdata(const QList<Value> &params) override;

    QLabel *lblHead = nullptr, *lblNext = nullptr, *lblLegende = nullptr;
    QSpinBox *spnJahr = nullptr;
    QRadioButton *optKitajahr = nullptr, *optKalenderjahr = nullptr, *optJahr = nullptr, *optTag = nullptr;
    QComboBox *cboTermintyp = nullptr;
    QCheckBox *chbNurFehlzeiten = nullptr;
    QPushButton *cmdFilterAus = nullptr, *cmdClose = nullptr;
    QScrollArea *scroll = nullptr;
    xstaffschedule *schedule = nullptr;

    void showanstellungen();

private:
    bool m_busy = false;
};

// Registers "frmshowanstellungsuebersicht" and "frmshowfehlzeitenuebersicht".
void registerStaffOverviewForms(FormFactory &factory);

} // namespace kita
