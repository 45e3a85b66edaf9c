/*
 * Checks the table registry of xtableskita: its rows, its lookups between id, table name and
 * business object, and its lists of the ids that belong to a client or live on a server. The lists
 * come from static methods, while ismantable and isodbctable answer for an object and depend on
 * its lsinglebasedata and cdatabasemode. Each test builds an object of its own, so a switch set in
 * one does not reach the next.
 */
#include "program/tableskita.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kita;

namespace {

TEST(TablesKita, HoldsTheFiftyTwoClientTablesInTheClientFolderOnTheServer)
{
    xtableskita t;
    ASSERT_EQ(t.ntablecount(), 52);
    // A set drops duplicates: 52 rows that leave 52 entries here have 52 different ids.
    QSet<QString> ids;
    for (const xtables::Row &r : t.atables()) {
        ids.insert(r.id);
        EXPECT_EQ(r.folder, QStringLiteral("%d\\")) << r.id.toStdString();
        EXPECT_EQ(r.options, QStringLiteral("MO")) << r.id.toStdString();
    }
    EXPECT_EQ(ids.size(), 52);
}

TEST(TablesKita, FindsNamesAndBusinessObjectsByIdOrTableName)
{
    xtableskita t;
    struct Case
    {
        // The key may be an id or a table name: "KI" and "kind" both lead to boKind. A key without
        // a business object gives an empty string, not an error.
        const char *key;
        const char *bo;
    } cases[] = {{"da", "boDienstA"},  {"bl", "boblauf"}, {"kind", "boKind"},  {"KI", "boKind"},
                 {"mz", "boMArbZeit"}, {"se", "boSEPA"},  {"ad", "boAdresse"}, {"pm", "boPortalM"},
                 {"zz", ""},           {"xl", ""},        {"vertrag", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(t.getbo(c.key), QString::fromLatin1(c.bo)) << c.key;
    EXPECT_EQ(t.getname("gk"), QStringLiteral("gruki"));
    EXPECT_EQ(t.getid("zahleing"), QStringLiteral("ze"));
    EXPECT_EQ(t.getname("xn"), QString());
}

TEST(TablesKita, PerClientIdsFollowTheSharedBaseData)
{
    const QStringList all = xtableskita::mantableids(false);
    const QStringList shared = xtableskita::mantableids(true);
    // 64 different ids against 52 registered tables: the list also holds ids without a row, such
    // as "xn", which has no name above but is a client's id below.
    EXPECT_EQ(all.size(), 64);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 64);
    // 64 less the twelve ids named below; that the registry has 52 rows too is another count.
    EXPECT_EQ(shared.size(), 52);
    for (const char *id : {"az", "ba", "bb", "bi", "bs", "bv", "ea", "ge", "ja", "km", "sp", "su"}) {
        EXPECT_TRUE(all.contains(QString::fromLatin1(id))) << id;
        EXPECT_FALSE(shared.contains(QString::fromLatin1(id))) << id;
    }

    xtableskita t;
    struct Case
    {
        const char *id;
        bool normal;
        bool sharedBase;
    } cases[] = {{"KI", true, true},   {"ba", true, false}, {"su", true, false},   {"xn", true, true},
                 {"xl", true, true},   {"as", true, true},  {"cl", false, false},  {"xu", false, false},
                 {"zz", false, false}, {"", false, false},  {"kind", false, false}};
    for (const Case &c : cases) {
        // Both settings are tried on the same object, so ismantable has to read the flag at each
        // call: "ba" is true first and false after the switch.
        t.lsinglebasedata = false;
        EXPECT_EQ(t.ismantable(c.id), c.normal) << c.id;
        t.lsinglebasedata = true;
        EXPECT_EQ(t.ismantable(c.id), c.sharedBase) << c.id;
    }
}

TEST(TablesKita, ServerIdsAnswerOnlyInServerMode)
{
    const QStringList server = xtableskita::servertableids();
    EXPECT_EQ(server.size(), 84);
    EXPECT_EQ(QSet<QString>(server.begin(), server.end()).size(), 84);

    xtableskita t;
    // No mode is set yet, so even ids of the server list answer false here.
    for (const char *id : {"ki", "KI", "cl", "xy", "aa", "tr", "zz"})
        EXPECT_FALSE(t.isodbctable(id)) << id;
    t.cdatabasemode = QStringLiteral("o");
    for (const char *id : {"ki", "KI", "cl", "xy", "aa", "tr"})
        EXPECT_TRUE(t.isodbctable(id)) << id;
    for (const char *id : {"zz", "xp", ""})
        EXPECT_FALSE(t.isodbctable(id)) << id;
    // Every registered table lives on the server.
    for (const xtables::Row &r : t.atables())
        EXPECT_TRUE(t.isodbctable(r.id)) << r.id.toStdString();
}

} // namespace
