/*
 * Joins the slots in list order into UTF-8 text, each line ended by a newline; an empty list gives
 * an empty array.
 */
#include "program/slotreport.h"

namespace kita {

QByteArray slotReport(const QList<HookSlot> &list)
{
    QByteArray out;
    for (const HookSlot &s : list)
        out += (s.module + u'.' + s.name +
                (s.installed ? QStringLiteral(" installed\n") : QStringLiteral(" empty\n")))
                   .toUtf8();
    return out;
}

} // namespace kita
