#pragma once

namespace kita {

// The conversions of older data run by the administrator over many clients at once.
// Each client is opened in turn (a client that cannot be opened is passed over), asked
// for by its name, backed up, converted in one transaction and listed in a protocol;
// the conversions pass over what is converted already, so a second run changes nothing.
// The end report counts the clients converted and the time taken.

// Fee agreements and templates of version 5 for every main client of the installation.
bool convertAllToVersion5();
// The same for the clients of the active client group.
bool convertToVersion501();
// Only the agreements, for the clients above number 1, their free fee lines taking the
// fee types 8 and 9 that such an installation keeps for them.
bool convertDunvelToVersion5();
// The group assignments of version 6 for every main client.
bool convertAllToVersion6();
// The time class of every booking of every main client from its week times, where it
// differs; the end report counts the bookings read.
bool updatebelegungen();
// Version 4 on the SQL server, client by client: the booking kinds and categories and
// the fee rates of the higher categories.
bool updateVersion4Clients();

// The contract level of version 7.21 for the open client: a care contract from the
// admission data for every child that has none.
bool createVertragsEbene();

} // namespace kita
