#pragma once

// What every input control shares, whatever file it stands in.

#include <QString>
#include <Qt>

class QWidget;

namespace kita {

class InputControl;

namespace detail {

// Focus events of every input control: arriving validates the pending control (and
// does nothing more when it refused); leaving registers this one as the pending control.
bool arrive(InputControl *c);
void leave(InputControl *c, Qt::FocusReason reason);
// The form's popup of the control (its shortcut menu by key).
void showPopup(InputControl *c);
// The caption the box is known by on its form ("" when none leads to it).
QString fieldCaption(const QWidget *box);
// The refusal of a text longer than the field allows, naming the field by its caption.
QString tooLongText(const QWidget *box, int limit);

} // namespace detail

} // namespace kita
