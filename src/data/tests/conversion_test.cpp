/*
 * Runs the data conversions on a local client database and compares the stored rows with worked
 * results. Each test inserts old-style rows through run(), calls one or more conversion steps and
 * reads back with num() and text(). The steps find their database through the current session and
 * context, which the fixture sets to client 7, unless a DataEnv is passed. Several tests call a
 * step twice, because a conversion must leave data it has already converted alone. Two tests move
 * the clock between runs, so that a needless write can show in the change stamps.
 */
#include "data/clientschema.h"
#include "data/conversion.h"
#include "data/dataenv.h"
#include "data/hooks.h"
#include "data/sysids.h"
#include "data/systables.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class ConversionTest : public ClientFixture
{
protected:
    // The order matters: db() is used right after the base set-up, and clientTableNames() is read
    // once the schema has been registered. The client number 7 set at the end is the one the
    // sys.sysman rows in later tests refer to.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createSystemTables(db()));
        for (const QString &t : clientTableNames())
            ASSERT_TRUE(createClientTable(db(), t));
        ctx.setClient("M1", 7);
    }
    // Returns void because a fatal gtest assertion can only stand in a void function. The text is
    // taken as UTF-8, which the umlauts in some statements need.
    void run(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << db().lastError().toStdString();
    }
    // Base of num() and text(), which convert the single value read. Queries that yield several
    // rows therefore pack them into one string with group_concat.
    Value one(const char *sql) { return db().selectValue(QString::fromUtf8(sql)); }
    qint64 num(const char *sql) { return one(sql).toInt(); }
    QString text(const char *sql) { return one(sql).toString(); }
};

