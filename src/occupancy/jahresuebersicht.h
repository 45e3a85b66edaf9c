#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace kita {

// One appointment of the Didi-year overview: its type code, dates and the staff
// member's initials (empty for the facility's own appointments).
struct UebersichtTermin
{
    QString typ;
    QDate beginn, ende;
    QString initialen;
};

// The style numbers of the overview's grid: 1 red (unused), 2 working day, 3 Sunday or
// holiday, 4 Saturday, 4 + i appointment type i of the type table; 0 no day.
struct Jahresuebersicht
{
    std::array<std::array<int, 32>, 13> stil{};     // [month row 1..12][day 1..31]
    std::array<std::array<QString, 32>, 13> text{}; // initials per day
};

// The Didi year from September of nyear: each day by its kind, then the appointments in
// their order, a later one overwriting an earlier one's days; only days of the year.
Jahresuebersicht jahresuebersicht(int nyear, const QList<UebersichtTermin> &termine);

// The row of a date in the Didi year of nyear: September 1 .. August 12; 0 outside.
int jahresuebersichtzeile(int nyear, const QDate &d);

} // namespace kita
