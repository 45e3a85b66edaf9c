/*
 * Keeps a month's attendance lines in memory and gives the grid the text and colours of its cells.
 * Control runs from begin(), which drops the old lines and lays out the columns, through addline()
 * to end(), which passes columns and row count to the base model. The columns stand as name, days,
 * sums, so a day's number is also its column index, and the setters rely on this. They may run
 * before or after end(), and they report a change only for a cell the model already has.
 */
#include "staff/forms/monthattendancegrid.h"

namespace kita {

void MonthAttendanceModel::begin(const QString &nameHeader, const QList<Colours> &days,
                                 const QList<Sum> &sums, const Colours &plain)
{
    m_lines.clear();
    m_dayColours = days;
    m_sums = sums;
    m_plain = plain;
    m_columns = {{MonthCol::Name, nameHeader}};
    for (int d = 1; d <= days.size(); ++d)
        m_columns << Column{MonthCol::Day, QString::number(d), Qt::AlignHCenter | Qt::AlignVCenter, d};
    for (const Sum &s : sums)
        m_columns << Column{s.col, s.header, Qt::AlignRight | Qt::AlignVCenter};
}

int MonthAttendanceModel::addline(const QString &name, const QString &cells)
{
    Line l;
    l.name = name;
    for (int d = 0; d < m_dayColours.size(); ++d) {
        // Days past the end of cells count as blank, so a short string still fills the line. With
        // 30 days and cells "x x", days 1 and 3 hold "x" and the other 28 are empty.
        const QChar c = d < cells.size() ? cells.at(d) : QChar(u' ');
        l.days << (c == u' ' ? QString() : QString(c));
    }
    // The new entries hold invalid colours, which colours() takes as "use the day column's".
    l.colours.resize(m_dayColours.size());
    l.sums.resize(m_sums.size());
    m_lines << l;
    return int(m_lines.size()) - 1;
}

int MonthAttendanceModel::addline(const QString &name, const Colours &all)
{
    const int row = addline(name, QString());
    // The colour of the line counts once its back is valid; colours() doesn't look at fore.
    m_lines[row].all = all;
    return row;
}

void MonthAttendanceModel::end()
{
    reset(m_columns, int(m_lines.size()));
}

QString MonthAttendanceModel::day(int row, int day) const
{
    if (row < 0 || row >= m_lines.size() || day < 1 || day > m_dayColours.size())
        return QString();
    return m_lines.at(row).days.at(day - 1);
}

void MonthAttendanceModel::changedcell(int row, int column)
{
    // Lines not yet shown (before end()) are read with the others.
    if (row < rowCount() && column >= 0 && column < columnCount())
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void MonthAttendanceModel::setday(int row, int day, const QString &text)
{
    if (row < 0 || row >= m_lines.size() || day < 1 || day > m_dayColours.size())
        return;
    m_lines[row].days[day - 1] = text;
    changedcell(row, day);
}

void MonthAttendanceModel::setcolours(int row, int day, const Colours &c)
{
    if (row < 0 || row >= m_lines.size() || day < 1 || day > m_dayColours.size())
        return;
    m_lines[row].colours[day - 1] = c;
    changedcell(row, day);
}

// The index of a sum in m_sums and so in a line's sums, or -1 when this list wasn't given that
// column.
int MonthAttendanceModel::sumplace(MonthCol col) const
{
    for (int i = 0; i < m_sums.size(); ++i)
        if (m_sums.at(i).col == col)
            return i;
    return -1;
}

QString MonthAttendanceModel::sum(int row, MonthCol col) const
{
    const int i = sumplace(col);
    return row >= 0 && row < m_lines.size() && i >= 0 ? m_lines.at(row).sums.at(i) : QString();
}

void MonthAttendanceModel::setsum(int row, MonthCol col, const QString &text)
{
    const int i = sumplace(col);
    if (row < 0 || row >= m_lines.size() || i < 0)
        return;
    m_lines[row].sums[i] = text;
    // The name takes column 0 and the days follow, so with 31 days the first sum (i = 0) is column
    // 32.
    changedcell(row, 1 + int(m_dayColours.size()) + i);
}

QStringList MonthAttendanceModel::widths(const QString &name, const QString &day, const QString &sum) const
{
    QStringList w{name};
    for (int d = 0; d < m_dayColours.size(); ++d)
        w << day;
    for (int i = 0; i < m_sums.size(); ++i)
        w << sum;
    return w;
}

QString MonthAttendanceModel::cell(int row, const Column &c) const
{
    if (row < 0 || row >= m_lines.size())
        return QString();
    if (c.col == MonthCol::Name)
        return m_lines.at(row).name;
    if (c.col == MonthCol::Day)
        return day(row, c.n);
    return sum(row, c.col);
}

// Picks by precedence: the line's own colours, then plain for name and sums, then the day cell's
// own, then the day column's. The pointer leads into this model's lists, so use it before they
// change.
const MonthAttendanceModel::Colours *MonthAttendanceModel::colours(int row, const Column &c) const
{
    if (row < 0 || row >= m_lines.size())
        return nullptr;
    const Line &l = m_lines.at(row);
    if (l.all.back.isValid())
        return &l.all;
    if (c.col != MonthCol::Day || c.n < 1 || c.n > m_dayColours.size())
        return &m_plain;
    const Colours &own = l.colours.at(c.n - 1);
    return own.back.isValid() ? &own : &m_dayColours.at(c.n - 1);
}

QColor MonthAttendanceModel::background(int row, const Column &c) const
{
    const Colours *k = colours(row, c);
    return k ? k->back : QColor();
}

QColor MonthAttendanceModel::foreground(int row, const Column &c) const
{
    const Colours *k = colours(row, c);
    return k ? k->fore : QColor();
}

} // namespace kita
