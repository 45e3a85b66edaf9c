// Municipality keys, the Soundex code of German names and the renaming question.

#include "children/municipality.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(Soundex, StandardCodesAndGermanLetters)
{
    // A code is the first letter and three digits, filled up with zeros; a name without letters
    // gives an empty code. Umlauts count as their base letter and ß as s. In "Ashcraft" the h does
    // not separate s and c, so both give a single 2, followed by r as 6 and f as 1: A261.
    const struct
    {
        const char *name, *code;
    } cases[] = {
        {"Robert", "R163"},
        {"Rupert", "R163"},
        {"Ashcraft", "A261"},
        {"Tymczak", "T522"},
        {"Pfister", "P236"},
        {"Neustadt", "N233"},
        {"Neustatt", "N233"},
        {"Altstadt", "A432"},
        {"Müller", "M460"},
        {"Muller", "M460"},
        {"Ötisheim", "O325"},
        {"Großenhain", "G625"},
        {"Grossenhain", "G625"},
        {"Lee", "L000"},
        {"", ""},
        {"123", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(soundex(QString::fromUtf8(c.name)), QString::fromLatin1(c.code)) << c.name;
}

TEST(Gemeindeschluessel, DigitsOnlyAndAtLeastThree)
{
    // Blanks alone count as a missing key and get the first message. A key that is too short, or
    // has a letter or an inner blank, gets the second; an empty result means the key is accepted.
    const struct
    {
        const char *key, *error;
    } cases[] = {
        {"", "Bitte geben Sie den Gemeindeschlüssel an!"},
        {"  ", "Bitte geben Sie den Gemeindeschlüssel an!"},
        {"12", "Ungültiger Gemeindeschlüssel angegeben!"},
        {"12a", "Ungültiger Gemeindeschlüssel angegeben!"},
        {"9 761", "Ungültiger Gemeindeschlüssel angegeben!"},
        {"123", ""},
        {"9761000", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gemeindekeyerror(QString::fromUtf8(c.key)), QString::fromUtf8(c.error)) << c.key;
}

TEST(Gemeindeschluessel, RenamingAsksOnlyWhenTheNamesSoundDifferent)
{
    // Both names give N233, so no question is returned. "Altstadt" gives A432, so the next call
    // has to ask.
    EXPECT_EQ(gemeinderenamequestion(QStringLiteral("Neustadt"), QStringLiteral("Neustatt")), QString());
    EXPECT_EQ(gemeinderenamequestion(QStringLiteral("Neustadt"), QStringLiteral("Altstadt")),
              QStringLiteral(
                  "Sind Sie sicher, das Sie die bisherige Stadt/Gemeinde\n'Neustadt' ändern wollen in\n"
                  "'Altstadt'?\n\nMit diese Änderung werden alle Kinder und Buchungen,\ndie bisher "
                  "'Neustadt' zugeordnet waren anschließend\nder Stadt/Gemeinde 'Altstadt' zugeordnet!"));
}

} // namespace
} // namespace kita
