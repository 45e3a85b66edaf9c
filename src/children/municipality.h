#pragma once

#include <QString>

namespace kita {

// The municipalities of a client (table GEMEINDE) and the delivered directory of
// municipalities KOMM in the system folder.

// The four-character Soundex code of a name (first letter and three digits); German
// letters are folded first (ä a, ö o, ü u, ß ss), so "Müller" and "Muller" agree.
// "" for a name without letters.
QString soundex(const QString &name);

// The refusal of a municipality key, "" when it is valid: empty, or not made of at
// least three digits only.
QString gemeindekeyerror(const QString &key);

// The question before a saved municipality is renamed; "" when both designations
// sound alike and nothing needs asking.
QString gemeinderenamequestion(const QString &oldName, const QString &newName);

// True when the directory KOMM of the system folder is there and holds a row.
bool kommdirectoryfilled();

} // namespace kita
