/*
 * Checks the status line for measles protection under the current rule, getMasernStatusInfoNeu,
 * and the older one, getMasernStatusInfo. Both take a person's dates and stored code and return a
 * message, mostly followed by a consequence and a colour letter, separated by #; an empty result
 * means there is nothing to report. The cases are tables of rows placed on both sides of each
 * limit, counted from the fixture's fixed today. A change to a due date, a window or a wording
 * therefore fails the row that names the branch.
 */
#include "children/masernschutz.h"
#include "util/appcontext.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Today is 15.03.2026 in every measles case.
class Measles : public ::testing::Test
{
protected:
    void SetUp() override { ctx.setToday(D(2026, 3, 15)); }
    SimpleContext ctx;
    ScopedAppContext scope{&ctx};
};

// Rows are filled by position in the order of the call's arguments. Several neighbouring fields
// are QDate, so two swapped dates would still compile and only change the result.
struct MeaslesCase
{
    const char *what;
    QDate birth, admission, leaving;
    const char *code;
    // "K" or "M" chooses the consequence of an overdue proof: no care for the child or no
    // employment.
    const char *area;
    QDate vacc1, vacc2, contra, report;
    const char *expected;
};

// The empty middle part means no consequence. This wording is expected for J2, and for J4 with a
// second vaccination or without a contraindication date.
const char kGiven[] = "Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG erbracht##G";
// Expected for J0 and J1, even with the second vaccination entered, and for J4 while its date is
// still outside the window.
const char kGivenNow[] = "Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG derzeit erbracht##G";

} // namespace

// Covers the rows whose code decides the result. A missing birth or admission date gives an empty
// line before the code counts, and a birth before 1971 ends the duty to prove.
TEST_F(Measles, CurrentRuleOneRowPerBranch)
{
    const QDate adm(2025, 9, 1); // after the law started: a missing proof refuses care
    const QDate none;
    // For J0 the vaccinations fall due one month after the first and second birthday. Born on
    // 15.02.2025, the first is due on 15.03.2026, which is today and still "in 0 Tagen fällig";
    // born a day earlier, it is one day overdue. J1 follows the same date for the second
    // vaccination. For J4 the entered date counts, and a second vaccination overrides it.
    const MeaslesCase cases[] = {
        {"no birth date", none, adm, none, "J0", "K", none, none, none, none, ""},
        {"no admission", D(2024, 1, 1), none, none, "J0", "K", none, none, none, none, ""},
        {"born 31.12.1970", D(1970, 12, 31), adm, none, "", "M", none, none, none, none,
         "Keine Nachweispflicht, da vor dem 1. Januar 1971 geboren##W"},
        // J0
        {"J0 under one", D(2025, 6, 1), adm, none, "J0", "K", none, none, none, none, kGivenNow},
        {"J0 one with first", D(2025, 1, 10), adm, none, "J0-1", "K", D(2026, 1, 20), none, none, none,
         kGivenNow},
        {"J0 one, D1 today", D(2025, 2, 15), adm, none, "J0", "K", none, none, none, none,
         "1. Masernimpfung in 0 Tagen fällig#Nachweis anfordern#O"},
        {"J0 one, D1 yesterday", D(2025, 2, 14), adm, none, "J0", "K", none, none, none, none,
         "Nachweis zur 1. Masernimpfung seit 1 Tagen überfällig!#Keine Betreuung des Kindes erlaubt#R"},
        {"J0 two with second", D(2024, 2, 14), adm, none, "J0-12", "K", D(2025, 3, 1), D(2026, 2, 1), none,
         none, kGivenNow},
        {"J0 two, D2 today", D(2024, 2, 15), adm, none, "J0-1", "K", D(2025, 3, 1), none, none, none,
         "2. Masernimpfung in 0 Tagen fällig#Nachweis anfordern#O"},
        {"J0 two, D2 yesterday, staff", D(2024, 2, 14), adm, none, "J0", "M", none, none, none, none,
         "Nachweis zur 2. Masernimpfung seit 1 Tagen überfällig!#Keine Beschäftigung erlaubt#R"},
        // J1
        {"J1 one", D(2025, 2, 1), adm, none, "J1", "K", none, none, none, none, kGivenNow},
        {"J1 two without second", D(2024, 2, 14), adm, none, "J1", "K", none, none, none, none,
         "Nachweis zur 2. Masernimpfung seit 1 Tagen überfällig!#Keine Betreuung des Kindes erlaubt#R"},
        {"J1 two with second", D(2024, 2, 14), adm, none, "J1-2", "K", none, D(2026, 1, 1), none, none,
         kGivenNow},
        // J4 with a contraindication date; the window ends 30 days ahead (14.04.2026)
        {"J4 29 days ahead", D(2020, 1, 1), adm, none, "J4-1", "K", none, none, D(2026, 4, 13), none,
         "Nachweis zur Masernimpfung in 29 Tagen fällig#Nachweis anfordern#O"},
        {"J4 30 days ahead", D(2020, 1, 1), adm, none, "J4-1", "K", none, none, D(2026, 4, 14), none,
         kGivenNow},
        {"J4 today", D(2020, 1, 1), adm, none, "J4", "K", none, none, D(2026, 3, 15), none,
         "Nachweis zur Masernimpfung in 0 Tagen fällig#Nachweis anfordern#O"},
        {"J4 yesterday", D(2020, 1, 1), adm, none, "J4", "K", none, none, D(2026, 3, 14), none,
         "Nachweis zur Masernimpfung seit 1 Tagen überfällig!#Keine Betreuung des Kindes erlaubt#R"},
        {"J4 with second", D(2020, 1, 1), adm, none, "J4", "K", none, D(2026, 1, 1), D(2026, 4, 13), none,
         kGiven},
        {"J4 without date", D(2020, 1, 1), adm, none, "J4", "K", none, none, none, none, kGiven},
        {"J2", D(2020, 1, 1), adm, none, "J2", "K", none, none, none, none, kGiven},
        // N codes with a report to the health office
        {"N1", D(2020, 1, 1), adm, none, "N1", "K", none, none, none, none,
         "Kein Nachweis zum Masernschutz erbracht#Meldung an Gesundheitsamt#O"},
        {"N8 reported", D(2020, 1, 1), adm, none, "N8", "K", none, none, none, D(2026, 1, 10),
         "Kein Nachweis zum Masernschutz erbracht#Meldung an Gesundheitsamt erfolgte am 10.01.2026#O"},
    };
    // The label names the failing row, as the loop goes on after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(getMasernStatusInfoNeu(c.birth, c.admission, c.leaving, c.code, c.area, c.vacc1, c.vacc2,
                                         c.contra, c.report),
                  QString::fromUtf8(c.expected))
            << c.what;
}

