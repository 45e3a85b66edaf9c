/*
 * Makes import routines, parameter forms and a few program functions callable by name through the
 * command registry. installImportEntries registers a lambda for each name; when a command runs,
 * its lambda turns the argument list into typed values with the small helpers here and calls the
 * routine behind it. The readers that take a client number pass activeClient first, and a backup
 * set is then read inside one transaction, so that it is stored as a whole or not at all.
 */
#include "program/forms/importentries.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "imports/clientimport.h"
#include "imports/facilityimport.h"
#include "imports/importsettings.h"
#include "imports/ostrelau.h"
#include "imports/tpp.h"
#include "imports/xmlchildren.h"
#include "portals/connprofile.h"
#include "program/menu/commands.h"
#include "reports/xllreport.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace kita {

namespace {

// An argument left out reads as empty text, so a command can pass an optional one on without
// checking the count.
QString text(const QList<Value> &args, int i)
{
    return i < args.size() ? typetostr(args.at(i)).trimmed() : QString();
}

// Takes a real date value as it is, else tries the text in both spellings: 01.09.2025 matches the
// first format, 2025-09-01 the second. A missing argument or other text gives an invalid date,
// which the caller has to expect.
QDate date(const QList<Value> &args, int i)
{
    const Value v = args.value(i);
    if (v.isDate())
        return v.toDate();
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(text(args, i), format);
        if (d.isValid())
            return d;
    }
    return QDate();
}

// The set readers write into the active client's tables: a call naming another client
// (or none) is refused rather than filling this one under that number.
bool activeClient(const QList<Value> &args, qint64 &mannr)
{
    // With no arguments the active client's own number stands in. The test for a number above zero
    // still matters then: it refuses 0 even where the active number is 0 as well.
    mannr = args.isEmpty() ? appContext().clientNumber() : args.at(0).toInt();
    if (mannr > 0 && mannr == appContext().clientNumber())
        return true;
    return MsgErr(QStringLiteral("Die Daten können nur in den aktiven Mandanten eingelesen werden."));
}

// The client set of a backup folder into the active client, in one transaction.
bool readClientSet(qint64 mannr, const QString &folder, const QString &version)
{
    Connection *c = tableConnection(QStringLiteral("kind"));
    if (!c)
        return MsgErr(QStringLiteral("Die Datenbank ist nicht geöffnet."));
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return MsgErr(c->lastError());
    const ClientImportResult res = importxmlbackup(mannr, folder, version);
    // The commit is tried only after a complete read. When the commit itself fails, the lines
    // below roll back and report the connection's error instead of naming a table.
    if (res.ok && t.commit())
        return true;
    // Taken before the rollback, so that the text belongs to the step that failed. An import error
    // is cut at its first blank followed by a square bracket: "Feld fehlt [HY000]" is shown as
    // "Feld fehlt".
    const QString why = res.ok ? c->lastError() : res.error.section(QStringLiteral(" ["), 0, 0).trimmed();
    t.rollback(); // before the message: it must not wait with the lock held
    return MsgErr(res.ok ? why
                         : QStringLiteral("Die Tabelle %1 (Datei '%2') konnte nicht eingelesen werden: %3")
                               .arg(res.failedtable, res.failedfile, why));
}

void openForm(const char *name)
{
    formsRegistry().doform(QString::fromLatin1(name));
}

} // namespace

QString LLRTF(const QString &cRtf)
{
    // Returning here skips llend(), which is paired only with a start that succeeded.
    if (!llstart())
        return cRtf;
    QString edited = goLL()->editrtf(cRtf);
    // The flag is read before llend() gives the engine back. A cancelled edit and a text the user
    // emptied both return "", so a caller cannot tell them apart by the result.
    if (goLL()->leditcanceled)
        edited.clear();
    llend();
    return edited;
}

bool getDorazedeConnectionStr()
{
    const QString profile = clientRecordField(QStringLiteral("klprofil"));
    const QString name = QStringLiteral("DORAZEDE-") + profile;
    // A profile name without its entry has nothing to copy: it says so rather than
    // reporting an empty clipboard as copied.
    if (profile.isEmpty() || !ConnectionProfile::read(name).found())
        return MsgInfo(QStringLiteral("Kein Connection-String vorhanden!"));
    // Secrets an administrator wrote in clear are encrypted first: the clipboard never
    // holds one in clear.
    ConnectionProfile::read(name).upgrade(profileSecretFields(name));
    // The entry is read again after the upgrade, because a value fetched earlier would still hold
    // the secrets as they were written.
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(ConnectionProfile::read(name).value());
    MsgInfo(QStringLiteral("Connection-String wurde in die Zwischenablage kopiert!"));
    return true;
}

