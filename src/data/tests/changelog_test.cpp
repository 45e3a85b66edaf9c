/*
 * Checks what the change log and the small system business objects store, by reading the rows back
 * from the sys tables with plain SQL. Entries get there in three ways: through the shared object
 * of changeLog(), through a bochangelog built on the spot, and as a side effect of a record's
 * write(). They draw their keys from the system counter CHLOG, which is why exact numbers can be
 * expected. User 7, client 5 and 24.12.2025 10:30 are set by no test here; they come with the
 * environment each test starts in.
 */
#include "bofixture.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/sysbo.h"
#include "data/sysids.h"

namespace kita::test {
namespace {

class ChangeLogTest : public BoFixture
{
protected:
    // Sorted by idnr, the rows come in the order they were written. The time is left out here and
    // looked at separately.
    QStringList log()
    {
        return rows(
            QStringLiteral("SELECT refkey, ref2key, type, value, anluser, mnr FROM sys.chlog ORDER BY idnr"));
    }
};

TEST_F(ChangeLogTest, EntryFormsAndKeys)
{
    xchangelog &cl = changeLog();
    // The key is split at the semicolon: ad5 goes to refkey and mi5 to ref2key. The text reads
    // back without its outer blanks.
    EXPECT_TRUE(cl.addkeyvalue(QStringLiteral("ad5;mi5"), QStringLiteral("DEL"),
                               QStringLiteral("  Mitarbeiter gelöscht ")));
    EXPECT_TRUE(
        cl.addkeyvalue(QStringLiteral("ki123"), QStringLiteral("INS"), QStringLiteral("Essen gebucht")));
    // With addkeyvalue both a key and a text are required; a text of blanks counts as none.
    EXPECT_FALSE(cl.addkeyvalue(QStringLiteral("ki123"), QStringLiteral("FCH"), QStringLiteral("  ")));
    EXPECT_FALSE(cl.addkeyvalue(QString(), QStringLiteral("FCH"), QStringLiteral("x")));
    // add() asks only for a type: a login without key and text is stored, while a text without a
    // type is refused below. addmsg() in turn needs its first text.
    EXPECT_TRUE(cl.add(QString(), QStringLiteral("LOGIN"), QString()));
    EXPECT_FALSE(cl.addmsg(QStringLiteral("LOGIN"), QString()));
    EXPECT_FALSE(cl.add(QStringLiteral("ki1"), QString(), QStringLiteral("ohne Art")));
    // Two texts are wrapped as title and text of a msg element, each trimmed; the single text of
    // the next call is stored as it is.
    EXPECT_TRUE(
        cl.addmsg(QStringLiteral("BACKUP"), QStringLiteral(" Sicherung "), QStringLiteral(" 3 Mandanten ")));
    EXPECT_TRUE(cl.addmsg(QStringLiteral("PAB"), QStringLiteral("Portal abgeglichen")));
    // The first key has 15 characters and is cut to 12, ki1234567890. The second one, ad99,
    // survives whole, so the split comes before the cut.
    EXPECT_TRUE(cl.addkeyvalue(QStringLiteral("ki1234567890123;ad99"), QStringLiteral("INS"),
                               QStringLiteral("lang")));
    // Of the ten calls above four were refused, and none of those left a row.
    EXPECT_EQ(log(), (QStringList{"ad5|mi5|DEL|Mitarbeiter gelöscht|7|5", "ki123||INS|Essen gebucht|7|5",
                                  "||LOGIN||7|5",
                                  "||BACKUP|<msg><title>Sicherung</title><text>3 Mandanten</text></msg>|7|5",
                                  "||PAB|Portal abgeglichen|7|5", "ki1234567890|ad99|INS|lang|7|5"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT anldat FROM sys.chlog LIMIT 1")),
              QStringList{"2025-12-24 10:30:00"});

    // While the log is switched off an entry is refused and the count stays at 6. It has to be on
    // again before the direct entries below, which expect to be stored.
    setBoChangeLogOn(false);
    EXPECT_FALSE(cl.addmsg(QStringLiteral("LOGOUT"), QStringLiteral("aus")));
    setBoChangeLogOn(true);
    EXPECT_EQ(log().size(), 6);

    // Each entry's key comes from the system counter.
    const QStringList keys = rows(QStringLiteral("SELECT idnr FROM sys.chlog ORDER BY idnr"));
    EXPECT_EQ(keys.size(), 6);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(DISTINCT idnr) FROM sys.chlog")).toInt(), 6);
    // The keys were read in ascending order, so the last is the largest, and the counter must
    // already be past it.
    EXPECT_GT(GetSysID(QStringLiteral("CHLOG")), keys.last().toInt());

    // An object of its own follows the same rules as the shared one: two more entries are stored
    // and the empty message is refused, which makes 6 + 2 = 8.
    bochangelog direct;
    EXPECT_TRUE(direct.add(QStringLiteral("ki7"), QStringLiteral("NEW"), QStringLiteral("x")));
    EXPECT_TRUE(direct.addmsg(QStringLiteral("SEPA"), QStringLiteral("Datei")));
    EXPECT_FALSE(direct.addmsg(QStringLiteral("SEPA"), QString()));
    EXPECT_EQ(log().size(), 8);
}

// The shared log object must not outlive the connection it wrote through: a session
// closed and opened again (whose new connection may sit where the old one was) gets
// every entry written, and none goes through statements of a closed connection.
TEST_F(ChangeLogTest, ASessionOpenedAgainWritesThroughItsNewConnection)
{
    // The reference is taken once and kept through all six reopenings. Fetching it anew in each
    // round would not show that a held reference stays usable.
    xchangelog &cl = changeLog();
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(cl.addmsg(QStringLiteral("LOGIN"), QStringLiteral("Anmeldung %1").arg(i)));
        session.close();
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    ASSERT_TRUE(cl.addmsg(QStringLiteral("LOGOUT"), QStringLiteral("Abmeldung")));
    // Six logins and one logout make 7 rows. As many distinct keys show that the counter goes on
    // where the closed session left it.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), count(DISTINCT idnr) FROM sys.chlog")),
              QStringList{"7|7"});
    EXPECT_EQ(rows(QStringLiteral("SELECT value FROM sys.chlog ORDER BY idnr DESC LIMIT 1")),
              QStringList{"Abmeldung"});
}

// Every entry takes one key of the system counter, and two clients writing through
// their own connections into the shared log never take the same one.
TEST_F(ChangeLogTest, EachEntryTakesOneKeyAndTwoClientsNeverShareOne)
{
    // The second client has a directory of its own but is opened on the same system directory, so
    // both sessions write to one sys.chlog and one counter.
    const QString second = dir.path() + QStringLiteral("/client2");
    ASSERT_TRUE(data_create_db(second));
    Session other;
    ASSERT_TRUE(other.open(second, systemDir())) << other.lastError().toStdString();
    // A copy of the current environment with only session and client number replaced. Handed to
    // addmsg() it sends the entry through the other connection under client 6; calls without it
    // stay with the current client 5.
    DataEnv env = currentDataEnv();
    env.session = &other;
    env.clientNumber = 6;
    xchangelog &cl = changeLog();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(cl.addmsg(QStringLiteral("LOGIN"), QStringLiteral("hier %1").arg(i)));
        ASSERT_TRUE(cl.addmsg(QStringLiteral("LOGIN"), QStringLiteral("dort %1").arg(i), QString(), &env));
        bokindtest bo;
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QStringLiteral("Kind %1").arg(i));
        ASSERT_TRUE(bo.write()); // a record's entry draws through the shared object
    }
    // Each of the 5 rounds writes three entries, one by each client's message and one by the
    // record's store. 15 distinct keys from 1 to 15 also mean that no number was drawn and lost.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*), count(DISTINCT idnr), min(idnr), max(idnr) FROM sys.chlog")),
        QStringList{"15|15|1|15"});
    // Client 5 has its 5 messages and the 5 record entries, client 6 its 5 messages.
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, count(*) FROM sys.chlog GROUP BY mnr ORDER BY mnr")),
              (QStringList{"5|10", "6|5"}));
    // The next number follows directly on the last key, 15.
    EXPECT_EQ(GetSysID(QStringLiteral("CHLOG")), 16);
}

