// The child fee grid over a voucher in memory: the styles of open, inactive, billed and
// paid positions and of empty slots, the fee types offered, and the share cells that
// the editor's rules keep read-only on a voucher's agreement positions.

#include "data/clientschema.h"
#include "fees/bbeleg.h"
#include "fees/forms/childfeegrid.h"
#include "support/clientfixture.h"

#include <QApplication>

namespace kita::test {
namespace {

class ChildFeeGrid : public ClientFixture
{
protected:
    ChildFeeGrid() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, status, multiple, variabel, mnr) VALUES "
                           "(1, 'Grundbeitrag', '', 0, 0, 5), (2, 'Essensgeld', '', 1, 1, 5), "
                           "(3, 'Altbeitrag', 'H', 0, 0, 5)")));
        ASSERT_TRUE(b.new_(Value(qint64(1))));
        b.oba.setbartarray();
        b.ds.set(QStringLiteral("abzinbp"), Value(true));
        b.ds.set(QStringLiteral("abznr"), Value(qint64(11)));
        grid.bo = &b;
        grid.initgrid();
    }
    // Slots: fee type, type, status.
    void fill(const QList<std::tuple<qint64, const char *, const char *>> &slots)
    {
        int r = 1;
        for (const auto &[bart, typ, status] : slots) {
            BelegPosition &p = b.opos(r++);
            p.bartnr = bart;
            p.ptyp = QString::fromLatin1(typ);
            p.pstatus = QString::fromLatin1(status);
            p.menge = Money::fromWhole(2);
            p.ebetrag = Money::fromWhole(5);
        }
        grid.fillgrid();
    }
    QList<int> styles(int row)
    {
        QList<int> s;
        for (int c = 0; c < 9; ++c)
            s << grid.cellstyle(row, c);
        return s;
    }

    boBBeleg b;
    ctgkindbetrag grid;
};

TEST_F(ChildFeeGrid, EachPositionIsDrawnByItsState)
{
    b.ds.set(QStringLiteral("btyp"), Value(QStringLiteral("B")));
    fill({{1, "V", ""}, {2, "B", "S"}, {1, "V", "A"}, {2, "V", "B"}, {2, "B", ""}});
    // An open agreement position of a voucher: yellow, the fee type shown, the share of
    // the second payer typed per position.
    EXPECT_EQ(styles(0), (QList<int>{2, 1, 2, 2, 2, 2, 2, 1, 2}));
    // Inactive: grey everywhere, the amount 0,00.
    EXPECT_EQ(styles(1), QList<int>(9, 8));
    EXPECT_EQ(grid.item(1, 4)->text(), QStringLiteral("0,00"));
    // Billed and paid.
    EXPECT_EQ(styles(2), QList<int>(9, 3));
    EXPECT_EQ(styles(3), QList<int>(9, 7));
    // A voucher's own position: white, quantity and unit amount typed for this fee type.
    EXPECT_EQ(styles(4), (QList<int>{4, 4, 4, 4, 5, 5, 5, 4, 5}));
    // An empty slot offers its fee type alone, nine empty cells.
    EXPECT_EQ(styles(5), (QList<int>{4, 5, 5, 5, 5, 5, 5, 5, 5}));
    for (int c = 0; c < 9; ++c)
        EXPECT_TRUE(grid.item(5, c)->text().isEmpty()) << c;
    // The editor's rules keep the share of an agreement position on a voucher read-only.
    grid.leditorrules = true;
    grid.fillgrid();
    EXPECT_EQ(grid.cellstyle(0, 7), 2);
    EXPECT_EQ(grid.cellstyle(4, 7), 4);
}

TEST_F(ChildFeeGrid, AFeeTypeTakenOutOfStockIsOfferedOnlyWhereItIsUsed)
{
    fill({{1, "V", ""}});
    // In the cache's order, by name.
    EXPECT_EQ(grid.balist(),
              (QStringList{QString(), QStringLiteral("Essensgeld"), QStringLiteral("Grundbeitrag")}));
    EXPECT_EQ(grid.getbartnr(1), 2);
    EXPECT_EQ(grid.getbartnr(3), 0);
    fill({{3, "V", ""}});
    EXPECT_TRUE(grid.balist().contains(QStringLiteral("Altbeitrag")));
    EXPECT_EQ(grid.getbartcomboidx(3), 1);
    // A paid position of an agreement is drawn as paid as well.
    b.ds.set(QStringLiteral("btyp"), Value(QStringLiteral("V")));
    fill({{1, "V", "B"}});
    EXPECT_EQ(grid.cellstyle(0, 0), 7);
}

} // namespace
} // namespace kita::test
