#pragma once

#include "util/hookregistry.h"

namespace kita {

class BandEngine;

// What the file layer needs from the program.
struct IoHooks
{
    // Runs the statements and expressions of band commands; the report layer
    // installs it (not owned). Without one, ">" does nothing and ":" / "=" lines are
    // left out.
    BandEngine *bandEngine = nullptr;

    template <class V> void visit(V &&v) const { v("bandEngine", bandEngine); }
};

IoHooks &ioHooks();

} // namespace kita
