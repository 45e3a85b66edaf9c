/*
 * Runs xdatareader and the functions around it against small hand-filled tables, and compares the
 * SQL built, the values bound and the rows found. A reader is given its tables and fields, then
 * conditions and an order; read() turns them into one statement, runs it and leaves the rows in a
 * temp table, here called a cursor, that later SQL can query. Values given with a condition are
 * bound to placeholders, so text and value list must stay in the same order. Two things outside
 * the reader also shape a statement: the application context, with client and today's date, and
 * the setting whether clients have separate databases, which decides on the client filter. Several
 * tests change these between reads.
 */
#include "bofixture.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/readoutcome.h"

namespace kita::test {
namespace {

// Fills two tables that the tests share. Children 1 to 6 belong to client 5, except 5, which
// belongs to client 6. Periods 1 to 5 carry the number of their child, so a join pairs equal
// numbers and child 6 has no period.
class DataReaderTest : public BoFixture
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        auto fd = [](const char *n, char t, int w = 0) {
            return FieldDef{QString::fromLatin1(n), QChar(t), w, 0};
        };
        TableDef zeit;
        zeit.name = QStringLiteral("bozeit");
        zeit.keyField = QStringLiteral("idnr");
        zeit.fields = {fd("idnr", 'I', 4), fd("kindnr", 'I', 4), fd("von", 'D', 8), fd("bis", 'D', 8),
                       fd("mnr", 'I', 4)};
        ASSERT_TRUE(Catalogue::instance().addTable(zeit));
        ASSERT_TRUE(Catalogue::createTable(db(), zeit, QStringLiteral("main")));
        // Four names begin with M (1, 2, 5 and 6), but 5 is the other client's: a search for M
        // gives four rows without the client filter and three with it.
        const struct
        {
            int nr;
            const char *name;
            int mnr;
        } kids[] = {{1, "Müller", 5},  {2, "Mayer", 5},  {3, "Weg", 5},
                    {4, "O'Brien", 5}, {5, "Müller", 6}, {6, "Maier", 5}};
        for (const auto &k : kids)
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.bokind (kindnr, name, vorname, mnr, faktor) VALUES (?, ?, ?, ?, ?)"),
                {k.nr, QString::fromUtf8(k.name), QStringLiteral("Kai"), k.mnr, 1.3 * k.nr}));
        // A 01.01.-30.06.2025, B 01.03.2025 open, C no begin -31.12.2025, D 2024, E July 2025
        const struct
        {
            int id;
            // A default QDate is the empty date and stands for an open begin or end.
            QDate von, bis;
        } periods[] = {{1, QDate(2025, 1, 1), QDate(2025, 6, 30)},
                       {2, QDate(2025, 3, 1), QDate()},
                       {3, QDate(), QDate(2025, 12, 31)},
                       {4, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                       {5, QDate(2025, 7, 1), QDate(2025, 7, 31)}};
        for (const auto &p : periods)
            ASSERT_TRUE(
                db().exec(QStringLiteral(
                              "INSERT INTO main.bozeit (idnr, kindnr, von, bis, mnr) VALUES (?, ?, ?, ?, 5)"),
                          {p.id, p.id, p.von, p.bis}));
    }
    // The values of the first column of a cursor.
    QStringList column(const QString &cursorName)
    {
        QueryResult r;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. A
        // missing cursor is reported and gives an empty list.
        EXPECT_TRUE(cursor::read(db(), cursorName, r));
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString();
        return out;
    }
    // Returns the numbers of the periods that match the conditions addItems puts on the reader.
    // The reader is new on each call, so no condition carries over from the call before.
    QStringList periods(const std::function<void(xdatareader &)> &addItems)
    {
        xdatareader dr;
        dr.setfromfields(QString(), QStringLiteral("%d\\bozeit z"), QStringLiteral("z.idnr"));
        addItems(dr);
        dr.setorder(QStringLiteral("z.idnr"));
        // read() is also false when nothing matches, and then there is no cursor that column()
        // could read.
        if (!dr.read(QStringLiteral("curz")))
            return {};
        return column(QStringLiteral("curz"));
    }
};

