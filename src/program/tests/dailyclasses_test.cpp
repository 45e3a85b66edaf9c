/*
 * Checks three data classes without opening a window: the list of groups, the builder that keeps
 * one character per day of a kita year, and the duty types. The group and duty type tests work on
 * the client database their fixture sets up and compare what the classes return with the rows
 * stored. The day string tests need no database: their fixture computes a leap and a plain year,
 * and a builder is started on one of them before periods are set, filled or read. Days, months and
 * group positions count from 1 throughout.
 */
#include "kitayear/bogruppen.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kitajahrstringbuilder.h"
#include "staff/bodiensta.h"
#include "support/clientfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

// The rows are stored out of order and partly padded with blanks, so that sorting and trimming by
// the class show in the results.
class GroupListTest : public ClientFixture
{
protected:
    GroupListTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables()) {}
    void SetUp() override
    {
        // The base class comes first: it provides the database the rows go into.
        ClientFixture::SetUp();
        // grunr, name, type, colour
        ASSERT_TRUE(db().exec("INSERT INTO gruppe (grunr, bez, typ, zeiten, bcolor, mnr) VALUES "
                              "(7, 'Sonnen  ', '1', ' 7-13 ', 255, 1), (3, 'Bären', '2', '', 0, 1), "
                              "(9, 'Adler', '1', '', 65280, 1)"));
    }
};

TEST_F(GroupListTest, ReadsTheGroupsByNameAndFindsThemByNumberOrText)
{
    bogruppen g;
    // An ASSERT, because the accesses to positions 0 and 2 below need three entries.
    ASSERT_EQ(g.getcount(), 3);
    EXPECT_EQ(g.agruppe.at(0).bez, QStringLiteral("Adler"));
    // Stored as 'Sonnen  ' and ' 7-13 ', both come back without the blanks. By name the order is
    // Adler, Bären, Sonnen.
    EXPECT_EQ(g.agruppe.at(2).bez, QStringLiteral("Sonnen"));
    EXPECT_EQ(g.agruppe.at(2).zeiten, QStringLiteral("7-13"));
    EXPECT_EQ(g.ngrunr, 0);

    EXPECT_TRUE(g.setactivegruppe(QStringLiteral("7")));
    EXPECT_EQ(g.ngrunr, 7);
    // The index counts from 1, unlike agruppe.at(): Sonnen is at(2) and has index 3.
    EXPECT_EQ(g.ngruidx, 3);
    EXPECT_TRUE(g.setactivegruppe(7));
    EXPECT_EQ(g.ngruidx, 3);
    // A number that is not in the list clears the earlier choice instead of keeping group 7
    // active.
    EXPECT_FALSE(g.setactivegruppe(QStringLiteral("8")));
    EXPECT_EQ(g.ngrunr, 0);
    EXPECT_EQ(g.ngruidx, 0);

    struct Case
    {
        qint64 nr;
        const char *bez;
        const char *typ;
        bool haupt;
        qint64 color;
    } cases[] = {{7, "Sonnen", "1", true, 255},
                 {3, "Bären", "2", false, bogruppen::kLightGrey},
                 {9, "Adler", "1", true, 65280},
                 {4, "", "", false, bogruppen::kLightGrey}};
    // Group 3 is stored with colour 0 and group 4 does not exist: both give the light grey. For
    // the unknown number the name and type are empty and it is no main group.
    for (const Case &c : cases) {
        EXPECT_EQ(g.getbez(c.nr), QString::fromUtf8(c.bez)) << c.nr;
        EXPECT_EQ(g.gettyp(c.nr), QString::fromLatin1(c.typ)) << c.nr;
        EXPECT_EQ(g.ishauptgruppe(c.nr), c.haupt) << c.nr;
        EXPECT_EQ(g.getcolor(c.nr), c.color) << c.nr;
    }
    // One byte per colour channel, each 200: 200 + 51200 + 13107200 = 13158600.
    EXPECT_EQ(bogruppen::kLightGrey, 200 + 200 * 256 + 200 * 65536);
}

// Didi years of 366 (2023/24) and 365 days (2024/25).
class DayStringTest : public ::testing::Test
{
protected:
    // The builders are handed the address of one of these years, so the years are members and
    // outlive the builders in the tests.
    bokitajahr leap, plain;
    void SetUp() override
    {
        // The number is the calendar year in which the kita year begins. 2023 runs to August 2024
        // and so contains 29 February 2024.
        leap.initkitajahr(2023);
        plain.initkitajahr(2024);
        ASSERT_EQ(leap.ntage, 366);
        ASSERT_EQ(plain.ntage, 365);
    }
};

