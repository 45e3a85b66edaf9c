/*
 * Sets up and runs the migration of facilities from a DivaPro database. divaProEinrichten stores
 * the connection string and client ids in a profile, and importDivaPro reads them back, opens the
 * source database and lets diDivaPro do the work. The setup therefore has to come first, and both
 * entry points begin with the same administrator check.
 */
#include "imports/forms/divaprorun.h"

#include "data/odbcconnection.h"
#include "imports/divapro.h"
#include "imports/hooks.h"
#include "portals/connprofile.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QApplication>
#include <QProgressDialog>
#include <QRegularExpression>

namespace kita {

namespace {

// The connection profile of the migration: field 1 the connection string (encrypted),
// field 2 the client ids.
const QString kProfile = QStringLiteral("DIVAPRO");
// Used both for an empty connection string and for a failed open, whichever database type was
// assumed.
const QString kNoConnection = QStringLiteral("Verbindung zu SQL-Server kann nicht aufgebaut werden!");

// Admin mode of the program or of the user is enough. A refusal is announced here, so callers
// return without a message of their own.
bool administrator()
{
    if (appContext().flag(AppFlag::AdminMode) || currentUser().ladminmode)
        return true;
    return MsgInfo(QStringLiteral("Die Übernahme aus DivaPro ist dem Administrator vorbehalten!"));
}

} // namespace

QString divaProConnectionString(const QString &stored)
{
    QString s = stored.trimmed();
    // Case, spaces around the equals sign and the braces may vary, and the rest of the string is
    // kept. "Driver = {SQL Server Native Client 11.0};Server=db1" becomes
    // "DRIVER={FreeTDS};Server=db1"; other driver names stay as they are.
    s.replace(QRegularExpression(QStringLiteral("DRIVER\\s*=\\s*\\{?SQL Server Native Client 11\\.0\\}?"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("DRIVER={FreeTDS}"));
    return s;
}

bool divaProEinrichten()
{
    if (!administrator())
        return false;
    // The stored string is not offered as a default, unlike the ids below. Both answers are
    // collected before the profile is changed, so cancelling either prompt leaves the old settings
    // in place.
    const QString conn = prompter().input(
        QStringLiteral(
            "ODBC-Verbindung zur DivaPro-Datenbank (Treiber, Server, Datenbank, Benutzer, Passwort):"),
        QStringLiteral("DivaPro-Übernahme"), QString(), 0);
    if (conn.trimmed().isEmpty())
        return false;
    ConnectionProfile profile = ConnectionProfile::read(kProfile);
    const QString ids =
        prompter().input(QStringLiteral("Mandanten-IDs der Einrichtungen, getrennt durch \";\":"),
                         QStringLiteral("DivaPro-Übernahme"), profile.field(2), 0);
    if (ids.trimmed().isEmpty())
        return false;
    // The login goes into the settings only encrypted; without a key nothing is stored.
    if (!profile.setSecret(1, conn.trimmed()))
        return MsgErr(keyFileMessage());
    profile.setField(2, ids.trimmed());
    profile.truncate(2);
    if (!profile.store())
        return MsgErr(
            QStringLiteral("Die Einstellungen der DivaPro-Übernahme konnten nicht gespeichert werden!"));
    return true;
}

bool importDivaPro()
{
    if (!administrator())
        return false;
    const ConnectionProfile profile = ConnectionProfile::read(kProfile);
    // Empty parts are dropped: "12;;15;" gives 12 and 15, and ";" alone counts as not set up.
    const QStringList ids = profile.field(2).split(u';', Qt::SkipEmptyParts);
    if (profile.field(1).isEmpty() || ids.isEmpty())
        return MsgInfo(
            QStringLiteral("Die Übernahme aus DivaPro ist noch nicht eingerichtet (divaProEinrichten)."));
    // The driver name is adapted on each run, so the profile keeps the string as it was entered.
    const QString conn = divaProConnectionString(profile.secret(1));
    // Either name anywhere in the string selects the SQL Server dialect; everything else is
    // treated as MySQL.
    const bool mssql = conn.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) ||
                       conn.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive);
    OdbcConnection source(mssql ? SqlDialect::MsSql : SqlDialect::MySql);
    // The message never names the connection string: it holds the login.
    if (conn.isEmpty() || !source.open(conn))
        return MsgErr(kNoConnection);
    diDivaPro imp;
    // The importer only points to the connection, which must stay open and in scope until import()
    // has returned.
    imp.source = &source;
    imp.setMandant = importsHooks().activateClientById;
    const QString caption = QStringLiteral("Einrichtungen aus DivaPro übernehmen");
    QProgressDialog window(caption, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
    window.setWindowTitle(caption);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(0);
    // Handling events here is what lets a click on the cancel button register during the import.
    // Returning false tells the importer to stop.
    imp.progress = [&window](const QString &label, int done) {
        window.setLabelText(QStringLiteral("%1 (%2)").arg(label).arg(done));
        QCoreApplication::processEvents();
        return !window.wasCanceled();
    };
    const bool ok = imp.import(ids);
    // The application-modal window has to go before the protocol is shown. The protocol appears
    // whether or not the import succeeded.
    window.close();
    prompter().showProtocolText(caption, imp.protocol.text());
    return ok;
}

} // namespace kita