TEST_F(DataReaderTest, WhereItemsBindTheirValues)
{
    struct Case
    {
        // fields may name several columns separated by semicolons. They are joined by OR in
        // brackets, and the value is bound once for each column.
        QString fields, type;
        // The type decides how the value is bound: C trims blanks while X keeps them, an empty
        // text as Y becomes a zero amount, and for L the text .F. is false and x is true.
        Value value;
        // Without an operator the value decides: a star makes it LIKE, otherwise it is an
        // equality. With = a star is an ordinary character, so A* is bound as it stands.
        QString op, item;
        Params params;
    };
    // In a LIKE pattern a star becomes %, while %, _ and ! in the value itself are escaped with !.
    // So 50%_!* is bound as 50!%!_!!%, where just the last % is a wildcard.
    const QList<Case> cases = {
        {"k.name", "C", QStringLiteral("Mü*"), "", "k.name LIKE ? ESCAPE '!'", {QStringLiteral("Mü%")}},
        {"k.name",
         "C",
         QStringLiteral("50%_!*"),
         "",
         "k.name LIKE ? ESCAPE '!'",
         {QStringLiteral("50!%!_!!%")}},
        {"k.name", "C", QStringLiteral("50%"), "like", "k.name LIKE ? ESCAPE '!'", {QStringLiteral("50!%")}},
        {"k.name", "C", QStringLiteral(" Weg "), "", "k.name = ?", {QStringLiteral("Weg")}},
        {"name;vorname",
         "C",
         QStringLiteral("*ab*"),
         "",
         "(name LIKE ? ESCAPE '!' OR vorname LIKE ? ESCAPE '!')",
         {QStringLiteral("%ab%"), QStringLiteral("%ab%")}},
        {"k.geburt", "D", QDate(2025, 3, 1), ">=", "k.geburt >= ?", {QDate(2025, 3, 1)}},
        {"k.name", "C", QStringLiteral("A*"), "=", "k.name = ?", {QStringLiteral("A*")}},
        {"k.faktor", "N", 12.6, "", "k.faktor = ?", {12.6}}, // decimals are kept
        {"k.betrag", "Y", QStringLiteral(""), "", "k.betrag = ?", {Money()}},
        {"k.name", "C", QStringLiteral("O'Brien]"), "", "k.name = ?", {QStringLiteral("O'Brien]")}},
        {"k.name", "X", QStringLiteral(" A "), "", "k.name = ?", {QStringLiteral(" A ")}},
        {"k.aktiv", "L", QStringLiteral("x"), "", "k.aktiv = ?", {true}},
        {"k.aktiv", "L", QStringLiteral(".F."), "", "k.aktiv = ?", {false}},
        {"k.name; drop table x", "C", QStringLiteral("x"), "", "", {}},
        {"", "C", QStringLiteral("x"), "", "", {}},
        {"k.name", "", QStringLiteral("x"), "", "", {}},
    };
    xdatareader dr;
    for (const Case &c : cases) {
        // A new list for each case, so that the comparison sees what this case bound and nothing
        // else.
        Params p;
        // The last three cases give an empty item and bind nothing: a field list with something
        // other than column names in it, an empty field list and an empty type.
        EXPECT_EQ(dr.buildwhereitem(c.fields, c.type, c.value, c.op, &p), c.item) << c.fields.toStdString();
        EXPECT_EQ(p, c.params) << c.fields.toStdString();
    }
    // Case is ignored by the database, with upper() on both sides of the comparison.
    dr.lignorecase = true;
    Params p;
    EXPECT_EQ(dr.buildwhereitem(QStringLiteral("k.name"), QStringLiteral("C"), QStringLiteral("weg"),
                                QString(), &p),
              QStringLiteral("upper(k.name) = upper(?)"));
}

