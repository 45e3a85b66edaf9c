/*
 * Keeps the data of one roster week together and answers the questions put to it: employment
 * times, day colours, unsaved changes, coverage rows and the export name. init() must run first,
 * because it creates the objects that most other methods use without a check. A filter is set
 * after it, since it is handed on to those objects. The two coverage methods work on the same
 * table in boKBU, one counting into it and the other turning a row of it into text.
 */
#include "staff/forms/rosterweek.h"

#include "data/datareader.h"
#include "staff/forms/rosterforms.h"
#include "util/dates.h"
#include "util/strings.h"
#include "util/times.h"

namespace kita {

void RosterWeek::init(const QDate &date)
{
    boKBU = std::make_unique<bokinderbelegungsuebersicht>();
    oDM = std::make_unique<bodienstmab>();
    // Points into oDM, so oDM has to exist first, and oDienstZeiten is built on this pointer
    // afterwards.
    odienstarten = &oDM->oDC.oDA;
    oDP = std::make_unique<boDienstP>();
    oDienstZeiten = std::make_unique<bodienstzeiten>(odienstarten);
    oGruppen.setgruppenarray();
    oKJ.initkitajahr(date.year(), QStringLiteral("K"));
}

void RosterWeek::readanstellzeiten(const QDate &monday)
{
    aanstellzeiten.clear();
    QueryResult r;
    // Only the shading of the employments' times: none shown when they cannot be read (told).
    std::ignore = readDataRows(
        QStringLiteral("an"), QStringLiteral("%d\\anstell e"), QStringLiteral("e.adrnr, e.zeiten"),
        QStringLiteral("e.beginndat IS NOT NULL AND e.beginndat <= ? AND (e.enddat IS NULL OR e.enddat = "
                       "? OR e.enddat >= ?)"),
        {Value(monday), Value(QDate()), Value(monday)}, QStringLiteral("e.beginndat"), r);
    // Rows come sorted by start date and insert() overwrites, so of several valid employments of
    // one person the latest begun counts.
    QHash<qint64, QString> times;
    for (const auto &row : r.rows)
        times.insert(row.value(0).toInt(), row.value(1).toString());
    // Parsed once per staff member here, not for every line and day drawn.
    for (auto it = times.constBegin(); it != times.constEnd(); ++it) {
        boWeekTimes wt;
        wt.strtotimes(it.value());
        EmploymentSpans &spans = aanstellzeiten[it.key()];
        // Span 0 is read from cells 1 and 2, span 1 from cells 3 and 4. Index 0 of the weekdays
        // stays unused.
        for (int weekday = 1; weekday <= 7; ++weekday)
            for (int span = 0; span < 2; ++span)
                spans[weekday][span] = {timetomin(Value(qint64(wt.celltime(weekday, 1 + 2 * span)))),
                                        timetomin(Value(qint64(wt.celltime(weekday, 2 + 2 * span))))};
    }
}

void RosterWeek::setfilter(const QString &typ, const QString &value)
{
    cfiltertyp = typ;
    cfilter = value;
    oDienst.setfilter(typ, value);
    oDienstZeiten->oDienst.setfilter(typ, value);
    oDM->setfilter(typ, value);
}

// A public holiday takes precedence over a school holiday. The calendar is loaded again when the
// date lies in another year, as within a week across New Year.
QColor RosterWeek::getlinecolor(const QDate &date)
{
    QString kind = QStringLiteral(".");
    if (isFeiertag(date)) {
        kind = QStringLiteral("*");
    } else {
        if (oKJ.njahr != date.year() || oKJ.ckalmode != u"K")
            oKJ.initkitajahr(date.year(), QStringLiteral("K"));
        if (oKJ.isferientag(date))
            kind = QStringLiteral("X");
    }
    if (kind == u".")
        return Qt::white;
    return rostercolor(boKalTermTypes.gettermtypecolor(kind));
}

bool RosterWeek::changedsincestored() const
{
    for (const bodienstmab::Mab &m : oDM->amab)
        for (const bodienstmab::Day &day : m.days)
            if (oDM->ischanged(day))
                return true;
    return false;
}

// Character slot - 1 belongs to slot: "0110" adds one to slots 2 and 3 of row 10. Calls add up,
// and longer plans are cut at 26.
void RosterWeek::addpersonaldatenrow(const QString &plan)
{
    for (int slot = 1; slot <= 26 && slot <= plan.size(); ++slot)
        if (plan.at(slot - 1) == u'1')
            boKBU->azv[10][size_t(slot)] += 1;
}

QStringList RosterWeek::getkinddatenrow(int row) const
{
    QStringList cells;
    for (int slot = 1; slot <= 26; ++slot)
        cells << QStringLiteral("\n") + ntostr(Value(boKBU->azv[size_t(row)][size_t(slot)]));
    return cells;
}

// The week number has no leading zero: week 5 gives "Dienstplan-W5-" and the year.
QString RosterWeek::exportfilename() const
{
    int year = 0;
    const int week = oDM->ddpvon.weekNumber(&year);
    // The week's own year: the last days of December can belong to week 1 of the next.
    return QStringLiteral("Dienstplan-W") + QString::number(week) + u'-' + QString::number(year);
}

} // namespace kita
