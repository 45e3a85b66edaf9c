#pragma once

#include "program/menu/commands.h"

#include <QString>

namespace kita {

// What the administrator prompt makes of a command line.
struct PromptCommand
{
    enum Kind {
        Nothing, // an empty line
        Repair,  // "REPAIR " and a name: a table is chosen and opened exclusively
        Tuse,    // "TUSE" and a table file: the table in an editable grid
        Reports, // exactly "REPORTS"
        Sysausw, // exactly "SYSAUSW"
        ClearDb, // exactly "CLEAR_DB"
        Call,    // a call of a named operation of the command registry
        Invalid, // anything else: no statement of this program
    };
    Kind kind = Nothing;
    QString table; // Tuse: the table file
    CommandCall call;
};

// The line, trimmed, as the prompt takes it: the reserved words first (REPAIR in any
// case, the others exactly as written), then a call with literal arguments.
PromptCommand parsePromptCommand(const QString &line);

} // namespace kita
