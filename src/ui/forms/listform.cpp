#include "ui/forms/listform.h"

#include "ui/forms/commandpanel.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/navigator.h"
#include "ui/xformlogic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace kita {

xlistform::xlistform(const QString &name, const QString &listName, QWidget *parent) : xform(parent)
{
    lfixmandant = true;
    const QString list = listName.trimmed();
    cname = list.isEmpty() ? name : name + list;
    clistid = list.isEmpty() ? name.toLower() : list.toLower();
    setObjectName(cname);
    auto *lay = new QHBoxLayout(this);
    slm = new xselectlistmodul(this);
    slm->lstatusmessage = true;
    slm->cformname = cname;
    cmp = new xlistcommandpanel(slm, this);
    lay->addWidget(slm, 1);
    lay->addWidget(cmp);
    cmp->userightsof(this);
    connect(cmp->cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(slm, &xselectlistmodul::rowSelected, slm, [this] {
        slm->edit();
        reread();
    });
    // A modal edit form has closed when the panel's own handler returns: the list shows
    // what was added or changed there.
    connect(cmp->cmdNew, &QPushButton::clicked, this, [this] { reread(); });
    connect(cmp->cmdDsEdit, &QPushButton::clicked, this, [this] { reread(); });
    connect(slm, &xselectlistmodul::statusChanged, this, [this] { cmp->setbuttons(slm->lselectedentry); });
    setMinimumHeight(cmp->sizeHint().height());
}

bool xlistform::Init(bool skipAfterInit)
{
    if (!cmoduleid.isEmpty())
        slm->cmoduleid = cmoduleid;
    if (!slm->definelist(&SQL, clistid))
        return false;
    const QString caption = QStringLiteral("Liste der ") + slm->def.plural;
    setWindowTitle(caption);
    if (cmoduleid.isEmpty())
        cmoduleid = slm->cmoduleid;
    if (!xform::Init(skipAfterInit))
        return false;
    cmp->setbuttons(false);
    search();
    return true;
}

bool xlistform::search()
{
    return slm->setlist();
}

void xlistform::reread()
{
    if (linit)
        search();
}

void xlistform::initdata(const QList<Value> &)
{
    search();
}

bool xlistform::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::NoModifier) {
        if (key == Qt::Key_F5) {
            search();
            return true;
        }
        if (key == Qt::Key_F7 && allowed(u'n')) {
            slm->new_();
            reread();
            return true;
        }
        if (key == Qt::Key_F8 && allowed(u'p')) {
            slm->reports();
            return true;
        }
    }
    return xform::previewKey(key, modifiers);
}

void xlistform::changeEvent(QEvent *event)
{
    xform::changeEvent(event);
    // The list is read again whenever the form becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && linit)
        search();
}

sysList::sysList(const QString &listId, QWidget *parent)
    : xlistform(QStringLiteral("sysList"), listId, parent)
{
    setWindowTitle(QStringLiteral("Stammdaten"));
    // The rights are those of the table the list edits (its data id: "ge", "ja", "su"),
    // which the list module takes from its definition: no area "sd" exists, so a check on it
    // would allow everything.
    setMinimumWidth(300);
}

void xlistform::reports(const QString &kind)
{
    if (slm)
        slm->reports(kind);
}

void xlistform::Activate()
{
    xform::Activate();
    applytoolbarstate(searchToolbarState(slm ? slm->creportopt : QString()));
}

} // namespace kita
