/*
 * Tests the client and system database upgrades on SQLite files in a fixture's temporary folder.
 * The usual path is to create the current tables, undo plan steps or damage single columns to get
 * an older state, run the upgrade, and compare the result with a newly created database. Layouts
 * are compared as sorted maps of declared types and SQL texts, the upgrade's own report through
 * its change count and protocol text. A second run follows in many tests, because an upgrade has
 * to find nothing left to do. Other tests hold the client or a table from a second session or a
 * second process, which must leave the layout untouched.
 */
#include "data/catalogue.h"
#include "data/clienthold.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/services_tables.h"
#include "data/systables.h"
#include "data/tables.h"
#include "data/update.h"
#include "data/upgrade.h"
#include "support/clientfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <memory>

using namespace kita;
using namespace kita::test;

namespace {

// The layout of a schema: per table its columns with their declared types and
// its indexes and triggers with their texts.
struct Layout
{
    // Table name to column name to declared type, with " PK" appended for a key column. The maps
    // sort by name, so the order of columns within a table plays no part in a comparison, and
    // neither do defaults or NOT NULL.
    QMap<QString, QMap<QString, QString>> columns;
    // Table name to object name to the SQL text that created it. A table without indexes or
    // triggers has no entry here, so the list of tables has to be taken from columns.
    QMap<QString, QMap<QString, QString>> objects;
    bool operator==(const Layout &) const = default;
};

// Reads the table names first and then asks for each table's columns and objects. The schema and
// table names go into the SQL text because SQLite cannot bind identifiers as parameters.
Layout layoutOf(Connection &c, const QString &schema)
{
    Layout l;
    QueryResult t;
    c.query(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name").arg(schema),
        {}, t);
    for (int i = 0; i < t.size(); ++i) {
        const QString name = t.value(i, "name").toString();
        QueryResult cols;
        // The pk value of table_info is the 1-based position in the primary key and 0 outside it,
        // so every column of a compound key gets the mark, not just the first.
        c.query(QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(schema, name), {}, cols);
        for (int k = 0; k < cols.size(); ++k)
            l.columns[name][cols.value(k, "name").toString()] =
                cols.value(k, "type").toString() + (cols.value(k, "pk").toInt() ? " PK" : "");
        QueryResult objs;
        // The indexes SQLite makes by itself for key and unique constraints have a null sql.
        // Leaving them out keeps the comparison to objects that were created by a statement.
        c.query(
            QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE tbl_name = ? AND type <> 'table' "
                           "AND sql IS NOT NULL")
                .arg(schema),
            {Value(name)}, objs);
        for (int k = 0; k < objs.size(); ++k)
            l.objects[name][objs.value(k, "name").toString()] = objs.value(k, "sql").toString();
    }
    return l;
}

// Differences of two layouts, readable in a failure message.
QStringList diff(const Layout &a, const Layout &b)
{
    // Each entry reads "table.column: a / b" for a column and "table name: a / b" for an index or
    // trigger, with "-" for the side that lacks it.
    QStringList out;
    // Both key lists are joined so that a table present on one side only is reported with all its
    // columns; removeDuplicates keeps common tables from being listed twice.
    QStringList tables = a.columns.keys() + b.columns.keys();
    tables.removeDuplicates();
    for (const QString &t : tables) {
        const auto ca = a.columns.value(t), cb = b.columns.value(t);
        // The first loop finds what differs or is missing in b, the second only what is missing in
        // a. A column that differs is therefore reported once.
        for (auto it = ca.begin(); it != ca.end(); ++it)
            if (cb.value(it.key()) != it.value())
                out << t + "." + it.key() + ": " + it.value() + " / " + cb.value(it.key(), "-");
        for (auto it = cb.begin(); it != cb.end(); ++it)
            if (!ca.contains(it.key()))
                out << t + "." + it.key() + ": - / " + it.value();
        const auto oa = a.objects.value(t), ob = b.objects.value(t);
        for (auto it = oa.begin(); it != oa.end(); ++it)
            if (ob.value(it.key()) != it.value())
                out << t + " " + it.key() + ": " + it.value() + " / " + ob.value(it.key(), "-");
        for (auto it = ob.begin(); it != ob.end(); ++it)
            if (!oa.contains(it.key()))
                out << t + " " + it.key() + ": - / " + it.value();
    }
    return out;
}

class UpgradeTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because db() and ctx are used right after it. The client
        // schema is registered before any test asks for clientTableNames() or builds a table from
        // the catalogue.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The installation's tables as the program makes them: also the service tables,
        // which the catalogue knows once any test has used them.
        ASSERT_TRUE(createSystemTables(db()) && createServiceTables(db()));
        ctx.setClient("M1", 7);
        ctx.setOption("ldienstplan", Value(true));
    }

    // A client database of the oldest layout the plan knows: every table built
    // from the catalogue, then each step of the plan undone: created tables
    // removed, added columns removed, fitted text columns narrowed, dropped
    // columns present.
    // With a step label, the layout of a database that an older program left
    // just before that step: only the steps from there on are undone.
    void makeOldestLayout(const QString &fromStep = QString())
    {
        // An ASSERT leaves only the function it stands in and needs a void return type, which is
        // why this helper returns nothing.
        for (const QString &t : clientTableNames())
            ASSERT_TRUE(createClientTable(db(), t)) << t.toStdString();
        xupdate u;
        u.beginn(true);
        // A copy, since the part before the cut is thrown away below.
        QList<UpgradeStep> plan = clientUpgradePlan();
        if (!fromStep.isEmpty()) {
            // Looks for the first step with the label. An unknown label runs to plan.size() and
            // fails the assertion, so a misspelt cut cannot pass as an empty plan. With the label
            // at index 40, steps 0 to 39 count as already done and stay in the layout.
            qsizetype at = 0;
            while (at < plan.size() && plan[at].label() != fromStep)
                ++at;
            ASSERT_LT(at, plan.size()) << fromStep.toStdString();
            plan = plan.mid(at);
        }
        // Tables the plan creates go first, in a pass of their own. Column steps that belong to
        // such a table then find it gone and are skipped, wherever they stand in the plan.
        for (const UpgradeStep &s : plan)
            if (s.op == UpgradeStep::Op::Create)
                for (const QString &t : s.tables)
                    u.droptable(t);
        for (const UpgradeStep &s : plan) {
            if (!u.tableexists(s.table))
                continue;
            // The inverse of each step: an added column goes away and a dropped one comes back.
            // The type given to the returning column has no bearing on the final layout, because
            // the upgrade removes it again.
            if (s.op == UpgradeStep::Op::Add)
                u.dropcolumn(s.table, s.column);
            else if (s.op == UpgradeStep::Op::Drop)
                u.addcolumn(s.table, s.column, 'C', 10);
            else if (s.op == UpgradeStep::Op::Fit && u.columntype(s.table, s.column) == u'C')
                u.altercolumn(s.table, s.column, 'C', u.columnwidth(s.table, s.column) / 2);
            else if (s.op == UpgradeStep::Op::Fit)
                u.dropcolumn(s.table, s.column);
        }
        u.closetable();
        // The calls above ignore their results, so a failure among them is noticed here through
        // the error count, with the protocol as explanation.
        ASSERT_EQ(u.nerrors, 0) << u.cprotokoll.toStdString();
    }

    Layout freshLayout()
    {
        // A folder of its own keeps the reference database apart from the client under test. It is
        // opened on a separate connection, where its tables are in the schema main.
        const QString folder = dir.path() + "/fresh";
        // EXPECT instead of ASSERT, because the function returns a value.
        EXPECT_TRUE(data_create_db(folder));
        SqliteConnection c;
        EXPECT_TRUE(c.open(folder + "/DIDI.db"));
        return layoutOf(c, "main");
    }

    // The client update with every module on.
    UpgradeResult upgrade()
    {
        UpgradeOptions o;
        o.dutyRoster = true;
        return upgradeClientDatabase(o);
    }

    qint64 count(const QString &sql, const Params &p = {})
    {
        // Reads the first value of whatever query is given, so it also serves for single columns.
        // The fallback of -1 keeps a missing value distinguishable from a real 0.
        return db().selectValue(sql, p, Value(-1)).toInt();
    }
};

TEST_F(UpgradeTest, PlansParseAndNameDescribedColumnsAndKnownHooks)
{
    QString error;
    EXPECT_TRUE(parseUpgradePlan("add kind x\nbogus kind", &error).isEmpty());
    EXPECT_EQ(error, "Zeile 2: Unbekannter Schritt: bogus");
    // One add line with two columns becomes two steps. For b the letter C is the type and 1 the
    // width; the guard "a" is completed with the table name to "sysman.a", the same form as a
    // step's label.
    const auto plan = parseUpgradePlan("add sysman a N 4 b C 1 with a existing", &error);
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[1].type, u'C');
    EXPECT_EQ(plan[1].width, 1);
    EXPECT_EQ(plan[1].with, "sysman.a");
    EXPECT_TRUE(plan[1].existing);

    ASSERT_FALSE(clientUpgradePlan().isEmpty());
    ASSERT_FALSE(systemUpgradePlan().isEmpty());
    // Walks both built-in plans through pointers, without copying them. A typing error in a plan
    // then shows here and not first when a database is updated.
    for (const auto *p : {&clientUpgradePlan(), &systemUpgradePlan()}) {
        for (const UpgradeStep &s : *p) {
            // A hook step carries the name of its conversion in the column field.
            if (s.op == UpgradeStep::Op::Hook) {
                EXPECT_TRUE(hasUpgradeHook(s.column)) << s.column.toStdString();
            }
            if (s.op == UpgradeStep::Op::Create) {
                for (const QString &t : s.tables)
                    EXPECT_NE(Catalogue::instance().table(t), nullptr) << t.toStdString();
            }
            // Only these two kinds of step need a column definition. It comes either from the
            // catalogue or from the type written in the step itself, and one of the two has to be
            // there.
            if (s.op != UpgradeStep::Op::Add && s.op != UpgradeStep::Op::Fit)
                continue;
            const TableDef *t = Catalogue::instance().table(s.table);
            const bool described = (t && t->field(s.column)) || !s.type.isNull();
            EXPECT_TRUE(described) << s.table.toStdString() << "." << s.column.toStdString() << " line "
                                   << s.line;
        }
    }
}

