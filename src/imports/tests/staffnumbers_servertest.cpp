// The staff number imports where clients share their tables (the private MariaDB server,
// and SQLite with all clients in one database): each sheet's numbers reach its own
// facility's staff, and a staff record the store refuses to save is counted and named.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "imports/hooks.h"
#include "imports/staffnumbers.h"
#include "imports/tests/sheetbook.h"
#include "server/backendfixture.h"
#include "users/usertables.h"

namespace kita::test {
namespace {

// The tables that hold rows of several facilities, told apart by mnr; one list serves both the
// server's set-up and the SQLite branch below.
const QStringList kTables = {QStringLiteral("adressen"), QStringLiteral("mitarb")};

// Runs the same test body against either backend. The differences in schema names, seeding and
// trigger syntax are kept to the branches on onServer(), so the expected rows and counters are the
// same for both.
class StaffNumbersOnBothStores : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables + QStringList{"sysman"}; }
    void SetUp() override
    {
        // The schema is registered before the base set-up and before the catalogue is asked for
        // kTables, whose entries are dereferenced without a check.
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base set-up only leaves that function, so it has to be
        // asked for here before the database is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setPath(Folder::Tmp, dir.path());
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables)
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")));
            // A process-wide switch: with it off, the facilities share one database and mnr
            // separates their rows. TearDown turns it on again for the tests that follow.
            setBoMultipleDatabases(false);
        }
        // On the server sysman lies beside the other tables; in SQLite it belongs to the schema
        // named sys.
        const QString clients = onServer() ? QStringLiteral("sysman") : QStringLiteral("sys.sysman");
        // The ids end with the digits the sheet names begin with: sheet '0105 Sonne' leads to
        // KITA0105, client number 5.
        put("sysman", "mannr, id, name, einrichtng",
            {"5, 'KITA0105', 'Sonne', 'Sonne'", "6, 'KITA0106', 'Mond', 'Mond'"});
        // The import switches facility through this hook. An unknown id yields the fallback 0,
        // leaves the current client as it was and returns false; client numbers therefore have to
        // be above zero.
        importsHooks().activateClientById = [this, clients](const QString &id) {
            const qint64 nr = store()
                                  .selectValue(QStringLiteral("SELECT mannr FROM ") + clients +
                                                   QStringLiteral(" WHERE id = ?"),
                                               {Value(id)}, Value(qint64(0)))
                                  .toInt();
            if (nr > 0)
                ctx.setClient(id, nr);
            return nr > 0;
        };
        // The same person works in both facilities, with other entry dates.
        put("adressen", "adrnr, name, vorname, gebdatum, aktiv, mitarb, mnr",
            {"1, 'Muster', 'Max', '1980-02-01', 1, 1, 5", "2, 'Muster', 'Max', '1980-02-01', 1, 1, 6",
             "3, 'Weber', 'Uwe', '1975-05-05', 1, 1, 6"});
        put("mitarb", "adrnr, eintrdatum, persid, mnr",
            {"1, '2020-01-01', '', 5", "2, '2021-06-01', '', 6", "3, '2018-01-01', '', 6"});
    }
    void TearDown() override
    {
        // The refusing trigger goes with the test: the server's test database is kept for the
        // next one, where a trigger of that name would stand in the way.
        if (onServer())
            server().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        // Set for both backends, although only the SQLite branch changed it; on the server this is
        // without effect.
        setBoMultipleDatabases(true);
        BackendFixture::TearDown();
    }
    // Each value string is the inside of one VALUES bracket and goes into the SQL as it stands,
    // quotes included. The function returns void because the ASSERT macros need that.
    void put(const char *name, const char *columns, const QStringList &values)
    {
        if (onServer()) {
            ASSERT_TRUE(seedRows(QString::fromLatin1(name), QString::fromLatin1(columns), values))
                << server().lastError().toStdString();
            return;
        }
        for (const QString &v : values)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table(QString::fromLatin1(name)), QString::fromLatin1(columns), v)))
                << db().lastError().toStdString();
    }
    // Reads the staff of both facilities at once, so a number written to the wrong facility would
    // show up in the comparison.
    QStringList persids()
    {
        return storedRows(QStringLiteral("SELECT adrnr, persid FROM ") + table(QStringLiteral("mitarb")) +
                          QStringLiteral(" ORDER BY adrnr"));
    }
};

