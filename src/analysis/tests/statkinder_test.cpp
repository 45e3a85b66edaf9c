// Which children the statistics report on a reference date, with which values, checks
// and statistics groups.

#include "analysis/statfile.h"
#include "analysis/statkinder.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Builds one complete child record, alters it for a single case and compares what the statistics
// functions return with expectations written out by hand. The evaluation tests start from child(),
// judge it against kStichtag and look at presence, acceptance, the error and warning texts and the
// reported row. Group numbering is tested apart from that, on rows filled in directly. Ages and
// leaving dates in the cases are counted from 1 March 2026, so moving the constant means working
// them out again.
const QDate kStichtag(2026, 3, 1); // Didi month 7

// This child passes without an error or warning, as the case "plain" demands; a field added to the
// checks needs a valid value here, or unrelated cases start to fail. It is 4 years old on the
// reference date. The blanks around the family name are deliberate: the reported name must come
// out trimmed.
StatKindInput child()
{
    StatKindInput in;
    in.kindnr = 7;
    in.name = QStringLiteral(" Sonne ");
    in.vorname = QStringLiteral("Lea");
    in.gebdatum = QDate(2021, 5, 14);
    in.aufndatum = QDate(2023, 9, 1);
    in.geschlecht = QStringLiteral("w");
    in.par = parseStatParameter(QStringLiteral("355V#35.50"));
    in.homeGroup = 3;
    return in;
}

TEST(StatChildren, ParameterMonthAndParameterText)
{
    // Leaving on the last day of the reference month keeps its parameters; a day earlier
    // takes those of the month before. September has no month before it.
    EXPECT_EQ(statParameterMonth(QDate(2026, 3, 31), kStichtag, 7), 7);
    // March is month 7, so 30 March, one day short of the month's end, falls back to 6.
    EXPECT_EQ(statParameterMonth(QDate(2026, 3, 30), kStichtag, 7), 6);
    // An invalid date stands for a child that is not leaving.
    EXPECT_EQ(statParameterMonth(QDate(), kStichtag, 7), 7);
    // The child leaves before 30 September, which would lead back to month 0; the result has to
    // stay at 1.
    EXPECT_EQ(statParameterMonth(QDate(2025, 9, 20), QDate(2025, 9, 15), 1), 1);

    // The hours take two places and the days one, so the leading blank belongs to the number: " 9"
    // is 9 hours and "3" is 3 days. The letters up to the # are single marks.
    const StatParameter p = parseStatParameter(QStringLiteral(" 93SVMUWX#9.25"));
    EXPECT_EQ(p.stunden, 9);
    EXPECT_EQ(p.tage, 3);
    for (QChar c : QStringLiteral("SVMUWX"))
        EXPECT_TRUE(p.has(c)) << c.toLatin1();
    EXPECT_FALSE(parseStatParameter(QStringLiteral("405#40")).has(u'S'));

    // VK and FK in the booking text win over the class number passed beside it and give 98,
    // whether that number is 2 or 0. Other text, such as "3b", leaves the number as it is.
    EXPECT_EQ(statBookingClass(QStringLiteral("VK-a"), 2), 98);
    EXPECT_EQ(statBookingClass(QStringLiteral("FK"), 0), 98);
    EXPECT_EQ(statBookingClass(QStringLiteral("3b"), 3), 3);
    // One origin "2" in the list is enough; an empty entry, a blank or a "1" does not count as
    // foreign.
    EXPECT_TRUE(statForeignOrigin({QString(), QStringLiteral("2")}));
    EXPECT_FALSE(statForeignOrigin({QString(), QStringLiteral("1"), QStringLiteral(" ")}));
}

