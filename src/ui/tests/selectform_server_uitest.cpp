// The search form over the SQL server: the same criteria as locally, run against the
// tables of the private MariaDB server, with the result cursor in the local session.

#include "data/catalogue.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "selectfixture.h"
#include "server/mariadbenv.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/xformlogic.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;

// Adds a server side to the local client database. SetUp connects, switches to server mode and
// rebuilds both tables, so each test starts with the same seven children; makeForm then opens the
// form and keeps pointers to its input widgets.
class SelectFormServerTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the server is touched.
        if (HasFatalFailure())
            return;
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        // The hook gets a bare pointer; the fixture's unique_ptr stays the owner of the
        // connection.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        // Dropping and creating the tables anew removes rows left by an earlier test. The count of
        // seven at the end of SearchTextIsMatchedLiterally depends on it.
        for (const QString &t : {QStringLiteral("kind"), QStringLiteral("gruppe")})
            ASSERT_TRUE(recreate(t)) << t.toStdString() << ": " << server().lastError().toStdString();
        // The groups on the server too: the group combo reads them from there.
        for (const auto &[nr, bez] : {std::pair{1, "Mäuse"}, std::pair{2, "Bären"}})
            ASSERT_TRUE(
                insert(QStringLiteral("gruppe"), {{QStringLiteral("grunr"), Value(qint64(nr))},
                                                  {QStringLiteral("bez"), Value(QString::fromUtf8(bez))},
                                                  {QStringLiteral("mnr"), Value(qint64(1))}}))
                << server().lastError().toStdString();
        // The names carry the characters that matter in SQL and in LIKE patterns: quote, percent
        // sign, underscore, semicolon and backslash.
        addServerChild(1, "Meier", QDate(2022, 9, 1), 1);
        addServerChild(2, "Meißner", QDate(2023, 9, 1), 2);
        addServerChild(3, "O'Neil 100%_x", QDate(2023, 9, 15), 1);
        addServerChild(4, "100x_Kind", QDate(2024, 1, 8), 2);
        addServerChild(5, "Drop; DELETE FROM kind", QDate(2024, 1, 8), 2);
        addServerChild(6, "Back\\slash", QDate(2024, 2, 1), 1);
        addServerChild(7, "Meier", QDate(2022, 9, 1), 1, 2); // another client's child
    }
    void TearDown() override { ctx.setServerMode(false); }

    OdbcConnection &server() { return odbc->connection(); }
    // The table name is joined into the statement, since an identifier cannot be a bound value.
    // The catalogue is asked first, so an unknown name ends here before a statement is run.
    bool recreate(const QString &table)
    {
        const TableDef *def = Catalogue::instance().table(table);
        if (!def || !server().exec(QStringLiteral("DROP TABLE IF EXISTS ") + table))
            return false;
        // One definition can give several statements. They run in order, and the first that fails
        // ends the work.
        for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
            if (!server().exec(sql))
                return false;
        return true;
    }
    // Memo columns have no default on the server: they are given empty unless set.
    bool insert(const QString &table, const QHash<QString, Value> &values)
    {
        const TableDef *def = Catalogue::instance().table(table);
        if (!def)
            return false;
        QStringList names;
        Params params;
        // Walking the definition and not the hash keeps names and params in step and in field
        // order. A field that is neither given nor a memo is left out and gets the column's
        // default; a key in values that is no field of the table is passed over silently.
        for (const FieldDef &f : def->fields) {
            if (values.contains(f.name))
                params << values.value(f.name);
            else if (f.type == u'M')
                params << Value(QString());
            else
                continue;
            names << f.name;
        }
        // There is one "?" for each name collected, so three fields give "VALUES (?, ?, ?)" with
        // three parameters.
        return server().exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                 names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                 QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                 u')',
                             params);
    }
    void addServerChild(qint64 nr, const char *name, const QDate &aufn, qint64 grunr, qint64 mnr = 1)
    {
        ASSERT_TRUE(
            insert(QStringLiteral("kind"), {{QStringLiteral("kindnr"), Value(nr)},
                                            {QStringLiteral("name"), Value(QString::fromUtf8(name))},
                                            {QStringLiteral("vorname"), Value(QStringLiteral("V%1").arg(nr))},
                                            {QStringLiteral("gebdatum"), Value(QDate(2019, 1, 1))},
                                            {QStringLiteral("aufndat"), Value(aufn)},
                                            {QStringLiteral("grunr"), Value(grunr)},
                                            {QStringLiteral("mnr"), Value(mnr)}}))
            << server().lastError().toStdString();
    }

    std::unique_ptr<xselectform> makeForm()
    {
        auto f = std::make_unique<xselectform>(QStringLiteral("dsfKind"), QStringLiteral("dsfkind"));
        // With like() the text is found anywhere in the name, so "_" finds "100x_Kind".
        name = f->addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<QLineEdit>();
        const SelectCriterion dates =
            f->addPeriod(QStringLiteral("szrDaAufndat"), QStringLiteral("Aufnahme"));
        period = {dates.as<QLineEdit>(QStringLiteral("txtDatumVon")),
                  dates.as<QLineEdit>(QStringLiteral("txtDatumbis"))};
        group = f->addCombo(QStringLiteral("cboNaGrunr_gr"), QStringLiteral("Gruppe")).as<QComboBox>();
        // Init comes after the criteria have been added. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(f->Init());
        f->show();
        return f;
    }
    // Reads the first column, the name. With sorted set the names are ordered by character code,
    // which puts "100x_Kind" before "Back\slash", and the expected lists are written in that
    // order.
    QStringList names(xselectform &f, bool sorted = false)
    {
        QStringList out;
        auto *m = f.slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        if (sorted)
            out.sort();
        return out;
    }

    std::unique_ptr<xodbc> odbc;
    // The widgets belong to the form made last by makeForm, and the pointers are valid only as
    // long as that form lives.
    QLineEdit *name = nullptr;
    QPair<QLineEdit *, QLineEdit *> period;
    QComboBox *group = nullptr;
};

