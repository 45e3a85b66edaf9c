#pragma once

#include "analysis/statdata.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kita {

// A child's statistics parameters for one month of the Didi year, as the booking reader
// gives them: hours (characters 1-2), days (character 3), then letters: "S" school child,
// "V" lunch, "M" migration mark, "U" interrupted over midday, "W" weekend, "X" estimated;
// then "#" and the exact weekly hours.
struct StatParameter
{
    int stunden = 0;
    int tage = 0;
    QString letters;
    bool has(QChar letter) const { return letters.contains(letter); }
};
StatParameter parseStatParameter(const QString &text);

// The Didi month whose parameters describe a child on the reference date: the month
// before the reference month when the child leaves before its last day. A child that
// leaves within September keeps September, the year's first month.
int statParameterMonth(const QDate &austrdat, const QDate &stichtag, int refMonat);

// The class a booking valid on the reference date gives a school child: 98 for a
// pre-school or support class ("VK", "FK" in the class text), else the stored class.
int statBookingClass(const QString &klassebez, int klasse);

// A guardian is of foreign origin when an origin code has a numeric value above 1.
bool statForeignOrigin(const QStringList &herkunftCodes);

// What the run knows of one child on the reference date.
struct StatKindInput
{
    qint64 kindnr = 0;
    QString name;
    QString vorname;
    QDate gebdatum;
    QDate aufndatum;
    QDate austrdat;
    QString geschlecht;
    bool famsprnd = false;
    bool eihkoerpb = false;
    bool eihgeistb = false;
    bool eihsgb8 = false;
    bool eihsgb12 = false; // the earlier integration-aid flag
    StatParameter par;     // of the parameter month
    bool zurueckgestellt = false;
    int klasse = 0;          // from the bookings valid on the reference date
    int homeGroup = 0;       // home group key on the reference date, 0 for none
    bool auslEltern = false; // a guardian of foreign origin
};

struct StatKindResult
{
    bool present = false; // counted among the active children
    bool accepted = false;
    QStringList errors;
    QStringList warnings;
    StatKind row;
};

// Checks one child and forms its reported values; lohnegruppen: no fixed groups.
StatKindResult evaluateStatKind(const StatKindInput &in, const QDate &stichtag, bool lohnegruppen);

// Sorts the accepted children by group key and name and numbers them: without fixed
// groups all in group 99; else one statistics group per key in key order ("ohne
// Gruppenzuordnung" first for key 0), groupMap from key to statistics group number.
// Returns the number of groups (at least 1); perGroup gets the children per group.
int numberStatGroups(QList<StatKind> &kinder, bool lohnegruppen, const QHash<int, QString> &groupNames,
                     QHash<int, int> *groupMap, QList<int> *perGroup);

} // namespace kita
