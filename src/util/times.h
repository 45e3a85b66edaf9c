#pragma once

#include "util/value.h"

#include <QString>

namespace kita {

// Times of day as hhmm (730 = 07:30), given as a number or as a text whose
// digits are read ("07:30" -> 730). 0 is the empty time. None of these fails.

// Minutes after midnight; 0 for an empty time.
int timetomin(const Value &time);
// The digits of a time text as the number hhmm; 0 for "".
int timetonum(const QString &time);
// Minutes to hhmm (450 -> 730).
int mintotime(int minutes);
// With format "C" the text "hh:mm" (at least two hour digits); any
// other format gives the hhmm number as text.
QString mintotime(int minutes, const QString &format);
// "h:mm", no leading zero below 10 hours.
QString mintotimeStr(int minutes);
// Hours with two decimals and a decimal comma (90 -> "1,50"); "" for 0.
QString minToHStr(qint64 minutes);
// "2 Stunden und 5 Minuten", parts of 0 left out; "" for 0 or less.
QString mintostdmin(int minutes);

// Minutes from begin to end; 0 when either is empty; an end before the begin
// lies on the next day.
int diffMinutes(const Value &begin, const Value &end);
// Minutes of [begin, end] inside the section [from, to]; 0 when begin or end is
// empty, the section is empty or the period lies wholly outside.
int diffMinutesInTimeSect(const Value &begin, const Value &end, const Value &from, const Value &to);
// The same of times given as hhmm numbers (the cells of a week), without making values of
// them: the sums of a week ask these for every booking.
int diffMinutesHhmm(int begin, int end);
int diffMinutesInTimeSectHhmm(int begin, int end, int from, int to);
// Four-digit "hhmm"; steps 5, 15, 30 and 60 round the minutes (half a step and
// more rounds up, carrying into the hour); other steps leave the time as it is.
QString roundTime(const Value &time, int step);
// t2 when it is set and earlier (later) than t1, else t1.
Value getMinTime(const Value &t1, const Value &t2);
Value getMaxTime(const Value &t1, const Value &t2);
// "" for 0, else "hh:mm".
QString TimeToCF(const Value &time);
// Time by a pattern: "ss" two-digit hour, "mm" two-digit minutes, "s" hour, "m"
// two-digit minutes that are left out together with a time separator before them
// on a full hour. The default pattern is hour, separator, two-digit minutes; the
// separator is ":" when the option "timeseperator" is "D", else ".". "" for 0
// unless showEmpty.
QString FormatTime(const Value &time, const QString &pattern = QString(), bool showEmpty = false);
// A typed time normalised to " h:mm"/"hh:mm"; "" for an empty entry or an
// impossible time (hours above 24, minutes above 59).
QString getinputtime(const QString &typed);
// Hours with one decimal and a decimal comma, trimmed; "" for 0 unless showZero.
QString StdToC(double hours, bool showZero = false);

} // namespace kita
