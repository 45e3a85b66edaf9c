// A small facility worked through by hand: four children in the Didi year that
// begins in September 2024, their monthly values, the facility's occupancy
// figures per month and the child-months per main group and time class.
#include "data/sqliteconnection.h"
#include "facilityfixture.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/gruppenbelegung.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/kompaktbelegung.h"
#include "support/statementscut.h"

#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The children (born, admitted, left; bookings as week times Monday to Friday):
//  Anna  born 10.03.2020, admitted 15.10.2024: 07:00-12:00 (25 h/week = 5 h/day,
//        category 4) from 15.10.2024, 07:00-13:00 (6 h/day, category 5) from 1.2.2025.
//  Ben   born 01.05.2019, admitted 1.9.2023, leaves 15.03.2025: 07:00-14:00 (7 h/day,
//        category 6) from 1.9.2023.
//  Clara born 20.01.2022 (three on 20.01.2025), admitted 1.9.2024: 07:00-11:00
//        (4 h/day, category 3) from 1.9.2024.
//  Dora  born 01.06.2017, school child, admitted 1.9.2023: 13:00-16:00 (3 h/day,
//        category 2) from 1.9.2023.
//  Emil  on the waiting list (status "V"): never counted.
// Main groups: Käfer (1) holds Anna, Ben and Clara until 31.12.2024; Clara is in
// Bären (2) from 1.1.2025; Dora has no main group; Anna is also in the activity
// group Turnen (3), which is no main group.
struct Facility : ::testing::Test
{
    FacilityDb f;
    qint64 anna = 0, ben = 0, clara = 0, dora = 0;

    void SetUp() override
    {
        ASSERT_TRUE(f.ok);
        anna = f.addKind(QStringLiteral("Anna"), QDate(2020, 3, 10), QDate(2024, 10, 15));
        ben = f.addKind(QStringLiteral("Ben"), QDate(2019, 5, 1), QDate(2023, 9, 1), QDate(2025, 3, 15));
        clara = f.addKind(QStringLiteral("Clara"), QDate(2022, 1, 20), QDate(2024, 9, 1));
        dora = f.addKind(QStringLiteral("Dora"), QDate(2017, 6, 1), QDate(2023, 9, 1));
        const qint64 emil = f.addKind(QStringLiteral("Emil"), QDate(2021, 2, 2), QDate(2024, 9, 1), QDate(),
                                      QStringLiteral("V"));
        f.addYearBookings(anna, ben, clara, emil);
        BookingRow b;
        b.von = QDate(2023, 9, 1);
        b.zeiten = weekOf("13:00", "16:00");
        b.schulkind = true;
        f.addBuchung(dora, b);

        f.addGruppe(1, QStringLiteral("Käfer"));
        f.addGruppe(2, QStringLiteral("Bären"));
        f.addGruppe(3, QStringLiteral("Turnen"), QStringLiteral("2"));
        f.addGruki(anna, 1, QDate(2024, 10, 15));
        f.addGruki(anna, 3, QDate(2024, 10, 15), QDate(), QStringLiteral("2"));
        f.addGruki(ben, 1, QDate(2023, 9, 1), QDate(2025, 3, 15));
        f.addGruki(clara, 1, QDate(2024, 9, 1), QDate(2024, 12, 31));
        f.addGruki(clara, 2, QDate(2025, 1, 1));
    }
};

// Expected values of one child over the sixteen months September 2024 to December 2025.
struct MonthRow
{
    int abf, agf;
    const char *kibig, *foerd;
    int aber, ebzuschuss;
    double places;
    const char *code, *klasse;
};

