#include "occupancy/forms/betreuungsplanmodels.h"

#include "occupancy/betreuungsplan.h"
#include "util/strings.h"

namespace kita {

BetreuungsplanPersonModel::BetreuungsplanPersonModel(const bobetreuungsplan &plan, Kind kind, QObject *parent)
    : QAbstractTableModel(parent), m_plan(plan), m_kind(kind)
{
}

void BetreuungsplanPersonModel::reload(int d)
{
    beginResetModel();
    m_dow = d;
    m_rows = m_kind == Kinder ? int(m_plan.kinder.size()) : m_plan.nmabcount();
    endResetModel();
}

int BetreuungsplanPersonModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int BetreuungsplanPersonModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The week overview drops the weekday's column; the children's also the booked
    // week hours, shown as "Ist" in its place.
    if (m_dow == 0)
        return 4;
    return 5;
}

QVariant BetreuungsplanPersonModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char16_t *kinderDay[] = {u"Nr", u"Kind", u"Gew.", u"Wo.", u"Tag"};
    static const char16_t *kinderWeek[] = {u"Nr", u"Kind", u"Gew.", u"Ist"};
    static const char16_t *staff[] = {u"Nr", u"MitarbeiterIn", u"Ist", u"Plan", u"Tag"};
    if (section < 0 || section >= columnCount())
        return QVariant();
    if (m_kind == Personal)
        return QString::fromUtf16(staff[section]);
    return QString::fromUtf16(m_dow == 0 ? kinderWeek[section] : kinderDay[section]);
}

QString BetreuungsplanPersonModel::cell(int row, int column) const
{
    const int i = row + 1;
    if (column == 0)
        return QString::number(i);
    if (m_kind == Kinder) {
        const BetreuungsKind &k = m_plan.kinder.at(size_t(row));
        switch (column) {
        case 1:
            return k.fullname();
        case 2:
            return k.zeitkat > 1 ? QString::number(k.zeitkat) : QString();
        case 3:
            return planmoney(m_plan.wochenstunden(k.zeiten));
        default:
            return planmoney(bobetreuungsplan::tagstunden(k.zeiten, m_dow));
        }
    }
    switch (column) {
    case 1:
        return m_plan.mabname(i);
    case 2:
        return m_plan.mabarbzeit(i);
    case 3:
        return planmoney(m_plan.wochenstunden(m_plan.mabzeiten(i)));
    default:
        return planmoney(bobetreuungsplan::tagstunden(m_plan.mabzeiten(i), m_dow));
    }
}

QVariant BetreuungsplanPersonModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && (index.column() == 0 || index.column() >= 2))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

BetreuungsplanSlotModel::BetreuungsplanSlotModel(const bobetreuungsplan &plan, QObject *parent)
    : QAbstractTableModel(parent), m_plan(plan)
{
}

void BetreuungsplanSlotModel::reload()
{
    beginResetModel();
    endResetModel();
}

int BetreuungsplanSlotModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

int BetreuungsplanSlotModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 27;
}

QVariant BetreuungsplanSlotModel::headerData(int section, Qt::Orientation o, int role) const
{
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
    static const char16_t *rows[] = {u"Regelkinder", u"Schulkinder", u"Migration", u"Unter 3 - Krippenkinder",
                                     u"Behindert"};
    if (index.column() == 0)
        return QString::fromUtf16(rows[index.row()]);
    return ntostr(Value(qint64(m_plan.azv[size_t(index.row() + 1)][size_t(index.column())])));
}

} // namespace kita
