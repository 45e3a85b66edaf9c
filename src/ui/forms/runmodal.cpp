#include "ui/forms/runmodal.h"

#include "ui/forms/xform.h"

#include <QPointer>

namespace kita {

Value runModal(std::unique_ptr<xform> f)
{
    if (!f->Init())
        return Value();
    // The form may have gone with its window while it ran.
    QPointer<xform> guard(f.get());
    const Value result = f->openWindow();
    if (!guard) {
        (void)f.release();
        return result;
    }
    QPointer<QWidget> shell = f->window();
    f.reset();
    delete shell.data();
    return result;
}

} // namespace kita
