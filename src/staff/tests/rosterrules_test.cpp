// The roster's arithmetic on duties: reading duty strings, slots, the day's checks against
// the working-time rules, the coverage per half hour, the duty kinds, the day sets and the sums.

#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "staff/bodiensta.h"
#include "staff/roster/dienst.h"
#include "staff/roster/dienstarten.h"
#include "staff/roster/dienstcalc.h"
#include "staff/roster/rostertables.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// A duty string has five fields split by "|": begin, end, kind, area and group. set() returns true
// when the duty has a positive duration, but the fields are filled either way:
// "09:00|09:00|BZ|0|0" gives false, yet begin and end both read 540.
TEST(DutyString, ReadAndWrittenAgain)
{
    const struct
    {
        const char *duty;
        bool positive;
        // Times are minutes since midnight, so 07:30 is 7 * 60 + 30 = 450, and dauer is the end
        // minus the begin, here 720 - 450 = 270.
        int von, bis, dauer;
        const char *art;
        qint64 bernr, grunr;
        const char *written; // get()
    } cases[] = {
        {"07:30|12:00|BZ|0|3", true, 450, 720, 270, "BZ", 0, 3, "07:30|12:00|BZ|0|3"},
        // empty area and group read as 0 and are written as "0"
        {"07:30|12:00|BZ||", true, 450, 720, 270, "BZ", 0, 0, "07:30|12:00|BZ|0|0"},
        {" 08:00 | 09:15 | VB |2|", true, 480, 555, 75, "VB", 2, 0, "08:00|09:15|VB|2|0"},
        // no duration: no duty string back
        {"09:00|09:00|BZ|0|0", false, 540, 540, 0, "BZ", 0, 0, ""},
        {"", false, 0, 0, 0, "", 0, 0, ""},
    };
    for (const auto &c : cases) {
        bodienst d;
        EXPECT_EQ(d.set(QString::fromUtf8(c.duty)), c.positive) << c.duty;
        EXPECT_EQ(d.nvonmin, c.von) << c.duty;
        EXPECT_EQ(d.nbismin, c.bis) << c.duty;
        EXPECT_EQ(d.ndauer, c.dauer) << c.duty;
        EXPECT_EQ(d.cart, QString::fromUtf8(c.art)) << c.duty;
        EXPECT_EQ(d.nbernr, c.bernr) << c.duty;
        EXPECT_EQ(d.ngrunr, c.grunr) << c.duty;
        EXPECT_EQ(d.get(), QString::fromUtf8(c.written)) << c.duty;
    }
    // A duty can also be built through setters instead of set(). The begin is given in minutes and
    // the end as text, the kind is trimmed, area and group stay 0, and getdauer() still has to
    // match the two times.
    bodienst d;
    d.setbeginn(450);
    d.setend(QStringLiteral("12:00"));
    d.setart(QStringLiteral(" FR "));
    EXPECT_EQ(d.get(), QStringLiteral("07:30|12:00|FR|0|0"));
    EXPECT_EQ(d.getdauer(), 270);
}

// Slots are numbered from 1, starting at 06:00, and len is their length in minutes. With 15-minute
// slots 07:00 is 60 minutes in, so the first slot is 60 / 15 + 1 = 5, and 08:00 ends slot 120 / 15
// = 8.
TEST(DutyString, SlotsOfTheDayGrid)
{
    // The rounding at both ends turns on one minute. 07:38 leaves 7 of the 15 minutes in slot 7,
    // so the duty starts with slot 8, while 07:37 leaves 8 and keeps slot 7. An end at 12:07
    // reaches 7 minutes into slot 25 and stops at 24; 12:08 takes slot 25 too.
    const struct
    {
        const char *duty;
        int len, first, last;
        bool ok;
    } cases[] = {
        {"07:00|08:00|BZ|0|0", 15, 5, 8, true},
        // the begin slot counts unless less than half of it is covered, the end slot only when more
        {"07:38|12:07|BZ|0|0", 15, 8, 24, true},
        {"07:37|12:08|BZ|0|0", 15, 7, 25, true},
        // outside the window: clamped to 06:00 and 20:00
        {"05:00|21:00|BZ|0|0", 30, 1, 28, true},
        {"06:00|06:07|BZ|0|0", 15, 1, 0, false},
        {"10:00|09:00|BZ|0|0", 15, 0, 0, false},
    };
    // A false result has two shapes: 06:00 to 06:07 is too short for its slot and leaves last = 0
    // before first = 1, whereas an end before the begin leaves both at 0. Callers should look at
    // the result before using the indexes.
    for (const auto &c : cases) {
        bodienst d;
        d.set(QString::fromUtf8(c.duty));
        EXPECT_EQ(d.setdienstzeitraumindex(c.len), c.ok) << c.duty;
        EXPECT_EQ(d.nvonidx, c.first) << c.duty;
        EXPECT_EQ(d.nbisidx, c.last) << c.duty;
    }
}

