#pragma once

#include "kitayear/buchungsarten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegungen.h"
#include "kitayear/weektimes.h"

#include <QDate>
#include <QString>

namespace kita {

class xbo;

// What the booking screen shows of the week times: the weekly and the average
// daily hours and the booking-time category (at most 12) of the weekly minutes.
struct BookingHours
{
    QString weekly;  // "Buchungsstd. wöchentlich: 27,50"
    QString average; // "Durchschnittliche, tägliche Buchungszeit: 5,50"
    int zeitkat = 0;
};
BookingHours bookingHours(int minutes, const bobuchungsfaktoren &bf);

// The funding status of a booking as its two labels show it.
struct FundingStatus
{
    QString text;
    QString status;
    bool red = false;
    bool foerderfaehig = false;
    bool sonderfall = false; // the special-case button is shown
};
// From the category, the weighting category and age and the flags of the booking.
FundingStatus fundingStatus(int buzeitkat, int gewkat, int gewalter, bool schulkind, bool foerdja,
                            bool foerdnein, const bobuchungsfaktoren &bf, const boWeekTimes &wt);
// The booking is funded (the municipality is then required).
bool isFoerderung(int buzeitkat, int gewalter, bool schulkind, bool foerdja, bool foerdnein);

// A factor as the status shows it: at most six decimals, trailing zeros dropped.
QString factorText(double f);

// The period rules against the child's dates; the message of the first that fails,
// "" when all pass. The final test also wants a begin and, for the connectors
// LittleBird and Kivan, an end.
QString bookingPeriodMessage(const QDate &von, const QDate &bis, bool finalTest, const QDate &aufnahme,
                             const QDate &austritt, const QString &portal = QString());

// District funding of integration aid: paid in the districts MF, OF, SW, NB and OP,
// and not for users of the Fennbrück region version ("F").
bool bezirksfoerderung(bool behindert, const QString &bezirk, const QString &dioezese);

// The kind tests of the booking kinds.
bool isBasisBuchung(const QString &art);    // 0, K, P
bool isKurzzeitBuchung(const QString &art); // K, P

// The checks of a booking period against the other bookings of the child in the
// list: the same kind, the other basis kind (not for school children), and for
// alternative and holiday bookings the standard bookings at begin and end. The
// message "Ungültiger Buchungszeitraum:" with the list's conflict text, or "".
QString bookingConflictMessage(bokindbelegungen &list, const QDate &von, const QDate &bis, const QString &art,
                               qint64 idnr, bool schulkind);

// The same checks against the bookings stored now (read afresh): a save runs it in
// its transaction, so that bookings other workstations saved since the screen was
// opened count as well.
QString storedBookingConflictMessage(qint64 kindnr, const QDate &von, const QDate &bis, const QString &art,
                                     qint64 idnr, bool schulkind);

// Stores the booking of bo's record after the checks above against the bookings
// stored now, in one transaction with the child locked; false, after the message,
// when the period is refused (nothing is stored then).
bool writeBookingChecked(xbo &bo, bool schulkind);

} // namespace kita
