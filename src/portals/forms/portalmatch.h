#pragma once

#include "data/record.h"

#include <QString>

namespace kita {

class boportalimport;

// The matching dialog of an incoming child ("Kind auswählen"): "-1" new child, "-2"
// cancel the import, "0" do not import, "" skip, or the chosen child's number.
QString runKindAbgleich(boportalimport &imp);
// The contract-period dialog ("Abgleichvariante auswählen"): "connect", "copy", "add",
// "skip", or "" when closed without a choice.
QString runPortalImportAbgleich(const Record &ext, const Record &kind, const QString &portal);
// Its information text (part 0) and its question (part 1).
QString frmPortalImportAbgleichText(const Record &ext, const Record &kind, const QString &portal, int part);
// Installs the matching dialog for the portal imports.
void registerPortalMatchForms();

} // namespace kita
