#include "portals/kivanconnector.h"

#include "io/safefile.h"
#include "portals/connprofile.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

namespace kita {

namespace {

// The send log is for finding a fault: off unless the data log is on, and small.
constexpr qint64 kSendLogLimit = 1024 * 1024;
constexpr qsizetype kSendLogChunkLimit = 8192;
const QString kDefaultContractsFrom = QStringLiteral("2021-01-01");

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

QString routeUrl(const QString &domain, const QString &route)
{
    return domain + route;
}

} // namespace

xwsconnectorkivan::xwsconnectorkivan()
{
    m_portal = activePortalInfo();
    cverfahren = QStringLiteral("Kivan");
    if (m_portal.verfahren.isEmpty())
        m_portal.verfahren = QStringLiteral("KIVAN");
    const QString par = getconnectionparams();
    initstandardparams(par);
    m_server = cdomain;
    cdomain = nport > 0 ? m_server + u':' + QString::number(nport) + cdomainpath : m_server + cdomainpath;
    initcertificate(par);
    initproxy();
    crequestpath = QStringLiteral("Betreuungsvertrag/");
    capikey = cpassword;
    // The day the list of new contracts starts from: an installation setting; a value that
    // is no date keeps the service's first day.
    const QString from = portalText(portalSettingDefs().kivanvertraegeab, appContext().ini(IniScope::System));
    cvertraegeab =
        QDate::fromString(from, QStringLiteral("yyyy-MM-dd")).isValid() ? from : kDefaultContractsFrom;
    if (llog) {
        QString folder = m_portal.clogpath;
        if (folder.isEmpty())
            folder = appContext().path(Folder::Tmp);
        csendlogfile = QDir(folder).filePath(QStringLiteral("Send-") + ceinrid + u'-' + stamp() +
                                             QStringLiteral(".log"));
        QFile f(csendlogfile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("Sendeprotokoll");
    }
}

QString xwsconnectorkivan::stamp() const
{
    return appContext().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QStringList xwsconnectorkivan::secrets() const
{
    QStringList s = xWSConnector::secrets();
    s << capikey;
    return s;
}

bool xwsconnectorkivan::validatewsparams(bool lNoMsg)
{
    QStringList lines;
    if (m_server.trimmed().isEmpty())
        lines << QStringLiteral("Es ist kein Server für den Datenaustausch mit Kivan angegeben.");
    if (capikey.isEmpty())
        lines << QStringLiteral("Es ist kein API-Schlüssel hinterlegt.");
    if (lines.isEmpty())
        return true;
    cmsg = lines.join(u'\n');
    if (!lNoMsg)
        MsgErr(QStringLiteral("Die Verbindung zum Kivan-Server kann nicht aufgebaut werden:\n") + cmsg);
    return false;
}

bool xwsconnectorkivan::openconnection()
{
    if (!validatewsparams(false))
        return false;
    prompter().statusOpen(QStringLiteral("Datenabgleich mit Kivan"),
                          QStringLiteral("Verbindung zum Kivan-Server wird aufgebaut..."));
    if (!openhttp() || !setcertificate()) {
        closehttp();
        prompter().statusClose();
        return false;
    }
    return true;
}

void xwsconnectorkivan::setheaders()
{
    if (!ohttp)
        return;
    ohttp->accept = QStringLiteral("application/xml");
    ohttp->headers = {{QByteArray("X-Kivan-ApiKey"), capikey.toUtf8()}};
}

bool xwsconnectorkivan::post(const QString &url, const QByteArray &body)
{
    setheaders();
    ohttp->timeoutSeconds = 60;
    return ohttp->request("POST", url, body, "application/xml");
}

QByteArray xwsconnectorkivan::get(const QString &url)
{
    setheaders();
    ohttp->timeoutSeconds = 120;
    ohttp->caption = QStringLiteral("Daten werden von KIVAN abgerufen");
    creason.clear();
    if (!ohttp->request("GET", url)) {
        creason = ohttp->lasterrortext;
        seterror(ohttp->lasterrortext);
        return QByteArray();
    }
    nstatuscode = ohttp->laststatus;
    // An error answer is no document, whatever its body says.
    if (!isSuccess(ohttp->laststatus)) {
        creason = httpFailureText(*ohttp);
        seterror(QStringLiteral("Response-StatusCode: ") + QString::number(ohttp->laststatus));
        return QByteArray();
    }
    // An empty answer of success: the service has nothing for us.
    if (ohttp->lastbody.trimmed().isEmpty()) {
        seterror(QStringLiteral("Response-StatusCode: ") + QString::number(ohttp->laststatus));
        return QByteArray();
    }
    return ohttp->lastbody;
}

void xwsconnectorkivan::sendlog(const QString &text)
{
    if (csendlogfile.isEmpty())
        return;
    QFile f(csendlogfile);
    if (f.size() >= kSendLogLimit || !f.open(QIODevice::Append))
        return;
    QByteArray t = text.toUtf8();
    if (t.size() > kSendLogChunkLimit)
        t = t.left(kSendLogChunkLimit) + "\n[...]\n";
    for (const QString &s : secrets())
        if (!s.isEmpty())
            t.replace(s.toUtf8(), "****");
    f.write(t.left(kSendLogLimit - f.size()));
}

void xwsconnectorkivan::offlinelog(const QString &url, const QString &body)
{
    // Only into the error log of a data-log run: personal data never leave the program
    // through the clipboard.
    if (llog && !cerrorfilename.isEmpty()) {
        QFile f(cerrorfilename);
        if (f.open(QIODevice::Append))
            f.write(
                (QStringLiteral("OfflineMode (URL: ") + url + QStringLiteral(")\n") + body + u'\n').toUtf8());
    }
}

bool xwsconnectorkivan::getfile(const QString &cMode)
{
    if (appContext().flag(AppFlag::Offline)) {
        crequestfilename =
            prompter().openFile(cdestpath, {QStringLiteral("XML")}, QStringLiteral("Datei öffnen"));
        return !crequestfilename.isEmpty() && QFileInfo::exists(crequestfilename);
    }
    if (!openconnection())
        return false;
    const bool ok = getrequestdaten(cMode);
    prompter().statusText(QStringLiteral("Serververbindung abgebaut..."));
    closeconnection();
    return ok;
}

bool xwsconnectorkivan::getrequestdaten(const QString &cMode)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const bool contracts = cMode == u"Betreuungsvertrag";
    const QString route = contracts ? crequestpath + QStringLiteral("neu/") + cvertraegeab
                                    : QStringLiteral("Bedarfsmeldung/Aktive");
    prompter().statusText(QStringLiteral("Daten werden abgefragt...\n") + route);
    const QByteArray body = get(routeUrl(cdomain, route));
    if (body.isEmpty())
        return false;
    crequestfilename = QDir(cdestpath).filePath(QStringLiteral("KIVAN-") +
                                                (contracts ? QStringLiteral("BV") : QStringLiteral("BM")) +
                                                u'-' + ceinrid + u'-' + stamp() + QStringLiteral(".xml"));
    return storetofile(QString::fromUtf8(body), crequestfilename, cMode);
}

QString xwsconnectorkivan::reline(const QString &text, const QString &cMode)
{
    const QString cr = QStringLiteral("\r");
    QString t = text;
    if (t.startsWith(QStringLiteral("<ArrayOf")))
        t = QStringLiteral("<?xml version=\"1.0\"?>") + cr + t;
    const QString m = cMode == u"Betreuungsvertrag" ? QStringLiteral("BetreuungsvertragModel")
                                                    : QStringLiteral("BedarfsmeldungModel");
    t.replace(QStringLiteral("><ArrayOf") + m + u'>', u'>' + cr + QStringLiteral("<ArrayOf") + m + u'>');
    t.replace(QStringLiteral("</") + m + QStringLiteral("><"), QStringLiteral("</") + m + u'>' + cr + u'<');
    t.replace(QStringLiteral("></") + m + u'>', u'>' + cr + QStringLiteral("</") + m + u'>');
    t.replace(u'<' + m + QStringLiteral("><"), u'<' + m + u'>' + cr + u'<');
    t.replace(QStringLiteral("><") + m + u'>', u'>' + cr + u'<' + m + u'>');
    return t;
}

bool xwsconnectorkivan::storetofile(const QString &cText, const QString &cFileName, const QString &cMode)
{
    return storeanswer(reline(cText, cMode).toUtf8(), cFileName);
}

bool xwsconnectorkivan::storeanswer(const QByteArray &body, const QString &file)
{
    SafeFile out(file);
    if (!out.open() || !out.write(body.constData(), body.size()) || !out.commit())
        return seterror(QStringLiteral("Die Datei '") + file +
                        QStringLiteral("' konnte nicht geschrieben werden: ") + out.errorString());
    return QFileInfo::exists(file);
}

QString xwsconnectorkivan::firstElement(const QString &xml, const QString &name)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
            return r.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return QString();
}

QString xwsconnectorkivan::extracterrorstr(const QString &cMsg)
{
    const QString msg = cMsg.trimmed();
    if (msg.startsWith(u'{') && msg.endsWith(u'}')) {
        const QJsonDocument d = QJsonDocument::fromJson(msg.toUtf8());
        return d.isObject() ? d.object().value(QStringLiteral("message")).toString() : QString();
    }
    QXmlStreamReader r(msg);
    bool inside = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (!inside && r.name() == u"ErrorMessages")
                inside = true;
            else if (inside && r.name() == u"string")
                return r.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (t == QXmlStreamReader::EndElement && inside && r.name() == u"ErrorMessages") {
            return QString();
        }
    }
    return QString();
}

