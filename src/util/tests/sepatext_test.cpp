// Texts of SEPA files in the banks' character set: what each alphabet becomes, and which
// letters have no form in it.

#include "util/escape.h"
#include "util/sepatext.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

// One source text with what it becomes in both sets. The literals hold UTF-8 bytes, so they have
// to pass through QString::fromUtf8 before they are compared.
struct Case
{
    const char *source;
    const char *text;       // in the set of names and remittance texts
    const char *identifier; // in the set of references and ids
    // Letters without a form, one time each in order of first appearance, and the same for both
    // sets. Dropped symbols such as € or % are not listed here: "Beitrag 5€ 50% #12" loses three
    // of them and still expects an empty text.
    const char *refused;
};

// The two result columns differ only where German umlauts or ß occur: the first keeps "Jörg", the
// second spells it "Joerg". Blanks at the ends stay, so "Kim 김민준" leaves "Kim " with its blank.
const Case kCases[] = {
    {"Şahin, Çağla", "Sahin, Cagla", "Sahin, Cagla", ""},
    {"Zoë Brontë", "Zoe Bronte", "Zoe Bronte", ""},
    {"Müller-Lüdenscheidt, Jörg", "Müller-Lüdenscheidt, Jörg", "Mueller-Luedenscheidt, Joerg", ""},
    {"Straße ÄÖÜ", "Straße ÄÖÜ", "Strasse AEOEUE", ""},
    {"Łukasz Żółć", "Lukasz Zolc", "Lukasz Zolc", ""},
    {"Søren Ærø, Œuvre", "Soren AEro, OEuvre", "Soren AEro, OEuvre", ""},
    {"Þórður Guðmundsson", "THordur Gudmundsson", "THordur Gudmundsson", ""},
    {"Dvořák Ñuñez Nguyễn", "Dvorak Nunez Nguyen", "Dvorak Nunez Nguyen", ""},
    {"Ştefan Ţuţea İlkay ı", "Stefan Tutea Ilkay i", "Stefan Tutea Ilkay i", ""},
    // ISO 9, then the marks go
    {"Иван Петров", "Ivan Petrov", "Ivan Petrov", ""},
    {"Щукин Жанна Чехова", "Sukin Zanna Cehova", "Sukin Zanna Cehova", ""},
    {"Юлия Ёлкина, Ольга", "Ulia Elkina, Ol'ga", "Ulia Elkina, Ol'ga", ""},
    {"Їжак Ґудзь Єва", "Izak Gudz' Eva", "Izak Gudz' Eva", ""},
    {"Ђорђе Њего Џон", "Dorde Nego Don", "Dorde Nego Don", ""},
    // ELOT 743
    {"Γιώργος Παπαδόπουλος", "Giorgos Papadopoulos", "Giorgos Papadopoulos", ""},
    {"Θεοδώρα Χατζή", "Theodora Chatzi", "Theodora Chatzi", ""},
    {"Ευάγγελος Αυγερινός Ψαρράς", "Evangelos Avgerinos Psarras", "Evangelos Avgerinos Psarras", ""},
    {"ΕΥΤΥΧΙΑ ΘΕΟΧΑΡΗ", "EFTYCHIA THEOCHARI", "EFTYCHIA THEOCHARI", ""},
    {"Ξανθή Ευθυμίου Μαΐου", "Xanthi Efthymiou Maiou", "Xanthi Efthymiou Maiou", ""},
    // typography, blanks, other digits, symbols
    {"O’Brien – Smith\u00a0Jr.", "O'Brien - Smith Jr.", "O'Brien - Smith Jr.", ""},
    {"Müller&Co <8>", "MüllerCo 8", "MuellerCo 8", ""},
    {"Beitrag 5€ 50% #12; ok? \x01", "Beitrag 5 50 12 ok? ", "Beitrag 5 50 12 ok? ", ""},
    {"ﬁnanz ＡＢＣ ١٢٣", "finanz ABC 123", "finanz ABC 123", ""},
    // no form in the set
    {"王小明", "", "", "王小明"},
    {"Kim 김민준", "Kim ", "Kim ", "김민준"},
    {"محمد Ali", " Ali", " Ali", "محد"}, // each letter once
    {"山田 山", " ", " ", "山田"},
};

} // namespace

TEST(SepaText, EachAlphabetInTheSetAndTheLettersWithoutAForm)
{
    for (const Case &c : kCases) {
        const QString source = QString::fromUtf8(c.source);
        SCOPED_TRACE(c.source);
        QString refused;
        EXPECT_EQ(sepaCharsetText(source, SepaCharset::Text, &refused), QString::fromUtf8(c.text));
        EXPECT_EQ(refused, QString::fromUtf8(c.refused));
        // Emptied so that the second check cannot pass on letters left over from the first call.
        refused.clear();
        EXPECT_EQ(sepaCharsetText(source, SepaCharset::Identifier, &refused),
                  QString::fromUtf8(c.identifier));
        EXPECT_EQ(refused, QString::fromUtf8(c.refused));
    }
}

// The field filters must give the same letters as sepaCharsetText, and differ only in how they
// treat blanks.
TEST(SepaText, TheFiltersOfTheFileFieldsUseTheSameForms)
{
    // Outer blanks go, the one after the comma stays.
    EXPECT_EQ(fsSEPAText("  Şahin, Çağla  "), QStringLiteral("Sahin, Cagla"));
    // Without the second argument inner blanks are dropped too, which joins "Lucja" and "O"; with
    // true the blank stays.
    EXPECT_EQ(fsSEPA("Zoë-Łucja Ø"), QStringLiteral("Zoe-LucjaO"));
    EXPECT_EQ(fsSEPA("Zoë-Łucja Ø", true), QStringLiteral("Zoe-Lucja O"));
    // A text with no usable letter ends up empty. QString compares null and empty as equal, so
    // this does not tell which of the two comes back.
    EXPECT_EQ(fsSEPAText("王小明"), QString());
}