void expectMonths(const boextkindbelegung &kb, int from, int to, const MonthRow &e)
{
    for (int m = from; m <= to; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(kb.abf[m], e.abf);
        EXPECT_EQ(kb.agf[m], e.agf);
        EXPECT_EQ(kb.agfkibig[m], QString::fromLatin1(e.kibig));
        EXPECT_EQ(kb.afoerd[m], QString::fromLatin1(e.foerd));
        EXPECT_EQ(kb.aber[m], e.aber);
        EXPECT_EQ(kb.aebzuschuss[m], e.ebzuschuss);
        EXPECT_DOUBLE_EQ(kb.apl[m].places, e.places);
        EXPECT_EQ(kb.apl[m].code, QString::fromLatin1(e.code));
        EXPECT_EQ(kb.apl[m].klasse, QString::fromLatin1(e.klasse));
    }
}

const MonthRow kOutside{0, 0, "", "", 0, 0, 0, "", ""};

} // namespace

// Every name a booking answers to reads its own column, in the sixteen-month year and
// in the twelve-month one alike; a name it does not know gives false.
TEST_F(Facility, EachBookingFieldAnswersUnderItsName)
{
    const qint64 greta = f.addKind(QStringLiteral("Greta"), QDate(2019, 4, 1), QDate(2024, 9, 1));
    BookingRow b;
    b.von = QDate(2024, 10, 1);
    b.bis = QDate(2025, 7, 31);
    b.zeiten = weekOf("08:00", "12:00");
    b.buzeitkat = 3;
    b.zkmanu = true;
    b.migration = true;
    b.schulkind = true;
    b.gemnr = 7;
    b.btmode = QStringLiteral("M");
    b.vorschule = true;
    const qint64 id = f.addBuchung(greta, b);
    const struct
    {
        const char *name;
        Value value;
    } fields[] = {{"IdNr", Value(id)},
                  {"Von", Value(QDate(2024, 10, 1))},
                  {"Bis", Value(QDate(2025, 7, 31))},
                  {"Minuten", Value(qint64(0))},
                  {"ZeitKat", Value(qint64(3))},
                  {"AProzent", Value(qint64(0))},
                  {"Faktoren", Value(QStringLiteral("MS"))},
                  {"GemNr", Value(qint64(7))},
                  {"BuTage", Value(qint64(0))},
                  {"BuArt", Value(QStringLiteral("0"))},
                  {"BtMode", Value(QStringLiteral("M"))},
                  {"Zeiten", Value(b.zeiten)},
                  {"ZKManuell", Value(qint64(1))},
                  {"MBNr", Value(qint64(0))},
                  {"Vorschule", Value(qint64(1))},
                  {"Vorschulkind", Value(qint64(0))},
                  {"Art", Value(false)}};
    boextkindbelegung full;
    bokindbelegung compact;
    for (boextkindbelegung *kb : {&full, static_cast<boextkindbelegung *>(&compact)}) {
        SCOPED_TRACE(kb->nabrmonate);
        kb->lincludezeiten = true;
        ASSERT_TRUE(kb->getbuchungsdaten(2024, greta));
        ASSERT_EQ(kb->nbuchungen, 1);
        for (const auto &[name, value] : fields) {
            const Value got = kb->getbuchungsfeld(1, QString::fromLatin1(name));
            EXPECT_TRUE(got == value) << name << " gives " << got.toString().toStdString();
        }
    }
}

