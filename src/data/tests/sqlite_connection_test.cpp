/*
 * Drives the client's SQLite connection against database files on disk and checks what is stored,
 * what reads back and how failures are reported. Most tests share one fixture, which makes a table
 * with a column for each of eight field types in the client database; they write through direct or
 * prepared statements and read back through queries or raw SQL. Transactions, locks, kept table
 * shapes and kept prepared statements are checked on the same connection. The catalogue tests need
 * no database: they compare field types with their declared SQL types and check which names are
 * accepted.
 */
#include "data/catalogue.h"
#include "support/clientfixture.h"
#include "support/failondatafault.h"

#include <QFile>
#include <sqlite3.h>

using namespace kita;
using namespace kita::test;

namespace {

// The order of the fields matters: the fixture's insert names no columns, so its eight values land
// here by position. The key field is what makes a second row with the same nr fail as a constraint
// error.
TableDef allTypesTable()
{
    TableDef t;
    t.name = QStringLiteral("alltypes");
    t.fields = {{QStringLiteral("nr"), u'I', 4, 0},     {QStringLiteral("name"), u'C', 40, 0},
                {QStringLiteral("notiz"), u'M', 0, 0},  {QStringLiteral("faktor"), u'N', 8, 2},
                {QStringLiteral("betrag"), u'Y', 0, 0}, {QStringLiteral("datum"), u'D', 0, 0},
                {QStringLiteral("zeit"), u'T', 0, 0},   {QStringLiteral("aktiv"), u'L', 0, 0}};
    t.keyField = QStringLiteral("nr");
    return t;
}

class ConnectionTest : public ClientFixture
{
protected:
    // The base class has to run first, because the connection used for creating the table comes
    // from it. A failed creation is fatal here, so no test body runs without its table.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(Catalogue::createTable(db(), allTypesTable(), QStringLiteral("main")))
            << db().lastError().toStdString();
    }
    // Returns the connection's success flag instead of asserting, so the caller can add the error
    // text and stop its own test.
    bool insert(qint64 nr, const Value &name, const Value &memo, const Value &faktor, const Value &betrag,
                const Value &datum, const Value &zeit, const Value &aktiv)
    {
        return db().exec(QStringLiteral("INSERT INTO main.alltypes VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {nr, name, memo, faktor, betrag, datum, zeit, aktiv});
    }
};

} // namespace

TEST_F(ConnectionTest, EveryTypeReadsBackUnchanged)
{
    struct Case
    {
        Value name, memo, faktor, betrag, datum, zeit, aktiv;
    };
    // Stored times go down to the second (see the text compared further down), so the stamp has no
    // milliseconds that could get lost.
    const QDateTime stamp(QDate(2025, 12, 24), QTime(23, 59, 58));
    // Each row mixes ordinary values with awkward ones: quotes and brackets, texts that look like
    // code, outer blanks, a memo of 70000 characters, empty dates and the year 1. The amount
    // 9223372036854775807 is the largest signed 64-bit number; passing through a double would
    // round it to 9223372036854775808, so it shows that amounts stay integers.
    const Case cases[] = {
        {Value("O'Brien \"Jr\" [x]"), Value::memo("Zeile 1\r\nZeile 2 == .T."), Value(1.3),
         Value(Money::fromUnits(123456)), Value(QDate(2025, 12, 24)), Value(stamp), Value(true)},
        {Value(".T."), Value::memo(QString()), Value(-4.5), Value(Money::fromUnits(-1)), Value(QDate()),
         Value(QDateTime()), Value(false)},
        {Value("=="), Value::memo(QStringLiteral("äöü ß € \\ ' \" ;")), Value(0.0),
         Value(Money::fromUnits(9223372036854775807LL)), Value(QDate(1, 1, 1)), Value(stamp), Value(true)},
        {Value("  Blanks rundum  "), Value::memo(QString(70000, u'x')), Value(2.25), Value(Money()),
         Value(QDate(2099, 12, 31)), Value(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), Value(false)},
    };
    qint64 nr = 1;
    for (const Case &c : cases)
        ASSERT_TRUE(insert(nr++, c.name, c.memo, c.faktor, c.betrag, c.datum, c.zeit, c.aktiv))
            << db().lastError().toStdString();

    // nr is left out of the column list, so column 0 is the name and the indexes below follow the
    // members of Case.
    QueryResult r;
    ASSERT_TRUE(db().query(
        QStringLiteral(
            "SELECT name, notiz, faktor, betrag, datum, zeit, aktiv FROM main.alltypes ORDER BY nr"),
        {}, r));
    ASSERT_EQ(r.size(), 4);
    // The type letter and the width come back from the declared column type: betrag is declared as
    // CURRENCY and reads as Y, name as CHAR(40).
    EXPECT_EQ(r.columns[3].type, u'Y');
    EXPECT_EQ(r.columns[0].width, 40);
    for (int i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(r.rows[i][0], c.name) << i;
        // The memo kind must survive as well as the text, also for the empty memo of the second
        // row.
        EXPECT_TRUE(r.rows[i][1].isMemo()) << i;
        EXPECT_EQ(r.rows[i][1].toString(), c.memo.toString()) << i;
        EXPECT_DOUBLE_EQ(r.rows[i][2].toDouble(), c.faktor.toDouble()) << i;
        EXPECT_EQ(r.rows[i][3], c.betrag) << i;
        EXPECT_EQ(r.rows[i][4], c.datum) << i;
        EXPECT_EQ(r.rows[i][5], c.zeit) << i;
        EXPECT_EQ(r.rows[i][6], c.aktiv) << i;
    }
    // Stored forms that other programs and conditions see.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT datum || '|' || zeit FROM main.alltypes WHERE nr = 1")),
              Value("2025-12-24|2025-12-24 23:59:58"));
    // Row 2 was written with an invalid QDate. It must come back as an empty date value.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT datum FROM main.alltypes WHERE nr = 2")),
              Value(QDate()));
    // The two type names are joined without a separator: an empty date is stored as text, not as
    // null, and an amount as an integer. A null date would make typeof return null as a word and
    // change the result.
    EXPECT_EQ(db().selectValue(
                  QStringLiteral("SELECT typeof(datum) || typeof(betrag) FROM main.alltypes WHERE nr = 2")),
              Value("textinteger"));
}

