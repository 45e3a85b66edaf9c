/*
 * Exchanges CSV data with the DivaPlaner server through form-encoded HTTP posts whose answers are
 * XML. The constructor collects server, credentials, certificate and proxy; sendfile and getfile
 * then check the parameters, open the session, set the certificate, run one request and close
 * again. putfile does the upload and getrequestdaten the download. Besides the return value,
 * results are left in members: status and texts of the answer, the reason of a failed fetch, and
 * the path of the file written. In offline mode no request is made, and getfile lets the user pick
 * a local file instead.
 */
#include "portals/divaplanerws.h"

#include "io/safefile.h"
#include "io/xml.h"
#include "portals/connprofile.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

const QString kName = QStringLiteral("DivaPlaner");

QString stampNow(const char *format)
{
    return appContext().now().toString(QString::fromLatin1(format));
}

// The text of the first element of that name, its escapes undone.
QString elementText(const QString &xml, const QString &name)
{
    xxml x;
    x.luppertags = false;
    x.cxml = xml;
    return x.getattribute(name, Value(QString())).toString();
}

QString unescape(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // Has to come last. Undone first, "&amp;lt;" would turn into "&lt;" and then into "<",
    // although the text meant the characters "&lt;".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// The items of "fehlermeldungen": each an element "fehlermeldung" holding "name" and, as
// its last element, another "fehlermeldung".
QList<xwsconnectorkitaplaner::RecordError> recordErrorsOf(const QString &body)
{
    QList<xwsconnectorkitaplaner::RecordError> out;
    const qsizetype open = body.indexOf(QStringLiteral("<fehlermeldungen>"));
    const qsizetype close = body.indexOf(QStringLiteral("</fehlermeldungen>"), open);
    if (open < 0 || close < 0)
        return out;
    // 17 is the length of the opening tag "<fehlermeldungen>", so list holds just what lies
    // between the two tags.
    const QString list = body.mid(open + 17, close - open - 17);
    // An item ends with its inner and its outer element closing directly after each other.
    // Splitting at this pair leaves each item without closing tags, so its message runs to the end
    // of the text.
    const QString cut = QStringLiteral("</fehlermeldung></fehlermeldung>");
    for (const QString &item : list.split(cut, Qt::SkipEmptyParts)) {
        const qsizetype n1 = item.indexOf(QStringLiteral("<name>"));
        const qsizetype n2 = item.indexOf(QStringLiteral("</name>"), n1);
        const qsizetype t1 = item.lastIndexOf(QStringLiteral("<fehlermeldung>"));
        // The last opening tag must lie behind the name. Otherwise it is the outer element, the
        // item has no message of its own, and it is passed over.
        if (n1 < 0 || n2 < 0 || t1 < n2)
            continue;
        out.append({unescape(item.mid(n1 + 6, n2 - n1 - 6)), unescape(item.mid(t1 + 15))});
    }
    return out;
}

} // namespace

// Names the connection profile of a portal instance: " nord " gives KITAPLANER-NORD, and an empty
// or blank instance gives plain KITAPLANER.
QString xwsconnectorkitaplaner::profileName(const QString &instanz)
{
    return instanz.trimmed().isEmpty() ? QStringLiteral("KITAPLANER")
                                       : QStringLiteral("KITAPLANER-") + instanz.trimmed().toUpper();
}

xwsconnectorkitaplaner::xwsconnectorkitaplaner()
{
    // Comes first because getconnectionparams picks the profile by m_portal.instanz.
    m_portal = activePortalInfo();
    cverfahren = kName;
    const QString par = getconnectionparams();
    initstandardparams(par);
    // Keeps the bare server name before cdomain is rebuilt as server, port and path. From then on
    // cdomain ends in "/" even without a server, so validatewsparams has to test cserver.
    cserver = cdomain;
    initcertificate(par);
    initproxy();
    cdomain = cserver + (nport > 0 ? u':' + QString::number(nport) : QString()) + cdomainpath;
    if (!cdomain.endsWith(u'/'))
        cdomain += u'/';
    crequestpath = QStringLiteral("api/schnittstelle/");
}