TEST(DutyString, Filter)
{
    // The filter type picks the field to compare: A the kind, with case respected, G the group and
    // B the area. An empty type lets the duty in, and so does M with 17, although no field of the
    // duty holds 17.
    const struct
    {
        const char *typ, *value;
        bool in;
    } cases[] = {
        {"", "", true},    {"A", "BZ", true}, {"A", "bz", false}, {"G", "3", true},
        {"G", "4", false}, {"B", "2", true},  {"B", "0", false},  {"M", "17", true},
    };
    for (const auto &c : cases) {
        bodienst d;
        d.set(QStringLiteral("07:00|08:00|BZ|2|3"));
        d.setfilter(QString::fromUtf8(c.typ), QString::fromUtf8(c.value));
        EXPECT_EQ(d.isinfilter(), c.in) << c.typ << c.value;
    }
}

class Roster : public ClientFixture
{
protected:
    Roster() : ClientFixture(childClient(QDate(2024, 5, 15))) {}
    // The schema is registered after the base class has set up. A fatal failure here keeps the
    // test body from running, so the tests below can rely on the registration.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
    }
};

// The text lists the findings separated by "\r": overlaps first, then stretches without a
// sufficient break, then the day's total. For adults exactly 360 minutes at a stretch still pass
// and 361 do not; the day's limit is 600. No finding gives an empty text.
TEST_F(Roster, WorkingTimeRulesOfADay)
{
    bodienstarten kinds;
    const QString overlap = QStringLiteral(" überschneidet sich mit ");
    // Stretch and day total are judged apart. 07:00 to 12:00 and 12:30 to 18:01 are blocks of 300
    // and 331 minutes, both under 360, but together 631, over 600. For minors 240 + 210 + 61 = 511
    // breaks the limit of 510, while the same duties pass for an adult.
    const struct
    {
        QStringList duties;
        bool u18;
        QString text;
    } cases[] = {
        {{"08:00|14:00|BZ|0|0"}, false, ""},
        {{"08:00|14:01|BZ|0|0"},
         false,
         "Durchgehende Arbeitszeit ohne ausreichende Pause von 08:00 bis 14:01 (6 Stunden und 1 Minute)"},
        // ten and a half hours without a break: one block over both limits
        {{"07:00|17:30|BZ|0|0"},
         false,
         "Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 17:30 (10 Stunden und 30 Minuten)\r"
         "Die zulässige Arbeitszeit pro Tag von 10 Stunden wird überschritten (10 Stunden und 30 Minuten)"},
        // a gap under 15 minutes is working time
        {{"07:00|11:00|BZ|0|0", "11:10|14:00|FR|0|0"},
         false,
         "Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 14:00 (7 Stunden)"},
        {{"07:00|11:00|BZ|0|0", "11:15|14:00|FR|0|0"}, false, ""},
        // a break duty is no working time and does not end a block
        {{"07:00|10:00|BZ|0|0", "10:00|10:30|P|0|0", "10:30|14:00|BZ|0|0"}, false, ""},
        {{"07:00|10:00|BZ|0|0", "10:00|10:10|P|0|0", "10:10|14:00|BZ|0|0"},
         false,
         "Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 14:00 (7 Stunden)"},
        {{"12:30|18:01|BZ|0|0", "07:00|12:00|BZ|0|0"},
         false,
         "Die zulässige Arbeitszeit pro Tag von 10 Stunden wird überschritten (10 Stunden und 31 Minuten)"},
        // under 18: 270 minutes at a stretch, 510 a day
        {{"07:00|11:31|BZ|0|0"},
         true,
         "Durchgehende Arbeitszeit ohne ausreichende Pause von 07:00 bis 11:31 (4 Stunden und 31 Minuten)"},
        {{"07:00|11:30|BZ|0|0"}, true, ""},
        {{"07:00|11:00|BZ|0|0", "11:30|15:00|BZ|0|0", "15:30|16:31|BZ|0|0"},
         true,
         "Die zulässige Arbeitszeit pro Tag von 8 Stunden und 30 Minuten wird überschritten (8 Stunden und "
         "31 "
         "Minuten)"},
        {{"07:00|11:00|BZ|0|0", "11:30|15:00|BZ|0|0", "15:30|16:31|BZ|0|0"}, false, ""},
        // only neighbours are compared for overlaps
        {{"08:00|12:00|BZ|0|0", "09:00|10:00|VB|0|0", "11:00|13:00|FR|0|0"},
         false,
         "BZ von 08:00 bis 12:00" + overlap + "VB von 09:00 bis 10:00"},
        // duties given out of order are compared in the order of their begin
        {{"11:00|13:00|FR|0|0", "08:00|12:00|BZ|0|0"},
         false,
         "BZ von 08:00 bis 12:00" + overlap + "FR von 11:00 bis 13:00"},
        // a duty inside another keeps the whole block
        {{"08:00|16:00|BZ|0|0", "09:00|10:00|VB|0|0"},
         false,
         "BZ von 08:00 bis 16:00" + overlap +
             "VB von 09:00 bis 10:00\r"
             "Durchgehende Arbeitszeit ohne ausreichende Pause von 08:00 bis 16:00 (8 Stunden)"},
        {{}, false, ""},
    };
    for (const auto &c : cases) {
        // Each row gets a new object, so no duties carry over from the row before. Duties of one
        // day are joined with "#", and an empty list becomes an empty string, which has to
        // validate without findings.
        bodienstzeiten day(&kinds);
        day.setdienste(c.duties.join(u'#'));
        EXPECT_EQ(day.validate(c.u18), c.text) << c.duties.join(u'#').toStdString();
    }
}

