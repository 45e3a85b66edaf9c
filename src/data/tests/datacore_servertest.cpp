// The core of the data layer on both stores: the client's SQLite files and the
// shared MariaDB database of server mode (every client's rows in one table, told
// apart by mnr). Business objects, the data reader with its client filter, key
// counters, the settings table and result cursors behave alike on both.

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/sysids.h"
#include "data/systables.h"
#include "server/backendfixture.h"

#include <QSet>
#include <algorithm>
#include <atomic>
#include <thread>

namespace kita::test {
namespace {

// Each test of this fixture runs once per store, and onServer() picks the expected value where the
// two differ. A test hands each business object to serverClass() before using it. Rows are checked
// by plain SELECTs through storedRows() and storedCount(), which show other clients' rows as well,
// so a wrong client filter cannot hide a result.
class DataCore : public BackendFixture
{
protected:
    // sysmpr joins the tables of the base fixture because the test of the client definitions
    // stores its rows there and counts them.
    QStringList serverTables() const override
    {
        registerSystemTables();
        return BackendFixture::serverTables() << QStringLiteral("sysmpr");
    }
    // The setting comes after the base set-up. The tests with two clients expect rows of mnr 5 and
    // 6 from one SELECT, which holds on SQLite only while both clients write to the same table.
    void SetUp() override
    {
        BackendFixture::SetUp();
        // One shared table for all clients on SQLite too, as on the server.
        setBoMultipleDatabases(false);
    }
    // Stores one record for the current client and returns its key. The key is fetched after
    // write(), because on the server it is still 0 before that. EXPECT is used instead of ASSERT,
    // since ASSERT returns without a value and does not compile in a function that returns one.
    qint64 storeChild(const QString &name, const QString &vorname = QStringLiteral("Kai"))
    {
        bokindtest bo;
        serverClass(bo);
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), name);
        bo.ds.set(QStringLiteral("vorname"), vorname);
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    // Gives the first column of the cursor as text, in the cursor's row order. A failed read is
    // recorded as a test failure, but the test goes on with whatever rows were delivered.
    QStringList column(const QString &cursorName)
    {
        QueryResult r;
        EXPECT_TRUE(cursor::read(db(), cursorName, r));
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString();
        return out;
    }
};

TEST_P(DataCore, RecordLifecycleWithAuditFieldsAndChangeLog)
{
    bokindtest bo;
    serverClass(bo);
    ASSERT_TRUE(bo.init());
    // "Md": the server numbers the rows; locally the client's counter does.
    EXPECT_EQ(bo.cautokeymode, onServer() ? QStringLiteral("E") : QStringLiteral("Id"));
    ASSERT_TRUE(bo.new_());
    // Locally new_() has already drawn key 1 from the counter. On the server the record has no key
    // until its INSERT, so it is 0 here, and both stores arrive at 1 after write().
    EXPECT_EQ(bo.getkey().toInt(), onServer() ? 0 : 1);
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Müller"));
    bo.ds.set(QStringLiteral("betrag"), Money::fromCents(1250));
    ASSERT_TRUE(bo.write());
    const qint64 key = bo.getkey().toInt();
    EXPECT_EQ(key, 1);
    // The key must also stand in the record's own field, not just in getkey(), as later code may
    // read either of them.
    EXPECT_EQ(bo.ds.value(QStringLiteral("kindnr")).toInt(), 1);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT kindnr, name, anldat, anluser, aenuser, mnr FROM ") +
                         table("bokind")),
              QStringList{"1|Müller|2025-12-24 10:30:00|7|7|5"});

    // Clock and user both move on, so that the stamps of the change (27 December, user 9) can be
    // told from those of the insert (24 December, user 7).
    ctx.setNow(QDateTime(QDate(2025, 12, 27), QTime(8, 0, 0)));
    setBoUser(9, QStringLiteral("bert"));
    // A second object has nothing in its buffer, so what it shows after read() comes from the
    // store and not from the record written above.
    bokindtest other;
    serverClass(other);
    ASSERT_TRUE(other.read(key));
    EXPECT_EQ(other.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromCents(1250));
    other.ds.set(QStringLiteral("name"), QStringLiteral("Meier"));
    ASSERT_TRUE(other.write());
    // A store that changes nothing still succeeds (the row is there).
    ASSERT_TRUE(other.write());
    EXPECT_EQ(storedRows(QStringLiteral("SELECT name, aendat, aenuser FROM ") + table("bokind")),
              QStringList{"Meier|2025-12-27 08:00:00|9"});
    ASSERT_TRUE(other.delete_());
    EXPECT_EQ(storedCount(QStringLiteral("bokind")), 0);
    EXPECT_FALSE(other.read(key));
    // Three writes and one delete leave three entries: the insert gives NEW, the changed name FCH,
    // and the write without a change adds nothing. The refkey ends in the record's key, here ki1
    // for key 1.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT type, refkey, mnr FROM ") + table("chlog") +
                         QStringLiteral(" ORDER BY idnr")),
              (QStringList{"NEW|ki1|5", "FCH|ki1|5", "DEL|ki1|5"}));
}

