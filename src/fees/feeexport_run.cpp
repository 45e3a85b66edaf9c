// One export is one unit, all of it or nothing: what that guarantees is in src/exports/README.md.

#include "app/optiondefs.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/exportunit.h"
#include "fees/fadnr.h"
#include "fees/feeexport.h"
#include "fees/feeexport_p.h"
#include "fees/feesettings.h"
#include "util/messages.h"

#include <QRegularExpression>

namespace kita {

using namespace feeexportdetail;

void bobeitragsexport::setexportfailed()
{
    lexportfailed = true;
}

bool bobeitragsexport::createexportfile(const QString &cmode)
{
    // Interface parameters the target needs but the client lacks would give files the
    // accounting system refuses: the export does not start.
    const QString objections = validateexportpar().trimmed();
    if (!objections.isEmpty()) {
        // As in the status report: an objection on a fee type's account is mended at the fee
        // type, the others in the client's settings.
        QStringList client, feeType;
        for (QString line : objections.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            line = line.trimmed();
            if (!line.isEmpty())
                (line.contains(QStringLiteral(" der Beitragsart '")) ? feeType : client) << line;
        }
        QStringList msg;
        if (!feeType.isEmpty())
            msg << QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!")
                << feeType;
        if (!client.isEmpty())
            msg << QStringLiteral(
                       "Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!")
                << client;
        MsgErr(msg.join(u'\r'));
        return false;
    }
    lexportfailed = false;
    if (lprintonly)
        return runexport(cmode);
    QString error;
    // Inside the fee-collection assistant this is a part of the assistant's unit, which
    // holds the lock and places the files after its own commit.
    ExportUnit unit;
    if (!unit.begin(error)) {
        MsgErr(QStringLiteral("Der Beitragsexport kann nicht beginnen:") + u'\r' + error);
        return false;
    }
    unit.noteRun(nblaufnr);
    // What an export killed before its commit left in the export folder is no file of
    // anyone's; the committed lists were placed when the unit began.
    unit.removeStrayTemporaries(getexportpath());
    bool ok = runexport(cmode);
    if (unit.files().failed() || lexportfailed)
        ok = false;
    if (ok && nexportcount == 0 && nbuchungencount == 0 && nexternbuchungencount == 0) {
        // Nothing to book: no batch that holds only its heads goes to the accounting
        // system, and the file number stays free.
        unit.files().discard();
        unit.giveBackFileNumbers();
        cfilename.clear();
        cdebfilename.clear();
        cfilenames.clear();
    }
    if (ok && !unit.commit(error)) {
        if (unit.placementFailed())
            MsgErr(error);
        else
            MsgErr(QStringLiteral("Die Nummern und Kennzeichen des Beitragsexports konnten nicht gespeichert "
                                  "werden:") +
                   u'\r' + error);
        return false;
    }
    if (!ok)
        unit.rollback();
    return ok;
}

} // namespace kita
