#pragma once

#include "data/connection.h"
#include "ui/displaytext.h"

#include <QAbstractTableModel>
#include <QList>

namespace kita {

// A column of a result list: its caption and where its value comes from, a
// display expression evaluated on the row or else a field of the result.
struct ResultColumn
{
    QString caption;
    QString field;
    QString expression = QString();
};

// The rows of a query result under a list's columns, read-only. Each cell shows
// its value's display text; Qt::UserRole of any cell gives the row's key.
class ResultTableModel : public QAbstractTableModel
{
public:
    explicit ResultTableModel(TextStyle style = TextStyle::List, QObject *parent = nullptr);

    // The columns without rows.
    void setColumns(const QList<ResultColumn> &columns);
    // The result's own columns, under their names; the first column is the key.
    void setResult(const QueryResult &result);
    // The rows of the result under the columns set; the key is the keyField column
    // (null without one).
    void setRows(const QueryResult &result, const QString &keyField);
    // No rows; the columns stay.
    void clearRows();

    Value value(int row, int column) const;
    Value key(int row) const;
    const QList<ResultColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TextStyle m_style;
    QList<ResultColumn> m_columns;
    // The rows as read (shared, not copied: a list holds thousands), the row
    // column of each list column (-1: none), and the values of the display
    // expressions, one list per row.
    QList<QList<Value>> m_rows;
    QList<int> m_source;
    QList<QList<Value>> m_computed;
    QList<int> m_computedAt; // per list column: its place in a row of m_computed, -1 none
    int m_keyColumn = -1;
};

} // namespace kita