TEST(StatChildren, ChecksDecideWhoIsPresentAndWhoIsWritten)
{
    // present and accepted are separate results: a child of exactly 14 is present but not written.
    // Rejection does not need an error either, since that child and the one without a booking
    // carry only warnings.
    struct Case
    {
        const char *what;
        std::function<void(StatKindInput &)> change;
        bool present, accepted;
        QStringList errors, warnings;
    };
    const QString age14 = QStringLiteral(
        "Info: Kind ist zum Stichtag mindestens 14 Jahre und wird daher nicht mehr berücksichtigt.");
    const Case cases[] = {
        {"plain", [](StatKindInput &) {}, true, true, {}, {}},
        {"admitted after the date",
         [](StatKindInput &c) { c.aufndatum = QDate(2026, 3, 2); },
         false,
         false,
         {},
         {}},
        {"left the day before",
         [](StatKindInput &c) { c.austrdat = QDate(2026, 2, 28); },
         false,
         false,
         {},
         {}},
        {"leaves on the date", [](StatKindInput &c) { c.austrdat = kStichtag; }, true, true, {}, {}},
        {"exactly 14", [](StatKindInput &c) { c.gebdatum = QDate(2012, 3, 1); }, true, false, {}, {age14}},
        {"a day short of 14", [](StatKindInput &c) { c.gebdatum = QDate(2012, 3, 2); }, true, true, {}, {}},
        {"no standard booking",
         [](StatKindInput &c) { c.par = parseStatParameter(QStringLiteral("000#0")); },
         true,
         false,
         {},
         {QStringLiteral("Betreuungsstunden konnten nicht ermittelt werden."),
          QStringLiteral("Betreuungstage konnten nicht ermittelt werden.")}},
        {"estimated",
         [](StatKindInput &c) { c.par = parseStatParameter(QStringLiteral("255X#25")); },
         true,
         true,
         {},
         {QStringLiteral("Betreuungsumfang konnte nicht exakt ermittelt werden.")}},
        {"no birth date, no sex",
         [](StatKindInput &c) {
             // Both omissions are reported in one run, the birth date first, and no age message is
             // derived from the missing date.
             c.gebdatum = QDate();
             c.geschlecht.clear();
         },
         true,
         false,
         {QStringLiteral("Kein Geburtsdatum angegeben!"), QStringLiteral("Angabe des Geschlechts fehlt!")},
         {}},
        {"not yet born",
         [](StatKindInput &c) {
             // Born a month after the reference date and admitted two months before birth, so two
             // date errors are due together.
             c.gebdatum = QDate(2026, 4, 1);
             c.aufndatum = QDate(2026, 2, 1);
         },
         true,
         false,
         {QStringLiteral("Aufnahmedatum vor dem Geburtsdatum!"),
          QStringLiteral("Kind ist zum Stichtag noch nicht geboren!")},
         {}},
        {"school child of 3",
         [](StatKindInput &c) {
             // The child turns 4 on 1 May 2026 and is still 3 on the reference date. Class 1 is
             // set so that the warning about a missing class does not join the expected error.
             c.gebdatum = QDate(2022, 5, 1);
             c.par = parseStatParameter(QStringLiteral("205S#20"));
             c.klasse = 1;
         },
         true,
         false,
         {QStringLiteral("Kind ist unter 4 Jahre alt und kann nicht in die Schule gehen!")},
         {}},
        {"school child of 5 without class",
         [](StatKindInput &c) {
             // Aged 5 on the reference date: the same mark that rejects a child of 3 only gives a
             // warning here, and the child is still written.
             c.gebdatum = QDate(2020, 5, 1);
             c.par = parseStatParameter(QStringLiteral("205S#20"));
         },
         true,
         true,
         {},
         {QStringLiteral("Kind ist 4 oder 5 Jahre alt und als Schulkind gekennzeichnet?"),
          QStringLiteral("Bei dem Schulkind ist keine Klasse angegeben!")}},
        {"school child in class 15",
         [](StatKindInput &c) {
             // At 9 years the age checks stay silent, which leaves the class as the only
             // complaint.
             c.gebdatum = QDate(2016, 5, 1);
             c.par = parseStatParameter(QStringLiteral("205S#20"));
             c.klasse = 15;
         },
         true,
         true,
         {},
         {QStringLiteral("Bei dem Schulkind ist keine gültige Klasse angegeben!")}},
        {"no home group, old aid flag",
         [](StatKindInput &c) {
             c.homeGroup = 0;
             c.eihsgb12 = true;
         },
         true,
         true,
         {},
         {QStringLiteral("Kind ist keiner Gruppe zugeordnet!"),
          QStringLiteral(
              "Kind hatte bisher das Merkmal 'Eingliederungshilfe nach SGB IX', ist aber weder als "
              "körperlich oder geistig behindert gekennzeichnet!")}},
    };
    // A fresh child for every round keeps one case's changes out of the next. The message lists
    // are compared as a whole, so their order counts as well as their texts.
    for (const Case &c : cases) {
        StatKindInput in = child();
        c.change(in);
        const StatKindResult r = evaluateStatKind(in, kStichtag, false);
        EXPECT_EQ(r.present, c.present) << c.what;
        EXPECT_EQ(r.accepted, c.accepted) << c.what;
        EXPECT_EQ(r.errors, c.errors) << c.what;
        EXPECT_EQ(r.warnings, c.warnings) << c.what;
    }
}

