/*
 * Fetches the contract list from LittleBird over HTTPS into a local XML file, uploads files as a
 * multipart form, and asks for the state of an upload by its ticket. getfile, sendfile and
 * getsendticket are the complete paths: check the settings, open the connection, send one request,
 * close again. The request methods between them need ohttp, which exists after open. The interface
 * version in nversion chooses URL layout, form fields and the way a ticket is read. Texts taken
 * from the transport or the server pass through masked before they are reported, because the
 * access token travels in URLs and forms.
 */
#include "portals/littlebirdconnector.h"

#include "io/safefile.h"
#include "portals/connprofile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QXmlStreamReader>

namespace kita {

namespace {

// Compared with a strict less-than: 30 characters are refused, 31 are accepted.
constexpr int kMinTokenLength = 31;
// In seconds, set on the connection before the downloads and the ticket query.
constexpr long kReadTimeout = 120;

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// Windows-1252 bytes as text: 0x80 to 0x9F carry the code page's own characters.
QString from1252(const QByteArray &bytes)
{
    // Indexed by the byte minus 0x80, so 0x80 reads entry 0 and 0x9F entry 31. The table must keep
    // its 32 entries.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed, and a byte from 0x80 up would then be negative and miss the
        // range test.
        const auto b = static_cast<unsigned char>(c);
        // Outside that range the byte value equals the Unicode code point, so it is taken over
        // directly.
        out += b >= 0x80 && b <= 0x9F ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

// Takes the text of the first "entry" element at whatever depth, nested elements included. A body
// that is not well-formed XML ends the loop through the reader's error state and gives an empty
// string, so it can be used on error pages too.
QString entryText(const QByteArray &body)
{
    QXmlStreamReader r(body);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"entry")
            return r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    return QString();
}

// Builds one text part of the form. The value goes in unescaped, and the closing boundary is left
// to the caller, who appends the file part after these.
QByteArray formField(const QByteArray &boundary, const QByteArray &name, const QByteArray &value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
           "\r\n";
}

} // namespace

// Loads the settings once; a later change of the profile needs a new connector. validatewsparams
// judges whether they suffice, so construction succeeds even with an empty profile.
xwsconnectorlittlebird::xwsconnectorlittlebird()
{
    m_portal = activePortalInfo();
    cverfahren = QStringLiteral("LittleBird");
    if (m_portal.verfahren.isEmpty())
        m_portal.verfahren = QStringLiteral("LITTLEBIRD");
    nport = 8443;
    const QString par = getconnectionparams();
    initstandardparams(par);
    initproxy();
    const ConnectionProfile p = ConnectionProfile::fromValue(QString(), par);
    m_server = cdomain.trimmed();
    ctokenid = p.secret(4);
    nencode = int(p.number(5));
    nversion = int(p.number(6));
    crequestpath = nversion > 0
                       ? cdomainpath + QStringLiteral("/institute/") + ceinrid + QStringLiteral("/contracts")
                       : cdomainpath + QStringLiteral("/Communication/all-contracts");
    // Without a server the base URL is not set here, and validatewsparams stops such a connector
    // before a request. A port of 8443 is appended as ":8443"; zero or less leaves the port out.
    if (!m_server.isEmpty())
        cdomainurl =
            QStringLiteral("https://") + m_server + (nport > 0 ? u':' + QString::number(nport) : QString());
}

// Extends the base class's list with the token, so code that hides secrets by this list covers it
// as well.
QStringList xwsconnectorlittlebird::secrets() const
{
    QStringList s = xWSConnector::secrets();
    s << ctokenid;
    return s;
}

// The token appears in two spellings: raw in form data, percent-encoded in URLs. A token with "+"
// shows up there as "%2B", so replacing the raw form alone would leave it readable in an error
// text that quotes the URL.
QString xwsconnectorlittlebird::masked(const QString &text) const
{
    if (ctokenid.isEmpty())
        return text;
    QString t = text;
    t.replace(ctokenid, QString(ctokenid.size(), u'*'));
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(ctokenid));
    if (encoded != ctokenid)
        t.replace(encoded, QString(ctokenid.size(), u'*'));
    return t;
}

