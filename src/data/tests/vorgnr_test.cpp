#include "data/mandef.h"
#include "data/sysids.h"
#include "data/vorgnr.h"
#include "pdef_fixture.h"

namespace kita::test {
namespace {

using VorgNrTest = ServicesFixture;

TEST_F(VorgNrTest, NumbersAreComposedFromSettingYearAndCounter)
{
    const struct
    {
        const char *config;
        bool sepId;
        int year;
        qint64 next;
        const char *counter;
        const char *expected;
    } cases[] = {
        {"52RE", true, 2025, 17, "RENRRE25", "RE-25-00017"},
        {"52RE", false, 2025, 17, "RENRRE25", "RE25-00017"},
        {"54RE", true, 2025, 17, "RENRRE25", "RE-2025-00017"}, // four-digit year, two-digit counter
        {"50RE", true, 2025, 17, "RENRRE", "RE-00017"},
        {"52", true, 2025, 3, "RENR  25", "25-00003"},            // no short code: no leading "-"
        {"5xRE", false, 2025, 4, "RENRRE", "RE00004"},            // other year characters: none
        {"02re", true, 2026, 8, "RENRRE26", "re-26-8"},           // code as entered, counter upper case
        {"52RE", false, 2025, 123456, "RENRRE25", "RE25-123456"}, // never cut
        {"6", false, 2025, 42, "RENR  ", "000042"},               // short setting padded: no year, no code
    };
    for (const auto &c : cases) {
        const QString counter = QString::fromLatin1(c.counter);
        SetID(counter, c.next);
        EXPECT_EQ(
            vorgNrCounterName(QStringLiteral("RENR"), QString::fromLatin1(c.config).leftJustified(4), c.year),
            counter)
            << c.config;
        // A peek leaves the counter; a draw advances it.
        EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), c.year, true, QString::fromLatin1(c.config), c.sepId),
                  QString::fromLatin1(c.expected))
            << c.config;
        EXPECT_EQ(GetID(counter), c.next) << c.config;
        EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), c.year, false, QString::fromLatin1(c.config), c.sepId),
                  QString::fromLatin1(c.expected))
            << c.config;
        EXPECT_EQ(GetID(counter), c.next + 1) << c.config;
    }
}

TEST_F(VorgNrTest, StoredSettingOfTheClientAndCurrentYearApply)
{
    // Nothing stored: "52" in the current year (today is 24.12.2025); a new counter starts at 1.
    EXPECT_EQ(vorgNrConfig(QStringLiteral("RENR")), QStringLiteral("52  "));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 0, true), QStringLiteral("25-00001"));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR")), QStringLiteral("25-00001"));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR")), QStringLiteral("25-00002"));
    EXPECT_EQ(GetID(QStringLiteral("RENR  25")), 3);

    // The client's setting (ini section [Vorgangsnummern]) and its own counters.
    ASSERT_TRUE(setManDef(QStringLiteral("Vorgangsnummern.RENR"), QStringLiteral("INI"),
                          QStringLiteral("42GS"), true));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 0, false, QString(), true), QStringLiteral("GS-25-0001"));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 2026, false, QString(), true), QStringLiteral("GS-26-0001"));
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 0, true, QString(), true), QStringLiteral("GS-25-0002"));
    // A given setting wins over the stored one.
    EXPECT_EQ(GetVorgNr(QStringLiteral("RENR"), 0, true, QStringLiteral("40GS")), QStringLiteral("GS0001"));
    // Another client does not share the setting.
    ctx.setClient(QStringLiteral("K03"), 3);
    EXPECT_EQ(vorgNrConfig(QStringLiteral("RENR")), QStringLiteral("52  "));
}

} // namespace
} // namespace kita::test
