#include "exports/exportsinstall.h"

#include "exports/asciiexport.h"
#include "exports/diamantexport.h"
#include "exports/lexwareexport.h"
#include "exports/sepaexport.h"
#include "exports/simbaexport.h"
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
    registerBeitragsExport(QStringLiteral("boBEASCII"), [] { return std::make_unique<bobeascii>(); });
    registerBeitragsExport(QStringLiteral("boBESIMBA"), [] { return std::make_unique<bobesimba>(); });
    registerBeitragsExport(QStringLiteral("boBEDIAMANT"), [] { return std::make_unique<bobediamant>(); });
    registerBeitragsExport(QStringLiteral("boBELEXWARE"), [] { return std::make_unique<bobelexware>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
