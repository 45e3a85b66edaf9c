/*
 * Runs a modal form whose controls edit the caller's record in memory. edit() binds and fills the
 * controls, runs the shell and returns leditaction as the result. The close button and Escape go
 * through storedata(), which can keep the form open; the window's close box calls it too but
 * ignores its answer.
 */
#include "ui/forms/sdemform.h"

#include "ui/forms/formbuilder.h"

#include <QVBoxLayout>

namespace kita {

xsubemform::xsubemform(Record *record, QWidget *parent) : xform(parent), ds(record)
{
    build();
}

xsubemform::xsubemform(xbo *b, QWidget *parent) : xform(parent), ds(&b->ds), bo(b)
{
    build();
}

void xsubemform::build()
{
    lmodal = true;
    lfixmandant = true;
    setWindowTitle(QStringLiteral("SubEMForm"));
    auto *l = new QVBoxLayout(this);
    c1 = new xinputcontainer(this);
    c1->setObjectName(QStringLiteral("c1"));
    l->addWidget(c1, 1);
    cmdClose =
        addButtonRow(l, this, {{QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}})
            .first();
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (storedata())
            finish();
    });
}

void xsubemform::readdata()
{
    if (onreaddata)
        onreaddata(*this);
}

bool xsubemform::storedata()
{
    return !onstoredata || onstoredata(*this);
}

void xsubemform::finish()
{
    ureturnvalue = Value(leditaction);
    closeForm();
}

bool xsubemform::queryUnload()
{
    // The close box closes whatever storedata says.
    storedata();
    ureturnvalue = Value(leditaction);
    return true;
}

bool xsubemform::previewKey(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        cmdClose->click();
        return true;
    }
    return false;
}

bool xsubemform::edit()
{
    if (!Init(true))
        return false;
    Record *r = ds;
    for (QWidget *w : findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w); c && !c->controlsource.isEmpty()) {
            c->bind([r] { return r; });
            c->pull();
        }
    afterforminit();
    readdata();
    // Cleared after pull() and readdata(), so that filling the controls does not count as a change
    // by the user.
    leditaction = false;
    ureturnvalue = Value(false);
    ManagedForm *f = shell();
    const Value result = f->run();
    // The result is taken before release(), because the form can be destroyed with its shell; no
    // member may be used from here on.
    f->release();
    return result.toBool();
}

} // namespace kita