TEST_P(DataCore, DecimalsUmlautsMemosAndDatesRoundTrip)
{
    // Both kinds of quotes and a backslash would end or alter a text literal if the name were
    // pasted into a statement unescaped. The umlauts show a wrong character set on the way in or
    // out.
    const QString name = QStringLiteral("Groß-Müllerß 'Öz' \\ \"ÄÜ\"");
    // 70000 times "ä" is 140000 bytes in UTF-8, more than the 65535 bytes a MariaDB TEXT column
    // holds. The word at the end would be the first thing lost if the memo were cut.
    const QString memo = QString(70000, u'ä') + QStringLiteral("Ende");
    bokindtest bo;
    serverClass(bo);
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), name);
    bo.ds.set(QStringLiteral("faktor"), 1.25);
    bo.ds.set(QStringLiteral("betrag"), Money::fromUnits(1234567));
    bo.ds.set(QStringLiteral("geburt"), QDate(2019, 2, 28));
    bo.ds.set(QStringLiteral("aktiv"), true);
    bo.ds.set(QStringLiteral("notiz"), Value::memo(memo));
    ASSERT_TRUE(bo.write());
    // The same object is used again on purpose. The second record sets nothing but its name, so a
    // birth date or flag left over from the first one would be stored with it and show up in the
    // checks of key 2.
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Leer"));
    ASSERT_TRUE(bo.write());

    bokindtest r;
    serverClass(r);
    ASSERT_TRUE(r.read(qint64(1)));
    EXPECT_EQ(r.ds.value(QStringLiteral("name")).toString(), name);
    EXPECT_DOUBLE_EQ(r.ds.value(QStringLiteral("faktor")).toDouble(), 1.25); // not rounded to 1
    EXPECT_EQ(r.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromUnits(1234567));
    EXPECT_EQ(r.ds.value(QStringLiteral("geburt")).toDate(), QDate(2019, 2, 28));
    EXPECT_TRUE(r.ds.value(QStringLiteral("aktiv")).toBool());
    EXPECT_EQ(r.ds.value(QStringLiteral("notiz")).toString(), memo); // memos are not capped
    // Reading key 2 into the object that still holds key 1 must replace the fields without a value
    // too: the date becomes invalid and the flag false.
    ASSERT_TRUE(r.read(qint64(2)));
    EXPECT_FALSE(r.ds.value(QStringLiteral("geburt")).toDate().isValid());
    EXPECT_FALSE(r.ds.value(QStringLiteral("aktiv")).toBool());

    // The text is found again by an exact where item.
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"),
                     QStringLiteral("k.kindnr, k.faktor"));
    // The same awkward name now goes through the reader's condition. One hit is expected, as the
    // second record is called "Leer".
    dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), name);
    ASSERT_TRUE(dr.read(QStringLiteral("curFound")));
    QueryResult cur;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curFound"), cur));
    ASSERT_EQ(cur.size(), 1);
    EXPECT_EQ(cur.rows[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(cur.rows[0][1].toDouble(), 1.25);
}

TEST_P(DataCore, TwoClientsShareTheTableAndSeeOnlyTheirRows)
{
    storeChild(QStringLiteral("Anna"));
    storeChild(QStringLiteral("Bert"), QStringLiteral("Max"));
    ctx.setClient(QStringLiteral("K06"), 6);
    // Cora has the default vorname "Kai", just as Anna does. The condition with an alternative
    // further down therefore matches her as well, and she stays out only if the client filter
    // holds for the whole condition and not for one side of it.
    const qint64 other = storeChild(QStringLiteral("Cora"));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT name, mnr FROM ") + table("bokind") +
                         QStringLiteral(" ORDER BY kindnr")),
              (QStringList{"Anna|5", "Bert|5", "Cora|6"}));

    // Reads the names through a new reader each time, so no condition is carried over from the
    // call before. The current client is taken at the time of the call. A read that fails or finds
    // nothing gives an empty list.
    const auto read = [&](const QString &condition) {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"), QStringLiteral("k.name"));
        dr.setwhere(condition);
        dr.setorder(QStringLiteral("k.kindnr"));
        return dr.read(QStringLiteral("curKi")) ? column(QStringLiteral("curKi")) : QStringList();
    };
    // The client is still K06 here, so the empty condition yields its one record and not all
    // three.
    EXPECT_EQ(read(QString()), QStringList{"Cora"});
    ctx.setClient(QStringLiteral("K05"), 5);
    EXPECT_EQ(read(QString()), (QStringList{"Anna", "Bert"}));
    // An alternative in the condition does not reach another client's rows.
    EXPECT_EQ(read(QStringLiteral("k.vorname = 'Kai' .or. k.name == 'Bert'")), (QStringList{"Anna", "Bert"}));
    // A record of the other client is still read by its key (keys are unique).
    bokindtest bo;
    serverClass(bo);
    ASSERT_TRUE(bo.read(other));
    EXPECT_EQ(bo.ds.value(QStringLiteral("mnr")).toInt(), 6);
}

