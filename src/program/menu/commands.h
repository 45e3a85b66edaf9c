#pragma once

#include "util/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kita {

// A call as an administrator writes it in a setting or at the prompt: a name with
// literal arguments in parentheses, e.g. importKinder("C:\daten\kinder.xml", 2, .T.).
// Only literals are taken (texts in quotes, numbers, .T./.F.); nothing is evaluated.
struct CommandCall
{
    QString name;
    QList<Value> args;
};

// Parses one call; a leading "=" or "DO " is allowed. nullopt for anything that is not
// a name with literal arguments (operators, variables, several statements).
std::optional<CommandCall> parseCommandCall(const QString &text);

// The program's named operations. The import bars of the main menu and the
// administrator prompt run only what is registered here, with parsed arguments.
class CommandRegistry
{
public:
    // An operation gets the parsed arguments and returns false when it failed (it has
    // reported the failure itself).
    using Operation = std::function<bool(const QList<Value> &args)>;

    // Names are compared without regard to case. Registering a name again replaces it.
    void add(const QString &name, Operation op, const QString &description = QString());
    void remove(const QString &name);
    bool contains(const QString &name) const;
    QString description(const QString &name) const;
    QStringList names() const;

    // Runs the operation; an unknown name says that the function is not available in
    // this version and gives false.
    bool run(const QString &name, const QList<Value> &args = {}) const;
    bool run(const CommandCall &call) const { return run(call.name, call.args); }

private:
    struct Entry
    {
        QString name;
        Operation op;
        QString description;
    };
    QHash<QString, Entry> m_ops; // lower-case names
};

// The registry of the running program.
CommandRegistry &commandRegistry();

// Registers "cleardb", which empties the active client's data through clear only after
// both of its questions are answered with Yes, however it is called (the prompt's
// reserved word, a typed call, a link).
void addClearDb(CommandRegistry &registry, std::function<bool()> clear);

} // namespace kita