bool xwsconnectorkivan::sendstr(const QString &cXML, const QString &cVorgNr, const QString &cRoute)
{
    cportalid.clear();
    cportalstatus.clear();
    cnachricht.clear();
    cerrorstr.clear();
    nstatuscode = 0;
    QString route = cRoute.trimmed();
    if (route == u"Bedarfsmeldung/Vertrag/")
        route += cVorgNr.trimmed();
    const QString url = routeUrl(cdomain, route);
    prompter().statusText(QStringLiteral("Daten werden übertragen...\n") + route);
    if (appContext().flag(AppFlag::Offline)) {
        offlinelog(url, cXML);
        cnachricht = cXML;
        MsgInfo(QStringLiteral("SendStr\nURL: ") + url);
        return false;
    }
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const QString line79 = QString(79, u'=');
    sendlog(QStringLiteral("\n\n\n") + line79 + u'\n' +
            appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u'\n' + url + u'\n' +
            QString(79, u'-') + u'\n' + cXML + u'\n' + QString(79, u'-') + u'\n');
    if (!post(url, cXML.toUtf8())) {
        sendlog(ohttp->lasterrortext);
        cnachricht = QStringLiteral("Fehler bei der Datenübertragung");
        return seterror(ohttp->lasterrortext);
    }
    nstatuscode = ohttp->laststatus;
    const QString answer = QString::fromUtf8(ohttp->lastbody);
    sendlog(QStringLiteral("-- RC: ") + QString::number(nstatuscode) + QStringLiteral(" --\n") +
            QString(13, u'-') + u'\n' + answer);
    if (isSuccess(nstatuscode)) {
        cportalid = firstElement(answer, QStringLiteral("Vorgangsnummer")).trimmed();
        cportalstatus = firstElement(answer, QStringLiteral("Status")).trimmed();
        return true;
    }
    cnachricht = answer;
    cerrorstr = extracterrorstr(cnachricht);
    seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' + cerrorstr);
    return false;
}

