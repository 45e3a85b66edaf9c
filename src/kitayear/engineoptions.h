#pragma once

#include "util/options.h"

#include <QString>

namespace kita {

// The settings of the running program and of the active client that the booking
// engine reads, taken from the program options (lower-case names) at each call,
// with the defaults the program starts with.
namespace engineopt {

QString text(const OptionName &name, const QString &def = QString());
int integer(const OptionName &name, int def = 0);
double number(const OptionName &name, double def = 0.0);
bool flag(const OptionName &name, bool def = false);

QString einrart();   // facility kind of the active client ("einrart")
QString pl2mode();   // "2" or "3" (default)
QString plintmode(); // "1" (default), "2", "3", "5"
QString bezirk();    // administrative district code
QString zeiten();    // opening times as a week-times text
int nmintime();      // 600 unless 400..1200
int nmaxtime();      // 2000 unless 1200..2200
int nwochentage();   // 5 unless 5..7
bool zeitkatklv();
bool lurbisaug2013(); // default on
int verlfbjahr();     // 2016 or 2017
bool fixu3zweiplaetze();
bool fbbelegoffen();
int ferienabrmonat();
bool ferienzkbisjuli();
QString ferienbeitragsabrechnungsmodus(); // "B" or "K"
double nsollanstellungsschluessel();
qint64 mannr();    // number of the active client
qint64 manbernr(); // active client area, 0 for none

} // namespace engineopt
} // namespace kita
