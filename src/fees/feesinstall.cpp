#include "fees/feesinstall.h"

#include "fees/feetemplates.h"

namespace kita {

void installFees()
{
    installFeeTemplateFunctions();
}

} // namespace kita
