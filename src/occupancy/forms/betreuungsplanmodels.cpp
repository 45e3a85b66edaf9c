/*
 * Presents one care plan to the schedule's tables: a list of persons, either children or staff,
 * and a grid of children counted per half-hour slot. Both models hold a reference to the plan and
 * read it at the moment a cell is drawn, so they copy no data and the plan must outlive them.
 * After the plan has changed, reload() has to be called on each, since it tells the views to fetch
 * again and, for the persons, sets the row count anew.
 */
#include "occupancy/forms/betreuungsplanmodels.h"

#include "occupancy/betreuungsplan.h"
#include "util/strings.h"

namespace kita {

BetreuungsplanPersonModel::BetreuungsplanPersonModel(const bobetreuungsplan &plan, Kind kind, QObject *parent)
    : GridModel<PlanCol>(parent), m_plan(plan), m_kind(kind)
{
    // No rows until reload() is called; the columns are those of a weekday, because m_dow starts
    // at 1.
    setcolumns(0);
}

void BetreuungsplanPersonModel::reload(int d)
{
    // The weekday must be stored before setcolumns(), which picks the columns by it.
    m_dow = d;
    setcolumns(m_kind == Kinder ? int(m_plan.kinder.size()) : m_plan.nmabcount());
}

void BetreuungsplanPersonModel::setcolumns(int rows)
{
    const int d = m_dow;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The week overview drops the weekday's column; the children's also the booked
    // week hours, shown as "Ist" in its place.
    if (m_kind == Personal && d == 0)
        reset({{PlanCol::Nr, QStringLiteral("Nr"), right},
               {PlanCol::Name, QStringLiteral("MitarbeiterIn")},
               {PlanCol::WorkingTime, QStringLiteral("Ist"), right},
               {PlanCol::WeekHours, QStringLiteral("Plan"), right}},
              rows);
    else if (m_kind == Personal)
        reset({{PlanCol::Nr, QStringLiteral("Nr"), right},
               {PlanCol::Name, QStringLiteral("MitarbeiterIn")},
               {PlanCol::WorkingTime, QStringLiteral("Ist"), right},
               {PlanCol::WeekHours, QStringLiteral("Plan"), right},
               {PlanCol::DayHours, QStringLiteral("Tag"), right}},
              rows);
    else if (d == 0)
        reset({{PlanCol::Nr, QStringLiteral("Nr"), right},
               {PlanCol::Name, QStringLiteral("Kind")},
               {PlanCol::Weighting, QStringLiteral("Gew."), right},
               {PlanCol::WeekHours, QStringLiteral("Ist"), right}},
              rows);
    else
        reset({{PlanCol::Nr, QStringLiteral("Nr"), right},
               {PlanCol::Name, QStringLiteral("Kind")},
               {PlanCol::Weighting, QStringLiteral("Gew."), right},
               {PlanCol::WeekHours, QStringLiteral("Wo."), right},
               {PlanCol::DayHours, QStringLiteral("Tag"), right}},
              rows);
}

// The row counts from 0, as the children's list does, while the plan's staff methods are called
// with a number from 1, hence i. Row 0 is therefore child 0 but employee 1.
QString BetreuungsplanPersonModel::text(int row, PlanCol col) const
{
    const int i = row + 1;
    // Evaluated only for the two hours columns, so the other cells don't fetch the times.
    const auto zeiten = [&] {
        return m_kind == Kinder ? m_plan.kinder.at(size_t(row)).zeiten : m_plan.mabzeiten(i);
    };
    switch (col) {
    case PlanCol::Nr:
        return QString::number(i);
    case PlanCol::Name:
        return m_kind == Kinder ? m_plan.kinder.at(size_t(row)).fullname() : m_plan.mabname(i);
    case PlanCol::Weighting: {
        // Reads the children's list without asking for the kind; setcolumns() offers this column
        // for children only. Category 1 and below stay blank, so only children with a special
        // weighting stand out.
        const int zeitkat = m_plan.kinder.at(size_t(row)).zeitkat;
        return zeitkat > 1 ? QString::number(zeitkat) : QString();
    }
    case PlanCol::WorkingTime:
        return m_plan.mabarbzeit(i);
    case PlanCol::WeekHours:
        return planmoney(m_plan.wochenstunden(zeiten()));
    case PlanCol::DayHours:
        // Only shown for a weekday from 1 to 5; the week overview has no such column.
        return planmoney(bobetreuungsplan::tagstunden(zeiten(), m_dow));
    }
    return QString();
}

BetreuungsplanSlotModel::BetreuungsplanSlotModel(const bobetreuungsplan &plan, QObject *parent)
    : QAbstractTableModel(parent), m_plan(plan)
{
}

void BetreuungsplanSlotModel::reload()
{
    // Nothing is cached here, so an empty reset is enough to make the views read the counters
    // again.
    beginResetModel();
    endResetModel();
}

int BetreuungsplanSlotModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

int BetreuungsplanSlotModel::columnCount(const QModelIndex &parent) const
{
    // One column for the row's caption and 26 for the slots.
    return parent.isValid() ? 0 : 27;
}

QVariant BetreuungsplanSlotModel::headerData(int section, Qt::Orientation o, int role) const
{
    // The caption column gets an empty heading, since a null value would let a view fall back on
    // its own.
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 1 || section > 26)
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    // The first half-hour of each hour is headed by the hour.
    return section % 2 == 1 ? QString::number(6 + section / 2) : QString();
}

QVariant BetreuungsplanSlotModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // The order must follow the counter rows 1 to 5, because data() reads row index + 1 for the
    // caption at index.
    static const char16_t *rows[] = {u"Regelkinder", u"Schulkinder", u"Migration", u"Unter 3 - Krippenkinder",
                                     u"Behindert"};
    if (index.column() == 0)
        return QString::fromUtf16(rows[index.row()]);
    // Column 0 holds the captions, so the view's column is already the slot number: row 3, column
    // 5 shows the children under three from 08:00.
    return ntostr(Value(qint64(m_plan.azv[size_t(index.row() + 1)][size_t(index.column())])));
}

} // namespace kita
