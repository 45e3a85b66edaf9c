#include "ui/forms/yeargrid.h"

namespace kita {

void YearGridModel::show(const QStringList &months, const Days &days, Qt::Alignment dayAlign)
{
    m_months = months;
    m_days = days;
    QList<Column> columns{{YearCol::Month, QStringLiteral("Monat"), Qt::AlignLeft | Qt::AlignVCenter}};
    for (int d = 1; d <= 31; ++d)
        columns << Column{YearCol::Day, QString::number(d), dayAlign, d};
    reset(columns, 12);
}

QStringList YearGridModel::widths(int month, int day)
{
    QStringList w{QString::number(month)};
    for (int d = 1; d <= 31; ++d)
        w << QString::number(day);
    return w;
}

QString YearGridModel::cell(int row, const Column &c) const
{
    if (row < 0 || row >= 12)
        return QString();
    return c.col == YearCol::Month ? m_months.value(row) : m_days[size_t(row)][size_t(c.n)].text;
}

QColor YearGridModel::background(int row, const Column &c) const
{
    if (row < 0 || row >= 12 || c.col != YearCol::Day)
        return QColor();
    return m_days[size_t(row)][size_t(c.n)].back;
}

} // namespace kita
