#include "imports/forms/divaprorun.h"

#include "data/odbcconnection.h"
#include "imports/divapro.h"
#include "imports/hooks.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QApplication>
#include <QProgressDialog>
#include <QRegularExpression>

namespace kita {

namespace {

const QString kSection = QStringLiteral("DivaPro");
const QString kConnection = QStringLiteral("Verbindung");
const QString kClients = QStringLiteral("Mandanten");
const QString kNoConnection = QStringLiteral("Verbindung zu SQL-Server kann nicht aufgebaut werden!");

bool administrator()
{
    if (appContext().flag(AppFlag::AdminMode))
        return true;
    return MsgInfo(QStringLiteral("Die Übernahme aus DivaPro ist dem Administrator vorbehalten!"));
}

} // namespace

QString divaProConnectionString(const QString &stored)
{
    QString s = stored.trimmed();
    s.replace(QRegularExpression(QStringLiteral("DRIVER\\s*=\\s*\\{?SQL Server Native Client 11\\.0\\}?"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("DRIVER={FreeTDS}"));
    return s;
}

bool divaProEinrichten()
{
    if (!administrator())
        return false;
    const QString conn = prompter().input(
        QStringLiteral(
            "ODBC-Verbindung zur DivaPro-Datenbank (Treiber, Server, Datenbank, Benutzer, Passwort):"),
        QStringLiteral("DivaPro-Übernahme"), QString(), 0);
    if (conn.trimmed().isEmpty())
        return false;
    const IniProfile &ini = appContext().ini(IniScope::System);
    const QString ids =
        prompter().input(QStringLiteral("Mandanten-IDs der Einrichtungen, getrennt durch \";\":"),
                         QStringLiteral("DivaPro-Übernahme"), ini.get(kSection, kClients).trimmed(), 0);
    if (ids.trimmed().isEmpty())
        return false;
    // The login goes into the settings only encrypted; without a key nothing is stored.
    const QString secret = cryptord(conn.trimmed());
    if (secret.isNull())
        return MsgErr(keyFileMessage());
    if (!ini.set(kSection, kConnection, Value(secret)) || !ini.set(kSection, kClients, Value(ids.trimmed())))
        return MsgErr(
            QStringLiteral("Die Einstellungen der DivaPro-Übernahme konnten nicht gespeichert werden!"));
    return true;
}

bool importDivaPro()
{
    if (!administrator())
        return false;
    const IniProfile &ini = appContext().ini(IniScope::System);
    const QString stored = ini.get(kSection, kConnection).trimmed();
    const QStringList ids = ini.get(kSection, kClients).split(u';', Qt::SkipEmptyParts);
    if (stored.isEmpty() || ids.isEmpty())
        return MsgInfo(
            QStringLiteral("Die Übernahme aus DivaPro ist noch nicht eingerichtet (divaProEinrichten)."));
    const QString conn = divaProConnectionString(decryptord(stored));
    const bool mssql = conn.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) ||
                       conn.contains(QStringLiteral("SQL Server"), Qt::CaseInsensitive);
    OdbcConnection source(mssql ? SqlDialect::MsSql : SqlDialect::MySql);
    // The message never names the connection string: it holds the login.
    if (conn.isEmpty() || !source.open(conn))
        return MsgErr(kNoConnection);
    diDivaPro imp;
    imp.source = &source;
    imp.setMandant = importsHooks().activateClientById;
    const QString caption = QStringLiteral("Einrichtungen aus DivaPro übernehmen");
    QProgressDialog window(caption, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
    window.setWindowTitle(caption);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(0);
    imp.progress = [&window](const QString &label, int done) {
        window.setLabelText(QStringLiteral("%1 (%2)").arg(label).arg(done));
        QCoreApplication::processEvents();
        return !window.wasCanceled();
    };
    const bool ok = imp.import(ids);
    window.close();
    prompter().showProtocolText(caption, imp.protocol.text());
    return ok;
}

} // namespace kita
