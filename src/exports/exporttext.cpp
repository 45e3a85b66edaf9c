/*
 * Reads an optional sign and the digits after it; a lone sign or a value beyond qint64 gives 0.
 */
#include "exports/exporttext.h"

namespace kita {

qint64 leadingWhole(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t.at(n) == u'-' || t.at(n) == u'+'))
        ++n;
    while (n < t.size() && t.at(n) >= u'0' && t.at(n) <= u'9')
        ++n;
    return t.left(n).toLongLong();
}

} // namespace kita
