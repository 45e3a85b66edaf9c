#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the analysis models read and write, one row each.
struct AnalysisSettingDefs
{
    // The folder the last model workbook was exported to, offered for the next one.
    SettingDef analyseexportpfad;
    // [Export] of the system: the extended evaluation of the key date, and the diocesan
    // association's receiving address.
    SettingDef erweitertestichtagsauswertung, dicvfennbrueckemail;
    // [Export] of the group, else of the system: the folder of the diocesan evaluation's files.
    SettingDef ausgabepfad;
    // The workstation's address of the statistics office's upload (none: the office's own).
    SettingDef statistikidevurl;
    // [Daten]: places of a variable status count in the occupancy analysis (the system's, or the
    // group's).
    SettingDef includevarstatusplaetze;
    // [EMail]: mail is set up (the group's, or the system's).
    SettingDef emailaktiv;
    // The year mode the model dialog proposes: the one last looked at in the analysis (the user's).
    SettingDef prefmode;
    // [Allgemein] of the user: the folders the export assistants wrote to last (the master data's
    // export and import keep the same export folder).
    SettingDef exportverzeichnis, statistikverzeichnis;
    // [Export]: the edition's customer switches Trobel and Palvin (the group's before the system's,
    // only "JA" switches on).
    SettingDef trobel, palvin;

    QList<const SettingDef *> all() const;
};

const AnalysisSettingDefs &analysisSettingDefs();

} // namespace kita
