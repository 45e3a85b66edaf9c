/*
 * Backs a grid with one line per month. show() takes the finished lines and builds the column list
 * from the sums that are kept; cell(), background() and foreground() then answer from m_lines
 * alone. A new year or other sums therefore need another show(), and widths() must come after it
 * because it walks the columns built there.
 */
#include "staff/forms/yearattendancegrid.h"

namespace kita {

void YearAttendanceModel::show(bool meals, bool tests, const QList<Line> &lines)
{
    m_lines = lines;
    QList<Column> columns{{AttendanceCol::Month, QStringLiteral("Monat"), Qt::AlignLeft | Qt::AlignVCenter}};
    // The day number goes along as the column's last member; day() uses it as the index into days.
    for (int d = 1; d <= 31; ++d)
        columns << Column{AttendanceCol::Day, QString::number(d), Qt::AlignHCenter | Qt::AlignVCenter, d};
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    columns << Column{AttendanceCol::Present, QStringLiteral("anwesend"), right};
    if (meals)
        columns << Column{AttendanceCol::Meals, QStringLiteral("m. Essen"), right};
    if (tests)
        columns << Column{AttendanceCol::Tests, QStringLiteral("m. Test"), right};
    columns << Column{AttendanceCol::Excused, QStringLiteral("e.abw."), right}
            << Column{AttendanceCol::Unexcused, QStringLiteral("ue.abw."), right};
    reset(columns, int(lines.size()));
}

QStringList YearAttendanceModel::widths() const
{
    QStringList w;
    for (int c = 0; c < columnCount(); ++c)
        w << (c == 0                                ? QStringLiteral("110")
              : column(c).col == AttendanceCol::Day ? QStringLiteral("20")
                                                    : QStringLiteral("60"));
    return w;
}

const YearAttendanceModel::Cell *YearAttendanceModel::day(int row, const Column &c) const
{
    if (c.col != AttendanceCol::Day || row < 0 || row >= m_lines.size() || c.n < 1 || c.n > 31)
        return nullptr;
    return &m_lines.at(row).days[size_t(c.n)];
}

QString YearAttendanceModel::cell(int row, const Column &c) const
{
    if (row < 0 || row >= m_lines.size())
        return QString();
    const Line &l = m_lines.at(row);
    switch (c.col) {
    case AttendanceCol::Month:
        return l.month;
    case AttendanceCol::Day:
        return day(row, c) ? day(row, c)->text : QString();
    default:
        // The sums start at Present, so Excused (5) less Present (2) reads sums[3], whether or not
        // the columns for meals and tests are shown.
        return l.sums[size_t(int(c.col) - int(AttendanceCol::Present))];
    }
}

QColor YearAttendanceModel::background(int row, const Column &c) const
{
    const Cell *d = day(row, c);
    // The month and the sums have no day cell and get an invalid colour.
    return d ? d->back : QColor();
}

QColor YearAttendanceModel::foreground(int row, const Column &c) const
{
    const Cell *d = day(row, c);
    return d ? d->fore : QColor();
}

} // namespace kita
