// The attendance marks of the children: the marks a click gives, the month read from
// the bookings and the stored strings, storing it back beside another workstation's
// marks, the count other modules read, and the JSON text.

#include "attendancefixture.h"
#include "kitayear/kijas.h"
#include "staff/attendance.h"
#include "support/statementscut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

namespace kita::test {
namespace {

TEST(AttendanceMarks, AClickCyclesThePastMarksAndTogglesFutureOnes)
{
    struct Case
    {
        char cell;
        bool future;
        const char *brush;
        bool tests, meals;
        char expected;
    } cases[] = {
        {'+', false, "", false, false, 'e'},  {'e', false, "", false, false, '-'},
        {'-', false, "", false, false, '+'},  {'+', false, "", true, true, 'T'},
        {'+', false, "", false, true, 'E'},   {'T', false, "", true, false, 'e'},
        {'E', false, "", false, true, 'e'},   {'+', false, "-", false, false, '-'},
        {'e', false, ".", false, false, 'e'}, // "." is no mark of a past day
        {'.', true, "", false, false, 'e'},   {'e', true, "", false, false, '.'},
        {'.', true, "T", false, false, '.'}, // a future day takes no presence
        {'.', true, "e", false, false, 'e'},  {' ', false, "", false, false, ' '},
        {' ', true, "e", false, false, ' '},  {' ', false, "+", false, false, ' '},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextanwesenheit(QChar(c.cell), c.future, QString::fromLatin1(c.brush), c.tests, c.meals),
                  QChar(c.expected))
            << c.cell << " " << c.future << " '" << c.brush << "'";
}

class AttendanceMonth : public AttendanceFixture
{
};

TEST_F(AttendanceMonth, BookingsEnrolmentAndDayKindsShapeTheLines)
{
    child(1, QStringLiteral("Anger"), QStringLiteral("Mia"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    // Booked from the 15th: the days before are empty.
    child(2, QStringLiteral("Berg"), QStringLiteral("Leo"), QStringLiteral("2024-09-01"),
          QStringLiteral("2025-09-15"));
    // Left on the 19th though the booking runs on.
    child(3, QStringLiteral("Christ"), QStringLiteral("Ida"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    exec("UPDATE main.kind SET austrdat = '2025-09-19' WHERE kindnr = 3");
    // A short-time booking by days: only the days marked in its "B" row.
    child(4, QStringLiteral("Dorn"), QStringLiteral("Ben"), QStringLiteral("2024-09-01"),
          QStringLiteral("2025-09-01"), QStringLiteral("K"), QStringLiteral("K"));
    exec("UPDATE main.belegung SET belbis = '2025-09-30' WHERE kindnr = 4");
    QString b(365, u' ');
    b[2] = u'K'; // 3 September
    b[9] = u'K'; // 10 September
    QString h1, h2;
    kijasSplit(b, false, &h1, &h2);
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.kijas (idnr, mnr, refnr, jahr, art, hj1, hj2) VALUES "
                                 "(50, 1, 4, 2025, 'B', ?, ?)"),
                  {h1, h2}));
    // A short-time booking by days without its row contributes nothing.
    child(5, QStringLiteral("Eck"), QStringLiteral("Ute"), QStringLiteral("2024-09-01"),
          QStringLiteral("2025-09-01"), QStringLiteral("K"), QStringLiteral("K"));
    // A stored excused absence on 2 September.
    QString a(365, u'.');
    a[1] = u'e';
    kijasSplit(a, false, &h1, &h2);
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.kijas (idnr, mnr, refnr, jahr, art, hj1, hj2) VALUES "
                                 "(51, 1, 1, 2025, 'A', ?, ?)"),
                  {h1, h2}));

