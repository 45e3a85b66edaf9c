/*
 * Compiles a booking filter against the child and booking tables, whose aliases k and b a
 * condition can use.
 */
#include "children/bookingcondition.h"

#include "data/datareader.h"

namespace kita {

CompiledCondition compileChildBookingCondition(const QString &condition)
{
    // Blank text never reaches the compiler; ok is set by hand.
    if (condition.trimmed().isEmpty()) {
        CompiledCondition none;
        none.ok = true;
        return none;
    }
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ki"),
                     QStringLiteral("%d\\kind k join %d\\belegung b on b.kindnr = k.kindnr"),
                     QStringLiteral("k.kindnr"));
    return compileCondition(condition, dr);
}

} // namespace kita