TEST_F(ConversionTest, TimeClassGivesCategory)
{
    // The category is not simply the number in the code: '01' and '02' give 1 and 2, but '04'
    // gives 3 and '11' gives 10. An empty code gives 0, the value that stands for no category.
    const QList<QPair<QString, int>> cases = {{"01", 1}, {"02", 2},  {"04", 3},
                                              {"10", 9}, {"11", 10}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(buzeitkatOfZeitkat(c.first), c.second) << c.first.toStdString();
}

TEST_F(ConversionTest, Version4FillsOnlyMissingValuesAndRepeatsWithoutChange)
{
    // Child 1 has an empty status and gets '+'; the 'A' of child 2 is a value already there and
    // stays.
    run("INSERT INTO main.kind (kindnr, gemnr, status) VALUES (1, 5, ''), (2, 0, 'A')");
    // Booking 1 lacks everything and gets art '0', gemnr 5 from its child and category 3. Booking
    // 2 differs from it by zkmanu 1, which protects its category 0. Booking 3 keeps art 'B' but
    // still gets category 2, unlike on the server, where a booking with a kind is passed over.
    run("INSERT INTO main.belegung (idnr, kindnr, zeitkat, art, buzeitkat, zkmanu) VALUES "
        "(1, 1, '04', '', 0, 0), (2, 1, '04', '', 0, 1), (3, 2, '02', 'B', 0, 0)");
    // Amounts are stored as whole numbers of ten-thousandths, so 500000 is 50. Row 1 already has
    // 10 in betragz12 and must keep it, whereas the server conversion overwrites that amount.
    run("INSERT INTO main.bartbetr (idnr, betragz11, betragz12, betragz13) VALUES (1, 500000, 100000, 0), "
        "(2, 500000, 0, 0)");
    updateLocalVersion4();
    EXPECT_EQ(text("SELECT group_concat(status, ',') FROM (SELECT status FROM main.kind ORDER BY kindnr)"),
              "+,A");
    EXPECT_EQ(text("SELECT art || '/' || gemnr || '/' || buzeitkat FROM main.belegung WHERE idnr = 1"),
              "0/5/3");
    EXPECT_EQ(num("SELECT buzeitkat FROM main.belegung WHERE idnr = 2"), 0); // set by hand
    EXPECT_EQ(text("SELECT art || '/' || buzeitkat FROM main.belegung WHERE idnr = 3"), "B/2");
    EXPECT_EQ(one("SELECT betragz12 FROM main.bartbetr WHERE idnr = 1").toMoney(), Money::fromWhole(10));
    EXPECT_EQ(one("SELECT betragz13 FROM main.bartbetr WHERE idnr = 2").toMoney(), Money::fromWhole(50));
    const QString stamps = text("SELECT group_concat(aendat, ',') FROM main.belegung");
    // With the clock a day further on, a row written again would get another aendat, so equal
    // stamps show that the second run wrote no booking.
    ctx.setNow(QDateTime(QDate(2025, 12, 25), QTime(9, 0)));
    updateLocalVersion4();
    EXPECT_EQ(text("SELECT group_concat(aendat, ',') FROM main.belegung"), stamps);
}

TEST_F(ConversionTest, FeeRowsBecomeAgreementsWithPositions)
{
    run("INSERT INTO main.adressen (adrnr) VALUES (10), (11)");
    // A beitrzahl of 1 marks a guardian who pays. Child 1 has one, child 2 has two, and child 3
    // has no row at all.
    run("INSERT INTO main.erzber (idnr, kindnr, adrnr, beitrzahl) VALUES (1, 1, 10, 1), (2, 2, 10, 1), (3, "
        "2, 11, 1)");
    // Row 1 covers the ways a position arises: the fixed types 4 and 7 with an empty slot between
    // them, an amount without text (-50000, which is -5), and a text without amount ('Ausflug').
    run("INSERT INTO main.kindbetr (idnr, kindnr, bartnr1, bartnr2, bartnr3, beitrart6, beitrag6, beitrart7, "
        "beitrag7, fadnr) VALUES (1, 1, 4, 0, 7, '', -50000, 'Ausflug', 0, 4711), (2, 2, 0, 0, 0, '', 0, '', "
        "0, 0), "
        "(3, 3, 1, 0, 0, '', 0, '', 0, 0)");
    // The two arguments are the fee type numbers given to the free lines: 8 for the one from
    // beitrart6 and 9 for the one from beitrart7.
    convertKB2ToBG(8, 9);
    // The single fee row of child 2 becomes one agreement per payer. Without a payer there is
    // still one agreement, with bznr 0, so the fee is not lost.
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.bbeleg WHERE kindnr = 2"), 2); // two paying guardians
    EXPECT_EQ(num("SELECT bznr FROM main.bbeleg WHERE kindnr = 3"), 0);     // nobody pays
    // bgnr links an agreement to its positions, which carry it as parentnr.
    const qint64 bg = num("SELECT bgnr FROM main.bbeleg WHERE kindnr = 1");
    EXPECT_EQ(num("SELECT bzfadnr FROM main.bbeleg WHERE kindnr = 1"), 4711);
    QueryResult pos;
    db().query(
        "SELECT lfdnr, bartnr, text, ebetrag, menge, ptyp FROM main.bpos WHERE parentnr = ? ORDER BY lfdnr",
        {Value(bg)}, pos);
    // Fatal on purpose, since the lines below index four rows. A slot with neither type, text nor
    // amount makes no position.
    ASSERT_EQ(pos.size(), 4);
    EXPECT_EQ(pos.value(0, "bartnr").toInt(), 4);
    EXPECT_EQ(pos.value(1, "bartnr").toInt(), 7);
    // The empty second slot leaves no gap: type 7 comes from slot 3 but has running number 2.
    EXPECT_EQ(pos.value(1, "lfdnr").toInt(), 2);
    EXPECT_EQ(pos.value(2, "bartnr").toInt(), 8);
    EXPECT_EQ(pos.value(2, "ebetrag").toMoney(), Money::fromWhole(-5));
    EXPECT_EQ(pos.value(3, "bartnr").toInt(), 9);
    EXPECT_EQ(pos.value(3, "text").toString(), "Ausflug");
    EXPECT_EQ(pos.value(3, "menge").toMoney(), Money::fromWhole(1));
    EXPECT_EQ(pos.value(3, "ptyp").toString(), "V");
}

// The variable fee types the conversion makes are found again by their names' key: one
// renamed in other case or with blanks is taken, a fixed one of the same name is not.
TEST_F(ConversionTest, VariableFeeTypesAreFoundByTheirNamesKey)
{
    // Type 5 stands for the first variable type and type 6 for the second. Type 3 bears the
    // second's name but has variabel 0, so it must not be taken. The large Ü needs case folding
    // beyond ASCII, which SQLite's built-in lower() does not do.
    run("INSERT INTO main.beitrart (bartnr, bez, variabel) VALUES (3, 'Variable Gebühr 2', 0), "
        "(5, ' VARIABLE GEBÜHR 1 ', 1), (6, 'variable gebühr 2', 1)");
    convertKBToBG();
    // Still three rows: both variable types were found, so none was added, and the repeat adds
    // none either.
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.beitrart"), 3);
    convertKBToBG();
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.beitrart"), 3);
}

TEST_F(ConversionTest, SchemesBecomeTemplates)
{
    // The template keeps the scheme's number, drops the blanks around its name and takes over its
    // fee types. The scheme has no standard mark, yet its template, the only one, gets standard 1.
    run("INSERT INTO main.beitrsma (bsmanr, bez, bartnr1, bartnr2, beitrart6) VALUES (3, ' Monat ', 4, 5, "
        "'frei')");
    convertBSToBV();
    EXPECT_EQ(
        text(
            "SELECT bsmanr || '/' || bez || '/' || standard || '/' || bartnr1 || bartnr2 FROM main.bvorlage"),
        "3/Monat/1/45");
}

TEST_F(ConversionTest, GroupAssignmentsFromTheChildRecord)
{
    // Only an empty typ is filled with '1'; the 'X' of group 4 is kept.
    run("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (3, 'Igel', ''), (4, 'Hort', 'X')");
    // Activity names are not merged: each 'Turnen' row becomes its own group of typ 'A', and the
    // blank name becomes none.
    run("INSERT INTO main.aktgru (bez) VALUES ('Turnen'), ('Turnen'), ('  ')");
    // Child 1 gets group 3 and 'Turnen', but nothing for 'Malen', for which there is no group.
    // Child 2 has grunr 0, so only the activity counts.
    run("INSERT INTO main.kind (kindnr, grunr, aktgruppen) VALUES (1, 3, 'Turnen; Malen'), (2, 0, 'Turnen')");
    convertGruKi();
    EXPECT_EQ(text("SELECT typ FROM main.gruppe WHERE grunr = 3"), "1");
    EXPECT_EQ(text("SELECT typ FROM main.gruppe WHERE grunr = 4"), "X");
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.gruppe WHERE typ = 'A'"), 2); // same name twice, empty none
    const qint64 first = num("SELECT MIN(grunr) FROM main.gruppe WHERE typ = 'A'");
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.gruki WHERE kindnr = 1"), 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.gruki WHERE kindnr = 1 AND grunr = 3 AND typ = '1'"), 1);
    // Where two groups bear the same name, the assignment goes to the one with the lowest number.
    EXPECT_EQ(num("SELECT grunr FROM main.gruki WHERE kindnr = 2"), first);
    EXPECT_EQ(text("SELECT gkvon FROM main.gruki WHERE kindnr = 2"), "");
}

