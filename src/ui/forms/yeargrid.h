#pragma once

#include "ui/forms/gridmodel.h"

#include <QStringList>
#include <array>

namespace kita {

// The columns of a year's grid: the month, then its days (numbered 1 to 31).
enum class YearCol { Month, Day };

// A year as twelve month rows of 31 days, each day with its text and its colour (none: the
// grid's own), as the year overviews of the facility's days and appointments show it.
class YearGridModel : public GridModel<YearCol>
{
public:
    struct Day
    {
        QString text;
        QColor back;
    };
    using Days = std::array<std::array<Day, 32>, 12>; // [month row][day], day 0 unused

    using GridModel::GridModel;

    // The months' captions (twelve) and their days, read anew; the days centred unless
    // another alignment is asked (none: the view's own).
    void show(const QStringList &months, const Days &days,
              Qt::Alignment dayAlign = Qt::AlignHCenter | Qt::AlignVCenter);
    // The widths of the columns for xctgrid::setmodel: the month's, then each day's.
    static QStringList widths(int month, int day);

    QString cell(int row, const Column &c) const override;
    QColor background(int row, const Column &c) const override;

private:
    QStringList m_months;
    Days m_days{};
};

} // namespace kita
