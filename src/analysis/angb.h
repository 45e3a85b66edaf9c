#pragma once

#include "util/money.h"

#include <array>

namespace kita {

// The fee table of an analysis (table ANGB): the monthly parent fee per booking-time
// category and area. akibei rows 1 to 12 are the categories, 13 the sibling reduction, 14
// the members' reduction; columns 1 to 3 the areas (regular children, crèche, school
// children). Index 0 is unused. The row with analysis number 0 is the client's template.
class boangb
{
public:
    std::array<std::array<Money, 4>, 15> akibei{};
    qint64 nidnr = 0; // key of the loaded record, 0 none
    qint64 nannr = 0; // its analysis
    bool lactive = false;
    // True while the loaded table is to be stored as a new record of another analysis.
    bool liststand = false;
    QString cerror;

    // Loads the first fee table of analysis annr; the number of tables found (0 none).
    int find(qint64 annr);
    // Starts a new record of analysis annr; akibei keeps its amounts.
    void new_(qint64 annr);
    void initdata();
    // Stores akibei into the loaded record (a new one when none is loaded).
    bool write();
};

} // namespace kita
