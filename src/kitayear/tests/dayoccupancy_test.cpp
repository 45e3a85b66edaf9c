// Occupancy of a reference day (Monday 3 March 2025): the children's rows and
// totals, the weekday view sorted for a day plan, and the half-hour overview with
// the staff need of the duty roster.
#include "data/cursors.h"
#include "facilityfixture.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/belegungsuebersicht.h"
#include "kitayear/kompaktbelegung.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string_view>

using namespace kita;
using namespace kita::test;

namespace {

const QDate kDay(2025, 3, 3); // a Monday

QString afternoon(const char *from, const char *to)
{
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << QStringLiteral("||") + QString::fromLatin1(from) + u'|' + QString::fromLatin1(to);
    return rows.join(u'#');
}

// Alt:    booking 1.9.2024-28.2.2025, ended before the day: listed without hours.
// Hand:   07:00-09:00 but category 7 set by hand: 8 hours.
// Integ:  integrative, afternoons 13:00-16:00 (3 h/day, category 2): 3 hours x 4.5.
// Krippe: born 1.6.2023, 08:00-12:00 (category 3): 4 hours x 2.0.
// Regel:  07:30-12:15 (23.75 h/week, category 4): 5 hours.
// Zwei:   07:00-13:00 (category 5, 6 hours) from 1.9.2024 and a newer booking
//         from 1.4.2025 that has not begun: counted with the older one.
// Groups: Regel in main group 1; Krippe in group 1 only as an activity group.
struct Day : ::testing::Test
{
    FacilityDb f;
    void SetUp() override
    {
        ASSERT_TRUE(f.ok);
        const QDate sep(2024, 9, 1);
        BookingRow b;
        b.von = sep;
        const qint64 alt = f.addKind(QStringLiteral("Alt"), QDate(2020, 1, 1), sep);
        b.bis = QDate(2025, 2, 28);
        b.zeiten = weekOf("07:00", "12:00");
        f.addBuchung(alt, b);
        b.bis = QDate();
        const qint64 hand = f.addKind(QStringLiteral("Hand"), QDate(2020, 1, 1), sep);
        b.zeiten = weekOf("07:00", "09:00");
        b.zkmanu = true;
        b.buzeitkat = 7;
        f.addBuchung(hand, b);
        b.zkmanu = false;
        b.buzeitkat = 0;
        const qint64 integ = f.addKind(QStringLiteral("Integ"), QDate(2020, 1, 1), sep);
        b.zeiten = afternoon("13:00", "16:00");
        b.behindert = true;
        f.addBuchung(integ, b);
        b.behindert = false;
        const qint64 krippe = f.addKind(QStringLiteral("Krippe"), QDate(2023, 6, 1), sep);
        b.zeiten = weekOf("08:00", "12:00");
        f.addBuchung(krippe, b);
        const qint64 regel = f.addKind(QStringLiteral("Regel"), QDate(2020, 1, 1), sep);
        b.zeiten = weekOf("07:30", "12:15");
        f.addBuchung(regel, b);
        const qint64 zwei = f.addKind(QStringLiteral("Zwei"), QDate(2020, 1, 1), sep);
        b.zeiten = weekOf("07:00", "13:00");
        f.addBuchung(zwei, b);
        b.von = QDate(2025, 4, 1);
        b.zeiten = weekOf("07:00", "16:00");
        f.addBuchung(zwei, b);
        f.addGruppe(1, QStringLiteral("Käfer"));
        f.addGruki(regel, 1, sep);
        f.addGruki(krippe, 1, sep, QDate(), QStringLiteral("2"));
    }
    QueryResult cursorRows(const char *name)
    {
        QueryResult r;
        EXPECT_TRUE(cursor::read(f.db(), QString::fromLatin1(name), r)) << name;
        return r;
    }
};

} // namespace

