#pragma once

#include "analysis/statdata.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <utility>

namespace kita {

// One employment on the reference date with its staff member's values.
struct StatEmployment
{
    qint64 adrnr = 0;
    QString fname;
    QDate gebdatum;
    QDate eintrdatum;
    QString geschlecht;
    QString stellung;
    QString ausbildung;
    QString vertragart;
    QString qualifik;
    QString arbbereich;
    QString arbbereic2;
    Money arbzeit;    // weekly hours of the employment in all
    Money arbzeitab2; // the part of them in the second working area
};

// The employments of one kind (ordered by name, person and start, newest first) merged
// into one row per person with at most two working areas; appended to persons.
void mergeStatEmployments(const QList<StatEmployment> &rows, QList<StatPerson> &persons);

// A group leadership of a staff member valid on the reference date in a main group,
// newest first.
struct StatLeitung
{
    int grunr = 0;
    QString funktion;
};

// The statistics groups of a staff member with fixed groups: first and second group
// (0 for none), from the leaderships translated through the children's group map.
std::pair<int, int> statGroupsOfStaff(const QList<StatLeitung> &leitungen, const QHash<int, int> &groupMap,
                                      const QString &area1, const QString &area2);

struct StatPersonCheck
{
    QStringList errors;
    QStringList warnings;
};

// Checks one row and sets its groups; a faulty row becomes kind "0". groups gives the
// first and second group of a person (only asked with fixed groups).
StatPersonCheck validateStatPerson(StatPerson &p, const QDate &stichtag, bool lohnegruppen,
                                   const std::function<std::pair<int, int>(const StatPerson &)> &groups);

// Whether a qualification code (AUSBILDUNG of the staff member) is a pedagogical one.
bool statPaedAusbildung(const QString &ausbildung);

struct StatStaffCounts
{
    int npvpersonal = 0;
    int nhtpersonal = 0;
    int npaedpersonal = 0;
    int ngruppenleitungen = 0;
    int nfoerderpersonal = 0;
};

// The error-free rows ordered by kind and name and numbered within their kind, with
// the counters of the reported staff.
QList<StatPerson> reportedStaff(const QList<StatPerson> &checked, StatStaffCounts *counts);

} // namespace kita
