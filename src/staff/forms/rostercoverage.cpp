/*
 * Shows the week's figures as a table with one row per entry of kRows and one column per half
 * hour. load() reads the rows and resets the grid, while loadstaff() rereads just the three rows
 * that duties influence and needs a load() before it. Both also copy the balance as numbers,
 * because background() chooses its colour from the sign and not from the text shown.
 */
#include "staff/forms/rostercoverage.h"

#include "staff/forms/rosterweek.h"

#include <iterator>

namespace kita {

namespace {

// The table's rows: the caption and the row of the week's figures it shows.
const struct
{
    const char *label;
    int figure;
} kRows[] = {{"Regelkinder", 1},
             {"Schulkinder", 2},
             {"Migration", 3},
             {"Unter 3 - Krippenkinder", 4},
             {"Behindert", 5},
             {"Kinder gesamt", 6},
             {"Kinder gesamt gewichtet", 7},
             {"Personalbedarf", 9},
             {"Personal mit 'Dienst am Kind'", 10},
             {"Personal +/-", 8}};
constexpr int kRowCount = int(std::size(kRows));
// The rows the duties change: the need, the staff and the balance.
constexpr int kFirstStaffRow = 7, kStaffRow = 8, kBalanceRow = 9;

const QColor kStaffCell(255, 255, 210);
const QColor kSurplus(153, 255, 153);
const QColor kShortage(255, 102, 102);

} // namespace

void RosterCoverage::load(const RosterWeek &week)
{
    QList<Column> columns{{CoverCol::Figure, QString(), Qt::AlignRight | Qt::AlignVCenter}};
    // Odd slots are full hours and carry a heading: slot 1 gives 6, slot 3 gives 7, slot 25 gives
    // 18. Even slots stay blank.
    for (int slot = 1; slot <= kHalfHours; ++slot)
        columns << Column{CoverCol::HalfHour, slot % 2 == 1 ? QString::number(6 + slot / 2) : QString(),
                          Qt::AlignRight | Qt::AlignVCenter, slot};
    m_cells = QList<QStringList>(kRowCount);
    for (int r = 0; r < kRowCount; ++r)
        readrow(week, r);
    // Index 8 is the same figure that kRows names for the balance row, so text and colour belong
    // together.
    m_balance = week.boKBU->azv[8];
    reset(columns, kRowCount);
}

void RosterCoverage::loadstaff(const RosterWeek &week)
{
    if (m_cells.size() < kRowCount)
        return;
    for (int r = kFirstStaffRow; r <= kBalanceRow; ++r)
        readrow(week, r);
    m_balance = week.boKBU->azv[8];
    changed(kFirstStaffRow, kBalanceRow);
}

void RosterCoverage::readrow(const RosterWeek &week, int row)
{
    QStringList cells;
    // The first character of each figure's text is cut off before it is shown.
    for (const QString &c : week.getkinddatenrow(kRows[row].figure))
        cells << c.mid(1);
    m_cells[row] = cells;
}

QString RosterCoverage::cell(int row, const Column &c) const
{
    if (c.col == CoverCol::Figure)
        return QString::fromUtf8(kRows[row].label);
    return m_cells.value(row).value(c.n - 1);
}

QColor RosterCoverage::background(int row, const Column &c) const
{
    if (c.col != CoverCol::HalfHour)
        return QColor();
    if (row == kStaffRow)
        return kStaffCell;
    if (row != kBalanceRow)
        return QColor();
    // Slots count from 1, which is why the array has one place more than there are half hours.
    const double balance = m_balance[size_t(c.n)];
    return balance > 0 ? kSurplus : balance < 0 ? kShortage : QColor(Qt::white);
}

} // namespace kita
