// The migration of two facilities from a DivaPro database (tables made by the test on
// the private MariaDB server from the source's table descriptions) into two clients,
// on either store of this program.
#include "children/childbos.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/odbcconnection.h"
#include "imports/divapro.h"
#include "server/backendfixture.h"
#include "users/usertables.h"
#include "users/xuser.h"

namespace kita::test {
namespace {

// The order counts: SetUp() creates the tables from the fourth on by itself with mid(3) and leaves
// the first three to createUserTables(). The list also serves of(), which replaces only names
// found here.
const QStringList kTables = {
    QStringLiteral("sysman"),   QStringLiteral("sysmgr"),   QStringLiteral("sysmgm"),
    QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("erzber"),
    QStringLiteral("belegung"), QStringLiteral("gruki"),    QStringLiteral("gruppe"),
    QStringLiteral("gemeinde"), QStringLiteral("merkmal"),  QStringLiteral("stangeh"),
    QStringLiteral("konfess"),  QStringLiteral("mitarb"),   QStringLiteral("anstell"),
    QStringLiteral("grultg"),   QStringLiteral("beitrart"), QStringLiteral("bartbetr"),
    QStringLiteral("beitrsma"), QStringLiteral("bbeleg"),   QStringLiteral("bpos")};

// The source's tables as the other program keeps them, with the columns the migration reads.
const char *const kSource[] = {
    "CREATE TABLE Einrichtungsdaten (uid INT, name1 VARCHAR(60), zusatz VARCHAR(60), strasse VARCHAR(60), "
    "nummer VARCHAR(10), plz VARCHAR(10), ort VARCHAR(40), telefon VARCHAR(30), fax VARCHAR(30), mail "
    "VARCHAR(80), internet VARCHAR(60), leitung VARCHAR(60))",
    "CREATE TABLE einrichtung_plaetze (uid INT, plaetze_kk INT, plaetze_kg INT, plaetze_ho INT)",
    "CREATE TABLE traeger (uid INT, name1 VARCHAR(60), zusatz VARCHAR(60), strasse VARCHAR(60), plz "
    "VARCHAR(10), ort VARCHAR(40), fax VARCHAR(30), telefon1 VARCHAR(30), email VARCHAR(80))",
    "CREATE TABLE kindergruppen (gruppe VARCHAR(40), gruppennr INT, mandantennr INT)",
    "CREATE TABLE gruppenart (gruppenartnr INT, gruppenart VARCHAR(40), stunden DECIMAL(6,2))",
    "CREATE TABLE adressen (adressennr INT, adressartnr INT, familie INT, mandantennr INT, anrede "
    "VARCHAR(20), titel VARCHAR(20), name1 VARCHAR(60), vorname VARCHAR(40), strasse VARCHAR(60), plz "
    "VARCHAR(10), ort VARCHAR(40), ortsteil VARCHAR(40), geburtsdatum DATETIME, geburtsort VARCHAR(40), fax "
    "VARCHAR(30), telefon1 VARCHAR(30), telefon2 VARCHAR(30), handy VARCHAR(30), email VARCHAR(80), "
    "nationalitaetnr INT, nationalitaetnr_2 INT, suchbegriff VARCHAR(60))",
    "CREATE TABLE Kinder (uid INT, adressennr INT, familie INT, name1 VARCHAR(60), vorname VARCHAR(40), "
    "strasse VARCHAR(60), plz VARCHAR(10), ort VARCHAR(40), ortsteil VARCHAR(40), geburtsdatum DATETIME, "
    "geburtsort VARCHAR(40), telefon VARCHAR(30), nationalitaetnr INT, nationalitaetnr_2 INT, konfession_id "
    "INT, sprache_id INT, sprache_id_2 INT, sprache_id_3 INT, krankenkasse INT, eintritt DATETIME)",
    "CREATE TABLE kinder_details (adressennr INT, austritt DATETIME, kontoinhaber INT, personenkto INT, "
    "schulkind TINYINT, alleinerziehend TINYINT, spaetaussiedler TINYINT, vorschule TINYINT, "
    "sprachfoerderung "
    "TINYINT, migrationshintergrund TINYINT, besonderheiten TEXT)",
    "CREATE TABLE kigazuordnung (adressennr INT, mandantennr INT, zeitraumvon DATETIME, zeitraumbis "
    "DATETIME, "
    "gruppennr INT, gruppenartnr INT)",
    "CREATE TABLE p_personen (adressennr INT, eintritt DATETIME, austritt DATETIME, ausbildung VARCHAR(40), "
    "personalnr VARCHAR(20))",
    "CREATE TABLE p_zuordnung (adressennr INT, zeitraumvon DATETIME, zeitraumbis DATETIME, fachkraftartnr "
    "INT, "
    "wochenstd DECIMAL(6,2))",
    "CREATE TABLE p_gruppenz (adressennr INT, gruppennr INT)",
    "CREATE TABLE nationalitaet (nationalitaetnr INT, nationalitaet VARCHAR(40))",
    "CREATE TABLE sprache (sprache_id INT, sprache VARCHAR(40))",
    "CREATE TABLE konfession (Konfession_id INT, konfession VARCHAR(40))",
    // Two facilities; 11 with a crèche and kindergarten history, 12 with one child.
    "INSERT INTO Einrichtungsdaten VALUES (11, 'Kita Sonne', 'Nord', 'Hauptstr.', '5', '86150', 'Augsburg', "
    "'0821 1', '0821 2', '#mailto:sonne@kita.de', 'www.sonne.de', 'Frau Roth'), (12, 'Hort Mond', '', "
    "'Am Bach', '', '86152', 'Augsburg', '', '', 'mond@kita.de#x', '', '')",
    "INSERT INTO einrichtung_plaetze VALUES (11, 12, 25, 0)",
    "INSERT INTO traeger VALUES (11, 'Stadt Augsburg', 'Jugendamt', 'Rathausplatz 1', '86150', 'Augsburg', "
    "'', "
    "'0821 3', 'amt@augsburg.de')",
    "INSERT INTO kindergruppen VALUES ('Igel', 3, 11), ('Bären', 5, 11), ('Mäuse', 7, 12)",
    "INSERT INTO gruppenart VALUES (1, 'Krippe Ganztag', 20), (2, 'Kindergarten', 45)",
    "INSERT INTO adressen (adressennr, adressartnr, familie, mandantennr, anrede, name1, vorname, email, "
    "geburtsdatum, telefon2, handy, suchbegriff) VALUES "
    "(100, 1000009, 0, 11, 'Herr', 'Heil', 'Paul', '', NULL, '', '', ''), "
    "(101, 1000003, 0, 11, 'Frau', 'Lang', 'Ida', '#mailto:ida@kita.de', '1990-02-03', '0821 9', '0170 1', "
    "''), "
    "(102, 1000003, 0, 12, 'Herr', 'Berg', 'Tim', '', '1900-01-01', '', '', ''), "
    "(200, 1000002, 1, 11, 'Frau', 'Weiss', 'Anna', 'anna@web.de', NULL, '', '', ''), "
    "(201, 1000002, 1, 11, 'Herr', 'Weiss', 'Max', '', NULL, '', '', ''), "
    "(202, 1000002, 2, 12, 'Divers', 'Ost', 'Kim', '', NULL, '', '', ''), "
    "(300, 1000010, 0, 0, '', 'AOK', '', '', NULL, '', '', ' AOK Bayern ')",
    "INSERT INTO Kinder VALUES (11, 500, 1, 'Weiss', 'Tom', 'Weg 1', '86150', 'Augsburg', '', '2019-05-03', "
    "'Augsburg', '0821 5', 1, 0, 0, 1, 2, 0, 300, '2020-09-01'), (11, 501, 1, 'Weiss', 'Lea', 'Weg 1', "
    "'86150', 'Augsburg', '', '2021-07-01', '', '', 1, 0, 0, 0, 0, 0, 0, '2022-09-01'), (12, 502, 2, 'Ost', "
    "'Ben', 'Am Bach 2', '86152', 'Augsburg', '', '2016-01-01', '', '', 0, 0, 0, 0, 0, 0, 0, '2023-01-01')",
    "INSERT INTO kinder_details VALUES (500, '1900-01-01', 200, 4711, 0, 0, 0, 1, 0, 1, 'Allergie'), "
    "(501, '2999-12-31', 200, 4712, 0, 1, 0, 0, 0, 0, '')",
    "INSERT INTO kigazuordnung VALUES (500, 11, '2020-09-01', '2021-08-31', 3, 1), (500, 11, '2021-09-01', "
    "'2022-08-31', 3, 2), (500, 11, '2022-09-01', NULL, 5, 2), (500, 9999, '2019-01-01', '2019-12-31', 3, "
    "2), "
    "(501, 11, '2022-09-01', NULL, 5, 2), (502, 12, '2023-01-01', NULL, 7, 2)",
    "INSERT INTO p_personen VALUES (101, '2020-01-01', NULL, 'Erzieherin', 'P-1')",
    "INSERT INTO p_zuordnung VALUES (101, '2020-01-01', '2999-12-31', 1, 39), (102, '2021-01-01', NULL, 2, "
    "20)",
    "INSERT INTO p_gruppenz VALUES (101, 3), (101, 0), (102, 7)",
    "INSERT INTO sprache VALUES (2, 'Türkisch')",
};

// Each test runs once per target store, while the source is a MariaDB database in both cases.
// SetUp() prepares the target first and then fills the source; activate(), mannr() and of() let
// the tests follow a facility from its id to its client number and on to its records.
class DivaProMigration : public BackendFixture
{
protected:
    // On the server the fixture is asked for the service tables and for the ones the migration
    // writes to.
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void TearDown() override
    {
        // The refusing trigger goes with the test: the server's test database is kept for the
        // next one, where a trigger of that name would stand in the way.
        if (onServer())
            server().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        // The base class comes last, because the statement above still uses its server connection.
        BackendFixture::TearDown();
    }
    void SetUp() override
    {
        // Both registrations must come before the loop below, which looks its tables up by name in
        // the catalogue and dereferences what it finds.
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp() only leaves that function, so it has to be
        // asked for here before going on.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Needed for the SQLite runs as well, since the source database is always on MariaDB.
        KITA_REQUIRE_MARIADB(sourceDb);
        // With SQLite the tables are created here, in the schema main, which is also where the
        // refusing trigger of a later test is placed.
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables.mid(3))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            setBoMultipleDatabases(false);
        }
        // The current user is global to the process, so a user left by an earlier test is replaced
        // by an empty one.
        currentUser() = xuser();
        ASSERT_TRUE(source.open(kita::testing::mariadbConnectionString(sourceDb.name())))
            << source.lastError().toStdString();
        // Executed in the order of the array: the tables come first, then their rows. The text is
        // read as UTF-8 because of names such as 'Bären'.
        for (const char *sql : kSource)
            ASSERT_TRUE(source.exec(QString::fromUtf8(sql))) << sql << "\n"
                                                             << source.lastError().toStdString();
    }
    // The client of that id made active as the program does: its number into the context.
    bool activate(const QString &id)
    {
        // A missing id yields the default 0 instead of an error.
        const qint64 nr =
            store()
                .selectValue(QStringLiteral("SELECT mannr FROM ") + table(QStringLiteral("sysman")) +
                                 QStringLiteral(" WHERE id = ?"),
                             {Value(id)}, Value(qint64(0)))
                .toInt();
        // Without a client of that id the context stays as it was, and the importer hears of it by
        // the false.
        if (nr <= 0)
            return false;
        ctx.setClient(id, nr);
        return true;
    }
    // The same look-up without changing the active client, for use after the run. It gives 0 for
    // an unknown id, so a test checks for more than 0 before it filters by the number.
    qint64 mannr(const char *id)
    {
        return store()
            .selectValue(QStringLiteral("SELECT mannr FROM ") + table(QStringLiteral("sysman")) +
                             QStringLiteral(" WHERE id = ?"),
                         {Value(QString::fromLatin1(id))}, Value(qint64(0)))
            .toInt();
    }
    // Reads rows of one client on either store. Table names are written in braces and replaced by
    // the store's own form: {kind} becomes table("kind"), while the column kindnr is left alone.
    // The statement needs exactly one placeholder, which receives the client number.
    QStringList of(const char *sql, qint64 mnr)
    {
        QString s = QString::fromUtf8(sql);
        for (const QString &t : kTables)
            s.replace(u'{' + t + u'}', table(t));
        return storedRows(s, {Value(mnr)});
    }

