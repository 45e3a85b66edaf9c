#pragma once

#include "ui/forms/gridmodel.h"

#include <QAbstractTableModel>

namespace kita {

class bobetreuungsplan;

// The columns of the care plan's person lists.
enum class PlanCol { Nr, Name, Weighting, WorkingTime, WeekHours, DayHours };

// The persons of the care plan as the schedules list them: the children or the staff,
// for one weekday (columns ending in the weekday's hours) or for the week overview.
class BetreuungsplanPersonModel : public GridModel<PlanCol>
{
    Q_OBJECT
public:
    enum Kind { Kinder, Personal };
    BetreuungsplanPersonModel(const bobetreuungsplan &plan, Kind kind, QObject *parent = nullptr);
    // Reads the persons anew for weekday d (1..5) or the week (0).
    void reload(int d);
    int weekday() const { return m_dow; }
    QString text(int row, PlanCol col) const override;

private:
    // The columns of the kind and the weekday shown, over the given rows.
    void setcolumns(int rows);
    const bobetreuungsplan &m_plan;
    Kind m_kind;
    int m_dow = 1;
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
