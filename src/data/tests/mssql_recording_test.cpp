// What reaches an MS SQL Server, read from a connection that records it: the
// server schema update, the search for a column's constraints and the date repair
// of a record import.

#include "bofixture.h"
#include "data/catalogue.h"
#include "data/hooks.h"
#include "data/mssql.h"
#include "data/serverupdate.h"
#include "data/statcodes.h"
#include "recordingconnection.h"
#include "support/testprogram.h"

#include <QRegularExpression>
#include <QSet>

namespace kita::test {
namespace {

// A client table with a decimal column, as other modules register them.
void registerDecimalTable()
{
    // faktor, with six digits and two decimals, is the column whose reported scale a later test
    // changes; bez, 30 characters wide, is reported as wider there. The definition goes into the
    // shared catalogue, so the simulated server reports this table too.
    TableDef t;
    t.name = QStringLiteral("recfakt");
    t.keyField = QStringLiteral("idnr");
    t.fields = {FieldDef{QStringLiteral("idnr"), u'I', 4, 0}, FieldDef{QStringLiteral("faktor"), u'N', 6, 2},
                FieldDef{QStringLiteral("bez"), u'C', 30, 0}};
    Catalogue::instance().addTable(t);
}

const TableDef *serverTable(const QString &name)
{
    // Searches by the name the table has on the server, which need not be its catalogue name. The
    // pointer belongs to the catalogue; an unknown name gives null, and the callers have to check
    // for it.
    for (const QString &n : Catalogue::instance().tableNames())
        if (serverTableName(Catalogue::instance().table(n)->name) == name)
            return Catalogue::instance().table(n);
    return nullptr;
}

// A server database laid out as the catalogue says, reported the way MS SQL
// Server's information schema reports columns: data type, length, precision, scale.
struct MsSqlCatalogue
{
    QSet<QString> missing;              // tables the database lacks
    bool lackingStatCodes = false;      // its statistics code table is empty
    QHash<QString, QString> reportedAs; // "table.column": another type than the catalogue's
    // Rows the simulated server already holds. They are part of being up to date: the first test
    // expects an update to send nothing at all.
    QHash<QString, QString> konfess = {{QStringLiteral("rk"), QStringLiteral("römisch-katholisch")},
                                       {QStringLiteral("ru"), QStringLiteral("rumänisch-orthodox")},
                                       {QStringLiteral("k"), QStringLiteral("keiner Kirche zugehörig")},
                                       {QStringLiteral("uk"), QStringLiteral("ungeklärt")}};

    // Splits a rendered type into one row of the column report: decimal(6,2) becomes decimal with
    // no length, precision 6 and scale 2. varchar(max) gets the length -1, as SQL Server reports
    // it, and a plain int leaves the three numbers empty.
    static QList<Value> column(const QString &name, const QString &rendered)
    {
        static const QRegularExpression re(QStringLiteral("^([a-z]+)(?:\\((max|\\d+)(?:,(\\d+))?\\))?$"));
        const auto m = re.match(rendered);
        const QString kind = m.captured(1);
        const bool text = kind == u"char" || kind == u"varchar";
        const qint64 len = m.captured(2) == u"max" ? -1 : m.captured(2).toLongLong();
        const bool dec = kind == u"decimal";
        return {name, kind, text ? Value(len) : Value(), dec ? Value(len) : Value(),
                dec ? Value(m.captured(3).toLongLong()) : Value()};
    }

    // Tables created and columns altered are reported as the catalogue says.
    void apply(const QString &sql)
    {
        static const QRegularExpression create(QStringLiteral("^CREATE TABLE \\[(\\w+)\\]"));
        static const QRegularExpression alter(
            QStringLiteral("^ALTER TABLE \\[(\\w+)\\] ALTER COLUMN \\[(\\w+)\\]"));
        // The table counts as present from now on, so a second update run would not create it
        // again.
        if (const auto m = create.match(sql); m.hasMatch())
            missing.remove(m.captured(1));
        // The update writes column names in capitals, while the keys here are in lower case.
        // Altering [FAKTOR] of recfakt therefore removes the entry recfakt.faktor, and the column
        // is reported as the catalogue has it again.
        if (const auto m = alter.match(sql); m.hasMatch())
            reportedAs.remove(m.captured(1) + u'.' + m.captured(2).toLower());
    }

