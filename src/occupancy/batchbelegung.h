#pragma once

#include "util/value.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// The batch actions over bookings marked in the booking list: one client area or school
// class for all of them, and ending them with follow-up bookings. Every change goes
// through the booking object, so it reaches the change log.

// The whole number a class text begins with ("10b" 10); 0 when it begins otherwise.
int classNumber(const QString &text);
// The class of the next school year: the leading number raised by one ("10b" "11b",
// "9" "10"); a text that does not begin with a number stays as it is. Only the leading
// number counts, so "1a1" becomes "2a1".
QString nextClassText(const QString &text);

// The bookings of the keys (unreadable ones passed over) get the client area; the
// number of bookings changed.
int setBookingArea(const QList<Value> &keys, qint64 area);
// The school children's bookings of the keys get the class text and its number; other
// bookings are left as they are. The number of bookings changed.
int setBookingClass(const QList<Value> &keys, const QString &klasse);

// Ends bookings on one date and, when asked, gives each a follow-up from the next day
// with the same booking data; writes the HTML protocol of what it did.
class FollowUpBookingRun
{
public:
    QDate dEndDate;
    bool lFolgeBuchung = false;
    QDate dFolgeBis;
    bool lNextKlasse = false;

    int nEnded = 0;
    int nCreated = 0;
    int nFailed = 0;
    int nSkipped = 0;
    QString clogfile;

    // The message refusing the dates; "" when they can be used.
    QString checkdates() const;
    // The question before the run.
    QString question() const;
    // Runs over the booking keys in their order and closes the protocol (clogfile).
    void run(const QList<Value> &keys);
    // Something was ended or created.
    bool done() const { return nEnded > 0 || nCreated > 0; }
};

} // namespace kita
