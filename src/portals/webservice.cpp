/*
 * Calls web services over HTTPS with libcurl and runs the portal connector's file exchange on top
 * of that. An HttpSession performs one call at a time and leaves its outcome in its public
 * members; an answer with an HTTP error status still counts as a completed call, so callers check
 * laststatus as well. The connector is first filled from the connection profile and the ini files,
 * then getfile and sendfile each open a session, make one request and close it again. Failures in
 * the connector go through seterror, which collects the texts and returns false so that a failing
 * step can pass its result straight on. A severe error, number 9, stays set until breakonerror has
 * asked the user or a new session is opened.
 */
#include "portals/webservice.h"

#include "app/settings.h"
#include "io/safefile.h"
#include "io/xml.h"
#include "portals/connprofile.h"
#include "portals/portalcert.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>

namespace kita {

namespace {

// The function object is created at first use, so a source can be installed during start-up
// whatever the order of static initialisation. While it is empty, activePortalInfo falls back to
// the client record.
std::function<ActivePortalInfo()> &portalSource()
{
    static std::function<ActivePortalInfo()> source;
    return source;
}

// curl_global_init runs once, at the first request, and its result is remembered: after a failure
// every later request fails at set-up as well.
bool curlReady()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

TransferWatcher &transferWatcher()
{
    static TransferWatcher watcher;
    return watcher;
}

// The traffic log is kept small: it is for finding a fault, not an archive of data.
constexpr qint64 kTrafficLogLimit = 1024 * 1024;
// Applies to each piece handed to the log, so one large body cannot use up the whole file.
constexpr qsizetype kTrafficChunkLimit = 4096;
// Answers recorded as error texts are cut here: enough to tell the fault, no list of
// children's data in an error file.
constexpr qsizetype kErrorBodyLimit = 2000;

// The text is cut after decoding, so no UTF-8 sequence is split: 2500 characters become the first
// 2000 plus " [...]", while exactly 2000 stay whole.
QString boundedBody(const QByteArray &body)
{
    const QString s = QString::fromUtf8(body);
    return s.size() > kErrorBodyLimit ? s.left(kErrorBodyLimit) + QStringLiteral(" [...]") : s;
}

// Takes the time from the application context and not from the system clock; the tests compare
// file names against that same time.
QString stamp(const char *format)
{
    return appContext().now().toString(QString::fromLatin1(format));
}

const IniProfile &groupIni()
{
    return appContext().ini(IniScope::Group);
}
const IniProfile &systemIni()
{
    return appContext().ini(IniScope::System);
}

// A switch of the group ini, else of the system ini, else the row's default.
bool groupThenSystem(const SettingDef &d)
{
    const QString g = IniRows(groupIni()).text(d, QString()).trimmed();
    // Any non-blank group value decides, even one that means off: group "0" with system "1" gives
    // false. Only a blank entry lets the next level speak.
    if (!g.isEmpty())
        return g == u"1";
    const QString s = IniRows(systemIni()).text(d, QString()).trimmed();
    return s.isEmpty() ? d.defaultValue().toBool() : s == u"1";
}

// Errors shown and sending confirmed (the group's), the CA file (the system's).
void readPortalSwitches(xWSConnector &w)
{
    const PortalSettingDefs &d = portalSettingDefs();
    w.ldisperror = portalOn(d.fehleranzeigen, groupIni());
    w.lconfirmsend = portalOn(d.sendenbestaetigen, groupIni());
    w.ccafile = portalText(d.cafile, systemIni());
}

// Blanks, dots and case are ignored, so "TLS 1.3" and "tls1.3" both match.
long sslVersionOf(const QString &name)
{
    const QString n = name.simplified().toUpper().remove(u' ').remove(u'.');
    // libcurl takes these constants as the lowest version allowed, so the 1.2 setting below can
    // still end in a TLS 1.3 connection.
    if (n == u"TLS13")
        return CURL_SSLVERSION_TLSv1_3;
    // Nothing below TLS 1.2 is offered, whatever a profile names.
    return CURL_SSLVERSION_TLSv1_2;
}

long proxyAuthOf(const QString &method)
{
    const QString m = method.trimmed().toLower();
    if (m == u"ntlm")
        return CURLAUTH_NTLM;
    if (m == u"digest")
        return CURLAUTH_DIGEST;
    if (m == u"negotiate")
        return CURLAUTH_NEGOTIATE;
    if (m == u"basic")
        return CURLAUTH_BASIC;
    // An empty or unknown name lets libcurl choose among the methods that the proxy offers.
    return CURLAUTH_ANY;
}

} // namespace

const SettingDef &portalAnswerLimitSetting()
{
    return portalSettingDefs().maxantwortmb;
}

// The setting is in megabytes: 50 gives 52428800 bytes.
qint64 portalAnswerLimitBytes()
{
    const SettingDef &d = portalAnswerLimitSetting();
    return settingFromText(d, IniRows(systemIni()).text(d, QString())).toInt() * 1024 * 1024;
}

// Replaces the earlier watcher; an empty function switches the watching off, as both places that
// call it test for that.
void setTransferWatcher(TransferWatcher watcher)
{
    transferWatcher() = std::move(watcher);
}

void setActivePortalSource(std::function<ActivePortalInfo()> source)
{
    portalSource() = std::move(source);
}

ActivePortalInfo activePortalInfo()
{
    return portalSource() ? portalSource()() : clientRecordPortalInfo();
}

// Splits at the first dash only: "kitaplaner-Nord-2" gives KITAPLANER and the instance "Nord-2".
// Without a dash the instance is empty. The remaining members keep their defaults.
ActivePortalInfo clientRecordPortalInfo()
{
    ActivePortalInfo info;
    const QString verf = clientRecordField(QStringLiteral("portalverf"));
    info.verfahren = verf.section(u'-', 0, 0).trimmed().toUpper();
    info.instanz = verf.contains(u'-') ? verf.section(u'-', 1).trimmed() : QString();
    return info;
}

// --- HttpSession ---

HttpSession::HttpSession() = default;

// The handle is made by the first request, so a session that was never used has none to release.
HttpSession::~HttpSession()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

QString HttpSession::version()
{
    const curl_version_info_data *v = curl_version_info(CURLVERSION_NOW);
    return v ? QString::fromLatin1(v->version) : QString();
}

// Works on a copy and returns the text fit for the log. The plain values are replaced first, then
// their percent-encoded forms, because posturlencoded sends passwords encoded: "a&b" travels as
// "a%26b" and would not be found by its plain text.
QByteArray HttpSession::masked(QByteArray text) const
{
    for (const QString &secret : maskValues) {
        if (secret.isEmpty())
            continue;
        const QByteArray plain = secret.toUtf8();
        text.replace(plain, "****");
        const QByteArray encoded = QUrl::toPercentEncoding(secret);
        if (encoded != plain)
            text.replace(encoded, "****");
    }
    // Header lines that carry credentials whatever their values.
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        // The lower-cased copy serves only the comparison, the name stays as written: a line
        // "Cookie: id=5" becomes "Cookie: ****".
        const QByteArray low = line.toLower();
        for (const char *h : {"authorization:", "proxy-authorization:", "x-partner-client-key:", "cookie:"})
            if (low.startsWith(h))
                line = line.left(qsizetype(qstrlen(h))) + " ****";
    }
    return lines.join('\n');
}

