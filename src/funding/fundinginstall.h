#pragma once

#include <QString>

namespace kita {

struct StaffMonthValues;

// The twelve months a staff member's time line shows (the calendar year for mode "K",
// else the Didi year) as the funding computation counts them: status, class and
// counted hours, the additional, focus, assistant and bonus hours, row 13 the totals.
// True when the member has any of them.
bool getmonatsdaten(int year, qint64 adrnr, const QString &mode, StaffMonthValues &values);

// Installs the funding module's providers.
void installFunding();

} // namespace kita