TEST_P(DataCore, TypedTextKeysAndRunningNumbers)
{
    bobanktest bank;
    serverClass(bank);
    ASSERT_TRUE(bank.new_());
    // A text key with a quote and a backslash goes through insert, duplicate check, read and
    // setfield below, and each of them must treat it as plain text.
    bank.ds.set(QStringLiteral("blz"), QStringLiteral("7'0\\1"));
    bank.ds.set(QStringLiteral("bez"), QStringLiteral("Bank 'Süd'"));
    ASSERT_TRUE(bank.write());
    ASSERT_TRUE(bank.new_());
    bank.ds.set(QStringLiteral("blz"), QStringLiteral("7'0\\1"));
    // The key is typed by hand, so the clash shows up at the write. It must fail with a message
    // and leave the first record as it was, which the name read back below confirms.
    EXPECT_FALSE(bank.write());
    EXPECT_TRUE(
        prompter.messages().join(u'|').contains(QStringLiteral("Bank mit diesem ID ist bereits vorhanden!")));
    bobanktest again;
    serverClass(again);
    ASSERT_TRUE(again.read(QStringLiteral("7'0\\1")));
    EXPECT_EQ(again.ds.value(QStringLiteral("bez")).toString(), QStringLiteral("Bank 'Süd'"));
    // The beginning of an existing key is not a match: "7'0" must not find "7'0\1".
    EXPECT_FALSE(again.read(QStringLiteral("7'0")));
    // setfield() on a key that is not there reports false and adds no row. The SELECT below finds
    // just the one bank, with its new place.
    EXPECT_FALSE(again.setfield(QStringLiteral("nix"), QStringLiteral("ort"), QStringLiteral("x")));
    EXPECT_TRUE(again.setfield(QStringLiteral("7'0\\1"), QStringLiteral("ort"), QStringLiteral("Passau")));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT ort FROM ") + table("bobank")), QStringList{"Passau"});

    bopostest pos;
    serverClass(pos);
    QList<qint64> keys;
    for (int i = 0; i < 3; ++i) {
        // All three records belong to the same parent key 42. The running number is expected right
        // after new_(), and each record is written before the next one starts, so the numbers go
        // 1, 2, 3.
        ASSERT_TRUE(pos.new_(qint64(42)));
        EXPECT_EQ(pos.ds.value(QStringLiteral("lfdnr")).toInt(), i + 1);
        ASSERT_TRUE(pos.write());
        keys << pos.getkey().toInt();
    }
    // Equal keys collapse in a set, so a size of 3 proves that the records have three different
    // keys, whatever their values are.
    EXPECT_EQ(QSet<qint64>(keys.begin(), keys.end()).size(), 3);
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT lfdnr FROM ") + table("bopos") + QStringLiteral(" ORDER BY idnr")),
        (QStringList{"1", "2", "3"}));
}

TEST_P(DataCore, KeyCountersHandOutReturnedKeysFirst)
{
    // GetID() looks at the next key without taking it, which is why the first key drawn is still
    // 1.
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 1);
    // Lower case and a trailing blank lead to the same counter: the next call with "KIND" goes on
    // with 2.
    EXPECT_EQ(NewIntID(QStringLiteral("kind ")), 1);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 2);
    // NewID() draws from the same counter as NewIntID() and gives the key as text padded to six
    // digits, so 3 becomes "000003".
    EXPECT_EQ(NewID(QStringLiteral("KIND")), QStringLiteral("000003"));
    EXPECT_TRUE(RestoreID(QStringLiteral("KIND"), qint64(2)));
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), qint64(2))); // already waiting
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), qint64(9))); // never handed out
    // The returned 2 is handed out before the counter moves. Once it is used up, counting goes on
    // after the last new key, 3, with 4.
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 2);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 4);
    // Each client counts on its own; system counters are the installation's.
    ctx.setClient(QStringLiteral("K06"), 6);
    // On the server the new client begins at 1. Locally the counter is not split by client, so it
    // goes on after 4 with 5.
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), onServer() ? 1 : 5);
    // The system counter of the same name starts at 1, untouched by the keys drawn from the
    // client's counter above.
    EXPECT_EQ(NewIntSysID(QStringLiteral("KIND")), 1);
    // The value set is the next key to be handed out, not the last one used: after "40" comes 40
    // and not 41.
    SetID(QStringLiteral("KIND"), QStringLiteral("40"));
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 40);
}

