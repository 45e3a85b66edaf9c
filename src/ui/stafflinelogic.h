#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace kita {

// The monthly values of one staff member for a year (months 1 to 12 from the year's
// first month, row 13 the year's totals): funding status, qualification and hours per
// column (1 funded hours, 2 additional staff "Z", 3 focus staff "S", 4 assistants "A",
// 5 staff bonus "B"), and the kinds that occur in the year in the order F, Z, S, A, B.
struct StaffMonthValues
{
    QString cmabname;
    QString cmabquali;
    std::array<QString, 14> amonatsstatus{};
    std::array<QString, 14> amonatsquali{};
    std::array<std::array<double, 6>, 14> amonatsstunden{};

    // The position of the kind in cmabquali, "E" counted as "F", at least 1.
    int getqualiidx(const QString &kind) const;
    int getqualicount() const { return qMax(1, int(cmabquali.size())); }
};

// The kind letter of a staff qualification: "F" specialist, "E" supplementary, "Z",
// "S", "A", or "" for any other.
QString getAnstellFEZ(const QString &qualification);
// A colour by its red, green and blue parts.
struct Rgb
{
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};
// The bar colour of a kind of staff.
Rgb getanstellcolor(const QString &kind);
// The tooltip of a month's funding status.
QString getfoerderinfo(const QString &status);

// One employment as read, and as the employment line draws it.
struct StaffEmployment
{
    QDate begin;
    QDate end;   // empty: open
    QDate leave; // the staff member's leaving date
    double hours = 0;
    QString qualification;
    bool staffBonus = false;
};

struct StaffEmploymentBar
{
    QDate begin;
    QDate end;
    QString kind; // "" is not drawn
    int layer = 1;
    QString caption;
    QString tooltip;
};

// Walking from the latest to the earliest begin: an employment overlaps when its end
// (an open end taken as the last possible one) lies after the begin walked before it.
bool employmentsOverlap(const QList<StaffEmployment> &latestFirst, const QDate &rangeEnd);
// The bars of the employments (latest first) over a range ending rangeEnd; kinds is
// the staff member's kind string, qualiName the names of qualifications.
QList<StaffEmploymentBar> employmentBars(const QList<StaffEmployment> &latestFirst, const QDate &rangeEnd,
                                         const StaffMonthValues &values,
                                         const std::function<QString(const QString &)> &qualiName = {});

// " am " day, or " vom " begin " bis " end, as the closing times and absences say it.
QString periodText(const QDate &begin, const QDate &end);

} // namespace kita