    // Declared before the connection, so that on destruction the connection goes first and the
    // database it is opened on after it.
    kita::testing::ScratchDatabase sourceDb{QStringLiteral("divapro")};
    OdbcConnection source;
};

} // namespace

// Ids 11 and 12 exist in the source and 13 does not. It stands between them so that the run has to
// pass over it and still reach 12.
TEST_P(DivaProMigration, TwoFacilitiesBecomeTwoClientsWithTheirPeopleAndPeriods)
{
    diDivaPro imp;
    imp.source = &source;
    // The importer creates the client and then has it made active through this callback, which
    // finds it by its id in sysman.
    imp.setMandant = [this](const QString &id) { return activate(id); };
    int steps = 0;
    // Counts the calls and always returns true, which lets the run go on; a false would cancel it.
    imp.progress = [&steps](const QString &, int) { return ++steps > 0; };
    // An unknown facility is reported in the protocol but does not make the run fail.
    ASSERT_TRUE(imp.import({QStringLiteral("11"), QStringLiteral("13"), QStringLiteral("12")}));
    const QString shown = imp.protocol.text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Einrichtung '13' ist in der Quelldatenbank nicht vorhanden.")))
        << shown.toStdString();
    EXPECT_EQ(imp.protocol.created, 3) << shown.toStdString();
    EXPECT_GT(steps, 5);

    // Both numbers are checked before use, because a 0 would make the queries below look for a
    // client that does not exist.
    const qint64 sonne = mannr("11"), mond = mannr("12");
    ASSERT_GT(sonne, 0);
    ASSERT_GT(mond, 0);
    // Street and number are joined, 'Hauptstr.' and '5' to 'Hauptstr. 5', and without a number no
    // blank is left behind. The e-mail loses its '#mailto:' in front or its '#x' at the end.
    // Facility 12 has no row for places or for the responsible body, which gives 0 and empty
    // texts.
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT id, einrichtng, strasse, email, pludrei, trname, tremail FROM ") +
                   table(QStringLiteral("sysman")) + QStringLiteral(" ORDER BY mannr")),
        (QStringList{"11|Kita Sonne|Hauptstr. 5|sonne@kita.de|12|Stadt Augsburg|amt@augsburg.de",
                     "12|Hort Mond|Am Bach|mond@kita.de|0||"}));

    // Facility 11: the siblings share their guardians' addresses; mother and father.
    EXPECT_EQ(of("SELECT name, vorname, coalesce(merkmale, ''), sprache, krankkasse, "
                 "coalesce(nullif(austrdat, '0000-00-00'), '') FROM "
                 "{kind} WHERE mnr = ? ORDER BY vorname",
                 sonne),
              (QStringList{"Weiss|Lea|;Alleinerziehend;|||",
                           "Weiss|Tom|;Vorschule;|deutsch, türkisch|AOK Bayern|"}));
    // Tom and Lea both belong to family 1 with the addresses 200 and 201. Were guardians created
    // per child, there would be four addresses here.
    EXPECT_EQ(of("SELECT COUNT(*) FROM {adressen} WHERE mnr = ? AND erzber = 1", sonne), QStringList{"2"});
    // Two children with two guardians each make four links to the two shared addresses. The
    // relation follows the salutation: 'Frau' becomes Mutter and 'Herr' becomes Vater.
    EXPECT_EQ(
        of("SELECT k.vorname, a.vorname, e.bezzukind FROM {erzber} e JOIN {kind} k ON k.kindnr = e.kindnr "
           "JOIN {adressen} a ON a.adrnr = e.adrnr WHERE e.mnr = ? ORDER BY k.vorname, a.vorname",
           sonne),
        (QStringList{"Lea|Anna|Mutter", "Lea|Max|Vater", "Tom|Anna|Mutter", "Tom|Max|Vater"}));
    // Krippe group 3, kindergarten group 3, kindergarten group 5: two group runs, two
    // area runs, three bookings with the category from the weekly hours.
    EXPECT_EQ(
        of("SELECT g.bez, k.gkvon, coalesce(nullif(k.gkbis, '0000-00-00'), '') FROM {gruki} k JOIN {kind} c "
           "ON c.kindnr = k.kindnr "
           "JOIN {gruppe} g ON g.grunr = k.grunr WHERE k.mnr = ? AND c.vorname = 'Tom' ORDER BY k.gkvon",
           sonne),
        (QStringList{"Igel|2020-09-01|2022-08-31", "Bären|2022-09-01|"}));
    // Bookings are not joined as the group runs are. On 2021-09-01 Tom stays in group 3 but
    // changes from the crèche to the kindergarten, so a new booking starts. 20 weekly hours give
    // category 3 and 45 give category 8. His period of 2019 under facility 9999 appears nowhere.
    EXPECT_EQ(
        of("SELECT b.belvon, b.buzeitkat, b.krippenk FROM {belegung} b JOIN {kind} c ON c.kindnr = b.kindnr "
           "WHERE b.mnr = ? AND c.vorname = 'Tom' ORDER BY b.belvon",
           sonne),
        (QStringList{"2020-09-01|3|1", "2021-09-01|8|0", "2022-09-01|8|0"}));
    // An agreement spans one area, whatever the group: the change to group 5 on 2022-09-01 does
    // not split the second one. The payer is the account holder 200, Anna, and 4711 is the
    // personal account from the child's details. The left join keeps an agreement without a payer
    // visible instead of dropping its row.
    EXPECT_EQ(
        of("SELECT v.gueltigvon, coalesce(nullif(v.gueltigbis, '0000-00-00'), ''), p.bartnr, a.vorname, "
           "v.bzfadnr FROM {bbeleg} v "
           "JOIN {kind} c ON c.kindnr = v.kindnr JOIN {bpos} p ON p.parentnr = v.bgnr LEFT JOIN {adressen} a "
           "ON a.adrnr = v.bznr WHERE v.mnr = ? AND v.btyp = 'V' AND c.vorname = 'Tom' ORDER BY v.gueltigvon",
           sonne),
        (QStringList{"2020-09-01|2021-08-31|2|Anna|4711", "2021-09-01||1|Anna|4711"}));
    // Staff: the address with its e-mail and numbers, the employment without the
    // placeholder end, the group lead of a known group only; the doctor.
    EXPECT_EQ(
        of("SELECT a.name, a.email, a.telnum, m.funktion, m.persid, s.qualifik, coalesce(nullif(s.enddat, "
           "'0000-00-00'), '') FROM "
           "{adressen} a JOIN {mitarb} m ON m.adrnr = a.adrnr JOIN {anstell} s ON s.adrnr = a.adrnr WHERE "
           "a.mnr = ?",
           sonne),
        QStringList{"Lang|ida@kita.de|0821 9|0170 1|Erzieherin|P-1|E|"});
    // Lang is entered for the groups 3 and 0. No group 0 exists, so only Igel remains.
    EXPECT_EQ(of("SELECT g.bez FROM {grultg} l JOIN {gruppe} g ON g.grunr = l.grunr WHERE l.mnr = ?", sonne),
              QStringList{"Igel"});
    EXPECT_EQ(of("SELECT name FROM {adressen} WHERE mnr = ? AND arzt = 1", sonne), QStringList{"Heil"});

    // Facility 12 holds only its own.
    EXPECT_EQ(of("SELECT vorname FROM {kind} WHERE mnr = ?", mond), QStringList{"Ben"});
    // Kim's salutation 'Divers' says neither mother nor father. The link is made all the same and
    // its relation stays empty; one empty row is something other than no row.
    EXPECT_EQ(of("SELECT coalesce(e.bezzukind, '') FROM {erzber} e WHERE e.mnr = ?", mond), QStringList{""});
    // Berg has no row in p_personen, so his employment comes from p_zuordnung alone. His birth
    // date 1900-01-01 is a placeholder and is stored as none. Staff kind 2 becomes K here, where
    // Lang's kind 1 became E.
    EXPECT_EQ(of("SELECT a.name, coalesce(nullif(a.gebdatum, '0000-00-00'), ''), s.qualifik FROM {adressen} "
                 "a JOIN {anstell} s ON "
                 "s.adrnr = a.adrnr WHERE a.mnr = ?",
                 mond),
              QStringList{"Berg||K"});
    EXPECT_EQ(of("SELECT bez FROM {gruppe} WHERE mnr = ?", mond), QStringList{"Mäuse"});
}

