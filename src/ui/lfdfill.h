#pragma once

namespace kita {

// Adds a SYSLFD column row for every column of the built-in list definitions (group
// "slm", the stored ones before the shipped ones, in the order of their keys) that
// has a width; empties nothing first. Says how many it added and returns that
// number, -1 when the rows could not be written.
int fillLFD();

} // namespace kita
