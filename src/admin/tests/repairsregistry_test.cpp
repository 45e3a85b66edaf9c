// The repairs of client groups, client areas, the external mark, the pick lists and
// the stored passwords.

#include "admin/repairsregistry.h"
#include "data/sqliteconnection.h"
#include "data/update.h"
#include "repairsfixture.h"
#include "users/usertables.h"
#include "util/scramble.h"

#include <QDir>

namespace kita::test {
namespace {

// These tests cover repairs of system tables and of client data, and most follow one pattern: seed
// rows, run the plan through confirmed(), read back, then run again to find nothing. The password
// check, the table comparison and the structure update have no plan to confirm, so their prompts
// are queued by hand before the call. The user tables are added after the base set-up, which has
// to open the database first.
class RegistryRepairs : public RepairsFixture
{
protected:
    void SetUp() override
    {
        RepairsFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
    }
};

TEST_F(RegistryRepairs, BrokenMembershipsGoAndSoundOnesStay)
{
    exec(QStringLiteral("INSERT INTO sys.sysman (mannr, name, parentnr) VALUES (1, 'Sonne', 0)"));
    exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name) VALUES (1, 'Nord')"));
    // Membership 2 names the missing client 5 and membership 3 the missing group 6. Either fault
    // alone is enough for removal.
    exec(QStringLiteral(
        "INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 1, 1), (2, 5, 1), (3, 1, 6)"));
    confirmed(planManGruppen());
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr FROM sys.sysmgm")), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("2 fehlerhafte Memberzuordnungen")));
    EXPECT_TRUE(planManGruppen().isEmpty());
}

TEST_F(RegistryRepairs, AreasNoBookingNamesAreRemoved)
{
    // The repair works for client 1. Area 21 belongs to parent 2 and must stay although no booking
    // here names it, since its bookings would not be found in this client's data.
    exec(
        QStringLiteral("INSERT INTO sys.sysman (mannr, name, parentnr) VALUES (1, 'Sonne', 0), (11, 'A', 1), "
                       "(12, 'B', 1), (21, 'Fremd', 2)"));
    // The second booking has mbnr 0 and names no area, so only area 11 is in use and 12 goes.
    exec(QStringLiteral("INSERT INTO belegung (idnr, kindnr, mbnr, mnr) VALUES (1, 1, 11, 1), (2, 1, 0, 1)"));
    confirmed(planManBereiche());
    EXPECT_EQ(rows(QStringLiteral("SELECT mannr FROM sys.sysman ORDER BY mannr")),
              (QStringList{QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("21")}));
    // Once no booking is left, area 11 goes too. Client 1 has no parent and is never taken for an
    // unused area.
    exec(QStringLiteral("DELETE FROM belegung"));
    confirmed(planManBereiche());
    EXPECT_EQ(rows(QStringLiteral("SELECT mannr FROM sys.sysman ORDER BY mannr")),
              (QStringList{QStringLiteral("1"), QStringLiteral("21")}));
}

TEST_F(RegistryRepairs, TheExternalMarkGoesAndTheMessageComesAlsoWithoutOne)
{
    exec(QStringLiteral(
        "INSERT INTO sys.sysman (mannr, name, status) VALUES (1, 'Sonne', 'E'), (2, 'Mond', 'A')"));
    const QString said =
        QStringLiteral("Status für Externen Mandanten wurde aus der Mandantentabelle entfernt!");
    confirmed(planMandanten());
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM sys.sysman ORDER BY mannr")),
              (QStringList{QString(), QStringLiteral("A")}));
    EXPECT_EQ(prompter.messages().last(), said);
    // No client has the mark any more, so nothing is asked, yet the closing message is the same.
    // Only the status tells the two runs apart.
    EXPECT_EQ(repairMandanten().status, RepairStatus::NothingFound);
    EXPECT_EQ(prompter.messages().last(), said);
}

