#pragma once

#include "imports/hooks.h"

#include <QString>

namespace kita {

// The reconciliation dialog frmimpsdabgleich: the user says whether the entry to
// import is one the client has (the marked one), is to be created (under a new name
// when one is typed) or is left out. Runs modal; the answer text of ImportsHooks.
QString runReconcileDialog(const ReconcileRequest &request);

// Makes the dialog the imports' reconciler.
void installImportForms();

} // namespace kita