TEST_P(DataCore, SettingsTableEntriesAndCounters)
{
    xregistry reg;
    // The role serves as the name of an entry. Its quotes and the OR must be stored and compared
    // as text, otherwise the lookup below could miss it or return R2, the value of the entry
    // "Kita".
    const QString role = QStringLiteral("Kita's \"Leitung\" ' OR '1'='1");
    reg.setsysdef(QStringLiteral("SYSTEM"), QStringLiteral("PROFILE"), QStringLiteral("DATAVERSION"),
                  QStringLiteral(" 7505 "));
    // Writing the same entry again replaces its value. The table therefore ends with three rows:
    // DATAVERSION and the two roles.
    reg.setsysdef(QStringLiteral("SYSTEM"), QStringLiteral("PROFILE"), QStringLiteral("DATAVERSION"),
                  QStringLiteral("7506"));
    reg.setdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), role, QStringLiteral("R1"));
    reg.setdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), QStringLiteral("Kita"),
                   QStringLiteral("R2"));
    // A second object is used for reading, so the values must have reached the table and not
    // merely the memory of the first one.
    xregistry fresh;
    EXPECT_EQ(
        fresh.getsysdef(QStringLiteral("SYSTEM"), QStringLiteral("PROFILE"), QStringLiteral("DATAVERSION")),
        QStringLiteral("7506"));
    EXPECT_EQ(fresh.getdioedef(QStringLiteral("USER"), QStringLiteral("USERROLE"), role),
              QStringLiteral("R1"));
    EXPECT_EQ(storedCount(QStringLiteral("reg")), 3);

    const QString g = QStringLiteral("BELEGNR"), n = QStringLiteral("FIBU-BNR-LFD2025");
    // A counter without an entry starts at 1. The two objects take turns, so the 2 in the next
    // line is right only if the count is taken from the table each time. The counter is an
    // ordinary entry, and getsysdef() returns it as text.
    EXPECT_EQ(reg.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 1);
    EXPECT_EQ(fresh.incrementdef(QStringLiteral("S"), 0, QStringLiteral("BEITRAG"), g, n), 2);
    EXPECT_EQ(reg.getsysdef(QStringLiteral("BEITRAG"), g, n), QStringLiteral("2"));
}

// A client's definitions are read from where they are written: a counter kept there goes
// on from the value stored before, and each client keeps its own.
TEST_P(DataCore, ClientDefinitionsAreReadBackFromTheirStore)
{
    const QString g = QStringLiteral("BNR"), k = QStringLiteral("NEXTBELEGNR");
    // Key and group are the same in both calls and only the last argument differs, so it alone
    // keeps 41 and 7 apart.
    ASSERT_TRUE(setManDef(k, g, QStringLiteral("41"), true, 1));
    ASSERT_TRUE(setManDef(k, g, QStringLiteral("7"), true, 2));
    EXPECT_EQ(GetManDef(k, g, true, 1), QStringLiteral("41"));
    ASSERT_TRUE(setManDef(k, g, QStringLiteral("42"), true, 1));
    EXPECT_EQ(GetManDef(k, g, true, 1), QStringLiteral("42"));
    EXPECT_EQ(GetManDef(k, g, true, 2), QStringLiteral("7"));
    // Three definitions were set, but the second value for client 1 replaced the first, which
    // leaves one row per client.
    EXPECT_EQ(storedCount(QStringLiteral("sysmpr")), 2);
    // Once its row is deleted, the definition reads as an empty string.
    deleteManDef(k, g, true, 2);
    EXPECT_EQ(GetManDef(k, g, true, 2), QString());
}

TEST_P(DataCore, ResultCursorsAreTypedAndWritable)
{
    bokindtest bo;
    serverClass(bo);
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Anna"));
    bo.ds.set(QStringLiteral("faktor"), 2.75);
    bo.ds.set(QStringLiteral("geburt"), QDate(2021, 9, 1));
    ASSERT_TRUE(bo.write());

    xdatareader dr;
    dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"),
                     QStringLiteral("k.kindnr, k.name, k.faktor, k.geburt"));
    // The record's birth date, 2021-09-01, lies inside the range. This condition stays in the
    // reader and still counts in the second read below.
    dr.addwheredaterange(QStringLiteral("k.geburt"), QDate(2021, 1, 1), QDate(2021, 12, 31));
    ASSERT_TRUE(dr.read(QStringLiteral("curKind")));
    EXPECT_EQ(dr.getcount(), 1);
    // The cursor must be a real table that takes an UPDATE with a bound value. The other columns
    // are read back afterwards to show that the change left their types alone: 2.75 is still a
    // fraction and the birth date a date.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE ") + cursor::qualified(QStringLiteral("curKind")) +
                              QStringLiteral(" SET name = ?"),
                          {QStringLiteral("Änne")}));
    QueryResult r;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curKind"), r));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("Änne"));
    EXPECT_DOUBLE_EQ(r.rows[0][2].toDouble(), 2.75);
    EXPECT_EQ(r.rows[0][3].toDate(), QDate(2021, 9, 1));
    // A query without rows leaves no cursor behind.
    dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), QStringLiteral("Niemand"));
    // The name is added to the date range, so no row is left. The read reports false and must also
    // remove the cursor of the same name from the first read, or a caller would go on with old
    // rows.
    EXPECT_FALSE(dr.read(QStringLiteral("curKind")));
    // Zero or a negative count is accepted, so the check does not depend on how a missing cursor
    // is reported.
    EXPECT_LE(cursor::count(db(), QStringLiteral("curKind")), 0);
}

