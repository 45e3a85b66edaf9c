/*
 * Checks how weekly working times become day plans and week plans, and the two text files made
 * from them. Time strings go into aidaPlansOf, which returns the distinct days and weeks with
 * their minutes; aidaDayPlanText and aidaWeekPlanText then turn that result into quoted lines. The
 * last test puts a cursor into the fixture's session and runs the whole action, from the rows to
 * the files on disk. Ids are hours and minutes run together, so 7:30 reads 730.
 */
#include "admin/dayplans.h"
#include "data/cursors.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// Weekly times with one span a day, Monday to Friday ("" for a free day).
QString week(const QStringList &spans)
{
    QStringList rows;
    // Both forms carry three bars, so a day has four fields whether it is worked or free:
    // 08:00|16:00 becomes 08:00|16:00||.
    for (const QString &s : spans)
        rows << (s.isEmpty() ? QStringLiteral("|||") : s + QStringLiteral("||"));
    return rows.join(u'#');
}

TEST(DayPlansTest, DayPlanIds)
{
    // The hour has no leading zero but the minutes keep two digits, so 450 minutes give 730 and 30
    // minutes give 030. The id is three characters long; at 600 minutes the hour needs a second
    // digit and stars come back instead.
    const QList<QPair<int, QString>> cases = {{480, "800"}, {450, "730"}, {30, "030"}, {0, "000"},
                                              {599, "959"}, {600, "***"}, {725, "***"}};
    for (const auto &[minutes, id] : cases)
        EXPECT_EQ(getTagesPlanID(minutes), id) << minutes;
}

TEST(DayPlansTest, PlansOfStaffAreDistinctAndSummedPerPerson)
{
    const QString full = week({"08:00|16:00", "08:00|16:00", "08:00|16:00", "08:00|16:00", "08:00|14:00"});
    // Added to the afternoons of the second employment this makes 4 + 4 hours from Monday to
    // Thursday and 0 + 6 on Friday, the same sums as the full week, so person 3 brings no new
    // plan.
    const QString morning = week({"08:00|12:00", "08:00|12:00", "08:00|12:00", "08:00|12:00", ""});
    const AidaPlans plans = aidaPlansOf({
        {1, full},
        {2, full},    // the same pattern: no new plan
        {3, morning}, // two employments on the same days
        {3, week({"12:00|16:00", "12:00|16:00", "12:00|16:00", "12:00|16:00", "08:00|14:00"})},
        {4, week({"", "", "", "", ""})},                       // no working time: nothing
        {5, week({"07:00|17:30", "08:00|17:59", "", "", ""})}, // 10.5 hours and 9:59
    });
    // Days are listed in the order of their first use. 000 comes last because the free days of
    // person 5 bring it in; if the empty week of person 4 counted, it would stand before 1030.
    QStringList days;
    for (const auto &d : plans.days)
        days << d.id + u'=' + QString::number(d.minutes);
    EXPECT_EQ(days, (QStringList{"800=480", "600=360", "1030=630", "959=599", "000=0"}));
    ASSERT_EQ(plans.weeks.size(), 2);
    EXPECT_EQ(plans.weeks.at(0).key, QStringLiteral("800|800|800|800|600"));
    // 4 x 480 + 360 minutes. The week plan's name opens with this sum as 38:00, hence WP 3800; in
    // the second week 630 + 599 minutes make 20:29 and WP 2029.
    EXPECT_EQ(plans.weeks.at(0).minutes, 2280);

    // The number column drops leading zeros, so day 000 is numbered 0 while its name stays TP 000.
    EXPECT_EQ(aidaDayPlanText(plans),
              QByteArray("\"Nr\",\"Bezeichnung\",\"Sollzeit\",\"Gutschrift Fehltage\"\r\n"
                         "\"800\",\"TP 800\",\"08:00\",\"08:00\"\r\n"
                         "\"600\",\"TP 600\",\"06:00\",\"06:00\"\r\n"
                         "\"1030\",\"TP 1030\",\"10:30\",\"10:30\"\r\n"
                         "\"959\",\"TP 959\",\"09:59\",\"09:59\"\r\n"
                         "\"0\",\"TP 000\",\"00:00\",\"00:00\"\r\n"));
    // The long day keeps its real target time in the week plan, not 0.
    EXPECT_EQ(
        aidaWeekPlanText(plans),
        QByteArray(
            "\"Nummer\",\"Bezeichnung\",\"Montag\",\"Dienstag\",\"Mittwoch\",\"Donnerstag\","
            "\"Freitag\",\"Samstag\",\"Sonntag\"\r\n"
            "\"1\",\"WP 3800 800 800 800 800 600\",\"800\",\"800\",\"800\",\"800\",\"600\",\"0\",\"0\"\r\n"
            "\"2\",\"WP 2029 1030 959 000 000 000\",\"1030\",\"959\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n"));
}

