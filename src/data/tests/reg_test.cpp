/*
 * Runs xregistry against a real database and checks each result twice over: through its own
 * getters, and by reading the rows of sys.reg with SQL. An entry is told apart by a reference type
 * with its number and by section, group and name, so the same three names can hold different
 * values for the system, a group or a user. The tests build on the order of their calls, since
 * getregkey reports on the call before it and row numbers follow the order of storing. The last
 * test opens a second session on the same directories to have two connections compete for one
 * counter.
 */
#include "bofixture.h"
#include "data/cursors.h"
#include "data/registry.h"
#include "data/sysids.h"

namespace kita::test {
namespace {

class RegTest : public BoFixture
{
};

TEST_F(RegTest, SetTwiceKeepsOneTrimmedEntry)
{
    xregistry reg;
    reg.setsysdef(QStringLiteral("SYSTEM"), QStringLiteral("PROFILE"), QStringLiteral("DATAVERSION"),
                  QStringLiteral("  7505  "));
    const qint64 key = reg.getregkey();
    EXPECT_EQ(key, 1); // the first number of the counter REGISTRY
    // The next number drawn is 2, so storing the entry took exactly one.
    EXPECT_EQ(GetSysID(QStringLiteral("REGISTRY")), 2);
    // The blanks now sit around section and group; without trimming them this call would add a
    // second row instead of changing the first.
    reg.setsysdef(QStringLiteral(" SYSTEM"), QStringLiteral("PROFILE "), QStringLiteral("DATAVERSION"),
                  QStringLiteral("7506"), QStringLiteral(" Kommentar "));
    EXPECT_EQ(reg.getregkey(), key);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT idnr, reftype, refnr, sect, grup, name, value, comment, anluser FROM sys.reg")),
              QStringList{"1|S|0|SYSTEM|PROFILE|DATAVERSION|7506|Kommentar|7"});

