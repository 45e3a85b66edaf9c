/*
 * Checks the six predicates on booking kinds against a table with one row per kind, including an
 * unknown letter and the empty string, which must match none of them.
 */
#include "kitayear/buchungsarten.h"

#include <gtest/gtest.h>

using namespace kita;

TEST(BookingKinds, Predicates)
{
    struct Case
    {
        const char *art;
        // The table fills these by position, so their order must match the columns. P differs from
        // the holiday kinds by counting as a basis booking, as K does.
        bool standard, alternativ, kurzzeit, ferien, kurzOrFerien, basis;
    } cases[] = {
        {"0", true, false, false, false, false, true},   {"A", false, true, false, false, false, false},
        {"B", false, true, false, false, false, false},  {"K", false, false, true, false, true, true},
        {"P", false, false, true, false, true, true},    {"F", false, false, false, true, true, false},
        {"G", false, false, false, true, true, false},   {"H", false, false, false, true, true, false},
        {"X", false, false, false, false, false, false}, {"", false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        // The kind is printed on failure, since a line number alone would not tell the row.
        EXPECT_EQ(isStandardBuchung(c.art), c.standard) << c.art;
        EXPECT_EQ(isAlternativBuchung(c.art), c.alternativ) << c.art;
        EXPECT_EQ(isKurzzeitBuchung(c.art), c.kurzzeit) << c.art;
        EXPECT_EQ(isFerienBuchung(c.art), c.ferien) << c.art;
        EXPECT_EQ(isKurzzeitOrFerienBuchung(c.art), c.kurzOrFerien) << c.art;
        EXPECT_EQ(isBasisBuchung(c.art), c.basis) << c.art;
    }
}
