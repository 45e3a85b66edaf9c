// The planning grids' table model: a column is found by its name wherever the form
// placed it, and the cells, headers and alignments follow the columns shown.

#include "ui/forms/gridmodel.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

enum class Col { Nr, Name, Hours };

class Names : public GridModel<Col>
{
public:
    QString text(int row, Col col) const override
    {
        switch (col) {
        case Col::Nr:
            return QString::number(row + 1);
        case Col::Name:
            return QStringLiteral("Kind %1").arg(row + 1);
        case Col::Hours:
            return QStringLiteral("%1,00").arg(30 + row);
        }
        return QString();
    }
};

} // namespace

TEST(GridModel, AColumnIsAskedForByItsNameWhereverItStands)
{
    Names m;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    m.reset({{Col::Hours, QStringLiteral("Std."), right}, {Col::Name, QStringLiteral("Kind")}}, 2);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnof(Col::Name), 1);
    EXPECT_EQ(m.columnof(Col::Nr), -1);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Std."));
    EXPECT_FALSE(m.headerData(2, Qt::Horizontal).isValid());
    EXPECT_EQ(m.index(1, m.columnof(Col::Name)).data().toString(), QStringLiteral("Kind 2"));
    EXPECT_EQ(m.index(1, 0).data().toString(), QStringLiteral("31,00"));
    EXPECT_EQ(m.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(right));
    // No alignment of its own: the view's.
    EXPECT_FALSE(m.index(0, 1).data(Qt::TextAlignmentRole).isValid());
    EXPECT_FALSE(m.index(2, 0).data().isValid());

    // Shown anew with another set of columns, in another order.
    m.reset({{Col::Nr, QStringLiteral("Nr")}, {Col::Name, QStringLiteral("Kind")}, {Col::Hours, QString()}},
            1);
    EXPECT_EQ(m.columnof(Col::Hours), 2);
    EXPECT_EQ(m.index(0, m.columnof(Col::Nr)).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(m.rowCount(), 1);
}

namespace {

enum class MonthCol { Name, Day, Sum };

// A month: a name, the days 1..n alike and their sum; a weekend day coloured.
class Month : public GridModel<MonthCol>
{
public:
    QString cell(int row, const Column &c) const override
    {
        switch (c.col) {
        case MonthCol::Name:
            return QStringLiteral("Kind %1").arg(row + 1);
        case MonthCol::Day:
            return QString::number(c.n * 10 + row);
        case MonthCol::Sum:
            return QStringLiteral("Summe");
        }
        return QString();
    }
    QColor background(int, const Column &c) const override
    {
        return c.col == MonthCol::Day && c.n % 7 == 6 ? QColor(165, 165, 165) : QColor();
    }
};

} // namespace

TEST(GridModel, AnAlikeColumnIsFoundByItsNumberAndColoursItsOwnCells)
{
    Month m;
    QList<Month::Column> columns{{MonthCol::Name, QStringLiteral("Kind")}};
    for (int d = 1; d <= 7; ++d)
        columns << Month::Column{MonthCol::Day, QString::number(d), Qt::AlignCenter, d};
    columns << Month::Column{MonthCol::Sum, QStringLiteral("Summe")};
    m.reset(columns, 2);
    EXPECT_EQ(m.columnof(MonthCol::Day, 1), 1);
    EXPECT_EQ(m.columnof(MonthCol::Day, 6), 6);
    EXPECT_EQ(m.columnof(MonthCol::Day, 8), -1);
    EXPECT_EQ(m.columnof(MonthCol::Day), -1); // the days are asked for by their number
    EXPECT_EQ(m.columnof(MonthCol::Sum), 8);
    EXPECT_EQ(m.index(1, m.columnof(MonthCol::Day, 6)).data().toString(), QStringLiteral("61"));
    EXPECT_EQ(m.headerData(m.columnof(MonthCol::Day, 6), Qt::Horizontal).toString(), QStringLiteral("6"));
    EXPECT_EQ(m.index(0, m.columnof(MonthCol::Day, 6)).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(165, 165, 165));
    // A cell without a colour of its own leaves it to the view.
    EXPECT_FALSE(m.index(0, m.columnof(MonthCol::Day, 5)).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m.index(0, m.columnof(MonthCol::Name)).data(Qt::BackgroundRole).isValid());
}
