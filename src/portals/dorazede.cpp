/*
 * Builds, sends and evaluates JSON requests on the single HTTP object ohttp, which the token
 * requests share. The constructor runs Init, which picks hosts and base path by nversion;
 * autologin then fetches tokens and checks the organisation. The getjsonstr, sendjsonstr and
 * putjsonstr calls set the path and go through withrenewal, which repeats a request once after new
 * tokens. Results travel in members: nstatuscode holds the status and cnachricht the answer body
 * or a message, and both are reset by initrequest, so a caller must read them before the next
 * request.
 */
#include "portals/dorazede.h"

#include "app/xprofile.h"
#include "portals/connprofile.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <openssl/rand.h>

namespace kita {

namespace {

// Data logs stay small: they are for finding a fault.
constexpr qint64 kDataLogLimit = 1024 * 1024;

const IniProfile &groupIni()
{
    return appContext().ini(IniScope::Group);
}
const IniProfile &systemIni()
{
    return appContext().ini(IniScope::System);
}

// A switch read at each level in turn; a value present at a later level wins.
bool layered(bool value, const SettingDef &d, std::initializer_list<const IniProfile *> levels)
{
    // The last non-empty level decides, and only "1" switches on: starting from true, a system
    // value "0" and an empty group value give false; a group value "1" would turn that back to
    // true.
    for (const IniProfile *ini : levels) {
        const QString v = IniRows(*ini).text(d, QString()).trimmed();
        if (!v.isEmpty())
            value = v == u"1";
    }
    return value;
}

} // namespace

xwsconnectordorazede::xwsconnectordorazede()
{
    cverfahren = QStringLiteral("DORAZEDE");
    // No traffic log until the ini asks for one (initlogparams).
    llog = false;
    // During construction the virtual call resolves to this class's Init; an override in a derived
    // class would not run here.
    Init();
}

QString xwsconnectordorazede::getconnectionparams()
{
    const QString profile = clientRecordField(QStringLiteral("klprofil"));
    if (profile.isEmpty())
        return QString();
    const QString name = QStringLiteral("DORAZEDE-") + profile;
    ConnectionProfile p = ConnectionProfile::read(name);
    // Positions 1 to 3 are the ones Init reads with secret(): user name, password and organisation
    // id.
    p.upgrade({1, 2, 3});
    return p.value();
}

// The order matters: nversion and ltestmode must be settled before setdorazedeparams, which
// chooses hosts, paths and partner key by them. Without a stored profile nversion stays 1 and the
// account members are not touched.
void xwsconnectordorazede::Init()
{
    nversion = 1;
    const QString par = getconnectionparams();
    if (!par.isEmpty()) {
        const ConnectionProfile p = ConnectionProfile::fromValue(QString(), par);
        cusername = p.secret(1);
        cpassword = p.secret(2);
        cprofilorganisationid = p.secret(3);
        // A stored 0 counts as version 2, so version 1 has to be stated in the profile; a missing
        // profile also means version 1.
        nversion = int(p.number(4));
        if (nversion == 0)
            nversion = 2;
    }
    clogpath = appContext().path(Folder::Tmp);
    const PortalSettingDefs &d = portalSettingDefs();
    ltestmode = portalOn(d.dorazedetestmode, groupIni());
    const QString port = portalText(d.dorazedeport, systemIni());
    // An empty setting means 443. Text that is no number gives 0, and a port of 0 is left out of
    // the addresses built later.
    nport = port.isEmpty() ? 443 : port.toInt();
    csslprotokoll = QStringLiteral("TLS 1.2");
    ccafile = portalText(d.cafile, systemIni());
    setdorazedeparams();
    setproxyparams();
}

// Only nversion 2 takes the first branch; every other number gets the version 1 hosts and paths.
// Both branches set the same members, so that a second call after a change of version leaves
// nothing of the former one behind.
void xwsconnectordorazede::setdorazedeparams()
{
    const PortalSettingDefs &d = portalSettingDefs();
    cdomainpath.clear();
    if (nversion == 2) {
        cdomain = portalText(ltestmode ? d.dorazedeapihost2test : d.dorazedeapihost2, systemIni());
        cauthdomain = portalText(ltestmode ? d.dorazedeauthhost2test : d.dorazedeauthhost2, systemIni());
        cauthpath = QStringLiteral("/auth/realms/master/protocol/openid-connect/token");
        cclientapiid = QStringLiteral("partner");
        crequestbasepath = QStringLiteral("/dorazede-api/partner/v1");
        crequestpath.clear();
        // The partner keys are issued to the program: kept encrypted like every secret.
        // Read whole: an encrypted value is longer than the ini objects' 200 characters.
        const QString file = systemIni().getinifilename();
        const SettingDef &keyRow = ltestmode ? d.dorazedepartnerkeytest : d.dorazedepartnerkey;
        const QString key = IniFileRows(file).text(keyRow).trimmed();
        // The key may stand in the ini in either form; one that is not encrypted is used as it is.
        cpartnerclientkey = isEncryptedForm(key) ? decryptord(key) : key;
    } else {
        cdomain = portalText(ltestmode ? d.dorazedeapihost1test : d.dorazedeapihost1, systemIni());
        cauthdomain = portalText(ltestmode ? d.dorazedeauthhost1test : d.dorazedeauthhost1, systemIni());
        cauthpath = QStringLiteral("/auth/realms/dorazede/protocol/openid-connect/token");
        cclientapiid = QStringLiteral("dorazede-api-extern");
        crequestbasepath = QStringLiteral("/externalapi/v1");
        crequestpath = QStringLiteral("/read/carrier");
        cpartnerclientkey.clear();
    }
}

// Needs clogpath from Init, since the log names are built in that folder. The names carry ceinrid
// and the time to the second, so runs started in different seconds write to different files.
void xwsconnectordorazede::initlogparams()
{
    ceinrid = clientRecordField(QStringLiteral("einrnummer"));
    const PortalSettingDefs &d = portalSettingDefs();
    // The group's debug switch is the starting value; the log setting of the system ini and then
    // that of the group ini can override it. Debug also turns POST, PUT and DELETE into dry runs.
    ldebug = layered(portalOn(d.dorazededebug, groupIni()), d.dorazedelogdebug, {&systemIni(), &groupIni()});
    const QString time = appContext().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(clogpath);
    cerrorfilename = dir.filePath(QStringLiteral("Error-") + ceinrid + u'-' + time + QStringLiteral(".log"));
    if (ldebug)
        startErrorFile(cverfahren + QStringLiteral("-Fehlerprotokoll"));
    cgetlogfile = dir.filePath(QStringLiteral("GET-") + ceinrid + u'-' + time + QStringLiteral(".log"));
    csendlogfile = dir.filePath(QStringLiteral("POST-") + ceinrid + u'-' + time + QStringLiteral(".log"));
    ldatalog = layered(false, d.dorazedeextendedlog, {&systemIni(), &groupIni()});
    if (ldatalog || ldebug) {
        for (const auto &[file, title] : {std::pair{cgetlogfile, QStringLiteral("-Datenempfangsprotokoll")},
                                          std::pair{csendlogfile, QStringLiteral("-Datensendeprotokoll")}}) {
            // Truncating starts each log with just its title; datalog only appends afterwards.
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write((cverfahren + title).toUtf8());
        }
    }
    llog = layered(false, d.dorazedehttplog, {&systemIni(), &groupIni()});
    ldisperror = portalOn(d.dorazedefehleranzeigen, groupIni());
    lconfirmsend = portalOn(d.dorazedesendenbestaetigen, groupIni());
}

// Only the API host is checked, without any contact to the server; lnomsg suppresses the message
// but not the result.
bool xwsconnectordorazede::validatewsparams(bool lnomsg)
{
    if (!cdomain.isEmpty())
        return true;
    if (!lnomsg)
        MsgErr(QStringLiteral("Die Verbindung zum DORAZEDE-Server kann nicht aufgebaut werden:\r\r"
                              "Es ist kein Server für den Datenaustausch mit DORAZEDE angegeben."));
    return false;
}

// A snapshot of the current values. It has to be assigned to maskValues again whenever a token
// changes, otherwise the new token is not among the masked values.
QStringList xwsconnectordorazede::secrets() const
{
    return {cpassword, crefreshtoken, caccesstoken, cpartnerclientkey, cproxypassword};
}

bool xwsconnectordorazede::login(const QString &user, const QString &password)
{
    linitiallogin = true;
    lloggedin = false;
    if (user.isEmpty() || password.isEmpty())
        return seterror(QStringLiteral("Die Anmeldedaten sind unvollständig!"), 9);
    cusername = user;
    cpassword = password;
    // The connection must be open first, because tokenrequest gives up without ohttp.
    if (openhttp() && getaccesstoken())
        lloggedin = true;
    return lloggedin;
}

// Being logged in requires more than a token: the organisation list must load and contain the
// profile's organisation id. If either fails, lloggedin falls back to false and the next call
// tries the whole login again.
bool xwsconnectordorazede::autologin(bool lforcelogin)
{
    if (!lloggedin || lforcelogin) {
        if (login(cusername, cpassword)) {
            lloggedin = setorganisations();
            if (lloggedin)
                lloggedin = isorganisation(cprofilorganisationid);
        }
    }
    return lloggedin;
}

bool xwsconnectordorazede::tokenrequest(const QList<QPair<QString, QString>> &form, bool refresh)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    ohttp->maskValues = secrets();
    ohttp->accept = QStringLiteral("application/json");
    // An earlier initrequest may have left its bearer and partner headers on the shared object;
    // they must not go along to the token endpoint.
    ohttp->headers.clear();
    QString url = QStringLiteral("https://") + cauthdomain;
    if (nport > 0)
        url += u':' + QString::number(nport);
    url += cauthpath;
    if (!ohttp->posturlencoded(url, form))
        return seterror(ohttp->lasterrortext);
    nstatuscode = ohttp->laststatus;
    const QString body = QString::fromUtf8(ohttp->lastbody);
    if (nstatuscode >= 200 && nstatuscode <= 299) {
        QString b = body;
        // Works on a copy with the blanks around colons removed, so that getJSONParam meets
        // "access_token":"x" also where the service wrote "access_token" : "x". The untouched body
        // serves the error text.
        b.replace(QStringLiteral(" : "), QStringLiteral(":"));
        caccesstoken = getJSONParam(b, QStringLiteral("access_token"));
        const QString refreshToken = getJSONParam(b, QStringLiteral("refresh_token"));
        // A refresh answer without a new refresh token keeps the old one. After a password login
        // the value is always replaced, even by an empty one, so no token of an earlier login
        // survives.
        if (!refresh || !refreshToken.isEmpty())
            crefreshtoken = refreshToken;
        if (caccesstoken.isEmpty())
            return seterror(QStringLiteral("Unerwartetes Ergebnis\r") + body);
        ohttp->maskValues = secrets();
        return true;
    }
    cnachricht = QStringLiteral("Token-Anforderung fehlgeschlagen! (StatusCode: ") +
                 QString::number(nstatuscode) + u')';
    return seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\r' + body);
}

