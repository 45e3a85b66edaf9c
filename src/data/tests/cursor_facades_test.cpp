/*
 * Tests the cursor layer: named result sets that live in the connection as writable tables, and
 * the helper functions built on them. The fixture registers and fills a client table, kind, and a
 * system table, codes, whose rows hold awkward values such as quotes, wildcards, blanks and an
 * empty date. The t... helpers take no connection but work on the current session, so some tests
 * switch sessions with ScopedSession. Table names with %d and %s are mapped to the schemas main
 * and sys. Most helpers answer failure with false, 0 or a default instead of stopping, and the
 * tests check these answers as closely as the results.
 */
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/tables.h"
#include "support/catalogueentries.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class CursorFacadeTest : public ClientFixture
{
protected:
    // Each table needs two steps: the catalogue entry, which tells the helpers its fields and
    // types, and the creation in the database itself.
    void SetUp() override
    {
        ClientFixture::SetUp();
        TableDef kind;
        kind.name = QStringLiteral("kind");
        kind.fields = {{QStringLiteral("kindnr"), u'I', 4, 0},
                       {QStringLiteral("name"), u'C', 30, 0},
                       {QStringLiteral("gebdat"), u'D', 0, 0},
                       {QStringLiteral("beitrag"), u'Y', 0, 0}};
        kind.keyField = QStringLiteral("kindnr");
        ASSERT_TRUE(entries.addTable(kind));
        // Makes "ki" a known data id, which tsqlexec() asks for; "zz" is deliberately left
        // unknown.
        ASSERT_TRUE(entries.addDataId({QStringLiteral("ki"), QStringLiteral("kind")}));
        ASSERT_TRUE(Catalogue::createTable(db(), kind, QStringLiteral("main")));
        TableDef code;
        code.name = QStringLiteral("codes");
        // The scope belongs with the schema used below: a system table lies in sys and is
        // addressed with %s.
        code.scope = TableScope::System;
        code.fields = {{QStringLiteral("id"), u'C', 6, 0}, {QStringLiteral("bez"), u'C', 30, 0}};
        ASSERT_TRUE(entries.addTable(code));
        ASSERT_TRUE(Catalogue::createTable(db(), code, QString::fromLatin1(Session::kSystemSchema)));

        // The names test quoting and LIKE: "50%" and "a_b" contain wildcards and would, if not
        // escaped, also match "50 Prozent" and "axb". Row 3 has no date.
        const struct
        {
            int nr;
            const char *name;
            QDate geb;
            qint64 cents;
        } rows[] = {{1, "O'Brien", QDate(2020, 3, 1), 12345},
                    {2, "50%", QDate(2021, 5, 2), 100},
                    {3, "50 Prozent", QDate(), 0},
                    {4, "a_b", QDate(2019, 1, 1), 1},
                    {5, "axb", QDate(2019, 1, 2), 2}};
        for (const auto &r : rows)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kind VALUES (?, ?, ?, ?)"),
                                  {r.nr, r.name, r.geb, Money::fromCents(r.cents)}));
        // Trailing blanks in a key are to be ignored and leading ones are not; '5' is a text key
        // that a number must find.
        for (const auto &[id, bez] :
             {std::pair{"A1   ", "mit Blanks"}, std::pair{" A2", "führendes Blank"}, std::pair{"5", "fünf"}})
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.codes VALUES (?, ?)"), {id, bez}));
    }

    QString names(const SqlCondition &cond)
    {
        if (cond.text.isEmpty())
            return QStringLiteral("<none>");
        QueryResult r;
        if (!db().query(
                QStringLiteral("SELECT group_concat(name, '|') FROM (SELECT name FROM main.kind WHERE ") +
                    db().preparecmd(cond.text) + QStringLiteral(" ORDER BY kindnr)"),
                cond.params, r))
            return db().lastError();
        // group_concat over no rows yields NULL; the default turns it into an empty string.
        return r.first(QString()).toString();
    }

    CatalogueEntries entries;
};

} // namespace