TEST_F(ChangeLogTest, TasksGetTheirDefaults)
{
    botask task;
    ASSERT_TRUE(task.new_());
    task.ds.set(QStringLiteral("betreff"), QStringLiteral("Anruf <Eltern>"));
    ASSERT_TRUE(task.write());
    // Only the subject was set; number, type, priority, user and client were filled in by new_()
    // or write().
    EXPECT_EQ(rows(QStringLiteral("SELECT tasknr, tasktype, prio, anluser, mannr FROM sys.tasks")),
              QStringList{"1|T|1|7|5"});
    EXPECT_EQ(GetSysID(QStringLiteral("TASK")), 2);
    EXPECT_EQ(task.nfieldcount(), 25);
    EXPECT_EQ(task.getfieldname(QStringLiteral("faellig")), QStringLiteral("Fälligkeitsdatum"));
    EXPECT_EQ(task.afields().field(19).status, QStringLiteral("-")); // anldat, finished as every declaration
    // The table lists labels with their values and escapes the text, so <Eltern> cannot become a
    // tag. Empty fields are left out, and so are tasknr and anluser although the stored row has
    // both.
    EXPECT_EQ(task.dstohtml(),
              QStringLiteral("<table>\r<tr><td>Aufgabentyp</td><td><b>T</b></td></tr>\r"
                             "<tr><td>Betreff</td><td><b>Anruf &lt;Eltern&gt;</b></td></tr>\r"
                             "<tr><td>Priorität</td><td><b>1</b></td></tr>\r"
                             "<tr><td>Mandanten-Nr</td><td><b>5</b></td></tr>\r</table>\r"));
}

