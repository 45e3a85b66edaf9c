// The operations over marked children: feature tokens, child ids from the counter,
// and the batch group assignment over the overlapping assignments of each child.

#include "children/childbatch.h"
#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/clientschema.h"
#include "data/sysids.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"

#include <QFileInfo>

namespace kita::test {
namespace {

TEST(Merkmale, WholeTokensAreAddedAndRemoved)
{
    // A feature list has a semicolon before and after each token, so that a search for ;Brille;
    // cannot hit the inside of ;Sonnenbrille;. Removing the last token leaves an empty string and
    // no lone semicolon. Adding a token already there changes nothing.
    const struct
    {
        const char *stored, *name;
        // Results of two separate calls on the same stored text, not of one after the other. In
        // the last row adding drops the trailing blank, whereas removing a token that is not there
        // returns the text as it was, blank included.
        const char *added, *removed;
    } cases[] = {
        {"", "Brille", ";Brille;", ""},
        {";Allergie;", "Brille", ";Allergie;Brille;", ";Allergie;"},
        {";Allergie;Brille;", "Brille", ";Allergie;Brille;", ";Allergie;"},
        {";Allergie;Brille;Diabetes;", "Brille", ";Allergie;Brille;Diabetes;", ";Allergie;Diabetes;"},
        {";Brille;", "Brille", ";Brille;", ""},
        // A name inside another one is neither found nor removed.
        {";Sonnenbrille;", "Brille", ";Sonnenbrille;Brille;", ";Sonnenbrille;"},
        {";Allergie; ", "Brille", ";Allergie;Brille;", ";Allergie; "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(addmerkmal(QString::fromLatin1(c.stored), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.added))
            << c.stored;
        EXPECT_EQ(removemerkmal(QString::fromLatin1(c.stored), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.removed))
            << c.stored;
    }
}

TEST(Batchstatus, RowsWithTheClientsCriteria)
{
    // The criteria are split at the bar by position, the first field belonging to status 1. Here
    // the second field names status 2 and the fifth status 5; empty fields and those beyond the
    // end of the text fall back to the plain waiting list label.
    const auto rows = batchstatusRows(QStringLiteral("|Geschwister|||Wohnort"), false);
    QStringList texts;
    for (const auto &r : rows)
        texts << r.first + u'=' + r.second;
    EXPECT_EQ(texts, (QStringList{"-=- offen", "1=1 Warteliste", "2=2 WL: Geschwister", "3=3 Warteliste",
                                  "4=4 Warteliste", "5=5 WL: Wohnort", "6=6 Warteliste", "7=7 Warteliste",
                                  "8=8 Warteliste", "9=9 Warteliste", "A=A abgesagt"}));
    // The second argument appends the row for admitted children, which the list above does
    // without.
    EXPECT_EQ(batchstatusRows(QString(), true).constLast().second, QStringLiteral("+ aufgenommen"));
}

TEST(Erstattung, Marks2020)
{
    const struct
    {
        // One string holds the marks of both years: the letters A, M and J for 2020, the digits 1
        // to 5 for 2021. This function replaces the letters and carries the digits along: A3 with
        // nothing chosen becomes 3.
        const char *stored, *chosen;
        // Joins the stored letters to the chosen ones; without it the chosen ones replace them, so
        // A with J chosen gives J. An empty choice clears the letters in either case.
        bool keep;
        const char *after;
    } cases[] = {
        // Kept marks and the 2021 marks stay, written in the table's order.
        {"MJ45", "A", true, "AMJ45"},
        // No month: every 2020 mark goes, whatever the keep box says.
        {"AMJ12", "", true, "12"},
        {"A3", "", false, "3"},
        {"A", "J", false, "J"},
        // Already as wanted: unchanged (also the order as stored).
        {"4JA", "AJ", true, "4JA"},
        {"", "", true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ebe2020target(QString::fromLatin1(c.stored), QString::fromLatin1(c.chosen), c.keep),
                  QString::fromLatin1(c.after))
            << c.stored << " " << c.chosen;
}

TEST(Erstattung, Marks2021)
{
    const auto days = [](int present) {
        // Stands in for the attendance count: the given number of days for January and none for
        // other months. The number is captured by value because the returned function outlives the
        // call that made it.
        return [present](const QDate &von, const QDate &) { return von.month() == 1 ? present : 0; };
    };
    // An empty function, which leaves attendance out of the decision.
    const std::function<int(const QDate &, const QDate &)> none;
    const struct
    {
        // The digits are months, 1 for January to 5 for May. Letters in the stored text pass
        // through untouched: M12 for a child admitted in June loses both digits and keeps the M.
        const char *what, *stored, *chosen;
        // Has a say only in the rows without attendance: there 2 with 3 chosen gives 23 or just 3.
        // With an attendance function, months not chosen stay even when this is false, as J3
        // shows.
        bool keep;
        // A month counts when the child was in care during some part of it: admission on 15 March
        // still allows 3. Months before the admission or after the leaving are dropped, whether
        // stored or chosen; a null leaving date sets no limit.
        QDate aufn, austr;
        // Up to 5 days present a chosen month is marked; with 6 it is not, and a mark already
        // stored for it is taken away.
        std::function<int(const QDate &, const QDate &)> present;
        const char *after;
    } cases[] = {
        {"admitted in March", "", "12345", true, QDate(2021, 3, 15), {}, none, "345"},
        {"left in February loses April", "A4", "", false, QDate(2019, 9, 1), QDate(2021, 2, 28), none, "A"},
        {"left in February, other month chosen", "4", "1", true, QDate(2019, 9, 1), QDate(2021, 2, 28), none,
         "1"},
        {"admitted after May", "M12", "12345", true, QDate(2021, 6, 1), {}, none, "M"},
        {"keep and choose", "2", "3", true, QDate(2019, 9, 1), {}, none, "23"},
        {"no keep", "2", "3", false, QDate(2019, 9, 1), {}, none, "3"},
        {"present on 5 days", "", "1", true, QDate(2019, 9, 1), {}, days(5), "1"},
        {"present on 6 days", "1", "1", true, QDate(2019, 9, 1), {}, days(6), ""},
        {"attendance keeps the months not chosen", "J3", "1", false, QDate(2019, 9, 1), {}, days(6), "J3"},
        {"attendance, no month: only outside the care", "25", "", false, QDate(2021, 3, 1), {}, days(0), "5"},
        {"unchanged", "J2", "2", true, QDate(2019, 9, 1), {}, none, "J2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ebe2021target(QString::fromLatin1(c.stored), QString::fromLatin1(c.chosen), c.keep, c.aufn,
                                c.austr, c.present),
                  QString::fromLatin1(c.after))
            << c.what;
}

class ChildBatch : public ClientFixture
{
protected:
    ChildBatch() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The log is switched on before a test changes anything, since one of them compares the
        // logged changes entry by entry.
        setBoChangeLogOn(true);
        // Type 1 makes a main group and type A an action group. There are two of each, because a
        // main group displaces the other main group, while an action group leaves the other action
        // group alone.
        main1 = group(QStringLiteral("Bären"), QStringLiteral("1"));
        main2 = group(QStringLiteral("Igel"), QStringLiteral("1"));
        action = group(QStringLiteral("Musik"), QStringLiteral("A"));
        action2 = group(QStringLiteral("Turnen"), QStringLiteral("A"));
    }
    void TearDown() override { setBoChangeLogOn(false); }
    qint64 group(const QString &bez, const QString &typ)
    {
        return addRecord(QStringLiteral("gr"),
                         {{QStringLiteral("bez"), Value(bez)}, {QStringLiteral("typ"), Value(typ)}});
    }
    // By default a child admitted long before the periods used in the tests, without a leaving
    // date and with the id 0, which stands for none.
    qint64 child(const QDate &aufn = QDate(2020, 9, 1), const QDate &austr = QDate(), qint64 kindid = 0)
    {
        return addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(QStringLiteral("Kurz"))},
                                                {QStringLiteral("vorname"), Value(QStringLiteral("Lea"))},
                                                {QStringLiteral("aufndat"), Value(aufn)},
                                                {QStringLiteral("austrdat"), Value(austr)},
                                                {QStringLiteral("kindid"), Value(kindid)}});
    }
    void assign(qint64 kindnr, qint64 grunr, const QDate &von, const QDate &bis)
    {
        QueryResult r;
        // An assignment carries a type of its own, copied here from the group. The group run needs
        // it to tell main from action assignments, and it is the column made unreadable further
        // down.
        db().query(QStringLiteral("SELECT typ FROM main.gruppe WHERE grunr = ?"), {grunr}, r);
        addRecord(QStringLiteral("gk"), {{QStringLiteral("kindnr"), Value(kindnr)},
                                         {QStringLiteral("grunr"), Value(grunr)},
                                         {QStringLiteral("typ"), r.rows.value(0).value(0)},
                                         {QStringLiteral("bemerk"), Value::memo(QStringLiteral("alt"))},
                                         {QStringLiteral("gkvon"), Value(von)},
                                         {QStringLiteral("gkbis"), Value(bis)}});
    }
    // The child's assignments as "group: from-to", by first day.
    QStringList assignments(qint64 kindnr)
    {
        // Ordered by first day and then by group name, so that the expected lists have one fixed
        // order. An open end gives an empty date text, and the entry then stops at the hyphen, as
        // in "Igel: 2025-09-01-".
        QueryResult r;
        EXPECT_TRUE(
            db().query(QStringLiteral("SELECT g.bez, k.gkvon, k.gkbis FROM main.gruki k JOIN main.gruppe g "
                                      "ON g.grunr = k.grunr WHERE k.kindnr = ? ORDER BY k.gkvon, g.bez"),
                       {kindnr}, r));
        QStringList out;
        for (const auto &row : r.rows)
            out << row.at(0).toString() + QStringLiteral(": ") + row.at(1).toDate().toString(Qt::ISODate) +
                       u'-' + row.at(2).toDate().toString(Qt::ISODate);
        return out;
    }
    qint64 main1 = 0, main2 = 0, action = 0, action2 = 0;
};

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST_F(ChildBatch, GroupAssignmentCases)
{
    struct Existing
    {
        int group; // 1, 2 main groups, 3, 4 action groups
        QDate von, bis;
    };
    const struct
    {
        const char *what;
        // The child's own dates narrow the chosen period. A start on 1 September with admission on
        // 1 October begins in October; an end on 31 December with leaving on 30 November stops in
        // November. If nothing remains, the child is left out.
        QDate aufn, austr;
        QList<Existing> before;
        int group;
        // The period chosen for the run; a null end leaves it open.
        QDate von, bis;
        // Lets a running assignment of the same group go on instead of ending it and starting
        // another. Its end is only moved out: 31.10.2025 becomes 31.07.2026, but 31.12.2026 stays.
        // When false, the old one ends the day before and a new one follows.
        bool extend;
        // Whether the child is reported as changed. This is true even where the assignments come
        // out as they were, as for the kept running assignment; it is false for a child the run
        // leaves out.
        bool counted;
        // Displaced assignments end the day before the new one. What is left of a longer one with
        // an end resumes the day after: a new period up to 31.12.2025 puts the rest at 01.01.2026.
        // An old assignment lying wholly inside the period disappears.
        QStringList after;
    } cases[] = {
        {"change of main group, open ends",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), {}}},
         2,
         d(2025, 9, 1),
         {},
         true,
         true,
         {"Bären: 2024-09-01-2025-08-31", "Igel: 2025-09-01-"}},
        {"an open assignment is not resumed after the new end",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), {}}},
         2,
         d(2025, 9, 1),
         d(2025, 12, 31),
         true,
         true,
         {"Bären: 2024-09-01-2025-08-31", "Igel: 2025-09-01-2025-12-31"}},
        {"a longer assignment is split around the new one",
         d(2020, 9, 1),
         {},
         {{1, d(2025, 1, 1), d(2026, 7, 31)}},
         2,
         d(2025, 9, 1),
         d(2025, 12, 31),
         true,
         true,
         {"Bären: 2025-01-01-2025-08-31", "Igel: 2025-09-01-2025-12-31", "Bären: 2026-01-01-2026-07-31"}},
        {"extend keeps the running assignment",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), {}}},
         1,
         d(2025, 9, 1),
         {},
         true,
         true,
         {"Bären: 2024-09-01-"}},
        {"extend gives the running assignment the new end",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), d(2025, 10, 31)}},
         1,
         d(2025, 9, 1),
         d(2026, 7, 31),
         true,
         true,
         {"Bären: 2024-09-01-2026-07-31"}},
        {"extend leaves an assignment that ends later",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), d(2026, 12, 31)}},
         1,
         d(2025, 9, 1),
         d(2026, 7, 31),
         true,
         true,
         {"Bären: 2024-09-01-2026-12-31"}},
        {"without extend the same group follows anew",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), {}}},
         1,
         d(2025, 9, 1),
         {},
         false,
         true,
         {"Bären: 2024-09-01-2025-08-31", "Bären: 2025-09-01-"}},
        {"an action group touches only its own assignments",
         d(2020, 9, 1),
         {},
         {{1, d(2024, 9, 1), {}}, {3, d(2025, 1, 1), {}}, {4, d(2025, 2, 1), {}}},
         3,
         d(2025, 9, 1),
         {},
         false,
         true,
         {"Bären: 2024-09-01-", "Musik: 2025-01-01-2025-08-31", "Turnen: 2025-02-01-", "Musik: 2025-09-01-"}},
        {"admission after the start",
         d(2025, 10, 1),
         {},
         {},
         1,
         d(2025, 9, 1),
         {},
         true,
         true,
         {"Bären: 2025-10-01-"}},
        {"left before the start", d(2020, 9, 1), d(2025, 7, 31), {}, 1, d(2025, 9, 1), {}, true, false, {}},
        {"leaving within the period",
         d(2020, 9, 1),
         d(2025, 11, 30),
         {},
         1,
         d(2025, 9, 1),
         d(2025, 12, 31),
         true,
         true,
         {"Bären: 2025-09-01-2025-11-30"}},
        {"leaving after a start without end",
         d(2020, 9, 1),
         d(2026, 7, 31),
         {},
         2,
         d(2025, 9, 1),
         {},
         true,
         true,
         {"Igel: 2025-09-01-2026-07-31"}},
        {"two assignments within an open period: the first taken, the second deleted",
         d(2020, 9, 1),
         {},
         {{1, d(2025, 9, 15), d(2025, 10, 31)}, {2, d(2025, 11, 1), {}}},
         2,
         d(2025, 9, 1),
         {},
         true,
         true,
         {"Igel: 2025-09-01-"}},
        {"an assignment beginning within and ending after the period moves behind it",
         d(2020, 9, 1),
         {},
         {{1, d(2025, 10, 1), d(2026, 7, 31)}},
         2,
         d(2025, 9, 1),
         d(2025, 12, 31),
         true,
         true,
         {"Igel: 2025-09-01-2025-12-31", "Bären: 2026-01-01-2026-07-31"}},
        // Mended: the admission after the chosen end would give a period that ends
        // before it begins; the child is left out instead.
        {"admission after the chosen end",
         d(2026, 1, 15),
         {},
         {},
         1,
         d(2025, 9, 1),
         d(2025, 12, 31),
         true,
         false,
         {}},
    };
    // The leading 0 is a filler, so that the numbers 1 to 4 in the cases can be used as indexes.
    const qint64 groups[] = {0, main1, main2, action, action2};
    for (const auto &c : cases) {
        // A new child for each case keeps the cases apart without clearing the tables, because the
        // run and the query below both go by child.
        const qint64 k = child(c.aufn, c.austr);
        for (const Existing &e : c.before)
            assign(k, groups[e.group], e.von, e.bis);
        const BatchResult r = gruppenzuordnung({k}, groups[c.group], c.von, c.bis, c.extend);
        EXPECT_EQ(r.changed, c.counted ? QList<qint64>{k} : QList<qint64>{}) << c.what;
        EXPECT_EQ(assignments(k), c.after) << c.what;
    }
}

