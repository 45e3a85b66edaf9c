#pragma once

#include "ui/forms/toolbars.h"

namespace kita {

// The optional third toolbar "Beiträge und Abrechnung": fee collection, payments and
// the funding settlement, each opening its form (refused while a modal form runs).
class xextdtoolbar : public xtoolbar
{
    Q_OBJECT
public:
    explicit xextdtoolbar(QWidget *parent = nullptr);
    xtoolbarbutton *button(const QString &name) const;
};

} // namespace kita
