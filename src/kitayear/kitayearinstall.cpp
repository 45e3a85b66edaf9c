#include "kitayear/kitayearinstall.h"

#include "data/bofactory.h"
#include "kitayear/kijas.h"

namespace kita {

void installKitayear()
{
    registerBo<boKijas>(boFactory(), QStringLiteral("boKijas"));
}

} // namespace kita