// How often the reader told that rows cannot be read.
int readFailuresTold(const ScriptedPrompter &prompter)
{
    // Counts over all messages the prompter has gathered so far. A test with several rounds has to
    // subtract the count from before the round.
    int n = 0;
    for (const QString &m : prompter.messages())
        n += m.contains(QStringLiteral("Die Daten konnten nicht gelesen werden")) ? 1 : 0;
    return n;
}

// A group run does not place a child whose assignments cannot be read as if it had none:
// it would be in two main groups at once. The run ends there, told once.
TEST_F(ChildBatch, AGroupRunPlacesNoChildWhoseAssignmentsCannotBeRead)
{
    const qint64 a = child(), b = child();
    assign(a, main1, d(2024, 9, 1), {});
    assign(b, main1, d(2024, 9, 1), {});
    // Declared outside the block, so that the result outlives the refusal: the column is
    // unreadable only while the run works, and the checks afterwards read the table normally.
    BatchResult r;
    {
        UnreadableColumn refused(session.sqlite().handle(), "gruki", "typ");
        r = gruppenzuordnung({a, b}, main2, d(2025, 9, 1), {}, false);
    }
    EXPECT_EQ(r.changed, QList<qint64>{});
    EXPECT_EQ(assignments(a), QStringList{"Bären: 2024-09-01-"});
    EXPECT_EQ(assignments(b), QStringList{"Bären: 2024-09-01-"});
    // One message for two children: the run stops at the first and does not go on to fail at the
    // second as well.
    EXPECT_EQ(readFailuresTold(prompter), 1);
}