TEST_F(DataReaderTest, QueryWithItemsOrderAndClientFilter)
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"),
                     QStringLiteral("k.kindnr, k.name"));
    // The alias of the main table with its dot, ready to be put before a column name. It is empty
    // when the table has no alias.
    EXPECT_EQ(dr.cmainas, QStringLiteral("k."));
    // Conditions may use the older notation: {} becomes the empty date '', .and. becomes AND and
    // .F. becomes 0. Neither column is filled in SetUp, so the rows match through their column
    // defaults.
    dr.setwhere(QStringLiteral("k.geburt = {} .and. k.aktiv = .F."));
    dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), QStringLiteral("M*"));
    dr.setorder(QStringLiteral("k.kindnr"));
    ASSERT_TRUE(dr.read(QStringLiteral("curKi")));
    EXPECT_EQ(dr.nrecordsfound, 4); // one database per client: no filter
    EXPECT_FALSE(dr.csql.contains(QStringLiteral("mnr")));

    setBoMultipleDatabases(false); // all clients in one database
    ASSERT_TRUE(dr.read(QStringLiteral("curKi")));
    // Items from addwhere come before the text from setwhere, although that was set first, and the
    // client filter comes last. The bound values follow the same order, which is why the client's
    // number is the last one.
    EXPECT_TRUE(
        dr.csql.endsWith(QStringLiteral("WHERE k.name LIKE ? ESCAPE '!' AND k.geburt = '' AND k.aktiv = 0 "
                                        "AND k.mnr = ? ORDER BY k.kindnr COLLATE de_list")))
        << dr.csql.toStdString();
    EXPECT_EQ(dr.params().last(), Value(qint64(5)));
    EXPECT_EQ(column(QStringLiteral("curKi")), (QStringList{"1", "2", "6"}));
    // Turns the client filter off for one read only; read() sets it back.
    dr.lmanfilter = false;
    ASSERT_TRUE(dr.read(QStringLiteral("curKi")));
    EXPECT_EQ(dr.nrecordsfound, 4);
    ASSERT_TRUE(dr.read(QStringLiteral("curKi"))); // the filter is back
    EXPECT_EQ(dr.nrecordsfound, 3);
    // The conditions without the client filter, even though the last read applied it.
    EXPECT_EQ(dr.getwherestr(), QStringLiteral("k.name LIKE ? ESCAPE '!' AND k.geburt = '' AND k.aktiv = 0"));

    // The cursor is a table: it can be queried and joined.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT c.name, z.idnr FROM temp.curKi c JOIN main.bozeit z ON z.kindnr = c.kindnr "
                  "ORDER BY z.idnr")),
              (QStringList{"Müller|1", "Mayer|2"}));

    // A read that finds nothing leaves no cursor of that name.
    dr.clear();
    // The quotes are part of the bound value, so the name is compared with the whole text and no
    // row matches.
    dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), QStringLiteral("x' OR '1'='1"));
    EXPECT_FALSE(dr.read(QStringLiteral("curKi")));
    EXPECT_EQ(dr.nrecordsfound, 0);
    // The earlier reads left a cursor of this name. It has to go, or a caller would take its rows
    // for the new result.
    EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curKi")));
    // clear() drops the conditions but keeps tables and fields, so the next read needs no
    // setfromfields.
    dr.clear();
    dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), QStringLiteral("O'Brien"));
    EXPECT_TRUE(dr.read(QStringLiteral("curKi")));
    EXPECT_EQ(dr.nrecordsfound, 1);
}

// A statement written by hand takes the data reader's client filter from serverClientFilter:
// where all clients share one database it keeps to the active client's rows, except in a
// table all clients share.
TEST_F(DataReaderTest, HandWrittenStatementsKeepToTheClientWhereClientsShareADatabase)
{
    const auto names = [this] {
        // The pattern goes in first because its placeholder comes first; serverClientFilter then
        // appends the client's number behind it.
        Params p{QStringLiteral("M%")};
        // The result is put straight behind the last condition, so it has to bring its own AND.
        // When there is no filter it is empty and the statement stays valid.
        const QString own = serverClientFilter(QStringLiteral("bokind"), p, QStringLiteral("k"));
        return rows(QStringLiteral("SELECT k.kindnr FROM main.bokind k WHERE k.name LIKE ?") + own +
                        QStringLiteral(" ORDER BY k.kindnr"),
                    p);
    };
    EXPECT_EQ(names(), (QStringList{"1", "2", "5", "6"})); // one database per client
    setBoMultipleDatabases(false);
    EXPECT_EQ(names(), (QStringList{"1", "2", "6"}));
    // The hook is asked with the table's short id, bk, and false means that the table is common to
    // all clients.
    dataHooks().manTableResolver = [](const QString &id) { return id != u"bk"; };
    EXPECT_EQ(names(), (QStringList{"1", "2", "5", "6"})); // shared by all clients
    // The hooks are shared state, so this one is taken out again and does not reach later tests.
    dataHooks().manTableResolver = nullptr;
    // A table without the client's number has nothing to filter by.
    Params p;
    EXPECT_EQ(serverClientFilter(QStringLiteral("bobank"), p), QString());
    EXPECT_TRUE(p.isEmpty());
}

