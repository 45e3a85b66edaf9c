#pragma once

#include "util/hookregistry.h"

namespace kita {

class ClientDirectory;

// What the backup and restore forms need from the program.
struct AdminHooks
{
    // The clients the forms back up, restore into and offer for choice; installed by
    // the client manager of the running program (not owned). nullptr: only the active
    // client is backed up and restored.
    ClientDirectory *backupClientDirectory = nullptr;

    template <class V> void visit(V &&v) const { v("backupClientDirectory", backupClientDirectory); }
};

AdminHooks &adminHooks();

} // namespace kita
