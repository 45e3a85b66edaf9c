#pragma once

#include <QString>

namespace kita {

class boportalpersonalimport;

// The pick dialog of an incoming person of a staff import ("Person auswählen"): "-1" new
// person, "-2" cancel the import, "0" do not import, "" skip, or the chosen address number.
QString runPersonAbgleich(boportalpersonalimport &imp);
// Installs the pick dialog for the staff imports.
void registerPersonMatchForms();

} // namespace kita
