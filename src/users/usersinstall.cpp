#include "users/usersinstall.h"

#include "ui/hooks.h"
#include "users/xuser.h"

namespace kita {

void installUsers()
{
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return currentUser().allowed(module, QString(letter));
    };
    uiHooks().adminRightResolver = [] { return currentUser().ladminmode; };
}

} // namespace kita