// The plan string has 26 characters, one per half hour from 06:00 to 19:00. 07:00 to 08:00
// therefore sets the third and fourth, and the last one stands for 18:30 to 19:00. A VB duty
// leaves the string at zeros, since its kind does not count as coverage.
TEST_F(Roster, CoverageSumsAndTheTenDutyLimit)
{
    bodienstarten kinds;
    bodienstzeiten day(&kinds);
    day.setdienste(QStringLiteral("07:00|08:00|BZ|0|0"));
    EXPECT_EQ(day.getplanstr(), QStringLiteral("00110000000000000000000000"));
    day.setdienste(QStringLiteral("07:00|08:00|VB|0|0"));
    EXPECT_EQ(day.getplanstr(), QString(26, u'0'));
    // filtered out by group
    day.setdienste(QStringLiteral("07:00|08:00|BZ|0|3#18:45|20:00|SP|0|4"));
    // Only the SP duty of group 4 passes the filter. It starts at 18:45, and the 15 minutes it
    // covers of the last half hour are enough to set that character; the time after 19:00 has no
    // place in the string.
    day.oDienst.setfilter(QStringLiteral("G"), QStringLiteral("4"));
    EXPECT_EQ(day.getplanstr(), QStringLiteral("00000000000000000000000001"));
    // Called without arguments, setfilter() lifts the group filter again, so the group 0 duties
    // below are not measured against group 4.
    day.oDienst.setfilter();

    day.setdienste(
        QStringLiteral("12:00|12:30|P|0|0#07:00|12:00|BZ|0|0#12:30|13:00|XX|0|0#13:00|14:00|VB|0|0"));
    // Minutes are summed by the type of the kind: BZ gives 300, VB 60, P 30, and the unknown kind
    // XX goes to nsumso with 30. The total of 420 includes the break, so it is not the working
    // time.
    day.sumdiensttypen();
    EXPECT_EQ(day.nsumak, 300);
    EXPECT_EQ(day.nsumvz, 60);
    EXPECT_EQ(day.nsumpause, 30);
    EXPECT_EQ(day.nsumso, 30);
    EXPECT_EQ(day.nsumges, 420);
    EXPECT_EQ(day.getlastend(), 840);
    // Duty numbers start at 1. The break at 12:00 was given first, so duty 1 is the 07:00 duty
    // only because of the sort by begin.
    day.sortdienste();
    EXPECT_EQ(day.getdienst(1), QStringLiteral("07:00|12:00|BZ|0|0"));

    QStringList eleven;
    // arg() replaces both "%1" marks with the hour, padded to two digits: "06:00|06:30" up to
    // "16:00|16:30", eleven duties in all.
    for (int h = 6; h < 17; ++h)
        eleven << QStringLiteral("%1:00|%1:30|BZ|0|0").arg(h, 2, 10, QLatin1Char('0'));
    day.setdienste(eleven.join(u'#'));
    // The eleventh duty is dropped without an error, and asking for it gives an empty string. The
    // first ten keep their order, so number 10 is the one at 15:00.
    EXPECT_EQ(day.getcount(), 10);
    EXPECT_EQ(day.getdienst(10), QStringLiteral("15:00|15:30|BZ|0|0"));
    EXPECT_EQ(day.getdienst(11), QString());
}

