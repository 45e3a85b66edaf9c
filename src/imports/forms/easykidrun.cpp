/*
 * Starts the two EasyKid runs, the import of children and the later update of sibling order and
 * mandate dates. Both set up a fresh diKindEasyKid and pass it to runImportWithProgress, which
 * supplies the progress window. The import takes its options from the settings and shows the
 * protocol there, while the update reports through its own messages.
 */
#include "imports/forms/easykidrun.h"

#include "imports/easykid.h"
#include "imports/forms/importrun.h"
#include "imports/importsettings.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

bool importEK()
{
    // The conversion's settings: its folder, the district office's postcode and the word
    // of the facility with kindergarten and after-school care.
    const ImportSettingDefs &d = importSettingDefs();
    const QString folder = importText(d.easykidpfad, importText(d.genimportpfad));
    const QString file =
        getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    // Also ends the run when the file choice was cancelled, since an empty path is no file.
    if (!QFileInfo(file).isFile())
        return false;
    diKindEasyKid imp;
    // The district's fee schedule: its table named in the settings, else the file
    // "Gebuehrentabelle.csv" beside the export.
    QString schedule = importText(d.easykidgebuehren);
    if (schedule.isEmpty())
        schedule = QFileInfo(file).dir().filePath(QStringLiteral("Gebuehrentabelle.csv"));
    // A missing schedule is no error and the import goes on without reading one. A schedule that
    // exists but cannot be read stops the run before any child is imported.
    if (QFileInfo(schedule).isFile()) {
        QString why;
        if (!diKindEasyKid::readFeeSchedule(schedule, imp.feeSchedule, why))
            return MsgErr(why);
    }
    imp.cplz = importText(d.easykidplz);
    imp.ckigahortwort = importText(d.easykidkigahort);
    const QString month = importText(d.easykidverwaltungsmonat);
    // An empty setting leaves the importer's own initial value in place.
    if (!month.isEmpty())
        imp.cverwaltungsmonat = month;
    imp.getManBereichNr = clientAreaByName;
    // The protocol is shown, but the folder is not remembered, so the general import folder stays
    // unchanged.
    return runImportWithProgress(
        imp, QStringLiteral("Kinder aus Exceltabelle importieren"), [&] { return imp.importFile(file); },
        file, true, false);
}

bool updateImportEK()
{
    const QString file = chooseImportFile();
    diKindEasyKid imp;
    diKindEasyKid::UpdateCounts counts;
    // The result is not used: whether anything changed is judged by the counts below, also when no
    // file was chosen.
    if (!file.isEmpty())
        runImportWithProgress(
            imp, QStringLiteral("Kinder aus Exceltabelle importieren"),
            [&] { return imp.updateimport(file, counts); }, file, false, false);
    if (!imp.protocol.lines.isEmpty())
        MsgErr(imp.protocol.lines.join(u'\n'));
    // Rows read do not count as changes: 40 rows with no voucher and no mandate set still report
    // that nothing was changed.
    if (counts.vouchers + counts.mandates == 0)
        return MsgInfo(QStringLiteral("Es konnten keine Daten geändert werden!"));
    MsgInfo(QStringLiteral("%1 Datensätze eingelesen\n%2 Geschwisterordnungen gesetzt\n%3 "
                           "Mandats-Unterschriftsdatumseinträge gesetzt.")
                .arg(counts.rows)
                .arg(counts.vouchers)
                .arg(counts.mandates));
    return true;
}

} // namespace kita
