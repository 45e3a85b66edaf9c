#include "exports/exportscommands.h"

#include "exports/absenceimportrun.h"
#include "exports/childexport.h"

namespace kita {

void installExportCommands(const CommandSinks &to)
{
    // The absences of a time-recording system, as the import bars call it:
    // importfehlzeiten("AIDA"|"PuS"|"ASES"|"ATOSS"[, ""|"G"|"M"]); the batch job
    // "import:fehlzeiten:<procedure>[-M]:<group>:<batch id>" runs it silently.
    to.command(
        QStringLiteral("importfehlzeiten"),
        [](const QList<Value> &args) {
            return importFehlzeiten(args.value(0).toString().trimmed(), args.value(1).toString().trimmed());
        },
        QStringLiteral("Fehlzeiten aus der Zeiterfassung importieren"));
    // "export:kinder:<export id>:<client group>:<batch id>": the child export of a batch run.
    to.batchJob(QStringLiteral("export"), QStringLiteral("kinder"), QString(),
                [](const QString &id, int group, const QString &batchid) {
                    return exportBatchKinder(id, group, batchid);
                });
    to.batchJob(QStringLiteral("import"), QStringLiteral("fehlzeiten"), QString(),
                [](const QString &id, int group, const QString &batchid) {
                    return importbatchfehlzeiten(id, group, batchid);
                });
}

} // namespace kita