// Building a bodienstarten supplies the ten standard kinds, with BZ first and the break last.
TEST_F(Roster, DutyKindsStandardSetAndLookups)
{
    bodienstarten kinds;
    ASSERT_EQ(kinds.getdartcount(), 10);
    EXPECT_EQ(kinds.adart.first().id, QStringLiteral("BZ"));
    EXPECT_EQ(kinds.adart.last().bez, QStringLiteral("Pause"));
    EXPECT_EQ(kinds.getdartbez(Value(QStringLiteral("BV"))), QStringLiteral("Büro / Verwaltung"));
    // The lookup trims the id but respects case. It returns a position counted from 1, with 0 for
    // not found, so it must be reduced by one before it indexes adart.
    EXPECT_EQ(kinds.getidxofid(QStringLiteral("bz")), 0);
    EXPECT_EQ(kinds.getidxofid(QStringLiteral(" BZ ")), 1);
    EXPECT_EQ(kinds.getcolor(Value(QStringLiteral("FR"))), 12379095);
    // An unknown kind gets white, 16777215 or 0xFFFFFF, and counts as working time. Code that
    // meets an unlisted kind thus adds its minutes rather than losing them.
    EXPECT_EQ(kinds.getcolor(Value(QStringLiteral("??"))), 16777215);
    EXPECT_FALSE(kinds.isarbeitszeit(Value(QStringLiteral("P"))));
    EXPECT_TRUE(kinds.isarbeitszeit(Value(QStringLiteral("??"))));
    // lgetbyindex changes what a number passed to the lookups means: the position in the list,
    // counted from 1, when true, and the stored idnr when false. A position past the end gives an
    // empty id. The flag stays on the object until it is set back.
    kinds.lgetbyindex = true;
    EXPECT_EQ(kinds.getdartid(Value(qint64(6))), QStringLiteral("VB"));
    EXPECT_EQ(kinds.getdartid(Value(qint64(11))), QString());
    kinds.lgetbyindex = false;
    EXPECT_EQ(kinds.getdarttyp(Value(kinds.adart.at(2).idnr)), QStringLiteral("AK"));

    // a kind without colour shows white; the standard kinds are not made a second time
    bodiensta bo;
    ASSERT_TRUE(bo.adddienstart(QStringLiteral("X"), QStringLiteral("Ohne Farbe"), QStringLiteral("AK"), 0));
    // A second object reads the stored kinds: the ten standard ones plus X make 11. A count of 21
    // would mean that the standard set had been added again.
    bodienstarten again;
    EXPECT_EQ(again.getdartcount(), 11);
    EXPECT_EQ(again.getcolor(Value(QStringLiteral("X"))), 16777215);
}