TEST_F(CursorFacadeTest, CursorsAreTypedJoinableAndWritable)
{
    // doppelt is computed and so has no declared column type; the hint 'Y' makes it come back as
    // money. The other columns get their types without a hint.
    ASSERT_TRUE(cursor::create(
        db(), QStringLiteral("curKind"),
        QStringLiteral(
            "SELECT kindnr, name, gebdat, beitrag, beitrag * 2 AS doppelt FROM main.kind WHERE kindnr <= ?"),
        {2}, {{QStringLiteral("doppelt"), u'Y'}}));
    // Cursor names ignore case: the cursor was created as curKind and is read as curkind and
    // CURKIND.
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curkind")), 2);
    QueryResult r;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("CURKIND"), r));
    EXPECT_EQ(r.value(0, QStringLiteral("beitrag")), Value(Money::fromCents(12345)));
    EXPECT_EQ(r.value(0, QStringLiteral("doppelt")), Value(Money::fromCents(24690)));
    EXPECT_EQ(r.value(1, QStringLiteral("gebdat")), Value(QDate(2021, 5, 2)));
    EXPECT_EQ(r.value(0, QStringLiteral("name")), Value("O'Brien"));

    // Writable, and joined with a table in a later query.
    ASSERT_TRUE(cursor::append(db(), QStringLiteral("curkind"),
                               {{QStringLiteral("kindnr"), 4}, {QStringLiteral("name"), "neu"}}));
    // Field names become part of the statement and cannot be bound, so one that is not a plain
    // name is refused.
    EXPECT_FALSE(cursor::append(db(), QStringLiteral("curkind"), {{QStringLiteral("x; drop"), 1}}));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE curkind SET name = 'geändert' WHERE kindnr = 2")));
    // Rows 1, 2 and 4 meet in the join. The table still has '50%' and 'a_b', so changes to the
    // cursor do not reach the table it came from.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT group_concat(k.name || '/' || c.name) FROM main.kind k "
                                              "JOIN curkind c ON c.kindnr = k.kindnr")),
              Value("O'Brien/O'Brien,50%/geändert,a_b/neu"));

    // A cursor replaced by a query over itself.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("curkind"),
                               QStringLiteral("SELECT * FROM curkind WHERE kindnr > 1")));
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curkind")), 2);
    // Field 3 is beitrag; its money type survives the second copy.
    EXPECT_EQ(cursor::fields(db(), QStringLiteral("curkind")).at(3).type, u'Y');

    // A failed query leaves no cursor of that name.
    EXPECT_FALSE(
        cursor::create(db(), QStringLiteral("curkind"), QStringLiteral("SELECT nix FROM main.kind")));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curkind")));
    EXPECT_FALSE(cursor::create(db(), QStringLiteral("bad name"), QStringLiteral("SELECT 1")));
}

TEST_F(CursorFacadeTest, CursorHelpersCloseEmptyCursors)
{
    // The return value says whether there are rows, not whether the cursor was made.
    EXPECT_FALSE(tGetCursor(QStringLiteral("curLeer"),
                            QStringLiteral("SELECT * FROM %d\\kind WHERE kindnr = ?"), {99}));
    EXPECT_TRUE(cursor::exists(db(), QStringLiteral("curleer"))); // the empty cursor exists
    EXPECT_FALSE(tiscursor(QStringLiteral("curLeer")));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curleer"))); // and is closed by tiscursor

    // {} stands for the empty date, which row 3 has.
    ASSERT_TRUE(
        tGetCursor(QStringLiteral("curVoll"), QStringLiteral("SELECT * FROM %d\\kind WHERE gebdat = {}")));
    EXPECT_TRUE(tiscursor(QStringLiteral("curvoll")));
    EXPECT_TRUE(notemptycursor(QStringLiteral("curvoll")));
    EXPECT_TRUE(cursor::exists(db(), QStringLiteral("curvoll")));
    EXPECT_TRUE(tclose(QStringLiteral("curvoll")));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curvoll")));
    // Asking for a name that was never opened gives false, without an error.
    EXPECT_FALSE(tiscursor(QStringLiteral("nieoffen")));

    // Unlike tGetCursor(), this one closes an empty result itself, so false here also means that
    // no cursor is left.
    EXPECT_FALSE(tSQLCursor(QStringLiteral("c2"), QStringLiteral("SELECT * FROM %d\\kind WHERE name == ?"),
                            {"fehlt"}));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("c2")));
    EXPECT_TRUE(
        tSQLCursor(QStringLiteral("c2"), QStringLiteral("SELECT * FROM %d\\kind WHERE name == ?"), {"a_b"}));

    // tcopyStructure: an empty cursor with the source's columns.
    EXPECT_TRUE(tcopyStructure(QStringLiteral("c2"), QStringLiteral("c3"), true));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("c2")));
    EXPECT_EQ(cursor::count(db(), QStringLiteral("c3")), 0);
    EXPECT_EQ(cursor::fields(db(), QStringLiteral("c3")).size(), 4);
    // The last argument is the message shown when the source does not exist; no other call in this
    // test has shown one.
    EXPECT_FALSE(tcopyStructure(QStringLiteral("fehlt"), QStringLiteral("c4"), false,
                                QStringLiteral("Keine Vorlage")));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Keine Vorlage")});
}