// The two triggers differ in syntax but both fail only the update of record 3. SQLite's ABORT
// undoes just the failing statement, so P2, written in the same sheet, can still be kept.
TEST_P(StaffNumbersOnBothStores, EachSheetReachesItsFacilitysStaff)
{
    // Weber's record cannot be saved.
    if (onServer())
        ASSERT_TRUE(server().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON mitarb FOR EACH ROW "
                                                 "BEGIN IF OLD.adrnr = 3 THEN SIGNAL SQLSTATE '45000' SET "
                                                 "MESSAGE_TEXT = 'refused'; END IF; END")))
            << server().lastError().toStdString();
    else
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE UPDATE ON mitarb WHEN "
                                             "OLD.adrnr = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QString file = dir.file(QStringLiteral("persnr.xlsx"));
    const QStringList head = {"Personalnummern"};
    // A sheet has a title row and a second row before its data; number, name, first name and entry
    // date stand in columns 2 to 5. Max appears in both sheets, with the entry date of the
    // facility concerned.
    writeBook(
        file,
        {{QStringLiteral("0105 Sonne"), {head, {}, {"", "P1", "Muster", "Max", "01.01.2020"}}},
         {QStringLiteral("0106 Mond"),
          {head, {}, {"", "P2", "Muster", "Max", "01.06.2021"}, {"", "P3", "Weber", "Uwe", "01.01.2018"}}}});
    ctx.setClient(QStringLiteral("KITA0105"), 5);
    prompter.expectProtocol(QStringLiteral("imppersnr.htm"));
    importVKHMPersNr imp;
    imp.cimpfile = file;
    ASSERT_TRUE(imp.import());
    // Weber keeps his empty number, and the refusal does not take P2 with it.
    EXPECT_EQ(persids(), (QStringList{"1|P1", "2|P2", "3|"}));
    EXPECT_EQ(imp.ndone, 2);
    EXPECT_EQ(imp.nfailed, 1);
    // Identifying a person is counted apart from saving: Weber is found, so there are three found
    // against two done and one failed.
    EXPECT_EQ(imp.nfound1, 3);
    // The import leaves the last sheet's facility active, and the second import below relies on
    // that.
    EXPECT_EQ(appContext().clientNumber(), 6);
    EXPECT_TRUE(imp.lines.join(u'\n').contains(
        QStringLiteral("Fehler beim Speichern der Person: P3 - Weber, Uwe, Eintritt: 01.01.2018")))
        << imp.lines.join(u'\n').toStdString();
    EXPECT_EQ(imp.lines.last(), QStringLiteral("1 Personalnummern konnten nicht gespeichert werden"));

    // The person ids of facility 6 by birth date: Max's record there, not the one of facility 5.
    QStringList header(25), row(25);
    header[3] = QStringLiteral("ID_PERSON"), header[4] = QStringLiteral("NACHNAME");
    header[5] = QStringLiteral("VORNAME"), header[24] = QStringLiteral("GEBURTSDATUM_BEDIENSTETER");
    row[0] = QStringLiteral("1"), row[1] = QStringLiteral("2"), row[2] = QStringLiteral("3");
    row[4] = QStringLiteral("Muster"), row[5] = QStringLiteral("Max"), row[24] = QStringLiteral("01.02.1980");
    const QString qts = dir.file(QStringLiteral("qts.xlsx"));
    writeBook(qts, {{QStringLiteral("Personal"), {header, row}}});
    prompter.expectProtocol(QStringLiteral("impqts.htm"));
    importQTSPersID ids;
    ids.cimpfile = qts;
    ASSERT_TRUE(ids.import());
    // Max's record in facility 6 already holds P2, so the id counts as an update, not as new. The
    // parts 1, 2 and 3 become 1-2-0000003, the last one filled up to seven digits. Record 1 has
    // the same name and birth date but belongs to facility 5 and keeps P1.
    EXPECT_EQ(ids.ndoneupd, 1);
    EXPECT_EQ(persids(), (QStringList{"1|P1", "2|1-2-0000003", "3|"}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Backend names are appended to the test name, so a failure shows which store it came from.
INSTANTIATE_TEST_SUITE_P(Stores, StaffNumbersOnBothStores,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