QString xwsconnectorkitaplaner::getconnectionparams()
{
    const QString name = profileName(m_portal.instanz);
    // An instance with a name uses its profile even if none exists yet. Only a portal without
    // instance and without profile falls through to the older settings below.
    if (!m_portal.instanz.trimmed().isEmpty() || ConnectionProfile::exists(name)) {
        ConnectionProfile p = ConnectionProfile::read(name);
        p.upgrade(profileSecretFields(name));
        return p.value();
    }
    // The older settings of a portal without profile, in the field order of a profile.
    const SftpParams s = readSftpParams(QStringLiteral("Portal"), false);
    ConnectionProfile p;
    // The numbers are positions in the profile and must match what initstandardparams and
    // initcertificate read from the returned text. Positions 6 and 10 have no older setting and
    // are not set here.
    p.setSecret(1, s.host);
    p.setNumber(2, s.port);
    p.setField(3, s.folder);
    p.setSecret(4, s.user);
    p.setSecret(5, s.password);
    const IniProfile &sys = appContext().ini(IniScope::System);
    const PortalSettingDefs &d = portalSettingDefs();
    p.setField(7, portalText(d.schnittstelle, sys));
    p.setSecret(8, portalSecret(d.zertifikat, sys));
    p.setSecret(9, portalSecret(d.zertifikatpasswort, sys));
    p.setField(11, portalText(d.sslprotokoll, sys));
    return p.value();
}

bool xwsconnectorkitaplaner::validatewsparams(bool lNoMsg)
{
    // All missing settings are gathered, so the user sees them in one message. cmsg holds them
    // even when lNoMsg suppresses that message, and is empty when nothing is missing.
    QStringList lines;
    if (cserver.trimmed().isEmpty())
        lines << QStringLiteral("Es ist kein Server für den Datenaustausch mit DivaPlaner angegeben.");
    if (ctraegername.trimmed().isEmpty())
        lines << QStringLiteral("Es ist keine Bezeichnung für den Träger hinterlegt.");
    if (cpassword.isEmpty())
        lines << QStringLiteral("Das Passwort für den Träger fehlt.");
    if (ceinrid.trimmed().isEmpty())
        lines << QStringLiteral("Es ist keine Einrichtungsnummer für den Mandanten hinterlegt.");
    cmsg = lines.join(u'\n');
    if (lines.isEmpty())
        return true;
    if (!lNoMsg)
        MsgErr(QStringLiteral("Die Verbindung zum DivaPlaner-Server kann nicht aufgebaut werden:\n") + cmsg);
    return false;
}

bool xwsconnectorkitaplaner::sendfile(const QString &cFileName)
{
    // Offline nothing leaves the program, and nothing counts as sent: the caller keeps
    // the children marked for the next run.
    if (appContext().flag(AppFlag::Offline)) {
        cnachricht = QStringLiteral("Offline-Modus: Datei '") + cFileName +
                     QStringLiteral("' wurde nicht übertragen!");
        return false;
    }
    prompter().statusText(QStringLiteral("Daten zum DivaPlaner-Server übertragen..."));
    if (!validatewsparams(false))
        return false;
    bool ok = false;
    if (openhttp() && setcertificate())
        ok = putfile(cFileName);
    // Runs whether opening, the certificate or the upload failed, so no path leaves the session
    // open.
    closehttp();
    return ok;
}