TEST_F(Facility, MonthlyValuesOfTheBookingYears)
{
    boextkindbelegung kb;
    // Anna counts from October (admitted in the middle of the month, month 2). The
    // February booking cuts the October one to end on 31 January: 5 h/day (category
    // 4) October to January, 6 h/day (category 5) from February. Four years old, no
    // flags: regular child, code 00, funded, one place. Subsidy date: born
    // 10.3.2020, so 1.9.2023, before every month.
    ASSERT_TRUE(kb.getbuchungsdaten(2024, anna));
    EXPECT_EQ(kb.nabrmonate, 16);
    ASSERT_EQ(kb.nbuchungen, 2);
    EXPECT_EQ(kb.getbuchungsfeld(1, QStringLiteral("Von")).toDate(), QDate(2025, 2, 1));
    EXPECT_EQ(kb.getbuchungsfeld(2, QStringLiteral("Bis")).toDate(), QDate(2025, 1, 31));
    EXPECT_EQ(kb.getbuchungsfeld(2, QStringLiteral("Minuten")).toInt(), 1500);
    EXPECT_EQ(kb.nkindbegmonat, 2);
    EXPECT_EQ(kb.nbumonate, 15);
    expectMonths(kb, 1, 1, kOutside);
    expectMonths(kb, 2, 5, {4, 1, "00", "J", 1, 1, 1, "", "R"});
    expectMonths(kb, 6, 16, {5, 1, "00", "J", 1, 1, 1, "", "R"});

    // Ben leaves on 15 March: March is not his last full month, so he counts
    // September to February (months 1 to 6) and the months after lie outside his stay.
    ASSERT_TRUE(kb.getbuchungsdaten(2024, ben));
    EXPECT_EQ(kb.nkindendmonat, 6);
    EXPECT_EQ(kb.getbuchungsfeld(1, QStringLiteral("Von")).toDate(), QDate(2024, 9, 1));
    EXPECT_EQ(kb.getbuchungsfeld(1, QStringLiteral("Bis")).toDate(), QDate(2025, 3, 15));
    expectMonths(kb, 1, 6, {6, 1, "00", "J", 1, 1, 1, "", "R"});
    expectMonths(kb, 7, 16, kOutside);

    // Clara is two until 20 January 2025: on the last day of September to December
    // she is under three (weighting 4, code 02, two places "U"); from January the
    // regular weighting and one place. Subsidy from 1.9.2025 (born 2022: 1 September
    // of 2022 + 3), that is months 13 to 16.
    ASSERT_TRUE(kb.getbuchungsdaten(2024, clara));
    expectMonths(kb, 1, 4, {3, 4, "02", "J", 1, 0, 2, "U", "U"});
    expectMonths(kb, 5, 12, {3, 1, "00", "J", 1, 0, 1, "", "R"});
    expectMonths(kb, 13, 16, {3, 1, "00", "J", 1, 1, 1, "", "R"});

    // Dora, a school child with 3 h/day (category 2): weighting 2, code 01, area 3;
    // category 2 of a school child is funded; no subsidy for school children.
    ASSERT_TRUE(kb.getbuchungsdaten(2024, dora));
    expectMonths(kb, 1, 16, {2, 2, "01", "J", 3, 0, 1, "S", "R"});
}

