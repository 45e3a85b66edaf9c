#include "exports/exportsinstall.h"

#include "exports/getecoexport.h"
#include "exports/ihvexport.h"
#include "exports/newsystembsexport.h"
#include "exports/newsystemexport.h"
#include "exports/sepaexport.h"
#include "exports/standardexport.h"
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
    registerBeitragsExport(QStringLiteral("boBEIHV"), [] { return std::make_unique<bobeihv>(); });
    registerBeitragsExport(QStringLiteral("boBEGETECO"), [] { return std::make_unique<bobegeteco>(); });
    registerBeitragsExport(QStringLiteral("boBENEWSYSTEM"), [] { return std::make_unique<bobenewsystem>(); });
    registerBeitragsExport(QStringLiteral("boBENEWSYSTEMBS"),
                           [] { return std::make_unique<bobenewsystembs>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