bool xwsconnectorkitaplaner::getfile(const QString &)
{
    if (appContext().flag(AppFlag::Offline)) {
        const QString chosen = prompter().openFile(cdestpath, {QStringLiteral("TXT"), QStringLiteral("CSV")},
                                                   QStringLiteral("DivaPlaner-Datei wählen"));
        if (chosen.isEmpty() || !QFileInfo::exists(chosen))
            return false;
        const QString target = QDir(cdestpath).filePath(QFileInfo(chosen).fileName());
        crequestfilename = chosen;
        // Copies only when the chosen file lies in another folder. Within cdestpath, chosen and
        // target are the same file, and removing the target would delete the file about to be
        // imported.
        if (QFileInfo(chosen).absolutePath().compare(QFileInfo(target).absolutePath(), Qt::CaseInsensitive) !=
            0) {
            QFile::remove(target);
            if (QFile::copy(chosen, target))
                crequestfilename = target;
        }
        return QFileInfo::exists(crequestfilename);
    }
    prompter().statusOpen(QStringLiteral("Datenabgleich mit DivaPlaner"),
                          QStringLiteral("Daten vom DivaPlaner-Server abholen..."));
    bool ok = false;
    if (validatewsparams(false)) {
        if (openhttp() && setcertificate())
            ok = getrequestdaten();
        closehttp();
    }
    prompter().statusText(QStringLiteral("Serververbindung abgebaut..."));
    prompter().statusClose();
    return ok;
}