    // A new object has nothing left from the calls above, so what it returns has to come from the
    // table.
    xregistry fresh;
    EXPECT_EQ(
        fresh.getsysdef(QStringLiteral("SYSTEM"), QStringLiteral("PROFILE"), QStringLiteral("DATAVERSION")),
        QStringLiteral("7506"));
    EXPECT_EQ(fresh.getregkey(), key);
    EXPECT_EQ(fresh.getsysdef(QStringLiteral("SYSTEM"), QStringLiteral("PROFILE"), QStringLiteral("NIE")),
              QString());
    // A miss sets the key back to 0; the key of the hit before it does not linger.
    EXPECT_EQ(fresh.getregkey(), 0);
}

TEST_F(RegTest, ReferencesOfTheUserClientGroupAndRegion)
{
    xregistry reg;
    EXPECT_EQ(reg.getrefkey(QStringLiteral("S")), 0);
    EXPECT_EQ(reg.getrefkey(QStringLiteral("D")), 84); // region letter "T"
    EXPECT_EQ(reg.getrefkey(QStringLiteral("G")), 3);
    EXPECT_EQ(reg.getrefkey(QStringLiteral("M")), 5);
    EXPECT_EQ(reg.getrefkey(QStringLiteral("U")), 7);
    // An unknown letter gives 0, the same as the system's S, so 0 alone does not tell the two
    // apart.
    EXPECT_EQ(reg.getrefkey(QStringLiteral("Q")), 0);

    reg.setdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), QStringLiteral("Leitung"),
                   QStringLiteral("ABC"));
    EXPECT_EQ(rows(QStringLiteral("SELECT reftype, refnr FROM sys.reg")), QStringList{"D|84"});
    reg.setsysdef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Ansicht"),
                  QStringLiteral("system"));
    // The system entry with these very names exists, yet does not count here; the answer turns
    // true only once the group has its own row.
    EXPECT_FALSE(reg.isdefentry(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Ansicht")));
    EXPECT_FALSE(
        reg.isdefentry(QStringLiteral("USER"), QStringLiteral("USERROLE"), QStringLiteral("Leitung")));
    reg.setmgrdef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Ansicht"),
                  QStringLiteral("gruppe"));
    EXPECT_TRUE(reg.isdefentry(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Ansicht")));
    reg.setuserdef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Meine"),
                   QStringLiteral("user"));
    reg.setmandef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Mandant"),
                  QStringLiteral("man"));
    // Lies in another group of the same section, so the lists read below must leave it out.
    reg.setmandef(QStringLiteral("slm"), QStringLiteral("ad"), QStringLiteral("Andere"), QStringLiteral("x"));
    EXPECT_EQ(reg.getuserdef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Meine")),
              QStringLiteral("user"));
    // The name is stored for the user only, and the client's getter does not fall back to it.
    EXPECT_EQ(reg.getmandef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Meine")), QString());
    EXPECT_EQ(reg.getmgrdef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Ansicht")),
              QStringLiteral("gruppe"));
    EXPECT_EQ(reg.getsysdef(QStringLiteral("slm"), QStringLiteral("ki"), QStringLiteral("Ansicht")),
              QStringLiteral("system"));

    // Type S lists the user's, the client's and the group's entries, not the system's.
    ASSERT_TRUE(reg.getdefcursor(QStringLiteral("S"), 0, QStringLiteral("slm"), QStringLiteral("ki")));
    EXPECT_EQ(rows(QStringLiteral("SELECT reftype, name, value FROM temp.curREG ORDER BY reftype")),
              (QStringList{"G|Ansicht|gruppe", "M|Mandant|man", "U|Meine|user"}));
    ASSERT_TRUE(reg.getdefcursor(QStringLiteral("M"), 0, QStringLiteral("slm"), QStringLiteral("ki"),
                                 QStringLiteral("curman")));
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM temp.curman")), QStringList{"Mandant"});
    // A list without entries is reported as false.
    EXPECT_FALSE(reg.getdefcursor(QStringLiteral("U"), 0, QStringLiteral("slm"), QStringLiteral("xx")));
}

TEST_F(RegTest, NamesWithQuotesAreMatchedAsCharacters)
{
    xregistry reg;
    const QString role = QStringLiteral("Kita's \"Leitung\" ' OR '1'='1");
    reg.setdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), role, QStringLiteral("R1"));
    // This name is the beginning of the longer one, and must stay a row of its own when that one
    // is set again.
    reg.setdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), QStringLiteral("Kita"),
                   QStringLiteral("R2"));
    reg.setdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), role, QStringLiteral("R3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT name, value FROM sys.reg ORDER BY idnr")),
              (QStringList{role + QStringLiteral("|R3"), QStringLiteral("Kita|R2")}));
    EXPECT_EQ(reg.getdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), role), QStringLiteral("R3"));
}

TEST_F(RegTest, CountersRiseInOneStepAcrossWorkstations)
{
    xregistry reg;
    const QString g = QStringLiteral("BELEGNR"), n = QStringLiteral("FIBU-BNR-LFD2025");
    EXPECT_EQ(reg.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 1);
    EXPECT_EQ(reg.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 2);

    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));
    {
        // xregistry is given no session, so the second one is made and used while the other
        // session is in force.
        ScopedSession scoped(&other);
        xregistry second;
        EXPECT_EQ(second.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 3);
    }
    // While another workstation holds the database, no number is handed out twice.
    session.sqlite().setBusyTimeout(100);
    // An immediate transaction takes SQLite's write lock at once, before anything is written.
    ASSERT_TRUE(other.connection().begin(Connection::TransactionMode::Immediate));
    // Here 0 means that no number could be had, so a caller has to check for it before using the
    // result.
    EXPECT_EQ(reg.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 0);
    other.connection().rollback();
    // The count goes on from 3 to 4: the failed call used up no number.
    EXPECT_EQ(reg.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 4);
    EXPECT_EQ(reg.getsysdef(QStringLiteral("BEITRAG"), g, n), QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("sys.reg")), 1);
}

} // namespace
} // namespace kita::test