void HttpSession::log(const QByteArray &text)
{
    if (sessionlogfilename.isEmpty())
        return;
    QFile f(sessionlogfilename);
    // A full log or one that cannot be opened is passed over silently, so logging never makes a
    // call fail.
    if (f.size() >= kTrafficLogLimit || !f.open(QIODevice::Append))
        return;
    QByteArray t = masked(text.left(kTrafficChunkLimit));
    if (text.size() > kTrafficChunkLimit)
        t += "\n[...]\n";
    // Cuts the piece to the room that is left, so this write does not take the file beyond the
    // limit.
    f.write(t.left(kTrafficLogLimit - f.size()));
}

// libcurl calls this with the session set as CURLOPT_DEBUGDATA. The data has no terminating zero,
// hence the explicit length. Types not listed, such as raw TLS data, are dropped, and libcurl
// requires the return value 0.
int HttpSession::onDebug(void *, int type, char *data, size_t size, void *user)
{
    auto *self = static_cast<HttpSession *>(user);
    const QByteArray text(data, qsizetype(size));
    switch (curl_infotype(type)) {
    case CURLINFO_TEXT:
        self->log("* " + text);
        break;
    case CURLINFO_HEADER_OUT:
        self->log("> " + text);
        break;
    case CURLINFO_HEADER_IN:
        self->log("< " + text);
        break;
    case CURLINFO_DATA_OUT:
        self->log(text + '\n');
        break;
    case CURLINFO_DATA_IN:
        self->log(text + '\n');
        break;
    default:
        break;
    }
    return 0;
}

// Returning less than was delivered makes libcurl stop with CURLE_WRITE_ERROR; m_overflow then
// tells request why. With a limit of 10 and 8 bytes stored, 2 more are accepted and 3 are refused.
size_t HttpSession::onBody(char *data, size_t size, size_t n, void *user)
{
    auto *self = static_cast<HttpSession *>(user);
    const size_t bytes = size * n;
    // An answer above the limit ends the call here, before it can fill the memory.
    if (self->lastbody.size() + qint64(bytes) > self->maxBodyBytes) {
        self->m_overflow = true;
        return 0;
    }
    // A C++ exception must not travel through libcurl's C code. Running out of memory is therefore
    // caught here and treated like an answer that is too large.
    try {
        self->lastbody.append(data, qsizetype(bytes));
    } catch (...) {
        self->m_overflow = true;
        return 0;
    }
    return bytes;
}

namespace {

// A non-zero result makes libcurl abort the transfer, which request reports as Cancelled. Without
// a watcher the transfer simply goes on.
int onProgress(void *user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    const TransferWatcher &w = transferWatcher();
    return w && !w(static_cast<HttpSession *>(user)->caption, qint64(dlnow)) ? 1 : 0;
}

} // namespace

bool HttpSession::isHttpsUrl(const QString &url)
{
    // An address without a scheme is called over HTTPS (the library's default protocol is
    // set so); any other scheme is refused.
    const QString u = url.trimmed();
    return u.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
           !u.contains(QStringLiteral("://"));
}

// Gives the message for an address typed by the user. An empty result means no objection, which
// includes a blank entry.
QString plainHttpRefusal(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || HttpSession::isHttpsUrl(t))
        return QString();
    return QStringLiteral("Die Adresse '") + t +
           QStringLiteral("' ist keine HTTPS-Adresse. Portaldaten werden nur verschlüsselt übertragen: "
                          "bitte geben Sie die Adresse mit \"https://\" an.");
}