TEST_F(ChildBatch, ChildIdsComeFromTheCounterAndAreNeverGivenTwice)
{
    // Puts the highest id at 119, so the run has to start at 120 and not at 1.
    const qint64 old = child(d(2020, 9, 1), {}, 119);
    const qint64 a = child(), b = child(), c = child(), e = child();
    // Ids follow the order of the marked list and not the child numbers: b gets 120, a 121 and c
    // 122. The child e is not marked and keeps 0.
    const BatchResult first = batchkindid({b, a, c});
    EXPECT_EQ(first.changed, (QList<qint64>{b, a, c}));
    const auto ids = [&] {
        return TestClient::queryRows(db(),
                                     QStringLiteral("SELECT kindnr, kindid FROM main.kind ORDER BY kindnr"));
    };
    EXPECT_EQ(ids(), (QStringList{QString::number(old) + "|119", QString::number(a) + "|121",
                                  QString::number(b) + "|120", QString::number(c) + "|122",
                                  QString::number(e) + "|0"}));
    // Asking for the counter does not use a number up: it answers 123 here, and the next run still
    // gives 123 to e. The unknown child 9999 in that run is neither reported nor given a number,
    // so the counter stands at 124 afterwards.
    EXPECT_EQ(GetID(QStringLiteral("KINDID")), 123);
    // A second run goes on above: the ids stay unique.
    EXPECT_EQ(batchkindid({e, 9999}).changed, QList<qint64>{e});
    EXPECT_EQ(ids().constLast(), QString::number(e) + "|123");
    EXPECT_EQ(GetID(QStringLiteral("KINDID")), 124);
}