TEST(StatChildren, ReportedValuesOfAChild)
{
    StatKindInput in = child();
    in.gebdatum = QDate(2017, 11, 2);
    in.par = parseStatParameter(QStringLiteral("205SWU#20"));
    // Gives 98, which must reach the record unchanged although it is larger than 13, the limit
    // that turns a stored 15 into 0 further down.
    in.klasse = statBookingClass(QStringLiteral("VK"), 2);
    in.auslEltern = true; // no migration mark on the booking, a guardian of origin 2
    in.geschlecht = QStringLiteral("o");
    in.famsprnd = true;
    const StatKindResult r = evaluateStatKind(in, kStichtag, false);
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.row.kindname, QStringLiteral("Sonne Lea"));
    EXPECT_EQ(r.row.grunr, 3);
    // Empty fields survive the split, so the positions stay fixed. The 15 fields from index 5
    // include admission 09/2023, 20 hours, 5 days and class 98.
    const QStringList f = statKindRecord(r.row).split(u';');
    EXPECT_EQ(f.mid(5, 15),
              QStringList({QStringLiteral("7"), QStringLiteral("09"), QStringLiteral("2023"),
                           QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("1"),
                           QStringLiteral("1"), QString(), QStringLiteral("1"), QStringLiteral("98"),
                           QStringLiteral("1"), QStringLiteral("2"), QString(), QString(), QString()}));

    // A stored class beyond 13 is reported as unknown; a child that is no school child
    // has no class even when its booking names one.
    in.klasse = 15;
    EXPECT_EQ(evaluateStatKind(in, kStichtag, false).row.klasse, 0);
    // M takes the place of S: the child loses its school mark and gains the migration mark. The
    // guardians' flag is cleared as well, so auslherk can only come from the booking.
    in.par = parseStatParameter(QStringLiteral("205M#20"));
    in.klasse = 3;
    in.auslEltern = false;
    const StatKind k = evaluateStatKind(in, kStichtag, false).row;
    EXPECT_FALSE(k.schulkind);
    EXPECT_EQ(k.klasse, 0);
    EXPECT_TRUE(k.auslherk);
}

TEST(StatChildren, GroupNumbering)
{
    // Before the numbering grunr holds the key of the home group, 0 for none; afterwards it holds
    // the statistics number.
    const auto kid = [](int key, const char *name) {
        StatKind k;
        k.grunr = key;
        k.kindname = QString::fromUtf8(name);
        return k;
    };
    const QList<StatKind> accepted{kid(12, "Berg Tom"), kid(0, "Zorn Ida"), kid(5, "Kurz Max"),
                                   kid(12, "Abel Eva"), kid(0, "Ahn Li")};
    const QHash<int, QString> names{{5, QStringLiteral("Bären")}, {12, QStringLiteral("Igel")}};

    // The numbering reorders and rewrites the list it is given, so it works on a copy and leaves
    // accepted for the second run.
    QList<StatKind> fixed = accepted;
    QHash<int, int> map;
    QList<int> perGroup;
    EXPECT_EQ(numberStatGroups(fixed, false, names, &map, &perGroup), 3);
    QStringList got;
    for (const StatKind &k : fixed)
        got << QStringLiteral("%1/%2 %3 %4").arg(k.grunr).arg(k.lfdnr).arg(k.gruppe, k.kindname);
    EXPECT_EQ(got, QStringList({QStringLiteral("1/1 ohne Gruppenzuordnung Ahn Li"),
                                QStringLiteral("1/2 ohne Gruppenzuordnung Zorn Ida"),
                                QStringLiteral("2/1 Bären Kurz Max"), QStringLiteral("3/1 Igel Abel Eva"),
                                QStringLiteral("3/2 Igel Berg Tom")}));
    // The map leads from the home group's key to its new number, and perGroup holds the sizes in
    // the order of those numbers: two children in 1, one in 2, two in 3.
    EXPECT_EQ(map, (QHash<int, int>{{0, 1}, {5, 2}, {12, 3}}));
    EXPECT_EQ(perGroup, QList<int>({2, 1, 2}));

    // With the second argument true there are no separate groups: five children share number 99,
    // are counted 1 to 5, and the map stays empty.
    QList<StatKind> open;
    for (StatKind k : accepted) {
        k.grunr = 0;
        open << k;
    }
    QHash<int, int> none;
    EXPECT_EQ(numberStatGroups(open, true, names, &none, nullptr), 1);
    for (int i = 0; i < open.size(); ++i) {
        EXPECT_EQ(open.at(i).grunr, 99);
        EXPECT_EQ(open.at(i).lfdnr, i + 1);
    }
    EXPECT_TRUE(none.isEmpty());
    QList<StatKind> empty;
    // An empty list still gives 1 rather than 0, and both output pointers may be null.
    EXPECT_EQ(numberStatGroups(empty, false, names, nullptr, nullptr), 1);
}

} // namespace
} // namespace kita::test