    // Recognises a query by a piece of its text and fills in the rows. A query that no branch
    // knows succeeds with no rows, so a changed query text in the program shows up here as missing
    // data, not as an error.
    bool answer(const QString &sql, const Params &params, QueryResult &r) const
    {
        if (sql.contains(QStringLiteral("information_schema.tables"))) {
            for (const QString &n : Catalogue::instance().tableNames()) {
                const QString t = serverTableName(Catalogue::instance().table(n)->name);
                if (!missing.contains(t))
                    r.rows.append({t});
            }
            // Added by hand to the tables from the catalogue; its rows come from the member
            // konfess above.
            r.rows.append({QStringLiteral("konfess")});
        } else if (sql.contains(QStringLiteral("information_schema.columns"))) {
            const QString table = params.value(0).toString();
            const TableDef *def = missing.contains(table) ? nullptr : serverTable(table);
            // A missing table has no columns to report. That is still a successful answer with an
            // empty result, as from the information schema.
            if (!def)
                return true;
            QList<FieldDef> fields = def->fields;
            // On the server a client table carries the column mnr even when its definition lacks
            // it. Left out here, it would look like a missing column.
            if (def->scope == TableScope::Client && def->fieldIndex(QStringLiteral("mnr")) < 0)
                fields.append(FieldDef{QStringLiteral("mnr"), u'I', 4, 0});
            for (const FieldDef &f : fields) {
                const QString key = table + u'.' + f.name;
                // An entry in reportedAs wins over the type derived from the catalogue; this is
                // how a test makes one column differ.
                const QString rendered =
                    reportedAs.contains(key)
                        ? reportedAs.value(key)
                        : serverColumnType(SqlDialect::MsSql, f.type, f.width, f.decimals);
                r.rows.append(column(f.name.toUpper(), rendered));
            }
        } else if (sql.contains(QStringLiteral("FROM sys.indexes"))) {
            // The indexes a table has that the program made: those of its CREATE statements.
            const QString table = params.value(0).toString();
            const TableDef *def = missing.contains(table) ? nullptr : serverTable(table);
            if (!def)
                return true;
            static const QRegularExpression index(
                QStringLiteral("^CREATE INDEX \\[(\\w+)\\] ON \\[\\w+\\] \\((.*)\\)$"));
            // The statements for a table include its CREATE INDEX lines, and the pattern picks out
            // just those. Deriving the indexes from the program's own statements keeps both sides
            // in step when a definition changes.
            for (const QString &made : serverCreateTableSql(SqlDialect::MsSql, *def)) {
                const auto m = index.match(made);
                if (!m.hasMatch())
                    continue;
                // One row per column of an index, in the index's own order: an index x over [A],
                // [B] gives the rows (x, a) and (x, b).
                for (QString col : m.captured(2).split(QStringLiteral(", ")))
                    r.rows.append({m.captured(1).toLower(), col.remove(u'[').remove(u']').toLower()});
            }
        } else if (sql.startsWith(QStringLiteral("SELECT bez FROM konfess"))) {
            const QString id = params.value(0).toString();
            // An unknown code gives no row, which the caller sees as a missing entry.
            if (konfess.contains(id))
                r.rows.append({konfess.value(id)});
        } else if (sql.startsWith(QStringLiteral("SELECT TYP, ID, BEZ FROM statkiju")) && !lackingStatCodes) {
            // An up-to-date server holds the statistics codes the program ships.
            for (const StatCode &code : shippedStatCodes())
                r.rows.append({code.typ, code.id, code.bez});
        } else if (sql.startsWith(QStringLiteral("SELECT bez FROM stangeh"))) {
            if (params.value(0).toString() == u"001")
                r.rows.append({QStringLiteral("deutsch")});
        }
        return true;
    }
};

class MsSqlRecordingTest : public BoFixture
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        registerDecimalTable();
        auto conn = std::make_unique<RecordingConnection>();
        // The plain pointer is taken before the connection is moved into ms, which owns it from
        // then on. It is valid as long as ms exists.
        rec = conn.get();
        ms = std::make_unique<xodbcmssql>(std::move(conn));
        // The callbacks read the member server at the time of the query, so a test can change the
        // simulated database between two runs without installing them again.
        rec->answer = [this](const QString &sql, const Params &p, QueryResult &r) {
            return server.answer(sql, p, r);
        };
        // Feeds executed statements back into the simulated database. Without this, a created
        // table would still be missing at the next query.
        rec->onExec = [this](const QString &sql) { server.apply(sql); };
    }
    QStringList runUpdate()
    {
        // Clears the record first, so the result holds the statements of this run alone.
        rec->statements.clear();
        EXPECT_TRUE(ServerDataBaseUpdate(*ms, false));
        return rec->executedSql();
    }
    static QStringList matching(const QStringList &sql, const QString &part)
    {
        QStringList out;
        for (const QString &s : sql)
            if (s.contains(part))
                out << s;
        return out;
    }