// True means that the server answered, with whatever status; false means that no complete answer
// came, and lastfailure and lasterrortext say why. On false laststatus stays 0 and lastbody is
// empty.
bool HttpSession::request(const QByteArray &verb, const QString &url, const QByteArray &body,
                          const QByteArray &contentType)
{
    // The results are cleared before any early return, so a caller never sees those of the
    // previous call.
    laststatus = 0;
    lastbody.clear();
    lasterrortext.clear();
    lastfailure = Failure::None;
    m_overflow = false;
    // Portal calls carry keys, passwords and children's data: never over plain HTTP.
    if (!isHttpsUrl(url)) {
        // The address is quoted only up to the question mark, which keeps its parameters out of
        // the error text.
        lastfailure = Failure::NotHttps;
        lasterrortext = QStringLiteral("Die Adresse '") + url.section(u'?', 0, 0) +
                        QStringLiteral("' ist keine HTTPS-Adresse. Portaldaten werden nur verschlüsselt "
                                       "(https://) übertragen; es wurde nichts gesendet.");
        return false;
    }
    if (!curlReady() || (!m_curl && !(m_curl = curl_easy_init()))) {
        lastfailure = Failure::Setup;
        lasterrortext = QStringLiteral("Die HTTP-Bibliothek konnte nicht initialisiert werden.");
        return false;
    }
    CURL *c = static_cast<CURL *>(m_curl);
    // The handle is reused, which lets libcurl keep connections open between calls. The reset
    // drops all options, so no certificate, proxy or body of the previous call carries over.
    curl_easy_reset(c);
    char errbuf[CURL_ERROR_SIZE + 1] = {};
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    // Limits both the call and any redirect to HTTPS. Following redirects is not switched on, so a
    // 3xx answer comes back as a status, for which httpFailureText has its own text.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_DEFAULT_PROTOCOL, "https");
    // Keeps libcurl from using signals for its time-outs, which matters in programs with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // This limit covers the whole call including the transfer, not just a pause; the 30 seconds
    // above apply to connecting alone.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeoutSeconds);
    // The two checks complement each other: the first tests the certificate chain, the second that
    // the certificate belongs to the host called.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, sslVersionOf(sslprotokoll));
    const QByteArray ca = QFile::encodeName(cafile);
    if (!cafile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const QByteArray cert = QFile::encodeName(certfile);
    const QByteArray certpw = certpassword.toUtf8();
    if (!certfile.isEmpty()) {
        // A PKCS#12 file holds certificate and private key together, so no separate key file is
        // set.
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(c, CURLOPT_SSLCERT, cert.constData());
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, certpw.constData());
    }
    // The explicit proxy, else the system's (the environment's) when asked for, else none.
    const QByteArray proxy = proxydomain.trimmed().toUtf8() + ':' + QByteArray::number(proxyport);
    // With a login domain the name is sent as domain, backslash, user: "AMT" and "meier" give
    // "AMT\meier". Without a domain the user name stands alone.
    const QByteArray pUser =
        (proxylogindomain.trimmed().isEmpty() ? proxylogin.trimmed()
                                              : proxylogindomain.trimmed() + u'\\' + proxylogin.trimmed())
            .toUtf8();
    const QByteArray pPass = proxypassword.toUtf8();
    if (!proxydomain.trimmed().isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!pUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, pUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, pPass.constData());
        }
        curl_easy_setopt(c, CURLOPT_PROXYAUTH, proxyAuthOf(proxyauthmethod));
    } else if (!useieproxy) {
        // An empty proxy string switches proxies off altogether. If the option were left unset,
        // libcurl would take the proxy from the environment, which is just what happens when
        // useieproxy is set.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }
    curl_slist *hdrs = nullptr;
    if (!accept.isEmpty())
        hdrs = curl_slist_append(hdrs, ("Accept: " + accept.toUtf8()).constData());
    if (!contentType.isEmpty())
        hdrs = curl_slist_append(hdrs, ("Content-Type: " + contentType).constData());
    // A content type passed as argument wins over one in the headers list, so that the header is
    // not sent twice.
    for (const auto &h : headers)
        if (!contentType.isEmpty() && h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            continue;
        else
            hdrs = curl_slist_append(hdrs, (h.first + ": " + h.second).constData());
    // A header name with nothing after the colon removes libcurl's own header. Without this it may
    // announce larger bodies with "Expect: 100-continue" and wait for the server's go-ahead.
    hdrs = curl_slist_append(hdrs, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, hdrs);
    if (verb == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        // This changes only the method word; the body is added separately. A DELETE without a body
        // sends none, while a POST or PUT without one sends a body of length zero.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb.constData());
        if (verb != "DELETE" || !body.isEmpty()) {
            // libcurl does not copy this data, so body has to live until curl_easy_perform
            // returns. The explicit size lets it contain zero bytes.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        }
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    // Progress calls are off by default in libcurl; without this line the watcher would never be
    // asked and the user could not cancel.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    if (!sessionlogfilename.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    }
    const CURLcode rc = curl_easy_perform(c);
    // The header list may be freed only now, since libcurl reads it during the transfer.
    curl_slist_free_all(hdrs);
    // The call has ended: a progress window it opened closes.
    if (const TransferWatcher &w = transferWatcher())
        w(caption, -1);
    if (rc != CURLE_OK) {
        // libcurl's message for this very call is preferred; the general text for the code stands
        // in when the buffer stayed empty.
        const QString detail = QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(rc)).trimmed();
        // A partial answer is dropped so that nobody evaluates it as a complete one.
        lastbody.clear();
        QString reason;
        switch (rc) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            lastfailure = Failure::Certificate;
            reason = QStringLiteral("Das Zertifikat des Servers konnte nicht geprüft werden; es wurde nichts "
                                    "übertragen.");
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
            lastfailure = Failure::Certificate;
            reason = QStringLiteral("Die verschlüsselte Verbindung zum Server kam nicht zustande; es wurde "
                                    "nichts übertragen.");
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
            lastfailure = Failure::NotHttps;
            reason =
                QStringLiteral("Der Server verlangt eine unverschlüsselte Verbindung; Portaldaten werden "
                               "nur über HTTPS übertragen.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            lastfailure = Failure::Unreachable;
            reason = QStringLiteral("Der Server ist nicht erreichbar.");
            break;
        case CURLE_OPERATION_TIMEDOUT:
            lastfailure = Failure::TimedOut;
            reason = QStringLiteral("Der Server hat nicht innerhalb von %1 Sekunden geantwortet.")
                         .arg(timeoutSeconds);
            break;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
            lastfailure = Failure::Cut;
            reason = QStringLiteral("Die Verbindung zum Server brach ab, bevor die Antwort vollständig war.");
            break;
        case CURLE_WRITE_ERROR:
            // Only the limit in onBody turns a write error into TooLarge. Any other write error
            // passes through both fallthroughs and ends as Other.
            if (m_overflow) {
                lastfailure = Failure::TooLarge;
                reason = QStringLiteral("Die Antwort des Servers ist größer als %1 MB und wurde verworfen.")
                             .arg(maxBodyBytes / (1024 * 1024));
                break;
            }
            [[fallthrough]];
        case CURLE_ABORTED_BY_CALLBACK:
            // The code is tested again because write errors also come through here, and they must
            // not be reported as cancelled by the user.
            if (rc == CURLE_ABORTED_BY_CALLBACK) {
                lastfailure = Failure::Cancelled;
                reason = QStringLiteral("Der Abruf wurde abgebrochen.");
                break;
            }
            [[fallthrough]];
        default:
            lastfailure = Failure::Other;
            reason = QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen.");
            break;
        }
        // The library's own words stay behind the reason, for whoever looks for the fault.
        lasterrortext =
            detail.isEmpty() || lastfailure == Failure::Cancelled || lastfailure == Failure::TooLarge
                ? reason
                : reason + QStringLiteral(" (") + detail + u')';
        return false;
    }
    // Reached for every complete answer, so a 404 or 500 returns true as well; httpFailureText
    // tells success from refusal.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    laststatus = int(status);
    return true;
}

// Names and values are both encoded, so separators inside a value do no harm: "traeger" with "A&B"
// and "passwort" with "x y" give "traeger=A%26B&passwort=x%20y".
bool HttpSession::posturlencoded(const QString &url, const QList<QPair<QString, QString>> &params)
{
    QByteArray body;
    for (const auto &p : params) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second);
    }
    return request("POST", url, body, "application/x-www-form-urlencoded");
}

