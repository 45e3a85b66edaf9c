#pragma once

#include "app/feeprocedures.h"

#include <QHash>
#include <QString>

namespace kita {

// The letter of a box's hint (0: none), a type of its own: no int converts to it, so a hint
// written by position or swapped with the box's length does not compile.
class BoxHint
{
public:
    constexpr BoxHint() = default;
    constexpr explicit BoxHint(char letter) : m_letter(letter) {}
    BoxHint(int) = delete;
    constexpr char letter() const { return m_letter; }

private:
    char m_letter = 0;
};

// A box of the pages, each value by its name; hint names the box's hint by its letter.
struct PageBox
{
    BoxTarget target;
    BoxPlace box;
    const char *caption;
    BoxRule rule;
    BoxLength len;
    BoxKind kind = BoxKind::Text;
    BoxHint hint = BoxHint();
};
// The box with its hint's text.
ExportBox pageBox(const PageBox &box);

// The client's fee-export pages by procedure key, for the procedures' registered rows: each
// box with where its value lives, the box it fills, its caption, rule, length, kind and hint.
QHash<QString, ExportPage> exportPages();

} // namespace kita
