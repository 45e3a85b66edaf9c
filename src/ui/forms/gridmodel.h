#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QList>
#include <QString>
#include <initializer_list>

namespace kita {

// A planning grid's table model whose columns are the values of an enum, so that a
// column is asked for by its name and not by its place: the form sets the columns shown,
// in their order, and the model answers each cell by the row and the column's name. A
// column that stands for one of many alike (a day of the month, a month, a half hour)
// is the enum's value with its number: {Col::Day, "1", {}, 1}.
template <typename Col> class GridModel : public QAbstractTableModel
{
public:
    struct Column
    {
        Col col;
        QString header;
        // None: the view's own.
        Qt::Alignment align = {};
        // Which of the alike columns (from 1); 0 for a column of its own.
        int n = 0;
    };

    explicit GridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // The columns shown and the number of rows, read anew.
    void reset(std::initializer_list<Column> columns, int rows) { reset(QList<Column>(columns), rows); }
    void reset(const QList<Column> &columns, int rows)
    {
        beginResetModel();
        m_columns = columns;
        m_rows = rows;
        endResetModel();
    }
    // The place of a named column (of the alike ones, the n-th), -1 when it is not shown.
    int columnof(Col col, int n = 0) const
    {
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).col == col && m_columns.at(i).n == n)
                return i;
        return -1;
    }
    const Column &column(int place) const { return m_columns.at(place); }
    // The cells of the rows from first to last read anew.
    void changed(int first, int last)
    {
        if (m_rows > 0 && !m_columns.isEmpty())
            Q_EMIT dataChanged(index(qMax(0, first), 0),
                               index(qMin(last, m_rows - 1), int(m_columns.size()) - 1));
    }

    // The text of a named column's cell; of the alike columns, cell() tells which.
    virtual QString text(int, Col) const { return QString(); }
    virtual QString cell(int row, const Column &c) const { return text(row, c.col); }
    // The cell's colour and its text's; invalid for the view's own.
    virtual QColor background(int, const Column &) const { return QColor(); }
    virtual QColor foreground(int, const Column &) const { return QColor(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
            return QVariant();
        const Column &c = m_columns.at(index.column());
        if (role == Qt::DisplayRole)
            return cell(index.row(), c);
        if (role == Qt::TextAlignmentRole && c.align)
            return int(c.align);
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            const QColor colour =
                role == Qt::BackgroundRole ? background(index.row(), c) : foreground(index.row(), c);
            return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
        }
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
            return QVariant();
        return m_columns.at(section).header;
    }

private:
    QList<Column> m_columns;
    int m_rows = 0;
};

} // namespace kita
