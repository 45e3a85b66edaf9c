/*
 * Checks reading and changing lists that are kept as one text with a separator between the items.
 * Items are counted from 1, and the separator may be longer than one character. The tables cover
 * fetching, counting and setting an item; the typed readers are expected to return a zero, null or
 * default value when the item has no usable content. The last test deletes items and walks through
 * a list with a position that the caller keeps.
 */
#include "util/params.h"

#include <gtest/gtest.h>

using namespace kita;

TEST(Params, GetParamItems)
{
    struct Case
    {
        QString text;
        int n;
        QString sep;
        // 0 returns the item as it is; otherwise it is cut or filled with blanks on the right, so
        // even a missing item at width 2 gives two blanks.
        int width;
        QString want;
    } cases[] = {
        {"a#b#c", 1, "#", 0, "a"},
        {"a#b#c", 3, "#", 0, "c"},
        {"a#b#c", 4, "#", 0, ""},
        {"a#b#c", 0, "#", 0, ""},
        {"a##c", 2, "#", 0, ""},
        {"a##c", 3, "#", 0, "c"},
        {"#b", 1, "#", 0, ""},
        {"a#b#", 2, "#", 0, "b"},
        {"a#b#", 3, "#", 0, ""},
        {" a # b ", 2, "#", 0, "b"},
        {"whole", 1, "#", 0, "whole"},
        {"whole", 2, "#", 0, ""},
        {"", 1, "#", 0, ""},
        {"x#|#y#z#|#w", 2, "#|#", 0, "y#z"},
        {"x#|#y#z#|#w", 3, "#|#", 0, "w"},
        {"a|b", 2, "|", 0, "b"},
        {"a#b", 2, "", 0, "b"}, // empty separator means "#"
        {"C:\\dir\\file.dbf", 3, "\\", 0, "file.dbf"},
        {"abc#defgh", 2, "#", 3, "def"},
        {"abc#d", 2, "#", 3, "d  "},
        {"abc", 5, "#", 2, "  "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetParam(c.text, c.n, c.sep, c.width), c.want)
            << c.text.toStdString() << " n=" << c.n << " sep=" << c.sep.toStdString();
    // With the fixed-separator flag an empty separator stays empty: no split.
    EXPECT_EQ(GetParam("a#b", 1, "", 0, true), "a#b");
    EXPECT_EQ(GetParam("a#b", 2, "", 0, true), "");
}

TEST(Params, GetParamCount)
{
    struct Case
    {
        QString text;
        QString sep;
        // An empty last item is not counted: "a##" splits into three parts but counts as 2, and
        // "#" counts as 1.
        int want;
    } cases[] = {
        {"", "#", 0},           {"  ", "#", 0},        {"a", "#", 1},     {"a#b", "#", 2},
        {"a#b#", "#", 2},       {"a##", "#", 2},       {"#", "#", 1},     {"##", "#", 2},
        {"a#|#b#|#", "#|#", 2}, {"a#|#b#c", "#|#", 2}, {"a,b,c", ",", 3}, {"a#b", "", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetParamCount(c.text, c.sep), c.want) << c.text.toStdString();
    EXPECT_EQ(GetParamCount("a#b#c"), 3);
}

TEST(Params, typedItems)
{
    // The number is taken from the start of the item and the " kg" after it is ignored.
    EXPECT_DOUBLE_EQ(GetNumParam("a#12,5 kg#x", 2), 12.5);
    EXPECT_DOUBLE_EQ(GetNumParam("a#12.5#x", 2), 12.5);
    EXPECT_DOUBLE_EQ(GetNumParam("a#-3#x", 2), -3);
    EXPECT_DOUBLE_EQ(GetNumParam("a#b", 2), 0);
    EXPECT_DOUBLE_EQ(GetNumParam("a#b", 5), 0);
    EXPECT_EQ(GetDateParam("x|07.03.2024", 2, "|"), QDate(2024, 3, 7));
    EXPECT_EQ(GetDateParam("x|31.02.2024", 2, "|"), QDate());
    EXPECT_EQ(GetDateParam("x|", 2, "|"), QDate());
    EXPECT_EQ(GetBetParam("1.234,56#2", 1), Money::fromCents(123456));
    // A point with no comma after it is a decimal point here, while in the check above it
    // separates thousands.
    EXPECT_EQ(GetBetParam("1234.56#2", 1), Money::fromCents(123456));
    EXPECT_EQ(GetBetParam("12,5#2", 1), Money::fromCents(1250));
    EXPECT_EQ(GetBetParam("#2", 1), Money());
}

TEST(Params, SetParamLengthens)
{
    struct Case
    {
        QString text;
        Value item;
        // May lie past the end: the gap is filled with empty items, so "a" with item 3 set becomes
        // "a##X".
        int n;
        QString sep;
        QString want;
    } cases[] = {
        {"a#b#c", "X", 2, "#", "a#X#c"},
        {"a", "X", 3, "#", "a##X"},
        {"", "X", 2, "#", "#X"},
        {" a # b ", " X ", 1, "#", "X#b"},
        {"a#|#b", "c", 3, "#|#", "a#|#b#|#c"},
        {"a#b#", "c", 3, "#", "a#b#c"},
        {"a#b", 5, 1, "#", "5#b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetParam(c.text, c.item, c.n, c.sep), c.want) << c.text.toStdString();
}

TEST(Params, deleteAndWalk)
{
    EXPECT_EQ(deleteParam("a#b#a#c", "a"), QStringLiteral("b#c"));
    // A number selects by position, whereas the text above removes each item equal to it.
    EXPECT_EQ(deleteParam("a#b#c", 2), QStringLiteral("a#c"));
    EXPECT_EQ(deleteParam("a;b", "x", ";"), QStringLiteral("a;b"));
    EXPECT_EQ(deleteParam("a", "a"), QString());

    const QString list = "ab,,cd";
    int pos = 1;
    EXPECT_EQ(delimitedsubstr(list, pos, ","), QStringLiteral("ab"));
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(delimitedsubstr(list, pos, ","), QString());
    EXPECT_EQ(delimitedsubstr(list, pos, ","), QStringLiteral("cd"));
    // Past the end the position is 7 for these 6 characters. The next call gives empty text, just
    // like the empty item before, so the end shows in the position alone.
    EXPECT_EQ(pos, int(list.size()) + 1);
    EXPECT_EQ(delimitedsubstr(list, pos, ","), QString());
    int multi = 1;
    EXPECT_EQ(delimitedsubstr("x#|#y", multi, "#|#"), QStringLiteral("x"));
    EXPECT_EQ(delimitedsubstr("x#|#y", multi, "#|#"), QStringLiteral("y"));
}
