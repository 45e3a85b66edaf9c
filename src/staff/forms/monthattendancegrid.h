#pragma once

#include "ui/forms/gridmodel.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kita {

// The columns of a month's attendance list: the person, the days (numbered from 1) and
// the sums of a line; the children's list keeps Present to Unexcused, the staff's
// Present, Tested and Absent.
enum class MonthCol { Name, Day, Present, Meals, Tests, Excused, Unexcused, Tested, Absent };

// The lines of a month's attendance list, one per person and then the sum lines: each
// day's mark or count with its colours, the sums of the line by their column. A cell
// without colours of its own shows those of its column.
class MonthAttendanceModel : public GridModel<MonthCol>
{
public:
    struct Colours
    {
        QColor back, fore;
    };
    struct Sum
    {
        MonthCol col;
        QString header;
    };

    using GridModel::GridModel;

    // The columns of a month of days: the name's, each day's in its colours (one per
    // day), then the sums, the others in plain; no lines. The view sees them, with the
    // lines added, at end().
    void begin(const QString &nameHeader, const QList<Colours> &days, const QList<Sum> &sums,
               const Colours &plain);
    // A line of the name, a cell per day from cells (a blank stays empty); its row.
    int addline(const QString &name, const QString &cells);
    // A line of the name in the colours given for every cell of it; its row.
    int addline(const QString &name, const Colours &all);
    void end();

    int days() const { return int(m_dayColours.size()); }
    // The text of a day of a line (from 1), "" outside the month.
    QString day(int row, int day) const;
    void setday(int row, int day, const QString &text);
    // A day cell's own colours; invalid ones for those of the day's column.
    void setcolours(int row, int day, const Colours &c);
    QString sum(int row, MonthCol col) const;
    void setsum(int row, MonthCol col, const QString &text);
    // The widths for xctgrid::setmodel: the name, each day, each sum.
    QStringList widths(const QString &name, const QString &day, const QString &sum) const;

    QString cell(int row, const Column &c) const override;
    QColor background(int row, const Column &c) const override;
    QColor foreground(int row, const Column &c) const override;

private:
    struct Line
    {
        QString name;
        QList<QString> days;
        QList<Colours> colours;
        QList<QString> sums; // in the order of m_sums
        Colours all;         // the whole line's (sum lines); invalid for the columns'
    };
    int sumplace(MonthCol col) const;
    const Colours *colours(int row, const Column &c) const;
    void changedcell(int row, int column);

    QList<Line> m_lines;
    QList<Column> m_columns;
    QList<Colours> m_dayColours;
    QList<Sum> m_sums;
    Colours m_plain;
};

} // namespace kita