TEST_F(CursorFacadeTest, SelectValueTallyAndExec)
{
    EXPECT_EQ(tselectValue(QStringLiteral("name"), QStringLiteral("%d\\kind"), QStringLiteral("kindnr = ?"),
                           "", {2}),
              Value("50%"));
    // No row matches 9, so the given default comes back. An unknown column, further down, is
    // answered the same way.
    EXPECT_EQ(tselectValue(QStringLiteral("name"), QStringLiteral("%d\\kind"), QStringLiteral("kindnr = ?"),
                           "keins", {9}),
              Value("keins"));
    EXPECT_EQ(tselectValue(QStringLiteral("bez"), QStringLiteral("%s\\codes"), QString(), "x"),
              Value("mit Blanks"));
    EXPECT_EQ(tselectValue(QStringLiteral("nix"), QStringLiteral("%d\\kind"), QString(), "def"),
              Value("def"));

    // Four of the five rows have a date.
    EXPECT_EQ(tselectTally(QStringLiteral("*"), QStringLiteral("%d\\kind"), QStringLiteral("gebdat != {}")),
              4);
    // The years are 2020, 2021, 2019 and 2019, so three distinct ones. Both year() and empty() are
    // accepted, also with a table alias.
    EXPECT_EQ(tselectTally(QStringLiteral("distinct year(gebdat)"), QStringLiteral("%d\\kind k"),
                           QStringLiteral("!empty(k.gebdat)")),
              3);
    // A missing table counts as 0 and cannot be told from an empty one.
    EXPECT_EQ(tselectTally(QStringLiteral("*"), QStringLiteral("%d\\fehlt"), QString()), 0);

    EXPECT_TRUE(tsqlexec(QStringLiteral("ki"),
                         QStringLiteral("UPDATE %d\\kind SET name = ? WHERE kindnr = ?"), {"neu", 5}));
    // The statement is valid but touches no row, and that too is reported as false.
    EXPECT_FALSE(tsqlexec(QStringLiteral("ki"),
                          QStringLiteral("UPDATE %d\\kind SET name = ? WHERE kindnr = ?"), {"neu", 77}));
    // With an unknown data id the DELETE is not run; the count of 5 after it proves that. An empty
    // expression counts rows, as "*" does.
    EXPECT_FALSE(tsqlexec(QStringLiteral("zz"), QStringLiteral("DELETE FROM %d\\kind")));
    EXPECT_EQ(tselectTally(QString(), QStringLiteral("%d\\kind"), QString()), 5);
}