// An empty result means success. The transport failure is asked first, because after one the
// status is 0 and would otherwise end in the general refusal text at the bottom.
QString httpFailureText(const HttpSession &http)
{
    if (http.lastfailure != HttpSession::Failure::None)
        return http.lasterrortext;
    const int st = http.laststatus;
    if (st >= 200 && st <= 299)
        return QString();
    if (st >= 300 && st <= 399)
        return QStringLiteral("Der Server hat auf eine andere Adresse umgeleitet (HTTP-Status %1); es wurden "
                              "keine Daten abgerufen.")
            .arg(st);
    if (st == 401 || st == 403)
        return QStringLiteral("Der Server hat die Anmeldung abgelehnt (HTTP-Status %1).").arg(st);
    if (st == 404)
        return QStringLiteral("Der Server kennt die angefragte Adresse nicht (HTTP-Status 404).");
    if (st >= 500)
        return QStringLiteral("Der Server meldet einen internen Fehler (HTTP-Status %1).").arg(st);
    return QStringLiteral("Der Server hat die Anfrage abgelehnt (HTTP-Status %1).").arg(st);
}

// --- xWSConnector ---

xWSConnector::xWSConnector() = default;
xWSConnector::~xWSConnector() = default;

// Depends on m_portal being loaded already. Procedure "KITAPLANER" with instance "Nord" reads the
// profile "KITAPLANER-NORD"; without a procedure the result is empty.
QString xWSConnector::getconnectionparams()
{
    const QString verf = m_portal.verfahren.trimmed().toUpper();
    if (verf.isEmpty())
        return QString();
    const QString name =
        m_portal.instanz.trimmed().isEmpty() ? verf : verf + u'-' + m_portal.instanz.trimmed().toUpper();
    ConnectionProfile p = ConnectionProfile::read(name);
    p.upgrade(profileSecretFields(name));
    return p.value();
}

// Needs m_portal and ceinrid, so it has to run after both are set. It only forms the name; the
// file appears through startErrorFile or through the first logged error.
void xWSConnector::nameerrorfile()
{
    QString folder = m_portal.clogpath;
    if (folder.isEmpty())
        folder = appContext().path(Folder::Tmp);
    cerrorfilename = QDir(folder).filePath(QStringLiteral("Error-") + ceinrid + u'-' + stamp("yyyyMMdd") +
                                           u'-' + stamp("HHmmss") + QStringLiteral(".log"));
}

