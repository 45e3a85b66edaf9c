// The German postcode directory: completion of town and postcode, and the warnings
// of the postcode check; an empty or missing directory completes and warns nothing.

#include "data/postcodes.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"

namespace kita::test {
namespace {

// The directory is filled by a call from the test and not in SetUp, because one test needs it
// missing first and empty afterwards.
class Postcodes : public ClientFixture
{
protected:
    void fill()
    {
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // The rows are chosen for their ambiguities: Augsburg has two postcodes, 97070 stands for
        // two towns, and Prien is unique both ways.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysplz2 (idnr, plz, ort, land) VALUES "
                                             "(1, '86150', 'Augsburg', 'Bayern'), "
                                             "(2, '86152', 'Augsburg', 'Bayern'), "
                                             "(3, '97070', 'Würzburg', 'Bayern'), "
                                             "(4, '97070', 'Würzburg-Altstadt', 'Bayern'), "
                                             "(5, '83209', 'Prien a. Chiemsee', 'Bayern')")))
            << db().lastError().toStdString();
    }
};

TEST_F(Postcodes, MissingOrEmptyDirectoryNeitherCompletesNorWarns)
{
    EXPECT_EQ(getGermanOrtOfPLZ(QString(), QStringLiteral("86150")), QString());
    // "861" is too short and would draw the length warning with a filled directory; without one
    // even this check stays silent.
    EXPECT_EQ(validateGermanPLZOrt(QString(), QStringLiteral("861"), QStringLiteral("Augsburg")), QString());
    // From here on the table exists but has no rows, and the answers must stay the same.
    ASSERT_TRUE(createServiceTables(db()));
    EXPECT_EQ(getGermanPLZOfOrt(QString(), QStringLiteral("Augsburg")), QString());
    EXPECT_EQ(validateGermanPLZOrt(QString(), QStringLiteral("861"), QStringLiteral("Augsburg")), QString());
    EXPECT_EQ(validateGermanPLZOrt(QString(), QStringLiteral("12345"), QStringLiteral("Irgendwo")),
              QString());
}

TEST_F(Postcodes, TownOfAPostcodeIsTheFirstRowsForGermanAddressesOnly)
{
    fill();
    // An empty country, "D" and "deu" count as German, "A" does not. For 97070 row 3 wins over row
    // 4, and 8615 or 861500 must not match 86150 by their common beginning.
    const struct
    {
        const char *lkz, *plz, *ort;
    } cases[] = {
        {"", "86150", "Augsburg"}, {"D", "97070", "Würzburg"}, {"deu", " 83209 ", "Prien a. Chiemsee"},
        {"A", "86150", ""},        {"", "8615", ""},           {"", "861500", ""},
        {"", "99999", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(getGermanOrtOfPLZ(QString::fromUtf8(c.lkz), QString::fromUtf8(c.plz)),
                  QString::fromUtf8(c.ort))
            << c.lkz << "/" << c.plz;
}

TEST_F(Postcodes, PostcodeOfATownOnlyWhenItIsTheOnlyOne)
{
    fill();
    // The postcode is shared with a second town, but Würzburg itself has only this one, so the
    // answer is clear.
    EXPECT_EQ(getGermanPLZOfOrt(QString(), QStringLiteral("Würzburg")), QStringLiteral("97070"));
    EXPECT_EQ(getGermanPLZOfOrt(QString(), QStringLiteral(" Prien a. Chiemsee ")), QStringLiteral("83209"));
    EXPECT_EQ(getGermanPLZOfOrt(QString(), QStringLiteral("Augsburg")), QString()); // two postcodes
    EXPECT_EQ(getGermanPLZOfOrt(QStringLiteral("CH"), QStringLiteral("Würzburg")), QString());
    EXPECT_EQ(getGermanPLZOfOrt(QString(), QString()), QString());
}

TEST_F(Postcodes, CheckWarnsAboutLengthUnknownPostcodeAndAnotherTown)
{
    fill();
    // One exempt pair, postcode and town separated by "|". The case with München shows that the
    // same postcode still warns for other towns.
    ctx.setOption(QStringLiteral("plzortausnahme"), Value(QStringLiteral("86150|Haunstetten")));
    // The length is judged before the lookup: 8615 is reported as invalid, while 12345 has five
    // digits and is reported as having no town. Towns are compared without regard to case and
    // outer blanks, so "augsburg " passes. If postcode or town is empty there is nothing to
    // compare and no warning.
    const struct
    {
        const char *lkz, *plz, *ort, *warning;
    } cases[] = {
        {"", "86150", "Augsburg", ""},
        {"", "86150", "augsburg ", ""},
        {"", "8615", "Augsburg", "Ungültige Postleitzahl '8615'"},
        {"D", "861500", "Augsburg", "Ungültige Postleitzahl '861500'"},
        {"", "12345", "Augsburg", "Zur Postleitzahl 12345 wurde kein gültiger Ort gefunden."},
        {"", "86150", "München",
         "Zur Postleitzahl 86150 wurde 'Augsburg' statt 'München' als gültiger Ort gefunden."},
        {"", "86150", "Haunstetten", ""}, // the exempt pair
        {"A", "8615", "Wien", ""},        // foreign addresses are not checked
        {"", "", "Augsburg", ""},
        {"", "8615", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validateGermanPLZOrt(QString::fromUtf8(c.lkz), QString::fromUtf8(c.plz),
                                       QString::fromUtf8(c.ort)),
                  QString::fromUtf8(c.warning))
            << c.plz << "/" << c.ort;
}

} // namespace
} // namespace kita::test