TEST_F(CursorFacadeTest, TableNamesMapToSchemas)
{
    // transformed keeps the schema and eliminated drops it. Quotes around a name and a .dbf ending
    // disappear, either slash is accepted, and %g gives no schema. The last case shows that text
    // inside a string literal is left alone.
    struct Case
    {
        const char *in, *transformed, *eliminated;
    } cases[] = {
        {"%d\\kind k", "main.kind k", "kind k"},
        {"%s\\sysman", "sys.sysman", "sysman"},
        {"\"%d\\kind\" k JOIN %s\\codes c ON c.id = k.name", "main.kind k JOIN sys.codes c ON c.id = k.name",
         "kind k JOIN codes c ON c.id = k.name"},
        {"%d/kind.dbf", "main.kind", "kind"},
        {"%g\\gruppe", "gruppe", "gruppe"},
        {"kind WHERE name LIKE '%d\\x'", "kind WHERE name LIKE '%d\\x'", "kind WHERE name LIKE '%d\\x'"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(transformTableName(QString::fromUtf8(c.in)), QString::fromUtf8(c.transformed)) << c.in;
        EXPECT_EQ(eliminatePath(QString::fromUtf8(c.in)), QString::fromUtf8(c.eliminated)) << c.in;
    }
}

TEST_F(CursorFacadeTest, ExclusiveOpenFailsQuietlyWhileAnotherSessionHoldsTheTable)
{
    // Both sessions open the same directories, so their claims on a table meet.
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));

    ASSERT_TRUE(topen(QStringLiteral("%d\\kind")));
    // The same table opened again under a second alias; each alias is closed on its own further
    // down.
    ASSERT_TRUE(topenagain(QStringLiteral("%d\\kind"), QStringLiteral("kind2")));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM kind2")), Value(qint64(5)));
    {
        // Makes the other session the current one up to the end of the block, since topen() and
        // its relatives take no session.
        ScopedSession in(&other);
        EXPECT_FALSE(topenexcl(QStringLiteral("%d\\kind")));
        EXPECT_TRUE(topen(QStringLiteral("%d\\kind"))); // shared beside shared
        EXPECT_TRUE(topenexcl(QStringLiteral("%s\\codes")));
        EXPECT_FALSE(topenexcl(QStringLiteral("%d\\fehlt")));
    }
    EXPECT_FALSE(topen(QStringLiteral("%s\\codes"))); // held exclusively by the other session
    // Both aliases have to go before the first session has given up the table.
    EXPECT_TRUE(tclose(QStringLiteral("kind")));
    EXPECT_TRUE(tclose(QStringLiteral("kind2")));
    {
        ScopedSession in(&other);
        EXPECT_TRUE(topenexcl(QStringLiteral("%d\\kind"))); // its own shared open is given up
        EXPECT_TRUE(tclose(QStringLiteral("codes")));
    }
    // The roles are now swapped: the other session holds kind exclusively, while codes is free
    // again.
    EXPECT_FALSE(topen(QStringLiteral("%d\\kind")));
    EXPECT_TRUE(topen(QStringLiteral("%s\\codes")));
    // Closing a session releases what it held, so the exclusive open that follows succeeds.
    other.close();
    EXPECT_TRUE(topenexcl(QStringLiteral("%d\\kind")));
    // A refused open is told by the return value alone; the user was asked nothing.
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(CursorFacadeTest, LookforBindsKeysAndIgnoresTrailingBlanks)
{
    // An empty type means that the result has the field's own type, while u'C' asks for text,
    // turning 1 into "1". If nothing is found, the answer is that type's empty value: Money() for
    // beitrag, an empty text for bez or for an unknown field.
    struct Case
    {
        const char *table;
        Value key;
        const char *field, *keyField;
        QChar type;
        Value expected;
    } cases[] = {
        {"%s\\codes", "A1", "bez", "id", QChar(), Value("mit Blanks")},
        {"%s\\codes", "A1  ", "bez", "id", QChar(), Value("mit Blanks")},
        {"%s\\codes", "A", "bez", "id", QChar(), Value("")},  // no prefix match
        {"%s\\codes", "A2", "bez", "id", QChar(), Value("")}, // leading blanks count
        {"%s\\codes", " A2", "bez", "id", QChar(), Value("führendes Blank")},
        {"%s\\codes", 5, "bez", "id", QChar(), Value("fünf")}, // a number against a text key
        {"%s\\codes", "x' OR '1'='1", "bez", "id", QChar(), Value("")},
        {"%d\\kind", 2, "name", "kindnr", QChar(), Value("50%")},
        {"%d\\kind", 2.0, "beitrag", "kindnr", QChar(), Value(Money::fromCents(100))},
        {"%d\\kind", 9, "beitrag", "kindnr", QChar(), Value(Money())},
        {"%d\\kind", 1, "gebdat", "kindnr", QChar(), Value(QDate(2020, 3, 1))},
        {"%d\\kind", 1, "kindnr", "kindnr", u'C', Value("1")},
        {"%d\\kind", 0, "name", "kindnr", QChar(), Value("")}, // empty key
        {"%d\\kind", 1, "nix", "kindnr", QChar(), Value("")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookfor(QString::fromUtf8(c.table), c.key, QString::fromUtf8(c.field),
                          QString::fromUtf8(c.keyField), c.type),
                  c.expected)
            << c.table << " " << c.key.toString().toStdString();
}

TEST_F(CursorFacadeTest, WhereListsBindTheirValues)
{
    // The list is split at commas and each item loses its outer blanks. The quote needs no
    // doubling because the items are bound.
    EXPECT_EQ(names(BuildWhereIn(QStringLiteral("O'Brien, 50% ,a_b"), QStringLiteral("name"))),
              QStringLiteral("O'Brien|50%|a_b"));
    EXPECT_EQ(names(BuildWhereIn(QStringLiteral("O'Brien"), QStringLiteral("name"))),
              QStringLiteral("O'Brien"));
    // One placeholder per item, and a field name qualified with an alias is allowed.
    EXPECT_EQ(BuildWhereIn(QStringLiteral("a,b"), QStringLiteral("k.name")).text,
              QStringLiteral("k.name IN (?, ?)"));
    EXPECT_EQ(names(BuildWhereIn(QStringLiteral("x') OR ('1'='1"), QStringLiteral("name"))), QString());
    // A list without a real item gives an empty condition, not one that matches everything. So
    // does a field that is not a plain name, as in the next check.
    EXPECT_EQ(names(BuildWhereIn(QStringLiteral(" , "), QStringLiteral("name"))), QStringLiteral("<none>"));
    EXPECT_EQ(names(BuildWhereIn(QStringLiteral("a"), QStringLiteral("name) OR (1"))),
              QStringLiteral("<none>"));

    // BuildWhereOr() searches with LIKE, but % and _ in an item stand for themselves: "50%" does
    // not find "50 Prozent", nor "a_b" find "axb".
    EXPECT_EQ(names(BuildWhereOr(QStringLiteral("50%"), QStringLiteral("name"))), QStringLiteral("50%"));
    EXPECT_EQ(names(BuildWhereOr(QStringLiteral("a_b"), QStringLiteral("name"))), QStringLiteral("a_b"));
    // An item may match anywhere in the name: 'Bri is found inside O'Brien.
    EXPECT_EQ(names(BuildWhereOr(QStringLiteral("'Bri,Proz"), QStringLiteral("name"))),
              QStringLiteral("O'Brien|50 Prozent"));
    // The brackets keep the OR parts together when a caller adds further conditions with AND.
    EXPECT_EQ(BuildWhereOr(QStringLiteral("a,b"), QStringLiteral("name")).text,
              QStringLiteral("(name LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\')"));
}

TEST_F(CursorFacadeTest, DropRemovesTableAndCursor)
{
    ASSERT_TRUE(tGetCursor(QStringLiteral("cur"), QStringLiteral("SELECT * FROM %d\\kind")));
    EXPECT_TRUE(tDrop(QStringLiteral("cur")));
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("cur")));
    // The table is open when it is dropped, so tDrop() has to cope with its own session's open.
    ASSERT_TRUE(topen(QStringLiteral("%d\\kind")));
    EXPECT_TRUE(tDrop(QStringLiteral("%d\\kind")));
    EXPECT_FALSE(db().tableExists(QStringLiteral("kind"), QStringLiteral("main")));
    EXPECT_FALSE(topen(QStringLiteral("%d\\kind")));
}

