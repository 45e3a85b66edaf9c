#include "users/usersinstall.h"

#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/xuser.h"

namespace kita {

void installUsers()
{
    setRightsResolver(
        [](const QString &module, QChar letter) { return currentUser().allowed(module, QString(letter)); });
    setAdminRightResolver([] { return currentUser().ladminmode; });
}

} // namespace kita