TEST_F(DayStringTest, PeriodsAreClippedToTheView)
{
    bokitajahrstringbuilder b;
    // The view is October 2024. September has 30 days, so it covers the days 31 to 61 of the year.
    ASSERT_TRUE(b.initkitajahr(&plain, QString(), QDate(2024, 10, 1), QDate(2024, 10, 31)));
    EXPECT_EQ(b.ndays, 365);
    // An empty fill text leaves blanks, one for each day of the year and not just of the view.
    EXPECT_EQ(b.getstring(), QString(365, u' '));
    struct Case
    {
        QDate beg, end;
        bool openend;
        bool valid;
        // Day numbers within the kita year, not within the view: 10 October is 30 + 10 = 40. They
        // are compared for valid periods alone.
        int first, last;
    } cases[] = {
        // Before and after the view: the whole view.
        {QDate(2024, 9, 15), QDate(2024, 11, 15), false, true, 31, 61},
        // Without an end: open to the view's end, or the begin day alone.
        {QDate(2024, 10, 10), QDate(), true, true, 40, 61},
        {QDate(2024, 10, 10), QDate(), false, true, 40, 40},
        // An end before the begin, an empty begin, a begin after the view.
        {QDate(2024, 10, 10), QDate(2024, 10, 9), false, false, 0, 0},
        {QDate(), QDate(2024, 10, 9), false, false, 0, 0},
        {QDate(2024, 11, 1), QDate(), true, false, 0, 0},
        {QDate(2024, 9, 1), QDate(2024, 9, 30), false, false, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(b.setperiod(c.beg, c.end, c.openend), c.valid) << c.beg.toString().toStdString();
        if (c.valid) {
            EXPECT_EQ(b.nbeginntag, c.first);
            EXPECT_EQ(b.nendtag, c.last);
            EXPECT_EQ(b.ntage, c.last - c.first + 1);
        }
    }
    // Without a view period the whole year is the view.
    EXPECT_FALSE(b.setviewperiod(QDate()));
    // The false above reports that no period was given. The view is reset all the same, here from
    // October back to the full year.
    EXPECT_EQ(b.dviewbeginn, QDate(2024, 9, 1));
    EXPECT_EQ(b.dviewend, QDate(2025, 8, 31));
}

TEST_F(DayStringTest, FillsPeriodsAndReadsDaysDatesAndMonths)
{
    bokitajahrstringbuilder b;
    // A view with a begin and no end runs to the last day of the year.
    ASSERT_TRUE(b.initkitajahr(&plain, QStringLiteral("."), QDate(2024, 9, 1)));
    EXPECT_TRUE(b.fillperiodwithchar(QDate(2024, 10, 1), QDate(2024, 10, 3), u'0'));
    // A text is written once from the first day and not repeated: KK covers 5 and 6 October, while
    // 7 and 8 October keep their dots. In the next line KKKK is cut to the two days of its period.
    EXPECT_TRUE(b.fillperiodwithstring(QDate(2024, 10, 5), QDate(2024, 10, 8), QStringLiteral("KK")));
    EXPECT_TRUE(b.fillperiodwithstring(QDate(2024, 10, 30), QDate(2024, 10, 31), QStringLiteral("KKKK")));
    EXPECT_FALSE(b.fillperiodwithchar(QDate(2024, 10, 9), QDate(2024, 10, 8), u'X'));
    // Months count from September, so month 2 is October.
    EXPECT_EQ(b.getmonthstring(2), QStringLiteral("000.KK.......................KK"));
    EXPECT_EQ(b.getperiodstring(QDate(2024, 10, 2), QDate(2024, 10, 6)), QStringLiteral("00.KK"));
    EXPECT_EQ(b.getperiodstring(QDate(2024, 10, 9), QDate(2024, 10, 8)), QString());
    EXPECT_EQ(b.getdatestring(QDate(2024, 10, 1)), QStringLiteral("0"));
    // 1 September 2025 is the day after the year's end and reads as empty, just like the day
    // numbers 0 and 366 below.
    EXPECT_EQ(b.getdatestring(QDate(2025, 9, 1)), QString());
    EXPECT_EQ(b.getdaystring(0), QString());
    EXPECT_EQ(b.getdaystring(366), QString());
    EXPECT_EQ(b.getdaystring(365), QStringLiteral("."));
    b.setdaystring(31, QStringLiteral("X"));
    // Writing to day 0 or 366 changes nothing, so the string keeps its length and holds a single
    // X.
    b.setdaystring(0, QStringLiteral("X"));
    b.setdaystring(366, QStringLiteral("X"));
    EXPECT_EQ(b.getdaystring(31), QStringLiteral("X"));
    EXPECT_EQ(b.getstring().count(u'X'), 1);
    // An open end runs to the end of the view.
    EXPECT_TRUE(b.fillperiodwithchar(QDate(2025, 8, 30), QDate(), u'Z'));
    EXPECT_TRUE(b.getstring().endsWith(QStringLiteral(".ZZ")));

    // The string keeps 365 characters whatever is set: 400 are cut, and two are followed by 363
    // fill characters.
    b.setstring(QString(400, u'A'));
    EXPECT_EQ(b.getstring(), QString(365, u'A'));
    b.setstring(QStringLiteral("AB"));
    EXPECT_EQ(b.getstring(), QStringLiteral("AB") + QString(363, u'.'));
    b.reset();
    EXPECT_EQ(b.okj, nullptr);
}

TEST_F(DayStringTest, StoredHalvesSplitAtTheFirstOfMarch)
{
    // Both texts are longer than the half they stand for, so the surplus must be dropped and must
    // not push the second half out of place.
    const QString first(185, u'1');
    const QString second(190, u'2');
    for (bokitajahr *year : {&leap, &plain}) {
        bokitajahrstringbuilder b;
        // Without a view period the view is the whole year (and no valid period was given).
        EXPECT_FALSE(b.initkitajahr(year, QStringLiteral(".")));
        ASSERT_EQ(b.ndays, year->ntage);
        b.setkijasstring(first, second);
        // September to February has 30 + 31 + 30 + 31 + 31 + 28 = 181 days, or 182 with 29
        // February. March to August has 184 in both years.
        const int half = year->ntage == 366 ? 182 : 181;
        EXPECT_EQ(b.getstring(), QString(half, u'1') + QString(184, u'2')) << year->ntage;
        EXPECT_EQ(b.getdatestring(QDate(year->njahr + 1, 3, 1)), QStringLiteral("2")) << year->ntage;
        // In the leap year 28 February is not the last day of the first half, but it still belongs
        // to it.
        EXPECT_EQ(b.getdatestring(QDate(year->njahr + 1, 2, 28)), QStringLiteral("1")) << year->ntage;
        // Empty halves are fill characters; short ones are padded.
        b.setkijasstring(QString(), QStringLiteral("K"));
        // The single K lands on 1 March. The other 183 of the 184 days are filled up.
        EXPECT_EQ(b.getstring(), QString(half, u'.') + u'K' + QString(183, u'.'));
    }
}

class DutyTypeTest : public ClientFixture
{
protected:
    DutyTypeTest()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables().systemTables())
    {
    }
};