TEST_F(ChildBatch, FeaturesAndStatusCountOnlyTheChildrenChanged)
{
    const qint64 a = child(), b = child();
    // Gives b the feature and the status in advance, so that the runs below find one child to
    // change and one already as wanted. This write does not appear among the logged changes
    // expected at the end, which hold just those of the batch runs.
    bokind k;
    ASSERT_TRUE(k.read(Value(b)));
    k.ds.set(QStringLiteral("merkmale"), Value::memo(QStringLiteral(";Brille;")));
    k.ds.set(QStringLiteral("status"), Value(QStringLiteral("2")));
    ASSERT_TRUE(k.write());
    // False as the last argument adds the feature, true removes it. b has it already and is not
    // reported; the removal then reports both, and its repetition nobody.
    EXPECT_EQ(batchmerkmal({a, b}, QStringLiteral("Brille"), false).changed, QList<qint64>{a});
    EXPECT_EQ(batchmerkmal({a, b}, QStringLiteral("Brille"), true).changed, (QList<qint64>{a, b}));
    EXPECT_EQ(batchmerkmal({a, b}, QStringLiteral("Brille"), true).changed, QList<qint64>{});
    EXPECT_EQ(batchstatus({a, b}, QStringLiteral("2")).changed, QList<qint64>{a});
    // Each change is in the change log.
    EXPECT_EQ(
        TestClient::queryRows(db(), QStringLiteral("SELECT refkey, value FROM sys.chlog WHERE type = 'FCH' "
                                                   "ORDER BY idnr")),
        (QStringList{"ki" + QString::number(a) + "|<fc><fn>merkmale</fn><ov></ov><nv>;Brille;</nv></fc>",
                     "ki" + QString::number(a) + "|<fc><fn>merkmale</fn><ov>;Brille;</ov><nv></nv></fc>",
                     "ki" + QString::number(b) + "|<fc><fn>merkmale</fn><ov>;Brille;</ov><nv></nv></fc>",
                     "ki" + QString::number(a) + "|<fc><fn>status</fn><ov></ov><nv>2</nv></fc>"}));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(ChildBatch, LeavingWithTheFeeBoxEndsOnlyTheFeeAgreements)
{
    const qint64 k = child();
    const auto voucher = [&](const char *typ, const QDate &von) {
        addRecord(QStringLiteral("bg"), {{QStringLiteral("kindnr"), Value(k)},
                                         {QStringLiteral("btyp"), Value(QString::fromLatin1(typ))},
                                         {QStringLiteral("gueltigvon"), Value(von)}});
    };
    // Three agreements around the leaving on 31.12.2025. The V begun before it gets that day as
    // its end, the V beginning in February 2026 is deleted because it would start after the
    // leaving, and the B keeps its open end.
    voucher("V", d(2024, 9, 1));
    voucher("V", d(2026, 2, 1));
    voucher("B", d(2026, 3, 1));
    addRecord(QStringLiteral("be"),
              {{QStringLiteral("kindnr"), Value(k)}, {QStringLiteral("belvon"), Value(d(2024, 9, 1))}});
    AustrittRun run;
    run.datum = d(2025, 12, 31);
    // The box for the bookings is left alone, and so the child's open booking must still have no
    // end after the run.
    run.beitraege = true;
    // Receives the path of the file the run writes, which has to exist afterwards. The run also
    // accepts a null pointer here, as the next test shows.
    QString file;
    EXPECT_EQ(austrittkinder({k}, run, &file).changed, QList<qint64>{k});
    EXPECT_EQ(
        TestClient::queryRows(db(), QStringLiteral("SELECT btyp, gueltigvon, gueltigbis FROM main.bbeleg "
                                                   "ORDER BY gueltigvon")),
        (QStringList{"V|2024-09-01|2025-12-31", "B|2026-03-01|"}));
    EXPECT_EQ(TestClient::queryRows(db(), QStringLiteral("SELECT belbis FROM main.belegung")),
              QStringList{""});
    EXPECT_TRUE(QFileInfo::exists(file));
}

// A leaving run whose children's bookings, assignments or fee agreements cannot be read
// sets no leaving at all: taken for none, the periods would run on past the leaving and
// be billed. The run is undone whole and the failure told once.
TEST_F(ChildBatch, ALeavingRunIsUndoneWholeWhenAChildsPeriodsCannotBeRead)
{
    // Each row pairs a column made unreadable with the box that makes the run need that table:
    // bookings and group assignments belong to the first box, fee agreements to the second.
    const struct
    {
        const char *table, *column;
        bool buchungen, beitraege;
    } cases[] = {
        {"belegung", "art", true, false},
        {"gruki", "typ", true, false},
        {"bbeleg", "btyp", false, true},
    };
    // The client's names, for the protocol's head.
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, name TEXT, name2 TEXT)")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // The children go at the start of a round and their dependent rows at its end, so that the
        // totals below cover the two children of the current round.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.kind")));
        const qint64 a = child(), b = child();
        for (const qint64 k : {a, b}) {
            addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(k)},
                                             {QStringLiteral("belvon"), Value(d(2024, 9, 1))}});
            assign(k, main1, d(2024, 9, 1), {});
            addRecord(QStringLiteral("bg"), {{QStringLiteral("kindnr"), Value(k)},
                                             {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                             {QStringLiteral("gueltigvon"), Value(d(2024, 9, 1))}});
        }
        // Collects the leaving dates and the end dates of all three kinds of period in one row. A
        // date set for either child in any of the four tables makes the row differ from the one
        // taken before.
        const auto stored = [&] {
            return TestClient::queryRows(
                db(), QStringLiteral("SELECT (SELECT group_concat(austrdat) FROM main.kind), "
                                     "(SELECT group_concat(belbis) FROM main.belegung), "
                                     "(SELECT group_concat(gkbis) FROM main.gruki), "
                                     "(SELECT group_concat(gueltigbis) FROM main.bbeleg)"));
        };
        const QStringList before = stored();
        AustrittRun run;
        run.datum = d(2025, 12, 31);
        run.buchungen = c.buchungen;
        run.beitraege = c.beitraege;
        // The messages of earlier rounds are still in the prompter, so the check below works with
        // the difference.
        const int told = readFailuresTold(prompter);
        BatchResult r;
        {
            // Limited to the run by its block, as the comparison afterwards reads the same tables.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            r = austrittkinder({a, b}, run, nullptr);
        }
        // No child is reported, not even one handled before the failure, because the run is undone
        // as a whole.
        EXPECT_EQ(r.changed, QList<qint64>{});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(readFailuresTold(prompter) - told, 1);
        for (const char *sql :
             {"DELETE FROM main.belegung", "DELETE FROM main.gruki", "DELETE FROM main.bbeleg"})
            ASSERT_TRUE(db().exec(QString::fromLatin1(sql)));
    }
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

