/*
 * Turns the catalogue functions into named commands that share one signature: a list of values in,
 * a bool out. Registration goes through a local helper that wraps the operation in an
 * administrator check, so a tool registered directly with the command registry would run without
 * that check. The lambdas in between unpack positional arguments into strings and reduce whatever
 * the tool returns to success or failure. Registering runs none of the tools.
 */
#include "program/pdcinstall.h"

#include "app/xapplication.h"
#include "data/pdc.h"
#include "io/pdcgen.h"
#include "io/pdclistings.h"
#include "io/pdcworkbook.h"
#include "program/menu/commands.h"
#include "ui/lfdfill.h"
#include "util/messages.h"

namespace kita {

namespace {

using Op = std::function<bool(const QList<Value> &)>;

// Puts the guard around the operation before it reaches the registry. The mode is tested when the
// command is called, not here, so the tools can be registered before goApp exists or administrator
// mode is on.
void add(const QString &name, const Op &op, const QString &description)
{
    commandRegistry().add(
        name,
        [op](const QList<Value> &args) {
            // The null test has to come first, as the mode is read through goApp. On refusal op is
            // not called and the result of MsgErr becomes the command's result.
            if (!goApp || !goApp->ladminmode)
                return MsgErr(
                    QStringLiteral("Diese Funktion steht nur im Administratormodus zur Verfügung."));
            return op(args);
        },
        description);
}

// Reads one positional argument as text. QList::value gives a default-constructed Value past the
// end of the list, so a call with fewer arguments does not index out of range: with one argument
// passed, positions 1 and 2 still yield a value.
QString arg(const QList<Value> &args, int i)
{
    return args.value(i).isNull() ? QString() : args.value(i).toString();
}

} // namespace

void installPdcTools()
{
    add(
        QStringLiteral("pdcDBF2XLS"), [](const QList<Value> &) { return pdcDBF2XLS(); },
        QStringLiteral("PDC in Exceltabelle exportieren"));
    add(
        QStringLiteral("pdcXLS2DBF"), [](const QList<Value> &) { return pdcXLS2DBF(); },
        QStringLiteral("SYSPDC aus der Exceltabelle einlesen"));
    // The flag passed to importPDC is the only difference between this command and the next. Both
    // report true once the call returns, so the caller learns nothing more about the outcome from
    // the result.
    add(
        QStringLiteral("pdcImportXLS"),
        [](const QList<Value> &) {
            importPDC(true);
            return true;
        },
        QStringLiteral("PDC aus Exceltabelle importieren"));
    add(
        QStringLiteral("importPDC"),
        [](const QList<Value> &) {
            importPDC(false);
            return true;
        },
        QStringLiteral("PDC importieren und Skripte erstellen"));
    add(
        QStringLiteral("pdc2mySQL"), [](const QList<Value> &) { return pdc2mySQL(); }, QString());
    add(
        QStringLiteral("pdc2LVModel"), [](const QList<Value> &) { return pdc2LVModel(); }, QString());
    add(
        QStringLiteral("pdc2msSQL"), [](const QList<Value> &) { return pdc2msSQL(); }, QString());
    add(
        QStringLiteral("pdc2dbf"), [](const QList<Value> &) { return pdc2dbf(); }, QString());
    add(
        QStringLiteral("niceqortomySQL"), [](const QList<Value> &) { return niceqortomySQL(); }, QString());
    add(
        QStringLiteral("pdc2boctd"), [](const QList<Value> &) { return pdc2boctd(); }, QString());
    add(
        QStringLiteral("pdc2boctdn"), [](const QList<Value> &) { return pdc2boctdn(); }, QString());
    add(
        QStringLiteral("pdc2dsjson"), [](const QList<Value> &) { return pdc2dsjson(); }, QString());
    add(
        QStringLiteral("pdc2fcsv"), [](const QList<Value> &) { return pdc2fcsv(); }, QString());
    add(
        QStringLiteral("pdc2LaravelMigration"), [](const QList<Value> &) { return pdc2LaravelMigration(); },
        QString());
    add(
        QStringLiteral("createLaravelModel"),
        [](const QList<Value> &a) { return createLaravelModel(arg(a, 0), arg(a, 1), arg(a, 2)); }, QString());
    add(
        QStringLiteral("createLaravelController"),
        [](const QList<Value> &a) { return createLaravelController(arg(a, 0), arg(a, 1), arg(a, 2)); },
        QString());
    // A tool that returns a structure or a field list is reduced to whether that result is empty.
    // The content itself does not reach the caller of the command.
    add(
        QStringLiteral("tBoStructure"),
        [](const QList<Value> &a) { return !tBoStructure(arg(a, 0)).isEmpty(); }, QString());
    add(
        QStringLiteral("tBoExtStructure"),
        [](const QList<Value> &a) { return !tBoExtStructure(arg(a, 0)).isEmpty(); }, QString());
    // The two fill commands judge their number differently: a 0 from fillLFD counts as success, a
    // 0 from fillPDC as failure.
    add(
        QStringLiteral("fillLFD"), [](const QList<Value> &) { return fillLFD() >= 0; }, QString());
    add(
        QStringLiteral("fillPDC"),
        [](const QList<Value> &a) { return fillPDC(arg(a, 0), arg(a, 1), arg(a, 2)) > 0; }, QString());
    add(
        QStringLiteral("tablestoPDC"),
        [](const QList<Value> &) {
            tablestoPDC();
            return true;
        },
        QString());
    add(
        QStringLiteral("addTablesToPDC"),
        [](const QList<Value> &) {
            addTablesToPDC();
            return true;
        },
        QString());
    add(
        QStringLiteral("pdcTableStruct2XLS"),
        [](const QList<Value> &a) { return pdcTableStruct2XLS(arg(a, 0)); }, QString());
    add(
        QStringLiteral("tStructure"),
        [](const QList<Value> &a) { return !tStructure(arg(a, 0), arg(a, 1)).isEmpty(); }, QString());
    add(
        QStringLiteral("tStructurePDC"),
        [](const QList<Value> &a) { return !tStructurePDC(arg(a, 0)).isEmpty(); }, QString());
    // Passes the tool's own result on, unlike the neighbouring structure commands, which test for
    // an empty one.
    add(
        QStringLiteral("tStructureAllTables"),
        [](const QList<Value> &a) { return tStructureAllTables(arg(a, 0)); }, QString());
    // False here means an empty result, which need not be an error; the same holds for
    // allLongFields.
    add(
        QStringLiteral("tLongFields"),
        [](const QList<Value> &a) { return !tLongFields(arg(a, 0)).isEmpty(); }, QString());
    add(
        QStringLiteral("allLongFields"), [](const QList<Value> &) { return !allLongFields().isEmpty(); },
        QString());
    add(
        QStringLiteral("getCopyFields"),
        [](const QList<Value> &a) { return !getCopyFields(arg(a, 0), arg(a, 1), arg(a, 2)).isEmpty(); },
        QString());
    add(
        QStringLiteral("getReportFields"),
        [](const QList<Value> &a) { return !getReportFields(arg(a, 0), arg(a, 1)).isEmpty(); }, QString());
    add(
        QStringLiteral("getExportFields"),
        [](const QList<Value> &a) { return !getExportFields(arg(a, 0)).isEmpty(); }, QString());
    add(
        QStringLiteral("getObjectInitFields"),
        [](const QList<Value> &a) { return !getObjectInitFields(arg(a, 0), arg(a, 1)).isEmpty(); },
        QString());
    add(
        QStringLiteral("getXMLImpFields"),
        [](const QList<Value> &a) { return !getXMLImpFields(arg(a, 0)).isEmpty(); }, QString());
}

} // namespace kita