TEST_F(Facility, OccupancyFiguresPerMonthAndAverages)
{
    boextbelegungsdaten bd;
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024, QStringLiteral("B")));
    // Sixteen month rows, care-year range September to August, averages in row 17.
    EXPECT_EQ(bd.nabrmonate, 16);
    EXPECT_EQ(bd.nabrbegmon, 1);
    EXPECT_EQ(bd.nabrendmon, 12);
    EXPECT_EQ(bd.nsumidx, 17);
    EXPECT_EQ(bd.nkindercount, 4); // Emil (status "V") is not read
    EXPECT_EQ(bd.nbetreuungsmonate, 12);
    EXPECT_TRUE(bd.llandkita); // fewer than 25 children in every month

    // Per child-month: hours h = category + 1, base factor f, specialist factor s,
    // time factor t = 0.25 k + 0.25.
    //   Anna  Oct-Jan h 5 f 1.0 s 1.0 t 1.25; Feb-Dec h 6 t 1.5  (code 00, area 1)
    //   Ben   Sep-Feb h 7 f 1.0 s 1.0 t 1.75                       (code 00, area 1)
    //   Clara Sep-Dec h 4 f 2.0 s 2.0 t 1.0 (code 02); Jan-Dec h 4 f 1.0 (code 00)
    //   Dora  Sep-Dec h 3 f 1.2 s 1.2 t 0.75                       (code 01, area 3)
    struct Row
    {
        int m;
        double kinder, u3, regular, schul, over3h, hours, weighted, funding, regularHours, u3surcharge;
    };
    const Row rows[] = {
        // September: Ben, Clara (under three), Dora. Hours 7 + 4 + 3 = 14; weighted
        // 7 + 4*2.0 + 3*1.2 = 18.6; funding 1.75 + 2.0*1.0 + 1.2*0.75 = 4.65; hours of
        // codes 00/03/06/09: Ben's 7; under-three surcharge 2.0*0.15 = 0.3.
        {1, 3, 1, 1, 1, 2, 14, 18.6, 4.65, 7, 0.3},
        // October: Anna joins. Hours 19; weighted 5 + 7 + 8 + 3.6 = 23.6; funding
        // 1.25 + 1.75 + 2.0 + 0.9 = 5.9; regular hours 5 + 7 = 12.
        {2, 4, 1, 2, 1, 3, 19, 23.6, 5.9, 12, 0.3},
        {4, 4, 1, 2, 1, 3, 19, 23.6, 5.9, 12, 0.3},
        // January: Clara is three. Weighted 5 + 7 + 4 + 3.6 = 19.6; funding
        // 1.25 + 1.75 + 1.0 + 0.9 = 4.9; regular hours 5 + 7 + 4 = 16.
        {5, 4, 0, 3, 1, 3, 19, 19.6, 4.9, 16, 0},
        // February: Anna at 6 h. Hours 6 + 7 + 4 + 3 = 20; weighted 20.6; funding
        // 1.5 + 1.75 + 1.0 + 0.9 = 5.15.
        {6, 4, 0, 3, 1, 3, 20, 20.6, 5.15, 17, 0},
        // March to August: Anna, Clara, Dora. Hours 13; weighted 13.6; funding 3.4.
        {7, 3, 0, 2, 1, 2, 13, 13.6, 3.4, 10, 0},
        {12, 3, 0, 2, 1, 2, 13, 13.6, 3.4, 10, 0},
        // Months after the range are filled too (September 2025).
        {13, 3, 0, 2, 1, 2, 13, 13.6, 3.4, 10, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.m);
        const auto &K = bd.akinder[r.m];
        const auto &S = bd.astunden[r.m];
        EXPECT_DOUBLE_EQ(K[KiCol::Kinder], r.kinder);
        EXPECT_DOUBLE_EQ(K[KiCol::MitZeitkat], r.kinder);
        EXPECT_DOUBLE_EQ(K[KiCol::Regelkind], r.regular);
        EXPECT_DOUBLE_EQ(K[KiCol::Schulkind], r.schul);
        EXPECT_DOUBLE_EQ(K[KiCol::Unter3], r.u3);
        EXPECT_DOUBLE_EQ(K[KiCol::Gefoerdert], r.kinder); // every month funded
        EXPECT_DOUBLE_EQ(K[KiCol::UeberDreiStunden], r.over3h);
        EXPECT_DOUBLE_EQ(K[KiCol::Bereich3], 1); // Dora, area 3
        EXPECT_DOUBLE_EQ(K[KiCol::Bereich1], r.kinder - 1);
        EXPECT_NEAR(S[StdCol::Stunden], r.hours, 1e-9);
        EXPECT_NEAR(S[StdCol::Gewichtet], r.weighted, 1e-9);
        EXPECT_NEAR(S[StdCol::GewichtetFk], r.weighted,
                    1e-9); // no code with a specialist factor apart from its weighting
        EXPECT_NEAR(S[StdCol::GewichtetOhneIntegration], r.weighted, 1e-9);
        EXPECT_NEAR(S[StdCol::Foerderfaktor], r.funding, 1e-9);
        EXPECT_NEAR(S[StdCol::FoerderfaktorFerien], r.funding, 1e-9); // no holiday or short-term bookings
        EXPECT_NEAR(S[StdCol::StundenKibigRegel], r.regularHours, 1e-9);
        EXPECT_NEAR(S[StdCol::U3], r.u3surcharge, 1e-9);
        EXPECT_NEAR(S[StdCol::StundenBereich3], 3, 1e-9); // Dora's hours, area 3
        EXPECT_NEAR(S[StdCol::FoerderBereich3], 0.9, 1e-9);
    }
    // Booking-time classes: September has one child each in categories 2, 3 and 6;
    // average hours (3 + 4 + 7) / 3 = 4.67, more than 3 hours 2 of 3 = 66.67 %.
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::Zeitkat2], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::Zeitkat3], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::Zeitkat6], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[1][KiCol::MittlereStunden], 4.67);
    EXPECT_NEAR(bd.akinder[1][KiCol::AnteilUeberDreiStunden], 200.0 / 3, 1e-9);
    // February: categories 2, 3, 5, 6; average (3 + 4 + 6 + 7) / 4 = 5.
    EXPECT_DOUBLE_EQ(bd.akinder[6][KiCol::Zeitkat5], 1);
    EXPECT_DOUBLE_EQ(bd.akinder[6][KiCol::MittlereStunden], 5);
    // azgki: Ben, category 6, regular, September; Clara category 3 under three in
    // September and regular in January (column (5 - 1) * 5 + 1).
    EXPECT_EQ(bd.azgki[6][1], 1);
    EXPECT_EQ(bd.azgki[3][4], 1);
    EXPECT_EQ(bd.azgki[3][21], 1);
    EXPECT_EQ(bd.azgki[3][24], 0);

    // Averages over September to August, twelve care months:
    //   children 3 + 4*5 + 3*6 = 41, / 12 = 3.42
    //   hours 14 + 19*4 + 20 + 13*6 = 188, / 12 = 15.667; per child 188 / 41 = 4.59
    //   weighted 18.6 + 23.6*3 + 19.6 + 20.6 + 13.6*6 = 211.2, / 12 = 17.6
    //   funding 4.65 + 5.9*3 + 4.9 + 5.15 + 3.4*6 = 52.8, / 12 = 4.4
    const int S = bd.nsumidx;
    EXPECT_DOUBLE_EQ(bd.akinder[S][KiCol::Kinder], 3.42);
    EXPECT_DOUBLE_EQ(bd.akinder[S][KiCol::MittlereStunden], 4.59);
    EXPECT_NEAR(bd.astunden[S][StdCol::Stunden], 188.0 / 12, 1e-9);
    EXPECT_NEAR(bd.astunden[S][StdCol::Gewichtet], 17.6, 1e-9);
    EXPECT_NEAR(bd.astunden[S][StdCol::Foerderfaktor], 4.4, 1e-9);
    EXPECT_NEAR(bd.astunden[S + 1][StdCol::Stunden], bd.astunden[S][StdCol::StundenFerien], 1e-9);
    EXPECT_DOUBLE_EQ(bd.akinder[S + 1][KiCol::Kinder], 3.42);

    // The tables as text: 28 lines, an empty line, 29 lines; each line holds the 18
    // rows as tab-terminated cells and ends with a carriage return.
    const QStringList lines = bd.getarraytext().split(u'\r');
    ASSERT_EQ(lines.size(), 28 + 1 + 29 + 1);
    EXPECT_EQ(lines.at(28), QString());
    EXPECT_EQ(lines.at(0).count(u'\t'), 18);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("14\t19\t19\t19\t19\t20\t13\t")));
    EXPECT_EQ(lines.at(1).section(u'\t', 0, 0), QStringLiteral("       18,6000"));
    EXPECT_EQ(lines.at(29 + 8).section(u'\t', 0, 0), QStringLiteral("        4,6700")); // akinder column 9
    EXPECT_FALSE(bd.getarraytext().contains(u'\n'));

    // Places in September: Ben 1 kindergarten place, Clara 2 under-three places,
    // Dora 1 school-child place; grouping: 2 regular, 1 under three.
    const auto &P1 = bd.aplaetze[1];
    EXPECT_DOUBLE_EQ(P1[1], 4);
    EXPECT_DOUBLE_EQ(P1[2], 1);
    EXPECT_DOUBLE_EQ(P1[3], 2);
    EXPECT_DOUBLE_EQ(P1[4], 1);
    EXPECT_DOUBLE_EQ(P1[11], 2);
    EXPECT_DOUBLE_EQ(P1[12], 1);
    // March: Anna and Clara one place each, Dora a school-child place.
    const auto &P7 = bd.aplaetze[7];
    EXPECT_DOUBLE_EQ(P7[1], 3);
    EXPECT_DOUBLE_EQ(P7[2], 2);
    EXPECT_DOUBLE_EQ(P7[3], 0);
    EXPECT_DOUBLE_EQ(P7[11], 3);
}

