#pragma once

#include "analysis/statdata.h"
#include "util/value.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kita {

// The client's values the facility record takes (the SYSMAN row by lower-case column
// name) with the run's figures: fills er and gives the missing or inconsistent data as
// texts each ending with "<br>" (empty when the data are complete).
QString statEinrichtungsdaten(const QHash<QString, Value> &sysman, const QDate &stichtag, int gruppen,
                              int kinder, int schliesstage, StatEinrichtung &er);

// The consistency of the kind of operator and its legal form (both as stored codes) and of
// a parents' initiative with them; texts each ending with "<br>", empty when none.
QString statTraegerFehler(const QString &sttrart, const QString &strechtsf, bool steltini);

// One entry of the overall checks: an error or a warning, in the protocol's markup.
struct StatEntry
{
    bool error = false;
    QString text;
};

struct StatTotals
{
    int foerderkinder = 0;     // written children with integration aid
    int paedpersonal = 0;      // error-free pedagogical staff with a pedagogical qualification
    int gruppenleitungen = 0;  // ... with a working area "01"
    int foerderpersonal = 0;   // ... with a working area "03"
    int gruppen = 0;           // statistics groups
    bool lohnegruppen = false; // no fixed group structure
    QList<int> kinderJeGruppe; // written children per statistics group (fixed groups only)
    // Persons in working area "01" left out of the file for their faults, each as
    // "name (faults)": the group-leadership check names them as its cause.
    QStringList leitungNichtGemeldet;
};

// The checks that weigh the children against the staff and the groups, in their order.
QList<StatEntry> statGesamtpruefung(const StatTotals &t);

// The question for an implausible number of closing days in the reporting year from
// March of year - 1 to February of year; empty when plausible (5 to 35).
QString statSchliesstageText(int days, int year);

// The closing days of the reporting year that ends in February of year: the facility's
// closing days of both kinds on working days from 1 March of year - 1 to the end of
// February of year, without 24 and 31 December.
int statSchliesstage(int year);

} // namespace kita
