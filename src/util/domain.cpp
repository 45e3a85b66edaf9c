/*
 * Looks up yearly funding figures, sorts booking kinds, turns style names into colour numbers and
 * words a person's measles-protection status. The funding getters share byYear, and the two that
 * return money let a context option replace the table figure. Both status functions first settle
 * invalid dates and exempt births, then the codes that decide the case, and at last derive a due
 * date from birth and admission. The hints they append come from refusalPart and reportPart, which
 * bring their own "#" separators. Today and the options are read from appContext() anew on each
 * call.
 */
#include "util/domain.h"

#include "util/appcontext.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace kita {

namespace {

struct YearCents
{
    // Rows must ascend without gaps, because byYear takes the first and last row as the limits of
    // the covered range.
    int year;
    qint64 cents;
};

// Base value per year of the funding law, in cents; years after the last row keep the
// value of the year after it (kBasisLater), years before the first the earlier value.
constexpr YearCents kBasis[] = {
    {2007, 78726},  {2008, 82952},  {2009, 84827},  {2010, 87917},  {2011, 90292},
    {2012, 91922},  {2013, 94926},  {2014, 94926},  {2015, 105908}, {2016, 110448},
    {2017, 112835}, {2018, 116165}, {2019, 119793}, {2020, 122911}, {2021, 123703},
    {2022, 128848}, {2023, 137588}, {2024, 145898}, {2025, 152162},
};
constexpr qint64 kBasisEarlier = 76871;
constexpr qint64 kBasisLater = 156388;

// Years before 2012 fall to kBonusEarlier, so they give no bonus unless the option sets one.
constexpr YearCents kBonus[] = {
    {2012, 1208}, {2013, 5300}, {2014, 5300}, {2015, 5564}, {2016, 5803}, {2017, 5928}, {2018, 6103},
    {2019, 6293}, {2020, 6457}, {2021, 6499}, {2022, 6769}, {2023, 7228}, {2024, 7665}, {2025, 7994},
};
constexpr qint64 kBonusEarlier = 0;
// The figure given for the years after 2025; far above the trend of the table, kept as
// published until a corrected one is known.
constexpr qint64 kBonusLater = 26801;

struct YearFactor
{
    int year;
    double factor;
};
// Years up to 2010 give 0.0 and years from 2026 on 0.303; unlike the money figures, these have no
// overriding option.
constexpr YearFactor kAusbau[] = {
    {2011, 0.54},  {2012, 0.737}, {2013, 0.737}, {2014, 0.737}, {2015, 0.539},
    {2016, 0.616}, {2017, 0.650}, {2018, 0.732}, {2019, 0.503}, {2020, 0.523},
    {2021, 0.525}, {2022, 0.436}, {2023, 0.384}, {2024, 0.368}, {2025, 0.288},
};
constexpr double kAusbauEarlier = 0.0;
constexpr double kAusbauLater = 0.303;

// The member pointer picks the column, so one search serves both row types. In kBasis, 2006 lies
// before the first row and gives 76871, 2023 finds 137588, and 2030 gives 156388.
template <typename Row, std::size_t N, typename T>
T byYear(const Row (&table)[N], int year, T earlier, T later, T Row::*field)
{
    if (year < table[0].year)
        return earlier;
    if (year > table[N - 1].year)
        return later;
    for (const Row &r : table)
        if (r.year == year)
            return r.*field;
    return earlier; // the tables have no gaps
}

// Zero stands for "not set", so an option can replace a figure but cannot force it to 0.
Money overrideOr(const char *option, Money value)
{
    const Money o = appContext().option(QString::fromLatin1(option)).toMoney();
    return o.isZero() ? value : o;
}

// The whole trimmed value must match, case included: " K " counts as "K", while "k" and "KP" do
// not.
bool isOneOf(const QString &art, std::initializer_list<const char16_t *> kinds)
{
    const QString a = art.trimmed();
    return std::any_of(kinds.begin(), kinds.end(), [&](const char16_t *k) { return a == QStringView(k); });
}

// ---- measles protection ----

int ageOn(const QDate &birth, const QDate &day)
{
    // Counts completed years, so the year difference drops by one until the birthday is reached.
    // Born 10 May 2020, a child is 1 on 9 May 2022 and 2 on the day after. A birth on 29 February
    // completes its year on 1 March in ordinary years.
    int years = day.year() - birth.year();
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

QString days(const QDate &a, const QDate &b)
{
    // The sign is dropped so that the same helper serves "in N Tagen" and "seit N Tagen"; the
    // caller has already compared the dates to choose the wording.
    return QString::number(qAbs(a.daysTo(b)));
}

// Admissions from this day on are judged by their own date, earlier ones by proofDeadline().
const QDate kMeaslesLawStart(2020, 3, 1);
// The last exempt birth date, itself included, hence the "<=" where it is compared.
const QDate kBornBeforeObligation(1970, 12, 31);

QDate proofDeadline()
{
    // An option that is unset or holds no valid date falls back to 1 August 2022.
    const QDate d = appContext().option(QStringLiteral("dfristmasernnachweis")).toDate();
    return d.isValid() ? d : QDate(2022, 8, 1);
}

QString reportPart(const QDate &reportDate)
{
    // The leading "#" closes the main text and the "#O" below adds the colour, so the result can
    // be appended directly to a sentence.
    QString t = QStringLiteral("#Meldung an Gesundheitsamt");
    if (reportDate.isValid())
        t += QStringLiteral(" erfolgte am ") + reportDate.toString(QStringLiteral("dd.MM.yyyy"));
    return t + QStringLiteral("#O");
}

// What a missing proof means: before the law applied a report to the health office,
// since then no care (or, for staff, no employment).
QString refusalPart(const QDate &admission, const QString &area, const QDate &reportDate)
{
    // The report date has an effect only in this branch; for admissions from the law's start on it
    // is ignored.
    if (admission < kMeaslesLawStart)
        return reportPart(reportDate);
    if (area.trimmed() == u"M")
        return QStringLiteral("#Keine Beschäftigung erlaubt#R");
    return QStringLiteral("#Keine Betreuung des Kindes erlaubt#R");
}

// The doubled "#" leaves the hint empty, so that the colour letter keeps its third place.
const QString kNoObligation = QStringLiteral("Keine Nachweispflicht, da vor dem 1. Januar 1971 geboren##W");
const QString kProofGiven = QStringLiteral("Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG ");

} // namespace

Money getBasisWert(int year)
{
    // The option knows no year, so once set it replaces the figure for every year asked for.
    // Without it, 2024 gives 145898 cents.
    const qint64 cents = byYear(kBasis, year, kBasisEarlier, kBasisLater, &YearCents::cents);
    return overrideOr("nsollbasiswert", Money::fromCents(cents));
}

Money getQualitaetsBonus(int year)
{
    const qint64 cents = byYear(kBonus, year, kBonusEarlier, kBonusLater, &YearCents::cents);
    return overrideOr("nsollqualitaetsbonus", Money::fromCents(cents));
}

double getAusbaufaktor(int year)
{
    return byYear(kAusbau, year, kAusbauEarlier, kAusbauLater, &YearFactor::factor);
}

bool isStandardBuchung(const QString &art)
{
    return isOneOf(art, {u"0"});
}
bool isAlternativBuchung(const QString &art)
{
    return isOneOf(art, {u"A", u"B"});
}
bool isKurzzeitBuchung(const QString &art)
{
    return isOneOf(art, {u"K", u"P"});
}
bool isFerienBuchung(const QString &art)
{
    return isOneOf(art, {u"F", u"G", u"H"});
}
bool isKurzzeitOrFerienBuchung(const QString &art)
{
    return isKurzzeitBuchung(art) || isFerienBuchung(art);
}
bool isBasisBuchung(const QString &art)
{
    // Overlaps with the standard and short-time kinds: "K" is both short-time and basis, so these
    // tests must not be treated as exclusive.
    return isOneOf(art, {u"0", u"K", u"P"});
}

int getColorByName(const QString &name)
{
    struct Row
    {
        const char16_t *name;
        int r, g, b;
    };
    static constexpr Row rows[] = {
        {u"ROT", 255, 0, 0},      {u"GELB", 255, 255, 0},    {u"GRUEN", 153, 255, 153},
        {u"PLUS", 153, 255, 153}, {u"MINUS", 255, 102, 102}, {u"ORANGE", 255, 128, 0},
        {u"SUM", 255, 255, 204},  {u"LAND", 211, 255, 211},
    };
    // Names match in any case and with blanks around them, because the rows are in capitals.
    const QString n = name.trimmed().toUpper();
    int r = 255, g = 255, b = 255;
    for (const Row &row : rows) {
        if (n == QStringView(row.name)) {
            r = row.r;
            g = row.g;
            b = row.b;
            break;
        }
    }
    // Red sits in the lowest byte: ORANGE gives 255 + 256 * 128 + 0 = 33023, and the white default
    // gives 16777215.
    return r + 256 * g + 65536 * b;
}

QString getMasernStatusInfoNeu(const QDate &birth, const QDate &admission, const QDate &leaving,
                               const QString &code, const QString &area, const QDate &vaccination1,
                               const QDate &vaccination2, const QDate &contraindicationUntil,
                               const QDate &reportDate)
{
    if (!birth.isValid() || !admission.isValid())
        return QString();
    // Tested before the code, so an exempt person gets this answer even with a code that stands
    // for a missing proof.
    if (birth <= kBornBeforeObligation)
        return kNoObligation;

    const QDate today = appContext().today();
    const QString status = code.trimmed().left(2);
    // Built once up front, since each overdue text below ends with the same consequence.
    const QString refusal = refusalPart(admission, area, reportDate);
    const bool has1 = vaccination1.isValid();
    const bool has2 = vaccination2.isValid();
    const QString fulfilledNow = kProofGiven + QStringLiteral("derzeit erbracht##G");

    // Due up to and including the date, overdue after it.
    auto dueUntil = [&](const QDate &due, const QString &what) {
        // The due day itself still counts as due and reads "in 0 Tagen"; the refusal follows from
        // the next day on.
        if (today <= due)
            return what + QStringLiteral(" in ") + days(today, due) +
                   QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
        return QStringLiteral("Nachweis zur ") + what + QStringLiteral(" seit ") + days(today, due) +
               QStringLiteral(" Tagen überfällig!") + refusal;
    };

    const int age = ageOn(birth, today);
    // The limits are 13 and 25 months after birth, a month of grace past each birthday. Born 10
    // March 2022 gives 10 April 2023 and 10 April 2024.
    const QDate d1 = birth.addYears(1).addMonths(1);
    const QDate d2 = birth.addYears(2).addMonths(1);

    if (status == u"J0") {
        // Age today decides which date is needed: none before the first birthday, the first
        // vaccination at age one, the second from two on. From two on a first vaccination alone
        // does not help.
        if (age < 1 || (age == 1 && has1) || (age > 1 && has2))
            return fulfilledNow;
        if (age == 1)
            return dueUntil(d1, QStringLiteral("1. Masernimpfung"));
        return dueUntil(d2, QStringLiteral("2. Masernimpfung"));
    }
    if (status == u"J1") {
        // The first vaccination is taken as proven by the code, so vaccination1 is not looked at;
        // before the second birthday nothing more is asked.
        if (age > 1 && !has2)
            return dueUntil(d2, QStringLiteral("2. Masernimpfung"));
        return fulfilledNow;
    }
    if (status == u"J4" && contraindicationUntil.isValid()) {
        // A contraindication ending in 30 days or more still counts as proof, one ending in 29
        // days already asks for a new one. A second vaccination makes the end date irrelevant.
        if (contraindicationUntil < today.addDays(30) && !has2) {
            // The texts of this case have no ordinal.
            if (today <= contraindicationUntil)
                return QStringLiteral("Nachweis zur Masernimpfung in ") + days(today, contraindicationUntil) +
                       QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
            return QStringLiteral("Nachweis zur Masernimpfung seit ") + days(today, contraindicationUntil) +
                   QStringLiteral(" Tagen überfällig!") + refusal;
        }
        return kProofGiven + (has2 ? QString() : QStringLiteral("derzeit ")) + QStringLiteral("erbracht##G");
    }
    // Catches the remaining J codes, and also J4 without a valid end date, which is then taken as
    // proof without a time limit.
    if (status.startsWith(u'J'))
        return kProofGiven + QStringLiteral("erbracht##G");
    static const QStringList noProof = {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N4"),
                                        QStringLiteral("N7"), QStringLiteral("N8")};
    if (noProof.contains(status))
        return QStringLiteral("Kein Nachweis zum Masernschutz erbracht") + reportPart(reportDate);

    // No decision yet: the proof is due from the reference date on.
    const QDate reference = admission >= kMeaslesLawStart ? admission : proofDeadline();
    // Age on the reference date, not today, selects the case below, so the case does not change as
    // the child grows older.
    const int ageAtReference = ageOn(birth, reference);
    // Nothing is asked for when the due date falls on or after the leaving date; without a leaving
    // date the care is taken as open-ended.
    auto beforeLeaving = [&](const QDate &due) { return !leaving.isValid() || due < leaving; };
    auto firstVaccination = [&](const QDate &due) {
        // Unlike in dueUntil, the due day itself already counts as overdue here ("seit 0 Tagen").
        if (due <= today)
            return QStringLiteral("1. Masernimpfung seit ") + days(today, due) +
                   QStringLiteral(" Tagen überfällig") + refusal;
        return QStringLiteral("1. Masernimpfung in ") + days(today, due) +
               QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
    };
    if (ageAtReference < 1) {
        const QDate due = birth.addYears(1);
        // The reminder starts 29 days ahead; until then the status stays empty.
        if (beforeLeaving(due) && due < today.addDays(30))
            return firstVaccination(due);
        return QString();
    }
    if (ageAtReference == 1)
        return firstVaccination(reference);
    const QDate due = std::max(reference, birth.addYears(2));
    // The window here is 60 days, not 30 as for the first vaccination.
    if (beforeLeaving(due) && due < today.addDays(60)) {
        if (due <= today)
            return QStringLiteral("Nachweis zum Masernschutz seit ") + days(today, due) +
                   QStringLiteral(" Tagen überfällig") + refusal;
        return QStringLiteral("2. Masernimpfung in ") + days(today, due) +
               QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
    }
    return QString();
}

QString getMasernStatusInfo(const QDate &birth, const QDate &admission, const QDate &leaving,
                            const QString &code, const QString &area)
{
    if (!birth.isValid() || !admission.isValid())
        return QString();
    if (birth <= kBornBeforeObligation)
        return kNoObligation;
    const QString status = code.trimmed();
    const bool j1 = status == u"J1";
    // Any J code counts as proof, except J1 for a child who was at least two at admission, as the
    // second vaccination is then needed. The whole trimmed code is compared with "J1", not its
    // first two characters.
    if (status.startsWith(u'J') && !(j1 && ageOn(birth, admission) >= 2))
        return kProofGiven + QStringLiteral("erbracht");

    const QDate today = appContext().today();
    // There is no report date among the parameters, so the hint about the health office appears
    // without "erfolgte am".
    const QString refusal = refusalPart(admission, area, QDate());
    const QDate reference = admission >= kMeaslesLawStart ? admission : proofDeadline();
    const int ageAtReference = ageOn(birth, reference);
    auto beforeLeaving = [&](const QDate &due) { return !leaving.isValid() || due < leaving; };
    auto firstVaccination = [&](const QDate &due) {
        if (due <= today)
            return QStringLiteral("1. Masernimpfung seit ") + days(today, due) +
                   QStringLiteral(" Tagen überfällig") + refusal;
        return QStringLiteral("1. Masernimpfung in ") + days(today, due) +
               QStringLiteral(" Tagen fällig#Nachweis anfordern#G");
    };
    if (ageAtReference < 1 && !j1) {
        const QDate due = birth.addYears(1);
        if (beforeLeaving(due) && due < today.addDays(60))
            return firstVaccination(due);
        return QString();
    }
    if (ageAtReference == 1 && !j1)
        return firstVaccination(reference);
    // The later of the two dates counts, so proof of the second vaccination is not demanded before
    // the second birthday.
    const QDate due = std::max(reference, birth.addYears(2));
    if (beforeLeaving(due) && due < today.addDays(60)) {
        if (due <= today)
            return QStringLiteral("Nachweis zum Masernschutz seit ") + days(today, due) +
                   QStringLiteral(" Tagen überfällig") + refusal;
        return QStringLiteral("2. Masernimpfung in ") + days(today, due) +
               QStringLiteral(" Tagen fällig#Nachweis anfordern#G");
    }
    return QString();
}

} // namespace kita
