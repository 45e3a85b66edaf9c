// The staff of a settlement period: which employment counts in which month with which
// hours, the begin and end rules, the 42-day rule, the month merge, area shares,
// creditable hours, absences, the trace, the reads' bound conditions and the
// snapshot with its staff-plan file.
#include "funding/anstellungsdaten.h"
#include "fundingfixture.h"
#include "kitayear/kitajahr.h"
#include "support/clientfixture.h"

#include <QDir>
#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// Fixture for the staff calculations. A test writes persons, stays, employments and absences
// through seed, lets a boextanstellungsdaten read them and then checks its result arrays. Persons,
// employment rows and months count from 1 in these arrays, and month 1 of a settlement period is
// September, so March is month 7.
class StaffPeriod : public ClientFixture
{
protected:
    StaffPeriod()
        : ClientFixture(
              ClientSetup().today(QDate(2020, 3, 20)).client(QStringLiteral("K01"), 1).clientTables()),
          seed(sqliteWriter(db()))
    {
    }
    using E = StaffSeed::Employment;

    // The register's month statuses of the one person, months 1..16 of the period
    // from September 2019, joined by "|".
    QString registerStatuses(const boextanstellungsdaten &ad) const
    {
        QStringList s;
        for (int m = 1; m <= ad.nabrmonate; ++m)
            s << ad.oAN->astatuserg[size_t(m)];
        return s.join(u'|');
    }
    // The statuses of a single employment before they are merged; registerStatuses has the merged
    // result. Row 1 is the newest employment.
    QString statusesOfRow(const boextanstellungsdaten &ad, int row) const
    {
        QStringList s;
        for (int m = 1; m <= ad.nabrmonate; ++m)
            s << ad.oAN->astatus[size_t(row)][size_t(m)];
        return s.join(u'|');
    }
    // Pads the list with empty months up to total: months({"FL", "F1"}) gives "FL|F1" followed by
    // 14 empty parts. A status has two characters, so the blank in "F " belongs to it and must be
    // kept in the expected values.
    static QString months(std::initializer_list<const char *> first, int total = 16)
    {
        QStringList s;
        for (const char *c : first)
            s << QString::fromUtf8(c);
        while (s.size() < total)
            s << QString();
        return s.join(u'|');
    }

    StaffSeed seed;
};