// A database trigger refuses the group lead, which makes one part of a staff member's records fail
// while the others could be written.
TEST_P(DivaProMigration, AStaffMemberWhoseGroupLeadCannotBeWrittenIsTakenBackWhole)
{
    // The two stores need different wording: MariaDB signals an error for the row, SQLite aborts
    // the statement. Both forms refuse any insert into grultg, so the test sees the same failure
    // on either store.
    if (onServer())
        ASSERT_TRUE(server().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON grultg FOR EACH ROW "
                                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'")))
            << server().lastError().toStdString();
    else
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE INSERT ON grultg BEGIN "
                                             "SELECT RAISE(ABORT, 'gesperrt'); END")));
    diDivaPro imp;
    imp.source = &source;
    imp.setMandant = [this](const QString &id) { return activate(id); };
    // The run as a whole succeeds, as the failure concerns one person and is told in the protocol.
    ASSERT_TRUE(imp.import({QStringLiteral("11")}));
    const qint64 sonne = mannr("11");
    // Lang leads a group: her address, staff record and employment are not left half made.
    EXPECT_EQ(of("SELECT COUNT(*) FROM {adressen} WHERE mnr = ? AND name = 'Lang'", sonne), QStringList{"0"});
    // Neither table filters by name: Lang is the only staff member of facility 11, so a count of 0
    // means that nothing of hers remained.
    EXPECT_EQ(of("SELECT COUNT(*) FROM {mitarb} WHERE mnr = ?", sonne), QStringList{"0"});
    EXPECT_EQ(of("SELECT COUNT(*) FROM {anstell} WHERE mnr = ?", sonne), QStringList{"0"});
    const QString shown = imp.protocol.text();
    // The message names the person and the part that failed, here the group assignment, so that
    // the entry can be made by hand.
    EXPECT_TRUE(
        shown.contains(QStringLiteral("MitarbeiterIn Lang konnte nicht angelegt werden: Gruppenzuordnung")))
        << shown.toStdString();
    // The children of the facility come all the same.
    EXPECT_EQ(of("SELECT COUNT(*) FROM {kind} WHERE mnr = ?", sonne), QStringList{"2"});
}