// Gathers all reasons before reporting, so the user can correct them in one go. lNoMsg suppresses
// the message box but cmsg is still filled.
bool xwsconnectorlittlebird::validatewsparams(bool lNoMsg)
{
    QString reasons;
    if (m_server.isEmpty())
        reasons += QStringLiteral("\nEs ist kein Server für den Datenaustausch mit LittleBird angegeben.");
    if (ceinrid.trimmed().isEmpty())
        reasons += QStringLiteral("\nEs ist keine EinrichtungsID für den Mandanten hinterlegt.");
    if (ctokenid.size() < kMinTokenLength)
        reasons += QStringLiteral("\nDie Angabe eine Tokens fehlt oder ist ungültig.");
    if (reasons.isEmpty())
        return true;
    cmsg = reasons;
    // Each reason begins with a line break; mid(1) drops the first, as the heading already ends
    // with one.
    if (!lNoMsg)
        MsgErr(QStringLiteral("Die Verbindung zum LittleBird-Server kann nicht aufgebaut werden:\n") +
               reasons.mid(1));
    return false;
}

// Closes the connection itself when either step fails. getfile and sendfile call closehttp again
// afterwards, so closehttp has to tolerate a second call.
bool xwsconnectorlittlebird::open()
{
    if (!openhttp() || !setcertificate()) {
        closehttp();
        return false;
    }
    return true;
}

// From version 1 on the token is a query parameter, before that a path segment. Both values are
// percent-encoded, since a "/" or "&" inside them would otherwise split the URL.
QString xwsconnectorlittlebird::fetchurl() const
{
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(ceinrid.trimmed()));
    const QString token = QString::fromLatin1(QUrl::toPercentEncoding(ctokenid));
    if (nversion > 0)
        return cdomainurl + cdomainpath + QStringLiteral("/institute/") + id +
               QStringLiteral("/contracts?tokenID=") + token;
    return cdomainurl + cdomainpath + QStringLiteral("/Communication/all-contracts/instituteID/") + id +
           QStringLiteral("/tokenID/") + token;
}

// The newer address applies to version 2 exactly, unlike fetchurl, which switches at 1. A
// connector with version 1 thus fetches contracts by institute but asks for tickets under the old
// path, where no token is added.
QString xwsconnectorlittlebird::ticketurl(const QString &ticket) const
{
    const QString k = QString::fromLatin1(QUrl::toPercentEncoding(ticket));
    if (nversion == 2)
        return cdomainurl + cdomainpath + QStringLiteral("/ticket/") + k + QStringLiteral("?tokenID=") +
               QString::fromLatin1(QUrl::toPercentEncoding(ctokenid));
    return cdomainurl + cdomainpath + QStringLiteral("/Communication/ticket/") + k;
}

// Uploads go to the 2.0 path even if the profile names 2.1: "/x/2.1/institute/7/contracts" becomes
// "/x/2.0/institute/7/contracts". Downloads keep the configured path. The slashes on both sides
// matter, so a path ending in "/2.1" is not changed.
QString xwsconnectorlittlebird::uploadpath(const QString &path)
{
    QString p = path;
    p.replace(QStringLiteral("/2.1/"), QStringLiteral("/2.0/"));
    return p;
}

bool xwsconnectorlittlebird::getfile(const QString &)
{
    // Offline the user picks a file that is already there, and it takes the place of the download;
    // a cancelled dialog counts as failure.
    if (appContext().flag(AppFlag::Offline)) {
        crequestfilename =
            prompter().openFile(cdestpath, {QStringLiteral("XML")}, QStringLiteral("Datei öffnen"));
        return !crequestfilename.isEmpty() && QFileInfo::exists(crequestfilename);
    }
    prompter().statusOpen(QStringLiteral("Datenabgleich mit LittleBird"),
                          QStringLiteral("Daten vom LittleBird-Server abholen..."));
    if (!validatewsparams(false))
        return false;
    bool ok = false;
    if (open())
        ok = getrequestdaten();
    closehttp();
    prompter().statusText(QStringLiteral("Serververbindung abgebaut..."));
    return ok;
}

