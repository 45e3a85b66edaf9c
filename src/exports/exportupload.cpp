/*
 * Offers a finished export for transfer and sends its files through the sendFile hook.
 * offerExportUpload decides whether to send at all: without a destination it only shows the plain
 * message, in a silent run it sends at once, otherwise it asks. sendExportFiles reports the
 * outcome itself, so the offer drops its result.
 */
#include "exports/exportupload.h"

#include "exports/hooks.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

void offerExportUpload(const QString &destination, const QString &question, const QString &plain,
                       const QString &file, const QStringList &files, const QString &note)
{
    const QString dest = destination.trimmed();
    if (dest.isEmpty()) {
        MsgInfo(plain);
        return;
    }
    // A batch run uploads without asking: nobody is there to answer, the log keeps the note.
    if (appContext().silent()) {
        if (!note.isEmpty())
            MsgInfo(note);
        sendExportFiles(dest, files);
        return;
    }
    if (MsgYesNo(question + QStringLiteral("\nDatei: ") + file + QStringLiteral("\n\n") +
                 (note.isEmpty() ? QString() : note + QStringLiteral("\n\n")) +
                 QStringLiteral("Soll die Datei jetzt zu ") + dest + QStringLiteral(" übertragen werden?")))
        sendExportFiles(dest, files);
}

// Files go out in list order and the first one that does not succeed ends the run; those before it
// have already been transferred. The success message appears once, after the last file.
bool sendExportFiles(const QString &destination, const QStringList &files)
{
    const QString dest = destination.trimmed();
    for (const QString &file : files) {
        QString error;
        // Without an installed hook the transfer counts as incompletely configured, so the user
        // gets a message instead of a call to an empty function.
        const ExportUpload r =
            exportsHooks().sendFile
                ? exportsHooks().sendFile(dest, file, QStringLiteral("Datenübertragung ") + dest, error)
                : ExportUpload::Incomplete;
        if (r == ExportUpload::Incomplete)
            return MsgErr(QStringLiteral("Verbindungsparameter zu ") + dest +
                          QStringLiteral(" unvollständig!"));
        if (r == ExportUpload::Failed) {
            // The transfer's own words, for whoever looks into the failure.
            SafeFile log(appContext().path(Folder::Tmp) + QStringLiteral("sftperr.log"));
            // A log that cannot be written changes nothing for the user: the error message follows
            // either way.
            if (log.open() && log.write(error.toUtf8()))
                log.commit(true);
            return MsgErr(QStringLiteral("Bei der Übermittlung der Daten ist ein Fehler aufgetreten."));
        }
    }
    MsgInfo(QStringLiteral("Die Daten wurden zu ") + dest + QStringLiteral(" übertragen!"));
    return true;
}

} // namespace kita