// readDataRows gives the rows, columns and values of the reader's cursor on both stores,
// with the client filter of each call.
TEST_P(DataCore, DataRowsAreTheRowsOfTheReadersCursor)
{
    for (const char *name : {"Anna", "Bert", "Cora"}) {
        bokindtest bo;
        serverClass(bo);
        ASSERT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), QString::fromLatin1(name));
        bo.ds.set(QStringLiteral("vorname"), QStringLiteral("Kai"));
        bo.ds.set(QStringLiteral("faktor"), 1.25);
        bo.ds.set(QStringLiteral("betrag"), Money::fromCents(1250));
        // Bert gets an invalid date and Anna alone the flag, so the comparison covers a date
        // without a value and both states of a flag.
        bo.ds.set(QStringLiteral("geburt"), name[0] == 'B' ? QDate() : QDate(2021, 9, 1));
        bo.ds.set(QStringLiteral("aktiv"), name[0] == 'A');
        bo.ds.set(QStringLiteral("notiz"), Value::memo(QStringLiteral("Notiz ") + QString::fromLatin1(name)));
        ASSERT_TRUE(bo.write());
        // The switch comes at the end of the pass: Anna is stored for client 5, the two after her
        // for client 6. Setting it again in later passes changes nothing.
        ctx.setClient(QStringLiteral("K06"), 6); // Bert and Cora are another client's
    }
    ctx.setClient(QStringLiteral("K05"), 5);
    const QString from = QStringLiteral("%d\\bokind k");
    const QString fields =
        QStringLiteral("k.kindnr, k.name, k.faktor, k.betrag, k.geburt, k.aktiv, k.notiz, k.anldat");
    const QString where = QStringLiteral("k.vorname = ?");
    // Runs the same query both ways for the current client and compares the results cell by cell.
    // Both sort by kindnr, which is needed because rows are matched by position. A failed ASSERT
    // leaves this lambda but not the test.
    auto compare = [&](int expected) {
        QueryResult rows;
        // The outcome must be Rows exactly when rows are expected.
        ASSERT_EQ(readDataRows(QStringLiteral("bk"), from, fields, where, {QStringLiteral("Kai")},
                               QStringLiteral("k.kindnr"), rows) == ReadOutcome::Rows,
                  expected > 0);
        ASSERT_EQ(rows.size(), expected);
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bk"), from, fields);
        dr.setwhere(where, {QStringLiteral("Kai")});
        dr.setorder(QStringLiteral("k.kindnr"));
        ASSERT_TRUE(dr.read(QStringLiteral("curRows")));
        QueryResult cur;
        ASSERT_TRUE(cursor::read(db(), QStringLiteral("curRows"), cur));
        // The sizes are asserted before the loops, as these index both results with the bounds of
        // the cursor.
        ASSERT_EQ(rows.columns.size(), cur.columns.size());
        for (int i = 0; i < cur.columns.size(); ++i)
            EXPECT_EQ(rows.columns.at(i).name, cur.columns.at(i).name) << i;
        for (int r = 0; r < cur.size(); ++r)
            for (int i = 0; i < cur.columns.size(); ++i) {
                // Value and type are checked apart, so a failure tells which of the two differs,
                // along with its row and column.
                EXPECT_EQ(rows.rows.at(r).at(i), cur.rows.at(r).at(i)) << r << ' ' << i;
                EXPECT_EQ(rows.rows.at(r).at(i).type(), cur.rows.at(r).at(i).type()) << r << ' ' << i;
            }
    };
    compare(1);
    ctx.setClient(QStringLiteral("K06"), 6);
    compare(2);
}