void xWSConnector::startErrorFile(const QString &text)
{
    QFile f(cerrorfilename);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

// The order matters: the portal information comes first because the profile name is built from it,
// and ceinrid has to be set before the error file is named.
void xWSConnector::Init()
{
    m_portal = activePortalInfo();
    // A name set before the call is kept.
    if (cverfahren.isEmpty())
        cverfahren = m_portal.verfahren;
    ldebug = m_portal.ldebug;
    const QString par = getconnectionparams();
    const ConnectionProfile p = ConnectionProfile::fromValue(QString(), par);
    const QString server = p.secret(1);
    nport = int(p.number(2));
    cdomainpath = p.field(3);
    // Server "host", port 8443 and path "/kp/" give "host:8443/kp/"; a port of 0 is left out. The
    // requests append crequestpath without a separator, so the path has to bring its own closing
    // slash.
    cdomain = nport > 0 ? server + u':' + QString::number(nport) + cdomainpath : server + cdomainpath;
    crequestpath = QStringLiteral("api/schnittstelle/");
    ceinrid = clientRecordField(QStringLiteral("portalid"));
    csslprotokoll = tlsProtocolOf(p.field(11));
    initcertificate(par);
    nameerrorfile();
    if (ldebug)
        startErrorFile(QStringLiteral("Fehlerprotokoll"));
    readPortalSwitches(*this);
    setproxyparams();
    // The log starts switched off, so seterror writes nothing to the error file until the caller
    // sets llog after Init.
    llog = false;
}

// The other way to fill the connector, from parameters the caller supplies. It reads neither
// certificate nor proxy, for which initcertificate and initproxy are separate calls, and it loads
// the portal information only if there is none yet.
void xWSConnector::initstandardparams(const QString &cPar)
{
    if (m_portal.verfahren.isEmpty())
        m_portal = activePortalInfo();
    const ConnectionProfile p = ConnectionProfile::fromValue(QString(), cPar);
    ceinrid = clientRecordField(QStringLiteral("portalid"));
    // Unlike in Init, cdomain is the bare server here; port and path stay in their own members.
    cdomain = p.secret(1);
    nport = int(p.number(2));
    cdomainpath = p.field(3);
    csslprotokoll = tlsProtocolOf(p.field(11));
    ldebug = m_portal.ldebug || m_portal.ldatalog;
    nameerrorfile();
    if (ldebug)
        startErrorFile(QStringLiteral("Fehlerprotokoll"));
    // Unlike Init this can switch the log on, either through the portal's data log or through the
    // ini switch.
    llog = m_portal.ldatalog || groupThenSystem(portalSettingDefs().httplog);
    readPortalSwitches(*this);
}

void xWSConnector::initcertificate(const QString &cPar)
{
    const ConnectionProfile p = ConnectionProfile::fromValue(QString(), cPar);
    ctraegername = p.secret(4);
    cpassword = p.secret(5);
    ccertificatefilename = p.secret(8);
    ccertificatepassword = p.secret(9);
    // An asterisk as user name stands for the stored portal credentials. The certificate is
    // exchanged only if its file name is an asterisk as well, so a profile can combine the stored
    // login with a certificate of its own.
    if (ctraegername == u"*") {
        const PortalCredentials c = readPortalCredentials();
        ctraegername = c.user;
        cpassword = c.password;
        if (ccertificatefilename == u"*") {
            ccertificatefilename = c.certificateFile;
            ccertificatepassword = c.certificatePassword;
        }
    }
}

namespace {

// Takes all proxy values from one ini, so that a group's host is never combined with the system's
// password.
void readProxySection(xWSConnector &w, const IniProfile &ini)
{
    const PortalSettingDefs &d = portalSettingDefs();
    w.nproxyport = portalText(d.proxyport, ini).toInt();
    w.cproxyhostname = portalText(d.proxyhost, ini);
    w.cproxyusername = portalText(d.proxyuser, ini);
    w.cproxypassword = proxyPasswordOf(ini);
    w.cproxyauthmethod = portalText(d.proxyauth, ini);
    w.cproxydomain = portalText(d.proxydomain, ini);
}

// The proxy of the group's ini where it switches one on, else the system's.
void readProxy(xWSConnector &w, const IniProfile &group, const IniProfile &sys)
{
    // If neither ini switches a proxy on, nothing is assigned and the proxy members keep the
    // values they had.
    const SettingDef &on = portalSettingDefs().proxy;
    if (portalOn(on, group))
        readProxySection(w, group);
    else if (portalOn(on, sys))
        readProxySection(w, sys);
}

} // namespace

// Differs from setproxyparams only in the ieproxy switch: here a blank group entry falls back to
// the system ini and then to the default, there the group ini alone is asked.
void xWSConnector::initproxy()
{
    luseieproxy = groupThenSystem(portalSettingDefs().ieproxy);
    readProxy(*this, groupIni(), systemIni());
}

void xWSConnector::setproxyparams()
{
    luseieproxy = portalOn(portalSettingDefs().ieproxy, groupIni());
    readProxy(*this, groupIni(), systemIni());
}

bool xWSConnector::validatewsparams(bool)
{
    return true;
}
bool xWSConnector::sendfilerequest(const QString &)
{
    return true;
}
bool xWSConnector::getfilerequest()
{
    return true;
}

// The order is fixed: setcertificate writes into the session that openhttp creates, and the first
// failing step keeps the later ones from running.
bool xWSConnector::openconnection()
{
    return validatewsparams(false) && openhttp() && setcertificate();
}

void xWSConnector::closeconnection()
{
    closehttp();
    prompter().statusClose();
}

long webservicetimeout()
{
    // A time-out of nothing or less would wait without end: the declared default then.
    const SettingDef &d = portalSettingDefs().webservicetimeout;
    const qint64 n = settingFromText(d, portalText(d, appContext().ini(IniScope::System))).toInt();
    return n > 0 ? long(n) : long(d.def.toInt());
}

// Destroys the session and with it the libcurl handle; a request after this is answered with
// "Keine Verbindung geöffnet!".
void xWSConnector::closehttp()
{
    ohttp.reset();
}

// These values are blanked out in the traffic log. A further password added to the connector has
// to be listed here as well.
QStringList xWSConnector::secrets() const
{
    return {cpassword, ccertificatepassword, cproxypassword};
}

// Runs when the session opens and again before each request, so a switch set in between still
// takes effect. It only ever switches the proxy on, and does nothing without a session.
void xWSConnector::applyIeProxy()
{
    if (!luseieproxy || !ohttp)
        return;
    ohttp->useieproxy = true;
    if (ldebug && m_portal.debuglog)
        m_portal.debuglog(QStringLiteral("<p>UseIEProxy=1</p>"));
    if (ldisperror)
        MsgInfo(QStringLiteral("IEProxy=1"));
}

bool xWSConnector::openhttp()
{
    // Clears the current error only; the texts collected in cerror remain from one connection to
    // the next.
    nerrornr = 0;
    cerrorstr.clear();
    cmsg.clear();
    ohttp = std::make_unique<HttpSession>();
    // A component that cannot serve stops here: the connection is not opened half
    // configured (no TLS choice, no proxy) as if it had succeeded.
    if (!validateversion()) {
        ohttp.reset();
        return false;
    }
    ohttp->timeoutSeconds = webservicetimeout();
    ohttp->sslprotokoll = csslprotokoll.isEmpty() ? QStringLiteral("TLS 1.2") : csslprotokoll;
    ohttp->cafile = ccafile;
    // The list is built at this moment, so passwords must be set before the session is opened in
    // order to be masked.
    ohttp->maskValues = secrets();
    if (llog) {
        QString folder = m_portal.clogpath;
        if (folder.isEmpty())
            folder = appContext().path(Folder::Tmp);
        ohttp->sessionlogfilename = QDir(folder).filePath(QStringLiteral("httpSessionLog.txt"));
    }
    applyIeProxy();
    // In HttpSession::request an explicit host takes precedence over the system proxy that
    // applyIeProxy may have switched on.
    if (!cproxyhostname.isEmpty()) {
        ohttp->proxyport = nproxyport;
        ohttp->proxydomain = cproxyhostname;
        ohttp->proxypassword = cproxypassword;
        ohttp->proxylogin = cproxyusername;
        // The login domain is passed on only together with a method; without one the user name is
        // sent alone and libcurl picks the method.
        if (!cproxyauthmethod.isEmpty()) {
            ohttp->proxyauthmethod = cproxyauthmethod;
            ohttp->proxylogindomain = cproxydomain;
        }
        if (ldisperror)
            MsgInfo(QStringLiteral("Verbindung via Proxy\nnProxyPort: ") + QString::number(nproxyport) +
                    QStringLiteral("\ncProxyDomain: ") + cproxyhostname.trimmed() +
                    QStringLiteral("\ncProxyLogin: ") + cproxyusername.trimmed() +
                    QStringLiteral("\ncProxyAuthMethod: ") + cproxyauthmethod.trimmed() +
                    QStringLiteral("\ncProxyLoginDomain: ") + cproxydomain.trimmed());
    }
    return true;
}

bool xWSConnector::validateversion()
{
    // The HTTP library must speak TLS; its version text stands where the component's did.
    const curl_version_info_data *v = curl_version_info(CURLVERSION_NOW);
    const bool ok = v && (v->features & CURL_VERSION_SSL);
    // libcurl packs its version into one number with a byte for each part; the lowest byte is the
    // patch level, so 8.5.3, or 0x080503, gives 3.
    nhttpsubversion = v ? int(v->version_num & 0xff) : 0;
    if (!ok) {
        cmsg = QStringLiteral("Falsche Version der WebService-Komponente (libcurl) installiert!\n\n"
                              "Installierte Version: ") +
               HttpSession::version() + QStringLiteral("\nNotwendige Version: mit TLS-Unterstützung");
        seterror(cmsg, 9);
    }
    return ok;
}

bool xWSConnector::setcertificate()
{
    cmsg.clear();
    // No certificate file means that none is needed, which counts as success.
    if (ccertificatefilename.isEmpty())
        return true;
    if (!validatecertificate(ccertificatefilename, ccertificatepassword))
        return false;
    // Without an open session the certificate is only checked, and nothing is set.
    if (ohttp) {
        ohttp->sslprotokoll = csslprotokoll.isEmpty() ? QStringLiteral("TLS 1.2") : csslprotokoll;
        ohttp->certfile = ccertificatefilename;
        ohttp->certpassword = ccertificatepassword;
    }
    return true;
}

// Checks in the order in which each test needs the one before: the file exists, it opens with the
// password, its end date has not passed. Only the expired certificate is reported as severe; the
// other errors leave nerrornr as it was.
bool xWSConnector::validatecertificate(const QString &cFile, const QString &cPassword)
{
    cmsg.clear();
    if (cFile.isEmpty() || cPassword.isEmpty())
        return false;
    if (!QFileInfo::exists(cFile)) {
        cmsg = QStringLiteral("Die Zertifikatsdatei '") + cFile + QStringLiteral("' ist nicht vorhanden!");
        return seterror(cmsg);
    }
    const Pkcs12Info info = readPkcs12(cFile, cPassword);
    if (!info.loaded) {
        cmsg = QStringLiteral("Fehler beim initialisieren des Zertifikates");
        if (!info.error.isEmpty())
            cmsg += QStringLiteral(" - ") + info.error;
        return seterror(cmsg);
    }
    if (!certificateValidOn(info.validTo, appContext().today())) {
        cmsg = QStringLiteral("Das Zertifikat '") + cFile + QStringLiteral("' ist am ") +
               info.validTo.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" abgelaufen.");
        return seterror(cmsg, 9);
    }
    return true;
}

