// The program-wide data objects of layouts: the client object with its bank accounts and
// opening times, printed on a letter and read back from the PDF.

#include "kitayear/kitayearinstall.h"
#include "reports/dataobjects.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xllreport.h"
#include "util/expr.h"
#include "util/globals.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QByteArray kLetter = R"(<layout kind="letter" page="A4" size="11">
  <page>
    <text x="20" y="15" w="170" h="8" bold="true">{ma.einrichtungsname}</text>
    <text x="20" y="30" w="170" h="6">{ma.bvlabel}: {ma.bvname1} {ma.bviban1}</text>
    <text x="20" y="40" w="170" h="6">Öffnungszeiten: {ma.oeffnungszeiten}</text>
    <rich var="RTF-Field" x="20" y="90" w="170" h="180"/>
  </page>
</layout>)";

// The two tables stand in schema sys and are created without IF NOT EXISTS, so each test needs a
// database that does not hold them yet. Client and accounts share the number 5, which ties them
// together. Rows must be inserted before the create functions run, since the objects take their
// values from them.
class LayoutObjectsTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, name TEXT, "
                                             "name2 TEXT, zeiten TEXT)")));
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysmba (banknr INTEGER, mannr INTEGER, "
                                             "lfdnr INTEGER, name TEXT, iban TEXT, kontoinh TEXT)")));
        installKitayear();
    }
    // Runs after a failed assertion too, so the program-wide objects do not leak into the next
    // test. One test has already removed them itself by then, so a second removal must do no harm.
    void TearDown() override { removeStdDataObjects(); }

    // The stored name ends in a blank that ma.name must not show; otherwise the joined name on the
    // letter would have two blanks in the middle.
    void client(const QString &name2, const QString &zeiten)
    {
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (5, 'K1', 'Kita Sonnenschein ', ?, ?)"),
                      {name2, zeiten}));
    }
    void account(int banknr, int lfdnr, const QString &bank, const QString &iban)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmba VALUES (?, 5, ?, ?, ?, 'Träger')"),
                              {banknr, lfdnr, bank, iban}));
    }
    // The scope is empty, so a name resolves only through the program-wide objects.
    static QString field(const QString &name) { return evalValue(name, ExprScope()).toString(); }
};

TEST_F(LayoutObjectsTest, ALetterPrintsTheClientObjectWithItsFirstAccountAndOpeningTimes)
{
    // One block per weekday from Monday, separated by #; within a block, | separates the times,
    // opening first and closing second. The fifth block therefore gives ma.frb 13:30.
    client(QStringLiteral("Haus am See"), QStringLiteral("07:00|17:00||#07:00|17:00||#07:00|17:00||#"
                                                         "07:00|17:00||#07:00|13:30||"));
    // Four accounts: the first three by lfdnr, then banknr.
    account(1, 2, QStringLiteral("Zweite Bank"), QStringLiteral("DE02120300000000202051"));
    // Inserted second but first by lfdnr 1. Accounts 1 and 3 share lfdnr 2, so the lower banknr
    // puts Zweite Bank before Dritte Bank; account 4 comes last and gets no slot among the three.
    account(2, 1, QStringLiteral("Sparkasse"), QStringLiteral("DE89370400440532013000"));
    account(3, 2, QStringLiteral("Dritte Bank"), QStringLiteral("DE12500105170648489890"));
    account(4, 3, QStringLiteral("Vierte Bank"), QStringLiteral("DE44500105175407324931"));
    createStdDataObjects();
    createStdManBankObjects();
    EXPECT_EQ(field("ma.name"), QStringLiteral("Kita Sonnenschein"));
    EXPECT_EQ(field("ma.bvname2"), QStringLiteral("Zweite Bank"));
    EXPECT_EQ(field("ma.bvname3"), QStringLiteral("Dritte Bank"));
    // Stored without blanks, shown in groups of four: 22 characters make five groups and a
    // remainder of two. The mb object carries the first account in sort order, not the first one
    // inserted.
    EXPECT_EQ(field("mb.iban"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(field("ma.mov"), QStringLiteral("07:00"));
    EXPECT_EQ(field("ma.frb"), QStringLiteral("13:30"));

    ASSERT_TRUE(writeFile(prog("repll/brief.lbl"), kLetter));
    xllreport ll;
    ASSERT_TRUE(ll.open(QStringLiteral("brief.lbl")));
    const QString pdf = out(QStringLiteral("brief.pdf"));
    ASSERT_TRUE(ll.exportbeginn(QStringLiteral("PDF"), pdf, QString()));
    ll.printrtfpage(QStringLiteral("{\\rtf1\\ansi Sehr geehrte Eltern,\\par }"));
    // The export has to be finished before pdftotext reads the file.
    ll.exportend();
    const QString text = poppler(QStringLiteral("pdftotext"), pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Kita Sonnenschein Haus am See"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bankverbindungen: Sparkasse DE89 3704 0044 0532 0130 00")))
        << text.toStdString();
    // Neighbouring days with equal hours merge into one range, so Friday stands alone. The text
    // drops the leading zero that ma.mov keeps.
    EXPECT_TRUE(
        text.contains(QStringLiteral("Öffnungszeiten: Mo - Do 7:00 bis 17:00 Uhr, Fr 7:00 bis 13:30 Uhr")))
        << text.toStdString();
}