    AnwesenheitsMonat m;
    AnwesenheitsFilter f;
    f.grunr = 1;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, f, m));
    EXPECT_EQ(m.nmaxdays, 30);
    EXPECT_EQ(m.dstartdate, QDate(2025, 9, 1));
    ASSERT_EQ(m.zeilen.size(), 5);
    // September 2025 begins on a Monday; the 6th and 7th are a weekend.
    EXPECT_EQ(m.zeilen[0].name, QStringLiteral("Anger Mia"));
    EXPECT_EQ(m.zeilen[0].idnr, 51);
    EXPECT_EQ(m.zeilen[0].cells, QStringLiteral("+e+++  +++++  +++++  +++++  ++"));
    EXPECT_EQ(m.zeilen[1].cells, QStringLiteral("              +++++  +++++  ++"));
    EXPECT_EQ(m.zeilen[2].cells, QStringLiteral("+++++  +++++  +++++           "));
    EXPECT_EQ(m.zeilen[3].cells, QStringLiteral("  +      +                    "));
    EXPECT_EQ(m.zeilen[4].cells, QString(30, u' '));
    EXPECT_EQ(m.tagarten.mid(5, 2), QStringLiteral("-="));
}

TEST_F(AttendanceMonth, TheCurrentMonthShowsPresenceUpToTodayAndFutureDaysEmpty)
{
    child(1, QStringLiteral("Anger"), QStringLiteral("Mia"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    AnwesenheitsMonat m;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 2, AnwesenheitsFilter(), m));
    // October 2025: the 3rd is a holiday, today is the 6th.
    EXPECT_EQ(m.zeilen[0].cells.left(10), QStringLiteral("++   +...."));
    EXPECT_FALSE(m.isfutureday(6));
    EXPECT_TRUE(m.isfutureday(7));
}

TEST_F(AttendanceMonth, StoringKeepsOtherMonthsAndTheDaysAnotherWorkstationMarked)
{
    child(1, QStringLiteral("Anger"), QStringLiteral("Mia"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    child(2, QStringLiteral("Berg"), QStringLiteral("Leo"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    AnwesenheitsMonat mine;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, AnwesenheitsFilter(), mine));
    // Meanwhile another workstation marks Mia absent on the 4th and Leo on the 5th (his
    // row is new), and October's 1st for Mia.
    AnwesenheitsMonat other;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, AnwesenheitsFilter(), other));
    other.zeilen[0].cells[3] = u'-';
    other.zeilen[1].cells[4] = u'e';
    ASSERT_TRUE(storeanwesenheitsmonat(other, nullptr));
    AnwesenheitsMonat october;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 2, AnwesenheitsFilter(), october));
    october.zeilen[0].cells[0] = u'e';
    ASSERT_TRUE(storeanwesenheitsmonat(october, nullptr));

    // Here: Mia excused on the 1st, Leo unexcused on the 2nd; nothing else.
    mine.zeilen[0].cells[0] = u'e';
    mine.zeilen[1].cells[1] = u'-';
    QString error;
    ASSERT_TRUE(storeanwesenheitsmonat(mine, &error)) << error.toStdString();

    const QStringList stored = rows(
        QStringLiteral("SELECT refnr, substr(hj1, 1, 30), substr(hj1, 31, 5) FROM main.kijas WHERE art = 'A' "
                       "ORDER BY refnr"));
    ASSERT_EQ(stored.size(), 2); // Leo's row was found again, not made twice
    EXPECT_EQ(stored[0], QStringLiteral("1|e..-..........................|e....")) << stored[0].toStdString();
    EXPECT_EQ(stored[1], QStringLiteral("2|.-..e.........................|.....")) << stored[1].toStdString();
    EXPECT_EQ(countanwesenheitstage(1, 2025, 1), 20);
    EXPECT_EQ(countanwesenheitstage(2, 2025, 1), 20);
    EXPECT_EQ(countanwesenheitstage(99, 2025, 1), 0);
}

