#include "io/ioinstall.h"

#include "data/bofactory.h"
#include "io/logfiles.h"

namespace kita {

void installIo()
{
    registerBo<bologfiles>(boFactory(), QStringLiteral("bologfiles"));
}

} // namespace kita