TEST_F(ConnectionTest, MoneySumsAndComparesExactlyInSql)
{
    // 0,1 + 0,2 - 0,3 is exactly zero; in binary floating point it is not.
    const Money amounts[] = {Money::fromUnits(1000), Money::fromUnits(2000), Money::fromUnits(-3000),
                             Money::fromUnits(12345), Money::fromUnits(-12345)};
    qint64 nr = 1;
    for (const Money m : amounts)
        ASSERT_TRUE(insert(nr++, "x", Value::memo(""), 0.0, m, QDate(), QDateTime(), false));
    // The units add up as integers: 1000 + 2000 - 3000 + 12345 - 12345 = 0. The comparison happens
    // inside SQL, so no rounding on the C++ side can hide a remainder.
    EXPECT_EQ(db().selectValue(QStringLiteral(
                  "SELECT count(*) FROM (SELECT sum(betrag) s FROM main.alltypes) WHERE s = 0")),
              Value(qint64(1)));
    // A bound amount has to arrive as the same integer that is stored, or the equality finds no
    // row.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.alltypes WHERE betrag = ?"),
                               {Money::fromUnits(12345)}),
              Value(qint64(1)));
    // Greater than zero are 1000, 2000 and 12345, hence three rows.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT count(*) FROM main.alltypes WHERE betrag > ?"), {Money()}),
        Value(qint64(3)));
    // A prepared statement reads an aggregate as an amount when told so.
    auto st = db().prepare(QStringLiteral("SELECT max(betrag) FROM main.alltypes"));
    ASSERT_TRUE(st->exec());
    ASSERT_TRUE(st->next());
    // An aggregate has no declared column type, so the plain read yields the bare integer 12345.
    // Naming the type Y reads the same number as 12345 units of money.
    EXPECT_EQ(st->value(0), Value(qint64(12345)));
    EXPECT_EQ(st->valueAs(0, u'Y'), Value(Money::fromUnits(12345)));
}

// Parameters are numbered from 1 while result columns are numbered from 0, as in SQLite itself;
// both countings appear below.
TEST_F(ConnectionTest, PreparedStatementIsReusedInALoop)
{
    auto ins = db().prepare(QStringLiteral("INSERT INTO main.alltypes (nr, name, betrag) VALUES (?, ?, ?)"));
    ASSERT_TRUE(ins->isValid());
    // One transaction around the loop spares SQLite a commit, with its file sync, for each of the
    // 500 rows.
    ASSERT_TRUE(db().begin());
    // The loop binds and runs again without an explicit reset, so a finished run must leave the
    // statement ready for new values.
    for (int i = 1; i <= 500; ++i) {
        ASSERT_TRUE(ins->bind(1, i));
        ASSERT_TRUE(ins->bind(2, QStringLiteral("Kind %1").arg(i)));
        ASSERT_TRUE(ins->bind(3, Money::fromCents(i)));
        ASSERT_TRUE(ins->exec()) << db().lastError().toStdString();
        EXPECT_EQ(ins->changes(), 1);
    }
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(db().lastInsertId(), 500);

    auto sel = db().prepare(QStringLiteral("SELECT name, betrag FROM main.alltypes WHERE nr = :nr"));
    for (int nr : {7, 499}) {
        // A named parameter is bound without the colon that it has in the SQL.
        ASSERT_TRUE(sel->bind(QStringLiteral("nr"), nr));
        ASSERT_TRUE(sel->exec());
        ASSERT_TRUE(sel->next());
        EXPECT_EQ(sel->value(QStringLiteral("name")), Value(QStringLiteral("Kind %1").arg(nr)));
        EXPECT_EQ(sel->value(1), Value(Money::fromCents(nr)));
        // nr is the key, so a second row cannot exist. Reading to the end also leaves the
        // statement finished before the next number is bound.
        EXPECT_FALSE(sel->next());
    }
    // Defaults of a blank row are the empty values, not NULL.
    QueryResult r;
    // Row 1 was inserted with nr, name and betrag, so the columns read here hold what the table
    // definition supplies by default.
    ASSERT_TRUE(db().query(
        QStringLiteral("SELECT notiz, datum, aktiv, faktor FROM main.alltypes WHERE nr = 1"), {}, r));
    EXPECT_EQ(r.rows[0][0].toString(), QString());
    EXPECT_EQ(r.rows[0][1], Value(QDate()));
    EXPECT_EQ(r.rows[0][2], Value(false));
}

