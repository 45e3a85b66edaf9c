/*
 * Rebinds a list's removal button to another action.
 */
#include "ui/forms/listremoval.h"

#include "ui/forms/selectform.h"

#include <QPushButton>

namespace kita {

void replaceremoval(xselectform &list, std::function<void()> remove)
{
    if (!list.cmdDsDelete)
        return;
    // Drops every connection of the button's signals, so a click runs remove alone.
    list.cmdDsDelete->disconnect();
    QObject::connect(list.cmdDsDelete, &QPushButton::clicked, &list, std::move(remove));
}

} // namespace kita
