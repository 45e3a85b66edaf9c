/*
 * Registers eight export and check commands in the shared command registry and puts the same two
 * checks in front of each. installSqlTransferCommands passes every operation to the local add,
 * which wraps it in a lambda that tests administrator mode, then the tools right, and runs the
 * operation last. Exports that need a target folder also pass through withFolder, so an operation
 * starts only after the checks and its arguments are settled.
 */
#include "program/forms/sqltransferinstall.h"

#include "admin/forms/querytool.h"
#include "admin/sqltransfer.h"
#include "contracts/docmode.h"
#include "contracts/vertragsdruck.h"
#include "program/menu/commands.h"
#include "ui/xformlogic.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

namespace {

using Op = std::function<bool(const QList<Value> &)>;

// The checks sit inside the registered lambda, so they run at each call. A change of user or mode
// after registration takes effect at once.
void add(const QString &name, const Op &op, const QString &description)
{
    commandRegistry().add(
        name,
        [op](const QList<Value> &args) {
            // Either source of administrator mode is enough: the call is refused only when both
            // the application flag and the user's own ladminmode are off.
            if (!appContext().flag(AppFlag::AdminMode) && !currentUser().ladminmode)
                return MsgErr(
                    QStringLiteral("Diese Funktion steht nur im Administratormodus zur Verfügung."));
            if (!userAllowed(QString::fromLatin1(kAdminToolsModule), QChar::fromLatin1(kAdminToolsRight)))
                return MsgInfo(noRightText());
            return op(args);
        },
        description);
}

// QList::value gives a default Value past the end of the list, so a call with too few arguments
// does not read out of range.
QString arg(const QList<Value> &args, int i)
{
    return args.value(i).isNull() ? QString() : args.value(i).toString().trimmed();
}

// A folder argument the commands cannot do without.
bool withFolder(const QList<Value> &args, int i, const std::function<bool(const QString &)> &run)
{
    const QString folder = arg(args, i);
    // arg has trimmed the text, so a folder of blanks is refused like a missing one.
    if (folder.isEmpty())
        return MsgErr(
            QStringLiteral("Bitte geben Sie das Zielverzeichnis an, z. B. sys2sql(\"C:\\Export\")."));
    return run(folder);
}

} // namespace

void installSqlTransferCommands()
{
    // The five functions must share one signature, because a braced list in a range-for needs
    // elements of a single type. The lambda copies the pointer run, as it outlives this temporary
    // list.
    for (const auto &[name, run, text] :
         {std::tuple{"sys2sql", &sys2sql, "Systemtabellen als SQL-Insert-Dateien exportieren"},
          std::tuple{"stammdaten2sql", &stammdaten2sql, "Stammdaten als SQL-Insert-Dateien exportieren"},
          std::tuple{"sys2mssql", &sys2mssql, "Systemtabellen als MS-SQL-Skript exportieren"},
          std::tuple{"stammdaten2mssql", &stammdaten2mssql, "Stammdaten als MS-SQL-Skript exportieren"},
          std::tuple{"sys2msql", &sys2msql,
                     "Systemtabellen der Regionalversion D als SQL-Insert-Dateien "
                     "exportieren"}})
        add(
            QString::fromLatin1(name), [run](const QList<Value> &args) { return withFolder(args, 0, run); },
            QString::fromUtf8(text));
    // Both arguments go straight to sys2ssql without the withFolder check.
    add(
        QStringLiteral("sys2ssql"),
        [](const QList<Value> &args) { return sys2ssql(arg(args, 0), arg(args, 1)); },
        QStringLiteral("Systemtabellen einer Regionalversion als SQL-Insert-Dateien exportieren"));
    add(
        QStringLiteral("testDateFields"), [](const QList<Value> &) { return testDateFields(); },
        QStringLiteral("Geburtsdaten der Kinder vor einer Übernahme prüfen"));
    add(
        QStringLiteral("expBB"),
        [](const QList<Value> &) {
            bovertragsdruck run;
            const TemplateExport out = exportvorlagen(run);
            // The message appears only when out.ok is false; its return value is then the
            // command's result.
            return out.ok || MsgErr(QStringLiteral("Der Vorlagen-Ordner konnte nicht angelegt werden!"));
        },
        QStringLiteral("Vorlagen und Bausteine des Vertragsdrucks exportieren"));
}

} // namespace kita