TEST_F(ConversionTest, AreasReachBookingsAndEmployments)
{
    run("INSERT INTO main.kind (kindnr, mbnr) VALUES (1, 2)");
    run("INSERT INTO main.belegung (idnr, kindnr) VALUES (1, 1), (2, 1)");
    run("INSERT INTO main.mitarb (adrnr, mbnr) VALUES (5, 3)");
    run("INSERT INTO main.anstell (idnr, adrnr) VALUES (1, 5)");
    convertMBToBA();
    // Both bookings take area 2 from their child, hence the sum 4. The employment finds its area 3
    // through adrnr.
    EXPECT_EQ(num("SELECT SUM(mbnr) FROM main.belegung"), 4);
    EXPECT_EQ(num("SELECT mbnr1 FROM main.anstell"), 3);
}

TEST_F(ConversionTest, OccupationalStatusFollowsTodaysEmployment)
{
    // today is 24.12.2025
    run("INSERT INTO main.mitarb (adrnr, stellung, eintrdatum) VALUES (1, '02', '2020-01-01'), "
        "(2, '03', '2020-01-01'), (3, '02', '2020-01-01'), (4, '01', '2020-01-01')");
    // Contract 'u' gives '01', and 'b' gives '02' unless ersatzkr is set, so person 3 goes from
    // '02' to '01'. For person 4 the employment begun in 2025 outweighs the one from 2020,
    // although its idnr is lower; 'b' therefore turns '01' into '02'.
    run("INSERT INTO main.anstell (idnr, adrnr, vertragart, ersatzkr, beginndat) VALUES "
        "(1, 1, 'u', 0, '2021-01-01'), (2, 2, 'b', 0, '2021-01-01'), (3, 3, 'b', 1, '2021-01-01'), "
        "(4, 4, 'b', 0, '2025-01-01'), (5, 4, 'u', 0, '2020-01-01')");
    convertStellungImBeruf();
    EXPECT_EQ(
        text("SELECT group_concat(stellung, ',') FROM (SELECT stellung FROM main.mitarb ORDER BY adrnr)"),
        "01,03,01,02");
}