    // Declared before ms and therefore destroyed after it, so the callbacks inside the connection
    // do not outlive the object they read.
    MsSqlCatalogue server;
    RecordingConnection *rec = nullptr;
    std::unique_ptr<xodbcmssql> ms;
};

TEST_F(MsSqlRecordingTest, AnUpToDateDatabaseGetsNoStatementAndOnlyNarrowerDecimalsAreAltered)
{
    // Decimals are compared with their precision and scale: a current database
    // sees no statement at all, run after run.
    EXPECT_EQ(runUpdate(), QStringList());
    // The second run shows that the first one left nothing behind that would cause a statement.
    EXPECT_EQ(runUpdate(), QStringList());

    // The same precision but one decimal place fewer than the catalogue's 6,2, so the column has
    // to be altered. The text column in the next line is wider than the catalogue's 30 characters
    // and has to be left alone.
    server.reportedAs.insert(QStringLiteral("recfakt.faktor"), QStringLiteral("decimal(6,1)"));
    server.reportedAs.insert(QStringLiteral("recfakt.bez"), QStringLiteral("varchar(60)"));
    const QStringList sent = runUpdate();
    EXPECT_EQ(matching(sent, QStringLiteral("ALTER COLUMN")),
              QStringList{QStringLiteral("ALTER TABLE [recfakt] ALTER COLUMN [FAKTOR] decimal(6,2)")});
    EXPECT_TRUE(matching(sent, QStringLiteral("[BEZ]")).isEmpty()); // wider text stays
}

// The statistics code lists are read from the server: a server without them gets every code
// the program ships.
TEST_F(MsSqlRecordingTest, AServerWithoutTheStatisticsCodesGetsTheShippedOnes)
{
    server.lackingStatCodes = true;
    const QStringList sent = matching(runUpdate(), QStringLiteral("INSERT INTO statkiju"));
    // With an empty list the comparison of sizes below would hold as 0 equals 0 and prove nothing.
    ASSERT_FALSE(shippedStatCodes().isEmpty());
    EXPECT_EQ(sent.size(), shippedStatCodes().size());
    EXPECT_EQ(sent.value(0), QStringLiteral("INSERT INTO statkiju (TYP, ID, BEZ) VALUES (?, ?, ?)"));
}