TEST_F(DataReaderTest, PlaceholdersGroupingAndSingleValues)
{
    xdatareader dr;
    Params p;
    // A placeholder becomes a ? with its value bound, except inside quotes, where '{date}' stays
    // text. The blanks at both ends are cut off.
    EXPECT_EQ(
        dr.preparewhere(QStringLiteral(" mnr = {mannr} and x = ? and d <= {date} and t = '{date}' "), &p),
        QStringLiteral("mnr = ? and x = ? and d <= ? and t = '{date}'"));
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p.at(0), Value(qint64(5)));
    // The ? written in the condition came without a value. A null holds its place, so the date
    // after it still belongs to the third placeholder.
    EXPECT_TRUE(p.at(1).isNull());
    EXPECT_EQ(p.at(2), Value(QDate(2025, 12, 24)));

    dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind"),
                     QStringLiteral("name, count(*) AS anz"));
    EXPECT_EQ(dr.cmainas, QString());
    dr.setwhere(QStringLiteral("mnr = {mannr}"));
    dr.setgroupby(QStringLiteral("name"));
    dr.setgroupby(QString()); // keeps the grouping
    dr.setorder(QStringLiteral("name"));
    ASSERT_TRUE(dr.read(QStringLiteral("curgrp")));
    // Müller counts once although two children have that name, since {mannr} leaves out the one of
    // client 6.
    EXPECT_EQ(rows(QStringLiteral("SELECT name, anz FROM temp.curgrp")),
              (QStringList{"Maier|1", "Mayer|1", "Müller|1", "O'Brien|1", "Weg|1"}));

    EXPECT_EQ(dr.selectvalue(QStringLiteral("bk"), QStringLiteral("name"), QStringLiteral("%d\\bokind"),
                             QStringLiteral("kindnr = 3")),
              Value(QStringLiteral("Weg")));
    // The last argument is the answer when no row matches.
    EXPECT_EQ(dr.selectvalue(QStringLiteral("bk"), QStringLiteral("name"), QStringLiteral("%d\\bokind"),
                             QStringLiteral("kindnr = 99"), QStringLiteral("keiner")),
              Value(QStringLiteral("keiner")));
    // The value is trimmed before counting. Both children named Müller count, because with one
    // database per client no filter is added.
    EXPECT_EQ(dr.getrefcount(QStringLiteral("bk"), QStringLiteral("%d\\bokind"), QStringLiteral("name"),
                             QStringLiteral(" Müller ")),
              2);
    EXPECT_EQ(dr.getrefcount(QStringLiteral("bk"), QStringLiteral("%d\\bokind"), QStringLiteral("mnr"), 6),
              1);
    // An empty value counts as no reference.
    EXPECT_EQ(
        dr.getrefcount(QStringLiteral("bk"), QStringLiteral("%d\\bokind"), QStringLiteral("name"), QString()),
        0);

    dr.clearall();
    // With an operator the value is shown in quotes.
    dr.adddescription(QStringLiteral("Name"), QStringLiteral("k.name"), QStringLiteral("="),
                      QStringLiteral("M*"));
    // Without a title the field name takes its place, and without an operator the value follows
    // unquoted.
    dr.adddescription(QString(), QStringLiteral("Gruppe"), QString(), QStringLiteral("Bären"));
    EXPECT_EQ(dr.cselectdesc, QStringLiteral("Name = 'M*', Gruppe Bären"));
    // clearall() has removed the tables as well, unlike clear(), and a description adds no
    // condition or table to the statement.
    EXPECT_FALSE(dr.buildsql()); // no from clause
}

