#pragma once

#include <QString>

namespace kita {

class boanalyseabrechnung;

// The workbooks of a computed analysis (the engine holds a loaded or built analysis with
// its fee table, and calcanalyse has run). Each copies its template into a new file named
// with the facility's EDP number and the date and time, fills it and leaves it open in
// the spreadsheet program; false when the workbook could not be made. cinfo is the remark
// of the analysis record; cmode chooses the small-facility months: "L" every month, "A"
// the months the model marks "L", anything else none.
bool fillanalysecalc(boanalyseabrechnung &ana, const QString &cinfo, const QString &cmode);
// The older layout: the monthly figures, the fee table and the staff costs per person.
bool fillanalysealt(boanalyseabrechnung &ana);
// A calendar year Y + 1 from the engine's Didi-year analysis Y (January to August) and the
// analysis nfannr of the Didi year Y + 1 (September to December).
bool fillanalysekjcalc(boanalyseabrechnung &ana, const QString &cinfo, qint64 nfannr, const QString &cmode);

} // namespace kita