TEST_F(MsSqlRecordingTest, ModuleTablesFollowTheSwitchesWithInvoicesOnUntilSwitchedOff)
{
    server.missing = {QStringLiteral("rechnung"), QStringLiteral("rechnpos"), QStringLiteral("diensta")};
    // An empty Value stands for a switch that was not set: invoices then count as on and the
    // roster as off. The two flags say which tables the update has to create.
    const struct
    {
        Value invoices, roster;
        bool rechnung, diensta;
    } cases[] = {
        {Value(), Value(), true, false}, // the application's initial values
        {false, Value(), false, false},
        {true, true, true, true},
        {false, true, false, true},
    };
    for (const auto &c : cases) {
        // Set again for each case, because the creating statements of the previous run removed
        // names from this set.
        server.missing = {QStringLiteral("rechnung"), QStringLiteral("rechnpos"), QStringLiteral("diensta")};
        ctx.setOption(QStringLiteral("lrechnungen"), c.invoices);
        ctx.setOption(QStringLiteral("ldienstplan"), c.roster);
        const QStringList sent = runUpdate();
        const std::string label =
            c.invoices.toString().toStdString() + "/" + c.roster.toString().toStdString();
        EXPECT_EQ(matching(sent, QStringLiteral("CREATE TABLE [rechnung]")).size(), c.rechnung ? 1 : 0)
            << label;
        EXPECT_EQ(matching(sent, QStringLiteral("CREATE TABLE [rechnpos]")).size(), c.rechnung ? 1 : 0)
            << label;
        EXPECT_EQ(matching(sent, QStringLiteral("CREATE TABLE [diensta]")).size(), c.diensta ? 1 : 0)
            << label;
        // Counts all created tables, so one that belongs to neither switch would be noticed. With
        // both switches on it is 2 + 1 = 3.
        EXPECT_EQ(matching(sent, QStringLiteral("CREATE TABLE")).size(),
                  (c.rechnung ? 2 : 0) + (c.diensta ? 1 : 0))
            << label;
    }
}

// Constraint names as the server makes them up, matched by the search's LIKE patterns.
bool likeMatches(const QString &name, const QString &pattern)
{
    // Translates a LIKE pattern into an anchored regular expression: DF[_][_]kind% becomes
    // ^DF__kind.*$. Other characters are escaped and match themselves, and that includes an
    // underscore without brackets, so the patterns have to write it as [_].
    QString re;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern.mid(i, 3) == u"[_]") {
            re += u'_';
            // Together with the loop's own step this passes over the three characters of [_].
            i += 2;
        } else if (pattern.at(i) == u'%') {
            re += QStringLiteral(".*");
        } else {
            re += QRegularExpression::escape(pattern.at(i));
        }
    }
    // Ignores case, so the spelling of table and column in the pattern need not match that of the
    // constraint name.
    return QRegularExpression(u'^' + re + u'$', QRegularExpression::CaseInsensitiveOption)
        .match(name)
        .hasMatch();
}

TEST_F(MsSqlRecordingTest, AColumnLosesItsConstraintsOfEveryKindFoundByItsFullOrCutName)
{
    // searches is the number of queries expected before dropconstraints stops. A full column name
    // is found by the first one, whatever the kind of constraint; BERFORME takes two and BERFOR
    // three. When nothing fits, it gives up after three and drops nothing. The constraints of the
    // table kind and of the column KURZBEZ have to stay.
    const struct
    {
        const char *field;
        QStringList constraints;
        QStringList dropped;
        int searches;
    } cases[] = {
        {"BERFORMEL",
         {"DF__beitrart__BERFORMEL__1A2B", "FK__beitrart__BERFORMEL__77", "UQ__beitrart__BERFORMEL__9C",
          "CK__beitrart__BERFORMEL__3", "DF__kind__BERFORMEL__5", "DF__beitrart__KURZBEZ__4"},
         {"DF__beitrart__BERFORMEL__1A2B", "FK__beitrart__BERFORMEL__77", "UQ__beitrart__BERFORMEL__9C",
          "CK__beitrart__BERFORMEL__3"},
         1},
        {"BERFORMEL", {"FK__beitrart__BERFORME__12"}, {"FK__beitrart__BERFORME__12"}, 2},
        {"BERFORMEL",
         {"UQ__beitrart__BERFOR__12", "DF__beitrart__BERFOR__13"},
         {"UQ__beitrart__BERFOR__12", "DF__beitrart__BERFOR__13"},
         3},
        {"BERFORMEL", {"DF__kind__BERFORMEL__5"}, {}, 3},
    };
    for (const auto &c : cases) {
        rec->statements.clear();
        rec->queries.clear();
        // Replaces the fixture's answers for this test: the connection now returns just the
        // constraint names of the current case that fit the pattern in the first parameter.
        rec->answer = [&c](const QString &sql, const Params &p, QueryResult &r) {
            r.columns = {ColumnInfo{QStringLiteral("name"), u'C', 128, 0}};
            if (sql == xodbcmssql::constraintsOfColumnSql())
                for (const QString &name : c.constraints)
                    if (likeMatches(name, p.value(0).toString()))
                        r.rows.append({name});
            return true;
        };
        ms->dropconstraints(QStringLiteral("beitrart"), QString::fromLatin1(c.field));
        QStringList want;
        // The expected statements come from the program's own builder, so this checks which
        // constraints are dropped and in what order, not the wording.
        for (const QString &name : c.dropped)
            want << xodbcmssql::dropConstraintSql(QStringLiteral("beitrart"), name);
        EXPECT_EQ(rec->executedSql(), want) << c.constraints.join(u' ').toStdString();
        EXPECT_EQ(rec->queries.size(), c.searches) << c.constraints.join(u' ').toStdString();
    }
}