TEST_F(ChangeLogTest, BandsOfTheGroupComeFirst)
{
    bobands bands;
    // A name of blanks finds nothing, while the blanks around FUSS further down do no harm.
    EXPECT_FALSE(bands.findband(QStringLiteral("   ")));
    ASSERT_TRUE(bands.new_());
    EXPECT_EQ(bands.ds.value(QStringLiteral("id")).toInt(), 1); // counter REPBANDS
    bands.ds.set(QStringLiteral("bandid"), QStringLiteral("FUSS"));
    bands.ds.set(QStringLiteral("detail"), Value::memo(QStringLiteral("System")));
    ASSERT_TRUE(bands.write());
    ASSERT_TRUE(bands.findband(QStringLiteral(" FUSS ")));
    EXPECT_EQ(bands.ds.value(QStringLiteral("detail")).toString(), QStringLiteral("System"));

    // The group's bands are numbered apart from the system's: the first one gets 1 although a
    // system band already has that key.
    bopbands group;
    ASSERT_TRUE(group.new_());
    EXPECT_EQ(group.ds.value(QStringLiteral("id")).toInt(), 1);
    group.ds.set(QStringLiteral("bandid"), QStringLiteral("ANDERS"));
    ASSERT_TRUE(group.write());
    ASSERT_TRUE(group.new_());
    EXPECT_EQ(group.ds.value(QStringLiteral("id")).toInt(), 2);
    group.ds.set(QStringLiteral("bandid"), QStringLiteral("FUSS"));
    group.ds.set(QStringLiteral("detail"), Value::memo(QStringLiteral("Gruppe")));
    ASSERT_TRUE(group.write());
    // Key 1 is deleted while FUSS keeps key 2. The next key is therefore 2 + 1 = 3; counting the
    // rows would give 2 again and collide with FUSS.
    ASSERT_TRUE(group.delete_(qint64(1)));
    ASSERT_TRUE(group.new_());
    EXPECT_EQ(group.ds.value(QStringLiteral("id")).toInt(), 3); // largest key + 1

    // The same search that gave the system's band above now gives the group's, since both have the
    // bandid FUSS. The object's own ds then holds the group's values, and lactive is false.
    ASSERT_TRUE(bands.findband(QStringLiteral("FUSS")));
    EXPECT_EQ(bands.ds.value(QStringLiteral("detail")).toString(), QStringLiteral("Gruppe"));
    EXPECT_FALSE(bands.lactive);
}

