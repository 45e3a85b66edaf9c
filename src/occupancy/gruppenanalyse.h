#pragma once

#include <QString>
#include <QStringList>

namespace kita {

class bogruppenbelegung;

// One line of the group occupancy analysis: the label, twelve month cells and the
// average; a heading names a group, a sum line shows its months in bold.
struct GruppenanalyseZeile
{
    QString label;
    QStringList monate; // 12 cells
    QString durchschnitt;
    bool ueberschrift = false;
    bool summe = false;
};

// The analysis lines of the counted groups, then "ohne Gruppenzuordnung" and "Gesamt",
// each with a child-month: a heading, the kinds with any count, an empty line.
QList<GruppenanalyseZeile> gruppenanalysezeilen(const bogruppenbelegung &gb);

// The twelve month heads from the first month on: "Sept." ... "Aug." or "Jan." ... "Dez.".
QStringList gruppenanalysemonate(int startmonat);

} // namespace kita