// Children kept on the server.
class boserverkind : public bokindtest
{
public:
    // Set in the constructor, so the mode is in place before init runs.
    boserverkind() { cmode = QStringLiteral("o"); }
};

TEST_F(MsSqlRecordingTest, AnImportedRecordReachesTheServerWithItsDateRepaired)
{
    // The record's change-log entry goes to the server with it.
    for (const char *table : {"bokind", "chlog"}) {
        // Gives the recording connection the columns of both tables, taken from the catalogue.
        QList<ColumnInfo> cols;
        for (const FieldDef &f : Catalogue::instance().table(QString::fromLatin1(table))->fields)
            cols.append(ColumnInfo{f.name, f.type, f.width, f.decimals});
        rec->tables.insert(QString::fromLatin1(table), cols);
    }
    // A plain pointer without ownership: the fixture keeps ms, which has to exist as long as
    // server objects use it.
    dataHooks().serverOdbc = ms.get();
    ctx.setServerMode(true);
    TestProgram app;
    app.cdbms = QStringLiteral("MSSQL");

    // A mistyped year 0208 is read as 2008. A date in 1850 arrives empty, and one in 2150 is
    // pulled back to 2099 with day and month kept. The date of 2019 passes unchanged.
    const struct
    {
        const char *stored;
        QDate sent;
    } cases[] = {
        {"01.01.0208", QDate(2008, 1, 1)},
        {"03.05.1850", QDate()},
        {"17.06.2150", QDate(2099, 6, 17)},
        {"17.06.2019", QDate(2019, 6, 17)},
    };
    for (const auto &c : cases) {
        boserverkind bo;
        ASSERT_TRUE(bo.init());
        ASSERT_EQ(bo.cmode, QStringLiteral("o"));
        ASSERT_TRUE(bo.new_());
        ASSERT_TRUE(bo.xmltods(QStringLiteral("<KIND>\r  <NAME>Huber</NAME>\r  <GEBURT>") +
                               QString::fromLatin1(c.stored) + QStringLiteral("</GEBURT>\r</KIND>")));
        // Cleared just before write, so statements sent by init, new_ or xmltods do not count.
        rec->statements.clear();
        ASSERT_TRUE(bo.write());
        QList<RecordedStatement> inserts;
        // Picks the record's own insert; the one for the change log goes over the same connection.
        for (const RecordedStatement &s : rec->statements)
            if (s.sql.startsWith(QStringLiteral("INSERT INTO bokind")))
                inserts << s;
        ASSERT_EQ(inserts.size(), 1) << c.stored;
        // Takes the text between the first pair of brackets and removes the quotes, so ("name",
        // "geburt") becomes the list name, geburt. The position in that list is then used as the
        // index of the parameter.
        const QStringList columns =
            inserts[0].sql.section(u'(', 1, 1).section(u')', 0, 0).remove(u'"').split(QStringLiteral(", "));
        const qsizetype at = columns.indexOf(QStringLiteral("geburt"));
        // A missing column gives -1, which must not be used as an index below.
        ASSERT_GE(at, 0) << inserts[0].sql.toStdString();
        EXPECT_FALSE(columns.contains(QStringLiteral("kindnr"))); // the server draws the key
        EXPECT_EQ(inserts[0].params.value(at).toDate(), c.sent) << c.stored;
    }
    ctx.setServerMode(false);
}

