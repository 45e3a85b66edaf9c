#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// The program definitions the forms and lists are built from: combos (group "cbo"),
// list definitions ("slm"), standard views ("sla") and message
// texts ("msg"). A definition stored in the definitions table wins; otherwise the
// one shipped with the program (compiled-in resources) is used. Keys are compared
// trimmed and in lower case. Definitions are data: nothing in them is run as SQL or
// as a command; expressions in them go through the whitelisted evaluator.
QString programDefinition(const QString &key, const QString &group);
// The shipped definition alone ("" when none).
QString shippedDefinition(const QString &key, const QString &group);
// The keys of the shipped definitions of a group (lower case, sorted).
QStringList shippedDefinitionKeys(const QString &group);

// A data id's message ("ki_noentryselected" ...): group "msg", key lower case; a
// fallback text when the definition is missing.
QString dataIdMessage(const QString &dataId, const QString &suffix);

// The administrator right: editing generated queries or program definitions needs
// it. The users module installs the answer after the login (uiHooks().adminRightResolver);
// until then it is refused.
bool userIsAdministrator();

} // namespace kita
