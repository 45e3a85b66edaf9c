#pragma once

#include "ui/forms/gridmodel.h"

#include <QStringList>
#include <array>

namespace kita {

// The columns of a child's year of attendance: the month, its days (numbered 1 to 31) and
// the month's sums (with meals and with a test only where the lists keep them).
enum class AttendanceCol { Month, Day, Present, Meals, Tests, Excused, Unexcused };

// A child's attendance over a Didi year, a line per month: each day's mark in the colours
// of the mark or of the day's kind, and the sums of the month.
class YearAttendanceModel : public GridModel<AttendanceCol>
{
public:
    struct Cell
    {
        QString text;
        QColor back, fore;
    };
    struct Line
    {
        QString month;
        std::array<Cell, 32> days{}; // day 0 unused
        // The sums by their column, Present to Unexcused.
        std::array<QString, 5> sums{};
    };

    using GridModel::GridModel;

    // The columns for the sums kept, and the lines, read anew.
    void show(bool meals, bool tests, const QList<Line> &lines);
    // The widths of the columns shown, for xctgrid::setmodel.
    QStringList widths() const;

    QString cell(int row, const Column &c) const override;
    QColor background(int row, const Column &c) const override;
    QColor foreground(int row, const Column &c) const override;

private:
    const Cell *day(int row, const Column &c) const;
    QList<Line> m_lines;
};

} // namespace kita
