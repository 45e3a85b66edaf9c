#pragma once

// A padding of its own, in a file of its own, for the tests exports_cashsink_*.

#include <QString>

namespace cashsinkpad {

// A line padded to its width by hand.
struct PaddedLine
{
    QString text;
    int width = 0;
    operator QString() const { return text.leftJustified(width, u' ', true); }
};

inline QString padRight(const QString &text, int width)
{
    return text.leftJustified(width, u' ', true);
}

} // namespace cashsinkpad