// Runs every DataCore test on both stores, including those defined further down, since GoogleTest
// expands the parameters when the program starts. backendName supplies the part of the test name
// that tells the stores apart.
INSTANTIATE_TEST_SUITE_P(Stores, DataCore, ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

TEST_P(DataCore, ANewRecordWhoseStoreFailsInARunLeavesNothingAndTheRunGoesOn)
{
    // The store refuses one name, as a failing statement would; the run's other records
    // stay and commit with it.
    ASSERT_TRUE(store().exec(
        onServer() ? QStringLiteral("CREATE TRIGGER bokind_refuse BEFORE INSERT ON bokind FOR EACH ROW "
                                    "IF NEW.name = 'Fehler' THEN SIGNAL SQLSTATE '45000' SET "
                                    "MESSAGE_TEXT = 'refused'; END IF")
                   : QStringLiteral("CREATE TRIGGER main.bokind_refuse BEFORE INSERT ON bokind WHEN "
                                    "NEW.name = 'Fehler' BEGIN SELECT RAISE(ABORT, 'refused'); END")))
        << store().lastError().toStdString();
    prompter.allowMessages();
    // Stores one record, reports through "stored" whether that worked and returns the key.
    const auto make = [&](const QString &name, bool *stored) {
        bokindtest bo;
        serverClass(bo);
        bo.llogdatachange = false; // a record that is its INSERT and nothing else
        EXPECT_TRUE(bo.new_());
        // The key is noted before the store: a drawn number locally, 0 on the server. A refused
        // INSERT must leave it and the name as they are, so that the caller could correct the
        // record and store it again.
        const Value key = bo.getkey();
        bo.ds.set(QStringLiteral("name"), name);
        *stored = bo.write();
        if (!*stored) {
            // The record is as it was before the store.
            EXPECT_EQ(bo.getkey(), key);
            EXPECT_EQ(bo.ds.value(QStringLiteral("name")), Value(name));
        }
        return bo.getkey().toInt();
    };
    {
        Transaction run(store());
        ASSERT_TRUE(run.isActive());
        // Each flag starts with the opposite of what is expected, so a flag that is never set
        // cannot pass.
        bool first = false, refused = true, last = false;
        const qint64 a = make(QStringLiteral("Łucja"), &first);
        make(QStringLiteral("Fehler"), &refused);
        const qint64 c = make(QStringLiteral("Őrs Şahin"), &last);
        EXPECT_TRUE(first);
        EXPECT_FALSE(refused);
        EXPECT_TRUE(last);
        EXPECT_GT(a, 0);
        // Only the order of the keys is asked for, because the refused record in between may have
        // used up a number.
        EXPECT_GT(c, a);
        // The failed store must have closed any level it opened. Were the depth still 2, the
        // commit below would end an inner level and not the run.
        EXPECT_EQ(store().transactionDepth(), 1);
        ASSERT_TRUE(run.commit());
    }
    EXPECT_EQ(storedRows(QStringLiteral("SELECT name FROM ") + table("bokind") +
                         QStringLiteral(" ORDER BY kindnr")),
              (QStringList{"Łucja", "Őrs Şahin"}));
}

// The change log refuses some entries: the store they belong to fails and is undone with
// its savepoint, inside a run whose other records commit and on its own.
TEST_P(DataCore, AStoreWhoseChangeLogEntryIsRefusedFailsAndIsUndone)
{
    // The record's own INSERT, UPDATE or DELETE goes through here, and it is the log entry after
    // it that fails, for deletions and for values containing "Fehler". Locally the trigger is
    // created in the schema that holds chlog, because a SQLite trigger belongs to the database of
    // its table.
    ASSERT_TRUE(store().exec(
        onServer()
            ? QStringLiteral("CREATE TRIGGER chlog_refuse BEFORE INSERT ON chlog FOR EACH ROW "
                             "IF NEW.type = 'DEL' OR NEW.value LIKE '%Fehler%' THEN SIGNAL SQLSTATE "
                             "'45000' SET MESSAGE_TEXT = 'refused'; END IF")
            : QStringLiteral("CREATE TRIGGER ") + session.schemaOf(QStringLiteral("chlog")) +
                  QStringLiteral(".chlog_refuse BEFORE INSERT ON chlog WHEN NEW.type = 'DEL' OR "
                                 "NEW.value LIKE '%Fehler%' BEGIN SELECT RAISE(ABORT, 'refused'); END")))
        << store().lastError().toStdString();
    prompter.allowMessages();
    // Returns 0 for a refused store, which cannot be mistaken for a key, as stored records have
    // keys above 0.
    const auto make = [&](const QString &name) {
        bokindtest bo;
        serverClass(bo);
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), name);
        return bo.write() ? bo.getkey().toInt() : qint64(0);
    };
    qint64 first = 0;
    {
        Transaction run(store());
        ASSERT_TRUE(run.isActive());
        first = make(QStringLiteral("Łucja"));
        EXPECT_EQ(make(QStringLiteral("Fehler")), 0);
        // The store after the refused one must work normally, which shows that undoing a record
        // does not harm the surrounding run.
        EXPECT_GT(make(QStringLiteral("Őrs Şahin")), first);
        ASSERT_TRUE(run.commit());
    }
    ASSERT_GT(first, 0);
    bokindtest bo;
    serverClass(bo);
    ASSERT_TRUE(bo.read(first));
    // Now without a surrounding run: first a change and then a deletion are refused by way of
    // their log entries. The record must still be there with its old name, and the log must hold
    // neither an FCH nor a DEL.
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Fehler"));
    EXPECT_FALSE(bo.write());
    EXPECT_FALSE(bo.delete_(Value(first)));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT name FROM ") + table("bokind") +
                         QStringLiteral(" ORDER BY kindnr")),
              (QStringList{"Łucja", "Őrs Şahin"}));
    EXPECT_EQ(
        storedRows(QStringLiteral("SELECT type FROM ") + table("chlog") + QStringLiteral(" ORDER BY idnr")),
        (QStringList{"NEW", "NEW"}));
}