TEST_F(UpgradeTest, OldestLayoutUpgradesToFreshLayoutAndSecondRunChangesNothing)
{
    makeOldestLayout();
    // Checks the starting point first: tables of later versions are gone, an original one is
    // there, and the layout differs from the fresh one. Otherwise an upgrade that does nothing
    // could pass.
    EXPECT_FALSE(db().tableExists("gruki", "main"));
    EXPECT_FALSE(db().tableExists("bpos", "main"));
    EXPECT_TRUE(db().tableExists("kind", "main"));
    const Layout fresh = freshLayout();
    EXPECT_NE(layoutOf(db(), "main"), fresh);

    const UpgradeResult first = upgrade();
    EXPECT_TRUE(first.ok) << first.protocol.toStdString();
    // A lower bound, not an exact number, so the plan can grow without a change here.
    EXPECT_GT(first.changes, 100);
    EXPECT_TRUE(first.protocol.contains("In Tabelle kind das Feld kindid hinzugefügt!"));
    EXPECT_TRUE(first.protocol.contains("Neue Tabelle gruki angelegt."));
    EXPECT_TRUE(first.protocol.contains("In Tabelle belegung das Feld vorzeinsch entfernt!"));
    // diff instead of == so that a failure lists the columns concerned.
    EXPECT_EQ(diff(layoutOf(db(), "main"), fresh), QStringList());
    EXPECT_EQ(storedDataVersion(false), kProgramDataVersion);
    EXPECT_TRUE(QFile::exists(clientDir() + "/update-v.log"));

    // Layout and number of fee types are noted after the first run. The layout shows repeated
    // column steps, the row count shows a conversion that would insert its default rows again.
    const Layout after = layoutOf(db(), "main");
    const qint64 feeTypes = count("SELECT COUNT(*) FROM main.beitrart");
    const UpgradeResult second = upgrade();
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.changes, 0) << second.protocol.toStdString();
    EXPECT_TRUE(second.protocol.endsWith("Keine Aktualisierung notwendig!\n"));
    EXPECT_EQ(layoutOf(db(), "main"), after);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.beitrart"), feeTypes);
}

// Counts the runs of every conversion of the client plan while it still does its
// work; the plain conversions are back when it goes.
struct CountedHooks
{
    // The conversions as they were registered before, by name, for the destructor.
    QHash<QString, UpgradeHook> real;
    // Shared with the registered lambdas, each of which holds its own reference, so the counters
    // exist as long as any wrapper does.
    std::shared_ptr<QHash<QString, int>> runs = std::make_shared<QHash<QString, int>>();
    CountedHooks()
    {
        for (const UpgradeStep &s : clientUpgradePlan()) {
            // A name that occurs twice in the plan is taken once. Without this the second pass
            // would fetch the wrapper, store it as the real conversion and count each run twice.
            if (s.op != UpgradeStep::Op::Hook || real.contains(s.column))
                continue;
            const UpgradeHook hook = upgradeHook(s.column);
            real.insert(s.column, hook);
            registerUpgradeHook(s.column, [counts = runs, hook, name = s.column] {
                ++(*counts)[name];
                // The wrapper passes the conversion's own result on, so the upgrade behaves as
                // without counting. An empty hook yields false.
                return hook ? hook() : false;
            });
        }
    }
    ~CountedHooks()
    {
        // The registrations are not tied to this object, so later tests in the same process would
        // go on running the wrappers if the real ones were not put back.
        for (auto it = real.begin(); it != real.end(); ++it)
            registerUpgradeHook(it.key(), it.value());
    }
};

// Layouts that older programs left behind: before the fee vouchers, before the
// group assignments, before the youth offices, before the school-entry column.
class OlderLayoutTest : public UpgradeTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(OlderLayoutTest, UpgradesToTheFreshLayoutAndRunsEachConversionOnce)
{
    // Has to exist before the first upgrade, otherwise the runs would go uncounted; it restores
    // the conversions when the test ends.
    const CountedHooks counted;
    const QHash<QString, int> &runs = *counted.runs;
    makeOldestLayout(QString::fromLatin1(GetParam()));
    const Layout fresh = freshLayout();
    // Both runs come before any check, because the expected counts below are totals over the two.
    const UpgradeResult first = upgrade();
    const UpgradeResult second = upgrade();
    EXPECT_TRUE(first.ok) << first.protocol.toStdString();
    EXPECT_GT(first.changes, 0);
    EXPECT_EQ(diff(layoutOf(db(), "main"), fresh), QStringList());
    EXPECT_EQ(second.changes, 0) << second.protocol.toStdString();
    EXPECT_TRUE(second.protocol.endsWith("Keine Aktualisierung notwendig!\n"));
    // A guarded conversion runs once when its guard step lies at or after the
    // cut, else never; an unguarded one runs on both calls.
    const QList<UpgradeStep> &plan = clientUpgradePlan();
    const auto indexOf = [&](const QString &label) {
        for (qsizetype i = 0; i < plan.size(); ++i)
            if (plan[i].label() == label)
                return i;
        // The cast gives both returns the type qsizetype, which the deduced return type of the
        // lambda requires. A label that is not in the plan gives -1 and so lies before every cut.
        return qsizetype(-1);
    };
    const qsizetype cut = indexOf(QString::fromLatin1(GetParam()));
    int guardedRuns = 0;
    for (const UpgradeStep &s : plan) {
        if (s.op != UpgradeStep::Op::Hook)
            continue;
        // Take a cut at index 50: a conversion guarded by step 60 is expected once, since the
        // first run carries out that step and the second finds it done. One guarded by step 40 is
        // expected never, and one without a guard twice.
        const int expected = s.with.isEmpty() ? 2 : (indexOf(s.with) >= cut ? 1 : 0);
        EXPECT_EQ(runs.value(s.column), expected) << s.column.toStdString();
        guardedRuns += s.with.isEmpty() ? 0 : expected;
    }
    // Makes sure the cut leaves at least one guarded conversion to run, so the loop has not
    // compared zeros only.
    EXPECT_GT(guardedRuns, 0);
}

