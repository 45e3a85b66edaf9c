#include "exports/exportsinstall.h"

#include "exports/addisonexport.h"
#include "exports/allfor1export.h"
#include "exports/entireexport.h"
#include "exports/hhhkrexport.h"
#include "exports/hmdexport.h"
#include "exports/korvaexport.h"
#include "exports/sageexport.h"
#include "exports/sagenclexport.h"
#include "exports/sepaexport.h"
#include "exports/standardexport.h"
#include "exports/tl1export.h"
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
    registerBeitragsExport(QStringLiteral("boBEKORVA"), [] { return std::make_unique<bobekorva>(); });
    registerBeitragsExport(QStringLiteral("boBEADDISON"), [] { return std::make_unique<bobeaddison>(); });
    registerBeitragsExport(QStringLiteral("boBEHHHKR"), [] { return std::make_unique<bobehhhkr>(); });
    registerBeitragsExport(QStringLiteral("boBEHMD"), [] { return std::make_unique<bobehmd>(); });
    registerBeitragsExport(QStringLiteral("boBEALLFOR1"), [] { return std::make_unique<bobeallfor1>(); });
    registerBeitragsExport(QStringLiteral("boBETL1"), [] { return std::make_unique<bobetl1>(); });
    registerBeitragsExport(QStringLiteral("boBESAGE"), [] { return std::make_unique<bobesage>(); });
    // Entire, WILKEN P/5 and Sage New Classic.
    registerBeitragsExport(QStringLiteral("boBEENTIRE"), [] { return std::make_unique<bobeentire>(); });
    registerBeitragsExport(QStringLiteral("boBEWILKENP5"), [] { return std::make_unique<bobewilkenp5>(); });
    registerBeitragsExport(QStringLiteral("boBESAGENCL"), [] { return std::make_unique<bobesagencl>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
