#include "exports/exportsinstall.h"

#include "exports/abdataexport.h"
#include "exports/addisonexport.h"
#include "exports/allfor1export.h"
#include "exports/asciiexport.h"
#include "exports/cipkomexport.h"
#include "exports/cityntexport.h"
#include "exports/datevexport.h"
#include "exports/diamantexport.h"
#include "exports/entireexport.h"
#include "exports/getecoexport.h"
#include "exports/hhhkrexport.h"
#include "exports/hkrexport.h"
#include "exports/hmdexport.h"
#include "exports/ihvexport.h"
#include "exports/korvaexport.h"
#include "exports/lexwareexport.h"
#include "exports/logaexport.h"
#include "exports/micosexport.h"
#include "exports/newsystembsexport.h"
#include "exports/newsystemexport.h"
#include "exports/sageexport.h"
#include "exports/sagenclexport.h"
#include "exports/sappscdexport.h"
#include "exports/sepaexport.h"
#include "exports/simbaexport.h"
#include "exports/standardexport.h"
#include "exports/tl1export.h"
#include "exports/varialexport.h"
#include "exports/viasexport.h"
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
    registerBeitragsExport(QStringLiteral("boBEIHV"), [] { return std::make_unique<bobeihv>(); });
    registerBeitragsExport(QStringLiteral("boBEGETECO"), [] { return std::make_unique<bobegeteco>(); });
    registerBeitragsExport(QStringLiteral("boBENEWSYSTEM"), [] { return std::make_unique<bobenewsystem>(); });
    registerBeitragsExport(QStringLiteral("boBENEWSYSTEMBS"),
                           [] { return std::make_unique<bobenewsystembs>(); });
    registerBeitragsExport(QStringLiteral("boBEASCII"), [] { return std::make_unique<bobeascii>(); });
    registerBeitragsExport(QStringLiteral("boBESIMBA"), [] { return std::make_unique<bobesimba>(); });
    registerBeitragsExport(QStringLiteral("boBEDIAMANT"), [] { return std::make_unique<bobediamant>(); });
    registerBeitragsExport(QStringLiteral("boBELEXWARE"), [] { return std::make_unique<bobelexware>(); });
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
    registerBeitragsExport(QStringLiteral("boBECIPKOM"), [] { return std::make_unique<bobecipkom>(); });
    registerBeitragsExport(QStringLiteral("boBEABDATA"), [] { return std::make_unique<bobeabdata>(); });
    registerBeitragsExport(QStringLiteral("boBEVLKOMM"), [] { return std::make_unique<bobevlkomm>(); });
    registerBeitragsExport(QStringLiteral("boBECITYNT"), [] { return std::make_unique<bobecitynt>(); });
    registerBeitragsExport(QStringLiteral("boBEHKR"), [] { return std::make_unique<bobehkr>(); });
    registerBeitragsExport(QStringLiteral("boBEVARIAL"), [] { return std::make_unique<bobevarial>(); });
    // DATEV
    registerBeitragsExport(QStringLiteral("boBEDATEV"), [] { return std::make_unique<bobedatev>(); });
    // VIA-S
    registerBeitragsExport(QStringLiteral("boBEVIAS"), [] { return std::make_unique<bobevias>(); });
    // LOGA (pay deductions).
    registerBeitragsExport(QStringLiteral("boBELOGA"), [] { return std::make_unique<bobeloga>(); });
    // SAP-PSCD.
    registerBeitragsExport(QStringLiteral("boBESAPPSCD"), [] { return std::make_unique<bobesappscd>(); });
    // MICOSkonzept.
    registerBeitragsExport(QStringLiteral("boBEMICOS"), [] { return std::make_unique<bobemicos>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