TEST_F(LayoutObjectsTest, OneOrNoAccountIsSingularAndMissingFieldsAreEmpty)
{
    struct Case
    {
        int accounts;
        const char *label, *iban1, *iban2;
    };
    // The label turns plural only from two accounts on; none at all still reads singular.
    const Case cases[] = {
        {0, "Bankverbindung", "", ""},
        {1, "Bankverbindung", "DE89 3704 0044 0532 0130 00", ""},
        {2, "Bankverbindungen", "DE89 3704 0044 0532 0130 00", "DE02 1203 0000 0000 2020 51"}};
    client(QString(), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accounts);
        // Without this, rows of the previous pass would add up and the count would no longer match
        // the case.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmba")));
        if (c.accounts >= 1)
            account(1, 1, QStringLiteral("Sparkasse"), QStringLiteral("DE89370400440532013000"));
        if (c.accounts >= 2)
            account(2, 2, QStringLiteral("Zweite Bank"), QStringLiteral("DE02120300000000202051"));
        // The objects of the previous pass are still there, so creating them again has to replace
        // their values.
        createStdDataObjects();
        createStdManBankObjects();
        EXPECT_EQ(field("ma.bvlabel"), QString::fromUtf8(c.label));
        EXPECT_EQ(field("ma.bviban1"), QString::fromUtf8(c.iban1));
        EXPECT_EQ(field("ma.bviban2"), QString::fromUtf8(c.iban2));
        EXPECT_EQ(field("mb.iban"), QString::fromUtf8(c.iban1));
        // No second name line, no address addition, no opening times.
        EXPECT_EQ(field("ma.einrichtungsname"), QStringLiteral("Kita Sonnenschein"));
        EXPECT_EQ(field("ma.zusatz"), QString());
        EXPECT_EQ(field("ma.oeffnungszeiten"), QString());
    }
    removeStdDataObjects();
    // After removal the name fails to evaluate, unlike ma.zusatz above, which exists and is merely
    // empty.
    EXPECT_FALSE(evaluate(QStringLiteral("ma.name")).ok);
}

TEST_F(LayoutObjectsTest, TheLetterObjectHasItsDefaults)
{
    // Needs no client row, unlike the ma and mb objects.
    createBriefDaten();
    EXPECT_EQ(evalValue(QStringLiteral("brief.betreff"), ExprScope()).toString(), QString());
    // True only if druckekopf starts as true and varopt1 as false, so one expression covers both
    // defaults.
    EXPECT_TRUE(evalValue(QStringLiteral("brief.druckekopf .AND. !brief.varopt1"), ExprScope()).toBool());
    removeBriefDaten();
    EXPECT_FALSE(evaluate(QStringLiteral("brief.betreff")).ok);
    // The code is matched regardless of case, and the name is padded to 13 characters: Oberbayern
    // has 10, so three blanks follow. An unknown code gives 13 blanks instead of an empty string,
    // keeping the width the same.
    EXPECT_EQ(getBezirkName(QStringLiteral("ob")), QStringLiteral("Oberbayern   "));
    EXPECT_EQ(getBezirkName(QStringLiteral("XX")), QString(13, u' '));
}

} // namespace
} // namespace kita::test