TEST_F(Facility, ChildMonthsPerGroupAndTimeClass)
{
    bogruppenbelegung gb;
    ASSERT_TRUE(gb.getgruppenbelegung(2024, QStringLiteral("B")));
    EXPECT_EQ(gb.nkinder, 4);
    ASSERT_EQ(gb.ngruppencount, 2); // Turnen is an activity group
    EXPECT_EQ(gb.agruppen[1][1].toInt(), 1);
    EXPECT_EQ(gb.agruppen[1][2].toString(), QStringLiteral("Käfer"));
    EXPECT_EQ(gb.agruppen[2][2].toString(), QStringLiteral("Bären"));
    EXPECT_EQ(gb.agruppen[3][2].toString(), QStringLiteral("ohne Gruppenzuordnung"));
    EXPECT_EQ(gb.agruppen[4][2].toString(), QStringLiteral("Gesamt"));
    // Sections: 1 category 2 (Dora), 2 category 3 (Clara), 3 category 4 (Anna
    // October to January), 4 other (Anna category 5 February to August, Ben
    // category 6 September to February).
    // Käfer: Anna 4 + 7, Ben 6, Clara September to December 4 = 21 child-months.
    // Bären: Clara January to August, 8. Without group: Dora, 12. Total 41.
    EXPECT_EQ(gb.agruppen[1][3].toInt(), 21);
    EXPECT_EQ(gb.agruppen[2][3].toInt(), 8);
    EXPECT_EQ(gb.agruppen[3][3].toInt(), 12);
    EXPECT_EQ(gb.agruppen[4][3].toInt(), 41);

    auto section = [&](int row, int s) {
        std::vector<int> v;
        for (int m = 1; m <= 13; ++m)
            v.push_back(gb.agz[row][(s - 1) * 13 + m]);
        return v;
    };
    using V = std::vector<int>;
    EXPECT_EQ(section(1, 2), (V{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(section(1, 3), (V{0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(section(1, 4), (V{1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 13}));
    EXPECT_EQ(section(1, 5), (V{2, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 21}));
    EXPECT_EQ(section(2, 2), (V{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 8}));
    EXPECT_EQ(section(3, 1), (V{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 12}));
    // The total row is the sum of the other rows in every column.
    for (int c = 1; c <= 65; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(gb.agz[4][c], gb.agz[1][c] + gb.agz[2][c] + gb.agz[3][c]);
    }
    EXPECT_EQ(gb.agz[4][65], 41);

    // The calendar year 2025 (mode "V" counts the calendar year): Ben January and
    // February, Anna, Clara and Dora all twelve months.
    ASSERT_TRUE(gb.getgruppenbelegung(2025, QStringLiteral("V")));
    EXPECT_EQ(gb.cmode, QStringLiteral("K"));
    EXPECT_EQ(gb.agz[gb.ngruppencount + 2][65], 2 + 3 * 12);
}

// A child's group that cannot be read does not count the child as one without a group: the
// figures are not given, and the reader's box is the only word of it.
TEST_F(Facility, ChildMonthsWhoseGroupCannotBeReadAreNotShown)
{
    bogruppenbelegung gb;
    const qsizetype before = f.prompter.messages().size();
    {
        StatementsCut cut(f.session, "gk.kindnr");
        EXPECT_FALSE(gb.getgruppenbelegung(2024, QStringLiteral("B")));
        EXPECT_GT(cut.met(), 0);
    }
    EXPECT_EQ(f.prompter.messages().size() - before, 1) << f.prompter.messages().join(u'|').toStdString();
}