class NewChildId : public ChildBatch
{
protected:
    // Saves a new child with that id; its stored id.
    qint64 saved(qint64 kindid)
    {
        bokind k;
        // Set before the write, which is where a new child without an id receives one.
        k.lgivekindid = true;
        EXPECT_TRUE(k.new_());
        k.ds.set(QStringLiteral("name"), Value(QStringLiteral("Neu")));
        k.ds.set(QStringLiteral("kindid"), Value(kindid));
        EXPECT_TRUE(k.write());
        bokind back;
        EXPECT_TRUE(back.read(k.ds.value(QStringLiteral("kindnr"))));
        return back.ds.value(QStringLiteral("kindid")).toInt();
    }
};

TEST_F(NewChildId, ANewChildSavedWithoutAnIdGetsTheNextFreeOne)
{
    // The rows build on each other and must stay in this order: the children remain stored, so the
    // third gets 41 only because the second was saved with 40.
    const struct
    {
        // The client's option for ids typed in by hand. With it a child saved with 0 keeps 0,
        // which leaves exactly one such child for the check after the loop.
        bool manual;
        qint64 given, stored;
    } cases[] = {
        {false, 0, 1},   // the first child of the client
        {false, 40, 40}, // an id typed in stays
        {false, 0, 41},  // the next above the highest
        {true, 0, 0},    // ids typed in by hand: none is given
        {true, 50, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        ctx.setOption(QStringLiteral("kindidmanuell"), Value(c.manual));
        EXPECT_EQ(saved(c.given), c.stored);
    }
    // Back to ids given automatically. With the manual option still on, the check below would
    // prove nothing, since no id would be given in any case.
    ctx.setOption(QStringLiteral("kindidmanuell"), Value());
    // A stored child keeps the id it has when saved again, also none.
    bokind k;
    k.lgivekindid = true;
    QueryResult r;
    // Finds the child from the fourth row, the one stored without an id.
    ASSERT_TRUE(db().query(QStringLiteral("SELECT kindnr FROM main.kind WHERE kindid = 0"), {}, r));
    ASSERT_EQ(r.size(), 1);
    // Loaded by read() and not begun with new_(), so the write below saves an existing child; the
    // flag set above must then have no effect.
    ASSERT_TRUE(k.read(r.rows.at(0).at(0)));
    k.ds.set(QStringLiteral("vorname"), Value(QStringLiteral("Lea")));
    ASSERT_TRUE(k.write());
    // Read once more, so that the last check sees what was stored.
    ASSERT_TRUE(k.read(r.rows.at(0).at(0)));
    EXPECT_EQ(k.ds.value(QStringLiteral("kindid")).toInt(), 0);
}

} // namespace
} // namespace kita::test
