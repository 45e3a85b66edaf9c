// The key that imports and the clipboard compare persons' names by.

#include "imports/importmatch.h"
#include "util/namekey.h"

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
        {"Öztürk", "OZTURK", false}, // an umlaut that lost its dots is another letter
        {"Bäcker", "BAECKER", true},
        {"Müller", "Muller", false},
        {"René", "Rene", false},
        {"René", "RENÉ", true},
        {"Ayşe", "Ayse", false},
        {"Jörg", "Jorg", false},
        {"Lea Marie", "Lea  Marie", false},
        // One letter however it is written: composed or not, Romanian comma or cedilla.
        {"İlkay", "I\u0307lkay", true},
        {"İlkay", "İ\u0307lkay", true},
        {"I\u0307LKAY", "ilkay", true},
        {"Ţepeş", "Țepeș", true},
        {"ŢEPEŞ", "țepeș", true},
        {"Ștefan", "S\u0327tefan", true},
        {"Ştefan", "S\u0326tefan", true},
        {"Ţepeş", "Tepes", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importNameKey(QString::fromUtf8(c.a)) == importNameKey(QString::fromUtf8(c.b)), c.same)
            << c.a << " / " << c.b;
    // A decomposed "ü" (u and the combining diaeresis) is the composed one.
    EXPECT_EQ(importNameKey(QStringLiteral("Mu\u0308ller")), importNameKey(QStringLiteral("Müller")));
}

// The families' names as a list in capitals writes them, in small letters and as typed: one
// key in each alphabet, a title-case letter ("ǅ") and the Greek final sigma with them.
TEST(ImportNameKey, ACapitalAndItsSmallLetterAreOneKeyInEveryAlphabet)
{
    const struct
    {
        const char *capitals, *small, *typed;
    } cases[] = {
        {"MÜLLER", "müller", "Müller"},                   // German
        {"STRAUSS", "strauß", "Strauß"},                  //
        {"YILMAZ", "yılmaz", "Yılmaz"},                   // Turkish: dotless ı
        {"AYDIN", "aydın", "Aydın"},                      //
        {"KILIÇ", "kılıç", "Kılıç"},                      //
        {"İLKAY", "ilkay", "İlkay"},                      // dotted İ
        {"ILKAY", "i\u0307lkay", "İlkay"},                // İ lowered outside Turkish: i and a dot
        {"ŞAHİN", "şahin", "Şahin"},                      //
        {"ŁUKASZ", "łukasz", "Łukasz"},                   // Polish
        {"ŻAK", "żak", "Żak"},                            //
        {"WÓJCIK", "wójcik", "Wójcik"},                   //
        {"ŐRY", "őry", "Őry"},                            // Hungarian
        {"ŘEHOŘ", "řehoř", "Řehoř"},                      // Czech
        {"ĐURĐEVIĆ", "đurđević", "Đurđević"},             // Croatian
        {"ǄUKIĆ", "ǆukić", "ǅukić"},                      // a title-case letter
        {"ȘTEFĂNESCU", "ștefănescu", "Ștefănescu"},       // Romanian
        {"ΠΑΠΑΔΌΠΟΥΛΟΣ", "παπαδόπουλος", "Παπαδόπουλος"}, // Greek: final sigma
        {"ΟΔΥΣΣΈΑΣ", "οδυσσέας", "Οδυσσέας"},             //
        {"ЁЛКИНА", "ёлкина", "Ёлкина"},                   // Cyrillic
        {"ІВАНЕНКО", "іваненко", "Іваненко"},             //
    };
    for (const auto &c : cases) {
        const QString key = importNameKey(QString::fromUtf8(c.capitals));
        EXPECT_EQ(importNameKey(QString::fromUtf8(c.small)), key) << c.capitals << " / " << c.small;
        EXPECT_EQ(importNameKey(QString::fromUtf8(c.typed)), key) << c.capitals << " / " << c.typed;
    }
    // Only the letter i loses its dot: "Ż", composed or not, is no "Z".
    EXPECT_EQ(importNameKey(QStringLiteral("Z\u0307ak")), importNameKey(QStringLiteral("Żak")));
    EXPECT_NE(importNameKey(QStringLiteral("Żak")), importNameKey(QStringLiteral("Zak")));
}

// The spelling a found person keeps: a list in capitals or without the marks takes no letter
// away; one that adds a letter's marks gives them; another name is the file's.
TEST(KeptSpelling, TheStoredSpellingStaysUnlessTheFileAddsLetters)
{
    const struct
    {
        const char *stored, *given, *kept;
    } cases[] = {
        {"Yılmaz", "YILMAZ", "Yılmaz"},  {"Yilmaz", "Yılmaz", "Yılmaz"},  {"Yilmaz", "YILMAZ", "Yilmaz"},
        {"Ilkay", "İLKAY", "İlkay"},     {"ŞAHİN", "Şahin", "ŞAHİN"},     {"Müller", "MUELLER", "Müller"},
        {"Müller", "MÜLLER", "Müller"},  {"Mueller", "Müller", "Müller"}, {"Strauß", "STRAUSS", "Strauß"},
        {"Strauss", "Strauß", "Strauß"}, {"Ayşe", "Ayșe", "Ayşe"},        {"Łukasz", "ŁUKASZ", "Łukasz"},
        {"Müller", "Muller", "Muller"},  {"Yılmaz", "Aydın", "Aydın"},    {"", "YILMAZ", "YILMAZ"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keptSpelling(QString::fromUtf8(c.stored), QString::fromUtf8(c.given)),
                  QString::fromUtf8(c.kept))
            << c.stored << " / " << c.given;
}

// A thing's name (a group, a school, a fee type) as a list in capitals writes it and as typed is
// one key; its marks and umlauts are kept, unlike a person's: "Baren" is not "Bären".
TEST(ThingNameKey, FoldsCaseInEveryAlphabetAndKeepsTheMarks)
{
    const struct
    {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"Bären", " BÄREN ", true},
        {"Bären", "Baren", false},
        {"Bären", "Baeren", false},
        {"Gruppe Ş", " gruppe ş", true},
        {"Gruppe Ş", "Gruppe S", false},
        {"YILDIZ-GRUPPE", "Yıldız-Gruppe", true},
        {"İLKAY-KREIS", "ilkay-kreis", true},
        {"Łódź", "ŁÓDŹ", true},
        {"Łódź", "Lodz", false},
        {"Győr", "GYŐR", true},
        {"Győr", "Gyor", false},
        {"Ὀδυσσεύς", "ὈΔΥΣΣΕΎΣ", true},
        {"Sonnen gruppe", "Sonnengruppe", false},
        {"İlkay-Kreis", "I\u0307LKAY-KREIS", true},
        {"Grupa Ţară", "GRUPA ȚARĂ", true},
        {"Grupa Ţară", "Grupa Tara", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(thingNameKey(QString::fromUtf8(c.a)) == thingNameKey(QString::fromUtf8(c.b)), c.same)
            << c.a << " / " << c.b;
}

} // namespace
} // namespace kita::test
