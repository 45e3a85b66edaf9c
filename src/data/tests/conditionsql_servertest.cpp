// Compiled conditions run alike on the client's SQLite files and on the MariaDB
// server: the same rows for the same condition, every literal bound.

#include "data/conditionsql.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// SetUp() writes four children for each test on the store the test is run for. found() takes a
// condition through the compiler and foundTyped() a typed pattern through addwhere(); both end in
// names(), which gives the names found, or an error text, as one string to compare.
class ConditionStores : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        // An ASSERT that fails in the base SetUp() leaves only that function, and so does a skip,
        // so without this check the rows would be written to a store that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        setBoMultipleDatabases(false);
        const struct
        {
            const char *name, *vorname;
            QDate geburt;
            bool aktiv;
        } kids[] = {{"Müller", "Kai", QDate(2019, 5, 3), true},
                    {"Meier", "ei", QDate(2020, 9, 2), false},
                    {"Weg", "Uta", QDate(), true},
                    {"O'Brien", "Kai", QDate(2019, 1, 8), true}};
        for (const auto &k : kids) {
            bokindtest bo;
            serverClass(bo);
            ASSERT_TRUE(bo.new_());
            bo.ds.set(QStringLiteral("name"), QString::fromUtf8(k.name));
            bo.ds.set(QStringLiteral("vorname"), QString::fromUtf8(k.vorname));
            bo.ds.set(QStringLiteral("geburt"), k.geburt);
            bo.ds.set(QStringLiteral("aktiv"), k.aktiv);
            ASSERT_TRUE(bo.write());
        }
    }
    QString found(const QString &condition)
    {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"), QStringLiteral("k.name"));
        // Compiled after setfromfields(), since the reader is where the alias k comes from. A
        // refused condition returns its message, which then shows up in the failed comparison.
        const CompiledCondition c = compileCondition(condition, dr);
        if (!c.ok)
            return c.error;
        dr.addwherestr(c.sql, c.params);
        return names(dr);
    }
    // The names a typed search pattern finds.
    QString foundTyped(const QString &typed)
    {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bk"), QStringLiteral("%d\\bokind k"), QStringLiteral("k.name"));
        dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), typed);
        return names(dr);
    }
    QString names(xdatareader &dr)
    {
        // Ordered by key, so the expected lists follow the order of writing: Müller before
        // O'Brien.
        dr.setorder(QStringLiteral("k.kindnr"));
        // A read that returns false gives the messages gathered so far; with none, that is the
        // same empty text as a result without names.
        if (!dr.read(QStringLiteral("curc")))
            return prompter.messages().join(u'|');
        QueryResult r;
        if (!cursor::read(db(), QStringLiteral("curc"), r))
            return QStringLiteral("curc unreadable");
        QStringList names;
        for (const auto &row : r.rows)
            names << row.value(0).toString().trimmed();
        return names.join(u',');
    }
};

// The vorname $ name case compares two columns of one row, so only Meier with the first name "ei"
// fits. Weg has no birth date: empty() finds it, and both conditions on 2019 must leave it out.
TEST_P(ConditionStores, SameRowsOnEveryStore)
{
    const struct
    {
        const char *condition;
        const char *names;
    } cases[] = {
        {"upper(k.name) = 'MÜLLER'", "Müller"},
        {"k.name == \"O'Brien\"", "O'Brien"},
        {"'ei' $ k.name .and. !k.aktiv", "Meier"},
        {"k.vorname $ k.name", "Meier"},
        {"empty(k.geburt)", "Weg"},
        {"k.geburt # {} and year(k.geburt) = 2019 and k.aktiv", "Müller,O'Brien"},
        {"alltrim(k.name) == 'Weg' or inlist(k.vorname, 'ei')", "Meier,Weg"},
        {"right(k.name, 4) = 'ller' or left(k.name, 2) = \"O'\"", "Müller,O'Brien"},
        {"between(k.geburt, {01.01.2019}, {31.12.2019})", "Müller,O'Brien"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.condition)), QString::fromUtf8(c.names)) << c.condition;
}

// A typed % or _ is a plain character: as SQL wildcards "M%" would find Müller and Meier, and
// "MÜ_LER" would find Müller, so both expect nothing.
TEST_P(ConditionStores, TypedPatternsFoldUmlautsAndMatchTheRestLiterally)
{
    const struct
    {
        const char *typed;
        const char *names;
    } cases[] = {
        {"MÜLLER*", "Müller"}, {"müll*", "Müller"}, {"M?LLER", "Müller"}, {"*EIER", "Meier"},
        {"o'b*", "O'Brien"},   {"M%", ""},          {"MÜ_LER", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foundTyped(QString::fromUtf8(c.typed)), QString::fromUtf8(c.names)) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(Stores, ConditionStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
