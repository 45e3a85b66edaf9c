// The operator box offers the operators linked to a client of the active group, each
// once, and hands the one a user picks to its hook.

#include "admin/forms/traegerforms.h"
#include "data/boenv.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

#include <QApplication>
#include <QTest>

namespace kita::test {
namespace {

// Fills operator boxes from seeded tables and checks their texts, their value and their change
// hook. Clients are linked to operators in sysman and to groups in sysmgm, and
// setBoClientGroupNumber() has to pick the group before filllist() builds the rows. That number
// lives outside the fixture, so TearDown() sets it back to 0.
class TraegerBox : public ClientFixture
{
protected:
    TraegerBox() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 11).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        // Group 1 holds clients 11 and 12, both of operator 7, which tests the "once". Group 2
        // leads to operator 8, group 3 only to a client with operator 0, and operator 9 belongs to
        // no client.
        for (const char *sql :
             {"INSERT INTO sys.traeger (traegernr, trname, trname2, transprech) VALUES "
              "(7, 'Gemeinde', 'Au', 'Frau Maier'), (8, 'Verein', '', ''), (9, 'Pfarrei', '', '')",
              "INSERT INTO sys.sysman (mannr, id, traegernr) VALUES (11, 'K1', 7), (12, 'K2', 7), (13, 'K3', "
              "8), "
              "(14, 'K4', 0)",
              "INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord'), (2, 'Süd'), (3, 'Ost')",
              "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 11, 1), (2, 12, 1), (3, 13, 2), "
              "(4, 14, 3)"})
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << db().lastError().toStdString();
    }
    void TearDown() override { setBoClientGroupNumber(0); }
    static QStringList texts(const cboselecttraeger &box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }
};

TEST_F(TraegerBox, OffersTheGroupsOperatorsOnceWithTheirContact)
{
    // The contact flag adds the name in brackets and the empty flag blanks the first text. The
    // second, empty row appears only when an operator follows: group 3 has none and shows a single
    // row.
    const struct
    {
        qint64 group;
        bool contact;
        bool empty;
        QStringList rows;
    } cases[] = {
        {1, true, false, {"- nicht zugeordnet -", "", "Gemeinde Au (Frau Maier)"}},
        {1, false, true, {"", "", "Gemeinde Au"}},
        {2, false, false, {"- nicht zugeordnet -", "", "Verein"}},
        {3, false, false, {"- nicht zugeordnet -"}},
    };
    for (const auto &c : cases) {
        setBoClientGroupNumber(c.group);
        cboselecttraeger box(QStringLiteral("cboTraeger"));
        box.lshowansprechpartner = c.contact;
        box.ljustselecttraeger = c.empty;
        box.filllist();
        EXPECT_EQ(texts(box), c.rows) << c.group;
        // Without an argument the box stands at 0, whichever text its first row has.
        EXPECT_EQ(box.getvalue(), 0);
    }
}

TEST_F(TraegerBox, TakesTheNumberAsNumberOrTextAndTellsTheHookOfAUsersChoice)
{
    setBoClientGroupNumber(1);
    cboselecttraeger box(QStringLiteral("cboTraeger"));
    box.filllist(7);
    EXPECT_EQ(box.gettraegernr(), 7);
    box.setvalue(Value(QStringLiteral("0")));
    EXPECT_EQ(box.getvalue(), 0);
    box.setvalue(Value(QStringLiteral("7")));
    EXPECT_EQ(box.getvalue(), 7);
    // Going back to 0 first makes the next call really move the selection.
    box.setvalue(Value(qint64(0)));
    box.setvalue(Value(qint64(7)));
    EXPECT_EQ(box.currentText(), QStringLiteral("Gemeinde Au"));
    box.reset();
    EXPECT_EQ(box.getvalue(), 0);

    QList<qint64> told;
    // The hook is set before the box is refilled, so the single 7 expected below also shows that
    // filling does not call it.
    box.onchange = [&told](qint64 nr) { told << nr; };
    box.filllist(0);
    box.show();
    box.setFocus();
    // One key press gets from the first row to operator 7, although a row with an empty text lies
    // between them.
    QTest::keyClick(&box, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(told, QList<qint64>{7});
}

} // namespace
} // namespace kita::test
