// How the employments of the staff are merged into the reported rows, checked and placed
// in the children's statistics groups.

#include "analysis/statfile.h"
#include "analysis/statpersonal.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Follows staff data through its steps: employments are merged into persons, a person is checked
// and placed in statistics groups, and the rows that remain are sorted, numbered and counted.
// persart links the steps: the merge sets it to 1 or 2, a failed check turns it into 0, and
// reportedStaff leaves out rows with 0. job() supplies the raw employments and person() sends one
// of them through the merge, so the checks see rows in the shape the merge gives them.
const QDate kStichtag(2026, 3, 1);

// Expected and given hours pass through the same conversion, so comparisons are made on Money and
// not on raw doubles.
Money h(double hours)
{
    return Money::fromDouble(hours);
}

// hours is the total of the employment and includes hours2: 30 with 10 in area 2 leaves 20 for
// area 1. Qualification "E" leads to a row of kind 1, "N" to one of kind 2. The other fields are
// filled so that the checks find nothing to report.
StatEmployment job(qint64 adrnr, const char *area1, double hours, const char *area2 = "", double hours2 = 0,
                   const char *qualifik = "E")
{
    StatEmployment e;
    e.adrnr = adrnr;
    e.fname = QStringLiteral("Person %1").arg(adrnr);
    e.gebdatum = QDate(1980, 1, 1);
    e.eintrdatum = QDate(2015, 9, 1);
    e.geschlecht = QStringLiteral("w");
    e.stellung = QStringLiteral("01");
    e.ausbildung = QStringLiteral("05");
    e.vertragart = QStringLiteral("a");
    e.qualifik = QString::fromUtf8(qualifik);
    e.arbbereich = QString::fromUtf8(area1);
    e.arbbereic2 = QString::fromUtf8(area2);
    e.arbzeit = h(hours);
    e.arbzeitab2 = h(hours2);
    return e;
}

TEST(StatStaff, EmploymentsMergeIntoAtMostTwoWorkingAreas)
{
    // rows holds the employments of one person, which must end up as a single row.
    struct Case
    {
        const char *what;
        QList<StatEmployment> rows;
        const char *area1;
        double hours1;
        const char *area2;
        double hours2;
    };
    // The totals are split before they are added up. In the third case 30 h give 20 and 10, and
    // the 5 h of area 03 find no place, so 30 h are reported and not 35. 8.25 h become 8.3,
    // rounded to one decimal. In the last case area 02 moves to the front and keeps the full 12 h,
    // not only its 4.
    const Case cases[] = {
        {"20 + 19.5 h in one area", {job(1, "01", 20), job(1, "01", 19.5)}, "01", 39.5, "", 0},
        {"30 h, 10 of them in area 2", {job(1, "01", 30, "02", 10)}, "01", 20, "02", 10},
        {"a third area is dropped with its hours",
         {job(1, "01", 30, "02", 10), job(1, "03", 5)},
         "01",
         20,
         "02",
         10},
        {"a second employment adds to area 2", {job(1, "01", 20), job(1, "02", 8.25)}, "01", 20, "02", 8.3},
        {"no area 1: area 2 takes its place", {job(1, "", 12, "02", 4)}, "02", 12, "", 0},
    };
    for (const Case &c : cases) {
        QList<StatPerson> persons;
        mergeStatEmployments(c.rows, persons);
        // Must stop the test on failure, because first() may not be called on an empty list.
        ASSERT_EQ(persons.size(), 1) << c.what;
        const StatPerson &p = persons.first();
        EXPECT_EQ(p.persart, QStringLiteral("1")) << c.what;
        EXPECT_EQ(p.arbbereich, QString::fromUtf8(c.area1)) << c.what;
        EXPECT_EQ(p.arbzeit, h(c.hours1)) << c.what;
        EXPECT_EQ(p.arbbereic2, QString::fromUtf8(c.area2)) << c.what;
        EXPECT_EQ(p.arbzeitab2, h(c.hours2)) << c.what;
    }

    // The first employment's contract kind adjusts the position in the profession.
    struct Position
    {
        // Contract kind b turns position 01 into 2, and kind a turns 02 into 1; position 03 stays
        // 3 even with kind b. The record carries one digit where the employment stores two.
        const char *vertragart, *stored, *reported;
    };
    for (const Position &c : {Position{"b", "01", "2"}, Position{"a", "02", "1"}, Position{"b", "03", "3"}}) {
        StatEmployment e = job(1, "01", 20);
        e.vertragart = QString::fromUtf8(c.vertragart);
        e.stellung = QString::fromUtf8(c.stored);
        QList<StatPerson> persons;
        mergeStatEmployments({e}, persons);
        // The check that assigns groups does not run here, so a group number is set by hand before
        // the record is built.
        persons[0].grunr = 1;
        EXPECT_EQ(statPersonRecord(persons.first()).split(u';').at(5), QString::fromUtf8(c.reported))
            << c.vertragart << c.stored;
    }

    // A pedagogical and a domestic employment give one row of each kind (two passes).
    QList<StatPerson> both;
    // Both calls fill the same list. The person has number 4 in each, yet the domestic employment
    // must not be merged into the pedagogical row.
    mergeStatEmployments({job(4, "01", 20)}, both);
    mergeStatEmployments({job(4, "05", 10, "", 0, "N")}, both);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.at(0).persart, QStringLiteral("1"));
    EXPECT_EQ(both.at(1).persart, QStringLiteral("2"));
}

