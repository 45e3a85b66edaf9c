// The letter object of a report definition with a client's own letter texts, and the
// print-format record with its standard formats.

#include "data/mandef.h"
#include "data/systables.h"
#include "reports/auswert.h"
#include "reports/dataobjects.h"
#include "reports/tests/support/reportfixture.h"
#include "util/expr.h"
#include "util/globals.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Drives setBriefDaten and the print-format functions against a report database and checks what
// they leave behind. SetUp stores one letter definition, id 1200, and the tests add client texts
// or format rows of their own. The functions put their results into the shared objects brief and
// frmt, which the tests read back by name through the expression evaluator. These objects do not
// belong to the fixture, so TearDown removes them.
class BriefDatenTest : public ReportFixture
{
protected:
    BriefDatenTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its tables or its definition.
        ASSERT_TRUE(createReportTables(db()));
        // The subject ends in blanks and a line break on purpose, because the tests expect plain
        // "Betreff" back. The flags 1, 0, 1 differ for head and bank, so swapping those two
        // columns would show.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.auswert (id, aswid, name, type, betreff, einleitung, "
                                     "hauptteil, abschluss, formattext, reportname, bereich, druckekopf, "
                                     "druckebank, druckerenr) VALUES ('1200', 'BRIEF1', 'Elternbrief', "
                                     "'B', 'Betreff  \r\n', 'Liebe Eltern,', 'Text', 'Grüße', "
                                     "'{\\rtf1 x}', 'brt-ID1200', 'ki', 1, 0, 1)")));
    }
    void TearDown() override
    {
        // Without this a later test in the same process could read the letter texts or the format
        // of an earlier one.
        removeBriefDaten();
        globals().releaseObject(QStringLiteral("frmt"));
    }
    // The scope handed over is a default one, so a name such as "brief.betreff" has to resolve to
    // an object that setBriefDaten registered outside it.
    static Value field(const char *name) { return evalValue(QString::fromLatin1(name), ExprScope()); }
};

TEST_F(BriefDatenTest, TheDefinitionFillsTheLetterObject)
{
    // Blanks around the id must not matter: " 1200 " has to find the row stored as '1200'.
    ASSERT_TRUE(setBriefDaten(QStringLiteral(" 1200 ")));
    EXPECT_EQ(field("brief.betreff").toString(), QStringLiteral("Betreff"));
    EXPECT_EQ(field("brief.einleitung").toString(), QStringLiteral("Liebe Eltern,"));
    EXPECT_EQ(field("brief.reportname").toString(), QStringLiteral("brt-ID1200"));
    EXPECT_EQ(field("brief.bereich").toString(), QStringLiteral("ki"));
    EXPECT_TRUE(field("brief.druckekopf").toBool());
    EXPECT_FALSE(field("brief.druckebank").toBool());
    EXPECT_TRUE(field("brief.druckerenr").toBool());
}