// Only a query: if the file cannot be loaded the result is a null date, and no error is recorded.
QDate xWSConnector::getcertificatetodate(const QString &cFile, const QString &cPassword)
{
    const Pkcs12Info info = readPkcs12(cFile, cPassword);
    return info.loaded ? info.validTo : QDate();
}

// The status window opened here is closed on both paths, by closeconnection after a request and by
// the else branch when no connection came about.
bool xWSConnector::getfile(const QString &cFileName)
{
    prompter().statusOpen(QStringLiteral("Datenabgleich mit ") + cverfahren,
                          QStringLiteral("Daten vom ") + cverfahren + QStringLiteral("-Server abholen..."));
    bool ok = false;
    if (openconnection()) {
        ok = getrequestdaten(cFileName);
        closeconnection();
    } else {
        prompter().statusText(QStringLiteral("Serververbindung abgebaut..."));
        prompter().statusClose();
    }
    return ok;
}

bool xWSConnector::sendfile(const QString &cFileName)
{
    prompter().statusText(QStringLiteral("Daten zum ") + cverfahren +
                          QStringLiteral("-Server übertragen..."));
    if (!openconnection())
        return false;
    // The result is kept in a variable because the connection has to be closed after a failed
    // transfer too.
    const bool ok = putfile(cFileName);
    closeconnection();
    return ok;
}