TEST_F(DataReaderTest, ValidityPeriods)
{
    const QDate B(2025, 6, 15), E(2025, 6, 20);
    // With the first flag set, period 3 without a begin matches and period 2 without an end does
    // not.
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwherevalidondate("z.von", "z.bis", B, E, true); }),
              (QStringList{"1", "3"}));
    // With a start but no end only the end of a period is tested. Period 5 therefore counts
    // although it begins after 15 June, and period 4 is out because it ended in 2024.
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwherevalidondate("z.von", "z.bis", B, QDate()); }),
              (QStringList{"1", "2", "3", "5"}));
    // The second flag accepts an open begin, and an open end is accepted as well.
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwherevalidondate("z.von", "z.bis", B, E, false, true); }),
              (QStringList{"1", "2", "3"}));
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwherevalidondate("z.von", "z.bis", B, E); }),
              (QStringList{"1", "2"})); // a period without a begin never matches
    ctx.setToday(QDate(2024, 6, 1));
    // Without any date the day is today, and here the begin is tested too: 1, 2 and 5 start after
    // 1 June 2024, and 3 has no begin.
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwherevalidondate("z.von", "z.bis", QDate()); }),
              QStringList{"4"}); // today
    // For a single day, a missing begin and a missing end both count as open.
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwherevalidonday("z.von", "z.bis", QDate(2025, 7, 10)); }),
              (QStringList{"2", "3", "5"}));
    // The flag demands a begin, which drops period 3; the same call without it, below, finds that
    // period again.
    EXPECT_EQ(periods([&](xdatareader &d) {
                  d.addwherevalidonopendaterange("z.von", "z.bis", QDate(2025, 7, 1), QDate(2025, 7, 31),
                                                 true);
              }),
              (QStringList{"2", "5"}));
    EXPECT_EQ(periods([&](xdatareader &d) {
                  d.addwherevalidonopendaterange("z.von", "z.bis", QDate(2025, 7, 1), QDate(2025, 7, 31));
              }),
              (QStringList{"2", "3", "5"}));
    // An empty end means the one day and not an open range, otherwise period 5 from July would be
    // found as well.
    EXPECT_EQ(periods([&](xdatareader &d) { d.addwheredaterange("z.von", QDate(2025, 3, 1), QDate()); }),
              QStringList{"2"});
    // Both limits belong to the range: periods 1 and 2 begin exactly on them.
    EXPECT_EQ(
        periods([&](xdatareader &d) { d.addwheredaterange("z.von", QDate(2025, 1, 1), QDate(2025, 3, 1)); }),
        (QStringList{"1", "2"}));
}

TEST_F(DataReaderTest, KeyCursorJoin)
{
    // The keys to select by are in a cursor of their own, under the column name n_id.
    ASSERT_TRUE(
        cursor::createEmpty(db(), QStringLiteral("curkeys"), {FieldDef{QStringLiteral("n_id"), u'I', 4, 0}}));
    for (int k : {2, 4})
        ASSERT_TRUE(cursor::append(db(), QStringLiteral("curkeys"), {{QStringLiteral("n_id"), k}}));
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bk"),
                     QStringLiteral("%d\\bokind k JOIN %d\\bozeit z ON z.kindnr = k.kindnr"),
                     QStringLiteral("k.kindnr, k.name, z.von"));
    // Alias and field together name the column, k.kindnr, that the keys are joined to.
    dr.ckeyalias = QStringLiteral("k");
    dr.ckeyfield = QStringLiteral("kindnr");
    dr.setorder(QStringLiteral("k.kindnr"));
    // Building fails until cinto names the cursor for the result.
    EXPECT_FALSE(dr.buildsqlwithkeycursor(QStringLiteral("curkeys"))); // no target
    dr.cinto = QStringLiteral("cursel");
    ASSERT_TRUE(dr.buildsqlwithkeycursor(QStringLiteral("curkeys")));
    // The key cursor becomes the first table, under the alias x, and the main table is joined to
    // it. The joins already in the from text follow unchanged.
    EXPECT_EQ(
        dr.csql,
        QStringLiteral(
            "SELECT k.kindnr, k.name, z.von FROM temp.curkeys x JOIN main.bokind k ON "
            "x.n_id = k.kindnr JOIN main.bozeit z ON z.kindnr = k.kindnr ORDER BY k.kindnr COLLATE de_list"));
    // Building only fills csql; sqlselect runs it and creates the cursor.
    ASSERT_TRUE(dr.sqlselect(dr.cinto));
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr, name, von FROM temp.cursel")),
              (QStringList{"2|Mayer|2025-03-01", "4|O'Brien|2024-01-01"}));
}

