/*
 * Words an import's summary: the records read with their noun, then the bare numbers taken over
 * and refused.
 */
#include "io/importcounts.h"

namespace kita {

QString ImportNoun::count(qint64 n) const
{
    if (n == 1)
        return (feminine ? QStringLiteral("eine ") : QStringLiteral("ein ")) + one;
    return QString::number(n) + u' ' + many;
}

QString importCountsLine(const ImportNoun &what, qint64 read, qint64 taken, qint64 refused)
{
    return what.count(read) +
           QStringLiteral(" gelesen, %1 übernommen, %2 abgewiesen").arg(taken).arg(refused);
}

} // namespace kita