bool xwsconnectorkitaplaner::putfile(const QString &cFileName)
{
    recordErrors.clear();
    cfehlerbeschreibung.clear();
    QFile in(cFileName);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    // A file that cannot be opened and an empty one are treated alike, and nothing is posted for
    // either.
    if (bytes.isEmpty())
        return seterror(QStringLiteral("Keine CSV-Daten zur Übertragung vorhanden!"));
    // A "no" returns false without setting an error: the file does not count as sent, but nothing
    // has failed.
    if (lconfirmsend && !MsgYesNo(QStringLiteral("Wollen Sie die Datei ") + cFileName +
                                  QStringLiteral(" jetzt zum DivaPlaner übertragen?")))
        return false;
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const QList<QPair<QString, QString>> params{
        {QStringLiteral("traeger"), ctraegername},
        {QStringLiteral("passwort"), cpassword},
        {QStringLiteral("datenImCSVFormat"), QString::fromUtf8(bytes)}};
    if (!ohttp->posturlencoded(cdomain + crequestpath + QStringLiteral("import.xml"), params)) {
        cnachricht = QStringLiteral("Verbindung zum DivaPlaner konnte nicht aufgebaut werden!");
        if (ohttp->lasterrortext.contains(QStringLiteral("Connection rejected")))
            cnachricht += QStringLiteral(" Die Verbindung wurde blockiert!");
        return seterror(ohttp->lasterrortext);
    }
    nstatuscode = ohttp->laststatus;
    const QString body = QString::fromUtf8(ohttp->lastbody);
    // An HTTP success only says that the server answered. Whether the data was accepted stands in
    // the XML element "status", examined after the counts and the errors of single records have
    // been taken over.
    if (nstatuscode >= 200 && nstatuscode <= 299) {
        cnachricht = elementText(body, QStringLiteral("nachricht"));
        cfehlermeldung = elementText(body, QStringLiteral("fehlermeldung"));
        ndatensaetze = elementText(body, QStringLiteral("anzahlDatensaetze")).trimmed().toInt();
        ndatensaetzeimportiert =
            elementText(body, QStringLiteral("anzahlDatensaetzeImportiert")).trimmed().toInt();
        nstatus = elementText(body, QStringLiteral("status")).trimmed().toInt();
        recordErrors = recordErrorsOf(body);
        for (const RecordError &e : recordErrors)
            cfehlerbeschreibung += QStringLiteral("<p><b>") + e.name.toHtmlEscaped() +
                                   QStringLiteral("</b>, ") + e.text.toHtmlEscaped() + QStringLiteral("</p>");
        // Status 2 also counts as sent, unlike in getrequestdaten, where only 0 does. recordErrors
        // and cfehlerbeschreibung are filled before this test, so a caller finds them after a true
        // result as well.
        if (nstatus == 0 || nstatus == 2)
            return true;
        return seterror(cnachricht + u'\n' + cfehlermeldung);
    }
    creason = httpFailureText(*ohttp);
    cnachricht =
        QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: ") + QString::number(nstatuscode) + u')';
    // debuglog may be unset, so it is tested along with ldebug before it is called.
    if (ldebug && m_portal.debuglog) {
        m_portal.debuglog(QStringLiteral("<p>") + ohttp->lasterrortext.toHtmlEscaped() +
                          QStringLiteral("</p>"));
        m_portal.debuglog(QStringLiteral("<p>") + cerror.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    // Only the first 2000 characters of the answer go into the error text, which limits what a
    // long error page adds to it.
    seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' +
             body.left(2000));
    cfehlerbeschreibung = cerrorstr.toHtmlEscaped();
    return false;
}

bool xwsconnectorkitaplaner::getrequestdaten(const QString &)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const QList<QPair<QString, QString>> params{{QStringLiteral("traeger"), ctraegername},
                                                {QStringLiteral("passwort"), cpassword},
                                                {QStringLiteral("divaIdExtern"), ceinrid}};
    // Cleared so that a reason left by an earlier request cannot pass for one of this fetch:
    // getimportdata takes a filled creason as a failed fetch rather than an empty list.
    creason.clear();
    if (!ohttp->posturlencoded(cdomain + crequestpath + QStringLiteral("export.xml"), params)) {
        // A refused certificate, a time-out, a lost connection: the session's own words.
        creason = ohttp->lasterrortext;
        cnachricht = QStringLiteral("Verbindung zum DivaPlaner konnte nicht aufgebaut werden!");
        if (ohttp->lasterrortext.contains(QStringLiteral("Connection rejected")))
            cnachricht += QStringLiteral(" Die Verbindung wurde blockiert!");
        return seterror(ohttp->lasterrortext);
    }
    nstatuscode = ohttp->laststatus;
    const QString body = QString::fromUtf8(ohttp->lastbody);
    if (nstatuscode >= 200 && nstatuscode <= 299) {
        cnachricht = elementText(body, QStringLiteral("nachricht"));
        cfehlermeldung = elementText(body, QStringLiteral("fehlermeldung"));
        ndatensaetze = elementText(body, QStringLiteral("anzahlDatensaetze")).trimmed().toInt();
        nstatus = elementText(body, QStringLiteral("status")).trimmed().toInt();
        // Nothing is written for a status other than 0, so a refusal leaves no file that the
        // import could read.
        if (nstatus != 0) {
            creason = (cnachricht + u' ' + cfehlermeldung).trimmed();
            return seterror(cnachricht + u'\n' + cfehlermeldung);
        }
        // The name carries facility number, date and time, so fetches at different seconds do not
        // overwrite each other: number 4711 on 01.03.2025 at 14:30:05 gives
        // KP-4711-20250301-143005.txt.
        crequestfilename =
            QDir(cdestpath).filePath(QStringLiteral("KP-") + ceinrid + u'-' + stampNow("yyyyMMdd") + u'-' +
                                     stampNow("HHmmss") + QStringLiteral(".txt"));
        SafeFile out(crequestfilename);
        const QByteArray data = elementText(body, QStringLiteral("datenImCSVFormat")).toUtf8();
        // Open, write and commit must all succeed, in this order; the first that fails ends the
        // chain, and its error text goes into the message.
        if (!out.open() || !out.write(data) || !out.commit())
            return seterror(QStringLiteral("Die Datei '") + crequestfilename +
                            QStringLiteral("' konnte nicht geschrieben werden: ") + out.errorString());
        return QFileInfo::exists(crequestfilename);
    }
    creason = httpFailureText(*ohttp);
    cnachricht =
        QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: ") + QString::number(nstatuscode) + u')';
    return seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' +
                    body.left(2000));
}

} // namespace kita