TEST_F(ConversionTest, LegalFormByEdition)
{
    run("CREATE TABLE sys.sysman (mannr INTEGER PRIMARY KEY, strechtsf CHAR(2) NOT NULL DEFAULT '')");
    // Client 7 is the current one. Client 8 is there to show that another client's row is not
    // touched.
    run("INSERT INTO sys.sysman (mannr, strechtsf) VALUES (7, '09'), (8, '01')");
    convertRechtsform(); // other editions keep the code the client has
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "09");
    // From here on the codes are really converted: '09' has no counterpart and becomes empty, and
    // '4' becomes '11'.
    ctx.setOption("lqarn", Value(true));
    run("UPDATE sys.sysman SET strechtsf = '09' WHERE mannr = 7");
    convertRechtsform();
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "");
    run("UPDATE sys.sysman SET strechtsf = '4' WHERE mannr = 7");
    convertRechtsform();
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "11");
    convertRechtsform(); // "11" is an old code too, but this one was written by the conversion
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "11");
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 8"), "01"); // another client
}

TEST_F(ConversionTest, DebtorNumbersOfPayingGuardians)
{
    // The guardians cover the cases: both numbers, only a text, neither, and texts whose number is
    // followed or preceded by other characters.
    run("INSERT INTO main.adressen (adrnr, extadrnr, extadrpar) VALUES (10, 4711, '12'), (11, 0, '7'), (12, "
        "0, ''), "
        "(13, 5, '12a'), (14, 6, ' 3-B'), (15, 8, 'abc')");
    run("INSERT INTO main.erzber (idnr, kindnr, adrnr, beitrzahl) VALUES (1, 1, 10, 1), (2, 2, 11, 1), (3, "
        "3, 12, 1), "
        "(4, 4, 13, 1), (5, 5, 14, 1), (6, 6, 15, 1)");
    // If the guardian has either number, both fields are replaced, even by 0: row 2 goes from 5/5
    // to 0/7, and row 6 loses its 9 because 'abc' has no leading number. Guardian 12 has neither,
    // so row 3 keeps 9/9.
    run("INSERT INTO main.kindbetr (idnr, kindnr, fadnr, objnr) VALUES (1, 1, 0, 0), (2, 2, 5, 5), (3, 3, 9, "
        "9), "
        "(4, 4, 0, 0), (5, 5, 0, 0), (6, 6, 0, 9)");
    convertFADandOBJNR();
    // The object number is the numeric value of the text's leading number, 0 when it has none.
    EXPECT_EQ(text("SELECT group_concat(fadnr || '/' || objnr, ',') FROM (SELECT * FROM main.kindbetr ORDER "
                   "BY idnr)"),
              "4711/12,0/7,9/9,5/12,6/3,8/0");
}