// The values are step labels: "table.column" for a column step and "+table" for a step that
// creates a table. A renamed or removed step has to be followed here.
INSTANTIATE_TEST_SUITE_P(Cuts, OlderLayoutTest,
                         ::testing::Values("kindbetr.fadnr", "belegung.einschul", "+bpos", "+gruki"));

TEST_F(UpgradeTest, ConversionsRunOnceWithTheirGuards)
{
    makeOldestLayout();
    // Old data: a child in group 3 with an activity group, a fee row with two fee
    // types and a free line, a paying guardian, bookings, an appointment.
    db().exec("INSERT INTO main.gruppe (grunr, bez) VALUES (3, 'Igel')");
    // The second row has an empty name. It must not become a group, which the count of one group
    // of type A checks further down.
    db().exec("INSERT INTO main.aktgru (bez) VALUES ('Turnen'), ('')");
    db().exec("INSERT INTO main.kind (kindnr, name, grunr, aktgruppen, aufndat, mnr) "
              "VALUES (1, 'Anna', 3, 'Turnen; Malen', '2024-09-01', 7), (2, 'Ben', 0, '', '', 7), (3, 'Cem', "
              "0, '', '', 7)");
    db().exec("INSERT INTO main.adressen (adrnr, name) VALUES (10, 'Mutter')");
    db().exec("INSERT INTO main.erzber (idnr, kindnr, adrnr, beitrzahl) VALUES (1, 1, 10, 1)");
    // Fee type slot 2 holds 0 and is passed over without leaving a gap in the numbering: slot 1
    // gives position 1 with type 4, slot 3 gives position 2 with type 7, and the free line in slot
    // 6 gives position 3.
    db().exec("INSERT INTO main.kindbetr (idnr, kindnr, bartnr1, bartnr2, bartnr3, beitrart6, beitrag6) "
              "VALUES (1, 1, 4, 0, 7, '', -50000)");
    db().exec("INSERT INTO main.belegung (idnr, kindnr, zeitkat) VALUES (1, 1, '04')");
    db().exec("INSERT INTO main.termin (termid, typ, beginndat) VALUES (1, 'F', '2015-03-15'), (2, 'C', "
              "'2015-03-15')");

    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.ok) << r.protocol.toStdString();
    // kindid numbered in stored order, status "+" for all.
    EXPECT_EQ(db().selectValue(
                      "SELECT group_concat(kindid, ',') FROM (SELECT kindid FROM main.kind ORDER BY kindnr)")
                  .toString(),
              "1,2,3");
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.kind WHERE status = '+'"), 3);
    // Version 4: booking kind and category.
    EXPECT_EQ(db().selectValue("SELECT art FROM main.belegung").toString(), "0");
    // The old category '04' is expected to give art "0" and buzeitkat 3; count() is used here to
    // read the value, not to count rows.
    EXPECT_EQ(count("SELECT buzeitkat FROM main.belegung"), 3);
    // Version 4.5: one agreement with the payer and positions 4, 7 and the free line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.bbeleg"), 1);
    // The payer is address 10, taken from the guardian row whose beitrzahl is set.
    EXPECT_EQ(count("SELECT bznr FROM main.bbeleg"), 10);
    // Joins the positions as "number:type" and compares the first two entries only. The third
    // comes from the free line, which has no fee type number in the old row; its amount is checked
    // instead.
    EXPECT_EQ(db().selectValue("SELECT group_concat(lfdnr || ':' || bartnr, ',') FROM "
                               "(SELECT lfdnr, bartnr FROM main.bpos ORDER BY lfdnr)")
                  .toString()
                  .section(',', 0, 1),
              "1:4,2:7");
    // The old amount of -50000 is five whole units below zero, at 10000 stored units to one whole.
    EXPECT_EQ(db().selectValue("SELECT ebetrag FROM main.bpos WHERE lfdnr = 3").toMoney(),
              Money::fromWhole(-5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.beitrart WHERE bez LIKE 'Variable Gebühr %'"), 2);
    // Version 6: group 3 and the activity group "Turnen"; "Malen" has no group.
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.gruki WHERE kindnr = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.gruki WHERE kindnr = 1 AND grunr = 3 AND typ = '1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.gruppe WHERE typ = 'A'"), 1);
    // Appointments: fehlzeit false for "C", true again for "F" after 2015.
    EXPECT_EQ(count("SELECT fehlzeit FROM main.termin WHERE termid = 1"), 1);
    EXPECT_EQ(count("SELECT fehlzeit FROM main.termin WHERE termid = 2"), 0);
    // The default fee scheme once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.beitrsma WHERE standard <> 0"), 1);

    // Row counts are noted before the second run, because a conversion that ran again would add
    // rows without altering the layout.
    const qint64 agreements = count("SELECT COUNT(*) FROM main.bbeleg");
    const qint64 positions = count("SELECT COUNT(*) FROM main.bpos");
    const qint64 assignments = count("SELECT COUNT(*) FROM main.gruki");
    const qint64 groups = count("SELECT COUNT(*) FROM main.gruppe");
    const qint64 schemes = count("SELECT COUNT(*) FROM main.beitrsma");
    const UpgradeResult again = upgrade();
    EXPECT_EQ(again.changes, 0) << again.protocol.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.bbeleg"), agreements);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.bpos"), positions);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.gruki"), assignments);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.gruppe"), groups);
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.beitrsma"), schemes);
}

