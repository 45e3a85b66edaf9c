#pragma once

#include "util/value.h"

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

class FormFactory;
class xdatareader;
class xselectform;

// The join of the action-group assignments valid on the key dates, added once when the
// query's fields or conditions name alias "r" and its from clause does not.
void addActionGroupJoin(xdatareader &sql);

// What both booking lists share: the booking-time categories and booking kinds of their
// criteria, the "Buch.-Zeitr" criterion and the child record opened on a booking.
QList<QPair<Value, QString>> bookingCategoryRows();
QList<QPair<Value, QString>> bookingKindRows();
void addBookingPeriod(xselectform &f);
void openBookingInChildRecord(const Value &key);

// Registers the booking lists "dsfBuchungen" and "dsfallebuchungen".
void registerBookingListForms(FormFactory &factory);
void registerAllBookingsForm(FormFactory &factory);

} // namespace kita