// The levels are opened both by hand and by the Transaction guard, which must count as the same
// nesting. Of the rows 1 to 4, 2 is rolled back by hand and 4 by the guard's destructor, which
// leaves 1 and 3.
TEST_F(ConnectionTest, NestedTransactionsRollBackOnlyTheirLevel)
{
    auto count = [&] {
        return db().selectValue(QStringLiteral("SELECT count(*) FROM main.alltypes")).toInt();
    };
    auto add = [&](int nr) {
        return db().exec(QStringLiteral("INSERT INTO main.alltypes (nr) VALUES (?)"), {nr});
    };

    ASSERT_TRUE(db().begin());
    ASSERT_TRUE(add(1));
    // A begin inside an open transaction adds a level instead of failing; SQLite itself refuses a
    // second BEGIN, so inner levels have to be savepoints.
    ASSERT_TRUE(db().begin());
    ASSERT_TRUE(add(2));
    EXPECT_EQ(db().transactionDepth(), 2);
    ASSERT_TRUE(db().rollback());
    {
        Transaction inner(db());
        ASSERT_TRUE(add(3));
        // Committing an inner level merges row 3 into the outer transaction. It becomes permanent
        // with the outermost commit.
        ASSERT_TRUE(inner.commit());
    }
    {
        Transaction dropped(db()); // leaves scope without commit
        ASSERT_TRUE(add(4));
    }
    // Three inner levels have been opened and closed by now, so the depth must be back at the
    // outer one. A level left open would turn the following commit into an inner one.
    EXPECT_EQ(db().transactionDepth(), 1);
    ASSERT_TRUE(db().commit());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT group_concat(nr) FROM main.alltypes")), Value("1,3"));

    // The outermost level alone: its rollback undoes row 5 and brings the depth to zero.
    ASSERT_TRUE(db().begin());
    ASSERT_TRUE(add(5));
    ASSERT_TRUE(db().rollback());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(db().commit()); // nothing open
}

// One transaction spans two database files, the client's as main and the system's as sys.
TEST_F(ConnectionTest, ClientAndSystemRowsCommitTogether)
{
    TableDef log;
    log.name = QStringLiteral("testlog");
    log.scope = TableScope::System;
    log.fields = {{QStringLiteral("txt"), u'C', 20, 0}};
    ASSERT_TRUE(Catalogue::createTable(db(), log, QString::fromLatin1(Session::kSystemSchema)));
    // SQLite commits several attached files as one unit with a rollback journal; in WAL mode each
    // file is atomic by itself, but a crash during the commit could leave one written and the
    // other not. Both files must therefore report delete.
    EXPECT_EQ(db().selectValue(QStringLiteral("PRAGMA main.journal_mode")), Value("delete"));
    EXPECT_EQ(db().selectValue(QStringLiteral("PRAGMA sys.journal_mode")), Value("delete"));

    // The first pass leaves without a commit and the second commits. Both insert nr 1, so a client
    // row surviving the first pass would already fail the second insert on the key; the counts of
    // 1 show the same for the system table.
    for (bool commit : {false, true}) {
        Transaction tr(db());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.alltypes (nr) VALUES (1)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.testlog (txt) VALUES ('NEW')")));
        if (commit) {
            ASSERT_TRUE(tr.commit());
        }
    }
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.alltypes")), Value(qint64(1)));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM sys.testlog")), Value(qint64(1)));
    EXPECT_TRUE(QFile::exists(systemDir() + QStringLiteral("/DIDI.db")));
}

