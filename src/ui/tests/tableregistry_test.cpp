/*
 * Looks up table rows by a two-letter id or by table name, first in the rows a fresh xtables
 * holds, then in definitions loaded with settabledef. In such a text # separates the rows and ;
 * the fields id, table, stem, folder and options. Each test builds its own xtables, so no
 * definition carries over.
 */
#include "ui/tableregistry.h"

#include <gtest/gtest.h>

using namespace kita;

TEST(TableRegistry, SampleRows)
{
    xtables t;
    EXPECT_EQ(t.ntablecount(), 2);
    EXPECT_EQ(t.getname(QStringLiteral("ad")), QStringLiteral("adressen"));
    EXPECT_EQ(t.getbo(QStringLiteral("ki")), QStringLiteral("bokind"));
}

TEST(TableRegistry, ProgramRows)
{
    xtables t;
    t.settabledef(programTableDefinition());
    EXPECT_EQ(t.ntablecount(), 52);
    EXPECT_EQ(t.getbo(QStringLiteral("ki")), QStringLiteral("boKind"));
    EXPECT_EQ(t.getbo(QStringLiteral("kind")), QStringLiteral("boKind"));
    EXPECT_EQ(t.getbo(QStringLiteral("KI")), QStringLiteral("boKind"));
    EXPECT_EQ(t.getbo(QStringLiteral("ad")), QStringLiteral("boAdresse"));
    EXPECT_EQ(t.getbo(QStringLiteral("da")), QStringLiteral("boDienstart"));
    // An unknown id gives an empty string.
    EXPECT_EQ(t.getbo(QStringLiteral("xx")), QString());
    EXPECT_EQ(t.getid(QStringLiteral("gruppe")), QStringLiteral("gr"));
    EXPECT_EQ(t.getname(QStringLiteral("ze")), QStringLiteral("zahleing"));
    EXPECT_TRUE(t.ismantable(QStringLiteral("gr")));
    EXPECT_TRUE(t.isodbctable(QStringLiteral("gruppe")));
}

TEST(TableRegistry, KeysOfOtherLengthsAreTableNames)
{
    xtables t;
    t.settabledef(QStringLiteral("k;ab;stem;%d\\;M#abc;x;y;%d\\;O"));
    EXPECT_EQ(t.getbo(QStringLiteral("k")), QString());  // no table "k"
    EXPECT_EQ(t.getbo(QStringLiteral("ab")), QString()); // an id, and no row has id "ab"
    // getbo puts "bo" before the third field: table x has the stem y, hence boy.
    EXPECT_EQ(t.getbo(QStringLiteral("x")), QStringLiteral("boy"));
}

TEST(TableRegistry, DefinitionText)
{
    xtables t;
    // Blanks around fields are trimmed, the closing # adds no third row, and fields left out of
    // row bb read as empty.
    t.settabledef(QStringLiteral(" aa ; tab1 ; one ; %d\\ ; MO #bb;tab2;two#"));
    ASSERT_EQ(t.ntablecount(), 2);
    EXPECT_EQ(t.atables().at(0).table, QStringLiteral("tab1"));
    EXPECT_EQ(t.atables().at(0).options, QStringLiteral("MO"));
    EXPECT_FALSE(t.ismantable(QStringLiteral("bb")));
    EXPECT_FALSE(t.isodbctable(QStringLiteral("tab2")));
    EXPECT_TRUE(t.atables().at(1).folder.isEmpty());
}