TEST_F(Day, ChildrenAndTotalsOfTheDay)
{
    boextbelegungsdaten bd;
    ASSERT_TRUE(bd.getbelegungsdaten(kDay));
    EXPECT_EQ(bd.nkindercount, 6);
    // hours 0 + 8 + 3 + 4 + 5 + 6 = 26; weighted 8 + 3*4.5 + 4*2.0 + 5 + 6 = 40.5;
    // with the integrative child at 1.0: 8 + 3 + 8 + 5 + 6 = 30.
    EXPECT_DOUBLE_EQ(bd.ntagesstunden, 26);
    EXPECT_DOUBLE_EQ(bd.ntagesstundengew, 40.5);
    EXPECT_DOUBLE_EQ(bd.ntagesstundenpgew, 30);
    const QueryResult bz = cursorRows("curBZ");
    ASSERT_EQ(bz.size(), 6);
    struct Row
    {
        const char *name;
        int gew, zeitkat;
        bool hasTimes;
    };
    const Row rows[] = {{"Alt", 0, 0, false},   {"Hand", 1, 8, true},  {"Integ", 5, 3, true},
                        {"Krippe", 4, 4, true}, {"Regel", 1, 5, true}, {"Zwei", 1, 6, true}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(bz.value(i, QStringLiteral("name")).toString().trimmed(),
                  QString::fromLatin1(rows[i].name));
        EXPECT_EQ(bz.value(i, QStringLiteral("gew")).toInt(), rows[i].gew);
        EXPECT_EQ(bz.value(i, QStringLiteral("zeitkat")).toInt(), rows[i].zeitkat);
        EXPECT_EQ(!bz.value(i, QStringLiteral("zeiten")).toString().isEmpty(), rows[i].hasTimes);
        EXPECT_EQ(bz.value(i, QStringLiteral("belegungnr")).toInt() > 0, rows[i].hasTimes);
    }
    EXPECT_EQ(bz.columnIndex(QStringLiteral("gebdatum")), -1); // only the twelve-month form has it

    // Weekday view, sorted by start: Alt has no times (0), Hand and Zwei begin at
    // 07:00 (by name), then Regel 07:30, Krippe 08:00, Integ 13:00 (its only period
    // is the second one, so start and end are that period's).
    ASSERT_TRUE(bd.getbelegungwochentag(1, QStringLiteral("B")));
    const QueryResult t = cursorRows("curBZT");
    QStringList order;
    for (int i = 0; i < t.size(); ++i)
        order << t.value(i, QStringLiteral("name")).toString().trimmed();
    EXPECT_EQ(order, (QStringList{"Alt", "Hand", "Zwei", "Regel", "Krippe", "Integ"}));
    EXPECT_EQ(t.value(5, QStringLiteral("tvon")).toInt(), 13 * 60);
    EXPECT_EQ(t.value(5, QStringLiteral("tbis")).toInt(), 16 * 60);
    EXPECT_EQ(t.value(5, QStringLiteral("t1v")).toInt(), 0);
    EXPECT_EQ(t.value(3, QStringLiteral("tbis")).toInt(), 12 * 60 + 15);
    ASSERT_TRUE(bd.getbelegungwochentag(1, QStringLiteral("C")));
    EXPECT_EQ(cursorRows("curBZT").value(5, QStringLiteral("name")).toString().trimmed(),
              QStringLiteral("Integ"));

    // A main group: only Regel; the twelve-month form takes assignments of every
    // type (Krippe's activity group too) and carries the birth date.
    ASSERT_TRUE(bd.getbelegungsdaten(kDay, 1));
    EXPECT_EQ(bd.nkindercount, 1);
    bobelegungsdaten compact;
    ASSERT_TRUE(compact.getbelegungsdaten(kDay, 1));
    EXPECT_EQ(compact.nkindercount, 2);
    const QueryResult cz = cursorRows("curBZ");
    EXPECT_EQ(cz.value(0, QStringLiteral("gebdatum")).toDate(), QDate(2023, 6, 1));

    // Nobody on a day before the facility opened.
    EXPECT_FALSE(bd.getbelegungsdaten(QDate(2023, 1, 2)));
    EXPECT_FALSE(cursor::exists(f.db(), QStringLiteral("curBZ")));
}

