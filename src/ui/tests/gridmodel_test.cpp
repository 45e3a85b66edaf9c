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
