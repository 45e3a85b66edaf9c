#pragma once

#include "data/readoutcome.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// What the fee journal changes and reads beside its list: payments received set on billed
// positions or taken back, the monthly vouchers of a month deleted, the span of the months
// already billed, and the period the journal's reports read.
namespace feejournal {

// Billed positions ("A") of vouchers without a booked payment received become paid ("B")
// on the date; the others stay as they are. The positions change together, or none does
// when the run fails or ends half way. The number changed; -1 when the run failed (it was
// told).
int setpaid(const QList<qint64> &positions, const QDate &date);
// Paid positions ("B") of vouchers without a booked payment received go back to billed,
// together as setpaid changes them. The number changed; -1, told, when the run failed.
int takeback(const QList<qint64> &positions);
// The count text after a take-back, or the text when none changed.
QString takebackText(int count);

// "MM-JJJJ" (a one-digit month allowed): false unless the month is 1 to 12 and the year
// from 2006 to the year after currentYear.
bool parsemonth(const QString &text, int currentYear, int &month, int &year);

// The monthly vouchers of a month: those that may be deleted, and those kept because a
// position is billed or paid or a payment received is booked on them.
struct MonthVouchers
{
    QList<qint64> deletable;
    QList<qint64> refused;
    // The vouchers or what was billed or paid on them could not be read (the reader told
    // why): none of them is known to be deletable.
    bool failed = false;
};
MonthVouchers monthvouchers(int year, int month);
// Deletes the vouchers with their positions in one transaction; false (nothing deleted)
// when one of them cannot be deleted.
bool deletevouchers(const QList<qint64> &vouchers);

// The first day of the earliest and the last day of the latest voucher month with billed
// or paid positions, the start not before 1 January two years before today's; None when
// no such month exists.
ReadOutcome billedspan(const QDate &today, QDate &from, QDate &to);

// The period the journal's reports show: a fee year without dates is the calendar year.
struct Period
{
    QDate from, to;
    QString text; // empty without a from-date
};
Period period(const QDate &from, const QDate &to, int feeYear);
// The run-time variables of a search; withText: the period text too (the journal only).
void publish(const Period &p, const QString &payer, bool withText);
// Removes every variable the journal's forms published.
void release();

} // namespace feejournal

} // namespace kita
