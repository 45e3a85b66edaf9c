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
#include "exports/proceduretraits.h"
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

namespace {

// A fee procedure: its exporter under "boBE" + its key and the row of its facts, in the order
// the options offer them.
void procedure(const char *key, BeitragsExportFactory factory)
{
    const QString k = QString::fromLatin1(key);
    registerBeitragsExport(beitragsExportClass(k), std::move(factory));
    registerProcedureTraits(procedureRow(k));
}

// A procedure whose exporter gives the row of its facts itself (a static procedureRow(), the
// key among them), so that a new exporter is declared in its own files and this one line.
template <class Exporter> void procedure()
{
    FeeProcedureTraits row = Exporter::procedureRow();
    registerBeitragsExport(beitragsExportClass(row.key), [] { return std::make_unique<Exporter>(); });
    registerProcedureTraits(std::move(row));
}

} // namespace

void installExports()
{
    procedure("SEPA", [] { return std::make_unique<bobesepa>(); });
    procedure("ASCII", [] { return std::make_unique<bobeascii>(); });
    procedure("DATEV", [] { return std::make_unique<bobedatev>(); });
    procedure("KORVA", [] { return std::make_unique<bobekorva>(); });
    procedure("CIPKOM", [] { return std::make_unique<bobecipkom>(); });
    procedure("CITYNT", [] { return std::make_unique<bobecitynt>(); });
    procedure("ADDISON", [] { return std::make_unique<bobeaddison>(); });
    procedure("VLKOMM", [] { return std::make_unique<bobevlkomm>(); });
    procedure("ALLFOR1", [] { return std::make_unique<bobeallfor1>(); });
    procedure("DIAMANT", [] { return std::make_unique<bobediamant>(); });
    procedure("ENTIRE", [] { return std::make_unique<bobeentire>(); });
    procedure("GETECO", [] { return std::make_unique<bobegeteco>(); });
    procedure("NEWSYSTEM", [] { return std::make_unique<bobenewsystem>(); });
    procedure("NEWSYSTEMBS", [] { return std::make_unique<bobenewsystembs>(); });
    procedure("LEXWARE", [] { return std::make_unique<bobelexware>(); });
    procedure("SAGENCL", [] { return std::make_unique<bobesagencl>(); });
    procedure("SAGE", [] { return std::make_unique<bobesage>(); });
    procedure<bobesappscd>();
    procedure("SIMBA", [] { return std::make_unique<bobesimba>(); });
    procedure("LOGA", [] { return std::make_unique<bobeloga>(); });
    procedure("HMD", [] { return std::make_unique<bobehmd>(); });
    procedure("HHHKR", [] { return std::make_unique<bobehhhkr>(); });
    procedure("TL1", [] { return std::make_unique<bobetl1>(); });
    procedure("ABDATA", [] { return std::make_unique<bobeabdata>(); });
    procedure("HKR", [] { return std::make_unique<bobehkr>(); });
    procedure("VARIAL", [] { return std::make_unique<bobevarial>(); });
    procedure("VIAS", [] { return std::make_unique<bobevias>(); });
    procedure("WILKENP5", [] { return std::make_unique<bobewilkenp5>(); });
    procedure("MICOS", [] { return std::make_unique<bobemicos>(); });
    procedure("IHV", [] { return std::make_unique<bobeihv>(); });
    // Debtor numbers of a key without an exporter.
    registerProcedureTraits(procedureRow(QStringLiteral("TDS")));
    // The print lists' standard exporters.
    registerBeitragsExport(QStringLiteral("boBEStandard"), [] { return std::make_unique<bobestandard>(); });
    registerBeitragsExport(QStringLiteral("boBEStandardDIFF"),
                           [] { return std::make_unique<bobestandarddiff>(); });
    registerBeitragsExport(QStringLiteral("boBEStandardJUL"),
                           [] { return std::make_unique<bobestandardjul>(); });
    // The invoice writer lives with the fee framework and is created by name like the exporters.
    registerBeitragsExport(QStringLiteral("boberechnung"), [] { return std::make_unique<boberechnung>(); });
}

} // namespace kita