TEST_F(BriefDatenTest, TheClientsOwnTextsAndFlagsReplaceTheDefinitions)
{
    struct Case
    {
        // The first character stands for druckekopf, the second for druckebank.
        const char *flags;
        bool kopf, bank;
    };
    // "10": head without bank account; no flags item: neither; the legal-remedy flag stays.
    const Case cases[] = {{"10", true, false}, {"01", false, true}, {"", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // The stored text is a list split at "#|#": subject, introduction, main text, closing,
        // flags. With flags "10" the fifth item is "10"; with empty flags the separator is left
        // off too, so the list ends after the fourth item.
        const QString own = QStringLiteral("Eigener Betreff#|#Hallo#|#Eigener Text#|#Tschüss") +
                            (*c.flags ? QStringLiteral("#|#") + QString::fromLatin1(c.flags) : QString());
        ASSERT_TRUE(setManDef(QStringLiteral("AID1200"), QStringLiteral("BFT"), own, true));
        ASSERT_TRUE(setBriefDaten(QStringLiteral("1200")));
        EXPECT_EQ(field("brief.betreff").toString(), QStringLiteral("Eigener Betreff"));
        EXPECT_EQ(field("brief.abschluss").toString(), QStringLiteral("Tschüss"));
        // The client's list has no item for the format text, so the one of the definition must
        // survive the replacement.
        EXPECT_EQ(field("brief.formattext").toString(), QStringLiteral("{\\rtf1 x}"));
        EXPECT_EQ(field("brief.druckekopf").toBool(), c.kopf);
        EXPECT_EQ(field("brief.druckebank").toBool(), c.bank);
        EXPECT_TRUE(field("brief.druckerenr").toBool());
    }
    // Another client's version is not this client's.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmpr")));
    // The last argument stores this text under client number 9, while the fixture's client is 5.
    // Its list splits into "Fremd", three empty items and "11", so a wrong match would show as the
    // subject "Fremd".
    ASSERT_TRUE(setManDef(QStringLiteral("AID1200"), QStringLiteral("BFT"),
                          QStringLiteral("Fremd#|##|##|##|#11"), true, 9));
    ASSERT_TRUE(setBriefDaten(QStringLiteral("1200")));
    EXPECT_EQ(field("brief.betreff").toString(), QStringLiteral("Betreff"));
}

TEST_F(BriefDatenTest, ALetterFormatNumberOrAMissingDefinitionLeavesTheDefaults)
{
    // Definition 1200 exists, yet the second argument makes the call return false and leave its
    // texts unused.
    EXPECT_FALSE(setBriefDaten(QStringLiteral("1200"), QStringLiteral("3")));
    EXPECT_EQ(field("brief.betreff").toString(), QString());
    EXPECT_TRUE(field("brief.druckekopf").toBool());
    // The definition has druckebank 0, so true here shows that the default is in force and not the
    // stored row.
    EXPECT_TRUE(field("brief.druckebank").toBool());
    EXPECT_TRUE(field("brief.druckerenr").toBool());
    EXPECT_FALSE(setBriefDaten(QStringLiteral("9999")));
    EXPECT_TRUE(field("brief.druckebank").toBool());
}

TEST_F(BriefDatenTest, PrintFormatsOfTheGroupAndTheStandardFormats)
{
    // sys.formate holds the group's own formats, sys.sysfrmt the standard ones. F1 leaves detail
    // and foot unset.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.formate (id, bez, head, opt) VALUES "
                                         "('F1', 'Gruppenformat', 'Kopf F1', '1')")));
    // X1 exists as a standard format, but its id does not begin with "S". This separates the rule
    // about the first letter from a plain missing row.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysfrmt (id, bez, head, detail, foot) VALUES "
                                         "('S1', 'Standard 1', 'Kopf S1', 'Zeile', 'Fuß'), "
                                         "('X1', 'Standard X', 'Kopf X1', '', '')")));
    ASSERT_TRUE(SetFormatDaten(QStringLiteral("F1 ")));
    EXPECT_EQ(field("frmt.head").toString(), QStringLiteral("Kopf F1"));
    EXPECT_EQ(field("frmt.opt").toString(), QStringLiteral("1"));
    // An id beginning "S" that the group lacks takes the standard format.
    ASSERT_TRUE(SetFormatDaten(QStringLiteral("S1")));
    EXPECT_EQ(field("frmt.detail").toString(), QStringLiteral("Zeile"));
    // Any other missing id leaves frmt as it was.
    EXPECT_FALSE(SetFormatDaten(QStringLiteral("X1")));
    EXPECT_EQ(field("frmt.bez").toString(), QStringLiteral("Standard 1"));

    EXPECT_EQ(GetFormatBez(QStringLiteral("F1")), QStringLiteral("Gruppenformat"));
    // Unlike SetFormatDaten, GetFormatBez and isFormatWithID do not fall back to the standard
    // formats: S1 has no name and does not exist for them until it is copied.
    EXPECT_EQ(GetFormatBez(QStringLiteral("S1")), QString());
    EXPECT_TRUE(isFormatWithID(QStringLiteral("F1")));
    EXPECT_FALSE(isFormatWithID(QStringLiteral("S1")));

    // The copy of a standard format; copying again rewrites the group's row.
    ASSERT_TRUE(setCopyOfStdFormat(QStringLiteral("S1")));
    // The standard changes between the two copies, so the second must bring "Neuer Fuß" into the
    // existing group row instead of keeping "Fuß" or adding a second S1.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysfrmt SET foot = 'Neuer Fuß' WHERE id = 'S1'")));
    ASSERT_TRUE(setCopyOfStdFormat(QStringLiteral("S1")));
    // The columns come back joined by "|", so the unset detail and foot of F1 appear as the
    // trailing "||". That row also shows that copying S1 leaves other formats alone.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT id, bez, head, detail, foot FROM sys.formate ORDER BY id")),
        QStringList({QStringLiteral("F1|Gruppenformat|Kopf F1||"),
                     QStringLiteral("S1|Standard 1|Kopf S1|Zeile|Neuer Fuß")}));
    EXPECT_TRUE(isFormatWithID(QStringLiteral("S1")));
    // S9 is in neither table, so there is nothing to copy and the call reports failure.
    EXPECT_FALSE(setCopyOfStdFormat(QStringLiteral("S9")));
}

} // namespace
} // namespace kita::test