TEST_F(UpgradeTest, ClientWithFeeTablesButNoAssignmentsRunsOnlyVersion6)
{
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(db(), t));
    xupdate u;
    // Only gruki is missing, so the step that creates it is the only one with work to do, and only
    // conversions guarded by it are due.
    ASSERT_TRUE(u.droptable("gruki"));
    u.closetable();
    db().exec("INSERT INTO main.kind (kindnr, grunr) VALUES (1, 2)");
    // This row would turn into a fee agreement if the older conversion ran. The empty bbeleg below
    // shows that it did not.
    db().exec("INSERT INTO main.kindbetr (idnr, kindnr, bartnr1) VALUES (1, 1, 4)");
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.ok) << r.protocol.toStdString();
    // The whole protocol is compared, so any additional step would fail the test.
    EXPECT_EQ(r.protocol, "Folgende Aktualisierungen wurden durchgeführt:\n\nNeue Tabelle gruki angelegt.\n");
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.bbeleg"), 0); // version 4.5 did not run
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.gruki WHERE kindnr = 1 AND grunr = 2"), 1);
}

TEST_F(UpgradeTest, AddressStepsAndCompletionFromTheCatalogue)
{
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(db(), t));
    xupdate u;
    ASSERT_TRUE(u.dropcolumn("adressen", "extadrnr"));
    ASSERT_TRUE(u.altercolumn("adressen", "fax", 'C', 20));
    ASSERT_TRUE(u.dropcolumn("kind", "symbol")); // no step names it
    ASSERT_TRUE(u.droptable("merkmal"));
    u.closetable();
    // The index is removed on its own, without touching a column, to see that completion also
    // restores missing indexes.
    ASSERT_TRUE(db().exec("DROP INDEX main.kind_iname"));
    db().exec("INSERT INTO main.adressen (adrnr, extadrid) VALUES (1, '00123'), (2, 'ab')");
    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.ok) << r.protocol.toStdString();
    // The text '00123' becomes the number 123 and 'ab', which is no number, becomes 0. The text
    // column is empty afterwards in both rows. The inner ORDER BY fixes the order in which the
    // rows are joined.
    EXPECT_EQ(db().selectValue("SELECT group_concat(extadrnr || '/' || extadrid, ',') FROM "
                               "(SELECT * FROM main.adressen ORDER BY adrnr)")
                  .toString(),
              "123/,0/");
    // telefon was already right, so fax keeps its width.
    EXPECT_EQ(
        db().selectValue("SELECT type FROM pragma_table_info('adressen') WHERE name = 'fax'").toString(),
        "CHAR(20)");
    EXPECT_TRUE(r.protocol.contains("In Tabelle kind das Feld symbol hinzugefügt!"));
    EXPECT_TRUE(r.protocol.contains("Neue Tabelle merkmal angelegt."));
    EXPECT_TRUE(db().tableExists("merkmal", "main"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'kind_iname'"), 1);
}

// Children an import made before the child ids were given keep the id 0; the update of a
// database at 7505 gives each the next id of its client, in the order of their records,
// and leaves the ids there alone.
TEST_F(UpgradeTest, ChildrenWithoutAnIdGetTheNextIdOfTheirClientOnce)
{
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(db(), t)) << t.toStdString();
    // The data version is kept in the ids table, in the nextid of the row named VERSION.
    ASSERT_TRUE(
        db().exec("INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('VERSION', 7505, '')"));
    // Client 1 has the ids 5 and 7, so its children 2 and 3 get 8 and 9, and the gap at 6 stays
    // open. Client 2 has 3, so child 5 gets 4: the numbering runs separately for each mnr.
    ASSERT_TRUE(db().exec("INSERT INTO main.kind (kindnr, kindid, mnr, name) VALUES (1, 5, 1, 'Ahn'), "
                          "(2, 0, 1, 'Şahin'), (3, 0, 1, 'Łukasz'), (4, 7, 1, 'Bőr'), (5, 0, 2, 'Zwei'), "
                          "(6, 3, 2, 'Drei')"));
    ASSERT_EQ(storedDataVersion(false), 7505);
    // Gives the children as "kindnr=kindid" in record order, so one comparison covers new and
    // existing ids alike.
    const auto ids = [this] {
        QueryResult r;
        db().query("SELECT kindnr, kindid FROM main.kind ORDER BY kindnr", {}, r);
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString() + u'=' + row.value(1).toString();
        return out;
    };
    const UpgradeResult first = upgrade();
    EXPECT_TRUE(first.ok) << first.protocol.toStdString();
    EXPECT_EQ(ids(), QStringList({"1=5", "2=8", "3=9", "4=7", "5=4", "6=3"}));
    EXPECT_EQ(storedDataVersion(false), kProgramDataVersion);
    EXPECT_TRUE(upgrade().ok);
    EXPECT_EQ(ids(), QStringList({"1=5", "2=8", "3=9", "4=7", "5=4", "6=3"})) << "a second run gives none";
}

