#include "util/crashpoint.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>

namespace kita {

void crashpoint(const char *step)
{
    static const QByteArray armed = qgetenv("KITA_CRASH_AT");
    if (!armed.isEmpty() && armed == step)
        std::_Exit(86);
}

} // namespace kita
