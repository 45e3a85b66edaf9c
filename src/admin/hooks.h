#pragma once

#include "util/hookregistry.h"

#include <functional>

namespace kita {

class ClientDirectory;

// What the backup and restore forms need from the program.
struct AdminHooks
{
    // The clients the forms back up, restore into and offer for choice; installed by
    // the client manager of the running program (not owned). nullptr: only the active
    // client is backed up and restored.
    ClientDirectory *backupClientDirectory = nullptr;
    // A save of the active client's record: the client manager reads the active client
    // again, so the running program works with its new values.
    std::function<void()> activeClientSaved;
    // "Aktivieren" of a client group: the client manager makes it the active group and
    // logs into one of its clients; false when it stayed with the old group.
    std::function<bool(qint64 group)> changeClientGroup;

    template <class V> void visit(V &&v) const
    {
        v("backupClientDirectory", backupClientDirectory);
        v("activeClientSaved", activeClientSaved);
        v("changeClientGroup", changeClientGroup);
    }
};

AdminHooks &adminHooks();

} // namespace kita
