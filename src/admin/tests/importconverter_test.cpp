// The import converter: free texts of import files to the program's codes and keys.

#include "admin/importconverter.h"
#include "repairsfixture.h"

namespace kita::test {
namespace {

// Gives the converter free texts as import files carry them and compares the codes, keys and split
// parts it returns. The ImportConverterRules tests cover rules that work on the text alone, while
// the ImportConverter tests run on a client's master data tables. Some lookups only search and
// answer 0 or an empty text for an unknown name; others add the missing row and return its key. In
// those tests the order of calls matters, since a later call has to find what an earlier one made.
TEST(ImportConverterRules, FamilyStatus)
{
    // Several texts contain a shorter one with another meaning: "nicht verheiratet" and
    // "wiederverheiratet, geschieden" both include "verheiratet", so the more specific wording has
    // to win. Codes are accepted in any case and with blanks around them; an unknown text gives an
    // empty code.
    const struct
    {
        const char *text, *code;
    } cases[] = {
        {"  vh ", "VH"},
        {"nicht verheiratet", "NV"},
        {"verheiratet", "VH"},
        {"verheitet", "VH"},
        {"wiederverheiratet, geschieden", "WG"},
        {"getrennt lebend", "GL"},
        {"eingetragene Lebenspartnerschaft", "LP"},
        {"ledig", "LD"},
        {"xyz", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xImportConverter::getFamilienstandID(QString::fromUtf8(c.text)), QString::fromUtf8(c.code))
            << c.text;
}

TEST(ImportConverterRules, Qualification)
{
    // The pairs guard the precedence of the rules. "Erzieherin" alone is E, but V inside a
    // trainee's text and F together with an exempted leadership. "OptiPrax-Praktikant" is O and
    // not B, and "sonstige Fachkraft" is V where "Sonstige" is D. A single letter passes only if
    // it is a known code: w does, c does not.
    const struct
    {
        const char *text, *code;
    } cases[] = {
        {"Erzieherin", "E"},
        {"Praktikantin (Erzieherin)", "V"},
        {"OptiPrax-Praktikant", "O"},
        {"Praktikant", "B"},
        {"sonstige Fachkraft", "V"},
        {"Sonstige", "D"},
        {"Erzieherin, freigestellte Leitung", "F"},
        {"Heilerziehungspflegerin", "P"},
        {"Sozialpädagogin", "S"},
        {"Zusatzkraft Einzelintegration", "U"},
        {"Ergänzungskraft", "K"},
        {"w", "W"},
        {"c", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xImportConverter::getQualifikationID(QString::fromUtf8(c.text)), QString::fromUtf8(c.code))
            << c.text;
}

TEST(ImportConverterRules, FeatureList)
{
    // The list begins and ends with a semicolon, so each entry is enclosed on both sides, the
    // first one included.
    EXPECT_EQ(xImportConverter::appendMerkmal(QString(), QStringLiteral("Schulkind")),
              QStringLiteral(";Schulkind;"));
    EXPECT_EQ(xImportConverter::appendMerkmal(QStringLiteral(";Schulkind;"), QStringLiteral("Vorschule")),
              QStringLiteral(";Schulkind;Vorschule;"));
    // Repeats are kept; a caller that wants each feature once has to check for itself.
    EXPECT_EQ(xImportConverter::appendMerkmal(QStringLiteral(";A;"), QStringLiteral("A")),
              QStringLiteral(";A;A;"));
    // A blank feature adds no entry, but the list still comes back trimmed.
    EXPECT_EQ(xImportConverter::appendMerkmal(QStringLiteral(" ;A; "), QStringLiteral(" ")),
              QStringLiteral(";A;"));
}

TEST(ImportConverterRules, SexFormOfAddressFirstNamesAndSplits)
{
    const struct
    {
        const char *text, *code;
    } sexes[] = {{"männlich", "m"}, {" W ", "w"}, {"Mädchen", "w"}, {"divers", "d"}, {"x", ""}, {"", ""}};
    for (const auto &c : sexes)
        EXPECT_EQ(xImportConverter::getGeschlecht(QString::fromUtf8(c.text)), QString::fromUtf8(c.code))
            << c.text;
    // A name that is not known gives an empty form of address instead of a guess from its ending.
    const struct
    {
        const char *vorname, *anrede;
    } names[] = {{"Maria", "Frau"},       {"Anna-Lena", "Frau"}, {"Karl", "Herrn"},
                 {"Paul Simon", "Herrn"}, {"Xaverine", ""},      {" ", ""}};
    for (const auto &c : names)
        EXPECT_EQ(xImportConverter::getAnredeByName(QString::fromUtf8(c.vorname)),
                  QString::fromUtf8(c.anrede))
            << c.vorname;
    // Case, hyphen against blank, and ü against ue make no difference, but the whole name has to
    // agree, so Hans is not Hans-Peter. Two empty names are not the same, which keeps people
    // without a first name from being matched with each other.
    EXPECT_TRUE(xImportConverter::isSameVorname(QStringLiteral("Anna-Lena"), QStringLiteral("anna lena")));
    EXPECT_TRUE(xImportConverter::isSameVorname(QStringLiteral("Jürgen"), QStringLiteral("Juergen")));
    EXPECT_FALSE(xImportConverter::isSameVorname(QStringLiteral("Hans"), QStringLiteral("Hans-Peter")));
    EXPECT_FALSE(xImportConverter::isSameVorname(QString(), QString()));

    // The splitters leave their parts in members, and one object serves all cases. "Passau"
    // therefore also shows that the postcode of the case before it is cleared.
    xImportConverter ic;
    const struct
    {
        const char *text, *plz, *ort;
    } towns[] = {{"94032 Passau", "94032", "Passau"},
                 {"D-94032  Passau ", "94032", "Passau"},
                 {"Passau", "", "Passau"},
                 {"1010 Wien", "1010", "Wien"}};
    for (const auto &c : towns) {
        ic.setSplittPLZOrt(QString::fromUtf8(c.text));
        EXPECT_EQ(ic.cPLZ, QString::fromUtf8(c.plz)) << c.text;
        EXPECT_EQ(ic.cOrt, QString::fromUtf8(c.ort)) << c.text;
    }
    // With a comma the family name comes first; without one it is the last word. A single word is
    // the family name, and the first names left over from the previous case have to be emptied.
    const struct
    {
        const char *text, *fam, *vor;
    } people[] = {{"Huber, Anna Maria", "Huber", "Anna Maria"},
                  {"Anna Maria Huber", "Huber", "Anna Maria"},
                  {"Huber", "Huber", ""}};
    for (const auto &c : people) {
        ic.setSplittVorname(QString::fromUtf8(c.text));
        EXPECT_EQ(ic.cFamName, QString::fromUtf8(c.fam)) << c.text;
        EXPECT_EQ(ic.cVorname, QString::fromUtf8(c.vor)) << c.text;
    }
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests with a database have a
// suite name of their own.
class ImportConverter : public RepairsFixture
{
};

TEST_F(ImportConverter, ReligionCodesAndMunicipalitiesFromTheDirectory)
{
    // Emptied first, so that the lookups can only meet the two religions added here.
    exec(QStringLiteral("DELETE FROM konfess"));
    exec(QStringLiteral(
        "INSERT INTO konfess (id, bez) VALUES ('RK', 'römisch-katholisch'), ('EV', 'evangelisch')"));
    xImportConverter ic;
    EXPECT_EQ(ic.getKonfessionID(QStringLiteral("rk")), QStringLiteral("RK"));
    EXPECT_EQ(ic.getKonfessionID(QStringLiteral("Evangelisch")), QStringLiteral("EV"));
    // An abbreviation that matches neither the key nor the name of the entry still leads to its
    // code.
    EXPECT_EQ(ic.getKonfessionID(QStringLiteral("röm.-kath.")), QStringLiteral("RK"));
    EXPECT_EQ(ic.getKonfessionID(QStringLiteral("unbekannt")), QString());

    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sys.komm (gemkz TEXT, name TEXT, strasse TEXT, plz TEXT, ort TEXT)"));
    // The values depend on the column order of the table, as no columns are named.
    exec(QStringLiteral(
        "INSERT INTO sys.komm VALUES ('9262000', 'Passau', 'Rathausplatz 2', '94032', 'Passau')"));
    const qint64 passau = ic.getGemeindeExt(QStringLiteral("Passau"), QStringLiteral("94032"));
    ASSERT_GT(passau, 0);
    // Blanks around the name and a missing postcode still lead to the municipality created by the
    // call before, not to a second one.
    EXPECT_EQ(ic.getGemeindeExt(QStringLiteral(" Passau "), QString()), passau);
    // The directory does not know this town, so the row gets only the given name and postcode;
    // street and municipality key stay empty. Passau took both from the directory.
    const qint64 other = ic.getGemeindeExt(QStringLiteral("Tittling"), QStringLiteral("94104"));
    ASSERT_GT(other, 0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bez, name, strasse, plz, wohnort, gemkz FROM gemeinde ORDER BY gemnr")),
        (QStringList{QStringLiteral("Passau|Passau|Rathausplatz 2|94032|Passau|9262000"),
                     QStringLiteral("Tittling|Tittling||94104|Tittling|")}));
}

TEST_F(ImportConverter, LanguagesAndCountries)
{
    exec(QStringLiteral("INSERT INTO stangeh (id, bez) VALUES ('276', 'tuerkisch')"));
    xImportConverter ic;
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("Deutsch"), false), QStringLiteral("de"));
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("EN"), false), QStringLiteral("en"));
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("Französisch"), false), QStringLiteral("fr"));
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("pt-BR"), true), QString());
    // The abbreviation "u." and the slash both separate languages, and the codes come back joined
    // by commas in the order of the text.
    EXPECT_EQ(ic.convertSprachenToIDs(QStringLiteral("Deutsch u. Englisch/Französisch"), true),
              QStringLiteral("de,en,fr"));
    // A language named twice is returned twice.
    EXPECT_EQ(ic.convertSprachenToIDs(QStringLiteral("deutsch, deutsch"), true), QStringLiteral("de,de"));
    // "UND" in capitals does not separate, so the whole text is looked up as one language and
    // nothing is found.
    EXPECT_EQ(ic.convertSprachenToIDs(QStringLiteral("Deutsch UND Englisch"), true), QString());
    for (const char *t : {"DE", "Deutschland", "deutsch"})
        EXPECT_EQ(ic.getStaatsangID(QString::fromLatin1(t)), QStringLiteral("001")) << t;
    EXPECT_EQ(ic.getStaatsangID(QStringLiteral("276")), QStringLiteral("276"));
    EXPECT_EQ(ic.getStaatsangID(QStringLiteral("Russland")), QStringLiteral("160"));
    // Found through the row added above, although the case of the first letter differs.
    EXPECT_EQ(ic.getStaatsangID(QStringLiteral("Tuerkisch")), QStringLiteral("276"));
    EXPECT_EQ(ic.getLandID(QStringLiteral("Deutschland")), QStringLiteral("001"));
    // The short form "de" is no country name here, while the nationality lookup above accepts
    // "DE".
    EXPECT_EQ(ic.getLandID(QStringLiteral("de")), QString());
    EXPECT_EQ(ic.getLandISOofID(QStringLiteral("000")), QStringLiteral("DE"));
    EXPECT_EQ(ic.getLandISOofID(QString(), QStringLiteral("DE")), QStringLiteral("DE"));
}