// A second connection to the same file plays the other workstation. Its insert uses nr 99, so the
// failure of nr 1 below can come from the lock and not from a duplicate key.
TEST_F(ConnectionTest, LockHeldByAnotherWorkstationEndsInAGermanMessage)
{
    SqliteConnection other;
    ASSERT_TRUE(other.open(clientDir() + QStringLiteral("/DIDI.db")));
    // Immediate takes the write lock at once instead of at the first write.
    ASSERT_TRUE(other.begin(Connection::TransactionMode::Immediate));
    ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO alltypes (nr) VALUES (99)")));

    // The timeout is in milliseconds and is kept short because the lock is not released while this
    // thread waits; the insert has to wait it out in full.
    session.sqlite().setBusyTimeout(150);
    EXPECT_FALSE(db().exec(QStringLiteral("INSERT INTO main.alltypes (nr) VALUES (1)")));
    EXPECT_EQ(db().lastErrorKind(), Connection::ErrorKind::Busy);
    EXPECT_EQ(db().lastError(), sqliteLockMessage());
    // The busy insert both records the error and shows it to the user, once.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first(), sqliteLockMessage());

    // With the message switched off the call still fails, but the count of messages stays at 1.
    session.sqlite().setShowLockMessage(false);
    EXPECT_FALSE(db().begin(Connection::TransactionMode::Immediate));
    EXPECT_EQ(prompter.messages().size(), 1);

    ASSERT_TRUE(other.commit());
    // The same insert succeeds once the lock is gone, and a success clears the error left by the
    // failed call.
    EXPECT_TRUE(db().exec(QStringLiteral("INSERT INTO main.alltypes (nr) VALUES (1)")));
    EXPECT_EQ(db().lastError(), QString());
}

// Failures come back as a false result or an invalid statement, with a kind that callers can
// branch on; a duplicate key is told apart from a syntax error.
TEST_F(ConnectionTest, ErrorsAreReportedNotThrown)
{
    EXPECT_FALSE(db().exec(QStringLiteral("SELEC nonsense")));
    EXPECT_EQ(db().lastErrorKind(), Connection::ErrorKind::Other);
    EXPECT_FALSE(db().lastError().isEmpty());
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.alltypes (nr) VALUES (1)")));
    EXPECT_FALSE(db().exec(QStringLiteral("INSERT INTO main.alltypes (nr) VALUES (1)")));
    EXPECT_EQ(db().lastErrorKind(), Connection::ErrorKind::Constraint);
    // An unknown table already shows when the statement is prepared, so a caller has to ask
    // isValid before binding or running it.
    EXPECT_FALSE(db().prepare(QStringLiteral("SELECT * FROM missing"))->isValid());
    EXPECT_FALSE(db().exec(QStringLiteral("SELECT ?"), {1, 2})); // more values than places
}

// Goes both ways: from a field definition to the declared SQL type, and from that text back to
// letter, width and decimals. Column types of query results depend on the way back.
TEST(Catalogue, DeclaredTypesCarryTypeWidthAndDecimals)
{
    struct Case
    {
        FieldDef f;
        const char *declared;
    } cases[] = {
        {{QStringLiteral("a"), u'C', 30, 0}, "CHAR(30)"}, {{QStringLiteral("a"), u'N', 8, 2}, "NUMERIC(8,2)"},
        {{QStringLiteral("a"), u'Y', 0, 0}, "CURRENCY"},  {{QStringLiteral("a"), u'D', 0, 0}, "DATE"},
        {{QStringLiteral("a"), u'T', 0, 0}, "DATETIME"},  {{QStringLiteral("a"), u'L', 0, 0}, "LOGICAL"},
        {{QStringLiteral("a"), u'M', 0, 0}, "CLOB"},      {{QStringLiteral("a"), u'I', 4, 0}, "INTEGER"},
        {{QStringLiteral("a"), u'X', 0, 0}, "TEXT"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.f.sqliteType(), QString::fromLatin1(c.declared));
        // Starting at -1 shows whether the outputs are written: the decimals are compared for
        // every type, so even DATE has to set them to 0.
        int w = -1, d = -1;
        EXPECT_EQ(fieldTypeOfDeclared(c.f.sqliteType(), &w, &d), c.f.type) << c.declared;
        if (c.f.type == u'C' || c.f.type == u'N') {
            EXPECT_EQ(w, c.f.width);
        }
        EXPECT_EQ(d, c.f.decimals);
    }
    // Key tables are part of the catalogue; invalid definitions are refused.
    const TableDef *ids = Catalogue::instance().table(QStringLiteral("IDS"));
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->field(QStringLiteral("returnids"))->width, 254);
    EXPECT_EQ(Catalogue::instance().table(QStringLiteral("sysids"))->scope, TableScope::System);
    TableDef bad;
    bad.name = QStringLiteral("x; drop table ids");
    bad.fields = {{QStringLiteral("a"), u'C', 1, 0}};
    // Table names end up in SQL text, so a name that is not an identifier must be refused. The
    // next check uses a valid name, which leaves the repeated field as the reason for refusal.
    EXPECT_FALSE(Catalogue::instance().addTable(bad));
    bad.name = QStringLiteral("ok");
    bad.fields.append({QStringLiteral("a"), u'C', 1, 0});
    EXPECT_FALSE(Catalogue::instance().addTable(bad)); // duplicate field
    EXPECT_FALSE(Catalogue::instance().addDataId({QStringLiteral("k"), QStringLiteral("kind")}));
}

