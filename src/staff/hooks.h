#pragma once

#include "util/hookregistry.h"

#include <QList>
#include <functional>

namespace kita {

// What the staff screens need from the program above them.
struct StaffHooks
{
    // The clients the logged-in user may open (the lists across clients show only theirs).
    std::function<QList<qint64>()> openableClients;
    // Makes a client the active one of the application (caption and options included);
    // false when it cannot be opened.
    std::function<bool(qint64 client)> activateClient;

    template <class V> void visit(V &&v) const
    {
        v("openableClients", openableClients);
        v("activateClient", activateClient);
    }
};

StaffHooks &staffHooks();

} // namespace kita
