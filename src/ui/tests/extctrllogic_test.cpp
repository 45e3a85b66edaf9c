// The rules of the extended controls: the e-mail plausibility test, the stored and
// shown forms of item lists, phone labels, cost-centre lengths and the month lists.

#include "support/scopedprocedure.h"
#include "ui/extctrllogic.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(EmailPlausibility, FollowsTheRulesOfLocalPartDomainAndTopLevelDomain)
{
    const struct
    {
        const char *address;
        bool ok;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"a@b.de", true},
        {"  max.mustermann@kita-sonne.example.org  ", true},
        {"Max_M-1@Sub.Domain.DE", true},
        {"a@b.abcdefghij", true},   // top-level domain of 10
        {"a@b.abcdefghijk", false}, // of 11
        {"a@b.d", false},           // one letter
        {"a@.de", false},           // the part after "@" begins with "."
        {"a.@b.de", false},         // the part before "@" ends with "."
        {".a@b.de", false},         // or begins with it
        {"a@b@c.de", false},        // a second "@"
        {"a b@c.de", false},        // a blank
        {"@b.de", false},           // nothing before "@"
        {"ab.de", false},           // no "@"
        {"a@bde", false},           // no "." after "@"
        {"a@b.de.", false},         // empty top-level domain
        {"a@b..de", false},         // the domain ends with "."
        {"a@b_c.de", false},        // "_" only before "@"
        {"a@b.d1", true},           // digits in the top-level domain
        {"a@b.d-e", false},         // "-" is not
        {"jürgen@kita.de", false},  // umlauts
        {"a@kita-straße.de", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validateemailadress(QString::fromUtf8(c.address)), c.ok) << c.address;
}

TEST(PhoneLabels, OnlyTheWholeDefaultLabelIsStoredEmpty)
{
    const struct
    {
        const char *shown, *stored;
    } cases[] = {
        {"Handy", ""}, {" Handy ", ""}, {"", ""}, {"Handy 2", "Handy 2"}, {"Tel-Privat", "Tel-Privat"}};
    for (const auto &c : cases)
        EXPECT_EQ(phoneTypeToStore(QString::fromUtf8(c.shown), QStringLiteral("Handy")),
                  QString::fromUtf8(c.stored))
            << c.shown;
}

TEST(ItemLists, StoredWithSeparatorsAtBothEndsAndShownJoined)
{
    EXPECT_EQ(itemsShown(QStringLiteral(";a;b;")), QStringLiteral("a; b"));
    EXPECT_EQ(itemsShown(QString()), QString());
    EXPECT_EQ(itemsShown(QStringLiteral(";Allergie;")), QStringLiteral("Allergie"));
    const struct
    {
        const char *text, *stored;
    } cases[] = {
        {"a; b", ";a;b;"},
        {"a;;b;", ";a;b;"},
        {" ; a ; b", ";a;b;"},
        {"", ""},
        {" ; ; ", ""},
        {"Deutsch; Tür\nkisch", ";Deutsch;Tür kisch;"}, // a line break inside a name is a blank
        {"Deutsch\r\n; Englisch", ";Deutsch;Englisch;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemsStored(QString::fromUtf8(c.text)), QString::fromUtf8(c.stored)) << c.text;
    // Shown and saved back unchanged.
    EXPECT_EQ(itemsStored(itemsShown(QStringLiteral(";a;b;"))), QStringLiteral(";a;b;"));
}

TEST(CostCentre, LengthFollowsTheFeeProcedure)
{
    FeeProcedureTraits t;
    t.key = QStringLiteral("ZZKST");
    t.costCentreLength = 9;
    {
        const test::ScopedProcedure row(t);
        EXPECT_EQ(kstLength(QStringLiteral("ZZKST")), 9);
        EXPECT_EQ(kstLength(QStringLiteral(" zzkst ")), 9);
    }
    // Without a row of its own the box takes what the field holds.
    EXPECT_EQ(kstLength(QStringLiteral("ZZKST")), 25);
    EXPECT_EQ(kstLength(QString()), 25);
}

TEST(MonthLists, YearMonthsRunFromTheFirstToTheLastCutAtTenYears)
{
    const KeyRows rows = yearMonthRows(2024, 11, 2025, 2);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first(), qMakePair(QStringLiteral("November 2024"), QStringLiteral("202411")));
    EXPECT_EQ(rows.at(2), qMakePair(QStringLiteral("Januar 2025"), QStringLiteral("202501")));
    EXPECT_EQ(rows.last(), qMakePair(QStringLiteral("Februar 2025"), QStringLiteral("202502")));

    const KeyRows cut = yearMonthRows(2010, 3, 2025, 7);
    EXPECT_EQ(cut.last().second, QStringLiteral("202007"));
    EXPECT_EQ(cut.size(), 10 * 12 + 5);

    EXPECT_TRUE(yearMonthRows(2025, 3, 2025, 2).isEmpty());
    EXPECT_TRUE(yearMonthRows(2026, 1, 2025, 12).isEmpty());
    EXPECT_EQ(yearMonthRows(2025, 5, 2025, 5).size(), 1);
}

TEST(MonthLists, MonthsWrapAfterDecember)
{
    const KeyRows kitaYear = monthRows(9, 8);
    ASSERT_EQ(kitaYear.size(), 12);
    EXPECT_EQ(kitaYear.first(), qMakePair(QStringLiteral("September"), QStringLiteral("09")));
    EXPECT_EQ(kitaYear.at(4), qMakePair(QStringLiteral("Januar"), QStringLiteral("01")));
    EXPECT_EQ(kitaYear.last(), qMakePair(QStringLiteral("August"), QStringLiteral("08")));
    EXPECT_EQ(monthRows(1, 12).size(), 12);
    EXPECT_EQ(monthRows(3, 3).size(), 1);
}

} // namespace
} // namespace kita
