#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <initializer_list>

namespace kita {

// A planning grid's table model whose columns are the values of an enum, so that a
// column is asked for by its name and not by its place: the form sets the columns shown,
// in their order, and the model answers each cell by the row and the column's name.
template <typename Col> class GridModel : public QAbstractTableModel
{
public:
    struct Column
    {
        Col col;
        QString header;
        // None: the view's own.
        Qt::Alignment align = {};
    };

    explicit GridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // The columns shown and the number of rows, read anew.
    void reset(std::initializer_list<Column> columns, int rows)
    {
        beginResetModel();
        m_columns = QList<Column>(columns);
        m_rows = rows;
        endResetModel();
    }
    // The place of a named column, -1 when it is not shown.
    int columnof(Col col) const
    {
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).col == col)
                return i;
        return -1;
    }
    // The text of a named column's cell.
    virtual QString text(int row, Col col) const = 0;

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
            return text(index.row(), c.col);
        if (role == Qt::TextAlignmentRole && c.align)
            return int(c.align);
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
