#pragma once

#include "util/money.h"

#include <QDate>
#include <QString>

namespace kita {

// State funding per child and year: the what-if value of the option "nsollbasiswert"
// when it is not 0, else the value of the funding law for that year.
Money getBasisWert(int year);
// Quality bonus per year: the option "nsollqualitaetsbonus" when not 0, else by year.
Money getQualitaetsBonus(int year);
// Expansion factor of the federal funds for places of children under three.
double getAusbaufaktor(int year);

// Booking kinds (trimmed): standard "0"; alternative "A", "B"; short-time "K", "P";
// holiday "F", "G", "H"; basis "0", "K", "P".
bool isStandardBuchung(const QString &art);
bool isAlternativBuchung(const QString &art);
bool isKurzzeitBuchung(const QString &art);
bool isFerienBuchung(const QString &art);
bool isKurzzeitOrFerienBuchung(const QString &art);
bool isBasisBuchung(const QString &art);

// Colour number (red + 256 * green + 65536 * blue) of a style name: ROT, GELB, GRUEN,
// PLUS, MINUS, ORANGE, SUM, LAND; white for any other name.
int getColorByName(const QString &name);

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
