#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

class boextabrechnungsdaten;
class boextbelegungsdaten;
class bofoerderdaten;

// The month columns of the occupancy analysis for a year mode: data months shown, their
// number, the summary row of the data and the calendar month of the first column.
struct BelegungsanalyseMonate
{
    int nabrbegmon = 1, nabrendmon = 12, nmonate = 12, nsumidx = 13, nstartmon = 9;
};
BelegungsanalyseMonate belegungsanalysemonate(int nabrmonate, const QString &mode);

// The cell styles of the table: 1 normal, 2 met or places free (green), 3 deficit or
// overbooked (red), 4 block heading (bold).
enum AnalyseStyle { StyleNormal = 1, StyleMet = 2, StyleDeficit = 3, StyleHeading = 4 };

struct AnalyseLine
{
    QStringList cells; // title, one per month column, summary
    QList<int> styles; // one per cell
};

// What the table reads besides the figures: the client's facility kind and places, the
// status-V figures and their label (null when the option is off), the amounts right and
// the region version.
struct BelegungsanalyseKontext
{
    QString einrart;
    QString pl2mode;
    double places = 0;  // all licensed places
    double pludrei = 0; // the licensed under-three places
    const boextbelegungsdaten *statusv = nullptr;
    QString varkindstatus;
    bool showbetraege = false;
    bool regionF = false;
};

// The client record's facility kind and places; nullopt when the record cannot be read (the
// reader told it).
std::optional<BelegungsanalyseKontext> belegungsanalysekontext();

// The lines of the occupancy analysis of a year: places, children by weighting and by
// booking-time category, bookings, staff and, with the amounts right, the funding.
QList<AnalyseLine> belegungsanalyselines(boextabrechnungsdaten &ada, const bofoerderdaten &fd, int year,
                                         const BelegungsanalyseMonate &mon, const BelegungsanalyseKontext &k);

} // namespace kita