TEST_P(DivaProMigration, ACancelledRunStopsBetweenPersonsAndANoConnectionSaysSo)
{
    diDivaPro imp;
    imp.source = &source;
    imp.setMandant = [this](const QString &id) { return activate(id); };
    // Cancelled at the third unit: the client and its doctor, then nothing more.
    imp.progress = [](const QString &, int done) { return done < 2; };
    // The callback answers true for 0 and 1 and false for 2, which stops the run. A cancelled run
    // still returns true; whether it was complete is told by protocol.cancelled alone.
    ASSERT_TRUE(imp.import({QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_TRUE(imp.protocol.cancelled);
    // Facility 12 was not begun, so it has no client, and what was written for 11 before the stop
    // is kept.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT id FROM ") + table(QStringLiteral("sysman"))),
              QStringList{"11"});
    // The client exists without children, since the stop came before the first of them.
    EXPECT_EQ(of("SELECT COUNT(*) FROM {kind} WHERE mnr = ?", mannr("11")), QStringList{"0"});

    // This connection is never opened. The importer has to notice that itself and return false
    // before it asks for a client.
    OdbcConnection closed;
    diDivaPro none;
    none.source = &closed;
    EXPECT_FALSE(none.import({QStringLiteral("11")}));
    // The whole list is compared, so a second line about the same cause would fail the test.
    EXPECT_EQ(none.protocol.lines, QStringList{"Verbindung zu SQL-Server kann nicht aufgebaut werden!"});
}

// Runs the three tests above on both stores, with the store's name in the name of the test.
INSTANTIATE_TEST_SUITE_P(Stores, DivaProMigration, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace kita::test
