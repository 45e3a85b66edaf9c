#pragma once

#include "occupancy/dienstplancharts.h"

#include <QWidget>

class QLabel;

namespace kita {

class bobetreuungsplan;
class xctchart;

// The presence charts of the care plan, one above the other for a weekday's 26 half
// hours: the children present, the staff present (or required) and the staffing ratio
// with a line at the minimum ratio.
class smdienstplancharts : public QWidget
{
    Q_OBJECT
public:
    explicit smdienstplancharts(const QString &name, QWidget *parent = nullptr);

    int ncountzeitabschnitte = 26;
    bool lshowgewichtungen = false;
    bool lshowpersonalerforderlich = false;

    xctchart *oChart = nullptr;    // children
    xctchart *oChartMab = nullptr; // staff
    xctchart *oChartAS = nullptr;  // staffing ratio
    QWidget *cKinder = nullptr, *cMAB = nullptr, *cAS = nullptr;
    QLabel *lblMab = nullptr;

    // The values last drawn.
    DienstplanChartWerte werte;

    void showcharts(const bobetreuungsplan &plan);
    void setvisible(bool on);
    // The charts laid out from the module's height.
    void Resize();

protected:
    void resizeEvent(QResizeEvent *e) override;
};

} // namespace kita
