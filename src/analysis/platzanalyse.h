#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

class boextbelegungsdaten;

// A finished list: its lines of cell texts, one text per column.
using AnalysisLines = QList<QStringList>;

// The facility's licensed places: the client record's general, regular, integrative,
// school-child and under-three places together; 0 without the record, none when it cannot
// be read (the reader has told it).
std::optional<double> licensedplaces();

// The calendar month (1..12) of a data month of the occupancy figures: data laid out
// from May (year mode E) starts in May, all other layouts in September.
int calendarmonthofdatamonth(const boextbelegungsdaten &obd, int m);

// The place utilisation of the first twelve data months: month name, kindergarten,
// under-three, school-child, integrative and all places, the licensed places and the
// utilisation of all places in percent (empty when there are no licensed places).
AnalysisLines platzauslastunglines(const boextbelegungsdaten &obd, double places);

// The children in care of the data months 5 to 16 by regular, under-three and
// integrative children with the places they stand for (an under-three child twice,
// an integrative one three times), closed by the line "Jahresdurchschnitt" whose
// average always divides by twelve.
AnalysisLines platzeingruppierunglines(const boextbelegungsdaten &obd);

} // namespace kita