// Texts that repeat down a column, change, turn empty or null read as stored, and a
// text column holding a number reads as its text.
TEST_F(ConnectionTest, RepeatedTextsOfAColumnReadAsStored)
{
    // Column x has no declared type, so it holds whatever it is given: 0 and 1 in turn, then a
    // text in the last row.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE main.wdh (n INTEGER, t CHAR(10), x)")));
    // The sequence covers each kind of step from one row to the next: same text, longer text with
    // the same beginning, empty, null, back to an earlier text, and two bytes of UTF-8 instead of
    // one. A reader that reuses the previous row's text must notice each change.
    const QList<Value> texts = {
        Value(QStringLiteral("a")), Value(QStringLiteral("a")), Value(QStringLiteral("ab")),
        Value(QString()),           Value(QString()),           Value(),
        Value(QStringLiteral("a")), Value(QStringLiteral("ä")), Value(QStringLiteral("ä"))};
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.wdh VALUES (?, ?, ?)"), {i, texts[i], i % 2}));
    // The number 12 goes into a CHAR column, whose text affinity makes SQLite store it as '12'. n
    // = 99 sorts this row last.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.wdh VALUES (99, 12, 'a')")));
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT t, x FROM main.wdh ORDER BY n"), {}, r));
    ASSERT_EQ(r.size(), texts.size() + 1);
    for (int i = 0; i < texts.size(); ++i) {
        // Null and empty both turn into an empty string, so nullness is compared separately.
        EXPECT_EQ(r.rows[i][0].isNull(), texts[i].isNull()) << i;
        EXPECT_EQ(r.rows[i][0].toString(), texts[i].toString()) << i;
        EXPECT_EQ(r.rows[i][1].toInt(), i % 2) << i;
    }
    EXPECT_EQ(r.rows.last()[0].toString(), QStringLiteral("12"));
    EXPECT_TRUE(r.rows.last()[0].isString());
    EXPECT_EQ(r.rows.last()[1].toString(), QStringLiteral("a"));
}

// A bound text is stored as its UTF-8, whatever its characters and length: short ones
// and long ones, one to four bytes to a character, and a lone surrogate as Qt writes it.
TEST_F(ConnectionTest, BoundTextsAreStoredAsTheirUtf8)
{
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE main.txt (n INTEGER, t TEXT)")));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Lengths in characters and in bytes differ on purpose: 128 times ä is 256 bytes, 127 letters
    // and the emoji are 129 UTF-16 units but 131 bytes, and 500 euro signs are 1500 bytes. A
    // buffer sized by the character count would be too small for them.
    const QList<QString> texts = {QString(),
                                  QStringLiteral("a"),
                                  QStringLiteral("Müller-Lüdenscheidt ß"),
                                  QStringLiteral("€ 12,50 – \u20AC"),
                                  QStringLiteral("Kind ") + emoji,
                                  QString(1, QChar(0xD800)) + QStringLiteral("x"),
                                  QString(128, u'ä'),
                                  QString(127, u'a') + emoji,
                                  QString(129, u'x'),
                                  QString(500, QChar(0x20AC))};
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.txt VALUES (?, ?)"), {i, Value(texts[i])}))
            << db().lastError().toStdString();
    QueryResult r;
    // hex shows the stored bytes themselves, so a mistake in writing cannot be cancelled out by
    // the same mistake in reading.
    ASSERT_TRUE(db().query(QStringLiteral("SELECT hex(t), t FROM main.txt ORDER BY n"), {}, r));
    ASSERT_EQ(r.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        // toHex writes lower-case digits and SQLite's hex upper-case ones, hence the conversion.
        EXPECT_EQ(r.rows[i][0].toString(), QString::fromLatin1(texts[i].toUtf8().toHex().toUpper())) << i;
        // Qt replaces a lone surrogate when it encodes to UTF-8, so that text cannot come back as
        // it was; its stored bytes are still compared above.
        if (!texts[i].contains(QChar(0xD800))) {
            EXPECT_EQ(r.rows[i][1].toString(), texts[i]) << i;
        }
    }
}

