/*
 * Checks the yearly funding amounts and the expansion factor against fixed figures, then the
 * options that replace them. Each test installs its own SimpleContext for its scope, so options
 * set in one do not reach the other.
 */
#include "kitayear/foerderwerte.h"
#include "util/appcontext.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {
Money euro(qint64 cents)
{
    return Money::fromCents(cents);
}
} // namespace

TEST(Funding, TablesAtTheirEdges)
{
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    // Years beyond either end take the nearest known value: 1990 gives the basis of 2006, and 2040
    // that of 2026.
    struct Case
    {
        int year;
        qint64 basis;
        qint64 bonus;
        double ausbau;
    } cases[] = {
        {1990, 76871, 0, 0.0},       {2006, 76871, 0, 0.0},        {2007, 78726, 0, 0.0},
        {2010, 87917, 0, 0.0},       {2011, 90292, 0, 0.54},       {2012, 91922, 1208, 0.737},
        {2014, 94926, 5300, 0.737},  {2015, 105908, 5564, 0.539},  {2024, 145898, 7665, 0.368},
        {2025, 152162, 7994, 0.288}, {2026, 156388, 26801, 0.303}, {2040, 156388, 26801, 0.303},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(getBasisWert(c.year), euro(c.basis)) << c.year;
        EXPECT_EQ(getQualitaetsBonus(c.year), euro(c.bonus)) << c.year;
        EXPECT_DOUBLE_EQ(getAusbaufaktor(c.year), c.ausbau) << c.year;
    }
}

TEST(Funding, WhatIfValuesOverrideTheTables)
{
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    ctx.setOption("nsollbasiswert", Money::fromCents(160000));
    // A plain number counts as euros, so 80.5 becomes 8050 cents, even for 2011, where the table
    // gives 0.
    ctx.setOption("nsollqualitaetsbonus", 80.5);
    EXPECT_EQ(getBasisWert(2007), euro(160000));
    EXPECT_EQ(getBasisWert(2030), euro(160000));
    EXPECT_EQ(getQualitaetsBonus(2011), euro(8050));
    EXPECT_DOUBLE_EQ(getAusbaufaktor(2011), 0.54); // no what-if value for this one
    // 0 means "no what-if value".
    ctx.setOption("nsollbasiswert", 0);
    // An empty Money switches the override off just as the plain 0 does.
    ctx.setOption("nsollqualitaetsbonus", Money());
    EXPECT_EQ(getBasisWert(2007), euro(78726));
    EXPECT_EQ(getQualitaetsBonus(2012), euro(1208));
}