TEST_F(ImportConverter, MasterDataByNameAndFeatures)
{
    exec(QStringLiteral(
        "INSERT INTO schule (sunr, bez, name, mnr) VALUES (4, 'GS Nord', 'Grundschule Nord', 1)"));
    // The doubled quotes are SQL escapes, so the stored name is Mäuse 'Süd'. The lookups below
    // show that quotes in a name do not break the search.
    exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, typ, mnr) VALUES (7, 'Mäuse ''Süd''', '1', 1)"));
    exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, id, mnr) VALUES (2, 'Grundbeitrag', 'GB', 1)"));
    xImportConverter ic;
    // A school is found by its short or its full name, with blanks and case ignored. Umlauts
    // count: "GS Nörd" is a different name and gives 0.
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral("GS Nord")), 4);
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral(" Grundschule Nord ")), 4);
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral("grundschule nord")), 4);
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral("GS Nörd")), 0);
    EXPECT_EQ(ic.getGruppenNr(QStringLiteral("Mäuse 'Süd'")), 7);
    EXPECT_EQ(ic.getGruppenNr(QStringLiteral("MÄUSE 'SÜD'")), 7);
    EXPECT_EQ(ic.getGruppenNr(QStringLiteral("Mause 'Sud'")), 0);
    // The same fee type is reached by its name here and by its short code in the next call; an
    // empty name gives 0.
    EXPECT_EQ(ic.getBeitragNr(QStringLiteral("Grundbeitrag")), 2);
    EXPECT_EQ(ic.getBeitragNrByID(QStringLiteral("GB")), 2);
    EXPECT_EQ(ic.getBeitragNr(QString()), 0);

    EXPECT_EQ(ic.addMerkmal(QString(), QStringLiteral("Schulkind")), QStringLiteral(";Schulkind;"));
    // The list takes the feature a second time, but the table must not: it still holds a single
    // row.
    EXPECT_EQ(ic.addMerkmal(QStringLiteral(";Schulkind;"), QStringLiteral("Schulkind")),
              QStringLiteral(";Schulkind;Schulkind;"));
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM merkmal")), QStringList{QStringLiteral("Schulkind")});
}