// The registry calls these lambdas long after this function has returned, so none may capture a
// local by reference; what a loop variable supplies is captured by value.
void installImportEntries()
{
    CommandRegistry &r = commandRegistry();
    r.add(
        QStringLiteral("importkobrel"), [](const QList<Value> &) { return importkobrel(); },
        QStringLiteral("Kinder aus XML-Anmeldedateien importieren"));
    // The main menu's exit: every form asked to close; one that refuses keeps the program open.
    r.add(
        QStringLiteral("progdown"),
        [](const QList<Value> &) {
            if (!formsRegistry().closeallforms())
                return false;
            // quit() only tells the event loop to end, so the command still returns to its caller
            // before the program stops.
            QCoreApplication::quit();
            return true;
        },
        QStringLiteral("Programm beenden"));
    r.add(
        QStringLiteral("LLRTF"),
        [](const QList<Value> &args) {
            // The edited text is dropped here: as a command this only opens the editor, and code
            // that needs the result calls LLRTF itself.
            LLRTF(text(args, 0));
            return true;
        },
        QStringLiteral("RTF-Editor des Berichtsmoduls öffnen: LLRTF(\"Text\")"));
    // importxmlbackup(client, "folder"[, "version"]): a client set read into the active client.
    r.add(
        QStringLiteral("importxmlbackup"),
        [](const QList<Value> &args) {
            qint64 mannr = 0;
            return activeClient(args, mannr) && readClientSet(mannr, text(args, 1), text(args, 2));
        },
        QStringLiteral("Mandantendaten aus einem XML-Datensatz einlesen"));
    // importxmldata(client, "folder", "version", "01.09.2025"): a facility as a facility area.
    r.add(
        QStringLiteral("importxmldata"),
        [](const QList<Value> &args) {
            qint64 mannr = 0;
            if (!activeClient(args, mannr))
                return false;
            // The date goes on unchecked, so a missing or unreadable fourth argument arrives as an
            // invalid QDate.
            importxmldata(mannr, text(args, 1), text(args, 2), date(args, 3));
            return true;
        },
        QStringLiteral("Einrichtung aus einem XML-Datensatz einlesen"));
    r.add(
        QStringLiteral("importxmlMAB"),
        [](const QList<Value> &) {
            // Arguments are ignored: the client is the active one and the path comes from the
            // import settings, so no check by activeClient is needed.
            importMABxml(appContext().clientNumber(), importText(importSettingDefs().mabpfad));
            return true;
        },
        QStringLiteral("Personal aus einem XML-Datensatz einlesen"));
    r.add(
        QStringLiteral("importTPPPL"),
        [](const QList<Value> &) {
            diTPP imp;
            return imp.import();
        },
        QStringLiteral("Kindernummern und Kontaktdaten aus Exceltabelle importieren"));
    // The four commands differ only in the method they run, so the table pairs each name with a
    // member pointer. A further one needs a row here and a method without parameters that returns
    // bool.
    const struct
    {
        const char *name;
        bool (xImportOstrelau::*run)();
        const char *description;
    } ostrelau[] = {
        {"importOstrelauKindIDs", &xImportOstrelau::batchimportgeschwister,
         "Geschwister der Kinder aller Einrichtungen aus Exceltabelle importieren"},
        {"importOstrelauMasern", &xImportOstrelau::importmasern,
         "Masernschutznachweise der Kinder aus Exceltabelle importieren"},
        {"importOstrelauGeschwister", &xImportOstrelau::importgeschwister,
         "Geschwister der Kinder aus Exceltabelle importieren"},
        {"importOstrelauGeschwisterIDs", &xImportOstrelau::setgeschwisterkinder,
         "Geschwisterangaben der Kinder aus den Geschwistergruppen setzen"},
    };
    for (const auto &o : ostrelau)
        r.add(
            QString::fromLatin1(o.name),
            [run = o.run](const QList<Value> &) {
                // A new object for each call, so no state is carried from one import to the next.
                xImportOstrelau imp;
                return (imp.*run)();
            },
            QString::fromUtf8(o.description));
    r.add(
        QStringLiteral("getDorazedeConnectionStr"),
        [](const QList<Value> &) { return getDorazedeConnectionStr(); },
        QStringLiteral("DORAZEDE-Verbindung in die Zwischenablage kopieren"));
    // The tuples live only as long as the loop, but form is a pointer to a string literal, so the
    // copy the lambda keeps stays valid. The command returns true once the form was asked for,
    // whatever the user does in it.
    for (const auto &[name, form, description] :
         {std::tuple{"setmssqlparams", "frmmssqlparams", "Parameter für den MS SQL Server einstellen"},
          std::tuple{"editsqlparams", "frmsqlparams", "Parameter der SQL-Verbindung bearbeiten"},
          std::tuple{"editPortalProfile", "frmPortalProfile", "Portalprofile einrichten"}})
        r.add(
            QString::fromLatin1(name),
            [form](const QList<Value> &) {
                openForm(form);
                return true;
            },
            QString::fromUtf8(description));
}

} // namespace kita