// readDataRows keeps the statement it built for texts it is called with again: the
// rows, their columns and types are those of the reader's cursor, and what may change
// between two calls (the values, the client, today, the table's columns) is taken anew.
TEST_F(DataReaderTest, DataRowsAreTheCursorsRowsAndFollowWhatChangesBetweenCalls)
{
    const QString from = QStringLiteral("%d\\bokind k");
    // The computed column has no declared type in any table, so its type has to come out the same
    // by both ways of reading.
    const QString fields = QStringLiteral("k.kindnr, k.name, k.faktor, k.kindnr * 2 AS doppelt, k.mnr");
    const QString where = QStringLiteral("k.name LIKE ? AND k.vorname = 'Kai'");
    QueryResult direct;
    ASSERT_TRUE(readDataRows(QStringLiteral("bk"), from, fields, where, {QStringLiteral("M%")},
                             QStringLiteral("k.kindnr"), direct) == ReadOutcome::Rows);
    // The same query through a reader and its cursor, as the measure for the direct rows.
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bk"), from, fields);
    dr.setwhere(where, {QStringLiteral("M%")});
    dr.setorder(QStringLiteral("k.kindnr"));
    ASSERT_TRUE(dr.read(QStringLiteral("curcmp")));
    QueryResult cursorRows;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curcmp"), cursorRows));
    ASSERT_EQ(direct.columns.size(), cursorRows.columns.size());
    for (int i = 0; i < direct.columns.size(); ++i) {
        EXPECT_EQ(direct.columns.at(i).name, cursorRows.columns.at(i).name) << i;
        EXPECT_EQ(direct.columns.at(i).type, cursorRows.columns.at(i).type) << i;
    }
    ASSERT_EQ(direct.rows, cursorRows.rows);
    ASSERT_EQ(direct.size(), 4); // one database per client: no client filter
    // The fourth row is child 6, and 6 * 2 = 12.
    EXPECT_EQ(direct.value(3, QStringLiteral("doppelt")), Value(qint64(12)));

    // Passes the same texts each time and changes just the bound pattern, so a kept statement has
    // to take the new value. Finding nothing gives an empty list.
    auto names = [&](const QString &pattern) {
        QueryResult r;
        if (readDataRows(QStringLiteral("bk"), from, fields, where, {pattern}, QStringLiteral("k.kindnr"),
                         r) != ReadOutcome::Rows)
            return QStringList();
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.value(i, QStringLiteral("kindnr")).toString();
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("W%")), QStringList{"3"});
    EXPECT_EQ(names(QStringLiteral("X%")), QStringList());
    // All clients in one database: the client filter, with the client of each call.
    setBoMultipleDatabases(false);
    // The texts are the same as before the switch, yet the statement now needs the filter, so what
    // was kept without it must not be used.
    EXPECT_EQ(names(QStringLiteral("M%")), (QStringList{"1", "2", "6"}));
    // Only the client changes: the filter stays, but its number must be read again, which leaves
    // child 5.
    ctx.setClient(QStringLiteral("K06"), 6);
    EXPECT_EQ(names(QStringLiteral("M%")), QStringList{"5"});
    ctx.setClient(QStringLiteral("K05"), 5);

    // A placeholder takes today's date of each call.
    auto begun = [&] {
        QueryResult r;
        // The first condition keeps out period 3: its empty begin would otherwise sort before any
        // date and pass the second one.
        if (readDataRows(QString(), QStringLiteral("%d\\bozeit z"), QStringLiteral("z.idnr"),
                         QStringLiteral("z.von <> ? AND z.von <= {date}"), {QDate()},
                         QStringLiteral("z.idnr"), r) != ReadOutcome::Rows)
            return QStringList();
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString();
        return out;
    };
    EXPECT_EQ(begun(), (QStringList{"1", "2", "4", "5"}));
    ctx.setToday(QDate(2025, 2, 1));
    // On 1 February 2025 the periods from March and July have not begun yet.
    EXPECT_EQ(begun(), (QStringList{"1", "4"}));

    // A column added to the table is among the rows of "*" at the next call.
    auto columns = [&] {
        QueryResult r;
        if (readDataRows(QString(), QStringLiteral("%d\\bozeit z"), QStringLiteral("*"),
                         QStringLiteral("z.idnr = ?"), {1}, QString(), r) != ReadOutcome::Rows)
            return QStringList();
        QStringList out;
        for (const ColumnInfo &c : r.columns)
            out << c.name;
        // Names and values must grow together, or values would be read under the wrong column.
        EXPECT_EQ(r.rows.first().size(), r.columns.size());
        return out;
    };
    EXPECT_EQ(columns(), (QStringList{"idnr", "kindnr", "von", "bis", "mnr"}));
    // Changes the table directly in the database, without going through the catalogue, so the new
    // column has to be noticed from the table itself.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE main.bozeit ADD COLUMN notiz TEXT DEFAULT 'neu'")));
    EXPECT_EQ(columns(), (QStringList{"idnr", "kindnr", "von", "bis", "mnr", "notiz"}));
}