// A youth office, a nationality (for a nationality and a country) and an attribute are found by
// their names trimmed and case folded, their marks kept, as the groups and schools are.
TEST_F(ImportConverter, OfficesCodesAndAttributesAreFoundByTheirNameInOtherCase)
{
    // The stored name itself has blanks around it and small letters, so the stored side has to be
    // normalized as well as the text searched for.
    exec(QStringLiteral("INSERT INTO jugamt (janr, bez, mnr) VALUES (3, ' jugendamt győr ', 1)"));
    exec(QStringLiteral(
        "INSERT INTO stangeh (id, bez) VALUES ('163', 'Türkisch'), ('038', 'Österreichisch')"));
    exec(QStringLiteral("INSERT INTO merkmal (bez, mnr) VALUES ('ılık süt', 1)"));
    xImportConverter ic;
    const struct
    {
        const char *name;
        qint64 office;
    } offices[] = {{"Jugendamt Győr", 3}, {"JUGENDAMT GYŐR", 3}, {"Jugendamt Gyor", 0}};
    for (const auto &c : offices)
        EXPECT_EQ(ic.getJugendamtNr(QString::fromUtf8(c.name)), c.office) << c.name;
    // Nationality and country are read from the same table, so both lookups have to agree on each
    // spelling. Without its umlaut a name matches nothing.
    const struct
    {
        const char *text, *nationality, *country;
    } codes[] = {{"TÜRKISCH", "163", "163"},
                 {" türkisch", "163", "163"},
                 {"Turkisch", "", ""},
                 {"ÖSTERREICHISCH", "038", "038"},
                 {"Osterreichisch", "", ""}};
    for (const auto &c : codes) {
        EXPECT_EQ(ic.getStaatsangID(QString::fromUtf8(c.text)), QString::fromLatin1(c.nationality)) << c.text;
        EXPECT_EQ(ic.getLandID(QString::fromUtf8(c.text)), QString::fromLatin1(c.country)) << c.text;
    }
    EXPECT_EQ(ic.addMerkmal(QString(), QStringLiteral("ILIK SÜT")), QStringLiteral(";ILIK SÜT;"));
    // Here the ü is missing, which makes it another feature: a second row is created.
    EXPECT_EQ(ic.addMerkmal(QString(), QStringLiteral("Ilik Sut")), QStringLiteral(";Ilik Sut;"));
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM merkmal ORDER BY bez")),
              (QStringList{QStringLiteral("Ilik Sut"), QStringLiteral("ılık süt")}));
}

