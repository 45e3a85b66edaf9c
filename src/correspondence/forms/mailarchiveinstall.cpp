/*
 * Registers the archive forms and page, then gives the report layer a callback through which its
 * documents reach the archive.
 */
#include "correspondence/forms/mailarchiveinstall.h"

#include "correspondence/archive.h"
#include "correspondence/forms/archiveentry.h"
#include "correspondence/forms/archivelist.h"
#include "correspondence/forms/archivepage.h"
#include "reports/hooks.h"

namespace kita {

void installMailArchive(FormFactory &factory)
{
    registerArchiveEntryForm(factory);
    registerArchiveListForm(factory);
    registerArchivePage();
    // The callback captures nothing and fetches the archive on each call, so it does not depend on
    // this function's locals.
    reportsHooks().archiveDocument = [](const ArchivedDocument &doc) {
        return xarchiv().addfilebymailer(doc);
    };
}

} // namespace kita
