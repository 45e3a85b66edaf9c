/*
 * Turns the employments of a staff member into drawable bars and supplies the kind letters,
 * colours and German texts around them. employmentBars() first asks employmentsOverlap() whether
 * layers are needed, then gives an employment its kind, its layer through getqualiidx() and its
 * texts. Both functions take the end of an employment from lastEnd(), so the overlap test and the
 * drawn bars agree. Nothing is kept between calls, and the caller must pass the list with the
 * latest begin first.
 */
#include "ui/stafflinelogic.h"

#include "util/dates.h"
#include "util/strings.h"
#include "util/value.h"

#include <functional>

namespace kita {

int StaffMonthValues::getqualiidx(const QString &kind) const
{
    const QString k = kind == u"E" ? QStringLiteral("F") : kind;
    // A kind that does not occur gives indexOf() -1, hence 0, which is raised to 1. With cmabquali
    // "FZA", "Z" gives 2, "E" counts as "F" and gives 1, and "S" gives 1 as well.
    return k.isEmpty() ? 1 : qMax(1, int(cmabquali.indexOf(k)) + 1);
}

QString getAnstellFEZ(const QString &q)
{
    const QString u = q.trimmed().toUpper();
    // The length test is needed because contains() looks for substrings: "AE" would match the
    // first list, and an empty text would match too.
    if (u.size() != 1)
        return QString();
    // Input and result letters are separate sets: qualification "A" gives kind "F", while kind "A"
    // comes from qualification "T".
    if (QStringLiteral("AESHP").contains(u))
        return QStringLiteral("F");
    if (QStringLiteral("GBKO").contains(u))
        return QStringLiteral("E");
    if (u == u"Z")
        return QStringLiteral("Z");
    if (u == u"Y")
        return QStringLiteral("S");
    if (u == u"T")
        return QStringLiteral("A");
    return QString();
}

Rgb getanstellcolor(const QString &kind)
{
    if (kind == u"F")
        return Rgb{51, 255, 51};
    if (kind == u"E")
        return Rgb{255, 255, 51};
    if (kind == u"Z")
        return Rgb{255, 204, 51};
    if (kind == u"S")
        return Rgb{204, 204, 51};
    if (kind == u"A")
        return Rgb{200, 180, 180};
    if (kind == u"B")
        return Rgb{242, 223, 196};
    // Kind "W" from employmentBars() has no colour of its own and ends here, as does an empty
    // kind.
    return Rgb{200, 220, 225};
}

QString getfoerderinfo(const QString &status)
{
    static const struct
    {
        const char *status;
        const char *text;
    } texts[] = {
        {"FB", "Förderung (Anstellungsbeginn)"},
        {"FM", "Förderung (Monatsprinzip)"},
        {"FW", "Förderung (Arbeitstage >= Hälfte der Betriebstage des Monats)"},
        {"F1", "Förderung erster Monat über Anstellungsende hinaus"},
        {"F2", "Förderung zweiter Monat über Anstellungsende hinaus"},
        {"F4", "Förderung (durchgehende Fehlzeit über 42 Kalendertage wird in diesem Monat erreicht)"},
        {"FL", "Förderung letzter Monat der Anstellung"},
        {"F", "Förderung"},
        {"K0",
         "Keine Berücksichtigung in Anstellungsschlüssel/FKQ (weiterhin keine Arbeitstage in diesem Monat)"},
        {"K1", "Keine Berücksichtigung in Anstellungsschlüssel/FKQ für ersten Monat der Anstellung gesetzt."},
        {"K2",
         "Keine Berücksichtigung in Anstellungsschlüssel/FKQ für zweiten Monat der Anstellung gesetzt."},
        {"K4", "Keine Berücksichtigung in Anstellungsschlüssel/FKQ (weniger Arbeitstage als Hälfte der "
               "Betriebstage des Monats)"},
        {"KB", "Keine Berücksichtigung in Anstellungsschlüssel/FKQ (weniger Arbeitstage als Hälfte der "
               "Betriebstage des Monats)"},
    };
    // The whole code must match, case included, so "F" does not catch "FB" and the order of the
    // rows does not matter.
    for (const auto &t : texts)
        if (status == QLatin1String(t.status))
            return QString::fromUtf8(t.text);
    return QString();
}

namespace {

QDate lastEnd(const StaffEmployment &e, const QDate &rangeEnd)
{
    return getLastEnd(e.end, getLastEnd(e.leave, rangeEnd));
}

} // namespace

bool employmentsOverlap(const QList<StaffEmployment> &latestFirst, const QDate &rangeEnd)
{
    // Comparing neighbours is enough because the begins fall along the list: an end past some
    // later begin is also past the nearer one. The comparison is strict, so an end on the very day
    // of the next begin is no overlap.
    for (qsizetype i = 1; i < latestFirst.size(); ++i) {
        const QDate laterBegin = latestFirst.at(i - 1).begin;
        if (laterBegin.isValid() && lastEnd(latestFirst.at(i), rangeEnd) > laterBegin)
            return true;
    }
    return false;
}

QString periodText(const QDate &begin, const QDate &end)
{
    if (!end.isValid())
        return QStringLiteral(" am ") + fd4(begin);
    return QStringLiteral(" vom ") + fd4(begin) + QStringLiteral(" bis ") + fd4(end);
}

QList<StaffEmploymentBar> employmentBars(const QList<StaffEmployment> &latestFirst, const QDate &rangeEnd,
                                         const StaffMonthValues &values,
                                         const std::function<QString(const QString &)> &qualiName)
{
    QList<StaffEmploymentBar> bars;
    // Decided over the full list, including employments without hours that the loop below skips.
    const bool layered = employmentsOverlap(latestFirst, rangeEnd);
    for (const StaffEmployment &e : latestFirst) {
        if (!e.begin.isValid() || e.hours == 0)
            continue;
        StaffEmploymentBar b;
        b.begin = e.begin;
        b.end = lastEnd(e, rangeEnd);
        QString text;
        // Tested first, so a staff bonus gets "B" even when cmabquali is empty. The length test
        // again rules out substrings such as "NW".
        if (e.staffBonus && QStringLiteral("NWDJF").contains(e.qualification.trimmed().toUpper()) &&
            e.qualification.trimmed().size() == 1) {
            text = QStringLiteral("Anstellung zum Personalbonus");
            b.kind = QStringLiteral("B");
        } else if (values.cmabquali.isEmpty()) {
            text = QStringLiteral("Sonstige Anstellung");
            b.kind = QStringLiteral("W");
        } else {
            text = QStringLiteral("Anstellung");
            b.kind = getAnstellFEZ(e.qualification);
        }
        b.layer = b.kind == u"W" ? 1 : values.getqualiidx(b.kind);
        // Without overlap one layer is enough, and an unknown qualification is still drawn, as
        // "W". With overlap its kind stays empty and the employment gets no bar.
        if (!layered) {
            b.layer = 1;
            if (b.kind.isEmpty())
                b.kind = QStringLiteral("W");
        }
        if (b.kind.isEmpty())
            continue;
        const QString hours = ntostr(Value(e.hours));
        // Uses the stored end, not b.end: an open employment reads "ab" its begin although its bar
        // has an end.
        b.tooltip =
            text +
            (e.end.isValid() ? QStringLiteral(" von ") + fd4(e.begin) + QStringLiteral(" bis ") + fd4(e.end)
                             : QStringLiteral(" ab ") + fd4(e.begin)) +
            QStringLiteral(" mit ") + hours + QStringLiteral(" Std.");
        const QString name = qualiName ? qualiName(e.qualification) : QString();
        if (!name.isEmpty())
            b.tooltip += QStringLiteral(" als ") + name;
        b.caption = hours + QStringLiteral(" Std.");
        bars << b;
    }
    return bars;
}

} // namespace kita
