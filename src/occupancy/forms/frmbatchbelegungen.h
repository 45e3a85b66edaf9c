#pragma once

namespace kita {

class FormFactory;

// Registers the batch dialogs over the bookings marked in the booking list:
// "frmbatcheditbelegungen" (client area or class) and "frmbatchfolgebuchung" (end and
// follow-up bookings).
void registerBatchBookingForms(FormFactory &factory);

} // namespace kita
