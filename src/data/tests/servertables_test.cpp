// Which tables live on the server: the data ids decide, also ids added or changed after
// the first question.

#include "data/catalogue.h"
#include "data/odbc.h"
#include "support/catalogueentries.h"
#include "util/appcontext.h"

#include <gtest/gtest.h>

using namespace kita;
using kita::test::CatalogueEntries;

namespace {

TEST(ServerTables, ADataIdAddedOrChangedLaterDecidesWhereItsTableIs)
{
    // The context is a local object, so the previous one is remembered here and put back on the
    // last line; otherwise the global pointer would outlive it.
    SimpleContext ctx;
    ctx.setServerMode(true);
    AppContext *before = &appContext();
    setAppContext(&ctx);
    CatalogueEntries cat;
    const QString table = QStringLiteral("probetab");
    // Server mode alone is not enough: a table without a data id counts as local. This first
    // question also comes before the id exists, so an answer remembered from it would break the
    // next check.
    EXPECT_FALSE(isServerTable(table));
    ASSERT_TRUE(cat.addDataId({QStringLiteral("zq"), table, QStringLiteral("%d\\"), true}));
    EXPECT_TRUE(isServerTable(table));
    EXPECT_TRUE(isServerTable(QStringLiteral(" ProbeTab ")));
    EXPECT_FALSE(isServerTable(QStringLiteral("probetab2")));
    ASSERT_TRUE(cat.addDataId({QStringLiteral("zq"), table, QStringLiteral("%d\\"), false}));
    EXPECT_FALSE(isServerTable(table));
    EXPECT_FALSE(isServerTable(QStringLiteral(" ProbeTab ")));
    ASSERT_TRUE(cat.addDataId({QStringLiteral("zq"), table, QStringLiteral("%d\\"), true}));
    // The id still says server here, so the false answer comes from the mode.
    ctx.setServerMode(false);
    EXPECT_FALSE(isServerTable(table));
    ASSERT_TRUE(cat.addDataId({QStringLiteral("zq"), table, QStringLiteral("%d\\"), false}));
    setAppContext(before);
}

} // namespace
