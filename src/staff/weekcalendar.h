#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// What the week calendar draws of a week, Monday to Sunday: the entries of TERMIN (an
// entry over several days once per day), the names of holidays and school-holiday
// periods, and the coloured stretches of weekends, holidays and closing days.
struct WochenEintrag
{
    qint64 termid = 0; // 0 for a holiday's or a period's name
    QDate date;
    int startmin = 0, endmin = 0;
    QString text;     // as shown: "(AB) " before an all-day staff entry's subject
    QString betreff;  // the subject alone
    QString location; // the type's text, the initials before it
    int color = 0;    // red + 256 green + 65536 blue
    bool allday = false;
};

struct WochenFlaeche
{
    QDate date;
    int frommin = 420, tomin = 1140;
    int color = 0;
};

struct WochenFilter
{
    QString typ;           // one type letter, "" for all
    qint64 adrnr = 0;      // a staff member, 0 for all
    bool fehlzeit = false; // only absences
};

struct Woche
{
    QDate monday;
    QList<WochenEintrag> eintraege;
    QList<WochenFlaeche> flaechen;
};

// The week that holds the date.
Woche fillweek(const QDate &date, const WochenFilter &filter);

// An entry's shown day moved to newDate (its start and end minute those given): the
// whole entry moves by the same number of days, so that an entry over several days
// keeps its length; a timed entry takes the new times. False when it cannot be read or
// written.
bool movetermin(qint64 termid, const QDate &shownDate, const QDate &newDate, int startmin, int endmin);
// The subject typed over an entry's text: the staff member's initials shown before it
// are no part of it; an empty subject is refused (false).
bool retypetermin(qint64 termid, const QString &text);
// Removes an entry: one the absence export sent out already stays, cancelled and marked
// "d", so that the next export deletes it at the other end; others are deleted.
bool removetermin(qint64 termid);

} // namespace kita