TEST_F(ConversionTest, RegionCodeForUsersAndGroups)
{
    run("CREATE TABLE sys.sysmgr (mangrpnr INTEGER PRIMARY KEY, dioezese CHAR(1) NOT NULL DEFAULT '')");
    run("INSERT INTO sys.sysmgr (mangrpnr, dioezese) VALUES (1, 'A')");
    run("INSERT INTO sys.sysuse (usernr, dioezese) VALUES (1, 'A'), (2, '')");
    // An empty answer from the chooser means no choice was made; the stored codes stay as they
    // are.
    dataHooks().dioezeseChooser = [] { return QString(); };
    addDioezesanID();
    EXPECT_EQ(text("SELECT group_concat(dioezese, '') FROM sys.sysuse"), "A");
    // A chosen code goes to every user and to the group, replacing the 'A' as well as the empty
    // one.
    dataHooks().dioezeseChooser = [] { return QStringLiteral("B"); };
    addDioezesanID();
    EXPECT_EQ(text("SELECT group_concat(dioezese, '') FROM sys.sysuse"), "BB");
    EXPECT_EQ(text("SELECT dioezese FROM sys.sysmgr"), "B");
    // With this option the group gets 'S', although the chooser still answers 'B'.
    ctx.setOption("lqarn", Value(true));
    addDioezesanID();
    EXPECT_EQ(text("SELECT dioezese FROM sys.sysmgr"), "S");
}

TEST_F(ConversionTest, RepairsLeaveOneStandardSchemeAndOneSeat)
{
    // Schemes 1, 3 and 4 are all marked as standard. The one with the lowest number stays and gets
    // the standard name, 3 and 4 are deleted, and the unmarked scheme 2 is left alone.
    run("INSERT INTO main.beitrsma (bsmanr, bez, standard) VALUES (1, 'A', 1), (2, 'B', 0), (3, 'C', 1), (4, "
        "'D', 1)");
    // Two municipalities are marked as seat; the mark stays with the lower number.
    run("INSERT INTO main.gemeinde (gemnr, sitzgem) VALUES (1, 1), (2, 1), (3, 0)");
    dataupdate::repairBeitragsSchemen();
    dataupdate::repairSitzgemeinden();
    EXPECT_EQ(
        text("SELECT group_concat(bsmanr || bez, ',') FROM (SELECT * FROM main.beitrsma ORDER BY bsmanr)"),
        "1Elternbeitrag - monatlich,2B");
    EXPECT_EQ(text("SELECT group_concat(gemnr, ',') FROM main.gemeinde WHERE sitzgem <> 0"), "1");
    dataupdate::repairBeitragsSchemen();
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.beitrsma"), 2);
}

TEST_F(ConversionTest, ContractLevelPerChild)
{
    // The new contract takes its start from the child's aufndat and its status from the child's
    // status.
    run("INSERT INTO main.kind (kindnr, aufndat, status) VALUES (1, '2024-09-01', '+')");
    run("INSERT INTO main.portal (ponr, kindnr) VALUES (1, 1), (2, 1)");
    updateDataToVersion721();
    EXPECT_EQ(text("SELECT vertragvon || '/' || status FROM main.vertrag WHERE kindnr = 1"), "2024-09-01/+");
    const qint64 vg = num("SELECT vgnr FROM main.vertrag");
    EXPECT_GT(vg, 0);
    // Both portal rows of the child point to the one contract instead of each getting its own. The
    // subquery relies on there being a single contract.
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.portal WHERE vgnr = (SELECT vgnr FROM main.vertrag)"), 2);
}

