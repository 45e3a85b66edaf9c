#pragma once

#include "data/connection.h"
#include "data/readoutcome.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kita {
class xdatareader;
}

namespace kita::detail {

// Employments of a period joined with the staff record and the address: staff
// addresses only, the employment valid in the period and, with stay, the staff
// member's stay too; with an area number the employments of that client area.
ReadOutcome readStaffRows(const QString &fields, const QDate &beg, const QDate &end, bool stay, qint64 area,
                          QueryResult &rows, const std::function<void(xdatareader &)> &where,
                          const QString &order);
// The creditable weekly hours of a read row (arbzeitb when above 0), in an area its share.
double areaHours(const QueryResult &rows, int row, qint64 area);

// A staff member's absences (appointments marked as absence, not cancelled) that touch
// the period from beg to end, by their begin.
ReadOutcome readStaffAbsences(qint64 nmabnr, const QDate &beg, const QDate &end, QueryResult &rows);
// The same for every staff member at once (nmabnr 0) or for one, in one query, by
// address number; none when they could not be read.
std::optional<QHash<qint64, QueryResult>> readStaffAbsencesByStaff(qint64 nmabnr, const QDate &beg,
                                                                   const QDate &end);

// One operating day of the year's shortfall check, in its row z: the staffing ratio
// and quota (columns 1, 2) and, on a short day (ratio above the minimum minR, or a
// quota below minQuota while children are there), its number in the run of short days
// (5) and what is missing of the weighted and the qualified hours (3, 4), else what is
// over (6, 7) and the run ends. S and SF are the hours the minimum asks, G and F those
// worked. True for a short day.
template <class Row>
bool shortfallDay(Row &z, double ratio, double quota, double minR, double minQuota, double K, double S,
                  double G, double SF, double F, int &run)
{
    z[1] = ratio;
    z[2] = quota;
    if (ratio > minR || (quota < minQuota && K > 0)) {
        z[5] = ++run;
        if (ratio > minR || S >= G)
            z[3] = S - G;
        else
            z[6] = G - S;
        if (quota < minQuota || SF >= F)
            z[4] = SF - F;
        else
            z[7] = F - SF;
        return true;
    }
    z[6] = G - S;
    z[7] = F - SF;
    run = 0;
    return false;
}

// The short days of a year ('1' per day) with the gaps of up to four operating days
// between two of them bridged (':' on the free days between); days that are not
// operating days of the year kj do not count.
template <class Year> QString bridgeShortfallGaps(const QString &days, const Year &kj)
{
    QString t = days;
    int last = 0, gap = 0;
    bool open = false;
    for (int d = 1; d <= t.size(); ++d) {
        if (kj.gettagart(d) != u".")
            continue;
        if (t.at(d - 1) == u'1') {
            if (open && gap > 0 && gap < 5)
                for (int i = last + 1; i < d; ++i)
                    if (t.at(i - 1) == u' ')
                        t[i - 1] = u':';
            gap = 0;
            last = d;
            open = true;
        } else if (open && ++gap > 4) {
            open = false;
            last = gap = 0;
        }
    }
    return t;
}

// The employment rows of a snapshot, a person's rows together and the latest start first:
// person(r) at each person's first row; current(r) at the row of the employment the person
// began last by ref, when that one has a key and still runs on ref.
template <class Person, class Current>
void walkCurrentEmployments(const QueryResult &rows, const QDate &ref, Person person, Current current)
{
    qint64 last = -1;
    bool decided = false;
    for (int r = 0; r < rows.size(); ++r) {
        const qint64 adrnr = rows.value(r, QStringLiteral("adrnr")).toInt();
        if (adrnr != last) {
            last = adrnr;
            decided = false;
            person(r);
        }
        const QDate beg = rows.value(r, QStringLiteral("beginndat")).toDate();
        if (decided || !beg.isValid() || beg > ref)
            continue;
        decided = true;
        const QDate end = rows.value(r, QStringLiteral("enddat")).toDate();
        if ((end.isValid() && end < ref) || rows.value(r, QStringLiteral("idnr")).toInt() <= 0)
            continue;
        current(r);
    }
}

// Weekly hours of a qualification added to the total and to the skilled staff's (fkids)
// or the supplementary staff's (ekids); another qualification adds nothing.
void addQualifiedHours(const QString &qualifik, double hours, const QString &fkids, const QString &ekids,
                       double &total, double &fk, double &ek);
// The hours of a week-times text added by its class: "F" skilled, "E" supplementary.
void addClassHours(const QString &times, const QString &cls, double &total, double &fk, double &ek);

// The staff-plan file of a snapshot: per row the name, address number, time pattern,
// class, hours and employment key, with the substitute mark where asked. Writing shows
// its messages and is false after a failure; reading gives the number of rows read,
// -1 without a file name.
bool writeStaffPlan(const QString &file, const QList<QStringList> &rows, bool withErsatz);
int readStaffPlan(const QString &file, bool withErsatz, QList<QStringList> &rows);

// A snapshot's rows 1 … count (row 0 stays empty) as the staff-plan file keeps them:
// columns 1 to 7.
template <size_t N> QList<QStringList> staffPlanRows(const std::vector<std::array<Value, N>> &amab, int count)
{
    QList<QStringList> rows;
    for (int i = 1; i <= count && size_t(i) < amab.size(); ++i) {
        QStringList r;
        for (size_t c = 1; c <= 7; ++c)
            r << amab[size_t(i)][c].toString();
        rows << r;
    }
    return rows;
}

// The snapshot again from the file's rows: row 0 empty, the columns 1 to 7 filled.
template <size_t N>
void fillFromStaffPlan(std::vector<std::array<Value, N>> &amab, const QList<QStringList> &rows)
{
    amab.assign(1, {});
    for (const QStringList &r : rows) {
        std::array<Value, N> row;
        for (size_t c = 1; c <= 7; ++c)
            row[c] = r.value(int(c) - 1);
        amab.push_back(row);
    }
}

// The snapshot from a staff-plan file, its row count set when rows were read; the
// number of rows read, -1 without a file name.
template <size_t N>
int readStaffPlanInto(const QString &file, bool withErsatz, std::vector<std::array<Value, N>> &amab,
                      int &count)
{
    QList<QStringList> rows;
    const int n = readStaffPlan(file, withErsatz, rows);
    if (n > 0) {
        fillFromStaffPlan(amab, rows);
        count = n;
    }
    return n;
}

// The snapshot row of a staff member's address (column 2); 0 when none.
template <size_t N>
int staffRowOfAddress(const std::vector<std::array<Value, N>> &amab, int count, qint64 adrnr)
{
    if (adrnr <= 0)
        return 0;
    for (int i = 1; i <= count && size_t(i) < amab.size(); ++i)
        if (amab[size_t(i)][2].toString() == QString::number(adrnr))
            return i;
    return 0;
}

} // namespace kita::detail