TEST_F(ImportConverter, FindOrCreateMakesEachNameOnce)
{
    xImportConverter ic;
    // Without a type a new group gets type 1. The lookup returns an optional, and turning no value
    // into 0 lets the next check catch a failure.
    const qint64 main = ic.getGruppe(QStringLiteral("Bären 'Nord'"), QString()).value_or(0);
    ASSERT_GT(main, 0);
    // An existing group is found by its name alone; the other type neither creates a second group
    // nor changes the first.
    EXPECT_EQ(ic.getGruppe(QStringLiteral("Bären 'Nord'"), QStringLiteral("A")), main);
    const qint64 activity = ic.getGruppe(QStringLiteral("Turnen"), QStringLiteral("A")).value_or(0);
    ASSERT_GT(activity, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT bez, typ FROM gruppe ORDER BY grunr")),
              (QStringList{QStringLiteral("Bären 'Nord'|1"), QStringLiteral("Turnen|A")}));
    // The name is trimmed before it is stored, so the next call without blanks finds the same
    // school. Short and full name both receive it.
    const qint64 school = ic.getSchule(QStringLiteral(" GS Süd "));
    ASSERT_GT(school, 0);
    EXPECT_EQ(ic.getSchule(QStringLiteral("GS Süd")), school);
    // An empty name creates no school; the table below still holds just the one.
    EXPECT_EQ(ic.getSchule(QString()), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT bez, name FROM schule")),
              QStringList{QStringLiteral("GS Süd|GS Süd")});
}

} // namespace
} // namespace kita::test
