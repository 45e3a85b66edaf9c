#pragma once

#include "util/hookregistry.h"

#include <QString>
#include <functional>

namespace kita {

// What the helpers need from the program.
struct UtilHooks
{
    // Resolves "_key" message texts (and the expressions embedded in them). Until the
    // definitions store installs one, a text is shown as it is.
    std::function<QString(const QString &)> messageTextResolver;

    template <class V> void visit(V &&v) const { v("messageTextResolver", messageTextResolver); }
};

UtilHooks &utilHooks();

} // namespace kita
