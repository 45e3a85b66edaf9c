/*
 * Works out the status line for a person's measles proof from the birth, admission and leaving
 * dates and the stored code. Both public functions first sort out missing dates and people born
 * before the obligation, then codes that settle the matter, and last compute a due date from the
 * age on a reference date. getMasernStatusInfoNeu() also weighs vaccination, contraindication and
 * report dates, while getMasernStatusInfo() manages with code and admission. The result is main
 * text, hint and colour letter joined by #, so none of the texts may contain a # of its own.
 */
#include "children/masernschutz.h"

#include "util/appcontext.h"
#include "util/options.h"

#include <QStringList>
#include <algorithm>

namespace kita {

// The year difference counts one too many until the birthday is reached: born 29 February 2020, a
// child is 0 on 28 February 2021 and 1 on 1 March. Both dates must be valid, which the callers
// check beforehand.
int completedYears(const QDate &birth, const QDate &day)
{
    int years = day.year() - birth.year();
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

namespace {

int ageOn(const QDate &birth, const QDate &day)
{
    return completedYears(birth, day);
}

QString days(const QDate &a, const QDate &b)
{
    // The sign is dropped because the surrounding text already says whether the date lies ahead
    // ("in") or behind ("seit").
    return QString::number(qAbs(a.daysTo(b)));
}

// The first day under the new rule: an admission on 1 March 2020 itself already leads to refusal
// instead of a report.
const QDate kMeaslesLawStart(2020, 3, 1);
// The last birth date without obligation, compared with <=, so someone born on 1 January 1971 has
// to give proof.
const QDate kBornBeforeObligation(1970, 12, 31);

// The reference date for people admitted before the law; an option that holds no valid date falls
// back to 1 August 2022.
QDate proofDeadline()
{
    const QDate d = opt::dfristmasernnachweis.value().toDate();
    return d.isValid() ? d : QDate(2022, 8, 1);
}

// Supplies hint and colour together, beginning with # so that it can be appended directly to a
// main text.
QString reportPart(const QDate &reportDate)
{
    QString t = QStringLiteral("#Meldung an Gesundheitsamt");
    if (reportDate.isValid())
        t += QStringLiteral(" erfolgte am ") + reportDate.toString(QStringLiteral("dd.MM.yyyy"));
    return t + QStringLiteral("#O");
}

// What a missing proof means: before the law applied a report to the health office,
// since then no care (or, for staff, no employment).
QString refusalPart(const QDate &admission, const QString &area, const QDate &reportDate)
{
    if (admission < kMeaslesLawStart)
        return reportPart(reportDate);
    // Any area other than "M" gets the wording for children.
    if (area.trimmed() == u"M")
        return QStringLiteral("#Keine Beschäftigung erlaubt#R");
    return QStringLiteral("#Keine Betreuung des Kindes erlaubt#R");
}

const QString kNoObligation = QStringLiteral("Keine Nachweispflicht, da vor dem 1. Januar 1971 geboren##W");
const QString kProofGiven = QStringLiteral("Nachweis zum Masernschutz gemäß § 20 Absatz 9 IfSG ");

} // namespace

QString getMasernStatusInfoNeu(const QDate &birth, const QDate &admission, const QDate &leaving,
                               const QString &code, const QString &area, const QDate &vaccination1,
                               const QDate &vaccination2, const QDate &contraindicationUntil,
                               const QDate &reportDate)
{
    if (!birth.isValid() || !admission.isValid())
        return QString();
    if (birth <= kBornBeforeObligation)
        return kNoObligation;

    const QDate today = appContext().today();
    // Only the first criterion decides: "J0-12" and "J0J2" are both handled as J0. The sub-items
    // are not read here, as the vaccination dates carry that information.
    const QString status = code.trimmed().left(2);
    const QString refusal = refusalPart(admission, area, reportDate);
    const bool has1 = vaccination1.isValid();
    const bool has2 = vaccination2.isValid();
    const QString fulfilledNow = kProofGiven + QStringLiteral("derzeit erbracht##G");

    // Due up to and including the date, overdue after it.
    auto dueUntil = [&](const QDate &due, const QString &what) {
        // On the due day itself the text still says "in 0 Tagen"; the refusal starts the day
        // after.
        if (today <= due)
            return what + QStringLiteral(" in ") + days(today, due) +
                   QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
        return QStringLiteral("Nachweis zur ") + what + QStringLiteral(" seit ") + days(today, due) +
               QStringLiteral(" Tagen überfällig!") + refusal;
    };

    const int age = ageOn(birth, today);
    // Each vaccination may be proved up to one month after the birthday: born 10 January 2021, the
    // first is due on 10 February 2022 and the second on 10 February 2023.
    const QDate d1 = birth.addYears(1).addMonths(1);
    const QDate d2 = birth.addYears(2).addMonths(1);

    if (status == u"J0") {
        // Under one year J0 is enough by itself, at one the first date is needed, and from two on
        // only the second date counts.
        if (age < 1 || (age == 1 && has1) || (age > 1 && has2))
            return fulfilledNow;
        if (age == 1)
            return dueUntil(d1, QStringLiteral("1. Masernimpfung"));
        return dueUntil(d2, QStringLiteral("2. Masernimpfung"));
    }
    if (status == u"J1") {
        // J1 holds without further dates until the second birthday.
        if (age > 1 && !has2)
            return dueUntil(d2, QStringLiteral("2. Masernimpfung"));
        return fulfilledNow;
    }
    // A J4 without an end date skips this block and counts as lasting proof further down.
    if (status == u"J4" && contraindicationUntil.isValid()) {
        // The proof is asked for once the contraindication ends in 29 days or fewer or has already
        // ended, unless a second vaccination is recorded.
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
    if (status.startsWith(u'J'))
        return kProofGiven + QStringLiteral("erbracht##G");
    static const QStringList noProof = {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N4"),
                                        QStringLiteral("N7"), QStringLiteral("N8")};
    // N6 is not in the list and, like an empty code, goes on to the due dates below.
    if (noProof.contains(status))
        return QStringLiteral("Kein Nachweis zum Masernschutz erbracht") + reportPart(reportDate);

    // No decision yet: the proof is due from the reference date on.
    const QDate reference = admission >= kMeaslesLawStart ? admission : proofDeadline();
    // The age on the reference date, not today's, selects the vaccination: born 1 June 2021 and
    // admitted 1 September 2022 gives 1, so the first one is due on admission.
    const int ageAtReference = ageOn(birth, reference);
    // Nothing is asked for that falls due on or after the leaving date; without a leaving date
    // there is no such limit.
    auto beforeLeaving = [&](const QDate &due) { return !leaving.isValid() || due < leaving; };
    auto firstVaccination = [&](const QDate &due) {
        // Unlike dueUntil, the due day itself already counts as overdue here ("seit 0 Tagen").
        if (due <= today)
            return QStringLiteral("1. Masernimpfung seit ") + days(today, due) +
                   QStringLiteral(" Tagen überfällig") + refusal;
        return QStringLiteral("1. Masernimpfung in ") + days(today, due) +
               QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
    };
    if (ageAtReference < 1) {
        const QDate due = birth.addYears(1);
        // Silent until 29 days before the first birthday, since the comparison is strict.
        if (beforeLeaving(due) && due < today.addDays(30))
            return firstVaccination(due);
        return QString();
    }
    // No lead time and no leaving date apply here, so the line appears however far off the
    // reference date is.
    if (ageAtReference == 1)
        return firstVaccination(reference);
    const QDate due = std::max(reference, birth.addYears(2));
    if (beforeLeaving(due) && due < today.addDays(60)) {
        if (due <= today)
            return QStringLiteral("Nachweis zum Masernschutz seit ") + days(today, due) +
                   QStringLiteral(" Tagen überfällig") + refusal;
        return QStringLiteral("2. Masernimpfung in ") + days(today, due) +
               QStringLiteral(" Tagen fällig#Nachweis anfordern#O");
    }
    return QString();
}

// The fulfilled text has no # parts here; masernFarbe() then takes green from the J code.
QString getMasernStatusInfo(const QDate &birth, const QDate &admission, const QDate &leaving,
                            const QString &code, const QString &area)
{
    if (!birth.isValid() || !admission.isValid())
        return QString();
    if (birth <= kBornBeforeObligation)
        return kNoObligation;
    const QString status = code.trimmed();
    const bool j1 = status == u"J1";
    // A bare J1 is no lasting proof for someone admitted at two or older and goes on to the due
    // date. "J1-2" does not equal "J1" and is accepted at any age.
    if (status.startsWith(u'J') && !(j1 && ageOn(birth, admission) >= 2))
        return kProofGiven + QStringLiteral("erbracht");

    const QDate today = appContext().today();
    // No report date is known here, so for early admissions the hint names the report without
    // saying when it was made.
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
        // The lead time is up to 59 days here, against 29 in getMasernStatusInfoNeu().
        if (beforeLeaving(due) && due < today.addDays(60))
            return firstVaccination(due);
        return QString();
    }
    if (ageAtReference == 1 && !j1)
        return firstVaccination(reference);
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
