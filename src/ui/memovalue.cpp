/*
 * Holds one function-local static optional, empty until a caller fills it.
 */
#include "ui/memovalue.h"

namespace kita {

std::optional<QString> &gcmemovalue()
{
    static std::optional<QString> value;
    return value;
}

} // namespace kita
