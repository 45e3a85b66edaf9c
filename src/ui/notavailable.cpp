#include "ui/notavailable.h"

#include "util/messages.h"

namespace kita {

QString notAvailableText()
{
    return QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar.");
}

bool showNotAvailable()
{
    return MsgInfo(notAvailableText());
}

} // namespace kita