namespace {

struct Answer
{
    QString nachricht, fehlermeldung, daten;
    int status = 0, datensaetze = 0, importiert = 0;
};

Answer readAnswer(const QByteArray &body)
{
    xxml x;
    // The attribute names asked for below are in mixed case, such as "datenImCSVFormat", so the
    // tags are not turned to upper case.
    x.luppertags = false;
    x.cxml = QString::fromUtf8(body);
    Answer a;
    const auto text = [&](const char *name) {
        return x.getattribute(QString::fromLatin1(name), Value(QString())).toString();
    };
    a.nachricht = text("nachricht");
    a.fehlermeldung = text("fehlermeldung");
    a.daten = text("datenImCSVFormat");
    // Missing or non-numeric text converts to 0; the same holds for the two counts below.
    a.status = text("status").trimmed().toInt();
    a.datensaetze = text("anzahlDatensaetze").trimmed().toInt();
    a.importiert = text("anzahlDatensaetzeImportiert").trimmed().toInt();
    return a;
}

} // namespace

bool xWSConnector::getrequestdaten(const QString &)
{
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    applyIeProxy();
    // The login data travels in the body of the POST and not in the address.
    const QList<QPair<QString, QString>> params{{QStringLiteral("traeger"), ctraegername},
                                                {QStringLiteral("passwort"), cpassword},
                                                {QStringLiteral("divaIdExtern"), ceinrid}};
    if (!ohttp->posturlencoded(cdomain + crequestpath + QStringLiteral("export.xml"), params)) {
        cnachricht = QStringLiteral("Verbindung zum DivaPlaner konnte nicht aufgebaut werden!");
        if (ohttp->lasterrortext.contains(QStringLiteral("Connection rejected")))
            cnachricht += QStringLiteral(" Die Verbindung wurde blockiert!");
        // Two texts are kept on purpose: cnachricht has the plain message for the user, while the
        // error record receives the technical reason from the session.
        return seterror(ohttp->lasterrortext);
    }
    nstatuscode = ohttp->laststatus;
    if (nstatuscode >= 200 && nstatuscode <= 299) {
        const Answer a = readAnswer(ohttp->lastbody);
        cnachricht = a.nachricht;
        cfehlermeldung = a.fehlermeldung;
        ndatensaetze = a.datensaetze;
        nstatus = a.status;
        // Fetching accepts status 0 alone, whereas putfile also accepts 2.
        if (nstatus != 0)
            return seterror(cnachricht + u'\n' + cfehlermeldung);
        // With ceinrid "P-4711" on 1 March 2024 at 08:15:00 the name is
        // "KP-P-4711-20240301-081500.txt".
        crequestfilename =
            QDir(cdestpath).filePath(QStringLiteral("KP-") + ceinrid + u'-' + stamp("yyyyMMdd") + u'-' +
                                     stamp("HHmmss") + QStringLiteral(".txt"));
        SafeFile out(crequestfilename);
        // Opening, writing and committing all have to succeed; the first one that fails ends the
        // call with the file's own error text.
        if (!out.open() || !out.write(a.daten.toUtf8()) || !out.commit())
            return seterror(QStringLiteral("Die Datei '") + crequestfilename +
                            QStringLiteral("' konnte nicht geschrieben werden: ") + out.errorString());
        return QFileInfo::exists(crequestfilename);
    }
    cnachricht =
        QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: ") + QString::number(nstatuscode) + u')';
    if (ldebug && m_portal.debuglog) {
        m_portal.debuglog(QStringLiteral("<p>") + ohttp->lasterrortext.toHtmlEscaped() +
                          QStringLiteral("</p>"));
        m_portal.debuglog(QStringLiteral("<p>") + cerror.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    return seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' +
                    boundedBody(ohttp->lastbody));
}

bool xWSConnector::putfile(const QString &cFileName)
{
    QFile in(cFileName);
    // A file that cannot be read and an empty file both end in the same message, before anything
    // is sent.
    const QString text = in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    if (text.isEmpty())
        return seterror(QStringLiteral("Keine CSV-Daten zur Übertragung vorhanden!"));
    applyIeProxy();
    // Offline mode comes before the confirmation, so the user is not asked about a transfer that
    // will not take place. It returns false without recording an error.
    if (appContext().flag(AppFlag::Offline)) {
        cnachricht = QStringLiteral("Offline-Modus: Datei wurde nicht übertragen!");
        nstatuscode = 444;
        return false;
    }
    // A "no" from the user returns false as well, and leaves nerrornr and cerror untouched.
    if (lconfirmsend &&
        !MsgYesNo(QStringLiteral("Wollen Sie die Datei ") + cFileName + QStringLiteral(" jetzt übertragen?")))
        return false;
    if (!ohttp)
        return seterror(QStringLiteral("Keine Verbindung geöffnet!"));
    const QList<QPair<QString, QString>> params{{QStringLiteral("traeger"), ctraegername},
                                                {QStringLiteral("passwort"), cpassword},
                                                {QStringLiteral("datenImCSVFormat"), text}};
    if (!ohttp->posturlencoded(cdomain + crequestpath + QStringLiteral("import.xml"), params)) {
        cnachricht = QStringLiteral("Verbindung konnte nicht aufgebaut werden!");
        if (ohttp->lasterrortext.contains(QStringLiteral("Connection rejected")))
            cnachricht += QStringLiteral(" Die Verbindung wurde blockiert!");
        return seterror(ohttp->lasterrortext);
    }
    nstatuscode = ohttp->laststatus;
    if (nstatuscode >= 200 && nstatuscode <= 299) {
        const Answer a = readAnswer(ohttp->lastbody);
        cnachricht = a.nachricht;
        cfehlermeldung = a.fehlermeldung;
        ndatensaetze = a.datensaetze;
        ndatensaetzeimportiert = a.importiert;
        nstatus = a.status;
        // The message and the counts are stored before this test, so they are available to the
        // caller whichever way it ends.
        if (nstatus == 0 || nstatus == 2)
            return true;
        return seterror(cnachricht + u'\n' + cfehlermeldung);
    }
    cnachricht =
        QStringLiteral("Übertragung fehlgeschlagen! (StatusCode: ") + QString::number(nstatuscode) + u')';
    if (ldebug && m_portal.debuglog) {
        m_portal.debuglog(QStringLiteral("<p>") + ohttp->lasterrortext.toHtmlEscaped() +
                          QStringLiteral("</p>"));
        m_portal.debuglog(QStringLiteral("<p>") + cerror.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    return seterror(QStringLiteral("Response-StatusCode: ") + QString::number(nstatuscode) + u'\n' +
                    boundedBody(ohttp->lastbody));
}

// Records the error in every channel that is switched on and always returns false. Number 0, as
// opposed to any other, leaves an earlier nerrornr in place, so a minor error does not cancel a
// severe one.
bool xWSConnector::seterror(const QString &cError, int nErrorNr)
{
    // All three phrases must occur. The firewall case is tested before the number, so it becomes
    // severe even when the caller passed none.
    if (cError.contains(QStringLiteral("Connection rejected")) &&
        cError.contains(QStringLiteral("Firewall")) &&
        cError.contains(QStringLiteral("blocking the connection"))) {
        nerrornr = 9;
        cerrorstr =
            QStringLiteral("Die Verbindung zum Webservice wird vermutlich von einer Firewall blockiert!");
    } else if (nErrorNr != 0) {
        nerrornr = nErrorNr;
        // Only a severe error replaces cerrorstr, the text that breakonerror shows.
        if (nErrorNr == 9)
            cerrorstr = cError;
    }
    // The text is appended without a line break, right after whatever the file already holds; the
    // separation by lines exists only in cerror.
    if (llog && !cerrorfilename.isEmpty()) {
        QFile f(cerrorfilename);
        if (f.open(QIODevice::Append))
            f.write(cError.toUtf8());
    }
    if (ldebug && m_portal.debuglog)
        m_portal.debuglog(QStringLiteral("<p>") + cError.toHtmlEscaped() + QStringLiteral("</p>"));
    if (ldisperror)
        prompter().showProtocolText(QStringLiteral("Fehler-Protokoll"), cError);
    if (!cerror.isEmpty())
        cerror += u'\n';
    cerror += cError;
    return false;
}

// Asks only while a severe error is pending. "Yes" leaves the number at 9, so a further call asks
// again; "no" resets it, and the next question comes only with the next severe error.
bool xWSConnector::breakonerror()
{
    if (nerrornr != 9)
        return false;
    if (MsgYesNo(QStringLiteral("Bei der Übertragung ist ein Fehler aufgetreten.\n") + cerrorstr +
                 QStringLiteral("\n\nWollen Sie die Übertragung abbrechen?")))
        return true;
    nerrornr = 0;
    return false;
}

void xWSConnector::debug(const QString &cText)
{
    if (ldebug && m_portal.debuglog)
        m_portal.debuglog(QStringLiteral("<p>") + cText.trimmed().toHtmlEscaped() + QStringLiteral("</p>"));
    if (ldisperror)
        MsgInfo(cText.trimmed());
}

// Tries the steps of openconnection one by one, without sending a request, so that the messages of
// several steps can be shown together. Each text is taken from cmsg right after its step, because
// the next step clears it.
bool validateconnection(xWSConnector &connector, const QString &portalName)
{
    QString texts;
    if (!connector.validatewsparams(true))
        texts += connector.cmsg;
    if (!connector.openhttp()) {
        texts += QStringLiteral("\n\n") + connector.cmsg;
    } else {
        if (!connector.cmsg.isEmpty())
            texts += QStringLiteral("\n\n") + connector.cmsg;
        if (!connector.setcertificate())
            texts += QStringLiteral("\n\n") + connector.cmsg;
    }
    // The session served only for this test and is closed whatever the result.
    connector.closehttp();
    if (texts.trimmed().isEmpty())
        return true;
    MsgErr(QStringLiteral("Fehler bei der Initialisierung der Schnittstelle zu ") + portalName + u':' +
           texts);
    return false;
}

} // namespace kita