// A query the database refuses, as it compiles or as it runs, is told with the database's
// reason by create and by fill, read before the half-made cursor went; the old cursor of
// the name is gone.
TEST_F(CursorFacadeTest, ARefusedQueryKeepsTheDatabasesReason)
{
    // abs() of the smallest 64-bit integer has no 64-bit result, so SQLite raises an error while
    // running, not while compiling. The value is written as a subtraction because
    // 9223372036854775808 alone would be read as a floating-point number.
    const QString overflow = QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS x FROM main.kind");
    const struct
    {
        const char *what;
        QString select;
        cursor::TypeHints hints;
        const char *reason;
    } cases[] = {
        {"does not compile", QStringLiteral("SELECT nosuch FROM main.kind"), {}, "nosuch"},
        {"fails on its first row", overflow, {}, "integer overflow"},
        {"fails as it fills", overflow, {{QStringLiteral("x"), u'I'}}, "integer overflow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A working cursor of the same name comes first, so the check for its absence below means
        // something.
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("curfail"), QStringLiteral("SELECT 1 AS x")));
        QString error;
        EXPECT_FALSE(cursor::create(db(), QStringLiteral("curfail"), c.select, {}, c.hints, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curfail")));
        // fill() is called without type hints, so the case with hints would only repeat the one
        // before it.
        if (!c.hints.isEmpty())
            continue;
        error.clear();
        Connection::ErrorKind kind = Connection::ErrorKind::None;
        // fill() returns -1 on failure, which keeps it apart from 0 rows. A refused query has the
        // kind Other.
        EXPECT_EQ(cursor::fill(db(), db(), QStringLiteral("curfail"), c.select, {}, &error, &kind), -1);
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(kind, Connection::ErrorKind::Other);
    }
}

// Rows read elsewhere fill a cursor in their order with every value, over many
// statements' worth of rows and a last short one, for a narrow and a wide result.
TEST_F(CursorFacadeTest, RowsFromElsewhereFillACursorInTheirOrder)
{
    // SQLite limits the bound values per statement, by default to 32766 in newer releases. At 250
    // columns, 2345 rows make 586250 values, so they have to be spread over many statements.
    for (const int width : {3, 250}) {
        QueryResult rows;
        rows.columns = {
            {QStringLiteral("nr"), u'I'}, {QStringLiteral("name"), u'C', 20}, {QStringLiteral("am"), u'D'}};
        for (int i = 3; i < width; ++i)
            rows.columns.append({QStringLiteral("f%1").arg(i), u'N', 8, 2});
        constexpr int kRows = 2345;
        for (int r = 0; r < kRows; ++r) {
            // Every ninth name is null and every fourth date is empty, so gaps fall at changing
            // places; row 0 has both.
            QList<Value> row{r, r % 9 == 0 ? Value() : Value(QStringLiteral("Kind %1").arg(r)),
                             r % 4 == 0 ? QDate() : QDate(2025, 1, 1).addDays(r)};
            for (int i = 3; i < width; ++i)
                row.append(Value(r + i / 4.0));
            // Quarters are exact in binary and fit the two decimals of the column: the last cell
            // of row 1 is 1 + 249 / 4.0 = 63.25.
            rows.rows.append(row);
        }
        ASSERT_TRUE(cursor::createFrom(db(), QStringLiteral("curfrom"), rows))
            << db().lastError().toStdString();
        QueryResult back;
        ASSERT_TRUE(cursor::read(db(), QStringLiteral("curfrom"), back));
        ASSERT_EQ(back.size(), kRows) << width;
        // The row number stands in column 0, so comparing it with the position proves the order
        // without an ORDER BY.
        for (int r = 0; r < kRows; ++r) {
            ASSERT_EQ(back.rows[r].size(), width);
            EXPECT_EQ(back.rows[r][0].toInt(), r);
            EXPECT_EQ(back.rows[r][1].isNull(), r % 9 == 0) << r;
            EXPECT_EQ(back.rows[r][1].toString(), rows.rows[r][1].toString()) << r;
            EXPECT_EQ(back.rows[r][2].toDate(), rows.rows[r][2].toDate()) << r;
            // The last column is the one a wrong count of values per row would shift first. At
            // width 3 it is the date column once more.
            EXPECT_DOUBLE_EQ(back.rows[r][width - 1].toDouble(), rows.rows[r][width - 1].toDouble()) << r;
        }
    }
}