bool xwsconnectorkivan::sendstatus(const QString &cRoute, const QString &cPortalId)
{
    if (!openconnection())
        return false;
    const bool ok = sendstatusstr(cRoute, cPortalId);
    closeconnection();
    return ok;
}

bool xwsconnectorkivan::sendstatusstr(const QString &cRoute, const QString &cVorgNr)
{
    cnachricht.clear();
    cerrorstr.clear();
    nstatuscode = 0;
    const QString a = cRoute.trimmed(), b = cVorgNr.trimmed();
    const QString route = a.isEmpty() ? b : (b.isEmpty() ? a : a + u'/' + b);
    const QString url = routeUrl(cdomain, route);
    if (appContext().flag(AppFlag::Offline)) {
        offlinelog(url, QString());
        MsgInfo(QStringLiteral("SendStatusStr\nURL: ") + url);
        return false;
    }
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    prompter().statusText(QStringLiteral("Statusänderung wird übertragen...\n") + route);
    if (!post(url, QByteArray()))
        return seterror(ohttp->lasterrortext);
    nstatuscode = ohttp->laststatus;
    if (isSuccess(nstatuscode))
        return true;
    cnachricht = QString::fromUtf8(ohttp->lastbody);
    cerrorstr = extracterrorstr(cnachricht);
    seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' + cerrorstr);
    return false;
}