bool xwsconnectordorazede::getaccesstoken()
{
    // Cleared first, so that a failed request leaves no old token in use.
    caccesstoken.clear();
    return tokenrequest({{QStringLiteral("client_id"), cclientapiid},
                         {QStringLiteral("username"), cusername},
                         {QStringLiteral("password"), cpassword},
                         {QStringLiteral("grant_type"), QStringLiteral("password")}},
                        false);
}

bool xwsconnectordorazede::getrefreshtoken()
{
    caccesstoken.clear();
    return tokenrequest({{QStringLiteral("client_id"), cclientapiid},
                         {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                         {QStringLiteral("refresh_token"), crefreshtoken}},
                        true);
}

// Acts only on status 401 together with the expiry text in cnachricht, so both must still be those
// of the failed request. The password grant is tried only if the refresh grant fails. When both
// fail, the message of the token request gives way to the one about the interrupted connection.
bool xwsconnectordorazede::refreshedtoken()
{
    if (nstatuscode != 401 || !cnachricht.contains(QStringLiteral("credentials have expired")))
        return false;
    if (getrefreshtoken() || getaccesstoken())
        return true;
    cnachricht = QStringLiteral("Die Verbindung zu DORAZEDE wurde unterbrochen!");
    return false;
}

// Reads the answer to /whoami from cnachricht: {"tenantOrganisationIds":["17","23"]} gives a count
// of 2 and makes "17" the corganisationid. Unreadable JSON or a missing array yields an empty list
// and thus false.
bool xwsconnectordorazede::setorganisations()
{
    norganisationcount = 0;
    aorganisationids.clear();
    if (!getjsonstr(QStringLiteral("/whoami")))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(cnachricht.toUtf8());
    const QJsonArray ids = doc.object().value(QStringLiteral("tenantOrganisationIds")).toArray();
    for (const QJsonValue &v : ids)
        aorganisationids << v.toString();
    norganisationcount = int(aorganisationids.size());
    if (norganisationcount > 0)
        corganisationid = aorganisationids.first();
    return norganisationcount > 0;
}

bool xwsconnectordorazede::isorganisation(const QString &id) const
{
    return aorganisationids.contains(id);
}

// The path persists between requests: an empty argument repeats the last one, and "children"
// becomes "/children".
void xwsconnectordorazede::setrequestpath(const QString &path)
{
    if (!path.isEmpty())
        crequestpath = path;
    if (!crequestpath.startsWith(u'/'))
        crequestpath.prepend(u'/');
}

void xwsconnectordorazede::initrequest()
{
    nstatuscode = 0;
    cerror.clear();
    cerrorstr.clear();
    cnachricht.clear();
    curl = QStringLiteral("https://") + cdomain + (nport > 0 ? u':' + QString::number(nport) : QString()) +
           cdomainpath + crequestbasepath + crequestpath;
    if (!ohttp)
        return;
    ohttp->maskValues = secrets();
    ohttp->accept = QStringLiteral("application/json");
    // Assigning replaces the whole list; the partner key appended below therefore never piles up
    // over several requests.
    ohttp->headers = {{"Content-Type", "application/json"},
                      {"Authorization", "Bearer " + caccesstoken.toUtf8()}};
    if (nversion == 2)
        ohttp->headers.append({"x-partner-client-key", cpartnerclientkey.toUtf8()});
}

void xwsconnectordorazede::showrequest()
{
    if (lconfirmsend)
        prompter().showProtocolText(QStringLiteral("Übertragungsdaten"),
                                    curl + QStringLiteral("\r\r") + cjson);
}

void xwsconnectordorazede::datalog(const QString &file, const QString &body)
{
    QFile f(file);
    if (f.size() >= kDataLogLimit || !f.open(QIODevice::Append))
        return;
    const QString entry = QStringLiteral("\r\r") +
                          appContext().now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'\r' + curl +
                          u'\r' + body;
    // Cuts the entry at the limit in bytes: a file of 1,048,000 bytes takes 576 more of the
    // 1,048,576 allowed.
    f.write(entry.toUtf8().left(kDataLogLimit - f.size()));
}

bool xwsconnectordorazede::sendjsonrequest()
{
    initrequest();
    showrequest();
    // Logged before the dry-run exit, so the body is on record even when nothing is sent.
    if (ldatalog || ldebug)
        datalog(csendlogfile, cjson);
    if (appContext().flag(AppFlag::Offline) || ldebug) {
        cnachricht = QStringLiteral("POST-DEBUG");
        // 444 is set here without any contact to the service. As it is not 401, withrenewal does
        // not repeat the dry run.
        nstatuscode = 444;
        return false;
    }
    if (!ohttp || !ohttp->request("POST", curl, cjson.toUtf8(), "application/json")) {
        seterror(ohttp ? ohttp->lasterrortext : QString());
        cerrorstr = QStringLiteral("Kein Response-Objekt erhalten!");
        // 999 marks a POST that got no answer at all, as distinct from a status sent by the
        // service.
        nstatuscode = 999;
        cnachricht = QStringLiteral("Kein Datenobjekt von DORAZEDE erhalten!");
        return false;
    }
    nstatuscode = ohttp->laststatus;
    cnachricht = QString::fromUtf8(ohttp->lastbody);
    if (nstatuscode >= 200 && nstatuscode <= 299)
        return true;
    // Puts in the wording refreshedtoken looks for, whatever body the service sent with the 401;
    // without it the renewal would depend on the service's own text.
    if (nversion == 2 && nstatuscode == 401)
        cnachricht = QStringLiteral("The credentials have expired!");
    seterror(cnachricht);
    // An HTML page is replaced by a readable message; seterror has already received the page
    // itself.
    if (cnachricht.startsWith(QStringLiteral("<!DOC")))
        cnachricht = QStringLiteral("Bei der Übertragung ist ein Fehler aufgetreten!");
    cerrorstr = ohttp->lasterrortext + QStringLiteral("\r\r") + cnachricht;
    return false;
}

bool xwsconnectordorazede::getjsonrequest()
{
    initrequest();
    showrequest();
    // Only DELETE is told apart; any other cverb, including the default "POST", results in a GET.
    // GET is also sent in a dry run, as it only reads.
    const bool del = cverb.trimmed().toUpper() == u"DELETE";
    // A dry run changes nothing at the service: a DELETE stays here like POST and PUT.
    if (del && (appContext().flag(AppFlag::Offline) || ldebug)) {
        cnachricht = QStringLiteral("DELETE-DEBUG");
        nstatuscode = 444;
        return false;
    }
    if (!ohttp || !ohttp->request(del ? "DELETE" : "GET", curl)) {
        nstatuscode = 0;
        cnachricht.clear();
        seterror(ohttp ? ohttp->lasterrortext : QString());
        cerrorstr = (ohttp ? ohttp->lasterrortext : QString()) + QStringLiteral("\r\r");
        return false;
    }
    nstatuscode = ohttp->laststatus;
    cnachricht = QString::fromUtf8(ohttp->lastbody);
    if (nstatuscode >= 200 && nstatuscode <= 299) {
        if (ldatalog || ldebug)
            datalog(cgetlogfile, cnachricht);
        return true;
    }
    seterror(cnachricht);
    // Built before the 401 text is exchanged, so cerrorstr keeps what the service answered.
    cerrorstr = ohttp->lasterrortext + QStringLiteral("\r\r") + cnachricht;
    if (nversion == 2 && nstatuscode == 401)
        cnachricht = QStringLiteral("The credentials have expired!");
    return false;
}

bool xwsconnectordorazede::putjsonrequest()
{
    initrequest();
    showrequest();
    if (ldatalog || ldebug)
        datalog(csendlogfile, cjson);
    if (appContext().flag(AppFlag::Offline) || ldebug) {
        cnachricht = QStringLiteral("PUT-DEBUG");
        nstatuscode = 444;
        return false;
    }
    const bool answered =
        ohttp && ohttp->request("PUT", curl, cjson.toUtf8(), "application/jsonrequest; charset=utf-8");
    // Unlike with POST, an answer without a body counts as a failure, whatever its status;
    // nstatuscode still passes that status on.
    if (!answered || ohttp->lastbody.isEmpty()) {
        seterror(ohttp ? ohttp->lasterrortext : QString());
        cerrorstr = QStringLiteral("Kein Ergebnis erhalten!");
        nstatuscode = ohttp ? ohttp->laststatus : 0;
        cnachricht =
            nversion == 2 && nstatuscode == 401 ? QStringLiteral("The credentials have expired!") : QString();
        return false;
    }
    nstatuscode = ohttp->laststatus;
    cnachricht = QString::fromUtf8(ohttp->lastbody);
    if (nstatuscode >= 200 && nstatuscode <= 299)
        return true;
    seterror(cnachricht);
    cerrorstr = ohttp->lasterrortext + QStringLiteral("\r\r") + cnachricht;
    return false;
}

// At most two attempts: a 401 for expired credentials leads to new tokens and one repetition,
// whose result is final even if it is another 401. Other failures return at once with the members
// of the first attempt.
bool xwsconnectordorazede::withrenewal(bool (xwsconnectordorazede::*attempt)())
{
    if ((this->*attempt)())
        return true;
    if (!refreshedtoken())
        return false;
    return (this->*attempt)();
}

bool xwsconnectordorazede::getjsonstr(const QString &path)
{
    setrequestpath(path);
    return withrenewal(&xwsconnectordorazede::getjsonrequest);
}

bool xwsconnectordorazede::sendjsonstr(const QString &path)
{
    setrequestpath(path);
    return withrenewal(&xwsconnectordorazede::sendjsonrequest);
}

bool xwsconnectordorazede::sendjsonstr(const QString &path, const QString &json)
{
    // cjson stays set after the call, so the overload without json sends the same body again.
    cjson = json;
    return sendjsonstr(path);
}

bool xwsconnectordorazede::putjsonstr(const QString &path)
{
    setrequestpath(path);
    return withrenewal(&xwsconnectordorazede::putjsonrequest);
}

bool xwsconnectordorazede::putjsonstr(const QString &path, const QString &json)
{
    cjson = json;
    return putjsonstr(path);
}

// Returns 34 hex digits for 17 random bytes, or an empty string when the random generator fails;
// callers have to check for that.
QString xwsconnectordorazede::gettoken()
{
    unsigned char bytes[17] = {};
    if (RAND_bytes(bytes, int(sizeof bytes)) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof bytes)).toHex());
}

// Builds the same profile name as getconnectionparams but only asks whether it exists; the account
// is neither read nor tried.
bool dorazedeProfileActive()
{
    const QString profile = clientRecordField(QStringLiteral("klprofil"));
    return !profile.isEmpty() && ConnectionProfile::exists(QStringLiteral("DORAZEDE-") + profile);
}

} // namespace kita
