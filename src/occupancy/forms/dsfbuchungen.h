#pragma once

class QString;

namespace kita {

class FormFactory;
class xdatareader;

// The join of the action-group assignments valid on the key dates, added once when the
// query's fields or conditions name alias "r" and its from clause does not.
void addActionGroupJoin(xdatareader &sql);

// Registers the booking list "dsfBuchungen".
void registerBookingListForms(FormFactory &factory);

} // namespace kita
