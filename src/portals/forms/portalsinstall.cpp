#include "portals/forms/portalsinstall.h"

#include "portals/forms/childdataexport.h"
#include "portals/forms/connforms.h"
#include "portals/forms/divaplanerform.h"
#include "portals/forms/kivanform.h"
#include "portals/forms/littlebirdform.h"
#include "portals/forms/personmatch.h"
#include "portals/forms/portalcompare.h"
#include "portals/forms/portallists.h"
#include "portals/forms/portalmatch.h"
#include "portals/portalhooks.h"

namespace kita {

void installPortals(FormFactory &factory)
{
    registerConnectionForms(factory);
    registerDivaPlanerForms(factory);
    installPortalHooks();
    registerPortalListForms(factory);
    registerPortalMatchForms();
    registerPersonMatchForms();
    registerKivanForm(factory);
    registerLittleBirdForm(factory);
    registerPortalCompareForms();
    registerChildDataExportForm(factory);
}

} // namespace kita
