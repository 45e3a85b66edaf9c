/*
 * Turns a value into list text: null leaves first as an empty text, and Stored and non-text Raw
 * values share the final typetostr.
 */
#include "ui/displaytext.h"

#include "util/strings.h"

namespace kita {

QString displayText(const Value &v, TextStyle style)
{
    if (v.isNull())
        return QString();
    switch (style) {
    case TextStyle::List:
        return typetostr(v).trimmed();
    case TextStyle::Display:
        return typetodispstr(v);
    case TextStyle::Raw:
        if (v.isString())
            return v.toString();
        break;
    case TextStyle::Stored:
        break;
    }
    return typetostr(v);
}

} // namespace kita
