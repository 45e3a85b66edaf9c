#pragma once

#include <QAbstractTableModel>

namespace kita {

class bobetreuungsplan;

// The persons of the care plan as the schedules list them: the children or the staff,
// for one weekday (columns ending in the weekday's hours) or for the week overview.
class BetreuungsplanPersonModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Kind { Kinder, Personal };
    BetreuungsplanPersonModel(const bobetreuungsplan &plan, Kind kind, QObject *parent = nullptr);
    // Reads the persons anew for weekday d (1..5) or the week (0).
    void reload(int d);
    int weekday() const { return m_dow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QString cell(int row, int column) const;
    const bobetreuungsplan &m_plan;
    Kind m_kind;
    int m_dow = 1;
    int m_rows = 0;
};

// The slot table: the children present per half-hour slot from 06:00 by weighting
// group, from the plan's counters of the weekday last shown.
class BetreuungsplanSlotModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit BetreuungsplanSlotModel(const bobetreuungsplan &plan, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const bobetreuungsplan &m_plan;
};

} // namespace kita
