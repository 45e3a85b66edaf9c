#include "util/appcontext.h"
#include "util/options.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace kita;

// A name that is no option reads nothing and would go unnoticed; the test that reads or
// sets it fails (the test support fails a test on a fault logged under "kita.data").
TEST(Options, AMisspeltNameFailsTheTestThatReadsOrSetsIt)
{
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    EXPECT_NONFATAL_FAILURE(ctx.option(QStringLiteral("beitragsverfahrn")), "beitragsverfahrn");
    EXPECT_NONFATAL_FAILURE(ctx.setOption(QStringLiteral("lqarm"), Value(true)), "lqarm");
    // Declared names, in any case, read quietly.
    EXPECT_TRUE(ctx.option(QStringLiteral("BeitragsVerfahren")).isNull());
    EXPECT_TRUE(opt::lqarn.value().isNull());
    EXPECT_TRUE(isOption(QStringLiteral("ExportBZPlusAll")));
    EXPECT_FALSE(isOption(QStringLiteral("exportbzplusal")));
}

// A row reads the value the program holds and its one default where it holds none.
TEST(Options, ARowReadsItsValueOrItsDefault)
{
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    EXPECT_EQ(opt::beitragsverfahren(), QStringLiteral("SEPA"));
    EXPECT_TRUE(opt::validatepandanr());
    EXPECT_EQ(opt::nmintime(), 600);
    EXPECT_EQ(opt::dfristmasernnachweis(), QDate(2022, 8, 1));
    opt::beitragsverfahren.set(Value(QStringLiteral("DATEV")));
    opt::validatepandanr.set(Value(false));
    opt::nmintime.set(Value(qint64(700)));
    EXPECT_EQ(opt::beitragsverfahren(), QStringLiteral("DATEV"));
    EXPECT_FALSE(opt::validatepandanr());
    EXPECT_EQ(opt::nmintime(), 700);
    EXPECT_EQ(ctx.option(QStringLiteral("beitragsverfahren")), Value(QStringLiteral("DATEV")));
}