TEST_F(ConversionTest, ServerVersion4WithoutAServerChangesNothing)
{
    run("INSERT INTO main.kind (kindnr, gemnr) VALUES (1, 5)");
    run("INSERT INTO main.belegung (idnr, kindnr, zeitkat, art) VALUES (1, 1, '04', '')");
    updateVersion4();
    // The booking step and the fee step each report the missing connection and then a count of 0,
    // so the second still runs after the first has failed.
    EXPECT_EQ(prompter.messages(),
              QStringList({"Keine Verbindung zur Datenquelle", "0 Belegungen aktualisiert!",
                           "Keine Verbindung zur Datenquelle", "0 Beiträge aktualisiert!"}));
    EXPECT_EQ(text("SELECT art || '/' || buzeitkat FROM main.belegung"), "/0");
}

TEST_F(ConversionTest, VersionStepsOfAnotherClientWriteOnlyThroughItsEnvironment)
{
    // A second client with its own data directory but the same system directory: main differs
    // between the two sessions while sys is shared.
    Session other;
    ASSERT_TRUE(other.open(dir.path() + QStringLiteral("/m2"), systemDir()));
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(other.connection(), t));
    run("CREATE TABLE sys.sysman (mannr INTEGER PRIMARY KEY, strechtsf CHAR(2) NOT NULL DEFAULT '')");
    run("INSERT INTO sys.sysman (mannr, strechtsf) VALUES (7, '09'), (8, '09')");
    // Both databases get the same old rows, so a step writing to the wrong one would leave a trace
    // in the current client.
    const char *older[] = {"INSERT INTO main.kind (kindnr, status) VALUES (1, '')",
                           "INSERT INTO main.beitrsma (bsmanr, bez, bartnr1) VALUES (3, 'Monat', 4)",
                           "INSERT INTO main.kindbetr (idnr, kindnr, bartnr1) VALUES (1, 1, 4)"};
    for (const char *sql : older) {
        run(sql);
        ASSERT_TRUE(other.connection().exec(QString::fromUtf8(sql)));
    }
    // Starts from the current environment and replaces only what identifies the client: session,
    // number and id.
    DataEnv env = currentDataEnv();
    env.session = &other;
    env.clientNumber = 8;
    env.clientId = QStringLiteral("M2");

    updateLocalVersion4(&env);
    updateDataToVersion5(&env);
    updateDataToVersion619(&env);

    Connection &o = other.connection();
    EXPECT_EQ(o.selectValue(QStringLiteral("SELECT status FROM main.kind")).toString(), "+");
    EXPECT_EQ(o.selectValue(QStringLiteral("SELECT count(*) FROM main.bvorlage")).toInt(), 1);
    EXPECT_EQ(o.selectValue(QStringLiteral("SELECT count(*) FROM main.bbeleg")).toInt(), 1);
    EXPECT_EQ(o.selectValue(QStringLiteral("SELECT count(*) FROM main.beitrart")).toInt(), 2);
    // The lqarn option is not set here, so the legal form stays for this client as well as for
    // client 7.
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 8"), "09");
    // The fee types took keys of the other client's counter.
    EXPECT_EQ(GetID(QStringLiteral("BEITRART"), &env), 3);
    // The current client is as it was.
    EXPECT_EQ(currentSession(), &session);
    EXPECT_EQ(text("SELECT status FROM main.kind"), "");
    for (const char *t : {"bvorlage", "bbeleg", "beitrart", "ids"})
        EXPECT_EQ(
            db().selectValue(QStringLiteral("SELECT count(*) FROM main.%1").arg(QString::fromLatin1(t))),
            Value(qint64(0)))
            << t;
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "09");
}

// Every row of every client table, for comparing the data before and after a run.
QStringList dump(Connection &c)
{
    QStringList out;
    for (const QString &t : clientTableNames()) {
        QueryResult r;
        c.query(QStringLiteral("SELECT * FROM main.%1 ORDER BY rowid").arg(t), {}, r);
        for (const QList<Value> &row : std::as_const(r.rows)) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString();
            out << t + u':' + cells.join(u'|');
        }
    }
    return out;
}

