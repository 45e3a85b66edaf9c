#pragma once

#include "util/value.h"

#include <QString>

namespace kita {

// How a list shows its values.
enum class TextStyle {
    // The stored text, trimmed: dates dd.mm.yyyy, logicals ".T."/".F.", numbers
    // with decimal comma (result lists, grids, list boxes, pick lists).
    List,
    // For reading: logicals "ja"/"nein", empty values "" (quick combos).
    Display,
    // The stored text with its alignment blanks (combo rows).
    Stored,
    // As Stored, but texts exactly as read (combo rows over text columns).
    Raw,
};

// The one text of a value in a list; null is always "".
QString displayText(const Value &v, TextStyle style = TextStyle::List);

} // namespace kita