TEST_F(RegistryRepairs, PickListsGetEachMissingNameOnceAsWritten)
{
    exec(QStringLiteral("INSERT INTO merkmal (bez, mnr) VALUES ('Allergie', 1)"));
    // The field is split at semicolons, blanks around a name are cut and the empty piece is
    // dropped. Musik counts once and Allergie is in the list already, but allergie differs in case
    // and becomes an entry of its own. The doubled quotes store a name that itself contains
    // quotes, which the insert has to cope with.
    exec(QStringLiteral("INSERT INTO kind (kindnr, merkmale, aktgruppen, mnr) VALUES "
                        "(1, ' Musik;Musik ;;allergie; Allergie ;''Schwimmen''', 'Turnen', 1)"));
    exec(QStringLiteral("INSERT INTO adressen (adrnr, kategorien, mnr) VALUES (1, 'Arzt;Arzt', 1)"));
    const RepairOutcome r = confirmed(planAllPickFields());
    // Three new entries in merkmal, one in aktgru and one in kategori.
    EXPECT_EQ(r.changes, 5);
    // Sorting by rowid shows the order of insertion, which follows the order in the field.
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM merkmal ORDER BY rowid")),
              (QStringList{QStringLiteral("Allergie"), QStringLiteral("Musik"), QStringLiteral("allergie"),
                           QStringLiteral("'Schwimmen'")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT bez, mnr FROM aktgru")), QStringList{QStringLiteral("Turnen|1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT bez FROM kategori")), QStringList{QStringLiteral("Arzt")});
    EXPECT_TRUE(planAllPickFields().isEmpty());
}

TEST_F(RegistryRepairs, OnlyThePicklistsOfTheProgramReachAStatement)
{
    exec(QStringLiteral("INSERT INTO kind (kindnr, merkmale, mnr) VALUES (1, 'Musik', 1)"));
    // The table sysuse is not one of the known pick lists, so the call ends with a message before
    // anything is planned. Names cannot be bound as parameters, which is why they are checked
    // against a fixed list.
    EXPECT_EQ(
        repairMerkmale(QStringLiteral("sysuse"), QStringLiteral("kind"), QStringLiteral("merkmale")).status,
        RepairStatus::NothingFound);
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Unbekannte Auswahlliste: sysuse")));
    // The same kind of call with a known list works, and upper case in the table names makes no
    // difference.
    EXPECT_EQ(
        confirmed(planMerkmale(QStringLiteral("MERKMAL"), QStringLiteral("KIND"), QStringLiteral("merkmale")))
            .changes,
        1);
}

TEST_F(RegistryRepairs, StoredPasswordsStayAsTheyAre)
{
    const QString hashed = crypthex(QStringLiteral("geheim"), 1, QStringLiteral("salz"));
    // Anna's value comes from crypthex, Bernd's has a different form. Only users like Bernd should
    // be listed.
    exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, pw) VALUES (1, 'Anna', ?), "
                        "(2, 'Bernd', '065110110097000000000000000000')"),
         {hashed});
    // Only a protocol is queued and no question, because this run reports and has nothing to
    // confirm.
    prompter.expectProtocol();
    const RepairOutcome r = updateuser();
    EXPECT_EQ(r.changes, 0);
    EXPECT_TRUE(text(r.preview).contains(
        QStringLiteral("User 2 Bernd: kann sich erst wieder anmelden, wenn ein Administrator ein neues "
                       "Passwort vergibt")));
    EXPECT_FALSE(text(r.preview).contains(QStringLiteral("Anna")));
    // A second run changes nothing either: the values are those stored.
    prompter.expectProtocol();
    updateuser();
    EXPECT_EQ(rows(QStringLiteral("SELECT pw FROM sys.sysuse ORDER BY usernr")),
              (QStringList{hashed, QStringLiteral("065110110097000000000000000000")}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(RegistryRepairs, TablesAreComparedRecordByRecordWithACopy)
{
    // The groups must be stored before the file is copied, so that both sides start out with the
    // same records.
    exec(QStringLiteral(
        "INSERT INTO gruppe (grunr, bez, mnr, aenuser) VALUES (1, 'Igel', 1, 5), (2, 'Bären', 1, 5)"));
    const QString copyDir = dir.path() + QStringLiteral("/copy");
    // A copy of the client's data in which one name was changed and trailing blanks
    // and the audit fields differ, which do not count.
    ASSERT_TRUE(QDir().mkpath(copyDir));
    ASSERT_TRUE(QFile::copy(clientDir() + QStringLiteral("/DIDI.db"), copyDir + QStringLiteral("/DIDI.db")));
    {
        // The block closes this connection before the comparison opens the same file.
        SqliteConnection copy;
        ASSERT_TRUE(copy.open(copyDir + QStringLiteral("/DIDI.db")));
        ASSERT_TRUE(copy.exec(
            QStringLiteral("UPDATE gruppe SET bez = 'Igel  ', mnr = 9, aenuser = 7 WHERE grunr = 1")));
        ASSERT_TRUE(copy.exec(QStringLiteral("UPDATE gruppe SET bez = 'Baeren' WHERE grunr = 2")));
        // A table found only in the copy must not appear in the protocol.
        ASSERT_TRUE(copy.exec(QStringLiteral("CREATE TABLE fremd (x INTEGER)")));
    }
    prompter.expectFolder(QStringLiteral("Verzeichnis der Vergleichsdaten?"), copyDir)
        .expectQuestion(QStringLiteral("Wollen Sie das Protokoll anzeigen?"), false);
    // The protocol is written and its path returned even though the offer to show it is declined.
    const QString protocol = compareTables();
    ASSERT_FALSE(protocol.isEmpty());
    const QString p = text(protocol);
    EXPECT_TRUE(p.contains(QStringLiteral("Tabelle: gruppe"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("Datensatz: 2 [2] bez"))) << p.toStdString();
    // Group 1 differs only in trailing blanks, mnr and aenuser, so group 2 is the one record
    // reported.
    EXPECT_EQ(p.count(QStringLiteral("Datensatz:")), 1) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("fremd")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(RegistryRepairs, TheMandateTablesUserAndClientColumnsBecomeIntegers)
{
    // This protocol belongs to the preparation below, which changes the structure itself. The one
    // for the tested update is queued separately later.
    prompter.expectProtocol();
    {
        xupdate u;
        u.lautoupdate = true;
        u.beginn(true);
        // One column is missing and one has the wrong type, so the update has to both add and
        // convert.
        ASSERT_TRUE(u.dropcolumn(QStringLiteral("smandat"), QStringLiteral("aenuser")));
        ASSERT_TRUE(u.altercolumn(QStringLiteral("smandat"), QStringLiteral("anluser"), u'N', 10));
        u.end();
    }
    // The value 17 is stored while anluser still has type N, to show that the conversion keeps the
    // data.
    exec(QStringLiteral("INSERT INTO smandat (smnr, anluser, mnr) VALUES (1, 17, 1)"));
    prompter.expectProtocol(QStringLiteral("aenuser"));
    EXPECT_TRUE(updateMandateStructure());
    xupdate check;
    // The column mnr was not altered above, but it must have the integer type as well.
    for (const char *column : {"anluser", "aenuser", "mnr"})
        EXPECT_EQ(check.columntype(QStringLiteral("smandat"), QString::fromLatin1(column)), u'I') << column;
    EXPECT_EQ(rows(QStringLiteral("SELECT smnr, anluser, mnr FROM smandat")),
              QStringList{QStringLiteral("1|17|1")});
    // True means the structure is up to date, not that something was changed. This second call
    // shows no protocol, only the message.
    EXPECT_TRUE(updateMandateStructure());
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Keine Aktualisierung notwendig!"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