// Takes the hours of the two areas separately, unlike job(). It adds them up for the employment
// and the merge takes them apart again: 20 and 10 go in as 30 with 10 in area 2.
StatPerson person(const char *area1, double hours, const char *area2 = "", double hours2 = 0)
{
    QList<StatPerson> p;
    mergeStatEmployments({job(1, area1, hours + hours2, area2, hours2)}, p);
    return p.first();
}

TEST(StatStaff, ChecksMarkFaultyRows)
{
    // Offers group 2 for the first area and 3 for the second, whoever asks, so a 0 in the result
    // shows that the check itself dropped the number.
    const auto groups = [](const StatPerson &) { return std::pair(2, 3); };
    const QString noGroup = QStringLiteral(
        "MitarbeiterIn ist keiner Gruppe zugeordnet oder es gibt keine Kinder in der zugeordneten Gruppe!");
    struct Case
    {
        const char *what;
        std::function<void(StatPerson &)> change;
        QStringList errors, warnings;
    };
    // Each change starts from a person with 30 h in area 01, position 01 and qualification 05. The
    // limit of 50 h is inclusive: 50.0 passes and 50.1 fails.
    const Case cases[] = {
        {"plain", [](StatPerson &) {}, {}, {}},
        {"50.0 hours pass", [](StatPerson &p) { p.arbzeit = h(50); }, {}, {}},
        {"50.1 hours fail",
         [](StatPerson &p) { p.arbzeit = h(50.1); },
         {QStringLiteral("Die vertraglich vereinbarten Wochenstunden betragen mehr wie 50 Stunden!")},
         {}},
        {"hours of area 2 do not count for the limit",
         [](StatPerson &p) {
             p.arbbereic2 = QStringLiteral("03");
             p.arbzeitab2 = h(20);
         },
         {},
         {}},
        {"intern leading a group",
         [](StatPerson &p) { p.stellung = QStringLiteral("03"); },
         {QStringLiteral(
             "Praktikant/in oder Person im freiwilligen sozialen Jahr kann nicht in Gruppenleitung tätig "
             "sein?!")},
         {}},
        {"nothing recorded",
         [](StatPerson &p) {
             // Five gaps give five errors in a fixed order, which is not the order of the
             // assignments here. Hours of zero count as not recorded, and the missing birth date
             // brings no age message with it.
             p.geschlecht.clear();
             p.arbzeit = Money();
             p.stellung.clear();
             p.ausbildung.clear();
             p.gebdatum = QDate();
         },
         {QStringLiteral("Angabe des Geschlechts fehlt! Einzutragen unter 'Verwaltung->Mitarbeiter' auf der "
                         "Seite 'MitarbeiterIn' im Feld 'Geschlecht' (Angaben zur Person)."),
          QStringLiteral("Keine Arbeitszeit festgelegt!"),
          QStringLiteral("Keine Stellung im Beruf angegeben!"),
          QStringLiteral("Kein Berufsausbildungsabschluss angegeben!"),
          QStringLiteral("Kein Geburtsdatum angegeben! Einzutragen unter 'Verwaltung->Mitarbeiter' auf der "
                         "Seite 'MitarbeiterIn' im Feld 'Geburtstag' (Angaben zur Person).")},
         {}},
        {"older than 75",
         [](StatPerson &p) { p.gebdatum = QDate(1950, 1, 1); },
         {},
         {QStringLiteral("Info: Person ist älter als 75 Jahre?")}},
        {"14 years",
         [](StatPerson &p) { p.gebdatum = QDate(2011, 6, 1); },
         {QStringLiteral("Person ist jünger als 15 Jahre?")},
         {}},
        {"19 years with qualification 12",
         [](StatPerson &p) {
             // 19 full years on the reference date, one short of the 20 asked for with
             // qualification 12. The 14-year-old above has qualification 05 and gets only the
             // message about 15 years, not the one about 18 as well.
             p.gebdatum = QDate(2007, 1, 1);
             p.ausbildung = QStringLiteral("12");
         },
         {QStringLiteral(
             "Für den angegebenen Berufsabschluss sollte die Person mindestens 20 Jahre alt sein?!")},
         {}},
        {"17 years with qualification 05",
         [](StatPerson &p) { p.gebdatum = QDate(2009, 1, 1); },
         {QStringLiteral(
             "Für den angegebenen Berufsabschluss sollte die Person mindestens 18 Jahre alt sein?!")},
         {}},
    };
    for (const Case &c : cases) {
        StatPerson p = person("01", 30);
        c.change(p);
        // The check writes into p, which is why a copy made for this case is passed and examined
        // afterwards.
        const StatPersonCheck r = validateStatPerson(p, kStichtag, false, groups);
        EXPECT_EQ(r.errors, c.errors) << c.what;
        EXPECT_EQ(r.warnings, c.warnings) << c.what;
        // Errors take the row out of the report by setting the kind to 0; a warning leaves it at
        // 1.
        EXPECT_EQ(p.persart, c.errors.isEmpty() ? QStringLiteral("1") : QStringLiteral("0")) << c.what;
    }

    // A second area without hours is removed; groups only for the areas bound to a group.
    StatPerson p = person("01", 30, "02", 0);
    ASSERT_TRUE(validateStatPerson(p, kStichtag, false, groups).errors.isEmpty());
    EXPECT_TRUE(p.arbbereic2.isEmpty());
    // The callback offered 3 for the second area, but that area is gone by now, so its group is 0.
    EXPECT_EQ(std::pair(p.grunr, p.grunr2), std::pair(2, 0));
    p = person("03", 20, "02", 10);
    ASSERT_TRUE(validateStatPerson(p, kStichtag, false, groups).errors.isEmpty());
    // Area 03 is not bound to a group and gets 0, while area 02 in second place keeps the 3.
    EXPECT_EQ(std::pair(p.grunr, p.grunr2), std::pair(0, 3));
    p = person("01", 20, "02", 10);
    ASSERT_TRUE(validateStatPerson(p, kStichtag, true, groups).errors.isEmpty());
    // With the third argument true both areas get 99 and the numbers of the callback are not used,
    // matching the number the children receive when there are no separate groups.
    EXPECT_EQ(std::pair(p.grunr, p.grunr2), std::pair(99, 99));
    p = person("02", 20);
    EXPECT_EQ(
        validateStatPerson(p, kStichtag, false, [](const StatPerson &) { return std::pair(0, 0); }).errors,
        QStringList{noGroup});

    // Domestic staff: only the checks of every row.
    QList<StatPerson> d;
    // Zero hours and no position: for kind 2 only the hours are an error, and the missing position
    // is passed over.
    mergeStatEmployments({job(9, "05", 0, "", 0, "N")}, d);
    d[0].stellung.clear();
    EXPECT_EQ(validateStatPerson(d[0], kStichtag, false, groups).errors,
              QStringList{QStringLiteral("Keine Arbeitszeit festgelegt!")});
}

