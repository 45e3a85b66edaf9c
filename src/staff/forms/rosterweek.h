#pragma once

#include "kitayear/belegungsuebersicht.h"
#include "kitayear/bogruppen.h"
#include "kitayear/kijas.h"
#include "staff/roster/dienst.h"
#include "staff/roster/dienstmab.h"
#include "staff/roster/rostertables.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <array>
#include <memory>

namespace kita {

// The roster week as the roster form shows it, without widgets: the staff's duties of
// the week, the duty kinds, the groups, the calendar's day kinds, the employment times
// of the staff, the filter applied to the duties and the children's coverage of a day.
class RosterWeek
{
public:
    // Reads the duty kinds, the groups and the kita year of the date.
    void init(const QDate &date);
    // The employment week times valid on the Monday, read anew for the shown week.
    void readanstellzeiten(const QDate &monday);
    void setfilter(const QString &typ = QString(), const QString &value = QString());
    // White for a plain day, else the colour of a holiday or a school holiday.
    QColor getlinecolor(const QDate &date);
    // True when a day of the week differs from what was read or last stored.
    bool changedsincestored() const;

    // The coverage: the staff on duty of a half-hour plan string and the figure rows.
    void addpersonaldatenrow(const QString &plan);
    QStringList getkinddatenrow(int row) const;

    // The name of the week's spreadsheet file, without folder and extension.
    QString exportfilename() const;

    QString cfiltertyp, cfilter;
    std::unique_ptr<bokinderbelegungsuebersicht> boKBU;
    std::unique_ptr<bodienstmab> oDM;
    bodienstarten *odienstarten = nullptr;
    std::unique_ptr<boDienstP> oDP;
    bodienst oDienst;
    std::unique_ptr<bodienstzeiten> oDienstZeiten;
    bogruppen oGruppen;
    bokaltermtypes boKalTermTypes;
    boextkitajahr oKJ;
    // The employment week times of the staff valid on the Monday, by address number: per
    // weekday (1..7) the two spans as minutes from and to, read once per shown week.
    using EmploymentSpans = std::array<std::array<std::pair<int, int>, 2>, 8>;
    QHash<qint64, EmploymentSpans> aanstellzeiten;
};

} // namespace kita
