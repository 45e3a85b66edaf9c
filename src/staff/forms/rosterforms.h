#pragma once

#include <QColor>

namespace kita {

class FormFactory;

// The duty kinds' list, edit form and ordering dialog, the colour picker, the roster form
// and its dialogs.
void registerRosterForms(FormFactory &factory);

// A stored colour number (red + 256 * green + 65536 * blue) as a colour.
inline QColor rostercolor(qint64 n)
{
    return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
}

} // namespace kita