TEST_F(DutyTypeTest, NewDutyTypesComeLastAndNeedAName)
{
    bodiensta d;
    ASSERT_TRUE(d.init());
    EXPECT_EQ(d.nfieldcount(), 13);
    EXPECT_EQ(d.getfieldname(QStringLiteral("bez")), QStringLiteral("Bezeichung"));
    EXPECT_EQ(d.getfieldlen(QStringLiteral("bez")), 40);
    EXPECT_EQ(d.getfieldtype(QStringLiteral("begzeit")), u'C');
    ASSERT_TRUE(
        d.adddienstart(QStringLiteral("GR"), QStringLiteral("Gruppendienst"), QStringLiteral("AK"), 255));
    // The first entry of an empty table gets number 1. After adding, ds stands on the new row.
    EXPECT_EQ(d.ds.value(QStringLiteral("ordnr")).toInt(), 1);
    // Raised to 9 to tell the highest number from the row count: the next entry must get 9 + 1 =
    // 10, not 2.
    ASSERT_TRUE(db().exec("UPDATE diensta SET ordnr = 9"));
    ASSERT_TRUE(
        d.adddienstart(QStringLiteral("VZ"), QStringLiteral("Vorbereitung"), QStringLiteral("VZ"), 0));
    EXPECT_EQ(d.ds.value(QStringLiteral("ordnr")).toInt(), 10);
    EXPECT_EQ(queryRows(db(), "SELECT id, bez, typ, bcolor, ordnr FROM diensta ORDER BY ordnr"),
              (QStringList{"GR|Gruppendienst|AK|255|9", "VZ|Vorbereitung|VZ|0|10"}));

    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Tätigkeitsart an!"));
    // A name of blanks alone counts as none. The call tells the user, returns false and leaves the
    // table at its two rows.
    EXPECT_FALSE(d.adddienstart(QStringLiteral("P"), QStringLiteral("  "), QStringLiteral("P"), 0));
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_EQ(queryRows(db(), "SELECT count(*) FROM diensta"), QStringList{"2"});
}

} // namespace
