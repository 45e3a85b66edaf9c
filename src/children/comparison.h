#pragma once

#include "util/value.h"

#include <QDate>
#include <QStringList>

namespace kita {

// Two versions of one record side by side: which fields count as different.

// True when the values differ as texts (typetostr): upper and lower case count,
// blanks around a text do not, two empty dates are equal.
bool valuesdiffer(const Value &a, const Value &b);

// The control paths of the compact modules, in the order they are compared: the
// child's master data, the guardian's master data, the child block, and the fields
// of the address panel (the phone types are not compared).
const QStringList &kinddataPaths();
const QStringList &erzberdataPaths();
const QStringList &kindblockPaths();
const QStringList &adressabgleichPaths();

// The checks of the compact child modules on leaving a date box: the message, and
// whether it refuses the date (else it only warns); no message passes. An empty
// date passes, and so does an empty date it is compared with.
struct DateCheck
{
    QString message;
    bool refuse = false;
};
DateCheck gebdatumCheck(const QDate &geb, const QDate &today);
DateCheck anmdatumCheck(const QDate &anm, const QDate &today);
// firstBooking: the begin of the child's first booking, where the module checks it.
DateCheck aufndatumCheck(const QDate &aufn, const QDate &today, const QDate &geb, const QDate &anm,
                         const QDate &firstBooking = QDate());
DateCheck austrdatumCheck(const QDate &austr, const QDate &aufn);

} // namespace kita