// A statement run row after row stores each row's own texts and dates, whether a text
// grows or shrinks from one row to the next, and a row run again without new values
// stores the values bound last.
TEST_F(ConnectionTest, AStatementRunRowAfterRowStoresEachRowsValues)
{
    // From row to row the names have 1, 15, 16, 0 and 3 characters and the memos 300, 4, 0, 129
    // and 1, so a buffer kept between runs both grows and shrinks. Remains of a longer text would
    // show in the shorter one after it.
    const struct
    {
        QString name, memo;
        QDate datum;
    } rows[] = {
        {QStringLiteral("a"), QString(300, u'x'), QDate(2025, 1, 31)},
        {QString(15, u'b'), QStringLiteral("kurz"), QDate()},
        {QString(16, u'ü'), QString(), QDate(1999, 12, 31)},
        {QString(), QString(129, QChar(0x20AC)), QDate(2025, 2, 1)},
        {QStringLiteral("Zoë"), QStringLiteral("z"), QDate(2025, 2, 2)},
    };
    auto ins = db().prepare(
        QStringLiteral("INSERT INTO main.alltypes (nr, name, notiz, datum) VALUES (?, ?, ?, ?)"));
    ASSERT_TRUE(ins->isValid());
    int nr = 0;
    for (const auto &row : rows) {
        ASSERT_TRUE(ins->bind(1, ++nr));
        ASSERT_TRUE(ins->bind(2, row.name));
        ASSERT_TRUE(ins->bind(3, Value::memo(row.memo)));
        ASSERT_TRUE(ins->bind(4, row.datum));
        ASSERT_TRUE(ins->exec()) << db().lastError().toStdString();
    }
    // reset with false keeps the bound values. Just nr is bound anew, since it is the key and must
    // differ; name, memo and date stay those of the fifth row.
    ins->reset(false);
    ASSERT_TRUE(ins->bind(1, ++nr));
    ASSERT_TRUE(ins->exec()) << db().lastError().toStdString();
    // This is the reset of the smart pointer, which lets go of the statement, unlike the
    // statement's own reset called with an arrow above.
    ins.reset();
    QueryResult r;
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT name, notiz, datum FROM main.alltypes ORDER BY nr"), {}, r));
    ASSERT_EQ(r.size(), nr);
    for (int i = 0; i < nr; ++i) {
        // Six rows were stored from five entries: index 5 is cut to 4, so the extra row is
        // compared with the last entry.
        const auto &want = rows[std::min(i, int(std::size(rows)) - 1)];
        EXPECT_EQ(r.rows[i][0].toString(), want.name) << i;
        EXPECT_EQ(r.rows[i][1].toString(), want.memo) << i;
        EXPECT_EQ(r.rows[i][2].toDate(), want.datum) << i;
    }
}

// A place bound again holds the value bound last, whatever was bound there in between:
// a text or a number bound again as it was, after a null, another kind of value, an
// empty date or cleared bindings.
TEST_F(ConnectionTest, APlaceBoundAgainHoldsTheValueBoundLast)
{
    const QDate day(2025, 12, 24);
    const QDateTime stamp(day, QTime(10, 0));
    // The order is what matters here: each entry is checked against what the entries before it
    // left in the place. A connection that skips binding an unchanged value must not take 7 for
    // '7', nor a date for the text that looks like it, and must forget what it knew once the
    // bindings are cleared.
    const struct
    {
        Value value;
        bool clearFirst; // the bindings cleared before this bind
        const char *holds;
    } binds[] = {
        {Value(QStringLiteral("Kind")), false, "'Kind'"},
        {Value(QStringLiteral("Kind")), false, "'Kind'"},
        {Value(), false, "NULL"},
        {Value(QStringLiteral("Kind")), false, "'Kind'"},
        {Value(QStringLiteral("Kind")), true, "'Kind'"},
        {Value(7), false, "7"},
        {Value(7), false, "7"},
        {Value(7.5), false, "7.5"},
        {Value(7), false, "7"},
        {Value(), false, "NULL"},
        {Value(7), false, "7"},
        {Value(7), true, "7"},
        {Value(QStringLiteral("7")), false, "'7'"},
        {Value(7), false, "7"},
        {Value(true), false, "1"},
        {Value(Money::fromUnits(1)), false, "1"},
        {Value(day), false, "'2025-12-24'"},
        {Value(QDate()), false, "''"},
        {Value(day), false, "'2025-12-24'"},
        {Value(QStringLiteral("2025-12-24")), false, "'2025-12-24'"},
        {Value(day), true, "'2025-12-24'"},
        {Value(stamp), false, "'2025-12-24 10:00:00'"},
        {Value(QDateTime()), false, "''"},
        {Value(stamp), false, "'2025-12-24 10:00:00'"},
        {Value(stamp), true, "'2025-12-24 10:00:00'"},
    };
    // quote shows the storage class as well as the value: texts in quotes, numbers bare and null
    // as NULL, so '7' and 7 cannot be confused.
    auto st = db().prepare(QStringLiteral("SELECT quote(?)"));
    ASSERT_TRUE(st->isValid());
    int i = 0;
    for (const auto &b : binds) {
        // Clearing sets the place to null in SQLite. If the following equal value were taken as
        // already bound, the result would be NULL.
        if (b.clearFirst)
            st->reset(true);
        ASSERT_TRUE(st->bind(1, b.value)) << i;
        ASSERT_TRUE(st->exec()) << db().lastError().toStdString();
        ASSERT_TRUE(st->next()) << i;
        EXPECT_EQ(st->value(0).toString(), QString::fromLatin1(b.holds)) << i;
        ++i;
    }
    // Texts made one after another, each gone after its bind (where the next may take
    // its room), are each bound as they read.
    for (int n = 1; n <= 20; ++n) {
        // The texts differ in each pass and also in length: 777 for the first, 141414 for the
        // second. Equal storage addresses therefore cannot stand for equal texts.
        const QString text = QString::number(n * 7).repeated(3);
        ASSERT_TRUE(st->bind(1, Value(QString(text))));
        ASSERT_TRUE(st->exec() && st->next());
        EXPECT_EQ(st->value(0).toString(), u'\'' + text + u'\'') << n;
    }
}