TEST_F(Roster, DaySetsAreSharedAndComparedByTheirDuties)
{
    // The hash is a CRC-32 written as an unsigned decimal number; 3421780262 is the well-known
    // check value for "123456789". An empty text has an empty hash.
    EXPECT_EQ(dienstHash(QStringLiteral("123456789")), QStringLiteral("3421780262"));
    EXPECT_EQ(dienstHash(QString()), QString());

    boDienstZ dz;
    const QString text = QStringLiteral("07:30|12:00|BZ|0|3#13:00|15:00|VB|0|0");
    // No duties means no day set: the result is 0, which is not a valid dznr.
    EXPECT_EQ(dz.getorsetdznr(QString()), 0);
    // a stored day set with the same checksum but other duties is not taken for this one
    const qint64 forged =
        addRecord(QStringLiteral("dz"), {{QStringLiteral("d1"), Value(QStringLiteral("08:00|09:00|FR|0|0"))},
                                         {QStringLiteral("dhash"), Value(dz.gethash(text))}});
    const qint64 z = dz.getorsetdznr(text);
    ASSERT_GT(z, 0);
    EXPECT_NE(z, forged);
    // Asking again for the same duties returns the existing number, which is how several entries
    // come to share one day set.
    EXPECT_EQ(dz.getorsetdznr(text), z);
    // The text is split at "#" into d1, d2 and so on. queryRows joins columns with "|", the same
    // sign the duties use inside, so the double "||" before the hash is the empty d3.
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT d1, d2, coalesce(d3, ''), dhash FROM main.dienstz WHERE dznr = ?"),
                  {Value(z)}),
        QStringList{"07:30|12:00|BZ|0|3|13:00|15:00|VB|0|0||" + dz.gethash(text)});

    // an entry keeps its day set; without one it goes
    const qint64 w = addRecord(QStringLiteral("dw"), {{QStringLiteral("dznr"), Value(z)},
                                                      {QStringLiteral("adrnr"), Value(qint64(5))},
                                                      {QStringLiteral("wot"), Value(qint64(2))},
                                                      {QStringLiteral("von"), Value(QDate(2024, 5, 13))}});
    // The dienstwt row just added still points at this day set, so the call refuses to delete and
    // returns false.
    EXPECT_FALSE(dz.deleteifnoreference(z));
    boDienstWT wt;
    // copy() adds a second entry with the same person, weekday and day set but the new dates; the
    // original keeps its begin. The invalid QDate leaves the end open, read here as an empty
    // string.
    ASSERT_TRUE(wt.copy(w, QDate(2024, 6, 3), QDate()));
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT adrnr, wot, dznr, von, coalesce(bis, '') FROM main.dienstwt "
                                       "ORDER BY dwtnr")),
        (QStringList{QStringLiteral("5|2|%1|2024-05-13|").arg(z),
                     QStringLiteral("5|2|%1|2024-06-03|").arg(z)}));
    // Both entries share the day set, so both have to go before it can be deleted.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.dienstwt")));
    EXPECT_TRUE(dz.deleteifnoreference(z));
    EXPECT_TRUE(queryRows(db(), QStringLiteral("SELECT dznr FROM main.dienstz WHERE dznr = ?"), {Value(z)})
                    .isEmpty());

    boDienstP dp;
    addRecord(QStringLiteral("dp"), {{QStringLiteral("bez"), Value(QStringLiteral("Sommer"))},
                                     {QStringLiteral("typ"), Value(QStringLiteral("V"))}});
    // The name is matched with case respected, and 0 stands for no plan of that name.
    EXPECT_GT(dp.getdpnrbyname(QStringLiteral("Sommer")), 0);
    EXPECT_EQ(dp.getdpnrbyname(QStringLiteral("sommer")), 0);
    EXPECT_EQ(dp.getdpnrbyname(QStringLiteral("Winter")), 0);
}