TEST_F(MsSqlRecordingTest, TheServerReadTakesTheObjectsOwnSelectListAndLocalTablesEveryColumn)
{
    QList<ColumnInfo> cols;
    for (const FieldDef &f : Catalogue::instance().table(QStringLiteral("bokind"))->fields)
        cols.append(ColumnInfo{f.name, f.type, f.width, f.decimals});
    rec->tables.insert(QStringLiteral("bokind"), cols);
    // Answers reads of bokind only; other queries succeed with no rows. The columns differ from
    // the catalogue on purpose: one name is in capitals and notiz has no type.
    rec->answer = [](const QString &sql, const Params &, QueryResult &r) {
        if (!sql.contains(QStringLiteral("FROM bokind")))
            return true;
        // The cast column comes without a declared type, as the server sends it.
        r.columns = {ColumnInfo{QStringLiteral("kindnr"), u'I', 4, 0},
                     ColumnInfo{QStringLiteral("NAME"), u'C', 30, 0},
                     ColumnInfo{QStringLiteral("notiz"), QChar(), 0, 0}};
        r.rows = {{qint64(7), QStringLiteral("Huber"), QStringLiteral("Zeile 1\rZeile 2")}};
        return true;
    };
    dataHooks().serverOdbc = ms.get();
    ctx.setServerMode(true);
    const QString list = QStringLiteral("kindnr, name, CAST(notiz AS varchar(max)) AS notiz");
    {
        boserverkind bo;
        // Has to be set before read, which puts the list into the SELECT word for word, including
        // the CAST.
        bo.creadfields = list;
        ASSERT_TRUE(bo.read(qint64(7)));
        ASSERT_FALSE(rec->statements.isEmpty());
        EXPECT_TRUE(rec->statements.last().sql.startsWith(QStringLiteral("SELECT ") + list +
                                                          QStringLiteral(" FROM bokind WHERE ")))
            << rec->statements.last().sql.toStdString();
        EXPECT_EQ(bo.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Huber"));
        EXPECT_EQ(bo.ds.value(QStringLiteral("notiz")).toString(), QStringLiteral("Zeile 1\rZeile 2"));
        // The server sent no type for this column, yet the record has to keep it as a memo.
        EXPECT_EQ(bo.ds.value(QStringLiteral("notiz")).type(), u'M');
        EXPECT_EQ(bo.ds.value(QStringLiteral("betrag")).toMoney(), Money()); // not in the list: empty
    }
    ctx.setServerMode(false);

    // This object does not set the server mode that boserverkind sets, and its record goes to the
    // local table.
    bokindtest local;
    ASSERT_TRUE(local.new_());
    local.ds.set(QStringLiteral("name"), QStringLiteral("Weber"));
    local.ds.set(QStringLiteral("betrag"), Money::fromCents(1250));
    ASSERT_TRUE(local.write());
    bokindtest again;
    again.creadfields = list;
    ASSERT_TRUE(again.read(local.getkey()));
    EXPECT_EQ(again.ds.value(QStringLiteral("name")).toString(), QStringLiteral("Weber"));
    // The list does not name betrag, yet the 12.50 comes back: a local read ignores creadfields
    // and loads the whole row.
    EXPECT_EQ(again.ds.value(QStringLiteral("betrag")).toMoney(), Money::fromCents(1250));
}

} // namespace
} // namespace kita::test
