#include "ui/resultmodel.h"

#include "data/rowscope.h"
#include "util/expr.h"

namespace kita {

ResultTableModel::ResultTableModel(TextStyle style, QObject *parent)
    : QAbstractTableModel(parent), m_style(style)
{
}

void ResultTableModel::setColumns(const QList<ResultColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_cells.clear();
    m_keys.clear();
    endResetModel();
}

void ResultTableModel::setResult(const QueryResult &result)
{
    beginResetModel();
    m_columns.clear();
    for (const ColumnInfo &c : result.columns)
        m_columns.append({c.name, c.name});
    m_cells = result.rows;
    m_keys.clear();
    for (const QList<Value> &row : result.rows)
        m_keys.append(row.value(0));
    endResetModel();
}

void ResultTableModel::setRows(const QueryResult &result, const QString &keyField)
{
    beginResetModel();
    m_cells.clear();
    m_keys.clear();
    QList<int> source;
    for (const ResultColumn &c : m_columns)
        source.append(c.expression.isEmpty() ? result.columnIndex(c.field) : -1);
    const int keyCol = keyField.isEmpty() ? -1 : result.columnIndex(keyField);
    for (int row = 0; row < result.size(); ++row) {
        const QueryRowScope scope(result, row);
        QList<Value> cells;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!m_columns.at(c).expression.isEmpty())
                cells.append(evalValue(m_columns.at(c).expression, scope));
            else
                cells.append(source.at(c) >= 0 ? result.rows.at(row).at(source.at(c)) : Value());
        }
        m_cells.append(cells);
        m_keys.append(keyCol >= 0 ? result.rows.at(row).at(keyCol) : Value());
    }
    endResetModel();
}

void ResultTableModel::clearRows()
{
    beginResetModel();
    m_cells.clear();
    m_keys.clear();
    endResetModel();
}

Value ResultTableModel::value(int row, int column) const
{
    return m_cells.value(row).value(column);
}

Value ResultTableModel::key(int row) const
{
    return m_keys.value(row);
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return displayText(value(index.row(), index.column()), m_style);
    if (role == Qt::UserRole)
        return key(index.row()).toVariant();
    return QVariant();
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace kita