// mabda holds minutes by staff row and kind, with column K + 1 for duties of no known kind and K +
// 2 for the row's total. mabwt holds the week's sums, and the row nmabsumidx adds up the staff
// rows.
TEST_F(Roster, WeekSumsPerStaffRowKindAndForm)
{
    bodienstcalc calc;
    const int K = calc.ndartcount;
    ASSERT_EQ(K, 10);
    // Asking for zero staff rows still makes one, so the sum row is at 2 and the arrays are not
    // empty.
    calc.initcalcarray(0);
    EXPECT_EQ(calc.nmabcount, 1);
    EXPECT_EQ(calc.nmabsumidx, 2);

    calc.initcalcarray(2);
    calc.adddienst(1, 1, QStringLiteral("07:00|08:00|XX|0|0"), QStringLiteral("F")); // no kind
    EXPECT_EQ(calc.mabda(1, K + 1), 60);
    EXPECT_EQ(calc.mabda(1, K + 2), 60);
    EXPECT_EQ(calc.sumda(K + 1), 60);
    EXPECT_EQ(calc.mabwt(1, 8), 60);
    EXPECT_EQ(calc.mabwt(1, 11), 60);

    // The break shows how the totals differ: mabda's total counts it, 60 + 30 = 90, while the
    // working hours stay at 60. It has its own column, 12, in mabwt.
    calc.adddienst(1, 1, QStringLiteral("12:00|12:30|P|0|0"), QStringLiteral("F"));
    EXPECT_EQ(calc.mabda(1, 10), 30);
    EXPECT_EQ(calc.mabda(1, K + 2), 90);
    EXPECT_EQ(calc.mabwt(1, 12), 30);
    EXPECT_EQ(calc.getmabarbeitsstunden(1), 60);

    calc.adddienst(1, 2, QStringLiteral("08:00|12:00|BZ|0|0"), QStringLiteral("F"));
    calc.adddienst(2, 2, QStringLiteral("08:00|10:00|VB|0|0"), QStringLiteral("E"));
    calc.adddienst(2, 3, QStringLiteral("08:00|09:00|BZ|0|0"), QStringLiteral("Z"));
    // Column 8 is working time without breaks: row 1 has 60 + 240 = 300, row 2 has 120 + 60 = 180,
    // the sum row 480. Columns 9 to 12 split by type. In the sum row, 13 takes the 240 BZ minutes
    // of form F and 16 the 120 VB minutes of form E; the 60 minutes of form Z reach none of 13 to
    // 16.
    const int sum = calc.nmabsumidx;
    const struct
    {
        int row, column;
        qint64 minutes;
    } cells[] = {
        {1, 8, 300},   {1, 9, 240},    {1, 13, 0},    {2, 8, 180},    {2, 9, 60},
        {2, 10, 120},  {sum, 8, 480},  {sum, 9, 300}, {sum, 10, 120}, {sum, 11, 60},
        {sum, 12, 30}, {sum, 13, 240}, {sum, 14, 0},  {sum, 15, 0},   {sum, 16, 120},
    };
    for (const auto &c : cells)
        EXPECT_EQ(calc.mabwt(c.row, c.column), c.minutes) << c.row << "/" << c.column;

    // removing what was added restores every sum; a change moves the minutes
    calc.removedienst(2, 3, QStringLiteral("08:00|09:00|BZ|0|0"), QStringLiteral("Z"));
    calc.changedienst(2, 2, QStringLiteral("08:00|10:00|VB|0|0"), QStringLiteral("08:00|09:00|VB|0|0"),
                      QStringLiteral("E"));
    EXPECT_EQ(calc.mabwt(2, 8), 60);
    EXPECT_EQ(calc.mabwt(sum, 16), 60);
    EXPECT_EQ(calc.mabda(2, 1), 0);

    // the duty filter decides what counts
    calc.initcalcarray(1);
    calc.oDienst.setfilter(QStringLiteral("G"), QStringLiteral("3"));
    calc.adddienst(1, 1, QStringLiteral("08:00|09:00|BZ|0|3"), QStringLiteral("F"));
    calc.adddienst(1, 1, QStringLiteral("09:00|10:00|BZ|0|4"), QStringLiteral("F"));
    EXPECT_EQ(calc.mabwt(1, 8), 60);
}

} // namespace
} // namespace kita::test
