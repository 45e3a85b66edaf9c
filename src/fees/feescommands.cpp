#include "fees/feescommands.h"

#include "fees/feetypeimport.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDate>

namespace kita {

void installFeeCommands(const CommandSink &add)
{
    // Changed bank accounts come in a workbook a bank hands over; the prompt opens its import.
    add(
        QStringLiteral("importChangedBV"),
        [](const QList<Value> &) {
            formsRegistry().doform(QStringLiteral("frmxlsimportchangedbv"));
            return true;
        },
        QStringLiteral("Geänderte Bankverbindungen importieren"));
    // The fee types of a facility from the configuration file of another program:
    // importBeitragsArten("datei.csv", "Einrichtung"[, "01.09.2025"]).
    add(
        QStringLiteral("importBeitragsArten"),
        [](const QList<Value> &args) {
            const auto text = [&args](int i) {
                return i < args.size() ? typetostr(args.at(i)).trimmed() : QString();
            };
            if (text(0).isEmpty() || text(1).isEmpty())
                return MsgInfo(
                    QStringLiteral("Bitte geben Sie die Konfigurationsdatei und die Einrichtung an!"));
            return importBeitragsArten(text(0), text(1),
                                       QDate::fromString(text(2), QStringLiteral("dd.MM.yyyy")));
        },
        QStringLiteral("Beitragsarten einer Einrichtung aus einer Konfigurationsdatei einlesen"));
}

} // namespace kita
