// The portal texts as the program's codes, and names as keys.

#include "portalfixture.h"
#include "portals/portalcodes.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// A nationality not looked up at all stands apart from every code.
QString staatOrUnread(const QString &text)
{
    // The table holds functions that return a plain text, so the optional result is flattened
    // here. A row expecting an empty text then fails if the lookup was not made.
    return getstaat(text).value_or(QStringLiteral("(nicht gelesen)"));
}

TEST(PortalCodes, TextsBecomeCodesByTheFirstRuleThatFits)
{
    struct Case
    {
        // Each row brings its own function, so one loop can check all five mappings.
        QString (*map)(const QString &);
        const char *in, *out;
    };
    // Several texts contain the word of a more general rule, so the order of the rules matters:
    // evangelisch-lutherisch must give lt before evangelisch gives ev, and nicht verheiratet must
    // give NV before verheiratet gives VH. A text that fits no rule gives an empty code.
    const Case cases[] = {
        {getfamilienstand, "VH", "VH"},
        {getfamilienstand, "getrennt lebend", "GL"},
        {getfamilienstand, "ledig", "LD"},
        {getfamilienstand, "wiederverheiratet, geschieden", "WG"},
        {getfamilienstand, "geschieden", "GS"},
        {getfamilienstand, "Wiederverheiratet verwitwet", "WW"},
        {getfamilienstand, "nicht verheiratet", "NV"},
        {getfamilienstand, "verheiratet", "VH"},
        {getfamilienstand, "eingetragene Lebenspartnerschaft", "LP"},
        {getfamilienstand, "unbekannt", ""},
        {getland, "A", "A"},
        {getland, "Germany", "D"},
        {getland, "Bundesrepublik Deutschland", "D"},
        {getland, "Österreich", ""},
        {getkonfession, "evangelisch-lutherisch", "lt"},
        {getkonfession, "evangelisch-reformiert", "rf"},
        {getkonfession, "evangelisch", "ev"},
        {getkonfession, "römisch-katholisch", "rk"},
        {getkonfession, "katholisch", "rk"},
        {getkonfession, "altkatholisch", "ak"},
        {getkonfession, " RK ", "rk"},
        {getkonfession, "keine Kirche", "k"},
        {getkonfession, "", ""},
        {getkonfession, "Pastafari", ""},
        {staatOrUnread, "000", "001"},
        {staatOrUnread, "123", "123"},
        {staatOrUnread, "Deutsch", "001"},
        {staatOrUnread, "", ""},
        {getgeschlecht, "Frau", "w"},
        {getgeschlecht, "female", "w"},
        {getgeschlecht, "weiblich", "w"},
        {getgeschlecht, "M", "m"},
        {getgeschlecht, "divers", "d"},
        {getgeschlecht, "x", ""},
    };
    // The texts are read as UTF-8 because some contain umlauts, as in Österreich; read as Latin-1
    // they would no longer be the same words.
    for (const Case &c : cases)
        EXPECT_EQ(c.map(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

using PortalNames = PortalFixture;

TEST_F(PortalNames, NamesBecomeKeysAndCodesReadableTexts)
{
    const qint64 g =
        addRecord(QStringLiteral("gr"), {{QStringLiteral("bez"), Value(QStringLiteral("Bären"))}});
    // The name and the town differ, so the lookups below show that either of them leads to this
    // record.
    const qint64 m =
        addRecord(QStringLiteral("ge"), {{QStringLiteral("bez"), Value(QStringLiteral("Stadt X"))},
                                         {QStringLiteral("wohnort"), Value(QStringLiteral("Ergolding"))}});
    EXPECT_EQ(getgruppe(QStringLiteral(" Bären ")), g);
    // The capital Ä has to match as well, so the comparison needs more than the folding of ASCII
    // letters.
    EXPECT_EQ(getgruppe(QStringLiteral("BÄREN")), g);
    // Case is ignored but the umlaut is not: a and ä remain different letters, and 0 means no
    // group.
    EXPECT_EQ(getgruppe(QStringLiteral("Baren")), 0);
    EXPECT_EQ(getgruppe(QStringLiteral("Igel")), 0);
    EXPECT_EQ(getgruppe(QString()), 0);
    EXPECT_EQ(getgemeinde(QStringLiteral("Ergolding")), m);
    EXPECT_EQ(getgemeinde(QStringLiteral("Stadt X")), m);
    EXPECT_EQ(getgemeinde(QStringLiteral("ERGOLDING")), m);
    EXPECT_EQ(getschule(QStringLiteral("Grundschule")), 0);
    // The stored text begins with a small letter and the lookup below with a capital one, so case
    // must not matter here either.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO stangeh (id, bez) VALUES ('163', 'türkisch')")));
    EXPECT_EQ(getstaat(QStringLiteral("Türkisch")), QStringLiteral("163"));
    // The second argument is the field's label and chooses how the code is turned into text.
    EXPECT_EQ(transformfield(QStringLiteral("163"), QStringLiteral("Staatsangehörigkeit")),
              QStringLiteral("türkisch"));
    EXPECT_EQ(transformfield(QStringLiteral("w"), QStringLiteral("Geschlecht")), QStringLiteral("weiblich"));
    // A code unknown to a translated field gives an empty text, whereas a field without a
    // translation, such as PLZ, returns its value unchanged.
    EXPECT_EQ(transformfield(QStringLiteral("x"), QStringLiteral("Geschlecht")), QString());
    EXPECT_EQ(transformfield(QStringLiteral("84028"), QStringLiteral("PLZ")), QStringLiteral("84028"));
}

} // namespace
} // namespace kita::test
