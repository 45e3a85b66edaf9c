/*
 * Runs likeMatches() over a table of patterns and texts, covering case folding with umlauts,
 * wildcards and the optional escape character.
 */
#include "data/likepattern.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(LikeMatch, FoldsEveryLetterAndHonoursTheEscape)
{
    const struct
    {
        // UTF-8, decoded before the call: ü is two bytes but one QChar, so the single "_" in
        // "m_ller" can cover it.
        const char *pattern, *text;
        // 0 means no escape and is passed as a null QChar; with '!', "50!%" matches "50%" but not
        // "500".
        char escape;
        bool match;
    } cases[] = {
        {"MÜLLER%", "Müller", 0, true},
        {"müller", "MÜLLER", 0, true},
        {"m_ller", "Müller", 0, true},
        {"m_ller", "Mueller", 0, false},
        {"%straße", "Hauptstraße", 0, true},
        {"%a%b", "xaxxb", 0, true},
        {"%a%b", "xaxxbc", 0, false},
        {"a%", "b", 0, false},
        {"%", "", 0, true},
        {"_", "", 0, false},
        {"", "", 0, true},
        {"50!%", "50%", '!', true},
        {"50!%", "500", '!', false},
        {"a!_b", "a_b", '!', true},
        {"a!_b", "axb", '!', false},
        {"!!%", "!x", '!', true},
        {"50%", "500", 0, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(likeMatches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text),
                              c.escape ? QChar(c.escape) : QChar()),
                  c.match)
            << c.pattern << " / " << c.text;
}

} // namespace
} // namespace kita