TEST(DayPlansTest, WeeksWhoseIdsRunTogetherAlikeAreTwoPlans)
{
    // 1231 144 525 031 022 and 123 114 452 503 1022: the same digits one after the other.
    const AidaPlans plans = aidaPlansOf({
        {1, week({"08:00|20:31", "08:00|09:44", "08:00|13:25", "08:00|08:31", "08:00|08:22"})},
        {2, week({"08:00|09:23", "08:00|09:14", "08:00|12:52", "08:00|13:03", "08:00|18:22"})},
    });
    // Joined without a separator both weeks read 1231144525031022, so a key of bare digits would
    // merge them. The bars between the ids keep them apart.
    ASSERT_EQ(plans.weeks.size(), 2);
    EXPECT_EQ(plans.weeks.at(0).days[0], QStringLiteral("1231"));
    EXPECT_EQ(plans.weeks.at(1).days[4], QStringLiteral("1022"));
    EXPECT_EQ(aidaWeekPlanText(plans).count("\r\n"), 3);
}

class DayPlanFilesTest : public ClientFixture
{
};

TEST_F(DayPlanFilesTest, ActionWritesBothFilesAndClosesTheCursor)
{
    ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/temp/"));
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    QueryResult rows;
    rows.columns = {ColumnInfo{QStringLiteral("adrnr"), u'I'}, ColumnInfo{QStringLiteral("zeiten"), u'M'}};
    // One person with a single working day, in the time format that week() builds for aidaPlansOf
    // too.
    rows.rows << QList<Value>{Value(qint64(7)), Value(week({"08:00|16:00", "", "", "", ""}))};
    ASSERT_TRUE(cursor::createFrom(session.connection(), QStringLiteral("trcursor"), rows));

    ASSERT_TRUE(setTagesWochenPlanAusAnstellung(QStringLiteral("trcursor"),
                                                QDateTime(QDate(2026, 3, 2), QTime(9, 5))));
    EXPECT_FALSE(cursor::exists(session.connection(), QStringLiteral("trcursor")));
    // Both names carry the time passed in, 2 March 2026 at 9:05, not the clock, so they are known
    // beforehand.
    const QString tp = dir.path() + QStringLiteral("/temp/AIDA-TP-20260302-0905.csv");
    const QString wp = dir.path() + QStringLiteral("/temp/AIDA-WP-20260302-0905.csv");
    EXPECT_EQ(prompter.messages(),
              (QStringList{QStringLiteral("Datei '") + tp + QStringLiteral("' mit Tagesplänen erstellt."),
                           QStringLiteral("Datei '") + wp + QStringLiteral("' mit Wochenplänen erstellt.")}));
    QFile f(wp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The weekly sum in the name is padded to four digits, 0800, while the day id stays 800.
    EXPECT_TRUE(f.readAll().endsWith(
        "\"1\",\"WP 0800 800 000 000 000 000\",\"800\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\r\n"));
    EXPECT_TRUE(QFile::exists(tp));
    // Without its cursor the action does nothing.
    EXPECT_FALSE(setTagesWochenPlanAusAnstellung(QStringLiteral("trcursor"), QDateTime::currentDateTime()));
}

} // namespace
