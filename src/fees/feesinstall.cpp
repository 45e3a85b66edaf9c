/*
 * Runs both registrations of the fee module from one call.
 */
#include "fees/feesinstall.h"

#include "fees/feelistreport.h"
#include "fees/feetemplates.h"

namespace kita {

void installFees()
{
    installFeeTemplateFunctions();
    installFeeListReports();
}

} // namespace kita
