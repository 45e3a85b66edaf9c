#pragma once

#include <QString>

namespace kita {

// The calendar dialog ("Kalender") opened modally on a day (German text; empty: today): the
// day taken as "dd.mm.yyyy", "" when cancelled. The date boxes open it through this, so that
// the controls do not reach the form's class.
QString pickDateFromCalendar(const QString &date);

} // namespace kita