TEST_P(DataCore, ARowGivenUpUndoesExactlyItsOwnRecordsAtEveryDepth)
{
    // A run whose rows write records at several levels (a row, a group of its records, the
    // store of one record with its change-log entry): a level given up takes back what was
    // written since it began, and nothing before it, however the levels before it ended.
    // Steps: "(" begins a level, ")" commits, "!" gives it up, "?" reads, a letter stores a
    // record of that name, "F" one the store refuses.
    ASSERT_TRUE(store().exec(
        onServer() ? QStringLiteral("CREATE TRIGGER bokind_refuse BEFORE INSERT ON bokind FOR EACH ROW "
                                    "IF NEW.name = 'F' THEN SIGNAL SQLSTATE '45000' SET "
                                    "MESSAGE_TEXT = 'refused'; END IF")
                   : QStringLiteral("CREATE TRIGGER main.bokind_refuse BEFORE INSERT ON bokind WHEN "
                                    "NEW.name = 'F' BEGIN SELECT RAISE(ABORT, 'refused'); END")))
        << store().lastError().toStdString();
    prompter.allowMessages();
    // In "(a)(bc!" the level of a is committed and the one with b and c given up, so a stays. In
    // "(a(b)!" the inner level is committed, but the outer one is then given up and takes both
    // with it. In "(a F!(ł)" the refused F undoes itself alone, the level is then given up with a,
    // and ł is stored in a new one.
    const struct
    {
        const char *steps;
        // The names expected in the end, listed in ascending order because the rows are read
        // sorted by name.
        QStringList kept;
    } cases[] = {
        {"(a)(bc!", {"a"}},
        {"(a(b)!", {}},
        {"((a!b)", {"b"}},
        {"((a!(b!c!(d)", {"d"}},
        {"(a(b)(c!)", {"a", "b"}},
        {"(a(?!)", {"a"}},
        {"(a((b)c!)", {"a"}},
        {"((a)(b)!", {}},
        {"((a)!(b)", {"b"}},
        {"(a F!(ł)", {"ł"}},
        {"((((a))))(((b)!c)", {"a", "c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps);
        // The rows go but the keys may count on from case to case, which does no harm, as names
        // are compared and not keys. The log is emptied too, because its entries are counted per
        // case.
        ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM ") + table("bokind")));
        ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM ") + table("chlog")));
        Transaction run(store());
        ASSERT_TRUE(run.isActive());
        // The run itself is level 1, so the first "(" leads to level 2.
        int depth = 1;
        for (const char *p = c.steps; *p; ++p) {
            // For "ł" this is merely its first byte read as a Latin-1 character. That matches none
            // of the step signs, so the letter reaches the last branch and is decoded there.
            const QChar step = QChar::fromLatin1(*p);
            if (step == u'(') {
                ASSERT_TRUE(store().begin());
                ++depth;
            } else if (step == u')' || step == u'!') {
                ASSERT_TRUE(step == u')' ? store().commit() : store().rollback())
                    << store().lastError().toStdString();
                --depth;
            } else if (step == u'?') {
                // Any count will do here. The point is that a SELECT inside a level works and does
                // not end it, which the depth check below confirms.
                EXPECT_GE(storedCount(QStringLiteral("bokind")), 0);
            } else if (step != u' ') {
                // "ł" is two bytes of the steps' UTF-8.
                const QString name = (*p & 0x80) ? QString::fromUtf8(p, 2) : QString(step);
                // Skips the second byte of the letter. The loop's own step covers the first, and
                // without this the second would be taken for another name.
                p += (*p & 0x80) ? 1 : 0;
                bokindtest bo;
                serverClass(bo);
                ASSERT_TRUE(bo.new_());
                bo.ds.set(QStringLiteral("name"), name);
                EXPECT_EQ(bo.write(), name != u"F");
            }
            // Checked after each step, so a store that leaves a level open, or closes one too
            // many, is caught where it happens, also when the store was refused.
            ASSERT_EQ(store().transactionDepth(), depth);
        }
        ASSERT_TRUE(run.commit());
        // Each record kept has exactly one NEW entry, and a record given up must have taken its
        // entry along. With nothing kept, the log is empty.
        const QStringList logged(c.kept.size(), QStringLiteral("NEW"));
        EXPECT_EQ(storedRows(QStringLiteral("SELECT name FROM ") + table("bokind") +
                             QStringLiteral(" ORDER BY name")),
                  c.kept);
        EXPECT_EQ(storedRows(QStringLiteral("SELECT type FROM ") + table("chlog")), logged);
    }
}

// What only the server does: keys it assigns itself, and counters shared by
// several connections at once.
class ServerOnly : public DataCore
{
};

TEST_P(ServerOnly, ServerAssignedKeysAreReadBackFromTheOwnConnection)
{
    bokindtest bo;
    serverClass(bo);
    ASSERT_TRUE(bo.new_());
    ASSERT_TRUE(bo.write());
    EXPECT_EQ(bo.getkey().toInt(), 1);
    // Another workstation inserts in between: the key read back is still our own.
    OdbcConnection other;
    ASSERT_TRUE(other.open(odbc->connection().connectionString()));
    // This row takes key 2 on a connection of its own, after the 1 of our first record.
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO bokind (name, notiz, mnr) VALUES (?, '', ?)"),
                           {QStringLiteral("X"), 5}));
    ASSERT_TRUE(bo.new_());
    bo.ds.set(QStringLiteral("name"), QStringLiteral("Zweites"));
    // Y is inserted between new_() and write() and takes 3. Our record gets its key with its own
    // INSERT, hence the 4 below. A number fixed at new_() would have clashed with Y.
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO bokind (name, notiz, mnr) VALUES (?, '', ?)"),
                           {QStringLiteral("Y"), 5}));
    ASSERT_TRUE(bo.write());
    const qint64 key = bo.getkey().toInt();
    EXPECT_EQ(key, 4);
    EXPECT_EQ(bo.ds.value(QStringLiteral("kindnr")).toInt(), 4);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT name FROM bokind WHERE kindnr = ?"), {key}),
              QStringList{"Zweites"});
    // The settings table is numbered by the server as well.
    xregistry reg;
    reg.setsysdef(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("1"));
    EXPECT_EQ(reg.getregkey(), 1);
    EXPECT_EQ(storedCount(QStringLiteral("sysids")), 0); // no counter was used
}