// The store refuses a row of the day's cursors (the children's rows, the weekday view): a day
// short of a child is no day's occupancy, so none is left, the totals are none, and the user
// is told once, without the engine's text.
TEST_F(Day, ARefusedRowOfTheDayLeavesNoOccupancyAndIsToldOnce)
{
    static const char *refused = nullptr;
    const struct
    {
        const char *table, *gone;
    } cases[] = {{"curbz", "curBZ"}, {"curbzwt", "curBZT"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        boextbelegungsdaten bd;
        const bool weekday = c.table == std::string_view("curbzwt");
        if (weekday) {
            ASSERT_TRUE(bd.getbelegungsdaten(kDay));
        }
        refused = c.table;
        sqlite3_set_authorizer(
            f.session.sqlite().handle(),
            [](void *, int action, const char *table, const char *, const char *, const char *) {
                return action == SQLITE_INSERT && table && qstricmp(table, refused) == 0 ? SQLITE_DENY
                                                                                         : SQLITE_OK;
            },
            nullptr);
        const qsizetype before = f.prompter.messages().size();
        EXPECT_FALSE(weekday ? bd.getbelegungwochentag(1, QStringLiteral("B")) : bd.getbelegungsdaten(kDay));
        sqlite3_set_authorizer(f.session.sqlite().handle(), nullptr, nullptr);
        const QStringList told = f.prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Belegung des Stichtags konnte nicht")))
            << told.first().toStdString();
        EXPECT_FALSE(told.first().contains(QStringLiteral("authoriz"))) << told.first().toStdString();
        EXPECT_FALSE(cursor::exists(f.db(), QString::fromLatin1(c.gone)));
        if (!weekday) {
            EXPECT_DOUBLE_EQ(bd.ntagesstunden, 0);
        }
    }
}

TEST_F(Day, HalfHourOverviewAndStaffNeed)
{
    bokinderbelegungsuebersicht u;
    u.setbelegungsuebersicht(kDay);
    // Column i is the half hour from 06:00 + (i - 1) * 30 minutes.
    // 07:00-07:30 (col 3): Hand, Zwei. 08:00-08:30 (col 5): Hand, Krippe, Regel,
    // Zwei: 4 children, weighted 1 + 2 + 1 + 1 = 5. 12:00-12:30 (col 13): Regel
    // (to 12:15) and Zwei; Krippe's period ends at 12:00. 13:00-13:30 (col 15):
    // Integ, weighted 4.5.
    EXPECT_DOUBLE_EQ(u.azv[6][3], 2);
    EXPECT_DOUBLE_EQ(u.azv[1][5], 3);
    EXPECT_DOUBLE_EQ(u.azv[4][5], 1);
    EXPECT_DOUBLE_EQ(u.azv[6][5], 4);
    EXPECT_DOUBLE_EQ(u.azv[7][5], 5);
    EXPECT_DOUBLE_EQ(u.azv[6][13], 2);
    EXPECT_DOUBLE_EQ(u.azv[4][13], 0);
    EXPECT_DOUBLE_EQ(u.azv[5][15], 1);
    EXPECT_DOUBLE_EQ(u.azv[7][15], 4.5);
    EXPECT_DOUBLE_EQ(u.azv[6][1], 0);
    EXPECT_DOUBLE_EQ(u.azv[6][26], 0);

    // Staff: two in 08:00-08:30, none in 13:00-13:30, one at 06:00 without children.
    u.azv[10][5] = 2;
    u.azv[10][1] = 1;
    u.calcpersonalbedarf();
    EXPECT_DOUBLE_EQ(u.azv[9][5], 1);
    EXPECT_DOUBLE_EQ(u.azv[8][5], 1);
    EXPECT_DOUBLE_EQ(u.azv[9][15], 1);
    EXPECT_DOUBLE_EQ(u.azv[8][15], -1);
    EXPECT_DOUBLE_EQ(u.azv[9][1], 0);
    EXPECT_DOUBLE_EQ(u.azv[8][1], 1);
    u.calcpersonalbedarf(4); // 5 weighted children need 2 at 4 per staff member
    EXPECT_DOUBLE_EQ(u.azv[9][5], 2);
    u.resetpersonal();
    EXPECT_DOUBLE_EQ(u.azv[10][5], 0);
    EXPECT_DOUBLE_EQ(u.azv[7][5], 5);

    // Exactly 11 and 12 weighted children.
    bokinderbelegungsuebersicht v;
    v.azv[7][1] = 11;
    v.azv[7][2] = 12;
    v.calcpersonalbedarf();
    EXPECT_DOUBLE_EQ(v.azv[9][1], 1);
    EXPECT_DOUBLE_EQ(v.azv[9][2], 2);

    // A Sunday shows no occupancy.
    u.setbelegungsuebersicht(kDay.addDays(6));
    EXPECT_DOUBLE_EQ(u.azv[6][5], 0);
}