// A child's row that another workstation may have made and that cannot be read again is not
// made a second time: the child is named among those not saved.
TEST_F(AttendanceMonth, ARowThatCannotBeReadAgainIsNotMadeTwice)
{
    child(2, QStringLiteral("Łęcki"), QStringLiteral("Leo"), QStringLiteral("2024-09-01"),
          QStringLiteral("2024-09-01"));
    AnwesenheitsMonat mine, other;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, AnwesenheitsFilter(), mine));
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, AnwesenheitsFilter(), other));
    other.zeilen[0].cells[4] = u'e';
    ASSERT_TRUE(storeanwesenheitsmonat(other, nullptr));
    mine.zeilen[0].cells[1] = u'-';
    QString error;
    bool stored = true;
    {
        StatementsCut cut(session, "refnr = ? and jahr = ? and art = ?");
        stored = storeanwesenheitsmonat(mine, &error);
        EXPECT_GT(cut.met(), 0);
    }
    EXPECT_FALSE(stored);
    EXPECT_TRUE(error.contains(mine.zeilen[0].name)) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT substr(hj1, 1, 5) FROM main.kijas WHERE art = 'A'")),
              QStringList{QStringLiteral("....e")});
}

TEST_F(AttendanceMonth, AChildWithoutMarksGetsNoRowAndALeapYearHalfHas182Days)
{
    child(1, QStringLiteral("Anger"), QStringLiteral("Mia"), QStringLiteral("2020-09-01"),
          QStringLiteral("2020-09-01"));
    AnwesenheitsMonat m;
    ASSERT_TRUE(readanwesenheitsmonat(2023, 6, AnwesenheitsFilter(), m)); // February 2024
    EXPECT_EQ(m.nmaxdays, 29);
    ASSERT_TRUE(storeanwesenheitsmonat(m, nullptr));
    EXPECT_TRUE(rows(QStringLiteral("SELECT idnr FROM main.kijas")).isEmpty());
    m.zeilen[0].cells[28] = u'e'; // Thursday, 29 February 2024
    ASSERT_TRUE(storeanwesenheitsmonat(m, nullptr));
    const QStringList r = rows(QStringLiteral("SELECT length(rtrim(hj1)), substr(hj1, 182, 1), "
                                              "length(rtrim(hj2)), jahr FROM main.kijas"));
    EXPECT_EQ(r, QStringList{QStringLiteral("182|e|184|2023")});
}

TEST(AttendanceJson, NamesWithQuotesGiveValidJsonAndAnEmptyListOneEmptyLine)
{
    const QByteArray text =
        anwesenheitjson({QStringLiteral("kind"), QStringLiteral("1")},
                        {{QStringLiteral(" Müller \"Mimi\" \\ Anna"), QStringLiteral("SO")},
                         {QStringLiteral(" Summe"), QString()}});
    EXPECT_TRUE(text.startsWith("{\r\n\t\"data\": [\r\n\t\t{\"kind\": "));
    EXPECT_TRUE(text.endsWith("\t]\r\n}\r\n"));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    const QJsonArray data = doc.object().value(QStringLiteral("data")).toArray();
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data[0].toObject().value(QStringLiteral("kind")).toString(),
              QStringLiteral("Müller \"Mimi\" \\ Anna"));
    EXPECT_EQ(data[1].toObject().value(QStringLiteral("1")).toString(), QString());
    // An independent parser agrees.
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write(text);
    f.close();
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool"), f.fileName()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    EXPECT_EQ(anwesenheitjson({QStringLiteral("kind")}, {}),
              QByteArray("{\r\n\t\"data\": [\r\n\r\n\t]\r\n}\r\n"));
    EXPECT_EQ(anwesenheitjsoncode(u'*'), QStringLiteral("FT"));
    EXPECT_EQ(anwesenheitjsoncode(u'§'), QStringLiteral("ST"));
    EXPECT_EQ(anwesenheitjsoncode(u'.'), QString());
}

} // namespace
} // namespace kita::test
