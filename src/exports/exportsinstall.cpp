#include "exports/exportsinstall.h"

#include "exports/datevexport.h"
#include "exports/sepaexport.h"
#include "exports/standardexport.h"
#include "exports/viasexport.h"
#include "fees/feeexport.h"
#include "fees/invoices.h"

namespace kita {

void installExports()
{
    registerBeitragsExport(QStringLiteral("boBEStandard"), [] { return std::make_unique<bobestandard>(); });
    registerBeitragsExport(QStringLiteral("boBEStandardDIFF"),
                           [] { return std::make_unique<bobestandarddiff>(); });
    registerBeitragsExport(QStringLiteral("boBEStandardJUL"),
                           [] { return std::make_unique<bobestandardjul>(); });
    registerBeitragsExport(QStringLiteral("boBESEPA"), [] { return std::make_unique<bobesepa>(); });
    // DATEV
    registerBeitragsExport(QStringLiteral("boBEDATEV"), [] { return std::make_unique<bobedatev>(); });
    // VIA-S
    registerBeitragsExport(QStringLiteral("boBEVIAS"), [] { return std::make_unique<bobevias>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
