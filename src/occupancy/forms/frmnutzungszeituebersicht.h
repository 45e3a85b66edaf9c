#pragma once

#include "occupancy/nutzungszeiten.h"
#include "ui/forms/xform.h"

class QPushButton;
class QToolButton;

namespace kita {

class bobetreuungsplan;
class xctgrid;

// "Nutzungszeitübersicht": the care plan's presence counters of the weekday it showed
// last, per half-hour slot, with the weighted children against the staff present.
// Shows the counters as they were when it opened; prints and exports the table.
class frmNutzungszeituebersicht : public xform
{
    Q_OBJECT
public:
    explicit frmNutzungszeituebersicht(const bobetreuungsplan &plan);

    xctgrid *ctgAbr = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdCancel = nullptr;
    QToolButton *cmdExport = nullptr;

    void print();
    // The file written, "" when nothing was.
    QString exporttocalc();

private:
    void fill();
    Praesenzzaehler m_azv;
};

// Opens the overview over the plan's counters and waits until it is closed.
void shownutzungszeiten(const bobetreuungsplan &plan);

} // namespace kita
