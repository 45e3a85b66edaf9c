// The key that imports and the clipboard compare persons' names by.

#include "imports/importmatch.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

TEST(ImportNameKey, FoldsCaseUmlautsAndSharpSButNoOtherAccent)
{
    const struct
    {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"Müller", "MÜLLER", true},
        {"Müller", " müller ", true},
        {"Müller", "Mueller", true},
        {"Strauß", "STRAUSS", true},
        {"Strauß", "STRAUẞ", true},
        {"Öztürk", "OEZTUERK", true},
        {"Bäcker", "BAECKER", true},
        {"Müller", "Muller", false},
        {"René", "Rene", false},
        {"René", "RENÉ", true},
        {"Ayşe", "Ayse", false},
        {"Jörg", "Jorg", false},
        {"Lea Marie", "Lea  Marie", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importNameKey(QString::fromUtf8(c.a)) == importNameKey(QString::fromUtf8(c.b)), c.same)
            << c.a << " / " << c.b;
    // A decomposed "ü" (u and the combining diaeresis) is the composed one.
    EXPECT_EQ(importNameKey(QStringLiteral("Mu\u0308ller")), importNameKey(QStringLiteral("Müller")));
}

} // namespace
} // namespace kita::test
