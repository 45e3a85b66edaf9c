#pragma once

#include "ui/forms/gridmodel.h"

#include <QStringList>
#include <array>

namespace kita {

class RosterWeek;

// The columns of the coverage table: the figure's caption, then the half hours of the day
// from 06:00 (numbered 1 to 26).
enum class CoverCol { Figure, HalfHour };

// The coverage table of a weekday under the roster: per half hour the children by kind,
// the staffing need, the staff on duty with the children and the balance, the staff row
// and the balance coloured (a surplus green, a shortage red).
class RosterCoverage : public GridModel<CoverCol>
{
public:
    static constexpr int kHalfHours = 26;

    using GridModel::GridModel;

    // Every row from the week's figures (the need computed before).
    void load(const RosterWeek &week);
    // The need, the staff and the balance again, after the duties changed.
    void loadstaff(const RosterWeek &week);

    QString cell(int row, const Column &c) const override;
    QColor background(int row, const Column &c) const override;

private:
    void readrow(const RosterWeek &week, int row);
    QList<QStringList> m_cells;
    std::array<double, kHalfHours + 1> m_balance{};
};

} // namespace kita