TEST(StatStaff, GroupsOfAStaffMember)
{
    // Leads from a home group to its statistics number, like the map that the numbering of the
    // children fills.
    const QHash<int, int> map{{10, 1}, {20, 2}, {30, 3}}; // group 40 has no reported child
    // The blanks around the word are deliberate; a padded entry must still count as a leadership.
    const auto lead = [](int g) { return StatLeitung{g, QStringLiteral(" Leitung ")}; };
    const auto help = [](int g) { return StatLeitung{g, QStringLiteral("Ergänzung")}; };
    struct Case
    {
        const char *what;
        QList<StatLeitung> l;
        const char *area1, *area2;
        std::pair<int, int> want;
    };
    // Area 01 looks for a led group first and area 02 for one where the person helps; the order of
    // the entries matters only after that. With help(20) before lead(10), areas 01 and 02 give 1
    // and 2. Groups without reported children are skipped: lead(40) with help(20) sends area 01 to
    // group 20, number 2. If the only entry has no children, both results are 0.
    const Case cases[] = {
        {"leads one group", {lead(10)}, "01", "", {1, 0}},
        {"helps first, leads later", {help(20), lead(10)}, "01", "02", {1, 2}},
        {"group leader of the led group in area 2", {lead(10), help(20)}, "02", "01", {2, 1}},
        {"both areas lead", {lead(30), lead(10)}, "01", "01", {3, 1}},
        {"led group without children", {lead(40), help(20)}, "01", "", {2, 0}},
        {"no group has children", {lead(40)}, "01", "02", {0, 0}},
        {"first of two groups without children", {help(40), help(30)}, "02", "02", {3, 3}},
        {"a third leadership is ignored", {lead(10), lead(20), lead(30)}, "01", "01", {1, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(statGroupsOfStaff(c.l, map, QString::fromUtf8(c.area1), QString::fromUtf8(c.area2)), c.want)
            << c.what;
    // The children without a home group are a statistics group of their own, which no staff
    // member's missing group stands for.
    QHash<int, int> ungrouped = map;
    // Key 0 now has number 4. Treating "no group" as key 0 would wrongly return 4 in the two calls
    // below.
    ungrouped.insert(0, 4);
    EXPECT_EQ(statGroupsOfStaff({help(10)}, ungrouped, QStringLiteral("01"), QStringLiteral("02")),
              std::pair(1, 1));
    EXPECT_EQ(statGroupsOfStaff({}, ungrouped, QStringLiteral("02"), QString()), std::pair(0, 0));
}

TEST(StatStaff, ReportedRowsByKindAndNameWithTheirCounters)
{
    QList<StatPerson> rows;
    // Fills the rows directly, without merge or check, so the kind, including the 0 of a faulty
    // row, can be chosen freely.
    const auto add = [&](const char *name, const char *kind, const char *a1, const char *a2,
                         const char *qual) {
        StatPerson p;
        p.name = QString::fromUtf8(name);
        p.persart = QString::fromUtf8(kind);
        p.arbbereich = QString::fromUtf8(a1);
        p.arbbereic2 = QString::fromUtf8(a2);
        p.ausbildung = QString::fromUtf8(qual);
        rows << p;
    };
    add("Zeller", "1", "01", "", "05");
    add("Haus", "2", "05", "", "");
    add("Fehler", "0", "01", "", "05");
    add("Adam", "1", "02", "03", "06");
    add("Bach", "2", "05", "", "");
    StatStaffCounts n;
    const QList<StatPerson> out = reportedStaff(rows, &n);
    QStringList got;
    for (const StatPerson &p : out)
        got << QStringLiteral("%1%2 %3").arg(p.persart).arg(p.lfdnr).arg(p.name);
    // Sorted by kind, then by name, with the counter starting again for each kind: "21 Bach" is
    // kind 2, number 1.
    EXPECT_EQ(got, QStringList({QStringLiteral("11 Adam"), QStringLiteral("12 Zeller"),
                                QStringLiteral("21 Bach"), QStringLiteral("22 Haus")}));
    EXPECT_EQ(n.npvpersonal, 2);
    EXPECT_EQ(n.nhtpersonal, 2);
    // Only Zeller counts; the faulty row also has area 01 but is left out. Adam is counted below
    // through area 03, although it is his second area.
    EXPECT_EQ(n.ngruppenleitungen, 1);
    EXPECT_EQ(n.nfoerderpersonal, 1);
    EXPECT_EQ(n.npaedpersonal, 1); // qualification 06 is no pedagogical one
}

} // namespace
} // namespace kita::test