TEST_F(SelectFormServerTest, TextDateAndComboCriteriaFindTheRightRows)
{
    auto f = makeForm();
    ASSERT_EQ(f->sm.SQL.cmode, QStringLiteral("o")); // the list reads from the server
    QTest::keyClicks(name, QStringLiteral("Mei"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meier", "Meißner"})); // the other client's Meier stays out

    // "Mei" is still in the name box, so both criteria apply. Meier, admitted on 01.09.2022, drops
    // out; Meißner was admitted on the first day of the period, which counts as inside.
    QTest::keyClicks(period.first, QStringLiteral("01.09.2023"));
    QTest::keyClicks(period.second, QStringLiteral("31.12.2023"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f), (QStringList{"Meißner"}));

    f->reset();
    ASSERT_GE(group->findText(QStringLiteral("Mäuse")), 0);
    // Group 1 holds children 1, 3, 6 and 7, but 7 belongs to client 2, so Meier is expected once.
    group->setCurrentIndex(group->findText(QStringLiteral("Mäuse")));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f, true), (QStringList{"Back\\slash", "Meier", "O'Neil 100%_x"}));

    // The period alone, and together with the group.
    f->reset();
    QTest::keyClicks(period.first, QStringLiteral("01.01.2024"));
    QTest::keyClicks(period.second, QStringLiteral("31.12.2024"));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f, true), (QStringList{"100x_Kind", "Back\\slash", "Drop; DELETE FROM kind"}));
    // The period stays set, and the group now removes "Back\slash", which is in group 1.
    group->setCurrentIndex(group->findText(QStringLiteral("Bären")));
    QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(names(*f, true), (QStringList{"100x_Kind", "Drop; DELETE FROM kind"}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(SelectFormServerTest, SearchTextIsMatchedLiterally)
{
    auto f = makeForm();
    // Each pair is a typed text and the names it must find. Taken as a pattern, "0%_" would also
    // fit "100x_Kind", where a 0 is followed by more characters; only "O'Neil 100%_x" contains the
    // three characters themselves.
    const QList<QPair<QString, QStringList>> literal = {
        {"'", {"O'Neil 100%_x"}}, {"0%_", {"O'Neil 100%_x"}}, {"_", {"100x_Kind", "O'Neil 100%_x"}},
        {"%", {"O'Neil 100%_x"}}, {"\\", {"Back\\slash"}},    {"; DELETE FROM", {"Drop; DELETE FROM kind"}},
        {"' OR '1'='1", {}},      {"\") OR 1=1 -- ", {}},
    };
    for (const auto &c : literal) {
        // keyClicks adds to what is in the box, so without the reset the texts of the rounds would
        // run together.
        f->reset();
        QTest::keyClicks(name, c.first);
        QTest::mouseClick(f->cmdSearch, Qt::LeftButton);
        EXPECT_EQ(names(*f, true), c.second) << c.first.toStdString();
    }
    // Counted over the server connection and across both clients: the seven rows of SetUp are
    // still there, so no typed text ran as a statement.
    EXPECT_EQ(server().selectValue(QStringLiteral("SELECT count(*) FROM kind")).toInt(), 7);
}
