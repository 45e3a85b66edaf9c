#include "exports/exportsinstall.h"

#include "exports/entireexport.h"
#include "exports/sagenclexport.h"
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
    // Entire, WILKEN P/5 and Sage New Classic.
    registerBeitragsExport(QStringLiteral("boBEENTIRE"), [] { return std::make_unique<bobeentire>(); });
    registerBeitragsExport(QStringLiteral("boBEWILKENP5"), [] { return std::make_unique<bobewilkenp5>(); });
    registerBeitragsExport(QStringLiteral("boBESAGENCL"), [] { return std::make_unique<bobesagencl>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