// Under end mode 2 the months after the end count until 42 days are reached. An end on Monday
// 30.9.2019 leaves 31 days in October, too few, so November follows as F2. An end on Friday
// 13.9.2019 adds the 15 days from Monday 16.9. to those 31, which makes 46, and F1 in October is
// the last.
TEST_F(StaffPeriod, BeginAndEndRulesGiveTheRegistersMonthStatuses)
{
    // A null date stands for an employment without an end.
    const QDate open;
    // The seeded arguments are begin, end, weekly hours, class, begin mode and end mode. Class "A"
    // comes back as F and "K" as E. In begin mode B the share of operating days worked decides the
    // month: March 2020 has 22, and a start on 15.3. leaves 12 of them and gives FB, a start on
    // 20.3. leaves 8 and gives KB.
    const struct
    {
        const char *what;
        std::vector<E> rows;
        QString expected;
    } cases[] = {
        {"end mode 2 worked to Monday 30.9.2019",
         {StaffSeed::job(QDate(2017, 9, 1), QDate(2019, 9, 30), 39, "A", "", "2")},
         months({"FL", "F1", "F2"})},
        {"end mode 2 ending Friday 13.9.2019: 15 days to the month's end and October reach 42",
         {StaffSeed::job(QDate(2017, 9, 1), QDate(2019, 9, 13), 39, "A", "", "2")},
         months({"FL", "F1"})},
        {"end mode 1 in the period's last month: no month after it",
         {StaffSeed::job(QDate(2017, 9, 1), QDate(2020, 12, 15), 39, "A", "", "1")},
         QStringLiteral("F |F |F |F |F |F |F |F |F |F |F |F |F |F |F |FL")},
        {"end mode V",
         {StaffSeed::job(QDate(2017, 9, 1), QDate(2020, 3, 31), 39, "A", "", "V")},
         months({"F ", "F ", "F ", "F ", "F ", "F ", "KL"})},
        {"begin mode 1 on 15.3.2020",
         {StaffSeed::job(QDate(2020, 3, 15), open, 39, "A", "1")},
         months({"", "", "", "", "", "", "K1", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F "})},
        {"begin mode 2 on 15.3.2020",
         {StaffSeed::job(QDate(2020, 3, 15), open, 39, "A", "2")},
         months({"", "", "", "", "", "", "K1", "K2", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F "})},
        {"begin mode B on 15.3.2020: 12 of 22 operating days worked",
         {StaffSeed::job(QDate(2020, 3, 15), open, 39, "A", "B")},
         months({"", "", "", "", "", "", "FB", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F "})},
        {"begin mode B on 20.3.2020: 8 of 22",
         {StaffSeed::job(QDate(2020, 3, 20), open, 39, "A", "B")},
         months({"", "", "", "", "", "", "KB", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F ", "F "})},
        {"begin mode 1 before the period: no begin rule",
         {StaffSeed::job(QDate(2019, 3, 15), open, 39, "A", "1")},
         QStringLiteral("F |F |F |F |F |F |F |F |F |F |F |F |F |F |F |F ")},
        {"hours raised from 20 to 30 on 16.3.2020: March has the later row's 30",
         {StaffSeed::job(QDate(2017, 9, 1), QDate(2020, 3, 15), 20, "A"),
          StaffSeed::job(QDate(2020, 3, 16), open, 30, "A")},
         QStringLiteral("F |F |F |F |F |F |F |F |F |F |F |F |F |F |F |F ")},
        {"hours lowered from 30 to 20 on 1.4.2020, end mode 1 on the earlier row: April F1",
         {StaffSeed::job(QDate(2017, 9, 1), QDate(2020, 3, 31), 30, "A", "", "1"),
          StaffSeed::job(QDate(2020, 4, 1), open, 20, "A")},
         QStringLiteral("F |F |F |F |F |F |FL|F1|F |F |F |F |F |F |F |F ")},
    };
    // The cases share one database, so each gets a person of its own, and the read is narrowed to
    // that number. The count of 1 below shows that the persons of earlier cases stay out.
    qint64 adrnr = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++adrnr;
        seed.person(adrnr, QStringLiteral("P%1").arg(adrnr));
        for (const E &e : c.rows)
            seed.employ(adrnr, e);
        ASSERT_TRUE(seed.ok);
        boextanstellungsdaten ad;
        ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V"), adrnr));
        ASSERT_EQ(ad.nperscount, 1);
        // In the last case two rows meet in the merge: the earlier one gives FL in March and F1 in
        // April, and this F1 wins over the plain "F " of the row that begins on 1 April.
        EXPECT_EQ(registerStatuses(ad), c.expected);
    }
}

// Two rows touch March: 20 hours of class K to the 15th and 30 hours of class A from the 16th. The
// month is not split; it takes hours and class from the later row.
TEST_F(StaffPeriod, TheEarlierRowOfRaisedHoursEndsInMarchAndTheResultKeepsTheLaterClass)
{
    seed.person(1, QStringLiteral("Wolf"));
    seed.employ(1, StaffSeed::job(QDate(2016, 9, 1), QDate(), 30, "K"));
    seed.employ(1, StaffSeed::job(QDate(2017, 9, 1), QDate(2020, 3, 15), 20, "K"));
    seed.employ(1, StaffSeed::job(QDate(2020, 3, 16), QDate(), 30, "A"));
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V")));
    // Newest first: the row from 16 March is row 1, the 20 hours to 15 March row 2; the
    // oldest employment lies wholly behind the newer ones and is not registered.
    EXPECT_EQ(ad.oAN->nanstellcount, 2);
    // The split list counts from 0, so at(6) is month 7, March.
    EXPECT_EQ(statusesOfRow(ad, 2).split(u'|').at(6), QStringLiteral("FL"));
    EXPECT_EQ(statusesOfRow(ad, 1).split(u'|').at(6), QStringLiteral("F "));
    EXPECT_DOUBLE_EQ(ad.oAN->astderg[7], 30);
    EXPECT_EQ(ad.oAN->aqualierg[7], QStringLiteral("F"));
    // Hours are kept apart by class: February's 20 stand in apersek, March's 30 in apersfk. The
    // one person therefore counts in both nfperscount and neperscount, while column 27 of apers
    // shows the later class.
    EXPECT_DOUBLE_EQ(ad.apersfk[1][7], 30);
    EXPECT_DOUBLE_EQ(ad.apersek[1][6], 20);
    EXPECT_EQ(ad.apers[1][27].toString(), QStringLiteral("F"));
    EXPECT_EQ(ad.nfperscount, 1);
    EXPECT_EQ(ad.neperscount, 1);
}

// Counted from 1.10.2019 the 42nd day is 11.11.2019. October therefore stays "F " and November
// becomes F4, both with 39 hours; December and January have K4 and K0 with 0 hours; February, with
// work again from the 3rd, is FM and has its 39 hours back.
TEST_F(StaffPeriod, ALongAbsenceCountsTwoMonthsThenCutsUntilTheFirstWorkingMonth)
{
    // Tuesday 1.10.2019 to Friday 31.1.2020, back on Monday 3.2.2020.
    seed.person(1, QStringLiteral("Reh"));
    seed.employ(1, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A"));
    seed.absent(1, QDate(2019, 10, 1), QDate(2020, 1, 31));
    // March to June must keep their plain "F " in spite of this row.
    seed.absent(1, QDate(2020, 3, 2), QDate(2020, 6, 30), true); // cancelled
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V")));
    EXPECT_EQ(registerStatuses(ad), QStringLiteral("F |F |F4|K4|K0|FM|F |F |F |F |F |F |F |F |F |F "));
    QStringList merged, hours;
    for (int m = 1; m <= 7; ++m) {
        // getmonatsstatus gives the status without the trailing blank, "F" where the register has
        // "F ".
        merged << ad.getmonatsstatus(1, m);
        hours << QString::number(ad.getmonatsstunden(1, m));
    }
    EXPECT_EQ(merged.join(u'|'), QStringLiteral("F|F|F4|K4|K0|FM|F"));
    EXPECT_EQ(hours.join(u'|'), QStringLiteral("39|39|39|0|0|39|39"));
    // The absent days carry no hours in the day totals.
    EXPECT_DOUBLE_EQ(ad.agstd[size_t(ad.oKJ->gettagimkitajahr(QDate(2019, 11, 5)))][1], 0);
    // This day falls into the cancelled absence and still carries its hours.
    EXPECT_DOUBLE_EQ(ad.agstd[size_t(ad.oKJ->gettagimkitajahr(QDate(2020, 3, 5)))][1], 39);
}

TEST_F(StaffPeriod, TwoSickWeeksBridgeTheirWeekendAndAnOpenEndCountsItsFirstDay)
{
    seed.person(1, QStringLiteral("Luchs"));
    seed.employ(1, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A"));
    seed.absent(1, QDate(2019, 11, 4), QDate(2019, 11, 8));
    seed.absent(1, QDate(2019, 11, 11), QDate(2019, 11, 15));
    seed.absent(1, QDate(2019, 12, 3), QDate());
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V")));
    const QString cfz = ad.afehlzeiten[1];
    const int nov4 = ad.oKJ->gettagimkitajahr(QDate(2019, 11, 4));
    // The string has one character per day. Day numbers count from 1 and mid() from 0, so nov4 - 2
    // is the day before the absence. The 14 characters run from 3 to 16 November: a blank, the
    // twelve days from 4 to 15 November with the free weekend of the 9th and 10th, and a blank.
    EXPECT_EQ(cfz.mid(nov4 - 2, 14), QStringLiteral(" 111111111111 "));
    const int dec3 = ad.oKJ->gettagimkitajahr(QDate(2019, 12, 3));
    EXPECT_EQ(cfz.mid(dec3 - 2, 3), QStringLiteral(" 1 "));
    // Twelve bridged days and 3 December make 13. The absence without an end adds no further day,
    // although the client's today is 20.3.2020.
    EXPECT_EQ(cfz.count(u'1'), 13);
}

// Of Marder's 30 hours, 10 belong to the second area, 5, and the remaining 20 to the first, 4;
// without an area filter all 30 count. Otter is employed for 39 hours with 35 creditable ones, and
// the 35 count.
TEST_F(StaffPeriod, AreaSharesAndCreditableHoursSetTheCountedHours)
{
    seed.person(1, QStringLiteral("Marder"));
    StaffSeed::Employment e = StaffSeed::job(QDate(2017, 9, 1), QDate(), 30, "A");
    e.mbnr1 = 4;
    e.mbnr2 = 5;
    e.mbstd2 = 10;
    seed.employ(1, e);
    seed.person(2, QStringLiteral("Otter"));
    seed.employ(2, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A", "", "", 35));
    seed.person(3, QStringLiteral("Biber"));
    seed.employ(3, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A"));
    ASSERT_TRUE(seed.ok);
    const struct
    {
        qint64 adrnr;
        qint64 area;
        double hours;
    } cases[] = {{1, 0, 30}, {1, 4, 20}, {1, 5, 10}, {2, 0, 35}, {3, 0, 39}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.adrnr * 10 + c.area);
        boextanstellungsdaten ad;
        // Area 0 in the table means no filter, so the switch and the number are set together,
        // before the read.
        ad.lmanbereichsfilter = c.area > 0;
        ad.nmbnr = c.area;
        ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V"), c.adrnr));
        // One person is read per case, so index 1 is that person whatever the number. The month
        // total and the total of day 10 must agree.
        EXPECT_DOUBLE_EQ(ad.apersfk[1][1], c.hours);
        EXPECT_DOUBLE_EQ(ad.agstd[10][1], c.hours);
    }
}

// The period from September 2016 lies across the start of the rules: months 1 to 4 are still 2016,
// month 5 is January 2017.
TEST_F(StaffPeriod, BeforeTheRulesOf2017TheMonthsGetNoStatus)
{
    seed.person(1, QStringLiteral("Kauz"));
    seed.employ(1, StaffSeed::job(QDate(2016, 11, 1), QDate(), 39, "A", "1"));
    seed.employ(1, StaffSeed::job(QDate(2016, 9, 1), QDate(2016, 10, 31), 20, "K"));
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    ASSERT_TRUE(ad.getkitajahrpersonal(2016, QStringLiteral("V")));
    // The employment from November 2016 counts from January 2017, its begin rule there;
    // the one that ended in October is not registered at all.
    EXPECT_EQ(ad.oAN->nanstellcount, 1);
    EXPECT_EQ(registerStatuses(ad), months({"", "", "", "", "K1", "F ", "F ", "F ", "F ", "F ", "F ", "F ",
                                            "F ", "F ", "F ", "F "}));
    for (int m = 1; m <= 4; ++m)
        EXPECT_EQ(ad.amonatsstatus[size_t(m)], QString()) << m;
    // October still takes class E from the "K" employment, even though that row is missing from
    // the register.
    EXPECT_EQ(ad.apersquali[1][2], QStringLiteral("E"));
}

// Month 1 is May 2023 here: the row from 1 June has 0 hours in month 1 and 5 in month 2. On 31 May
// the 20 hours have ended and the 10 from the 16th are valid, so May counts 10, neither 20 nor 30.
TEST_F(StaffPeriod, BonusStaffCountTheHoursValidOnEachMonthsLastDay)
{
    auto bonus = [](const QDate &von, const QDate &bis, double h, const char *q) {
        StaffSeed::Employment e = StaffSeed::job(von, bis, h, q);
        e.bonus = true;
        return e;
    };
    seed.person(1, QStringLiteral("Dohle"));
    seed.employ(1, bonus(QDate(2023, 5, 1), QDate(2023, 5, 15), 20, "N"));
    seed.employ(1, bonus(QDate(2023, 5, 16), QDate(), 10, "N"));
    seed.employ(1, bonus(QDate(2023, 6, 1), QDate(), 5, "W"));
    seed.person(2, QStringLiteral("Elster"));
    seed.employ(2, bonus(QDate(2023, 5, 1), QDate(), 20, "F"));
    seed.employ(2, bonus(QDate(2023, 5, 1), QDate(), 10, "F"));
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    ad.getkitajahrpersonal(2023, QStringLiteral("E"));
    EXPECT_EQ(ad.nperscount, 0) << "bonus staff are no pedagogic staff";
    // There is one line per person and class: Dohle has N and W, Elster a single line, because her
    // two F rows are added to 20 + 10 = 30. The class F is shown as R.
    ASSERT_EQ(ad.nbonuscount, 3);
    EXPECT_EQ(ad.nbonusperscount, 2);
    EXPECT_EQ(ad.abonuspers[1][5], QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(ad.abonusstd[1][1], 10);
    EXPECT_EQ(ad.abonuspers[2][5], QStringLiteral("W"));
    EXPECT_DOUBLE_EQ(ad.abonusstd[2][1], 0);
    EXPECT_DOUBLE_EQ(ad.abonusstd[2][2], 5);
    EXPECT_EQ(ad.abonuspers[3][5], QStringLiteral("R"));
    EXPECT_DOUBLE_EQ(ad.abonusstd[3][1], 30);
    // Column 17 holds the sum of the 16 months, 30 * 16 = 480.
    EXPECT_DOUBLE_EQ(ad.abonusstd[3][17], 30 * 16);
}

// Spliced into the statement, the first value would turn the condition into one that is true for
// every row. Bound, it is just a name nobody has, and a read without rows returns false.
TEST_F(StaffPeriod, ATypedConditionValueIsBoundAndNeverSpliced)
{
    seed.person(1, QStringLiteral("Amsel"));
    seed.employ(1, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A"));
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    QueryResult rows;
    EXPECT_FALSE(ad.readpaedpersonal(QDate(2019, 9, 1), QDate(2020, 12, 31), rows,
                                     QStringLiteral("ad.name = ?"), {QStringLiteral("x' or '1'='1")}));
    // The same condition with the real name finds its row, which shows that the false above comes
    // from the value and not from a statement that failed.
    EXPECT_TRUE(ad.readpaedpersonal(QDate(2019, 9, 1), QDate(2020, 12, 31), rows,
                                    QStringLiteral("ad.name = ?"), {QStringLiteral("Amsel")}));
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(StaffPeriod, TheTraceIsOffByDefaultAndBoundedInTheLogFolder)
{
    seed.person(1, QStringLiteral("Specht"));
    seed.employ(1, StaffSeed::job(QDate(2017, 9, 1), QDate(), 39, "A"));
    ASSERT_TRUE(seed.ok);
    const QString logDir = dir.path() + QStringLiteral("/log");
    ctx.setPath(Folder::Log, logDir);
    const QString trace = logDir + QStringLiteral("/42Tage.txt");
    {
        // ldump keeps its default here, and the run must leave no trace file behind.
        boextanstellungsdaten ad;
        ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V")));
        EXPECT_FALSE(QFile::exists(trace));
    }
    QDir().mkpath(logDir);
    {
        // The file begins 10 bytes over kDumpLimit, so the traced run below meets a trace that is
        // already past its bound.
        QFile big(trace);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(int(boextanstellungsdaten::kDumpLimit) + 10, 'x'));
    }
    boextanstellungsdaten ad;
    ad.ldump = true;
    ASSERT_TRUE(ad.getkitajahrpersonal(2019, QStringLiteral("V")));
    QFile f(trace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_LT(text.size(), 100000);
    EXPECT_TRUE(text.contains("Specht, Eva"));
    // The trace shows the employment cut to the period: seeded from 1.9.2017 without an end, it
    // appears from 01.09.2019 to 31.12.2020. The parts after the F are empty because neither a
    // begin nor an end mode was seeded.
    EXPECT_TRUE(text.contains("Anstellung von 01.09.2019 bis 31.12.2020 mit 39,00 Stunden (F//)"));
    EXPECT_TRUE(text.contains("Monat\tMonatsstatus\tErgebnisstatus\tErgebnisStunden\r"));
}

TEST_F(StaffPeriod, TheSnapshotShowsTheLatestEmploymentValidOnTheDate)
{
    seed.person(1, QStringLiteral("Meise"));
    seed.employ(1, StaffSeed::job(QDate(2019, 9, 1), QDate(2019, 12, 31), 39, "A"));
    seed.employ(1, StaffSeed::job(QDate(2020, 1, 1), QDate(), 20, "K"));
    // The last two dates are the person's stay. It ends before the employment does, and the stay
    // decides: the open employment does not bring Star into the snapshots.
    seed.person(2, QStringLiteral("Star"), QDate(2015, 1, 1), QDate(2019, 10, 31));
    seed.employ(2, StaffSeed::job(QDate(2019, 9, 1), QDate(), 30, "A"));
    seed.person(3, QStringLiteral("Taube"));
    seed.employ(3, StaffSeed::job(QDate(2019, 9, 1), QDate(2020, 3, 20), 25, "A"));
    ASSERT_TRUE(seed.ok);
    boextanstellungsdaten ad;
    ASSERT_TRUE(ad.getanstellungsdaten(QDate(2020, 1, 15)));
    ASSERT_EQ(ad.nmabcount, 2);
    EXPECT_EQ(ad.amab[1][1].toString(), QStringLiteral("Meise, Eva"));
    EXPECT_EQ(ad.amab[1][4].toString(), QStringLiteral("E"));
    EXPECT_EQ(ad.amab[1][5].toString(), QStringLiteral("20,00"));
    ASSERT_TRUE(ad.getanstellungsdaten(QDate(2019, 12, 15)));
    EXPECT_EQ(ad.amab[1][4].toString(), QStringLiteral("F"));
    // The index refers to the snapshot read last, the one of 15.12.2019. Rows count from 1, which
    // leaves 0 free for a person who is not in it.
    EXPECT_EQ(ad.getmabidxofadrnr(3), 2);
    EXPECT_EQ(ad.getmabidxofadrnr(2), 0) << "her stay ended in October";
    // Target hours of 10 March are those valid on 31 March: Taube has ended by then.
    ad.getpersonalwochenstunden(QDate(2020, 3, 10));
    // Meise's 20 hours remain, all of class E; Taube's 25 of class F ended on 20 March.
    EXPECT_DOUBLE_EQ(ad.nwochenstundensoll, 20);
    EXPECT_DOUBLE_EQ(ad.nekwochenstundensoll, 20);
    EXPECT_DOUBLE_EQ(ad.nfkwochenstundensoll, 0);
}

TEST_F(StaffPeriod, TheStaffPlanFileKeepsItsNameAndReadsBackNamesWithAmpersandAndLineBreak)
{
    prompter.expectMessage(QStringLiteral("Die Anstellungsdaten wurden in die Datei\r'"));
    boextanstellungsdaten ad;
    ad.nmabcount = 1;
    // Row 0 stays unused, as the rows count from 1.
    ad.amab.resize(2);
    ad.amab[1][1] = QStringLiteral("Huber & Söhne\nzweite Zeile");
    ad.amab[1][2] = QStringLiteral("7");
    ad.amab[1][3] = QStringLiteral("07:00|12:00||#07:00|12:00||#07:00|12:00||#07:00|12:00||#07:00|12:00||");
    // Five parts separated by "#", each from 07:00 to 12:00: 5 * 5 = 25 hours, which agrees with
    // the "25,00" below and with the totals after reading back.
    ad.amab[1][4] = QStringLiteral("F");
    ad.amab[1][5] = QStringLiteral("25,00");
    ad.amab[1][6] = QStringLiteral("11");
    const QString file = dir.path() + QStringLiteral("/Anstellungen.XML");
    ASSERT_TRUE(ad.writexml(file));
    EXPECT_TRUE(prompter.unexpected().isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    // Tells the two spellings apart, so it needs a file system that distinguishes upper and lower
    // case.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/anstellungen.xml")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared as bytes because encoding and line ends are part of the format: "ö" is the single
    // byte F6 of Windows-1252, the fields end with a bare CR, the outer elements with CR LF. The
    // line break in the name is written as a backslash and an "n", so it cannot be mixed up with
    // these.
    EXPECT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n"
                         "<ANSTELLUNGEN>\r\n  <ANSTELLUNG>\r    <MITARB>Huber &amp; S\xf6hne\\nzweite "
                         "Zeile</MITARB>\r    <ADRNR>7</ADRNR>\r"));
    EXPECT_TRUE(bytes.endsWith("    <IDNR>11</IDNR>\r  </ANSTELLUNG>\r\n</ANSTELLUNGEN>\r\n"));

    // A second object, so that the values checked below can come from the file alone.
    boextanstellungsdaten back;
    ASSERT_TRUE(back.readxml(file));
    ASSERT_EQ(back.nmabcount, 1);
    EXPECT_EQ(back.amab[1][1].toString(), QStringLiteral("Huber & Söhne\nzweite Zeile"));
    EXPECT_EQ(back.amab[1][6].toString(), QStringLiteral("11"));
    EXPECT_DOUBLE_EQ(back.nfkwochenstundenist, 25);
    EXPECT_DOUBLE_EQ(back.nwochenstundenist, 25);

    prompter.expectMessage(QStringLiteral("Kein Dateiname angegeben!"));
    // A name of blanks counts as no name: the message appears and the result is false.
    EXPECT_FALSE(back.writexml(QStringLiteral("  ")));
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

} // namespace
