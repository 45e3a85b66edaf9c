/*
 * Registers the journal entry form and hands documents of mail runs to the archive through a hook
 * of the reports.
 */
#include "correspondence/forms/corrainstall.h"

#include "correspondence/archive.h"
#include "correspondence/forms/archiveentry.h"
#include "reports/hooks.h"

namespace kita {

void installMailArchive(FormFactory &factory)
{
    registerArchiveEntryForm(factory);
    reportsHooks().archiveDocument = [](const ArchivedDocument &doc) {
        return xarchiv().addfilebymailer(doc);
    };
}

} // namespace kita
