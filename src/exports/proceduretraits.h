#pragma once

#include "app/feeprocedures.h"

namespace kita {

// The facts of a fee procedure this module exports, by its key, for registering beside the
// procedure's exporter; a key without facts gives an empty row.
const FeeProcedureTraits &procedureRow(const QString &key);

// A new row of facts: its key, its caption in the options' "Schnittstelle" box and the
// client's export page of exportPages() for the key, where there is one. An exporter that
// gives its own row (a static procedureRow()) starts from it.
FeeProcedureTraits procedureRowOf(const QString &key, const QString &caption);

// The names of the export settings' controls a procedure's row shows (its switches).
namespace exportcontrol {
inline const QString fortlaufend = QStringLiteral("chbFortlaufendeDateinummer"),
                     bank = QStringLiteral("chbExportBankverbindung"),
                     integrationsart = QStringLiteral("txtIntegrationsart"),
                     objekt = QStringLiteral("chbExportMitObjekt"),
                     panda = QStringLiteral("chbPruefePandaNr"),
                     ja = QStringLiteral("chbJABeitraegeAusgeben"),
                     kostenstelle = QStringLiteral("txtKostenstelle"),
                     einzel = QStringLiteral("chbJAEinzelbuchungen"), jaaufbz = QStringLiteral("chbJAAufBZ"),
                     allaufbz = QStringLiteral("chbAllAufBZ"), dta = QStringLiteral("chbExportUndDTA");
} // namespace exportcontrol

} // namespace kita