// A read the store cannot answer (its table renamed underneath) is told once, in the program's
// words, however it is read; the engine's text goes only to the log. The checked read says it
// failed, as against a read that found nothing, and a caller that tells it itself is not
// preceded by a message of the reader's.
TEST_F(DataReaderTest, AFailedReadIsToldOnceWithoutTheStoresTextAndIsNoReadWithoutRows)
{
    const QString from = QStringLiteral("%d\\bozeit z");
    // A new reader for each attempt, so that no state from one failed read reaches the next.
    const auto reader = [&] {
        auto dr = std::make_unique<xdatareader>();
        dr->setfromfields(QString(), from, QStringLiteral("z.idnr"));
        return dr;
    };
    QueryResult rows;
    // The table is still there, and number 99 is in no row: this is the outcome None, to be told
    // apart from Failed below.
    EXPECT_EQ(readDataRows(QString(), from, QStringLiteral("z.idnr"), QStringLiteral("z.idnr = ?"), {99},
                           QString(), rows),
              ReadOutcome::None);
    // The catalogue still knows bozeit, so statements are built as usual and fail when the
    // database gets them.
    ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE main.bozeit RENAME TO bozeit_alt")));
    // The ways to read return different things. Each is reduced to whether data came back, so one
    // loop can check them all.
    const struct
    {
        const char *how;
        std::function<bool()> read;
    } reads[] = {
        {"into a cursor", [&] { return reader()->read(QStringLiteral("curz")); }},
        {"into rows", [&] { return reader()->readrows(rows); }},
        {"one field", [&] { return !reader()->readfield().isNull(); }},
        {"as data rows",
         [&] {
             return readDataRows(QString(), from, QStringLiteral("z.idnr"), QString(), {}, QString(), rows) ==
                    ReadOutcome::Rows;
         }},
    };
    for (const auto &r : reads) {
        // The prompter keeps the messages of the whole test, so those of this read are the ones
        // after the count taken here.
        const qsizetype before = prompter.messages().size();
        EXPECT_FALSE(r.read()) << r.how;
        const QStringList told = prompter.messages().mid(before);
        // Stops the test here if nothing was told, because first() below needs an entry.
        ASSERT_EQ(told.size(), 1) << r.how << ": " << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")))
            << r.how << ": " << told.first().toStdString();
        // The table's name would come from the database's own error text, so its absence shows
        // that this text was kept back.
        EXPECT_FALSE(told.first().contains(QStringLiteral("bozeit")))
            << r.how << ": " << told.first().toStdString();
    }
    const qsizetype before = prompter.messages().size();
    {
        // Works for as long as the object lives. The inner block limits it to these two reads,
        // which still report failure through their results.
        ReadFailuresToldByCaller told;
        EXPECT_EQ(readDataRows(QString(), from, QStringLiteral("z.idnr"), QString(), {}, QString(), rows),
                  ReadOutcome::Failed);
        EXPECT_FALSE(reader()->readrows(rows));
    }
    EXPECT_EQ(prompter.messages().size(), before);
}

} // namespace
} // namespace kita::test
