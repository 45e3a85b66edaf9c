#include "users/forms/userformkit.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/toolbars.h"
#include "ui/formsregistry.h"
#include "ui/resultmodel.h"
#include "users/forms/userforms.h"
#include "users/rightsoverview.h"
#include "users/sysbos.h"
#include "users/systemdb.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace kita::userkit {

QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

void keepPlaceWhenHidden(QLabel &label)
{
    QSizePolicy p = label.sizePolicy();
    p.setRetainSizeWhenHidden(true);
    label.setSizePolicy(p);
    // Tall enough for the rating's padding, so that showing it changes no height.
    label.setFixedHeight(label.fontMetrics().height() + 8);
}

// The role list of the logged-in user's region: standard roles by name, then the
// custom roles not named like one.
xuser rolesOfRegion()
{
    xuser u = currentUser();
    u.filluserrolesarray();
    return u;
}

const QString kNew = QStringLiteral("~NEW~");

// The active client group; before the client manager has set one, the logged-in
// user's own group.
qint64 activeGroup()
{
    const qint64 group = boClientGroupNumber();
    return group > 0 ? group : currentUser().nmangroupnr;
}

// The groups within the active group (every client of theirs is one of the active
// group's), without the active group itself; none without a client manager.
QList<qint64> subGroupsOfActive()
{
    QList<qint64> out;
    xmandant *man = xmandant::current();
    if (!man || !clientGroupsInUse() || !man->fillmgmarray())
        return out;
    const qint64 active = activeGroup();
    if (!man->includessubgroups(active))
        return out;
    for (const xmandant::Membership &m : man->amgm)
        if (m.group != active && man->isgroupinaktgroup(m.group))
            out << m.group;
    return out;
}

} // namespace kita::userkit