// Writes the answer to a file and leaves its name in crequestfilename for the reader. The name is
// set before writing, so it may be relied on after true alone.
bool xwsconnectorlittlebird::storebody(const QByteArray &body)
{
    // With nencode above zero the body is taken as Windows-1252 and stored as UTF-8; otherwise its
    // bytes are written unchanged.
    const QString text = nencode > 0 ? from1252(body) : QString();
    const QByteArray bytes = nencode > 0 ? text.toUtf8() : body;
    // Institute 12 on 5 March 2024 at 08:30:00 gives "LBWS-12-20240305-083000.xml". The time runs
    // to the second, which keeps successive downloads apart.
    crequestfilename = QDir(cdestpath).filePath(
        QStringLiteral("LBWS-") + ceinrid.trimmed() + u'-' +
        appContext().now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".xml"));
    // The steps stop at the first failure, so commit is not reached after an incomplete write.
    SafeFile out(crequestfilename);
    if (!out.open() || !out.write(bytes) || !out.commit())
        return seterror(QStringLiteral("Die Datei '") + crequestfilename +
                        QStringLiteral("' konnte nicht geschrieben werden: ") + out.errorString());
    return QFileInfo::exists(crequestfilename);
}

bool xwsconnectorlittlebird::getrequestdaten(const QString &)
{
    // Guards against a call without a preceding open, which would dereference a null connection.
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    ohttp->headers = {{QByteArray("Content-Type"), QByteArray("application/xml")}};
    ohttp->timeoutSeconds = kReadTimeout;
    ohttp->caption = QStringLiteral("Daten werden von LittleBird abgerufen");
    creason.clear();
    // False here means that no HTTP answer arrived; answers with an error status are dealt with
    // further down.
    if (!ohttp->request("GET", fetchurl())) {
        creason = masked(ohttp->lasterrortext);
        cnachricht = QStringLiteral("Verbindung zu LittleBird konnte nicht aufgebaut werden!");
        if (ohttp->lasterrortext.contains(QStringLiteral("Connection rejected")))
            cnachricht += QStringLiteral(" Die Verbindung wurde blockiert!");
        return seterror(masked(ohttp->lasterrortext));
    }
    nstatuscode = ohttp->laststatus;
    const QByteArray body = ohttp->lastbody;
    if (isSuccess(nstatuscode)) {
        // A success status without content is treated as an error, as an empty file could not be
        // read as a contract list.
        if (body.isEmpty())
            return seterror(QStringLiteral("Leere Antwort (StatusCode: ") + QString::number(nstatuscode) +
                            u')');
        return storebody(body);
    }
    // An institute without contracts is answered with 404. That is no fault of the connection, so
    // seterror is not called, but the result is still false: callers tell the two apart by
    // cnachricht.
    if (nstatuscode == 404 && body.contains("No contracts found")) {
        cnachricht = QStringLiteral("Es stehen keine Vertragsdaten zum Donload bereit!");
        return false;
    }
    creason = httpFailureText(*ohttp);
    // The user's message carries the server's "entry" text if there is one; the full body goes to
    // the error text, masked because a server may echo the request.
    cnachricht = QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: ") + QString::number(nstatuscode) +
                 QStringLiteral(") ") + entryText(body);
    return seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' +
                    masked(QString::fromUtf8(body)));
}

bool xwsconnectorlittlebird::getfilerequest()
{
    prompter().statusText(QStringLiteral("Daten werden vom LittleBird-Server abgeholt..."));
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    ohttp->timeoutSeconds = kReadTimeout;
    if (!ohttp->request("GET", fetchurl()) || ohttp->lastbody.isEmpty())
        return seterror(masked(ohttp->lasterrortext));
    return storebody(ohttp->lastbody);
}

// Settings are checked before the offline flag, so a missing token is reported offline as well.
bool xwsconnectorlittlebird::sendfile(const QString &cFileName)
{
    prompter().statusText(QStringLiteral("Daten zum LittleBird-Server übertragen..."));
    if (!validatewsparams(false))
        return false;
    // Offline nothing leaves the program, and nothing is reported as sent.
    if (appContext().flag(AppFlag::Offline))
        return seterror(QStringLiteral("OfflineMode: Die Datei '") + QFileInfo(cFileName).fileName() +
                        QStringLiteral("' wurde nicht übertragen."));
    bool ok = false;
    if (open())
        ok = sendfilerequest(cFileName);
    closehttp();
    return ok;
}

