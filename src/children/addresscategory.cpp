/*
 * Appends one name to a semicolon-enclosed list, so that ";A;B;" and "C" give ";A;B;C;".
 */
#include "children/addresscategory.h"

namespace kita {

QString addkategorie(const QString &kategorien, const QString &name)
{
    const QString n = name.trimmed();
    // A blank name changes nothing.
    if (n.isEmpty() || kategorien.contains(u';' + n + u';'))
        return kategorien;
    const QString k = kategorien.trimmed();
    return k.isEmpty() ? u';' + n + u';' : k + n + u';';
}

} // namespace kita
