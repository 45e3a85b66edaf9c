#pragma once

#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

class xmandant;

// An upkeep repair as the administrator prompt calls it: by name, with the literal
// arguments typed in parentheses.
struct RepairCommand
{
    QString name;
    QString description;
    std::function<bool(const QList<Value> &args)> run;
};

// The repairs of the program; the program registers them with its commands. The ones
// that go over several clients scan them with man.
QList<RepairCommand> repairCommands(xmandant &man);

// Running numbers for the addresses without one, in every client of the installation.
bool setAllAdrIDs(xmandant &man);

} // namespace kita