TEST_P(ServerOnly, ConcurrentKeyAllocationFromTwoConnectionsGivesNoDuplicates)
{
    constexpr int kPerConnection = 40;
    const QString conn = odbc->connection().connectionString();
    // Both threads may count failures, so the counter is atomic. The keys need no lock, as each
    // thread appends to its own list.
    std::atomic<int> failures{0};
    QList<qint64> got[2];
    const auto draw = [&](int which) {
        // The connection is opened inside the thread, so the two threads share none and compete
        // for the counter as two workstations would.
        OdbcConnection c;
        if (!c.open(conn)) {
            ++failures;
            return;
        }
        for (int i = 0; i < kPerConnection; ++i) {
            // This draws from the counter that GetID() looks at after the threads have ended,
            // which is how the two can be compared.
            const qint64 k = newServerIntId(c, QStringLiteral("KIND"), false, 5);
            if (k <= 0)
                ++failures;
            else
                got[which].append(k);
        }
    };
    std::thread a(draw, 0), b(draw, 1);
    // Both threads are joined before anything is checked. The lambda refers to local variables of
    // the test, which must outlive the threads, and the lists may not be read while they still
    // grow.
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    QSet<qint64> all;
    for (const auto &list : got)
        for (qint64 k : list)
            all.insert(k);
    EXPECT_EQ(all.size(), 2 * kPerConnection);
    // 80 different keys above 0 with 80 as the largest can only be the numbers 1 to 80, so this
    // rules out gaps as well as duplicates. The next key is then 81.
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 2 * kPerConnection);
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 2 * kPerConnection + 1);
}

TEST_P(ServerOnly, ATableFoundOnTheServerIsKeptButOneMissingIsAskedForAgain)
{
    // An import asks for its tables at every record: a table found is kept for the
    // connection, a missing one is looked for again, and one this connection drops is gone.
    ASSERT_TRUE(server().exec(QStringLiteral("DROP TABLE IF EXISTS bokind")));
    EXPECT_FALSE(tablePresent(QStringLiteral("bokind")));
    OdbcConnection other;
    ASSERT_TRUE(other.open(odbc->connection().connectionString()));
    // The table is created over another connection, so ours learns nothing of it. A remembered
    // "missing" would now be wrong, and the next question has to go to the server.
    for (const QString &sql :
         serverCreateTableSql(SqlDialect::MySql, *Catalogue::instance().table(QStringLiteral("bokind"))))
        ASSERT_TRUE(other.exec(sql)) << other.lastError().toStdString();
    EXPECT_TRUE(tablePresent(QStringLiteral("bokind")));
    // The spelling of the name does not matter, neither for the search nor for what is kept.
    EXPECT_TRUE(tablePresent(QStringLiteral("BOKIND")));
    // This time the table is dropped over the connection that found it, so the answer kept for it
    // has to be discarded.
    ASSERT_TRUE(server().exec(QStringLiteral("DROP TABLE bokind")));
    EXPECT_FALSE(tablePresent(QStringLiteral("bokind")));
}

TEST_P(ServerOnly, TheChangeLogWritesEachEntryToTheStoreConnectedWhenItIsWritten)
{
    // An entry written before the server is connected goes into the local file, the next
    // one after connecting onto the server, and one after letting the server go local again.
    dataHooks().serverOdbc = nullptr;
    ctx.setServerMode(false);
    ASSERT_TRUE(changeLog().addmsg(QStringLiteral("TST"), QStringLiteral("vorher Şahin")));
    // Hook and mode belong together and are switched as a pair: the connection is in place before
    // server mode is turned on, and it is taken away just before the mode is turned off.
    dataHooks().serverOdbc = odbc.get();
    ctx.setServerMode(true);
    ASSERT_TRUE(changeLog().addmsg(QStringLiteral("TST"), QStringLiteral("danach Łucja")));
    dataHooks().serverOdbc = nullptr;
    ctx.setServerMode(false);
    ASSERT_TRUE(changeLog().addmsg(QStringLiteral("TST"), QStringLiteral("zuletzt Kovács")));
    // Server mode is restored before the checks, so the test ends in the state in which the
    // fixture handed it over.
    dataHooks().serverOdbc = odbc.get();
    ctx.setServerMode(true);
    EXPECT_EQ(queryRows(server(), QStringLiteral("SELECT value FROM chlog WHERE type = 'TST' ORDER BY idnr")),
              QStringList{"danach Łucja"});
    // The local file must hold the first and third entries in the order written, and not the
    // middle one, which went to the server.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT value FROM ") +
                                  session.schemaOf(QStringLiteral("chlog")) +
                                  QStringLiteral(".chlog WHERE type = 'TST' ORDER BY idnr")),
              (QStringList{"vorher Şahin", "zuletzt Kovács"}));
}

// ServerOnly is a suite of its own and needs its own line to run, with MariaDB as its one store.
// It inherits the helpers of DataCore but not its tests, so those are not run a second time.
INSTANTIATE_TEST_SUITE_P(Stores, ServerOnly, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
