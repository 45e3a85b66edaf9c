#pragma once

#include "util/hookregistry.h"

#include <QString>
#include <functional>

namespace kita {

class BandEngine;
enum class BatchRight : int;

// What the file layer needs from the program.
struct IoHooks
{
    // Runs the statements and expressions of band commands; the report layer
    // installs it (not owned). Without one, ">" does nothing and ":" / "=" lines are
    // left out.
    BandEngine *bandEngine = nullptr;
    // Whether the logged-in user may start a run that asks for the right; the users
    // module installs it. Without one, no run that asks for a right starts.
    std::function<bool(BatchRight right)> batchRight;
    // Writes the backup set of the active client before a run changes it and gives its
    // file; false when none could be written. The admin module installs it; without
    // one, no run that asks for a backup starts.
    std::function<bool(QString &file)> batchBackup;

    template <class V> void visit(V &&v) const
    {
        v("bandEngine", bandEngine);
        v("batchRight", batchRight);
        v("batchBackup", batchBackup);
    }
};

IoHooks &ioHooks();

} // namespace kita
