#pragma once

#include "staff/stafftimelinepage.h"

namespace kita {

// The appointments and absences of all staff over a Didi year or a calendar year: a row
// per staff member with a bar per entry in the colour of its type, the working days of
// the entries per person, and the closing days across all rows.
class fehlzeitenuebersicht
{
public:
    int nkitayear = 0;
    bool lkalenderjahr = false;
    QDate dbegdate, denddate;
    QString lscalemode = QStringLiteral("J");
    QString cfiltertermtyp;
    bool lfilterfehlzeit = false;
    StaffScheduleModel model;

    void showanstellungen();
    // Working days of a span within the period, closing days included, care year by care year.
    int getbetriebstage(const QDate &beg, const QDate &end) const;
    // The start year of the care year that holds the date.
    static int kitajahrof(const QDate &d);
};

} // namespace kita
