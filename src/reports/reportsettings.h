#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the report layer reads, one row each.
struct ReportSettingDefs
{
    // [Drucken] of the system: the report job is closed after each print (else kept open
    // and only its text generator closed).
    SettingDef llclosejob;
    // [Allgemein] of the system: the print engine's debug level (above 0 it logs); of the
    // workstation: the folder of the user's printer settings.
    SettingDef lldebug, benutzerdruckerpfad;
    // The serial mail's export: the user's folder and the number of mails a file takes, and the
    // separator of the addresses the user typed last.
    SettingDef emailexportpfad, emailexportanzahl, emailtrennzeichen;
    // [Daten] of the system: mails are made but not sent (a test installation).
    SettingDef testohnemailversand;
    // [Daten]: the address every mail goes to in a test run, and the one the preview mail is
    // sent to (asked for each time, a new one kept in the client group's ini); the user's
    // entry wins over the system's.
    SettingDef testemailadresse, vorschauemailadresse;
    // [Allgemein] of the workstation: the label format chosen last (its id).
    SettingDef etikform;
    // [Format] of the client group: a layout's format entry (its images and positions), in the
    // section and under the key the layout names.
    SettingDef format;

    QList<const SettingDef *> all() const;
};

const ReportSettingDefs &reportSettingDefs();

// A switch of a row as the running program's store keeps it, the row's default where
// none is stored.
bool reportFlag(const SettingDef &d);

} // namespace kita
