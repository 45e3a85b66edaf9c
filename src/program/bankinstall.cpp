#include "program/bankinstall.h"

#include "data/bankkit.h"
#include "data/session.h"
#include "data/xibanvalidator.h"
#include "program/menu/commands.h"
#include "program/startsteps.h"
#include "program/xapplkita.h"

namespace kita {

void installBanking(xapplkita &app)
{
    // With an empty bank directory every bank-code check would fail: the start then
    // says so and the checks stay off.
    app.steps.initbankingcomponent = [&app] {
        Session *s = currentSession();
        if (s && s->isOpen())
            return bindBankKit();
        bool bound = false;
        withSystemDatabase(app, [&bound] {
            bound = bindBankKit();
            return true;
        });
        return bound;
    };
    commandRegistry().add(
        QStringLiteral("ImportBLZDaten"),
        [&app](const QList<Value> &args) {
            const QString file = args.isEmpty() ? QString() : args.first().toString();
            const auto run = [&] {
                if (!ImportBLZDaten(file))
                    return false;
                app.lblzktotest = bindBankKit();
                return true;
            };
            Session *s = currentSession();
            if (s && s->isOpen())
                return run();
            bool ok = false;
            withSystemDatabase(app, [&] { return ok = run(); });
            return ok;
        },
        QStringLiteral("Bankleitzahlen aus der Datei der Bundesbank einlesen"));
}

} // namespace kita