TEST_F(UpgradeTest, NewerDatabaseIsRefusedAndLeftAsItIs)
{
    makeOldestLayout();
    // Any number above the program's data version would do. The old layout beneath it would offer
    // plenty of work, so an unchanged layout proves that no step was started.
    db().exec("INSERT INTO main.ids (tablename, nextid, returnids) VALUES ('VERSION', 9999, '')");
    const Layout before = layoutOf(db(), "main");
    const UpgradeResult r = upgrade();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.storedVersion, 9999);
    EXPECT_EQ(layoutOf(db(), "main"), before);
    ASSERT_FALSE(prompter.messages().isEmpty());
    // The current data version is written out in this text, whereas other tests use
    // kProgramDataVersion, so raising the version means changing this literal too.
    EXPECT_EQ(prompter.messages().last(),
              "Die Datenbank des Mandanten hat die Datenversion 9999 und ist neuer als dieses Programm "
              "(Datenversion 7509). Sie wird nicht verändert. Bitte installieren Sie die aktuelle "
              "Programmversion!");
    EXPECT_EQ(storedDataVersion(false), 9999);
}

TEST_F(UpgradeTest, TableHeldByAnotherSessionLeavesDatabaseUnchanged)
{
    makeOldestLayout();
    const Layout before = layoutOf(db(), "main");
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));
    {
        // Makes the other session the current one for the block, so that topen acts for it; the
        // upgrade after the block runs for the fixture's session again.
        ScopedSession s(&other);
        // The prefix %d stands for a table of the client, %s in later tests for one of the system
        // database.
        ASSERT_TRUE(topen("%d\\belegung"));
    }
    // The other session has the client open as well, so the client itself is
    // refused before any of its tables.
    const UpgradeResult r = upgrade();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.protocol.contains("Fehler: Der Mandant client kann nicht exclusiv geöffnet werden!"))
        << r.protocol.toStdString();
    EXPECT_EQ(layoutOf(db(), "main"), before);
    // Without a stored version the answer is 0, so a refused upgrade has not written one either.
    EXPECT_EQ(storedDataVersion(false), 0);
    {
        ScopedSession s(&other);
        tclose("belegung");
    }
    // Closing the table is not enough: the other session still has the client open. Only after
    // close() does the upgrade go through.
    EXPECT_FALSE(upgrade().ok);
    other.close();
    EXPECT_TRUE(upgrade().ok);
}

TEST_F(UpgradeTest, ClientOpenInAnotherProgramIsPassedOverUnchangedAndUpdatedOnceFree)
{
    makeOldestLayout();
    const Layout before = layoutOf(db(), "main");
    // A second process, started from this same test program, holds the client. The two sides talk
    // through files in the temporary folder: the child creates "bereit" when it has the client,
    // the parent creates "ende" when it may let go.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KITA_CHILD_ROOT", dir.path());
    child.setProcessEnvironment(env);
    // Error output joins the normal output, so readAll() in the failure messages shows everything
    // the child wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter picks the one test meant for the child, and the flag is needed because its
    // DISABLED_ name keeps it out of ordinary runs.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=UpgradeChild.DISABLED_HoldsTheClient"});
    // Polls every 50 ms, at most 1200 times, which is about 60 seconds.
    for (int i = 0; i < 1200 && !QFileInfo::exists(dir.path() + "/bereit"); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(QFileInfo::exists(dir.path() + "/bereit")) << child.readAll().toStdString();

    // Messages may already have been shown during setup, so only those from here on are searched.
    const qsizetype seen = prompter.messages().size();
    const UpgradeResult r = upgrade();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(
        prompter.messages().mid(seen).contains("Der Mandant client kann nicht exclusiv geöffnet werden!"))
        << prompter.messages().mid(seen).join('\n').toStdString();
    EXPECT_EQ(layoutOf(db(), "main"), before);
    EXPECT_EQ(storedDataVersion(false), 0);
    // The session keeps its client open as before.
    EXPECT_TRUE(session.clientHold().held());
    // The upgrade needs the client exclusively. Whether it is refused or succeeds, the session
    // must end up with its shared hold, which is checked here and again after the second run.
    EXPECT_EQ(session.clientHold().mode(), ClientHold::Mode::Shared);

    // The existence of the file is the signal; its content does not matter.
    QFile end(dir.path() + "/ende");
    ASSERT_TRUE(end.open(QIODevice::WriteOnly));
    end.close();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    const UpgradeResult again = upgrade();
    EXPECT_TRUE(again.ok) << again.protocol.toStdString();
    EXPECT_EQ(storedDataVersion(false), kProgramDataVersion);
    EXPECT_EQ(session.clientHold().mode(), ClientHold::Mode::Shared);
}

// The other program of the test above: has the parent's client open until the
// parent lets go.
TEST(UpgradeChild, DISABLED_HoldsTheClient)
{
    // The parent passes its temporary folder in this variable. Run without it, the test fails at
    // once instead of opening some other folder.
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    Session other;
    ASSERT_TRUE(other.open(root + "/client", root + "/system")) << other.lastError().toStdString();
    // Created only after the client is open, since the parent starts its upgrade as soon as the
    // file exists.
    QFile ready(root + "/bereit");
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    // The wait is limited to about 60 seconds, so the child also ends when the parent never gives
    // the signal.
    for (int i = 0; i < 1200 && !QFileInfo::exists(root + "/ende"); ++i)
        QThread::msleep(50);
}

TEST_F(UpgradeTest, ShownRunEndsWithTheNoUpdateMessage)
{
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(db(), t));
    UpgradeOptions o;
    o.dutyRoster = true;
    // Asks for the result to be shown and not run as automatic, so the closing message arrives at
    // the prompter, where the test can read it.
    o.showInfo = true;
    o.automatic = false;
    const UpgradeResult r = upgradeClientDatabase(o);
    EXPECT_TRUE(r.ok) << r.protocol.toStdString();
    EXPECT_EQ(r.changes, 0);
    EXPECT_TRUE(prompter.messages().contains("Keine Aktualisierung notwendig!"));
}

