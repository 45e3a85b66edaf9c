// Built by the tests exports_exportbox_*: a box's length and its hint's letter are types of their
// own. BOX_CASE 0 names them and compiles; 1 writes a box by position with its length and hint
// swapped (a box 73 long with hint 10), 2 swaps them by name, 3 passes plain numbers through a
// positional wrapper, 4 takes a box's number for its length, 5 does so two calls deep, 6 writes a
// whole box by position with a plain length, and none of them compiles.

#include "exports/exportpages.h"

using namespace kita;

namespace {

#if BOX_CASE == 3
PageBox box(int len, int hint)
{
    const PageBox out{BoxTarget(0), BoxPlace(1), "Budget-Nummer", BoxRule::Digits, len, BoxKind::Text, hint};
    return out;
}
#elif BOX_CASE == 5
template <class N> int numberOf(N n)
{
    return n;
}
template <class N> BoxLength lengthOf(N n)
{
    return BoxLength(numberOf(n));
}
#endif

} // namespace

ExportBox exportBoxEntry()
{
#if BOX_CASE == 0
    return pageBox({.target = BoxTarget(0),
                    .box = BoxPlace(1),
                    .caption = "Budget-Nummer für Łódź",
                    .rule = BoxRule::Digits,
                    .len = BoxLength(10),
                    .hint = BoxHint('I')});
#elif BOX_CASE == 1
    const PageBox box{BoxTarget(0), BoxPlace(1), "Budget-Nummer", BoxRule::Digits, 'I', BoxKind::Text, 10};
    return pageBox(box);
#elif BOX_CASE == 2
    const PageBox box{.target = BoxTarget(0),
                      .box = BoxPlace(1),
                      .caption = "Budget-Nummer",
                      .rule = BoxRule::Digits,
                      .len = BoxHint('I'),
                      .hint = BoxLength(10)};
    return pageBox(box);
#elif BOX_CASE == 3
    return pageBox(box(73, 10));
#elif BOX_CASE == 4
    return pageBox({.target = BoxTarget(0),
                    .box = BoxPlace(1),
                    .caption = "Budget-Nummer",
                    .rule = BoxRule::Digits,
                    .len = BoxLength(BoxPlace(73))});
#elif BOX_CASE == 5
    return pageBox({.target = BoxTarget(0),
                    .box = BoxPlace(1),
                    .caption = "Budget-Nummer",
                    .rule = BoxRule::Digits,
                    .len = lengthOf(BoxPlace(73))});
#else
    return ExportBox{BoxTarget(0), BoxPlace(1), QStringLiteral("Budget-Nummer"), BoxRule::Digits, 73};
#endif
}
