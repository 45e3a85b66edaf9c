/*
 * Checks how free debtor numbers are gathered into ranges and kept in the table sys.nxtdebnr. The
 * first tests hand a text list or sheet cells to the parsers and compare the ranges they return.
 * DebtorPoolTest then stores ranges through storeDebtorRanges and the file import ImportVKHMDebNr,
 * and reads the table back with pool(). A range of a single number has 0 as its end, in the parsed
 * result as in the table.
 */
#include "admin/debtorpool.h"
#include "support/clientfixture.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

QStringList withHeader(const QStringList &lines)
{
    return QStringList{QStringLiteral("Mandant;Debitorennummer")} + lines;
}

TEST(DebtorRangesTest, ListRangesFollowClientPrefixAndGaps)
{
    struct Case
    {
        const char *what;
        QStringList lines;
        QList<DebtorRange> ranges;
    };
    // Neighbouring numbers join only within one client and one prefix: 400106 follows 400105 but
    // belongs to K002, and 400999 and 401000 differ before their last three digits.
    const QList<Case> cases = {
        {"three in a row, one after a gap, another client's next number",
         {"K001x;400101", "K001x;400102", "K001x;400103", "K001x;400105", "K002;400106"},
         {{400101, 400103, "K001"}, {400105, 0, "K001"}, {400106, 0, "K002"}}},
        {"a thousand boundary changes the prefix",
         {"K001;400999", "K001;401000"},
         {{400999, 0, "K001"}, {401000, 0, "K001"}}},
        {"short numbers are their own prefix", {"K001;98", "K001;99"}, {{98, 0, "K001"}, {99, 0, "K001"}}},
        {"reading ends at the first empty line", {"K001;500", "", "K001;501"}, {{500, 0, "K001"}}},
        {"header only", {}, {}},
    };
    for (const Case &c : cases) {
        const DebtorRanges r = debtorRangesOfList(withHeader(c.lines));
        EXPECT_TRUE(r.error.isEmpty()) << c.what;
        EXPECT_EQ(r.ranges, c.ranges) << c.what;
    }
}

TEST(DebtorRangesTest, NumberThatIsNoNumberRefusesTheList)
{
    const DebtorRanges r = debtorRangesOfList(withHeader({"K001;400101", "K001;40O102"}));
    EXPECT_TRUE(r.ranges.isEmpty());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Zeile 3"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("'40O102'"))) << r.error.toStdString();
}

TEST(DebtorRangesTest, SheetRangesOfMarkedNumbers)
{
    XlsxCells sheet;
    sheet.ok = true;
    const QList<QPair<QString, QString>> rows = {
        {"500", ""},        {"501", "löschen"}, {"502.0", " löschen "}, {"503", ""},
        {"504", "löschen"}, {"", "löschen"},    {"600", "löschen"}};
    // The data begins in row 4, with the number in column 1 and the mark in column 4.
    for (int i = 0; i < rows.size(); ++i) {
        sheet.cells.insert({4 + i, 1}, rows.at(i).first);
        sheet.cells.insert({4 + i, 4}, rows.at(i).second);
    }
    // The unmarked 500 in the first row opens the range up to 502, but the unmarked 503 is left
    // out, so 504 stands alone; that makes four numbers. The row without a number ends the
    // reading, and 600 below it stays out despite its mark. 502.0 and a mark between blanks are
    // both accepted.
    const DebtorRanges r = debtorRangesOfSheet(sheet);
    EXPECT_EQ(r.ranges, (QList<DebtorRange>{{500, 502, "FENWYR"}, {504, 0, "FENWYR"}}));
    EXPECT_EQ(r.lines, 4);
}

class DebtorPoolTest : public ClientFixture
{
protected:
    DebtorPoolTest() : ClientFixture(ClientSetup().systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setPath(Folder::App, dir.path() + u'/');
        // A known range lets each test see whether the pool was kept, replaced or added to. Here
        // true replaces the contents and 1 is the number of the first row.
        ASSERT_TRUE(storeDebtorRanges({{1, 9, "ALT"}}, true, 1));
    }
    void writeList(const QByteArray &text)
    {
        QFile f(dir.path() + QStringLiteral("/FreieDebitorennummern.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QStringList pool()
    {
        return queryRows(
            session.connection(),
            QStringLiteral("SELECT idnr, nrvon, nrbis, trim(mandant) FROM sys.nxtdebnr ORDER BY idnr"));
    }
};

TEST_F(DebtorPoolTest, ListReplacesThePoolOnlyWhenReadWhole)
{
    // Missing file and a bad number leave the pool as it was.
    EXPECT_FALSE(ImportVKHMDebNr());
    EXPECT_TRUE(prompter.messages().last().endsWith(
        QStringLiteral("FreieDebitorennummern.csv ist nicht vorhanden!")));
    // A good line stands before the bad one, so this would show a list stored in part.
    writeList("Mandant;Nr\r\nK001;400101\r\nK001;abc\r\n");
    EXPECT_FALSE(ImportVKHMDebNr());
    EXPECT_EQ(pool(), QStringList{QStringLiteral("1|1|9|ALT")});

    writeList("Mandant;Nr\r\nK001;400101\r\nK001;400102\r\nK002;400103\r\n");
    EXPECT_TRUE(ImportVKHMDebNr());
    // Three numbers make two ranges, because 400103 follows 400102 but belongs to another client.
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("3 Freie Debitorennummern impoeriert\n2 Deitorennummernsätze angelegt"));
    EXPECT_EQ(pool(),
              (QStringList{QStringLiteral("1|400101|400102|K001"), QStringLiteral("2|400103|0|K002")}));

    // A list of its header alone empties the pool and says nothing.
    const qsizetype shown = prompter.messages().size();
    writeList("Mandant;Nr\r\n");
    EXPECT_TRUE(ImportVKHMDebNr());
    EXPECT_TRUE(pool().isEmpty());
    EXPECT_EQ(prompter.messages().size(), shown);
}

TEST_F(DebtorPoolTest, AddedRangesAreNumberedPastThePool)
{
    // With false the rows are added, and 20 is the lowest number they may take: the first call
    // gets 20, the second finds it in use and goes on with 21. Equal ranges are neither merged nor
    // refused.
    ASSERT_TRUE(storeDebtorRanges({{500, 502, "FENWYR"}}, false, 20));
    ASSERT_TRUE(storeDebtorRanges({{500, 502, "FENWYR"}}, false, 20));
    EXPECT_EQ(pool(), (QStringList{QStringLiteral("1|1|9|ALT"), QStringLiteral("20|500|502|FENWYR"),
                                   QStringLiteral("21|500|502|FENWYR")}));
}

} // namespace
