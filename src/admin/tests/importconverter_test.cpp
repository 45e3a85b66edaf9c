// The import converter: free texts of import files to the program's codes and keys.

#include "admin/importconverter.h"
#include "repairsfixture.h"

namespace kita::test {
namespace {

TEST(ImportConverterRules, FamilyStatus)
{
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
    EXPECT_EQ(xImportConverter::appendMerkmal(QString(), QStringLiteral("Schulkind")),
              QStringLiteral(";Schulkind;"));
    EXPECT_EQ(xImportConverter::appendMerkmal(QStringLiteral(";Schulkind;"), QStringLiteral("Vorschule")),
              QStringLiteral(";Schulkind;Vorschule;"));
    EXPECT_EQ(xImportConverter::appendMerkmal(QStringLiteral(";A;"), QStringLiteral("A")),
              QStringLiteral(";A;A;"));
    EXPECT_EQ(xImportConverter::appendMerkmal(QStringLiteral(" ;A; "), QStringLiteral(" ")),
              QStringLiteral(";A;"));
}

class ImportConverter : public RepairsFixture
{
};

TEST_F(ImportConverter, LanguagesAndCountries)
{
    exec(QStringLiteral("INSERT INTO stangeh (id, bez) VALUES ('276', 'tuerkisch')"));
    xImportConverter ic;
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("Deutsch"), false), QStringLiteral("de"));
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("EN"), false), QStringLiteral("en"));
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("Französisch"), false), QStringLiteral("fr"));
    EXPECT_EQ(ic.getSpracheID(QStringLiteral("pt-BR"), true), QString());
    EXPECT_EQ(ic.convertSprachenToIDs(QStringLiteral("Deutsch u. Englisch/Französisch"), true),
              QStringLiteral("de,en,fr"));
    EXPECT_EQ(ic.convertSprachenToIDs(QStringLiteral("deutsch, deutsch"), true), QStringLiteral("de,de"));
    EXPECT_EQ(ic.convertSprachenToIDs(QStringLiteral("Deutsch UND Englisch"), true), QString());
    for (const char *t : {"DE", "Deutschland", "deutsch"})
        EXPECT_EQ(ic.getStaatsangID(QString::fromLatin1(t)), QStringLiteral("001")) << t;
    EXPECT_EQ(ic.getStaatsangID(QStringLiteral("276")), QStringLiteral("276"));
    EXPECT_EQ(ic.getStaatsangID(QStringLiteral("Russland")), QStringLiteral("160"));
    EXPECT_EQ(ic.getStaatsangID(QStringLiteral("Tuerkisch")), QStringLiteral("276"));
    EXPECT_EQ(ic.getLandID(QStringLiteral("Deutschland")), QStringLiteral("001"));
    EXPECT_EQ(ic.getLandID(QStringLiteral("de")), QString());
    EXPECT_EQ(ic.getLandISOofID(QStringLiteral("000")), QStringLiteral("DE"));
    EXPECT_EQ(ic.getLandISOofID(QString(), QStringLiteral("DE")), QStringLiteral("DE"));
}

TEST_F(ImportConverter, MasterDataByNameAndFeatures)
{
    exec(QStringLiteral(
        "INSERT INTO schule (sunr, bez, name, mnr) VALUES (4, 'GS Nord', 'Grundschule Nord', 1)"));
    exec(QStringLiteral("INSERT INTO gruppe (grunr, bez, typ, mnr) VALUES (7, 'Mäuse ''Süd''', '1', 1)"));
    exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, id, mnr) VALUES (2, 'Grundbeitrag', 'GB', 1)"));
    xImportConverter ic;
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral("GS Nord")), 4);
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral(" Grundschule Nord ")), 4);
    EXPECT_EQ(ic.getSchuleNr(QStringLiteral("grundschule nord")), 0);
    EXPECT_EQ(ic.getGruppenNr(QStringLiteral("Mäuse 'Süd'")), 7);
    EXPECT_EQ(ic.getBeitragNr(QStringLiteral("Grundbeitrag")), 2);
    EXPECT_EQ(ic.getBeitragNrByID(QStringLiteral("GB")), 2);
    EXPECT_EQ(ic.getBeitragNr(QString()), 0);

    EXPECT_EQ(ic.addMerkmal(QString(), QStringLiteral("Schulkind")), QStringLiteral(";Schulkind;"));
    EXPECT_EQ(ic.addMerkmal(QStringLiteral(";Schulkind;"), QStringLiteral("Schulkind")),
              QStringLiteral(";Schulkind;Schulkind;"));
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM merkmal")), QStringList{QStringLiteral("Schulkind")});
}

TEST_F(ImportConverter, FindOrCreateMakesEachNameOnce)
{
    xImportConverter ic;
    const qint64 main = ic.getGruppe(QStringLiteral("Bären 'Nord'"), QString());
    ASSERT_GT(main, 0);
    EXPECT_EQ(ic.getGruppe(QStringLiteral("Bären 'Nord'"), QStringLiteral("A")), main);
    const qint64 activity = ic.getGruppe(QStringLiteral("Turnen"), QStringLiteral("A"));
    ASSERT_GT(activity, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT bez, typ FROM gruppe ORDER BY grunr")),
              (QStringList{QStringLiteral("Bären 'Nord'|1"), QStringLiteral("Turnen|A")}));
    const qint64 school = ic.getSchule(QStringLiteral(" GS Süd "));
    ASSERT_GT(school, 0);
    EXPECT_EQ(ic.getSchule(QStringLiteral("GS Süd")), school);
    EXPECT_EQ(ic.getSchule(QString()), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT bez, name FROM schule")),
              QStringList{QStringLiteral("GS Süd|GS Süd")});
}

} // namespace
} // namespace kita::test