TEST_F(UpgradeTest, SystemUpdateRenamesAndAddsOnce)
{
    // Takes the column back to its older name. It is quoted because GROUP is an SQL keyword.
    ASSERT_TRUE(db().exec("ALTER TABLE sys.reg RENAME COLUMN grup TO \"group\""));
    ASSERT_TRUE(db().exec("CREATE TABLE sys.sysman (mannr INTEGER PRIMARY KEY NOT NULL DEFAULT 0, "
                          "einrichtng CHAR(40) NOT NULL DEFAULT '')"));
    // One row with group number 0 and one with 2: the update sets the first to 1 and leaves the
    // second alone, hence the count of 1 below.
    db().exec("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (1, 7, 0), (2, 8, 2)");
    xupdate u;
    ASSERT_TRUE(u.dropcolumn("%s\\chlog", "ref2key"));
    u.closetable();
    const UpgradeResult r = upgradeSystemDatabase();
    EXPECT_TRUE(r.ok) << r.protocol.toStdString();
    EXPECT_TRUE(r.protocol.contains("In Tabelle reg das Feld group in grup umbenannt"));
    EXPECT_TRUE(r.protocol.contains("In Tabelle sysman das Format des Feldes einrichtng geändert!"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys.sysmgm WHERE mangrpnr = 1"), 1);
    // The dropped column's index has to return together with the column.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys.sqlite_master WHERE name = 'chlog_ref2key'"), 1);
    EXPECT_EQ(storedDataVersion(true), kProgramDataVersion);
    // Puts the state that was repaired back in both rows. They keep their 0 in the second run,
    // which shows that the repair is tied to a step already done and not to the data.
    db().exec("UPDATE sys.sysmgm SET mangrpnr = 0");
    const UpgradeResult again = upgradeSystemDatabase();
    EXPECT_EQ(again.changes, 0) << again.protocol.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys.sysmgm WHERE mangrpnr = 0"), 2); // repaired once only
}

TEST_F(UpgradeTest, SystemUpdateRemovesObsoleteTemplateTablesOnlyWithAnststat)
{
    QDir sys(systemDir());
    ASSERT_TRUE(sys.mkpath("data"));
    // Creates an empty file. It does not create folders, so data has to exist before the first
    // call.
    const auto touch = [&](const char *name) {
        QFile f(sys.filePath(QString("data/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("belstat.dbf");
    touch("belstat.cdx");
    touch("kind.dbf");
    ASSERT_TRUE(upgradeSystemDatabase().ok);
    EXPECT_TRUE(sys.exists("data/belstat.dbf")); // without anststat nothing goes

    // Written in capitals, while the other names are in small letters, to check that the marker
    // file is found regardless of case.
    touch("ANSTSTAT.DBF");
    touch("anststat.cdx");
    ASSERT_TRUE(upgradeSystemDatabase().ok);
    // After this run the marker files are gone together with the belstat files, and kind.dbf,
    // which is not an obsolete table, remains.
    EXPECT_EQ(QDir(sys.filePath("data")).entryList(QDir::Files), QStringList({"kind.dbf"}));
}

// Tables that older programs created with their own column lists: the invoice's
// debtor and object numbers as integers, a position's quantity as a two-digit
// number. The update brings both to the current types and keeps the values.
TEST_F(UpgradeTest, TablesOfOlderColumnListsTakeTheCurrentTypes)
{
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(db(), t));
    xupdate u;
    // Narrows the declarations before any row is inserted, so the values below are stored under
    // the older types and have to be carried over by the update.
    ASSERT_TRUE(u.altercolumn("rechnung", "fadnr", 'I', 4, true));
    ASSERT_TRUE(u.altercolumn("rechnung", "objnr", 'I', 4, true));
    ASSERT_TRUE(u.altercolumn("bpos", "menge", 'N', 2));
    u.closetable();
    ASSERT_TRUE(db().exec("INSERT INTO main.rechnung (renr, adrnr, fadnr, objnr) VALUES (1, 10, 4711, 12)"));
    ASSERT_TRUE(db().exec("INSERT INTO main.bpos (bpnr, menge) VALUES (1, 2)"));
    const Layout fresh = freshLayout();

    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.ok) << r.protocol.toStdString();
    EXPECT_EQ(r.protocol, "Folgende Aktualisierungen wurden durchgeführt:\n\n"
                          "In Tabelle bpos das Format des Feldes menge geändert!\n"
                          "In Tabelle rechnung das Format des Feldes fadnr geändert!\n"
                          "In Tabelle rechnung das Format des Feldes objnr geändert!\n");
    EXPECT_EQ(diff(layoutOf(db(), "main"), fresh), QStringList());
    // Checks both numbers in one value: 4711 * 100 + 12 = 471112. A lost or altered number in
    // either column changes the result.
    EXPECT_EQ(count("SELECT fadnr * 100 + objnr FROM main.rechnung WHERE adrnr = 10"), 471112);
    EXPECT_EQ(db().selectValue("SELECT menge FROM main.bpos").toMoney(), Money::fromWhole(2));
    EXPECT_EQ(upgrade().changes, 0);
}

TEST_F(UpgradeTest, OlderMemoColumnsAreRedeclaredOnce)
{
    for (const QString &t : clientTableNames())
        ASSERT_TRUE(createClientTable(db(), t));
    const Layout fresh = freshLayout();
    // The table as older versions declared it.
    ASSERT_TRUE(db().exec("DROP TABLE main.adressen"));
    // Taken by value because replace() changes the string in place. The blanks around CLOB limit
    // the exchange to the type word, so a name containing those letters is left alone.
    for (QString sql : Catalogue::sqliteDdl(*Catalogue::instance().table("adressen"), "main"))
        ASSERT_TRUE(db().exec(sql.replace(" CLOB ", " MEMO ")));
    ASSERT_TRUE(db().exec("INSERT INTO main.adressen (adrnr, telnum) VALUES (1, 'Praxis')"));

    const UpgradeResult r = upgrade();
    ASSERT_TRUE(r.ok) << r.protocol.toStdString();
    EXPECT_TRUE(r.protocol.contains("In Tabelle adressen das Format des Feldes telnum geändert!"));
    EXPECT_EQ(diff(layoutOf(db(), "main"), fresh), QStringList());
    // Redeclaring a column must not cost its content.
    EXPECT_EQ(db().selectValue("SELECT telnum FROM main.adressen WHERE adrnr = 1").toString(), "Praxis");
    EXPECT_EQ(upgrade().changes, 0);
}

TEST_F(UpgradeTest, UserAndGroupAreasFollowTheProgram)
{
    // Builds profile with two columns only, so that mnr is missing and the update has something to
    // add.
    ASSERT_TRUE(db().exec("DROP TABLE IF EXISTS sys.profile"));
    ASSERT_TRUE(
        db().exec("CREATE TABLE sys.profile (idnr INTEGER NOT NULL DEFAULT 0, usernr INTEGER NOT NULL "
                  "DEFAULT 0)"));
    ASSERT_TRUE(db().exec("INSERT INTO sys.profile (idnr, usernr) VALUES (1, 5)"));
    // Held by another workstation: nothing is added, and the step still succeeds.
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));
    {
        ScopedSession s(&other);
        ASSERT_TRUE(topen("%s\\profile"));
    }
    EXPECT_TRUE(UserUpdate());
    {
        ScopedSession s(&other);
        tclose("profile");
    }
    xupdate probe;
    EXPECT_FALSE(probe.iscolumn("%s\\profile", "mnr"));
    EXPECT_TRUE(probe.iscolumn("%s\\profile", "usernr"));
    probe.closetable();
    EXPECT_TRUE(ServerUserUpdate());
    EXPECT_TRUE(probe.iscolumn("%s\\profile", "mnr", 'I', 4));
    probe.closetable();
    // The existing row takes 0 in the new column. Had the row been lost, count() would give its
    // fallback of -1.
    EXPECT_EQ(count("SELECT mnr FROM sys.profile WHERE idnr = 1"), 0);

    // The group's copy of the text bands: created empty with the fields and tags
    // of BANDS; one that exists is left as it is; the server never makes one.
    int reportUpdates = 0;
    // The hook counts its calls in a local variable captured by reference, so it has to be removed
    // again before the test function ends.
    dataHooks().reportDefinitionUpdate = [&] { ++reportUpdates; };
    ASSERT_TRUE(db().exec("DROP TABLE sys.pbands"));
    // A row in bands shows that only the structure is copied: pbands must be empty afterwards.
    ASSERT_TRUE(db().exec("INSERT INTO sys.bands (id, bandid) VALUES (1, 'brb1')"));
    EXPECT_TRUE(ServerGroupUpdate());
    EXPECT_FALSE(db().tableExists("pbands", "sys"));
    EXPECT_TRUE(GroupUpdate());
    // One call from the server's update and one from the group's, so both refresh the report
    // definitions although only the latter creates pbands.
    EXPECT_EQ(reportUpdates, 2);
    ASSERT_TRUE(db().tableExists("pbands", "sys"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys.pbands"), 0);
    // Compares the column names in their order; the indexes are compared by number only, since
    // their names belong to their own table.
    EXPECT_EQ(db().selectValue("SELECT group_concat(name, ',') FROM pragma_table_info('pbands')").toString(),
              db().selectValue("SELECT group_concat(name, ',') FROM pragma_table_info('bands')").toString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys.sqlite_master WHERE type = 'index' AND tbl_name = 'pbands'"),
              count("SELECT COUNT(*) FROM sys.sqlite_master WHERE type = 'index' AND tbl_name = 'bands'"));
    // A row of the group's own, with an id that bands does not have. It is still the one read back
    // after another update, so an existing pbands is not built anew.
    ASSERT_TRUE(db().exec("INSERT INTO sys.pbands (id, bandid) VALUES (7, 'eigen')"));
    EXPECT_TRUE(allGroupUpdate());
    EXPECT_EQ(count("SELECT id FROM sys.pbands"), 7);
    dataHooks().reportDefinitionUpdate = {};
    EXPECT_TRUE(ServerManUpdate());
}

} // namespace