TEST_F(ConnectionTest, AColumnNameTheResultLacksFailsTheTestThatReadsIt)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.alltypes (nr, name) VALUES (1, 'Anna')")))
        << db().lastError().toStdString();
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT nr, name FROM main.alltypes"), {}, r));
    // Column names are found regardless of case, so NAME reads the column name without a report.
    EXPECT_TRUE(
        failuresOf([&] { EXPECT_EQ(r.value(0, QStringLiteral("NAME")).toString(), u"Anna"); }).isEmpty());
    // The misspelt read yields null, so the expectation inside holds, and the one failure
    // collected comes from the read itself. Without it a typing error would pass as an empty
    // value.
    const QStringList misspelt =
        failuresOf([&] { EXPECT_TRUE(r.value(0, QStringLiteral("nmae")).isNull()); });
    ASSERT_EQ(misspelt.size(), 1);
    EXPECT_TRUE(misspelt.first().contains(u"nmae")) << misspelt.first().toStdString();
    // A reader that probes for a column that may be missing says so.
    EXPECT_TRUE(failuresOf([&] {
                    // notiz exists in the table but not in this result, so the given default comes
                    // back, and no failure is reported.
                    EXPECT_EQ(r.valueOr(0, QStringLiteral("notiz"), Value(QStringLiteral("-"))).toString(),
                              u"-");
                    EXPECT_EQ(r.valueOr(0, QStringLiteral("name")).toString(), u"Anna");
                }).isEmpty());
    // A statement read by name the same.
    auto st = db().prepare(QStringLiteral("SELECT nr, name FROM main.alltypes"));
    ASSERT_TRUE(st->exec() && st->next());
    EXPECT_EQ(failuresOf([&] { EXPECT_TRUE(st->value(QStringLiteral("nmae")).isNull()); }).size(), 1);
    // Without a default of its own, valueOr gives null for the missing column.
    EXPECT_TRUE(failuresOf([&] { EXPECT_TRUE(st->valueOr(QStringLiteral("nmae")).isNull()); }).isEmpty());
}

