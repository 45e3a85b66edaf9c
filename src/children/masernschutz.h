#pragma once

#include <QDate>
#include <QString>

namespace kita {

// Whole years from birth to the day.
int completedYears(const QDate &birth, const QDate &day);

// Measles-protection status: "" or "main text#hint#colour letter" (G proof given,
// O due soon or report to the health office, R overdue, W no proof required), judged
// on the context's today. Only the first two characters of the code count.
QString getMasernStatusInfoNeu(const QDate &birth, const QDate &admission, const QDate &leaving,
                               const QString &code, const QString &area, const QDate &vaccination1,
                               const QDate &vaccination2, const QDate &contraindicationUntil,
                               const QDate &reportDate);
// The older status line (colour letter G marks a due date there).
QString getMasernStatusInfo(const QDate &birth, const QDate &admission, const QDate &leaving,
                            const QString &code, const QString &area);

} // namespace kita
