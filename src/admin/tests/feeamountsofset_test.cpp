// Fee amounts of a backup set appended to the open client.

#include "admin/directoryimports.h"
#include "repairsfixture.h"
#include "support/backupfixture.h"

#include <QDir>

namespace kita::test {
namespace {

// Writes a fee amount table as the XML file of a backup set, appends it to a client that already
// has one amount, and compares the rows that result. The return value tells the outcomes apart:
// the number of rows appended, 0 without a file, -1 for a damaged one.
class FeeAmountsOfSet : public RepairsFixture
{
protected:
    QString set() const { return dir.path() + QStringLiteral("/set"); }
};

TEST_F(FeeAmountsOfSet, AmountsOfAFeeTypeAreAppendedUnderNewKeys)
{
    // The existing row has key 1, like the first row of the set, so the append has to give out new
    // keys.
    exec(QStringLiteral(
        "INSERT INTO bartbetr (idnr, bartnr, gueltigvon, betrag, mnr) VALUES (1, 4, '2024-09-01', "
        "1000000, 1)"));
    ASSERT_TRUE(QDir().mkpath(set()));
    // The row with fee type 0 is skipped, which leaves 2. Client 9 becomes the open client 1,
    // 01.09.2025 becomes 2025-09-01, and amounts are stored times 10000: 150.5 gives 1505000.
    writeSetFile(
        set(), "bartbetr.xml", "BARTBETRAEGE", "BARTBETR",
        {{{"IDNR", "1"}, {"BARTNR", "7"}, {"GUELTIGVON", "01.09.2025"}, {"BETRAG", "150.5"}, {"MNR", "9"}},
         {{"IDNR", "2"}, {"BARTNR", "0"}, {"BETRAG", "99"}},
         {{"IDNR", "3"}, {"BARTNR", "9"}, {"BETRAG", "20"}}});
    QString error;
    EXPECT_EQ(appendFeeAmountsOfSet(set(), &error), 2) << error.toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT bartnr || '|' || gueltigvon || '|' || betrag || '|' || mnr FROM bartbetr "
                            "ORDER BY idnr")),
        (QStringList{QStringLiteral("4|2024-09-01|1000000|1"), QStringLiteral("7|2025-09-01|1505000|1"),
                     QStringLiteral("9||200000|1")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(DISTINCT idnr) FROM bartbetr")),
              QStringList{QStringLiteral("3")});

    // A set without the file appends nothing; a damaged file appends nothing either.
    EXPECT_EQ(appendFeeAmountsOfSet(dir.path() + QStringLiteral("/leer")), 0);
    QFile broken(set() + QStringLiteral("/bartbetr.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file breaks off inside a record that already has its fee type.
    broken.write("<?xml version=\"1.0\"?>\r\n<BARTBETRAEGE>\r\n<BARTBETR>\r  <BARTNR>7</BARTNR>\r");
    broken.close();
    EXPECT_EQ(appendFeeAmountsOfSet(set(), &error), -1);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM bartbetr")), QStringList{QStringLiteral("3")});
}

} // namespace
} // namespace kita::test