// Version 2 sends the bare ticket as a quoted string: the answer "abc123" in quotes yields abc123,
// and a status other than 200, even 201, yields none. Older versions mark the ticket by a fixed
// prefix; the prefix and one separating character are cut off, and the status is not looked at.
QString xwsconnectorlittlebird::ticketofanswer(int version, int status, const QString &body)
{
    if (version == 2) {
        if (status != 200)
            return QString();
        QString t = body.trimmed();
        if (t.startsWith(u'"'))
            t.remove(0, 1);
        if (t.endsWith(u'"'))
            t.chop(1);
        return t;
    }
    if (body.startsWith(kNoTicket))
        return body.mid(kNoTicket.size() + 1).trimmed();
    return QString();
}

bool xwsconnectorlittlebird::sendfilerequest(const QString &cFileName)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    // The file is read whole into memory, since the form is sent as a single block.
    QFile f(cFileName);
    if (!f.open(QIODevice::ReadOnly))
        return seterror(QStringLiteral("Die Datei '") + cFileName +
                        QStringLiteral("' kann nicht gelesen werden."));
    const QByteArray content = f.readAll();
    // A random boundary per upload keeps the separator from turning up in the file's own content,
    // which would end the part early.
    const QByteArray boundary = "----kita" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray form;
    // Version 2 gets the institute from the path alone; version 1 receives it in both path and
    // form.
    if (nversion < 2)
        form += formField(boundary, "instituteID", ceinrid.trimmed().toUtf8());
    form += formField(boundary, "tokenID", ctokenid.toUtf8());
    // The file part must come last: it ends with the boundary followed by two dashes, which closes
    // the form.
    form += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"velnarkitafile\"; filename=\"" +
            QFileInfo(cFileName).fileName().toUtf8() + "\"\r\nContent-Type: application/xml\r\n\r\n" +
            content + "\r\n--" + boundary + "--\r\n";
    const QString path =
        uploadpath(nversion > 0 ? cdomainpath + QStringLiteral("/institute/") +
                                      QString::fromLatin1(QUrl::toPercentEncoding(ceinrid.trimmed())) +
                                      QStringLiteral("/contracts")
                                : cdomainpath + QStringLiteral("/Communication/all-contracts"));
    // Clears leftover headers, because the content type with its boundary is handed to the request
    // itself.
    ohttp->headers.clear();
    if (!ohttp->request("POST", cdomainurl + path, form, "multipart/form-data; boundary=" + boundary))
        return seterror(masked(ohttp->lasterrortext));
    cresponseinfo = QString::fromUtf8(ohttp->lastbody);
    nstatuscode = ohttp->laststatus;
    const QString ticket = ticketofanswer(nversion, nstatuscode, cresponseinfo);
    // The ticket is taken before the status is judged, and an answer without one leaves the
    // previous value of cticket standing.
    if (!ticket.isEmpty())
        cticket = ticket;
    if (isSuccess(nstatuscode))
        return true;
    return seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' +
                    masked(cresponseinfo));
}

// Cuts the answer from its start date up to the info field: {"id":1,"startDate":"x","info":"y"}
// becomes {"id":1,"info":"y"}. The search is for exact text, so spaces around the colon, a missing
// field or the reverse order return the answer unchanged.
QString xwsconnectorlittlebird::shortenticket(const QString &answer)
{
    const qsizetype start = answer.indexOf(QStringLiteral(",\"startDate\":"));
    const qsizetype info = answer.indexOf(QStringLiteral(",\"info\":"));
    if (start < 0 || info < 0 || info <= start)
        return answer;
    return answer.left(start) + answer.mid(info);
}

// An empty result stands for each kind of failure, with the reason in the error text. cticket is
// overwritten first and keeps the new id even if the query does not take place.
QString xwsconnectorlittlebird::getsendticket(const QString &cTicketId)
{
    cticket = cTicketId.trimmed();
    if (!validatewsparams(false))
        return QString();
    const QString url = ticketurl(cticket);
    // Offline the address that would have been called is shown with the token masked, and no
    // connection is opened.
    if (appContext().flag(AppFlag::Offline)) {
        seterror(QStringLiteral("OfflineMode (URL: ") + masked(url) + u')');
        MsgInfo(QStringLiteral("getSendTicket\nURL: ") + masked(url));
        return QString();
    }
    if (!open())
        return QString();
    ohttp->timeoutSeconds = kReadTimeout;
    QString result;
    if (!ohttp->request("GET", url) || ohttp->lastbody.isEmpty())
        seterror(masked(ohttp->lasterrortext));
    else
        result = shortenticket(QString::fromUtf8(ohttp->lastbody));
    closehttp();
    return result;
}

} // namespace kita
