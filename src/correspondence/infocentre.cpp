/*
 * Works out what the info centre shows: the grid for its area, day distances in words, birthdays
 * near today, and the reminders. The functions keep no state and take today's date as an argument,
 * so the same input gives the same result. birthdayInWindow() builds on birthdayDistance(), which
 * in turn uses birthdayIn().
 */
#include "correspondence/infocentre.h"

#include "correspondence/hooks.h"

#include <algorithm>

namespace kita {

InfoCentreLayout infoCentreLayout(int width, int height, int colunit, int rowunit)
{
    InfoCentreLayout l;
    // The units are raised to at least 1 to avoid a division by zero. A width of 700 with a unit
    // of 300 gives 2 columns; a tiny area still gives 1.
    l.ncols = std::clamp(width / std::max(colunit, 1), 1, 3);
    l.nrows = std::clamp(height / std::max(rowunit, 1), 1, l.ncols == 3 ? 4 : 6);
    // From three rows on, widget 3 is two rows high and costs a cell: 2 columns by 3 rows leave 6
    // - 1 = 5 widgets.
    l.nwidgetcount = std::min(9, l.ncols * l.nrows - (l.nrows > 2 ? 1 : 0));
    const auto at = [&l](int w, int row, int col) { l.cell[w] = QRect(col, row, 1, 1); };
    if (l.ncols == 1) {
        at(1, 1, 1);
        at(2, 2, 1);
        at(3, 3, 1);
        // With more than two rows widget 3 covers rows 3 and 4, so the next one starts in row 5.
        const int next = l.nrows > 2 ? 5 : 4;
        at(4, next, 1);
        at(5, next + 1, 1);
        at(6, next + 2, 1);
        at(7, next + 3, 1);
        at(8, next + 4, 1);
        at(9, next + 5, 1);
    } else if (l.ncols == 2) {
        at(1, 1, 1);
        at(2, 1, 2);
        at(3, 2, 1);
        if (l.nrows <= 4) {
            at(4, 2, 2);
            at(5, 3, 2);
            at(6, 4, 1);
            at(7, 4, 2);
            at(8, 5, 1);
            at(9, 5, 2);
        } else {
            at(4, 4, 1);
            at(5, 4, 2);
            at(6, 5, 1);
            at(7, 5, 2);
            at(8, 6, 1);
            at(9, 6, 2);
        }
    } else if (l.nrows == 1) {
        at(1, 1, 1);
        at(2, 1, 2);
        at(3, 1, 3);
        // Only three widgets are shown here, so the hidden ones can share a cell.
        for (int w = 4; w <= 9; ++w)
            at(w, 2, 1);
    } else {
        at(1, 1, 1);
        at(2, 1, 2);
        at(5, 1, 3);
        at(3, 2, 1);
        if (l.nrows < 4) {
            at(4, 2, 2);
            at(6, 2, 3);
            at(7, 3, 2);
            at(8, 3, 3);
            at(9, 4, 1);
        } else {
            at(4, 2, 3);
            at(6, 3, 3);
            at(7, 4, 1);
            at(8, 4, 2);
            at(9, 4, 3);
        }
    }
    if (l.nrows > 2) {
        l.cell[3].setHeight(2);
        if ((l.ncols == 3 && l.nrows == 4) || (l.ncols == 2 && l.nrows > 4))
            l.cell[3].setWidth(2);
    }
    return l;
}

QString daysInWords(int days)
{
    switch (days) {
    case 0:
        return QStringLiteral("heute");
    case 1:
        return QStringLiteral("morgen");
    case -1:
        return QStringLiteral("gestern");
    case 2:
        return QStringLiteral("übermorgen");
    case -2:
        return QStringLiteral("vorgestern");
    default:
        return days > 0 ? QStringLiteral("in ") + QString::number(days) + QStringLiteral(" Tagen")
                        : QStringLiteral("vor ") + QString::number(-days) + QStringLiteral(" Tagen");
    }
}

namespace {

QDate birthdayIn(const QDate &birth, int year)
{
    // Only 29 February can be invalid in another year, hence the fixed 28.
    QDate d(year, birth.month(), birth.day());
    if (!d.isValid())
        d = QDate(year, birth.month(), 28);
    return d;
}

} // namespace

int birthdayDistance(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid())
        return 0;
    // On 30 December a birthday on 2 January is 362 days back in this year, so next year's is
    // taken and the result is 3.
    int days = int(today.daysTo(birthdayIn(birth, today.year())));
    if (days > 183)
        days = int(today.daysTo(birthdayIn(birth, today.year() - 1)));
    else if (days < -183)
        days = int(today.daysTo(birthdayIn(birth, today.year() + 1)));
    return days;
}

bool birthdayInWindow(const QDate &birth, const QDate &today, int days)
{
    // The validity test comes first because birthdayDistance() returns 0 for an invalid date,
    // which would otherwise count as a birthday today.
    return birth.isValid() && std::abs(birthdayDistance(birth, today)) <= days;
}

QString germanMonth(int month)
{
    static const char *names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                  "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

bool kibigWebReminderDue(const QDate &today)
{
    // Months 1, 4, 7 and 10 leave no remainder: for April, (4 - 1) % 3 is 0.
    return today.isValid() && (today.month() - 1) % 3 == 0 && today.day() <= 15;
}

QString cleanupText(const CleanupCounts &counts)
{
    QString text = QStringLiteral("Ihr Datenbestand muss aus Datenschutzgründen bereinigt werden.");
    const QList<QPair<int, QString>> lines = {
        {counts.leftChildren, QStringLiteral(" Kinder, seit mehr als 5 Jahren ausgeschieden.")},
        {counts.cancelledChildren,
         QStringLiteral(" Kinder mit Status abgesagt; länger als 6 Monate nach Aufnahmedatum.")},
        {counts.archivedChildren,
         QStringLiteral(" Kinder, die seit mehr als einem Jahr ausgeschieden sind.")},
        {counts.leftStaff, QStringLiteral(" MitarbeiterInnen, seit mehr als 10 Jahren ausgeschieden.")}};
    // Rules with a count of 0 get no line.
    for (const auto &[n, line] : lines)
        if (n > 0)
            text += u'\n' + QString::number(n) + line;
    return text;
}

} // namespace kita
