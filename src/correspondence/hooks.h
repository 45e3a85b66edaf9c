#pragma once

#include "util/hookregistry.h"

#include <functional>

namespace kita {

// How much of the active client's data the data-protection clean-up would remove, per
// rule: children who left more than five years ago, cancelled children admitted more
// than six months ago, children whose sensitive fields are due to be emptied, staff who
// left more than ten years ago.
struct CleanupCounts
{
    int leftChildren = 0;
    int cancelledChildren = 0;
    int archivedChildren = 0;
    int leftStaff = 0;
};

// What the info centre needs from the program above it.
struct CorrespondenceHooks
{
    // Whether anything of the active client is due for the data-protection clean-up,
    // with the counts. Empty: nothing is known to be due.
    std::function<bool(CleanupCounts &counts)> cleanupDue;

    template <class V> void visit(V &&v) const { v("cleanupDue", cleanupDue); }
};

CorrespondenceHooks &correspondenceHooks();

} // namespace kita
