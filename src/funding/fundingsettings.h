#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the funding settlement and the KiBiG.web export read, one row
// each; the code reads them through the context's stores (contextText() and the like).
struct FundingSettingDefs
{
    // The weighting factor of a child with a disability ("4,50"), the group's.
    SettingDef behindert;
    // The KiBiG.web export: the workstation's upload address (none: the portal's own), the period
    // up to the end of the year (the group's), children only (the system's).
    SettingDef kibigwebuploadurl, kibigwebexportbisjahresende, kibigwebexportnurkinder;
    // The user's choices of what the export gives: the children's and the staff's names, the
    // closing times.
    SettingDef kindernamenausgeben, personalnamenausgeben, schliesszeitenausgeben;
    // [Banken] of the client group: the account the grant is paid to, chosen last, under
    // "Zuschuss" and the client's number (keyed(); the bank box adds the number).
    SettingDef zuschussbank;
    // [Allgemein] of the user: the folders the grant's statement and the KiBiG.web export were
    // written to last.
    SettingDef kfaverzeichnis, kibigwebverzeichnis;

    QList<const SettingDef *> all() const;
};

const FundingSettingDefs &fundingSettingDefs();

} // namespace kita
