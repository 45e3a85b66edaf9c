#pragma once

#include "data/dataenv.h"
#include "util/hookregistry.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// A client a run over several clients covers.
struct SepaClient
{
    qint64 mannr = 0;
    QString id;
};

// What the SEPA runs need from the program.
struct SepaHooks
{
    // The clients of the current client group, in order of their numbers (the client
    // manager of the running program).
    std::function<QList<SepaClient>()> clients;
    // The data environment of a listed client beside the active one, which stays as it
    // is; open until the next call or closeenvironment. False when it cannot be opened.
    std::function<bool(const SepaClient &, DataEnv &)> environment;
    std::function<void()> closeenvironment;

    template <class V> void visit(V &&v) const
    {
        v("clients", clients);
        v("environment", environment);
        v("closeenvironment", closeenvironment);
    }
};

SepaHooks &sepaHooks();

} // namespace kita