// The shape a business object opens its table by is kept, and forgotten exactly when a
// statement changes a table of that name or the databases attached.
TEST_F(ConnectionTest, TableShapesAreKeptUntilAStatementChangesThatTable)
{
    Connection &c = db();
    // The first question reads the shape from the database; the later ones compare with this
    // result to tell whether it was kept or read anew.
    const auto first = c.tableShape(QStringLiteral("alltypes"), QStringLiteral("main"));
    ASSERT_TRUE(first->exists);
    EXPECT_EQ(first->columns.size(), 8);
    EXPECT_EQ(c.tableShape(QStringLiteral("ALLTYPES"), QStringLiteral("main")), first);

    // Statements of other tables, indexes and plain writes keep it.
    const QStringList keep = {
        QStringLiteral("CREATE TEMP TABLE cur_other (a INTEGER)"),
        QStringLiteral("DROP TABLE IF EXISTS temp.cur_other"),
        QStringLiteral("CREATE INDEX main.alltypes_name ON alltypes (name)"),
        QStringLiteral("INSERT INTO main.alltypes (nr, name) VALUES (1, 'create table alltypes')"),
        QStringLiteral("  /* alter table alltypes */ UPDATE main.alltypes SET name = 'x'"),
    };
    // The insert and the update carry the words of a table change in a text and in a comment.
    // Searching the SQL for such words would drop the shape without need; what the statement
    // really does has to decide.
    for (const QString &sql : keep) {
        ASSERT_TRUE(c.exec(sql)) << qPrintable(sql);
        EXPECT_EQ(c.tableShape(QStringLiteral("alltypes"), QStringLiteral("main")), first) << qPrintable(sql);
    }

    // A column added is seen by the next object that opens the table.
    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE main.alltypes ADD COLUMN extra CHAR(5)")));
    const auto altered = c.tableShape(QStringLiteral("alltypes"), QStringLiteral("main"));
    EXPECT_NE(altered, first);
    // The eight fields of the definition and the added one.
    EXPECT_EQ(altered->columns.size(), 9);

    // Also through a prepared statement, and as the second statement of a script.
    auto st = c.prepare(QStringLiteral("DROP TABLE \"main\".\"alltypes\""));
    ASSERT_TRUE(st->isValid());
    // Here the table disappears with the run, so the shape must be dropped on this path as well as
    // through a direct exec.
    ASSERT_TRUE(st->exec());
    // A missing table still yields a shape that can be read, with exists false.
    EXPECT_FALSE(c.tableShape(QStringLiteral("alltypes"), QStringLiteral("main"))->exists);
    ASSERT_TRUE(Catalogue::createTable(db(), allTypesTable(), QStringLiteral("main")));
    const auto made = c.tableShape(QStringLiteral("alltypes"), QStringLiteral("main"));
    ASSERT_TRUE(made->exists);
    // The drop hides behind a first statement, a line comment and a line break, is written in
    // lower case and quotes the name with brackets.
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT 1; -- next\n drop table if exists main.[alltypes]")));
    EXPECT_FALSE(c.tableShape(QStringLiteral("alltypes"), QStringLiteral("main"))->exists);
}

TEST_F(ConnectionTest, TextsRunForEveryRecordStayPreparedAfterManyTextsRunOnce)
{
    // A session runs many texts once (tables made, settings read) before the few it runs
    // for every record written: those few must still find their statements prepared.
    auto &c = static_cast<SqliteConnection &>(db());
    // The number is part of the text, so these are 100 different statements to keep, not one run
    // 100 times.
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.alltypes (nr, name) VALUES (%1, 'n%1')").arg(i)));
    // Walks the statements that SQLite holds open on this connection; a null start gives the first
    // one. The text must match exactly, since sqlite3_sql returns it as it was prepared.
    const auto prepared = [&](const char *text) {
        for (sqlite3_stmt *st = sqlite3_next_stmt(c.handle(), nullptr); st;
             st = sqlite3_next_stmt(c.handle(), st))
            if (qstrcmp(sqlite3_sql(st), text) == 0)
                return true;
        return false;
    };
    // The outer transaction makes each record's Transaction an inner level. As each one is closed
    // before the next opens, all three use the same savepoint name and thus the same texts.
    ASSERT_TRUE(c.begin());
    for (int nr = 1; nr <= 3; ++nr) {
        Transaction record(c);
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE main.alltypes SET name = 'ş' WHERE nr = ?"), {nr}));
        ASSERT_TRUE(record.commit());
    }
    EXPECT_TRUE(prepared("SAVEPOINT kita_sp1"));
    EXPECT_TRUE(prepared("RELEASE kita_sp1"));
    ASSERT_TRUE(c.commit());

    // A text given up for them (the first one run) runs again as before.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM main.alltypes WHERE nr = 1")));
    // This is letter for letter the first text of the loop above. Row 1 was deleted just before,
    // so its key is free again and the count returns to 100.
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO main.alltypes (nr, name) VALUES (1, 'n1')")));
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM main.alltypes")).toInt(), 100);
    // Rows 2 and 3 keep the updated name, row 1 is new and row 4 was not touched. The inner query
    // sorts first so that the names are joined in the order of nr.
    EXPECT_EQ(c.selectValue(QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM main.alltypes "
                                           "WHERE nr <= 4 ORDER BY nr)")),
              Value(QStringLiteral("n1,ş,ş,n4")));
}

TEST(Catalogue, IdentifiersAreLettersDigitsAndUnderscoresOnly)
{
    // Letters mean ASCII letters: the dotless ı and ß are refused, though Unicode counts them as
    // letters. The name ending in a line break is there because a pattern ending in $ can match
    // just before it.
    const std::pair<const char *, bool> cases[] = {
        {"kind", true},     {"_tmp1", true},  {"KIND_2", true},  {"", false},       {"1kind", false},
        {"kind nr", false}, {"kind;", false}, {"kind\n", false}, {"k\"ind", false}, {"kınd", false},
        {"ß", false},       {"a-b", false},   {"a.b", false},    {"x", true},       {"Z9", true}};
    // The literals hold UTF-8, so they are decoded as such; read as Latin-1, ß would become two
    // other characters.
    for (const auto &[name, ok] : cases)
        EXPECT_EQ(Catalogue::isIdentifier(QString::fromUtf8(name)), ok) << name;
}
