#pragma once

#include <QDate>
#include <QString>

namespace kita {

// The days on which the euro payment system settles direct debits: Monday to Friday except
// New Year's Day, Good Friday, Easter Monday, 1 May, 25 and 26 December. A collection date
// that is none of them would be moved by the bank.
bool istargettag(const QDate &d);
// The date itself when it is such a day, else the next one.
QDate nexttargettag(const QDate &d);

// The collection date a direct debit announced as due on dueDate may carry: refused with
// the reason ("" when it may) when it lies before the due date or on a holiday of the
// payment system.
QString checkcollectiondate(const QDate &date, const QDate &dueDate);

} // namespace kita
