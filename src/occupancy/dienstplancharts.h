#pragma once

#include <QList>
#include <array>

namespace kita {

// The values the presence charts of the care plan plot per half-hour slot (26 from
// 06:00): the children present, the staff present or required, and the staffing ratio
// against the minimum. Nothing else is computed here; the counts come from the care
// plan's presence counters.
struct DienstplanChartWerte
{
    // Children: count and weighting surcharge, or the five weighting classes weighted.
    QList<QList<double>> kinder;
    // Staff: specialists and supplementary staff present, or the staff required and 0.
    QList<QList<double>> personal;
    QList<double> anstellungsschluessel;
    double nminas = 0;
};

// rows 1..5 regular, school, migration, under three, disabled children; 6 all children;
// 7 specialists; 8 supplementary staff; columns 1..26 the slots.
DienstplanChartWerte dienstplanchartwerte(const std::array<std::array<int, 27>, 11> &azv, double nminas,
                                          bool lshowgewichtungen, bool lshowpersonalerforderlich,
                                          int ncountzeitabschnitte = 26);

} // namespace kita
