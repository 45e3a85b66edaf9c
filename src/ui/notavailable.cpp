/*
 * Sends refusals through one fixed message; the variant with a name first writes the trimmed name
 * as a warning and to the silent log.
 */
#include "ui/notavailable.h"

#include "util/appcontext.h"
#include "util/messages.h"

#include <QDebug>

namespace kita {

QString notAvailableText()
{
    return QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar.");
}

bool showNotAvailable()
{
    return MsgInfo(notAvailableText());
}

bool showNotAvailable(const QString &name)
{
    const QString line = QStringLiteral("Nicht verfügbar: ") + name.trimmed();
    qWarning().noquote() << line;
    appContext().silentLog(line);
    return showNotAvailable();
}

} // namespace kita