bool xwsconnectorkivan::sendconfirm(const QString &cPortalId)
{
    if (!openconnection())
        return false;
    const bool ok = confirm(cPortalId);
    closeconnection();
    return ok;
}

bool xwsconnectorkivan::confirm(const QString &cVorgNr)
{
    cportalstatus.clear();
    cnachricht.clear();
    cerrorstr.clear();
    nstatuscode = 0;
    const QString route = crequestpath + cconfirmaction + u'/' + cVorgNr.trimmed();
    const QString url = routeUrl(cdomain, route);
    prompter().statusText(QStringLiteral("Daten werden bestätigt...\n") + route);
    cconfirmaction = QStringLiteral("unterschreiben");
    if (appContext().flag(AppFlag::Offline)) {
        offlinelog(url, QString());
        MsgInfo(QStringLiteral("URL: ") + url);
        return false;
    }
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    if (!post(url, QByteArray())) {
        cnachricht = QStringLiteral("Fehler bei der Datenübertragung");
        return seterror(ohttp->lasterrortext);
    }
    nstatuscode = ohttp->laststatus;
    const QString answer = QString::fromUtf8(ohttp->lastbody);
    if (isSuccess(nstatuscode)) {
        cportalstatus = firstElement(answer, QStringLiteral("Status")).trimmed();
        return true;
    }
    cnachricht = answer;
    cerrorstr = extracterrorstr(cnachricht);
    seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' + cerrorstr);
    return false;
}

bool xwsconnectorkivan::getstatus(const QString &cRoute, const QString &cPortalId)
{
    if (!openconnection())
        return false;
    const bool ok = getstatusstr(cRoute, cPortalId);
    closeconnection();
    return ok;
}

bool xwsconnectorkivan::getstatusstr(const QString &cRoute, const QString &cPortalId)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const QString route =
        cPortalId.trimmed().isEmpty() ? cRoute.trimmed() : cRoute.trimmed() + u'/' + cPortalId.trimmed();
    prompter().statusText(QStringLiteral("Daten werden abgefragt...\n") + route);
    const QByteArray body = get(routeUrl(cdomain, route));
    if (body.isEmpty())
        return false;
    QString name = route;
    name.replace(u'/', u'-');
    crequestfilename = QDir(cdestpath).filePath(QStringLiteral("KIVAN-") + name + u'-' + ceinrid + u'-' +
                                                stamp() + QStringLiteral(".xml"));
    return storeanswer(body, crequestfilename);
}

bool xwsconnectorkivan::getvertragsdaten(const QString &cVertragId)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const QString route = crequestpath + QStringLiteral("Kette/") + cVertragId.trimmed();
    prompter().statusText(QStringLiteral("Daten werden abgefragt...\n") + route);
    const QByteArray body = get(routeUrl(cdomain, route));
    if (body.isEmpty())
        return false;
    const QDateTime at = appContext().now().addDays(-60);
    crequestfilename =
        QDir(cdestpath).filePath(QStringLiteral("KIVAN-") + ceinrid + u'-' +
                                 at.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".xml"));
    return storeanswer(body, crequestfilename);
}

QByteArray xwsconnectorkivan::newcontracts(const QDate &since)
{
    if (!ohttp) {
        seterror(QStringLiteral("Keine Verbindung geöffnet!"));
        return QByteArray();
    }
    const QString route =
        crequestpath + QStringLiteral("neu/") + since.toString(QStringLiteral("yyyy-MM-dd"));
    prompter().statusText(QStringLiteral("Daten werden abgefragt...\n") + route);
    return get(routeUrl(cdomain, route));
}

bool xwsconnectorkivan::sendfile(const QString &)
{
    prompter().statusText(QStringLiteral("Daten zum Kivan-Server übertragen..."));
    // The exchange with KIVAN goes record by record; there is no file to upload, and no
    // upload is ever reported as done.
    cnachricht = QStringLiteral("Der Datenaustausch mit KIVAN überträgt keine Dateien.");
    return false;
}

} // namespace kita
