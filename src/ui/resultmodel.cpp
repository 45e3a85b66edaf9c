/*
 * Serves a query result held in memory to Qt item views. The columns either come from the caller
 * through setColumns and are then filled by setRows, or are taken from the result itself by
 * setResult. Two lists parallel to the columns, m_source and m_computedAt, tell value() whether a
 * cell is read from the fetched row or from the expression results worked out beforehand. Changes
 * of columns or rows run inside a model reset, so attached views drop their old indexes.
 */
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
    // The rows go with the old columns: until setRows maps the new ones, m_source has no entry for
    // them.
    m_rows.clear();
    m_source.clear();
    m_computed.clear();
    m_computedAt.clear();
    m_keyColumn = -1;
    endResetModel();
}

void ResultTableModel::setResult(const QueryResult &result)
{
    beginResetModel();
    m_columns.clear();
    m_source.clear();
    for (int i = 0; i < result.columns.size(); ++i) {
        m_columns.append({result.columns.at(i).name, result.columns.at(i).name});
        m_source.append(i);
    }
    m_rows = result.rows;
    m_computed.clear();
    // Nothing is computed for a plain result, so -1 throughout sends value() on to m_source.
    m_computedAt.fill(-1, m_columns.size());
    m_keyColumn = 0;
    endResetModel();
}

void ResultTableModel::setRows(const QueryResult &result, const QString &keyField)
{
    beginResetModel();
    m_rows = result.rows;
    m_source.clear();
    m_computed.clear();
    m_computedAt.clear();
    int expressions = 0;
    for (const ResultColumn &c : std::as_const(m_columns)) {
        // Each column gets an entry in both lists, one of them -1. For the columns field,
        // expression, field, expression, m_computedAt becomes -1, 0, -1, 1.
        m_source.append(c.expression.isEmpty() ? result.columnIndex(c.field) : -1);
        m_computedAt.append(c.expression.isEmpty() ? -1 : expressions++);
    }
    m_keyColumn = keyField.isEmpty() ? -1 : result.columnIndex(keyField);
    // Expressions are evaluated once per row here, because a view asks data() for the same cell
    // again on every repaint.
    if (expressions > 0) {
        m_computed.reserve(result.size());
        for (int row = 0; row < result.size(); ++row) {
            const QueryRowScope scope(result, row);
            QList<Value> values;
            values.reserve(expressions);
            // Walks the columns in the same order as the counter above; m_computedAt points to the
            // wrong value otherwise.
            for (const ResultColumn &c : std::as_const(m_columns))
                if (!c.expression.isEmpty())
                    values.append(evalValue(c.expression, scope));
            m_computed.append(values);
        }
    }
    endResetModel();
}

void ResultTableModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    m_computed.clear();
    endResetModel();
}

Value ResultTableModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return Value();
    // An expression's value goes before the field, which is why a column with an expression needs
    // no source column.
    if (const int at = m_computedAt.value(column, -1); at >= 0)
        return m_computed.at(row).value(at);
    const int source = m_source.value(column, -1);
    return source >= 0 ? m_rows.at(row).value(source) : Value();
}

Value ResultTableModel::key(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_keyColumn < 0)
        return Value();
    return m_rows.at(row).value(m_keyColumn);
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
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
