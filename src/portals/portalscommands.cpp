#include "portals/portalscommands.h"

#include "portals/portalbase.h"
#include "portals/xmlentry.h"

#include <optional>

namespace kita {

void installPortalCommands(const CommandSink &add, bool windowed)
{
    // A placement portal's XML file (demand registrations or placement offers).
    add(
        QStringLiteral("importQARNPortal"), [](const QList<Value> &) { return importQARNPortal(); },
        QStringLiteral("Bedarfsanmeldungen importieren (XML-Format)"));
    // The portal menu's first bar and the toolbar button start the active portal's exchange.
    if (!windowed)
        return;
    add(
        QStringLiteral("portalsync"),
        [](const QList<Value> &args) {
            activePortal().sync(args.isEmpty() ? std::nullopt
                                               : std::optional<QString>(args.at(0).toString()));
            return true;
        },
        QString());
}

} // namespace kita
