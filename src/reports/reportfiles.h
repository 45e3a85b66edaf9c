#pragma once

#include <QString>

namespace kita {

// Upkeep of the report and label forms. Their printer settings are the lines of the
// companion file (".frt" beside ".frx", ".lbt" beside ".lbx"); only the lines of
// orientation, paper length, width and size and colour are kept when a form is made
// independent of one printer.
//
// upReport: for every form of a folder whose name ends with ext ("frx" by default; the
// folder asked for, starting at the reports folder) whose companion holds other lines,
// asks (unless noConfirm) with the path and the settings and keeps only those lines.
void upReport(const QString &path = QString(), bool noConfirm = false,
              const QString &ext = QStringLiteral("frx"));
void upLabel();
// Millimetres in the layout units of the report forms.
double mm2rep(double mm);

} // namespace kita
