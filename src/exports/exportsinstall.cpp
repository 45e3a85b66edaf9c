#include "exports/exportsinstall.h"

#include "exports/abdataexport.h"
#include "exports/cipkomexport.h"
#include "exports/cityntexport.h"
#include "exports/hkrexport.h"
#include "exports/sepaexport.h"
#include "exports/standardexport.h"
#include "exports/varialexport.h"
#include "exports/vlkommexport.h"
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
    registerBeitragsExport(QStringLiteral("boBECIPKOM"), [] { return std::make_unique<bobecipkom>(); });
    registerBeitragsExport(QStringLiteral("boBEABDATA"), [] { return std::make_unique<bobeabdata>(); });
    registerBeitragsExport(QStringLiteral("boBEVLKOMM"), [] { return std::make_unique<bobevlkomm>(); });
    registerBeitragsExport(QStringLiteral("boBECITYNT"), [] { return std::make_unique<bobecitynt>(); });
    registerBeitragsExport(QStringLiteral("boBEHKR"), [] { return std::make_unique<bobehkr>(); });
    registerBeitragsExport(QStringLiteral("boBEVARIAL"), [] { return std::make_unique<bobevarial>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