TEST_F(ConversionTest, EveryConversionRunsAgainWithoutChange)
{
    ctx.setOption("lqarn", Value(true));
    run("CREATE TABLE sys.sysman (mannr INTEGER PRIMARY KEY, strechtsf CHAR(2) NOT NULL DEFAULT '')");
    run("INSERT INTO sys.sysman (mannr, strechtsf) VALUES (7, '5')");
    run("INSERT INTO main.adressen (adrnr) VALUES (10), (11)");
    run("INSERT INTO main.erzber (idnr, kindnr, adrnr, beitrzahl) VALUES (1, 1, 10, 1), (2, 2, 10, 1), "
        "(3, 2, 11, 1)");
    // Two equal fee rows of one child stay two agreements in every run.
    run("INSERT INTO main.kindbetr (idnr, kindnr, bsmanr, gueltigvon, bartnr1, bartnr3, beitrart6, beitrag6) "
        "VALUES (1, 1, 3, '2024-09-01', 4, 7, 'Ausflug', 125000), (2, 2, 3, '2024-09-01', 4, 0, '', 0), "
        "(3, 3, 3, '2024-09-01', 4, 0, '', 0), (4, 3, 3, '2024-09-01', 4, 0, '', 0)");
    run("INSERT INTO main.beitrsma (bsmanr, bez, bartnr1) VALUES (3, 'Monat', 4)");
    run("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (30, 'Igel', '')");
    run("INSERT INTO main.aktgru (bez) VALUES ('Turnen'), ('Turnen'), ('Malen')");
    // The assignments add up to five: child 1 has group 30 and two activities, child 2 has
    // 'Malen', and child 3 has group 30.
    run("INSERT INTO main.kind (kindnr, grunr, aktgruppen, aufndat, status, mbnr) VALUES "
        "(1, 30, 'Turnen; Malen', '2024-09-01', '', 2), (2, 0, 'Malen', '', '', 0), (3, 30, '', '', '', 0)");
    run("INSERT INTO main.belegung (idnr, kindnr, zeitkat, art, buzeitkat) VALUES (1, 1, '04', '', 0)");
    run("INSERT INTO main.bartbetr (idnr, bartnr, betragz11) VALUES (1, 4, 500000)");
    run("INSERT INTO main.mitarb (adrnr, stellung, eintrdatum) VALUES (5, '01', '2020-01-01')");
    run("INSERT INTO main.anstell (idnr, adrnr, vertragart, ersatzkr, beginndat) VALUES "
        "(1, 5, 'b', 0, '2021-01-01')");
    run("INSERT INTO main.portal (ponr, kindnr) VALUES (1, 1)");
    // The steps run in rising version order, as one bundle that can be started twice.
    const auto all = [] {
        updateLocalVersion4();
        updateDataToVersion5();
        updateDataToVersion6();
        updateDataToVersion619();
        updateDataToVersion721();
    };
    all();
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "08");
    // One agreement for child 1, two for the payers of child 2 and two for the equal rows of child
    // 3.
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.bbeleg"), 5);
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.bbeleg WHERE kindnr = 3"), 2);
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.bvorlage"), 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.gruppe WHERE typ = 'A'"), 3);
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.gruki"), 5);
    EXPECT_EQ(num("SELECT COUNT(*) FROM main.vertrag"), 3);
    // The free line bills what the old fee row billed.
    EXPECT_EQ(one("SELECT p.ebetrag FROM main.bpos p JOIN main.bbeleg b ON b.bgnr = p.parentnr WHERE "
                  "b.kindnr = 1 AND p.text = 'Ausflug'")
                  .toMoney(),
              Money::fromUnits(125000));
    const QStringList once = dump(db());
    // Counted separately because dump() reads only client tables; a repeat that recorded its work
    // again would raise this number.
    const qint64 strechtsfRows = num("SELECT COUNT(*) FROM sys.sysmpr");
    ctx.setNow(QDateTime(QDate(2025, 12, 25), QTime(9, 0)));
    all();
    EXPECT_EQ(dump(db()), once);
    EXPECT_EQ(text("SELECT strechtsf FROM sys.sysman WHERE mannr = 7"), "08");
    EXPECT_EQ(num("SELECT COUNT(*) FROM sys.sysmpr"), strechtsfRows);
}

} // namespace