TEST_F(ChangeLogTest, SmallSystemObjects)
{
    bosysmgm mgm;
    ASSERT_TRUE(mgm.new_());
    mgm.ds.set(QStringLiteral("mannr"), 5);
    mgm.ds.set(QStringLiteral("mangrpnr"), 3);
    ASSERT_TRUE(mgm.write());
    EXPECT_EQ(rows(QStringLiteral("SELECT mannr, mangrpnr FROM sys.sysmgm")), QStringList{"5|3"});
    EXPECT_EQ(mgm.nfieldscols(), 3);

    bosysmpr mpr;
    ASSERT_TRUE(mpr.new_());
    mpr.ds.set(QStringLiteral("defkey"), QStringLiteral("Kalender"));
    mpr.ds.set(QStringLiteral("defgroup"), QStringLiteral("INI"));
    mpr.ds.set(QStringLiteral("deftext"), Value::memo(QStringLiteral("MariaeHimmelfahrt=.T.")));
    ASSERT_TRUE(mpr.write());
    // Key and client number were not set above; the object supplies them itself.
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, mnr, defkey, deftext FROM sys.sysmpr")),
              QStringList{"1|5|Kalender|MariaeHimmelfahrt=.T."});
    EXPECT_EQ(mpr.find(QStringLiteral("defkey"), QStringLiteral("Kalender")), 1);

    bosysterm term;
    ASSERT_TRUE(term.new_());
    EXPECT_EQ(term.ds.value(QStringLiteral("datum")).toDate(), QDate(2025, 12, 24));
    ASSERT_TRUE(term.write());

    // new_() alone draws the key. The role is never stored here, yet the counter already stands at
    // 2.
    bosysusr role;
    ASSERT_TRUE(role.new_());
    EXPECT_EQ(role.getkey().toInt(), 1); // counter USERROLE
    EXPECT_EQ(GetSysID(QStringLiteral("USERROLE")), 2);

    boparams params;
    ASSERT_TRUE(params.new_());
    params.ds.set(QStringLiteral("group"), QStringLiteral("Gruppe"));
    ASSERT_TRUE(params.write());
    // group is a reserved word in SQL, so the column has to be quoted here; the object's own store
    // has to cope with it as well.
    EXPECT_EQ(rows(QStringLiteral("SELECT \"group\" FROM sys.params")), QStringList{"Gruppe"});

    boformat format;
    ASSERT_TRUE(format.new_());
    format.ds.set(QStringLiteral("id"), QStringLiteral("STD1"));
    ASSERT_TRUE(format.write());

    // Turns a client group's number into its name when the user's field is formatted below;
    // numbers other than 3 get an empty name.
    dataHooks().clientGroupNameResolver = [](qint64 n) {
        return n == 3 ? QStringLiteral("Nord") : QString();
    };
    bouser user;
    ASSERT_TRUE(user.init());
    EXPECT_EQ(user.nfieldcount(), 23); // this program's id has no state-portal key
    EXPECT_EQ(user.formatfieldvalue(QStringLiteral("mangrpnr"), 3), QStringLiteral("Nord"));
    EXPECT_EQ(user.formatfieldvalue(QStringLiteral("pwtochange"), false), QStringLiteral("nein"));
    EXPECT_EQ(user.afields().field(3).status, QStringLiteral("-")); // pw
    // The program id decides on the field list, so it is set before init(). With this one a 24th
    // field, kibigwkey, joins the 23 of the user above.
    bouser other;
    other.cappid = QStringLiteral("DgwtshSOLD");
    ASSERT_TRUE(other.init());
    EXPECT_EQ(other.nfieldcount(), 24);
    EXPECT_EQ(other.afields().field(23).name, QStringLiteral("kibigwkey"));
}

} // namespace
} // namespace kita::test