// With N6 or no code the age on the reference date decides. That date is the admission or, for a
// child admitted before the law, the proof deadline.
TEST_F(Measles, CurrentRuleWithoutDecision)
{
    const QDate none;
    // The day limits are exclusive: 29 days ahead is reported and 30 is not, and likewise 59 and
    // 60 for the older children. Unlike the J0 rows, a due date of today already counts as overdue
    // here, "seit 0 Tagen". Leaving on the due date itself suppresses the line, leaving one day
    // later does not.
    const MeaslesCase cases[] = {
        // Under one on the reference date: due on the first birthday, window 30 days.
        {"first birthday in 29 days", D(2025, 4, 13), D(2025, 9, 1), none, "N6", "K", none, none, none, none,
         "1. Masernimpfung in 29 Tagen fällig#Nachweis anfordern#O"},
        {"first birthday in 30 days", D(2025, 4, 14), D(2025, 9, 1), none, "", "K", none, none, none, none,
         ""},
        {"first birthday today", D(2025, 3, 15), D(2025, 9, 1), none, "N6", "K", none, none, none, none,
         "1. Masernimpfung seit 0 Tagen überfällig#Keine Betreuung des Kindes erlaubt#R"},
        {"leaves on the due date", D(2025, 4, 13), D(2025, 9, 1), D(2026, 4, 13), "N6", "K", none, none, none,
         none, ""},
        {"leaves the day after", D(2025, 4, 13), D(2025, 9, 1), D(2026, 4, 14), "N6", "K", none, none, none,
         none, "1. Masernimpfung in 29 Tagen fällig#Nachweis anfordern#O"},
        // One on the reference date: due on it, no window and no leaving condition.
        {"one, reference past", D(2024, 6, 1), D(2025, 9, 1), D(2025, 10, 1), "N6", "K", none, none, none,
         none, "1. Masernimpfung seit 195 Tagen überfällig#Keine Betreuung des Kindes erlaubt#R"},
        {"one, reference ahead", D(2025, 3, 1), D(2026, 5, 1), none, "", "K", none, none, none, none,
         "1. Masernimpfung in 47 Tagen fällig#Nachweis anfordern#O"},
        // Two or more: due on the reference date, window 60 days (14.05.2026).
        {"two, 59 days ahead", D(2023, 1, 1), D(2026, 5, 13), none, "N6", "K", none, none, none, none,
         "2. Masernimpfung in 59 Tagen fällig#Nachweis anfordern#O"},
        {"two, 60 days ahead", D(2023, 1, 1), D(2026, 5, 14), none, "N6", "K", none, none, none, none, ""},
        {"two, due today", D(2023, 1, 1), D(2026, 3, 15), none, "N6", "M", none, none, none, none,
         "Nachweis zum Masernschutz seit 0 Tagen überfällig#Keine Beschäftigung erlaubt#R"},
        // Admitted before the law: reference is the proof deadline, and the consequence
        // is the report to the health office.
        {"admitted 2019", D(2018, 1, 1), D(2019, 9, 1), none, "N6", "K", none, none, none, none,
         "Nachweis zum Masernschutz seit 1322 Tagen überfällig#Meldung an Gesundheitsamt#O"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getMasernStatusInfoNeu(c.birth, c.admission, c.leaving, c.code, c.area, c.vacc1, c.vacc2,
                                         c.contra, c.report),
                  QString::fromUtf8(c.expected))
            << c.what;

    // Set only after the table, whose last row relies on the deadline used without this option:
    // 1322 days before today is 01.08.2022. With 01.04.2026 the same child is due in 17 days,
    // inside the 60-day window, so the result turns from overdue to a request for the proof. The
    // context belongs to this one test, so the option does not reach others.
    ctx.setOption("dfristmasernnachweis", D(2026, 4, 1));
    EXPECT_EQ(getMasernStatusInfoNeu(D(2018, 1, 1), D(2019, 9, 1), none, "N6", "K", none, none, none, none),
              QString::fromUtf8("2. Masernimpfung in 17 Tagen fällig#Nachweis anfordern#O"));
}

// Differs from the current rule in several results: an upcoming due date has the letter G instead
// of O, a given proof carries no letter at all, and N1 is judged by age instead of leading to a
// report to the health office.
TEST_F(Measles, OlderRule)
{
    const QDate none;
    // J1 suffices for a child admitted at one, but for one admitted at three the proof is overdue
    // from admission: 01.03.2026 to 15.03.2026 is 14 days. The window is 60 days even for the
    // first birthday, so a birth on 01.05.2025 is reported with 47 days left and one on
    // 14.05.2025, exactly 60 days, is not.
    struct Case
    {
        const char *what;
        QDate birth, admission, leaving;
        const char *code;
        const char *expected;
    } cases[] = {
        {"no admission", D(2024, 1, 1), none, none, "J2", ""},
        {"born 1970", D(1970, 5, 5), D(2025, 9, 1), none, "",
         "Keine Nachweispflicht, da vor dem 1. Januar 1971 geboren##W"},
        {"J2", D(2023, 1, 1), D(2025, 9, 1), none, "J2",
         "Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG erbracht"},
        {"J1 admitted at one", D(2024, 6, 1), D(2025, 9, 1), none, "J1",
         "Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG erbracht"},
        {"J1 admitted at three", D(2023, 1, 1), D(2026, 3, 1), none, "J1",
         "Nachweis zum Masernschutz seit 14 Tagen überfällig#Keine Betreuung des Kindes erlaubt#R"},
        {"under one, window 60 days", D(2025, 5, 1), D(2025, 9, 1), none, "N1",
         "1. Masernimpfung in 47 Tagen fällig#Nachweis anfordern#G"},
        {"under one, outside the window", D(2025, 5, 14), D(2025, 9, 1), none, "N1", ""},
        {"one on the reference date", D(2024, 6, 1), D(2025, 9, 1), none, "N13",
         "1. Masernimpfung seit 195 Tagen überfällig#Keine Betreuung des Kindes erlaubt#R"},
        {"two, 59 days ahead", D(2023, 1, 1), D(2026, 5, 13), none, "N2",
         "2. Masernimpfung in 59 Tagen fällig#Nachweis anfordern#G"},
        {"two, left before", D(2023, 1, 1), D(2026, 5, 13), D(2026, 5, 1), "N2", ""},
    };
    // This rule takes no vaccination, contraindication or report dates; the area is "K"
    // throughout, so the consequence for staff is not covered here.
    for (const auto &c : cases)
        EXPECT_EQ(getMasernStatusInfo(c.birth, c.admission, c.leaving, c.code, "K"),
                  QString::fromUtf8(c.expected))
            << c.what;
}
